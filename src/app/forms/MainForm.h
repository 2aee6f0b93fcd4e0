#pragma once
#include "app/DocumentOpening.h"
#include "app/RecentFiles.h"
#include "app/Shortcuts.h"
#include "app/WindowCustomize.h"
#include "app/forms/ControllerPart.h"
#include "app/forms/OpenFileOptions.h"
#include "ui/forms/CompletionImageList.h"
#include "ui/forms/WordCountDialogView.h"
#include "platform/CodePages.h"
#include "platform/Prompt.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QAction;
class QDateTime;
class QActionGroup;
class QFileSystemWatcher;
class QLabel;
class QSystemTrayIcon;
class QMenu;
class QTabWidget;
class QTimer;
class QToolBar;
class QUrl;
class TMemIniFileW;
class TQXMemo;
class QMimeData;
class QMouseEvent;
class QWheelEvent;
class TOptionDialog;

namespace zelvo {
class DocumentTabBar;
struct TabPaint;
struct MacroReplaceAll;
class LogTail;
class TFileQue;
class LanguageStores;
class QtMemoHost;
enum class CommandKey;
class SearchController;
class LanguageController;
class RecoveryController;
class SavingController;
class FileChangeController;
class HexController;
class SpellingController;
class ViewController;
class MacroController;
class StatusController;
class TabBarController;
class CompareController;
class TextToolsController;
class EmmetController;
class PrintController;
class OpeningController;
class CommandLineController;
class CommandTableController;
struct CommandEntry;
class StatusPanel;
class ApplicationHook;
} // namespace zelvo

