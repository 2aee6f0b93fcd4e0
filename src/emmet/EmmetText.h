#pragma once
// Small string routines of the abbreviation expander.
#include <string>
#include <string_view>
#include <vector>

namespace zelvo::emmet {

inline bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
inline bool StartsWith(std::u16string_view s, std::u16string_view p)
{
    return s.substr(0, p.size()) == p;
}
inline bool EndsWith(std::u16string_view s, std::u16string_view p)
{
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}
inline bool Contains(std::u16string_view s, std::u16string_view p)
{
    return s.find(p) != std::u16string_view::npos;
}
inline bool EndsWithLineFeed(std::u16string_view s)
{
    return !s.empty() && s.back() == u'\n';
}

// Control characters and blanks off both ends (line breaks and TABs included).
std::u16string Trim(std::u16string_view s);
std::u16string ReplaceAll(std::u16string s, std::u16string_view from, std::u16string_view to);
// "\n" (backslash, n) becomes CR LF, "\t" a TAB.
std::u16string ApplyEscapes(std::u16string s);
std::vector<std::u16string> Split(std::u16string_view s, char16_t delimiter);
// Lines cut at CR LF, CR or LF; a final break opens no further line.
std::vector<std::u16string> SplitLines(std::u16string_view s);
std::u16string ToU16(long n);
// A run of decimal digits as a number, saturating at a billion.
long ParseCount(std::u16string_view digits);
// The word with its first character (a whole code point) in title case, by Unicode's
// case mapping: "émile" gives "Émile"; a word already so, or uncased, stays as it is.
std::u16string CapitalizeFirst(std::u16string word);

} // namespace zelvo::emmet
