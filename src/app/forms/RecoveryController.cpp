// The main window's crash recovery and sessions: the autosave into the recovery set, the set
// written at the end of a crash, a signal or the desktop session, its restore, and the last
// session's documents.
#include "app/FileChanges.h"
#include "platform/qt/QtText.h"
#include "app/DocumentOpening.h"
#include "app/FileQue.h"
#include "app/Recovery.h"
#include "app/forms/RecoveryController.h"
#include "app/forms/RecoveryWindowHost.h"
#include "editor/MemoDocumentState.h"
#include "editor/MemoFileRole.h"
#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QSessionManager>
#include <QStatusBar>
#include <QTabWidget>
#include <QMainWindow>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace zelvo {

namespace {

// Milliseconds from the last session change to storing the list. NoteSessionChange restarts the
// countdown, so several files opened two seconds apart are stored once, five seconds after the
// last of them.
constexpr int kFileStatusMs = 5000;

// Any key or mouse input to the program's windows makes the user active.
class InputWatch : public QObject {
public:
    InputWatch(AutosaveSchedule& schedule, QObject* parent) : QObject(parent), FSchedule(schedule) {}

protected:
    // Installed on the application object, so it sees the events of every window. It only takes
    // note and passes on the base class's answer, so no event is swallowed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            FSchedule.NoteInput();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    AutosaveSchedule& FSchedule;
};

// What a recovery remembers of every file, whatever the settings keep otherwise; the hex
// view and the highlighted expressions stay as set.
FileMemorySwitches RecoverySwitches(FileMemorySwitches switches)
{
    // The parameter is a copy: the host's own switches change only when the result is handed to
    // SetFileMemorySwitches.
    for (bool* on :
         {&switches.storeBookmarks, &switches.storeCursor, &switches.storeEncoding, &switches.storeFoldState,
          &switches.storeReadOnlyState, &switches.storeRightMargin, &switches.storeWordwrap})
        *on = true;
    return switches;
}

// A steady clock, since a change of the system time must not make the user look idle or active.
std::int64_t SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

RecoveryController::RecoveryController(RecoveryWindowHost& host) : FHost(host) {}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
RecoveryController::~RecoveryController() = default;

void RecoveryController::ShowStatus(const QString& text)
{
    FHost.Window().statusBar()->showMessage(text);
}

// Stays in force until the host applies its settings again; RestoreSet does that once its
// documents are open.
void RecoveryController::UseRecoverySwitches()
{
    FHost.SetFileMemorySwitches(RecoverySwitches(FHost.FileMemorySwitches()));
}

void RecoveryController::NoteSessionChange()
{
    // Starting a running QTimer begins its interval anew. In a secondary window CreateRecovery
    // makes no timer, so there is nothing to do.
    if (FileStatusTimer)
        FileStatusTimer->start();
}

void RecoveryController::WindowClosed()
{
    if (TempSaveTimer)
        TempSaveTimer->stop();
    // Read later by ClearAtExit. SessionEnding must have set its flag before the window closes, or
    // the set written for the next start would be removed.
    FClearTempAtExit = !FSessionEnding;
}

void RecoveryController::ClearAtExit()
{
    // The set of a crash or a session end stays, its lock going with the process.
    if (FOwnSet && FClearTempAtExit)
        std::exchange(FOwnSet, nullptr)->Remove();
}

std::u16string RecoveryController::TempRoot() const
{
    return FHost.SettingsFolder().empty() ? std::u16string() : FHost.SettingsFolder() + u"/temp";
}

// Creates the set at the first call that needs it. A failed creation leaves FOwnSet null, so the
// next call tries again; without a settings folder the result is empty and error is not touched.
std::u16string RecoveryController::TempFolder(std::string* error)
{
    if (FHost.SettingsFolder().empty())
        return {};
    if (!FOwnSet)
        FOwnSet = RecoveryOwner::Create(TempRoot(), error);
    return FOwnSet ? FOwnSet->Folder().Folder() : std::u16string();
}

void RecoveryController::CreateRecovery()
{
    // One recovery set per process: the first window gathers every window's tabs.
    if (FHost.IsExternalForm())
        return;
    // Comes first, as the input watch and the timer's interval both use it. In a secondary window
    // it stays null, so Autosave and SetRecoveryClock, which dereference it, are for the first
    // window only.
    FAutosave = std::make_unique<AutosaveSchedule>(&SteadyMilliseconds);
    FInputWatch = new InputWatch(*FAutosave, this);
    qApp->installEventFilter(FInputWatch);
    TempSaveTimer = new QTimer(&FHost.Window());
    TempSaveTimer->setObjectName(QStringLiteral("TempSaveTimer"));
    TempSaveTimer->setInterval(FAutosave->Interval());
    connect(TempSaveTimer, &QTimer::timeout, this, &RecoveryController::TempSaveTimerTimer);
    if (!FHost.SettingsFolder().empty())
        TempSaveTimer->start();
    FileStatusTimer = new QTimer(&FHost.Window());
    FileStatusTimer->setObjectName(QStringLiteral("FileStatusTimer"));
    FileStatusTimer->setInterval(kFileStatusMs);
    connect(FileStatusTimer, &QTimer::timeout, this, &RecoveryController::FileStatusTimerTimer);
    connect(&FHost.CrashOpenTimer(), &QTimer::timeout, this, &RecoveryController::CrashOpenTimerTimer);
    // The desktop asks here before it ends the session. A false answer means the user cancelled a
    // question, and cancel then asks the session manager to stop the logout.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!SessionEnding(manager.allowsInteraction()))
            manager.cancel();
    });
}

