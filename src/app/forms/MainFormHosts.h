/*
 * Answers the calls that controllers make through their abstract host interfaces by forwarding
 * them to one TMainForm, or through it to another controller. WindowPart holds the reference to
 * the form and the services common to the adapters; each PartView specialization adds what one
 * controller asks for. The adapters store nothing but that reference, so an answer reflects the
 * form at the moment of the call, and a controller reached through the form must exist by then. A
 * few calls go beyond the one window and walk the program's other main windows, for closing,
 * recovery, tab dragging and view settings.
 */
#pragma once
// The main window as its controllers see it: each adapter hands a controller the few things it
// needs of the window, and nothing else of it.
#include "app/forms/MainForm.h"
#include "app/forms/RecoveryController.h"
#include "app/forms/RecoveryWindowHost.h"
#include "app/forms/SavingController.h"
#include "app/forms/SavingWindowHost.h"
#include "app/forms/StatusController.h"
#include "app/forms/StatusPanels.h"
#include "app/forms/StatusWindowHost.h"
#include "app/CommandTable.h"
#include "app/forms/CommandLineController.h"
#include "app/forms/CommandTableController.h"
#include "app/forms/CommandTableWindowHost.h"
#include "app/forms/CommandLineWindowHost.h"
#include "app/forms/CompareController.h"
#include "app/forms/CompareWindowHost.h"
#include "app/forms/DocumentTabBar.h"
#include "app/forms/FileChangeController.h"
#include "app/forms/FileChangeWindowHost.h"
#include "app/forms/HexController.h"
#include "app/forms/HexWindowHost.h"
#include "app/forms/MacroController.h"
#include "app/forms/MacroWindowHost.h"
#include "app/forms/SpellingController.h"
#include "app/forms/SpellingWindowHost.h"
#include "app/forms/TabBarController.h"
#include "app/forms/TabBarWindowHost.h"
#include "app/forms/PrintController.h"
#include "app/forms/PrintWindowHost.h"
#include "app/forms/TextToolsController.h"
#include "app/forms/OpeningController.h"
#include "app/forms/OpeningWindowHost.h"
#include "app/forms/TextToolsWindowHost.h"
#include "app/forms/EmmetController.h"
#include "app/forms/EmmetWindowHost.h"
#include "app/forms/ViewController.h"
#include "app/forms/ViewWindowHost.h"
#include "editor/Macro.h"
#include "editor/QXMemo.h"
#include "search/SearchState.h"
#include "search/forms/SearchController.h"
#include "search/forms/SearchWindowHost.h"
#include "ui/forms/LanguageController.h"
#include "ui/forms/LanguageWindowHost.h"

// The basics every part of the window reaches it for.
template <class Host> class TMainForm::WindowPart : public Host {
public:
    // Only binds the reference and calls nothing on the form, so an adapter can be made while the
    // form is still being built. The form has to outlive it.
    explicit WindowPart(TMainForm& form) : form_(form) {}
    QMainWindow& Window() override { return form_; }
    // The method is const but hands out a store that can be written: constness of the adapter does
    // not reach through the reference it holds. The same goes for the other const getters that
    // return plain references or pointers.
    TMemIniFileW& SettingsStore() const override { return form_.SettingsStore(); }
    QString LanguageText(std::u16string_view section, std::u16string_view key,
                         std::u16string_view def) const override
    {
        return form_.LanguageText(section, key, def);
    }
    int Prompt(const QString& caption, const QString& prompt, TMsgDlgButtons buttons,
               TMsgDlgType type) override
    {
        return form_.Prompt(caption, prompt, buttons, type);
    }
    // The handler's own signature picks between this overload and the next: a lambda without
    // parameters fits only this one, a lambda taking a bool only the other. A callable that
    // accepts both forms would make the call ambiguous.
    void OnCommand(const char* name, std::function<void()> handler) override
    {
        form_.OnAction(name, std::move(handler));
    }
    void OnCommand(const char* name, std::function<void(bool)> handler) override
    {
        form_.OnAction(name, std::move(handler));
    }
    void RequestActionUpdate() override { form_.RequestActionUpdate(); }
    QAction* Action(const QString& name) const override { return form_.Action(name); }
    QAction* MenuItem(const QString& name) const override { return form_.MenuItem(name); }
    // Null while no document is active, for example after ForgetActiveMemo or CloseEmptyWindow
    // below, so callers have to test it.
    TQXMemo* ActiveMemo() const override { return form_.FMemo; }

protected:
    TMainForm& form_;
};

