#include "commands/HashUnit.h"

#include "textbuf/QXUniUtils.h"

#include <unicode/uloc.h>
#include <unicode/ustring.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

namespace {

std::u16string ApplySpaceMethod(std::u16string_view s, TIgnoreSpaceMethod Method)
{
    if (Method == spAll) {
        std::u16string out;
        out.reserve(s.size());
        for (char16_t c : s)
            if (!WIsWhiteSpace(c))
                out.push_back(c);
        return out;
    }
    std::size_t begin = 0, end = s.size();
    if (Method == spLeading || Method == spTrim)
        while (begin < end && WIsWhiteSpace(s[begin]))
            ++begin;
    std::u16string_view breaks;
    if (Method == spTrailing || Method == spTrim) {
        // A line hashed with its break keeps the break; only the blanks before it go.
        std::size_t textEnd = end;
        while (textEnd > begin && (s[textEnd - 1] == u'\r' || s[textEnd - 1] == u'\n'))
            --textEnd;
        breaks = s.substr(textEnd, end - textEnd);
        end = textEnd;
        while (end > begin && WIsWhiteSpace(s[end - 1]))
            --end;
    }
    std::u16string out(s.substr(begin, end - begin));
    out.append(breaks);
    return out;
}

std::u16string LocaleUpper(std::u16string_view s)
{
    std::u16string out(s.size() + 8, u'\0');
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = u_strToUpper(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                             reinterpret_cast<const UChar*>(s.data()), static_cast<int32_t>(s.size()),
                             uloc_getDefault(), &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<std::size_t>(n), u'\0');
        err = U_ZERO_ERROR;
        n = u_strToUpper(reinterpret_cast<UChar*>(out.data()), n, reinterpret_cast<const UChar*>(s.data()),
                         static_cast<int32_t>(s.size()), uloc_getDefault(), &err);
    }
    if (U_FAILURE(err))
        return TQXUniUtils::QXWideUppercase(std::u16string(s));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

} // namespace

namespace {

// The CRC-32 of the units as UTF-16LE bytes. On a little-endian machine those are the units'
// own bytes, so the line is read in place.
std::uint32_t Crc32OfUnits(std::u16string_view s)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most uInt bytes per call.
    constexpr std::size_t kChunkUnits = 1u << 29;
    for (std::size_t at = 0; at < s.size(); at += kChunkUnits) {
        const std::u16string_view part = s.substr(at, kChunkUnits);
        if constexpr (std::endian::native == std::endian::little) {
            crc = crc32(crc, reinterpret_cast<const Bytef*>(part.data()), static_cast<uInt>(part.size() * 2));
        } else {
            std::vector<Bytef> bytes;
            bytes.reserve(part.size() * 2);
            for (char16_t c : part) {
                bytes.push_back(static_cast<Bytef>(c & 0xFF));
                bytes.push_back(static_cast<Bytef>(c >> 8));
            }
            crc = crc32(crc, bytes.data(), static_cast<uInt>(bytes.size()));
        }
    }
    return static_cast<std::uint32_t>(crc);
}

} // namespace

std::uint32_t HashLine(std::u16string_view Line, bool bIgnoreCase, bool bIgnoreBlanks,
                       TIgnoreSpaceMethod Method)
{
    // Only a line that a rule changes is copied.
    std::u16string changed;
    std::u16string_view s = Line;
    if (bIgnoreBlanks && Method != spNone) {
        changed = ApplySpaceMethod(s, Method);
        s = changed;
    }
    if (bIgnoreCase) {
        changed = LocaleUpper(s);
        s = changed;
    }
    return s.empty() ? 0 : Crc32OfUnits(s);
}
