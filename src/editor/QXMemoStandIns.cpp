// Least stand-ins for operations that other areas of the control build and that the
// caret, selection, document, message and editing code already call: repaint requests,
// bracket enclosing, pasting, the highlighter's row states, column blocks,
// copying and the offset query.
// Each does only what its callers need and goes when the full version lands.
#include "editor/QXMemo.h"

#include "editor/EditorClipboard.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <mutex>

// --- repaint and syntax states ---------------------------------------------------------

void TQXCustomMemo::UpdateLineAndBraces(int oldline, int newline, bool bChange)
{
    // Until brackets are matched only the caret rows are repainted, so that the current-line
    // band leaves the row the caret left.
    if (FClosing || FHexView || oldline == newline)
        return;
    for (int row : {oldline, newline}) {
        if (row < 0)
            continue;
        if (bChange)
            InvalidateLine(row);
        else
            RedrawLine(row);
    }
}

void TQXCustomMemo::UpdateRegion(int, bool, bool)
{
    SetUpdateFolding(true);
}

bool TQXCustomMemo::UpdateTagPosData(int)
{
    return false;
}

// --- enclosing, column blocks and the clipboard ---------------------------------------------

bool TQXCustomMemo::EncloseSelection(char16_t)
{
    return false;
}

// A column block becomes one insertion per block row at the block's left column.
void TQXCustomMemo::SetColSelText(const std::u16string& AText, bool, bool)
{
    InsertSelection(AText);
}

void TQXCustomMemo::DeleteColSelection(bool bRepaint, bool bUndo, bool, bool)
{
    DeleteSelection(bRepaint, bUndo);
}

std::u16string TQXCustomMemo::CopyToClipboard()
{
    int sx, sy, ex, ey;
    OrderedSelection(sx, sy, ex, ey);
    std::u16string text = TextBetween(sx, sy, ex, ey);
    if (text.empty() && FCopyLineToClipboard && FCurY < FLines->Count()) {
        int rows = 0;
        text = FLines->GetUnwrappedLine(FCurY, rows) + std::u16string(u"\0\0\0\x01", 4);
    }
    if (FClipboard != nullptr && !text.empty())
        FClipboard->SetText(text);
    return text;
}

void TQXCustomMemo::PasteFromClipboard(bool) {}

// --- queries -----------------------------------------------------------------------------------

void TQXCustomMemo::PosFromText(int TextPos, int& x, int& y)
{
    FLines->GetXYFromCharPos(TextPos, x, y, false, 0);
}

std::u16string TQXCustomMemo::GetColumnSelText()
{
    int vx1 = FromRealCursorPos(FSelStartY, FSelStartX), y1 = FSelStartY;
    int vx2 = FromRealCursorPos(FSelEndY, FSelEndX), y2 = FSelEndY;
    OrderPoints(vx1, y1, vx2, y2, true);
    std::u16string text;
    for (int row = std::max(y1, 0); row <= y2 && row < FLines->Count(); ++row) {
        const std::u16string_view s = FLines->View(row);
        const auto from = std::min(static_cast<std::size_t>(ToRealCursorPos(row, vx1)), s.size());
        const auto to = std::min(static_cast<std::size_t>(ToRealCursorPos(row, vx2)), s.size());
        if (row > y1)
            text += u"\r\n";
        text += s.substr(from, to > from ? to - from : 0);
    }
    return text;
}