// Search works over pages by index as well as on the active document, so a search can go through
// the tabs of this window and bring a page to the front. Pages of other windows are not reachable
// from here.
template <>
class TMainForm::PartView<zelvo::SearchController> final : public WindowPart<zelvo::SearchWindowHost> {
public:
    using WindowPart::WindowPart;
    void ReadWideString(std::u16string_view section, std::u16string_view key, std::u16string_view def,
                        std::u16string& value) const override
    {
        form_.ReadWideString(section, key, def, value);
    }
    void LoadLanguage() override { form_.LoadLanguage(); }
    zelvo::QtMemoHost* ActiveHost() const override { return form_.MemoHost(); }
    zelvo::QtMemoHost* HostOfPage(int page) const override { return form_.GetMemoControl(page); }
    TQXMemo* MemoOfPage(int page) const override { return form_.MemoOf(page); }
    int PageCount() const override { return form_.GetPageCount(); }
    // Qt ignores an index outside the tabs, and a page already in front raises no change signal,
    // so no tab change handling follows in either case.
    void ActivatePage(int page) override { form_.PageControl1->setCurrentIndex(page); }
    bool OpenFile(const QString& path) override { return form_.OpenFile(path, zelvo::kCodePageAutoDetect); }
};

template <>
class TMainForm::PartView<zelvo::LanguageController> final : public WindowPart<zelvo::LanguageWindowHost> {
public:
    using WindowPart::WindowPart;
    const std::u16string& SettingsFolder() const override { return form_.SettingsFolder(); }
    zelvo::LanguageStores& Language() const override { return form_.Language(); }
    bool WriteSettings() override { return form_.WriteSettings(); }
    bool SettingsHeld() const override { return form_.SettingsHeld(); }
    QMenu* Submenu(const QString& name) const override { return form_.Submenu(name); }
    QAction* CommandItem(const QString& name) const override { return form_.CommandItem(name); }
    zelvo::QtMemoHost* ActiveHost() const override { return form_.MemoHost(); }
    // The open mode is kept by the opening controller; this reduces it to the one question of
    // whether it is ASCII.
    bool OpensAsASCII() const override { return form_.Opening().OpenAs() == zelvo::oaASCII; }
    // A new highlighter also makes the saving controller refresh its line break status, which the
    // language controller does not know about itself.
    void HighlighterChanged() override { form_.Saving().UpdateLineBreakStatus(); }
};

