// Hard wrap of a generated 100 MB file of long prose lines at column 80 (the whole document
// by character count, its undo record included), and the same document wrapped whole as word
// wrap is switched on with hard wrap at the margin, each beside `fold -s -w 80` on the same
// file in the same run; and the unwrap of the whole document (every line joined into its paragraph)
// beside `tr` turning the file's line breaks into spaces. Loading the file into the editor is not timed; the
// tool reads and writes the file, which the page cache holds after the first run. One 8 MB line
// of the same prose is broken at 80 as well, and its redo timed, beside `fold -s -w 80` on it:
// every piece of one long line must cost no more than a piece of a short one. The undo of
// that break is timed too, beside `tr` taking fold's breaks out of its output.
#include "BenchEditor.h"
#include "BenchProse.h"
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using zelvo::bench::ProseFile;

void HardWrap_ours(benchmark::State& state)
{
    zelvo::bench::TimeOnLoadedFile(state, ProseFile(),
                                   [](TQXMemo& memo) { memo.SplitLinesAtColumn(true, 80, false); });
}

// Word wrap switched on with hard wrap at the right margin (80): the whole document is laid
// out and every long line broken for real where its rows end, as one undo record.
void WrapAllHard_ours(benchmark::State& state)
{
    zelvo::bench::TimeOnLoadedFile(state, ProseFile(), [](TQXMemo& memo) {
        memo.SetRightMargin(80);
        memo.SetWrapAtRightMargin(true);
        memo.SetHardWrapAtRightMargin(true);
        memo.SetWordWrap(true);
    });
}

const std::string& OneLineFile()
{
    static const std::string path = [] {
        std::ifstream in(ProseFile(), std::ios::binary);
        std::string text(std::size_t{8} << 20, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
        for (char& c : text)
            if (c == '\n')
                c = ' ';
        const std::string p = (std::filesystem::temp_directory_path() / "zelvo-bench-one-line.txt").string();
        std::ofstream(p, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        return p;
    }();
    return path;
}

void HardWrapOneLine_ours(benchmark::State& state)
{
    zelvo::bench::TimeOnLoadedFile(state, OneLineFile(),
                                   [](TQXMemo& memo) { memo.SplitLinesAtColumn(true, 80, false); });
}

void HardWrapOneLineRedo_ours(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        zelvo::HeadlessControlHost host;
        auto memo = std::make_unique<TQXMemo>(host);
        memo->Lines()->LoadFromFile(OneLineFile());
        memo->SplitLinesAtColumn(true, 80, false);
        memo->Undo();
        state.ResumeTiming();
        memo->Redo();
        state.PauseTiming();
        state.counters["rows"] = memo->Lines()->Count();
        memo.reset();
        state.ResumeTiming();
    }
}

// The undo joins the pieces back into the one line: it was untimed set-up of the redo above
// until it was seen to take minutes (every piece counted the document's lines).
void HardWrapOneLineUndo_ours(benchmark::State& state)
{
    zelvo::bench::TimeAfterOnLoadedFile(
        state, OneLineFile(), [](TQXMemo& memo) { memo.SplitLinesAtColumn(true, 80, false); },
        [](TQXMemo& memo) { memo.Undo(); });
}

// The same join by the outside tools: fold's breaks of the line taken out again.
void HardWrapOneLineUndo_floor(benchmark::State& state)
{
    static const std::string folded = [] {
        const std::string p = OneLineFile() + ".folded";
        if (std::system(("fold -s -w 80 '" + OneLineFile() + "' > '" + p + "'").c_str()) != 0)
            return std::string();
        return p;
    }();
    if (folded.empty()) {
        state.SkipWithError("failed: fold");
        return;
    }
    zelvo::bench::TimeShellLine(state, "tr -d '\\n' < '" + folded + "' > /dev/null", "failed: tr");
}

void HardWrapOneLine_floor(benchmark::State& state)
{
    zelvo::bench::TimeShellLine(state, "fold -s -w 80 '" + OneLineFile() + "' > /dev/null", "failed: fold");
}

void Unwrap_ours(benchmark::State& state)
{
    zelvo::bench::TimeOnLoadedFile(state, ProseFile(), [](TQXMemo& memo) { memo.JoinAllLines(true); });
}

void Unwrap_floor(benchmark::State& state)
{
    zelvo::bench::TimeShellLine(state, "tr '\\n' ' ' < '" + ProseFile() + "' > /dev/null", "failed: tr");
}

void HardWrap_floor(benchmark::State& state)
{
    zelvo::bench::TimeShellLine(state, "fold -s -w 80 '" + ProseFile() + "' > /dev/null", "failed: fold");
}

} // namespace

BENCHMARK(HardWrap_ours)->Name("HardWrap/ours")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(HardWrap_floor)->Name("HardWrap/floor")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(WrapAllHard_ours)->Name("WrapAllHard/ours")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(HardWrap_floor)->Name("WrapAllHard/floor")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Unwrap_ours)->Name("Unwrap/ours")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Unwrap_floor)->Name("Unwrap/floor")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(HardWrapOneLine_ours)->Name("HardWrapOneLine/ours")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(HardWrapOneLine_floor)->Name("HardWrapOneLine/floor")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(HardWrapOneLineUndo_ours)
    ->Name("HardWrapOneLineUndo/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(HardWrapOneLineUndo_floor)
    ->Name("HardWrapOneLineUndo/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(HardWrapOneLineRedo_ours)
    ->Name("HardWrapOneLineRedo/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(HardWrapOneLine_floor)
    ->Name("HardWrapOneLineRedo/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
