// The hex view's keys, mouse, caret moves, paging and clipboard. The editor hands its key
// and mouse messages over while the view is on; moves keep the caret's row in view, and a
// drag outside the view keeps moving the caret by the auto-scroll timer.
#include "view/QXHexView.h"

#include "commands/ClipboardOpen.h"
#include "editor/EditorClipboard.h"
#include "editor/EditorMessages.h"
#include "editor/HexViewCommands.h"
#include "editor/MemoCaretState.h"
#include "platform/Caret.h"
#include "platform/CodePages.h"
#include "platform/Timer.h"
#include "textbuf/CharsetMap.h"
#include "textbuf/QXMemoStrings.h"
#include "view/HexEditRules.h"

#include <algorithm>
#include <cstdlib>

using namespace zelvo::hexedit;

namespace {

constexpr int kDragSlack = 2;       // pixels a drag may wander before it counts
constexpr int kTimerInterval = 100; // the auto-scroll timer's first interval

// What the editor's commands ask, answered by the view's own operations.
class ViewCommands final : public zelvo::HexViewCommands {
public:
    explicit ViewCommands(TQXHexView& View) : view_(View) {}
    void MoveToBeginOfDocument(bool bSelect) override { view_.MoveToBeginOfDocument(bSelect); }
    void MoveToEndOfDocument(bool bSelect) override { view_.MoveToEndOfDocument(bSelect); }
    void MoveToBeginOfLine(bool bSelect) override { view_.MoveToBeginOfLine(bSelect); }
    void MoveToEndOfLine(bool bSelect) override { view_.MoveToEndOfLine(bSelect); }
    // The four single-step moves take no flag in this interface and pass true, so they extend the
    // selection from its anchor.
    void MoveCaretLeft() override { view_.MoveCaretLeft(true); }
    void MoveCaretRight() override { view_.MoveCaretRight(true); }
    void MoveCaretUp() override { view_.MoveCaretUp(true); }
    void MoveCaretDown() override { view_.MoveCaretDown(true); }
    void acnSelectPageUp() override { view_.acnSelectPageUp(); }
    void acnSelectPageDown() override { view_.acnSelectPageDown(); }
    void acnScrollPageUp() override { view_.acnScrollPageUp(); }
    void acnScrollPageDown() override { view_.acnScrollPageDown(); }
    void HexSelectCurrentRow() override { view_.HexSelectCurrentRow(); }
    int CharValueAtCursor() const override { return view_.CharValueAtCursor(); }
    bool HexGotoAddress(int nPos, bool bSelect) override { return view_.HexGotoAddress(nPos, bSelect); }

private:
    // The view holds this object in FCommands and Commands hands out a reference to it, so the
    // view must outlive its use.
    TQXHexView& view_;
};

} // namespace

zelvo::HexViewCommands& TQXHexView::Commands()
{
    // Made on the first request and kept, so later calls return the same object.
    if (!FCommands)
        FCommands = std::make_shared<ViewCommands>(*this);
    return *FCommands;
}

int TQXHexView::VisibleRows() const
{
    // Counts whole rows: a height of 205 with 20-pixel rows gives 10. The result is at least 1, so
    // a page step is never zero, even before a row height is known.
    return FCharHeight > 0 ? std::max(FRect.Height() / FCharHeight, 1) : 1;
}

void TQXHexView::ShowCaretRow()
{
    const int top = FHost.GetTopLine();
    const int rows = VisibleRows();
    // Scrolls by the least that shows the caret. With top row 0, 10 visible rows and the caret on
    // row 12, the top becomes 3 and the caret's row is the last whole one.
    if (FAnsiCurY < top)
        FHost.SetTopLine(FAnsiCurY);
    else if (FAnsiCurY >= top + rows)
        FHost.SetTopLine(FAnsiCurY - rows + 1);
}

// After every move: the caret's row in view, the listeners told, the caret placed.
void TQXHexView::Moved()
{
    // Scrolling comes first because HexUpdateCaret works out the caret's pixel position from the
    // top line; the other way round the caret would be placed for the old scroll position.
    ShowCaretRow();
    FHost.SelectionChanged();
    HexUpdateCaret(true);
}