// This adapter has the widest reach: recovery and shutdown concern the extra windows too, and the
// steps for closing the program (documents, settings, instance guard) are offered singly, their
// order being left to the controller.
template <>
class TMainForm::PartView<zelvo::RecoveryController> final : public WindowPart<zelvo::RecoveryWindowHost> {
public:
    using WindowPart::WindowPart;
    bool IsExternalForm() const override { return form_.FIsExternalForm; }
    const std::u16string& SettingsFolder() const override { return form_.SettingsFolder(); }
    // Two paths travel here: path is the file to open, standsFor goes along in sFilePath. The
    // options are made afresh, so apart from these two settings they keep their defaults, and why
    // is handed on for the error text.
    bool OpenWithoutRecent(const QString& path, const QString& standsFor, QString* why) override
    {
        TOpenFileOptions options;
        options.bNoRecent = true;
        options.sFilePath = standsFor;
        return form_.OpenFile(path, zelvo::kCodePageAutoDetect, options, why);
    }
    QTabWidget& Tabs() const override { return *form_.PageControl1; }
    zelvo::QtMemoHost* ActiveHost() const override { return form_.MemoHost(); }
    TQXMemo* MemoOfPage(int page) const override { return form_.MemoOf(page); }
    // Collects the documents of this window first, then those of the extra windows in list order,
    // each window in tab order. Two tabs here and three in one extra window give five entries,
    // this window's two in front. Pages without a memo are skipped, so a position in the result is
    // not a page index. The pointers are borrowed and hold only as long as the tabs do.
    std::vector<TQXMemo*> RecoveryMemos() const override
    {
        std::vector<TQXMemo*> memos;
        std::vector<const TMainForm*> forms{&form_};
        forms.insert(forms.end(), form_.FExtFormList.begin(), form_.FExtFormList.end());
        for (const TMainForm* form : forms)
            for (int page = 0; page < form->GetPageCount(); ++page)
                if (TQXMemo* memo = form->MemoOf(page))
                    memos.push_back(memo);
        return memos;
    }
    // Runs the tab change handler directly, so that the window catches up with the page in front
    // although no tab was switched.
    void RefreshActiveTab() override { form_.PageControl1Change(); }
    const zelvo::FileMemorySwitches& FileMemorySwitches() const override
    {
        return form_.FileMemorySwitches();
    }
    // The switches go to the form's file queue alone; while there is no queue the call does
    // nothing.
    void SetFileMemorySwitches(const zelvo::FileMemorySwitches& switches) override
    {
        if (form_.FFileQ)
            form_.FFileQ->SetSwitches(switches);
    }
    void ApplyFileMemorySettings() override { form_.ApplyFileMemorySettings(); }
    void RememberFileState(TQXMemo* memo) override { form_.RememberFileState(memo); }
    void WriteFileMemory() override { form_.WriteFileMemory(); }
    QTimer& CrashOpenTimer() const override { return form_.CommandLine().CrashOpenTimer(); }
    QTimer& LastOpenTimer() const override { return form_.CommandLine().LastOpenTimer(); }
    // Closes the extra windows' documents in reverse list order and this window's last, stopping
    // at the first window that refuses. With extra windows A and B the order is B, A, this one; if
    // A refuses, B's documents have already been through closing and this window's are untouched.
    // False therefore does not mean that nothing was closed.
    bool CloseAllWindowsDocuments() override
    {
        // The list is copied, so the loop does not depend on FExtFormList keeping its contents
        // while documents close.
        std::vector<TMainForm*> forms(form_.FExtFormList.rbegin(), form_.FExtFormList.rend());
        forms.push_back(&form_);
        for (TMainForm* form : forms)
            if (!form->Saving().CloseAllDocuments())
                return false;
        return true;
    }
    // The flag is kept in the form, where the tab bar, saving, file change, spelling and command
    // table adapters read it back. Setting it here is how those controllers learn of a shutdown,
    // and a shutdown that is given up has to set it to false again.
    void SetClosingApplication(bool closing) override { form_.FClosingApplication = closing; }
    void WriteClosingSettings() override { form_.WriteClosingSettings(); }
    void ReleaseInstanceGuard() override { form_.ReleaseInstanceGuard(); }
};

