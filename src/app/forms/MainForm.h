#pragma once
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
class QToolBar;
class TMemIniFileW;

namespace zelvo {
class LanguageStores;
class QtMemoHost;
struct MainMenuEntry;
} // namespace zelvo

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

    // The editor of the document shown; one empty document until documents open in tabs.
    zelvo::QtMemoHost* MemoHost() const { return FMemoHost; }

    // Shows the window and then, from the event loop, loads the file the command line names:
    // a large file shows its progress in a window already on screen.
    void ShowAndOpenCommandLineFile(const QStringList& arguments);
    // Loads the first file the command line names (arguments as the program received them,
    // its own path first) into the editor. Until documents open in tabs this is the one way
    // to show a file. False, with the reason in the status bar, when it could not be loaded.
    bool OpenCommandLineFile(const QStringList& arguments);
    // Loads a file into the editor through the buffer's loader; False with a message naming
    // the file when it does not exist or cannot be read. A large file's progress shows in the
    // status bar, and the window keeps painting, while it loads.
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
    void emhChangesClick();
    void emiKeyboardClick();
    // The Format menu's TAB and white-space commands on the document shown, and the marks of
    // spaces and TABs on or off (MainFormCommands.cpp).
    void ConnectCommandHandlers();
    void ConvertTabsToSpacesActionExecute();
    void ConvertSpacesToTabsActionExecute();
    void ConvertLeadingSpacesToTabsActionExecute();
    void RemoveTrailingSpacesActionExecute();
    void ShowWhiteSpacesActionExecute(bool checked);
    void ApplyWhiteSpaceMarks();
    // Opens a data file of the settings folder as the document, when it is there.
    void OpenDataFile(std::u16string_view tail);
    void MemoReadLanguageValue(const std::u16string& section, const std::u16string& key, std::u16string& value);

    // The load itself, with the editor held while its rows are rebuilt; False with the reason.
    bool ReadIntoEditor(const QFileInfo& info, QString& why);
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

    zelvo::QtMemoHost* FMemoHost = nullptr;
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
