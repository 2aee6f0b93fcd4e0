#pragma once
// Opening documents into the main window's tabs: files from the Open dialog, the command line
// and the other parts of the program, their load with its progress in the status bar, new
// documents from File > New, and the encoding chooser after an uncertain detection. It reaches
// the window only through its OpeningWindowHost.
#include "app/DocumentOpening.h"
#include "app/forms/OpenFileOptions.h"
#include "platform/CodePages.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class QFileInfo;
class QAbstractButton;
class QProgressBar;
class TElWideStrings;
class TQXMemo;

namespace zelvo {

class OpenDialog;
class OpeningWindowHost;
class QtMemoHost;

class OpeningController final : public QObject {
    Q_OBJECT
public:
    explicit OpeningController(OpeningWindowHost& host);
    ~OpeningController() override;

    // The status bar's bar of a load's progress, shown while a large file loads, with the
    // button that cancels the load.
    void CreateLoadProgress();
    QProgressBar* LoadProgressBar() const { return FLoadProgress; }
    QAbstractButton* CancelLoadButton() const { return FCancelLoad; }
    // How often a load moves the bar, in milliseconds: a repaint costs the load time, so not
    // at every report of the loader. The window takes its events at every report.
    void SetLoadRepaintInterval(int ms) { FLoadRepaintInterval = ms; }
    // Stops the load under way (the Cancel button, Escape): its tab closes and the file is
    // left as it is.
    void CancelLoad();

    // Every file enters the window here. An open file's tab is activated (True). Otherwise
    // the file is sniffed, a tab with a new editor made, the editor's options applied and the
    // file loaded with the code page given (kCodePageAutoDetect: detected), and its tab brought
    // to the front (True). A missing file is offered as a new document (False). Failures are
    // shown in a message box, or given in *error when the caller asks for them.
    bool OpenFile(const QString& FileName, int CodePage = kCodePageAutoDetect,
                  const TOpenFileOptions& options = {}, QString* error = nullptr);
    // Opens a file in a tab without asking: False with a message naming the file when it does
    // not exist or cannot be read. A large file's progress shows in the status bar, and the
    // window keeps taking events, while it loads.
    bool LoadFile(const QString& path, QString* error = nullptr);
    bool Loading() const { return FLoading; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A close asked for during a load closes the window when the load ends, done or
    // cancelled: the window is what it loads into.
    void CloseAfterLoad() { FCloseAfterLoad = true; }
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
    // File > Open: the chosen files with the dialog's encoding, read-only, binary and recent
    // choices, in the order of their names.
    void emfOpenClick();
    void SetOpenDialog(std::unique_ptr<OpenDialog> dialog);
    // The forced open mode of the next opening.
    void SetOpenAs(TOpenAs value) { FOpenAs = value; }
    TOpenAs OpenAs() const { return FOpenAs; }
    // The buffer's question after an uncertain detection: may show the encoding chooser and
    // replace the code page with the one chosen.
    void MemoDetectCP(std::uint32_t& CodePage, const TElWideStrings& candidates, const std::string& FileName);
    // A long undo or redo (the editor's work progress) on the load's bar, the editor held
    // until its rows are whole again.
    void ShowWorkProgress(QtMemoHost& host, std::int64_t done, std::int64_t total);

signals:
    // A load that LoadFile started has ended, loaded or not.
    void LoadEnded(bool loaded);

private:
    // The sniffed, existing file into a new tab; False with the reason.
    bool OpenExistingFile(const QString& path, int CodePage, const TOpenFileOptions& options, QString& why);
    // A missing file: offered as a new document.
    void OpenMissingFile(const QString& path, const TOpenFileOptions& options);
    // The load itself, with the editor held while its rows are rebuilt; False with the reason.
    bool ReadIntoEditor(QtMemoHost* host, const QFileInfo& info, QString& why);
    bool LoadIntoEditor(QtMemoHost* host, const QFileInfo& info, QString& why);
    void ShowLoadProgress(std::int64_t done, std::int64_t total);

    OpeningWindowHost& FHost;
    std::unique_ptr<OpenDialog> FOpenDialog;
    TOpenAs FOpenAs = oaNone;
    int FNewCount = 0;
    QProgressBar* FLoadProgress = nullptr;  // a child of the window's status bar
    QAbstractButton* FCancelLoad = nullptr; // beside it
    bool FCancelAsked = false;
    bool FLoading = false;
    bool FCloseAfterLoad = false;
    // The whole of the file being loaded, as its loader's first report gives it.
    std::int64_t FLoadTotal = 0;
    QString FLoadingName;
    QElapsedTimer FSinceRepaint;
    int FLoadRepaintInterval = 50;
    qint64 FTraceProgressNs = 0;
    int FTraceProgressReports = 0;
    // The longest the window went without taking its events during the load, and since
    // when it has not.
    qint64 FTraceLongestBusyNs = 0;
    QElapsedTimer FTraceBusy;
};

// ZELVO_TRACE_LOAD set: when the window first paints, when a load starts and ends and when
// its text first paints, as milliseconds of the system clock on standard error, to time a
// start against the launch.
bool TraceLoad();
void Trace(const char* what);

} // namespace zelvo
