// Converting 10 MB of Markdown (the CommonMark standard's examples, repeated) to HTML with
// the CommonMark engine in safe mode, from UTF-8 to UTF-8 as zelvo-markdown does, beside
// `cmark` (safe by default) converting the same text from a file in the same run. The
// classic dialect converts the same text, in safe mode as well, beside the same floor.
#include "markdown/MarkdownCommonMark.h"
#include "markdown/MarkdownDaringFireball.h"
#include "platform/Utf8.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string& Source()
{
    static const std::string text = [] {
        const auto path = std::filesystem::path(__FILE__).parent_path() /
                          "../tests/markdown/data/commonmark-examples-0.31.2.json";
        std::ifstream file(path, std::ios::binary);
        const auto examples = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(file), {}));
        std::string once;
        for (const auto& example : examples)
            once += example.at("markdown").get<std::string>() + "\n\n";
        std::string all;
        while (all.size() < 10 * 1024 * 1024)
            all += once;
        return all;
    }();
    return text;
}

void Markdown10MBOurs(benchmark::State& state)
{
    const std::string& source = Source();
    for (auto _ : state) {
        const std::string html =
            zelvo::Utf16ToUtf8(TCommonMarkEngine::process(zelvo::Utf8ToUtf16(source), true));
        benchmark::DoNotOptimize(html.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

void MarkdownClassic10MBOurs(benchmark::State& state)
{
    const std::string& source = Source();
    for (auto _ : state) {
        TMarkdownDaringFireball processor;
        const std::string html = zelvo::Utf16ToUtf8(processor.process(zelvo::Utf8ToUtf16(source)));
        benchmark::DoNotOptimize(html.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

void Markdown10MBFloor(benchmark::State& state)
{
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "zelvo-bench-markdown.md").string();
        std::ofstream(p, std::ios::binary) << Source();
        return p;
    }();
    const std::string line = "cmark '" + path + "' > /dev/null";
    for (auto _ : state)
        if (std::system(line.c_str()) != 0)
            state.SkipWithError("failed: cmark");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Source().size()));
}

} // namespace

BENCHMARK(Markdown10MBOurs)->Name("markdown.10MB/ours")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Markdown10MBFloor)->Name("markdown.10MB/floor")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(MarkdownClassic10MBOurs)->Name("markdown_classic.10MB/ours")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Markdown10MBFloor)->Name("markdown_classic.10MB/floor")->Iterations(3)->Unit(benchmark::kMillisecond);
