#pragma once
// The main window's crash recovery and sessions: the autosave of every document into the
// recovery set while the user is idle, the set written at a crash, a signal or the desktop
// session's end, its restore at the next start, and the last session's documents. The first
// window of the process keeps the set; a secondary window's controller does nothing. It
// reaches the window only through its RecoveryWindowHost.
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTimer;

namespace zelvo {

class AutosaveSchedule;
class RecoveryFolder;
class RecoveryOwner;
class RecoveryWindowHost;
struct RecoveryRecord;

class RecoveryController final : public QObject {
    Q_OBJECT
public:
    explicit RecoveryController(RecoveryWindowHost& host);
    ~RecoveryController() override;

    // The timers and the watch on input; once the window's start-up timers exist.
    void CreateRecovery();
    // At the first show: the restore of a recovery set and the last session are due.
    void StartRecoveryTimers();
    // The settings folder's "temp/": each running instance keeps its set in a folder of its own
    // there, so that a start on another display neither offers nor removes it.
    std::u16string TempRoot() const;
    // The recovery set of the whole process, kept by the first window: its folder, made and
    // locked at the first need; empty when it cannot be.
    std::u16string TempFolder(std::string* error = nullptr);
    // The autosave's time source and its schedule; tests give a clock of their own.
    void SetRecoveryClock(std::function<std::int64_t()> clock);
    AutosaveSchedule& Autosave() const { return *FAutosave; }
    QTimer* TempSaveTimerObject() const { return TempSaveTimer; }
    void TempSaveTimerTimer();
    // One pass over the tabs of every window; False when input cut it short.
    bool SaveTempFiles();
    // The recovery set written at once, with the session-end marker when asked.
    bool CrashSave(bool bQueryEndSession);
    void RestoreTempFiles();
    void ClearTempFolder();
    void SaveSession();
    void ReopenSession();
    // The desktop session ends: the set and the marker are written; the documents are asked
    // about only when the session manager allows it. False: the user cancelled.
    bool SessionEnding(bool allowsInteraction);
    // A termination signal: the set and the marker, then the end without questions.
    void EndOnSignal();
    // A restore is running: its documents are not checked against their files.
    bool Restoring() const { return FCrashOpen; }
    bool SessionEndingNow() const { return FSessionEnding; }
    // A document was opened: the session is stored a little later.
    void NoteSessionChange();
    // The window goes: the autosave stops; a normal end empties the recovery folder when the
    // window does, a session end keeps it for the next start.
    void WindowClosed();
    // The window's destructor: the folder emptied unless a crash or a session end keeps it.
    void ClearAtExit();

private:
    void CrashOpenTimerTimer();
    void FileStatusTimerTimer();
    bool WriteRecoverySet(std::u16string_view listName, bool marker, bool stopOnInput,
                          bool* interrupted = nullptr);
    void RestoreSet(RecoveryOwner& set);
    bool RestoreRecord(const RecoveryRecord& record, const RecoveryFolder& folder);
    void UseRecoverySwitches();
    void ShowStatus(const QString& text);

    RecoveryWindowHost& FHost;
    std::unique_ptr<AutosaveSchedule> FAutosave;
    std::unique_ptr<RecoveryOwner> FOwnSet;
    // The sets of ended instances this start holds until its restore has offered them.
    std::vector<std::unique_ptr<RecoveryOwner>> FUnownedSets;
    QTimer* TempSaveTimer = nullptr;
    QTimer* FileStatusTimer = nullptr;
    QObject* FInputWatch = nullptr;
    bool FCrashOpen = false;
    bool FSessionEnding = false;
    bool FClearTempAtExit = true;
    int FRecoveryPasses = 0;
};

} // namespace zelvo
