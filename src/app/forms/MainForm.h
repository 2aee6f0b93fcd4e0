#pragma once
#include "app/DocumentOpening.h"
#include "app/RecentFiles.h"
#include "app/Shortcuts.h"
#include "app/WindowCustomize.h"
#include "app/forms/OpenFileOptions.h"
#include "ui/forms/WordCountDialogView.h"
#include "platform/CodePages.h"
#include "platform/Prompt.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QAction;
class QDateTime;
class QActionGroup;
class QFileInfo;
class QFileSystemWatcher;
class QLabel;
class QSystemTrayIcon;
class TSortForm;
class QMenu;
class QProgressBar;
class QTabWidget;
class QTimer;
class QToolBar;
class TElWideStrings;
class TMemIniFileW;
class TQXMemo;
class QMimeData;
class QMouseEvent;
class QWheelEvent;

namespace zelvo {
class DocumentTabBar;
struct TabPaint;
struct MacroReplaceAll;
class LogTail;
class TFileQue;
class LanguageStores;
class QtMemoHost;
enum class CommandKey;
class OpenDialog;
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
    using OpenOptions = TOpenFileOptions;
    // Every file enters the window here. An open file's tab is activated (True). Otherwise
    // the file is sniffed, a tab with a new editor made, the editor's options applied and the
    // file loaded with the code page given (kCodePageAutoDetect: detected), and its tab brought
    // to the front (True). A missing file is offered as a new document (False). Failures are
    // shown in a message box, or given in *error when the caller asks for them.
    bool OpenFile(const QString& FileName, int CodePage = zelvo::kCodePageAutoDetect,
                  const OpenOptions& options = {}, QString* error = nullptr);
    // The tab holding the file, by the file system's own comparison of canonical paths.
    bool IsFileOpen(const QString& FileName, int& nPage) const;
    // A new empty document in its own tab; a code page of 8 or less is the system ANSI page;
    // nBreakType 1 is Unix, 2 Mac, any other the settings' kind for new documents.
    TQXMemo* NewDocument(const QString& FileName, int CodePage, bool bUseBOM, bool bBinary = false,
                         int nBreakType = -1, bool bASCII = false);
    // File > New: a numbered new document with the default encoding of the settings.
    void NewFileMenuItemClick(const QString& extension = QStringLiteral(".txt"), bool binary = false);
    // File > New's submenu: the file types and the highlighters with their extensions;
    // built when it first opens.
    void FillNewFileMenu();
    // The forced open mode of the next opening.
    void SetOpenAs(zelvo::TOpenAs value) { FOpenAs = value; }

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

    // ===== aligning columns and inserting numbers (MainFormColumns.cpp) =====
    void AlignedColumnsActionExecute();
    void InsertAscNumbersActionExecute();
    // The column block filled with a text asked for; a file's text inserted at the caret.
    void ColumnsInsertActionExecute();
    void InsertFileActionExecute();

    // ===== the advanced sort (MainFormSort.cpp) =====
    // The sort dialog, made on the first use and only hidden between uses, shown modeless.
    void SortActionExecute();
    // The dialog's keys as the active editor's advanced sort: key 1's empty or negative
    // columns become the whole line (1 to 8192).
    void AdvancedSort();
    TSortForm* SortForm() const { return FSortForm; }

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
    // The buffer's question after an uncertain detection: may show the encoding chooser and
    // replace the code page with the one chosen.
    void MemoDetectCP(std::uint32_t& CodePage, const TElWideStrings& candidates, const std::string& FileName);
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

    // Opens a file in a tab without asking: False with a message naming the file when it does
    // not exist or cannot be read. A large file's progress shows in the status bar, and the
    // window keeps painting, while it loads.
    bool LoadFile(const QString& path, QString* error = nullptr);
    bool Loading() const { return FLoading; }

    // The status bar's bar of a load's progress, shown while a large file loads.
    QProgressBar* LoadProgressBar() const { return FLoadProgress; }
    // How often a load lets the window repaint, in milliseconds: a repaint costs the load
    // time, so not at every report of the loader.
    void SetLoadRepaintInterval(int ms) { FLoadRepaintInterval = ms; }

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

