#include "editor/BackgroundThread.h"

#include "editor/QXMemo.h"
#include "platform/UiQueue.h"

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

void TBackgroundThread::Execute()
{
    using std::chrono::milliseconds;
    std::unique_lock lock(FMutex);
    while (!FTerminated) {
        if (FMemo->DocumentState().FClosing) {
            FTerminated = true;
            break;
        }
        if (Paused()) {
            FChanged.wait_for(lock, milliseconds(PauseMs), [this] { return FWake || FTerminated; });
            FWake = false;
            continue;
        }
        FRunning = true;
        lock.unlock();
        try {
            FMemo->RunBackgroundJobs(*this);
        } catch (...) {
            // A failed pass loses its own results only; the next tick starts afresh.
        }
        lock.lock();
        FRunning = false;
        FChanged.notify_all();
        FChanged.wait_for(lock, milliseconds(TickMs), [this] { return FWake || FTerminated; });
        FWake = false;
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
