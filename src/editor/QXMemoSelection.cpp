// The selection: anchor (FSelStart...) and moving end (FSelEnd...), not ordered; set,
// cleared, extended to the caret and read in the several forms other code wants.
#include "editor/QXMemo.h"

#include "editor/Macro.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <string>

namespace {

// Gives the two row numbers as "first=last", counted from 0 as the selection fields hold them:
// rows 2 to 5 become "2=5".
std::u16string RangeEntry(int first, int last)
{
    return WDecimal(first) + u"=" + WDecimal(last);
}

} // namespace

// Collapses both ends and the previous end onto the caret, which itself does not move. Without
// bRedraw, or when nothing was selected, only the fields change: no repaint and no
// SelectionChanged.
void TQXCustomMemo::ClearSelection(bool bRedraw)
{
    FAutoHighlightWordString.clear();
    // Asked before the ends are overwritten, since after the collapse the old selection can no
    // longer be seen.
    const bool hadSelection = SelectionExists();
    FSelStartX = FSelEndX = FPrevSelX = FCurX;
    FSelStartY = FSelEndY = FPrevSelY = FCurY;
    if (bRedraw && hadSelection) {
        FOffsetScrollMode = osmNone;
        SelectionChanged();
        Invalidate();
    }
}

void TQXCustomMemo::UpdateSelection(bool bRedraw)
{
    if (SelectionExists())
        ClearSelection(bRedraw);
}

// The caller moves the caret first; this takes it over as the moving end and leaves the anchor
// alone. It then repaints as little as the flags allow and raises OnSelectionChange.
void TQXCustomMemo::ExpandSelection(bool bInvalidateAll, bool bSetOldCurX, bool bInvalidateOnly,
                                    bool bAllowSmartHighlight)
{
    FSelEndX = FCurX;
    FSelEndY = FCurY;
    FAutoHighlightWordString.clear();

    bool oneRow = false;
    if (bAllowSmartHighlight && FSmartHighlightOptions.Enabled) {
        if (FSelStartY == FSelEndY && FSelStartX != FSelEndX && FSelEndY >= 0 && FSelEndY < FLines->Count()) {
            oneRow = true;
            const std::u16string_view row = FLines->View(FSelEndY);
            const auto n = static_cast<int>(row.size());
            // The ends may lie past the row's text, so they are cut to it before any character is
            // read. In a row of 5 characters, ends 3 and 9 give lo 3 and hi 5, a text of two
            // characters.
            const int lo = std::clamp(std::min(FSelStartX, FSelEndX), 0, n);
            const int hi = std::clamp(std::max(FSelStartX, FSelEndX), 0, n);
            const std::u16string_view text =
                row.substr(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi - lo));
            auto at = [&](int i) { return row[static_cast<std::size_t>(i)]; };
            bool take = !FSmartHighlightOptions.OnlyWholeWords;
            if (!take && !text.empty()) {
                // The tests for the row's edges come first and keep at(lo - 1) and at(hi) within
                // the row.
                const bool wholeWord =
                    (lo == 0 || IsSelectDelimiter(at(lo - 1))) && (hi == n || IsSelectDelimiter(at(hi)));
                // Lets a marked tag through although its neighbours are no delimiters: "<b>"
                // inside "x<b>y" has lo 1 and hi 4 and passes by its own first and last character.
                const bool wholeTag = (lo == 0 || text.front() == u'<') && (hi == n || text.back() == u'>');
                take = wholeWord || wholeTag;
            }
            if (take)
                FAutoHighlightWordString = std::u16string(text);
            Invalidate();
        }
    }

    if (!oneRow) {
        if (bInvalidateOnly) {
            Invalidate();
        } else {
            if (bSetOldCurX)
                FOldCurX = TextLength(FCurY, FCurX, false, false);
            if (bInvalidateAll) {
                FOffsetScrollMode = osmNotAllow;
                Invalidate();
            } else if (FColumnMode) {
                // In a block a sideways move changes the edge on each of its rows, so the rows of
                // the old and the new extent are both repainted.
                InvalidateLines(std::min({FSelStartY, FSelEndY, FPrevSelY}),
                                std::max({FSelStartY, FSelEndY, FPrevSelY}));
            } else {
                // In a stream selection only the rows the end passed over change. With the anchor
                // on row 2 and the end going from row 7 to 9, rows 7 to 9 are enough.
                InvalidateLines(FPrevSelY, FSelEndY);
            }
        }
    }

    // Stored last, because the repaint above still needs the end as it was before this call.
    FPrevSelX = FCurX;
    FPrevSelY = FCurY;
    if (OnSelectionChange)
        OnSelectionChange(this, false);
}

