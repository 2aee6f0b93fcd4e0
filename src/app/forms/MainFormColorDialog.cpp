// The window's colour command: the web colour dialog with its output, opened on the colour
// written at the caret and writing the choice into the current text document or onto the
// clipboard.
#include "app/forms/MainForm.h"

#include "editor/Macro.h"
#include "editor/MemoCaretState.h"
#include "editor/MemoInputState.h"
#include "editor/MemoTextRole.h"
#include "editor/MemoViewRole.h"
#include "view/MemoViewState.h"
#include "syntax/QXMemoStyles.h"
#include "settings/forms/WebColorDlg.h"
#include "settings/forms/WebColorFormHost.h"
#include "textbuf/MemIni.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The main window as the colour dialog sees it.
class ColorDialogWindow final : public zelvo::WebColorFormHost {
public:
    explicit ColorDialogWindow(TMainForm& form) : form_(form) {}
    QWidget& Window() override { return form_; }
    TCustomIniFile& SettingsStore() const override { return form_.SettingsStore(); }
    std::u16string LanguageText(std::u16string_view section, std::u16string_view key,
                                std::u16string_view def) const override
    {
        std::u16string text;
        form_.ReadWideString(section, key, def, text);
        return text;
    }
    int Prompt(const QString& caption, const QString& prompt, TMsgDlgButtons buttons,
               TMsgDlgType type) override
    {
        return form_.Prompt(caption, prompt, buttons, type);
    }
    int ToolbarImageSize() const override { return form_.ToolbarImageSize(); }

private:
    TMainForm& form_;
};

// The dialog opens on the colour value the caret stands in (or the one ending at it, where a
// value the colour hint selected leaves the caret), with the document's hex prefix; the
// value's text is selected when nothing is, so that OK writes over it.
void OpenOnCaretColor(TQXMemo& memo, TWebColorForm& dialog)
{
    zelvo::MemoTextRole& textRole = zelvo::TextRoleOf(memo);
    const TQXCustomMemoStyles* set = textRole.StyleAtCursor();
    if (set && !set->FHexIdentifier.empty() && zelvo::ViewRoleOf(memo).ViewState().FCaretVisible)
        dialog.Hex = set->FHexIdentifier;
    const MemoCaretState& caret = textRole.CaretState();
    TColorHintInfo info;
    TColor color = textRole.GetColorAtXY(caret.FCurX + 1, caret.FCurY, info);
    if (color == clNone && caret.FCurX > 0)
        color = textRole.GetColorAtXY(caret.FCurX, caret.FCurY, info);
    if (color != clNone && !textRole.CanCopy())
        textRole.SetSelection2(info.PosX - 1, info.PosY, info.PosX - 1 + info.PosLen, info.PosY, true, false);
    dialog.FSelColor = color;
    dialog.FColorHintInfo = info;
}

} // namespace

void TMainForm::ShowColorDialog()
{
    TQXMemo* memo = IsTextMemoActive() ? FMemo : nullptr;
    if (!memo)
        return;
    zelvo::MemoTextRole& textRole = zelvo::TextRoleOf(*memo);
    ColorDialogWindow host(*this);
    TWebColorForm dialog(host);
    dialog.FShowOutput = true;
    OpenOnCaretColor(*memo, dialog);
    const int result = dialog.exec();
    FSettings->WriteInteger(u"OptionsEditMisc", u"ColorOutputIndex", dialog.cboOutput->currentIndex());
    // The document in front when the dialog opened, if it still is.
    if (result != TWebColorForm::mrOk || memo != FMemo || !IsTextMemoActive() ||
        textRole.CaretState().FSyncEdit)
        return;
    if (textRole.InputState().FRecordMacro)
        textRole.MacroHolder()->AddItem(showColorDlg, 0, u"");
    const QString text = dialog.txtOutput->text();
    if (dialog.rbOutputEditor->isChecked())
        textRole.InsertText(text.toStdU16String());
    else
        QGuiApplication::clipboard()->setText(text);
}

bool TMainForm::PickWebColor(const std::u16string& rrggbb, TColor& chosen)
{
    ColorDialogWindow host(*this);
    TWebColorForm dialog(host);
    dialog.FInitColorString = rrggbb;
    if (dialog.exec() != TWebColorForm::mrOk)
        return false;
    chosen = dialog.FSelColor;
    return true;
}
