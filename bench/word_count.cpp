// The word count of a generated 100 MB prose file loaded into the editor (the counts the
// word-count window shows first, and those with the word list), beside `wc -w` on the same
// file in the same run. Loading the file is not timed; the count changes nothing, so one
// load serves every run.
#include "BenchEditor.h"
#include "BenchProse.h"

#include "commands/WordCount.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

zelvo::bench::LoadedEditor& Editor()
{
    static zelvo::bench::LoadedEditor editor(zelvo::bench::ProseFile());
    return editor;
}

void Count(benchmark::State& state, bool bAddWords)
{
    TQXMemo& memo = *Editor().memo;
    TWordCountData data;
    for (auto _ : state) {
        zelvo::WordList list;
        data = TWordCountData{};
        memo.acnWordCount(data, list, bAddWords);
        benchmark::DoNotOptimize(data);
        state.counters["distinct"] = static_cast<double>(list.words.size());
    }
    state.counters["words"] = data.nWords;
}

void WordCount_ours(benchmark::State& state)
{
    Count(state, false);
}

void WordCountList_ours(benchmark::State& state)
{
    Count(state, true);
}

void WordCount_floor(benchmark::State& state)
{
    zelvo::bench::TimeShellLine(state, "LC_ALL=C wc -w '" + zelvo::bench::ProseFile() + "' > /dev/null",
                                "failed: wc");
}

} // namespace

BENCHMARK(WordCount_ours)->Name("WordCount/ours")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(WordCount_floor)->Name("WordCount/floor")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(WordCountList_ours)->Name("WordCountList/ours")->Unit(benchmark::kMillisecond)->Iterations(1);
