/*
 * Lets the user pick one proposed key column of a sample line, shown beneath as text under a
 * ruler. The constructor fills the list from ProposeSortColumns and checks the row that equals the
 * given start and end. From then on ItemChanged keeps a single row checked, copies its bounds to
 * FStartX and FEndX and switches OK. Those two strings are the result, to be read once the dialog
 * is accepted.
 */
#include "ui/forms/ColumnPickerForm.h"
#include "platform/qt/QtText.h"

#include "commands/SortColumns.h"
#include "ui/LanguageFiles.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kMargin = 4;
constexpr int kRulerHeight = 22;

} // namespace

TColumnRulerPanel::TColumnRulerPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    // Both ruler and text count in cells of one width, which holds only for a fixed-pitch font.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xF8, 0xF8, 0xF0));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    // The ruler band, one text line and a margin above and below it: with a font 16 pixels high,
    // 22 + 16 + 8 = 46. paintEvent places its parts by the same constants.
    setFixedHeight(kRulerHeight + QFontMetrics(font()).height() + 2 * kMargin);
}

void TColumnRulerPanel::SetSample(const QString& text)
{
    FSample = text;
    update();
}

void TColumnRulerPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    // At least 1, since the width is also the loop's step: with 0 the ruler loop would never reach
    // the right edge.
    const int w = std::max(metrics.horizontalAdvance(QLatin1Char('W')), 1);
    const int base = kRulerHeight - 1;
    QFont small = font();
    small.setPointSizeF(std::max(font().pointSizeF() * 0.7, 5.0));
    // Each tick stands in the middle of its cell. With w = 8, column 1 is at 4 + 4 = 8 and column
    // 10 at 8 + 9 * 8 = 80, where the long tick and the number are drawn.
    for (int column = 1, x = kMargin + w / 2; x < width(); ++column, x += w) {
        const bool tenth = column % 10 == 0;
        painter.drawLine(x, base, x, base - (tenth ? 4 : 2));
        if (tenth) {
            painter.setFont(small);
            const QString number = QString::number(column);
            painter.drawText(x - QFontMetrics(small).horizontalAdvance(number) / 2, base - 6, number);
            painter.setFont(font());
        }
    }
    // A TAB takes one cell as the sort counts it: drawn as a space so the ruler fits.
    QString shown = FSample;
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // Each character is placed by its index rather than drawing the line in one go, so text and
    // ticks cannot drift apart. With w = 8 the tenth character starts at 4 + 9 * 8 = 76, and its
    // tick at 80 is the middle of that cell.
    for (int i = 0; i < shown.size(); ++i)
        painter.drawText(kMargin + i * w, kRulerHeight + kMargin + metrics.ascent(), QString(shown[i]));
}

TGetColumnsForm::TGetColumnsForm(const zelvo::LanguageStores& language,
                                 const std::optional<std::u16string>& Sample, const QString& Start,
                                 const QString& End, QWidget* owner)
    : QDialog(owner), FStartX(Start), FEndX(End)
{
    setObjectName(QStringLiteral("GetColumnsForm"));
    setWindowTitle(Q(language.Text(u"Misc", u"445", u"Pick Columns")));
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setHeaderLabels(
        {Q(language.Text(u"Misc", u"128", u"Column")), Q(language.Text(u"Misc", u"139", u"Start at")),
         Q(language.Text(u"Misc", u"140", u"End at")), Q(language.Text(u"Misc", u"339", u"Column text"))});
    ListView1->setColumnWidth(0, 80);
    ListView1->setColumnWidth(1, 100);
    ListView1->setColumnWidth(2, 100);
    ListView1->header()->setStretchLastSection(true);
    scScrollBox1 = new QScrollArea(this);
    scScrollBox1->setObjectName(QStringLiteral("scScrollBox1"));
    scScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scScrollBox1->setWidgetResizable(true);
    Panel1 = new TColumnRulerPanel(scScrollBox1);
    scScrollBox1->setWidget(Panel1);
    scScrollBox1->setFixedHeight(Panel1->height() + 24);
    auto* buttons = new QDialogButtonBox(this);
    btnOk = buttons->addButton(Q(language.Text(u"Buttons", u"100", u"Ok")), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    // Stays off until a row is checked, so without a sample the dialog can only be cancelled.
    btnOk->setEnabled(false);
    btnCancel =
        buttons->addButton(Q(language.Text(u"Buttons", u"101", u"Cancel")), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListView1, 1);
    layout->addWidget(scScrollBox1);
    layout->addWidget(buttons);
    resize(560, 340);

    if (Sample) {
        const QString line = QString::fromStdU16String(*Sample);
        Panel1->SetSample(line);
        FitSamplePanel();
        FFilling = true;
        for (const zelvo::ProposedColumn& c : zelvo::ProposeSortColumns(*Sample)) {
            // Naming the tree as parent both appends the row and hands over its ownership.
            auto* item =
                new QTreeWidgetItem(ListView1, {QString::number(c.Number), QString::number(c.Start),
                                                QString::number(c.End), QString::fromStdU16String(c.Text)});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Compared as text: a typed 5 and 9 match the row from 5 to 9, but 05 would not. With
            // no match FStartX and FEndX keep what was passed in.
            const bool passed = item->text(1) == Start && item->text(2) == End;
            item->setCheckState(0, passed ? Qt::Checked : Qt::Unchecked);
            if (passed)
                btnOk->setEnabled(true);
        }
        FFilling = false;
        ListView1->resizeColumnToContents(3);
    }
    // Connected after the rows are filled, so their first check marks do not run ItemChanged.
    connect(ListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { ItemChanged(item); });
}

void TGetColumnsForm::FitSamplePanel()
{
    // The box stretches the panel over its width; a longer line scrolls.
    const QFontMetrics metrics(Panel1->font());
    // One cell for each character and 40 pixels to spare: 100 characters of 8 pixels need 840.
    Panel1->setMinimumWidth(
        metrics.horizontalAdvance(QLatin1Char('W')) * static_cast<int>(Panel1->Sample().size()) + 40);
}

void TGetColumnsForm::ItemChanged(QTreeWidgetItem* item)
{
    if (FFilling)
        return;
    const bool checked = item->checkState(0) == Qt::Checked;
    if (checked) {
        // Unchecking the other rows emits itemChanged again; the flag makes those nested calls
        // return at once instead of each switching OK off.
        FFilling = true;
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
            if (ListView1->topLevelItem(i) != item)
                ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        FFilling = false;
        FStartX = item->text(1);
        FEndX = item->text(2);
    }
    // As checking one row clears the rest, unchecking it leaves none, and OK goes off. The last
    // bounds stay in FStartX and FEndX.
    btnOk->setEnabled(checked);
}
