#pragma once
// Strings that end with their line (a set's StringOnLine), as the row state machine, the paint
// tokenizer and the printer all read them.
#include "syntax/QXMemoStyles.h"

#include <string_view>

namespace zelvo::scan {

// Whether the quote of Kind at P (1-based) in S opens a verbatim string: one right after the
// set's VerbatimStringStart (a raw string literal), or any of the Char quote where the set's
// Char strings escape nothing (a shell's single quotes).
inline bool OpensVerbatimString(const TQXCustomMemoStyles& Set, int Kind, std::u16string_view S, int P)
{
    if (Kind == 0 && Set.FVerbatimCharStrings)
        return true;
    return Set.FVerbatimStringStart != 0 && P > 1 && P - 1 <= static_cast<int>(S.size()) &&
           S[static_cast<std::size_t>(P - 2)] == Set.FVerbatimStringStart;
}

// Whether a string of Kind (0 the Char quote, 1 String, 2 String2) ends at its line's end. A
// verbatim string (a raw string literal) runs over rows as the language lets it.
inline bool StringEndsWithLine(const TQXCustomMemoStyles& Set, int Kind, bool Verbatim)
{
    return Set.FStringLine && !Verbatim && !(Kind == 2 && Set.FString2MultiLine);
}

// Whether a string that ends with its line goes on to the next row: the line ends in an escape
// character that no other one escapes, where the set lets it carry the string. Nothing escapes
// in a verbatim string.
inline bool LineCarriesString(const TQXCustomMemoStyles& Set, std::u16string_view Line, bool Verbatim)
{
    if (!Set.FStringLineContinuation || Verbatim || Set.FEscape.empty())
        return false;
    const char16_t esc = Set.FEscape[0];
    std::size_t n = 0;
    while (n < Line.size() && Line[Line.size() - 1 - n] == esc)
        ++n;
    return n % 2 == 1;
}

} // namespace zelvo::scan