// The main window: the host of the document tabs, menus and bars.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Over the settings folder: its "Zelvo.ini" is the settings store and its "Language/"
    // the user-interface texts. Without a folder the window runs on an empty store that
    // is never written, and on the editor's own English texts.
    explicit TMainForm(std::u16string settingsFolder = {}, QWidget* parent = nullptr);
    // A secondary main window: it shares the settings and language stores of mainForm.
    explicit TMainForm(TMainForm& mainForm);
    ~TMainForm() override;

    const std::u16string& SettingsFolder() const { return FSettingsFolder; }
    // The one settings store of the process.
    TMemIniFileW& SettingsStore() const { return *FSettings; }
    // Writes the settings store to its file now; False with the reason in the status bar.
    bool WriteSettings();

    // ===== user-interface language =====
    zelvo::LanguageStores& Language() const { return *FLanguage; }
    // The text of [section] key from the chosen language, the default, or English.
    void ReadWideString(std::u16string_view section, std::u16string_view key, std::u16string_view def,
                        std::u16string& value) const;
    // The language files, the menus' captions and the highlighters.
    zelvo::LanguageController& Languages() const { return *FLanguages; }
    void LoadLanguage();
    // A modal message box; the result is the pressed button's modal result.
    int Prompt(const QString& caption, const QString& prompt, TMsgDlgButtons buttons, TMsgDlgType type);
    // Every question of the window goes to this handler when one is set, in place of the box.
    void SetPromptHandler(TPromptEvent handler) { FPromptHandler = std::move(handler); }
    // The web colour dialog with its output: the chosen notation goes into the current text
    // document at the caret, or onto the clipboard.
    void ShowColorDialog();
    // The web colour dialog without its output, opened on RRGGBB; the colour chosen with OK.
    bool PickWebColor(const std::u16string& rrggbb, TColor& chosen);

    // ===== help and the command prompt (MainFormHelp.cpp) =====
    // The program's help page, Help/index.html of the settings folder (of the program's data
    // where the settings folder has none), in the browser: the page alone for an empty topic,
    // else at its section "context-" AContext.
    void ShowHelp(const QString& ATopic, int AContext);
    // Opens an address in the desktop's browser; tests put their own in.
    using UrlOpener = std::function<bool(const QUrl&)>;
    void SetUrlOpener(UrlOpener opener) { FUrlOpener = std::move(opener); }
    // Tools > Open Command Prompt: a terminal in the folder of the document in front; for a
    // document never saved, or without one, in the folder the last one used.
    void OpenCmdPromptActionExecute();
    // Starts a program detached from the window in a working folder; tests put their own in.
    using ProcessStarter =
        std::function<bool(const QString& program, const QStringList& arguments, const QString& folder)>;
    void SetProcessStarter(ProcessStarter starter) { FProcessStarter = std::move(starter); }

    // Menu items, submenus and tool buttons by their names (emfOpen, emiThemes, tbNew).
    QAction* MenuItem(const QString& name) const { return FMenuItems.value(name); }
    // The tool button for a name beginning with "tb", else the menu item.
    QAction* CommandItem(const QString& name) const;
    QMenu* Submenu(const QString& name) const { return FSubmenus.value(name); }
    QToolBar* Toolbar() const { return FToolbar; }

    // ===== the command table (CommandTableController) =====
    zelvo::CommandTableController& Commands() const { return *FCommands; }
    // The one action of a command (UndoAction, ...); null for a name that is no command.
    QAction* Action(const QString& name) const;
    // The commands' enabled states, settled in one pass from the event loop.
    void RequestActionUpdate();
    void UpdateActions();

    // ===== documents in tabs =====
    // Opening documents, and thin forwarding of the openings every part asks for.
    zelvo::OpeningController& Opening() const { return *FOpening; }
    bool OpenFile(const QString& FileName, int CodePage = zelvo::kCodePageAutoDetect,
                  const TOpenFileOptions& options = {}, QString* error = nullptr);
    bool LoadFile(const QString& path, QString* error = nullptr);
    TQXMemo* NewDocument(const QString& FileName, int CodePage, bool bUseBOM, bool bBinary = false,
                         int nBreakType = -1, bool bASCII = false);
    void NewFileMenuItemClick(const QString& extension = QStringLiteral(".txt"), bool binary = false);

    // The editor host of tab tabIndex, -1 for the active tab; none while the tabs are being
    // updated, without tabs, or while the editor closes.
    zelvo::QtMemoHost* GetMemoControl(int tabIndex = -1) const;
    zelvo::QtMemoHost* MemoHost() const { return GetMemoControl(-1); }
    int GetPageCount() const;
    QTabWidget* PageControl() const { return PageControl1; }
    // The own editor of a tab's page, and the tab whose own editor host is (-1 for none).
    zelvo::QtMemoHost* HostAt(int page) const;
    int PageIndexOf(const zelvo::QtMemoHost* host) const;

    // Two documents compared side by side.
    zelvo::CompareController& Compare() const { return *FCompare; }
    // A batch of openings: the tabs are not asked for editors meanwhile. Updates nest.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { FUpdateCount = FUpdateCount > 0 ? FUpdateCount - 1 : 0; }

    // The settings' editor options, fonts and gutter into one editor.
    void SetMemoOptions(TQXMemo* memo);
    // ===== per-file memory and recent files (MainFormRecent.cpp) =====
    zelvo::TFileQue* FileMemory() const { return FFileQ.get(); }
    zelvo::TQXMRUList& RecentFiles() { return MRU; }
    // The File menu's ReOpen submenu (fileMenu) or the Open button's drop-down, built anew.
    void FillRecentMenu(QMenu* menu, bool fileMenu);

    // ===== keyboard macros (MacroController) =====
    zelvo::MacroController& Macros() const { return *FMacros; }
    // A text document is shown: not bytes, not the hex view.
    bool IsTextMemoActive() const;

    // ===== window-wide settings (MainFormCustomize.cpp) =====
    // Every setting of the window applied again, the editor options to every open editor; a
    // theme change (bUpdateTheme) keeps the fonts and the menu style; any flag gives every
    // editor its highlighter again.
    void SetCustomize(bool bUpdateTheme = false, bool bUpdateSyntax = false, bool bUpdateFolding = false);
    const zelvo::FileMemorySwitches& FileMemorySwitches() const { return FFileMemorySwitches; }
    const zelvo::RecentFileLimits& RecentFileLimits() const { return FRecentFileLimits; }
    const zelvo::WindowSwitches& WindowSwitches() const { return FWindowSwitches; }
    zelvo::TabCloseButtons TabCloseButtons() const { return FTabCloseButtons; }
    int MenuStyle() const { return FMenuStyle; }

    // ===== colour themes and interface styles (MainFormThemes.cpp) =====
    // The theme items of the Themes menu built anew, the active theme's item checked, or with
    // bUpdate chosen again.
    void SetThemesMenu(bool bUpdate);
    // A theme item chosen: its interface style put in force, then the theme written as the
    // active one and every colour applied again; a style that cannot be put in force is
    // reported and leaves the theme in force as it was.
    void ThemeMenuItemClick(QAction* item);
    // The Editor colors submenu of the active theme built anew.
    void FillColorSchemeMenu();
    // A colour profile chosen from the submenu.
    void ColorSchemeMenuSelect(QAction* item);
    // The submenu opens: the active profile's item checked.
    void mColorSchemesSubMenuPopup();
    void ColorSchemeCustomizeClick();
    // Environment > Themes > Customize...: the theme manager, modal.
    void emvCustomizeClick();
    // Environment > Options: the settings dialog, modal; on OK the settings are put in force.
    void emiOptionsClick();
    // The settings dialog once it has been opened.
    TOptionDialog* OptionDialog() const { return FOptions; }
    // While the theme manager is open, a theme or profile section filled from its file goes
    // into the store only.
    bool SettingsHeld() const { return FSettingsHeld; }
    void HoldSettings(bool held) { FSettingsHeld = held; }
    // The pixels per inch of the window's monitor.
    int MonitorDpi() const;

    // ===== saving, closing and reloading (SavingController) =====
    zelvo::SavingController& Saving() const { return *FSaving; }

    // ===== status bar (StatusController), DPI, resizing and the notification area =====
    zelvo::StatusController& Status() const { return *FStatus; }
    // 0 text, 1 binary file in hex view, 2 text file in hex view.
    void SetHexViewMode(int state);
    int HexViewMode() const { return FHexViewMode; }
    void MemoFocused(TQXMemo* memo);
    void FormAfterMonitorDpiChanged(int oldDpi, int newDpi);
    int ToolbarImageSize() const { return FToolbarImageSize; }
    void SetToolbarImages();
    // Hides the window to the notification area when the setting asks for it and there is
    // one, else minimises it; RestoreFromTray brings it back.
    void MinimizeMainWindow();
    void RestoreFromTray();
    QSystemTrayIcon* TrayIcon() const { return FTrayIcon; }
    // Tests: the notification area as present or absent whatever the desktop says.
    void SetTrayAvailableForTest(int available) { FTrayAvailableForTest = available; }
    bool SizeMoveActive() const { return FSizeMoveActive; }
    void WMEnterSizeMove();
    void WMExitSizeMove();

    // The command line and the hand-over from a later start.
    zelvo::CommandLineController& CommandLine() const { return *FCommandLine; }
    // The find and replace bars, the search dialogs and the results panel.
    zelvo::SearchController& Searching() const { return *FSearching; }

    // ===== document tabs and main windows (MainFormTabs.cpp) =====
    zelvo::DocumentTabBar* TabBar() const { return FTabBar; }
    // The mouse on the tab bar, its menus, hints and colours, and dragging tabs.
    zelvo::TabBarController& TabControl() const { return *FTabControl; }
    // The hex switch and the hex view's menu.
    zelvo::HexController& Hex() const { return *FHex; }
    // The window's spelling checker, its Dictionaries menu and the editor's text menu.
    zelvo::SpellingController& Spelling() const { return *FSpelling; }
    // False, and no change, while a macro records.
    bool PageControl1Changing();
    // The menus, tool buttons and status that follow the document in front, at the end of
    // every refresh for the active tab.
    void TabChangeRefresh();
    // The View menu's Word Wrap item shows the active document's word wrap.
    void ShowWordWrapState();
    // The tab whose document has the path, letter case ignored; -1 when none.
    int FindDocMemo(const QString& path) const;
    void SetActiveMemoActive(bool Value);
    // The first main window of the process, which holds the list of the secondary ones.
    static TMainForm* MainForm();
    bool IsExternalForm() const { return FIsExternalForm; }
    void AddExtForm(TMainForm* form);
    void DeleteExtForm(TMainForm* form);
    TMainForm* GetLastExtForm() const;
    const std::vector<TMainForm*>& ExtForms() const { return FExtFormList; }
    // A secondary window, shown, that opens files at its first show; registered in the first
    // window's list.
    TMainForm* CreateExtForm(const QStringList& files);
    // The tab of host moves into target's tab bar as its active tab.
    void MoveTabTo(zelvo::QtMemoHost* host, TMainForm& target);
    // The receiving window's part of a move: the editor in front bound to it and focused.
    void UpdateMovedTab();
    // Every tab of form moves here, form's active tab becoming the active one.
    void MoveTabsBack(TMainForm& form);

    // ===== the commands on the document shown and the text tools (TextToolsController) =====
    zelvo::TextToolsController& TextTools() const { return *FTextTools; }

    // ===== abbreviations, clips and the Emmet commands (EmmetController) =====
    zelvo::EmmetController& EmmetCommands() const { return *FEmmet; }

    // ===== printing and the print preview (PrintController) =====
    zelvo::PrintController& Printing() const { return *FPrint; }

    // ===== view switches, zoom, annotation bars and text insertion (ViewController) =====
    zelvo::ViewController& View() const { return *FView; }
    // The word-count dialog comes from its factory; registering one gives its command a
    // handler.
    using WordCountDialogFactory =
        std::function<std::unique_ptr<zelvo::WordCountDialogView>(TMainForm&, TQXMemo&)>;
    void SetWordCountDialogFactory(WordCountDialogFactory factory);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A close asked for during a load closes the window when the load ends: the load cannot
    // stop half way, and the window is what it loads into.
    void closeEvent(QCloseEvent* event) override;

