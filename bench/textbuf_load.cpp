// Loading a generated 100 MB UTF-8 source-like file into the buffer, beside the floor measured
// in the same run: the same file decoded with the same threads into one whole-document buffer
// with row offsets (see the floor below). The peak resident memory of each is reported beside
// the file size. Saving the document back is
// timed beside a plain write of the same bytes flushed to disk.
#include "BenchHeader.h"
#include "BenchMemory.h"
#include "textbuf/HeadlessMemo.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unicode/ustring.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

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
        memo.FDefaultEncoding = 1252;
        TQXMemoStrings b(&memo);
        b.SetCodePage(50001);
        b.LoadFromFile(path, true, nullptr);
        state.PauseTiming();
        state.counters["peak_MB"] = peak.StopMB();
        state.counters["file_MB"] = FileMB();
        state.counters["rows"] = b.Count();
        state.ResumeTiming();
    }
}

// The least work the load does: the file read in the loader's piece size, a batch of pieces
// (each cut after its last line break, the rest carried into the next) decoded from UTF-8 to
// UTF-16 (ASCII widened by a plain loop, other bytes by ICU) on as many threads as the loader
// takes, straight into one buffer for the whole document, with an 8-byte offset per row. No
// per-row allocation, no line attributes.
void TextbufLoad100MB_floor(benchmark::State& state)
{
    const std::string& path = SourceFile();
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    struct Piece {
        std::string bytes;
        char16_t* text = nullptr; // where in the document buffer it is decoded
        std::int32_t units = 0;
        std::vector<std::uint32_t> breaks;
    };
    std::uint64_t rowCount = 0;
    for (auto _ : state) {
        malloc_trim(0);
        PeakHeap peak;
        // UTF-8 never takes fewer bytes than UTF-16 units.
        const auto text = std::make_unique_for_overwrite<char16_t[]>(size + 1);
        std::vector<std::uint64_t> rows{0};
        std::vector<Piece> batch(static_cast<std::size_t>(threads));
        std::string carry;
        std::size_t total = 0;
        bool failed = false;
        const int fd = ::open(path.c_str(), O_RDONLY);
        for (bool eof = fd < 0; !eof && !failed;) {
            std::size_t count = 0;
            for (; count < batch.size() && !eof; ++count) {
                Piece& p = batch[count];
                // Each piece keeps its buffers from batch to batch, as the loader's do.
                p.bytes.assign(carry);
                p.units = 0;
                carry.clear();
                const std::size_t had = p.bytes.size();
                p.bytes.resize(had + kPieceBytes);
                const ssize_t got = ::read(fd, p.bytes.data() + had, kPieceBytes);
                if (got < 0) {
                    failed = true;
                    break;
                }
                p.bytes.resize(had + static_cast<std::size_t>(got));
                eof = got == 0;
                if (!eof) {
                    const std::size_t cut = p.bytes.rfind('\n');
                    if (cut != std::string::npos) {
                        carry.assign(p.bytes, cut + 1);
                        p.bytes.resize(cut + 1);
                    } else {
                        carry.assign(p.bytes);
                        p.bytes.clear();
                    }
                }
            }
            // Each piece is decoded straight into the document buffer at the most units it can
            // take (its byte count, and no terminator past them: that is the next piece's room);
            // the gaps that multi-byte sequences leave are closed below, which ASCII never needs.
            std::size_t room = total;
            for (std::size_t i = 0; i < count; ++i) {
                batch[i].text = text.get() + room;
                room += batch[i].bytes.size();
            }
            // ASCII runs widened by a plain loop, the bytes between them decoded by ICU.
            auto decode = [&](Piece& p) {
                const char* in = p.bytes.data();
                const std::size_t n = p.bytes.size();
                char16_t* out = p.text;
                for (std::size_t i = 0; i < n && p.units >= 0;) {
                    for (; i < n && static_cast<unsigned char>(in[i]) < 0x80; ++i)
                        *out++ = static_cast<char16_t>(in[i]);
                    std::size_t j = i;
                    while (j < n && static_cast<unsigned char>(in[j]) >= 0x80)
                        ++j;
                    if (j > i) {
                        UErrorCode err = U_ZERO_ERROR;
                        std::int32_t units = 0;
                        u_strFromUTF8(reinterpret_cast<UChar*>(out), static_cast<std::int32_t>(j - i), &units,
                                      in + i, static_cast<std::int32_t>(j - i), &err);
                        if (U_FAILURE(err))
                            p.units = -1;
                        out += units;
                        i = j;
                    }
                }
                if (p.units >= 0)
                    p.units = static_cast<std::int32_t>(out - p.text);
                p.breaks.clear();
                for (std::int32_t i = 0; i < p.units; ++i)
                    if (p.text[i] == u'\n')
                        p.breaks.push_back(static_cast<std::uint32_t>(i));
            };
            std::vector<std::thread> pool;
            for (std::size_t i = 1; i < count; ++i)
                pool.emplace_back(decode, std::ref(batch[i]));
            if (count > 0)
                decode(batch[0]);
            for (auto& t : pool)
                t.join();
            for (std::size_t i = 0; i < count; ++i) {
                const Piece& p = batch[i];
                if (p.units < 0) {
                    failed = true;
                    break;
                }
                if (p.text != text.get() + total)
                    std::memmove(text.get() + total, p.text,
                                 static_cast<std::size_t>(p.units) * sizeof(char16_t));
                for (const std::uint32_t b : p.breaks)
                    rows.push_back(total + b + 1);
                total += static_cast<std::size_t>(p.units);
            }
        }
        if (fd >= 0)
            ::close(fd);
        benchmark::DoNotOptimize(text.get());
        state.PauseTiming();
        if (fd < 0 || failed || total == 0)
            state.SkipWithError("the file could not be read and decoded");
        rowCount = rows.size();
        state.counters["peak_MB"] = peak.StopMB();
        state.counters["file_MB"] = FileMB();
        state.counters["rows"] = static_cast<double>(rowCount);
        state.ResumeTiming();
    }
}

