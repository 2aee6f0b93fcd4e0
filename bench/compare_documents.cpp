// A file and a copy of it with 1 % of its lines changed, added or removed at scattered places,
// loaded into two editors and compared as the compare mode does (every row hashed, the line
// comparison, both documents marked with placeholders and kinds), beside GNU diff on the same
// two files in the same run: both sides read the files, which the page cache holds after the
// first run. The file is the one ZELVO_COMPARE_FILE names, else the kernel tree's generated
// 24 MB register header when bench/kernel-files.sh has made the tree, else 200,000 generated
// source-like lines. Beside the wall times, the processor time of each (`cpu_ms`, per
// comparison): ours, every thread of this process in the timed part (the loads' helpers and
// the compare's worker included); diff's, the whole child process. Both count the lines their
// comparison takes out of the first file and puts in from the second (`edits`): the two
// shortest edit scripts have the same length.
//
// CompareWhole is the same work as a user's whole wait, one process each: `zelvo-textio compare`
// (start, open both files in editors, compare, print the count, end) beside diff's process.
#include "commands/CompareDocuments.h"
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"

#include "BenchProcessorTime.h"
#include "BenchTempFolder.h"
#include "BenchWholeProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

constexpr int kLines = 200'000;

std::string SourceLine(std::mt19937& rng)
{
    static const char* words[] = {"value", "count", "index", "result", "buffer", "offset", "length", "item",
                                  "node",  "state", "next",  "first",  "last",   "size",   "flags",  "mode"};
    std::string line(static_cast<std::size_t>(rng() % 4) * 4, ' ');
    line += words[rng() % 16];
    line += " = ";
    line += words[rng() % 16];
    line += "[" + std::to_string(rng() % 1000) + "] + " + std::to_string(rng() % 100000) + ";";
    return line;
}

// The file compared: the one named, the kernel's header, or none (generated lines).
std::string GivenFile()
{
    if (const char* given = std::getenv("ZELVO_COMPARE_FILE"))
        return given;
    namespace fs = std::filesystem;
    const fs::path kernel = fs::path(ZELVO_BUILD_DIR) / "kernel";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kernel, ec)) {
        const fs::path header = entry.path() / "drivers/gpu/drm/amd/include/asic_reg/dcn/dcn_3_2_0_sh_mask.h";
        if (entry.path().filename().string().rfind("linux-source-", 0) == 0 && fs::exists(header))
            return header.string();
    }
    return {};
}

// The lines of Text, without their breaks.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        lines.emplace_back(text, from, end - from);
        from = end + 1;
    }
    return lines;
}

// The two files, made once per run.
const std::pair<std::string, std::string>& Files()
{
    static const std::pair<std::string, std::string> files = [] {
        const std::string& folder = zelvo::bench::FolderOf("zelvo-bench-compare");
        std::mt19937 rng(83);
        std::vector<std::string> a;
        if (const std::string given = GivenFile(); !given.empty()) {
            std::ifstream in(given, std::ios::binary);
            a = LinesOf(std::string(std::istreambuf_iterator<char>(in), {}));
        } else {
            for (int i = 0; i < kLines; ++i)
                a.push_back(SourceLine(rng));
        }
        std::string textA, textB;
        for (const std::string& line : a) {
            textA += line + "\n";
            // One line in a hundred: changed, a new line before it, or gone.
            if (rng() % 100 != 0) {
                textB += line + "\n";
                continue;
            }
            switch (rng() % 3) {
            case 0:
                textB += line + " // changed\n";
                break;
            case 1:
                textB += SourceLine(rng) + "\n" + line + "\n";
                break;
            default:
                break;
            }
        }
        const std::string pa = folder + "/old.txt", pb = folder + "/new.txt";
        std::ofstream(pa, std::ios::binary) << textA;
        std::ofstream(pb, std::ios::binary) << textB;
        return std::pair{pa, pb};
    }();
    return files;
}