int TQXHexView::SelectedCellChars(int x, bool bNextSelected) const
{
    // The last selected cell of a run leaves out the gap after it. A binary document with
    // four-character cells counts two digits here.
    if (!bNextSelected)
        return Binary() && FHexChars == 4 ? 2 : FHexChars;
    // The distance between two cell starts takes in the gap, however wide it is after unit x.
    return AnsiXToHexX(x + 1) - AnsiXToHexX(x);
}

void TQXHexView::MoveCaretUp(bool bSelect)
{
    const int offset = CaretAddress();
    // On the first row the offset stays as it is, so the column is kept, but without bSelect an
    // existing selection still collapses.
    PlaceCaret(offset >= FBytesPerRow ? offset - FBytesPerRow : offset, bSelect);
    Moved();
}

void TQXHexView::MoveCaretDown(bool bSelect)
{
    const int W = FBytesPerRow;
    const int N = UnitCount();
    // A step past the data stops at N. With N 40, rows of 16 and the caret at 30, 46 becomes 40,
    // which is row 2, column 8; ClampToData then fits that column to the data, taking the
    // overwrite state into account.
    const int offset = std::min(CaretAddress() + W, N);
    const int row = offset / W;
    PlaceCaret(row * W + ClampToData(row, offset % W, N, W, FHost.Overwrite()), bSelect);
    Moved();
}

void TQXHexView::MoveToBeginOfDocument(bool bSelect)
{
    PlaceCaret(0, bSelect);
    FHost.SetTopLine(0);
    Moved();
}

void TQXHexView::MoveToEndOfDocument(bool bSelect)
{
    // UnitCount is the offset just after the last unit. With 32 units in rows of 16 the caret goes
    // to row 2, column 0, a row that holds no data yet.
    PlaceCaret(UnitCount(), bSelect);
    Moved();
}

void TQXHexView::HexSelectCurrentRow()
{
    // The anchor must be set at the row's start first: MoveToEndOfLine with true keeps the anchor
    // and moves just the other end.
    PlaceCaret(FAnsiCurY * FBytesPerRow, false);
    MoveToEndOfLine(true);
}

// A page up or down: the caret follows the rows the view actually scrolled; where the view
// cannot scroll any more the caret goes to the document's end.
void TQXHexView::PageMove(int Direction, bool bSelect)
{
    FLetInvalidate = true;
    const int before = FHost.GetTopLine();
    FHost.SetTopLine(std::max(before + Direction * VisibleRows(), 0));
    // The top line is read back because the editor may stop short of what was asked. If a page of
    // 10 rows from top row 95 ends at 98, moved is 3 and the caret advances 3 rows, keeping its
    // place on the screen.
    const int moved = FHost.GetTopLine() - before;
    if (moved == 0) {
        Direction < 0 ? MoveToBeginOfDocument(bSelect) : MoveToEndOfDocument(bSelect);
        return;
    }
    const int W = FBytesPerRow;
    const int N = UnitCount();
    // The caret may stand near either end of the data while the view still scrolls, so the sum is
    // limited to 0..N before it is split into row and column.
    const int offset = std::clamp(CaretAddress() + moved * W, 0, N);
    const int row = offset / W;
    PlaceCaret(row * W + ClampToData(row, offset % W, N, W, FHost.Overwrite()), bSelect);
    Moved();
}

void TQXHexView::acnScrollPageDown()
{
    PageMove(1, false);
}

void TQXHexView::acnScrollPageUp()
{
    PageMove(-1, false);
}

void TQXHexView::acnSelectPageDown()
{
    PageMove(1, true);
}

void TQXHexView::acnSelectPageUp()
{
    PageMove(-1, true);
}

bool TQXHexView::HexGotoAddress(int nPos, bool bExtendSelection)
{
    // An offset past the end still moves the caret (to the last unit) but is reported: the
    // user asked for a place the document does not have.
    const int count = FHost.Lines().GetHexCount();
    // Taking at least 1 as the count makes address 0 valid in an empty document; any other address
    // is outside there.
    const bool inside = nPos >= 0 && nPos < std::max(count, 1);
    PlaceCaret(nPos, bExtendSelection);
    FHost.SetTopLine(std::max(0, FAnsiCurY - VisibleRows() / 2));
    FHost.SelectionChanged();
    HexUpdateCaret(true);
    return inside;
}

