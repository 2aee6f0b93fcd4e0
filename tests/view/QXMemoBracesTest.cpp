// The bracket and quote pair at the caret, the jump to the partner, the selection of what a
// pair encloses and the repaint of the pair's rows when the caret moves.
#include "ViewMemoFixture.h"

#include "CSyntax.h"
#include "HtmlLanguages.h"
#include "MarkedText.h"

#include "syntax/QXMemoStyles.h"

#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

using zelvo::test::PictureForLog;

class BraceMatchTest : public ViewMemoTest {
protected:
    BraceMatchTest()
    {
        SetClientSize(400, 300);
        zelvo::test::SetCBracketRules(set);
        memo->SetHighlightBracesWhenInside(false);
    }
    ~BraceMatchTest() override { memo->Options().FStyles = nullptr; }

    // The rows and caret of the picture, with the C set or none; the caret placed without
    // the setters, so that nothing is searched before the test asks.
    void Load(std::u16string_view picture, bool withSet = true)
    {
        memo->Options().FStyles = withSet ? &set : nullptr;
        Place(picture);
    }
    // The same with the set in place.
    void Place(std::u16string_view picture)
    {
        const auto marked = zelvo::test::MarkedText::Parse(picture);
        SetRows(marked.rows);
        memo->ClearLineStylesFrom(0);
        memo->SetTextCursorValues(marked.carets.front().col, marked.carets.front().row);
        // No pair yet: the next search reports the one it finds as a change.
        memo->SetHighlightBraces(false);
        memo->SetHighlightBraces(true);
    }
    TPoint Left() const { return memo->CaretState().FLeftBrace.Pos; }
    TPoint Right() const { return memo->CaretState().FRightBrace.Pos; }
    // The pair the search finds from the picture's caret, at 1-based columns of row 0.
    void ExpectPairOnRow0(std::u16string_view picture, int left, int right)
    {
        EXPECT_TRUE(memo->FindMatchingBraces(-1, -1)) << PictureForLog(picture);
        EXPECT_EQ(Left(), (TPoint{left, 0})) << PictureForLog(picture);
        EXPECT_EQ(Right(), (TPoint{right, 0})) << PictureForLog(picture);
    }

    TQXCustomMemoStyles set;
};

TEST_F(BraceMatchTest, TheBracketOrQuoteBesideTheCaretFindsItsPartner)
{
    struct Case {
        const char16_t* picture;
        bool withSet;
        int left, right; // 1-based columns on row 0
    };
    const std::vector<Case> cases = {
        {uR"x(f(|a, (b)))x", true, 2, 9},
        {uR"x((|x /* ) */ y))x", true, 1, 13},
        {uR"x((x)|(y))x", true, 1, 3}, // the closer left of the caret, matched backwards
        {uR"x(|"a\\"b")x", true, 1, 6},
        {uR"x(|"a\\\\"x")x", true, 1, 5}, // a quote after two escapes closes
        {uR"x((|a ')' b))x", true, 1, 9},
        {uR"x((|a ')' b))x", false, 1, 5}, // without a syntax brackets pair by counting
        {uR"x(a\[(|x)\])x", true, 3, 5},
        {uR"x(a\[(x)|\])x", true, 3, 5}, // a closer left of the caret before one right of it
        {uR"x(a\[(x)\]|)x", true, 2, 6},
    };
    for (const Case& c : cases) {
        Load(c.picture, c.withSet);
        ExpectPairOnRow0(c.picture, c.left, c.right);
    }
}

TEST_F(BraceMatchTest, APairAcrossRowsPassesTheRowsBetweenByTheirRecordedBrackets)
{
    Load(u"f(|a,\n  g(b) /* ) */,\n  \")\"\n);");
    memo->GetUpStyle(3, false); // the rows scanned whole: states cached, brackets recorded
    memo->SetHighlightBraces(false);
    memo->SetHighlightBraces(true);
    std::u16string records;
    EXPECT_TRUE(memo->ReadBraceRecords(1, records));
    EXPECT_EQ(records, u"()");
    EXPECT_TRUE(memo->FindMatchingBraces(-1, -1));
    EXPECT_EQ(Left(), (TPoint{2, 0}));
    EXPECT_EQ(Right(), (TPoint{1, 3}));
    memo->SetTextCursorValues(1, 3);
    EXPECT_FALSE(memo->FindMatchingBraces(-1, -1)) << "from the closer: the same pair, no change";
    EXPECT_EQ(Left(), (TPoint{2, 0}));
    EXPECT_EQ(Right(), (TPoint{1, 3}));
}

TEST_F(BraceMatchTest, NothingIsSearchedWithTheHighlightOffOrWhileTheThreadFindsThePair)
{
    Load(uR"x(f(|a))x");
    memo->SetHighlightBraces(false);
    EXPECT_FALSE(memo->FindMatchingBraces(-1, -1));
    EXPECT_EQ(Left(), (TPoint{-1, -1}));
    memo->SetHighlightBraces(true);
    memo->SetHighlightBracesWhenInside(true);
    memo->UpdateBraceLines(1, 0, 4, 0);
    EXPECT_FALSE(memo->FindMatchingBraces(-1, -1));
    EXPECT_EQ(Left(), (TPoint{1, 0})) << "the thread's pair stays";
}

TEST_F(BraceMatchTest, TheJumpGoesToThePartnersOtherSide)
{
    Load(uR"x(x = f(|a, b);)x");
    memo->FindMatchingBraces(-1, -1);
    memo->JumpToMatch();
    EXPECT_EQ(memo->CaretState().FCurX, 11) << "just after the closer";
    memo->JumpToMatch();
    EXPECT_EQ(memo->CaretState().FCurX, 5) << "just before the opener";
}

