#include "MemoEditFixture.h"

#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A state with every field away from what a clear leaves.
TStyle BusyState()
{
    TStyle s;
    s.FBooleanArray = 0xFFFF;
    s.NodeSection = 9;
    s.Properties.FBooleanArray = 0x1FFFF;
    s.Properties.ScriptType = scPHP;
    s.Properties.ScriptTypeOld = scHtml;
    s.Properties.HyperscriptEnd = u'"';
    s.Properties.BracketId = 2;
    s.Properties.CachedBracketId = 1;
    s.Properties.Index = 3;
    s.Properties.TagNr = 4;
    s.Properties.CommentStyle = 1;
    s.Properties.NestedCommentIndex = 2;
    s.Properties.ScriptStringId = 1;
    s.Properties.Brace1Level = 5;
    s.Properties.Brace2Level = -6;
    s.Properties.Brace3Level = 7;
    s.Block.HereDocString = u"EOT";
    s.Block.Cache = {1, 2};
    s.Block.Id = 2;
    s.Block.Force = true;
    s.Block.IsLine = true;
    s.Block.HighlightKeywords = true;
    s.NodeStyles.push_back(TNodeStyle{});
    s.RegionStyles.push_back(TRegionStyle{});
    return s;
}

// The editing fixture under this file's own name: a test suite takes one fixture class.
class LineStyleTest : public EditTest {};

// A clear resets what a rescan must find again and keeps what outlives a restart: the saved
// tag and hyperscript flags, the saved bracket, tag group, nesting depth, heredoc text and
// block options; the fold part only without bFolding.
TEST(LineStyles, ClearStyleResetsTheScanStateAndKeepsTheRest)
{
    for (const bool folding : {false, true}) {
        SCOPED_TRACE(folding);
        TStyle s = BusyState();
        TQXCustomMemo::ClearStyle(s, folding);
        EXPECT_FALSE(s.GetValue(0)) << "not cached";
        EXPECT_EQ(0xFFFE, s.FBooleanArray) << "the state's other flags stay";
        EXPECT_EQ((1u << 14) | (1u << 16), s.Properties.FBooleanArray);
        EXPECT_EQ(0, s.Properties.CommentStyle);
        EXPECT_EQ(-1, s.Properties.BracketId);
        EXPECT_EQ(-1, s.NodeSection);
        EXPECT_EQ(-1, s.Block.Id);
        EXPECT_TRUE(s.Block.Cache.empty());
        EXPECT_FALSE(s.Block.Force);
        EXPECT_FALSE(s.Block.IsLine);
        EXPECT_EQ(scNone, s.Properties.ScriptType);
        EXPECT_EQ(scNone, s.Properties.ScriptTypeOld);
        EXPECT_EQ(-1, s.Properties.ScriptStringId);
        EXPECT_EQ(-1, s.Properties.Index);
        EXPECT_EQ(0, s.Properties.Brace1Level + s.Properties.Brace2Level + s.Properties.Brace3Level);
        EXPECT_EQ(u'"', s.Properties.HyperscriptEnd);
        EXPECT_EQ(1, s.Properties.CachedBracketId);
        EXPECT_EQ(4, s.Properties.TagNr);
        EXPECT_EQ(2, s.Properties.NestedCommentIndex);
        EXPECT_EQ(u"EOT", s.Block.HereDocString);
        EXPECT_TRUE(s.Block.HighlightKeywords);
        EXPECT_EQ(folding ? 0u : 1u, s.NodeStyles.size());
        EXPECT_EQ(folding ? 0u : 1u, s.RegionStyles.size());
    }
    EXPECT_EQ(BusyState(), TQXCustomMemo::CopyStyle(BusyState(), true));
}

TEST_F(LineStyleTest, StoredRowStatesAreReadWithTheirValidMark)
{
    Load(u"a|\nb\nc\nd");
    TStyle state;
    state.NodeSection = 3;

    bool cached = true;
    const TStyle above = memo->GetLineStyle(-1, cached);
    EXPECT_FALSE(cached);
    EXPECT_EQ(-1, above.NodeSection) << "above the first row: a cleared state";

    // States are valid from the top down: a state stored below rows without one is not.
    memo->SetLineStyle(1, state);
    memo->GetLineStyle(1, cached);
    EXPECT_FALSE(cached) << "the row above holds no state";
    memo->SetLineStyle(0, state);
    memo->SetLineStyle(1, state);
    memo->SetLineStyle(7, state); // outside the rows: nothing
    TStyle got = memo->GetLineStyle(1, cached);
    EXPECT_TRUE(cached);
    EXPECT_TRUE(got.GetValue(0)) << "the copy carries the valid mark";
    EXPECT_EQ(3, got.NodeSection);

    // A disabled row reads the state of the nearest enabled row above it.
    memo->Lines()->GetLineAttribute(2)->Enabled = false;
    memo->Lines()->GetLineAttribute(3)->Enabled = false;
    got = memo->GetLineStyle(3, cached);
    EXPECT_TRUE(cached);
    EXPECT_EQ(3, got.NodeSection);

    memo->ClearLineStyles();
    got = memo->GetLineStyle(1, cached);
    EXPECT_FALSE(cached);
    EXPECT_FALSE(got.GetValue(0));
    EXPECT_EQ(3, got.NodeSection) << "marking invalid keeps the state";
    memo->GetLineStyle(0, cached);
    EXPECT_FALSE(cached) << "a row that never held a state";
}

