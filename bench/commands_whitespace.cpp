// The whole-document rewrites on a generated 100 MB source-like file, beside the outside tools
// that do the same work on the same file in the same run.
// WhitespaceTabsToSpaces: the editor's TABs-to-spaces command at tab width 4 on the loaded
// document (its undo record included); the floor is `expand -t 4` on the file.
// WhitespaceTrimTrailing: the editor's trailing white-space removal; the floor is one pass over
// the file's bytes, held in memory as the loaded document is, copying each line without its
// trailing blanks and TABs into one output buffer: the least work that result needs (a tool
// such as sed would add a regular expression per line). Loading the file into the editor is not
// timed, nor reading it for the floor; expand reads and writes the file, which the page cache
// holds after the first run.
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include "BenchSourceText.h"
#include "BenchTempFolder.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>

namespace {

constexpr std::size_t kFileBytes = 100'000'000;

const std::string& Folder()
{
    static const zelvo::bench::TempFolder folder("zelvo-bench-whitespace");
    return folder.Path();
}

// Lines of code indented with TABs (two of three) or spaces, a third of them ending in
// blanks, LF breaks.
const std::string& SourceFile()
{
    static const std::string path = [] {
        const std::string p = Folder() + "/source.txt";
        const std::string text = zelvo::bench::SourceLikeText(kFileBytes);
        std::ofstream(p, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        return p;
    }();
    return path;
}

struct Editor {
    zelvo::HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;

    Editor()
    {
        memo = std::make_unique<TQXMemo>(host);
        memo->SetTabSize(4);
        memo->Lines()->LoadFromFile(SourceFile());
        memo->GetInternalUndoList()->Clear();
    }
};

template <class Command> void RunOurs(benchmark::State& state, Command command)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<Editor>();
        state.ResumeTiming();
        command(*editor->memo);
        state.PauseTiming();
        state.counters["rows"] = editor->memo->Lines()->Count();
        state.counters["records"] = editor->memo->GetInternalUndoList()->Count();
        editor.reset();
        state.ResumeTiming();
    }
}

void RunTool(benchmark::State& state, const std::string& command)
{
    const std::string line = command + " '" + SourceFile() + "' > '" + Folder() + "/out.txt'";
    for (auto _ : state)
        if (std::system(line.c_str()) != 0)
            state.SkipWithError(("failed: " + command).c_str());
}

void WhitespaceTabsToSpaces_ours(benchmark::State& state)
{
    RunOurs(state, [](TQXMemo& memo) { memo.acnConvertTabsToSpaces(false); });
}

void WhitespaceTabsToSpaces_floor(benchmark::State& state)
{
    RunTool(state, "expand -t 4");
}

void WhitespaceTrimTrailing_ours(benchmark::State& state)
{
    RunOurs(state, [](TQXMemo& memo) { memo.acnRemoveTrailingWhiteSpaces(false); });
}

void WhitespaceTrimTrailing_floor(benchmark::State& state)
{
    std::string in;
    {
        std::ifstream file(SourceFile(), std::ios::binary);
        in.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::string out;
    for (auto _ : state) {
        out.clear();
        out.reserve(in.size());
        size_t start = 0;
        while (start < in.size()) {
            size_t end = in.find('\n', start);
            const bool broken = end != std::string::npos;
            if (!broken)
                end = in.size();
            size_t keep = end;
            while (keep > start && (in[keep - 1] == ' ' || in[keep - 1] == '\t'))
                --keep;
            out.append(in, start, keep - start);
            if (broken)
                out += '\n';
            start = end + 1;
        }
        benchmark::DoNotOptimize(out.data());
    }
}

} // namespace

BENCHMARK(WhitespaceTabsToSpaces_ours)
    ->Name("WhitespaceTabsToSpaces/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(WhitespaceTabsToSpaces_floor)
    ->Name("WhitespaceTabsToSpaces/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(WhitespaceTrimTrailing_ours)
    ->Name("WhitespaceTrimTrailing/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(WhitespaceTrimTrailing_floor)
    ->Name("WhitespaceTrimTrailing/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