void TQXCustomMemo::SelectAll(bool Silent)
{
    if (FSyncEdit)
        return;
    // Selecting everything takes the text as a stream in every mode: a block down the caret's
    // column held nothing to copy, so Ctrl+A, Ctrl+C in column mode lost the clipboard's text.
    // The persistent mode ends here as the temporary one does after Shift+Alt.
    ReleaseTemporaryColumnMode();
    if (FColumnMode) {
        FColumnMode = false;
        if (OnColumnModeChange)
            OnColumnModeChange(this, false);
        ReapplyFonts();
    }
    // Held while the ends and the caret change one after another; both ways out below must switch
    // it off again.
    FSuspendPainting = true;
    FOffsetScrollMode = osmNotAllow;
    const int last = FLines->Count() - 1;
    FSelStartX = FSelStartY = 0;
    // An empty document gives last = -1, and the selection then stays at 0, 0.
    FSelEndY = std::max(last, 0);
    FSelEndX = last >= 0 ? GetLineLength(last) : 0;
    if (!Silent)
        SetTextCursor(FSelEndX, FSelEndY, false);
    // A silent call leaves the caret where it was and skips the repaint, the selection event and
    // the macro record.
    if (Silent) {
        FSuspendPainting = false;
        return;
    }
    FPrevSelX = FCurX;
    FPrevSelY = FCurY;
    FOldCurX = TextLength(FCurY, FCurX, false, false);
    FSuspendPainting = false;
    Invalidate();
    if (OnSelectionChange)
        OnSelectionChange(this, false);
    if (FRecordMacro && FMacroHolder)
        FMacroHolder->AddItem(cmdSelectAll, 0, u"");
}

// Only stores the ends, so caret, repaint and events are left to the caller. The end column is
// exclusive: ax 4 with ALen 3 covers columns 4 to 6.
void TQXCustomMemo::SetLineSelection(int line, int ax, int ALen)
{
    FSelStartX = ax;
    FSelStartY = line;
    FSelEndX = ax + ALen;
    FSelEndY = line;
}

// Takes character offsets. bSilent spares only the repaint; SelectionChanged runs either way, and
// the caret is not set here.
void TQXCustomMemo::SetSelection(int Start, int len, bool bSilent)
{
    PosFromText(Start, FSelStartX, FSelStartY);
    FSelEndX = FSelStartX;
    FSelEndY = FSelStartY;
    FLines->GetXYFromCharPos(Start + len, FSelEndX, FSelEndY, true, Start);
    if (!bSilent)
        Invalidate();
    SelectionChanged();
}

void TQXCustomMemo::SetSelection2(int StartX, int StartY, int EndX, int EndY, bool bRedraw, bool bFind)
{
    FSelStartX = StartX;
    FSelStartY = StartY;
    FSelEndX = EndX;
    FSelEndY = EndY;
    if (bFind) {
        // The flag is raised just for the two caret setters, and its former value comes back, so a
        // caller that had already set it keeps it.
        const bool oldFindScroll = FFindScroll;
        FFindScroll = true;
        SetCurX(EndX);
        SetCurY(EndY);
        FFindScroll = oldFindScroll;
    } else {
        FCurX = EndX;
        FCurY = EndY;
    }
    FPrevSelX = FCurX;
    FPrevSelY = FCurY;
    if (bRedraw)
        Invalidate();
    SelectionChanged();
}

void TQXCustomMemo::SetColumnMode(bool Value)
{
    if (FColumnMode == Value)
        return;
    FColumnMode = Value;
    FColumnModeRelease = false;
    if (OnColumnModeChange)
        OnColumnModeChange(nullptr, Value);
    // The cell depends on the mode.
    ReapplyFonts();
    ResizeScrollBars(false, 0);
    Invalidate();
    ScrollCaretIntoView(true, true);
    ShowCaret(true);
}

// Gives the offset of the earlier end, whichever was the anchor. Copies are ordered, so the fields
// keep their direction.
int TQXCustomMemo::SelStart()
{
    if (FClosing)
        return 0;
    int x1 = FSelStartX, y1 = FSelStartY, x2 = FSelEndX, y2 = FSelEndY;
    OrderPoints(x1, y1, x2, y2, false);
    int pos = 0;
    FLines->GetCharPosFromXY(x1, y1, pos);
    return pos;
}