void TQXHexView::SetSelection()
{
    TQXMemoStrings& lines = FHost.Lines();
    const MemoCaretState& c = FHost.CaretState();
    // GetHexPos takes the line first and the column second, the reverse of the x, y order in
    // GetTextPosFromHexPos.
    const int caret = lines.GetHexPos(c.FCurY, c.FCurX);
    if (FHost.SelectionExists()) {
        // The end that is not the caret is the anchor.
        const bool caretAtStart = c.FCurY == c.FSelStartY && c.FCurX == c.FSelStartX;
        const int anchor = caretAtStart ? lines.GetHexPos(c.FSelEndY, c.FSelEndX)
                                        : lines.GetHexPos(c.FSelStartY, c.FSelStartX);
        // The order matters: the first call puts both ends on the anchor, the second moves just
        // the caret's end. Swapped, the caret would end up at the anchor's place.
        PlaceCaret(anchor, false);
        PlaceCaret(caret, true);
    } else {
        PlaceCaret(caret, false);
    }
    // A caret already in view leaves the scroll position alone; otherwise its row is centred.
    // SelectionChanged is not called here, unlike in Moved.
    const int top = FHost.GetTopLine();
    const int rows = VisibleRows();
    if (FAnsiCurY < top || FAnsiCurY >= top + rows)
        FHost.SetTopLine(std::max(0, FAnsiCurY - rows / 2));
    HexUpdateCaret(true);
}

void TQXHexView::CollapseSelection()
{
    // The anchor joins the moving end, so the caret stays where it is. The editor's own selection
    // is cleared along with the view's.
    FSelStartY = FSelEndY;
    FSelStartX = FSelEndX;
    FHost.ClearSelection();
    FLetInvalidate = true;
    FHost.Invalidate();
}

void TQXHexView::DeleteSelection(bool bRepaint)
{
    if (FHost.ReadOnly() || GetSelectionLength() == 0)
        return;
    // The editor deletes its own selection, so the view's range has to be handed to it first.
    SetMemoSelection();
    FHost.DeleteSelection(bRepaint);
    // The result is dropped; the call is there for the unit count, to which PlaceCaret limits the
    // caret when SetSelection then takes it over from the editor.
    FHost.Lines().GetHexCount();
    SetSelection();
    FLetInvalidate = true;
    FHost.Invalidate();
}

void TQXHexView::ToggleActiveArea()
{
    FAnsiActive = !FAnsiActive;
    // The hex column is not followed while the character column is active in every case, so it is
    // derived again. The unit column can be one past the row after a selection to the line's end:
    // with rows of 16, column 16 is taken as 15.
    if (!FAnsiActive)
        FHexCurX = AnsiXToHexX(std::min(FAnsiCurX, FBytesPerRow - 1));
    FLetInvalidate = true;
    FHost.Invalidate();
    HexUpdateCaret(true);
}

void TQXHexView::InsertSpecialChar(char16_t ch)
{
    MatchCellsToDocument();
    // In the hex area an insertion is accepted just where FirstDigit holds for the caret, so a
    // half-typed unit is not split.
    if (FHost.ReadOnly() || (!FAnsiActive && !FirstDigit({Binary(), FHexChars}, FHexCurX)))
        return;
    const int before = FHost.Lines().GetHexCount();
    MemoCaretTo(CaretAddress());
    // Any other ch inserts a tab, whatever its value.
    if (ch == u'\r')
        FHost.EnterPress();
    else
        FHost.InsertChar(u'\t');
    // The caret moves by the units really added, since a line break may take more than one: if
    // Enter adds two, a caret at 100 goes to 102. A count that did not grow leaves it in place.
    const int added = FHost.Lines().GetHexCount() - before;
    PlaceCaret(CaretAddress() + std::max(added, 0), false);
    Moved();
}

