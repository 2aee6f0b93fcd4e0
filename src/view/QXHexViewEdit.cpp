// The hex view's caret, selection and edits. Every change goes through the editor's own
// editing operations at the text position of the caret's unit, so undo records them as
// usual; the view keeps the unit count in step by the units each edit added or removed.
#include "view/HexEditRules.h"
#include "view/QXHexView.h"

#include "editor/MemoCaretState.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndoLineCommands.h"
#include "textbuf/QXMemoUndoLines.h"

#include <algorithm>

using namespace zelvo::hexedit;

int TQXHexView::UnitCount() const
{
    return FHost.Lines().TotalHexCount();
}

// The caret onto a unit offset, kept to the data; without bSelect the anchor follows.
void TQXHexView::PlaceCaret(int Offset, bool bSelect)
{
    MatchCellsToDocument();
    const int W = FBytesPerRow;
    Offset = std::clamp(Offset, 0, std::max(UnitCount(), 0));
    FAnsiCurY = Offset / W;
    FAnsiCurX = Offset % W;
    FHexCurX = AnsiXToHexX(FAnsiCurX);
    FSelEndY = FAnsiCurY;
    FSelEndX = FAnsiCurX;
    if (!bSelect) {
        FSelStartY = FSelEndY;
        FSelStartX = FSelEndX;
    }
    FLetInvalidate = true;
    FHost.Invalidate();
}

void TQXHexView::MemoCaretTo(int Offset)
{
    int x = 0;
    int y = 0;
    FHost.Lines().GetTextPosFromHexPos(Offset, x, y, Binary());
    FHost.SetCursor(x, y);
}

int TQXHexView::CharValueAtCursor()
{
    TPoint walk{-1, -1};
    int outPos = 0;
    const int units = FHost.Lines().GetHexBuffer(FScratch, FAnsiCurY * FBytesPerRow + 1, FBytesPerRow, outPos,
                                                 walk, FHexChars, FTextAsAscii);
    FCurrentTextString.assign(FScratch, static_cast<std::size_t>(outPos), static_cast<std::size_t>(units));
    return CharValueAt(FCurrentTextString, FAnsiCurX);
}

int TQXHexView::GetSelectionLength() const
{
    return SelectionRange(FSelStartY, FSelStartX, FSelEndY, FSelEndX, FBytesPerRow).length;
}

void TQXHexView::SelectUnits(int Anchor, int End)
{
    PlaceCaret(Anchor, false);
    PlaceCaret(End, true);
}

void TQXHexView::SetActiveArea(bool bHexArea)
{
    FAnsiActive = !bHexArea;
}

void TQXHexView::MoveCaretLeft(bool bSelect)
{
    const int offset = CaretAddress();
    if (offset > 0)
        PlaceCaret(offset - 1, bSelect);
    else if (!bSelect)
        PlaceCaret(0, false);
    Moved();
}

void TQXHexView::MoveCaretRight(bool bSelect, int Count)
{
    const int W = FBytesPerRow;
    const int offset = std::min(CaretAddress() + Count, UnitCount());
    const int row = offset / W;
    PlaceCaret(row * W + ClampToData(row, offset % W, UnitCount(), W, FHost.Overwrite()), bSelect);
    Moved();
}

void TQXHexView::MoveToBeginOfLine(bool bSelect)
{
    PlaceCaret(FAnsiCurY * FBytesPerRow, bSelect);
    Moved();
}

void TQXHexView::MoveToEndOfLine(bool bSelect)
{
    // With bSelect the moving end may stand one past the row's last unit; the caret column
    // goes with it.
    const int column = EndOfLineColumn(FAnsiCurY, UnitCount(), FBytesPerRow, bSelect);
    const int anchorY = FSelStartY;
    const int anchorX = FSelStartX;
    FAnsiCurX = column;
    FHexCurX = AnsiXToHexX(std::min(column, FBytesPerRow - 1));
    FSelEndY = FAnsiCurY;
    FSelEndX = column;
    if (!bSelect) {
        FSelStartY = FSelEndY;
        FSelStartX = FSelEndX;
    } else {
        FSelStartY = anchorY;
        FSelStartX = anchorX;
    }
    FLetInvalidate = true;
    FHost.Invalidate();
    Moved();
}

void TQXHexView::SetMemoSelection()
{
    const UnitRange r = SelectionRange(FSelStartY, FSelStartX, FSelEndY, FSelEndX, FBytesPerRow);
    if (r.length == 0) {
        MemoCaretTo(CaretAddress());
        return;
    }
    int sx = 0, sy = 0, ex = 0, ey = 0;
    FHost.Lines().GetTextPosFromHexPos(r.start, sx, sy, Binary());
    FHost.Lines().GetTextPosFromHexPos(r.start + r.length, ex, ey, Binary());
    FHost.SetSelection(sx, sy, ex, ey);
}

// A text document's units always take four digits, also before the first paint.
void TQXHexView::MatchCellsToDocument()
{
    if (!Binary() && FHexChars != 4)
        SetHexChars(4);
}

