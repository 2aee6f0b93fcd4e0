// Every caret step into a stretch outside Latin-1 asks the row's caret stops. Ours: the
// editor's setter stepping right across a row with accents, combining marks and a
// surrogate pair. Floor: one ICU character-break query per step on the same row, the least
// analysis such a step needs.
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>
#include <unicode/brkiter.h>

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
    memo.Lines()->Clear();
    memo.Lines()->Add(row);
    memo.Options().FNotepadCursor = true;
    const int n = static_cast<int>(row.size());
    for (auto _ : state) {
        memo.SetCurX(0);
        while (memo.CurX() < n)
            memo.SetCurX(memo.CurX() + 1);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(CaretStep_ours)->Name("CaretStep/ours");

void CaretStep_floor(benchmark::State& state)
{
    const std::u16string row = Row();
    const icu::UnicodeString text(false, reinterpret_cast<const UChar*>(row.data()),
                                  static_cast<int32_t>(row.size()));
    const int n = static_cast<int>(row.size());
    for (auto _ : state) {
        int x = 0;
        while (x < n) {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::BreakIterator> it(
                icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
            it->setText(text);
            x = it->isBoundary(x + 1) ? x + 1 : it->following(x + 1);
        }
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(CaretStep_floor)->Name("CaretStep/floor");

} // namespace