void TextbufSave100MB_ours(benchmark::State& state)
{
    zelvo::HeadlessMemo memo;
    TQXMemoStrings b(&memo);
    b.SetCodePage(50001);
    b.LoadFromFile(SourceFile(), true, nullptr);
    const std::string out = Folder() + "/saved.txt";
    for (auto _ : state) {
        if (!b.SaveToFile(out, nullptr))
            state.SkipWithError(b.LastError().c_str());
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

// The 24 MB header opened with the shipped settings (UTF-8 detection, UTF-8 the default page),
// as it is and with one byte that is no UTF-8: at its end, past what the UTF-8 check reads, and
// in its first row, where the check fails and the detectors are asked. The plain header is the
// floor of the other two: the detectors read its first 8,192 bytes only.
const std::string& HeaderWithHighByte(bool first)
{
    static const std::string atEnd = Folder() + "/header-high-end.h";
    static const std::string inFirstRow = Folder() + "/header-high-first.h";
    static const bool made = [] {
        std::ifstream in(zelvo::bench::HeaderPath(), std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        std::ofstream(atEnd, std::ios::binary) << text << '\xE9';
        std::string early = text;
        early.insert(early.find('\n'), 1, '\xE9');
        std::ofstream(inFirstRow, std::ios::binary) << early;
        return true;
    }();
    (void)made;
    return first ? inFirstRow : atEnd;
}

void LoadHeader(benchmark::State& state, const std::string& path, std::uint32_t expectedPage)
{
    for (auto _ : state) {
        zelvo::HeadlessMemo memo;
        memo.FDefaultEncoding = 65001;
        memo.FDetectUTF8 = true;
        memo.FDetectAll = false;
        TQXMemoStrings b(&memo);
        b.SetCodePage(50001);
        b.LoadFromFile(path, true, nullptr);
        state.PauseTiming();
        if (b.SaveFormat().FCodePage != expectedPage)
            state.SkipWithError("the header was read in another page");
        state.counters["rows"] = b.Count();
        state.ResumeTiming();
    }
}

void TextbufLoadHeader_utf8(benchmark::State& state)
{
    LoadHeader(state, zelvo::bench::HeaderPath(), 65001);
}

void TextbufLoadHeader_highByteAtEnd(benchmark::State& state)
{
    LoadHeader(state, HeaderWithHighByte(false), 65001);
}

void TextbufLoadHeader_highByteDetected(benchmark::State& state)
{
    LoadHeader(state, HeaderWithHighByte(true), 1252);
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
BENCHMARK(TextbufLoadHeader_utf8)
    ->Name("TextbufLoadHeader/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(TextbufLoadHeader_highByteAtEnd)
    ->Name("TextbufLoadHeader/high_byte_at_end")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(TextbufLoadHeader_highByteDetected)
    ->Name("TextbufLoadHeader/high_byte_detected")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
