#include "ui/forms/GotoForm.h"
#include "platform/qt/QtText.h"

#include "ui/LanguageFiles.h"
#include "ui/forms/InputQuery.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TGotoForm::TGotoForm(const zelvo::LanguageStores& language, int HexViewMode, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("GotoForm"));
    const bool hex = HexViewMode >= 1;
    setWindowTitle(MenuCaptionTitle(Q(language.Text(u"FindReplace", u"177"))));
    rbLine = new QLabel(Q(language.Text(u"FindReplace", hex ? u"197" : u"174")), this);
    txtGotoLine = new QLineEdit(this);
    txtGotoLine->setObjectName(QStringLiteral("txtGotoLine"));
    txtGotoLine->setPlaceholderText(hex ? QStringLiteral("65280 (0xFF00)") : QStringLiteral("200 (200:10)"));
    // Only what a line, a column or an offset can be made of.
    txtGotoLine->setValidator(new QRegularExpressionValidator(
        QRegularExpression(hex ? QStringLiteral("[0-9A-Fa-fx:.,]*") : QStringLiteral("[0-9:.,]*")),
        txtGotoLine));
    rbLine->setBuddy(txtGotoLine);
    cbExtendSelection = new QCheckBox(Q(language.Text(u"FindReplace", u"176")), this);
    cbExtendSelection->setObjectName(QStringLiteral("cbExtendSelection"));
    auto* buttons = new QDialogButtonBox(this);
    btnGoto = buttons->addButton(Q(language.Text(u"Buttons", u"143")), QDialogButtonBox::AcceptRole);
    btnGoto->setObjectName(QStringLiteral("btnGoto"));
    btnGoto->setDefault(true);
    btnGoto->setEnabled(false);
    buttons->addButton(Q(language.Text(u"Buttons", u"101")), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(txtGotoLine, &QLineEdit::textChanged, this, &TGotoForm::txtGotoLineChange);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rbLine);
    layout->addWidget(txtGotoLine);
    layout->addWidget(cbExtendSelection);
    layout->addWidget(buttons);
    txtGotoLine->setFocus();
}

QString TGotoForm::LineText() const
{
    return txtGotoLine->text();
}

bool TGotoForm::ExtendSelection() const
{
    return cbExtendSelection->isChecked();
}

void TGotoForm::txtGotoLineChange()
{
    btnGoto->setEnabled(!txtGotoLine->text().isEmpty());
}
