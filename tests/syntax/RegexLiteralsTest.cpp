// Where a slash opens a pattern literal and where it divides, and how far a literal runs.
#include "syntax/RegexLiterals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The literals a scan finds walking the row from its start: at each slash not inside one
// found already, the literal it opens, if any.
std::vector<std::u16string> Literals(std::u16string_view row)
{
    std::vector<std::u16string> out;
    for (int p = 1; p <= static_cast<int>(row.size()); ++p) {
        const int n = zelvo::regexliteral::LengthAt(row, p);
        if (n > 0) {
            out.emplace_back(row.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(n)));
            p += n - 1;
        }
    }
    return out;
}

std::string Narrow(std::u16string_view s)
{
    return std::string(s.begin(), s.end());
}

TEST(RegexLiterals, ASlashOpensALiteralWhereAnExpressionBeginsAndDividesAfterAnOperand)
{
    struct Case {
        std::u16string_view row;
        std::vector<std::u16string> literals;
    };
    const std::vector<Case> cases = {
        // Quotes and comment markers inside, escaped slashes, a slash in a class, flags.
        {u"x = /'/g;", {u"/'/g"}},
        {u"s = s.replace(/\"/g, '&quot;');", {u"/\"/g"}},
        {u"s = s.replace(/\\/\\//g, '/'); f(x);", {u"/\\/\\//g"}},
        {u"if (/[/]/.test(s)) y = 1;", {u"/[/]/"}},
        {u"if (/a\\/b/i.test(s)) y = 1;", {u"/a\\/b/i"}},
        {u"s.split(/=+/)", {u"/=+/"}},
        {u"x = /[\\]/'*]+/;", {u"/[\\]/'*]+/"}},
        // After each character and word that begins an expression, and first on a row.
        {u"f(a, /b/, c ? /d/ : /e/)", {u"/b/", u"/d/", u"/e/"}},
        {u"a = [/x/]; b = {k: /y/}; c = !/z/.test(s) && /w/ || /v/;",
         {u"/x/", u"/y/", u"/z/", u"/w/", u"/v/"}},
        {u"{ /a/.exec(s) } /b/.exec(t);", {u"/a/", u"/b/"}},
        {u"    /^\\s*$/.test(line)", {u"/^\\s*$/"}},
        {u"return /x/; typeof /x/; case /'/: throw /'/", {u"/x/", u"/x/", u"/'/", u"/'/"}},
        {u"do /a/; else /b/; x in /c/; x instanceof /d/", {u"/a/", u"/b/", u"/c/", u"/d/"}},
        {u"new /a/; delete /b/; void /c/; yield /d/; await /e/; of /f/",
         {u"/a/", u"/b/", u"/c/", u"/d/", u"/e/", u"/f/"}},
        {u"return/x/.source", {u"/x/"}},
        {u"xs.filter(l => /'/.test(l))", {u"/'/"}},
        // Division: after a name, a number, ")" or "]", and a member named like a word.
        {u"a / b / c", {}},
        {u"x[1] / 2 / y", {}},
        {u"f() / 3 / g", {}},
        {u"n = 10 / 2 / 5", {}},
        {u"r = x.in / 2 / y", {}},
        {u"q = returned / 2 / k", {}},
        {u"s = /a/g / 2 / t", {u"/a/g"}},
        {u"f = x => x / 2 / y", {}},
        // Comments, and no closing slash on the row: a literal never runs on to the next row.
        {u"total / count // per item", {}},
        {u"x = // note /'/", {}},
        {u"x = /* a */ y", {}},
        {u"x = /abc", {}},
        {u"x = /a\\/", {}},
        {u"x = /[/", {}},
        {u"/", {}},
        {u"#!/usr/bin/env node", {}},
        // In a page the script ends at its closing tag, which no literal holds; escaped, it is
        // the literal's text.
        {u"f(/x</script>", {}},
        {u"f(/x</SCRIPT>", {}},
        {u"x = /<\\/script>/i;", {u"/<\\/script>/i"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Literals(c.row), c.literals) << Narrow(c.row);
}

} // namespace
