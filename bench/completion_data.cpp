// The style-sheet reference data of the completion list: LoadCSSUserMenu with an empty key over
// the shipped css.json (the user menu and one entry per property). CssFirst/ours is the first
// call, which reads and parses the file (the kept document is forgotten before each, untimed);
// CssAgain/ours a repeated call on the same set, answered from the kept document. The floor of
// both is nlohmann-json reading and parsing the same file alone, keeping nothing.
#include "platform/FileIO.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/ReferenceData.h"
#include "textbuf/QXUnicodeStrings.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

constexpr char16_t kDefinition[] = u"" ZELVO_SOURCE_DIR "/data/Syntax/CSS.syx";
constexpr char16_t kData[] = u"" ZELVO_SOURCE_DIR "/data/Syntax/css.json";

std::unique_ptr<TQXCustomMemoStyles> Set()
{
    auto set = std::make_unique<TQXCustomMemoStyles>(kDefinition);
    set->FSyntaxName = u"CSS";
    return set;
}

void CssFirstOurs(benchmark::State& state)
{
    int entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        zelvo::ForgetReferenceDocuments();
        auto set = Set();
        TElWideStringList items;
        state.ResumeTiming();
        set->LoadCSSUserMenu(items, u"");
        entries = items.Count();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = entries;
}

void CssAgainOurs(benchmark::State& state)
{
    zelvo::ForgetReferenceDocuments();
    auto set = Set();
    int entries = 0;
    for (auto _ : state) {
        TElWideStringList items;
        set->LoadCSSUserMenu(items, u"");
        entries = items.Count();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = entries;
}

void ParseFloor(benchmark::State& state)
{
    for (auto _ : state) {
        const std::optional<std::string> bytes = zelvo::ReadFileBytes(kData);
        nlohmann::json document = nlohmann::json::parse(*bytes);
        benchmark::DoNotOptimize(document);
    }
}

BENCHMARK(CssFirstOurs)->Name("CssFirst/ours")->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(ParseFloor)->Name("CssFirst/floor")->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(CssAgainOurs)->Name("CssAgain/ours")->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(ParseFloor)->Name("CssAgain/floor")->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace
