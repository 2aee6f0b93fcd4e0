// Parsing a 100 MB UTF-16 text with mixed line breaks into the buffer's rows, beside the
// floor: one plain scan of the same text that counts its line breaks.
#include "BenchMemory.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <random>
#include <string>

namespace {

constexpr std::size_t kUnits = 50'000'000; // 100 MB of UTF-16

// Source-like lines of 0 to 120 chars, some TABs and non-ASCII letters; mostly LF breaks,
// some CR LF and a few CR.
const std::u16string& Text()
{
    static const std::u16string text = [] {
        std::mt19937 rng(11);
        std::u16string t;
        t.reserve(kUnits + 200);
        while (t.size() < kUnits) {
            const int len = static_cast<int>(rng() % 8 == 0 ? 0 : rng() % 120);
            for (int i = 0; i < len; ++i) {
                const unsigned r = rng() % 64;
                t += r == 0   ? u'\t'
                     : r == 1 ? u'\u00E9'
                     : r < 12 ? u' '
                              : static_cast<char16_t>(u'a' + r % 26);
            }
            const unsigned k = rng() % 16;
            t += k == 0 ? u"\r" : k < 4 ? u"\r\n" : u"\n";
        }
        return t;
    }();
    return text;
}

// Memory in use, the pages the buffer takes straight from the system included.
std::size_t HeapInUse()
{
    return zelvo::bench::ResidentBytes(true);
}

void TextbufParse100MB_ours(benchmark::State& state)
{
    const std::u16string& text = Text();
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t before = HeapInUse();
        auto b = std::make_unique<TQXMemoStrings>();
        state.ResumeTiming();
        b->SetTextStr(text);
        state.PauseTiming();
        state.counters["rows"] = b->Count();
        state.counters["peak_MB"] = static_cast<double>(HeapInUse() - before) / 1e6;
        b.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
}

void TextbufParse100MB_floor(benchmark::State& state)
{
    const std::u16string& text = Text();
    for (auto _ : state) {
        std::size_t breaks = 0;
        const char16_t* p = text.data();
        const std::size_t n = text.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (p[i] == u'\n' || (p[i] == u'\r' && (i + 1 == n || p[i + 1] != u'\n')))
                ++breaks;
        }
        benchmark::DoNotOptimize(breaks);
        state.counters["rows"] = static_cast<double>(breaks + 1);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
}

} // namespace

BENCHMARK(TextbufParse100MB_ours)
    ->Name("TextbufParse100MB/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(TextbufParse100MB_floor)
    ->Name("TextbufParse100MB/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
