#include "syntax/RegexLiterals.h"

#include "syntax/ScanText.h"

#include <algorithm>
#include <iterator>

namespace zelvo::regexliteral {

namespace {

bool IsNameChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' ||
           c == u'$' || c > 0x7F;
}

// The characters after which an expression begins, so a slash opens a pattern: after a name, a
// number, ")" or "]" it divides.
constexpr std::u16string_view kBeforeExpression = u"(,=:[!&|?{};";

// The words after which an expression begins.
constexpr std::u16string_view kExpressionWords[] = {u"return", u"typeof",     u"case",  u"do",     u"else",
                                                    u"in",     u"instanceof", u"new",   u"delete", u"void",
                                                    u"throw",  u"yield",      u"await", u"of"};

// Whether a pattern may begin at P: after one of the characters or words above, or first on
// the row.
bool ExpressionMayBegin(std::u16string_view Row, int P)
{
    int q = P - 1;
    while (q >= 1 && zelvo::scan::IsShownBlank(Row[static_cast<std::size_t>(q - 1)]))
        --q;
    if (q < 1)
        return true;
    const char16_t c = Row[static_cast<std::size_t>(q - 1)];
    // An arrow's body is an expression too.
    if (kBeforeExpression.find(c) != std::u16string_view::npos ||
        (c == u'>' && q > 1 && Row[static_cast<std::size_t>(q - 2)] == u'='))
        return true;
    if (!IsNameChar(c))
        return false;
    int w = q;
    while (w > 1 && IsNameChar(Row[static_cast<std::size_t>(w - 2)]))
        --w;
    // A member named like a word ("x.in / 2") is a name.
    if (w > 1 && Row[static_cast<std::size_t>(w - 2)] == u'.')
        return false;
    const std::u16string_view word =
        Row.substr(static_cast<std::size_t>(w - 1), static_cast<std::size_t>(q - w + 1));
    return std::find(std::begin(kExpressionWords), std::end(kExpressionWords), word) !=
           std::end(kExpressionWords);
}

} // namespace

int LengthAt(std::u16string_view Row, int P)
{
    const int len = static_cast<int>(Row.size());
    if (P < 1 || P >= len || Row[static_cast<std::size_t>(P - 1)] != u'/')
        return 0;
    // A script's first row naming its interpreter ("#!/usr/bin/env node") holds none.
    if (scan::MatchAt(Row, 1, u"#!"))
        return 0;
    // "//" and "/*" begin comments.
    const char16_t first = Row[static_cast<std::size_t>(P)];
    if (first == u'/' || first == u'*' || !ExpressionMayBegin(Row, P))
        return 0;
    bool inClass = false;
    for (int p = P + 1; p <= len; ++p) {
        const char16_t c = Row[static_cast<std::size_t>(p - 1)];
        if (c == u'\\') {
            ++p;
            continue;
        }
        if (inClass) {
            inClass = c != u']';
            continue;
        }
        if (c == u'[') {
            inClass = true;
            continue;
        }
        if (c != u'/')
            continue;
        // In a page the script ends at "</script" whatever the script reads there.
        if (Row[static_cast<std::size_t>(p - 2)] == u'<' && scan::MatchAt(Row, p + 1, u"script", false))
            return 0;
        int end = p + 1;
        while (end <= len && Row[static_cast<std::size_t>(end - 1)] >= u'a' &&
               Row[static_cast<std::size_t>(end - 1)] <= u'z')
            ++end;
        return end - P;
    }
    return 0;
}

} // namespace zelvo::regexliteral