private:
    // Each part of the window is a controller with its own view of the window; the views,
    // and the basics they share, are in MainFormHosts.h.
    template <class Controller> class PartView;
    template <class Controller> using Part = zelvo::ControllerPart<Controller, PartView>;
    template <class Host> class WindowPart;
    void FormCreate();
    // A command of the table runs handler.
    void OnAction(const char* name, std::function<void()> handler);
    void OnAction(const char* name, std::function<void(bool)> handler);
    // The tab control's own keys: Ctrl+Tab and Ctrl+PageDown go to the next tab, with Shift
    // or PageUp to the one before, wrapping; unless a command is bound to the key. True when
    // the event was one of them.
    bool TabSwitchKeyEvent(QObject* watched, QEvent* event);
    void FormShow();
    void CreateMenus();
    void CreateToolbar();
    void ConnectOwnHandlers();
    void ApplyVisualStyle();
    void emvShowToolbarClick();
    // Word wrap of the document on or off, from the View menu or the tool bar.
    void WordwrapModeActionExecute(bool checked);
    // The marks of the menus and the caption follow the document shown.
    void PageControl1Change();
    // The editor of a new document: a tab made current, the editor's events bound.
    zelvo::QtMemoHost* CreateDocumentTab(const QString& caption, const QString& hint);
    void ConnectMemoEvents(zelvo::QtMemoHost* host);
    void RemoveDocumentTab(zelvo::QtMemoHost* host);
    void emhChangesClick();
    void emiKeyboardClick();
    // Opens a data file of the settings folder as the document, when it is there.
    void OpenDataFile(std::u16string_view tail);

    // The editor of a tab whose document is loaded, else none.
    TQXMemo* MemoOf(int page) const;
    WordCountDialogFactory FWordCountDialogFactory;
    // ===== log monitoring and the editors' other events (MainFormLogFollow.cpp) =====
    // A monitored document follows its file: the watcher wakes the follow as soon as the file
    // changes, the timer looks anyway, for files a watcher cannot see change.
    void StartFollowing(TQXMemo* memo);
    // A closed or moved editor no longer follows its file here.
    void StopFollowing(const TQXMemo* memo);
    void FollowLogs();
    QFileSystemWatcher* FLogWatcher = nullptr;
    QTimer* FFollowTimer = nullptr;
    bool FFollowQueued = false;
    std::unordered_map<const TQXMemo*, std::unique_ptr<zelvo::LogTail>> FLogTails;
    // Ctrl+wheel over an editor: one zoom step per event, under [EditorMisc] AllowWheelZoom.
    void MemoMouseWheel(bool ctrl, int nLines, int step);
    void ConnectShellEvents(TQXMemo* memo);
    QString LanguageText(std::u16string_view section, std::u16string_view key, std::u16string_view def) const;

    TPromptEvent FPromptHandler;
    UrlOpener FUrlOpener;
    ProcessStarter FProcessStarter;
    // Where the last command prompt opened; at first the program's working folder.
    QString FLastPromptFolder;

    void CreateFileMemory();
    void ApplyFileMemorySettings();
    void ReadRecentFiles();
    void RememberFileState(TQXMemo* memo);
    void RestoreFileState(TQXMemo* memo);
    void WriteFileMemory();
    std::unique_ptr<zelvo::TFileQue> FFileQ;
    zelvo::TQXMRUList MRU;
    zelvo::FileMemorySwitches FFileMemorySwitches;
    zelvo::RecentFileLimits FRecentFileLimits;
    zelvo::WindowSwitches FWindowSwitches;
    zelvo::TabCloseButtons FTabCloseButtons = zelvo::TabCloseButtons::AllTabs;
    int FMenuStyle = 6;
    void ApplyTabBarLook(const zelvo::TabBarLook& look, const zelvo::WindowPalette& palette);
    void ShowTabCloseButtons();
    bool FClosingApplication = false;
    // The completion lists' images, one list per image size.
    std::map<int, std::unique_ptr<zelvo::CompletionImageList>> FCompletionImages;
    void CreateStatusPanels();
    void WatchScreen();
    // The wheel over a check box in a scroll area scrolls the area.
    bool RouteWheel(QObject* watched, QWheelEvent* event);
    int FHexViewMode = 0;
    int FToolbarImageSize = 16;
    int FScreenDpi = 0;
    QSystemTrayIcon* FTrayIcon = nullptr;
    int FTrayAvailableForTest = -1;
    QTimer* FSizeMoveTimer = nullptr;
    bool FSizeMoveActive = false;
    std::unique_ptr<zelvo::ApplicationHook> FApplicationHook;

    std::u16string FSettingsFolder;
    std::shared_ptr<TMemIniFileW> FSettings;
    // The store could not be read: writing it would replace the user's file with defaults.
    bool FSettingsUnreadable = false;
    std::shared_ptr<zelvo::LanguageStores> FLanguage;
    bool FApplicationStarted = false;
    QHash<QString, QAction*> FMenuItems;
    QHash<QString, QMenu*> FSubmenus;
    QActionGroup* FThemeGroup = nullptr;
    QActionGroup* FColorSchemeGroup = nullptr;
    bool FSettingsHeld = false;
    // The settings dialog, a child of the window from its first use on, and its page at closing.
    TOptionDialog* FOptions = nullptr;
    int FLastOptionPage = 0;
    // The captions of the Themes menu's own items in the language now chosen.
    void CaptionThemesMenu();
    void CheckThemeItem(const QString& theme);
    QToolBar* FToolbar = nullptr;

    QTabWidget* PageControl1 = nullptr;
    // Document tabs and main windows (MainFormTabs.cpp).
    void ConstructWindow();
    void CreateTabBar();
    static void ForgetMainForm(TMainForm* form);
    void FocusActiveMemo();
    QString DocumentTypeText() const;
    // The first window's close while secondary windows exist: True when it took the last
    // one's tabs and stays open.
    bool MergeLastExtForm();
    zelvo::DocumentTabBar* FTabBar = nullptr;
    bool FIsExternalForm = false;
    std::vector<TMainForm*> FExtFormList;
    TQXMemo* FActiveMemo = nullptr;
    // Every main window of the process.
    static QList<TMainForm*> AllMainForms();
    Part<zelvo::TabBarController> FTabControl;
    int FUpdateCount = 0;
    bool FIsCreatingNewDocument = false;
    bool FClosing = false;
    // The editor of the active tab.
    TQXMemo* FMemo = nullptr;
    // The languages and the search, which go after the window's other parts, and the opening.
    Part<zelvo::LanguageController> FLanguages;
    Part<zelvo::SearchController> FSearching;
    Part<zelvo::OpeningController> FOpening;
    bool FTraceWindowPainted = false;
    bool FTraceTextPaint = false;

    // ===== files changed or deleted outside the program (FileChangeController) =====
public:
    zelvo::FileChangeController& FileChanges() const { return *FFileChanges; }

private:
    Part<zelvo::FileChangeController> FFileChanges;

    // ===== crash recovery and sessions (RecoveryController), the program's end (MainFormClose.cpp) =====
public:
    zelvo::RecoveryController& Recovery() const { return *FRecovery; }

private:
    void FormCloseQuery(QCloseEvent* event);
    void WriteClosingSettings();
    void ReleaseInstanceGuard();
    // The recovery, which goes first, and the window's other parts.
    Part<zelvo::RecoveryController> FRecovery;
    Part<zelvo::SavingController> FSaving;
    Part<zelvo::HexController> FHex;
    Part<zelvo::ViewController> FView;
    Part<zelvo::MacroController> FMacros;
    Part<zelvo::StatusController> FStatus;
    Part<zelvo::CommandTableController> FCommands;
    Part<zelvo::CommandLineController> FCommandLine;
    Part<zelvo::CompareController> FCompare;
    Part<zelvo::TextToolsController> FTextTools;
    Part<zelvo::PrintController> FPrint;
    Part<zelvo::SpellingController> FSpelling;
    Part<zelvo::EmmetController> FEmmet;
};