void RecoveryController::StartRecoveryTimers()
{
    if (FHost.IsExternalForm() || FHost.SettingsFolder().empty())
        return;
    // Claimed now but offered only when the timer fires. Until then FUnownedSets holds them, and
    // the active timer keeps the autosave from running.
    FUnownedSets = RecoveryOwner::ClaimUnowned(TempRoot());
    if (!FUnownedSets.empty())
        FHost.CrashOpenTimer().start();
    if (FHost.SettingsStore().ReadBool(u"EditorMisc", u"ReopenLastDoc", false))
        FHost.LastOpenTimer().start();
}

void RecoveryController::SetRecoveryClock(std::function<std::int64_t()> clock)
{
    FAutosave->SetClock(std::move(clock));
}

void RecoveryController::TempSaveTimerTimer()
{
    // Until the restore has run, the window lacks the documents it brings back.
    if (FHost.SettingsFolder().empty() || FCrashOpen || FHost.CrashOpenTimer().isActive())
        return;
    // Tick decides whether a pass is due. PassEnded is told false only when input cut the pass
    // short, so a pass that failed to write still counts as ended.
    if (FAutosave->Tick(FHost.Window().isMinimized() || FHost.Window().isHidden()))
        FAutosave->PassEnded(SaveTempFiles());
    // Taken from the schedule after every tick, since the schedule may want a different pace now.
    TempSaveTimer->setInterval(FAutosave->Interval());
}

// The result speaks of input alone. A write error is shown in the status bar by WriteRecoverySet,
// whose own result is dropped here.
bool RecoveryController::SaveTempFiles()
{
    bool interrupted = false;
    WriteRecoverySet(kRecoveryPassList, false, true, &interrupted);
    return !interrupted;
}

