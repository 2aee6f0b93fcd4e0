// Loading a real file as a whole process, as a user opens it from the shell: `zelvo-textio
// info FILE` (the editor's loader with detection on, then a count of the lines) beside
// `vim -N -u NONE -i NONE -n -es -c qa! FILE` (the floor). The two take turns, ROUNDS pairs
// each (ZELVO_LOAD_ROUNDS, default 5), and each side reports its medians: wall time (the
// benchmark's time), processor time (`cpu_s`, from wait4), the resident high-water mark
// (`peak_MB`, the kernel's count when the process is reaped; this program holds a few
// megabytes, none of the file) and that mark over the file's size (`peak_per_file_byte`);
// ours also reports the median of the pairs' wall-time ratios (`pair_ratio`). The files:
// `LoadKernel`, build/kernel/c20000.txt (bench/kernel-files.sh; skipped without it), and
// `LoadHeader`, the kernel's 24 MB generated header from the same tree, else the generated
// header of the syntax benchmarks. Both read the file from the page cache.
#include "BenchHeader.h"
#include "BenchWholeProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Side {
    double wall = 0, cpu = 0, peakMB = 0;
};
struct Pairs {
    bool ok = false;
    std::string failed;
    Side ours, floor;
    double pairRatio = 0;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string KernelFile()
{
    const fs::path p = fs::path(ZELVO_BUILD_DIR) / "kernel" / "c20000.txt";
    return fs::exists(p) ? p.string() : std::string();
}

double Seconds(const std::vector<std::string>& args, zelvo::bench::ProcessUsage& used)
{
    const auto start = std::chrono::steady_clock::now();
    used = zelvo::bench::RunWholeProcess(args);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The pairs of one file, run once however many of its benchmarks ask.
const Pairs& PairsOf(const std::string& file)
{
    static std::map<std::string, Pairs> done;
    if (auto found = done.find(file); found != done.end())
        return found->second;
    Pairs& p = done[file];
    int rounds = 5;
    if (const char* set = std::getenv("ZELVO_LOAD_ROUNDS"))
        rounds = std::max(1, std::atoi(set));
    {
        // Both read the file from the page cache.
        std::ifstream in(file, std::ios::binary);
        std::vector<char> buffer(1 << 20);
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        }
    }
    const std::vector<std::string> ours = {zelvo::bench::TextIoTool(), "info", file};
    const std::vector<std::string> vim = {"vim", "-N",  "-u", "NONE", "-i", "NONE",
                                          "-n",  "-es", "-c", "qa!",  file};
    std::vector<double> wall[2], cpu[2], peak[2], ratios;
    for (int r = 0; r < rounds; ++r) {
        double w[2];
        for (int side = 0; side < 2; ++side) {
            zelvo::bench::ProcessUsage used;
            w[side] = Seconds(side == 0 ? ours : vim, used);
            if (!used.Ok) {
                p.failed = "failed: " + (side == 0 ? ours : vim).front();
                return p;
            }
            wall[side].push_back(w[side]);
            cpu[side].push_back(used.ProcessorSeconds);
            peak[side].push_back(static_cast<double>(used.PeakBytes) / 1e6);
        }
        ratios.push_back(w[0] / w[1]);
    }
    p.ours = {Median(wall[0]), Median(cpu[0]), Median(peak[0])};
    p.floor = {Median(wall[1]), Median(cpu[1]), Median(peak[1])};
    p.pairRatio = Median(ratios);
    p.ok = true;
    return p;
}

void Report(benchmark::State& state, const std::string& file, bool ours)
{
    if (file.empty()) {
        state.SkipWithError("no kernel files: run bench/kernel-files.sh");
        return;
    }
    const Pairs& p = PairsOf(file);
    if (!p.ok) {
        state.SkipWithError(p.failed.c_str());
        return;
    }
    const Side& s = ours ? p.ours : p.floor;
    for (auto _ : state)
        state.SetIterationTime(s.wall);
    const double fileMB = static_cast<double>(fs::file_size(file)) / 1e6;
    state.counters["cpu_s"] = s.cpu;
    state.counters["peak_MB"] = s.peakMB;
    state.counters["file_MB"] = fileMB;
    state.counters["peak_per_file_byte"] = s.peakMB / fileMB;
    if (ours)
        state.counters["pair_ratio"] = p.pairRatio;
}

void LoadKernel_ours(benchmark::State& state)
{
    Report(state, KernelFile(), true);
}
void LoadKernel_floor(benchmark::State& state)
{
    Report(state, KernelFile(), false);
}
void LoadHeader_ours(benchmark::State& state)
{
    Report(state, zelvo::bench::KernelHeaderOrGenerated(), true);
}
void LoadHeader_floor(benchmark::State& state)
{
    Report(state, zelvo::bench::KernelHeaderOrGenerated(), false);
}

} // namespace

BENCHMARK(LoadKernel_ours)->Name("LoadKernel/ours")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(LoadKernel_floor)
    ->Name("LoadKernel/floor")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(LoadHeader_ours)->Name("LoadHeader/ours")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(LoadHeader_floor)
    ->Name("LoadHeader/floor")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
