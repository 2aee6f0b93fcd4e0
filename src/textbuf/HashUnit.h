#pragma once
// The hash of one line of text that the compare mode compares lines by.
#include <cstdint>
#include <string_view>

enum TIgnoreSpaceMethod : std::uint8_t { spNone, spAll, spLeading, spTrailing, spTrim };

// CRC-32 (zlib's) over the text's UTF-16 little-endian bytes after the white-space method
// (when bIgnoreBlanks) and upper-casing in the user's locale (when bIgnoreCase); an empty
// text gives 0.
std::uint32_t HashLine(std::u16string_view Line, bool bIgnoreCase, bool bIgnoreBlanks,
                       TIgnoreSpaceMethod Method);
// The same hash of a line of chars of one byte each (U+0000 to U+00FF), read where they lie.
std::uint32_t HashNarrowLine(std::string_view Line, bool bIgnoreCase, bool bIgnoreBlanks,
                             TIgnoreSpaceMethod Method);
