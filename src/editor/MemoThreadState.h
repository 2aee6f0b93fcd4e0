#pragma once
// The editor control's side of its background thread: whether the thread is halted, which
// analyses it should run, and the editor's own lock. The thread reads these flags while the
// UI thread writes them, hence the atomics. The control inherits this part; callers read it
// through TQXCustomMemo::ThreadState() and change it through SuspendThread and the
// SetUpdate... setters.
#include <atomic>
#include <mutex>

struct MemoThreadState {
    std::atomic<bool> FHaltBkThread{true};
    std::atomic<bool> FUpdateCodeExplorer{true};
    std::atomic<bool> FUpdateSpelling{false};
    std::atomic<bool> FUpdateCodeExplorerTags{false};
    std::atomic<bool> FUpdateFolding{false};
    std::atomic<bool> FDoThreadInvalidate{false};
    std::recursive_mutex FLock; // the editor's lock (LockGuard)
};
