// The Enter and Tab keys: splitting a line with auto-indent, smart tab, Shift+Tab at the
// caret, and the whole-line and indented-text insertions that line commands and macros use.
#include "editor/QXMemo.h"

#include "editor/CharClasses.h"
#include "editor/QXMemoEditScope.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLines.h"

#include <algorithm>

std::u16string TQXCustomMemo::GetAutoIndentString()
{
    if (!FAutoIndent || FLines->Count() == 0)
        return {};
    const int caretRow = std::min(FCurY, FLines->Count() - 1);
    int row = caretRow;
    while (row > 0 && FLines->GetWrapped(row))
        --row;
    const std::u16string_view s = FLines->View(row);
    // On a continuation row the caret's column belongs to another row: the whole indent of
    // the line's first row counts.
    const std::size_t limit =
        row == caretRow ? std::min<std::size_t>(std::max(FCurX, 0), s.size()) : s.size();
    std::size_t i = 0;
    while (i < limit && zelvo::IsSpaceOrTab(s[i]))
        ++i;
    std::u16string indent(s.substr(0, i));
    if (FTabAsSpaces && indent.find(u'\t') != std::u16string::npos)
        indent = ExpandTabs(indent);
    return indent;
}

void TQXCustomMemo::EnterPress()
{
    if (FReadOnly || !CanEdit() || FSyncEdit || (FColumnMode && FSelStartY != FSelEndY))
        return;
    if (FBinaryMode) {
        // The break's two chars go into the row as one character (CR LF is one cluster), so
        // that they are one step of the history, which its redo types as two chars again.
        InsertCharacter(u"\r\n");
        return;
    }
    ShowCaret(false);
    FHideCaret = true;
    FLetRefresh = false;
    struct Cleanup {
        TQXCustomMemo& m;
        ~Cleanup()
        {
            m.FHideCaret = false;
            m.FLetRefresh = true;
            if (m.FShowIndentLines)
                m.SetUpdateFolding(true);
            m.ShowCaret(true);
        }
    } cleanup{*this};
    if (FCurY >= FLines->Count())
        FCurY = std::max(FLines->Count() - 1, 0);

    bool deleteOnly = false;
    if (FAllowNodes && FRegionNodes && FCurY < FLines->Count()) {
        const int len = FLines->GetLineLength(FCurY);
        const TAttribute* a = FLines->GetLineAttribute(FCurY);
        const int x = FCurX;
        // Splitting a closed head would leave its hidden rows under the new row: open it.
        if (x > 0 && x < len && (a->NodeClosed() || a->SelNodeClosed())) {
            ToggleNode(FCurY, true, false);
            SetCurX(x);
        } else if (x > 0 && x < len && a->Rgn_Closed()) {
            ToggleRegion(FCurY, true, false);
            SetCurX(x);
        } else if (SelectionExists()) {
            int sx, sy, ex, ey;
            OrderedSelection(sx, sy, ex, ey);
            if (sy < FLines->Count()) {
                const TAttribute* s = FLines->GetLineAttribute(sy);
                const int startLen = FLines->GetLineLength(sy);
                deleteOnly = (sx >= startLen && s->NodeClosed()) || (sx < startLen && s->Rgn_Closed());
            }
        }
        FLetRefresh = true;
    }
    FLetRefresh = true;
    const std::u16string indent = GetAutoIndentString();
    if (deleteOnly)
        DeleteSelection(true, true, false, false);
    else if (!FOverwrite || FChangeHistoryUndo)
        InsertSelection(u"\r\n" + indent, true);
    else {
        if (SelectionExists())
            InsertSelection(u"", true);
        MoveCursor(0, 1, 0, false, false, false);
    }
    FMoveCaretXY = false;
}

int TQXCustomMemo::GetSmartTabPosition(int Index, int vx, bool bVisual)
{
    for (int row = std::min(Index, FLines->Count() - 1); row >= 0; --row) {
        const std::u16string s = ExpandTabs(FLines->View(row));
        if (std::all_of(s.begin(), s.end(), [](char16_t c) { return c == u' '; }))
            continue; // empty or only blanks: look further up
        const int len = static_cast<int>(s.size());
        int x = std::max(vx, 0);
        while (x < len && s[x] != u' ')
            ++x;
        while (x < len && s[x] == u' ')
            ++x;
        if (x <= vx || x >= len)
            return -1;
        return bVisual ? x : ToRealCursorPos(FCurY, x);
    }
    return -1;
}

void TQXCustomMemo::InsertTab()
{
    if (FSmartTab && FCurY > 0 && !FOverwrite && !SelectionExists() && !FColumnMode) {
        const int vx = FromRealCursorPos(FCurY, FCurX);
        const int t = GetSmartTabPosition(FCurY - 1, vx, true);
        if (vx < t) {
            SetSelection(std::u16string(t - vx, u' '));
            return;
        }
    }
    if (FOverwrite)
        OverwriteChar(u'\t');
    else
        InsertChar(u'\t');
}

void TQXCustomMemo::UnIndentFromCursor()
{
    if (FCurY >= FLines->Count())
        return;
    const std::u16string_view s = FLines->View(FCurY);
    const int caret = std::min(FCurX, static_cast<int>(s.size()));
    const int target = TextLength(FCurY, FCurX, false, false) - FTabSize * FCellSize.W;
    int taken = FCurX;
    for (int x = caret; x > 0 && zelvo::IsSpaceOrTab(s[x - 1]); --x) {
        const int px = TextLength(FCurY, x - 1, false, false);
        if (px == target)
            taken = x - 1;
        if (px <= target)
            break;
    }
    if (taken == FCurX)
        return;
    FSelStartX = taken;
    FSelEndX = FCurX;
    FSelStartY = FSelEndY = FCurY;
    DeleteSelection(true, true, false, false);
}

void TQXCustomMemo::InsertLine(int line, const std::u16string& Text)
{
    if (FReadOnly)
        return;
    line = std::clamp(line, 0, FLines->Count());
    {
        zelvo::HaltThreadScope halt(*this);
        zelvo::DetachLinesScope detached(*this);
        FLines->InsertSilent(line, Text);
    }
    // The record goes in before the caret moves: moving it off a row may cut that row's
    // trailing blanks, a step of its own that comes after this one.
    auto record = std::make_unique<TInsertLineUndo>();
    record->SetUndoData(UndoView(), FCurX, line - 1, FCurX, line, Text, false);
    FUndoList->Add(std::move(record));
    SetCurY(line);
    ClearSelection(true);
    ChangeLineHistory(line);
    ClearLineStylesFrom(line);
    UpdateRegion(line, true, false);
    if (FWordWrap)
        InvalidateWrap(line, line, false, false);
    FLetRefresh = true;
    LinesChanged(true, false, true);
}

void TQXCustomMemo::InsertIndentedText(const std::u16string& s)
{
    if (s.find(u"\r\n") == std::u16string::npos) {
        SetSelection(s);
        return;
    }
    const std::u16string pad(std::max(FCurX, 0), u' ');
    std::u16string text;
    std::size_t from = 0;
    for (bool first = true;; first = false) {
        const std::size_t end = s.find(u"\r\n", from);
        if (!first)
            text += pad;
        if (end == std::u16string::npos) {
            text += s.substr(from);
            break;
        }
        text += s.substr(from, end + 2 - from);
        from = end + 2;
    }
    SetSelection(text);
}
