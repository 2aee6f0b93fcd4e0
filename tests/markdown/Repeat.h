#pragma once
// A piece of text repeated, for the large and pathological inputs of the Markdown suites.
#include <string>
#include <string_view>

inline std::u16string Repeat(std::u16string_view piece, std::size_t count)
{
    std::u16string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}
