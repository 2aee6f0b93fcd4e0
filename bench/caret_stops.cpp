// Every caret step into a stretch outside Latin-1 asks the row's caret stops. Ours: the
// editor's setter stepping right across a row with accents, combining marks and a
// surrogate pair, one column at a time as the Right key does (the setter moves on to the
// next stop). Floor: one ICU character-break query per step on the same row, with the
// iterator made once, the least analysis such a step needs.
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>
#include <unicode/brkiter.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

std::u16string Row()
{
    std::u16string row;
    while (row.size() < 120)
        row += u"    re\u0301sultat = calcule(\u00E9l\u00E9ment, \U0001F600); ";
    return row;
}

void CaretStep_ours(benchmark::State& state)
{
    zelvo::HeadlessControlHost host;
    TQXMemo memo(host);
    const std::u16string row = Row();
    // An emptied document still has its one empty row: the text goes there, so that the
    // caret walks the row it is on.
    memo.Lines()->Clear();
    memo.Lines()->SetAt(0, row);
    memo.Options().FNotepadCursor = true;
    memo.SetCurY(0);
    const int n = static_cast<int>(row.size());
    long steps = 0;
    for (auto _ : state) {
        memo.SetCurX(0);
        // At most one step per column: a step that does not move ends the run with an error
        // instead of spinning.
        for (int left = n; memo.CurX() < n && left > 0; --left) {
            const int from = memo.CurX();
            memo.SetCurX(from + 1);
            if (memo.CurX() <= from)
                break;
            ++steps;
        }
        if (memo.CurX() < n) {
            state.SkipWithError("the caret stopped short of the row's end");
            break;
        }
    }
    state.counters["steps"] =
        static_cast<double>(steps) / static_cast<double>(std::max<long>(state.iterations(), 1));
    state.SetItemsProcessed(steps);
}
BENCHMARK(CaretStep_ours)->Name("CaretStep/ours")->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void CaretStep_floor(benchmark::State& state)
{
    const std::u16string row = Row();
    const icu::UnicodeString text(false, reinterpret_cast<const UChar*>(row.data()),
                                  static_cast<int32_t>(row.size()));
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        state.SkipWithError("no character break iterator");
        return;
    }
    it->setText(text);
    const int n = static_cast<int>(row.size());
    long steps = 0;
    for (auto _ : state) {
        int x = 0;
        while (x < n) {
            const int next = it->following(x);
            x = next == icu::BreakIterator::DONE ? n : next;
            ++steps;
        }
        benchmark::DoNotOptimize(x);
    }
    state.counters["steps"] =
        static_cast<double>(steps) / static_cast<double>(std::max<long>(state.iterations(), 1));
    state.SetItemsProcessed(steps);
}
BENCHMARK(CaretStep_floor)->Name("CaretStep/floor")->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace
