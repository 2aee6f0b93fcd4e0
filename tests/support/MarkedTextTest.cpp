/*
 * Checks Parse against hand-counted positions, At against a parsed caret and a column out of
 * range, the pictures Parse must refuse, and that Render gives a parsed picture back unchanged.
 */
#include "MarkedText.h"

#include <gtest/gtest.h>

namespace zelvo::test {
namespace {

TEST(MarkedText, ParsesCaretAndSelection)
{
    auto m = MarkedText::Parse(u"a[bc|]d");
    EXPECT_EQ(m.text, u"abcd");
    ASSERT_EQ(m.carets.size(), 1u);
    EXPECT_EQ(m.carets[0], (MarkedPos{0, 3, 3}));
    ASSERT_EQ(m.selections.size(), 1u);
    EXPECT_EQ(m.selections[0], (MarkedRange{{0, 1, 1}, {0, 3, 3}}));
}

TEST(MarkedText, SeveralCaretsOverRows)
{
    auto m = MarkedText::Parse(u"x|y\n|z\n\\|w|");
    EXPECT_EQ(m.text, u"xy\nz\n|w");
    ASSERT_EQ(m.rows.size(), 3u);
    EXPECT_EQ(m.rows[2], u"|w");
    ASSERT_EQ(m.carets.size(), 3u);
    EXPECT_EQ(m.carets[0], (MarkedPos{0, 1, 1}));
    EXPECT_EQ(m.carets[1], (MarkedPos{1, 0, 3}));
    // The escaped bar counts as one column, its backslash as none.
    EXPECT_EQ(m.carets[2], (MarkedPos{2, 2, 7}));
    EXPECT_EQ(m.At(2, 2), m.carets[2]);
    // Row 1 is "z", so column 1 is its last valid position.
    EXPECT_THROW(m.At(1, 2), std::out_of_range);
}

TEST(MarkedText, RejectsBrokenMarks)
{
    for (auto bad : {u"[a", u"a]", u"[[a]]", u"a\\"})
        EXPECT_THROW(MarkedText::Parse(bad), std::invalid_argument) << std::u16string(bad).size();
}

TEST(MarkedText, RenderGivesParseBack)
{
    // Each picture has its marks in Render's own order: "[|]" would come back as "|[]".
    for (auto picture :
         {u"a[bc|]d", u"|", u"|[]", u"[a|][b]", u"ab\n[c\nd|]e", u"x|y\n|z", u"\\[lit\\]|", u"[]ab"}) {
        auto m = MarkedText::Parse(picture);
        EXPECT_EQ(Render(m), std::u16string(picture));
    }
}

} // namespace
} // namespace zelvo::test
