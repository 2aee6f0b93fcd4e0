/*
 * Trims, replaces, splits, capitalises and converts UTF-16 text in functions that keep no state
 * and return new values, so the caller's own string is not altered. Most work goes by single code
 * units; capitalising reads a whole code point through ICU. Escapes are expanded by two passes of
 * the general replacement.
 */
#include "emmet/EmmetText.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace zelvo::emmet {

std::u16string Trim(std::u16string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && s[b] <= u' ')
        ++b;
    while (e > b && s[e - 1] <= u' ')
        --e;
    return std::u16string(s.substr(b, e - b));
}

std::u16string ReplaceAll(std::u16string s, std::u16string_view from, std::u16string_view to)
{
    // An empty pattern is found at every position, so the loop below would not end.
    if (from.empty())
        return s;
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not replaced again.
    for (size_t p = s.find(from); p != std::u16string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
    return s;
}

std::u16string ApplyEscapes(std::u16string s)
{
    if (s.find(u'\\') == std::u16string::npos)
        return s;
    return ReplaceAll(ReplaceAll(std::move(s), u"\\n", u"\r\n"), u"\\t", u"\t");
}

std::vector<std::u16string> Split(std::u16string_view s, char16_t delimiter)
{
    std::vector<std::u16string> out;
    size_t from = 0;
    // Each delimiter adds a part, empty ones included: "a,,b" gives three, and an empty input
    // gives one empty string.
    for (;;) {
        size_t p = s.find(delimiter, from);
        out.emplace_back(
            s.substr(from, p == std::u16string_view::npos ? std::u16string_view::npos : p - from));
        if (p == std::u16string_view::npos)
            return out;
        from = p + 1;
    }
}

std::vector<std::u16string> SplitLines(std::u16string_view s)
{
    std::vector<std::u16string> out;
    size_t from = 0;
    while (from < s.size()) {
        size_t p = s.find_first_of(u"\r\n", from);
        if (p == std::u16string_view::npos) {
            out.emplace_back(s.substr(from));
            break;
        }
        out.emplace_back(s.substr(from, p - from));
        from = p + (s[p] == u'\r' && p + 1 < s.size() && s[p + 1] == u'\n' ? 2 : 1);
    }
    return out;
}

std::u16string ToU16(long n)
{
    std::u16string out;
    for (char c : std::to_string(n))
        out += static_cast<char16_t>(c);
    return out;
}

long ParseCount(std::u16string_view digits)
{
    long n = 0;
    for (char16_t c : digits) {
        if (!IsDigit(c))
            break;
        n = n * 10 + (c - u'0');
        if (n >= 1000000000L)
            return 1000000000L;
    }
    return n;
}

std::u16string CapitalizeFirst(std::u16string word)
{
    if (word.empty())
        return word;
    size_t end = 0;
    UChar32 c = 0;
    // Moves end past one or two code units, so a surrogate pair is replaced as a whole below.
    U16_NEXT(word.data(), end, word.size(), c);
    const UChar32 title = u_totitle(c);
    if (title == c)
        return word;
    std::u16string mapped;
    if (U_IS_BMP(title)) {
        mapped += static_cast<char16_t>(title);
    } else {
        mapped += static_cast<char16_t>(U16_LEAD(title));
        mapped += static_cast<char16_t>(U16_TRAIL(title));
    }
    return word.replace(0, end, mapped);
}

} // namespace zelvo::emmet
