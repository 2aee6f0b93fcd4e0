/*
 * Runs the modal search dialog as a front end to the window's search state; it does no searching
 * itself. The constructor builds the controls from two tables and ends in FormShow, which fills
 * them from the [Find] settings and the editor's selection. A search button first calls
 * SetOptions, which copies the boxes to the find bar and from there to the search state, and then
 * starts its own command. Closing goes through done, which writes the boxes back to the settings.
 */
#include "search/forms/SearchDialog.h"

#include "search/forms/SearchController.h"
#include "search/forms/SearchWindowHost.h"
#include "platform/qt/QtMemoHost.h"
#include "search/forms/SearchBars.h"
#include "search/forms/SearchDialogParts.h"
#include "search/SearchDocument.h"
#include "textbuf/MemIni.h"

#include <QMainWindow>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zelvo {

namespace {

constexpr std::u16string_view kSection = u"Find";

// Ties a check box and its settings key to a member of FindPanelToggles, so that building,
// loading, storing and handing over the options all loop over one table. A row without a member,
// such as cbUp, is loaded and stored like the rest but skipped by Toggles; the Find and Replace
// handlers read that box themselves.
struct DialogOption {
    StoredOption stored;
    bool FindPanelToggles::*toggle; // null: no toggle of the find bar
};

// The option boxes in their order, each with its [Find] key.
const DialogOption kOptions[] = {
    {{"cbMatchCase", u"MatchCase", u"006", u"Match case"}, &FindPanelToggles::Case},
    {{"cbPreserveCase", u"PreserveCase", u"209", u"Preserve case"}, &FindPanelToggles::PreserveCase},
    {{"cbMatchWord", u"MatchWord", u"005", u"Match whole word"}, &FindPanelToggles::WholeWord},
    {{"cbRegEx", u"RegEx", u"015", u"Regular expression"}, &FindPanelToggles::RegEx},
    {{"cbUp", u"Up", u"047", u"Up"}, nullptr},
    {{"cbSkipComments", u"SkipComments", u"210", u"Skip comments"}, &FindPanelToggles::SkipComments},
    {{"cbSkipStrings", u"SkipStrings", u"211", u"Skip strings"}, &FindPanelToggles::SkipStrings},
    {{"cbSkipTags", u"SkipTags", u"016", u"Skip tags"}, &FindPanelToggles::SkipTags},
};

// The name becomes the button's object name, by which Button() finds it again; it must match the
// names used in the connections and in cboFindChange.
struct DialogButton {
    const char* name;
    std::u16string_view section, key, caption;
};
const DialogButton kButtons[] = {
    {"btnFind", u"FindReplace", u"001", u"Find"},
    {"btnReplace", u"FindReplace", u"002", u"Replace"},
    {"btnFindAll", u"FindReplace", u"010", u"Find All"},
    {"btnReplaceAll", u"FindReplace", u"103", u"Replace All"},
    {"btnCount", u"FindReplace", u"137", u"Count"},
    {"btnCancel", u"Buttons", u"101", u"Cancel"},
};

} // namespace

