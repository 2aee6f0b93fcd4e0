// Least stand-ins for operations that other areas of the control build and that the
// caret, selection, document, message and editing code already call: repaint requests,
// bracket enclosing, pasting, the highlighter's row states, copying and the offset query.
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

// --- enclosing and the clipboard ---------------------------------------------

bool TQXCustomMemo::EncloseSelection(char16_t)
{
    return false;
}

std::u16string TQXCustomMemo::CopyToClipboard()
{
    std::u16string text;
    if (FColumnMode) {
        text = GetColumnSelText();
    } else {
        int sx, sy, ex, ey;
        OrderedSelection(sx, sy, ex, ey);
        text = TextBetween(sx, sy, ex, ey);
    }
    if (text.empty() && FCopyLineToClipboard && FCurY < FLines->Count()) {
        int rows = 0;
        text = FLines->GetUnwrappedLine(FCurY, rows) + std::u16string(u"\0\0\0\x01", 4);
    }
    if (FClipboard != nullptr && !text.empty())
        FClipboard->SetText(text);
    return text;
}

// Only a column block takes pasted text so far: a text of several lines as a block, one line
// at the block's top row (a leading TAB stays a TAB).
void TQXCustomMemo::PasteFromClipboard(bool bAddLineFeed)
{
    if (FReadOnly || !CanEdit() || !FColumnMode || FClipboard == nullptr)
        return;
    std::u16string text = FClipboard->GetText();
    if (const size_t nul = text.find(u'\0'); nul != std::u16string::npos)
        text.resize(nul);
    if (bAddLineFeed)
        text += u"\r\n";
    const bool oneLine = text.find_first_of(u"\r\n") == std::u16string::npos;
    SetColSelText(text, false, true, false, oneLine, false);
}

// --- queries -----------------------------------------------------------------------------------

void TQXCustomMemo::PosFromText(int TextPos, int& x, int& y)
{
    FLines->GetXYFromCharPos(TextPos, x, y, false, 0);
}

