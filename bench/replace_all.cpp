// Replace all of a frequent word in a generated 100 MB document (one word in about nine is
// the one replaced), beside a plain std::u16string loop that finds each occurrence and
// appends the pieces to an output string over the same text in the same run (the floor).
// ReplaceAll/ours: the worker's half, the new text with its undo change list and line
// slots made from the document's text. ReplaceAllDocument/ours: the whole replace all on an
// editor with the document loaded: the text copied out, the new text made, and put in as one
// undo step (loading the document is not timed). Both report the replacements made and
// `peak_mb`, the resident memory the run added at its highest over what was resident
// before it; the floor reports the same for its loop.
// ReplaceAllUndo/ours and ReplaceAllRedo/ours: the undo of that step, and its redo after the
// undo, each beside the whole replace all on the same document (their floors).
// ReplaceAllJoinUndo/ours and ReplaceAllJoinRedo/ours: the same for a replace all that joins
// about two lines in three, in the first 10 MB of the document (ZELVO_REPLACE_JOIN_BYTES).
// ReplaceAllKernel/ours: every "struct" by "structure" in the kernel's C concatenation
// (build/kernel/c20000.txt from bench/kernel-files.sh, or the file ZELVO_REPLACE_FILE names),
// the whole replace all on the loaded document, beside `LC_ALL=C sed 's/struct/structure/g'`
// on the file as a whole process (the floor); `peak_per_loaded` is the process's resident
// high-water mark during the replace over what it held with the document loaded (`after_mb`:
// what it holds once the replace is in, the rewritten rows' own texts and marks included),
// and the saved result must be the bytes sed wrote. The floor's process reads and writes the
// file, which ours leaves out: the ratio is of the replace alone against sed's whole work.
// ReplaceAllKernelWhole/ours: the whole work as a user does it, as one process: the
// command-line tool opens the file in an editor, runs the editor's replace all and saves,
// beside the same sed (the floor); the saved result must be the bytes sed wrote.
#include "search/ReplaceAll.h"

#include "textbuf/QXMemoUndo.h"

#include "BenchEditor.h"
#include "BenchMemory.h"
#include "BenchTempFolder.h"
#include "BenchWholeProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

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
        const char16_t* words[] = {u"int", u"return", u"const", u"if",   u"for",
                                   u"(x)", u"count",  u"=",     u"value"};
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