// Collapses the selection at the offset, so a length must be set after the start, not before.
void TQXCustomMemo::SetSelStart(int Value)
{
    PosFromText(Value, FSelStartX, FSelStartY);
    FSelEndX = FSelStartX;
    FSelEndY = FSelStartY;
    Invalidate();
}

int TQXCustomMemo::SelLength()
{
    return GetSelectionLength(true, false);
}

// Moves only the end and counts from SelStart(): after SetSelStart(10), a length of 5 puts the end
// at offset 15.
void TQXCustomMemo::SetSelLength(int Value)
{
    PosFromText(SelStart() + Value, FSelEndX, FSelEndY);
    Invalidate();
}

int TQXCustomMemo::GetSelectionLength(bool bIncludeCRLF, bool bRealCRLF)
{
    if (FClosing)
        return 0;
    return FLines->SelectionLength(this, bIncludeCRLF, bRealCRLF);
}

std::u16string TQXCustomMemo::Selection()
{
    if (FClosing)
        return {};
    if (FColumnMode)
        return GetColumnSelText();
    if (FLines->Count() == 0 || !SelectionExists())
        return {};
    // Negative ends are corrected in the fields themselves, so reading the text can change the
    // stored selection.
    FSelStartX = std::max(FSelStartX, 0);
    FSelStartY = std::max(FSelStartY, 0);
    FSelEndX = std::max(FSelEndX, 0);
    FSelEndY = std::max(FSelEndY, 0);
    int x1 = FSelStartX, y1 = FSelStartY, x2 = FSelEndX, y2 = FSelEndY;
    OrderPoints(x1, y1, x2, y2, false);
    // The columns go over counted from 1 with the last one included: ends 2 and 5 on a row ask for
    // characters 3 to 5.
    return FLines->GetText(y1, y2, x1 + 1, x2, FBinaryMode, true, false, false);
}

void TQXCustomMemo::SetSelection(const std::u16string& Value)
{
    // Multi-caret pasting does not exist yet: with cursors the main selection takes the text.
    InsertText(Value, false);
}

// Fills the list with row ranges and returns the number of rows. Cursors on rows 1 to 1 and 4 to 6
// give "1=1" and "4=6" and the result 4. A row shared by two cursors counts twice.
int TQXCustomMemo::GetSelectionRanges(TElWideStringList& List)
{
    List.Clear();
    if (!CanCopy())
        return 0;
    if (FMultiEditMode && !FMultiCursorList.empty()) {
        int rows = 0;
        for (const TMultiCursorPos& c : FMultiCursorList) {
            List.Add(RangeEntry(c.aSelStartY, c.aSelEndY));
            rows += c.aSelEndY - c.aSelStartY + 1;
        }
        return rows;
    }
    const int first = std::min(FSelStartY, FSelEndY);
    const int last = std::max(FSelStartY, FSelEndY);
    List.Add(RangeEntry(first, last));
    return last - first + 1;
}

void TQXCustomMemo::SelectCaretLine()
{
    const int row = FCurY;
    FSelStartX = 0;
    FSelStartY = row;
    // Ending at column 0 of the next row takes the line break in; the last row has no next one and
    // ends at its own length.
    if (row + 1 < FLines->Count()) {
        FSelEndX = 0;
        FSelEndY = row + 1;
    } else {
        FSelEndX = GetLineLength(row);
        FSelEndY = row;
    }
    // The caret must stand at the end before ExpandSelection, which copies the caret into the
    // moving end.
    SetCurY(FSelEndY);
    SetCurX(FSelEndX);
    FLetRefresh = true;
    ExpandSelection(false, true, false, true);
}

void TQXCustomMemo::SetEmptyColumnBlock(int vx, int StartLine, int EndLine)
{
    if (!FColumnMode)
        return;
    const int oldCurX = FCurX;
    // A caret kept in the text stays within its row: a row cut anew may be shorter now.
    auto at = [this, vx](int row) {
        const int x = ToRealCursorPos(row, vx);
        return CaretConfinedToText() ? std::min(x, FLines->GetLineLength(row)) : x;
    };
    FSelStartX = at(StartLine);
    FSelStartY = StartLine;
    FSelEndX = at(EndLine);
    FSelEndY = EndLine;
    FPrevSelX = oldCurX;
    FPrevSelY = EndLine;
    FCurX = FSelEndX;
    FCurY = FSelEndY;
}

// Orders the fields themselves, so which end was the anchor is lost, and the caret goes to the
// later end.
void TQXMemo::OrderSelection()
{
    OrderPoints(FSelStartX, FSelStartY, FSelEndX, FSelEndY, false);
    SetTextCursor(FSelEndX, FSelEndY, false);
}
