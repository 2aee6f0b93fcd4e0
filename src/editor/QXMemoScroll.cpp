// Keeping the caret visible after every caret assignment, the two scrolling primitives,
// the mouse wheels and the scroll bars' OnScroll handler. Scrolling never moves the caret;
// a caret scrolled out of view is hidden until it is visible again.
#include "editor/QXMemo.h"

#include "lsp/LSPHint.h"
#include "platform/Timer.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>

namespace {

int CeilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

} // namespace

void TQXCustomMemo::ScrollCaretIntoView(bool bHorizontal, bool bVertical)
{
    if (FReplaceAll || FHexView || FSelectionDrag)
        return;
    const int w = FCellSize.W, h = FCellSize.H;
    if (w <= 0 || h <= 0)
        return;
    zelvo::Caret& caret = FHost.GetCaret();
    caret.Hide();

    const bool dragging = FHost.KeyPressed(VK_LBUTTON);
    const int visibleCols = VisiblePosCount();
    const int left = FLeftCol * w;
    const int right = (visibleCols + FLeftCol) * w;
    const int oldLeftCol = FLeftCol;

    if (bHorizontal) {
        const int c = TextLength(FCurY, FCurX, false, false);
        if (c > FMaxTextWidth) {
            // A caret past the widest text (virtual space, or text not painted yet) widens
            // the range first, so that the view can follow it and the thumb with it.
            FMaxTextWidth = c;
            WidenHorizontalBar();
        }
        if (c < left) {
            if (dragging)
                FLeftCol -= CeilDiv(left - c, w);
            else if (FFindScroll)
                FLeftCol = c / w - visibleCols / 2;
            else
                FLeftCol = c / w - FCaretScrollDistance;
            FLeftCol = std::max(FLeftCol, 0);
        } else if (c > right) {
            if (FScrollMode == smStrict && FScrollBars != ssHorizontal && FScrollBars != ssBoth) {
                // Without a bar to scroll with, the caret stays inside the view. The setter
                // comes here again; each round moves the caret left, so the rounds end.
                const int edge = CharXFromPos(FCurY, right);
                if (edge < FCurX)
                    SetCurX(edge);
            } else {
                if (dragging)
                    FLeftCol += CeilDiv(c - right, w);
                else if (FFindScroll)
                    FLeftCol = c / w - visibleCols / 2;
                else
                    FLeftCol += (c - right) / w + FCaretScrollDistance;
                FLeftCol = std::max(FLeftCol, 0);
            }
        }
        // The distance ahead of the caret ends where the thumb ends.
        FLeftCol = std::min(FLeftCol, LastLeftCol());
        if (OnHScrollChange)
            OnHScrollChange(nullptr, sbHorz->Position());
        if (FLeftCol != oldLeftCol) {
            if (!FScrollHTimerOff->Enabled())
                FScrollHTimerOff->SetEnabled(true);
        } else if (FScrollHTimerOff->Enabled() || (sbVert->Visible() && FLeftCol == 0)) {
            FScrollHTimerOff->Restart();
        }
    }

    if (bVertical) {
        const int line = FCurY;
        const int centred = std::max(GetPrevVisibleLine(line, line - VisibleRowMax() / 2), 0);
        if (line < FTopLine) {
            if (FOffsetScrollMode == osmNone)
                FOffsetScrollMode = osmAllow;
            if (FFindScroll)
                SetTopLine(centred);
            else if (FKeyUp)
                SetTopLine(line);
            else
                SetTopLine(std::max(line - FCaretScrollVDistance + 1, 0));
        } else if (line >= LastVisibleLine()) {
            if (FScrollMode == smStrict && FScrollBars != ssVertical && FScrollBars != ssBoth) {
                // Only a caret below the last line is pulled back: the setter comes here
                // again, and a caret on that line must end the round.
                if (line > LastVisibleLine())
                    SetCurY(LastVisibleLine());
            } else {
                if (FOffsetScrollMode == osmNone)
                    FOffsetScrollMode = osmAllow;
                if (FFindScroll) {
                    FOffsetScrollMode = osmNotAllow;
                    SetTopLine(centred);
                } else {
                    const int target = FKeyDown ? line : line + FCaretScrollVDistance - 1;
                    const int count = GetVisibleLineCount(LastVisibleLine(), target);
                    if (count > 0)
                        SetTopLine(GetNextVisibleLine(FTopLine, FTopLine + count));
                }
            }
        }
        if (OnVScrollChange)
            OnVScrollChange(this, sbVert->Position());
        if (FScrollVTimerOff->Enabled())
            FScrollVTimerOff->Restart();
    }

    if (FLeftCol != oldLeftCol) {
        sbHorz->SetPosition(FLeftCol);
        Invalidate();
    } else if (!FMoveCaretXY) {
        ShowCaret(true);
    }
}

