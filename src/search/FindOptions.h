#pragma once
// The options of a text search, one bit each, as the find commands, the find bar and the
// editor's own search read them.
#include <cstdint>

using TQXFindOptions = std::uint8_t;

inline constexpr TQXFindOptions frCase = 0x01;
inline constexpr TQXFindOptions frWord = 0x02;
inline constexpr TQXFindOptions frSkipTags = 0x04;
inline constexpr TQXFindOptions frSkipStrings = 0x08;
inline constexpr TQXFindOptions frSkipComments = 0x10;
// A regular expression; the editor's own search reads the text literally all the same.
inline constexpr TQXFindOptions frRegExp = 0x20;
inline constexpr TQXFindOptions frDownward = 0x40;
inline constexpr TQXFindOptions frUpward = 0x80;
