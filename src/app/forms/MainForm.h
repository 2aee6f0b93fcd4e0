#pragma once
#include "app/DocumentOpening.h"
#include "platform/CodePages.h"
#include "ui/Prompt.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class QAction;
class QActionGroup;
class QFileInfo;
class QMenu;
class QProgressBar;
class QTabWidget;
class QToolBar;
class TElWideStrings;
class TMemIniFileW;
class TQXMemo;

namespace zelvo {
class LanguageStores;
class QtMemoHost;
struct MainMenuEntry;
} // namespace zelvo

// What an opening does besides reading the file.
struct TOpenFileOptions {
    bool bReadOnly = false;
    bool bSetHighlighter = true;
    // A missing file becomes a new document with its name without asking.
    bool bCreateIfMissing = false;
    QString sTabHint; // the tab's hint, "|" shown as ":"; empty: the path
};

// The main window: the host of the document tabs, menus and bars.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Over the settings folder: its "Zelvo.ini" is the settings store and its "Language/"
    // the user-interface texts. Without a folder the window runs on an empty store that
    // is never written, and on the editor's own English texts.
    explicit TMainForm(std::u16string settingsFolder = {}, QWidget* parent = nullptr);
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
    // Loads the language named in the settings and captions the top menus and tool-button
    // hints; a language that cannot be found leaves everything as it was.
    void LoadLanguage();
    // Fills the Language menu once; a missing language list is reported once per window.
    void LanguagesMenuClick();
    void LanguageMenuItemClick(QAction* item);
    // A modal message box; the result is the pressed button's modal result.
    int Prompt(const QString& caption, const QString& prompt, TMsgDlgButtons buttons, TMsgDlgType type);

    // Menu items, submenus and tool buttons by their names (emfOpen, emiThemes, tbNew).
    QAction* MenuItem(const QString& name) const { return FMenuItems.value(name); }
    QMenu* Submenu(const QString& name) const { return FSubmenus.value(name); }
    QToolBar* Toolbar() const { return FToolbar; }
    // Captions the items of a top menu from the language files, as its opening does.
    void CaptionTopMenu(const QString& name);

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
    void NewFileMenuItemClick(const QString& extension = QStringLiteral(".txt"));
    // File > Open: the files chosen in a file dialog.
    void emfOpenClick();
    // The forced open mode of the next opening.
    void SetOpenAs(zelvo::TOpenAs value) { FOpenAs = value; }

    // The editor host of tab tabIndex, -1 for the active tab; none while the tabs are being
    // updated, without tabs, or while the editor closes.
    zelvo::QtMemoHost* GetMemoControl(int tabIndex = -1) const;
    zelvo::QtMemoHost* MemoHost() const { return GetMemoControl(-1); }
    int GetPageCount() const;
    QTabWidget* PageControl() const { return PageControl1; }
    // A batch of openings: the tabs are not asked for editors meanwhile. Updates nest.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { FUpdateCount = FUpdateCount > 0 ? FUpdateCount - 1 : 0; }

    // The settings' editor options, fonts and gutter into one editor.
    void SetMemoOptions(TQXMemo* memo);
    // Every setting of the window applied again, the editor options to every open editor.
    void SetCustomize();
    // The buffer's question after an uncertain detection: may show the encoding chooser and
    // replace the code page with the one chosen.
    void MemoDetectCP(std::uint32_t& CodePage, const TElWideStrings& candidates, const std::string& FileName);
    // The pixels per inch of the window's monitor.
    int MonitorDpi() const;

    // Shows the window and then, from the event loop, opens the files the command line names:
    // a large file shows its progress in a window already on screen.
    void ShowAndOpenCommandLineFile(const QStringList& arguments);
    // Opens the files the command line names (arguments as the program received them, its
    // own path first). False, with the reason in the status bar, when one could not be opened.
    bool OpenCommandLineFile(const QStringList& arguments);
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

signals:
    // A load that LoadFile started has ended, loaded or not.
    void LoadEnded(bool loaded);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A close asked for during a load closes the window when the load ends: the load cannot
    // stop half way, and the window is what it loads into.
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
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
    // The highlighter for a document's extension is chosen here; until definitions are
    // chosen per document, every document shows plain text.
    void SetSyntaxForExt(TQXMemo* memo, const std::u16string& extension, bool active);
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
    void NextOccurenceActionExecute();
    void PreviousOccurenceActionExecute();
    void ConvertSpacesToTabsActionExecute();
    void ConvertLeadingSpacesToTabsActionExecute();
    void RemoveTrailingSpacesActionExecute();
    void ShowWhiteSpacesActionExecute(bool checked);
    void ApplyWhiteSpaceMarks();
    // Opens a data file of the settings folder as the document, when it is there.
    void OpenDataFile(std::u16string_view tail);
    void MemoReadLanguageValue(const std::u16string& section, const std::u16string& key, std::u16string& value);

    // The load itself, with the editor held while its rows are rebuilt; False with the reason.
    bool ReadIntoEditor(zelvo::QtMemoHost* host, const QFileInfo& info, QString& why);
    bool LoadIntoEditor(zelvo::QtMemoHost* host, const QFileInfo& info, QString& why);
    void ShowLoadProgress(std::int64_t done, std::int64_t total);

    std::u16string FSettingsFolder;
    std::unique_ptr<TMemIniFileW> FSettings;
    // The store could not be read: writing it would replace the user's file with defaults.
    bool FSettingsUnreadable = false;
    std::unique_ptr<zelvo::LanguageStores> FLanguage;
    bool FApplicationStarted = false;
    bool FLanguageListReported = false;
    QHash<QString, QAction*> FMenuItems;
    QHash<QString, QMenu*> FSubmenus;
    // Per top menu, the entries its opening captions.
    QHash<QString, QList<const zelvo::MainMenuEntry*>> FTopMenuEntries;
    QActionGroup* FLanguageGroup = nullptr;
    QActionGroup* FStyleGroup = nullptr;
    QToolBar* FToolbar = nullptr;

    QTabWidget* PageControl1 = nullptr;
    int FUpdateCount = 0;
    zelvo::TOpenAs FOpenAs = zelvo::oaNone;
    int FNewCount = 0;
    bool FIsCreatingNewDocument = false;
    bool FClosing = false;
    // The editor of the active tab.
    TQXMemo* FMemo = nullptr;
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
};
