// Least stand-ins for operations that other areas of the control build and that the
// caret, selection, document, message and editing code already call: the offset query.
// Each does only what its callers need and goes when the full version lands.
#include "editor/QXMemo.h"

#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <mutex>

// --- queries -----------------------------------------------------------------------------------

void TQXCustomMemo::PosFromText(int TextPos, int& x, int& y)
{
    FLines->GetXYFromCharPos(TextPos, x, y, false, 0);
}

void TQXCustomMemo::TextFromPos(int x, int y, int& TextPos)
{
    FLines->GetCharPosFromXY(x, y, TextPos);
}