template <>
class TMainForm::PartView<zelvo::TabBarController> final : public WindowPart<zelvo::TabBarWindowHost> {
public:
    using WindowPart::WindowPart;
    zelvo::DocumentTabs& Tabs() const override
    {
        // An unchecked cast: it relies on the form having created PageControl1 as a DocumentTabs.
        // Making it a plain QTabWidget would still compile and be undefined behaviour here.
        return *static_cast<zelvo::DocumentTabs*>(form_.PageControl1);
    }
    zelvo::DocumentTabBar& Bar() const override { return *form_.FTabBar; }
    zelvo::QtMemoHost* ActiveHost() const override { return form_.MemoHost(); }
    TQXMemo* MemoOfPage(int page) const override { return form_.MemoOf(page); }
    // A negative result means that the host has no page in this window; zero is the first tab.
    int PageIndexOf(const zelvo::QtMemoHost* host) const override { return form_.PageIndexOf(host); }
    bool PageControl1Changing() override { return form_.PageControl1Changing(); }
    void PageControl1Change() override { form_.PageControl1Change(); }
    void FocusActiveMemo() override { form_.FocusActiveMemo(); }
    bool CloseDocument(TQXMemo* memo) override { return form_.Saving().CloseDocument(memo); }
    void CancelLoad() override { form_.Opening().CancelLoad(); }
    void DropFiles(const QStringList& files) override { form_.CommandLine().DropFiles(files); }
    bool IsCreatingNewDocument() const override { return form_.FIsCreatingNewDocument; }
    bool ClosingApplication() const override { return form_.FClosingApplication; }
    bool TabColorsEnabled() const override { return form_.FWindowSwitches.tabColorsEnabled; }
    zelvo::TabCloseButtons TabCloseButtons() const override { return form_.FTabCloseButtons; }
    TQXMemo* NewDocument(const QString& name, bool useBOM) override
    {
        return form_.NewDocument(name, zelvo::kCodePageAutoDetect, useBOM);
    }
    // The clone is the receiver and the source the argument. Swapping the two would overwrite the
    // document the user is working in with the new one.
    void CloneFrom(TQXMemo& clone, TQXMemo& source) override { clone.CloneFromMemo(source); }
    void MarkDerivedClone(TQXMemo* clone) override { form_.FileChanges().MarkDerivedClone(clone); }
    // FindDocMemo gives a page index, so the test is for zero or more: a file in the first tab
    // counts as open. The search covers all main windows, not only this one.
    bool IsOpenInAnyWindow(const QString& path) const override
    {
        for (TMainForm* form : AllMainForms())
            if (form->FindDocMemo(path) >= 0)
                return true;
        return false;
    }
    void MoveToNewWindow(zelvo::QtMemoHost* host) override
    {
        // The new window is created before the move starts, and the result of CreateExtForm is
        // dereferenced at once, so it must always deliver a window.
        form_.MoveTabTo(host, *form_.CreateExtForm({}));
    }
    // The form's address serves as its number. It identifies the window only inside this process
    // and only while the window lives; FindDraggedDocument below turns it back by comparing.
    quintptr WindowId() const override { return reinterpret_cast<quintptr>(&form_); }
    // Finds a document from the two numbers a drag carries. They are only compared with the
    // addresses of windows and hosts that exist now and never turned into pointers, so a number
    // whose window or tab has gone, or that comes from another process, matches nothing and
    // normally gives null.
    zelvo::QtMemoHost* FindDraggedDocument(quintptr window, quintptr document, bool& ownWindow) const override
    {
        for (TMainForm* form : AllMainForms()) {
            if (reinterpret_cast<quintptr>(form) != window)
                continue;
            for (int i = 0; i < form->PageControl1->count(); ++i)
                if (reinterpret_cast<quintptr>(form->HostAt(i)) == document) {
                    // Written only when a document is found; on a null result the caller's
                    // variable keeps its earlier value. It tells a move within this window's bar
                    // from one between windows.
                    ownWindow = form == &form_;
                    return form->HostAt(i);
                }
        }
        return nullptr;
    }
    // The window that holds the host does the moving, with this one as the target. A host that
    // already sits here, or in no window, is left alone.
    void MoveHere(zelvo::QtMemoHost* host) override
    {
        for (TMainForm* form : AllMainForms())
            if (form != &form_ && form->PageIndexOf(host) >= 0) {
                form->MoveTabTo(host, form_);
                // The move alters the tabs just searched, and a host has a page in one window at a
                // time, so the search ends here.
                return;
            }
    }
    // The active memo is cleared first because close() delivers the close event at once: whatever
    // runs in it must already see a window without a document.
    void CloseEmptyWindow() override
    {
        form_.FMemo = nullptr;
        form_.close();
    }
};

template <>
class TMainForm::PartView<zelvo::SavingController> final : public WindowPart<zelvo::SavingWindowHost> {
public:
    using WindowPart::WindowPart;
    const std::u16string& SettingsFolder() const override { return form_.SettingsFolder(); }
    QTabWidget& Tabs() const override { return *form_.PageControl1; }
    TQXMemo* MemoOfPage(int page) const override { return form_.MemoOf(page); }
    zelvo::QtMemoHost* HostOfPage(int page) const override { return form_.HostAt(page); }
    void RemoveDocumentTab(zelvo::QtMemoHost* host) override { form_.RemoveDocumentTab(host); }
    void CancelLoad() override { form_.Opening().CancelLoad(); }
    // Both pointers are cleared together, so that neither goes on naming a document that is on its
    // way out. From then on ActiveMemo gives null through the adapters of this window until
    // another memo is set.
    void ForgetActiveMemo() override
    {
        form_.FMemo = nullptr;
        form_.FActiveMemo = nullptr;
    }
    void PageControl1Change() override { form_.PageControl1Change(); }
    bool ClosingApplication() const override { return form_.FClosingApplication; }
    void MinimizeMainWindow() override { form_.MinimizeMainWindow(); }
    zelvo::LanguageController& Languages() const override { return form_.Languages(); }
    void SetMemoOptions(TQXMemo* memo) override { form_.SetMemoOptions(memo); }
    void AddRecentFile(const std::u16string& path) override { form_.MRU.AddFile(path); }
    void RememberFileState(TQXMemo* memo) override { form_.RememberFileState(memo); }
    void WriteFileMemory() override { form_.WriteFileMemory(); }
    // The panel pointer is dereferenced without a test, so the index has to name a panel that the
    // status controller has.
    zelvo::StatusPanel& StatusPanelAt(int index) const override { return *form_.Status().StatusPanel(index); }
    void StatusBarResize() override { form_.Status().StatusBarResize(); }
    QString DocumentTypeText() const override { return form_.DocumentTypeText(); }
    void EncodingChanged(int codePage, bool bom) override
    {
        form_.Status().UpdateStatusEncoding(codePage, bom);
    }
};