// Copies each modified document under a new name, records unmodified ones by path and time stamp
// alone, and commits the list last. Every early return comes before that commit, so an interrupted
// or failed pass does not put a half-filled list in force.
bool RecoveryController::WriteRecoverySet(std::u16string_view listName, bool marker, bool stopOnInput,
                                          bool* interrupted)
{
    if (FHost.SettingsFolder().empty())
        return false;
    auto fail = [this](const QString& why) {
        ShowStatus(QStringLiteral("The recovery copies could not be written: %1").arg(why));
        return false;
    };
    std::string error;
    const RecoveryFolder folder(TempFolder(&error));
    if (folder.Folder().empty() || !folder.Ensure(&error))
        return fail(QString::fromStdString(error));
    // Names of this pass only: the set in force stays whole until the new list replaces it.
    const std::u16string pass = (QString::number(++FRecoveryPasses) + QLatin1Char('-') +
                                 QString::number(QDateTime::currentMSecsSinceEpoch(), 36))
                                    .toStdU16String();
    std::vector<RecoveryRecord> records;
    for (TQXMemo* memo : FHost.RecoveryMemos()) {
        // Asked before each document, so input stops the pass between two copies and not inside
        // one. CrashSave passes false, because its set must be complete whatever the user is
        // doing.
        if (stopOnInput && !FAutosave->IsUserIdle()) {
            if (interrupted)
                *interrupted = true;
            return false;
        }
        RecoveryRecord record;
        record.path = zelvo::FileRoleOf(*memo).FilePath();
        record.modified = zelvo::FileRoleOf(*memo).Modified();
        record.stamp = zelvo::FileRoleOf(*memo).FileTimeStamp();
        if (record.modified) {
            // The third pass has a prefix starting with "3-", followed by the time in base 36; the
            // counter keeps passes within one millisecond apart. The index counts unmodified
            // documents too: a modified document after one unmodified one gets 1.
            record.name = RecoveryCopyName(pass, static_cast<int>(records.size()), record.path);
            if (!zelvo::FileRoleOf(*memo).SaveToFile(folder.PathOf(record.name), false, false, true, true, {},
                                                     false, false, &error))
                return fail(QString::fromStdString(error));
        }
        records.push_back(std::move(record));
    }
    if (!folder.CommitSet(listName, records, marker, &error))
        return fail(QString::fromStdString(error));
    return true;
}

// Writes the set and the per-file memory together, since the restore needs both: the text from the
// copies, the caret, folds and bookmarks from the memory. The result tells only whether the set
// was written.
bool RecoveryController::CrashSave(bool bQueryEndSession)
{
    FClearTempAtExit = false;
    FHost.SettingsStore().WriteBool(u"Window", u"Maximized", false);
    FHost.SettingsStore().WriteBool(u"Window", u"Minimized", false);
    // Must come before RememberFileState, or states the user's settings leave out would be missing
    // after the restore.
    UseRecoverySwitches();
    for (TQXMemo* memo : FHost.RecoveryMemos())
        FHost.RememberFileState(memo);
    // The result is kept rather than returned at once, so the file memory is written even when the
    // set fails.
    const bool written = WriteRecoverySet(kRecoveryEndList, bQueryEndSession, false);
    FHost.WriteFileMemory();
    return written;
}

// Empties the folder but keeps the ownership. Unlike TempFolder it creates no set when there is
// none.
void RecoveryController::ClearTempFolder()
{
    if (FOwnSet)
        FOwnSet->Folder().Clear();
}

void RecoveryController::CrashOpenTimerTimer()
{
    // Stopped first, so it cannot fire again while a restore waits at a question.
    FHost.CrashOpenTimer().stop();
    RestoreTempFiles();
    FHost.RefreshActiveTab();
}

void RecoveryController::RestoreTempFiles()
{
    if (FHost.SettingsFolder().empty())
        return;
    // StartRecoveryTimers has normally claimed them; a direct call claims them here.
    if (FUnownedSets.empty())
        FUnownedSets = RecoveryOwner::ClaimUnowned(TempRoot());
    // Each ended instance's documents are offered on their own; a set is let go (or removed)
    // as soon as it has been.
    for (std::unique_ptr<RecoveryOwner>& set : std::exchange(FUnownedSets, {}))
        RestoreSet(*set);
}

