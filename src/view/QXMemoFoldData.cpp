// What the background thread found, applied on the user-interface thread: the fold marks it
// computed (copied into the live marks of the rows no closed fold holds, so folds the user
// closed survive every scan), the state remembered for the file when it was opened, the
// fold around the caret, and the rows of the bracket pair to repaint.
#include "editor/FoldSpans.h"
#include "editor/QXMemo.h"

#include "platform/UiQueue.h"
#include "textbuf/QXMemoStrings.h"
#include "view/FoldTwins.h"
#include "view/RememberedFileState.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <utility>

void TQXCustomMemo::CopyTempToLineAttribute(int index)
{
    TAttribute whole;
    if (index < 0 || index >= FLines->Count() || zelvo::TwinsAreLive(FLines->ReadLineAttribute(index, whole)))
        return;
    // Written back whole: a copy of the twins changes no row's Wrapped or Hidden flag, and
    // so cuts back no index of row starts.
    TAttribute a = FLines->ReadLineAttribute(index, whole);
    a.SetTag(a.TempTag());
    a.SetNodeHead(a.TempNodeHead());
    a.SetNodeBegin(a.TempNodeBegin());
    a.SetNodeComment(a.TempNodeComment());
    a.SetNodeEnd(a.TempNodeEnd());
    a.SetNodeEndBefore(a.TempNodeEndBefore());
    a.SetRgn_Begin(a.TempRgn_Begin());
    a.SetRgn_End(a.TempRgn_End());
    a.NodeLevel = a.TempNodeLevel;
    a.Rgn_Level = a.TempRgn_Level;
    a.ceListItem = a.ceTempListItem;
    a.NodeTopIdNr = a.TempNodeTopIdNr;
    a.NodeTopIdNrList = a.TempNodeTopIdNrList;
    FLines->StoreLineAttribute(index, a);
    // A row inside a fold now holds its level twice and nothing else: it shares the
    // attribute of its shape rather than keep one of its own.
    FLines->ShareLineAttribute(index);
}

void TQXCustomMemo::UpdateFoldData(bool bRedraw)
{
    const int rows = FLines->Count();
    if (FClosing || rows == 0)
        return;

    if (FAllowNodes && RegionNodes()) {
        const auto guard = FLines->Guard(); // the thread may be writing the twins again
        // At the scan's hand-over only the rows whose twins were written since the last one,
        // those a closed fold kept from it and those an earlier hand-over has still to copy;
        // of those, the rows from where rows came or went since to the end (they may have
        // moved there); every row at every other call. A key typed inside a row moves none.
        const int moved = std::min(FLines->TakeRowsMovedFrom(), std::exchange(FFoldCopyMovedFrom, INT_MAX));
        int first = std::min({FTwinsFirst.exchange(INT_MAX), FTwinsHeldFirst, FFoldCopyNext});
        int last = std::max({FTwinsLast.exchange(-1), FTwinsHeldLast, FFoldCopyLast});
        if (last >= moved) {
            first = std::min(first, moved);
            last = rows - 1;
        }
        if (!FTwinsHandOver) {
            first = 0;
            last = rows - 1;
        }
        FTwinsHeldFirst = INT_MAX;
        FTwinsHeldLast = -1;
        FTwinsTakenFirst = first;
        FTwinsTakenLast = last;
        FFoldCopyNext = std::max(first, 0);
        FFoldCopyLast = std::min(last, rows - 1);
    }
    FFoldCopyRedraw = FFoldCopyRedraw || bRedraw;
    // The scan's hand-over copies a slice and queues the rest behind the window's events (a
    // slice already queued goes on with the rows added here); every other caller finds the
    // marks copied on return.
    if (FTwinsHandOver) {
        if (FFoldCopyQueued)
            return;
        if (!CopyFoldTwins(true)) {
            QueueFoldCopy();
            return;
        }
    } else {
        CopyFoldTwins(false);
    }
    FinishFoldData();
}

namespace {

// A slice looks at the clock this often.
constexpr int kRowsBetweenClockLooks = 256;

} // namespace

