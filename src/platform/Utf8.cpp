#include "platform/Utf8.h"

#include <cstdint>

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

// Walks the text's UTF-8 form, handing each byte to Put: once to count them, once to store.
template <class Put> void EachUtf8Byte(std::u16string_view text, Put put)
{
    const char16_t* s = text.data();
    const size_t count = text.size();
    for (size_t i = 0; i < count; ++i) {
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

std::string Utf16ToUtf8(std::u16string_view text)
{
    // The exact size first and plain stores after: appending byte by byte (a capacity check
    // each) cost more than the conversion itself on long texts.
    size_t bytes = 0;
    EachUtf8Byte(text, [&bytes](uint32_t) { ++bytes; });
    std::string out(bytes, '\0');
    char* d = out.data();
    EachUtf8Byte(text, [&d](uint32_t b) { *d++ = static_cast<char>(b); });
    return out;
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
    bool* allValid = valid;
    if (allValid)
        *allValid = true;
    // Never more units than bytes: sized once, written with plain stores, cut to what was
    // written.
    std::u16string out(text.size(), u'\0');
    char16_t* d = out.data();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t count = text.size();
    for (size_t i = 0; i < count;) {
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
    return out;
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
