#include "editor/ClipText.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <string>

using namespace zelvo::clip;

namespace {

using zelvo::test::Ascii;

TEST(ClipText, ConvertsAbbreviationMarks)
{
    struct Case {
        std::u16string_view text;
        int column;
        bool tabsAsSpaces;
        int tabSize;
        bool multi;
        std::u16string_view expected;
        int tabs;
    };
    const Case cases[] = {
        {u"if (${1:cond}) {|}", 0, true, 4, false, u"if ({#1 cond}) {{#2}}", 2},
        {u"a\r\n  b", 8, true, 4, false, u"a\r\n          b", 0},
        {u"a\r\n  b", 8, false, 4, false, u"a\r\n\t\t  b", 0},
        {u"a\r\n  b", 10, false, 4, false, u"a\r\n\t\t    b", 0},
        // Later lines get the base column in front of their own TABs, which become spaces.
        {u"<ul>\r\n\t<li>|</li>\r\n</ul>", 2, true, 2, false, u"<ul>\r\n    <li>{#1}</li>\r\n  </ul>", 1},
        {u"|a|\r\n|b|\r\n|c|", 0, true, 4, true, u"{#1}a{#2}\r\n{#1}b{#2}\r\n{#1}c{#2}", 2},
        {u"|a|\r\n|b|\r\n|c|", 0, true, 4, false, u"{#1}a{#2}\r\n{#3}b{#4}\r\n{#5}c{#6}", 6},
        // A stop with a number raises the counter past it; a stop below the counter does not.
        {u"${3}|${1}|", 0, true, 4, false, u"{#3}{#4}{#1}{#5}", 5},
        // A "${" without "}" stays text, and so does any later one.
        {u"a ${2} b ${1", 0, true, 4, false, u"a {#2} b ${1", 2},
        {u"x\r\n", 4, true, 4, false, u"x\r\n    ", 0},
        {u"plain", 0, true, 4, false, u"plain", 0},
    };
    for (const Case& c : cases) {
        const ConvertedAbbreviation r =
            ConvertAbbreviation(c.text, c.column, c.tabsAsSpaces, c.tabSize, c.multi);
        ASSERT_TRUE(r.Ok) << Ascii(c.text);
        EXPECT_EQ(c.expected, r.Text) << Ascii(c.text);
        EXPECT_EQ(c.tabs, r.Tabs) << Ascii(c.text);
    }
}

// What a clip leaves in the document once every stop is passed.
TEST(ClipText, TextWithoutStopsKeepsTheDefaultsAndTheBreaks)
{
    struct Case {
        std::u16string_view text;
        int tabs;
        std::u16string_view expected;
    };
    const Case cases[] = {
        {u"if ({#1 cond}) {{#2}}", 2, u"if (cond) {}"},
        {u"<ul>\r\n    <li>{#1}</li>\n</ul>\r", 1, u"<ul>\r\n    <li></li>\n</ul>\r"},
        // A stop is replaced at each of its places, on every line.
        {u"{#1}a{#2}\r\n{#1 x}b{#2}", 2, u"a\r\nxb"},
        // Stop 10 is not stop 1; markers past the stop count, and an unclosed one, stay.
        {u"{#10 y}{#1 z}", 1, u"{#10 y}z"},
        {u"{#3 q} {#1", 2, u"{#3 q} {#1"},
        {u"", 3, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ascii(TextWithoutStops(c.text, c.tabs)), Ascii(c.expected)) << Ascii(c.text);
}

TEST(ClipText, StopNumberThatIsNoNumberIsAnError)
{
    for (std::u16string_view text : {u"${a}", u"${}", u"x ${1x:y}", u"${12345678901}"})
        EXPECT_FALSE(ConvertAbbreviation(text, 0, true, 4, false).Ok) << Ascii(text);
}

TEST(ClipText, ConvertsSnippetMarks)
{
    struct Case {
        std::u16string_view text;
        int column;
        std::u16string_view expected;
        int tabs;
    };
    const Case cases[] = {
        {u"for (${1:i}; $2)", 0, u"for ({#1 i}; {#2})", 2},
        {u"${1|one,two|} $3", 0, u"{#1 |one,two|} {#3}", 3},
        // "$0" is the last stop, after every numbered one; only its first place is one.
        {u"f($1) {\r\n\t$0\r\n}$0", 4, u"f({#1}) {\r\n        {#2}\r\n    }$0", 2},
        {u"$0", 0, u"{#1}", 1},
        // Every line counts from stop 1; TABs and indentation are spaces whatever the editor
        // writes.
        {u"$1 $2\r\n$1", 2, u"{#1} {#2}\r\n  {#1}", 2},
        {u"a\tb", 2, u"a b", 0},
        // No stop: a "$" before a letter, a "$" at the end, "${" without "}", and "|" (no
        // caret mark in a snippet).
        {u"$a x$ | ${1", 0, u"$a x$ | ${1", 0},
        {u"$12$", 0, u"{#12}$", 12},
    };
    for (const Case& c : cases) {
        const ConvertedAbbreviation r = ConvertSnippet(c.text, c.column, 4);
        ASSERT_TRUE(r.Ok) << Ascii(c.text);
        EXPECT_EQ(c.expected, r.Text) << Ascii(c.text);
        EXPECT_EQ(c.tabs, r.Tabs) << Ascii(c.text);
    }
    for (std::u16string_view text : {u"${a}", u"${1x}", u"${x:y}"})
        EXPECT_FALSE(ConvertSnippet(text, 0, 4).Ok) << Ascii(text);
}

TEST(ClipText, FindsMarkersOfOneStop)
{
    struct Case {
        std::u16string_view row;
        int number;
        bool stopAtOpen;
        int start; // -1: none
        int end;
        std::u16string_view def;
    };
    const Case cases[] = {
        {u"a{#1}b", 1, true, 1, 5, u""},
        {u"a{#1  text }b", 1, true, 1, 12, u"text"},
        {u"{#10 x}{#1 y}", 1, true, 7, 13, u"y"},
        {u"{#10 x}", 1, true, -1, 0, u""},
        {u"{#1 open {#1 z}", 1, true, 0, 15, u"open {#1 z"},
        {u"{#2 open", 2, true, -1, 0, u""},
        {u"{#2 open", 2, false, -1, 0, u""},
        {u"{#3}", 2, true, -1, 0, u""},
    };
    for (const Case& c : cases) {
        const auto m = FindMarker(c.row, c.number, 0, c.stopAtOpen);
        if (c.start < 0) {
            EXPECT_FALSE(m) << Ascii(c.row);
            continue;
        }
        ASSERT_TRUE(m) << Ascii(c.row);
        EXPECT_EQ(static_cast<std::size_t>(c.start), m->Start) << Ascii(c.row);
        EXPECT_EQ(static_cast<std::size_t>(c.end), m->End) << Ascii(c.row);
        EXPECT_EQ(c.def, m->Default) << Ascii(c.row);
    }
    // A stop's own marker after the number of a higher stop on the same row.
    const auto m = FindMarker(u"{#12}{#1}", 1, 0, true);
    ASSERT_TRUE(m);
    EXPECT_EQ(5u, m->Start);
    EXPECT_EQ(2u, AllMarkers(u"<a href=\"{#1}\">{#2 x}</a>{#3").size());
    EXPECT_EQ(12, HighestStop(u"{#2}{#12 x}{#3 {#} {#x}"));
    EXPECT_EQ(0, HighestStop(u"plain {# text"));
}

TEST(ClipText, AppliesTheVariableHeader)
{
    struct Case {
        std::u16string_view text;
        std::u16string_view sel;
        std::u16string_view expected;
        int tabs;
    };
    const Case cases[] = {
        {u"%%\r\n%a%=@tab\r\n%b%=@tab\r\n%c%=@tab\r\n%%\r\n<%a%>%b%</%c%>", u"", u"<{#1}>{#2}</{#3}>", 3},
        {u"%%\r\n[[name]]=@tab:div\r\n%%\r\n<[[name]]></[[name]]>", u"", u"<{#1 div}></{#1 div}>", 1},
        {u"%%\r\n%s%=@csel\r\n%%\r\n<b>%s%</b>", u"bold", u"<b>bold</b>", 0},
        {u"%%\r\n%v%=1\r\n%%\r\n100%% %v%", u"", u"100%% 1", 0},
        // A "%" that ends a name without a value starts the next name.
        {u"%%\r\n%v%=x\r\n%%\r\n%w%v%", u"", u"%wx", 0},
        // Bracketed names first; percent names only after them.
        {u"%%\r\n[[a]]=%b%\r\n%b%=B\r\n%%\r\n[[a]]", u"", u"B", 0},
        {u"%%\r\nno end", u"", u"%%\r\nno end", 0},
        {u"plain", u"", u"plain", 0},
        {u"%%", u"", u"%%", 0},
    };
    for (const Case& c : cases) {
        int tabs = -1;
        EXPECT_EQ(c.expected, ApplyClipVariables(c.text, c.sel, tabs)) << Ascii(c.text);
        EXPECT_EQ(c.tabs, tabs) << Ascii(c.text);
    }
}

TEST(ClipText, EditPointsOfARow)
{
    struct Case {
        std::u16string_view row;
        std::vector<int> points;
    };
    const Case cases[] = {
        {u"<td class=\"\"></td>", {11, 13}},
        {u"<a href=''>x</a>", {9}},
        {u"a\"\"b", {}},
        {u"", {0}},
        {u"   \t", {4}},
        {u"<br><br>", {4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.points, EditPoints(c.row)) << Ascii(c.row);
}

} // namespace
