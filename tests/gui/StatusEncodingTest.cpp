// The encoding panel of the status bar has one writer, the status controller: the saving
// controller, which knows when the encoding the next save writes changes, only reports it
// through its host.
#include "app/forms/SavingController.h"
#include "app/forms/SavingWindowHost.h"
#include "app/forms/StatusController.h"
#include "app/forms/StatusPanels.h"
#include "app/forms/StatusWindowHost.h"
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QString>
#include <QTabWidget>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One window for both controllers, as the main window is: the saver's host records the
// panels it asks for and hands its report on to the status controller.
class EncodingWindow final : public zelvo::SavingWindowHost, public zelvo::StatusWindowHost {
public:
    EncodingWindow() : status(*this), saver(*this) { status.CreateStatusPanels(); }

    zelvo::StatusController status;
    zelvo::SavingController saver;
    mutable TMemIniFileW settings;
    TQXMemo* memo = nullptr;
    // The panels the saver asked its host for, and the encodings it reported.
    mutable std::vector<int> panelsAsked;
    std::vector<std::pair<int, bool>> reported;

    QString EncodingText() const { return status.StatusPanel(zelvo::spEncoding)->text(); }
    bool Checked(const char* item) { return MenuItem(QString::fromLatin1(item))->isChecked(); }

    QMainWindow& Window() override { return window_; }
    TMemIniFileW& SettingsStore() const override { return settings; }
    QString LanguageText(std::u16string_view, std::u16string_view, std::u16string_view def) const override
    {
        return QString::fromStdU16String(std::u16string(def));
    }
    int Prompt(const QString&, const QString& prompt, TMsgDlgButtons, TMsgDlgType) override
    {
        ADD_FAILURE() << "unexpected question: " << prompt.toStdString();
        return 0;
    }
    void OnCommand(const char*, std::function<void()>) override {}
    void OnCommand(const char*, std::function<void(bool)>) override {}
    void RequestActionUpdate() override {}
    QAction* Action(const QString& name) const override { return MenuItem(name); }
    QAction* MenuItem(const QString& name) const override
    {
        std::unique_ptr<QAction>& item = items_[name];
        if (!item) {
            item = std::make_unique<QAction>(name);
            item->setCheckable(true);
            // The encoding entries are one exclusive group in the menu.
            if (name.startsWith(QStringLiteral("emf")))
                item->setActionGroup(&group_);
        }
        return item.get();
    }
    TQXMemo* ActiveMemo() const override { return memo; }

    const std::u16string& SettingsFolder() const override { return folder_; }
    QTabWidget& Tabs() const override { return tabs_; }
    TQXMemo* MemoOfPage(int) const override { return nullptr; }
    zelvo::QtMemoHost* HostOfPage(int) const override { return nullptr; }
    void RemoveDocumentTab(zelvo::QtMemoHost*) override {}
    void CancelLoad() override {}
    void ForgetActiveMemo() override { memo = nullptr; }
    void PageControl1Change() override {}
    bool ClosingApplication() const override { return false; }
    void MinimizeMainWindow() override {}
    zelvo::LanguageController& Languages() const override
    {
        throw std::logic_error("no highlighters in the encoding tests");
    }
    void SetMemoOptions(TQXMemo*) override {}
    void AddRecentFile(const std::u16string&) override {}
    void RememberFileState(TQXMemo*) override {}
    void WriteFileMemory() override {}
    zelvo::StatusPanel& StatusPanelAt(int index) const override
    {
        panelsAsked.push_back(index);
        return *status.StatusPanel(index);
    }
    void StatusBarResize() override { status.StatusBarResize(); }
    QString DocumentTypeText() const override { return {}; }
    void EncodingChanged(int codePage, bool bom) override
    {
        reported.emplace_back(codePage, bom);
        status.UpdateStatusEncoding(codePage, bom);
    }

    void UpdateActions() override {}
    int ScreenDpi() const override { return 96; }

private:
    QMainWindow window_;
    mutable QTabWidget tabs_;
    mutable QActionGroup group_{nullptr};
    mutable std::map<QString, std::unique_ptr<QAction>> items_;
    std::u16string folder_;
};

} // namespace

// The document's code page and mark (none: no document, the setting's code page with a
// mark) reach the status controller, which names them; the saver never touches the panel.
TEST(StatusEncoding, TheSaverReportsAndTheStatusControllerWrites)
{
    struct Case {
        std::optional<int> documentCodePage; // none: no document is open
        bool bom;
        const char* text;
        const char* item;
    };
    const Case cases[] = {
        {65001, false, "Unicode (UTF-8) without BOM", "emfUTF8wo"},
        {65001, true, "Unicode (UTF-8)", "emfUTF8"},
        {1200, false, "Unicode without BOM", "emfUTF16wo"},
        {1252, false, "Western European (Windows)", "emfAnsi"},
        {std::nullopt, true, "Unicode (UTF-8)", "emfUTF8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EncodingWindow window;
        window.settings.WriteInteger(u"EditorMisc", u"DefaultOpenEncoding", 65001);
        zelvo::HeadlessControlHost host;
        TQXMemo memo(host);
        if (c.documentCodePage) {
            memo.Lines()->SetCodePage(static_cast<std::uint32_t>(*c.documentCodePage));
            memo.SetUseBOM(c.bom);
            window.memo = &memo;
        }
        window.saver.UpdateStatusEncoding(0);
        EXPECT_EQ(window.EncodingText().toStdString(), c.text);
        EXPECT_TRUE(window.Checked(c.item));
        ASSERT_EQ(window.reported.size(), 1u);
        EXPECT_EQ(window.reported[0].second, c.bom);
        for (const int panel : window.panelsAsked)
            EXPECT_NE(panel, zelvo::spEncoding) << "the saver wrote the encoding panel itself";
    }
}
