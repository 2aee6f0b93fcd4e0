#include "textbuf/QXMemoUndoLines.h"

#include "textbuf/HeldLines.h"
#include "textbuf/LineRewrite.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

using zelvo::LineUndoHost;

namespace {

LineUndoHost& ViewOf(zelvo::UndoHost* memo)
{
    auto* view = dynamic_cast<LineUndoHost*>(memo);
    if (view == nullptr)
        throw std::logic_error("the editor cannot replay line and selection records");
    return *view;
}

// Fills row `y` with spaces up to column `x`; the row's length before the fill.
int FillRowTo(LineUndoHost& view, int x, int y)
{
    if (y < 0 || y >= view.RowCount())
        return 0;
    const std::u16string row = view.Row(y);
    const int len = static_cast<int>(row.size());
    if (len < x)
        view.Put(y, row + std::u16string(static_cast<size_t>(x - len), u' '));
    return len;
}

// A paste undo or redo never leaves behind the spaces its own fill put on the caret row:
// the trailing blanks beyond `keep` chars go (blanks that were there before stay).
void CutFill(LineUndoHost& view, int keep)
{
    if (view.WordOrForceWrap() || view.NotepadCursor())
        return;
    const int y = view.CurY();
    if (y < 0 || y >= view.RowCount())
        return;
    std::u16string row = view.Row(y);
    size_t n = row.size();
    while (n > static_cast<size_t>(std::max(keep, 0)) && row[n - 1] <= u' ')
        --n;
    if (n == row.size())
        return;
    row.resize(n);
    view.Put(y, row);
    if (view.CurX() > static_cast<int>(n))
        view.SetCurX(static_cast<int>(n));
}

// A selection rectangle from the record's stored copies, converted to rows afresh (the
// replay may have re-wrapped rows).
void WrappedRect(const TUndo& rec, LineUndoHost& view, int& sx, int& sy, int& ex, int& ey)
{
    sx = rec.FOldUndoSelStartX;
    sy = rec.FOldUndoSelStartY;
    ex = rec.FOldUndoSelEndX;
    ey = rec.FOldUndoSelEndY;
    view.GetWrappedPos(sx, sy);
    view.GetWrappedPos(ex, ey);
}

// A removed text in the column block form (rows ended by LF LF). A binary document's text
// is bytes, LF LF among them, and its deletions are streams: there the form says nothing.
bool IsBlockText(const std::u16string& text, const LineUndoHost& view)
{
    return !view.BinaryMode() && text.find(u"\n\n") != std::u16string::npos;
}

// The record's text goes in over the selection, and the text it replaced takes its place in
// the record: moved, not copied (a whole document is tens of megabytes). Should the insertion
// fail, the record keeps its text. Rows that only borrowed their chars leave the text that goes
// to the record as the lines the text blocks hold (held), not copied.
void PutSlotOverSelection(LineUndoHost& view, std::u16string& slot,
                          std::shared_ptr<const zelvo::HeldLines>& held)
{
    const auto text = std::make_shared<const std::u16string>(held ? held->Text() : std::move(slot));
    std::shared_ptr<const zelvo::HeldLines> replacedHeld = view.HoldSelText();
    std::u16string replaced = replacedHeld ? std::u16string() : view.SelText();
    try {
        view.ReplaceSelText(text, replaced, replacedHeld);
    } catch (...) {
        if (!held)
            slot = *text;
        throw;
    }
    slot = std::move(replaced);
    held = std::move(replacedHeld);
}

} // namespace

const TUndoClass TDeleteLineUndo::ClassInfo{"TDeleteLineUndo", "TSelUndo", u"006",
                                            [] { return std::unique_ptr<TUndo>(new TDeleteLineUndo); }};
const TUndoClass TInsertLineUndo::ClassInfo{"TInsertLineUndo", "TUndo", u"009",
                                            [] { return std::unique_ptr<TUndo>(new TInsertLineUndo); }};
const TUndoClass TDeleteBufUndo::ClassInfo{"TDeleteBufUndo", "TSelUndo", u"023",
                                           [] { return std::unique_ptr<TUndo>(new TDeleteBufUndo); }};
const TUndoClass TPasteUndo::ClassInfo{"TPasteUndo", "TUndo", u"015",
                                       [] { return std::unique_ptr<TUndo>(new TPasteUndo); }};
const TUndoClass TReplaceUndo::ClassInfo{"TReplaceUndo", "TSelUndo", u"028",
                                         [] { return std::unique_ptr<TUndo>(new TReplaceUndo); }};
const TUndoClass TRemoveTrailingUndo::ClassInfo{"TRemoveTrailingUndo", "TSelUndo", u"027", [] {
                                                    return std::unique_ptr<TUndo>(new TRemoveTrailingUndo);
                                                }};

// --- TDeleteLineUndo -------------------------------------------------------------------

void TDeleteLineUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TDeleteLineUndo*>(&AItem))
        FEmptiedDocument = item->FEmptiedDocument;
}

