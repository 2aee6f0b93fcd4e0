// The background thread's processor time for one typed key on a large highlighted C document:
// the document loaded and every job settled, then keys typed one at a time through the
// editor's key path, the thread left to run every job the key starts until it parks again,
// and the processor time the thread spent in between (its own clock, read at the end of each
// job pass). Median and worst over the keys. The document is the one ZELVO_KEYS_FILE names,
// build/kernel/c20000.txt (bench/kernel-files.sh) where present, or else a generated 120 MB
// C-like file with TODO and NOTE comments. The floor is no measured work but the goal line:
// 10 ms of the thread's time per key. Beside ours, the same keys with the TODO list read from
// every row on each pass (as it was read before it kept its entries) as the counter whole_ms.
#include "BenchProcessorTime.h"
#include "BenchTempFolder.h"
#include "CSyntax.h"

#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kKeys = 21;

double ThreadCpuMs()
{
    return zelvo::bench::ThreadSeconds() * 1e3;
}

// A C-like text of about Bytes bytes, a function after another, every seventh with a TODO.
void WriteGenerated(const fs::path& path, std::size_t Bytes)
{
    const std::string body = "(struct device *dev, int flags)\n{\n\tint i;\n\n"
                             "\tfor (i = 0; i < flags; i++) {\n\t\tif (dev->id == i)\n\t\t\treturn -EINVAL;\n"
                             "\t\tpr_info(\"step %d\\n\", i); /* NOTE: noisy */\n\t}\n\treturn 0;\n}\n\n";
    std::ofstream out(path, std::ios::binary);
    for (int f = 0; static_cast<std::size_t>(out.tellp()) < Bytes; ++f)
        out << "/*\n * Function " << f << " does its work.\n"
            << (f % 7 == 0 ? " * TODO: check the flags\n" : "") << " */\nstatic int work_" << f << body;
}

// The tick before each job pass cut short: a key's jobs run at once and the thread parks
// after its quiet ticks without waiting for the clock (the ticks' passes are counted).
struct NoTickWaits : zelvo::ThreadWaits {
    void Wait(std::unique_lock<std::mutex>& Lock, std::condition_variable& Changed, int Ms,
              const std::function<bool()>& Woken) override
    {
        ThreadWaits::Wait(Lock, Changed, Ms == TBackgroundThread::TickMs ? 0 : Ms, Woken);
    }
};

// An editor whose TODO list can be made to read every row on each pass.
class KeyMemo : public TQXMemo {
public:
    using TQXMemo::TQXMemo;
    void ScanTodoList(TBackgroundThread& Thread) override
    {
        if (wholeTodo)
            ForgetTodoRows();
        TQXMemo::ScanTodoList(Thread);
    }
    std::atomic<bool> wholeTodo{false};
};

struct Document {
    zelvo::bench::TempFolder folder{"zelvo-bench-keys"};
    zelvo::HeadlessControlHost host;
    TQXCustomMemoStyles set;
    std::unique_ptr<KeyMemo> memo;
    std::atomic<double> lastCpuMs{0};

    Document()
    {
        fs::path path;
        if (const char* named = std::getenv("ZELVO_KEYS_FILE"))
            path = named;
        else if (fs::exists(fs::path(ZELVO_BUILD_DIR) / "kernel" / "c20000.txt"))
            path = fs::path(ZELVO_BUILD_DIR) / "kernel" / "c20000.txt";
        else
            WriteGenerated(path = fs::path(folder.Path()) / "big.c", std::size_t{120} << 20);
        TQXCustomMemo::SetDataFolder(u"");
        memo = std::make_unique<KeyMemo>(host);
        memo->FontChanged();
        host.SetBoundsRect({0, 0, 800, 600});
        zelvo::test::SetCBracketRules(set);
        // The thread highlights and folds with a set of its own, as a loaded document's does:
        // without it the thread's scans read no syntax at all.
        memo->Options().FStyles = &set;
        memo->Options().FStylesThread = &set;
        memo->Lines()->LoadFromFile(path.string(), true, nullptr);
        memo->SetHasLoaded(true);
        memo->Events().BkThreadJob = [this](TBackgroundThread&) { lastCpuMs = ThreadCpuMs(); };
        memo->SetIsActiveTab(true);
        memo->SuspendThread(false);
        memo->BkThread()->SetWaits(std::make_shared<NoTickWaits>());
        memo->SetTextCursor(0, std::min(1000, memo->Lines()->Count() - 1), true);
        Settle();
    }

    // Until the thread has parked with every hand-over run.
    void Settle()
    {
        const TBackgroundThread& thread = *memo->BkThread();
        const int passes = thread.Passes();
        while (thread.Passes() == passes || !thread.Parked()) {
            host.ManualQueue().Drain();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        host.ManualQueue().Drain();
    }

    // The thread's processor time for each of kKeys keys, sorted.
    std::vector<double> Keys()
    {
        std::vector<double> costs;
        for (int k = 0; k < kKeys; ++k) {
            const double before = lastCpuMs;
            char16_t key = u"todo x"[k % 6];
            memo->KeyPress(key);
            std::uint16_t up = 'A';
            memo->KeyUp(up, {});
            Settle();
            costs.push_back(lastCpuMs - before);
        }
        std::sort(costs.begin(), costs.end());
        return costs;
    }
};

Document& Doc()
{
    static Document doc;
    return doc;
}

void KeyThreadCpuOurs(benchmark::State& state)
{
    Document& doc = Doc();
    for (auto _ : state) {
        doc.memo->wholeTodo = true;
        const std::vector<double> whole = doc.Keys();
        doc.memo->wholeTodo = false;
        doc.Keys(); // the first pass after the whole reads reads every row once more
        const std::vector<double> ours = doc.Keys();
        state.SetIterationTime(ours[kKeys / 2] / 1e3);
        state.counters["median_ms"] = ours[kKeys / 2];
        state.counters["worst_ms"] = ours.back();
        state.counters["whole_ms"] = whole[kKeys / 2];
        state.counters["whole_worst_ms"] = whole.back();
        state.counters["rows"] = doc.memo->Lines()->Count();
    }
}
BENCHMARK(KeyThreadCpuOurs)
    ->Name("KeyThreadCpu/ours")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The goal line, not a measurement: 10 ms of the thread's time per key.
void KeyThreadCpuFloor(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(0.010);
}
BENCHMARK(KeyThreadCpuFloor)
    ->Name("KeyThreadCpu/floor")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
