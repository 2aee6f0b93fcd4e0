// Converting 10 MB of Markdown to HTML in safe mode, beside the outside converters of the same
// dialect on the same text in the same run. Two texts, each made once by
// bench/markdown-files.sh: real Markdown (the repository's README and documentation files,
// then the Markdown files of /usr/share/doc), and the kernel's documentation (its
// Documentation/*.rst files read as Markdown, most of it code):
//   markdown.10MB              zelvo-markdown converting the real Markdown as a whole process,
//                              as a user runs it (it reads the file, converts and writes the
//                              HTML), beside `cmark` (safe by default) doing the same;
//   markdown_kernel_docs.10MB  the same two on the kernel's documentation;
//   markdown_md4c.10MB         the CommonMark engine in this process (UTF-8 in and out, as
//                              zelvo-markdown converts) beside md4c's HTML renderer in this
//                              process (its library, loaded at run time), with the same
//                              extensions (tables, strikethrough, autolinks) and raw HTML read
//                              as text;
//   markdown_md4c_kernel_docs.10MB  the same two on the kernel's documentation;
//   markdown_emphasis_run.800KB  zelvo-markdown and `cmark` as whole processes on 400 000 "*",
//                              an "a" and 400 000 "*" (each pair of marks one level of strong
//                              emphasis);
//   markdown_classic.10MB      `zelvo-markdown --dialect classic` beside discount's
//                              `markdown -f nohtml`, each a whole process converting the file;
//                              discount writes the same typographic entities for quotes and
//                              dashes as the classic dialect.
// Then both engines on inputs made to defeat them, each at a size and at twice it (below).
#include "markdown/MarkdownCommonMark.h"
#include "markdown/MarkdownDaringFireball.h"
#include "platform/Utf8.h"

#include "BenchProcessorTime.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The file bench/markdown-files.sh makes once (with option, when given), installing the outside
// converters when missing; empty when it failed.
std::string MadeFile(const char* name, const char* option)
{
    const std::string file = std::string(ZELVO_BUILD_DIR) + "/markdown/" + name;
    const auto script = std::filesystem::path(ZELVO_SOURCE_DIR) / "bench" / "markdown-files.sh";
    const std::string line = "'" + script.string() + "' " + option + " '" + file + "' > /dev/null";
    if (std::system(line.c_str()) != 0)
        return std::string();
    return file;
}

const std::string& SourcePath()
{
    static const std::string path = MadeFile("real-10MB.md", "");
    return path;
}

