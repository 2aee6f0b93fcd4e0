#pragma once
// The positions and ranges of the language-server records, apart from their JSON form, so
// that the editor can hold them without the JSON library.
#include <cstdint>

// Zero-based line and UTF-16 column.
struct TLSPPosition {
    std::uint32_t line = 0;
    std::uint32_t character = 0;
};

// end is exclusive.
struct TLSPRange {
    TLSPPosition start;
    TLSPPosition end;
};
