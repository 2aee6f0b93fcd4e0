#include "editor/BackgroundThread.h"

#include "editor/QXMemo.h"
#include "platform/FreedMemory.h"
#include "platform/UiQueue.h"
#include "textbuf/OwnedMutex.h"

#include <chrono>

struct TBackgroundThread::SyncCall {
    enum State { Pending, Running, Done, Cancelled };
    std::mutex mutex;
    std::condition_variable changed;
    State state = Pending;
    std::function<void()> method;
};

TBackgroundThread::TBackgroundThread(TQXCustomMemo* memo, TElWideStringList* tagsList, zelvo::UiQueue& queue)
    : FMemo(memo), FTagsList(tagsList), FQueue(queue), FToken(std::make_shared<Token>())
{
}

TBackgroundThread::~TBackgroundThread()
{
    Stop();
    Join();
    FToken->alive = false;
}

void TBackgroundThread::Start()
{
    if (FStarted)
        return;
    FStarted = true;
    FThread = std::thread([this] { Execute(); });
}

void TBackgroundThread::Stop()
{
    {
        std::lock_guard lock(FMutex);
        FTerminated = true;
        FWake = true;
        CancelPendingSync();
    }
    FChanged.notify_all();
}

void TBackgroundThread::Join()
{
    if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id())
        FThread.join();
}

void TBackgroundThread::Wake()
{
    {
        std::lock_guard lock(FMutex);
        FWake = true;
    }
    FChanged.notify_all();
}

bool TBackgroundThread::CancelPendingSync()
{
    if (!FSync)
        return true;
    std::lock_guard lock(FSync->mutex);
    if (FSync->state == SyncCall::Pending)
        FSync->state = SyncCall::Cancelled;
    // Also wakes a thread whose call is running: on a stop it stops waiting for it.
    FSync->changed.notify_all();
    return FSync->state != SyncCall::Running;
}

void TBackgroundThread::WaitParked()
{
    if (!FStarted || FThread.get_id() == std::this_thread::get_id())
        return;
    std::unique_lock lock(FMutex);
    for (;;) {
        if (!FRunning)
            return;
        // Blocked in a synchronized call: a queued one is cancelled, so the thread wakes
        // and ends its pass; one that runs now runs on this very thread (the halt comes
        // from inside it), and the thread, blocked until it returns, counts as parked.
        if (FSync) {
            std::lock_guard callLock(FSync->mutex);
            if (FSync->state == SyncCall::Pending) {
                FSync->state = SyncCall::Cancelled;
                FSync->changed.notify_all();
            }
            if (FSync->state == SyncCall::Running)
                return;
        }
        FChanged.wait(lock);
    }
}

bool TBackgroundThread::Paused() const
{
    return FMemo->ThreadState().FHaltBkThread.load() || FMemo->DocumentState().FBinaryMode.load();
}

bool TBackgroundThread::ShouldYield() const
{
    return FTerminated.load() || FMemo->DocumentState().FClosing.load() || Paused();
}

bool TBackgroundThread::SynchronizeMemo(std::function<void()> Method)
{
    if (FThread.get_id() != std::this_thread::get_id()) {
        // Asked on the UI thread itself: queueing would wait for this very thread.
        if (!FRunning)
            return false;
        Method();
        return true;
    }
    auto call = std::make_shared<SyncCall>();
    call->method = std::move(Method);
    {
        std::lock_guard lock(FMutex);
        if (!FRunning || ShouldYield())
            return false;
        FSync = call;
    }
    FQueue.Post([call] {
        {
            std::lock_guard lock(call->mutex);
            if (call->state != SyncCall::Pending)
                return;
            call->state = SyncCall::Running;
        }
        struct Finish {
            SyncCall& c;
            ~Finish()
            {
                {
                    std::lock_guard lock(c.mutex);
                    c.state = SyncCall::Done;
                }
                c.changed.notify_all();
            }
        } finish{*call};
        call->method();
    });
    bool ran;
    {
        std::unique_lock lock(call->mutex);
        // A stop ends the wait even while Method runs: the UI thread may be destroying the
        // editor from inside Method and joining this thread.
        call->changed.wait(lock, [&] {
            return call->state == SyncCall::Done || call->state == SyncCall::Cancelled || FTerminated.load();
        });
        ran = call->state == SyncCall::Done;
    }
    std::lock_guard lock(FMutex);
    FSync.reset();
    return ran && !ShouldYield();
}

void TBackgroundThread::QueueMemo(std::function<void()> Method)
{
    FQueue.Post([token = FToken, method = std::move(Method)] {
        if (token->alive)
            method();
    });
}

void zelvo::ThreadWaits::Wait(std::unique_lock<std::mutex>& Lock, std::condition_variable& Changed, int Ms,
                              const std::function<bool()>& Woken)
{
    Changed.wait_for(Lock, std::chrono::milliseconds(Ms), Woken);
}

void zelvo::ThreadWaits::Park(std::unique_lock<std::mutex>& Lock, std::condition_variable& Changed,
                              const std::function<bool()>& Woken)
{
    Changed.wait(Lock, Woken);
}