const std::string& KernelDocsPath()
{
    static const std::string path = MadeFile("kernel-docs-10MB.md", "--kernel-docs");
    return path;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

const std::string& Source()
{
    static const std::string text = ReadFile(SourcePath());
    return text;
}

const std::string& KernelDocs()
{
    static const std::string text = ReadFile(KernelDocsPath());
    return text;
}

bool HaveSource(benchmark::State& state, const std::string& source)
{
    if (!source.empty())
        return true;
    state.SkipWithError("no Markdown: bench/markdown-files.sh failed");
    return false;
}

// The emphasis run's file, made once in the build directory.
const std::string& EmphasisRunPath()
{
    static const std::string path = [] {
        const auto folder = std::filesystem::path(ZELVO_BUILD_DIR) / "markdown";
        std::filesystem::create_directories(folder);
        const std::string file = (folder / "emphasis-run-800KB.md").string();
        const std::string text = std::string(400'000, '*') + "a" + std::string(400'000, '*');
        std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        return file;
    }();
    return path;
}

// Times are compared as processor time: a converter that waits for a processor has not worked
// longer. Each side is one thread.
using zelvo::bench::ChildrenSeconds;
using zelvo::bench::ProcessSeconds;

void SetBytes(benchmark::State& state, const std::string& source)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

// Where an in-process side gathers its HTML: made and touched before the clock starts, and
// emptied for each conversion. Made afresh in each, its 13 MB of new pages went to whichever
// side ran first in the process (twice: mapped at first, then taken from the heap once the
// allocator had raised its threshold for mapping), a cost of neither converter, at 20 us a
// page fault on this machine.
std::string GatherBuffer(const std::string& source)
{
    std::string html(source.size() + source.size() / 4, '\0');
    html.clear();
    return html;
}

// The CommonMark engine in this process, as zelvo-markdown converts: UTF-8 in, the HTML
// handed out in UTF-8 pieces, here gathered into one text.
void CommonMarkOurs(benchmark::State& state, const std::string& (*text)())
{
    const std::string& source = text();
    if (!HaveSource(state, source))
        return;
    std::string html = GatherBuffer(source);
    for (auto _ : state) {
        const double start = ProcessSeconds();
        html.clear();
        TCommonMarkEngine::processUtf8(source, true, false,
                                       [&html](std::string_view piece) { html += piece; });
        benchmark::DoNotOptimize(html.data());
        state.SetIterationTime(ProcessSeconds() - start);
    }
    SetBytes(state, source);
}

// A converter as a whole process on the file, its output thrown away, run through the shell
// alike for ours and for the outside tools.
void WholeProcess(benchmark::State& state, const std::string& command, const std::string& path)
{
    if (path.empty()) {
        state.SkipWithError("no Markdown: bench/markdown-files.sh failed");
        return;
    }
    const std::string line = command + " '" + path + "' > /dev/null";
    for (auto _ : state) {
        const double start = ChildrenSeconds();
        if (std::system(line.c_str()) != 0)
            state.SkipWithError(("failed: " + line).c_str());
        state.SetIterationTime(ChildrenSeconds() - start);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

// zelvo-markdown of this build, quoted for the shell.
std::string MarkdownTool()
{
    return "'" + std::string(ZELVO_BUILD_DIR) + "/zelvo-markdown'";
}

void RealOurs(benchmark::State& state)
{
    WholeProcess(state, MarkdownTool(), SourcePath());
}

void RealCmark(benchmark::State& state)
{
    WholeProcess(state, "cmark", SourcePath());
}

void KernelDocsOurs(benchmark::State& state)
{
    WholeProcess(state, MarkdownTool(), KernelDocsPath());
}

void KernelDocsCmark(benchmark::State& state)
{
    WholeProcess(state, "cmark", KernelDocsPath());
}

void EmphasisRunOurs(benchmark::State& state)
{
    WholeProcess(state, MarkdownTool(), EmphasisRunPath());
}

void EmphasisRunCmark(benchmark::State& state)
{
    WholeProcess(state, "cmark", EmphasisRunPath());
}

void ClassicOurs(benchmark::State& state)
{
    WholeProcess(state, MarkdownTool() + " --dialect classic", SourcePath());
}

void DiscountFloor(benchmark::State& state)
{
    WholeProcess(state, "markdown -f nohtml", SourcePath());
}

// md4c's flags (md4c.h): permissive URL, e-mail and www autolinks, tables, strikethrough,
// and no HTML blocks or spans.
constexpr unsigned kMd4cFlags = 0x0004 | 0x0008 | 0x0400 | 0x0100 | 0x0200 | 0x0020 | 0x0040;
using Md4cHtml = int (*)(const char*, unsigned, void (*)(const char*, unsigned, void*), void*, unsigned,
                         unsigned);

void Md4cFloor(benchmark::State& state, const std::string& (*text)())
{
    const std::string& source = text();
    if (!HaveSource(state, source))
        return;
    static void* const library = dlopen("libmd4c-html.so.0", RTLD_NOW);
    const auto html = library ? reinterpret_cast<Md4cHtml>(dlsym(library, "md_html")) : nullptr;
    if (!html) {
        state.SkipWithError("no md4c: libmd4c-html.so.0 (Debian libmd4c-html0) did not load");
        return;
    }
    std::string out = GatherBuffer(source);
    for (auto _ : state) {
        const double start = ProcessSeconds();
        out.clear();
        const auto append = [](const char* text, unsigned size, void* data) {
            static_cast<std::string*>(data)->append(text, size);
        };
        if (html(source.data(), static_cast<unsigned>(source.size()), append, &out, kMd4cFlags, 0) != 0)
            state.SkipWithError("md4c failed");
        benchmark::DoNotOptimize(out.data());
        state.SetIterationTime(ProcessSeconds() - start);
    }
    SetBytes(state, source);
}

// Inputs made to defeat a converter, each converted at a size and at twice that size: work
// in proportion to the input doubles, a pass that grows with its square quadruples. The
// CommonMark cases are the pathological inputs of cmark's own test suite (runs of "*", "_",
// "[", "`", "<", nested ">", unclosed links and comments); the classic ones are those that
// made earlier versions of the classic dialect quadratic or worse, fuzzing's among them.
//   markdown_growth.NAME/ours          the CommonMark engine at twice the size, beside
//   markdown_growth.NAME/floor         cmark converting the same text as a whole process;
//   markdown_classic_growth.NAME/ours  the classic dialect at twice the size (no floor).
// The counter `doubling` is the time at twice the size over the time at the size (each the
// least of the runs): about 2 for linear work, 4 for quadratic. A benchmark whose doubling
// exceeds 3 reports an error with both times, so a quadratic pass cannot go unnoticed.
struct TGrowthCase {
    const char* name;
    std::size_t units; // the size the case doubles from, in repetitions of its pattern
    std::string (*make)(std::size_t units);
    // Whether cmark converts it beside the engine: the cmark of Debian 12 (0.30.2) is itself
    // quadratic on images in brackets (26 s at 600 kB), no floor there.
    bool cmarkFloor;
};

std::string Repeat(std::string_view part, std::size_t count)
{
    std::string text;
    text.reserve(part.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += part;
    return text;
}

// Runs of grave accents of every length from 1 to 200 after an "e", 4 * units characters.
std::string GraveRuns(std::size_t units)
{
    std::string text;
    for (std::size_t length = 1; text.size() < 4 * units; length = length % 200 + 1)
        text += "e" + std::string(length, '`');
    return text;
}

const std::vector<TGrowthCase>& CommonMarkGrowthCases()
{
    static const std::vector<TGrowthCase> cases = {
        {"nested_strong_emphasis", 12'500,
         [](std::size_t n) { return Repeat("*a **a ", n) + "b" + Repeat(" a** a*", n); }, true},
        {"emphasis_closers", 50'000, [](std::size_t n) { return Repeat("a_ ", n); }, true},
        {"emphasis_openers", 50'000, [](std::size_t n) { return Repeat("_a ", n); }, true},
        {"link_closers", 50'000, [](std::size_t n) { return Repeat("a]", n); }, true},
        {"link_openers", 50'000, [](std::size_t n) { return Repeat("[a", n); }, true},
        {"mismatched_emphasis", 50'000, [](std::size_t n) { return Repeat("*a_ ", n); }, true},
        {"emphasis_runs_of_three", 50'000, [](std::size_t n) { return "a**b" + Repeat("c* ", n); }, true},
        {"link_openers_and_emphasis_closers", 50'000, [](std::size_t n) { return Repeat("[ a_", n); }, true},
        {"brackets_and_parentheses", 25'000, [](std::size_t n) { return Repeat("[ (](", n); }, true},
        {"images_in_brackets", 25'000, [](std::size_t n) { return Repeat("![[]()", n); }, false},
        {"nested_brackets", 50'000, [](std::size_t n) { return Repeat("[", n) + "a" + Repeat("]", n); },
         true},
        {"nested_quotes", 25'000, [](std::size_t n) { return Repeat(">", n) + " a\n"; }, true},
        {"lazy_lines_in_nested_quotes", 10'000,
         [](std::size_t n) { return Repeat(">", n) + " a\n" + Repeat("b\n", n); }, true},
        {"nested_lists", 5'000, [](std::size_t n) { return Repeat("- ", n) + "a\n"; }, true},
        {"nul_characters", 25'000, [](std::size_t n) { return Repeat(std::string_view("abc\0de\0", 7), n); },
         true},
        {"grave_accent_runs", 50'000, GraveRuns, true},
        {"unclosed_angle_links", 25'000, [](std::size_t n) { return Repeat("[a](<b", n); }, true},
        {"unclosed_links", 25'000, [](std::size_t n) { return Repeat("[a](b", n); }, true},
        {"unclosed_comments", 25'000, [](std::size_t n) { return "</" + Repeat("<!--", n); }, true},
        {"stars", 200'000, [](std::size_t n) { return std::string(n, '*') + "a"; }, true},
        {"stars_around", 100'000,
         [](std::size_t n) { return std::string(n, '*') + "a" + std::string(n, '*'); }, true},
        {"underscores", 200'000, [](std::size_t n) { return "a " + std::string(n, '_') + " a"; }, true},
        {"angle_brackets", 200'000, [](std::size_t n) { return std::string(n, '<'); }, true},
    };
    return cases;
}

const std::vector<TGrowthCase>& ClassicGrowthCases()
{
    static const std::vector<TGrowthCase> cases = {
        {"nested_brackets", 200'000, [](std::size_t n) { return Repeat("[", n) + "a" + Repeat("]", n); },
         false},
        {"nested_links", 100'000, [](std::size_t n) { return Repeat("[", n) + "[a" + Repeat("](u)", n); },
         false},
        {"unclosed_links", 100'000, [](std::size_t n) { return Repeat("[a](b", n); }, false},
        // Addresses read up to one space, or up to one ">", by every link before it, for links
        // that then fail: found by fuzzing.
        {"addresses_before_a_space", 8'000,
         [](std::size_t n) {
             return Repeat("[a](8b\xEF\xBF\xBD", n) + Repeat("\xEF\xBF\xBD\xEF\xBF\xBD"
                                                             "a](<' ",
                                                             n);
         },
         false},
        {"angle_addresses_before_a_bracket", 50'000, [](std::size_t n) { return Repeat("[a](<", n) + ">x"; },
         false},
        {"emphasis_openers", 200'000, [](std::size_t n) { return Repeat("_a ", n); }, false},
        {"openers_of_three_kinds", 50'000, [](std::size_t n) { return Repeat("*_**?", n); }, false},
        {"grave_accents", 400'000, [](std::size_t n) { return std::string(n, '`'); }, false},
        {"angle_brackets", 400'000, [](std::size_t n) { return std::string(n, '<'); }, false},
        // Each "<" asked whether all up to the ":" named a scheme: found by fuzzing.
        {"angle_brackets_before_a_scheme", 50'000,
         [](std::size_t n) { return std::string(n, '<') + "http://"; }, false},
        {"ampersands", 400'000, [](std::size_t n) { return std::string(n, '&'); }, false},
        {"nested_quotes", 50'000, [](std::size_t n) { return Repeat("> ", n) + "a\n"; }, false},
        {"lazy_lines_in_nested_quotes", 50'000,
         [](std::size_t n) { return Repeat(">", n) + " a\n" + Repeat("b\n", n); }, false},
        {"list_markers", 50'000, [](std::size_t n) { return Repeat("* ", n) + "a\n"; }, false},
    };
    return cases;
}

std::string ConvertCommonMark(const std::string& text)
{
    return zelvo::Utf16ToUtf8(TCommonMarkEngine::process(zelvo::Utf8ToUtf16(text), true));
}

std::string ConvertClassic(const std::string& text)
{
    TMarkdownDaringFireball processor;
    return zelvo::Utf16ToUtf8(processor.process(zelvo::Utf8ToUtf16(text)));
}

// Times each side at the case's size and at twice it, after a conversion at twice the size;
// the iteration time is the larger's.
template <typename Measure> void MeasureDoubling(benchmark::State& state, Measure seconds)
{
    seconds(true);
    double atSize = 1e9, atTwice = 1e9;
    for (auto _ : state) {
        atSize = std::min(atSize, seconds(false));
        const double twice = seconds(true);
        atTwice = std::min(atTwice, twice);
        state.SetIterationTime(twice);
    }
    const double doubling = atTwice / std::max(atSize, 1e-6);
    state.counters["doubling"] = doubling;
    if (doubling > 3) {
        char message[160];
        std::snprintf(message, sizeof message,
                      "grows faster than its input: %.4f s at the size, %.4f s at twice", atSize, atTwice);
        state.SkipWithError(message);
    }
}

// Memory freed stays with this process from the first growth case on (they run after the
// 10 MB conversions, whose floors are other processes). Otherwise the conversion at twice
// the size gets fresh pages from the system each time while the one at the size reuses what
// the last one freed, and on a virtual machine, where a page fault is dear, the doubling
// measures the first touch of pages rather than the converter's work.
void KeepFreedMemory()
{
    static const bool kept = [] {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        return true;
    }();
    (void)kept;
}

void GrowthOurs(benchmark::State& state, const TGrowthCase& input, std::string (*convert)(const std::string&))
{
    KeepFreedMemory();
    const std::string texts[] = {input.make(input.units), input.make(2 * input.units)};
    MeasureDoubling(state, [&](bool twice) {
        const double start = ProcessSeconds();
        const std::string html = convert(texts[twice ? 1 : 0]);
        benchmark::DoNotOptimize(html.data());
        return ProcessSeconds() - start;
    });
}

void GrowthCmark(benchmark::State& state, const TGrowthCase& input)
{
    const auto folder = std::filesystem::path(ZELVO_BUILD_DIR) / "markdown" / "growth";
    std::filesystem::create_directories(folder);
    std::string lines[2];
    for (int twice = 0; twice < 2; ++twice) {
        const auto path = folder / (std::string(input.name) + (twice ? "-2x.md" : "-1x.md"));
        const std::string text = input.make(twice ? 2 * input.units : input.units);
        std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        lines[twice] = "cmark '" + path.string() + "' > /dev/null";
    }
    MeasureDoubling(state, [&](bool twice) {
        const double start = ChildrenSeconds();
        if (std::system(lines[twice ? 1 : 0].c_str()) != 0)
            state.SkipWithError("cmark failed");
        return ChildrenSeconds() - start;
    });
}

} // namespace

BENCHMARK(RealOurs)
    ->Name("markdown.10MB/ours")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RealCmark)
    ->Name("markdown.10MB/floor")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(KernelDocsOurs)
    ->Name("markdown_kernel_docs.10MB/ours")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(KernelDocsCmark)
    ->Name("markdown_kernel_docs.10MB/floor")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CommonMarkOurs, real, Source)
    ->Name("markdown_md4c.10MB/ours")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Md4cFloor, real, Source)
    ->Name("markdown_md4c.10MB/floor")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CommonMarkOurs, kernel_docs, KernelDocs)
    ->Name("markdown_md4c_kernel_docs.10MB/ours")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Md4cFloor, kernel_docs, KernelDocs)
    ->Name("markdown_md4c_kernel_docs.10MB/floor")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(EmphasisRunOurs)
    ->Name("markdown_emphasis_run.800KB/ours")
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(EmphasisRunCmark)
    ->Name("markdown_emphasis_run.800KB/floor")
    ->Iterations(5)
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

// After the 10 MB conversions, so that KeepFreedMemory changes none of them.
namespace {
const bool kGrowthRegistered = [] {
    for (const TGrowthCase& input : CommonMarkGrowthCases()) {
        const std::string name = std::string("markdown_growth.") + input.name;
        benchmark::RegisterBenchmark((name + "/ours").c_str(), GrowthOurs, input, ConvertCommonMark)
            ->Iterations(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        if (input.cmarkFloor)
            benchmark::RegisterBenchmark((name + "/floor").c_str(), GrowthCmark, input)
                ->Iterations(3)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    }
    for (const TGrowthCase& input : ClassicGrowthCases())
        benchmark::RegisterBenchmark((std::string("markdown_classic_growth.") + input.name + "/ours").c_str(),
                                     GrowthOurs, input, ConvertClassic)
            ->Iterations(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();
} // namespace