template <>
class TMainForm::PartView<zelvo::FileChangeController> final
    : public WindowPart<zelvo::FileChangeWindowHost> {
public:
    using WindowPart::WindowPart;
    QTabWidget& Tabs() const override { return *form_.PageControl1; }
    TQXMemo* MemoOfPage(int page) const override { return form_.MemoOf(page); }
    zelvo::QtMemoHost* HostOfPage(int page) const override { return form_.HostAt(page); }
    zelvo::SavingController& Saving() const override { return form_.Saving(); }
    // Read from the switches that SetCustomize refreshes, so a changed setting counts from the
    // next call without the controller being told.
    bool CheckFileStamp() const override { return form_.FWindowSwitches.checkFileStamp; }
    bool ClosingApplication() const override { return form_.FClosingApplication; }
    // This and Restoring ask two other controllers through the form's members directly. Both must
    // have been created before file changes are looked at.
    bool ClosingTab() const override { return form_.FTabControl->ClosingTab(); }
    bool Restoring() const override { return form_.FRecovery->Restoring(); }
};

template <> class TMainForm::PartView<zelvo::HexController> final : public WindowPart<zelvo::HexWindowHost> {
public:
    using WindowPart::WindowPart;
    void UpdateActions() override { form_.UpdateActions(); }
    QTabWidget& Tabs() const override { return *form_.PageControl1; }
    zelvo::QtMemoHost* ActiveHost() const override { return form_.MemoHost(); }
    // Comparisons are kept by the compare controller. The hex controller needs a way to end one
    // because a document shown as bytes has no text rows to line up with another.
    void EndComparison(zelvo::QtMemoHost* host) override { form_.Compare().EndComparison(host); }
    void SetActiveMemoActive(bool value) override { form_.SetActiveMemoActive(value); }
    void UpdateStatusEditMode() override { form_.Status().UpdateStatusEditMode(); }
    void SetHexViewMode(int state) override { form_.SetHexViewMode(state); }
    zelvo::SavingController& Saving() const override { return form_.Saving(); }
};

template <>
class TMainForm::PartView<zelvo::SpellingController> final : public WindowPart<zelvo::SpellingWindowHost> {
public:
    using WindowPart::WindowPart;
    const std::u16string& SettingsFolder() const override { return form_.SettingsFolder(); }
    QMenu* Submenu(const QString& name) const override { return form_.Submenu(name); }
    int PageCount() const override { return form_.GetPageCount(); }
    zelvo::QtMemoHost* HostOfPage(int page) const override { return form_.GetMemoControl(page); }
    zelvo::QtMemoHost* ActiveHost() const override { return form_.MemoHost(); }
    bool ClosingApplication() const override { return form_.FClosingApplication; }
};

template <>
class TMainForm::PartView<zelvo::ViewController> final : public WindowPart<zelvo::ViewWindowHost> {
public:
    using WindowPart::WindowPart;
    bool WriteSettings() override { return form_.WriteSettings(); }
    int PageCount() const override { return form_.GetPageCount(); }
    zelvo::QtMemoHost* HostOfPage(int page) const override { return form_.GetMemoControl(page); }
    int MonitorDpi() const override { return form_.MonitorDpi(); }
    // Applies the settings in every window once, whichever window the call came from. With main
    // window M and extra windows A and B, a call from B visits M, A and B.
    void ApplyViewSettingsEverywhere() override
    {
        // Without a main window this form takes its place as the starting point, so its own extra
        // windows are still reached.
        TMainForm* first = MainForm() ? MainForm() : &form_;
        std::vector<TMainForm*> windows{first};
        windows.insert(windows.end(), first->ExtForms().begin(), first->ExtForms().end());
        // This form is added only if the list lacks it, which happens when it is neither the main
        // window nor among that window's extra ones. Without the test it would usually be visited
        // twice.
        if (std::find(windows.begin(), windows.end(), &form_) == windows.end())
            windows.push_back(&form_);
        for (TMainForm* window : windows)
            window->View().ApplyViewSettings();
    }
};