// A set without a list is removed. One left by a session end is restored without a question, any
// other only after a yes. Records that could not be opened stay in the folder for a later start.
void RecoveryController::RestoreSet(RecoveryOwner& set)
{
    const RecoveryFolder& folder = set.Folder();
    const std::u16string list = folder.ListToRestore();
    if (list.empty())
        return set.Remove();
    // Set before the question, as it keeps TempSaveTimerTimer from saving a window that still
    // lacks these documents.
    FCrashOpen = true;
    if (!folder.EndedWithSession() &&
        FHost.Prompt(
            QString(),
            FHost.LanguageText(
                u"Messages", u"134",
                u"Zelvo was not closed properly last time. Do you want to restore the documents of the "
                u"last session?"),
            mbYes | mbNo, mtConfirmation) != mrYes) {
        // Declined: no list asks again; the copies stay, in this instance's set, until its next
        // pass replaces them.
        if (!TempFolder().empty())
            FOwnSet->TakeCopiesOf(set);
        else
            folder.FinishRestore({}, {});
        FCrashOpen = false;
        return;
    }
    UseRecoverySwitches();
    std::string error;
    // An unreadable list is parsed as empty text, so the loop opens nothing; the check below then
    // leaves the set as it was instead of finishing it.
    const auto bytes = ReadFileBytes(list, &error);
    std::vector<std::u16string> restored;
    std::vector<RecoveryRecord> left;
    for (const RecoveryRecord& record : ParseRecoveryList(bytes.value_or(std::string()))) {
        // Of three records, one that opens goes to restored, one whose copy exists but fails to
        // open goes to left, and one with neither a copy nor a file is dropped.
        if (RestoreRecord(record, folder))
            restored.push_back(record.name);
        else if (folder.Exists(record.name))
            left.push_back(record); // kept for another try
    }
    if (!bytes) {
        ShowStatus(QString::fromStdString(error));
    } else {
        // What could not be opened stays for a later start.
        folder.FinishRestore(restored, left);
        if (left.empty())
            set.Remove();
    }
    // Ends the override of UseRecoverySwitches, after the last document has been opened with it.
    FHost.ApplyFileMemorySettings();
    FCrashOpen = false;
}

// Without a copy, the file itself is opened. With one, the user chooses if the file has changed
// since; otherwise the copy is opened and dressed as the document it stands for. False lets
// RestoreSet decide whether to keep the record.
bool RecoveryController::RestoreRecord(const RecoveryRecord& record, const RecoveryFolder& folder)
{
    const QString path = Q(record.path);
    // A new document's path is a bare name: never a file of the current folder.
    const bool fileExists = QDir::isAbsolutePath(path) && QFileInfo(path).isFile();
    QString why;
    // Passes the result through and shows the reason, if one was given, only on failure.
    auto report = [this, &why](bool opened) {
        if (!opened && !why.isEmpty())
            ShowStatus(why);
        return opened;
    };
    // With neither copy nor file this is false without a message.
    if (!folder.Exists(record.name))
        return fileExists && report(FHost.OpenWithoutRecent(path, {}, &why));
    // The listed time serves when the file is gone; an existing file replaces it below.
    FileStamp stamp{record.stamp, -1};
    if (fileExists) {
        const FileStamp onDisk = FileStampOf(record.path);
        // A listed stamp of 0 gives nothing to compare with, so the copy is used without a
        // question.
        if (record.stamp != 0 && StampsDiffer(record.stamp, onDisk.time)) {
            const QString question =
                QFileInfo(path).fileName() + QStringLiteral("\r\n\r\n") +
                FHost.LanguageText(
                    u"Messages", u"151",
                    u"The saved copy is older than the file on disk. Do you want to open the file from disk "
                    u"instead?");
            // If the file then fails to open, the copy still exists, so RestoreSet keeps the
            // record for another try.
            if (FHost.Prompt(QString(), question, mbYes | mbNo, mtConfirmation) == mrYes)
                return report(FHost.OpenWithoutRecent(path, {}, &why));
        }
        // The list keeps the time to the millisecond; the document goes on from the file's own.
        stamp = onDisk;
    }
    // The copy is read as the document it stands for: its file's caret, folds and marks.
    if (!report(FHost.OpenWithoutRecent(Q(folder.PathOf(record.name)), path, &why)))
        return false;
    // Everything below works on the active tab, so it relies on the document just opened being the
    // active one.
    TQXMemo* memo = FHost.ActiveHost() ? FHost.ActiveHost()->Memo() : nullptr;
    if (!memo)
        return false;
    zelvo::MemoFileRole& fileRole = zelvo::FileRoleOf(*memo);
    // The document was read from the copy, but must be compared with its own file from now on.
    SetFileStamp(*memo, stamp);
    fileRole.SetNewDocument(!QDir::isAbsolutePath(path));
    // The text differs from the file on disk or was never saved there, so the document has to
    // count as modified again.
    if (record.modified)
        fileRole.ClearAndSetModified(false, false);
    const int page = FHost.Tabs().currentIndex();
    QString caption = QFileInfo(path).fileName();
    // Tab captions take a single ampersand as a shortcut mark: "R&D.txt" is set as "R&&D.txt" to
    // show as "R&D.txt".
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    FHost.Tabs().setTabText(page, caption);
    FHost.Tabs().setTabToolTip(page, QDir::toNativeSeparators(path));
    return true;
}