void TBackgroundThread::WorkCame()
{
    // The editor moved its count before this look, and the thread sets FParked before it
    // reads the count: either it sees the new count or this sees it parked.
    if (!FParked.load())
        return;
    {
        std::lock_guard lock(FMutex);
        FWake = true;
    }
    FChanged.notify_all();
}

void TBackgroundThread::Park(std::unique_lock<std::mutex>& lock, std::uint64_t Seen)
{
    static zelvo::ThreadWaits realTime;
    zelvo::ThreadWaits& waits = FWaits ? *FWaits : realTime;
    FParked = true;
    waits.Park(lock, FChanged, [this, Seen] {
        return FWake || FTerminated || FMemo->ThreadState().FThreadWork.load() != Seen;
    });
    FParked = false;
    FWake = false;
}

void TBackgroundThread::SetWaits(std::shared_ptr<zelvo::ThreadWaits> Waits)
{
    {
        std::lock_guard lock(FMutex);
        FWaits = std::move(Waits);
        FWake = true;
    }
    FChanged.notify_all();
}

void TBackgroundThread::Wait(std::unique_lock<std::mutex>& lock, int ms)
{
    static zelvo::ThreadWaits realTime;
    zelvo::ThreadWaits& waits = FWaits ? *FWaits : realTime;
    waits.Wait(lock, FChanged, ms, [this] { return FWake || FTerminated; });
    FWake = false;
}

bool TBackgroundThread::Idle() const
{
    const MemoThreadState& t = FMemo->ThreadState();
    return Paused() || FMemo->InputState().FKeyIsDown.load() || t.FTabsUpdating.load();
}

void TBackgroundThread::ResetCounters()
{
    for (auto* counter : {&CodeCounter, &SpellCounter, &TodoCounter, &TagCounter, &FoldCounter,
                          &BraceHighlightCounter, &WordHighlightCounter, &CheckTagCounter})
        *counter = 0;
    FoldHighlightCounter = 10;
    TagCounterMax = 10;
    static_cast<MemoThreadState&>(*FMemo).InvalidateCounter = 0;
    FNew = true;
}

void TBackgroundThread::CountTick()
{
    for (auto* counter :
         {&CodeCounter, &FoldCounter, &SpellCounter, &TodoCounter, &TagCounter, &FoldHighlightCounter,
          &BraceHighlightCounter, &WordHighlightCounter, &CheckTagCounter})
        ++*counter;
    ++static_cast<MemoThreadState&>(*FMemo).InvalidateCounter;
}

void TBackgroundThread::Execute()
{
    // The jobs take the buffer's lock row by row: a key or a jump of the caret waiting for it
    // gets it at the next release.
    zelvo::OwnedRecursiveMutex::GiveWayOnThisThread(true);
    std::unique_lock lock(FMutex);
    Wait(lock, StartMs);
    ResetCounters();
    const std::atomic<std::uint64_t>& work = FMemo->ThreadState().FThreadWork;
    std::uint64_t seen = work.load();
    int quiet = 0; // ticks since work last came
    while (!FTerminated) {
        if (FMemo->DocumentState().FClosing) {
            FTerminated = true;
            break;
        }
        if (const std::uint64_t now = work.load(); now != seen) {
            seen = now;
            quiet = 0;
        } else if (quiet >= QuietTicks &&
                   (!FMemo->ThreadWorkPending() || !FMemo->ThreadState().FIsActiveTab)) {
            // What a large job freed goes back now that no job runs, outside the thread's own
            // lock (the user-interface thread halts and wakes the thread through it).
            lock.unlock();
            const bool returned = zelvo::ReturnFreedMemoryIfAsked();
            lock.lock();
            if (returned)
                continue;
            Park(lock, seen);
            quiet = 0;
            continue;
        }
        if (Idle()) {
            Wait(lock, PauseMs);
            if (FTerminated)
                break;
            ++CodeCounter;
            ++SpellCounter;
            ++quiet;
            continue;
        }
        Wait(lock, TickMs);
        if (FTerminated)
            break;
        // Halted during the wait: the next pass at once, nothing counted.
        if (Paused() || FMemo->DocumentState().FClosing)
            continue;
        // An editor the window does not show runs no job; its counters still move.
        if (!FMemo->ThreadState().FIsActiveTab) {
            Wait(lock, InactiveMs);
            if (FTerminated)
                break;
            CountTick();
            ++quiet;
            continue;
        }
        // The halt flag was read under FMutex: WaitParked sees this pass begin or not at all.
        FRunning = true;
        ++FPasses;
        lock.unlock();
        bool count = false;
        try {
            count = FMemo->RunBackgroundJobs(*this);
        } catch (...) {
            // A failed pass loses its own results only; the next pass starts afresh.
        }
        lock.lock();
        FRunning = false;
        FChanged.notify_all();
        if (FEndAfterPass) {
            FTerminated = true;
        } else if (count) {
            CountTick();
            ++quiet;
        }
    }
    FRunning = false;
    FFinished = true;
    FChanged.notify_all();
    lock.unlock();
    FQueue.Post([token = FToken, self = this] {
        if (token->alive && self->FOnTerminate)
            self->FOnTerminate(self);
    });
}
