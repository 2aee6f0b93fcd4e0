// Converting 10 MB of real Markdown (the Markdown files of /usr/share/doc, made by
// bench/markdown-files.sh) to HTML in safe mode, from UTF-8 to UTF-8 as zelvo-markdown does,
// beside the outside converters of the same dialect on the same text in the same run:
//   markdown.10MB          the CommonMark engine beside `cmark` (safe by default) converting
//                          the text from a file, a whole process;
//   markdown_md4c.10MB     the same conversion beside md4c's HTML renderer in this process
//                          (its library, loaded at run time), with the same extensions
//                          (tables, strikethrough, autolinks) and raw HTML read as text;
//   markdown_classic.10MB  the classic dialect beside discount's `markdown -f nohtml`, a
//                          whole process converting the file; discount writes the same
//                          typographic entities for quotes and dashes as the classic dialect.
#include "markdown/MarkdownCommonMark.h"
#include "markdown/MarkdownDaringFireball.h"
#include "platform/Utf8.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string& SourcePath()
{
    static const std::string path = [] {
        const std::string file = std::string(ZELVO_BUILD_DIR) + "/markdown/real-10MB.md";
        const auto script = std::filesystem::path(ZELVO_SOURCE_DIR) / "bench" / "markdown-files.sh";
        // The script makes the file once and installs the outside converters when missing.
        const std::string line = "'" + script.string() + "' '" + file + "' > /dev/null";
        if (std::system(line.c_str()) != 0)
            return std::string();
        return file;
    }();
    return path;
}

const std::string& Source()
{
    static const std::string text = [] {
        std::ifstream file(SourcePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }();
    return text;
}

bool HaveSource(benchmark::State& state)
{
    if (!Source().empty())
        return true;
    state.SkipWithError("no Markdown: bench/markdown-files.sh failed");
    return false;
}

// Processor seconds (user and system) of this process, or of its finished children. Times
// are compared as processor time: the machines these run on are shared, and a converter
// that waits for a processor has not worked longer. Each side is one thread.
double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ChildrenSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Source().size()));
}

void CommonMarkOurs(benchmark::State& state)
{
    if (!HaveSource(state))
        return;
    for (auto _ : state) {
        const double start = ProcessSeconds();
        const std::string html =
            zelvo::Utf16ToUtf8(TCommonMarkEngine::process(zelvo::Utf8ToUtf16(Source()), true));
        benchmark::DoNotOptimize(html.data());
        state.SetIterationTime(ProcessSeconds() - start);
    }
    SetBytes(state);
}

void ClassicOurs(benchmark::State& state)
{
    if (!HaveSource(state))
        return;
    for (auto _ : state) {
        const double start = ProcessSeconds();
        TMarkdownDaringFireball processor;
        const std::string html = zelvo::Utf16ToUtf8(processor.process(zelvo::Utf8ToUtf16(Source())));
        benchmark::DoNotOptimize(html.data());
        state.SetIterationTime(ProcessSeconds() - start);
    }
    SetBytes(state);
}

// An outside converter as a whole process on the file, its output thrown away.
void ToolFloor(benchmark::State& state, const char* command)
{
    if (!HaveSource(state))
        return;
    const std::string line = std::string(command) + " '" + SourcePath() + "' > /dev/null";
    for (auto _ : state) {
        const double start = ChildrenSeconds();
        if (std::system(line.c_str()) != 0)
            state.SkipWithError(("failed: " + line).c_str());
        state.SetIterationTime(ChildrenSeconds() - start);
    }
    SetBytes(state);
}

void CmarkFloor(benchmark::State& state)
{
    ToolFloor(state, "cmark");
}

void DiscountFloor(benchmark::State& state)
{
    ToolFloor(state, "markdown -f nohtml");
}

// md4c's flags (md4c.h): permissive URL, e-mail and www autolinks, tables, strikethrough,
// and no HTML blocks or spans.
constexpr unsigned kMd4cFlags = 0x0004 | 0x0008 | 0x0400 | 0x0100 | 0x0200 | 0x0020 | 0x0040;
using Md4cHtml = int (*)(const char*, unsigned, void (*)(const char*, unsigned, void*), void*, unsigned,
                         unsigned);

void Md4cFloor(benchmark::State& state)
{
    if (!HaveSource(state))
        return;
    static void* const library = dlopen("libmd4c-html.so.0", RTLD_NOW);
    const auto html = library ? reinterpret_cast<Md4cHtml>(dlsym(library, "md_html")) : nullptr;
    if (!html) {
        state.SkipWithError("no md4c: libmd4c-html.so.0 (Debian libmd4c-html0) did not load");
        return;
    }
    const std::string& source = Source();
    for (auto _ : state) {
        const double start = ProcessSeconds();
        std::string out;
        out.reserve(source.size() + source.size() / 4);
        const auto append = [](const char* text, unsigned size, void* data) {
            static_cast<std::string*>(data)->append(text, size);
        };
        if (html(source.data(), static_cast<unsigned>(source.size()), append, &out, kMd4cFlags, 0) != 0)
            state.SkipWithError("md4c failed");
        benchmark::DoNotOptimize(out.data());
        state.SetIterationTime(ProcessSeconds() - start);
    }
    SetBytes(state);
}

} // namespace

BENCHMARK(CommonMarkOurs)
    ->Name("markdown.10MB/ours")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CmarkFloor)
    ->Name("markdown.10MB/floor")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CommonMarkOurs)
    ->Name("markdown_md4c.10MB/ours")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Md4cFloor)
    ->Name("markdown_md4c.10MB/floor")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ClassicOurs)
    ->Name("markdown_classic.10MB/ours")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DiscountFloor)
    ->Name("markdown_classic.10MB/floor")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
