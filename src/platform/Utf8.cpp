#include "platform/Utf8.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelvo {

namespace {

bool IsHighSurrogate(uint32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(uint32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}
// A byte that was not UTF-8 on reading, carried as U+DC00 + byte.
bool IsEscapedByte(uint32_t c)
{
    return c >= 0xDC80 && c <= 0xDCFF;
}

// Most text is ASCII for long stretches: such runs are found, and converted, eight or
// sixteen units at a time.

// How many units from s on are ASCII, counted in steps of eight (a shorter run or the rest
// of the text after the last step counts 0).
size_t AsciiUnits(const char16_t* s, size_t count)
{
    size_t at = 0;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    for (; at + 8 <= count; at += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, high), _mm_setzero_si128())) != 0xFFFF)
            break;
    }
#else
    (void)s;
    (void)count;
#endif
    return at;
}

// Walks the text's UTF-8 form, handing each byte to Put and each run of ASCII units to
// PutAscii: once to count them, once to store.
template <class Put, class PutAscii> void EachUtf8Byte(std::u16string_view text, Put put, PutAscii putAscii)
{
    const char16_t* s = text.data();
    const size_t count = text.size();
    for (size_t i = 0; i < count; ++i) {
        if (const size_t ascii = AsciiUnits(s + i, count - i); ascii != 0) {
            putAscii(s + i, ascii);
            i += ascii;
            if (i == count)
                break;
        }
        uint32_t c = s[i];
        if (c < 0x80) {
            put(c);
            continue;
        }
        if (IsEscapedByte(c)) {
            put(c - 0xDC00);
            continue;
        }
        if (IsHighSurrogate(c) && i + 1 < count && IsLowSurrogate(s[i + 1]))
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x800) {
            put(0xC0 | (c >> 6));
            put(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            put(0xE0 | (c >> 12));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        } else {
            put(0xF0 | (c >> 18));
            put(0x80 | ((c >> 12) & 0x3F));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        }
    }
}

} // namespace

size_t Utf8Size(std::u16string_view text)
{
    size_t bytes = 0;
    EachUtf8Byte(
        text, [&bytes](uint32_t) { ++bytes; }, [&bytes](const char16_t*, size_t units) { bytes += units; });
    return bytes;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    AppendUtf16AsUtf8(out, text);
    return out;
}

void AppendUtf16AsUtf8(std::string& out, std::u16string_view text)
{
    // The exact size first and plain stores after: appending byte by byte (a capacity check
    // each) cost more than the conversion itself on long texts.
    const size_t at = out.size();
    out.resize(at + Utf8Size(text));
    char* d = out.data() + at;
    EachUtf8Byte(
        text, [&d](uint32_t b) { *d++ = static_cast<char>(b); },
        [&d](const char16_t* units, size_t n) {
            size_t k = 0;
#if defined(__SSE2__)
            for (; k + 16 <= n; k += 16) {
                const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + k));
                const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + k + 8));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_packus_epi16(low, high));
            }
#endif
            for (; k < n; ++k)
                d[k] = static_cast<char>(units[k]);
            d += n;
        });
}

namespace {

// The length of the valid UTF-8 sequence at s[i] (of count bytes) and its value in c; 0 where
// the bytes there are no valid sequence: overlong forms, surrogates and values past U+10FFFF
// are not valid UTF-8.
size_t Utf8Sequence(const unsigned char* s, size_t i, size_t count, uint32_t& c)
{
    const unsigned b = s[i];
    const size_t len = (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    c = len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool valid = len != 0 && i + len <= count;
    for (size_t k = 1; valid && k < len; ++k) {
        valid = (s[i + k] & 0xC0) == 0x80;
        c = (c << 6) | (s[i + k] & 0x3F);
    }
    static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    return valid && c >= kMin[len] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF) ? len : 0;
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view text, bool* valid)
{
    std::u16string out;
    AssignUtf8ToUtf16(out, text, valid);
    return out;
}

void AssignUtf8ToUtf16(std::u16string& out, std::string_view text, bool* valid)
{
    bool* allValid = valid;
    if (allValid)
        *allValid = true;
    // Never more units than bytes: sized once, written with plain stores, cut to what was
    // written.
    out.resize(text.size());
    char16_t* d = out.data();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t count = text.size();
    for (size_t i = 0; i < count;) {
#if defined(__SSE2__)
        if (i + 16 <= count) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            if (_mm_movemask_epi8(bytes) == 0) { // sixteen ASCII bytes
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                                 _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 8),
                                 _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
                d += 16;
                i += 16;
                continue;
            }
        }
#endif
        const unsigned b = s[i];
        if (b < 0x80) {
            *d++ = static_cast<char16_t>(b);
            ++i;
            continue;
        }
        uint32_t c = 0;
        const size_t len = Utf8Sequence(s, i, count, c);
        if (len == 0) {
            if (allValid)
                *allValid = false;
            *d++ = static_cast<char16_t>(0xDC00 + b);
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            *d++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            *d++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            *d++ = static_cast<char16_t>(c);
        }
        i += len;
    }
    out.resize(static_cast<size_t>(d - out.data()));
}

bool IsValidUtf8(std::string_view text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t count = text.size();
    for (size_t i = 0; i < count;) {
        // Runs of ASCII eight bytes at a time: most text is mostly ASCII.
        if (i + 8 <= count &&
            (s[i] | s[i + 1] | s[i + 2] | s[i + 3] | s[i + 4] | s[i + 5] | s[i + 6] | s[i + 7]) < 0x80) {
            i += 8;
            continue;
        }
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        uint32_t c = 0;
        const size_t len = Utf8Sequence(s, i, count, c);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

} // namespace zelvo
