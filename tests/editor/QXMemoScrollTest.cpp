// Keeping the caret in view (distances, centring, strict mode), the scrolling primitives,
// the wheels and the scroll bars' handler. The view: 26 visible columns and 21 rows.
#include "MarkedMemo.h"

#include "platform/RecordingSurface.h"
#include "textbuf/QXMemoStrings.h"

#include <string>
#include <vector>

namespace {

// Drives the memo control through caret moves, scroll calls, wheel messages and scroll bar input,
// and checks which column and row end up at the view's top left. The fixture loads 60 rows of 40
// columns, more than the view holds either way, and records the scroll events. googletest builds a
// new fixture for each test, so positions and event counts start afresh, but within a test the
// steps build on each other: an expected value often depends on where the previous step left the
// view. Later tests send input through the bars and the window procedure instead of calling the
// scroll methods directly.
class ScrollTest : public MarkedMemo {
protected:
    ScrollTest()
    {
        memo->FontChanged();
        std::u16string rows;
        // The line break goes in front of each row but the first, so the text ends without one and
        // has exactly 60 rows.
        for (int i = 0; i < 60; ++i)
            rows += (i ? u"\n" : u"|") + std::u16string(40, u'x');
        Load(rows);
        // The handlers are attached after the load, so scroll events raised while loading are not
        // counted.
        memo->Events().OnVScrollChange = [this](TObject*, int) { ++vScrollEvents; };
        memo->Events().OnHScrollChange = [this](TObject* Sender, int) { hScrollSenders.push_back(Sender); };
    }
    int vScrollEvents = 0;
    std::vector<TObject*> hScrollSenders;
};

TEST_F(ScrollTest, TheViewHasTheExpectedSize)
{
    EXPECT_EQ(memo->VisiblePosCount(), 26);
    EXPECT_EQ(memo->VisibleRowMax(), 21);
    EXPECT_EQ(memo->LastVisibleLine(), 20);
    // The last top line is 60 - 21 + 1 = 40, so at the very end rows 40 to 59 fill all but one of
    // the 21 rows.
    EXPECT_EQ(memo->GetMaxTopLine(), 40);
}

TEST_F(ScrollTest, CaretPastTheRightEdgeScrollsTenColumnsBeyondIt)
{
    memo->SetCurX(26);
    EXPECT_EQ(memo->ScrollState().FLeftCol, 0) << "the caret at the right edge is still visible";
    // The distance past the edge is added to the current left column together with the margin: 0 +
    // (27 - 26) + 10 = 11.
    memo->SetCurX(27);
    EXPECT_EQ(memo->ScrollState().FLeftCol, 11) << "one column past the edge and ten more";
    EXPECT_EQ(memo->ScrollState().sbHorz->Position(), 11);
    EXPECT_FALSE(hScrollSenders.empty());
    // A scroll caused by the caret reports a null sender, while ScrollBy passes the memo itself;
    // handlers can tell the two apart this way.
    EXPECT_EQ(hScrollSenders.back(), nullptr);
    EXPECT_TRUE(memo->ScrollState().FScrollHTimerOff->Enabled());
    EXPECT_EQ(memo->CurX(), 27) << "scrolling never moves the caret";

    // The view now starts at 11 and its right edge is column 37, so the new left column is 11 +
    // (40 - 37) + 10 = 24.
    memo->SetCurX(40);
    EXPECT_EQ(memo->ScrollState().FLeftCol, 24) << "three columns past the edge and ten more";
    memo->SetCurX(20);
    EXPECT_EQ(memo->ScrollState().FLeftCol, 10) << "left of the view: ten columns of margin";
    // 3 - 10 would be negative, so the left column is clamped to 0.
    memo->SetCurX(3);
    EXPECT_EQ(memo->ScrollState().FLeftCol, 0) << "never below 0";
}

TEST_F(ScrollTest, AFindHitIsCentred)
{
    // The caret lands at the selection's end, column 35 of row 40. Half the view is subtracted
    // with integer division: 35 - 26 / 2 = 22 and 40 - 21 / 2 = 30.
    memo->SetSelection2(30, 40, 35, 40, true, true);
    EXPECT_EQ(memo->ScrollState().FLeftCol, 35 - 13);
    EXPECT_EQ(memo->ScrollState().FTopLine, 30) << "row 40 in the middle of 21 rows";
    EXPECT_EQ(memo->ScrollState().FOffsetScrollMode, osmNotAllow);
}

TEST_F(ScrollTest, VerticalDistanceDecidesHowFarTheViewScrolls)
{
    memo->SetCurY(20);
    EXPECT_EQ(memo->ScrollState().FTopLine, 0) << "the last visible line needs no scroll";
    memo->SetCurY(21);
    EXPECT_EQ(memo->ScrollState().FTopLine, 1) << "one line below scrolls exactly one line";
    EXPECT_EQ(memo->ScrollState().FOffsetScrollMode, osmAllow);
    EXPECT_GT(vScrollEvents, 0);

    memo->SetTextCursor(0, 0, true);
    EXPECT_EQ(memo->ScrollState().FTopLine, 0) << "above the view with distance 1: the caret line on top";
    memo->Options().FCaretScrollVDistance = 3;
    memo->SetCurY(21);
    EXPECT_EQ(memo->ScrollState().FTopLine, 3);
    EXPECT_EQ(memo->LastVisibleLine(), 23) << "two more lines show below the caret";
    memo->SetCurY(10);
    // Moves the view below the caret so that the next caret move comes from above it: 12 - 2 = 10.
    memo->SetTopLine(15);
    memo->SetCurY(12);
    EXPECT_EQ(memo->ScrollState().FTopLine, 10) << "above the view two lines of context stay above the caret";
}

TEST_F(ScrollTest, StrictModeHoldsTheCaretInsideTheViewWithoutABar)
{
    memo->Options().FScrollMode = smStrict;
    // Only the vertical bar is left, so the view cannot follow the caret sideways and the caret
    // has to give way.
    memo->SetScrollBars(ssVertical);
    memo->SetCurX(30);
    EXPECT_EQ(memo->CurX(), 26) << "pulled back to the column at the right edge";
    EXPECT_EQ(memo->ScrollState().FLeftCol, 0);

    memo->SetScrollBars(ssHorizontal);
    memo->SetCurY(30);
    EXPECT_EQ(memo->CurY(), 20) << "pulled back to the last visible line";
    EXPECT_EQ(memo->ScrollState().FTopLine, 0);

    memo->SetScrollBars(ssBoth);
    // The caret was held at row 20, so this is a real move again; the view follows by 30 - 20 = 10
    // rows.
    memo->SetCurY(30);
    EXPECT_EQ(memo->ScrollState().FTopLine, 10) << "with its bar the view scrolls";
}

TEST_F(ScrollTest, NothingScrollsDuringReplaceAllOrADrag)
{
    memo->SetReplaceAll(true);
    // Without the replace-all flag this move would bring the top line to 50 - 20 = 30.
    memo->SetCurY(50);
    EXPECT_EQ(memo->ScrollState().FTopLine, 0);
    memo->SetReplaceAll(false);
    // Puts the caret back in the unscrolled view, so the drag part starts from the same position.
    memo->SetCurY(0);
    // A press on the selection and a move past the drag threshold start a text drag.
    memo->SetSelection2(0, 0, 5, 0, false, false);
    // Two cells and two pixels into the text lies inside the selected columns 0 to 5, which makes
    // the press a drag and not a new selection.
    const int x = memo->EditorRect(true, -1).Left + 2 * memo->CellSize().W + 2;
    const int y = memo->CellSize().H / 2;
    TMessage down{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y), 0};
    memo->WndProc(down);
    TMessage move{WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 3 * memo->CellSize().W, y), 0};
    memo->WndProc(move);
    ASSERT_TRUE(memo->CaretState().FSelectionDrag);
    // Outside a drag, column 35 would scroll the view to 35 - 26 + 10 = 19.
    memo->SetCurX(35);
    EXPECT_EQ(memo->ScrollState().FLeftCol, 0);
}

