#pragma once
// Rows whose display text is their own characters, each one cell of a fixed-pitch face: the
// measures of such text need no shaping.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zelvo {

// A row whose display text is its own characters (a shown space's dot aside), every one a
// cell of a fixed-pitch face: printable Latin-1, no tab, no control character.
inline bool IsPlainCellRow(std::u16string_view row)
{
    // Printable Latin-1 is 0x20-0x7E and 0xA0-0xFF: a character is odd when it lies in
    // neither, each range tested by one unsigned compare. Eight characters at a time in one
    // vector, the verdicts gathered to the row's end: most rows are plain, and a row the
    // highlight marks measure is tested once each time it is painted.
    using Lanes = std::uint16_t __attribute__((vector_size(16)));
    constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(std::uint16_t);
    const std::size_t n = row.size();
    const char16_t* const p = row.data();
    Lanes odd{};
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        Lanes c;
        std::memcpy(&c, p + i, sizeof c);
        odd |= reinterpret_cast<Lanes>((c - 0x20) >= 0x5F) & reinterpret_cast<Lanes>((c - 0xA0) >= 0x60);
    }
    bool any = false;
    for (std::size_t j = 0; j < kLanes; ++j)
        any = any || odd[j] != 0;
    for (; i < n; ++i) {
        const std::uint16_t c = p[i];
        any = any ||
              (static_cast<std::uint16_t>(c - 0x20) >= 0x5F && static_cast<std::uint16_t>(c - 0xA0) >= 0x60);
    }
    return !any;
}

} // namespace zelvo
