/*
 * Asks where lines are to be wrapped and whether wrapped lines are indented. Each showing loads
 * the stored choice and column into the widgets; OK writes them back and closes, while Cancel
 * leaves the settings untouched. The caller then reads the answer through Option, ColumnText and
 * IndentWrapped. The option number links settings, radio buttons and caller: 0 window edge, 1
 * right margin, 2 column, 3 as displayed.
 */
#include "ui/forms/WrapLinesForm.h"
#include "platform/qt/QtText.h"

#include "textbuf/MemIni.h"
#include "ui/LanguageFiles.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kSection[] = u"EditorMisc";

} // namespace

// Builds the widgets only; stored values come in with showEvent. settings is kept by reference and
// must outlive the form. The radio buttons share the group box as parent, which makes them exclude
// one another.
TWrapLinesForm::TWrapLinesForm(const zelvo::LanguageStores& language, TMemIniFileW& settings, QWidget* owner)
    : QDialog(owner), FSettings(settings)
{
    setObjectName(QStringLiteral("WrapLinesForm"));
    setWindowTitle(Q(language.Text(u"Misc", u"366", u"Wrap Lines")));
    Label1 = new QLabel(Q(language.Text(u"Misc", u"367")), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The language files may have no text for this label; hidden, it takes no room in the layout.
    Label1->setVisible(!Label1->text().isEmpty());
    grpWrapAt = new QGroupBox(Q(language.Text(u"Misc", u"368", u"Wrap At")), this);
    rbWrapAtWindowEdge = new QRadioButton(Q(language.Text(u"Misc", u"369", u"Window edge")), grpWrapAt);
    rbWrapAtWindowEdge->setObjectName(QStringLiteral("rbWrapAtWindowEdge"));
    rbWrapAtRightMargin = new QRadioButton(Q(language.Text(u"Misc", u"370", u"Right margin")), grpWrapAt);
    rbWrapAtRightMargin->setObjectName(QStringLiteral("rbWrapAtRightMargin"));
    rbWrapAtColumn = new QRadioButton(Q(language.Text(u"Misc", u"371", u"At column #")), grpWrapAt);
    rbWrapAtColumn->setObjectName(QStringLiteral("rbWrapAtColumn"));
    txtColumn = new QLineEdit(QStringLiteral("80"), grpWrapAt);
    txtColumn->setObjectName(QStringLiteral("txtColumn"));
    // Typed input is held to whole numbers from 0 to 99999. The line edit owns the validator.
    txtColumn->setValidator(new QIntValidator(0, 99999, txtColumn));
    rbWrapAsDisplayed =
        new QRadioButton(Q(language.Text(u"Misc", u"372", u"As displayed with wordwrap on")), grpWrapAt);
    rbWrapAsDisplayed->setObjectName(QStringLiteral("rbWrapAsDisplayed"));
    cbIndentWrapped = new QCheckBox(Q(language.Text(u"Misc", u"373", u"Indent wrapped lines")), this);
    cbIndentWrapped->setObjectName(QStringLiteral("cbIndentWrapped"));
    auto* grid = new QGridLayout(grpWrapAt);
    grid->addWidget(rbWrapAtWindowEdge, 0, 0, 1, 2);
    grid->addWidget(rbWrapAtRightMargin, 1, 0, 1, 2);
    grid->addWidget(rbWrapAtColumn, 2, 0);
    grid->addWidget(txtColumn, 2, 1);
    grid->addWidget(rbWrapAsDisplayed, 3, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(this);
    btnOk = buttons->addButton(Q(language.Text(u"Buttons", u"100", u"OK")), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel =
        buttons->addButton(Q(language.Text(u"Buttons", u"101", u"Cancel")), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TWrapLinesForm::btnOkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(grpWrapAt);
    layout->addWidget(cbIndentWrapped);
    layout->addWidget(buttons);
    // Must follow the filling of the layout, because the size hint comes from it.
    setFixedSize(sizeHint());
}

// Runs at each showing, so choices abandoned with Cancel are replaced by the stored ones. The
// indent box is not among the settings and keeps its state while the form lives.
void TWrapLinesForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QRadioButton* radios[] = {rbWrapAtWindowEdge, rbWrapAtRightMargin, rbWrapAtColumn, rbWrapAsDisplayed};
    // With nothing stored the answer is 1, the right margin.
    const int option = FSettings.ReadInteger(kSection, u"FormatWrapLinesOption", 1);
    // The array order is the option number. Only 0 to 2 are used as an index; any other number,
    // such as -1 or 7, selects entry 3.
    QRadioButton* chosen = radios[option >= 0 && option <= 2 ? option : 3];
    // A choice the document cannot take now (no soft wrap to follow) falls back to the margin.
    if (!chosen->isEnabled())
        chosen = rbWrapAtRightMargin;
    // Checking one button unchecks the others, so exactly one is chosen when the user sees the
    // dialog.
    chosen->setChecked(true);
    txtColumn->setText(Q(FSettings.ReadString(kSection, u"FormatWrapLinesColumn", u"80")));
}

// The reverse of the array in showEvent, so a saved choice loads as the same button. 3 is what
// remains, and is also returned before the first showing, when no button is checked.
int TWrapLinesForm::Option() const
{
    if (rbWrapAtWindowEdge->isChecked())
        return 0;
    if (rbWrapAtRightMargin->isChecked())
        return 1;
    if (rbWrapAtColumn->isChecked())
        return 2;
    return 3;
}

// The column comes as text, whichever button is chosen; the caller converts it, and needs it only
// for option 2.
QString TWrapLinesForm::ColumnText() const
{
    return txtColumn->text();
}

bool TWrapLinesForm::IndentWrapped() const
{
    return cbIndentWrapped->isChecked();
}

// Stores before closing, so the settings already hold the new choice when the caller gets control
// back. The column is saved even if another option is chosen, and is offered again next time.
void TWrapLinesForm::btnOkClick()
{
    FSettings.WriteInteger(kSection, u"FormatWrapLinesOption", Option());
    FSettings.WriteString(kSection, u"FormatWrapLinesColumn", txtColumn->text().toStdU16String());
    accept();
}
