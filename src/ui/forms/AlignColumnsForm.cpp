/*
 * Asks how columns are to be aligned and keeps the answers in one settings section. The
 * constructor loads the stored values into the controls, then ties OK to a non-empty delimiter and
 * the size box to the spaces choice. btnOkClick writes the controls back before it accepts. The
 * settings are held by reference and must outlive the dialog.
 */
#include "ui/forms/AlignColumnsForm.h"
#include "platform/qt/QtText.h"

#include "textbuf/MemIni.h"
#include "ui/LanguageFiles.h"
#include "ui/forms/InputQuery.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Loading and saving share this section and the same four keys; a key changed on one side only
// would lose the stored choice.
constexpr char16_t kSection[] = u"AlignColumns";

} // namespace

TAlignColumnsForm::TAlignColumnsForm(const zelvo::LanguageStores& language, TMemIniFileW& settings,
                                     QWidget* owner)
    : QDialog(owner), FSettings(settings)
{
    setObjectName(QStringLiteral("AlignColumnsForm"));
    setWindowTitle(Q(language.Text(u"Misc", u"225")));
    GroupBox1 = new QGroupBox(Q(language.Text(u"Misc", u"061")), this);
    lblDel = new QLabel(Q(language.Text(u"Misc", u"226")), GroupBox1);
    txtDel = new QLineEdit(GroupBox1);
    txtDel->setObjectName(QStringLiteral("txtDel"));
    cbSpaces = new QCheckBox(Q(language.Text(u"Misc", u"227")), GroupBox1);
    cbSpaces->setObjectName(QStringLiteral("cbSpaces"));
    cbRemove = new QCheckBox(Q(language.Text(u"Misc", u"231")), GroupBox1);
    cbRemove->setObjectName(QStringLiteral("cbRemove"));
    lblTabSize = new QLabel(Q(language.Text(u"Misc", u"254")), GroupBox1);
    scSpinEdit1 = new QSpinBox(GroupBox1);
    scSpinEdit1->setObjectName(QStringLiteral("scSpinEdit1"));
    // Padding with spaces steps by the size: it starts at 1.
    scSpinEdit1->setRange(1, 20);

    txtDel->setText(Q(FSettings.ReadString(kSection, u"Delimiter", u"")));
    cbRemove->setChecked(FSettings.ReadBool(kSection, u"RemoveDelimiter", false));
    cbSpaces->setChecked(FSettings.ReadBool(kSection, u"UseSpaces", false));
    const double size = FSettings.ReadFloat(kSection, u"TabSize", 2);
    // The value is clamped before the cast, as casting a double outside int's range is undefined.
    // So 0.5 gives 1, 7.9 gives 7 and 1000 gives 20, while NaN or infinity falls back to 2.
    scSpinEdit1->setValue(std::isfinite(size) ? static_cast<int>(std::clamp(size, 1.0, 20.0)) : 2);

    auto* grid = new QGridLayout(GroupBox1);
    grid->addWidget(lblDel, 0, 0);
    grid->addWidget(txtDel, 0, 1);
    grid->addWidget(cbRemove, 1, 0, 1, 2);
    grid->addWidget(cbSpaces, 2, 0, 1, 2);
    grid->addWidget(lblTabSize, 3, 0);
    grid->addWidget(scSpinEdit1, 3, 1);
    auto* buttons = OkCancelButtons(language, this, btnOk, btnCancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &TAlignColumnsForm::btnOkClick);
    const auto enableOk = [this] { btnOk->setEnabled(!txtDel->text().isEmpty()); };
    connect(txtDel, &QLineEdit::textChanged, this, enableOk);
    // textChanged fires only on later edits, so the loaded delimiter is judged here by hand. btnOk
    // has to exist by now, which is why the buttons are made first.
    enableOk();
    const auto enableSize = [this] { scSpinEdit1->setEnabled(cbSpaces->isChecked()); };
    connect(cbSpaces, &QCheckBox::toggled, this, enableSize);
    enableSize();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(buttons);
}

void TAlignColumnsForm::SetProportionalFont()
{
    // Unchecking a set box emits toggled, which also disables the size box; disabling alone would
    // leave the loaded choice in force.
    cbSpaces->setChecked(false);
    cbSpaces->setEnabled(false);
}

void TAlignColumnsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    txtDel->setFocus();
}

void TAlignColumnsForm::btnOkClick()
{
    // Repeats the condition of the OK button, so an empty delimiter neither overwrites the stored
    // one nor closes the dialog.
    if (txtDel->text().isEmpty())
        return;
    FSettings.WriteString(kSection, u"Delimiter", txtDel->text().toStdU16String());
    FSettings.WriteBool(kSection, u"RemoveDelimiter", cbRemove->isChecked());
    FSettings.WriteBool(kSection, u"UseSpaces", cbSpaces->isChecked());
    FSettings.WriteFloat(kSection, u"TabSize", scSpinEdit1->value());
    accept();
}