SearchDialog::SearchDialog(SearchController& form)
    : NamedControlsDialog(&form.Host().Window(), "SearchForm",
                          LanguageText(form.Host(), u"FindReplace", u"001", u"Find")),
      FForm(form)
{
    auto* main = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    main->addLayout(left, 1);

    auto* texts = new QGridLayout;
    left->addLayout(texts);
    FFind = SearchBars::HistoryCombo("cboFind", this);
    FReplace = SearchBars::HistoryCombo("cboReplace", this);
    const std::pair<std::u16string_view, std::u16string_view> labels[] = {{u"003", u"Text to find"},
                                                                          {u"004", u"Replace with"}};
    // Same order as the labels: row 0 is the find box, row 1 the replace box.
    QComboBox* const combos[] = {FFind, FReplace};
    for (int row = 0; row < 2; ++row) {
        auto* label = new QLabel(
            LanguageText(form.Host(), u"FindReplace", labels[row].first, labels[row].second), this);
        label->setBuddy(combos[row]);
        texts->addWidget(label, row, 0);
        texts->addWidget(combos[row], row, 1);
        // The filter sits on the line edits, not on the combo boxes, because eventFilter compares
        // the watched object with FFind->lineEdit().
        combos[row]->lineEdit()->installEventFilter(this);
    }

    auto* groups = new QHBoxLayout;
    left->addLayout(groups);
    QRadioButton* scopes[2];
    QGroupBox* scope =
        ScopeGroup(form.Host(), "RzGroupBox1",
                   {{"rbGlobal", u"032", u"Global"}, {"rbCursor", u"034", u"Cursor"}}, scopes, this);
    FGlobal = scopes[0];
    FCursor = scopes[1];
    static_cast<QVBoxLayout*>(scope->layout())->addStretch();
    groups->addWidget(scope);
    auto* options = new QGroupBox(LanguageText(form.Host(), u"FindReplace", u"142", u"Options"), this);
    options->setObjectName(QStringLiteral("RzGroupBox2"));
    auto* optionsLayout = new QGridLayout(options);
    int index = 0;
    for (const DialogOption& o : kOptions) {
        QCheckBox* box = OptionBox(form.Host(), o.stored, options);
        // Four boxes to a column: cbSkipComments has index 5, so it lands in row 1 of column 1.
        optionsLayout->addWidget(box, index % 4, index / 4);
        ++index;
        // clicked comes only from the user, not from setChecked, so loading the settings in
        // FormShow does not run cbRegExClick and convert the texts. A change of cbUp alone does
        // not make the next search a new one.
        if (box->objectName() == QLatin1String("cbRegEx"))
            connect(box, &QCheckBox::clicked, this, &SearchDialog::cbRegExClick);
        else if (box->objectName() != QLatin1String("cbUp"))
            connect(box, &QCheckBox::clicked, this, [this] { FForm.Search().FFindNew = true; });
    }
    // Preserve case decides the letter case of the replacement: match case means nothing then.
    connect(Option(QStringLiteral("cbPreserveCase")), &QCheckBox::toggled, this,
            [this](bool on) { Option(QStringLiteral("cbMatchCase"))->setEnabled(!on); });
    groups->addWidget(options, 1);

    auto* buttons = new QVBoxLayout;
    main->addLayout(buttons);
    for (const DialogButton& b : kButtons) {
        auto* button = new QPushButton(LanguageText(form.Host(), b.section, b.key, b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        // Enter is handed to Find or Replace by eventFilter, so no button may become the default
        // one by taking the focus.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    connect(Button(QStringLiteral("btnFind")), &QPushButton::clicked, this, &SearchDialog::btnFindClick);
    connect(Button(QStringLiteral("btnReplace")), &QPushButton::clicked, this,
            &SearchDialog::btnReplaceClick);
    connect(Button(QStringLiteral("btnFindAll")), &QPushButton::clicked, this,
            &SearchDialog::btnFindAllClick);
    connect(Button(QStringLiteral("btnReplaceAll")), &QPushButton::clicked, this,
            &SearchDialog::btnReplaceAllClick);
    connect(Button(QStringLiteral("btnCount")), &QPushButton::clicked, this, &SearchDialog::btnCountClick);
    connect(Button(QStringLiteral("btnCancel")), &QPushButton::clicked, this, &NamedControlsDialog::reject);
    connect(FFind, &QComboBox::editTextChanged, this, &SearchDialog::cboFindChange);
    // Must stay last: FormShow looks up the boxes and buttons by name and needs them all in place.
    FormShow();
}

// The order matters: the stored values go in first, a selection then overrides the stored texts,
// and the enabled states are worked out last from the result.
void SearchDialog::FormShow()
{
    TMemIniFileW& ini = FForm.Host().SettingsStore();
    LoadHistory(ini, kSection, u"FindMRU", FFind);
    LoadHistory(ini, kSection, u"ReplaceMRU", FReplace);
    SearchBars::SetAutoComplete(FFind, ini.ReadBool(u"Search", u"AutoComplete", true));
    SearchBars::SetAutoComplete(FReplace, ini.ReadBool(u"Search", u"AutoComplete", true));
    // Without a stored value the scope is Global, while every option box starts unticked.
    const bool global = ini.ReadBool(kSection, u"Global", true);
    FGlobal->setChecked(global);
    FCursor->setChecked(!global);
    for (const DialogOption& o : kOptions)
        Option(QString::fromLatin1(o.stored.name))->setChecked(ini.ReadBool(kSection, o.stored.key, false));
    // A selection on one line is what the user wants to find; a longer one is not.
    QtMemoHost* host = FForm.Host().ActiveHost();
    std::u16string selected;
    if (const auto document = zelvo::SearchDocumentOf(host ? host->Memo() : nullptr);
        document && document->OneLineSelection(selected)) {
        // The stored replacement is dropped along with the stored find text, so an old one is not
        // paired with a new search. The empty box also lets Tab copy the find text into it, see
        // eventFilter.
        FFind->setEditText(QString::fromStdU16String(selected));
        FReplace->setEditText(QString());
    }
    // The boxes the expression box rules follow it without converting the texts again.
    QCheckBox* regEx = Option(QStringLiteral("cbRegEx"));
    for (const char* name :
         {"cbPreserveCase", "cbMatchWord", "cbSkipTags", "cbSkipStrings", "cbSkipComments"})
        Option(QString::fromLatin1(name))->setEnabled(!regEx->isChecked());
    // Called directly because an empty box that stays empty sends no change signal, and the
    // buttons would then keep their enabled state.
    cboFindChange();
    FFind->lineEdit()->selectAll();
    FFind->setFocus(Qt::OtherFocusReason);
}

// Writes the same [Find] keys that FormShow reads; a key changed in one must be changed in the
// other. A disabled box is stored with its tick too.
void SearchDialog::FormClose()
{
    TMemIniFileW& ini = FForm.Host().SettingsStore();
    const int max = FindHistoryMax(ini);
    StoreHistory(ini, kSection, u"FindMRU", FFind, max);
    StoreHistory(ini, kSection, u"ReplaceMRU", FReplace, max);
    ini.WriteBool(kSection, u"Global", FGlobal->isChecked());
    for (const DialogOption& o : kOptions)
        ini.WriteBool(kSection, o.stored.key, Option(QString::fromLatin1(o.stored.name))->isChecked());
}

// QDialog's accept and reject both end here, so the texts and options are stored on Cancel as well
// as after a search.
void SearchDialog::done(int result)
{
    FormClose();
    QDialog::done(result);
}

// Runs on each change of the find text. Find All is not switched here; its handler checks for an
// empty text itself. The search is marked as new because the text it would continue with has
// changed.
void SearchDialog::cboFindChange()
{
    const bool any = !FFind->currentText().isEmpty();
    for (const char* name : {"btnFind", "btnCount", "btnReplace"})
        Button(QString::fromLatin1(name))->setEnabled(any);
    FForm.Search().FFindNew = true;
}

// Brings the other boxes, the search state and both texts in line with the expression box after a
// click.
void SearchDialog::cbRegExClick()
{
    WindowSearch& search = FForm.Search();
    search.FFindNew = true;
    const bool on = Option(QStringLiteral("cbRegEx"))->isChecked();
    for (const char* name :
         {"cbPreserveCase", "cbMatchWord", "cbSkipTags", "cbSkipStrings", "cbSkipComments"})
        Option(QString::fromLatin1(name))->setEnabled(!on);
    // Match case is not in the list above: whether it can be used depends on preserve case, not on
    // the expression box.
    Option(QStringLiteral("cbMatchCase"))->setEnabled(!Option(QStringLiteral("cbPreserveCase"))->isChecked());
    if (on)
        search.FFindOptions |= frRegExp;
    else
        search.FFindOptions &= ~static_cast<TQXFindOptions>(frRegExp);
    // The setting is held twice, as a flag in FFindOptions and here in the options that listings
    // are started from; both must change together.
    search.FAdvSearchOpt.bRegular = on;
    for (QComboBox* box : {FFind, FReplace}) {
        const QString converted = SearchBars::MarksToEscapes(box->currentText(), on);
        // Only a changed text is written back, since setting it moves the cursor and drops the
        // selection.
        if (converted != box->currentText())
            box->setEditText(converted);
    }
}

FindPanelToggles SearchDialog::Toggles() const
{
    FindPanelToggles t;
    for (const DialogOption& o : kOptions)
        if (o.toggle)
            t.*o.toggle = Option(QString::fromLatin1(o.stored.name))->isChecked();
    return t;
}

// The find bar is filled first because SetSearchOptionsFromPanel takes the options from there;
// calling it earlier would use the bar's previous toggles. Without a replacement the state's
// replace text is emptied, but the replace bar's box keeps its text.
void SearchDialog::SetOptions(bool withReplacement)
{
    FForm.SetFindToggles(Toggles());
    FForm.SetFindComboText(FFind->currentText());
    if (withReplacement)
        FForm.SearchBars()->cboReplace()->setEditText(FReplace->currentText());
    WindowSearch& search = FForm.Search();
    search.SetSearchOptionsFromPanel();
    search.FFindText = FFind->currentText().toStdU16String();
    search.FReplaceText = withReplacement ? FReplace->currentText().toStdU16String() : std::u16string();
}

// Without an active editor this returns false, which also keeps btnReplaceClick from opening the
// replace window. The action update lets the window's find commands follow the new search text.
bool SearchDialog::FindNext(bool bUp)
{
    if (!FForm.Host().ActiveHost())
        return false;
    const bool found = FForm.Search().FindNext(bUp, FFind->currentText().toStdU16String());
    FForm.Host().RequestActionUpdate();
    return found;
}

// The dialog closes whether or not there was a hit.
void SearchDialog::btnFindClick()
{
    SetOptions(false);
    FindNext(Option(QStringLiteral("cbUp"))->isChecked());
    accept();
}

void SearchDialog::btnReplaceClick()
{
    SetOptions(true);
    // The replace window needs a hit to work on, so without one the dialog just closes.
    if (FindNext(Option(QStringLiteral("cbUp"))->isChecked()))
        FForm.ShowReplaceToolWindow();
    accept();
}

void SearchDialog::btnFindAllClick()
{
    SetOptions(false);
    WindowSearch& search = FForm.Search();
    // SetOptions stored the text as typed; PrepareFindText sets the one to search for, which may
    // turn out empty, and then no listing is started.
    search.PrepareFindText(FFind->currentText().toStdU16String());
    if (!search.FFindText.empty())
        search.FindAll(FCursor->isChecked(), false, false);
    accept();
}

void SearchDialog::btnReplaceAllClick()
{
    SetOptions(true);
    // Unlike Find All, this passes both texts on as typed, with no PrepareFindText here.
    FForm.Search().ReplaceAll(FCursor->isChecked(), FFind->currentText().toStdU16String(),
                              FReplace->currentText().toStdU16String());
    accept();
}

// Leaves the dialog open, as there is no accept. The first argument is fixed at false, so the
// Cursor choice plays no part in a count; the total arrives later, when the worker ends and the
// controller shows the count window.
void SearchDialog::btnCountClick()
{
    SetOptions(false);
    WindowSearch& search = FForm.Search();
    search.PrepareFindText(FFind->currentText().toStdU16String());
    if (!search.FFindText.empty())
        search.FindAll(false, false, true);
}

// Gives Enter and Tab their meaning in the two text boxes; other keys pass through.
bool SearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool inFind = watched == FFind->lineEdit();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QPushButton* button = Button(inFind ? QStringLiteral("btnFind") : QStringLiteral("btnReplace"));
        if (button->isEnabled())
            button->click();
        // Enter is swallowed even when the button is disabled, so with an empty find box it does
        // nothing at all.
        return true;
    }
    // Tab out of the find box offers its text as a starting point for an empty replacement. The
    // event is not consumed, so the focus still moves on.
    if (key == Qt::Key_Tab && inFind && FReplace->currentText().isEmpty())
        FReplace->setEditText(FFind->currentText());
    return QDialog::eventFilter(watched, event);
}

} // namespace zelvo
