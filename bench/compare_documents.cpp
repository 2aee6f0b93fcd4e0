// Two generated files of 200,000 source-like lines, the second with 1 % of its lines changed,
// added or removed at scattered places, loaded into two editors and compared as the compare
// mode does (every row hashed, the line comparison, both documents marked with placeholders
// and kinds), beside GNU diff on the same two files in the same run: both sides read the files,
// which the page cache holds after the first run. Beside the wall times, the processor time of
// each (`cpu_ms`, per comparison): ours, every thread of this process in the timed part (the
// loads' helpers and the compare's worker included); diff's, the whole child process.
#include "commands/CompareDocuments.h"
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"

#include "BenchProcessorTime.h"
#include "BenchTempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

constexpr int kLines = 200'000;

std::string SourceLine(std::mt19937& rng)
{
    static const char* words[] = {"value", "count", "index", "result", "buffer", "offset", "length", "item",
                                  "node",  "state", "next",  "first",  "last",   "size",   "flags",  "mode"};
    std::string line(static_cast<std::size_t>(rng() % 4) * 4, ' ');
    line += words[rng() % 16];
    line += " = ";
    line += words[rng() % 16];
    line += "[" + std::to_string(rng() % 1000) + "] + " + std::to_string(rng() % 100000) + ";";
    return line;
}

// The two files, made once per run.
const std::pair<std::string, std::string>& Files()
{
    static const std::pair<std::string, std::string> files = [] {
        const std::string& folder = zelvo::bench::FolderOf("zelvo-bench-compare");
        std::mt19937 rng(83);
        std::vector<std::string> a;
        for (int i = 0; i < kLines; ++i)
            a.push_back(SourceLine(rng));
        std::string textA, textB;
        for (const std::string& line : a) {
            textA += line + "\n";
            // One line in a hundred: changed, a new line before it, or gone.
            if (rng() % 100 != 0) {
                textB += line + "\n";
                continue;
            }
            switch (rng() % 3) {
            case 0:
                textB += line + " // changed\n";
                break;
            case 1:
                textB += SourceLine(rng) + "\n" + line + "\n";
                break;
            default:
                break;
            }
        }
        const std::string pa = folder + "/old.txt", pb = folder + "/new.txt";
        std::ofstream(pa, std::ios::binary) << textA;
        std::ofstream(pb, std::ios::binary) << textB;
        return std::pair{pa, pb};
    }();
    return files;
}

void Compare(benchmark::State& state, TDiffAlgorithm algorithm)
{
    const auto& [pa, pb] = Files();
    TQXCustomMemo::SetDataFolder(u"");
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        zelvo::HeadlessControlHost hostA, hostB;
        auto left = std::make_unique<TQXMemo>(hostA);
        auto right = std::make_unique<TQXMemo>(hostB);
        state.ResumeTiming();
        const double start = zelvo::bench::ProcessSeconds();
        left->Lines()->LoadFromFile(pa, true, nullptr);
        right->Lines()->LoadFromFile(pb, true, nullptr);
        zelvo::CompareOptions options;
        options.Algorithm = algorithm;
        if (!zelvo::CompareDocuments(*left, *right, options))
            state.SkipWithError("the comparison failed");
        cpu += zelvo::bench::ProcessSeconds() - start;
        state.PauseTiming();
        int kinds = 0;
        for (int i = 0; i < left->Lines()->Count(); ++i)
            kinds += left->Lines()->ReadLineAttribute(i).TextDiffKind > 0 ? 1 : 0;
        state.counters["rows"] = left->Lines()->Count();
        state.counters["changed_rows"] = kinds;
        right.reset();
        left.reset();
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = cpu * 1e3 / static_cast<double>(state.iterations());
}

void Compare_ours(benchmark::State& state)
{
    Compare(state, algNP);
}

void CompareMiddleSnake_ours(benchmark::State& state)
{
    Compare(state, algND);
}

void Compare_floor(benchmark::State& state)
{
    const auto& [pa, pb] = Files();
    const std::string command = "diff '" + pa + "' '" + pb + "' > /dev/null";
    const double start = zelvo::bench::ChildrenSeconds();
    for (auto _ : state) {
        const int status = std::system(command.c_str());
        // diff answers 1 when the files differ, as they do.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 1)
            state.SkipWithError("diff failed");
    }
    // The shell that starts diff is counted with it: a millisecond or two.
    state.counters["cpu_ms"] =
        (zelvo::bench::ChildrenSeconds() - start) * 1e3 / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(Compare_ours)->Name("compare_200k/ours")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Compare_floor)->Name("compare_200k/floor")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CompareMiddleSnake_ours)
    ->Name("compare_200k_middle_snake/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
