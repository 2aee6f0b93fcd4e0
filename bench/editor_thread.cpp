// How long the editor waits for its background thread: an acknowledged halt while the
// thread is busy, and closing an editor (stop and join) in the middle of a job. The floor
// is the same handshake between two bare threads: a flag, a condition variable and a join.
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The set-up of every round (starting the job, waiting for the thread to run) is untimed and
// outweighs the timed halt, so the rounds are counted rather than left to a minimum time.
constexpr int kRounds = 5000;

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
    for (auto _ : state) {
        state.PauseTiming();
        memo.SuspendThread(false);
        WaitUntilBusy(*memo.BkThread());
        state.ResumeTiming();
        memo.SuspendThread(true);
    }
}
BENCHMARK(ThreadHaltOurs)->Name("ThreadHalt/ours")->Iterations(kRounds);

// The bare handshake: the worker polls a flag in its busy loop and reports parking.
void ThreadHaltFloor(benchmark::State& state)
{
    std::mutex m;
    std::condition_variable cv;
    std::atomic<bool> halt{true}, stop{false};
    bool busy = false;
    std::thread worker([&] {
        while (!stop) {
            if (halt) {
                std::this_thread::yield();
                continue;
            }
            {
                std::lock_guard lock(m);
                busy = true;
            }
            while (!halt && !stop)
                std::this_thread::yield();
            {
                std::lock_guard lock(m);
                busy = false;
            }
            cv.notify_all();
        }
    });
    for (auto _ : state) {
        state.PauseTiming();
        halt = false;
        for (;;) {
            std::lock_guard lock(m);
            if (busy)
                break;
        }
        state.ResumeTiming();
        halt = true;
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return !busy; });
    }
    stop = true;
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
