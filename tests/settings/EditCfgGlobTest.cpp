#include "settings/EditCfg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvo {
namespace {

struct GlobCase {
    std::u16string pattern;
    std::u16string name;
    bool matches;
};

std::string Describe(const GlobCase& c)
{
    std::string out = "\"";
    for (char16_t ch : c.pattern)
        out += ch < 0x80 ? char(ch) : '?';
    out += "\" against \"";
    for (char16_t ch : c.name)
        out += ch < 0x80 ? char(ch) : '?';
    return out + "\"";
}

TEST(GlobMatch, PatternElements)
{
    const GlobCase cases[] = {
        // One star: any run without "/".
        {u"*.c", u"a.c", true},
        {u"*.c", u"a.c.c", true},
        {u"*.c", u"a.cx", false},
        {u"*.c", u"a.c2", false},
        {u"*.c", u".c", true},
        {u"a*", u"a/b", false},
        {u"a*b", u"a/b", false},
        {u"*", u"x", true},
        {u"*", u"", false},
        {u"a*", u"a", true},
        // Two or more stars cross "/"; a "/" after them may stand for no folder.
        {u"a**", u"a/b/c", true},
        {u"a/**/b", u"a/b", true},
        {u"a/**/b", u"a/x/b", true},
        {u"a/**/b", u"a/x/y/b", true},
        {u"a/**/b", u"ab", false},
        {u"a/***/b", u"a/b", true},
        {u"**.c", u"x/y.c", true},
        // "?" is any one character.
        {u"a?c", u"abc", true},
        {u"a?c", u"ac", false},
        {u"a?c", u"abbc", false},
        // Classes: members, ranges, negation; "/" never matches a class.
        {u"[abc]x", u"bx", true},
        {u"[abc]x", u"dx", false},
        {u"[!0-9]x", u"ax", true},
        {u"[!0-9]x", u"1x", false},
        {u"[a-c]", u"b", true},
        {u"[a-c]", u"d", false},
        {u"[z-a]", u"m", false},
        {u"a[/]b", u"a/b", false},
        {u"a[!x]b", u"a/b", false},
        {u"[a-]", u"-", true},
        {u"[a-]", u"a", true},
        {u"[a-]", u"b", false},
        {u"[\\]]", u"]", true},
        {u"[\\!a]", u"!", true},
        {u"[!]", u"x", true},
        {u"[]", u"x", false},
        // An unclosed "[" (or one closed only after a "/") is an ordinary character.
        {u"[abc", u"[abc", true},
        {u"[abc", u"a", false},
        {u"[a/b]", u"[a/b]", true},
        {u"[a/b]", u"a", false},
        // Alternatives, nested, empty, and with stars inside.
        {u"*.{js,ts}", u"x.js", true},
        {u"*.{js,ts}", u"x.ts", true},
        {u"*.{js,ts}", u"x.jsx", false},
        {u"{a,b,}x.txt", u"x.txt", true},
        {u"{a,b,}x.txt", u"ax.txt", true},
        {u"{a,b,}x.txt", u"bx.txt", true},
        {u"{a,b,}x.txt", u"cx.txt", false},
        {u"{a,{b,c}d}e", u"cde", true},
        {u"{a,{b,c}d}e", u"ae", true},
        {u"{a,{b,c}d}e", u"ade", false},
        {u"{*.c,*.h}", u"x.h", true},
        {u"{*.c,*.h}", u"d/x.h", false},
        {u"{,}", u"", true},
        // Groups without a comma or valid range are ordinary characters.
        {u"{abc}", u"{abc}", true},
        {u"{abc}", u"abc", false},
        {u"{a,b", u"{a,b", true},
        {u"a}", u"a}", true},
        {u"{1..3,5}", u"{1..3,5}", true},
        {u"{1..x}", u"{1..x}", true},
        {u"{ab..c}", u"{ab..c}", true},
        {u"{1..3x}", u"2x", false},
        // Numeric ranges with and without zero padding.
        {u"file{01..10}.txt", u"file05.txt", true},
        {u"file{01..10}.txt", u"file10.txt", true},
        {u"file{01..10}.txt", u"file5.txt", false},
        {u"file{1..10}.txt", u"file5.txt", true},
        {u"file{1..10}.txt", u"file05.txt", false},
        {u"file{1..10}.txt", u"file11.txt", false},
        {u"v{-3..3}", u"v-2", true},
        {u"v{-3..3}", u"v3", true},
        {u"v{-3..3}", u"v-4", false},
        {u"v{-3..3}", u"v-0", false},
        {u"v{-3..3}", u"v", false},
        {u"v{3..-3}", u"v0", true},
        {u"{-05..5}", u"-02", true},
        {u"{-05..5}", u"003", true},
        {u"{-05..5}", u"3", false},
        {u"{0..10}", u"0", true},
        {u"{0..10}", u"00", false},
        {u"{-9223372036854775808..9223372036854775807}", u"-9223372036854775808", true},
        {u"{0..99999999999999999999}", u"{0..99999999999999999999}", true},
        {u"{1..3}{4..6}", u"25", true}, // the first range leaves the second its digit
        {u"{1..3}x{4..6}", u"2x5", true},
        // Character ranges, in either order, with an escaped upper bound.
        {u"file{a..c}.txt", u"fileb.txt", true},
        {u"file{a..c}.txt", u"filed.txt", false},
        {u"{c..a}", u"b", true},
        {u"{a..\\}}", u"|", true},
        // Escapes.
        {u"\\*", u"*", true},
        {u"\\*", u"a", false},
        {u"\\{a,b}", u"{a,b}", true},
        {u"{a\\,b,c}", u"a,b", true},
        {u"a\\", u"a", false},
        {u"a\\", u"a\\", false},
        {u"\\[a]", u"[a]", true},
        // Plain characters are compared case-sensitively, by code unit.
        {u"A.C", u"a.c", false},
        {u"\u00e9*", u"\u00e9t\u00e9", true},
    };
    for (const GlobCase& c : cases)
        EXPECT_EQ(GlobMatch(c.pattern, c.name), c.matches) << Describe(c);
}

// A numeric range takes as many of the digits that follow as lets the rest of the
// pattern match, not always all of them.
TEST(GlobMatch, NumericRangeLeavesDigitsToTheRestOfThePattern)
{
    struct {
        const char* what;
        std::u16string pattern;
        std::u16string name;
        bool matches;
    } cases[] = {
        {"two one-digit ranges share a two-digit number", u"{0..9}{0..9}", u"42", true},
        {"a range and a one-digit range after a prefix", u"file{1..3}{0..9}", u"file19", true},
        {"a range before a literal digit", u"{1..10}0", u"10", true},
        {"... taking two digits before it", u"{1..10}0", u"100", true},
        {"... and no split fits", u"{1..10}0", u"110", false},
        {"a range before a star", u"{1..3}*.txt", u"2024.txt", true},
        {"a range before a class", u"{1..3}[0-9]", u"19", true},
        {"a range before alternatives", u"{1..3}{4,56}", u"356", true},
        {"a padded range keeps its width", u"{01..10}{0..9}", u"015", true},
        {"... and an unpadded start is no value of it", u"{01..10}{0..9}", u"15", false},
        {"a negative value leaves its last digit", u"{-5..5}{0..9}", u"-33", true},
        {"a padded negative value", u"{-05..5}0", u"-050", true},
        {"\"-0\" is no value, also before more digits", u"{-5..5}{0..9}", u"-05", false},
        {"two ranges need two digits", u"{0..9}{0..9}", u"4", false},
        {"... and no more", u"{0..9}{0..9}", u"423", false},
        {"the whole run, when nothing follows", u"{3..120}", u"120", true},
        {"a value above the range", u"{3..120}", u"121", false},
        {"a leading zero the range does not write", u"{3..120}", u"060", false},
        {"a value too large for 64 bits", u"{0..9}", u"99999999999999999999", false},
        {"... whose first digits are one", u"{0..9223372036854775807}x", u"9223372036854775807x", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlobMatch(c.pattern, c.name), c.matches)
            << c.what << ": " << Describe({c.pattern, c.name, c.matches});
}

TEST(SectionMatches, BareNamesAndPathsBelowTheFolder)
{
    // Each pattern with the paths (below the .editorconfig file's folder) it applies to, and those it does
    // not.
    struct {
        std::u16string pattern;
        std::vector<std::u16string> applies, doesNot;
    } cases[] = {
        {u"*", {u"a/b/c.txt", u""}, {}},
        // Without "/": the bare file name, in any folder.
        {u"*.c", {u"src/deep/a.c"}, {u"a.c/x"}},
        {u"a.c", {u"src/a.c"}, {u"src/b.c"}},
        // With "/": anchored at the folder of the file that holds the pattern.
        {u"src/*.c", {u"src/a.c"}, {u"lib/src/a.c", u"src/deep/a.c"}},
        {u"/src/*.c", {u"src/a.c"}, {u"lib/src/a.c"}},
        {u"src/**.c", {u"src/deep/a.c"}, {u"lib/a.c"}},
        {u"**/a.c", {u"a.c", u"x/y/a.c"}, {u"x/ya.c"}},
        {u"{src,lib}/*.c", {u"lib/a.c"}, {u"doc/a.c"}},
        {u"/*.c", {u"a.c"}, {u"d/a.c"}},
        {u"src/", {}, {u"src/a.c"}},
    };
    for (const auto& c : cases) {
        for (const std::u16string& path : c.applies)
            EXPECT_EQ(SectionMatches(path, c.pattern), true) << Describe({c.pattern, path, true});
        for (const std::u16string& path : c.doesNot)
            EXPECT_EQ(SectionMatches(path, c.pattern), false) << Describe({c.pattern, path, false});
    }
}

// Patterns that would take exponential time or deep recursion in a backtracking
// matcher; each must simply finish with the right answer.
TEST(GlobMatch, StaysBoundedOnHostilePatterns)
{
    std::u16string stars;
    for (int i = 0; i < 300; ++i)
        stars += u"*a";
    const std::u16string as(300, u'a');
    EXPECT_EQ(GlobMatch(stars + u"b", as), false);
    EXPECT_EQ(GlobMatch(stars, as), true);
    EXPECT_EQ(GlobMatch(std::u16string(5000, u'*') + u"b", as + u"/" + as), false);

    // Nested alternatives, 15000 deep: {a,{a,{a,...{a,b}...}}}
    const int depth = 15000;
    std::u16string nested;
    for (int i = 0; i < depth; ++i)
        nested += u"{a,";
    nested += u"b";
    nested += std::u16string(depth, u'}');
    ASSERT_LE(nested.size(), kMaxGlobPatternLength);
    EXPECT_EQ(GlobMatch(nested, u"b"), true);
    EXPECT_EQ(GlobMatch(nested, u"a"), true);
    EXPECT_EQ(GlobMatch(nested, u"c"), false);

    // Nested groups that are no groups ({{{...x...}}}), and unclosed braces and brackets.
    const std::u16string literal = std::u16string(30000, u'{') + u"x" + std::u16string(30000, u'}');
    EXPECT_EQ(GlobMatch(literal, literal), true);
    EXPECT_EQ(GlobMatch(literal, u"x"), false);
    EXPECT_EQ(GlobMatch(std::u16string(60000, u'{'), u"{{"), false);
    EXPECT_EQ(GlobMatch(std::u16string(60000, u'['), u"[["), false);

    // Many alternatives of many stars each.
    std::u16string alternatives = u"{";
    for (int i = 0; i < 5000; ++i)
        alternatives += u"*a*,";
    alternatives += u"b}";
    EXPECT_EQ(GlobMatch(alternatives, u"xxaxx"), true);
    EXPECT_EQ(GlobMatch(alternatives, u"xxx"), false);

    // Ranges that could each take one or two digits: 2^2000 ways to split the name.
    std::u16string ranges;
    for (int i = 0; i < 2000; ++i)
        ranges += u"{0..99}";
    const std::u16string ones(3999, u'1');
    EXPECT_EQ(GlobMatch(ranges, ones), true);
    EXPECT_EQ(GlobMatch(ranges + u"x", ones + u"1"), false);
    EXPECT_EQ(GlobMatch(ranges, ones + u"11"), false);

    // A wide padding tried at every position a star lets it start.
    const std::u16string wide = u"*{" + std::u16string(2000, u'0') + u"1..2}x";
    EXPECT_EQ(GlobMatch(wide, std::u16string(10000, u'0') + u"1x"), true);
    EXPECT_EQ(GlobMatch(wide, std::u16string(10000, u'0') + u"3x"), false);
}

TEST(GlobMatch, OverlongPatternMatchesNothing)
{
    const std::u16string name(kMaxGlobPatternLength + 1, u'a');
    EXPECT_EQ(GlobMatch(name, name), false);
    EXPECT_EQ(GlobMatch(name.substr(1), name.substr(1)), true);
}

TEST(LineBreakForEndOfLine, OnlyTheThreeKnownValuesChangeLineBreaks)
{
    EXPECT_EQ(LineBreakForEndOfLine(u"crlf"), EditorConfigLineBreak::CrLf);
    EXPECT_EQ(LineBreakForEndOfLine(u"lf"), EditorConfigLineBreak::Lf);
    EXPECT_EQ(LineBreakForEndOfLine(u"cr"), EditorConfigLineBreak::Cr);
    for (const char16_t* other : {u"", u"CRLF", u"native", u"lf ", u"crlf2"})
        EXPECT_EQ(LineBreakForEndOfLine(other), EditorConfigLineBreak::Unchanged);
}

} // namespace
} // namespace zelvo
