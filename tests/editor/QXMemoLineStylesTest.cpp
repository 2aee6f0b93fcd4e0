#include "MemoEditFixture.h"

#include "textbuf/QXMemoStrings.h"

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

} // namespace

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
