// The bracket pair across 200,000 rows: from a "{" whose "}" lies 200,000 rows below, as the
// caret-time search finds it (MatchBrace/ours), and around a caret between them, as the
// background thread's job finds it (EnclosingBrace/ours). The row states are cached by one
// rescan first, as the thread leaves them, so both walks pass the rows between by the
// brackets their scan recorded. The floor reads the same rows' text once and counts their
// braces: the least a walk that reads every row's text must do.
#include "CSyntax.h"
#include "editor/BackgroundThread.h"
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kRowsBetween = 200000;

// The thread's job, called as the thread calls it, on a thread object of the benchmark's.
class BraceMemo : public TQXMemo {
public:
    explicit BraceMemo(zelvo::HeadlessControlHost& host) : TQXMemo(host), host_(host) {}
    ~BraceMemo() override { StopTimersAndThreads(true); }
    void Enclosing()
    {
        TBackgroundThread thread(this, nullptr, host_.ManualQueue());
        thread.CaretJobs = results_;
        FHaltBkThread = false; // the editor's own thread never ran: the job runs here
        FindEnclosingBraces(thread);
        // The pair is handed over before the editor is halted again: a halted editor drops it.
        host_.ManualQueue().Drain();
        FHaltBkThread = true;
        results_ = thread.CaretJobs;
    }

private:
    zelvo::HeadlessControlHost& host_;
    TBackgroundThread::CaretJobResults results_;
};

struct Document {
    zelvo::HeadlessControlHost host;
    TQXCustomMemoStyles set;
    std::unique_ptr<BraceMemo> memo;
    Document()
    {
        TQXCustomMemo::SetDataFolder(u"");
        memo = std::make_unique<BraceMemo>(host);
        memo->FontChanged();
        zelvo::test::SetCBracketRules(set);
        memo->Options().FStyles = &set;
        memo->Options().FStylesThread = &set;
        TQXMemoStrings& lines = *memo->Lines();
        memo->SetLetRefresh(false);
        lines.Put(0, u"void f() {");
        for (int i = 0; i < kRowsBetween; ++i)
            lines.DoAdd(i % 8 == 0 ? u"    /* ( { [ */ s = \"}\";" : u"    a[i] = g(b, {c, d});");
        lines.DoAdd(u"}");
        memo->SetLetRefresh(true);
        // One rescan: every row's state stored and its brackets recorded.
        memo->ClearLineStylesFrom(0);
        memo->GetUpStyle(lines.Count() - 1, false);
    }
};

Document& Doc()
{
    static Document doc;
    return doc;
}

// The floor: the text of the rows from the opener's to the partner's, its braces counted.
int CountBraces(const TQXMemoStrings& lines)
{
    int depth = 0;
    for (int r = 0; r < lines.Count(); ++r)
        for (const char16_t c : lines.View(r))
            depth += (c == u'{') - (c == u'}');
    return depth;
}

void MatchBrace_ours(benchmark::State& state)
{
    BraceMemo& memo = *Doc().memo;
    memo.SetHighlightBracesWhenInside(false);
    const std::u16string head = memo.Lines()->Get(0);
    const int at = static_cast<int>(head.find(u'{'));
    for (auto _ : state) {
        memo.SetHighlightBraces(false); // no pair remembered: each search is a whole one
        memo.SetHighlightBraces(true);
        memo.FindMatchingBraces(at, 0);
    }
    if (memo.CaretState().FRightBrace.Pos != TPoint{1, kRowsBetween + 1})
        state.SkipWithError("the partner was not found");
    state.counters["rows"] = kRowsBetween;
}

// Both walks' floor: the same rows' text, once.
void Braces_floor(benchmark::State& state)
{
    const TQXMemoStrings& lines = *Doc().memo->Lines();
    for (auto _ : state)
        benchmark::DoNotOptimize(CountBraces(lines));
    state.counters["rows"] = kRowsBetween;
}

void EnclosingBrace_ours(benchmark::State& state)
{
    BraceMemo& memo = *Doc().memo;
    memo.SetHighlightBracesWhenInside(true);
    int i = 0;
    for (auto _ : state) {
        // The job searches only after a move: the caret goes between two rows in the middle.
        state.PauseTiming();
        memo.SetTextCursor(4, kRowsBetween / 2 + (i++ % 2), true);
        state.ResumeTiming();
        memo.Enclosing();
    }
    if (memo.CaretState().FLeftBrace.Pos != TPoint{10, 0} ||
        memo.CaretState().FRightBrace.Pos != TPoint{1, kRowsBetween + 1})
        state.SkipWithError("the pair around the caret was not found");
    state.counters["rows"] = kRowsBetween;
}

} // namespace

BENCHMARK(MatchBrace_ours)->Name("MatchBrace/ours")->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(Braces_floor)->Name("MatchBrace/floor")->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(EnclosingBrace_ours)->Name("EnclosingBrace/ours")->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(Braces_floor)->Name("EnclosingBrace/floor")->Unit(benchmark::kMillisecond)->MinTime(1);