void TQXHexView::HexKeyDown(std::uint16_t& Key, std::uint16_t Shift)
{
    const bool shift = (Shift & ssShift) != 0;
    const bool ctrl = (Shift & ssCtrl) != 0;
    const bool selected = GetSelectionLength() > 0;
    // Setting Key to 0 tells the caller that the key is used up. The arrows, Home, End and the
    // page keys act here but leave Key as it was.
    switch (Key) {
    case VK_LEFT:
        MoveCaretLeft(shift);
        break;
    case VK_RIGHT:
        MoveCaretRight(shift);
        break;
    case VK_UP:
        MoveCaretUp(shift);
        break;
    case VK_DOWN:
        MoveCaretDown(shift);
        break;
    case VK_HOME:
        ctrl ? MoveToBeginOfDocument(shift) : MoveToBeginOfLine(shift);
        break;
    case VK_END:
        ctrl ? MoveToEndOfDocument(shift) : MoveToEndOfLine(shift);
        break;
    case VK_PRIOR:
        PageMove(-1, shift);
        break;
    case VK_NEXT:
        PageMove(1, shift);
        break;
    case VK_TAB:
        // The key is consumed even when InsertSpecialChar refuses the tab.
        shift ? InsertSpecialChar(u'\t') : ToggleActiveArea();
        Key = 0;
        break;
    case VK_RETURN:
        // Enter without Shift does nothing here and stays with the caller.
        if (shift) {
            InsertSpecialChar(u'\r');
            Key = 0;
        }
        break;
    case VK_BACK:
        selected ? DeleteSelection(true) : BackspaceAtCursor();
        // The deletions finish in PlaceCaret or SetSelection, which do not tell the listeners, so
        // Moved does it once the caret has its final place.
        Moved();
        Key = 0;
        break;
    case VK_DELETE:
        // Delete with Shift or Ctrl is left unconsumed, and nothing is deleted here.
        if (shift || ctrl)
            break;
        selected ? DeleteSelection(true) : DeleteAtCursor();
        Moved();
        Key = 0;
        break;
    default:
        break;
    }
}

// --- mouse --------------------------------------------------------------------------------

bool TQXHexView::OffsetAt(int X, int Y, bool bDrag, int& Offset)
{
    const int W = FBytesPerRow;
    // The cell sizes are divisors below, so a size of 0 is taken as 1.
    const int H = std::max(FCharHeight, 1);
    const int C = std::max(FCharWidth, 1);
    const int leftCol = FHost.LeftCol();
    const int shift = leftCol * C;
    const int N = UnitCount();
    const int row = std::max(FHost.GetTopLine() + (Y - FRulerHeight) / H, 0);
    const bool dataRow = row * W < N;
    int unit = 0;
    if (FDragInHex) {
        // One cell of slack is allowed on each side. Only the right edge moves with the horizontal
        // scroll; the left one borders the address column, which stays put.
        if (X < FHexRect.Left - C || X >= FHexRect.Right + C - shift)
            return false;
        const int column = HexColumnAt(std::max(X - FHexRect.Left, 0), C, leftCol);
        unit = std::max(HexXToAnsiX(column), 0);
        // A press must land on a unit, at most W - 1; a drag may reach W, the place after the last
        // unit, so that the last unit can be part of the selection. For rows of 16 that is 15
        // against 16.
        if (dataRow && unit > W - (bDrag ? 0 : 1))
            unit = W - (bDrag ? 0 : 1);
    } else {
        if (X < FAnsiRect.Left - C - shift || X >= FAnsiRect.Right + C - shift)
            return false;
        const int x = X - (FAnsiRect.Left - shift);
        // A point in the right half of a cell counts as the next one: with cells of 10 pixels, x =
        // 37 gives 4, while x = 35 gives 3.
        unit = std::max(x / C, 0) + (x > 0 && x % C > C / 2 ? 1 : 0);
        if (dataRow && unit > W - (bDrag ? 0 : 1))
            unit = W - (bDrag ? 0 : 1);
    }
    unit = std::min(unit, W);
    const int lastRow = N / W;
    // Points on or below a partly filled last row are taken to that row. With 40 units in rows of
    // 16, a press on row 5 lands on row 2, its column fitted to the 8 units there.
    if (row >= lastRow && N % W > 0) {
        Offset = lastRow * W + ClampToData(lastRow, unit, N, W, FHost.Overwrite());
        return true;
    }
    // With the last row full, or on an earlier row, the limit N is enough: 32 units, row 2 and
    // unit 5 give 37, cut to 32.
    Offset = std::min(row * W + unit, N);
    return true;
}

