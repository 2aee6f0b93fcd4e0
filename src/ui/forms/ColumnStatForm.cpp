#include "ui/forms/ColumnStatForm.h"

#include "commands/ClipboardOpen.h"
#include "platform/qt/QtClipboard.h"
#include "ui/LanguageFiles.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>

namespace {

QString Q(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

} // namespace

TColumnStatForm::TColumnStatForm(const zelvo::LanguageStores& language, char16_t DecimalSeparator, QWidget* owner)
    : QDialog(owner), FDecimalSeparator(DecimalSeparator)
{
    setObjectName(QStringLiteral("ColumnStatForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Laid out in 96-dpi units, scaled to the screen.
    const double scale = logicalDpiX() / 96.0;
    const auto place = [scale](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(qRound(x * scale), qRound(y * scale), qRound(width * scale), qRound(height * scale));
    };
    setFixedSize(qRound(330 * scale), qRound(215 * scale));
    setWindowTitle(Q(language.Text(u"Misc", u"214", u"Column Statistics")));

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::NoFrame);
    Shape1->setAutoFillBackground(true);
    QPalette background = Shape1->palette();
    background.setColor(QPalette::Window, palette().color(QPalette::Base));
    Shape1->setPalette(background);
    place(Shape1, -1, -1, 332, 166);

    // One row: its label at the left, its value beside it.
    const auto row = [&](QLabel*& label, QLabel*& value, const char* name, std::u16string_view key,
                         std::u16string_view text, int y) {
        label = new QLabel(Q(language.Text(u"Misc", key, text)), this);
        place(label, 16, y, 130, 20);
        value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        place(value, 150, y, 165, 20);
    };
    row(TntLabel1, lblSum, "lblSum", u"215", u"Sum", 14);
    row(TntLabel2, lblMin, "lblMin", u"216", u"Min", 42);
    row(TntLabel3, lblMax, "lblMax", u"217", u"Max", 70);
    row(TntLabel4, lblAverage, "lblAverage", u"218", u"Average", 98);
    row(TntLabel6, lblValues, "lblValues", u"219", u"Number of values", 126);

    btnCopyToClipboard = new QPushButton(Q(language.Text(u"Buttons", u"152")), this);
    btnCopyToClipboard->setObjectName(QStringLiteral("btnCopyToClipboard"));
    btnCopyToClipboard->setAutoDefault(false);
    place(btnCopyToClipboard, 8, 178, 150, 28);
    btnOk = new QPushButton(Q(language.Text(u"Buttons", u"100", u"OK")), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    place(btnOk, 233, 178, 89, 28);

    connect(btnCopyToClipboard, &QPushButton::clicked, this, &TColumnStatForm::btnCopyToClipboardClick);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

zelvo::ColumnStatTexts TColumnStatForm::Labels() const
{
    return {TntLabel1->text().toStdU16String(), TntLabel2->text().toStdU16String(),
            TntLabel3->text().toStdU16String(), TntLabel4->text().toStdU16String(),
            TntLabel6->text().toStdU16String()};
}

zelvo::ColumnStatTexts TColumnStatForm::Values() const
{
    return zelvo::ColumnStatValueTexts(AWC, FDecimalSeparator);
}

void TColumnStatForm::showEvent(QShowEvent* event)
{
    const zelvo::ColumnStatTexts values = Values();
    QLabel* const shown[] = {lblSum, lblMin, lblMax, lblAverage, lblValues};
    for (int i = 0; i < zelvo::kColumnStatRows; ++i)
        shown[i]->setText(Q(values[i]));
    QDialog::showEvent(event);
}

void TColumnStatForm::btnCopyToClipboardClick()
{
    zelvo::QtClipboard clipboard(this);
    zelvo::ReplaceClipboardText(clipboard, zelvo::ColumnStatCopyText(Labels(), Values()));
}
