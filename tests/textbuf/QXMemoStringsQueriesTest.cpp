/*
 * Pins down how a row store answers questions about its rows: reading and classifying text,
 * building display forms, searching, and converting between code pages. Tests load rows with
 * FillRows, which replaces what was there, and then compare return values and row texts. Rows
 * count from 0 but characters from 1, so a search result of 0 can mean "not found". Display and
 * conversion tests pass a FakeMemoServices to the store; its fields act as settings, and its
 * historyRows list shows which rows a conversion reported. A row number past the end is expected
 * to give a neutral result, not a failure.
 */
#include "textbuf/QXMemoStrings.h"

#include "FakeMemoServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------
// Queries

TEST(RowQueries, CharsAndSubstrings)
{
    TQXMemoStrings b;
    FillRows(b, {{u"abc"}, {u"  ab  "}, {u"\t\u00a0x y \t"}});
    // Character 0 lies before the row's first character, so it gives the same null as a position
    // past the end or a missing row.
    EXPECT_EQ(u'\0', b.GetCharAt(0, 0));
    EXPECT_EQ(u'a', b.GetCharAt(0, 1));
    EXPECT_EQ(u'c', b.GetCharAt(0, 3));
    EXPECT_EQ(u'\0', b.GetCharAt(0, 4));
    EXPECT_EQ(u'\0', b.GetCharAt(5, 1));
    struct Case {
        int line, index, len;
        bool trim;
        std::u16string want;
    };
    // The range is cut first and trimmed afterwards: two characters from the start of "  ab  " are
    // both blanks, so trimming leaves nothing. A length past the end stops at the end, while a
    // start of 0 yields an empty string instead of being moved to 1. Trimming also strips tabs and
    // U+00A0, but keeps the inner space of "x y".
    for (const Case& c : std::vector<Case>{
             {1, 1, 6, true, u"ab"},
             {1, 1, 6, false, u"  ab  "},
             {0, 2, 99, false, u"bc"},
             {0, 0, 2, false, u""},
             {0, 4, 2, false, u""},
             {2, 1, 7, true, u"x y"},
             {1, 1, 2, true, u""},
             {9, 1, 2, false, u""},
         }) {
        EXPECT_EQ(c.want, b.GetStringAt(c.line, c.index, c.len, c.trim))
            << c.line << " " << c.index << " " << c.len;
    }
}

TEST(RowQueries, BlankAnsiAndEqualRows)
{
    TQXMemoStrings b;
    FillRows(
        b,
        {{u"\u00a0\u00a0\u00a0"}, {u""}, {u" \t\u2028\u3000"}, {u" x"}, {u"a\tb"}, {u"ab\u0100"}, {u" x"}});
    EXPECT_TRUE(b.IsLineBlank(0));
    EXPECT_TRUE(b.IsLineBlank(1));
    EXPECT_TRUE(b.IsLineBlank(2));
    EXPECT_FALSE(b.IsLineBlank(3));
    // A row that does not exist counts as blank, so a true result does not prove that the row is
    // there.
    EXPECT_TRUE(b.IsLineBlank(42));

    // Arguments are row, first and last character. A start of 0 is refused, but an end of 0
    // reaches to the end of the row: in row 5 the range 1 to 0 takes in U+0100 and fails, while 1
    // to 2 stops before it and passes. An end of 99 is likewise held to the row.
    EXPECT_FALSE(b.IsAnsiBetween(4, 0, 0));
    EXPECT_TRUE(b.IsAnsiBetween(4, 3, 0));
    EXPECT_TRUE(b.IsAnsiBetween(5, 1, 2));
    EXPECT_FALSE(b.IsAnsiBetween(5, 1, 0));
    EXPECT_FALSE(b.IsAnsiBetween(5, 2, 99));
    EXPECT_TRUE(b.IsAnsiBetween(5, 3, 2)); // an empty range
    EXPECT_FALSE(b.IsAnsiBetween(42, 1, 1));

    EXPECT_TRUE(b.CompareLines(3, 6));
    EXPECT_FALSE(b.CompareLines(3, 4));
    EXPECT_FALSE(b.CompareLines(1, 1)); // empty rows never compare equal
    EXPECT_FALSE(b.CompareLines(3, 42));
}