void TQXHexView::HexMouseDown(int Button, std::uint16_t /*Shift*/, int X, int Y)
{
    // The point is kept for two users: HexMouseMove measures its slack from it, and OnTimer takes
    // the distance outside the view from FY.
    FX = X;
    FY = Y;
    if (!FHost.HasFocus())
        FHost.SetFocus();
    if (Button != mbLeft)
        return;
    MatchCellsToDocument();
    FHost.ClearSelection();
    FLeftButtonDown = true;
    const int shift = FHost.LeftCol() * FCharWidth;
    // The same edges as in OffsetAt. Where the slack of both areas overlaps, the hex area wins, as
    // inHex decides below.
    const bool inHex = X >= FHexRect.Left - FCharWidth && X < FHexRect.Right + FCharWidth - shift;
    const bool inAnsi = X >= FAnsiRect.Left - FCharWidth - shift && X < FAnsiRect.Right + FCharWidth - shift;
    if (Y < FRect.Top || (!inHex && !inAnsi)) {
        FLetInvalidate = true;
        FHost.Invalidate();
        return;
    }
    // Must be set before OffsetAt, which reads it to choose the area. It holds for the whole drag,
    // so crossing into the other area does not switch the reckoning.
    FDragInHex = inHex;
    FAnsiActive = !inHex;
    int offset = 0;
    if (OffsetAt(X, Y, false, offset))
        PlaceCaret(offset, false);
    FHost.SelectionChanged();
    HexUpdateCaret(true);
}

void TQXHexView::HexMouseMove(std::uint16_t /*Shift*/, int X, int Y)
{
    if (std::abs(X - FX) <= kDragSlack && std::abs(Y - FY) <= kDragSlack)
        return;
    FX = X;
    FY = Y;
    if (!FLeftButtonDown)
        return;
    // Created on the first drag movement and reused for later drags.
    if (!FTimer)
        FTimer = FHost.NewTimer(kTimerInterval, [this] { OnTimer(); });
    const bool outside = Y < FRect.Top || Y >= FRect.Bottom;
    // The interval is reset just when auto-scroll starts; while it runs, the one OnTimer derived
    // from the distance stays.
    if (outside && !FTimer->Enabled())
        FTimer->SetInterval(kTimerInterval);
    FTimer->SetEnabled(outside);
    // Outside the view the timer's ticks move the caret, not the pointer's position.
    if (outside)
        return;
    int offset = 0;
    if (!OffsetAt(X, Y, true, offset))
        return;
    const int leftCol = FHost.LeftCol();
    // A drag in the first visible hex column of a scrolled view, or left of it, scrolls back by
    // one cell's digits: from column 3 with two digits to column 1. The offset was already found
    // with the old scroll position.
    if (FDragInHex && leftCol > 0 && (X - FHexRect.Left) / std::max(FCharWidth, 1) <= 0)
        FHost.SetLeftCol(std::max(leftCol - FHexChars, 0));
    PlaceCaret(offset, true);
    FHost.SelectionChanged();
    HexUpdateCaret(true);
}

void TQXHexView::OnTimer()
{
    // A tick may arrive after the button was released or while the editor closes; it then stops
    // the timer and moves nothing.
    if (!FLeftButtonDown || FHost.Closing()) {
        if (FTimer)
            FTimer->SetEnabled(false);
        return;
    }
    // A pointer resting outside sends no moves, so each tick works from the last recorded FY and
    // sets the interval for the next tick from it.
    const bool above = FY < FRect.Top;
    const int distance = above ? FRect.Top - FY : FY - FRect.Bottom;
    if (FTimer)
        FTimer->SetInterval(AutoScrollInterval(distance));
    // One row a tick: the speed comes from the interval alone, and Moved scrolls the view after
    // the caret.
    above ? MoveCaretUp(true) : MoveCaretDown(true);
}

bool TQXHexView::AutoScrolling() const
{
    return FTimer && FTimer->Enabled();
}

int TQXHexView::AutoScrollIntervalNow() const
{
    // Before a drag has created the timer, the starting interval is reported.
    return FTimer ? FTimer->Interval() : kTimerInterval;
}

void TQXHexView::HexMouseUp(int Button, std::uint16_t /*Shift*/, int /*X*/, int /*Y*/)
{
    if (Button == mbLeft && FLeftButtonDown) {
        // A click without a drag leaves an empty range, and the editor must not keep a selection
        // either.
        if (GetSelectionLength() == 0)
            FHost.ClearSelection();
        FLetInvalidate = true;
        FHost.Invalidate();
        HexUpdateCaret(true);
    }
    FLeftButtonDown = false;
    if (FTimer)
        FTimer->SetEnabled(false);
}