TEST_F(ScrollTest, ScrollByMovesTheViewAndHidesACaretScrolledOut)
{
    auto& caret = host.GetCaret();
    memo->SetMemoActive(true); // only a focused control shows its caret
    caret.Create(1, 16);
    caret.Show();
    memo->ScrollBy(memo->ScrollState().sbVert.get(), 5);
    EXPECT_EQ(memo->ScrollState().FTopLine, 5);
    EXPECT_FALSE(caret.Visible()) << "the caret on row 0 is out of view";
    EXPECT_EQ(memo->CurY(), 0);
    memo->ScrollBy(memo->ScrollState().sbVert.get(), -3);
    EXPECT_EQ(memo->ScrollState().FTopLine, 2);
    memo->ScrollBy(memo->ScrollState().sbVert.get(), -1);
    EXPECT_EQ(memo->ScrollState().FTopLine, 1);
    memo->ScrollBy(memo->ScrollState().sbVert.get(), -1);
    EXPECT_EQ(memo->ScrollState().FTopLine, 0) << "near the top the view goes to 0";
    EXPECT_TRUE(caret.Visible());
    // Each of the four vertical calls changed the top line, and each raised one event.
    EXPECT_EQ(vScrollEvents, 4);

    memo->ScrollBy(memo->ScrollState().sbHorz.get(), 4);
    EXPECT_EQ(memo->ScrollState().FLeftCol, 4);
    EXPECT_FALSE(caret.Visible());
    // Must stop the test on failure, because back() on an empty vector is undefined.
    ASSERT_EQ(hScrollSenders.size(), 1u);
    EXPECT_EQ(hScrollSenders.back(), memo.get());
    // Asks for more columns than are left of the view; the result is clamped to 0 and still counts
    // as one change.
    memo->ScrollBy(memo->ScrollState().sbHorz.get(), -10);
    EXPECT_EQ(memo->ScrollState().FLeftCol, 0);
    EXPECT_TRUE(caret.Visible());
    memo->ScrollBy(memo->ScrollState().sbHorz.get(), -1);
    EXPECT_EQ(hScrollSenders.size(), 2u) << "no change, no event";

    // A page is the full visible extent, 21 rows or 26 columns, with no overlap.
    memo->ScrollByPages(memo->ScrollState().sbVert.get(), 1);
    EXPECT_EQ(memo->ScrollState().FTopLine, 21);
    memo->ScrollByPages(memo->ScrollState().sbHorz.get(), 1);
    EXPECT_EQ(memo->ScrollState().FLeftCol, 26);
}