TEST_F(BraceMatchTest, SelectingWhatThePairAroundTheCaretEncloses)
{
    struct Case {
        const char16_t* picture;
        bool withSet, includeBraces;
        std::u16string selected;
    };
    const std::vector<Case> cases = {
        {uR"x(f(a, (b|c)))x", true, false, u"bc"},
        {uR"x(f(a, (b|c)))x", true, true, u"(bc)"},
        {uR"x(f(a, |(bc)))x", true, false, u"a, (bc)"},
        {uR"x((x(a)|b))x", false, false, u"a"}, // nearest opener left, first closer right
        {uR"x(x = |1;)x", true, false, u""},
    };
    for (const Case& c : cases) {
        Load(c.picture, c.withSet);
        memo->AcnSelectBraceEnclosed(c.includeBraces);
        EXPECT_EQ(memo->Selection(), c.selected) << PictureForLog(c.picture);
        memo->ClearSelection(false);
    }
    Load(uR"x(f(a, (b|c)))x");
    memo->SetHighlightBraces(false);
    memo->AcnSelectBraceEnclosed(false);
    EXPECT_FALSE(memo->SelectionExists()) << "with the highlight off nothing is selected";
}

TEST_F(BraceMatchTest, WhileTheThreadFindsThePairTheSelectionTakesItsPair)
{
    Load(uR"x(f(a, (b|c)))x");
    memo->SetHighlightBracesWhenInside(true);
    memo->UpdateBraceLines(2, 0, 10, 0); // the outer pair, as the thread stored it
    memo->AcnSelectBraceEnclosed(false);
    EXPECT_EQ(memo->Selection(), u"a, (bc)");
    memo->ClearSelection(false);
    memo->UpdateBraceLines(1, 1, 2, 1); // a pair that does not enclose the caret
    memo->AcnSelectBraceEnclosed(false);
    EXPECT_FALSE(memo->SelectionExists());
}

TEST_F(BraceMatchTest, AMoveWithinARowThatKeepsThePairRepaintsOnlyThePairsRows)
{
    Load(u"g(|x,\n  y,\n  z)");
    memo->SetCurX(2);
    memo->SetCurX(1); // before the opener: the same pair
    ASSERT_EQ(Left(), (TPoint{2, 0}));
    ASSERT_EQ(Right(), (TPoint{4, 2}));
    host->ClearInvalidated();
    memo->SetCurX(2);
    EXPECT_EQ(Left(), (TPoint{2, 0}));
    EXPECT_EQ(RepaintedRows(), (std::set<int>{2}));
    const auto& rows = memo->CaretState().FAlines;
    EXPECT_EQ(rows[0], 2);
    EXPECT_EQ(rows[1], -1);
    EXPECT_TRUE(memo->ThreadState().FUpdateCheckTagsToHighlight) << "the tag check is asked for";

    // To the row's end, off the pair: the old pair's far row and the caret row are repainted.
    host->ClearInvalidated();
    memo->SetCurX(4);
    EXPECT_EQ(Left(), (TPoint{-1, -1}));
    EXPECT_EQ(RepaintedRows(), (std::set<int>{0, 2}));
}

// The rows a caret move repaints are kept in a list of 21 that ends at its first -1: a row
// goes in once, and rows beyond the 21st are dropped.
TEST(RowsToRepaint, EachRowOnceAndNoMoreThanTheListHolds)
{
    std::array<int, 21> rows;
    rows.fill(-1);
    for (int row : {4, -1, 4, 2})
        AddListedRow(rows, row);
    EXPECT_EQ(rows[0], 4);
    EXPECT_EQ(rows[1], 2);
    EXPECT_EQ(rows[2], -1);
    for (int row = 10; row < 40; ++row)
        AddListedRow(rows, row);
    EXPECT_EQ(rows[20], 28) << "the 21st row listed";
}

TEST_F(BraceMatchTest, TheIdentifierAtTheCaret)
{
    struct Case {
        const char16_t* picture;
        std::u16string word;
    };
    for (const Case& c : std::vector<Case>{{u"a = |foo_1;", u"foo_1"},
                                           {u"a = fo|o_1;", u"foo_1"},
                                           {u"a = foo_1|;", u""},
                                           {u"a = foo_1;|", u""}}) {
        Load(c.picture);
        EXPECT_EQ(memo->IdentifierAtCursor(), c.word) << PictureForLog(c.picture);
    }
}

// A page with its embedded languages, syntax in strings allowed as the option sets it.
class HtmlQuoteMatchTest : public BraceMatchTest {
protected:
    HtmlQuoteMatchTest()
    {
        pages.Load(*memo);
        memo->Options().FAllowSyntaxInStrings = true;
    }
    zelvo::test::HtmlLanguagesFolder pages;
};

TEST_F(HtmlQuoteMatchTest, AServerSectionInAnAttributeValueHoldsQuotesThatCloseNothing)
{
    struct Case {
        const char16_t* picture;
        int left, right; // 1-based columns on row 0
    };
    const std::vector<Case> cases = {
        {uR"x(<a href=|"<?php echo "x"; ?>">t</a>)x", 9, 28},
        {uR"x(<a href="<?php echo "x"; ?>"|>t</a>)x", 9, 28},
        {uR"x(<a href=|"<%= "a" %>b">t</a>)x", 9, 21},
        {uR"x(<a href="<%= "a" %>b"|>t</a>)x", 9, 21},
        {uR"x(<a href=|"<?= 1 ?>" title="<?= 2 ?>">t</a>)x", 9, 18},
        {uR"x(<a href=|"x">t</a>)x", 9, 11},
    };
    for (const Case& c : cases) {
        Place(c.picture);
        ExpectPairOnRow0(c.picture, c.left, c.right);
    }
}

} // namespace
