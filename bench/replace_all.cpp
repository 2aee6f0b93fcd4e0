// Replace all of a frequent word in a generated 100 MB document (one word in about nine is
// the one replaced), beside a plain std::u16string loop that finds each occurrence and
// appends the pieces to an output string over the same text in the same run (the floor).
// ReplaceAll/ours: the worker's half, the new text with its undo change list and line
// slots made from the document's text. ReplaceAllDocument/ours: the whole replace all on an
// editor with the document loaded: the text copied out, the new text made, and put in as one
// undo step (loading the document is not timed). Both report the replacements made and
// `peak_mb`, the resident memory the run added at its highest over what was resident
// before it; the floor reports the same for its loop.
#include "search/ReplaceAll.h"

#include "textbuf/QXMemoUndo.h"

#include "BenchEditor.h"
#include "BenchMemory.h"
#include "BenchTempFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr std::size_t kBytes = 100'000'000;
constexpr char16_t kWord[] = u"value";
constexpr char16_t kReplacement[] = u"amount";

const std::string& Folder()
{
    static const zelvo::bench::TempFolder folder("zelvo-bench-replace");
    return folder.Path();
}

// Source-like lines of words; "value" is one word of nine.
const std::u16string& Subject()
{
    static const std::u16string text = [] {
        std::mt19937 rng(5);
        const char16_t* words[] = {u"int", u"return", u"const", u"if", u"for", u"(x)", u"count", u"=", u"value"};
        std::u16string t;
        t.reserve(kBytes + 256);
        while (t.size() < kBytes) {
            t.append(rng() % 3, u'\t');
            for (int n = static_cast<int>(rng() % 10); n > 0; --n) {
                t += words[rng() % std::size(words)];
                t += u' ';
            }
            t += u'\n';
        }
        return t;
    }();
    return text;
}

const std::string& SubjectFile()
{
    static const std::string path = [] {
        const std::string p = Folder() + "/document.txt";
        std::string bytes(Subject().begin(), Subject().end());
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }();
    return path;
}

TAdvSearchOptions Options()
{
    TAdvSearchOptions o;
    o.bCurrent = o.bReplace = o.bCase = true;
    o.sFind = kWord;
    o.sReplace = kReplacement;
    return o;
}

// Time and the memory added at the peak, measured around each run.
template <class Run> void Measure(benchmark::State& state, Run run)
{
    std::size_t peak = 0;
    int replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t before = zelvo::bench::ResidentBytes(true);
        zelvo::bench::ResetPeakResident();
        state.ResumeTiming();
        replaced = run();
        state.PauseTiming();
        const std::size_t high = zelvo::bench::PeakResidentBytes();
        peak = std::max(peak, high > before ? high - before : 0);
        state.ResumeTiming();
    }
    state.counters["replaced"] = replaced;
    state.counters["peak_mb"] = static_cast<double>(peak) / 1e6;
    state.counters["bytes"] = static_cast<double>(kBytes);
}

void ReplaceAll_ours(benchmark::State& state)
{
    const std::u16string& subject = Subject();
    Measure(state, [&] {
        const zelvo::ReplaceAllPlan plan = zelvo::ReplaceSubject(subject, Options(), 0, {}, u"");
        benchmark::DoNotOptimize(plan.Text.data());
        return plan.Count;
    });
}

int PlainLoop(const std::u16string& subject)
{
    const std::u16string_view word(kWord), replacement(kReplacement);
    std::u16string out;
    out.reserve(subject.size());
    int count = 0;
    std::size_t read = 0;
    for (std::size_t at = subject.find(word); at != std::u16string::npos; at = subject.find(word, read)) {
        out.append(subject, read, at - read);
        out += replacement;
        read = at + word.size();
        ++count;
    }
    out.append(subject, read, std::u16string::npos);
    benchmark::DoNotOptimize(out.data());
    return count;
}

void ReplaceAll_floor(benchmark::State& state)
{
    const std::u16string& subject = Subject();
    Measure(state, [&] { return PlainLoop(subject); });
}

void ReplaceAllDocument_ours(benchmark::State& state)
{
    const std::string& path = SubjectFile();
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<zelvo::bench::LoadedEditor>(path);
        editor->memo->GetInternalUndoList()->Clear();
        const std::size_t before = zelvo::bench::ResidentBytes(true);
        zelvo::bench::ResetPeakResident();
        state.ResumeTiming();
        TQXMemo& memo = *editor->memo;
        const zelvo::ReplaceAllSource source = zelvo::CopyReplaceAllSource(memo, false);
        zelvo::ReplaceAllPlan plan = zelvo::ReplaceSubject(source.Subject, Options(), 0, source.Marks, u"");
        const int replaced = plan.Count;
        if (!zelvo::ApplyReplaceAll(memo, source, plan))
            state.SkipWithError("the replace was not put in");
        state.PauseTiming();
        const std::size_t high = zelvo::bench::PeakResidentBytes();
        state.counters["replaced"] = replaced;
        state.counters["peak_mb"] = static_cast<double>(high > before ? high - before : 0) / 1e6;
        state.counters["bytes"] = static_cast<double>(kBytes);
        state.counters["records"] = memo.GetInternalUndoList()->Count();
        editor.reset();
        state.ResumeTiming();
    }
}

void ReplaceAllDocument_floor(benchmark::State& state)
{
    ReplaceAll_floor(state);
}

} // namespace

BENCHMARK(ReplaceAll_ours)->Name("ReplaceAll/ours")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReplaceAll_floor)->Name("ReplaceAll/floor")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReplaceAllDocument_ours)->Name("ReplaceAllDocument/ours")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReplaceAllDocument_floor)
    ->Name("ReplaceAllDocument/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
