/*
 * Checks the line cursor that block parsing reads with: moving by columns, counting white space,
 * testing for a line of one mark, and going back to a remembered place.
 */
#include "markdown/CommonMarkLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Columns count a tab up to the next stop (1, 5, 9 ...); the cursor may stand inside a tab.
TEST(CommonMarkLineTest, ColumnsAndTabs)
{
    struct Case {
        std::u16string text;
        int advance;
        std::u16string focus;
        int ws;
        int wsTab4;
    };
    // countWS measures a tab up to its stop, countWSTab4 takes an untouched tab as four columns.
    // For "  \t x" that gives 2 + 2 + 1 = 5 against 2 + 4 + 1 = 7. A tab already entered counts
    // only its remaining columns in both, and focus shows these as spaces.
    const std::vector<Case> cases = {
        {u"abc", 0, u"abc", 0, 0},      {u"abc", 2, u"c", 0, 0},    {u"abc", 5, u"", 0, 0},
        {u"\tx", 0, u"\tx", 4, 4},      {u"\tx", 1, u"   x", 3, 3}, {u"\tx", 4, u"x", 0, 0},
        {u"ab\tx", 2, u"\tx", 2, 4},    {u"ab\tx", 3, u" x", 1, 1}, {u"  \t x", 0, u"  \t x", 5, 7},
        {u" \t\tx", 2, u"  \tx", 6, 6}, {u"", 0, u"", 0, 0},
    };
    for (const Case& c : cases) {
        TCMLine line(c.text, 0);
        line.advance(c.advance);
        EXPECT_EQ(line.focus(), c.focus) << c.advance;
        EXPECT_EQ(line.countWS(), c.ws) << c.advance;
        EXPECT_EQ(line.countWSTab4(), c.wsTab4) << c.advance;
        EXPECT_EQ(line.isEmpty(), c.focus.empty());
        EXPECT_EQ(line.peek(), c.focus.empty() ? u'\0' : c.focus[0]);
    }
}

TEST(CommonMarkLineTest, RestOfOneMark)
{
    struct Case {
        std::u16string text;
        int advance;
        char16_t mark;
        bool only;
    };
    // White space between the marks is skipped, and an empty rest counts as true for whatever mark
    // is asked.
    const std::vector<Case> cases = {
        {u"- - -", 0, u'-', true}, {u"- - x", 0, u'-', false}, {u"x - -", 0, u'-', false},
        {u"x - -", 1, u'-', true}, {u"* _ *", 0, u'*', false}, {u"\t*\t* ", 2, u'*', true},
        {u"abc", 3, u'_', true},   {u"", 0, u'*', true},
    };
    for (const Case& c : cases) {
        TCMLine line(c.text, 0);
        EXPECT_EQ(line.restIsOnly(u'_'), line.restIsOnly(u'_')); // asking twice changes nothing
        line.advance(c.advance);
        EXPECT_EQ(line.restIsOnly(c.mark), c.only) << c.advance;
    }
}

TEST(CommonMarkLineTest, MarkRewindAndReset)
{
    // The tab covers columns 2 to 4, so advancing by 2 stops inside it with two columns left. The
    // mark has to keep that position too: rewinding gives two spaces, not the whole tab.
    TCMLine line(u"a\tb  ", 3);
    EXPECT_EQ(line.Index(), 3);
    line.advance(2);
    const TCMLine::TMark mark = line.mark();
    line.skipWS();
    EXPECT_EQ(line.focus(), u"b  ");
    EXPECT_FALSE(line.isWhitespace());
    line.advance(1);
    EXPECT_TRUE(line.isWhitespace());
    line.rewind(mark);
    EXPECT_EQ(line.focus(), u"  b  ");
    line.reset();
    EXPECT_EQ(line.focus(), u"a\tb  ");
    EXPECT_EQ(line.Cursor(), 1);
}

} // namespace
