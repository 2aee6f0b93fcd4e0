// The resident high-water mark of one whole session on a large C document, in one process:
// the file loaded into an editor as the window loads it, every row rescanned and folded by the
// background thread's own jobs (run here on the calling thread, the hand-over into the live
// marks included, as bench_textbuf_rows' WindowDocumentHighlighted runs them), a few lines typed
// at the end and then at the top, each with the scans after it, a save to a copy in the
// temporary folder, every edit undone in one go with the scans after it (they take in the
// changes at both ends at once), and a second save, which must give back the file's bytes.
// The mark is reset just before the load, so what the benchmark program held before counts
// only as far as it is still resident. The file is build/kernel/c20000.txt when
// bench/kernel-files.sh has made it, the file ZELVO_SESSION_FILE names, or else the generated
// 24 MB header of the syntax benchmarks. `peak_per_file_byte` is the whole session's mark over
// the file's size (the aim: at most 2.5); `saved_peak_MB` is the mark up to the first save.
#include "BenchHeader.h"
#include "BenchMemory.h"
#include "BenchTempFolder.h"
#include "FoldScanMemo.h"
#include "editor/EditorMessages.h"
#include "syntax/QXSyntax.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::string SessionFile()
{
    if (const char* given = std::getenv("ZELVO_SESSION_FILE"))
        return given;
    const std::filesystem::path kernel = std::filesystem::path(ZELVO_BUILD_DIR) / "kernel" / "c20000.txt";
    return std::filesystem::exists(kernel) ? kernel.string() : zelvo::bench::HeaderPath();
}

// The scans of the window's background jobs, with the hand-over the window makes.
class WindowPathMemo : public zelvo::test::FoldScanMemo {
public:
    using FoldScanMemo::FoldScanMemo;
    void UpdateFoldData(bool bRedraw) override { TQXMemo::UpdateFoldData(bRedraw); }
};

double ProcessorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double MB(std::size_t bytes)
{
    return static_cast<double>(bytes) / 1e6;
}

// The keys of a short edit: three lines, each begun with Return.
void TypeLines(TQXMemo& memo)
{
    static const char16_t typed[] = u"\nint x = 1;\nx += 2;\nreturn x;";
    for (const char16_t* k = typed; *k; ++k) {
        if (*k == u'\n') {
            std::uint16_t key = VK_RETURN;
            memo.KeyDown(key, {});
            continue;
        }
        char16_t key = *k;
        memo.KeyPress(key);
    }
}

bool SameBytes(const std::string& a, const std::string& b)
{
    if (std::filesystem::file_size(a) != std::filesystem::file_size(b))
        return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(fb));
}

void SessionMemory(benchmark::State& state)
{
    const std::string file = SessionFile();
    const double fileBytes = static_cast<double>(std::filesystem::file_size(file));
    static const zelvo::bench::TempFolder folder("zelvo-bench-session");
    const std::string saved = folder.Path() + "/saved.c";
    TQXCustomMemo::SetDataFolder(u"");
    double peak = 0, loadedPeak = 0, scannedPeak = 0, scanned = 0, savedPeak = 0, undonePeak = 0, undone = 0;
    double loadSeconds = 0, scanSeconds = 0, undoSeconds = 0;
    bool ok = true, same = true;
    for (auto _ : state) {
        zelvo::bench::ResidentBytes(true);
        zelvo::bench::ResetPeakResident();
        zelvo::HeadlessControlHost host;
        auto memo = std::make_unique<WindowPathMemo>(host);
        memo->FontChanged();
        TQXSyntax syntax;
        syntax.LoadStyleFromFile(memo.get(), u"" ZELVO_SOURCE_DIR "/data/Syntax/Cpp.syx", u"Cpp", 1, u"");
        double before = ProcessorSeconds();
        memo->Lines()->SetCodePage(65001);
        memo->Lines()->LoadFromFile(file, true, nullptr);
        memo->SetHasLoaded(true);
        loadSeconds = ProcessorSeconds() - before;
        loadedPeak = MB(zelvo::bench::PeakResidentBytes());
        before = ProcessorSeconds();
        memo->Scan();
        scanSeconds = ProcessorSeconds() - before;
        scannedPeak = MB(zelvo::bench::PeakResidentBytes());
        scanned = MB(zelvo::bench::ResidentBytes(false));
        const int last = memo->Lines()->Count() - 1;
        memo->SetCurY(last);
        memo->SetCurX(memo->Lines()->GetLineLength(last));
        TypeLines(*memo);
        memo->Scan();
        memo->SetCurY(0);
        memo->SetCurX(0);
        TypeLines(*memo);
        memo->Scan();
        ok = memo->Lines()->SaveToFile(saved, nullptr) && ok;
        savedPeak = MB(zelvo::bench::PeakResidentBytes());
        before = ProcessorSeconds();
        while (memo->CanUndo())
            memo->Undo();
        undoSeconds = ProcessorSeconds() - before;
        memo->Scan();
        undonePeak = MB(zelvo::bench::PeakResidentBytes());
        undone = MB(zelvo::bench::ResidentBytes(false));
        ok = memo->Lines()->SaveToFile(saved, nullptr) && ok;
        peak = MB(zelvo::bench::PeakResidentBytes());
        same = ok && SameBytes(file, saved) && same;
        std::filesystem::remove(saved);
    }
    if (!ok)
        state.SkipWithError("the save failed");
    else if (!same)
        state.SkipWithError("the text saved after undoing every edit is not the file's");
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["loaded_peak_MB"] = loadedPeak;
    state.counters["scans_peak_MB"] = scannedPeak;
    state.counters["scanned_MB"] = scanned;
    state.counters["saved_peak_MB"] = savedPeak;
    state.counters["undone_peak_MB"] = undonePeak;
    state.counters["undone_MB"] = undone;
    state.counters["peak_MB"] = peak;
    state.counters["peak_per_file_byte"] = peak * 1e6 / fileBytes;
    state.counters["load_cpu_s"] = loadSeconds;
    state.counters["scans_cpu_s"] = scanSeconds;
    state.counters["undo_cpu_s"] = undoSeconds;
}

} // namespace

BENCHMARK(SessionMemory)->Name("SessionMemory/ours")->Iterations(1)->Unit(benchmark::kSecond);