// --- caret --------------------------------------------------------------------------------

void TQXHexView::MakeCaret()
{
    zelvo::Caret& caret = FHost.SystemCaret();
    if (!FHost.CanFocus())
        return;
    // Overwriting shows a caret as wide as a cell, inserting a thin one of at least 2 pixels.
    const int width = FHost.Overwrite() ? FCharWidth : std::max(FHost.CaretWidth(), 2);
    // Two pixels shorter than the row; with the offset of 1 in HexUpdateCaret, a row of 20 gets a
    // caret of 18 with a free pixel above and below.
    caret.Create(width, std::max(FCharHeight - 2, 1));
    const bool hasCaret = caret.Exists();
    FHost.SetHasCaret(hasCaret);
    // Forgetting the old cell makes HexUpdateCaret position the new caret instead of taking it as
    // already in place.
    FCaretCell = {};
    if (hasCaret)
        HexUpdateCaret(true);
}

void TQXHexView::ShownCaret(int& Row, int& UnitColumn, int& HexColumn) const
{
    const int W = FBytesPerRow;
    const int N = UnitCount();
    Row = FAnsiCurY;
    UnitColumn = FAnsiCurX;
    HexColumn = FHexCurX;
    // Applies when the last row is full and the caret lies beyond the row after it: with 32 units
    // in rows of 16, row 3 is shown as row 2, column 0. The caret's own fields are not changed.
    if (Row >= N / W && N % W == 0 && Row > N / W) {
        Row = N / W;
        UnitColumn = HexColumn = 0;
    }
}

void TQXHexView::HexUpdateCaret(bool bShow)
{
    // Whatever happens to the caret, a frame that must move or go is painted anew.
    if (FocusFrame() != FFocusRect)
        FHost.Invalidate();
    zelvo::Caret& caret = FHost.SystemCaret();
    if (!caret.Exists())
        return;
    int row = 0, unitColumn = 0, hexColumn = 0;
    ShownCaret(row, unitColumn, hexColumn);
    const int column = FAnsiActive ? unitColumn : hexColumn;
    const int C = FCharWidth;
    // Both areas scroll sideways together, so the same shift is taken off whichever is active.
    const int left = (FAnsiActive ? FAnsiRect.Left : FHexRect.Left) - FHost.LeftCol() * C + column * C;
    const int top = (row - FHost.GetTopLine()) * FCharHeight + FRulerHeight;
    // The left test keeps the caret off the address column. The last test lets it show on a row
    // cut off at the bottom, where FocusFrame wants a whole row.
    const bool inside = left >= FHexRect.Left && left < FHost.ClientWidth() && top >= FRect.Top &&
                        top + FCharHeight <= FRect.Bottom + FCharHeight;
    if (!bShow || !inside || !FHost.HasFocus()) {
        caret.Hide();
        return;
    }
    const TRect cell{left, top, left + C, top + FCharHeight};
    // A visible caret already in its cell is not hidden and set again, so repeated calls leave it
    // undisturbed.
    if (cell.Left != FCaretCell.Left || cell.Top != FCaretCell.Top || !caret.Visible()) {
        caret.Hide();
        caret.SetPos(left, top + 1);
        FCaretCell = cell;
    }
    caret.Show();
}

TRect TQXHexView::FocusFrame() const
{
    if (!FHost.HasFocus() || GetSelectionLength() != 0)
        return {};
    int row = 0, unitColumn = 0, hexColumn = 0;
    ShownCaret(row, unitColumn, hexColumn);
    const int C = FCharWidth;
    const int cells = FAnsiActive ? (Binary() ? 2 : 4) : 1;
    // The areas are the opposite of those in HexUpdateCaret: with the character column active the
    // frame goes to the hex cells. A hex area at 100, cells of 10, hex column 6 and a scroll of 2
    // give 140, and a binary unit's frame ends at 160.
    const int left =
        (FAnsiActive ? FHexRect.Left + hexColumn * C : FAnsiRect.Left + unitColumn * C) - FHost.LeftCol() * C;
    const int top = (row - FHost.GetTopLine()) * FCharHeight + FRulerHeight;
    const TRect frame{left, top, left + cells * C, top + FCharHeight};
    // Not under the address column, not past the window's edge, on a whole row of the view.
    if (frame.Left < FHexRect.Left || frame.Right > FHost.ClientWidth() || frame.Top < FRect.Top ||
        frame.Bottom > FRect.Bottom)
        return {};
    return frame;
}

