// The work of one keystroke: one char typed into the middle of a row in the middle of a
// document of two million rows (about 100 MB), through the editor control's InsertChar
// with its undo record, change history and repaint request. The floor is a plain
// std::u16string insert of one char into one row of the same length.
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kRows = 2'000'000;
constexpr int kMiddleRow = kRows / 2;
// Keystrokes between two resets of the typed row (the row must not grow without bound).
constexpr int kBurst = 1000;

// Row texts of 0 to 49 chars (mean about 25): 50 bytes a row, 100 MB in all.
std::u16string RowText(std::mt19937& rng, int i)
{
    const int len = (rng() % 8 == 0) ? 0 : static_cast<int>(rng() % 50);
    return std::u16string(static_cast<std::size_t>(len), static_cast<char16_t>(u'a' + i % 26));
}

const std::u16string kTypedRow(40, u'x');

struct Document {
    zelvo::HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;

    Document()
    {
        memo = std::make_unique<TQXMemo>(host);
        TQXMemoStrings& lines = *memo->Lines();
        lines.Clear();
        std::mt19937 rng(7);
        for (int i = 0; i < kRows; ++i)
            lines.DoAdd(i == kMiddleRow ? kTypedRow : RowText(rng, i));
    }

    // The typed row back to its first text, the caret in its middle, no history.
    void Reset()
    {
        memo->Lines()->SetAt(kMiddleRow, kTypedRow);
        const int x = static_cast<int>(kTypedRow.size()) / 2;
        memo->PlaceCaretAndSelection(x, kMiddleRow, x, kMiddleRow, x, kMiddleRow);
        memo->GetInternalUndoList()->Clear();
        host.ClearInvalidated();
    }
};

void EditorInsertChar_ours(benchmark::State& state)
{
    static Document doc; // built once: two million rows take seconds
    doc.Reset();
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.memo->InsertChar(u'k'));
        if (++n == kBurst) {
            state.PauseTiming();
            doc.Reset();
            n = 0;
            state.ResumeTiming();
        }
    }
    state.counters["rows"] = doc.memo->Lines()->Count();
}
BENCHMARK(EditorInsertChar_ours)->Name("EditorInsertChar/ours");

void EditorInsertChar_floor(benchmark::State& state)
{
    std::u16string row = kTypedRow;
    std::size_t x = row.size() / 2;
    int n = 0;
    for (auto _ : state) {
        row.insert(x, 1, u'k');
        ++x;
        benchmark::DoNotOptimize(row.data());
        if (++n == kBurst) {
            state.PauseTiming();
            row = kTypedRow;
            x = row.size() / 2;
            n = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(EditorInsertChar_floor)->Name("EditorInsertChar/floor");

} // namespace
