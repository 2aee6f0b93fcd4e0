#pragma once
// The main window's check for files changed or deleted outside the program: when the window
// becomes active again, each document's file is compared with the stamp taken when it was
// read or written, and the user is asked whether to reload a changed file or close a deleted
// one. It reaches the window only through its FileChangeWindowHost.
#include <QObject>
#include <QString>

#include <functional>

class QTimer;
class TQXMemo;

namespace zelvo {

class FileChangeWindowHost;

class FileChangeController final : public QObject {
    Q_OBJECT
public:
    explicit FileChangeController(FileChangeWindowHost& host);
    ~FileChangeController() override;

    // The question about such a file: 1 Yes, 2 No, 3 Yes to all (Always too), 4 No to all,
    // 0 closed without a button. Tests answer in place of the user.
    using TFileChangeQuestion =
        std::function<int(const QString& title, const QString& text, bool withAlways)>;
    void SetFileChangeQuestion(TFileChangeQuestion question) { FFileChangeQuestion = std::move(question); }
    int AskFileChangeQuestion(const QString& title, const QString& text, bool withAlways);
    // The timer, and the watch on the program's activation that starts it.
    void CreateFileChangeWatch();
    // One pass over the tabs, then the status texts of the current document.
    void CheckExternalChanges();
    QTimer* ExternalTimerObject() const { return TimerExternal; }
    void TimerExternalTimer();
    // A clone still named after its source's path: never offered that path's file.
    void MarkDerivedClone(TQXMemo* clone);

private:
    struct FileChangeAnswers {
        int changed = 0, deleted = 0;
    };
    void CheckFileChanged(int tabIndex, FileChangeAnswers& answers);

    FileChangeWindowHost& FHost;
    TFileChangeQuestion FFileChangeQuestion;
    QTimer* TimerExternal = nullptr;
    bool FCheckTimeStampDialogOpen = false;
};

} // namespace zelvo