void TQXCustomMemo::ShowCaretBeforeTyping()
{
    if (FReadOnly || FHexView || FCellSize.W <= 0 || FCellSize.H <= 0 || FCurY < 0 ||
        FCurY >= FLines->Count())
        return;
    // Typing into a view scrolled away (with a bar, the wheel) first shows the caret where it
    // stands; the text then goes in on screen, and the column it adds moves the view only
    // when that column leaves the view. Scrolled from the moved caret instead, the view would
    // land a column further than the caret asked for.
    const int w = FCellSize.W;
    const int c = TextLength(FCurY, FCurX, false, false);
    const bool columnShown = c >= FLeftCol * w && c <= (VisiblePosCount() + FLeftCol) * w;
    const bool rowShown = FCurY >= FTopLine && FCurY <= LastVisibleLine();
    if (!columnShown || !rowShown)
        ScrollCaretIntoView(!columnShown, !rowShown);
}

void TQXCustomMemo::ScrollBy(zelvo::ScrollBar* Bar, int Value)
{
    if (Value == 0)
        return;
    if (Bar == sbVert.get()) {
        if (FOffsetScrollMode == osmNone)
            FOffsetScrollMode = osmAllow;
        if (Value > 0)
            SetTopLine(GetNextVisibleLine(FTopLine, FTopLine + Value));
        else if (FTopLine > 1)
            SetTopLine(std::max(GetPrevVisibleLine(FTopLine, FTopLine + Value), 0));
        else
            SetTopLine(0);
        if (FLinePanel.Visible)
            UpdateLinePanel();
        if (OnVScrollChange)
            OnVScrollChange(this, sbVert->Position());
        ShowCaret(FCurX >= FLeftCol && FCurY >= FTopLine);
    } else if (Bar == sbHorz.get()) {
        const int leftCol = std::clamp(FLeftCol + Value, 0, LastLeftCol());
        if (leftCol == FLeftCol)
            return;
        FLeftCol = leftCol;
        sbHorz->SetPosition(leftCol);
        if (OnHScrollChange)
            OnHScrollChange(this, sbHorz->Position());
        Invalidate();
        ShowCaret(FCurX >= FLeftCol);
    }
}

void TQXCustomMemo::ScrollByPages(zelvo::ScrollBar* Bar, int Value)
{
    if (Bar == sbVert.get())
        ScrollBy(Bar, Value * VisibleRowMax());
    else if (Bar == sbHorz.get())
        ScrollBy(Bar, Value * VisiblePosCount());
}