TEST(RowQueries, ComplexText)
{
    TQXMemoStrings b;
    FillRows(b, {{u"plain"}, {u"\u05e9\u05dc\u05d5\u05dd"}, {u""}});
    EXPECT_FALSE(b.IsTextComplex(0));
    EXPECT_TRUE(b.IsTextComplex(1));
    EXPECT_FALSE(b.IsTextComplex(2));
    EXPECT_TRUE(TQXMemoStrings::IsTextComplex(std::u16string(u"\u0645\u0631\u062d\u0628\u0627")));
}

TEST(RowQueries, RemoveTrailingBlanks)
{
    TQXMemoStrings b;
    FillRows(b, {{u"a\t  "}, {u"a\t  "}, {u"abc"}, {u" \u00a0"}});
    // The return value is the removed tail. With true the cut stops at a tab, so "a\t  " loses two
    // spaces; with false the tab goes too. U+00A0 is removed even with true, as row 3 shows.
    EXPECT_EQ(u"  ", b.RemoveTrailingBlanks(0, true));
    EXPECT_EQ(u"a\t", b.Get(0));
    EXPECT_EQ(u"\t  ", b.RemoveTrailingBlanks(1, false));
    EXPECT_EQ(u"a", b.Get(1));
    EXPECT_EQ(u"", b.RemoveTrailingBlanks(2, false));
    EXPECT_EQ(u"abc", b.Get(2));
    EXPECT_EQ(u" \u00a0", b.RemoveTrailingBlanks(3, true));
    EXPECT_EQ(u"", b.Get(3));
    EXPECT_EQ(u"", b.RemoveTrailingBlanks(9, true));
}

TEST(RowQueries, TabExpanded)
{
    FakeMemoServices memo;
    memo.tabSize = 4;
    TQXMemoStrings b(&memo);
    FillRows(b, {{u"a\tb"}});
    // A tab fills up to the next multiple of tabSize: after "a" at width 4 it becomes three
    // spaces, not four.
    EXPECT_EQ(u"a   b", b.GetTabExpanded(0));
    EXPECT_EQ(u"", b.GetTabExpanded(1));
}

// ---------------------------------------------------------------------------------------
// Display forms

struct VisualCase {
    const char* name;
    int row;
    bool linebreaks, spaces, tabs, subCtrl;
    std::u16string want;
};

class DisplayForms : public ::testing::Test {
protected:
    FakeMemoServices memo;
    TQXMemoStrings b{&memo};
    void SetUp() override
    {
        memo.tabSize = 4;
        FillRows(b, {{u"a b\tc"}, {u"x\u0001y"}, {u"wr", true}, {u""}, {u"end"}});
    }
};

// Row 0 has its tab after three characters, so at width 4 it expands to a single space. With
// spaces and tabs both on, that filler stays a plain space and the real one turns into a middle
// dot, so spaces must be marked before tabs are expanded. Row 2 is loaded as a continuation of row
// 1, which is why row 1 shows no line end under wrapping.
const std::vector<VisualCase> kVisualCases = {
    {"as it is", 0, false, false, false, false, u"a b\tc"},
    {"spaces shown", 0, false, true, false, false, u"a\u00b7b\tc"},
    {"tabs expanded", 0, false, false, true, false, u"a b c"},
    {"spaces then tabs", 0, false, true, true, false, u"a\u00b7b c"},
    {"line end", 0, true, false, false, false, u"a b\tc\u00b6"},
    {"control glyph", 1, false, false, false, true, u"x\u263ay"},
    {"no line end before a continuation", 1, true, false, false, false, u"x\u0001y"},
    {"line end after a continuation", 2, true, false, false, false, u"wr\u00b6"},
    {"empty row with its line end", 3, true, false, false, false, u"\u00b6"},
    {"empty row", 3, false, true, true, true, u""},
    {"last row has no line end", 4, true, false, false, false, u"end"},
    {"row outside", 9, true, true, true, true, u""},
};