    // ===== view switches, zoom, annotation bars and text insertion (ViewController) =====
    zelvo::ViewController& View() const { return *FView; }
    // The word-count dialog comes from its factory; registering one gives its command a
    // handler.
    using WordCountDialogFactory =
        std::function<std::unique_ptr<zelvo::WordCountDialogView>(TMainForm&, TQXMemo&)>;
    void SetWordCountDialogFactory(WordCountDialogFactory factory);

signals:
    // A load that LoadFile started has ended, loaded or not.
    void LoadEnded(bool loaded);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A close asked for during a load closes the window when the load ends: the load cannot
    // stop half way, and the window is what it loads into.
    void closeEvent(QCloseEvent* event) override;

private:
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
    void FillStylesMenu();
    void StyleMenuItemClick(QAction* item);
    void emvShowToolbarClick();
    // Word wrap of the document on or off, from the View menu or the tool bar.
    void WordwrapModeActionExecute(bool checked);
    // The marks of the menus and the caption follow the document shown.
    void PageControl1Change();
    // The editor of a new document: a tab made current, the editor's events bound.
    zelvo::QtMemoHost* CreateDocumentTab(const QString& caption, const QString& hint);
    void ConnectMemoEvents(zelvo::QtMemoHost* host);
    // The sniffed, existing file into a new tab; False with the reason.
    bool OpenExistingFile(const QString& path, int CodePage, const OpenOptions& options, QString& why);
    // A missing file: offered as a new document.
    void OpenMissingFile(const QString& path, const OpenOptions& options);
    void RemoveDocumentTab(zelvo::QtMemoHost* host);
    void emhChangesClick();
    void emiKeyboardClick();
    // The Format menu's TAB and white-space commands on the document shown, and the marks of
    // spaces and TABs on or off, and the next and previous occurrence of the word at the caret
    // (MainFormCommands.cpp).
    void ConnectCommandHandlers();
    void ConvertTabsToSpacesActionExecute();
    void ConvertSpacesToTabsActionExecute();
    void ConvertLeadingSpacesToTabsActionExecute();
    void RemoveTrailingSpacesActionExecute();
    // Hard wrap through the wrap dialog, unwrapping paragraphs after a confirmation, and the
    // split and join line commands.
    void WrapLinesAtMarginActionExecute();
    void UnwrapLinesActionExecute();
    // The Edit menu's and the tool bar's clipboard commands on the document shown.
    void CutActionExecute();
    void CopyActionExecute();
    void PasteActionExecute();
    void SmartPasteActionExecute();
    // The go-to dialog, modal; the caret goes to the line (or hex offset) typed into it.
    void GotoActionExecute();
    // Tools > Evaluate: the selection as an arithmetic expression, in the dialog or straight
    // away, its result pasted after it or over it (MainFormEvaluate.cpp).
    void ConnectEvaluateHandlers();
    void EvaluateActionExecute();
    void EvaluateSelection(bool after);
    // Tools > Statistics: the numbers of the selected lines summed, averaged and counted in the
    // column statistics window (MainFormColumnStat.cpp).
    void ColumnsStatisticsActionExecute();
    // Opens a data file of the settings folder as the document, when it is there.
    void OpenDataFile(std::u16string_view tail);

