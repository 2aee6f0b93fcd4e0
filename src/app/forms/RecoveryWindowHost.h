#pragma once
// What the recovery and session controller needs of its main window besides the basics (the
// window is its timers' parent, its state and status bar are read): the settings folder, its
// documents and opening one, the per-file memory, the start-up timers, and the window's end.
#include "app/WindowCustomize.h"
#include "platform/qt/WindowBasics.h"

#include <string>
#include <vector>

class QString;
class QTabWidget;
class QTimer;
class TQXMemo;

namespace zelvo {

class QtMemoHost;

class RecoveryWindowHost : public WindowBasics {
public:
    // A secondary window: the first one keeps the recovery set of the process.
    virtual bool IsExternalForm() const = 0;
    virtual const std::u16string& SettingsFolder() const = 0;
    // Opens a file into a tab, leaving the recent files as they are; a copy is read as the file
    // standsFor (when not empty) with that file's remembered state. False with the reason in why.
    virtual bool OpenWithoutRecent(const QString& path, const QString& standsFor, QString* why) = 0;
    virtual QTabWidget& Tabs() const = 0;
    virtual QtMemoHost* ActiveHost() const = 0;
    virtual TQXMemo* MemoOfPage(int page) const = 0;
    // Every document of the process: this window's, then its secondary windows'.
    virtual std::vector<TQXMemo*> RecoveryMemos() const = 0;
    // The window's refresh for its active tab.
    virtual void RefreshActiveTab() = 0;
    // The per-file memory: what it keeps, a document's state into it, and the memory written.
    virtual const zelvo::FileMemorySwitches& FileMemorySwitches() const = 0;
    virtual void SetFileMemorySwitches(const zelvo::FileMemorySwitches& switches) = 0;
    virtual void ApplyFileMemorySettings() = 0;
    virtual void RememberFileState(TQXMemo* memo) = 0;
    virtual void WriteFileMemory() = 0;
    // The start-up timers: crash recovery first, then the last session.
    virtual QTimer& CrashOpenTimer() const = 0;
    virtual QTimer& LastOpenTimer() const = 0;
    // The questions about every document of every window, the newest secondary window first;
    // False when one was cancelled.
    virtual bool CloseAllWindowsDocuments() = 0;
    virtual void SetClosingApplication(bool closing) = 0;
    virtual void WriteClosingSettings() = 0;
    virtual void ReleaseInstanceGuard() = 0;
};

} // namespace zelvo
