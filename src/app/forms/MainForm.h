#pragma once
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>

#include <cstdint>

class QFileInfo;
class QProgressBar;

namespace zelvo {
class QtMemoHost;
}

// The main window: the host of the document tabs, menus and bars.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);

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
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A close asked for during a load closes the window when the load ends: the load cannot
    // stop half way, and the window is what it loads into.
    void closeEvent(QCloseEvent* event) override;

private:
    // The load itself, with the editor held while its rows are rebuilt; False with the reason.
    bool ReadIntoEditor(const QFileInfo& info, QString& why);
    void ShowLoadProgress(std::int64_t done, std::int64_t total);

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
