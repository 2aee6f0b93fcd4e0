// Keeping the caret in view (distances, centring, strict mode), the scrolling primitives,
// the wheels and the scroll bars' handler. The view: 26 visible columns and 21 rows.
#include "MarkedMemo.h"

#include "textbuf/QXMemoStrings.h"

#include <string>
#include <vector>

namespace {

class ScrollTest : public MarkedMemo {
protected:
    ScrollTest()
    {
        memo->FontChanged();
        std::u16string rows;
        for (int i = 0; i < 60; ++i)
            rows += (i ? u"\n" : u"|") + std::u16string(40, u'x');
        Load(rows);
        memo->OnVScrollChange = [this](TObject*, int) { ++vScrollEvents; };
        memo->OnHScrollChange = [this](TObject* Sender, int) { hScrollSenders.push_back(Sender); };
    }
    int vScrollEvents = 0;
    std::vector<TObject*> hScrollSenders;
};

TEST_F(ScrollTest, TheViewHasTheExpectedSize)
{
    EXPECT_EQ(memo->VisiblePosCount(), 26);
    EXPECT_EQ(memo->VisibleRowMax(), 21);
    EXPECT_EQ(memo->LastVisibleLine(), 20);
    EXPECT_EQ(memo->GetMaxTopLine(), 40);
}

TEST_F(ScrollTest, CaretPastTheRightEdgeScrollsTenColumnsBeyondIt)
{
    memo->SetCurX(26);
    EXPECT_EQ(memo->FLeftCol, 0) << "the caret at the right edge is still visible";
    memo->SetCurX(27);
    EXPECT_EQ(memo->FLeftCol, 11) << "one column past the edge and ten more";
    EXPECT_EQ(memo->sbHorz->Position(), 11);
    EXPECT_FALSE(hScrollSenders.empty());
    EXPECT_EQ(hScrollSenders.back(), nullptr);
    EXPECT_TRUE(memo->FScrollHTimerOff->Enabled());
    EXPECT_EQ(memo->CurX(), 27) << "scrolling never moves the caret";

    memo->SetCurX(40);
    EXPECT_EQ(memo->FLeftCol, 24) << "three columns past the edge and ten more";
    memo->SetCurX(20);
    EXPECT_EQ(memo->FLeftCol, 10) << "left of the view: ten columns of margin";
    memo->SetCurX(3);
    EXPECT_EQ(memo->FLeftCol, 0) << "never below 0";
}

TEST_F(ScrollTest, AFindHitIsCentred)
{
    memo->SetSelection2(30, 40, 35, 40, true, true);
    EXPECT_EQ(memo->FLeftCol, 35 - 13);
    EXPECT_EQ(memo->FTopLine, 30) << "row 40 in the middle of 21 rows";
    EXPECT_EQ(memo->FOffsetScrollMode, osmNotAllow);
}

TEST_F(ScrollTest, VerticalDistanceDecidesHowFarTheViewScrolls)
{
    memo->SetCurY(20);
    EXPECT_EQ(memo->FTopLine, 0) << "the last visible line needs no scroll";
    memo->SetCurY(21);
    EXPECT_EQ(memo->FTopLine, 1) << "one line below scrolls exactly one line";
    EXPECT_EQ(memo->FOffsetScrollMode, osmAllow);
    EXPECT_GT(vScrollEvents, 0);

    memo->SetTextCursor(0, 0, true);
    EXPECT_EQ(memo->FTopLine, 0) << "above the view with distance 1: the caret line on top";
    memo->FCaretScrollVDistance = 3;
    memo->SetCurY(21);
    EXPECT_EQ(memo->FTopLine, 3);
    EXPECT_EQ(memo->LastVisibleLine(), 23) << "two more lines show below the caret";
    memo->SetCurY(10);
    memo->FTopLine = 15;
    memo->SetCurY(12);
    EXPECT_EQ(memo->FTopLine, 10) << "above the view two lines of context stay above the caret";
}

TEST_F(ScrollTest, StrictModeHoldsTheCaretInsideTheViewWithoutABar)
{
    memo->FScrollMode = smStrict;
    memo->FScrollBars = ssVertical;
    memo->SetCurX(30);
    EXPECT_EQ(memo->CurX(), 26) << "pulled back to the column at the right edge";
    EXPECT_EQ(memo->FLeftCol, 0);

    memo->FScrollBars = ssHorizontal;
    memo->SetCurY(30);
    EXPECT_EQ(memo->CurY(), 20) << "pulled back to the last visible line";
    EXPECT_EQ(memo->FTopLine, 0);

    memo->FScrollBars = ssBoth;
    memo->SetCurY(30);
    EXPECT_EQ(memo->FTopLine, 10) << "with its bar the view scrolls";
}

TEST_F(ScrollTest, NothingScrollsDuringReplaceAllOrADrag)
{
    memo->FReplaceAll = true;
    memo->SetCurY(50);
    EXPECT_EQ(memo->FTopLine, 0);
    memo->FReplaceAll = false;
    memo->FSelectionDrag = true;
    memo->SetCurX(35);
    EXPECT_EQ(memo->FLeftCol, 0);
}

TEST_F(ScrollTest, ScrollByMovesTheViewAndHidesACaretScrolledOut)
{
    auto& caret = host.GetCaret();
    memo->FMemoActive = true; // only a focused control shows its caret
    caret.Create(1, 16);
    caret.Show();
    memo->ScrollBy(memo->sbVert.get(), 5);
    EXPECT_EQ(memo->FTopLine, 5);
    EXPECT_FALSE(caret.Visible()) << "the caret on row 0 is out of view";
    EXPECT_EQ(memo->CurY(), 0);
    memo->ScrollBy(memo->sbVert.get(), -3);
    EXPECT_EQ(memo->FTopLine, 2);
    memo->ScrollBy(memo->sbVert.get(), -1);
    EXPECT_EQ(memo->FTopLine, 1);
    memo->ScrollBy(memo->sbVert.get(), -1);
    EXPECT_EQ(memo->FTopLine, 0) << "near the top the view goes to 0";
    EXPECT_TRUE(caret.Visible());
    EXPECT_EQ(vScrollEvents, 4);

    memo->ScrollBy(memo->sbHorz.get(), 4);
    EXPECT_EQ(memo->FLeftCol, 4);
    EXPECT_FALSE(caret.Visible());
    ASSERT_EQ(hScrollSenders.size(), 1u);
    EXPECT_EQ(hScrollSenders.back(), memo.get());
    memo->ScrollBy(memo->sbHorz.get(), -10);
    EXPECT_EQ(memo->FLeftCol, 0);
    EXPECT_TRUE(caret.Visible());
    memo->ScrollBy(memo->sbHorz.get(), -1);
    EXPECT_EQ(hScrollSenders.size(), 2u) << "no change, no event";

    memo->ScrollByPages(memo->sbVert.get(), 1);
    EXPECT_EQ(memo->FTopLine, 21);
    memo->ScrollByPages(memo->sbHorz.get(), 1);
    EXPECT_EQ(memo->FLeftCol, 26);
}

TEST_F(ScrollTest, WheelScrollsVisibleLinesAndLeavesTheCaret)
{
    std::vector<int> heard;
    memo->OnMouseWheelDown = [&](TObject* Sender, TShiftState, int n) {
        EXPECT_EQ(Sender, nullptr);
        heard.push_back(n);
    };
    memo->OnMouseWheelUp = memo->OnMouseWheelDown;
    EXPECT_TRUE(memo->DoMouseWheelDown(0, {100, 100}));
    EXPECT_EQ(memo->FTopLine, 3);
    EXPECT_EQ(heard, (std::vector<int>{3}));
    EXPECT_EQ(memo->CurY(), 0);

    memo->FAllowNodes = true;
    memo->Lines()->SetHiddenLine(4, true);
    memo->Lines()->SetHiddenLine(5, true);
    memo->DoMouseWheelDown(0, {100, 100});
    EXPECT_EQ(memo->FTopLine, 8) << "folded rows are skipped";

    memo->DoMouseWheelDown(ssCtrl, {100, 100});
    EXPECT_EQ(memo->FTopLine, 8) << "Ctrl+wheel over the text belongs to the host";
    EXPECT_EQ(heard.size(), 3u);

    memo->FShowDocumentMap = true;
    memo->DoMouseWheelDown(0, {240, 100});
    EXPECT_EQ(memo->FTopLine, 17) << "over the document map three times as far";
    EXPECT_EQ(heard.size(), 3u) << "the host hears only wheels over the text";
    memo->DoMouseWheelUp(ssCtrl, {240, 100});
    EXPECT_TRUE(memo->FDocumentMapScroll);
    EXPECT_EQ(memo->FTopLine, 8);
    memo->FShowDocumentMap = false;

    memo->FTopLine = 1;
    memo->DoMouseWheelUp(0, {100, 100});
    EXPECT_EQ(memo->FTopLine, 0) << "near the top the wheel goes to 0";

    host.SetWheelScrollLines(-1);
    memo->DoMouseWheelDown(0, {100, 100});
    EXPECT_EQ(memo->FTopLine, 23) << "a page per notch: 21 visible rows and the 2 folded";
}

TEST_F(ScrollTest, WheelMessagesNeedTheFocusAndGoByTheSignOfTheDelta)
{
    TMessage down{WM_MOUSEWHEEL, static_cast<std::uintptr_t>(static_cast<std::uint16_t>(-WHEEL_DELTA)) << 16,
                  MAKELPARAM(100, 100), 0};
    memo->WMMouseWheel(down);
    EXPECT_EQ(memo->FTopLine, 0) << "without the focus nothing scrolls";
    host.SetFocus();
    memo->WMMouseWheel(down);
    EXPECT_EQ(memo->FTopLine, 3);
    TMessage up{WM_MOUSEWHEEL, static_cast<std::uintptr_t>(WHEEL_DELTA) << 16, MAKELPARAM(100, 100), 0};
    memo->WMMouseWheel(up);
    EXPECT_EQ(memo->FTopLine, 0);

    TMessage right{WM_MOUSEHWHEEL, static_cast<std::uintptr_t>(WHEEL_DELTA) << 16, 0, 0};
    memo->WMMouseHWheel(right);
    EXPECT_EQ(memo->FLeftCol, 3);
    EXPECT_EQ(memo->sbHorz->Position(), 3);
    TMessage left{WM_MOUSEHWHEEL, static_cast<std::uintptr_t>(static_cast<std::uint16_t>(-WHEEL_DELTA)) << 16,
                  0, 0};
    memo->WMMouseHWheel(left);
    EXPECT_EQ(memo->FLeftCol, 0);
}

TEST_F(ScrollTest, ScrollBarHandlerScrollsToTheAskedPositionAndPagesFurther)
{
    int pos = 5;
    memo->ScrollBarScroll(memo->sbVert.get(), zelvo::scTrack, pos);
    EXPECT_EQ(memo->FTopLine, 5);
    EXPECT_EQ(host.FocusRequests(), 1) << "the control takes the focus";
    pos = memo->sbVert->Position();
    memo->ScrollBarScroll(memo->sbVert.get(), zelvo::scPageDown, pos);
    EXPECT_EQ(pos, 26);
    EXPECT_EQ(memo->FTopLine, 26);
    pos = memo->sbHorz->Position() + 1;
    memo->ScrollBarScroll(memo->sbHorz.get(), zelvo::scPageDown, pos);
    EXPECT_EQ(memo->FLeftCol, 27);
}

} // namespace

namespace {

TEST_F(ScrollTest, DraggingTheVerticalThumbScrollsAndShowsTheLinePanel)
{
    memo->FHasLoaded = true;
    memo->ResizeScrollBars(false, 0);
    ASSERT_TRUE(memo->sbVert->Visible());
    memo->sbVert->UserScroll(zelvo::scTrack, 7);
    EXPECT_EQ(memo->TopLine(), 7);
    EXPECT_TRUE(memo->FLinePanel.Visible);
    EXPECT_EQ(memo->FLinePanel.Caption, u"Line: 8");
    memo->sbVert->UserScroll(zelvo::scTrack, 12);
    EXPECT_EQ(memo->FLinePanel.Caption, u"Line: 13");
    memo->sbVert->UserScroll(zelvo::scEndScroll, 12);
    EXPECT_FALSE(memo->FLinePanel.Visible);
    EXPECT_EQ(memo->TopLine(), 12);
}

} // namespace