// --- clipboard ----------------------------------------------------------------------------

std::u16string TQXHexView::CopyToClipboard()
{
    const std::u16string units = CopySource().units;
    std::u16string text = units;
    // The host sees the units first and may take the copy over; the text it leaves is then the
    // result and the system clipboard is not touched.
    if (FHost.UserClipboard(text))
        return text;
    if (units.empty() || FHost.Clipboard() == nullptr)
        return {};
    std::string bytes(units.size(), '\0');
    // Each unit gives its low byte.
    std::transform(units.begin(), units.end(), bytes.begin(),
                   [](char16_t u) { return static_cast<char>(u & 0xFF); });
    // Other programs get the bytes as the character column shows them: one char per byte
    // in the legacy page of the user's language, never a UTF-8 reading of random bytes.
    std::u16string chars;
    // If the code page conversion fails, the units themselves serve as the text.
    if (!AnsiToWideCP(bytes, zelvo::LegacySingleByteCodePage(), chars))
        chars = units;
    zelvo::EditorClipboard& clipboard = *FHost.Clipboard();
    // An empty result reports the failure, which keeps CutToClipboard from deleting what was not
    // copied.
    if (!zelvo::WithOpenClipboard(clipboard, [&] { clipboard.SetBytes(bytes, chars); }))
        return {};
    return units;
}

std::u16string TQXHexView::CutToClipboard()
{
    const std::u16string text = CopyToClipboard();
    // The length is asked as well because the host's own clipboard may return text without a
    // selection.
    if (!text.empty() && GetSelectionLength() > 0)
        DeleteSelection(true);
    return text;
}

void TQXHexView::PasteFromClipboard()
{
    if (FHost.ReadOnly())
        return;
    // InsertText works at the editor's caret or selection, so the view's must be there before the
    // insertion.
    SetMemoSelection();
    std::u16string text;
    if (!FHost.UserClipboard(text)) {
        zelvo::EditorClipboard* clipboard = FHost.Clipboard();
        std::string bytes;
        bool ours = false;
        std::u16string raw;
        if (clipboard == nullptr || !zelvo::WithOpenClipboard(*clipboard, [&] {
                // The view's own byte format is tried first, and text is read just when it is
                // absent. Converting waits until the clipboard is closed again.
                ours = clipboard->GetBytes(bytes);
                if (!ours)
                    raw = clipboard->GetText();
            }))
            return;
        // Another program's or a text view's copy is read as every paste reads it: the
        // whole-line marker taken off, a text document's NULs cut, the size bounded.
        zelvo::ClipboardPasteText read = zelvo::ReadClipboardText(std::move(raw), Binary());
        // The user is told of the cut, and the part that was kept is still pasted.
        if (read.Cut)
            clipboard->ShowError(zelvo::ClipboardTooBigMessage(read.KeptBytes));
        const std::u16string& plain = read.Text;
        if (Binary()) {
            // Bytes stay bytes; another program's text becomes the bytes the system code
            // page gives it.
            if (!ours)
                bytes = WideToAnsiCP(plain, zelvo::SystemAnsiCodePage());
            // One unit per byte. The step through unsigned char keeps byte E9 as 0x00E9 where char
            // is signed; directly it would widen to 0xFFE9.
            text.assign(bytes.size(), u'\0');
            std::transform(bytes.begin(), bytes.end(), text.begin(),
                           [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
        } else if (ours) {
            // A binary document's bytes become the chars its character column showed.
            AnsiToWideCP(bytes, zelvo::LegacySingleByteCodePage(), text);
        } else {
            text = plain;
        }
    }
    // With nothing to paste the editor is not called, so a selection stays instead of being
    // replaced by empty text.
    if (!text.empty())
        FHost.InsertText(text);
    // As after a deletion, the count comes before SetSelection, which limits the caret to it and
    // takes the place the editor left its own caret.
    FHost.Lines().GetHexCount();
    SetSelection();
    FLetInvalidate = true;
    FHost.Invalidate();
}
