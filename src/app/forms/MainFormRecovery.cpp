/*
 * Keeps recovery copies of the open documents in a temp folder and brings them back at the next
 * start. While the program runs, a timer asks the autosave schedule whether a pass is due; the end
 * of a session or a signal writes a final set through CrashSave, and both ways meet in
 * WriteRecoverySet. At startup StartRecoveryTimers leads to RestoreTempFiles, which opens record
 * after record and then tells the folder what came back. A restore that is pending or running
 * holds passes back, so the set is not replaced while it is being read. CreateRecovery has to come
 * first, since it makes the schedule and the timers. The plain list of open files, saved to the
 * settings and reopened from there, works independently of the copies.
 */
#include "app/FileChanges.h"
#include "platform/qt/QtText.h"
#include "app/DocumentOpening.h"
#include "app/FileQue.h"
#include "app/Recovery.h"
#include "app/forms/MainForm.h"
#include "editor/QXMemo.h"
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
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kFileStatusMs = 5000;

// Any key or mouse input to the program's windows makes the user active.
class InputWatch : public QObject {
public:
    InputWatch(zelvo::AutosaveSchedule& schedule, QObject* parent) : QObject(parent), FSchedule(schedule) {}

protected:
    // Installed on the application, so it sees the events of the program's objects before they do.
    // It only takes note and passes the event on. One press can come by more than once on its way
    // through window and widgets, so NoteInput has to bear repeated calls.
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
    zelvo::AutosaveSchedule& FSchedule;
};

// What a recovery remembers of every file, whatever the settings keep otherwise; the hex
// view and the highlighted expressions stay as set.
zelvo::FileMemorySwitches RecoverySwitches(zelvo::FileMemorySwitches switches)
{
    // The parameter is a copy, so the pointers change only the value handed back and the user's
    // own settings stay as they are.
    for (bool* on : {&switches.storeBookmarks, &switches.storeCursor, &switches.storeEncoding,
                     &switches.storeFoldState, &switches.storeReadOnlyState, &switches.storeRightMargin,
                     &switches.storeWordwrap})
        *on = true;
    return switches;
}

// A steady clock does not jump when the system time is set. Its starting point is arbitrary, so
// only differences between two readings mean anything.
std::int64_t SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

std::u16string TMainForm::TempFolder() const
{
    return FSettingsFolder.empty() ? std::u16string() : FSettingsFolder + u"/temp";
}

void TMainForm::CreateRecovery()
{
    // One recovery set per process: the first window gathers every window's tabs.
    if (FIsExternalForm)
        return;
    // The schedule comes before the input watch, which holds a reference to it, and before the
    // timer, which takes its first interval from it.
    FAutosave = std::make_unique<zelvo::AutosaveSchedule>(&SteadyMilliseconds);
    FInputWatch = new InputWatch(*FAutosave, this);
    qApp->installEventFilter(FInputWatch);
    TempSaveTimer = new QTimer(this);
    TempSaveTimer->setObjectName(QStringLiteral("TempSaveTimer"));
    TempSaveTimer->setInterval(FAutosave->Interval());
    connect(TempSaveTimer, &QTimer::timeout, this, &TMainForm::TempSaveTimerTimer);
    // Without a settings folder there is nowhere to write, so the timer is set up but stays still.
    if (!FSettingsFolder.empty())
        TempSaveTimer->start();
    FileStatusTimer = new QTimer(this);
    FileStatusTimer->setObjectName(QStringLiteral("FileStatusTimer"));
    FileStatusTimer->setInterval(kFileStatusMs);
    connect(FileStatusTimer, &QTimer::timeout, this, &TMainForm::FileStatusTimerTimer);
    connect(CrashOpenTimer, &QTimer::timeout, this, &TMainForm::CrashOpenTimerTimer);
    // A false result from SessionEnding means some window kept its documents open, and the session
    // manager is then asked to call the end off. The form is the connection's context, so the
    // connection ends with it.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!SessionEnding(manager.allowsInteraction()))
            manager.cancel();
    });
}

void TMainForm::StartRecoveryTimers()
{
    if (FIsExternalForm || FSettingsFolder.empty())
        return;
    // The timer starts only if a list is waiting. From here until it fires, its being active is
    // what keeps TempSaveTimerTimer from writing a pass over that list.
    if (!zelvo::RecoveryFolder(TempFolder()).ListToRestore().empty())
        CrashOpenTimer->start();
    if (FSettings->ReadBool(u"EditorMisc", u"ReopenLastDoc", false))
        LastOpenTimer->start();
}

