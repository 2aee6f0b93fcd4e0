// Stand-ins for what other parts of the control and of the buffer provide: selection and
// text offsets, inserting and deleting text, typing, the clipboard commands, undo, wrap
// and scroll layout, the highlighter's row states, loading and the code-page conversions
// of the rows. Each does the least the document and message handlers need and is replaced
// by the real member when those parts join.
#include "editor/QXMemo.h"

#include "platform/FileIO.h"
#include "platform/Utf8.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include <algorithm>
#include <stdexcept>

// --- typing and editing -------------------------------------------------------------------------

void TQXCustomMemo::KeyPress(char16_t& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
    if (Key >= u' ' && !FReadOnly)
        SetSelection(std::u16string(1, Key));
}

bool TQXCustomMemo::EncloseSelection(char16_t)
{
    return false;
}

void TQXCustomMemo::InsertText(const std::u16string& AValue, bool)
{
    if (FReadOnly || AValue.empty())
        return;
    if (FLines->Count() == 0)
        FLines->DoAdd(u"");
    std::u16string row = FLines->Get(FCurY);
    if (FCurX > static_cast<int>(row.size()))
        row.append(static_cast<std::size_t>(FCurX) - row.size(), u' ');
    const std::u16string tail = row.substr(static_cast<std::size_t>(FCurX));
    row.resize(static_cast<std::size_t>(FCurX));
    std::vector<std::u16string> parts{u""};
    for (std::size_t i = 0; i < AValue.size(); ++i) {
        const char16_t c = AValue[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < AValue.size() && AValue[i + 1] == u'\n')
                ++i;
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    const int y = FCurY;
    FLines->Put(y, row + parts.front() + (parts.size() == 1 ? tail : u""));
    for (std::size_t k = 1; k < parts.size(); ++k)
        FLines->Insert(y + static_cast<int>(k), parts[k] + (k + 1 == parts.size() ? tail : u""));
    FCurY = y + static_cast<int>(parts.size()) - 1;
    FCurX = static_cast<int>((parts.size() == 1 ? row.size() : 0) + parts.back().size());
    ClearSelection(false);
}

void TQXCustomMemo::SetSelection(const std::u16string& Value)
{
    if (SelAvail())
        DeleteSelection(true, true, false, false);
    InsertText(Value, false);
}

void TQXCustomMemo::DeleteSelection(bool bRepaint, bool, bool, bool)
{
    if (!SelAvail() || FReadOnly)
        return;
    int sx = FSelStartX, sy = FSelStartY, ex = FSelEndX, ey = FSelEndY;
    OrderPoints(sx, sy, ex, ey, false);
    const std::u16string first = FLines->Get(sy);
    const std::u16string last = FLines->Get(ey);
    const std::u16string joined =
        first.substr(0, std::min<std::size_t>(static_cast<std::size_t>(sx), first.size())) +
        last.substr(std::min<std::size_t>(static_cast<std::size_t>(ex), last.size()));
    for (int r = ey; r > sy; --r)
        FLines->Delete(r);
    FLines->Put(sy, joined);
    FCurX = sx;
    FCurY = sy;
    ClearSelection(bRepaint);
}

bool TQXCustomMemo::SelAvail() const
{
    return FSelStartX != FSelEndX || FSelStartY != FSelEndY;
}

// --- selection as text offsets (2 per line break, nothing between wrapped rows) --------------

int TQXCustomMemo::TextFromPos(int x, int y) const
{
    int pos = 0;
    FLines->GetCharPosFromXY(x, y, pos);
    return pos;
}

TPoint TQXCustomMemo::PosFromText(int Offset) const
{
    TPoint p{0, 0};
    FLines->GetXYFromCharPos(Offset, p.X, p.Y, false, 0);
    return p;
}

// --- clipboard and undo --------------------------------------------------------------------------

void TQXCustomMemo::CutToClipboard() {}
void TQXCustomMemo::CopyToClipboard() {}
void TQXCustomMemo::PasteFromClipboard(bool) {}

void TQXCustomMemo::Undo()
{
    FUndoList->Undo();
}

// --- layout and highlighter ----------------------------------------------------------------------

void TQXCustomMemo::DoWrap(bool) {}
void TQXCustomMemo::UnWrap(bool) {}

void TQXCustomMemo::SetWordWrap(bool Value)
{
    FWordWrap = Value;
}

void TQXCustomMemo::ClearLineStylesFrom(int) {}
void TQXCustomMemo::OpenAllFoldsSilentStub() {}