TAdvSearchOptions Options(std::u16string_view find = kWord, std::u16string_view replacement = kReplacement)
{
    TAdvSearchOptions o;
    o.bCurrent = o.bReplace = o.bCase = true;
    o.sFind = find;
    o.sReplace = replacement;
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

// The whole replace all on the editor's document, as one undo step; the count replaced, or
// -1 when it was not put in.
int ReplaceInDocument(TQXMemo& memo, const TAdvSearchOptions& options = Options())
{
    const zelvo::ReplaceAllSource source = zelvo::CopyReplaceAllSource(memo, false, &options);
    zelvo::ReplaceAllPlan plan = zelvo::ReplaceAllNow(memo, source, options, u"");
    const int replaced = plan.Count;
    return zelvo::ApplyReplaceAll(memo, source, plan) ? replaced : -1;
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
        const int replaced = ReplaceInDocument(memo);
        if (replaced < 0)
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

// Undo of the replace all (the replace untimed), or its redo after that undo, beside the
// replace all itself on the same document: a step back or forward may cost what the command
// cost, no more. Both sides set up their editor alike, so that the pair compares one step with
// the other and nothing else.
void ReplaceAllStep(benchmark::State& state, bool redo, const std::string& path = SubjectFile(),
                    const TAdvSearchOptions& options = Options())
{
    zelvo::bench::TimeAfterOnLoadedFile(
        state, path,
        [&](TQXMemo& memo) {
            if (ReplaceInDocument(memo, options) < 0)
                state.SkipWithError("the replace was not put in");
            if (redo)
                memo.Undo();
        },
        [redo](TQXMemo& memo) { redo ? memo.Redo() : memo.Undo(); });
}

void ReplaceAllUndo_ours(benchmark::State& state)
{
    ReplaceAllStep(state, false);
}

void ReplaceAllRedo_ours(benchmark::State& state)
{
    ReplaceAllStep(state, true);
}

// The replace all itself on a freshly loaded document (the load untimed).
void ReplaceAllStep_floor(benchmark::State& state, const std::string& path = SubjectFile(),
                          const TAdvSearchOptions& options = Options())
{
    zelvo::bench::TimeOnLoadedFile(state, path, [&](TQXMemo& memo) {
        if (ReplaceInDocument(memo, options) < 0)
            state.SkipWithError("the replace was not put in");
    });
}

void ReplaceAllWord_floor(benchmark::State& state)
{
    ReplaceAllStep_floor(state);
}

// A replace all that joins lines: every line break before a TAB goes (about two lines in
// three), in the first ZELVO_REPLACE_JOIN_BYTES of the document (10,000,000 unless set).
const std::string& JoinFile()
{
    static const std::string path = [] {
        const auto bytes = static_cast<std::size_t>(
            zelvo::bench::CountFromEnvironment("ZELVO_REPLACE_JOIN_BYTES", 10'000'000, 1000));
        const std::string p = Folder() + "/join.txt";
        const std::u16string& all = Subject();
        const std::size_t end = all.find(u'\n', std::min(bytes, all.size() - 1));
        std::string text(all.begin(),
                         all.begin() + static_cast<std::ptrdiff_t>(std::min(end + 1, all.size())));
        std::ofstream(p, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        return p;
    }();
    return path;
}

TAdvSearchOptions JoinOptions()
{
    return Options(u"\n\t", u" \t");
}

void ReplaceAllJoinUndo_ours(benchmark::State& state)
{
    ReplaceAllStep(state, false, JoinFile(), JoinOptions());
}

void ReplaceAllJoinRedo_ours(benchmark::State& state)
{
    ReplaceAllStep(state, true, JoinFile(), JoinOptions());
}

void ReplaceAllJoin_floor(benchmark::State& state)
{
    ReplaceAllStep_floor(state, JoinFile(), JoinOptions());
}

// The kernel's C concatenation, or the file ZELVO_REPLACE_FILE names; empty when neither is
// there (the kernel benchmarks are skipped then).
const std::string& KernelFile()
{
    static const std::string path = [] {
        if (const char* named = std::getenv("ZELVO_REPLACE_FILE"))
            return std::string(named);
        const auto kernel = std::filesystem::path(ZELVO_BUILD_DIR) / "kernel" / "c20000.txt";
        return std::filesystem::exists(kernel) ? kernel.string() : std::string();
    }();
    return path;
}

std::string SedOutput()
{
    return Folder() + "/sed.txt";
}

bool SameBytes(const std::string& a, const std::string& b)
{
    return std::system(("cmp -s '" + a + "' '" + b + "'").c_str()) == 0;
}

void ReplaceAllKernel_ours(benchmark::State& state)
{
    if (KernelFile().empty()) {
        state.SkipWithError("no kernel concatenation (bench/kernel-files.sh)");
        return;
    }
    const TAdvSearchOptions options = Options(u"struct", u"structure");
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<zelvo::bench::LoadedEditor>(KernelFile());
        editor->memo->GetInternalUndoList()->Clear();
        const std::size_t loaded = zelvo::bench::ResidentBytes(true);
        zelvo::bench::ResetPeakResident();
        state.ResumeTiming();
        const int replaced = ReplaceInDocument(*editor->memo, options);
        state.PauseTiming();
        const std::size_t high = zelvo::bench::PeakResidentBytes();
        const std::size_t after = zelvo::bench::ResidentBytes(true);
        if (replaced < 0)
            state.SkipWithError("the replace was not put in");
        state.counters["after_mb"] = static_cast<double>(after) / 1e6;
        state.counters["replaced"] = replaced;
        state.counters["loaded_mb"] = static_cast<double>(loaded) / 1e6;
        state.counters["peak_mb"] = static_cast<double>(high) / 1e6;
        state.counters["peak_per_loaded"] =
            loaded ? static_cast<double>(high) / static_cast<double>(loaded) : 0;
        const std::string saved = Folder() + "/ours.txt";
        editor->memo->Lines()->SaveToFile(saved);
        editor.reset();
        if (!std::filesystem::exists(SedOutput()))
            std::system(("LC_ALL=C sed 's/struct/structure/g' '" + KernelFile() + "' > '" + SedOutput() + "'")
                            .c_str());
        if (!SameBytes(saved, SedOutput()))
            state.SkipWithError("the replaced text is not the bytes sed wrote");
        std::filesystem::remove(saved);
        state.ResumeTiming();
    }
}

void ReplaceAllKernel_floor(benchmark::State& state)
{
    if (KernelFile().empty()) {
        state.SkipWithError("no kernel concatenation (bench/kernel-files.sh)");
        return;
    }
    const std::string line =
        "LC_ALL=C sed 's/struct/structure/g' '" + KernelFile() + "' > '" + SedOutput() + "'";
    for (auto _ : state)
        if (std::system(line.c_str()) != 0)
            state.SkipWithError(("failed: " + line).c_str());
}

std::vector<std::string> SedCommand()
{
    return {"sed", "s/struct/structure/g", KernelFile()};
}

void ReplaceAllKernelWhole_ours(benchmark::State& state)
{
    if (KernelFile().empty()) {
        state.SkipWithError("no kernel concatenation (bench/kernel-files.sh)");
        return;
    }
    const std::string saved = Folder() + "/ours.txt";
    if (!zelvo::bench::TimeWholeProcess(
            state, {zelvo::bench::TextIoTool(), "replace", KernelFile(), saved, "struct", "structure"}))
        return;
    if (!std::filesystem::exists(SedOutput()) && !zelvo::bench::RunWholeProcess(SedCommand(), SedOutput()).Ok)
        state.SkipWithError("sed failed");
    else if (!SameBytes(saved, SedOutput()))
        state.SkipWithError("the saved text is not the bytes sed wrote");
    std::filesystem::remove(saved);
}

void ReplaceAllKernelWhole_floor(benchmark::State& state)
{
    if (KernelFile().empty()) {
        state.SkipWithError("no kernel concatenation (bench/kernel-files.sh)");
        return;
    }
    zelvo::bench::TimeWholeProcess(state, SedCommand(), SedOutput());
}

} // namespace

BENCHMARK(ReplaceAll_ours)->Name("ReplaceAll/ours")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReplaceAll_floor)->Name("ReplaceAll/floor")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReplaceAllDocument_ours)
    ->Name("ReplaceAllDocument/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(ReplaceAllDocument_floor)
    ->Name("ReplaceAllDocument/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(ReplaceAllUndo_ours)->Name("ReplaceAllUndo/ours")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReplaceAllWord_floor)->Name("ReplaceAllUndo/floor")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReplaceAllRedo_ours)->Name("ReplaceAllRedo/ours")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReplaceAllWord_floor)->Name("ReplaceAllRedo/floor")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReplaceAllJoinUndo_ours)
    ->Name("ReplaceAllJoinUndo/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(ReplaceAllJoin_floor)
    ->Name("ReplaceAllJoinUndo/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(ReplaceAllJoinRedo_ours)
    ->Name("ReplaceAllJoinRedo/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(ReplaceAllJoin_floor)
    ->Name("ReplaceAllJoinRedo/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(ReplaceAllKernel_floor)
    ->Name("ReplaceAllKernel/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(ReplaceAllKernel_ours)->Name("ReplaceAllKernel/ours")->Unit(benchmark::kMillisecond)->Iterations(1);
// Three rounds each: one round of a whole process on a shared machine strays by half.
BENCHMARK(ReplaceAllKernelWhole_floor)
    ->Name("ReplaceAllKernelWhole/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(ReplaceAllKernelWhole_ours)
    ->Name("ReplaceAllKernelWhole/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
