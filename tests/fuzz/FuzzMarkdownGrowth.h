#pragma once
// What the Markdown fuzz targets share: the input converts as it stands, and then, read as
// three parts (a prefix, a middle and a suffix), as the grown text prefix^k middle suffix^k
// at two sizes, k and 2k. Nested brackets, runs of one character and unclosed constructs are
// all of that shape. Converting the larger text must take about twice the time of the
// smaller: a pass that is quadratic somewhere takes four times as long and is reported.
//
// Input layout: byte 0 gives the prefix length and byte 1 the middle length (each modulo
// what is left), the rest is the UTF-8 text the parts are cut from; the suffix is what
// remains after the middle.
#include "platform/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

namespace zelvo::fuzz {

using TMarkdownConvert = std::function<std::u16string(const std::u16string&)>;

struct TGrowthParts {
    std::u16string Prefix, Middle, Suffix;
};

inline TGrowthParts ReadGrowthParts(const std::uint8_t* data, std::size_t size)
{
    TGrowthParts parts;
    if (size < 2)
        return parts;
    const std::u16string text = Utf8ToUtf16(std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
    const std::size_t prefix = data[0] % (text.size() + 1);
    const std::size_t middle = data[1] % (text.size() - prefix + 1);
    parts.Prefix = text.substr(0, prefix);
    parts.Middle = text.substr(prefix, middle);
    parts.Suffix = text.substr(prefix + middle);
    return parts;
}

inline std::u16string GrownText(const TGrowthParts& parts, std::size_t k)
{
    std::u16string text;
    text.reserve(k * (parts.Prefix.size() + parts.Suffix.size()) + parts.Middle.size());
    for (std::size_t i = 0; i < k; ++i)
        text += parts.Prefix;
    text += parts.Middle;
    for (std::size_t i = 0; i < k; ++i)
        text += parts.Suffix;
    return text;
}

// Processor time of this thread for one conversion, the least of `rounds`.
inline double CpuSeconds(const TMarkdownConvert& convert, const std::u16string& text, int rounds)
{
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        timespec start{}, end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        const std::u16string html = convert(text);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        best = std::min(best, static_cast<double>(end.tv_sec - start.tv_sec) +
                                  static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9);
    }
    return best;
}

// Units of the grown text at the smaller size; the larger has twice as many.
inline constexpr std::size_t kGrowthUnits = 8192;

// Empty when the grown text converts in time proportional to its size, else what was seen.
// Twice the size may cost up to three times the time plus 30 ms of slack (caches, the
// allocator); a quadratic pass costs four times, and at these sizes far beyond the slack. A
// first failure is measured again, so that a moment of load on the machine is not reported.
inline std::string CheckLinearGrowth(const std::uint8_t* data, std::size_t size,
                                     const TMarkdownConvert& convert)
{
    const TGrowthParts parts = ReadGrowthParts(data, size);
    const std::size_t unit = parts.Prefix.size() + parts.Suffix.size();
    if (unit == 0)
        return {};
    const std::size_t k = std::max<std::size_t>(1, kGrowthUnits / unit);
    const std::u16string small = GrownText(parts, k), large = GrownText(parts, 2 * k);
    double smallSeconds = 0, largeSeconds = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        smallSeconds = CpuSeconds(convert, small, attempt + 1);
        largeSeconds = CpuSeconds(convert, large, attempt + 1);
        if (largeSeconds <= 3 * smallSeconds + 0.030)
            return {};
    }
    char message[200];
    std::snprintf(message, sizeof message, "%zu units in %.4f s, %zu units in %.4f s (ratio %.2f)",
                  small.size(), smallSeconds, large.size(), largeSeconds,
                  largeSeconds / std::max(smallSeconds, 1e-9));
    return message;
}

// Safe mode writes no script element, whatever the input.
inline bool HasScriptTag(std::u16string_view html)
{
    for (std::size_t at = html.find(u'<'); at != std::u16string_view::npos; at = html.find(u'<', at + 1)) {
        std::u16string_view rest = html.substr(at + 1);
        if (rest.starts_with(u'/'))
            rest.remove_prefix(1);
        if (rest.size() < 6)
            continue;
        std::u16string name(rest.substr(0, 6));
        for (char16_t& c : name)
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c + 32);
        if (name == u"script")
            return true;
    }
    return false;
}

// The whole check of one input; aborts with what broke, so that the fuzzer keeps the input.
inline void FuzzMarkdownInput(const char* engine, const std::uint8_t* data, std::size_t size,
                              const TMarkdownConvert& safe, const TMarkdownConvert& unsafe)
{
    const std::u16string text = Utf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size));
    if (HasScriptTag(safe(text))) {
        std::fprintf(stderr, "%s: safe mode wrote a script element\n", engine);
        std::abort();
    }
    unsafe(text);
    const std::string growth = CheckLinearGrowth(data, size, safe);
    if (!growth.empty()) {
        std::fprintf(stderr, "%s: time grows faster than the input: %s\n", engine, growth.c_str());
        std::abort();
    }
}

} // namespace zelvo::fuzz
