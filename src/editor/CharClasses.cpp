// Delimiter sets and the character tests of the editor built on them.
#include "editor/CharClasses.h"

#include "editor/QXMemo.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace zelvo {

bool IsUnicodeWhiteSpace(char16_t ch)
{
    return WIsWhiteSpace(ch);
}

bool IsLetter(char16_t ch)
{
    return IsLetterOrDigit(ch) && u_charType(ch) != U_DECIMAL_DIGIT_NUMBER;
}

bool IsLetterOrDigit(char16_t ch)
{
    // Judges one UTF-16 unit alone: half of a surrogate pair has its own category, so a character
    // beyond U+FFFF counts as neither letter nor digit.
    switch (u_charType(ch)) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
        return true;
    default:
        return false;
    }
}

} // namespace zelvo

using zelvo::InCharSet;

bool TQXCustomMemo::IsSelectDelimiter(char16_t ch) const
{
    return InCharSet(FSelectDelimiters, ch) || zelvo::IsUnicodeWhiteSpace(ch);
}

bool TQXCustomMemo::IsSelectDelimiterAlt(char16_t ch) const
{
    return InCharSet(FSelectDelimitersAlt, ch) || zelvo::IsUnicodeWhiteSpace(ch);
}

bool TQXCustomMemo::IsCachedDelimiter(char16_t ch) const
{
    // The user's delimiters only add to the cached set; neither can take a character out of the
    // other.
    return InCharSet(FCachedDelimiters, ch) || InCharSet(FUserDelimiters, ch);
}

bool TQXCustomMemo::IsSymbolBoundary(char16_t ch) const
{
    // A syntax that names its symbols decides alone which punctuation splits tokens.
    if (!FStyleSymbols.empty())
        return InCharSet(FStyleSymbols, ch) || ch == u' ' || ch == u'\'' || ch == u'\t' || ch == u'\u00B7';
    // U+00A0 splits tokens here, but under a syntax with symbols only if that syntax lists it.
    return IsCachedDelimiter(ch) || ch == u' ' || ch == u'\t' || ch == u'\u00A0' || ch == u'\u00B7';
}

bool TQXCustomMemo::IsDelimiterChar(char16_t ch)
{
    return InCharSet(zelvo::kWordEdgesA, ch);
}

bool TQXCustomMemo::IsWordDelimiter(char16_t ch)
{
    // Unlike in IsSymbolBoundary, the syntax's symbols add to the cached delimiters instead of
    // replacing them.
    if (!FStyleSymbols.empty() && (InCharSet(FStyleSymbols, ch) || ch == u'\''))
        return true;
    return IsCachedDelimiter(ch) || ch == u' ' || ch == u'\t' || ch == u'\u00A0' || ch == u'\u00B7';
}

bool TQXCustomMemo::IsWholeWordInString(std::u16string_view S, int Index, int Len) const
{
    const auto n = static_cast<int>(S.size());
    // Index is 1-based, so the character before the word is at Index - 2. In "a foo b" with Index
    // 3 and Len 3, the spaces at 1 and 5 are tested and the word is whole. At Index 1 nothing
    // precedes it, which counts as an edge.
    if (Index >= 2 && Index - 2 < n && !InCharSet(zelvo::kWordEdgesB, S[static_cast<std::size_t>(Index - 2)]))
        return false;
    const int after = Index - 1 + Len; // 0-based index of the char after the word
    return after < 0 || after >= n || InCharSet(zelvo::kWordEdgesB, S[static_cast<std::size_t>(after)]);
}

bool TQXCustomMemo::IsWholeWordAt(int Line, int Col, int Len)
{
    if (Line < 0 || Line >= FLines->Count())
        return false;
    return IsWholeWordInString(FLines->View(Line), Col, Len);
}

bool TQXCustomMemo::IsTagNameStart(int Line, int Col)
{
    if (Col <= 0 || Line < 0 || Line >= FLines->Count())
        return false;
    // The nearest edge at or before Col decides: in "<div id", Col 4 reaches "<" and holds, Col 6
    // meets the space first and fails. In "</div" the slash is met first, so a closing tag's name
    // fails.
    return zelvo::NearestTagEdge(FLines->View(Line), Col) == u'<';
}

void TQXCustomMemo::SetSelectDelimiters(std::u16string_view Value)
{
    // Replaces the whole set; even an empty Value leaves space and TAB as delimiters.
    FSelectDelimiters = std::u16string(Value) + u" \t";
}

void TQXCustomMemo::SetSelectDelimitersAlt(std::u16string_view Value)
{
    FSelectDelimitersAlt = std::u16string(Value) + u" \t";
}