bool TQXCustomMemo::CopyFoldTwins(bool Sliced)
{
    const auto guard = FLines->Guard();
    const int rows = FLines->Count();
    // Rows that came or went between two slices: those from there on may stand anywhere below.
    if (const int moved = FLines->TakeRowsMovedFrom(); moved != INT_MAX) {
        FFoldCopyMovedFrom = std::min(FFoldCopyMovedFrom, moved);
        if (moved <= FFoldCopyLast) {
            FFoldCopyNext = std::min(FFoldCopyNext, moved);
            FFoldCopyLast = rows - 1;
        }
    }
    const int last = std::min(FFoldCopyLast, rows - 1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(FFoldCopySliceUs);
    int r = std::max(FFoldCopyNext, 0);
    for (int looked = 0; r <= last; ++r) {
        if (Sliced && ++looked == kRowsBetweenClockLooks) {
            looked = 0;
            if (std::chrono::steady_clock::now() >= until)
                break;
        }
        const TTextAttribute& a = FLines->ReadLineAttribute(r);
        if (!a.Hidden() && !a.NodeClosed() && !a.Rgn_Closed()) {
            CopyTempToLineAttribute(r);
        } else {
            FTwinsHeldFirst = std::min(FTwinsHeldFirst, r);
            FTwinsHeldLast = std::max(FTwinsHeldLast, r);
        }
    }
    if (r <= last) {
        FFoldCopyNext = r;
        return false;
    }
    FFoldCopyNext = INT_MAX;
    FFoldCopyLast = -1;
    return true;
}

void TQXCustomMemo::QueueFoldCopy()
{
    FFoldCopyQueued = true;
    FHost.Queue().Post([this, token = std::weak_ptr<char>(FFoldCopyToken)] {
        if (token.expired())
            return;
        FFoldCopyQueued = false;
        if (FClosing || FFoldCopyNext > FFoldCopyLast)
            return;
        // Halted, the control is in the middle of work of its own (a dialog's loop may run
        // this): the copy goes on once the thread is resumed.
        if (FHaltBkThread)
            return;
        if (!CopyFoldTwins(true)) {
            QueueFoldCopy();
            return;
        }
        FinishFoldData();
    });
}

void TQXCustomMemo::ResumeFoldCopy()
{
    if (!FFoldCopyQueued && FFoldCopyNext <= FFoldCopyLast && !FClosing)
        QueueFoldCopy();
}

void TQXCustomMemo::FinishFoldData()
{
    const int rows = FLines->Count();
    const bool bRedraw = std::exchange(FFoldCopyRedraw, false);
    if (FClosing || rows == 0)
        return;
    const bool folding = FAllowNodes && FRegionNodes;
    if (folding && FFoldLines.empty() && FSelFoldLines.empty()) {
        if (FOpenAndFoldAll)
            CloseAllNodes();
        else if (FOpenAndFoldNested)
            CloseAllNestedNodes();
        FOpenAndFoldAll = FOpenAndFoldNested = false;
    }

    // The state remembered for the file, applied once.
    bool applied = false;
    if (!FFoldLines.empty() && folding) {
        for (int row : zelvo::ParseRememberedRows(FFoldLines))
            if (row < rows)
                ToggleNode(row, true, false);
        applied = true;
        FFoldLines.clear();
    }
    FHaveSelNodes = FHaveSelNodes || !FSelFoldLines.empty();
    if (!FSelFoldLines.empty() && FAllowNodes && RegionNodes()) {
        for (const zelvo::RememberedSelFold& f : zelvo::ParseRememberedSelFolds(FSelFoldLines)) {
            if (f.start >= f.end || f.end >= rows)
                continue;
            const int id = NextFoldId();
            TAttribute& head = *FLines->GetLineAttribute(f.start);
            head.SetSelNodeHead(true);
            head.SetSelNodeClosed(false);
            head.SelNodeTopIdNr = id;
            TAttribute& end = *FLines->GetLineAttribute(f.end);
            end.SetSelNodeEnd(true);
            end.SelNodeTopIdNr = id;
            if (f.closed)
                ToggleNode(f.start, true, false);
        }
        applied = true;
        FSelFoldLines.clear();
    }
    if (!FRegionLines.empty() && folding) {
        for (int row : zelvo::ParseRememberedRows(FRegionLines))
            if (row < rows)
                ToggleRegion(row, true, false);
        applied = true;
        FRegionLines.clear();
    }
    if (!FBookmarkLines.empty()) {
        for (const zelvo::RememberedBookmark& b : zelvo::ParseRememberedBookmarks(FBookmarkLines)) {
            if (b.row >= rows)
                continue;
            TAttribute& a = *FLines->GetLineAttribute(b.row);
            a.Bookmark = static_cast<std::int8_t>(b.number);
            a.BookmarkOffset = b.offset;
            SetBookmarkListValue(b.number, true);
        }
        applied = true;
        FBookmarkLines.clear();
    }
    if (!FLinemarkLines.empty()) {
        for (int row : zelvo::ParseRememberedRows(FLinemarkLines))
            if (row < rows)
                FLines->GetLineAttribute(row)->SetLinemark(true);
        applied = true;
        FLinemarkLines.clear();
    }

    // The remembered caret and selection. A caret row beyond a file that has become shorter
    // drops only them: the rest is applied, and the file's state may be stored again.
    if (FOpenCurX > 0 || FOpenCurY > 0 || applied) {
        if (FOpenCurY < rows) {
            if ((FOpenCurX > 0 || FOpenCurY > 0) && FCurX == 0 && FCurY == 0 && !SelectionExists()) {
                SetTextCursor(FOpenCurX, FOpenCurY, true);
                FOldCurX = FCurX;
            }
            if (!(FOpenSelStart == FOpenSelEnd) && FOpenSelStart.Y < rows && FOpenSelEnd.Y < rows)
                SetSelection2(FOpenSelStart.X, FOpenSelStart.Y, FOpenSelEnd.X, FOpenSelEnd.Y, false, false);
        }
    }
    FOpenCurX = FOpenCurY = 0;
    FOpenSelStart = FOpenSelEnd = TPoint{0, 0};
    FFoldLines.clear();
    FRegionLines.clear();
    FCanSaveFileInfo = true;

    // Whoever asked the scan to repaint when done (a new text, a font or theme change, new
    // spelling) gets the whole control: what the scan found shows in the text, not only the
    // gutter.
    const bool repaintAll = FDoThreadInvalidate.exchange(false);
    if (applied) {
        FLetRefresh = true;
        LinesChanged(true, false, false);
    } else if (bRedraw) {
        if (FShowIndentLines || repaintAll)
            Invalidate();
        else
            InvalidateNodes(true, -1, -1);
    }
}

void TQXCustomMemo::UpdateBraceLines(int xLeft, int yLeft, int xRight, int yRight)
{
    const int oldLeft = FLeftBrace.Pos.Y;
    const int oldRight = FRightBrace.Pos.Y;
    FLeftBrace = {{xLeft, yLeft}, 1};
    FRightBrace = {{xRight, yRight}, 1};
    // RedrawLine marks each row on the annotation bar too.
    for (int row : {oldLeft, oldRight, yLeft, yRight})
        if (row > -1)
            RedrawLine(row);
}

void TQXCustomMemo::ClearLineAndBraces(bool ARedraw)
{
    // The enclosing-bracket mode owns the pair.
    if (FHighlightBracesWhenInside)
        return;
    FLeftBrace = {};
    FRightBrace = {};
    if (ARedraw)
        Invalidate();
}

bool TQXCustomMemo::FindEnclosingFold(int row, int& start, int& end)
{
    return FindEnclosingFold(
        row, start, end, [this](int head) { return GetNodeEndFromTopLine(head, false); }, nullptr);
}

bool TQXCustomMemo::FindEnclosingFold(int row, int& start, int& end, const std::function<int(int)>& EndOf,
                                      const std::function<bool()>& Stop)
{
    // With folding off no fold encloses a row: the walk to the top is not needed, and the
    // background thread asks for the caret's fold again and again.
    if (!FoldingInForce())
        return false;
    for (int h = row; h >= 0; --h) {
        if (Stop && Stop())
            return false;
        const TTextAttribute& a = FLines->ReadLineAttribute(h);
        if (!IsFoldHead(a) || a.Hidden())
            continue;
        const int e = EndOf(h);
        if (e != h && e >= row) {
            start = h;
            end = e;
            return true;
        }
    }
    return false;
}

bool TQXCustomMemo::CheckFoldHighlight()
{
    if (!FHighlightFoldBlock || !FAllowNodes || FCurY == FOldFoldLine)
        return false;
    FOldFoldLine = FCurY;
    int start = -1, end = -1;
    bool found = false;
    if (FoldingInForce()) {
        // Through the index of fold heads and ends, as the background thread finds it: the walk
        // up the rows looked up the end of every head above the row. The head's end is looked up
        // once more, for what a row where several folds end remembers (GetNodeEndFromTopLine).
        const auto guard = FLines->Guard();
        found = zelvo::EnclosingFoldSpan(*FLines, FCurY, start, end, nullptr);
        if (found)
            end = GetNodeEndFromTopLine(start, false);
    }
    if (found && end != start) {
        if (start == FCurFoldStart && end == FCurFoldEnd)
            return false;
        FCurFoldStart = start;
        FCurFoldEnd = end;
        return true;
    }
    if (FCurFoldStart < 0)
        return false;
    FCurFoldStart = FCurFoldEnd = -1;
    return true;
}
