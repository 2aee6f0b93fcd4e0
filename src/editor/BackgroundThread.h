#pragma once
// The editor's background analysis thread: its life, its pause and its hand-over of work
// to the user-interface thread. The analysis itself is the editor's (RunBackgroundJobs);
// this class only runs it, one job pass per tick, and keeps the protocol safe:
//
// - A halt is acknowledged. The editor sets its halt flag and WaitParked returns once the
//   thread is outside a job pass, so a bulk rewrite never overlaps a job. The thread
//   checks the flag and enters a pass under one mutex, so no pass starts after the wait.
// - A stop is a join. Stop marks the thread terminated and wakes it; Join (and the
//   destructor) wait until it has ended. A job pass polls ShouldYield and returns early.
// - Synchronized calls cannot deadlock against a waiting UI thread: a call still queued
//   when the UI thread halts or stops the thread is cancelled and never runs, and
//   SynchronizeMemo then returns false, upon which the job pass ends. A halt requested
//   from inside a synchronized call counts as parked at once (the thread is blocked until
//   the call returns); SynchronizeMemo returns false afterwards too.
// - Nothing queued by the thread runs after the thread object is gone: every queued call
//   checks a token that the destructor clears on the UI thread.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TQXCustomMemo;
class TElWideStringList;

namespace zelvo {
class UiQueue;
}

class TBackgroundThread {
public:
    static constexpr int TickMs = 20;   // between job passes while working
    static constexpr int PauseMs = 100; // between looks at the halt flag while halted

    // Created suspended: nothing runs until Start.
    TBackgroundThread(TQXCustomMemo* memo, TElWideStringList* tagsList, zelvo::UiQueue& queue);
    // Stops and joins. On the user-interface thread.
    ~TBackgroundThread();
    TBackgroundThread(const TBackgroundThread&) = delete;
    TBackgroundThread& operator=(const TBackgroundThread&) = delete;

    void Start();
    // Marks the thread terminated, cancels a pending synchronized call and wakes it.
    void Stop();
    // Waits until the thread has ended; nothing when it never started.
    void Join();
    // Ends a tick or pause wait early (a resume, a new job request).
    void Wake();
    // Returns once no job pass runs (see the protocol above). On the UI thread.
    void WaitParked();

    bool Started() const { return FStarted; }
    bool Terminated() const { return FTerminated.load(); }
    // The thread has left its loop (stopped, or stopped itself when the editor closed).
    bool Finished() const { return FFinished.load(); }
    // True while the thread is inside a job pass.
    bool Running() const { return FRunning.load(); }
    // For job passes: return at once (halt, binary mode, closing or stop requested).
    bool ShouldYield() const;

    // From the thread: runs Method on the UI thread and returns when it has run. False, with
    // Method not run, when the thread is not in a job pass, is halted or is stopping; false
    // also when the editor halted the thread while Method ran. The job pass must return
    // at once on false. Asked on the UI thread while a pass runs, Method runs at once.
    bool SynchronizeMemo(std::function<void()> Method);
    // From the thread: Method runs later on the UI thread, unless this thread object is
    // gone by then.
    void QueueMemo(std::function<void()> Method);

    TElWideStringList* TagsList() const { return FTagsList; }
    TQXCustomMemo* Memo() const { return FMemo; }

    // The termination event, raised on the UI thread after the thread ended. Bound and
    // unbound on the UI thread only.
    std::function<void(TBackgroundThread* Sender)> FOnTerminate;

    // Quiet ticks per job, counted by the job passes and reset by the editor's requests.
    std::atomic<int> CodeCounter{0};
    std::atomic<int> TodoCounter{0};
    std::atomic<int> SpellCounter{0};
    std::atomic<int> TagCounter{0};
    std::atomic<int> FoldCounter{0};
    std::atomic<bool> FRunning{false};

private:
    struct SyncCall;
    struct Token {
        bool alive = true; // read and cleared on the UI thread only
    };

    void Execute();
    bool Paused() const;
    // Under FMutex: cancels the pending synchronized call; true unless it is running.
    bool CancelPendingSync();

    TQXCustomMemo* FMemo;
    TElWideStringList* FTagsList;
    zelvo::UiQueue& FQueue;
    std::shared_ptr<Token> FToken;
    std::thread FThread;
    bool FStarted = false;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};

    mutable std::mutex FMutex;
    std::condition_variable FChanged; // FRunning fell, the thread ended, or a wake-up
    bool FWake = false;
    std::shared_ptr<SyncCall> FSync; // the synchronized call the thread waits for
};
