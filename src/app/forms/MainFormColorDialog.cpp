// The window's colour command: the web colour dialog with its output, written into the
// current text document or onto the clipboard.
#include "app/forms/MainForm.h"

#include "editor/QXMemo.h"
#include "settings/forms/WebColorDlg.h"
#include "settings/forms/WebColorFormHost.h"
#include "textbuf/MemIni.h"

#include <QClipboard>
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

} // namespace

void TMainForm::ShowColorDialog()
{
    ColorDialogWindow host(*this);
    TWebColorForm dialog(host);
    dialog.FShowOutput = true;
    TQXMemo* memo = IsTextMemoActive() ? FMemo : nullptr;
    if (dialog.exec() != TWebColorForm::mrOk)
        return;
    const QString text = dialog.txtOutput->text();
    if (!dialog.rbOutputEditor->isChecked()) {
        QGuiApplication::clipboard()->setText(text);
        return;
    }
    // The document in front when the dialog opened, if it still is.
    if (memo && memo == FMemo && IsTextMemoActive())
        memo->InsertText(text.toStdU16String());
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
