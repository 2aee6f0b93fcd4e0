// Monitored log files follow their files; and the editors' events that the window answers
// itself: the wheel zoom, the hex view flipped by an undo, boolean settings, log-rule reports.
#include "app/LogTail.h"
#include "app/forms/DocumentTabBar.h"
#include "app/forms/MainForm.h"
#include "app/forms/ViewController.h"
#include "editor/EditorMessages.h"
#include "editor/MemoEventHandlers.h"
#include "editor/MemoFileRole.h"
#include "editor/MemoTextRole.h"
#include "editor/MemoViewRole.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"

#include <QFileSystemWatcher>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <exception>
#include <unordered_set>
#include <vector>

namespace {

// The fallback look at files the watcher does not report.
constexpr int kFollowTimerMs = 1000;

} // namespace

void TMainForm::StartFollowing(TQXMemo* memo)
{
    if (!memo || zelvo::FileRoleOf(*memo).FilePath().empty())
        return;
    zelvo::MemoTextRole& text = zelvo::TextRoleOf(*memo);
    zelvo::MemoFileRole& file = zelvo::FileRoleOf(*memo);
    if (!FLogWatcher) {
        FLogWatcher = new QFileSystemWatcher(this);
        // Changes come in bursts while a program writes: one follow for the burst.
        connect(FLogWatcher, &QFileSystemWatcher::fileChanged, this, [this] {
            if (std::exchange(FFollowQueued, true))
                return;
            QTimer::singleShot(0, this, [this] { FollowLogs(); });
        });
        FFollowTimer = new QTimer(this);
        FFollowTimer->setInterval(kFollowTimerMs);
        connect(FFollowTimer, &QTimer::timeout, this, [this] { FollowLogs(); });
    }
    // What was read at the load is where the follow goes on.
    FLogTails[memo] = std::make_unique<zelvo::LogTail>(
        file.FilePath(), text.Lines()->LoadedSize(), static_cast<int>(text.Lines()->SaveFormat().FCodePage));
    FLogWatcher->addPath(QString::fromStdU16String(file.FilePath()));
    FFollowTimer->start();
}

void TMainForm::FollowLogs()
{
    FFollowQueued = false;
    // Only editors still in this window's tabs are followed: closed and moved ones drop out.
    std::unordered_set<const TQXMemo*> present;
    for (int i = 0; i < PageControl1->count(); ++i) {
        TQXMemo* memo = MemoOf(i);
        if (!memo || !zelvo::FileRoleOf(*memo).MonitorLogFileMode())
            continue;
        const auto found = FLogTails.find(memo);
        if (found == FLogTails.end())
            continue;
        present.insert(memo);
        zelvo::LogTail& tail = *found->second;
        // A file replaced by a rotation is a new file to the watcher.
        const QString path = QString::fromStdU16String(tail.Path());
        if (!FLogWatcher->files().contains(path))
            FLogWatcher->addPath(path);
        try {
            std::u16string added;
            switch (tail.Poll(added)) {
            case zelvo::LogTail::Change::Grown:
                zelvo::FileRoleOf(*memo).AppendLogTail(added);
                break;
            case zelvo::LogTail::Change::Shrunk:
                zelvo::FileRoleOf(*memo).ReloadFile(false);
                tail.Restart(zelvo::TextRoleOf(*memo).Lines()->LoadedSize());
                zelvo::FileRoleOf(*memo).AppendLogTail({});
                break;
            case zelvo::LogTail::Change::None:
                break;
            }
        } catch (const std::exception& e) {
            statusBar()->showMessage(
                QStringLiteral("\"%1\" could not be followed: %2").arg(path, QString::fromUtf8(e.what())));
        }
    }
    std::vector<const TQXMemo*> gone;
    for (const auto& [memo, tail] : FLogTails)
        if (!present.count(memo))
            gone.push_back(memo);
    for (const TQXMemo* memo : gone)
        StopFollowing(memo);
}

void TMainForm::StopFollowing(const TQXMemo* memo)
{
    const auto tail = FLogTails.find(memo);
    if (tail == FLogTails.end())
        return;
    FLogWatcher->removePath(QString::fromStdU16String(tail->second->Path()));
    FLogTails.erase(tail);
    if (FLogTails.empty())
        FFollowTimer->stop();
}

void TMainForm::MemoMouseWheel(bool ctrl, int nLines, int step)
{
    if (FClosingApplication || nLines <= 0 || !ctrl || !FSettings)
        return;
    if (!FSettings->ReadBool(u"EditorMisc", u"AllowWheelZoom", true))
        return;
    FView->ZoomStep(step);
}

void TMainForm::ConnectShellEvents(TQXMemo* memo)
{
    zelvo::MemoViewRole& view = zelvo::ViewRoleOf(*memo);
    view.Events().OnMouseWheelUp = [this](TObject*, TShiftState shift, int nLines) {
        MemoMouseWheel((shift & ssCtrl) != 0, nLines, 1);
    };
    view.Events().OnMouseWheelDown = [this](TObject*, TShiftState shift, int nLines) {
        MemoMouseWheel((shift & ssCtrl) != 0, nLines, -1);
    };
    view.Events().OnMemoReadBooleanSetting = [this](TObject*, const std::u16string& section,
                                                    const std::u16string& key, bool& value, bool bDefault) {
        if (FSettings)
            value = FSettings->ReadBool(section, key, bDefault);
    };
    view.Events().OnMemoWriteBooleanSetting = [this](TObject*, const std::u16string& section,
                                                     const std::u16string& key, bool value) {
        if (FSettings)
            FSettings->WriteBool(section, key, value);
    };
    // A log rule the editor had to give up on (its expression fails on the text).
    view.Events().OnLogOutputEvent = [this](TObject*, const std::u16string& s) {
        statusBar()->showMessage(QString::fromStdU16String(s));
    };
    // The editor's debug lines are dropped: OnDebugWrite stays unassigned.
}