void Compare(benchmark::State& state, TDiffAlgorithm algorithm)
{
    const auto& [pa, pb] = Files();
    TQXCustomMemo::SetDataFolder(u"");
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        zelvo::HeadlessControlHost hostA, hostB;
        auto left = std::make_unique<TQXMemo>(hostA);
        auto right = std::make_unique<TQXMemo>(hostB);
        state.ResumeTiming();
        const double start = zelvo::bench::ProcessSeconds();
        left->Lines()->LoadFromFile(pa, true, nullptr);
        right->Lines()->LoadFromFile(pb, true, nullptr);
        zelvo::CompareOptions options;
        options.Algorithm = algorithm;
        if (!zelvo::CompareDocuments(*left, *right, options))
            state.SkipWithError("the comparison failed");
        cpu += zelvo::bench::ProcessSeconds() - start;
        state.PauseTiming();
        // The rows of the first document the comparison marks (its placeholders included), and
        // the lines each side has on its own.
        int kinds = 0;
        for (int i = 0; i < left->Lines()->Count(); ++i)
            kinds += left->Lines()->ReadLineAttribute(i).TextDiffKind > 0 ? 1 : 0;
        const int edits = zelvo::LinesOnlyHere(*left) + zelvo::LinesOnlyHere(*right);
        state.counters["rows"] = left->Lines()->Count();
        state.counters["changed_rows"] = kinds;
        state.counters["edits"] = edits;
        right.reset();
        left.reset();
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = cpu * 1e3 / static_cast<double>(state.iterations());
}

void Compare_ours(benchmark::State& state)
{
    Compare(state, algNP);
}

void CompareMiddleSnake_ours(benchmark::State& state)
{
    Compare(state, algND);
}

void Compare_floor(benchmark::State& state)
{
    const auto& [pa, pb] = Files();
    const std::string command = "diff '" + pa + "' '" + pb + "' > /dev/null";
    const double start = zelvo::bench::ChildrenSeconds();
    for (auto _ : state) {
        const int status = std::system(command.c_str());
        // diff answers 1 when the files differ, as they do.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 1)
            state.SkipWithError("diff failed");
    }
    // The shell that starts diff is counted with it: a millisecond or two.
    state.counters["cpu_ms"] =
        (zelvo::bench::ChildrenSeconds() - start) * 1e3 / static_cast<double>(state.iterations());
    // diff's lines out of the first file ("<") and in from the second (">"), counted once after.
    if (FILE* out = ::popen(("diff '" + pa + "' '" + pb + "' | grep -c '^[<>]'").c_str(), "r")) {
        int edits = -1;
        if (std::fscanf(out, "%d", &edits) == 1)
            state.counters["edits"] = edits;
        ::pclose(out);
    }
}

// The edits a whole process printed ("edits=N"), or -1.
int PrintedEdits(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line.rfind("edits=", 0) == 0 ? std::atoi(line.c_str() + 6) : -1;
}

void CompareWhole_ours(benchmark::State& state)
{
    const auto& [pa, pb] = Files();
    const std::string printed = zelvo::bench::FolderOf("zelvo-bench-compare") + "/edits.txt";
    if (zelvo::bench::TimeWholeProcess(state, {zelvo::bench::TextIoTool(), "compare", pa, pb}, printed))
        state.counters["edits"] = PrintedEdits(printed);
}

void CompareWhole_floor(benchmark::State& state)
{
    const auto& [pa, pb] = Files();
    zelvo::bench::ProcessUsage used;
    for (auto _ : state) {
        // diff answers 1 when the files differ, as they do.
        used = zelvo::bench::RunWholeProcess({"diff", pa, pb}, "/dev/null", 1);
        if (!used.Ok) {
            state.SkipWithError("diff failed");
            return;
        }
    }
    state.counters["cpu_s"] = used.ProcessorSeconds;
}

} // namespace

BENCHMARK(Compare_ours)->Name("compare/ours")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Compare_floor)->Name("compare/floor")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CompareMiddleSnake_ours)
    ->Name("compare_middle_snake/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(CompareWhole_ours)->Name("CompareWhole/ours")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CompareWhole_floor)->Name("CompareWhole/floor")->Unit(benchmark::kMillisecond)->Iterations(5);
