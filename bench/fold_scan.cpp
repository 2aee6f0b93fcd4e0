// The background thread's fold scan of every row of a large C document, with the shipped C
// definition (braces and conditional sections), as after a change of syntax or options. The
// floor is the full rescan of the same rows' lexer states in the same run: each row read once
// and scanned once by the row state machine, the least a scan must do that tells the braces in
// code from those in comments and strings. The document is the first 60 MB of
// build/kernel/c20000.txt (bench/kernel-files.sh), cut at a line end, the file ZELVO_FOLD_FILE
// names (whole), or else a generated C-like text of the same size. Counters: rows, the rows
// whose text the scan read per row (`reads_per_row`), the folds found, and the resident
// memory after the scan beside the file's size. FoldScanAfterAKeyInALongFold (below) measures
// the scan after one key typed deep inside a fold of millions of rows.
#include "BenchMemory.h"
#include "BenchTempFolder.h"
#include "FoldScanMemo.h"

#include "editor/BackgroundThread.h"
#include "platform/HeadlessControlHost.h"
#include "syntax/QXSyntax.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
    // The rows the last scan went through.
    int RowsScanned() const { return FFoldScanEnd.load() - FFoldScanFirst.load(); }
    // A key typed at the end of the row, the states of the rows from it rescanned as after a
    // key, then the scan that follows it; milliseconds of that scan.
    double KeyAt(int Row)
    {
        Lines()->InsertAt(Row, u"x", Lines()->GetLineLength(Row) + 1);
        Timed([this, Row](TBackgroundThread& thread) {
            ClearLineStylesFrom(Row);
            RescanSyntax(thread, false);
        });
        return Timed([this](TBackgroundThread& thread) { ScanFolds(thread, false); });
    }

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

// A generated document whose rows all lie inside one fold: a brace opened at the top that the
// last row closes.
void WriteOneLongFold(const fs::path& path)
{
    WriteGenerated(path);
    std::ifstream in(path, std::ios::binary);
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::ofstream(path, std::ios::binary) << "struct table {\n" << body << "};\n";
}

// An editor holding the file with the shipped C definition, every row's state computed.
std::unique_ptr<FoldBenchMemo> LoadC(zelvo::HeadlessControlHost& host, TQXSyntax& syntax,
                                     const fs::path& file)
{
    TQXCustomMemo::SetDataFolder(u"");
    auto memo = std::make_unique<FoldBenchMemo>(host);
    memo->FontChanged();
    syntax.LoadStyleFromFile(memo.get(), u"" ZELVO_SOURCE_DIR "/data/Syntax/Cpp.syx", u"Cpp", 1, u"");
    memo->Lines()->SetCodePage(65001);
    memo->Lines()->LoadFromFile(file.string(), true, nullptr);
    memo->Options().FRegionNodes = true;
    memo->Options().FAllowNodes = true;
    memo->RescanEveryRow();
    return memo;
}

// The document: the file ZELVO_FOLD_FILE names, or else the one Make writes in Folder.
fs::path FoldFile(const zelvo::bench::TempFolder& Folder, const std::function<void(const fs::path&)>& Make)
{
    if (const char* given = std::getenv("ZELVO_FOLD_FILE"))
        return given;
    const fs::path file = fs::path(Folder.Path()) / "big.c";
    Make(file);
    return file;
}

void FoldScanEveryRow(benchmark::State& state)
{
    zelvo::bench::TempFolder folder("zelvo-bench-fold");
    const fs::path file = FoldFile(folder, [](const fs::path& made) {
        const fs::path kernel = fs::path(ZELVO_BUILD_DIR) / "kernel" / "c20000.txt";
        if (fs::exists(kernel))
            WriteHead(kernel, made, kBytes);
        else
            WriteGenerated(made);
    });
    const double bytes = static_cast<double>(fs::file_size(file));

    zelvo::HeadlessControlHost host;
    TQXSyntax syntax;
    const auto memo = LoadC(host, syntax, file);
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

// One key typed deep inside a fold of millions of rows, and the scan after it. The document is
// the file ZELVO_FOLD_FILE names (whole: with the kernel concatenation, two brace folds of
// millions of rows each), or else a generated one inside one brace; the key goes at the end
// of the row ZELVO_FOLD_ROW (0-based), or of the row at 55% of the document. Counters: the rows
// the scan after the key went through and read, and its time (the mean, the last) beside the
// scan of every row.
void FoldScanAfterAKeyInALongFold(benchmark::State& state)
{
    zelvo::bench::TempFolder folder("zelvo-bench-fold-key");
    const fs::path file = FoldFile(folder, WriteOneLongFold);
    zelvo::HeadlessControlHost host;
    TQXSyntax syntax;
    const auto memo = LoadC(host, syntax, file);
    const int rows = memo->Lines()->Count();
    const char* at = std::getenv("ZELVO_FOLD_ROW");
    const int row = std::min(rows - 1, at ? std::atoi(at) : static_cast<int>(rows * 0.55));
    const double everyMs = memo->ScanEveryRow();

    double keyMs = 0, lastMs = 0;
    int n = 0;
    for (auto _ : state) {
        const double ms = memo->KeyAt(row);
        keyMs += ms;
        lastMs = ms;
        ++n;
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["rows"] = rows;
    state.counters["key_row"] = row;
    state.counters["rows_scanned"] = memo->RowsScanned();
    state.counters["rows_read"] = memo->RowsRead();
    state.counters["key_scan_ms"] = keyMs / n;
    // The first scan after the scan of every row finds no room left by the one before.
    state.counters["last_key_scan_ms"] = lastMs;
    state.counters["every_row_ms"] = everyMs;
}

} // namespace

BENCHMARK(FoldScanAfterAKeyInALongFold)
    ->Name("FoldScanAfterAKeyInALongFold/ours")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

BENCHMARK(FoldScanEveryRow)
    ->Name("FoldScanEveryRow/ours")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
