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
//
// The thread works in ticks: a job pass every 20 ms while it works, a look every 100 ms
// while it idles (halted, binary mode, a key held, tabs being rearranged), and every half
// second while its editor is not the one the window shows. Each pass runs at most one job,
// chosen by the per-job tick counters below and the editor's requests (see RunBackgroundJobs).
//
// Once QuietTicks ticks have gone by with nothing come that may give it work (the editor
// counts input, edits, caret moves and requests in its FThreadWork and calls WorkCame), and
// no rescan is pending, every job due since has had its pass: the thread waits on its
// condition until work comes, a stop or a wake-up, and an idle window costs no tick. An editor
// the window does not show waits so with a rescan pending too: it runs no job until it is
// shown, and showing it is work that wakes it.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class TQXCustomMemo;
class TElWideStringList;

namespace zelvo {
class UiQueue;

// How the thread waits between passes. The waits end early once Woken holds (a stop, a
// wake-up); tests hand in waits that do not sleep, so that passes follow each other at once.
class ThreadWaits {
public:
    virtual ~ThreadWaits() = default;
    // Called with Lock held on Changed's mutex; returns with it held.
    virtual void Wait(std::unique_lock<std::mutex>& Lock, std::condition_variable& Changed, int Ms,
                      const std::function<bool()>& Woken);
    // Waits with no time-out until Woken holds; the same locking.
    virtual void Park(std::unique_lock<std::mutex>& Lock, std::condition_variable& Changed,
                      const std::function<bool()>& Woken);
};
} // namespace zelvo

class TBackgroundThread {
public:
    static constexpr int TickMs = 20;      // between job passes while working
    static constexpr int PauseMs = 100;    // between looks at the halt flag while idle
    static constexpr int StartMs = 500;    // before the first look
    static constexpr int InactiveMs = 500; // after a tick of an editor that is not shown
    // Ticks with nothing come before the thread waits for work: more than the largest job
    // threshold (the tag tree's, 86), so that every job due after the last change has run.
    static constexpr int QuietTicks = 100;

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
    // Job passes begun since the thread started (the first is 1).
    int Passes() const { return FPasses.load(); }
    // Work came (FThreadWork moved): a parked thread takes up its ticks again. Any thread.
    void WorkCame();
    // True while the thread waits for work.
    bool Parked() const { return FParked.load(); }
    // How the thread waits from now on; null: real time.
    void SetWaits(std::shared_ptr<zelvo::ThreadWaits> Waits);
    // From a job pass: the thread ends after it (a halt found where the thread stops).
    void EndAfterPass() { FEndAfterPass = true; }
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

    // Quiet ticks per job: each active pass that ran its job to the end counts one on every
    // counter, a job resets its own, and the editor's requests reset theirs.
    std::atomic<int> CodeCounter{0};
    std::atomic<int> TodoCounter{0};
    std::atomic<int> SpellCounter{0};
    std::atomic<int> TagCounter{0};
    std::atomic<int> FoldCounter{0};
    std::atomic<int> FoldHighlightCounter{10}; // due 10 ticks earlier than its kin
    std::atomic<int> BraceHighlightCounter{0};
    std::atomic<int> WordHighlightCounter{0};
    std::atomic<int> CheckTagCounter{0};
    // The tag-tree job's threshold: low until the document's first tree is built.
    std::atomic<int> TagCounterMax{10};
    // The first tag tree of the thread's life is still to be handed over.
    std::atomic<bool> FNew{true};
    std::atomic<bool> FRunning{false};
    // Step 9 of a pass: one tick on every counter, the editor's repaint counter too.
    void CountTick();

    // What the caret jobs last handed over (editor/QXMemoCaretJobs.cpp), touched by this
    // thread only: a new thread's first results differ from these and are handed over.
    struct CaretJobResults {
        int leftX = 0, leftY = 0, rightX = 0, rightY = 0; // the bracket pair around the caret
        std::u16string word;                              // the word in the caret's method
        int methodStart = -1, methodEnd = -1;
        int foldLine = -1, foldStart = -1, foldEnd = -1; // the caret row and its fold
    };
    CaretJobResults CaretJobs;

private:
    struct SyncCall;
    struct Token {
        bool alive = true; // read and cleared on the UI thread only
    };

    void Execute();
    bool Paused() const;
    // Halted, binary, a key held, or the tabs being rearranged: the pass does nothing.
    bool Idle() const;
    void Wait(std::unique_lock<std::mutex>& lock, int ms);
    // Under FMutex: waits until work came after Seen (the editor's FThreadWork), a wake-up or
    // a stop.
    void Park(std::unique_lock<std::mutex>& lock, std::uint64_t Seen);
    void ResetCounters();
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
    std::shared_ptr<SyncCall> FSync;            // the synchronized call the thread waits for
    std::shared_ptr<zelvo::ThreadWaits> FWaits; // under FMutex
    std::atomic<int> FPasses{0};
    std::atomic<bool> FEndAfterPass{false};
    std::atomic<bool> FParked{false};
};