TEST_F(DisplayForms, StringAndBufferFormsAgree)
{
    memo.wordWrap = true;
    // The buffer starts shorter than most of the expected texts and is reused for each case, so
    // the call has to enlarge it and may leave old characters behind. The returned count, not the
    // buffer's size, says where the text ends.
    std::u16string buffer(3, u'#');
    for (const VisualCase& c : kVisualCases) {
        EXPECT_EQ(c.want, b.GetVisual(c.row, true, c.linebreaks, c.spaces, c.tabs, c.subCtrl)) << c.name;
        const int n = b.GetVisualBuffer(buffer, c.row, true, c.linebreaks, c.spaces, c.tabs, c.subCtrl);
        EXPECT_EQ(c.want, buffer.substr(0, static_cast<std::size_t>(n))) << c.name;
    }
}

TEST_F(DisplayForms, WithoutWrapEveryRowButTheLastEndsALine)
{
    // With the wrap argument false, row 1 gets its line end although row 2 is flagged as a
    // continuation.
    EXPECT_EQ(u"x\u0001y\u00b6", b.GetVisual(1, false, true, false, false, false));
    EXPECT_EQ(u"end", b.GetVisual(4, false, true, false, false, false));
}

TEST_F(DisplayForms, ByteValuedRows)
{
    FillRows(b, {{std::u16string(u"\u0001\u0080 \t")}});
    std::u16string buffer;
    // Shown as byte values through the document's code page.
    memo.isAscii = true;
    b.SetCodePage(1252);
    // For byte values the space and tab options act differently: the space stays a plain space,
    // and the tab becomes a glyph instead of being expanded. Value 0x80 becomes the euro sign
    // through page 1252.
    int n = b.GetVisualBuffer(buffer, 0, false, true, true, true, true);
    EXPECT_EQ(u"\u263a\u20ac \u25cb", buffer.substr(0, static_cast<std::size_t>(n)));
    // The Terminal font draws control values itself.
    memo.fontName = u"Terminal";
    EXPECT_EQ(u"\u0001\u0080 \t", b.GetVisual(0, false, false, false, false, true));
    memo.fontName = u"Courier New";
    memo.isAscii = false;
    // Binary mode: Windows-1252, or the system page when the hex text is shown as ASCII.
    memo.binary = true;
    n = b.GetVisualBuffer(buffer, 0, false, true, true, true, true);
    EXPECT_EQ(u".\u20ac .", buffer.substr(0, static_cast<std::size_t>(n)));
    memo.hexTextAsAscii = true;
    n = b.GetVisualBuffer(buffer, 0, false, true, true, true, true);
    // What 0x80 turns into depends on the system page here, so the test checks just the first
    // glyph and the length.
    EXPECT_EQ(u'\u263a', buffer[0]);
    EXPECT_EQ(4, n);
}

TEST_F(DisplayForms, LongRowsExpandPastTheScratchBuffer)
{
    const std::u16string tabs(10000, u'\t');
    FillRows(b, {{tabs}});
    std::u16string buffer;
    const int n = b.GetVisualBuffer(buffer, 0, false, false, false, true, false);
    // 10000 tabs at width 4 give 40000 spaces.
    EXPECT_EQ(40000, n);
    EXPECT_EQ(std::u16string(40000, u' '), buffer.substr(0, 40000));
}

// ---------------------------------------------------------------------------------------
// Searches inside a row

