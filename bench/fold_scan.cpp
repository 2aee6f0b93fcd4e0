// The background thread's fold scan of every row of a large C document, with the shipped C
// definition (braces and conditional sections), as after a change of syntax or options. The
// floor is the full rescan of the same rows' lexer states in the same run: each row read once
// and scanned once by the row state machine, the least a scan must do that tells the braces in
// code from those in comments and strings. The document is the first 60 MB of
// build/kernel/c20000.txt (bench/kernel-files.sh), cut at a line end, the file ZELVO_FOLD_FILE
// names (whole), or else a generated C-like text of the same size. Counters: rows, the rows
// whose text the scan read per row (`reads_per_row`), the folds found, and the resident
// memory after the scan beside the file's size.
#include "BenchMemory.h"
#include "BenchTempFolder.h"
#include "FoldScanMemo.h"

#include "editor/BackgroundThread.h"
#include "platform/HeadlessControlHost.h"
#include "syntax/QXSyntax.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBytes = 60u << 20;

// Functions with nested blocks, comments, strings and conditional sections.
void WriteGenerated(const fs::path& path)
{
    std::ofstream out(path, std::ios::binary);
    std::size_t n = 0;
    for (int f = 0; n < kBytes; ++f) {
        const std::string id = std::to_string(f);
        const std::string fn = "/*\n * Function " + id + " does its work.\n */\n#ifdef CONFIG_" + id +
                               "\nstatic int work_" + id +
                               "(struct device *dev, int flags)\n{\n\tint i;\n\n"
                               "\tfor (i = 0; i < flags; i++) {\n\t\tif (dev->id == i) {\n"
                               "\t\t\tpr_info(\"{ %d\\n\", i); /* } */\n\t\t\treturn -EINVAL;\n\t\t}\n"
                               "\t}\n\treturn 0;\n}\n#endif\n\n";
        out << fn;
        n += fn.size();
    }
}

// The first Bytes of From, ended after its last line break.
void WriteHead(const fs::path& from, const fs::path& to, std::size_t Bytes)
{
    std::ifstream in(from, std::ios::binary);
    std::string s(Bytes, '\0');
    in.read(s.data(), static_cast<std::streamsize>(Bytes));
    s.resize(static_cast<std::size_t>(in.gcount()));
    if (const auto nl = s.rfind('\n'); nl != std::string::npos)
        s.resize(nl + 1);
    std::ofstream(to, std::ios::binary) << s;
}

class FoldBenchMemo : public zelvo::test::FoldScanMemo {
public:
    explicit FoldBenchMemo(zelvo::HeadlessControlHost& host) : FoldScanMemo(host), host_(host) {}

    // Every row's state computed again from the first row on; milliseconds.
    double RescanEveryRow()
    {
        return Timed([this](TBackgroundThread& thread) {
            ClearLineStyles(0);
            RescanSyntax(thread, false);
        });
    }
    // Every row's folds scanned again, the states standing; milliseconds.
    double ScanEveryRow()
    {
        return Timed([this](TBackgroundThread& thread) {
            FFoldScanWhole = true;
            ScanFolds(thread, false);
        });
    }
    int RowsRead() const { return FFoldScanRowsRead.load(); }

private:
    template <class Work> double Timed(Work&& work)
    {
        StopBackgroundThread(true);
        TBackgroundThread thread(this, nullptr, host_.ManualQueue());
        FHaltBkThread = false;
        const auto t0 = std::chrono::steady_clock::now();
        work(thread);
        const auto t1 = std::chrono::steady_clock::now();
        host_.ManualQueue().Drain();
        FHaltBkThread = true;
        return std::chrono::duration<double, std::milli>(t1 - t0).count();
    }
    zelvo::HeadlessControlHost& host_;
};

void FoldScanEveryRow(benchmark::State& state)
{
    zelvo::bench::TempFolder folder("zelvo-bench-fold");
    fs::path file;
    if (const char* given = std::getenv("ZELVO_FOLD_FILE")) {
        file = given;
    } else {
        file = fs::path(folder.Path()) / "big.c";
        const fs::path kernel = fs::path(ZELVO_BUILD_DIR) / "kernel" / "c20000.txt";
        if (fs::exists(kernel))
            WriteHead(kernel, file, kBytes);
        else
            WriteGenerated(file);
    }
    const double bytes = static_cast<double>(fs::file_size(file));

    TQXCustomMemo::SetDataFolder(u"");
    zelvo::HeadlessControlHost host;
    auto memo = std::make_unique<FoldBenchMemo>(host);
    memo->FontChanged();
    TQXSyntax syntax;
    syntax.LoadStyleFromFile(memo.get(), u"" ZELVO_SOURCE_DIR "/data/Syntax/Cpp.syx", u"Cpp", 1, u"");
    memo->Lines()->SetCodePage(65001);
    memo->Lines()->LoadFromFile(file.string(), true, nullptr);
    memo->Options().FRegionNodes = true;
    memo->Options().FAllowNodes = true;
    memo->RescanEveryRow();
    const int rows = memo->Lines()->Count();

    double floorMs = 0, oursMs = 0;
    int n = 0;
    for (auto _ : state) {
        // Interleaved: the floor and ours under the same load.
        floorMs += memo->RescanEveryRow();
        const double ms = memo->ScanEveryRow();
        oursMs += ms;
        ++n;
        state.SetIterationTime(ms / 1e3);
    }
    int folds = 0;
    for (int r = 0; r < rows; ++r)
        folds += memo->Lines()->ReadLineAttribute(r).TempNodeHead() ? 1 : 0;
    state.counters["rows"] = rows;
    state.counters["file_MB"] = bytes / 1e6;
    state.counters["folds"] = folds;
    state.counters["reads_per_row"] = static_cast<double>(memo->RowsRead()) / rows;
    state.counters["ours_ms"] = oursMs / n;
    state.counters["floor_ms"] = floorMs / n;
    state.counters["ours_per_floor"] = oursMs / floorMs;
    state.counters["resident_MB"] = static_cast<double>(zelvo::bench::ResidentBytes(true)) / 1e6;
}

} // namespace

BENCHMARK(FoldScanEveryRow)
    ->Name("FoldScanEveryRow/ours")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