TEST_F(ScrollTest, WheelScrollsVisibleLinesAndLeavesTheCaret)
{
    std::vector<int> heard;
    memo->Events().OnMouseWheelDown = [&](TObject* Sender, TShiftState, int n) {
        EXPECT_EQ(Sender, nullptr);
        heard.push_back(n);
    };
    memo->Events().OnMouseWheelUp = memo->Events().OnMouseWheelDown;
    EXPECT_TRUE(memo->DoMouseWheelDown(0, {100, 100}));
    EXPECT_EQ(memo->ScrollState().FTopLine, 3);
    EXPECT_EQ(heard, (std::vector<int>{3}));
    EXPECT_EQ(memo->CurY(), 0);

    memo->Options().FAllowNodes = true;
    memo->Lines()->SetHiddenLine(4, true);
    memo->Lines()->SetHiddenLine(5, true);
    memo->DoMouseWheelDown(0, {100, 100});
    EXPECT_EQ(memo->ScrollState().FTopLine, 8) << "folded rows are skipped";

    // The handler still runs, which makes it the third entry in heard, but the view stays.
    memo->DoMouseWheelDown(ssCtrl, {100, 100});
    EXPECT_EQ(memo->ScrollState().FTopLine, 8) << "Ctrl+wheel over the text belongs to the host";
    EXPECT_EQ(heard.size(), 3u);

    memo->SetShowDocumentMap(true);
    // At x 240 the pointer is over the map at the right side, where a notch moves 3 * 3 = 9 lines:
    // 8 + 9 = 17, and back again below.
    memo->DoMouseWheelDown(0, {240, 100});
    EXPECT_EQ(memo->ScrollState().FTopLine, 17) << "over the document map three times as far";
    EXPECT_EQ(heard.size(), 3u) << "the host hears only wheels over the text";
    memo->DoMouseWheelUp(ssCtrl, {240, 100});
    EXPECT_TRUE(memo->ScrollState().FDocumentMapScroll);
    EXPECT_EQ(memo->ScrollState().FTopLine, 8);
    memo->SetShowDocumentMap(false);

    memo->SetTopLine(1);
    memo->DoMouseWheelUp(0, {100, 100});
    EXPECT_EQ(memo->ScrollState().FTopLine, 0) << "near the top the wheel goes to 0";

    // Windows uses -1 for scrolling by whole pages instead of a number of lines.
    host.SetWheelScrollLines(-1);
    memo->DoMouseWheelDown(0, {100, 100});
    EXPECT_EQ(memo->ScrollState().FTopLine, 23) << "a page per notch: 21 visible rows and the 2 folded";
}