    // The load itself, with the editor held while its rows are rebuilt; False with the reason.
    bool ReadIntoEditor(zelvo::QtMemoHost* host, const QFileInfo& info, QString& why);
    bool LoadIntoEditor(zelvo::QtMemoHost* host, const QFileInfo& info, QString& why);
    void ShowLoadProgress(std::int64_t done, std::int64_t total);
    // A long undo or redo (the editor's work progress) on the load's bar, the editor held
    // until its rows are whole again.
    void ShowWorkProgress(zelvo::QtMemoHost& host, std::int64_t done, std::int64_t total);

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
    TSortForm* FSortForm = nullptr; // a child of the window
    bool FApplicationStarted = false;
    QHash<QString, QAction*> FMenuItems;
    QHash<QString, QMenu*> FSubmenus;
    QActionGroup* FStyleGroup = nullptr;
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
    class TabBarWindow;
    std::unique_ptr<TabBarWindow> FTabBarWindow;
    std::unique_ptr<zelvo::TabBarController> FTabControl;
    int FUpdateCount = 0;
    zelvo::TOpenAs FOpenAs = zelvo::oaNone;
    int FNewCount = 0;
    bool FIsCreatingNewDocument = false;
    bool FClosing = false;
    // The editor of the active tab.
    TQXMemo* FMemo = nullptr;
    // The search's view of the window, and the search, which goes before the window's parts.
    class SearchWindow;
    class LanguageWindow;
    std::unique_ptr<SearchWindow> FSearchWindow;
    std::unique_ptr<LanguageWindow> FLanguageWindow;
    std::unique_ptr<zelvo::LanguageController> FLanguages;
    std::unique_ptr<zelvo::SearchController> FSearching;
    QProgressBar* FLoadProgress = nullptr;
    bool FLoading = false;
    bool FCloseAfterLoad = false;
    // The whole of the file being loaded, as its loader's first report gives it.
    std::int64_t FLoadTotal = 0;
    QString FLoadingName;
    QElapsedTimer FSinceRepaint;
    int FLoadRepaintInterval = 50;
    bool FTraceWindowPainted = false;
    bool FTraceTextPaint = false;
    qint64 FTraceProgressNs = 0;
    int FTraceProgressReports = 0;

    // ===== files changed or deleted outside the program (FileChangeController) =====
public:
    zelvo::FileChangeController& FileChanges() const { return *FFileChanges; }
    // File > Open: the chosen files with the dialog's encoding, read-only, binary and recent
    // choices, in the order of their names.
    void emfOpenClick();
    void SetOpenDialog(std::unique_ptr<zelvo::OpenDialog> dialog);

private:
    std::unique_ptr<zelvo::OpenDialog> FOpenDialog;
    class FileChangeWindow;
    std::unique_ptr<FileChangeWindow> FFileChangeWindow;
    std::unique_ptr<zelvo::FileChangeController> FFileChanges;

    // ===== crash recovery and sessions (RecoveryController), the program's end (MainFormClose.cpp) =====
public:
    zelvo::RecoveryController& Recovery() const { return *FRecovery; }

private:
    void FormCloseQuery(QCloseEvent* event);
    void WriteClosingSettings();
    void ReleaseInstanceGuard();
    // The recovery's view of the window, and the recovery, which goes first.
    class RecoveryWindow;
    std::unique_ptr<RecoveryWindow> FRecoveryWindow;
    std::unique_ptr<zelvo::RecoveryController> FRecovery;
    // The basics of every part's view of the window, and the parts' own views (MainFormHosts.h).
    template <class Host> class WindowPart;
    class SavingWindow;
    std::unique_ptr<SavingWindow> FSavingWindow;
    std::unique_ptr<zelvo::SavingController> FSaving;
    class HexWindow;
    std::unique_ptr<HexWindow> FHexWindow;
    std::unique_ptr<zelvo::HexController> FHex;
    class ViewWindow;
    std::unique_ptr<ViewWindow> FViewWindow;
    std::unique_ptr<zelvo::ViewController> FView;
    class MacroWindow;
    std::unique_ptr<MacroWindow> FMacroWindow;
    std::unique_ptr<zelvo::MacroController> FMacros;
    class StatusWindow;
    std::unique_ptr<StatusWindow> FStatusWindow;
    std::unique_ptr<zelvo::StatusController> FStatus;
    class CommandTableWindow;
    std::unique_ptr<CommandTableWindow> FCommandTableWindow;
    std::unique_ptr<zelvo::CommandTableController> FCommands;
    class CommandLineWindow;
    std::unique_ptr<CommandLineWindow> FCommandLineWindow;
    std::unique_ptr<zelvo::CommandLineController> FCommandLine;
    class CompareWindow;
    std::unique_ptr<CompareWindow> FCompareWindow;
    std::unique_ptr<zelvo::CompareController> FCompare;
    class SpellingWindow;
    std::unique_ptr<SpellingWindow> FSpellingWindow;
    std::unique_ptr<zelvo::SpellingController> FSpelling;
};
