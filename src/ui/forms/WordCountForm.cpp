/*
 * Shows the counts of a document and its selection, and on request a sortable word list. Showing
 * the window starts a short timer that runs Count, which calls the counter handed in and writes
 * the figures into the upper table. The list button counts again with words and turns the result
 * into FRows, the rows behind the lower table; sorting reorders FRows and refills the view.
 * DoShowResult empties the word list each time, so rows have to be built after a count, not
 * before.
 */
#include "ui/forms/WordCountForm.h"
#include "platform/qt/QtText.h"

#include "ui/forms/WordCountDialogView.h"
#include "commands/ClipboardOpen.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "ui/LanguageFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// Makes a flat three-column table with clickable headings. The view belongs to owner, which
// deletes it.
QTreeWidget* MakeView(QWidget* owner, const char* name, const QStringList& captions)
{
    auto* view = new QTreeWidget(owner);
    view->setObjectName(QString::fromLatin1(name));
    view->setRootIsDecorated(false);
    view->setColumnCount(3);
    view->setHeaderLabels(captions);
    view->header()->setSectionsClickable(true);
    view->setColumnWidth(0, 180);
    return view;
}

// Reads the headings and cells as displayed, row by row from the top, so the table keeps the
// view's current sorting.
zelvo::WordCountTable TableOf(const QTreeWidget* view)
{
    zelvo::WordCountTable table;
    for (int c = 0; c < view->columnCount(); ++c)
        table.captions.push_back(view->headerItem()->text(c).toStdU16String());
    for (int r = 0; r < view->topLevelItemCount(); ++r) {
        std::vector<std::u16string> cells;
        for (int c = 0; c < view->columnCount(); ++c)
            cells.push_back(view->topLevelItem(r)->text(c).toStdU16String());
        table.rows.push_back(std::move(cells));
    }
    return table;
}

// Adapts the form to the interface the main window uses. It owns the form, which therefore goes
// when this object is released.
class WordCountDialog : public zelvo::WordCountDialogView {
public:
    explicit WordCountDialog(std::unique_ptr<TWordCountForm> form) : FForm(std::move(form)) {}
    void Exec() override { FForm->exec(); }

private:
    std::unique_ptr<TWordCountForm> FForm;
};

} // namespace

// Builds the widgets and connects them, but counts nothing. settings is kept by reference and must
// outlive the form; language is used only here.
TWordCountForm::TWordCountForm(const zelvo::LanguageStores& language, TMemIniFileW& settings,
                               WordCounter Counter, char16_t DecimalSeparator, QWidget* owner)
    : QDialog(owner), FSettings(settings), FCounter(std::move(Counter)), FDecimalSeparator(DecimalSeparator)
{
    setObjectName(QStringLiteral("WordCountForm"));
    FCaption = Q(language.Text(u"Misc", u"156", u"Word Count"));
    FWorkingCaption = Q(language.Text(u"Messages", u"008", u"Working..."));
    setWindowTitle(FCaption);

    const QString total = Q(language.Text(u"Misc", u"164", u"Total"));
    lvStatistics = MakeView(this, "lvStatistics",
                            {Q(language.Text(u"Misc", u"247", u"Statistics")), total,
                             Q(language.Text(u"Misc", u"165", u"Selection"))});
    // Seven rows, keys 157 to 163, in the order of the value pairs in DoShowResult. The two must
    // change together, as figures are matched to rows by position.
    for (int key = 157; key <= 163; ++key)
        new QTreeWidgetItem(lvStatistics, {Q(language.Text(u"Misc", QString::number(key).toStdU16String()))});
    // Needs the rows already added, since the first one is measured. A row of 20 pixels gives 20 *
    // 8 + 8 = 168: the seven rows and about one more for the heading.
    lvStatistics->setFixedHeight(lvStatistics->sizeHintForRow(0) * 8 + 8);
    lvWords = MakeView(
        this, "lvWords",
        {Q(language.Text(u"Misc", u"245", u"Word")), Q(language.Text(u"Misc", u"246", u"Frequency")), total});
    lvWords->setMinimumHeight(200);

    cbCase = new QCheckBox(Q(language.Text(u"Hints", u"291", u"Case")), this);
    cbCase->setObjectName(QStringLiteral("cbCase"));
    cbCase->setChecked(FSettings.ReadBool(u"EditorMisc", u"WordCountCase", false));
    btnList = new QPushButton(Q(language.Text(u"Misc", u"342")), this);
    btnList->setObjectName(QStringLiteral("btnList"));
    btnCopy = new QPushButton(Q(language.Text(u"CharView", u"007", u"Copy to Clipboard")), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnClose = new QPushButton(Q(language.Text(u"Buttons", u"108", u"Close")), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbCase);
    buttons->addWidget(btnList);
    buttons->addStretch(1);
    buttons->addWidget(btnCopy);
    buttons->addWidget(btnClose);
    auto* page = new QVBoxLayout(this);
    page->addWidget(lvStatistics);
    page->addWidget(lvWords, 1);
    page->addLayout(buttons);
    resize(520, 520);

    Timer1 = new QTimer(this);
    // Fires once, 300 ms after each showing, so the window can appear before a long count holds up
    // the event loop.
    Timer1->setSingleShot(true);
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, [this] { Count(false); });
    connect(btnList, &QPushButton::clicked, this, &TWordCountForm::btnListClick);
    // clicked comes from the user's action, not from setChecked, so restoring the stored tick
    // above writes nothing back.
    connect(cbCase, &QCheckBox::clicked, this, &TWordCountForm::cbCaseClick);
    connect(btnCopy, &QPushButton::clicked, this, &TWordCountForm::btnCopyClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(lvWords->header(), &QHeaderView::sectionClicked, this, &TWordCountForm::WordHeaderClick);
}

void TWordCountForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Timer1->start();
}