void TQXHexView::HexKeyPress(char16_t& Key)
{
    MatchCellsToDocument();
    if (Key < 32 || Key == 127)
        return;
    // A read-only document takes no hex edit at all: the editor's overwrite would not ask.
    if (FHost.ReadOnly()) {
        Key = 0;
        return;
    }
    const bool overwrite = FHost.Overwrite();
    if (GetSelectionLength() > 0) {
        const UnitRange r = SelectionRange(FSelStartY, FSelStartX, FSelEndY, FSelEndX, FBytesPerRow);
        if (overwrite) {
            PlaceCaret(CaretAddress(), false);
        } else {
            SetMemoSelection();
            FHost.DeleteSelection(false);
            FHost.Lines().SetTotalHexCount(UnitCount() - r.length);
            PlaceCaret(r.start, false);
        }
    }
    MemoCaretTo(CaretAddress());
    if (FAnsiActive) {
        if (overwrite) {
            FHost.OverwriteChar(Key);
        } else {
            FHost.InsertChar(Key);
            FHost.Lines().SetTotalHexCount(UnitCount() + 1);
        }
        MoveCaretRight(false);
        return;
    }
    const DigitTyping t = TypeHexDigit({Binary(), FHexChars}, Key, FHexCurX, CharValueAtCursor(), overwrite);
    if (t.op == DigitOp::None) {
        Key = 0;
        return;
    }
    if (t.op == DigitOp::Overwrite) {
        FHost.OverwriteChar(t.value);
    } else {
        FHost.InsertChar(t.value);
        FHost.Lines().SetTotalHexCount(UnitCount() + 1);
    }
    if (t.nextUnit) {
        MoveCaretRight(false);
    } else {
        ++FHexCurX;
        FLetInvalidate = true;
        FHost.Invalidate();
        HexUpdateCaret(true);
    }
}

void TQXHexView::DeleteAtCursor()
{
    MatchCellsToDocument();
    if (FHost.ReadOnly())
        return;
    const int unit = CharValueAtCursor();
    if (unit < 0)
        return;
    const bool lineBreak = !Binary() && (unit == 10 || unit == 12 || unit == 13);
    if (!lineBreak && !FAnsiActive && !FirstDigit({Binary(), FHexChars}, FHexCurX))
        return;
    MemoCaretTo(CaretAddress());
    FHost.DeleteChar();
    FHost.Lines().SetTotalHexCount(UnitCount() - 1);
    PlaceCaret(CaretAddress(), false);
}

void TQXHexView::BackspaceAtCursor()
{
    // Nothing lies before offset 0.
    if (CaretAddress() == 0)
        return;
    MoveCaretLeft(false);
    DeleteAtCursor();
}

zelvo::hexcopy::Selection TQXHexView::CopySource()
{
    zelvo::hexcopy::Selection s;
    const UnitRange r = SelectionRange(FSelStartY, FSelStartX, FSelEndY, FSelEndX, FBytesPerRow);
    const int W = FBytesPerRow;
    const int end = std::min(r.start + r.length, UnitCount());
    TPoint walk{-1, -1};
    std::u16string text;
    for (int row = r.start / W; row * W < end; ++row) {
        int outPos = 0;
        const int units =
            FHost.Lines().GetHexBuffer(text, row * W + 1, W, outPos, walk, FHexChars, FTextAsAscii);
        const int ansiStart = outPos - 1 - W;
        for (int x = 0; x < units; ++x) {
            const int pos = row * W + x;
            if (pos < r.start || pos >= end)
                continue;
            s.units += text[static_cast<std::size_t>(outPos + x)];
            s.chars += text[static_cast<std::size_t>(ansiStart + x)];
        }
        if (units < W)
            break;
    }
    s.firstOffset = r.start;
    s.bytesPerRow = W;
    s.hexChars = FHexChars;
    s.binary = Binary();
    s.ascii = FTextAsAscii;
    s.ruler = FRulerString;
    return s;
}

void TQXHexView::AddHexEditMarker()
{
    // Every step that can be undone stays so across the switch, also in a document saved
    // since: the marker tells undo to switch back before it reaches them.
    TQXUndoList& list = FHost.UndoList();
    if (list.Pos() >= list.Count())
        return;
    const bool modified = FHost.Modified();
    auto record = std::make_unique<TEnterHexEditUndo>();
    const MemoCaretState& c = FHost.CaretState();
    record->SetUndoData(FHost.UndoView(), c.FCurX, c.FCurY, c.FCurX, c.FCurY, u"", false);
    list.Add(std::move(record));
    // The same text in another form: a saved document stays saved.
    if (!modified)
        list.SetSavePosIndex(0);
}

void TQXHexView::HexEditBegin()
{
    FTextMode.FTextModeEncoding = FHost.Lines().SaveFormat().FCodePage;
    FTextMode.FTextModeEncodingBOM = FHost.UseBOM();
    FTextMode.FTextModeWordWrap = FHost.WordWrap();
    FTextMode.FTextModeFileTimeStamp = FHost.Lines().FileDateTime();
    AddHexEditMarker();
}

void TQXHexView::HexEditEnd()
{
    AddHexEditMarker();
}
