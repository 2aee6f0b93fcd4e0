#pragma once
// The main window's command line and the hand-over from a later start: the files the program's
// arguments name, opened once the window has painted (after crash recovery and the last session),
// the texts later starts hand over, and files dropped on the window. It reaches the window only
// through its CommandLineWindowHost.
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

class QTimer;

namespace zelvo {

class CommandLineWindowHost;
struct ParamStep;

class CommandLineController final : public QObject {
    Q_OBJECT
public:
    explicit CommandLineController(CommandLineWindowHost& host);
    ~CommandLineController() override;

    // The start-up timers in their order: crash recovery, the last session, the command line.
    void CreateParamsTimers();
    QTimer& CrashOpenTimer() const { return *FCrashOpenTimer; }
    QTimer& LastOpenTimer() const { return *FLastOpenTimer; }
    // Shows the window and then, from the event loop, opens the files the command line names:
    // a large file shows its progress in a window already on screen.
    void ShowAndOpenCommandLineFile(const QStringList& arguments);
    // Opens the files the command line names (arguments as the program received them, its
    // own path first). False, with the reason in the status bar, when one could not be opened.
    bool OpenCommandLineFile(const QStringList& arguments);
    // The files handed to a secondary window at its creation, opened at its first show sorted
    // as the command line's names.
    void SetParamList(const QStringList& files) { FParamList = files; }
    void OpenParamList();
    // The window painted: the command line's files open now rather than a timer later.
    void WindowPainted();
    // A frame from another process: 1001 queues handed-over arguments for ParamsTimer, 1009
    // pastes re-indented at the caret of the current editor. Every frame is answered 2001.
    std::uint32_t WMCopyData(std::uint32_t code, const std::u16string& text);
    // The pending text read now; False, with the reasons in the status bar, when a file
    // could not be opened or a switch was refused.
    bool ProcessParams(bool bNewWindow);
    const QString& ParamStrings() const { return FParamStrings; }
    void SetParamStrings(const QString& text) { FParamStrings = text; }
    bool ParamsPending() const;
    // The names and switches of the program's arguments: its own path and options ("-")
    // left out.
    static std::vector<std::u16string> ProgramArguments(const QStringList& arguments);
    // Local files dropped on the window or an editor, opened in the order of the drop with
    // the encoding detected; folders are skipped.
    void DropFiles(const QStringList& files);

signals:
    // A pending text was read (by ProcessParams).
    void ParamsProcessed();

private:
    void ParamsTimerTimer();
    void LastOpenTimerTimer();
    bool RecoveryPending() const;
    bool OpenParamFile(const ParamStep& step, QString& why);
    // The steps in order, each failure's reason kept; the tab change runs once at the end
    // and the reasons go to the status bar. False when one failed.
    bool OpenParamFiles(const std::vector<ParamStep>& steps, QStringList& messages);

    CommandLineWindowHost& FHost;
    QTimer* FCrashOpenTimer = nullptr;
    QTimer* FLastOpenTimer = nullptr;
    QTimer* FParamsTimer = nullptr;
    QString FParamStrings;
    QStringList FParamList;
    bool FOpenInNewWindow = false;
    int FLine = 0;
    // The command line's files open as soon as the window has painted once, not a timer later.
    bool FParamsAtFirstPaint = false;
};

} // namespace zelvo