template <>
class TMainForm::PartView<zelvo::MacroController> final : public WindowPart<zelvo::MacroWindowHost> {
public:
    using WindowPart::WindowPart;
    bool IsTextMemoActive() const override { return form_.IsTextMemoActive(); }
    // Disabling the bar keeps the user from switching tabs. The close buttons follow the recording
    // state and not the locked argument, so the macro controller has to have changed that state
    // before it calls this; otherwise the buttons are set for the old one.
    void LockTabs(bool locked) override
    {
        form_.PageControl1->tabBar()->setEnabled(!locked);
        form_.ShowTabCloseButtons();
    }
    zelvo::SearchController& Searching() const override { return form_.Searching(); }
    // The dialogs and the column fill belong to the text tools controller or the form, so the
    // macro controller starts them through these calls instead of knowing their owners.
    void ShowGotoDialog() override { form_.TextTools().GotoActionExecute(); }
    void FillColumns() override { form_.TextTools().ColumnsInsertActionExecute(); }
    void ShowColorDialog() override { form_.ShowColorDialog(); }
};

template <>
class TMainForm::PartView<zelvo::StatusController> final : public WindowPart<zelvo::StatusWindowHost> {
public:
    using WindowPart::WindowPart;
    const std::u16string& SettingsFolder() const override { return form_.SettingsFolder(); }
    void UpdateActions() override { form_.UpdateActions(); }
    // The value the form stores for the screen, whereas the view and compare adapters call
    // MonitorDpi().
    int ScreenDpi() const override { return form_.FScreenDpi; }
};

template <>
class TMainForm::PartView<zelvo::CompareController> final : public WindowPart<zelvo::CompareWindowHost> {
public:
    using WindowPart::WindowPart;
    QTabWidget& Tabs() const override { return *form_.PageControl1; }
    zelvo::QtMemoHost* ActiveHost() const override { return form_.MemoHost(); }
    zelvo::QtMemoHost* HostOfPage(int page) const override { return form_.HostAt(page); }
    int PageIndexOf(const zelvo::QtMemoHost* host) const override { return form_.PageIndexOf(host); }
    // The bar's width comes from the view controller, worked out for the monitor's resolution at
    // the time of the call. A width kept from an earlier call can be wrong once the window is on
    // another monitor.
    int AnnotationBarPixels() const override { return form_.View().AnnotationBarPixels(form_.MonitorDpi()); }
};

template <>
class TMainForm::PartView<zelvo::TextToolsController> final : public WindowPart<zelvo::TextToolsWindowHost> {
public:
    using WindowPart::WindowPart;
    zelvo::QtMemoHost* ActiveHost() const override { return form_.MemoHost(); }
    zelvo::LanguageStores& Language() const override { return form_.Language(); }
    bool WriteSettings() override { return form_.WriteSettings(); }
    int HexViewMode() const override { return form_.HexViewMode(); }
    int ToolbarImageSize() const override { return form_.ToolbarImageSize(); }
    void ShowHelp(const QString& topic, int context) override { form_.ShowHelp(topic, context); }
};

template <>
class TMainForm::PartView<zelvo::EmmetController> final : public WindowPart<zelvo::EmmetWindowHost> {
public:
    using WindowPart::WindowPart;
    zelvo::QtMemoHost* ActiveHost() const override { return form_.MemoHost(); }
    const std::u16string& SettingsFolder() const override { return form_.SettingsFolder(); }
    // The name comes from the status controller, so Emmet decides by the same syntax name that
    // controller works with.
    QString StatusSyntaxName() const override { return form_.Status().GetStatusSyntaxName(); }
    bool MacroRecording() const override { return form_.Macros().MacroRecording(); }
    bool IsTextMemoActive() const override { return form_.IsTextMemoActive(); }
};

