// Character offsets of positions and back, for the messages and the callers that count the
// text as one string: the buffer counts two per line break and none per soft break.
#include "editor/QXMemo.h"

#include "textbuf/QXMemoStrings.h"

void TQXCustomMemo::PosFromText(int TextPos, int& x, int& y)
{
    FLines->GetXYFromCharPos(TextPos, x, y, false, 0);
}

void TQXCustomMemo::TextFromPos(int x, int y, int& TextPos)
{
    FLines->GetCharPosFromXY(x, y, TextPos);
}
