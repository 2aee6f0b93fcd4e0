// How long the editor waits for its background thread: an acknowledged halt while the
// thread is busy, and closing an editor (stop and join) in the middle of a job. The floor
// is the same handshake between two bare threads: a flag, a condition variable and a join.
#include "editor/BackgroundThread.h"
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The set-up of every round (starting the job, waiting for the thread to run, a new editor for
// each close) is untimed and outweighs the timed halt, so the rounds are counted rather than
// left to a minimum time; a thousand give a steady mean, and on a busy machine, where every
// hand-over waits for a processor, 5,000 took over a minute.
constexpr int kRounds = 1000;

// The thread's tick before each job pass is untimed set-up: left to the clock, every round
// waited for it (20 ms), and the rounds took minutes where the halts they time take
// microseconds. Only that wait is cut short; the others stay real and end on a wake, as
// they do in the editor, and the halt still finds the thread in its job.
struct NoTickWaits : zelvo::ThreadWaits {
    void Wait(std::unique_lock<std::mutex>& Lock, std::condition_variable& Changed, int Ms,
              const std::function<bool()>& Woken) override
    {
        ThreadWaits::Wait(Lock, Changed, Ms == TBackgroundThread::TickMs ? 0 : Ms, Woken);
    }
};

void WithoutTicks(TBackgroundThread& thread)
{
    static const auto waits = std::make_shared<NoTickWaits>();
    thread.SetWaits(waits);
}

// A job pass that keeps working until told to yield, as a long scan would.
void BusyJob(TBackgroundThread& thread)
{
    while (!thread.ShouldYield())
        std::this_thread::yield();
}

void WaitUntilBusy(const TBackgroundThread& thread)
{
    while (!thread.Running())
        std::this_thread::yield();
}

void ThreadHaltOurs(benchmark::State& state)
{
    TQXCustomMemo::SetDataFolder(u"");
    zelvo::HeadlessControlHost host;
    TQXMemo memo(host);
    memo.Events().BkThreadJob = BusyJob;
    memo.SuspendThread(false);
    WithoutTicks(*memo.BkThread());
    memo.SuspendThread(true);
    for (auto _ : state) {
        state.PauseTiming();
        memo.SuspendThread(false);
        WaitUntilBusy(*memo.BkThread());
        state.ResumeTiming();
        memo.SuspendThread(true);
    }
}
BENCHMARK(ThreadHaltOurs)->Name("ThreadHalt/ours")->Iterations(kRounds);

// The bare handshake: the worker polls a flag in its busy loop and reports parking. Halted, it
// sleeps on the condition variable until resumed, as the editor's thread does (a worker that
// spun there kept a processor from the round's untimed set-up and made the rounds slow).
void ThreadHaltFloor(benchmark::State& state)
{
    std::mutex m;
    std::condition_variable cv;
    std::atomic<bool> halt{true}, stop{false};
    bool busy = false;
    std::thread worker([&] {
        std::unique_lock lock(m);
        while (!stop) {
            if (halt) {
                cv.wait(lock, [&] { return !halt || stop; });
                continue;
            }
            busy = true;
            lock.unlock();
            cv.notify_all();
            while (!halt && !stop)
                std::this_thread::yield();
            lock.lock();
            busy = false;
            cv.notify_all();
        }
    });
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::unique_lock lock(m);
            halt = false;
            cv.notify_all();
            cv.wait(lock, [&] { return busy; });
        }
        state.ResumeTiming();
        halt = true;
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return !busy; });
    }
    {
        std::lock_guard lock(m);
        stop = true;
    }
    cv.notify_all();
    worker.join();
}
BENCHMARK(ThreadHaltFloor)->Name("ThreadHalt/floor")->Iterations(kRounds);

void CloseMidJobOurs(benchmark::State& state)
{
    TQXCustomMemo::SetDataFolder(u"");
    zelvo::HeadlessControlHost host;
    for (auto _ : state) {
        state.PauseTiming();
        auto memo = std::make_unique<TQXMemo>(host);
        memo->Events().BkThreadJob = BusyJob;
        memo->SuspendThread(false);
        WithoutTicks(*memo->BkThread());
        WaitUntilBusy(*memo->BkThread());
        state.ResumeTiming();
        memo.reset();
    }
}
BENCHMARK(CloseMidJobOurs)->Name("CloseMidJob/ours")->Iterations(kRounds);

void CloseMidJobFloor(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::atomic<bool> stop{false}, busy{false};
        std::thread worker([&] {
            busy = true;
            while (!stop)
                std::this_thread::yield();
        });
        while (!busy)
            std::this_thread::yield();
        state.ResumeTiming();
        stop = true;
        worker.join();
    }
}
BENCHMARK(CloseMidJobFloor)->Name("CloseMidJob/floor")->Iterations(kRounds);

} // namespace