TEST(RowSearches, PlainSearches)
{
    TQXMemoStrings b;
    FillRows(b, {{u"xa?c abc ABC"}, {u"xabc"}});
    EXPECT_EQ(2, b.WPosAt(0, u"abc", 1, true)); // "?" in the text matches any char
    EXPECT_EQ(6, b.WPosAt(0, u"abc", 1, false));
    EXPECT_EQ(0, b.WPosAt(0, u"abc", 7, false));
    EXPECT_EQ(0, b.WPosAt(7, u"abc", 1, false));
    // Ignoring case, the search from 3 stops at the lower-case "abc" at 6; from 7 it moves on to
    // "ABC" at 10.
    EXPECT_EQ(6, b.WNCPosAt(0, u"ABC", 3));
    EXPECT_EQ(10, b.WNCPosAt(0, u"ABC", 7));
    // This search runs backwards from the index: from 9 it reaches the match at 6, from 5 there is
    // none before it.
    EXPECT_EQ(6, b.WRPosAt(0, u"abc", 9));
    EXPECT_EQ(0, b.WRPosAt(0, u"abc", 5));
    EXPECT_EQ(2, b.WRPosAt(1, u"abc", 4));
    EXPECT_EQ(0, b.WNCPosAt(9, u"a", 1));
    EXPECT_EQ(0, b.WRPosAt(9, u"a", 1));
}

TEST(RowSearches, TextPosLooksAtMostMaxCharsFromIndex)
{
    TQXMemoStrings b;
    FillRows(b, {{u"xxabcABC"}});
    struct Case {
        int index, max;
        bool lower;
        int want;
    };
    // Results are positions in the row, not in the searched window: starting at 4, the case-blind
    // match is reported as 6. A max of 0 does not mean an empty window, since the match at 3 is
    // still found.
    for (const Case& c : std::vector<Case>{
             {1, 4, false, 0}, // chars 1..4 hold only "xxab"
             {1, 5, false, 3},
             {4, 5, false, 0},
             {4, 5, true, 6}, // max passes the row's end: up to the end
             {1, 0, true, 3},
         }) {
        EXPECT_EQ(c.want, b.WTextPosAt(0, u"abc", c.index, c.max, c.lower)) << c.index << " " << c.max;
    }
    EXPECT_EQ(0, b.WTextPosAt(3, u"abc", 1, 5, false));
}

TEST(RowSearches, RegexGoesThroughTheHandler)
{
    TQXMemoStrings b;
    FillRows(b, {{u"id = 42"}, {u""}});
    std::u16string sx = u"old";
    // With no handler assigned the result is -1, not 0, and the output string is emptied so that
    // no earlier match survives in it.
    EXPECT_EQ(-1, b.WRegexPosAt(0, u"\\d+", 1, sx));
    EXPECT_EQ(u"", sx);

    std::vector<std::u16string> seen;
    b.Events().FOnRegExFind = [&](std::u16string_view sFind, std::u16string_view sBuf, int lenBuf, int index,
                                  std::u16string& sFindExpr, int& nFindPos) {
        // Length and index are each stored as one digit character, which works for values below
        // 10. The position and matched text set below come back to the caller unchanged.
        seen.push_back(std::u16string(sFind) + u"|" + std::u16string(sBuf) + u"|" +
                       std::u16string(1, char16_t(u'0' + lenBuf)) + u"|" +
                       std::u16string(1, char16_t(u'0' + index)));
        sFindExpr = u"42";
        nFindPos = 6;
    };
    EXPECT_EQ(6, b.WRegexPosAt(0, u"\\d+", 2, sx));
    EXPECT_EQ(u"42", sx);
    EXPECT_EQ((std::vector<std::u16string>{u"\\d+|id = 42|7|2"}), seen);
    // An empty row is never handed over.
    sx = u"old";
    EXPECT_EQ(-1, b.WRegexPosAt(1, u"x", 1, sx));
    EXPECT_EQ(u"", sx);
    EXPECT_EQ(1u, seen.size());
}

// ---------------------------------------------------------------------------------------
// Code-page conversions

class Conversions : public ::testing::Test {
protected:
    FakeMemoServices memo;
    TQXMemoStrings b{&memo};
};

