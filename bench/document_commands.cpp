// The commands that rewrite the whole document, each on the loaded document with its undo
// record (NAME/ours), beside the same rewrite made by its engine alone on the document's text
// held in memory (NAME/floor): what the editor adds around the engine (reading the rows,
// putting the new ones in, the undo record) shows as the ratio, which should stay below 2.
// The inputs are generated once into the temporary folder, 20 MB each and the JSON line 50 MB;
// loading them into the editor is not timed, nor reading the text for the floors.
// Each timed step starts from the same state of the heap: the memory freed before it is
// given back to the system first. A step after another that left tens of megabytes of freed
// blocks reuses their pages, where the same step after a step that left none takes fresh pages
// the kernel must clear: the ratios moved two- and threefold with the order of the benchmarks.
// Processor time is the process's (the editor's own thread included). Run with
// --benchmark_enable_random_interleaving --benchmark_repetitions=10 and take the least time.
#include "BenchEditor.h"
#include "BenchSourceText.h"
#include "BenchTempFolder.h"

#include "commands/JsonFormat.h"
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoReplace.h"
#include "textbuf/QXUniUtils.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kBytes = 20'000'000;

const std::string& Folder()
{
    static const zelvo::bench::TempFolder folder("zelvo-bench-document-commands");
    return folder.Path();
}