// Call it after CreateRecovery on a first window, as the schedule does not exist earlier. The
// clock has to count milliseconds, like the one it replaces.
void TMainForm::SetRecoveryClock(std::function<std::int64_t()> clock)
{
    FAutosave->SetClock(std::move(clock));
}

void TMainForm::TempSaveTimerTimer()
{
    // A restore still to come reads the set a pass would replace.
    if (FSettingsFolder.empty() || FCrashOpen || CrashOpenTimer->isActive())
        return;
    // The schedule decides whether a pass is due, knowing whether the window is out of sight.
    // PassEnded then learns whether the pass ran through or gave way to input.
    if (FAutosave->Tick(isMinimized() || isHidden()))
        FAutosave->PassEnded(SaveTempFiles());
    // The schedule may want another pace after this tick. Setting the interval of a running timer
    // also starts its wait afresh, so the next tick is a full interval away.
    TempSaveTimer->setInterval(FAutosave->Interval());
}

// This window's tabs come first, then those of the secondary windows in list order; pages without
// an editor are skipped. The order becomes that of the records, and so the order in which a
// restore opens them.
std::vector<TQXMemo*> TMainForm::RecoveryMemos() const
{
    std::vector<TQXMemo*> memos;
    std::vector<const TMainForm*> forms{this};
    forms.insert(forms.end(), FExtFormList.begin(), FExtFormList.end());
    for (const TMainForm* form : forms)
        for (int page = 0; page < form->GetPageCount(); ++page)
            if (TQXMemo* memo = form->MemoOf(page))
                memos.push_back(memo);
    return memos;
}

// False only if input broke the pass off. A pass that failed to write still counts as ended, with
// the reason in the status bar.
bool TMainForm::SaveTempFiles()
{
    bool interrupted = false;
    WriteRecoverySet(zelvo::kRecoveryPassList, false, true, &interrupted);
    return !interrupted;
}

// Writes the copies under new names first and commits the list last, so each early return leaves
// the previous list in force. The flag behind interrupted is only ever set to true here, so the
// caller has to start it at false; it tells an interruption from a failure, which both return
// false.
bool TMainForm::WriteRecoverySet(std::u16string_view listName, bool marker, bool stopOnInput, bool* interrupted)
{
    if (FSettingsFolder.empty())
        return false;
    const zelvo::RecoveryFolder folder(TempFolder());
    auto fail = [this](const QString& why) {
        statusBar()->showMessage(QStringLiteral("The recovery copies could not be written: %1").arg(why));
        return false;
    };
    std::string error;
    if (!folder.Ensure(&error))
        return fail(QString::fromStdString(error));
    // Names of this pass only: the set in force stays whole until the new list replaces it.
    const std::u16string pass =
        (QString::number(++FRecoveryPasses) + QLatin1Char('-') + QString::number(QDateTime::currentMSecsSinceEpoch(), 36))
            .toStdU16String();
    std::vector<zelvo::RecoveryRecord> records;
    for (TQXMemo* memo : RecoveryMemos()) {
        // Input is looked for before each document, so a pass stops between two copies and not in
        // the middle of one. The final save passes stopOnInput as false and runs through.
        if (stopOnInput && !FAutosave->IsUserIdle()) {
            if (interrupted)
                *interrupted = true;
            return false;
        }
        zelvo::RecoveryRecord record;
        record.path = memo->FilePath();
        record.modified = memo->Modified();
        record.stamp = memo->FileTimeStamp();
        // An unmodified document gets a record but no copy, and RestoreRecord then opens its file
        // from disk. The number in a copy's name counts the records so far, unmodified ones
        // included: after two of them, the next copy gets 2.
        if (record.modified) {
            record.name = zelvo::RecoveryCopyName(pass, static_cast<int>(records.size()), record.path);
            if (!memo->SaveToFile(folder.PathOf(record.name), false, false, true, true, {}, false, false, &error))
                return fail(QString::fromStdString(error));
        }
        records.push_back(std::move(record));
    }
    if (!folder.CommitSet(listName, records, marker, &error))
        return fail(QString::fromStdString(error));
    return true;
}

bool TMainForm::CrashSave(bool bQueryEndSession)
{
    // The set has to outlive this process, so clearing at exit is switched off before anything
    // else.
    FClearTempAtExit = false;
    FSettings->WriteBool(u"Window", u"Maximized", false);
    FSettings->WriteBool(u"Window", u"Minimized", false);
    // The switches are widened before the states are remembered, so that carets, folds and
    // bookmarks are kept for the restore even where the settings leave them out. The file memory
    // is written even if the recovery set failed.
    if (FFileQ)
        FFileQ->SetSwitches(RecoverySwitches(FFileMemorySwitches));
    for (TQXMemo* memo : RecoveryMemos())
        RememberFileState(memo);
    const bool written = WriteRecoverySet(zelvo::kRecoveryEndList, bQueryEndSession, false);
    WriteFileMemory();
    return written;
}

