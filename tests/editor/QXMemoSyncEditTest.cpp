// Sync edit: a block entered from the selection, the word (or one-row selection) at the caret
// kept in step in every occurrence, the block's edges, and leaving with one undo step.
#include "MemoEditFixture.h"

#include "editor/EditorMessages.h"

namespace {

class SyncEditTest : public EditTest {
protected:
    // Loads the picture, whose selection becomes the block, and enters it.
    void Enter(std::u16string_view picture)
    {
        Load(picture);
        memo->SetSyncEdit(true);
        memo->DrawSyncBlock();
    }
    void Leave()
    {
        memo->SetSyncEdit(false);
        memo->DrawSyncBlock();
    }
    // The caret placed at (x, y) as a move leaves it: the word there is collected.
    void CaretTo(int x, int y)
    {
        PlaceCaret(x, y);
        memo->SyncCollectPositions();
    }
    void Type(std::u16string_view s)
    {
        for (char16_t c : s)
            memo->InsertChar(c);
    }
    const TSyncData& Sync() const { return memo->CaretState().FSyncData; }
    std::u16string Word() const { return Sync().WordAtCaret; }
    void Click(int col, int row)
    {
        const TRect area = memo->EditorRect(true, -1);
        const int x = area.Left + col * memo->CellSize().W + 2;
        const int y = area.Top + row * memo->CellSize().H + 2;
        for (std::uint32_t msg : {WM_LBUTTONDOWN, WM_LBUTTONUP}) {
            TMessage m{msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0u, MAKELPARAM(x, y), 0};
            memo->WndProc(m);
        }
    }
};

TEST_F(SyncEditTest, TypingChangesEveryWholeWordOccurrenceAndLeavesLongerWordsAlone)
{
    Enter(u"[a count b\ncounter\ncount c|]");
    EXPECT_TRUE(memo->CaretState().FSyncEdit);
    EXPECT_FALSE(memo->SelectionExists());
    CaretTo(3, 0);
    EXPECT_EQ(Narrow(Word()), "count");
    ASSERT_EQ(Sync().aPos.size(), 2u); // the rows with occurrences: counter holds none
    Type(u"x");
    EXPECT_EQ(Narrow(Picture()), "a cx|ount b\ncounter\ncxount c");
    Type(u"y");
    EXPECT_EQ(Narrow(Text()), "a cxyount b\ncounter\ncxyount c");
    // Delete and Backspace act alike in every occurrence.
    memo->DeleteChar(-1, -1);
    EXPECT_EQ(Narrow(Picture()), "a cxy|unt b\ncounter\ncxyunt c");
    memo->Backspace();
    EXPECT_EQ(Narrow(Picture()), "a cx|unt b\ncounter\ncxunt c");
    // No record while the block is open.
    EXPECT_EQ(List().Count(), 0);
}

TEST_F(SyncEditTest, AOneRowSelectionIsKeptInStepInsideWordsToo)
{
    Enter(u"[ab cab\nabc x|]");
    memo->PlaceCaretAndSelection(2, 0, 0, 0, 2, 0);
    memo->SyncCollectPositions();
    EXPECT_TRUE(Sync().SelAtCaret);
    EXPECT_EQ(Narrow(Word()), "ab");
    Type(u"Z");
    EXPECT_EQ(Narrow(Picture()), "Z| cZ\nZc x");
    Type(u"W");
    EXPECT_EQ(Narrow(Text()), "ZW cZW\nZWc x");
}

TEST_F(SyncEditTest, WordsCrossingTheBlockEdgesOrOutsideItsRowsAreNotKeptInStep)
{
    // The block starts inside the first count.
    Enter(u"co[unt count\nx|]\ncount");
    CaretTo(1, 0);
    EXPECT_TRUE(Word().empty());
    Type(u"q");
    EXPECT_EQ(Narrow(Text()), "count count\nx\ncount");
    // The word right of the block start is kept in step, the row below the block is not.
    CaretTo(7, 0);
    EXPECT_EQ(Narrow(Word()), "count");
    Type(u"q");
    EXPECT_EQ(Narrow(Text()), "count cqount\nx\ncount");
    // A one-row block ends at its end column too.
    Leave();
    Enter(u"[ab |]ab");
    CaretTo(1, 0);
    Type(u"c");
    EXPECT_EQ(Narrow(Text()), "acb ab");
}

TEST_F(SyncEditTest, TheCaretMovesByTheOccurrencesLeftOfItOnItsRow)
{
    Enter(u"[ab ab ab|]");
    CaretTo(4, 0); // inside the second ab
    Type(u"x");
    EXPECT_EQ(Narrow(Picture()), "axb ax|b axb");
    Type(u"yz");
    EXPECT_EQ(Narrow(Picture()), "axyzb axyz|b axyzb");
    memo->Backspace();
    EXPECT_EQ(Narrow(Picture()), "axyb axy|b axyb");
}

TEST_F(SyncEditTest, AnOccurrenceAtTheBlocksEndGrowsItsEndSoLaterEditsStillReachIt)
{
    Enter(u"[ab\nx ab|]");
    CaretTo(1, 0);
    Type(u"c");
    EXPECT_EQ(Narrow(Text()), "acb\nx acb");
    EXPECT_EQ(Sync().xEnd, 5);
    CaretTo(5, 1); // the end of the last occurrence, the block's new end
    EXPECT_EQ(Narrow(Word()), "acb");
    Type(u"d");
    EXPECT_EQ(Narrow(Text()), "acbd\nx acbd");
    EXPECT_EQ(Sync().xEnd, 6);
}

TEST_F(SyncEditTest, LeavingRecordsTheWholeBlockAsOneReplaceStep)
{
    Enter(u"[a count b\ncounter\ncount c|]");
    CaretTo(7, 0);
    Type(u"er");
    Leave();
    EXPECT_FALSE(memo->CaretState().FSyncEdit);
    EXPECT_TRUE(memo->SyncBlock().empty());
    EXPECT_TRUE(Word().empty());
    ASSERT_EQ(List().Count(), 1);
    EXPECT_EQ(NewestClass(), "TReplaceUndo");
    // The block grew by two chars on two rows: undo and redo find it either way.
    for (int round = 0; round < 2; ++round) {
        memo->Undo();
        EXPECT_EQ(Narrow(Text()), "a count b\ncounter\ncount c");
        memo->Redo();
        EXPECT_EQ(Narrow(Text()), "a counter b\ncounter\ncounter c");
    }

    // Without an edit leaving records nothing.
    Enter(u"[ab\nab|]");
    CaretTo(1, 0);
    Leave();
    EXPECT_EQ(List().Count(), 0);

    // Entering anew while a changed block is open records the old block first.
    Enter(u"[ab ab|]\nab");
    CaretTo(1, 0);
    Type(u"c");
    memo->PlaceCaretAndSelection(0, 1, 0, 1, 2, 1);
    memo->SetSyncEdit(true);
    memo->DrawSyncBlock();
    EXPECT_EQ(List().Count(), 1);
    EXPECT_EQ(Narrow(memo->SyncBlock()), "ab");
    memo->Undo();
    EXPECT_EQ(Narrow(Text()), "ab ab\nab");
}

TEST_F(SyncEditTest, PastedTextGoesIntoEveryOccurrenceAndLineBreaksAreRefused)
{
    Enter(u"[ab ab|]");
    CaretTo(2, 0);
    memo->SyncInsertString(u"12");
    EXPECT_EQ(Narrow(Picture()), "ab12| ab12");
    memo->SyncInsertString(u"3\r\n4");
    EXPECT_EQ(Narrow(Text()), "ab12 ab12");
    // A selection inside the occurrence goes from every occurrence.
    memo->PlaceCaretAndSelection(9, 0, 7, 0, 9, 0);
    memo->SyncDeleteSelection();
    EXPECT_EQ(Narrow(Picture()), "ab ab|");
}

TEST_F(SyncEditTest, AClickOutsideTheBlockLeavesItAndInsidePicksTheWord)
{
    Enter(u"[one two\ntwo|]\nthree two");
    Click(7, 0);
    EXPECT_EQ(Narrow(Word()), "two");
    Type(u"s");
    EXPECT_EQ(Narrow(Text()), "one twos\ntwos\nthree two");
    Click(1, 2);
    EXPECT_FALSE(memo->CaretState().FSyncEdit);
    EXPECT_TRUE(memo->SyncBlock().empty());
    ASSERT_EQ(List().Count(), 1);
    memo->Undo();
    EXPECT_EQ(Narrow(Text()), "one two\ntwo\nthree two");
}

TEST_F(SyncEditTest, TheModeRestsSmartHighlightingAndGivesItBack)
{
    memo->Options().FSmartHighlightOptions.Enabled = true;
    memo->SetSyncEdit(true);
    EXPECT_FALSE(memo->Options().FSmartHighlightOptions.Enabled);
    memo->SetSyncEdit(true); // twice on keeps the user's choice
    memo->SetSyncEdit(false);
    EXPECT_TRUE(memo->Options().FSmartHighlightOptions.Enabled);
}

} // namespace

