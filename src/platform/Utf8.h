#pragma once
// UTF-8 <-> UTF-16 without loss: a byte that is not part of a valid UTF-8 sequence is
// carried as the lone surrogate U+DC00 + byte and written back as that very byte. File
// names need this (they are bytes here and need not be UTF-8); so does any text that must
// survive a round trip whatever it holds. Other lone surrogates are written as U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace zelvo {

std::u16string Utf8ToUtf16(std::string_view bytes, bool* valid = nullptr);
// The same into out, whose memory serves again: text converted a line at a time.
void AssignUtf8ToUtf16(std::u16string& out, std::string_view bytes, bool* valid = nullptr);
// Whether every byte of Bytes is part of a valid UTF-8 sequence (what Utf8ToUtf16 tells in
// valid), without making the text.
bool IsValidUtf8(std::string_view bytes);
std::string Utf16ToUtf8(std::u16string_view text);
// The same appended to out.
void AppendUtf16AsUtf8(std::string& out, std::u16string_view text);
// The length of Utf16ToUtf8(text), without making it.
std::size_t Utf8Size(std::u16string_view text);

} // namespace zelvo
