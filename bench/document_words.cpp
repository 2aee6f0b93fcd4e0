// The words of a document offered for word completion: CollectDocumentWords over the 24 MB
// generated header with the C symbols as delimiters (ours), beside a plain split of the same
// rows at the same delimiters that keeps the words starting with the prefix, sorted and each
// once (floor). "ge" starts a few words of the header; "re" starts one distinct word on every
// macro row, half a million. It runs once per opening of the list, never per keystroke. The
// load is not timed.
#include "BenchEditor.h"
#include "BenchHeader.h"
#include "CSyntax.h"

#include "syntax/QXMemoStyles.h"
#include "textbuf/QXUnicodeStrings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

zelvo::bench::LoadedEditor& Editor()
{
    static zelvo::bench::LoadedEditor editor(zelvo::bench::HeaderPath());
    static const bool withSyntax = [] {
        auto set = std::make_unique<TQXCustomMemoStyles>();
        zelvo::test::SetCBracketRules(*set);
        editor.memo->SetSyntaxStyles(editor.memo->AdoptStyles(std::move(set)));
        return true;
    }();
    (void)withSyntax;
    return editor;
}

void Ours(benchmark::State& state, const std::u16string& prefix)
{
    TQXMemo& memo = *Editor().memo;
    for (auto _ : state) {
        TElWideStringList list;
        benchmark::DoNotOptimize(memo.CollectDocumentWords(prefix, list));
        state.counters["words"] = list.Count();
    }
    state.counters["rows"] = memo.Lines()->Count();
}

void Floor(benchmark::State& state, std::u16string_view prefix)
{
    TQXMemo& memo = *Editor().memo;
    const std::u16string delimiters = memo.SyntaxStyles()->FSymbols + u" \t'\"";
    std::array<bool, 0x10000> isDelimiter{};
    for (char16_t c : delimiters)
        isDelimiter[c] = c != u'.';
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    for (auto _ : state) {
        std::vector<std::u16string_view> words;
        const int rows = memo.Lines()->Count();
        for (int y = 0; y < rows; ++y) {
            const std::u16string_view row = memo.Lines()->View(y);
            std::size_t i = 0;
            while (i < row.size()) {
                while (i < row.size() && isDelimiter[row[i]])
                    ++i;
                std::size_t e = i;
                while (e < row.size() && !isDelimiter[row[e]])
                    ++e;
                if (e - i >= 2 && lower(row[i]) == prefix[0] && lower(row[i + 1]) == prefix[1])
                    words.push_back(row.substr(i, e - i));
                i = e;
            }
        }
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end()), words.end());
        benchmark::DoNotOptimize(words.data());
        state.counters["words"] = static_cast<double>(words.size());
    }
    state.counters["rows"] = memo.Lines()->Count();
}

void DocumentWords_ours(benchmark::State& state)
{
    Ours(state, u"ge");
}
void DocumentWords_floor(benchmark::State& state)
{
    Floor(state, u"ge");
}
void DocumentWordsMany_ours(benchmark::State& state)
{
    Ours(state, u"re");
}
void DocumentWordsMany_floor(benchmark::State& state)
{
    Floor(state, u"re");
}

} // namespace

BENCHMARK(DocumentWords_ours)->Name("DocumentWords/ours")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DocumentWords_floor)->Name("DocumentWords/floor")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DocumentWordsMany_ours)
    ->Name("DocumentWordsMany/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(DocumentWordsMany_floor)
    ->Name("DocumentWordsMany/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
