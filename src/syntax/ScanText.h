#pragma once
// Text tests that the row state machine and the paint tokenizer share. Positions are 1-based,
// as the lexer states and the callers count them; 0 means "not found". Case folding is ASCII
// only, as the syntax definitions' markers are.
#include <string_view>

namespace zelvo::scan {

// A blank as both scanners' texts hold it: the painter's text may show a space as a middle dot.
inline bool IsShownBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x00A0 || c == 0x00B7;
}

inline char16_t FoldCase(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// Whether What stands at P, wholly within S; ignoring ASCII case unless CaseSensitive.
inline bool MatchAt(std::u16string_view S, int P, std::u16string_view What, bool CaseSensitive = true)
{
    if (What.empty() || P < 1 || P - 1 + static_cast<int>(What.size()) > static_cast<int>(S.size()))
        return false;
    const std::u16string_view here = S.substr(static_cast<std::size_t>(P - 1), What.size());
    if (CaseSensitive)
        return here == What;
    for (std::size_t i = 0; i < What.size(); ++i)
        if (FoldCase(here[i]) != FoldCase(What[i]))
            return false;
    return true;
}

// The first What at or after From.
inline int Find(std::u16string_view S, std::u16string_view What, int From)
{
    if (What.empty() || From < 1 || From > static_cast<int>(S.size()))
        return 0;
    const auto at = S.find(What, static_cast<std::size_t>(From - 1));
    return at == std::u16string_view::npos ? 0 : static_cast<int>(at) + 1;
}

inline int FindNoCase(std::u16string_view S, std::u16string_view What, int From)
{
    if (What.empty())
        return 0;
    for (int p = From < 1 ? 1 : From; p - 1 + static_cast<int>(What.size()) <= static_cast<int>(S.size());
         ++p)
        if (MatchAt(S, p, What, false))
            return p;
    return 0;
}

inline int Find(std::u16string_view S, std::u16string_view What, int From, bool CaseSensitive)
{
    return CaseSensitive ? Find(S, What, From) : FindNoCase(S, What, From);
}

// Whether something at P may begin there where a set allows it only after the characters
// OnlyAfter names (none named: anywhere): at the text's start, after a blank (the shown-space
// mark too, which stands for a space) or after one of them. A shell's "#" begins a comment only
// where a word begins, so "$#", "${#x}" and "a#b" hold none; its numbers stand alone, so the
// digits of "-3" and "iso9899:1990" are none.
inline bool MayStartAt(std::u16string_view S, int P, std::u16string_view OnlyAfter)
{
    if (OnlyAfter.empty() || P <= 1 || P - 1 > static_cast<int>(S.size()))
        return true;
    const char16_t before = S[static_cast<std::size_t>(P - 2)];
    return before == u' ' || before == u'\t' || before == 0x00B7 ||
           OnlyAfter.find(before) != std::u16string_view::npos;
}

} // namespace zelvo::scan
