// Applying the fold scan's results and a file's remembered state: twins copied into the rows
// no closed fold holds, remembered folds closed once, a remembered caret beyond a shorter
// file, bookmarks and line marks, and the bracket pair the thread found.
#include "ViewMemoFixture.h"

#include "syntax/QXMemoStyles.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct StateAccess : ViewTestMemo {
    static MemoDocumentState& Document(ViewTestMemo& m) { return m; }
    static MemoThreadState& Thread(ViewTestMemo& m) { return m; }
    static MemoFoldState& Fold(ViewTestMemo& m) { return m; }
};

class FoldDataTest : public ViewMemoTest {
protected:
    FoldDataTest()
    {
        SetClientSize(400, 300);
        std::vector<std::u16string> rows;
        for (int i = 0; i < 30; ++i)
            AddRow(u"row " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
        // A syntax with a fold definition: folding is in force.
        set.FSyntaxName = u"C";
        set.FNodes.push_back(std::make_unique<TNodes>());
        memo->Options().FStyles = &set;
        memo->Options().FAllowNodes = true;
        memo->Options().FRegionNodes = true;
    }
    ~FoldDataTest() override { memo->Options().FStyles = nullptr; }
    void AddRow(const std::u16string& text)
    {
        memo->SetLetRefresh(false);
        memo->Lines()->Add(text);
        memo->SetLetRefresh(true);
    }
    TAttribute& Row(int i) { return *memo->Lines()->GetLineAttribute(i); }
    // What the fold scan leaves: a node from head to end in the twins.
    void TempFold(int head, int end, int id)
    {
        Row(head).SetTempNodeHead(true);
        Row(head).TempNodeTopIdNr = id;
        Row(head).TempNodeLevel = 1;
        Row(end).SetTempNodeEnd(true);
        Row(end).TempNodeTopIdNr = id;
    }
    MemoDocumentState& Remembered() { return StateAccess::Document(*memo); }
    bool Hidden(int row) { return memo->Lines()->GetHiddenLine(row); }
    TQXCustomMemoStyles set;
};

TEST_F(FoldDataTest, TheScansTwinsBecomeTheLiveMarksOfOpenRows)
{
    TempFold(2, 6, 7);
    memo->UpdateFoldData(true);
    EXPECT_TRUE(Row(2).NodeHead());
    EXPECT_EQ(Row(2).NodeTopIdNr, 7);
    EXPECT_EQ(Row(2).NodeLevel, 1);
    EXPECT_TRUE(Row(6).NodeEnd());
    EXPECT_EQ(memo->GetNodeEndFromTopLine(2, false), 6);
    // Rows without marks keep the shared default: the copy gives them nothing.
    EXPECT_FALSE(memo->Lines()->HasOwnAttribute(10));
}

TEST_F(FoldDataTest, AClosedFoldKeepsItsMarksAndIdAcrossTheNextScan)
{
    TempFold(2, 6, 7);
    memo->UpdateFoldData(true);
    memo->ToggleNode(2, true, false);
    ASSERT_TRUE(Hidden(3));
    // The text inside was edited and the next scan numbers the fold anew.
    memo->ClearTempLineAttributes(0, -1);
    TempFold(2, 6, 9);
    memo->UpdateFoldData(true);
    EXPECT_TRUE(Row(2).NodeClosed());
    EXPECT_EQ(Row(2).NodeTopIdNr, 7);
    EXPECT_TRUE(Hidden(3));
    EXPECT_EQ(memo->GetNodeEndFromTopLine(2, false), 6);
}

TEST_F(FoldDataTest, RememberedFoldsCloseOnceAndTheRestIsApplied)
{
    TempFold(2, 6, 7);
    TempFold(10, 12, 8);
    Remembered().FFoldLines = u"2|bad|99|";
    Remembered().FSelFoldLines = u"20:1:24|";
    Remembered().FBookmarkLines = u"15=3:4|";
    Remembered().FLinemarkLines = u"16|";
    memo->UpdateFoldData(true);
    EXPECT_TRUE(Row(2).NodeClosed());
    EXPECT_TRUE(Hidden(4));
    EXPECT_FALSE(Row(10).NodeClosed());
    EXPECT_TRUE(Row(20).SelNodeHead());
    EXPECT_TRUE(Row(20).SelNodeClosed());
    EXPECT_TRUE(Hidden(22));
    EXPECT_EQ(Row(20).SelNodeTopIdNr, Row(24).SelNodeTopIdNr);
    EXPECT_EQ(Row(15).Bookmark, 3);
    EXPECT_EQ(Row(15).BookmarkOffset, 4);
    EXPECT_TRUE(memo->DocumentState().FBookmarkList[3]);
    EXPECT_TRUE(Row(16).Linemark());
    EXPECT_TRUE(memo->DocumentState().FCanSaveFileInfo);
    EXPECT_TRUE(memo->DocumentState().FFoldLines.empty());

    // Opened by the user; the next scan's fold data do not close it again.
    memo->ToggleNode(2, true, false);
    ASSERT_FALSE(Hidden(4));
    memo->UpdateFoldData(true);
    EXPECT_FALSE(Row(2).NodeClosed());
    EXPECT_FALSE(Hidden(4));
}

TEST_F(FoldDataTest, ARememberedCaretBeyondAShorterFileDropsOnlyTheCaret)
{
    Remembered().FOpenCurX = 3;
    Remembered().FOpenCurY = 500;
    Remembered().FOpenSelStart = {0, 1};
    Remembered().FOpenSelEnd = {2, 400};
    Remembered().FLinemarkLines = u"5|";
    memo->UpdateFoldData(false);
    EXPECT_EQ(memo->CurX(), 0);
    EXPECT_EQ(memo->CurY(), 0);
    EXPECT_FALSE(memo->SelectionExists());
    EXPECT_TRUE(Row(5).Linemark());
    EXPECT_TRUE(memo->DocumentState().FCanSaveFileInfo);

    // A caret that fits is placed, with its selection.
    Remembered().FOpenCurX = 2;
    Remembered().FOpenCurY = 7;
    Remembered().FOpenSelStart = {0, 6};
    Remembered().FOpenSelEnd = {2, 7};
    memo->UpdateFoldData(false);
    EXPECT_EQ(memo->CurY(), 7);
    EXPECT_EQ(memo->CurX(), 2);
    EXPECT_TRUE(memo->SelectionExists());
}

TEST_F(FoldDataTest, TheFoldAroundTheCaretAndTheThreadsBracketPair)
{
    TempFold(2, 12, 7);
    TempFold(4, 6, 8);
    memo->UpdateFoldData(true);
    StateAccess::Thread(*memo).FHighlightFoldBlock = true;
    memo->SetTextCursor(0, 5, true);
    EXPECT_TRUE(memo->CheckFoldHighlight());
    EXPECT_EQ(memo->CaretState().FCurFoldStart, 4);
    EXPECT_EQ(memo->CaretState().FCurFoldEnd, 6);
    EXPECT_FALSE(memo->CheckFoldHighlight()); // the same row again
    memo->SetTextCursor(0, 9, true);
    EXPECT_TRUE(memo->CheckFoldHighlight());
    EXPECT_EQ(memo->CaretState().FCurFoldStart, 2);
    memo->SetTextCursor(0, 20, true);
    EXPECT_TRUE(memo->CheckFoldHighlight());
    EXPECT_EQ(memo->CaretState().FCurFoldStart, -1);

    memo->UpdateBraceLines(3, 1, 9, 2);
    EXPECT_EQ(memo->CaretState().FLeftBrace.Pos, (TPoint{3, 1}));
    EXPECT_EQ(memo->CaretState().FRightBrace.Len, 1);
    // The enclosing-bracket mode owns the pair; without it the pair is forgotten.
    memo->ClearLineAndBraces(false);
    EXPECT_EQ(memo->CaretState().FLeftBrace.Pos, (TPoint{3, 1}));
    StateAccess::Thread(*memo).FHighlightBracesWhenInside = false;
    memo->ClearLineAndBraces(false);
    EXPECT_EQ(memo->CaretState().FLeftBrace.Pos, (TPoint{-1, -1}));
}

// The scan's hand-over repaints the fold strip only, unless someone asked for the whole
// control when the scan was requested (a refresh of the nodes does); the request is spent by
// the hand-over that honours it.
TEST_F(FoldDataTest, AHandOverRepaintsTheWholeControlOnlyWhenARepaintWasAskedFor)
{
    const TRect client{0, 0, 400, 300};
    const auto wholeRepainted = [&] {
        host->ClearInvalidated();
        memo->UpdateFoldData(true);
        const auto& all = host->Invalidated();
        return std::find(all.begin(), all.end(), client) != all.end();
    };
    memo->UpdateFoldData(true); // spends what setting the control up asked for
    EXPECT_FALSE(wholeRepainted());
    memo->RefreshNodes();
    EXPECT_TRUE(wholeRepainted());
    EXPECT_FALSE(wholeRepainted());
}

// A press in the text finds the fold around its row at once: the annotation bar marks the
// fold's head and end, and the gutter strip, which paints the fold's block, is repainted.
TEST_F(FoldDataTest, APressFindsTheFoldAroundItsRowAndRepaintsTheBarAndTheGutter)
{
    TempFold(4, 8, 7);
    memo->UpdateFoldData(true);
    host->SetAnnotationPanel(true);
    const TRect text = memo->EditorRect(true, -1);
    const TRect strip{1, text.Top, text.Left - 1, text.Bottom};
    const auto press = [&](std::uint32_t message, int row) {
        host->ClearInvalidated();
        TMessage m{message, message == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON,
                   MAKELPARAM(text.Left + 10, row * 16 + 8), 0};
        memo->WndProc(m);
        TMessage up{message == WM_RBUTTONDOWN ? WM_RBUTTONUP : WM_LBUTTONUP, 0,
                    MAKELPARAM(text.Left + 10, row * 16 + 8), 0};
        memo->WndProc(up);
        const auto& all = host->Invalidated();
        return std::find(all.begin(), all.end(), strip) != all.end();
    };
    struct Step {
        const char* what;
        std::uint32_t message;
        int row;
        bool highlight; // FHighlightFoldBlock
        int start, end; // the fold found, and the rows the bar marks
        bool gutter;    // the gutter strip repainted
    };
    const Step steps[] = {
        {"a left press inside the fold", WM_LBUTTONDOWN, 6, true, 4, 8, true},
        {"another row of the same fold", WM_LBUTTONDOWN, 7, true, 4, 8, false},
        {"a press outside every fold", WM_LBUTTONDOWN, 12, true, -1, -1, true},
        {"a right press inside", WM_RBUTTONDOWN, 5, true, -1, -1, false},
        {"highlighting off", WM_LBUTTONDOWN, 6, false, -1, -1, false},
    };
    for (const Step& s : steps) {
        memo->SetHighlightFoldBlock(s.highlight);
        EXPECT_EQ(press(s.message, s.row), s.gutter) << s.what;
        EXPECT_EQ(memo->CaretState().FCurY, s.row) << s.what;
        EXPECT_EQ(memo->CaretState().FCurFoldStart, s.start) << s.what;
        EXPECT_EQ(memo->CaretState().FCurFoldEnd, s.end) << s.what;
        EXPECT_EQ(memo->CaretState().FFoldHighlightCurrent, s.start) << s.what;
        EXPECT_EQ(memo->CaretState().FFoldHighlightMatching, s.end) << s.what;
    }
}

// The scan's hand-over of thousands of rows copies a slice and queues the rest behind the
// window's events (a key waits for one slice, not for millions of rows). Rows added above the
// part still to copy, a second hand-over meanwhile, a halt and the editor's end each leave the
// live marks as one whole copy would, or nothing to run.
class SlicedHandOverTest : public FoldDataTest {
protected:
    static constexpr int kRows = 3000;
    SlicedHandOverTest()
    {
        for (int i = 30; i < kRows; ++i)
            AddRow(u"x");
        memo->UpdateFoldData(false); // spends what setting the control up asked for
        for (int h = 0; h + 5 < kRows; h += 10)
            TempFold(h, h + 5, h + 1);
        // Every slice ends at its first look at the clock: a few hundred rows each.
        StateAccess::Fold(*memo).FFoldCopySliceUs = 0;
        // No thread writes twins beside the test's; the editor counts as resumed.
        memo->StopBackgroundThread(true);
        StateAccess::Thread(*memo).FHaltBkThread = false;
    }
    void HandOver()
    {
        MemoFoldState& fold = StateAccess::Fold(*memo);
        memo->NoteTwinsWritten(0);
        memo->NoteTwinsWritten(kRows - 1);
        fold.FTwinsHandOver = true;
        memo->UpdateFoldData(true);
        fold.FTwinsHandOver = false;
    }
    bool Pending() const { return memo->FoldState().FFoldCopyNext <= memo->FoldState().FFoldCopyLast; }
    // Every fold's head and end carry its id from row Shift on.
    void ExpectFolds(int Shift)
    {
        for (int h = 0; h + 5 < kRows; h += 10) {
            ASSERT_TRUE(Row(h + Shift).NodeHead()) << h;
            EXPECT_EQ(Row(h + Shift).NodeTopIdNr, h + 1) << h;
            EXPECT_TRUE(Row(h + 5 + Shift).NodeEnd()) << h;
        }
    }
};

TEST_F(SlicedHandOverTest, TheRestComesAfterTheEventsAndEndsAsOneCopy)
{
    HandOver();
    ASSERT_TRUE(Pending());
    EXPECT_TRUE(Row(0).NodeHead());
    EXPECT_FALSE(Row(kRows - 10).NodeHead());
    host->ManualQueue().Drain();
    EXPECT_FALSE(Pending());
    ExpectFolds(0);
}

TEST_F(SlicedHandOverTest, RowsAddedAboveTheRestAreCopiedWhereTheyMoved)
{
    HandOver();
    ASSERT_TRUE(Pending());
    memo->SetLetRefresh(false);
    memo->Lines()->Insert(1, u"new");
    memo->Lines()->Insert(1, u"new");
    memo->SetLetRefresh(true);
    // A fold the first slice copied moved down with its rows; row 0 stayed.
    host->ManualQueue().Drain();
    EXPECT_FALSE(Pending());
    EXPECT_TRUE(Row(0).NodeHead());
    EXPECT_FALSE(Row(1).NodeHead());
    EXPECT_TRUE(Row(5 + 2).NodeEnd());
    for (int h = 10; h + 5 < kRows; h += 10) {
        ASSERT_TRUE(Row(h + 2).NodeHead()) << h;
        EXPECT_EQ(Row(h + 2).NodeTopIdNr, h + 1) << h;
    }
}

TEST_F(SlicedHandOverTest, ASecondHandOverJoinsTheCopyUnderWay)
{
    HandOver();
    ASSERT_TRUE(Pending());
    HandOver();
    host->ManualQueue().Drain();
    EXPECT_FALSE(Pending());
    ExpectFolds(0);
}

TEST_F(SlicedHandOverTest, AHaltHoldsTheCopyUntilTheThreadIsResumed)
{
    HandOver();
    StateAccess::Thread(*memo).FHaltBkThread = true;
    host->ManualQueue().Drain();
    EXPECT_TRUE(Pending());
    EXPECT_FALSE(Row(kRows - 10).NodeHead());
    // What resuming the thread does first.
    StateAccess::Thread(*memo).FHaltBkThread = false;
    memo->ResumeFoldCopy();
    host->ManualQueue().Drain();
    EXPECT_FALSE(Pending());
    ExpectFolds(0);
}

TEST_F(SlicedHandOverTest, ADirectCallCopiesWhatIsLeftAtOnce)
{
    HandOver();
    memo->UpdateFoldData(false);
    EXPECT_FALSE(Pending());
    ExpectFolds(0);
    host->ManualQueue().Drain(); // the queued slice finds nothing left
}

TEST_F(SlicedHandOverTest, ASliceQueuedForAnEditorGoneRunsNothing)
{
    HandOver();
    ASSERT_TRUE(Pending());
    memo.reset();
    EXPECT_GT(host->ManualQueue().Drain(), 0);
    Create(nullptr); // a control for the fixture to take apart
}

} // namespace
