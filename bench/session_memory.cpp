// The resident high-water mark of one whole session on a large C document, in one process:
// the file loaded into an editor as the window loads it, every row rescanned and folded by the
// background thread's own jobs (run here on the calling thread, the hand-over into the live
// marks included, as bench_textbuf_rows' WindowDocumentHighlighted runs them), a key typed at
// the end with the scans after it, and a save to a copy in the temporary folder. The mark is
// reset just before the load, so what the benchmark program held before counts only as far as
// it is still resident. The file is build/kernel/c20000.txt when bench/kernel-files.sh has made
// it, the file ZELVO_SESSION_FILE names, or else the generated 24 MB header of the syntax
// benchmarks. `peak_per_file_byte` is the mark over the file's size (the aim: at most 2.5).
#include "BenchHeader.h"
#include "BenchMemory.h"
#include "BenchTempFolder.h"
#include "FoldScanMemo.h"
#include "syntax/QXSyntax.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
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

void SessionMemory(benchmark::State& state)
{
    const std::string file = SessionFile();
    const double fileBytes = static_cast<double>(std::filesystem::file_size(file));
    static const zelvo::bench::TempFolder folder("zelvo-bench-session");
    const std::string saved = folder.Path() + "/saved.c";
    TQXCustomMemo::SetDataFolder(u"");
    double peak = 0, loadedPeak = 0, scannedPeak = 0, scanned = 0, loadSeconds = 0, scanSeconds = 0;
    bool ok = true;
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
        char16_t key = u'x';
        memo->KeyPress(key);
        memo->Scan();
        ok = memo->Lines()->SaveToFile(saved, nullptr) && ok;
        peak = MB(zelvo::bench::PeakResidentBytes());
        std::filesystem::remove(saved);
    }
    if (!ok)
        state.SkipWithError("the save failed");
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["loaded_peak_MB"] = loadedPeak;
    state.counters["scans_peak_MB"] = scannedPeak;
    state.counters["scanned_MB"] = scanned;
    state.counters["peak_MB"] = peak;
    state.counters["peak_per_file_byte"] = peak * 1e6 / fileBytes;
    state.counters["load_cpu_s"] = loadSeconds;
    state.counters["scans_cpu_s"] = scanSeconds;
}

} // namespace

BENCHMARK(SessionMemory)->Name("SessionMemory/ours")->Iterations(1)->Unit(benchmark::kSecond);
