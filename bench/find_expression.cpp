// An expression find next that finds nothing, from the start of the generated 24 MB C header
// to its end, beside `grep -c -E` counting the lines that hold the same pattern in the same
// file: both read the whole text once. The search goes over windows of lines as find next
// does, never over the document as one text.
#include "search/SearchState.h"

#include "BenchEditor.h"
#include "BenchHeader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Register names with a suffix the header never has.
constexpr char kPattern[] = "REG[0-9]+_FIELD[0-9]+__(MASK|LATCH)";

using Editor = zelvo::bench::LoadedEditor;

Editor& TheEditor()
{
    static Editor e(zelvo::bench::HeaderPath());
    return e;
}

void Report(benchmark::State& state)
{
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(zelvo::bench::HeaderPath()));
}

void BM_FindExpression_ours(benchmark::State& state)
{
    Editor& e = TheEditor();
    zelvo::SearchHost host;
    host.ActiveMemo = [&e] { return e.memo.get(); };
    zelvo::WindowSearch search(std::move(host));
    const std::string pattern = kPattern;
    search.FFindText.assign(pattern.begin(), pattern.end());
    search.FFindOptions = frRegExp | frDownward | frCase;
    for (auto _ : state) {
        state.PauseTiming();
        e.memo->SetCursor(0, 0, false);
        state.ResumeTiming();
        if (search.RegExFindDown(*e.memo) != 0)
            state.SkipWithError("the expression was found");
    }
    state.counters["rows"] = e.memo->Lines()->Count();
    Report(state);
}

void BM_FindExpression_floor(benchmark::State& state)
{
    const std::string command =
        std::string("grep -c -E -- '") + kPattern + "' '" + zelvo::bench::HeaderPath() + "'";
    for (auto _ : state) {
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) {
            state.SkipWithError("grep did not run");
            break;
        }
        char out[64] = {};
        const bool read = std::fgets(out, sizeof out, pipe) != nullptr;
        // grep exits with 1 when no line matches: what is expected here.
        if (::pclose(pipe) == -1 || !read || std::atoi(out) != 0) {
            state.SkipWithError("grep found the expression or did not run");
            break;
        }
    }
    Report(state);
}

BENCHMARK(BM_FindExpression_ours)->Name("find_expression/ours")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindExpression_floor)
    ->Name("find_expression/floor")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