void TMainForm::ClearTempFolder()
{
    if (!FSettingsFolder.empty())
        zelvo::RecoveryFolder(TempFolder()).Clear();
}

void TMainForm::CrashOpenTimerTimer()
{
    // Stopped before the restore, as a prompt in there can wait a long time and the timer must not
    // fire into it. FCrashOpen takes over holding back the passes.
    CrashOpenTimer->stop();
    RestoreTempFiles();
    PageControl1Change();
}

void TMainForm::RestoreTempFiles()
{
    const zelvo::RecoveryFolder folder(TempFolder());
    const std::u16string list = FSettingsFolder.empty() ? std::u16string() : folder.ListToRestore();
    if (list.empty())
        return;
    FCrashOpen = true;
    // A set that ended with the session is restored without a question; only otherwise is the user
    // asked.
    if (!folder.EndedWithSession() &&
        Prompt(QString(),
               LanguageText(u"Messages", u"134",
                            u"Zelvo was not closed properly last time. Do you want to restore the documents of the "
                            u"last session?"),
               mbYes | mbNo, mtConfirmation) != mrYes) {
        // Declined: no list asks again; the copies stay until the next pass replaces the set.
        folder.FinishRestore({}, {});
        FCrashOpen = false;
        return;
    }
    // Widened before any file is opened, so that what CrashSave remembered is used while opening.
    // ApplyFileMemorySettings puts the user's choice back after the loop.
    if (FFileQ)
        FFileQ->SetSwitches(RecoverySwitches(FFileMemorySwitches));
    std::string error;
    // An unreadable list yields no records, so the loop does nothing. FinishRestore is then
    // skipped as well, and the error is shown instead.
    const auto bytes = zelvo::ReadFileBytes(list, &error);
    std::vector<std::u16string> restored;
    std::vector<zelvo::RecoveryRecord> left;
    for (const zelvo::RecoveryRecord& record : zelvo::ParseRecoveryList(bytes.value_or(std::string()))) {
        // A record that failed is kept only while its copy still exists. If the copy is gone too,
        // it lands in neither list, as another try would have nothing to read.
        if (RestoreRecord(record, folder))
            restored.push_back(record.name);
        else if (folder.Exists(record.name))
            left.push_back(record); // kept for another try
    }
    if (!bytes)
        statusBar()->showMessage(QString::fromStdString(error));
    else
        folder.FinishRestore(restored, left);
    ApplyFileMemorySettings();
    FCrashOpen = false;
}

// Without a copy, the file itself is opened, if it is there. With both, differing times let the
// user choose. In the remaining cases the copy is opened and dressed up as the original: path,
// time stamp, new-document state, tab caption and tooltip.
bool TMainForm::RestoreRecord(const zelvo::RecoveryRecord& record, const zelvo::RecoveryFolder& folder)
{
    const QString path = Q(record.path);
    // A new document's path is a bare name: never a file of the current folder.
    const bool fileExists = QDir::isAbsolutePath(path) && QFileInfo(path).isFile();
    OpenOptions options;
    options.bNoRecent = true;
    QString why;
    auto report = [this, &why](bool opened) {
        if (!opened && !why.isEmpty())
            statusBar()->showMessage(why);
        return opened;
    };
    if (!folder.Exists(record.name))
        return fileExists && report(OpenFile(path, zelvo::kCodePageAutoDetect, options, &why));
    zelvo::FileStamp stamp{record.stamp, -1};
    if (fileExists) {
        const zelvo::FileStamp onDisk = zelvo::FileStampOf(record.path);
        // A recorded time of 0 stands for no known time, so there is nothing to compare and no
        // question.
        if (record.stamp != 0 && zelvo::StampsDiffer(record.stamp, onDisk.time)) {
            const QString question =
                QFileInfo(path).fileName() + QStringLiteral("\r\n\r\n") +
                LanguageText(u"Messages", u"151",
                             u"The saved copy is older than the file on disk. Do you want to open the file from disk "
                             u"instead?");
            if (Prompt(QString(), question, mbYes | mbNo, mtConfirmation) == mrYes)
                return report(OpenFile(path, zelvo::kCodePageAutoDetect, options, &why));
        }
        // The list keeps the time to the millisecond; the document goes on from the file's own.
        stamp = onDisk;
    }
    // The copy is read as the document it stands for: its file's caret, folds and marks.
    options.sFilePath = path;
    if (!report(OpenFile(Q(folder.PathOf(record.name)), zelvo::kCodePageAutoDetect, options, &why)))
        return false;
    // The copy just opened is taken to be the tab in front, and the caption below goes to the
    // current page for the same reason.
    TQXMemo* memo = MemoHost() ? MemoHost()->Memo() : nullptr;
    if (!memo)
        return false;
    zelvo::SetFileStamp(*memo, stamp);
    memo->SetNewDocument(!QDir::isAbsolutePath(path));
    if (record.modified)
        memo->ClearAndSetModified(false, false);
    const int page = PageControl1->currentIndex();
    QString caption = QFileInfo(path).fileName();
    // A tab reads a single & as the mark of a shortcut letter. "R&D.txt" is set as "R&&D.txt" and
    // shows as "R&D.txt".
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    PageControl1->setTabText(page, caption);
    PageControl1->setTabToolTip(page, QDir::toNativeSeparators(path));
    return true;
}

