#pragma once
// The characters typed as decimal codes on the number pad while Alt is held.
#include <string>
#include <string_view>

namespace zelvo {

// The text for the decimal digits of an Alt code; empty when the code names no character
// (no digits, a value past U+10FFFF, a lone surrogate, or NUL outside binary mode).
// Fewer than 4 digits, or a value below 32, take the value's low byte: as it is in binary
// mode and for OEM text (bOem), else as the OEM code page 437 shows it (1 is the smiley).
// Otherwise the value is the code point, except that 128..159 read as Windows-1252 bytes
// outside OEM text.
std::u16string AltCodeText(std::u16string_view Digits, bool bBinary, bool bOem);

} // namespace zelvo