void TDeleteLineUndo::PerformUndo()
{
    LineUndoHost& view = ViewOf(FMasterMemo);
    view.ClearSelection(false);
    // The record keeps the caret's column on the line; where the line wraps otherwise now,
    // that column can stand on a later row of it: the lines go back in front of its first.
    int row = FUndoCurY0;
    while (row > 0 && row < view.RowCount() && FMasterMemo->IsRowWrapped(row))
        --row;
    const bool intoEmptyDocument = row == 0 && view.RowCount() == 1 && view.Row(0).empty();
    // Lines that were the whole document go back without a break after them: the empty
    // row left behind was their last row.
    if (intoEmptyDocument && FEmptiedDocument) {
        view.SetTextCursor(0, 0, false);
        view.InsertText(FUndoText, false);
    } else if (FUndoText.find(u"\r\n") != std::u16string::npos) {
        // The lines go back in front of the row that now stands where they began; lines
        // that ended the document go back behind its last row (the caret the removal left
        // is on that row, and text put in at it would land above it).
        const int last = view.RowCount() - 1;
        if (row <= last) {
            view.SetTextCursor(0, row, false);
            view.InsertText(FUndoText + u"\r\n", false);
        } else {
            const int end = static_cast<int>(view.Row(last).size());
            view.SetTextCursor(end, last, false);
            view.SetCaretValues(end, last);
            view.InsertText(u"\r\n" + FUndoText, false);
        }
    } else {
        view.InsertLine(row, FUndoText);
    }
}

void TDeleteLineUndo::PerformRedo()
{
    LineUndoHost& view = ViewOf(FMasterMemo);
    // The rectangle ends at its last row's end; an empty last row would end at column 0,
    // which DeleteLine reads as a selection that stops before that row.
    if (FUndoSelStartY >= 0)
        view.SetSelectionValues(FUndoSelStartX, FUndoSelStartY, std::max(FUndoSelEndX, 1), FUndoSelEndY);
    else
        view.ClearSelection(false);
    view.DeleteLine(-1);
}

// --- TInsertLineUndo -------------------------------------------------------------------

void TInsertLineUndo::PerformUndo()
{
    LineUndoHost& view = ViewOf(FMasterMemo);
    view.SetCurY(FUndoCurY);
    view.ClearSelection(false);
    view.DeleteCurrentLine();
}

void TInsertLineUndo::PerformRedo()
{
    LineUndoHost& view = ViewOf(FMasterMemo);
    view.ClearSelection(false);
    view.InsertLine(FUndoCurY, FUndoText);
}

// --- TDeleteBufUndo --------------------------------------------------------------------

void TDeleteBufUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TDeleteBufUndo*>(&AItem))
        FDragDrop = item->FDragDrop;
}

void TDeleteBufUndo::PerformUndo()
{
    LineUndoHost& view = ViewOf(FMasterMemo);
    view.ClearSelection(false);
    view.SetSelectionValues(FUndoCurX, FUndoCurY, FUndoCurX, FUndoCurY);
    view.SetTextCursor(FUndoCurX, FUndoCurY, false);
    view.SetCaretValues(FUndoCurX, FUndoCurY); // where the text was, a caret stop or not
    if (!IsBlockText(FUnicodeText, view)) {
        if (!view.WordOrForceWrap())
            FillRowTo(view, FUndoSelStartX, FUndoSelStartY);
        view.InsertText(FUnicodeText, false);
    } else {
        // One segment per row, from the caret-after row down.
        size_t from = 0;
        for (int y = FUndoCurY; y <= FUndoCurY0 && from <= FUnicodeText.size(); ++y) {
            size_t at = FUnicodeText.find(u"\n\n", from);
            if (at == std::u16string::npos)
                at = FUnicodeText.size();
            const std::u16string segment = FUnicodeText.substr(from, at - from);
            from = at + 2;
            if (segment.empty() || y >= view.RowCount())
                continue;
            FillRowTo(view, FUndoSelStartX, y);
            std::u16string row = view.Row(y);
            row.insert(static_cast<size_t>(FUndoSelStartX), segment);
            view.Put(y, row);
            view.ChangeLineHistory(y);
        }
    }
    int sx, sy, ex, ey;
    WrappedRect(*this, view, sx, sy, ex, ey);
    view.SetSelectionValues(sx, sy, ex, ey);
    view.SetTextCursor(ex, ey, false);
}

void TDeleteBufUndo::PerformRedo()
{
    LineUndoHost& view = ViewOf(FMasterMemo);
    view.SetSelectionValues(FUndoSelStartX, FUndoSelStartY, FUndoSelEndX, FUndoSelEndY);
    if (IsBlockText(FUnicodeText, view))
        view.DeleteColSelection(true, true, false, false);
    else
        view.DeleteSelection(true, true, false, false);
}

// --- TPasteUndo ------------------------------------------------------------------------

void TPasteUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TPasteUndo*>(&AItem)) {
        FDragDrop = item->FDragDrop;
        FInsertAtBOL = item->FInsertAtBOL;
    }
}

void TPasteUndo::PerformUndo()
{
    LineUndoHost& view = ViewOf(FMasterMemo);
    const int sx = FInsertAtBOL ? 0 : FUndoCurX0;
    if (FUnicodeText.empty()) {
        view.SetTextCursor(sx, FUndoCurY0, false);
        return;
    }
    const int len = FillRowTo(view, sx, FUndoCurY0);
    view.SetSelectionValues(sx, FUndoCurY0, FUndoCurX, FUndoCurY);
    view.DeleteSelection(true, true, false, false);
    if (FExpandAbbreviation)
        view.ExitExpandClip();
    if (len < sx)
        CutFill(view, len);
}

void TPasteUndo::PerformRedo()
{
    LineUndoHost& view = ViewOf(FMasterMemo);
    view.ClearSelection(false);
    const int sx = FInsertAtBOL ? 0 : FUndoCurX0;
    view.SetSelectionValues(sx, FUndoCurY0, sx, FUndoCurY0);
    view.SetTextCursor(sx, FUndoCurY0, false);
    view.SetCaretValues(sx, FUndoCurY0); // where the text went, a caret stop or not
    view.InsertText(FUnicodeText, FInsertAtBOL);
}

// --- TReplaceUndo ----------------------------------------------------------------------

void TReplaceUndo::Assign(const TUndo& AItem, zelvo::UndoHost* AMemo)
{
    TSelUndo::Assign(AItem, AMemo);
    if (const auto* item = dynamic_cast<const TReplaceUndo*>(&AItem)) {
        FInsertAtBOL = item->FInsertAtBOL;
        FOverwriteReplace = item->FOverwriteReplace;
        FHeldText = item->FHeldText;
    }
}

std::u16string TReplaceUndo::HeldTextStart() const
{
    return FHeldText ? FHeldText->Prefix(17) : std::u16string();
}

// The inserted text (caret before .. caret after) is exchanged with the slot. The record
// keeps the exact span it inserted, so a replacement made at the start of the line is
// undone the same way: taking back the whole line would lose what followed the insertion.
void TReplaceUndo::PerformUndo()
{
    LineUndoHost& view = ViewOf(FMasterMemo);
    std::u16string& slot = Slot();
    if (slot.empty() && !FHeldText) {
        view.SetTextCursor(FUndoSelStartX, FUndoSelStartY, false);
        return;
    }
    FillRowTo(view, FUndoCurX0, FUndoCurY0);
    view.SetSelectionValues(FUndoCurX0, FUndoCurY0, FUndoCurX, FUndoCurY);
    // An empty span goes in at the caret: exactly where the replacement stood.
    view.SetCaretValues(FUndoCurX0, FUndoCurY0);
    PutSlotOverSelection(view, slot, FHeldText);
    if (FExpandAbbreviation)
        view.ExitExpandClip();
    SelectRectangle(FInsertAtBOL);
}

void TReplaceUndo::PerformRedo()
{
    LineUndoHost& view = ViewOf(FMasterMemo);
    view.ClearSelection(false);
    std::u16string& slot = Slot();
    view.SetSelectionValues(FUndoSelStartX, FUndoSelStartY, FUndoSelEndX, FUndoSelEndY);
    PutSlotOverSelection(view, slot, FHeldText);
}

void TReplaceUndo::SelectRectangle(bool bCaretAtStart)
{
    LineUndoHost& view = ViewOf(FMasterMemo);
    int sx, sy, ex, ey;
    WrappedRect(*this, view, sx, sy, ex, ey);
    if (FOverwriteReplace) {
        view.SetTextCursor(sx, sy, false);
        view.ClearSelection(true);
        return;
    }
    view.SetSelectionValues(sx, sy, ex, ey);
    if (bCaretAtStart)
        view.SetTextCursor(sx, sy, false);
    else
        view.SetTextCursor(ex, ey, false);
}

// --- TRemoveTrailingUndo ---------------------------------------------------------------

// The record names the line (at rest positions are lines): once word wrap is on, the
// blanks may end the line's last row or run over several of its rows.
void TRemoveTrailingUndo::PerformUndo()
{
    zelvo::LineRewrite lines(FMasterMemo);
    if (lines.Exists(FOldUndoCurY0))
        lines.Put(FOldUndoCurY0, lines.Text(FOldUndoCurY0) + FUndoText);
}

void TRemoveTrailingUndo::PerformRedo()
{
    zelvo::LineRewrite lines(FMasterMemo);
    if (!lines.Exists(FOldUndoCurY0))
        return;
    const std::u16string line = lines.Text(FOldUndoCurY0);
    if (line.ends_with(FUndoText))
        lines.Put(FOldUndoCurY0, line.substr(0, line.size() - FUndoText.size()));
}