// Fires once per start, as it stops its own timer. Starting the timer again before the five
// seconds are over begins them anew, so a burst of changes would end in one save.
void TMainForm::FileStatusTimerTimer()
{
    if (FSettings->ReadBool(u"EditorMisc", u"ReopenLastDoc", false))
        SaveSession();
    FileStatusTimer->stop();
}

void TMainForm::SaveSession()
{
    if (MemoHost())
        FSettings->WriteInteger(u"Window", u"LastPage", PageControl1->currentIndex());
    QStringList paths;
    for (int page = 0; page < GetPageCount(); ++page) {
        const TQXMemo* memo = MemoOf(page);
        // New documents have no file to reopen, and paths that are empty or begin with an asterisk
        // are left out too. The rest is stored as one text, such as "/a.txt|/b.txt".
        if (!memo || memo->DocumentState().FNewDocument)
            continue;
        const QString path = Q(memo->FilePath());
        if (!path.isEmpty() && !path.startsWith(QLatin1Char('*')))
            paths << path;
    }
    FSettings->WriteString(u"Window", u"OpenFiles", paths.join(QLatin1Char('|')).toStdU16String());
}

void TMainForm::ReopenSession()
{
    const QString files = Q(FSettings->ReadString(u"Window", u"OpenFiles", u""));
    OpenOptions options;
    options.bNoRecent = true;
    // Files that are gone are passed over in silence, while one that exists but fails to open
    // leaves its reason in the status bar.
    for (const QString& part : files.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        if (!part.startsWith(QLatin1Char('*')) && QFileInfo(part).isFile()) {
            QString why;
            if (!OpenFile(part, zelvo::kCodePageAutoDetect, options, &why))
                statusBar()->showMessage(why);
        }
    const int last = FSettings->ReadInteger(u"Window", u"LastPage", -1);
    // Fewer tabs may have opened than were saved, so the stored page is used only if it is in
    // range; the default of -1 leaves the current tab alone.
    if (last >= 0 && last < GetPageCount())
        PageControl1->setCurrentIndex(last);
    if (zelvo::QtMemoHost* host = MemoHost())
        host->setFocus();
}

// Returns whether the session may go on ending. Secondary windows are asked first, newest to
// oldest, and this one last, over a copy of the list so that a change to it cannot upset the loop.
bool TMainForm::SessionEnding(bool allowsInteraction)
{
    FSessionEnding = true;
    FClosingApplication = true;
    // The set first: whatever the answers, the next start has it.
    CrashSave(true);
    if (!allowsInteraction)
        return true;
    std::vector<TMainForm*> forms(FExtFormList.rbegin(), FExtFormList.rend());
    forms.push_back(this);
    for (TMainForm* form : forms)
        if (!form->CloseAllDocuments()) {
            // One refusal keeps the program running, so the flags set above and the one CrashSave
            // cleared are turned back, and the session-end marker is removed. The error code keeps
            // a missing marker from throwing.
            FSessionEnding = false;
            FClosingApplication = false;
            FClearTempAtExit = true;
            std::error_code ignored;
            std::filesystem::remove(zelvo::FileNameToNative(zelvo::RecoveryFolder(TempFolder()).PathOf(zelvo::kSessionEndMarker)), ignored);
            return false;
        }
    return true;
}

void TMainForm::EndOnSignal()
{
    // A session end that wrote the set already keeps it as the questions left it.
    if (!std::exchange(FSessionEnding, true))
        CrashSave(true);
    FClosingApplication = true;
    // No pass may replace the final set while the event loop winds down. The exit call at the end
    // only asks the loop to finish, so control still returns from here.
    if (TempSaveTimer)
        TempSaveTimer->stop();
    WriteClosingSettings();
    ReleaseInstanceGuard();
    QCoreApplication::exit(0);
}