std::string Write(const std::string& name, const std::string& text)
{
    const std::string p = Folder() + "/" + name;
    std::ofstream(p, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return p;
}

const std::string& SourceFile()
{
    static const std::string path = [] {
        return Write("source.txt", zelvo::bench::SourceLikeText(kBytes));
    }();
    return path;
}

// Paragraphs of 3 to 12 lines of 40 to 200 characters, a blank line between them.
const std::string& ProseFile()
{
    static const std::string path = [] {
        std::mt19937 rng(17);
        std::string text;
        text.reserve(kBytes + 2048);
        const char* words[] = {"the",  "quick", "brown", "fox,", "jumps",
                               "over", "a",     "lazy",  "dog.", "again;"};
        while (text.size() < kBytes) {
            const unsigned lines = 3 + rng() % 10;
            for (unsigned l = 0; l < lines; ++l) {
                const std::size_t length = 40 + rng() % 160, start = text.size();
                while (text.size() - start < length) {
                    text += words[rng() % (sizeof words / sizeof *words)];
                    text += ' ';
                }
                text.back() = '\n';
            }
            text += '\n';
        }
        return Write("prose.txt", text);
    }();
    return path;
}

// One line of JSON, 50 MB: an array of small objects with strings, numbers and nested arrays.
const std::string& JsonFile()
{
    static const std::string path = [] {
        constexpr std::size_t jsonBytes = 50'000'000;
        std::mt19937 rng(23);
        std::string text = "[";
        text.reserve(jsonBytes + 256);
        while (text.size() < jsonBytes) {
            if (text.size() > 1)
                text += ',';
            text += "{\"id\":" + std::to_string(rng() % 100000) + ",\"name\":\"item " +
                    std::to_string(rng() % 1000) +
                    "\",\"tags\":[\"a\",\"b\"],\"on\":true,\"v\":[1,2,{\"x\":null}]}";
        }
        text += "]";
        return Write("data.json", text);
    }();
    return path;
}

// Lines of five comma-separated fields of 1 to 12 letters each.
const std::string& CsvFile()
{
    static const std::string path = [] {
        std::string text;
        for (std::mt19937 rng(29); text.size() < kBytes;) {
            for (int field = 0; field < 5; ++field) {
                if (field > 0)
                    text += ',';
                text.append(1 + rng() % 12, static_cast<char>('a' + rng() % 26));
            }
            text += '\n';
        }
        return Write("table.csv", text);
    }();
    return path;
}

std::unique_ptr<TQXMemo> Load(zelvo::HeadlessControlHost& host, const std::string& path)
{
    auto memo = std::make_unique<TQXMemo>(host);
    memo->Lines()->LoadFromFile(path);
    memo->GetInternalUndoList()->Clear();
    return memo;
}

// The heap's freed memory given back to the system before a timed step.
void FreshHeap()
{
    malloc_trim(0);
}

// The command on the freshly loaded document (the load untimed).
void RunOurs(benchmark::State& state, const std::string& path, const std::function<void(TQXMemo&)>& command)
{
    zelvo::bench::TimeAfterOnLoadedFile(
        state, path, [](TQXMemo&) { FreshHeap(); }, command);
}

// The engine on the document's text, LF between lines, as the editor holds it.
void RunEngine(benchmark::State& state, const std::string& path,
               const std::function<std::u16string(const std::u16string&)>& engine)
{
    std::u16string text;
    {
        zelvo::HeadlessControlHost host;
        text = Load(host, path)->MemoTextLF();
    }
    for (auto _ : state) {
        state.PauseTiming();
        FreshHeap();
        state.ResumeTiming();
        std::u16string out = engine(text);
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        out = {};
        state.ResumeTiming();
    }
}

// Each line of Text (LF breaks) handed to Line with the output it appends to.
std::u16string EachLine(const std::u16string& Text,
                        const std::function<void(std::u16string_view Line, std::u16string& Out)>& Line)
{
    std::u16string out;
    out.reserve(Text.size() + Text.size() / 4);
    std::size_t start = 0;
    for (;;) {
        std::size_t end = Text.find(u'\n', start);
        const bool last = end == std::u16string::npos;
        if (last)
            end = Text.size();
        Line(std::u16string_view(Text).substr(start, end - start), out);
        if (last)
            break;
        out += u'\n';
        start = end + 1;
    }
    return out;
}

void JsonPrettyPrint_ours(benchmark::State& state)
{
    RunOurs(state, JsonFile(), [](TQXMemo& memo) { memo.acnJSONPrettyPrint(true); });
}

void JsonPrettyPrint_floor(benchmark::State& state)
{
    RunEngine(state, JsonFile(), [](const std::u16string& text) { return zelvo::FormatJSON(text); });
}

void UpperCase_ours(benchmark::State& state)
{
    RunOurs(state, SourceFile(), [](TQXMemo& memo) {
        memo.SelectAll(false);
        memo.acnUpperCase();
    });
}

void UpperCase_floor(benchmark::State& state)
{
    RunEngine(state, SourceFile(),
              [](const std::u16string& text) { return TQXUniUtils::QXWideUppercase(text); });
}

void TabsToSpaces_ours(benchmark::State& state)
{
    RunOurs(state, SourceFile(), [](TQXMemo& memo) {
        memo.SetTabSize(4);
        memo.acnConvertTabsToSpaces(false);
    });
}

void TabsToSpaces_floor(benchmark::State& state)
{
    RunEngine(state, SourceFile(), [](const std::u16string& text) {
        return EachLine(text, [](std::u16string_view line, std::u16string& out) {
            if (line.find(u'\t') == std::u16string_view::npos) {
                out += line;
                return;
            }
            bool changed = false;
            out += zelvo::ConvertLineTabs(zelvo::kRewriteTabsToSpaces, std::u16string(line), 4, changed);
        });
    });
}

void TrimTrailing_ours(benchmark::State& state)
{
    RunOurs(state, SourceFile(), [](TQXMemo& memo) { memo.acnRemoveTrailingWhiteSpaces(false); });
}

void TrimTrailing_floor(benchmark::State& state)
{
    RunEngine(state, SourceFile(), [](const std::u16string& text) {
        return EachLine(text, [](std::u16string_view line, std::u16string& out) {
            std::size_t end = line.size();
            while (end > 0 && WIsWhiteSpace(line[end - 1]))
                --end;
            out += line.substr(0, end);
        });
    });
}

// The breaks of a hard wrap at 80 characters: after the last blank within the margin, else
// at the margin.
void HardWrap_ours(benchmark::State& state)
{
    RunOurs(state, ProseFile(), [](TQXMemo& memo) { memo.SplitLinesAtColumn(true, 80, false); });
}

void HardWrap_floor(benchmark::State& state)
{
    RunEngine(state, ProseFile(), [](const std::u16string& text) {
        return EachLine(text, [](std::u16string_view line, std::u16string& out) {
            while (line.size() > 80) {
                std::size_t cut = line.find_last_of(u' ', 79);
                cut = cut == std::u16string_view::npos ? 80 : cut + 1;
                out += line.substr(0, cut);
                out += u'\n';
                line.remove_prefix(cut);
            }
            out += line;
        });
    });
}

// Every paragraph joined into one line, blank lines kept.
void Unwrap_ours(benchmark::State& state)
{
    RunOurs(state, ProseFile(), [](TQXMemo& memo) { memo.UnwrapLines(); });
}

void Unwrap_floor(benchmark::State& state)
{
    RunEngine(state, ProseFile(), [](const std::u16string& text) {
        std::u16string out;
        out.reserve(text.size());
        bool blank = true;
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find(u'\n', start);
            if (end == std::u16string::npos)
                end = text.size();
            const std::u16string_view line = std::u16string_view(text).substr(start, end - start);
            if (line.empty()) {
                out += u'\n';
                if (!blank)
                    out += u'\n';
                blank = true;
            } else {
                if (!blank)
                    out += u' ';
                out += line;
                blank = false;
            }
            start = end + 1;
        }
        return out;
    });
}

