// Reformat paragraph over the whole generated 100 MB prose file (BenchProse.h: its lines
// follow each other without blank lines, so the file is one paragraph) at column 80, its undo
// record included, beside `fmt -w 80` on the same file in the same run. Loading the file
// into the editor is not timed.
#include "BenchEditor.h"
#include "BenchProse.h"
#include "editor/QXMemo.h"

#include <benchmark/benchmark.h>

namespace {

using zelvo::bench::ProseFile;

void Reformat_ours(benchmark::State& state)
{
    zelvo::bench::TimeOnLoadedFile(state, ProseFile(), [](TQXMemo& memo) {
        memo.SelectAll(true);
        memo.acnReformatParagraph(0, 80, false, false);
    });
}

void Reformat_floor(benchmark::State& state)
{
    zelvo::bench::TimeShellLine(state, "fmt -w 80 '" + ProseFile() + "' > /dev/null", "failed: fmt");
}

} // namespace

BENCHMARK(Reformat_ours)->Name("Reformat/ours")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Reformat_floor)->Name("Reformat/floor")->Unit(benchmark::kMillisecond)->Iterations(2);
