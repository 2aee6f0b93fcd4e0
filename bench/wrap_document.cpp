// Soft-wrapping a whole document at 100 columns in a monospaced font, beside one plain pass over
// the same rows that finds the same kind of breaks: per line, columns counted with TABs
// expanded, and at each overflow a break after the last blank within the 20 characters before
// the margin (else at the margin), every row's length kept in one reused vector. That is the
// least work the wrap's row table needs; the load of the document is timed for neither.
// The document is the C concatenation that bench/kernel-files.sh makes (build/kernel/c20000.txt,
// or the file ZELVO_WRAP_FILE names) when it is there, else a generated 60 MB C-like file.
// Switching word wrap off again (every line joined back) is timed beside the load of the file.
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kGeneratedBytes = 60'000'000;
constexpr int kColumns = 100;

// C-like lines, most shorter than the wrap width, one in twelve well past it.
std::string GeneratedFile()
{
    const auto dir =
        std::filesystem::temp_directory_path() / ("zelvo-bench-wrap-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "source.c").string();
    std::mt19937 rng(11);
    const char* words[] = {"static",
                           "int",
                           "return",
                           "value",
                           "struct",
                           "if",
                           "(",
                           ")",
                           "{",
                           "}",
                           "=",
                           "->",
                           "buffer_length",
                           "count",
                           "0x1f",
                           ";",
                           "/*",
                           "*/",
                           "const char *",
                           "sizeof"};
    std::string text;
    text.reserve(kGeneratedBytes + 512);
    while (text.size() < kGeneratedBytes) {
        text.append(rng() % 3, '\t');
        const int n = rng() % 12 == 0 ? 30 + static_cast<int>(rng() % 60) : static_cast<int>(rng() % 10);
        for (int i = 0; i < n; ++i) {
            text += words[rng() % std::size(words)];
            text += ' ';
        }
        text += '\n';
    }
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return path;
}

const std::string& Document()
{
    static const std::string path = [] {
        if (const char* named = std::getenv("ZELVO_WRAP_FILE"))
            return std::string(named);
        const auto kernel = std::filesystem::path(ZELVO_BUILD_DIR) / "kernel" / "c20000.txt";
        if (std::filesystem::exists(kernel))
            return kernel.string();
        return GeneratedFile();
    }();
    return path;
}

// A control as wide as kColumns visible columns, with the document loaded.
struct Editor {
    Editor()
    {
        TQXCustomMemo::SetDataFolder(u"");
        memo = std::make_unique<TQXMemo>(host);
        memo->FontChanged();
        memo->SetScrollBars(ssNone);
        memo->CalcSetGutterWidth();
        for (int width = 200; width < 4000 && memo->VisiblePosCount() != kColumns; ++width)
            host.SetBoundsRect({0, 0, width, 600});
    }
    void Load()
    {
        memo->Lines()->LoadFromFile(Document(), true, nullptr);
        memo->SetHasLoaded(true);
    }
    zelvo::HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;
};

void Report(benchmark::State& state, const Editor& e)
{
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(Document()));
    state.counters["rows"] = e.memo->Lines()->Count();
}

// The whole document wrapped at 100 columns.
void BM_WrapDocument_ours(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Editor e;
        e.Load();
        state.ResumeTiming();
        e.memo->SetWordWrap(true);
        state.PauseTiming();
        Report(state, e);
        state.ResumeTiming();
    }
}

// The same breaks found by a plain pass over the document's rows.
void BM_WrapDocument_floor(benchmark::State& state)
{
    Editor e;
    e.Load();
    std::vector<std::u16string> lines(static_cast<size_t>(e.memo->Lines()->Count()));
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i] = e.memo->Lines()->Get(static_cast<int>(i));
    const int tab = std::max(e.memo->TextHostState().FTabSize, 1);
    e.memo.reset();
    std::vector<int> lengths;
    lengths.reserve(lines.size() * 2);
    for (auto _ : state) {
        lengths.clear();
        for (const std::u16string& line : lines) {
            const int n = static_cast<int>(line.size());
            int start = 0, column = 0, lastBlank = -1;
            for (int i = 0; i < n; ++i) {
                const char16_t c = line[static_cast<size_t>(i)];
                column = c == u'\t' ? (column / tab + 1) * tab : column + 1;
                if (c == u' ' || c == u'\t')
                    lastBlank = i;
                if (column > kColumns) {
                    const int end = lastBlank >= start && i - lastBlank < 20 ? lastBlank + 1 : i;
                    lengths.push_back(end - start);
                    start = end;
                    column = 0;
                    lastBlank = -1;
                    for (int k = start; k <= i; ++k)
                        column =
                            line[static_cast<size_t>(k)] == u'\t' ? (column / tab + 1) * tab : column + 1;
                }
            }
            lengths.push_back(n - start);
        }
        benchmark::DoNotOptimize(lengths.data());
    }
    state.counters["rows"] = static_cast<double>(lengths.size());
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(Document()));
}

// Joining every row back: the floor is the load of the same file into the same control, which
// builds the unwrapped row table the join ends with.
void BM_UnwrapDocument_floor(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Editor e;
        state.ResumeTiming();
        e.Load();
        state.PauseTiming();
        Report(state, e);
        state.ResumeTiming();
    }
}

// Every wrapped line joined back into one row.
void BM_UnwrapDocument_ours(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Editor e;
        e.Load();
        e.memo->SetWordWrap(true);
        state.ResumeTiming();
        e.memo->SetWordWrap(false);
        state.PauseTiming();
        Report(state, e);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_WrapDocument_ours)->Name("wrap_document/ours")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrapDocument_floor)->Name("wrap_document/floor")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnwrapDocument_ours)->Name("unwrap_document/ours")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnwrapDocument_floor)
    ->Name("unwrap_document/floor")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

} // namespace