// The vertical wheel: over the document map three times as far (with Ctrl only the map
// scrolls); over the text the host hears it first and owns Ctrl+wheel.
bool TQXCustomMemo::WheelVertical(bool bDown, TShiftState Shift, TPoint MousePos)
{
    FDocumentMapScroll = false;
    int n = Host().WheelScrollLines();
    const TRect bounds = Host().BoundsRect();
    const bool overMap = FShowDocumentMap && MousePos.X >= bounds.Width() - FDocumentMapInfo.Width &&
                         MousePos.X < bounds.Width();
    const bool ctrl = (Shift & ssCtrl) != 0;
    if (overMap) {
        n *= 3;
        if (ctrl) {
            FDocumentMapScroll = true;
            FDocMapDrawType = dmrDocMapOnly;
        }
    } else {
        auto& handler = bDown ? OnMouseWheelDown : OnMouseWheelUp;
        if (handler)
            handler(nullptr, Shift, n);
        if (ctrl)
            return true;
    }
    if (n > 0) {
        if (FOffsetScrollMode == osmNone)
            FOffsetScrollMode = osmAllow;
        if (bDown) {
            if (FTopLine < GetMaxTopLine())
                SetTopLine(GetNextVisibleLine(FTopLine, FTopLine + n));
        } else if (FTopLine < 2) {
            SetTopLine(0);
        } else {
            SetTopLine(std::max(GetPrevVisibleLine(FTopLine, FTopLine - n), 0));
        }
    } else if (n == -1) {
        ScrollByPages(sbVert.get(), bDown ? 1 : -1);
    }
    ShowCaret(!FDocumentMapScroll && FCurY >= FTopLine);
    if (FHost.MapPreviewVisible())
        UpdateDocumentMapPreview(MousePos.X, MousePos.Y);
    if (OnVScrollChange)
        OnVScrollChange(this, sbVert->Position());
    return true;
}

bool TQXCustomMemo::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    return WheelVertical(true, Shift, MousePos);
}

bool TQXCustomMemo::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    return WheelVertical(false, Shift, MousePos);
}

void TQXCustomMemo::DoMouseWheelLeft(TShiftState, TPoint)
{
    ScrollBy(sbHorz.get(), -FHost.WheelScrollLines());
    sbHorz->SetPosition(FLeftCol);
    if (OnHScrollChange)
        OnHScrollChange(nullptr, sbHorz->Position());
}

void TQXCustomMemo::DoMouseWheelRight(TShiftState, TPoint)
{
    ScrollBy(sbHorz.get(), FHost.WheelScrollLines());
    sbHorz->SetPosition(FLeftCol);
    if (OnHScrollChange)
        OnHScrollChange(nullptr, sbHorz->Position());
}

namespace {

TShiftState WheelShift(const zelvo::ControlHost& host)
{
    TShiftState shift = 0;
    if (host.KeyPressed(VK_SHIFT))
        shift |= ssShift;
    if (host.KeyPressed(VK_CONTROL))
        shift |= ssCtrl;
    if (host.KeyPressed(VK_MENU))
        shift |= ssAlt;
    return shift;
}

TPoint WheelPoint(const TMessage& Message)
{
    return {GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
}

} // namespace

void TQXCustomMemo::WMMouseWheel(TMessage& Message)
{
    FLSPHoverHint->Hide();
    HideColorHint();
    HideImageHint();
    Message.Result = 1;
    if (!FHost.Focused())
        return;
    const int delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
    if (delta < 0)
        DoMouseWheelDown(WheelShift(FHost), WheelPoint(Message));
    else if (delta > 0)
        DoMouseWheelUp(WheelShift(FHost), WheelPoint(Message));
}

void TQXCustomMemo::WMMouseHWheel(TMessage& Message)
{
    Message.Result = 1;
    const int delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
    if (delta < 0)
        DoMouseWheelLeft(WheelShift(FHost), WheelPoint(Message));
    else if (delta > 0)
        DoMouseWheelRight(WheelShift(FHost), WheelPoint(Message));
}

void TQXCustomMemo::ScrollBarScroll(zelvo::ScrollBar* Sender, zelvo::TScrollCode ScrollCode, int& ScrollPos)
{
    SetFocus();
    HideColorHint();
    HideImageHint();
    const int page = Sender == sbVert.get() ? VisibleRowMax() : VisiblePosCount();
    if (ScrollCode == zelvo::scPageUp)
        ScrollPos -= page;
    else if (ScrollCode == zelvo::scPageDown)
        ScrollPos += page;
    // The line panel shows the top line beside the thumb while it is dragged.
    if (Sender == sbVert.get() && ScrollCode == zelvo::scTrack)
        ShowLinePanel();
    ScrollBy(Sender, ScrollPos - Sender->Position());
    if (Sender == sbVert.get() && ScrollCode == zelvo::scEndScroll)
        HideLinePanel();
}