TEST_F(Conversions, ToByteValuesAndBack)
{
    FillRows(b, {{u"\u00e9t\u00e9"}, {u""}});
    b.GetLineAttribute(0)->SetLinemark(true);
    b.ConvertStringLinesToAscii(1252);
    EXPECT_EQ(std::u16string({233, u't', 233}), b.Get(0));
    EXPECT_TRUE(b.GetLineAttribute(0)->Linemark()); // the attribute stays
    // The empty row is reported to the history as well.
    EXPECT_EQ((std::vector<int>{0, 1}), memo.historyRows);

    // Building the string from a list of values keeps the embedded 0 as a character. Control
    // values come back as display glyphs, with 26 turning into a dot, so this direction does not
    // restore them.
    FillRows(b, {{std::u16string({13, 233, 0, 26, u'A'})}, {u"\u4e2d"}});
    b.SetCodePage(1252);
    // The first conversion left rows 0 and 1 in the list; without clearing it, the check below
    // could not show that this direction reports none.
    memo.historyRows.clear();
    b.ConvertAsciiLinesToString();
    EXPECT_EQ(u"\u266a\u00e9\u25ab.A", b.Get(0));
    EXPECT_EQ(u"\u4e2d", b.Get(1)); // chars above U+00FF stay
    EXPECT_EQ(std::vector<int>{}, memo.historyRows);
}

TEST_F(Conversions, MultiByteRowsBecomeOneValuePerByte)
{
    FillRows(b, {{u"\u00e9"}});
    b.ConvertStringLinesToAscii(65001);
    // U+00E9 is the two bytes C3 A9 in UTF-8, so the row grows from one character to two.
    EXPECT_EQ(std::u16string({0xC3, 0xA9}), b.Get(0));
}

TEST_F(Conversions, RoundTripThroughAPageReplacesWhatItCannotHold)
{
    FillRows(b, {{u"\u00e9\u20ac\u03a9"}});
    b.ConvertStringLinesToAnsi(1252);
    // The euro sign exists in page 1252 and survives; the Greek omega does not and becomes "?".
    EXPECT_EQ(u"\u00e9\u20ac?", b.Get(0));
    EXPECT_EQ(std::vector<int>{0}, memo.historyRows);
}

TEST_F(Conversions, ReinterpretingTheDocumentsPage)
{
    // Bytes C3 A9 read as Windows-1252 are really UTF-8.
    FillRows(b, {{u"\u00c3\u00a9"}, {u"plain"}});
    b.SetCodePage(1252);
    // Each row is encoded with the document's page and the bytes are decoded with the given one,
    // so SetCodePage must come first. Plain ASCII text comes out the same, yet its row is still
    // reported to the history.
    b.ConvertAnsiLinesToAnsi(65001);
    EXPECT_EQ(u"\u00e9", b.Get(0));
    EXPECT_EQ(u"plain", b.Get(1));
    EXPECT_EQ((std::vector<int>{0, 1}), memo.historyRows);

    // A Unicode document is only narrowed to the page.
    FillRows(b, {{u"\u00e9\u03a9"}});
    b.SetCodePage(65001);
    b.ConvertAnsiLinesToAnsi(1252);
    // Reinterpreting the UTF-8 bytes would have split the first character into two; keeping it
    // whole shows that this path goes through page 1252 alone.
    EXPECT_EQ(u"\u00e9?", b.Get(0));
}

TEST_F(Conversions, OneRowBetweenTwoPages)
{
    FillRows(b, {{u"\u00c3\u00a9"}, {u"\u00c3\u00a9"}});
    b.SetCodePage(1252);
    b.LineConvertAnsiToAnsi(1, 65001);
    // Row 0 holds the same text and must stay as it was.
    EXPECT_EQ((std::vector<std::u16string>{u"\u00c3\u00a9", u"\u00e9"}), RowTexts(b));
    b.LineConvertAnsiToAnsi(5, 65001); // outside: nothing
    EXPECT_EQ("", b.CheckInvariants());
}

} // namespace
