#pragma once
// The main window as its controllers see it: each adapter hands a controller the few things it
// needs of the window, and nothing else of it.
#include "app/forms/MainForm.h"
#include "search/forms/SearchController.h"
#include "search/forms/SearchWindowHost.h"
#include "ui/forms/LanguageController.h"
#include "ui/forms/LanguageWindowHost.h"

class TMainForm::SearchWindow final : public zelvo::SearchWindowHost {
public:
    explicit SearchWindow(TMainForm& form) : form_(form) {}
    QMainWindow& Window() override { return form_; }
    TMemIniFileW& SettingsStore() const override { return form_.SettingsStore(); }
    void ReadWideString(std::u16string_view section, std::u16string_view key, std::u16string_view def,
                        std::u16string& value) const override
    {
        form_.ReadWideString(section, key, def, value);
    }
    void LoadLanguage() override { form_.LoadLanguage(); }
    int Prompt(const QString& caption, const QString& prompt, TMsgDlgButtons buttons, TMsgDlgType type) override
    {
        return form_.Prompt(caption, prompt, buttons, type);
    }
    zelvo::QtMemoHost* ActiveHost() const override { return form_.MemoHost(); }
    zelvo::QtMemoHost* HostOfPage(int page) const override { return form_.GetMemoControl(page); }
    TQXMemo* MemoOfPage(int page) const override { return form_.MemoOf(page); }
    int PageCount() const override { return form_.GetPageCount(); }
    void ActivatePage(int page) override { form_.PageControl1->setCurrentIndex(page); }
    bool OpenFile(const QString& path) override { return form_.OpenFile(path, zelvo::kCodePageAutoDetect); }
    void OnCommand(const char* name, std::function<void()> handler) override
    {
        form_.OnAction(name, std::move(handler));
    }
    void RequestActionUpdate() override { form_.RequestActionUpdate(); }
    QAction* MenuItem(const QString& name) const override { return form_.MenuItem(name); }

private:
    TMainForm& form_;
};

class TMainForm::LanguageWindow final : public zelvo::LanguageWindowHost {
public:
    explicit LanguageWindow(TMainForm& form) : form_(form) {}
    QMainWindow& Window() override { return form_; }
    TMemIniFileW& SettingsStore() const override { return form_.SettingsStore(); }
    const std::u16string& SettingsFolder() const override { return form_.SettingsFolder(); }
    zelvo::LanguageStores& Language() const override { return form_.Language(); }
    bool WriteSettings() override { return form_.WriteSettings(); }
    int Prompt(const QString& caption, const QString& prompt, TMsgDlgButtons buttons, TMsgDlgType type) override
    {
        return form_.Prompt(caption, prompt, buttons, type);
    }
    QAction* MenuItem(const QString& name) const override { return form_.MenuItem(name); }
    QMenu* Submenu(const QString& name) const override { return form_.Submenu(name); }
    QAction* CommandItem(const QString& name) const override { return form_.CommandItem(name); }
    QAction* Action(const QString& name) const override { return form_.Action(name); }
    zelvo::QtMemoHost* ActiveHost() const override { return form_.MemoHost(); }
    zelvo::TOpenAs OpenAs() const override { return form_.FOpenAs; }

private:
    TMainForm& form_;
};
