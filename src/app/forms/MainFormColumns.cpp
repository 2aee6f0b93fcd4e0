// The align-columns, insert-numbers and column-fill dialogs of the main window, the file
// inserted at the caret, and the commands they ask for.
#include "app/forms/MainForm.h"

#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "ui/LanguageFiles.h"
#include "ui/forms/AlignColumnsForm.h"
#include "ui/forms/InputQuery.h"
#include "ui/forms/InsertNumbersForm.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>

#include <optional>

namespace {

// A whole decimal number as the integer conversion reads it; nothing for any other text.
std::optional<int> IntegerOf(const QString& text)
{
    // Surrounding blanks are dropped first, so " 12 " gives 12. Empty text, "0x10" and
    // "3000000000", which is too large for an int, all clear ok and give nullopt.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

void TMainForm::AlignedColumnsActionExecute()
{
    // The host is tested before its memo is fetched, so a missing host and a host without a
    // document both end the command before a dialog appears.
    zelvo::QtMemoHost* host = MemoHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    TAlignColumnsForm form(*FLanguage, *FSettings, this);
    if (!memo->TextHostState().FMonospacedFont)
        form.SetProportionalFont();
    if (form.exec() != QDialog::Accepted)
        return;
    // Reached after OK alone: a cancelled dialog causes no write of the settings here.
    WriteSettings();
    // The second argument is the reverse of the check box: with cbSpaces checked the memo receives
    // false.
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
    // Both texts are checked before the document is touched. With start "1" and increment "x" the
    // message names 'x' and nothing is inserted; if both are bad, the start text alone is
    // reported, as the first failure returns.
    for (const QString& text : {form.StartText(), form.IncText()})
        if (!IntegerOf(text)) {
            Prompt(windowTitle(), QStringLiteral("'%1' is not a valid integer value").arg(text), mbOK,
                   mtError);
            return;
        }
    // The optionals are dereferenced without a test here; that relies on the loop above having
    // returned for a text that doesn't convert.
    memo->acnColumnInsertNumbers(*IntegerOf(form.StartText()), *IntegerOf(form.IncText()),
                                 form.cbRightAlign->isChecked(), form.cbRoman->isChecked(),
                                 form.cbAlpha->isChecked(), form.cbLowerCase->isChecked(),
                                 form.cbLeadingZeros->isChecked());
    RequestActionUpdate();
    host->setFocus();
}

void TMainForm::ColumnsInsertActionExecute()
{
    zelvo::QtMemoHost* host = MemoHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    QString text;
    if (!ShowInputQuery(*FLanguage, this, MenuCaptionTitle(LanguageText(u"Menu", u"1024", u"&Fill...")),
                        LanguageText(u"Misc", u"051", u"Text to fill the column block with:"), text, false,
                        false))
        return;
    // Reached after a confirmed input, and the text goes on unchecked, so an empty one is passed
    // to the memo as it is.
    memo->acnColumnFill(text.toStdU16String());
    RequestActionUpdate();
    host->setFocus();
}

void TMainForm::InsertFileActionExecute()
{
    zelvo::QtMemoHost* host = MemoHost();
    TQXMemo* memo = host ? host->Memo() : nullptr;
    if (!memo)
        return;
    // Any name may be typed: one that names no file is answered below, not by the dialog.
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("All Files (*)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // AnyFile lets one name be chosen, so the first entry is the whole selection.
    const QString file = dialog.selectedFiles().front();
    // isFile is false for a folder as well as for a name that doesn't exist, so both get the error
    // message.
    if (QFileInfo(file).isFile()) {
        memo->AcnInsertFile(file.toStdU16String());
    } else {
        Prompt(windowTitle(),
               LanguageText(u"Messages", u"011", u"Could not open the file!") + QStringLiteral("\n\n") + file,
               mbOK, mtError);
    }
    // Runs after the error message too, so the keyboard focus returns to the editor in either
    // case.
    RequestActionUpdate();
    host->setFocus();
}
