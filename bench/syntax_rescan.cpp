// A full rescan of a C header's row states: every row scanned from the state of the row
// above and its state stored, as the background rescan does after a change at the top. The floor is a
// plain pass over the same rows that only counts the quote and comment characters, the least
// any scan must look at. A 24 MB header of the kind generated register maps are (macro rows
// under comment blocks) is generated, unless ZELVO_BENCH_HEADER names a real one.
#include "BenchHeader.h"
#include "BenchMemory.h"
#include "CSyntax.h"
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

struct Header {
    zelvo::HeadlessControlHost host;
    TQXCustomMemoStyles set;
    std::unique_ptr<TQXMemo> memo;
    Header()
    {
        memo = std::make_unique<TQXMemo>(host);
        memo->FontChanged();
        zelvo::test::SetCLexicalRules(set);
        memo->Options().FStyles = &set;
        memo->Lines()->SetCodePage(1252);
        memo->Lines()->LoadFromFile(zelvo::bench::HeaderPath(), true, nullptr);
    }
};

Header& Doc()
{
    static Header doc;
    return doc;
}

void SyntaxRescan24MB_ours(benchmark::State& state)
{
    TQXMemo& memo = *Doc().memo;
    const int rows = memo.Lines()->Count();
    // What the first rescan of the freshly loaded rows leaves resident (stored states, row
    // attributes it gave out); the later ones find both in place.
    const std::size_t before = zelvo::bench::ResidentBytes(true);
    double grown = -1;
    for (auto _ : state) {
        memo.ClearLineStyles();
        // Row by row from the cleared state, each state stored on its row.
        TStyle style;
        TQXCustomMemo::ClearStyle(style, true);
        for (int r = 0; r < rows; ++r) {
            memo.GetUpLineStyle(r, 0, -1, style, true);
            memo.SetLineStyle(r, style);
        }
        if (grown < 0) {
            state.PauseTiming();
            grown = static_cast<double>(zelvo::bench::ResidentBytes(true)) - static_cast<double>(before);
            state.ResumeTiming();
        }
    }
    bool cached = false;
    memo.GetLineStyle(rows - 1, cached);
    if (!cached)
        state.SkipWithError("the last row's state was not stored");
    state.counters["rows"] = rows;
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["first_rescan_resident_MB"] = grown / 1e6;
}

void SyntaxRescan24MB_floor(benchmark::State& state)
{
    const TQXMemoStrings& lines = *Doc().memo->Lines();
    const int rows = lines.Count();
    for (auto _ : state) {
        std::size_t marks = 0;
        for (int i = 0; i < rows; ++i)
            for (const char16_t c : lines.View(i))
                marks += c == u'"' || c == u'\'' || c == u'/' || c == u'*';
        benchmark::DoNotOptimize(marks);
    }
    state.counters["rows"] = rows;
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(SyntaxRescan24MB_ours)->Name("SyntaxRescan24MB/ours")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SyntaxRescan24MB_floor)
    ->Name("SyntaxRescan24MB/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
