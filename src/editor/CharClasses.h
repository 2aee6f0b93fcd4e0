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
// Word edges of a whole-word find (54 chars; the editor's user delimiters are added):
// white space of several widths, the zero-width spaces and the byte-order mark among them.
inline constexpr std::u16string_view kFindWordEdges =
    u"\t \u00A0()[]{},.;:\"=<>+-/\\?!|\u00A8\u00A4&\u00B4`^*#$%'\u180E"
    u"\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u200B"
    u"\u202F\u205F\u3000\uFEFF\r\n";

// A space or a TAB: the blanks of indentation and of the word stops.
inline constexpr bool IsSpaceOrTab(char16_t ch)
{
    return ch == u' ' || ch == u'\t';
}

inline bool InCharSet(std::u16string_view set, char16_t ch)
{
    return set.find(ch) != std::u16string_view::npos;
}

// The nearest tag-scan edge (kWordEdgesC) among the first count chars of text, looking back
// from the last of them; 0 when there is none.
inline char16_t NearestTagEdge(std::u16string_view text, int count)
{
    for (int i = count < static_cast<int>(text.size()) ? count : static_cast<int>(text.size()); i >= 1; --i)
        if (InCharSet(kWordEdgesC, text[static_cast<std::size_t>(i - 1)]))
            return text[static_cast<std::size_t>(i - 1)];
    return 0;
}

// U+0009..U+000D, U+0020, U+0085, U+00A0 and the separators (Zs, Zl, Zp).
bool IsUnicodeWhiteSpace(char16_t ch);
// A letter (Lu, Ll, Lt, Lm, Lo) or a decimal digit (Nd).
bool IsLetterOrDigit(char16_t ch);
// A letter (Lu, Ll, Lt, Lm, Lo).
bool IsLetter(char16_t ch);

} // namespace zelvo