// A control whose row scan is a stand-in counter: each scanned row adds one to Brace1Level,
// so a state tells how many rows were scanned since the last clear, and the scans are listed.
class CountingScanMemo : public TQXMemo {
public:
    using TQXMemo::TQXMemo;
    ~CountingScanMemo() override { StopTimersAndThreads(true); }
    bool GetUpLineStyle(int LineNo, int, int, TStyle& Style, bool bCheckFolding) override
    {
        scanned.push_back(LineNo);
        folding.push_back(bCheckFolding);
        Style.Properties.Brace1Level += 1;
        return false;
    }
    std::vector<int> scanned;
    std::vector<bool> folding;
};

class UpStyleTest : public ::testing::Test {
protected:
    UpStyleTest() : memo(host)
    {
        memo.FontChanged();
        styles.FSyntaxName = u"c";
        memo.Options().FStyles = &styles;
    }
    // rows rows, blank where listed, none of them holding a valid state.
    void Rows(int rows, std::initializer_list<int> blank)
    {
        std::u16string text;
        for (int i = 0; i < rows; ++i) {
            if (i > 0)
                text += u"\r\n";
            if (std::find(blank.begin(), blank.end(), i) == blank.end())
                text += u"x = " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
        }
        memo.Lines()->SetTextStr(text);
        ASSERT_EQ(rows, memo.Lines()->Count());
    }
    std::vector<int> Range(int from, int to)
    {
        std::vector<int> v;
        for (int i = from; i <= to; ++i)
            v.push_back(i);
        return v;
    }
    zelvo::HeadlessControlHost host;
    TQXCustomMemoStyles styles;
    CountingScanMemo memo;
};

TEST_F(UpStyleTest, AboveTheFirstRowAndOnAValidRowNothingIsScanned)
{
    Rows(20, {});
    EXPECT_EQ(-1, memo.GetUpStyle(-1, true).NodeSection);
    EXPECT_TRUE(memo.scanned.empty());

    // The rows above hold states too: states are valid from the top down.
    TStyle stored;
    for (int r = 0; r < 7; ++r)
        memo.SetLineStyle(r, stored);
    stored.Properties.Brace1Level = 42;
    memo.SetLineStyle(7, stored);
    EXPECT_EQ(42, memo.GetUpStyle(7, true).Properties.Brace1Level);
    EXPECT_TRUE(memo.scanned.empty()) << "the row's own valid state";
    EXPECT_EQ(45, memo.GetUpStyle(10, true).Properties.Brace1Level) << "scanned on from the valid row";
    EXPECT_EQ(Range(8, 10), memo.scanned);
}

TEST_F(UpStyleTest, WithNothingValidTheWalkReachesTheFirstRowAndStoresEveryState)
{
    Rows(300, {});
    EXPECT_EQ(300, memo.GetUpStyle(299, true).Properties.Brace1Level);
    EXPECT_EQ(Range(0, 299), memo.scanned);
    for (int r : {0, 150, 299}) {
        bool cached = false;
        EXPECT_EQ(r + 1, memo.GetLineStyle(r, cached).Properties.Brace1Level);
        EXPECT_TRUE(cached) << r;
    }
    memo.ClearLineStylesFrom(0);
    memo.scanned.clear();
    memo.GetUpStyle(299, true);
    EXPECT_EQ(Range(0, 299), memo.scanned) << "after the cache was dropped";
}

// Past a hundred rows without a valid state the first blank row going up starts the rescan,
// without fold tracking, from the state stored below it before the rows changed. Such states
// may be wrong, so the rescan stores none of them as valid.
TEST_F(UpStyleTest, ARestartAtABlankRowStoresNothingAsValid)
{
    Rows(300, {10, 150});
    memo.GetUpStyle(299, true); // fills the cache with states
    memo.ClearLineStylesFrom(0);
    memo.scanned.clear();
    memo.folding.clear();
    memo.GetUpStyle(299, true);
    EXPECT_EQ(Range(150, 299), memo.scanned) << "the blank row at 150, not the one at 10";
    EXPECT_EQ(std::vector<bool>(150, false), memo.folding);
    bool cached = true;
    memo.GetLineStyle(299, cached);
    EXPECT_FALSE(cached) << "not stored as valid from a stale start";
    memo.GetLineStyle(200, cached);
    EXPECT_FALSE(cached);
}

TEST_F(UpStyleTest, ABlankFirstRowStartsFromAClearedStateAndStores)
{
    Rows(50, {0});
    TStyle stale;
    stale.Properties.Brace1Level = 77;
    memo.SetLineStyle(0, stale);
    memo.ClearLineStylesFrom(1); // row 0 stays valid
    EXPECT_EQ(50, memo.GetUpStyle(49, true).Properties.Brace1Level);
    EXPECT_EQ(Range(0, 49), memo.scanned) << "the walk stops at the blank first row";
    bool cached = false;
    EXPECT_EQ(77, memo.GetLineStyle(0, cached).Properties.Brace1Level) << "a valid row is not rewritten";
    EXPECT_EQ(50, memo.GetLineStyle(49, cached).Properties.Brace1Level);
    EXPECT_TRUE(cached);

    // While FUpdate is set every scanned row is stored, valid or not.
    memo.ClearLineStylesFrom(1);
    memo.SetUpdate(true);
    memo.GetUpStyle(49, true);
    memo.SetUpdate(false);
    EXPECT_EQ(1, memo.GetLineStyle(0, cached).Properties.Brace1Level);
    EXPECT_TRUE(cached);
}

TEST_F(UpStyleTest, WithoutAStyleSetTheStateIsTheClearedOne)
{
    Rows(5, {});
    styles.FSyntaxName.clear();
    EXPECT_EQ(0, memo.GetUpStyle(4, true).Properties.Brace1Level);
    memo.Options().FStyles = nullptr;
    EXPECT_EQ(-1, memo.GetUpStyle(4, true).Properties.BracketId);
    EXPECT_TRUE(memo.scanned.empty());
}

} // namespace
