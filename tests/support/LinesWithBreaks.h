#pragma once
// A buffer's rows from a text whose lines end in CR LF, LF or CR, each row's break flags
// naming the break that ends the line above it, as a loaded file leaves them. Rows are
// not wrapped: under word wrap the caller wraps them afterwards. The caller holds the
// control's reaction to the emptied buffer off (SetLetRefresh).
#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelvo::test {

inline void SetLinesWithBreaks(TQXMemoStrings& Lines, std::u16string_view Text)
{
    Lines.Clear();
    bool cr = false, lf = false;
    for (std::size_t at = 0;;) {
        const std::size_t brk = Text.find_first_of(u"\r\n", at);
        const int row =
            Lines.Add(std::u16string(Text.substr(at, brk == std::u16string_view::npos ? brk : brk - at)));
        TAttribute& a = *Lines.GetLineAttribute(row);
        a.SetLinefeedCR(cr);
        a.SetLinefeedLF(lf);
        if (brk == std::u16string_view::npos)
            break;
        const bool crlf = Text[brk] == u'\r' && brk + 1 < Text.size() && Text[brk + 1] == u'\n';
        cr = Text[brk] == u'\r';
        lf = Text[brk] == u'\n' || crlf;
        at = brk + (crlf ? 2 : 1);
    }
}

// The document as a language server holds it: the lines with the breaks their rows carry,
// compare mode's placeholder rows left out.
inline std::u16string TextWithBreaks(const TQXMemoStrings& Lines)
{
    std::u16string text;
    bool first = true;
    for (int row = 0; row < Lines.Count(); ++row) {
        if (Lines.HasTextDiffRows() && !Lines.GetLineEnabled(row))
            continue;
        if (!first && !Lines.GetWrapped(row)) {
            const TAttribute& a = Lines.ReadLineAttribute(row);
            text += a.LinefeedCR() && !a.LinefeedLF()   ? u"\r"
                    : a.LinefeedLF() && !a.LinefeedCR() ? u"\n"
                                                        : u"\r\n";
        }
        first = false;
        text += Lines.View(row);
    }
    return text;
}

// Where (line, character) lies in Text: lines end after CR LF, LF or CR; a character past a
// line's end is its end, a line past the last the text's end (as a language server reads a
// position).
inline std::size_t PositionOffset(std::u16string_view Text, std::uint32_t Line, std::uint32_t Character)
{
    std::size_t at = 0;
    for (std::uint32_t line = 0; line < Line; ++line) {
        const std::size_t brk = Text.find_first_of(u"\r\n", at);
        if (brk == std::u16string_view::npos)
            return Text.size();
        at = brk + (Text[brk] == u'\r' && brk + 1 < Text.size() && Text[brk + 1] == u'\n' ? 2 : 1);
    }
    return std::min(at + Character, std::min(Text.find_first_of(u"\r\n", at), Text.size()));
}

} // namespace zelvo::test
