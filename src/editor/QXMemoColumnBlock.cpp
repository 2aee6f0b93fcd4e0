// Column blocks: the rectangle of visual columns (TABs expanded) between the selection's
// anchor and moving end. Text put into it row by row, its removal, its text, and the two
// records that take both back.
//
// Each row finds its own char index for a visual column (ToRealCursorPos); beyond a row's
// end every column counts one char, so a short row is filled with spaces before text goes
// in behind it. An index that would split a surrogate pair is moved to the pair's start.
#include "editor/QXMemo.h"

#include "editor/QXMemoEditScope.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndoColumns.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using zelvo::ColumnBlock;

namespace {

int OutOfPair(std::u16string_view row, int i)
{
    const auto n = static_cast<int>(row.size());
    if (i > 0 && i < n && U16_IS_TRAIL(row[static_cast<size_t>(i)]) &&
        U16_IS_LEAD(row[static_cast<size_t>(i - 1)]))
        return i - 1;
    return i;
}

// The units of the char that starts at i (a surrogate pair is one char).
int CharUnits(std::u16string_view row, int i)
{
    const auto n = static_cast<int>(row.size());
    return i + 1 < n && U16_IS_LEAD(row[static_cast<size_t>(i)]) &&
                   U16_IS_TRAIL(row[static_cast<size_t>(i + 1)])
               ? 2
               : 1;
}

// Where the rows of a block begin in their lines, row after row from the block's top, for
// the column records, which replay lines: a line longer than the forced wrap width is cut
// into rows. Each row is told the length the row above has with the block's chars in it.
class BlockRowStarts {
public:
    BlockRowStarts(const TQXMemoStrings& Rows, int Top) : rows_(Rows), top_(Top)
    {
        for (int r = Top; r > 0 && r < Rows.Count() && Rows.GetWrapped(r); --r)
            start_ += Rows.GetLineLength(r - 1);
    }
    // Row y, the row after the one asked last (the top first): whether it continues the line
    // of the row above, and where in its line it begins.
    std::pair<bool, int> Next(int y)
    {
        const bool sameLine = y > top_ && y < rows_.Count() && rows_.GetWrapped(y);
        if (y > top_)
            start_ = sameLine ? start_ + aboveLength_ : 0;
        return {sameLine, start_};
    }
    // The length of the row just asked with the block's chars in it.
    void Done(int Length) { aboveLength_ = Length; }

private:
    const TQXMemoStrings& rows_;
    int top_;
    int start_ = 0;
    int aboveLength_ = 0;
};

// The lines of a block text. Every kind of line break separates rows (text from other
// programs brings LF alone): a break left inside a row would become a line of its own when
// the file is saved. A break that ends the text adds no line.
std::vector<std::u16string> BlockLines(std::u16string_view t)
{
    std::vector<std::u16string> lines(1);
    for (size_t i = 0; i < t.size(); ++i) {
        const char16_t c = t[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n')
                ++i;
            if (i + 1 < t.size())
                lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

} // namespace

// --- the block of the selection -----------------------------------------------------------------

ColumnBlock TQXCustomMemo::ColumnSelectionBlock()
{
    int vx1 = FromRealCursorPos(FSelStartY, FSelStartX), y1 = FSelStartY;
    int vx2 = FromRealCursorPos(FSelEndY, FSelEndX), y2 = FSelEndY;
    OrderPoints(vx1, y1, vx2, y2, true);
    return {vx1, y1, vx2, y2};
}

void TQXCustomMemo::SelectColumnBlock(const ColumnBlock& Block)
{
    FSelStartX = ToRealCursorPos(Block.Top, Block.Left);
    FSelStartY = Block.Top;
    FSelEndX = ToRealCursorPos(Block.Bottom, Block.Right);
    FSelEndY = Block.Bottom;
}

std::u16string TQXCustomMemo::GetColLineText(int AStartX, int AStartY, int AEndY, int AStringLen)
{
    std::u16string text;
    const int from = std::max(AStartX - 1, 0);
    const int len = std::max(AStringLen, 0);
    text.reserve(static_cast<size_t>(std::max(AEndY - AStartY + 1, 0)) * static_cast<size_t>(len) + 200);
    for (int y = AStartY; y <= AEndY; ++y) {
        const std::u16string row = FLines->GetTabExpanded(y);
        if (static_cast<int>(row.size()) > from)
            text += row.substr(static_cast<size_t>(from), static_cast<size_t>(len));
        text += u'\r';
    }
    return text;
}

std::u16string TQXCustomMemo::GetColumnSelText()
{
    if (FClosing || FLines->Count() == 0 || !SelectionExists())
        return {};
    const ColumnBlock b = ColumnSelectionBlock();
    std::u16string text;
    const int last = FLines->Count() - 1;
    for (int row = std::max(b.Top, 0); row <= std::min(b.Bottom, last); ++row) {
        const std::u16string_view s = FLines->View(row);
        const int a = ToRealCursorPos(row, b.Left);
        const int e = ToRealCursorPos(row, b.Right);
        const auto from = std::min(static_cast<size_t>(std::max(a, 0)), s.size());
        const auto to = std::min(static_cast<size_t>(std::max(e, 0)), s.size());
        std::u16string part(s.substr(from, to > from ? to - from : 0));
        // Each row of a block over several rows is as wide as the block on it.
        if (b.Top != b.Bottom && static_cast<int>(part.size()) < e - a)
            part.resize(static_cast<size_t>(e - a), u' ');
        if (row > b.Top)
            text += u"\r\n";
        text += part;
    }
    return text;
}

// --- removing a block ------------------------------------------------------------------------------

void TQXCustomMemo::DeleteColSelection(bool bRepaint, bool bUndo, bool bDelChar, bool bBackSpace)
{
    DeleteColumnBlock(ColumnSelectionBlock(), bRepaint, bUndo, bDelChar, bBackSpace);
}

std::u16string TQXCustomMemo::DeleteColumnBlock(const ColumnBlock& Block, bool bRepaint, bool bUndo,
                                                bool bDelChar, bool bBackSpace)
{
    std::u16string removed;
    // Over soft-wrapped rows a block's rows are not lines: nothing is removed.
    if (!CanEdit() || FWordWrap || FSyncEdit || FReadOnly)
        return removed;
    int vx1 = Block.Left, sy = Block.Top, vx2 = Block.Right, ey = Block.Bottom;
    OrderPoints(vx1, sy, vx2, ey, true);
    // A zero-width block deletes one char per row; left of column 0 there is none.
    if (!(bDelChar || vx1 != vx2) || (bDelChar && bBackSpace && vx1 <= 0))
        return removed;
    const int last = FLines->Count() - 1;
    if (last < 0) {
        FSelStartX = FSelStartY = FSelEndX = FSelEndY = 0;
        return removed;
    }
    sy = std::max(sy, 0);
    ey = std::min(ey, last);
    if (sy > ey)
        return removed;

    const int caretVx = FromRealCursorPos(FCurY, FCurX), caretY = FCurY;
    int vxn = bBackSpace && bDelChar ? 0 : vx1;
    ClearSelection(true);
    bool changed = false;
    {
        zelvo::HaltThreadScope halt(*this);
        zelvo::DetachLinesScope detach(*this);
        BlockRowStarts starts(*FLines, sy);
        for (int y = sy; y <= ey; ++y) {
            const std::u16string row = FLines->Get(y);
            const auto len = static_cast<int>(row.size());
            const auto [sameLine, lineStart] = starts.Next(y);
            starts.Done(len);
            int from = 0, to = 0;
            if (bDelChar && bBackSpace) {
                const int i = ToRealCursorPos(y, vx1) - 1;
                if (i >= 0 && i < len) {
                    from = OutOfPair(row, i);
                    to = from + CharUnits(row, from);
                }
                vxn = std::max(vxn, FromRealCursorPos(y, i >= 0 && i < len ? from : std::max(i, 0)));
            } else if (bDelChar) {
                from = OutOfPair(row, ToRealCursorPos(y, vx1));
                if (from < len)
                    to = from + CharUnits(row, from);
            } else {
                from = OutOfPair(row, ToRealCursorPos(y, vx1));
                to = std::min(OutOfPair(row, ToRealCursorPos(y, vx2)), len);
            }
            if (from >= len || to <= from) {
                zelvo::AppendUntouchedColumnRow(removed, sameLine);
                continue;
            }
            zelvo::AppendColumnRow(
                removed, sameLine, lineStart + from,
                std::u16string_view(row).substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
            FLines->DeleteAt(y, from + 1, to - from);
            ChangeLineHistory(y);
            changed = true;
        }
    }

    FCurY = ey;
    FCurX = ToRealCursorPos(ey, vxn);
    if (changed)
        ClearLineStylesFrom(sy);
    UpdateRegion(ey, true, true);
    SelectionChanged();
    if (bRepaint && FLetRefresh)
        Invalidate();
    if (FColumnMode)
        SetEmptyColumnBlock(vxn, sy, ey);
    else
        ClearSelection(false);
    FOldCurX = TextLength(FCurY, FCurX, false, false);
    if (bRepaint)
        ScrollCaretIntoView(true, true);

    // Nothing removed from any row leaves nothing to undo.
    if (bUndo && changed) {
        zelvo::LineUndoHost* view = UndoView();
        auto record = TUndo::Create<TColDeleteBufUndo>(view, caretVx, caretY, vxn, ey, removed, true);
        record->SetSelection(view, vx1, sy, vx2, ey);
        record->FDragDrop = FSetDropUndo;
        record->FUndoDelChar = bDelChar;
        record->FUndoBackspace = bBackSpace;
        FUndoList->Add(std::move(record));
    }
    // A removal that is an edit of its own lays a line cut at the forced width out again, as
    // any other edit of it is (a put into the block removes first and lays its lines out once
    // it has put); the record already holds its places as lines. The block keeps its rows.
    if (FForceWrap && changed && bUndo) {
        InvalidateWrap(sy, ey, false, false);
        FCurY = std::min(ey, FLines->Count() - 1);
        FCurX = ToRealCursorPos(FCurY, vxn);
        if (FColumnMode)
            SetEmptyColumnBlock(vxn, std::min(sy, FCurY), FCurY);
        FOldCurX = TextLength(FCurY, FCurX, false, false);
        if (bRepaint && FLetRefresh)
            Invalidate();
    }
    return removed;
}

// --- putting text into a block ----------------------------------------------------------------------

void TQXCustomMemo::SetColSelText(const std::u16string& AValue, bool bAllColumns, bool bUndo, bool bSelect,
                                  bool bPaste, bool bDropMoveText)
{
    if (FSyncEdit || FWordWrap)
        return;
    PutColumnText(AValue, ColumnSelectionBlock(), bAllColumns, bUndo, bSelect, bPaste, bDropMoveText);
}

void TQXCustomMemo::PutColumnText(const std::u16string& AValue, const ColumnBlock& Block, bool bAllColumns,
                                  bool bUndo, bool bSelect, bool bPaste, bool bDropMoveText)
{
    if (FSyncEdit || FWordWrap || FReadOnly || !CanEdit() || FLines->Count() == 0)
        return;
    FOffsetScrollMode = osmNotAllow;

    int vx1 = Block.Left, sy = Block.Top, vx2 = Block.Right, ey = Block.Bottom;
    OrderPoints(vx1, sy, vx2, ey, true);
    // A text that starts with a TAB typed where TABs become spaces: every TAB becomes the
    // spaces to the next tab stop after the column the text goes to.
    std::u16string t = AValue;
    if (FTabAsSpaces && !bPaste && !t.empty() && t.front() == u'\t') {
        const int tab = std::max(FTabSize, 1);
        const int column = vx1 == vx2 && sy == ey ? FromRealCursorPos(FCurY, FCurX) : vx1;
        const std::u16string spaces(static_cast<size_t>(tab - column % tab), u' ');
        std::u16string converted;
        for (char16_t c : t) {
            if (c == u'\t')
                converted += spaces;
            else
                converted += c;
        }
        t = std::move(converted);
    }
    const std::vector<std::u16string> lines = BlockLines(t);
    const auto k = static_cast<int>(lines.size());
    // A block over several rows becomes as high as the text has lines.
    if (sy != ey && !(k == 1 && bAllColumns) && ey - sy + 1 != k) {
        const int lower = std::max(FSelStartY, FSelEndY);
        (FSelStartY > FSelEndY ? FSelStartY : FSelEndY) = sy + k - 1;
        if (FCurY == lower) {
            const int caretVx = FromRealCursorPos(FCurY, FCurX);
            FCurY = sy + k - 1;
            FCurX = ToRealCursorPos(FCurY, caretVx);
        }
        ey = sy + k - 1;
    }
    const int anchorVx = FromRealCursorPos(FSelStartY, FSelStartX);

    zelvo::HaltThreadScope halt(*this);
    const bool replacing = vx1 != vx2;
    const std::u16string old = replacing ? GetColLineText(vx1 + 1, sy, ey, vx2 - vx1) : t;
    if (vx1 == vx2 && sy == ey) {
        vx1 = vx2 = FromRealCursorPos(FCurY, FCurX);
        sy = ey = FCurY;
    }
    const std::u16string removed = DeleteColumnBlock({vx1, sy, vx2, ey}, false, false, false, false);
    ClearLineStylesFrom(sy);

    std::u16string inserted, unicode;
    int addedLines = 0;
    bool addedTrailingSpaces = false;
    BlockRowStarts starts(*FLines, sy);
    // Puts text into row y at visual column vx1 (rows from sy down, one after another); the
    // char index where it went.
    auto putRow = [&](int y, const std::u16string& text) {
        if (y >= FLines->Count()) {
            FLines->DoAdd(u"");
            ++addedLines;
        }
        const auto [sameLine, lineStart] = starts.Next(y);
        const std::u16string row = FLines->Get(y);
        const int c = OutOfPair(row, ToRealCursorPos(y, vx1));
        std::u16string put = text;
        int at = c;
        if (static_cast<int>(row.size()) < c) {
            put.insert(0, static_cast<size_t>(c) - row.size(), u' ');
            at = static_cast<int>(row.size());
            addedTrailingSpaces = true;
        }
        FLines->InsertAt(y, put, at + 1);
        ChangeLineHistory(y);
        starts.Done(static_cast<int>(row.size() + put.size()));
        zelvo::AppendColumnRow(inserted, sameLine, lineStart + at, put);
        unicode += put + u"\r\n";
        return c;
    };

    int e = vx1;
    int lastRow = sy;
    if (k > 1 || sy != ey || bAllColumns) {
        zelvo::DetachLinesScope detach(*this);
        std::vector<std::u16string> texts;
        if (bAllColumns) {
            texts.assign(static_cast<size_t>(ey - sy + 1), lines.front());
        } else {
            ClearSelection(false);
            texts = lines;
        }
        size_t w = 0;
        for (const std::u16string& s : texts)
            w = std::max(w, s.size());
        int c = 0;
        for (size_t j = 0; j < texts.size(); ++j)
            c = putRow(sy + static_cast<int>(j), texts[j]);
        lastRow = sy + static_cast<int>(texts.size()) - 1;
        e = FromRealCursorPos(lastRow, c + static_cast<int>(w));
        detach.Attach();
        UpdateRegion(sy, true, true);
        if (!FPasteDoNotMoveCursor) {
            FCurY = sy;
            FCurX = ToRealCursorPos(sy, e);
        }
    } else {
        const std::u16string& line = lines.front();
        const int c = putRow(sy, line);
        e = FromRealCursorPos(sy, c + static_cast<int>(line.size()));
        if (!FPasteDoNotMoveCursor) {
            FCurY = sy;
            FCurX = c + static_cast<int>(line.size());
        }
        UpdateRegion(sy, false, true);
    }
    FCurY = std::clamp(FCurY, 0, FLines->Count() - 1);
    // The block's ends as the rows hold them now, for the selection that takes it in.
    int selStartX = bSelect ? ToRealCursorPos(sy, anchorVx) : 0;
    int selStartY = sy;
    int selEndX = bSelect ? ToRealCursorPos(lastRow, e) : 0;
    int selEndY = lastRow;
    // The record names lines, taken from the rows as the put left them: laying a line out
    // again below takes away a continuation row the replacement emptied, and the block's first
    // row would then be the next line's, where undo would put the replaced chars back.
    std::unique_ptr<zelvo::ColumnPutUndo> record;
    if (bUndo) {
        zelvo::LineUndoHost* view = UndoView();
        if (replacing) {
            auto replace = TUndo::Create<TColReplaceUndo>(view, anchorVx, sy, e, ey, old, true);
            replace->FCString = t;
            replace->FRemoved = removed;
            record = std::move(replace);
        } else {
            auto paste = TUndo::Create<TColPasteUndo>(view, anchorVx, sy, e, ey, t, true);
            paste->FDragDrop = bDropMoveText;
            record = std::move(paste);
        }
        record->SetSelection(view, vx1, sy, vx2, ey);
        record->FUnicodeText = unicode;
        record->FInserted = inserted;
        record->FAddedLines = addedLines;
        record->FAllColumns = bAllColumns;
        record->FAddedTrailingSpaces = addedTrailingSpaces;
        record->SetActionText(t);
    }
    // A row of a line longer than the forced width may have grown past it: the line is laid
    // out again, as any other edit of it is, and the block's ends go with their text into
    // the rows it is cut into now; a line that grew past it with no wrap on switches forced
    // wrap on first, as typing does.
    StartForcedWrapForLongRows(sy, lastRow);
    if (FForceWrap) {
        const int top = GetWrapStartLine(sy);
        int startOffset = 0, endOffset = 0;
        TextOffset(selStartX, selStartY, startOffset, top);
        TextOffset(selEndX, selEndY, endOffset, top);
        InvalidateWrap(sy, lastRow, false, false);
        LinePosFromOffset(startOffset, top, selStartY, selStartX);
        LinePosFromOffset(endOffset, top, selEndY, selEndX);
    }

    if (!FSelectionDrag)
        ClearSelection(false);
    FOldCurX = TextLength(FCurY, FCurX, false, false);

    if (record)
        FUndoList->Add(std::move(record));

    if (bSelect) {
        FSelStartX = selStartX;
        FSelStartY = selStartY;
        FSelEndY = selEndY;
        FSelEndX = selEndX;
        FCurX = FSelEndX;
        FCurY = FSelEndY;
    } else if (!FSelectionDrag && bAllColumns) {
        // Typing goes on in every row of the block.
        SetEmptyColumnBlock(e == vx1 ? e + 1 : e, sy, std::min(ey, FLines->Count() - 1));
    }
    if (FLetRefresh)
        Invalidate();
    ScrollCaretIntoView(true, true);
}
