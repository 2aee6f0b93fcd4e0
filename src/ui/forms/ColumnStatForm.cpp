/*
 * Shows the sum, minimum, maximum, average and number of values of a column and copies them to the
 * clipboard. The constructor lays out five rows with empty values. showEvent fills them through
 * Values(), which formats AWC afresh on each call, so AWC has to be set before the dialog is
 * shown. Copying pairs Labels() with Values(), and both must keep the row order.
 */
#include "ui/forms/ColumnStatForm.h"
#include "platform/qt/QtText.h"

#include "commands/ClipboardOpen.h"
#include "platform/qt/QtClipboard.h"
#include "ui/LanguageFiles.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TColumnStatForm::TColumnStatForm(const zelvo::LanguageStores& language, char16_t DecimalSeparator,
                                 QWidget* owner)
    : QDialog(owner), FDecimalSeparator(DecimalSeparator)
{
    setObjectName(QStringLiteral("ColumnStatForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Q(language.Text(u"Misc", u"214", u"Column Statistics")));

    // The rows on a panel of the text background, the buttons below it.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAutoFillBackground(true);
    QPalette background = Shape1->palette();
    background.setColor(QPalette::Window, palette().color(QPalette::Base));
    Shape1->setPalette(background);
    auto* rows = new QGridLayout(Shape1);
    rows->setContentsMargins(16, 12, 16, 12);
    rows->setHorizontalSpacing(24);
    rows->setColumnStretch(1, 1);
    // Label and value are taken as references to pointers, so each call sets the two members it is
    // given. They stay null until their row is made, and Labels() and showEvent rely on all five.
    const auto row = [&](QLabel*& label, QLabel*& value, const char* name, std::u16string_view key,
                         std::u16string_view text) {
        // An empty grid already reports one row, so the first pair lands in row 1 and the fifth in
        // row 5; row 0 holds nothing.
        const int at = rows->rowCount();
        label = new QLabel(Q(language.Text(u"Misc", key, text)), Shape1);
        value = new QLabel(Shape1);
        value->setObjectName(QString::fromLatin1(name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(160);
        rows->addWidget(label, at, 0);
        rows->addWidget(value, at, 1);
    };
    row(TntLabel1, lblSum, "lblSum", u"215", u"Sum");
    row(TntLabel2, lblMin, "lblMin", u"216", u"Min");
    row(TntLabel3, lblMax, "lblMax", u"217", u"Max");
    row(TntLabel4, lblAverage, "lblAverage", u"218", u"Average");
    row(TntLabel6, lblValues, "lblValues", u"219", u"Number of values");

    btnCopyToClipboard = new QPushButton(Q(language.Text(u"Buttons", u"152")), this);
    btnCopyToClipboard->setObjectName(QStringLiteral("btnCopyToClipboard"));
    // An auto-default button would become the default while it has the focus; with this off, Enter
    // stays with OK.
    btnCopyToClipboard->setAutoDefault(false);
    btnOk = new QPushButton(Q(language.Text(u"Buttons", u"100", u"OK")), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addWidget(btnCopyToClipboard);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(Shape1);
    page->addLayout(buttons);
    // The window always takes the size its contents ask for, so it grows with longer values set in
    // showEvent and the user cannot resize it.
    page->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnCopyToClipboard, &QPushButton::clicked, this, &TColumnStatForm::btnCopyToClipboardClick);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

zelvo::ColumnStatTexts TColumnStatForm::Labels() const
{
    // Read back from the labels, so a copy carries the wording on screen. The order is sum, min,
    // max, average, number of values.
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
    // The texts are set before the base class handles the event. A change to AWC while the dialog
    // is open is not shown until the next show.
    const zelvo::ColumnStatTexts values = Values();
    // Same order as the texts in Values(), since the loop pairs them by index; a new row needs an
    // entry here as well.
    QLabel* const shown[] = {lblSum, lblMin, lblMax, lblAverage, lblValues};
    for (int i = 0; i < zelvo::kColumnStatRows; ++i)
        shown[i]->setText(Q(values[i]));
    QDialog::showEvent(event);
}

void TColumnStatForm::btnCopyToClipboardClick()
{
    zelvo::QtClipboard clipboard(this);
    // The values are formatted again from AWC with the same decimal separator, not read from the
    // labels. The dialog stays open afterwards.
    zelvo::ReplaceClipboardText(clipboard, zelvo::ColumnStatCopyText(Labels(), Values()));
}