TEST_F(ScrollTest, WheelMessagesNeedTheFocusAndGoByTheSignOfTheDelta)
{
    // The delta is a signed 16-bit value in the high word of wParam. The cast to 16 bits before
    // the shift keeps the sign of -WHEEL_DELTA from spreading into the bits above that word.
    TMessage down{WM_MOUSEWHEEL, static_cast<std::uintptr_t>(static_cast<std::uint16_t>(-WHEEL_DELTA)) << 16,
                  MAKELPARAM(100, 100), 0};
    memo->WndProc(down);
    EXPECT_EQ(memo->ScrollState().FTopLine, 0) << "without the focus nothing scrolls";
    host.SetFocus();
    memo->WndProc(down);
    EXPECT_EQ(memo->ScrollState().FTopLine, 3);
    TMessage up{WM_MOUSEWHEEL, static_cast<std::uintptr_t>(WHEEL_DELTA) << 16, MAKELPARAM(100, 100), 0};
    memo->WndProc(up);
    EXPECT_EQ(memo->ScrollState().FTopLine, 0);

    // For the horizontal wheel a positive delta means right, whereas a positive vertical delta
    // scrolls up.
    TMessage right{WM_MOUSEHWHEEL, static_cast<std::uintptr_t>(WHEEL_DELTA) << 16, 0, 0};
    memo->WndProc(right);
    EXPECT_EQ(memo->ScrollState().FLeftCol, 3);
    EXPECT_EQ(memo->ScrollState().sbHorz->Position(), 3);
    TMessage left{WM_MOUSEHWHEEL, static_cast<std::uintptr_t>(static_cast<std::uint16_t>(-WHEEL_DELTA)) << 16,
                  0, 0};
    memo->WndProc(left);
    EXPECT_EQ(memo->ScrollState().FLeftCol, 0);
}

TEST_F(ScrollTest, ScrollBarHandlerScrollsToTheAskedPositionAndPagesFurther)
{
    // The handler takes the position by reference and writes the final one back, so it has to be a
    // variable that the test can read afterwards.
    int pos = 5;
    memo->ScrollBarScroll(memo->ScrollState().sbVert.get(), zelvo::scTrack, pos);
    EXPECT_EQ(memo->ScrollState().FTopLine, 5);
    EXPECT_EQ(host.FocusRequests(), 1) << "the control takes the focus";
    pos = memo->ScrollState().sbVert->Position();
    memo->ScrollBarScroll(memo->ScrollState().sbVert.get(), zelvo::scPageDown, pos);
    EXPECT_EQ(pos, 26);
    EXPECT_EQ(memo->ScrollState().FTopLine, 26);
    // The page is added to the asked position, not to the current one: asked for 1, the view goes
    // to 1 + 26 = 27.
    pos = memo->ScrollState().sbHorz->Position() + 1;
    memo->ScrollBarScroll(memo->ScrollState().sbHorz.get(), zelvo::scPageDown, pos);
    EXPECT_EQ(memo->ScrollState().FLeftCol, 27);
}

} // namespace

