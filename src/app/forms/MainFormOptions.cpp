// Environment > Options: the settings dialog, made on first use and kept with the window.
#include "app/forms/MainForm.h"
#include "app/forms/StatusPanels.h"
#include "search/forms/SearchController.h"
#include "ui/forms/OptionsForm.h"
#include "ui/forms/OptionsFormHost.h"
#include "settings/WebColorValues.h"
#include "ui/forms/LanguageController.h"

#include "editor/MemoViewRole.h"
#include "textbuf/MemIni.h"

#include <QCoreApplication>
#include <QMenuBar>

namespace {

// Gives the settings dialog its access to the main form. It keeps references, so a page stored
// through SetLastOptionPage lands directly in the form's own field and is there for the next
// LastOptionPage call.
class OptionsWindow final : public zelvo::OptionsFormHost {
public:
    OptionsWindow(TMainForm& form, int& lastPage) : form_(form), lastPage_(lastPage) {}
    QWidget& Window() override { return form_; }
    TMemIniFileW& SettingsStore() const override { return form_.SettingsStore(); }
    const std::u16string& SettingsFolder() const override { return form_.SettingsFolder(); }
    zelvo::LanguageStores& Language() const override { return form_.Language(); }
    int MonitorDpi() const override { return form_.MonitorDpi(); }
    void SetCustomize(bool bUpdateTheme, bool bUpdateSyntax, bool bUpdateFolding) override
    {
        form_.SetCustomize(bUpdateTheme, bUpdateSyntax, bUpdateFolding);
    }
    std::u16string SyntaxDisplayName(std::u16string_view section) override
    {
        TMemIniFileW* catalogue = form_.Languages().SyntaxCatalogue();
        // The section name stands in when there is no catalogue or the section has no Name value.
        return catalogue ? catalogue->ReadString(section, u"Name", section) : std::u16string(section);
    }
    QString SyntaxFromCaption(const QString& caption) override
    {
        return form_.Languages().SyntaxFromCaption(caption);
    }
    bool SelectFolder(QString& folder) override { return form_.Searching().SelectFolder(folder); }
    QString UnicodeDescription(char32_t code) override
    {
        return zelvo::UnicodeDescription(form_.SettingsFolder(), code);
    }
    bool WebColorDialog(const QString& seed, QString& chosen) override
    {
        TColor color = clNone;
        // chosen is written only after a colour was picked; otherwise the caller's string stays as
        // it was.
        if (!form_.PickWebColor(seed.toStdU16String(), color))
            return false;
        chosen = QString::fromStdU16String(zelvo::ColorToRRGGBB(color));
        return true;
    }
    QFont MenuFont() const override { return form_.menuBar()->font(); }
    int LastOptionPage() const override { return lastPage_; }
    void SetLastOptionPage(int page) override { lastPage_ = page; }

private:
    TMainForm& form_;
    int& lastPage_;
};

} // namespace

void TMainForm::emiOptionsClick()
{
    // Remembered before the dialog runs, because exec() processes events and FMemo may differ by
    // the time it returns.
    TQXMemo* memo = FMemo;
    if (memo)
        zelvo::ViewRoleOf(*memo).SuspendThread(true);
    // Made once and reused, with FLastOptionPage bound by reference so that the host and the form
    // share one value.
    if (!FOptions)
        FOptions = new TOptionDialog(std::make_unique<OptionsWindow>(*this, FLastOptionPage), this);
    if (FOptions->exec() == QDialog::Accepted) {
        QCoreApplication::processEvents();
        // The theme flag stays false here; the other two pass on what the dialog recorded as
        // changed. A cancelled dialog skips this call.
        SetCustomize(false, FOptions->FHighlighterOptionsChanged, FOptions->FFoldingOptionsChanged);
    }
    // The pointers are compared before memo is used, so a memo that is no longer the current one
    // is not touched through the old pointer.
    if (memo && memo == FMemo)
        zelvo::ViewRoleOf(*memo).SuspendThread(false);
}
