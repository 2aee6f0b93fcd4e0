// The align-columns and insert-numbers dialogs of the main window and the commands they ask
// for.
#include "app/forms/MainForm.h"

#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "ui/LanguageFiles.h"
#include "ui/forms/AlignColumnsForm.h"
#include "ui/forms/InputQuery.h"
#include "ui/forms/InsertNumbersForm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

#include <optional>

namespace {

// A whole decimal number as the integer conversion reads it; nothing for any other text.
std::optional<int> IntegerOf(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

void TMainForm::AlignedColumnsActionExecute()
{
    zelvo::QtMemoHost* host = MemoHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    TAlignColumnsForm form(*FLanguage, *FSettings, this);
    if (!memo->TextHost()->FMonospacedFont)
        form.SetProportionalFont();
    if (form.exec() != QDialog::Accepted)
        return;
    WriteSettings();
    memo->acnColumnAlignText(form.txtDel->text().toStdU16String(), !form.cbSpaces->isChecked(),
                             form.cbRemove->isChecked(), form.scSpinEdit1->value());
    RequestActionUpdate();
    host->setFocus();
}

void TMainForm::InsertAscNumbersActionExecute()
{
    zelvo::QtMemoHost* host = MemoHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    TInsertNumbersForm form(*FLanguage, this);
    if (form.exec() != QDialog::Accepted)
        return;
    for (const QString& text : {form.StartText(), form.IncText()})
        if (!IntegerOf(text)) {
            Prompt(windowTitle(), QStringLiteral("'%1' is not a valid integer value").arg(text), mbOK, mtError);
            return;
        }
    memo->acnColumnInsertNumbers(*IntegerOf(form.StartText()), *IntegerOf(form.IncText()),
                                 form.cbRightAlign->isChecked(), form.cbRoman->isChecked(), form.cbAlpha->isChecked(),
                                 form.cbLowerCase->isChecked(), form.cbLeadingZeros->isChecked());
    RequestActionUpdate();
    host->setFocus();
}
