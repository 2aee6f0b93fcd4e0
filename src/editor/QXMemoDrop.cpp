// Text dropped on the control: from its own selection, from another editor's or from another
// program; and the caret that follows the mouse while something is dragged over it. The drag
// itself (source, target, move or copy) is the host's business, which calls in here.
#include "editor/QXMemo.h"

#include "editor/QXMemoEditScope.h"
#include "textbuf/MarkupEscape.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>

// The caret back where the drag began, at the selection's moving end: while the text was
// dragged over the control the caret followed the mouse and left the selection behind, and
// a drop that changes nothing must not leave the two apart (the next char typed would go
// where the selection is, but be recorded where the caret stood).
void TQXCustomMemo::RefuseDrop()
{
    if (FLines->Count() == 0)
        return;
    FCurY = std::clamp(FSelEndY, 0, FLines->Count() - 1);
    FCurX = std::max(FSelEndX, 0);
    // A column block's end may lie past its row's end; a caret kept in the text stops there.
    if (CaretConfinedToText())
        FCurX = std::min(FCurX, FLines->GetLineLength(FCurY));
    FOldCurX = TextLength(FCurY, FCurX, false, false);
    Invalidate();
}

void TQXCustomMemo::DropText(int x, int Y, bool bDel, TQXCustomMemo* SourceMemo,
                             const std::u16string& srcText)
{
    if (FReadOnly) {
        RefuseDrop();
        return;
    }
    TQXCustomMemo& src = SourceMemo ? *SourceMemo : *this;
    const bool self = &src == this;
    // Sync edit refuses insertions and deletions outside its occurrences: a move would lose
    // or double the text.
    if (FSyncEdit || (bDel && src.FSyncEdit)) {
        RefuseDrop();
        return;
    }
    // A read-only source keeps its text: the drop copies.
    if (src.FReadOnly)
        bDel = false;

    // Column blocks do not exist over soft-wrapped rows: there the selection moves as a stream.
    const bool srcColumns = src.FColumnMode && !src.FWordWrap;
    const bool columns = FColumnMode && !FWordWrap;
    int sx = src.FSelStartX, sy = src.FSelStartY, ex = src.FSelEndX, ey = src.FSelEndY;
    OrderPoints(sx, sy, ex, ey, srcColumns);
    const int count = src.FLines->Count();
    if (srcText.empty() && sy == ey && sy >= 0 && sy < count && ex >= src.GetLineLength(sy)) {
        // A closed fold's head selected to its end carries the rows folded under it.
        const TAttribute& a = src.FLines->ReadLineAttribute(sy);
        if ((a.NodeHead() && a.NodeClosed()) || (a.Rgn_Begin() && a.Rgn_Closed())) {
            int last = src.GetNodeEndFromTopLine(sy, true);
            if (last < sy || last >= count)
                last = count - 1;
            ey = last;
            ex = src.GetLineLength(last);
            src.FSelStartX = sx;
            src.FSelStartY = sy;
            src.FSelEndX = ex;
            src.FSelEndY = ey;
        }
    }

    std::u16string text = srcText;
    if (text.empty())
        text = srcColumns ? src.Selection() : src.TextBetween(sx, sy, ex, ey);
    // A block of no width holds nothing but the breaks between its rows: nothing to drop.
    if (text.empty() || (srcColumns && text.find_first_not_of(u"\r\n") == std::u16string::npos)) {
        RefuseDrop();
        return;
    }
    const int L = static_cast<int>(text.size());
    // Both editors' drop flags go down again however the drop ends: a flag left up would join
    // the next unrelated deletion to whatever follows it in the undo history.
    zelvo::FlagGuard sourceDropUndo(src.FSetDropUndo, true);
    zelvo::FlagGuard dropUndo(FSetDropUndo, true);

    // The caret goes where a plain left press would put it; a point over the gutter counts as
    // the start of its row, not as a gutter press.
    MouseSelect(mbLeft, 0, false, std::max(x, EditorRect(true, -1).Left), std::max(Y, 0));

    if (bDel) {
        int top = std::min(src.FTopLine, sy);
        if (self)
            top = std::min(top, FCurY);
        // Counted from the start of a line, the offsets survive the rows being wrapped anew.
        while (top > 0 && src.FLines->GetWrapped(top))
            --top;
        int o1 = 0, o2 = 0;
        src.TextOffset(sx, sy, o1, top);
        src.TextOffset(src.FCurX, src.FCurY, o2, top);
        src.FSelStartX = sx;
        src.FSelStartY = sy;
        src.FSelEndX = ex;
        src.FSelEndY = ey;
        src.SetCurY(ey);
        src.SetCurX(ex);
        // Dropped inside the dragged text: nothing moves.
        if (self && o1 < o2 && o2 < o1 + L) {
            Invalidate();
            return;
        }
        if (srcColumns)
            src.DeleteColSelection(false, true, false, false);
        else
            src.DeleteSelection(false, true, true, false);
        // The joined line takes its wrap before the offsets are turned back into rows.
        if ((src.FWordWrap || src.FForceWrap) && !srcColumns)
            src.InvalidateWrap(sy, sy, true, true);
        if (o1 < o2)
            o2 = srcColumns ? o2 - L + 2 * (ey - sy) : o2 - L;
        int row = 0, column = 0;
        src.LinePosFromOffset(o2, top, row, column);
        src.PlaceCaretAndSelection(column, row, column, row, column, row);
    }

    if (columns)
        SetColSelText(text, false, true, true, false, bDel && FSetDropUndo);
    else
        InsertSelection(text, false, true, false, bDel && FSetDropUndo, false);
    SetModified(true);
}

void TQXCustomMemo::SetMCaretPos(int x, int Y, bool bClearSelection)
{
    if (!FHasCaret)
        ShowCaret(true);
    FX = x;
    FY = Y;
    TRect r = EditorRect(true, -1);
    r.Left -= 1;
    if (x < r.Left || x >= r.Right || Y < r.Top || Y >= r.Bottom || FLines->Count() == 0)
        return;
    TPoint p;
    CharXYToPos(x, Y, p, false, false);
    SetTextCursor(std::max(p.X, 0), std::clamp(p.Y, 0, FLines->Count() - 1), bClearSelection);
}

void TQXCustomMemo::DragOver()
{
    if (FHost.KeyPressed(VK_MENU)) {
        SetFocus();
        FLeftButtonDown = true;
    }
}

std::u16string TQXCustomMemo::DroppedLinkText(const std::u16string& Link, const std::u16string& Title,
                                              bool bMarkup)
{
    if (bMarkup)
        return u"<a href=\"" + zelvo::EscapeMarkup(Link, true) + u"\">" +
               zelvo::EscapeMarkup(Title.empty() ? Link : Title) + u"</a>";
    return Title.empty() ? Link : Title + u"\r\n" + Link;
}
