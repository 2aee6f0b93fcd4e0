#pragma once
// Small text files (ini files, lists, macros) as whole strings: the byte-order mark
// decides the encoding; without one the caller's encoding holds, where "detect" means
// UTF-8 when the bytes are valid UTF-8 and the system ANSI code page otherwise.
#include <string>
#include <string_view>

namespace zelvo {

enum class TextEncoding { Detect, Ansi, Utf8, Utf16LE, Utf16BE };

struct DecodedText {
    std::u16string text;
    TextEncoding encoding = TextEncoding::Utf8; // never Detect
    bool bom = false;
};

DecodedText DecodeText(std::string_view bytes, TextEncoding noBomEncoding = TextEncoding::Detect);
// Detect writes UTF-8. UTF-8 is written without loss (see Utf8.h).
std::string EncodeText(std::u16string_view text, TextEncoding encoding, bool bom);

// UTF-16 code units of bytes in either byte order, appended to out; a final odd byte is no unit
// and is left out.
void AppendUtf16Units(std::u16string& out, std::string_view bytes, bool bigEndian);
// The same units written to out, which has room for bytes.size() / 2 of them; returns
// their count.
size_t Utf16Units(std::string_view bytes, bool bigEndian, char16_t* out);
// The code units of text as bytes in either byte order, appended to out.
void AppendUtf16Bytes(std::string& out, std::u16string_view text, bool bigEndian);

} // namespace zelvo