// Every line lined up at its commas with spaces, one at least after each comma (the command
// with a padding size of one, in the fixed cells of the headless surface).
void AlignColumns_ours(benchmark::State& state)
{
    RunOurs(state, CsvFile(), [](TQXMemo& memo) { memo.acnColumnAlignText(u",", false, false, 1); });
}

// The same padding in a plain pass: each column as wide as its widest field with its comma,
// plus one, the widths read in a first pass over the lines.
void AlignColumns_floor(benchmark::State& state)
{
    RunEngine(state, CsvFile(), [](const std::u16string& text) {
        std::vector<std::size_t> widths;
        for (std::size_t column = 0, from = 0; from < text.size();) {
            const std::size_t end = text.find_first_of(u",\n", from);
            if (end == std::u16string::npos)
                break;
            if (text[end] == u'\n') {
                column = 0;
            } else {
                if (widths.size() <= column)
                    widths.push_back(0);
                widths[column] = std::max(widths[column], end + 1 - from);
                ++column;
            }
            from = end + 1;
        }
        return EachLine(text, [&](std::u16string_view line, std::u16string& out) {
            for (std::size_t column = 0, from = 0;; ++column) {
                const std::size_t comma = line.find(u',', from);
                if (comma == std::u16string_view::npos) {
                    out += line.substr(from);
                    break;
                }
                out += line.substr(from, comma + 1 - from);
                out.append(widths[column] + 1 - (comma + 1 - from), u' ');
                from = comma + 1;
            }
        });
    });
}

} // namespace

BENCHMARK(JsonPrettyPrint_ours)
    ->Name("JsonPrettyPrint/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();
BENCHMARK(JsonPrettyPrint_floor)
    ->Name("JsonPrettyPrint/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime();
BENCHMARK(UpperCase_ours)
    ->Name("UpperCase/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();
BENCHMARK(UpperCase_floor)
    ->Name("UpperCase/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime();
BENCHMARK(TabsToSpaces_ours)
    ->Name("TabsToSpaces/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();
BENCHMARK(TabsToSpaces_floor)
    ->Name("TabsToSpaces/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime();
BENCHMARK(TrimTrailing_ours)
    ->Name("TrimTrailing/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();
BENCHMARK(TrimTrailing_floor)
    ->Name("TrimTrailing/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime();
BENCHMARK(HardWrap_ours)
    ->Name("HardWrapDocument/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();
BENCHMARK(HardWrap_floor)
    ->Name("HardWrapDocument/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime();
BENCHMARK(Unwrap_ours)
    ->Name("UnwrapDocument/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();
BENCHMARK(Unwrap_floor)
    ->Name("UnwrapDocument/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime();
BENCHMARK(AlignColumns_ours)
    ->Name("AlignColumns/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();
BENCHMARK(AlignColumns_floor)
    ->Name("AlignColumns/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime();