void RecoveryController::FileStatusTimerTimer()
{
    if (FHost.SettingsStore().ReadBool(u"EditorMisc", u"ReopenLastDoc", false))
        SaveSession();
    // Makes the repeating timer fire once per burst of changes; the next NoteSessionChange starts
    // it again.
    FileStatusTimer->stop();
}

// Stores the paths joined by "|", in tab order. New documents, empty paths and those starting with
// "*" are left out; with none left, an empty list replaces the former one.
void RecoveryController::SaveSession()
{
    if (FHost.ActiveHost())
        FHost.SettingsStore().WriteInteger(u"Window", u"LastPage", FHost.Tabs().currentIndex());
    QStringList paths;
    for (int page = 0; page < FHost.Tabs().count(); ++page) {
        const TQXMemo* memo = FHost.MemoOfPage(page);
        if (!memo || zelvo::FileRoleOf(*memo).DocumentState().FNewDocument)
            continue;
        const QString path = Q(zelvo::FileRoleOf(*memo).FilePath());
        if (!path.isEmpty() && !path.startsWith(QLatin1Char('*')))
            paths << path;
    }
    FHost.SettingsStore().WriteString(u"Window", u"OpenFiles", paths.join(QLatin1Char('|')).toStdU16String());
}

void RecoveryController::ReopenSession()
{
    const QString files = Q(FHost.SettingsStore().ReadString(u"Window", u"OpenFiles", u""));
    // Files that no longer exist are passed over without a message; one that fails to open shows
    // its reason and the rest still follow.
    for (const QString& part : files.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        if (!part.startsWith(QLatin1Char('*')) && QFileInfo(part).isFile()) {
            QString why;
            if (!FHost.OpenWithoutRecent(part, {}, &why))
                ShowStatus(why);
        }
    const int last = FHost.SettingsStore().ReadInteger(u"Window", u"LastPage", -1);
    // Fewer tabs may have come back than were open: a stored page 4 with three tabs is ignored, as
    // is the default -1.
    if (last >= 0 && last < FHost.Tabs().count())
        FHost.Tabs().setCurrentIndex(last);
    if (QtMemoHost* host = FHost.ActiveHost())
        host->setFocus();
}

bool RecoveryController::SessionEnding(bool allowsInteraction)
{
    // Set before anything closes, since WindowClosed reads it to keep the set.
    FSessionEnding = true;
    FHost.SetClosingApplication(true);
    // The set first: whatever the answers, the next start has it.
    CrashSave(true);
    if (!allowsInteraction)
        return true;
    // A cancelled question takes the session end back: both flags are reset, and the set may again
    // be removed at a normal exit.
    if (!FHost.CloseAllWindowsDocuments()) {
        FSessionEnding = false;
        FHost.SetClosingApplication(false);
        FClearTempAtExit = true;
        std::error_code ignored;
        // Without the marker, a later crash is not mistaken for a session end and restored
        // unasked. A marker that is not there is no error.
        std::filesystem::remove(FileNameToNative(RecoveryFolder(TempFolder()).PathOf(kSessionEndMarker)),
                                ignored);
        return false;
    }
    return true;
}

// Does file and window work, so it must be called from the event loop and not inside the signal
// handler itself.
void RecoveryController::EndOnSignal()
{
    // A session end that wrote the set already keeps it as the questions left it.
    if (!std::exchange(FSessionEnding, true))
        CrashSave(true);
    FHost.SetClosingApplication(true);
    // Exit only asks the event loop to end, so a pending timeout could otherwise still start a
    // pass.
    if (TempSaveTimer)
        TempSaveTimer->stop();
    // Written before the guard is released, so an instance that starts right after finds the
    // settings complete.
    FHost.WriteClosingSettings();
    FHost.ReleaseInstanceGuard();
    QCoreApplication::exit(0);
}

} // namespace zelvo