namespace {

TEST_F(SyncEditTest, OverwriteAndPairsTypeIntoEveryOccurrenceAndUndoLeavesTheBlockFirst)
{
    Enter(u"[ab ab|]");
    CaretTo(2, 0);
    memo->SetOverwrite(true);
    memo->OverwriteChar(u'c');
    EXPECT_EQ(Narrow(Picture()), "abc| abc");
    memo->InsertCharacter(u"\U0001F600");
    EXPECT_EQ(memo->Lines()->Get(0), u"abc\U0001F600 abc\U0001F600");
    // Undo closes the block, recording it, and takes its change back in one step.
    memo->Undo();
    EXPECT_FALSE(memo->CaretState().FSyncEdit);
    EXPECT_EQ(Narrow(Text()), "ab ab");
    memo->Redo();
    EXPECT_EQ(memo->Lines()->Get(0), u"abc\U0001F600 abc\U0001F600");
}

} // namespace

namespace {

TEST_F(SyncEditTest, AWholeDocumentRewriteClosesTheBlockBeforeItChangesTheRows)
{
    Enter(u"[a\tb a|]");
    CaretTo(1, 0);
    Type(u"x");
    EXPECT_EQ(Narrow(Text()), "ax\tb ax");
    memo->acnConvertTabsToSpaces(false);
    EXPECT_FALSE(memo->CaretState().FSyncEdit);
    ASSERT_EQ(List().Count(), 2);
    memo->Undo();
    EXPECT_EQ(Narrow(Text()), "ax\tb ax");
    memo->Undo();
    EXPECT_EQ(Narrow(Text()), "a\tb a");
}

} // namespace

namespace {

TEST_F(SyncEditTest, TheBlocksRowsKeepTheirTrailingBlanksUntilItIsLeft)
{
    Enter(u"[ab  \nab  \nc|]");
    CaretTo(1, 0);
    Type(u"x");
    // The caret leaves a row it changed: inside the open block the row keeps its blanks, and
    // no record is made before the block's own.
    memo->SetCurY(1);
    memo->SetCurY(2);
    EXPECT_EQ(Narrow(Text()), "axb  \naxb  \nc");
    Leave();
    ASSERT_EQ(List().Count(), 1);
    memo->Undo();
    EXPECT_EQ(Narrow(Text()), "ab  \nab  \nc");
    memo->Redo();
    EXPECT_EQ(Narrow(Text()), "axb  \naxb  \nc");
    // Left, the changed rows are trimmed as any others when the caret leaves them.
    PlaceCaret(0, 0);
    memo->SetCurY(2);
    EXPECT_EQ(Narrow(Text()), "axb\naxb  \nc");
    memo->Undo();
    memo->Undo();
    EXPECT_EQ(Narrow(Text()), "ab  \nab  \nc");
}

} // namespace
