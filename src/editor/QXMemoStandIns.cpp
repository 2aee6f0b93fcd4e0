// Least stand-ins for operations that other areas of the control build and that the
// caret, selection, document, message and editing code already call: repaint requests,
// the highlighter's row states and the offset query.
// Each does only what its callers need and goes when the full version lands.
#include "editor/QXMemo.h"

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

bool TQXCustomMemo::UpdateTagPosData(int)
{
    return false;
}

// --- queries -----------------------------------------------------------------------------------

void TQXCustomMemo::PosFromText(int TextPos, int& x, int& y)
{
    FLines->GetXYFromCharPos(TextPos, x, y, false, 0);
}

void TQXCustomMemo::TextFromPos(int x, int y, int& TextPos)
{
    FLines->GetCharPosFromXY(x, y, TextPos);
}