template <>
class TMainForm::PartView<zelvo::PrintController> final : public WindowPart<zelvo::PrintWindowHost> {
public:
    using WindowPart::WindowPart;
    // Covers this window only, unlike RecoveryMemos, and leaves out pages without a memo. The
    // order is that of the tabs.
    std::vector<TQXMemo*> OpenMemos() const override
    {
        std::vector<TQXMemo*> memos;
        for (int page = 0; page < form_.GetPageCount(); ++page)
            if (TQXMemo* memo = form_.MemoOf(page))
                memos.push_back(memo);
        return memos;
    }
    // Printing to a file borrows the saving controller's file name dialog, so both ask in the same
    // way; false means that the answer is not to be used.
    bool AskFileName(const zelvo::SaveDialogRequest& request, zelvo::SaveDialogAnswer& answer) override
    {
        return form_.Saving().AskFileName(request, answer);
    }
};

template <>
class TMainForm::PartView<zelvo::OpeningController> final : public WindowPart<zelvo::OpeningWindowHost> {
public:
    using WindowPart::WindowPart;
    zelvo::LanguageStores& Language() const override { return form_.Language(); }
    QMenu* Submenu(const QString& name) const override { return form_.Submenu(name); }
    void RestoreFromTray() override { form_.RestoreFromTray(); }
    QTabWidget& Tabs() const override { return *form_.PageControl1; }
    zelvo::QtMemoHost* HostOfPage(int page) const override { return form_.HostAt(page); }
    zelvo::QtMemoHost* ActiveHost() const override { return form_.MemoHost(); }
    zelvo::QtMemoHost* CreateDocumentTab(const QString& caption, const QString& hint) override
    {
        return form_.CreateDocumentTab(caption, hint);
    }
    void RemoveDocumentTab(zelvo::QtMemoHost* host) override { form_.RemoveDocumentTab(host); }
    // The tab bar adapter reads this flag back as IsCreatingNewDocument. Nothing here resets it,
    // so each true needs a matching false, also on the paths where opening fails.
    void SetCreatingNewDocument(bool creating) override { form_.FIsCreatingNewDocument = creating; }
    // Sets FMemo alone; FActiveMemo stays as it is, whereas ForgetActiveMemo clears both.
    void SetActiveMemo(TQXMemo* memo) override { form_.FMemo = memo; }
    void SetActiveMemoActive(bool active) override { form_.SetActiveMemoActive(active); }
    void RefreshActiveTab() override { form_.PageControl1Change(); }
    // Takes the update count out and leaves zero in its place; the caller keeps the number and
    // returns it through ResumeUpdates. A count of 2 comes back as 2 while the form works with 0
    // in between.
    int SuspendUpdates() override { return std::exchange(form_.FUpdateCount, 0); }
    // Writes the saved number over the current one and does not add to it, so changes made to the
    // count since SuspendUpdates are lost. Pairs have to nest: an inner pair saves and restores
    // the count it found.
    void ResumeUpdates(int updates) override { form_.FUpdateCount = updates; }
    // The form's own closing flag, a different one from the FClosingApplication that other
    // adapters report.
    bool Closing() const override { return form_.FClosing; }
    bool MacroRecording() const override { return form_.Macros().MacroRecording(); }
    zelvo::SavingController& Saving() const override { return form_.Saving(); }
    zelvo::LanguageController& Languages() const override { return form_.Languages(); }
    zelvo::HexController& Hex() const override { return form_.Hex(); }
    void SetMemoOptions(TQXMemo* memo) override { form_.SetMemoOptions(memo); }
    zelvo::TFileQue* FileMemory() const override { return form_.FileMemory(); }
    void RestoreFileState(TQXMemo* memo) override { form_.RestoreFileState(memo); }
    void AddRecentFile(const std::u16string& path) override { form_.MRU.AddFile(path); }
    // Session changes are noted with the main window's recovery controller, also when the document
    // was opened in an extra window. While there is no main window the change is not noted.
    void NoteSessionChange() override
    {
        if (TMainForm* first = MainForm())
            first->FRecovery->NoteSessionChange();
    }
    void TraceNextTextPaint() override { form_.FTraceTextPaint = true; }
};

