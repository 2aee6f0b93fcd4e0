// The complex-script test runs on every painted segment that holds a character outside the
// ANSI range; its floor is a plain scan of the same code units.
#include "platform/SurfaceScript.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::u16string Row()
{
    // A typical source row with a few accented letters and no complex script.
    std::u16string row;
    while (row.size() < 120)
        row += u"    r\u00E9sultat = calcule(\u00E9l\u00E9ment, 42); // na\u00EFve ";
    return row;
}

void IsComplex_ours(benchmark::State& state)
{
    std::u16string row = Row();
    for (auto _ : state)
        benchmark::DoNotOptimize(zelvo::IsComplexText(row));
    state.SetBytesProcessed(state.iterations() * row.size() * 2);
}
BENCHMARK(IsComplex_ours)->Name("IsComplexText/ours")->MinTime(0.5);

void IsComplex_floor(benchmark::State& state)
{
    std::u16string row = Row();
    for (auto _ : state) {
        bool any = false;
        for (char16_t c : row)
            any |= c >= 0x0300;
        benchmark::DoNotOptimize(any);
    }
    state.SetBytesProcessed(state.iterations() * row.size() * 2);
}
BENCHMARK(IsComplex_floor)->Name("IsComplexText/floor")->MinTime(0.5);

} // namespace
