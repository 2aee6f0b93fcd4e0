// Loading a generated 100 MB UTF-8 source-like file into the buffer, beside the floor measured
// in the same run: the same file read in the loader's piece size into one buffer, each piece
// decoded by ICU from UTF-8 to UTF-16 into one output buffer used again for every piece. The
// peak resident memory of each is reported beside the file size. Saving the document back is
// timed beside a plain write of the same bytes flushed to disk.
#include "BenchMemory.h"
#include "textbuf/HeadlessMemo.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unicode/ucnv.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace {

constexpr std::size_t kFileBytes = 100'000'000;
// The loader reads and decodes the file in pieces of this many bytes.
constexpr std::size_t kPieceBytes = 500'000;

std::string Folder()
{
    static const std::string folder = [] {
        const auto dir =
            std::filesystem::temp_directory_path() / ("zelvo-bench-load-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    return folder;
}

// Source-like text: lines of 0 to 120 bytes, indented with TABs or spaces, a few
// non-ASCII letters, LF breaks.
const std::string& SourceFile()
{
    static const std::string path = [] {
        const std::string p = Folder() + "/source.txt";
        std::mt19937 rng(5);
        std::string text;
        text.reserve(kFileBytes + 256);
        const char* words[] = {"int", "return", "value", "const", "std::string", "if",    "for", "(x)",
                               "{",   "}",      "=",     "+",     "größe",       "naïve", "→",   "données"};
        while (text.size() < kFileBytes) {
            const unsigned indent = rng() % 4;
            if (rng() % 3 == 0)
                text.append(indent, '\t');
            else
                text.append(indent * 4, ' ');
            const int n = static_cast<int>(rng() % 14);
            for (int i = 0; i < n; ++i) {
                const unsigned w = rng() % 100;
                text += words[w < 92 ? w % 12 : 12 + w % 4];
                text += ' ';
            }
            text += '\n';
        }
        std::ofstream(p, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        return p;
    }();
    return path;
}

// Resident memory of the process, in bytes.
std::size_t HeapInUse()
{
    return zelvo::bench::ResidentBytes(false);
}

// The highest resident memory while it lives, sampled every millisecond.
class PeakHeap {
public:
    PeakHeap()
        : base_(HeapInUse()), peak_(base_), thread_([this] {
              while (!stop_) {
                  const std::size_t now = HeapInUse();
                  if (now > peak_)
                      peak_ = now;
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          })
    {
    }
    ~PeakHeap() { Stop(); }
    double StopMB()
    {
        Stop();
        return static_cast<double>(std::max(peak_.load(), HeapInUse()) - base_) / 1e6;
    }

private:
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    std::size_t base_;
    std::atomic<std::size_t> peak_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

double FileMB()
{
    return static_cast<double>(std::filesystem::file_size(SourceFile())) / 1e6;
}

void TextbufLoad100MB_ours(benchmark::State& state)
{
    const std::string& path = SourceFile();
    for (auto _ : state) {
        malloc_trim(0);
        PeakHeap peak;
        zelvo::HeadlessMemo memo;
        memo.TextHost()->FDefaultEncoding = 1252;
        TQXMemoStrings b(&memo);
        b.FCodePage = 50001;
        b.LoadFromFile(path, true, nullptr);
        state.PauseTiming();
        state.counters["peak_MB"] = peak.StopMB();
        state.counters["file_MB"] = FileMB();
        state.counters["rows"] = b.Count();
        state.ResumeTiming();
    }
}

// Nothing of the whole file is held at once: the time is reading and decoding, the peak is
// the two piece buffers. A sequence cut at the end of a piece waits in the converter for the
// next one, as in the loader.
void TextbufLoad100MB_floor(benchmark::State& state)
{
    const std::string& path = SourceFile();
    for (auto _ : state) {
        malloc_trim(0);
        PeakHeap peak;
        const auto bytes = std::make_unique_for_overwrite<char[]>(kPieceBytes);
        // UTF-8 never takes fewer bytes than UTF-16 units; a carried sequence adds at most 3.
        constexpr std::size_t kUnits = kPieceBytes + 4;
        const auto text = std::make_unique_for_overwrite<UChar[]>(kUnits);
        UErrorCode err = U_ZERO_ERROR;
        UConverter* utf8 = ucnv_open("UTF-8", &err);
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::size_t units = 0;
        for (bool last = false; !last && fd >= 0 && U_SUCCESS(err);) {
            const ssize_t got = ::read(fd, bytes.get(), kPieceBytes);
            if (got < 0)
                break;
            last = got == 0;
            const char* source = bytes.get();
            UChar* target = text.get();
            ucnv_toUnicode(utf8, &target, text.get() + kUnits, &source, source + got, nullptr, last, &err);
            units += static_cast<std::size_t>(target - text.get());
            benchmark::DoNotOptimize(text.get());
        }
        if (fd >= 0)
            ::close(fd);
        ucnv_close(utf8);
        state.PauseTiming();
        if (fd < 0 || U_FAILURE(err) || units == 0)
            state.SkipWithError("the file could not be read and decoded");
        state.counters["peak_MB"] = peak.StopMB();
        state.counters["file_MB"] = FileMB();
        state.ResumeTiming();
    }
}

void TextbufSave100MB_ours(benchmark::State& state)
{
    zelvo::HeadlessMemo memo;
    TQXMemoStrings b(&memo);
    b.FCodePage = 50001;
    b.LoadFromFile(SourceFile(), true, nullptr);
    const std::string out = Folder() + "/saved.txt";
    for (auto _ : state) {
        if (!b.SaveToFile(out, nullptr))
            state.SkipWithError(b.FLastError.c_str());
    }
    if (std::filesystem::file_size(out) != std::filesystem::file_size(SourceFile()))
        state.SkipWithError("the saved file differs in size");
}

void TextbufSave100MB_floor(benchmark::State& state)
{
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(SourceFile())), '\0');
    std::ifstream(SourceFile(), std::ios::binary)
        .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::string out = Folder() + "/plain.txt";
    for (auto _ : state) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
    }
}

// The generated files go when the program ends.
struct Cleanup {
    ~Cleanup()
    {
        std::error_code ec;
        std::filesystem::remove_all(Folder(), ec);
    }
} cleanup;

} // namespace

BENCHMARK(TextbufLoad100MB_ours)->Name("TextbufLoad100MB/ours")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TextbufLoad100MB_floor)
    ->Name("TextbufLoad100MB/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(TextbufSave100MB_ours)->Name("TextbufSave100MB/ours")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TextbufSave100MB_floor)
    ->Name("TextbufSave100MB/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