template <>
class TMainForm::PartView<zelvo::CommandLineController> final
    : public WindowPart<zelvo::CommandLineWindowHost> {
public:
    using WindowPart::WindowPart;
    bool OpenFile(const QString& path, int codePage, const TOpenFileOptions& options, QString* error) override
    {
        return form_.OpenFile(path, codePage, options, error);
    }
    // The page is an output, filled in by the opening controller together with the answer; use it
    // only when the result is true.
    bool IsFileOpen(const QString& path, int& page) const override
    {
        return form_.Opening().IsFileOpen(path, page);
    }
    TQXMemo* MemoOfPage(int page) const override { return form_.MemoOf(page); }
    zelvo::QtMemoHost* ActiveHost() const override { return form_.MemoHost(); }
    // The mode stays with the opening controller, where the language adapter's OpensAsASCII reads
    // it, so setting it here reaches further than the command line's own files.
    void SetOpenAs(zelvo::TOpenAs value) override { form_.Opening().SetOpenAs(value); }
    bool Loading() const override { return form_.Opening().Loading(); }
    void RefreshActiveTab() override { form_.PageControl1Change(); }
    zelvo::SavingController& Saving() const override { return form_.Saving(); }
    zelvo::RecoveryController& Recovery() const override { return form_.Recovery(); }
    // Each call creates another window and returns that window's command line controller, not this
    // one's. Call it once per window wanted and keep the reference.
    zelvo::CommandLineController& NewWindowCommandLine() override
    {
        return form_.CreateExtForm({})->CommandLine();
    }
};

template <>
class TMainForm::PartView<zelvo::CommandTableController> final
    : public WindowPart<zelvo::CommandTableWindowHost> {
public:
    using WindowPart::WindowPart;
    const std::u16string& SettingsFolder() const override { return form_.SettingsFolder(); }
    zelvo::QtMemoHost* ActiveHost() const override { return form_.MemoHost(); }
    bool ClosingApplication() const override { return form_.FClosingApplication; }
    // Fills in the snapshot from which the commands' states are worked out. Fields that depend on
    // a document are written only if there is one, so the caller has to pass a fresh state: values
    // from an earlier pass would survive with the last document closed.
    void ReadCommandState(zelvo::CommandState& s) const override
    {
        s.tabs = form_.PageControl1->count();
        // Stops at the first modified document, as one is enough. A state that arrives with
        // anyModified already true skips the loop and stays true.
        for (int i = 0; i < s.tabs && !s.anyModified; ++i)
            s.anyModified = form_.MemoOf(i) && form_.MemoOf(i)->Modified();
        s.macroRecording = form_.Macros().MacroRecording();
        s.findText = !form_.Searching().Search().FFindText.empty();
        TQXMemo* memo = form_.FMemo;
        // The fields above describe the window and hold without a document; those below need the
        // memo.
        if (!memo)
            return;
        s.editor = true;
        s.binary = memo->BinaryMode();
        s.hexView = memo->HexView();
        s.syncEdit = memo->CaretState().FSyncEdit;
        s.canUndo = memo->CanUndo();
        s.canRedo = memo->CanRedo();
        s.canCopy = memo->CanCopy();
        s.canPaste = memo->CanPaste();
        s.columnMode = memo->ColumnMode();
        s.modified = memo->Modified();
        // A holder alone is not enough: the macro must also have a name before it counts as one to
        // play.
        s.macroToPlay = memo->MacroHolder() && !memo->MacroHolder()->MacroName().empty();
        s.comparing = memo->TextDiffMode();
    }
    void ShowCommandState(const zelvo::CommandState& s) override
    {
        // Without a document this is false, so the command appears unchecked.
        const bool readOnly = form_.FMemo && form_.FMemo->ReadOnly();
        // Setting the check mark by code makes Qt send toggled but not triggered, so this does not
        // count as the user choosing the command. The action is not tested for null and must exist
        // under this name.
        form_.Action(QStringLiteral("ReadOnlyAction"))->setChecked(readOnly);
        form_.Status().UpdateStatusModified(s.modified, readOnly);
        // Every edit asks for this pass, also one that leaves the caret in place (Delete) and
        // so tells the caret panel nothing, while the character it names has changed.
        form_.Status().UpdateStatusCursor();
        // The tabs' markers show the documents' modified and saved states, which the same changes move.
        if (form_.FTabBar)
            form_.FTabBar->update();
    }
};
