// Soft-wrapping a whole document at 100 columns in a monospaced font, beside loading the same
// file into the same control: the wrap passes over every line once, as the load does.
// The document is the C concatenation that bench/kernel-files.sh makes (build/kernel/c20000.txt,
// or the file ZELVO_WRAP_FILE names) when it is there, else a generated 60 MB C-like file.
// Switching word wrap off again (every line joined back) is timed beside the load too.
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr std::size_t kGeneratedBytes = 60'000'000;
constexpr int kColumns = 100;

// C-like lines, most shorter than the wrap width, one in twelve well past it.
std::string GeneratedFile()
{
    const auto dir = std::filesystem::temp_directory_path() / ("zelvo-bench-wrap-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "source.c").string();
    std::mt19937 rng(11);
    const char* words[] = {"static", "int", "return", "value", "struct", "if", "(", ")", "{", "}", "=", "->",
                           "buffer_length", "count", "0x1f", ";", "/*", "*/", "const char *", "sizeof"};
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

// Loading the same file into the same control.
void BM_WrapDocument_floor(benchmark::State& state)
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
BENCHMARK(BM_WrapDocument_floor)->Name("unwrap_document/floor")->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
