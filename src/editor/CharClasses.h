#pragma once
// The character sets that word selection, word movement, smart highlighting, token queries
// and find highlighting ask about one UTF-16 unit, and the tests that need no control.
// The editor's own tests (TQXCustomMemo::IsSelectDelimiter and friends) build on these.
#include <string_view>

namespace zelvo {

// The built-in delimiters, fixed at creation (31 chars).
inline constexpr std::u16string_view kBuiltInDelimiters = u"!\"#\u00A4%&/()=?@\u00A3${}[]*;:,.<>|\\-+~'";
// The alternate selection delimiters at creation (12 chars).
inline constexpr std::u16string_view kSelectDelimitersAlt = u"{}[]<>.,;: \t";
// Word edges of the sync-edit word (30 chars).
inline constexpr std::u16string_view kWordEdgesA = u" ()[]{},.:;\"<>=+-/\\?!\u00A4%&*\u00B4`^'\t";
// Word edges of whole-word matching (32 chars).
inline constexpr std::u16string_view kWordEdgesB = u" ()[]{},.:;\"=<>+-/\\?!\u00A4%&\u00B4`^*\t'\r\n";
// Word edges that end a tag-name scan: the whole-word edges without the TAB (31 chars).
inline constexpr std::u16string_view kWordEdgesC = u" ()[]{},.:;\"=<>+-/\\?!\u00A4%&\u00B4`^*'\r\n";

inline bool InCharSet(std::u16string_view set, char16_t ch)
{
    return set.find(ch) != std::u16string_view::npos;
}

// U+0009..U+000D, U+0020, U+0085, U+00A0 and the separators (Zs, Zl, Zp).
bool IsUnicodeWhiteSpace(char16_t ch);
// A letter (Lu, Ll, Lt, Lm, Lo) or a decimal digit (Nd).
bool IsLetterOrDigit(char16_t ch);

} // namespace zelvo