namespace {

TEST_F(ScrollTest, DraggingTheVerticalThumbScrollsAndShowsTheLinePanel)
{
    memo->SetHasLoaded(true);
    memo->ResizeScrollBars(false, 0);
    ASSERT_TRUE(memo->ScrollState().sbVert->Visible());
    memo->ScrollState().sbVert->UserScroll(zelvo::scTrack, 7);
    EXPECT_EQ(memo->TopLine(), 7);
    EXPECT_TRUE(memo->ViewState().FLinePanel.Visible);
    EXPECT_EQ(memo->ViewState().FLinePanel.Caption, u"Line: 8");
    memo->ScrollState().sbVert->UserScroll(zelvo::scTrack, 12);
    EXPECT_EQ(memo->ViewState().FLinePanel.Caption, u"Line: 13");
    memo->ScrollState().sbVert->UserScroll(zelvo::scEndScroll, 12);
    EXPECT_FALSE(memo->ViewState().FLinePanel.Visible);
    EXPECT_EQ(memo->TopLine(), 12);
}

} // namespace

namespace {

// The view scrolled with the bars' thumbs, then a character typed: the caret comes into view
// where it stood, and the column the character adds moves the view only when it leaves it.
TEST_F(ScrollTest, TypingAfterAThumbScrollShowsTheCaretWhereItStood)
{
    struct Case {
        int caretX, caretY;
        int thumb;            // the horizontal thumb's position before typing
        int leftCol, topLine; // the view after typing
    };
    // Row 5 is 80 columns wide. With both bars shown the view holds 24 columns (and a 25th
    // partly) and 20 rows; the caret distance of 10 puts a caret found left of the view 10
    // columns in, and one found right of it 10 columns short of the right edge.
    // A gutter with the fold column and no numbers: 30 pixels, so the text starts at x 31.
    memo->Options().FAllowNodes = true;
    memo->Options().FRegionNodes = true;
    for (const Case& c :
         {Case{20, 5, 40, 10, 0}, Case{30, 5, 0, 16, 0}, Case{50, 5, 0, 36, 0}, Case{45, 5, 10, 31, 0},
          Case{15, 5, 10, 10, 0}, Case{34, 5, 10, 21, 0}, Case{5, 50, 0, 0, 31}}) {
        // Every case starts from the top left corner, so the result does not depend on the case
        // before.
        memo->SetTopLine(0);
        memo->SetLeftCol(0);
        memo->Lines()->SetLineString(5, std::u16string(80, u'x'));
        memo->SetHasLoaded(true);
        zelvo::RecordingSurface canvas(250, 350);
        memo->Paint(canvas); // the painter measures the wide row and the bar takes it in
        // Placing the caret may scroll the view, so it comes before the thumbs, which then set the
        // view the case asks for and may leave the caret outside it.
        memo->SetTextCursor(c.caretX, c.caretY, true);
        memo->ScrollState().sbVert->UserScroll(zelvo::scTrack, 0);
        memo->ScrollState().sbVert->UserScroll(zelvo::scEndScroll, 0);
        memo->ScrollState().sbHorz->UserScroll(zelvo::scTrack, c.thumb);
        memo->ScrollState().sbHorz->UserScroll(zelvo::scEndScroll, c.thumb);
        // A bar whose range were too short would stop the thumb early, and the expected columns
        // below would mean nothing.
        ASSERT_EQ(memo->LeftCol(), c.thumb);

        TMessage typed{WM_CHAR, u'y', 0, 0};
        memo->WndProc(typed);
        EXPECT_EQ(memo->Lines()->View(c.caretY)[static_cast<std::size_t>(c.caretX)], u'y');
        EXPECT_EQ(memo->LeftCol(), c.leftCol) << c.caretX << "," << c.caretY << " thumb " << c.thumb;
        EXPECT_EQ(memo->ScrollState().sbHorz->Position(), memo->LeftCol()) << "the thumb goes along";
        EXPECT_EQ(memo->TopLine(), c.topLine) << c.caretX << "," << c.caretY;
        // Takes out the typed character, returning the caret's row to the fixture's 40 columns.
        memo->Lines()->SetLineString(c.caretY, std::u16string(40, u'x'));
    }
}

} // namespace