// Starts from a fresh list each time, so words of an earlier count are not added up. The case
// setting must be on the list before the counter fills it. Without a counter the list stays empty
// and AWC is unchanged.
void TWordCountForm::DoWordCount(bool bAddWords)
{
    WordList = std::make_unique<zelvo::WordList>();
    WordList->bCase = cbCase->isChecked();
    if (FCounter)
        FCounter(AWC, *WordList, bAddWords);
}

void TWordCountForm::DoShowResult()
{
    lvWords->clear();
    FRows.clear();
    // Each pair is the document's figure, then the selection's, for columns 1 and 2.
    const int values[][2] = {{AWC.nWords, AWC.nsWords},    {AWC.nCharacters, AWC.nsCharacters},
                             {AWC.nSpaces, AWC.nsSpaces},  {AWC.nTabs, AWC.nsTabs},
                             {AWC.nLines, AWC.nsLines},    {AWC.nBlank, AWC.nsBlank},
                             {AWC.nLongest, AWC.nsLongest}};
    for (int r = 0; r < 7; ++r) {
        QTreeWidgetItem* item = lvStatistics->topLevelItem(r);
        item->setText(1, QString::number(values[r][0]));
        item->setText(2, QString::number(values[r][1]));
    }
}

void TWordCountForm::Count(bool bAddWords)
{
    // A click on the list button may come before the timer fires. Were the timer left running, its
    // later count would wipe the list just shown.
    Timer1->stop();
    setWindowTitle(FWorkingCaption);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor puts cursor and caption back on every way out, even when the counter throws.
    // Override cursors are stacked, so each set needs its restore.
    struct Restore {
        TWordCountForm* form;
        ~Restore()
        {
            QApplication::restoreOverrideCursor();
            form->setWindowTitle(form->FCaption);
        }
    } restore{this};
    DoWordCount(bAddWords);
    DoShowResult();
}

// The count comes first: it creates WordList and clears FRows. The total number of words goes to
// WordRowsOf along with the list. The button then stays off until the case box is clicked, as a
// second press would list the same words.
void TWordCountForm::btnListClick()
{
    Count(true);
    FRows = zelvo::WordRowsOf(*WordList, AWC.nWords, FDecimalSeparator);
    FWordSort = zelvo::TWordSortType::wsFreqDesc;
    FillWords();
    btnList->setEnabled(false);
}

// Rebuilds the view from FRows in their present order. Painting is held back and the items go in
// by one call, so a long list does not redraw row by row; the view owns the items.
void TWordCountForm::FillWords()
{
    lvWords->setUpdatesEnabled(false);
    lvWords->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(FRows.size()));
    for (const zelvo::WordRow& row : FRows)
        items.append(new QTreeWidgetItem({Q(row.word), Q(row.share), QString::number(row.count)}));
    lvWords->addTopLevelItems(items);
    lvWords->setUpdatesEnabled(true);
}

// The words shown were gathered under the other case rule, so they are dropped and the list button
// comes back on. The figures above are left as they are.
void TWordCountForm::cbCaseClick()
{
    if (!isVisible())
        return;
    FSettings.WriteBool(u"EditorMisc", u"WordCountCase", cbCase->isChecked());
    btnList->setEnabled(true);
    lvWords->clear();
    FRows.clear();
}

// Column 0 sorts by word; columns 1 and 2 both count as frequency. NextWordSort picks the new
// order from the last one, so repeated clicks can step through orders.
void TWordCountForm::WordHeaderClick(int column)
{
    FWordSort = zelvo::NextWordSort(FWordSort, column == 0);
    zelvo::SortWordRows(FRows, FWordSort);
    FillWords();
}

// Works from the two views, not from AWC or FRows: before the first count the figure cells are
// blank, and without a listing the word table has headings only.
std::u16string TWordCountForm::CopyText() const
{
    return zelvo::WordCountCopyText(TableOf(lvStatistics), TableOf(lvWords));
}

void TWordCountForm::btnCopyClick()
{
    zelvo::QtClipboard clipboard(this);
    zelvo::ReplaceClipboardText(clipboard, CopyText());
}

namespace zelvo {

// The counter is moved in and lives as long as the form. owner is the form's Qt parent, but the
// returned object holds the form and deletes it, which also takes it off the parent.
std::unique_ptr<WordCountDialogView> MakeWordCountDialog(const LanguageStores& language,
                                                         TMemIniFileW& settings, WordCounter counter,
                                                         char16_t decimalSeparator, QWidget* owner)
{
    return std::make_unique<WordCountDialog>(
        std::make_unique<TWordCountForm>(language, settings, std::move(counter), decimalSeparator, owner));
}

} // namespace zelvo
