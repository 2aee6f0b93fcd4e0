// Row, line and offset conversions of the text buffer over a wrapped document of 200,000
// rows (about one line in three wrapped over two to four rows), and the hex rows of the
// whole document. The floor does the same walks over plain arrays: a vector of the row
// lengths and of the Wrapped flags, the least any implementation must read.
#include "../tests/textbuf/FakeMemoServices.h"
#include "platform/SurfaceTypes.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 200'000;

struct Document {
    FakeMemoServices memo;
    TQXMemoStrings buffer{&memo};
    std::vector<int> lengths;
    std::vector<std::uint8_t> wrapped;
    int lines = 0;

    Document()
    {
        memo.wordWrap = true;
        std::mt19937 rng(11);
        buffer.SetCapacity(kRows);
        for (int r = 0; r < kRows; ++r) {
            const bool continuation = r > 0 && rng() % 3 == 0;
            const int length = static_cast<int>(rng() % 60);
            const int i = buffer.DoAdd(std::u16string(static_cast<std::size_t>(length), u'x'));
            if (continuation)
                buffer.GetLineAttribute(i)->SetWrapped(true);
            lengths.push_back(length);
            wrapped.push_back(continuation ? 1 : 0);
            if (!continuation)
                ++lines;
        }
    }
};

Document& Doc()
{
    static Document doc;
    return doc;
}

// The first row of every line, asked in order (the undo replay and line commands).
void WrapIndexInOrder_ours(benchmark::State& state)
{
    Document& d = Doc();
    for (auto _ : state) {
        d.buffer.InitSetText();
        long sum = 0;
        for (int line = 0; line < d.lines; ++line)
            sum += d.buffer.GetWrapIndex(line);
        benchmark::DoNotOptimize(sum);
    }
}

void WrapIndexInOrder_floor(benchmark::State& state)
{
    Document& d = Doc();
    for (auto _ : state) {
        long sum = 0;
        int row = 0;
        for (int line = 0; line < d.lines; ++line) {
            if (line > 0) {
                ++row;
                while (row < kRows && d.wrapped[static_cast<std::size_t>(row)])
                    ++row;
            }
            sum += row;
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The char offset of the last row (EM_GETSEL and the caret offset at the end of a document).
void CharPosOfLastRow_ours(benchmark::State& state)
{
    Document& d = Doc();
    for (auto _ : state) {
        int pos = 0;
        d.buffer.GetCharPosFromXY(0, kRows - 1, pos);
        benchmark::DoNotOptimize(pos);
    }
}

void CharPosOfLastRow_floor(benchmark::State& state)
{
    Document& d = Doc();
    for (auto _ : state) {
        int pos = 0;
        for (int r = 0; r + 1 < kRows; ++r)
            pos +=
                d.lengths[static_cast<std::size_t>(r)] + (d.wrapped[static_cast<std::size_t>(r + 1)] ? 0 : 2);
        benchmark::DoNotOptimize(pos);
    }
}

// Building every 16-unit hex row of the document, keeping the position between rows as the
// hex view does. The floor copies the units and writes their hex digits, nothing more.
void HexRowsOfDocument_ours(benchmark::State& state)
{
    Document& d = Doc();
    const int total = d.buffer.GetHexCount();
    std::u16string row;
    for (auto _ : state) {
        TPoint pos{0, -1};
        int length = 0;
        long units = 0;
        for (int start = 1; start <= total; start += 16)
            units += d.buffer.GetHexBuffer(row, start, 16, length, pos, 4, false);
        benchmark::DoNotOptimize(units);
    }
    state.SetItemsProcessed(state.iterations() * total);
}

void HexRowsOfDocument_floor(benchmark::State& state)
{
    Document& d = Doc();
    const int total = d.buffer.GetHexCount();
    std::u16string row(128, u' ');
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    for (auto _ : state) {
        long units = 0;
        int at = 0;
        for (int r = 0; r < kRows; ++r) {
            const std::u16string_view text = d.buffer.View(r);
            const bool breakUnit = r + 1 < kRows && !d.wrapped[static_cast<std::size_t>(r + 1)];
            for (std::size_t k = 0; k <= text.size(); ++k) {
                if (k == text.size() && !breakUnit)
                    break;
                const char16_t v = k < text.size() ? text[k] : u'\f';
                for (int s = 3; s >= 0; --s)
                    row[static_cast<std::size_t>(at++)] = digits[(v >> (4 * s)) & 0xF];
                row[static_cast<std::size_t>(at++)] = v;
                if (at > 100)
                    at = 0;
                ++units;
            }
        }
        benchmark::DoNotOptimize(row.data());
        benchmark::DoNotOptimize(units);
    }
    state.SetItemsProcessed(state.iterations() * total);
}

BENCHMARK(WrapIndexInOrder_ours)->Name("WrapIndexInOrder/ours")->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(WrapIndexInOrder_floor)
    ->Name("WrapIndexInOrder/floor")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
BENCHMARK(CharPosOfLastRow_ours)->Name("CharPosOfLastRow/ours")->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(CharPosOfLastRow_floor)
    ->Name("CharPosOfLastRow/floor")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
BENCHMARK(HexRowsOfDocument_ours)
    ->Name("HexRowsOfDocument/ours")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
BENCHMARK(HexRowsOfDocument_floor)
    ->Name("HexRowsOfDocument/floor")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

} // namespace
