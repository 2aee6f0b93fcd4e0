// Decode throughput of the code-page layer beside a plain ICU conversion of the
// same 100 MB into a buffer that is already there.
#include "platform/CodePages.h"

#include <benchmark/benchmark.h>

#include <unicode/ucnv.h>

#include <string>
#include <vector>

namespace {

constexpr std::size_t kSize = 100u << 20;

std::string Repeat(const std::string& unit)
{
    std::string data;
    data.reserve(kSize + unit.size());
    while (data.size() < kSize)
        data += unit;
    data.resize(kSize);
    return data;
}

const std::string& Utf8Text()
{
    // Mostly ASCII source text with accented, Cyrillic and CJK runs; cut on a
    // line end so no sequence is split.
    static const std::string text = [] {
        std::string t = Repeat("int main() { return 0; } // caf\xC3\xA9 na\xC3\xAFve "
                               "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE6\x97\xA5\xE6\x9C\xAC\n");
        t.resize(t.rfind('\n') + 1);
        return t;
    }();
    return text;
}

const std::string& Cp1252Text()
{
    static const std::string text = Repeat("Gr\xFC\xDF"
                                           "e aus K\xF6ln \x80 42, \x93quoted\x94 na\xEFve\r\n");
    return text;
}

void Ours(benchmark::State& state, int codePage, const std::string& (*text)())
{
    const std::string& data = text();
    // The caller's string keeps its capacity from one file to the next, as the
    // floor keeps its buffer: both then measure conversion, not fresh pages.
    // One untimed pass first touches the output's pages for every form alike.
    std::u16string out;
    zelvo::MultiByteToWide(codePage, data.data(), data.size(), out);
    for (auto _ : state) {
        out.clear();
        zelvo::MultiByteToWide(codePage, data.data(), data.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

// The layer's form that writes into memory the caller owns, as the floor does.
void OursToBuffer(benchmark::State& state, int codePage, const std::string& (*text)())
{
    const std::string& data = text();
    std::vector<char16_t> out(data.size() + 16);
    zelvo::MultiByteToWide(codePage, data.data(), data.size(), out.data(), out.size());
    for (auto _ : state) {
        const std::size_t n =
            zelvo::MultiByteToWide(codePage, data.data(), data.size(), out.data(), out.size());
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void Floor(benchmark::State& state, const char* converter, const std::string& (*text)())
{
    const std::string& data = text();
    UErrorCode err = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(converter, &err);
    std::vector<UChar> out(data.size() + 16);
    ucnv_toUChars(cnv, out.data(), static_cast<int32_t>(out.size()), data.data(),
                  static_cast<int32_t>(data.size()), &err);
    for (auto _ : state) {
        err = U_ZERO_ERROR;
        const int32_t n = ucnv_toUChars(cnv, out.data(), static_cast<int32_t>(out.size()), data.data(),
                                        static_cast<int32_t>(data.size()), &err);
        benchmark::DoNotOptimize(n);
    }
    ucnv_close(cnv);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

using Text = const std::string& (*)();

// Five passes over 100 MB each: enough for a stable figure, and the run stays short.
#define ZELVO_CODEPAGE_BENCH(fn, name, ...)                                                                  \
    BENCHMARK_CAPTURE(fn, name, __VA_ARGS__)->Name(name)->Unit(benchmark::kMillisecond)->Iterations(5)
ZELVO_CODEPAGE_BENCH(Ours, "Utf8Decode/ours", 65001, Text(Utf8Text));
ZELVO_CODEPAGE_BENCH(Floor, "Utf8Decode/floor", "UTF-8", Text(Utf8Text));
ZELVO_CODEPAGE_BENCH(OursToBuffer, "Utf8DecodeToBuffer/ours", 65001, Text(Utf8Text));
ZELVO_CODEPAGE_BENCH(Floor, "Utf8DecodeToBuffer/floor", "UTF-8", Text(Utf8Text));
ZELVO_CODEPAGE_BENCH(Ours, "Cp1252Decode/ours", 1252, Text(Cp1252Text));
ZELVO_CODEPAGE_BENCH(Floor, "Cp1252Decode/floor", "windows-1252", Text(Cp1252Text));
ZELVO_CODEPAGE_BENCH(OursToBuffer, "Cp1252DecodeToBuffer/ours", 1252, Text(Cp1252Text));
ZELVO_CODEPAGE_BENCH(Floor, "Cp1252DecodeToBuffer/floor", "windows-1252", Text(Cp1252Text));

} // namespace
