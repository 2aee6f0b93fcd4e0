// Memory and time of the text buffer's rows: two million rows, about a 100 MB document.
// The floor holds the same texts in one contiguous UTF-16 arena with an 8-byte offset per row:
// the least memory rows of editable text can take, and no allocation per row.
#include "BenchMemory.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kRows = 2'000'000;

// Row texts of 0 to 80 chars (mean about 25), as in source code: some empty, most short.
const std::vector<std::u16string>& Texts() {
    static const std::vector<std::u16string> texts = [] {
        std::mt19937 rng(7);
        std::vector<std::u16string> t;
        t.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            const int len = (rng() % 8 == 0) ? 0 : static_cast<int>(rng() % 50);
            t.emplace_back(static_cast<std::size_t>(len), static_cast<char16_t>(u'a' + i % 26));
        }
        return t;
    }();
    return texts;
}

class Floor {
public:
    void push_back(std::u16string_view t)
    {
        offsets_.push_back(text_.size());
        text_.append(t);
    }
    void reserve(std::size_t rows, std::size_t chars)
    {
        offsets_.reserve(rows);
        text_.reserve(chars);
    }
    void shrink_to_fit()
    {
        offsets_.shrink_to_fit();
        text_.shrink_to_fit();
    }

private:
    std::u16string text_;
    std::vector<std::uint64_t> offsets_;
};

std::size_t TotalChars()
{
    static const std::size_t total = [] {
        std::size_t n = 0;
        for (const auto& t : Texts())
            n += t.size();
        return n;
    }();
    return total;
}

// Memory in use, the pages the buffer takes straight from the system included.
std::size_t HeapInUse() { return zelvo::bench::ResidentBytes(true); }

// Times fill(container) on a fresh container from make(), excluding setup and teardown,
// and reports the heap bytes per row that the filled container holds once settle(container),
// untimed, has run.
template <class Make, class Fill, class Settle>
void Measure(benchmark::State& state, Make make, Fill fill, Settle settle) {
    TotalChars(); // the texts built and counted once, outside every measurement
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t before = HeapInUse();
        auto container = make();
        state.ResumeTiming();
        fill(*container);
        state.PauseTiming();
        settle(*container);
        state.counters["bytes_per_row"] = static_cast<double>(HeapInUse() - before) / kRows;
        container.reset();
        state.ResumeTiming();
    }
}

template <class Make, class Fill>
void Measure(benchmark::State& state, Make make, Fill fill) {
    Measure(state, make, fill, [](auto&) {});
}

// Appending through Add: the list operation with its lock and change events. The floor's
// arena gives back the slack of its growth before it is weighed, untimed: the least memory
// for the rows, at the cost of no time that ours does not spend.
void TextbufAppend2M_ours(benchmark::State& state) {
    Measure(state, [] { return std::make_unique<TQXMemoStrings>(); },
            [](TQXMemoStrings& b) {
                for (const auto& t : Texts()) b.Add(t);
            });
}

void TextbufAppend2M_floor(benchmark::State& state) {
    Measure(state, [] { return std::make_unique<Floor>(); },
            [](Floor& rows) {
                for (const auto& t : Texts()) rows.push_back(t);
            },
            [](Floor& rows) { rows.shrink_to_fit(); });
}

// The loading path: capacity set first, rows appended with the primitive.
void TextbufAppend2MPresized_ours(benchmark::State& state) {
    Measure(state, [] { return std::make_unique<TQXMemoStrings>(); },
            [](TQXMemoStrings& b) {
                b.SetCapacity(kRows);
                for (const auto& t : Texts()) b.DoAdd(t);
            });
}

void TextbufAppend2MPresized_floor(benchmark::State& state) {
    Measure(state, [] { return std::make_unique<Floor>(); },
            [](Floor& rows) {
                rows.reserve(kRows, TotalChars());
                for (const auto& t : Texts()) rows.push_back(t);
            });
}

// Every row highlighted: each row then owns its attribute with a stored lexer state.
// The time covers storing the states; the bytes cover text and attributes.
void TextbufHighlightedRows_ours(benchmark::State& state) {
    Measure(state, [] { return std::make_unique<TQXMemoStrings>(); },
            [](TQXMemoStrings& b) {
                b.SetCapacity(kRows);
                for (const auto& t : Texts()) b.DoAdd(t);
                TStyle style;
                style.NodeSection = 1;
                for (int i = 0; i < kRows; ++i) b.SetLineStyle(i, style);
            });
}

} // namespace

BENCHMARK(TextbufAppend2M_ours)->Name("TextbufAppend2M/ours")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(TextbufAppend2M_floor)->Name("TextbufAppend2M/floor")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(TextbufAppend2MPresized_ours)
    ->Name("TextbufAppend2MPresized/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(TextbufAppend2MPresized_floor)
    ->Name("TextbufAppend2MPresized/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(TextbufHighlightedRows_ours)
    ->Name("TextbufHighlightedRows/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
