// One keystroke in an open completion list: FilterAutoCompletionList over 100,000 words of a
// document (the list handed over filled, the shown list built, sized and placed but not drawn),
// from the start ("ge") and fuzzy ("gtv"), beside a plain loop over the same
// std::vector<std::u16string> doing the same test letter case aside and copying the matches
// into a list (floor). The opening itself is not timed.
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXUnicodeStrings.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Identifiers of 4 to 12 letters, mixed case, a quarter of them starting with "get".
const std::vector<std::u16string>& Words()
{
    static const std::vector<std::u16string> words = [] {
        std::vector<std::u16string> out;
        std::uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) & 0x7FFF;
        };
        for (int i = 0; i < 100000; ++i) {
            std::u16string w = next() % 4 == 0 ? u"get" : u"";
            const int n = 4 + static_cast<int>(next() % 9);
            while (static_cast<int>(w.size()) < n) {
                const char16_t c = static_cast<char16_t>(u'a' + next() % 26);
                w += next() % 5 == 0 ? static_cast<char16_t>(c - 32) : c;
            }
            out.push_back(w);
        }
        return out;
    }();
    return words;
}

struct OpenList {
    OpenList()
    {
        memo = std::make_unique<TQXMemo>(host);
        memo->FontChanged();
        host.SetBoundsRect({0, 0, 800, 600});
        auto set = std::make_unique<TQXCustomMemoStyles>();
        set->FSyntaxName = u"Words";
        memo->SetSyntaxStyles(memo->AdoptStyles(std::move(set)));
        memo->Events().OnGetAutoCompletionList = [](TObject*, const std::u16string& token,
                                                    TElWideStringList* list, bool) {
            if (token == u"#emmet#" || list->Count() > 0)
                return;
            list->SetCapacity(static_cast<int>(Words().size()));
            for (const std::u16string& w : Words())
                list->Add(w);
        };
        memo->ShowCompletion(true);
    }
    zelvo::HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;
};

void Ours(benchmark::State& state, bool fuzzy, const std::u16string& filter)
{
    static OpenList open;
    TQXMemo& memo = *open.memo;
    memo.SetFuzzyAutoCompleteSearch(fuzzy);
    for (auto _ : state) {
        memo.FilterAutoCompletionList(filter);
        benchmark::DoNotOptimize(memo.CompletionForm().FList.Count());
    }
    state.counters["items"] = memo.AutoCompleteList().Count();
    state.counters["shown"] = memo.CompletionForm().FList.Count();
}

char16_t Fold(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

void Floor(benchmark::State& state, bool fuzzy, const std::u16string& filter)
{
    const std::vector<std::u16string>& words = Words();
    std::vector<std::u16string> shown;
    for (auto _ : state) {
        shown.clear();
        for (const std::u16string& w : words) {
            bool match;
            if (fuzzy) {
                std::size_t at = 0, k = 0;
                for (; k < filter.size(); ++k) {
                    while (at < w.size() && Fold(w[at]) != filter[k])
                        ++at;
                    if (at == w.size())
                        break;
                    ++at;
                }
                match = k == filter.size();
            } else {
                match = w.size() >= filter.size();
                for (std::size_t k = 0; match && k < filter.size(); ++k)
                    match = Fold(w[k]) == filter[k];
            }
            if (match)
                shown.push_back(w);
        }
        benchmark::DoNotOptimize(shown.data());
    }
    state.counters["shown"] = static_cast<double>(shown.size());
}

BENCHMARK_CAPTURE(Ours, prefix_ge, false, u"ge")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Floor, prefix_ge, false, u"ge")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, fuzzy_gtv, true, u"gtv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Floor, fuzzy_gtv, true, u"gtv")->Unit(benchmark::kMillisecond);

} // namespace
