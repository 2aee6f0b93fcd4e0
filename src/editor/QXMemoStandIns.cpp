// Least stand-ins for operations that other areas of the control and the text buffer
// build: cell metrics, pixel x and visual columns of a row, visible-row stepping over
// folds, repaint and caret requests, the edit-state query, the trailing-blank line command,
// column-block text and the buffer's offset and length conversions. Each does only what
// the caret and selection code needs, and goes when the full version lands.
#include "editor/CharClasses.h"
#include "editor/QXMemo.h"

#include "platform/Surface.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>

// --- view ------------------------------------------------------------------------------------

int TQXCustomMemo::GetVisibleLineCount(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    if (!(FAllowNodes && FRegionNodes) || a >= FLines->Count())
        return b - a;
    int n = 0;
    for (int r = a + 1; r <= b && r < FLines->Count(); ++r)
        if (!FLines->GetHiddenLine(r))
            ++n;
    return n;
}

int TQXCustomMemo::GetPrevVisibleLine(int from, int a)
{
    if (FHexView || a >= from || !(FAllowNodes && FRegionNodes))
        return a;
    int row = std::min(from, FLines->Count());
    for (int steps = from - a; steps > 0 && row > 0;)
        if (!FLines->GetHiddenLine(--row))
            --steps;
    return row;
}

int TQXCustomMemo::GetNextVisibleLine(int from, int a)
{
    const int last = std::max(FLines->Count() - 1, 0);
    if (FHexView || from >= a || !(FAllowNodes && FRegionNodes))
        return std::min(a, last);
    int row = from;
    for (int steps = a - from; steps > 0 && row < last;)
        if (!FLines->GetHiddenLine(++row))
            --steps;
    return row;
}

void TQXCustomMemo::UpdateLineAndBraces(int, int, bool) {}

void TQXCustomMemo::ShowCaret(bool bShow)
{
    zelvo::Caret& caret = FHost.GetCaret();
    if (!bShow) {
        caret.Hide();
        FCaretVisible = false;
    } else if (!(FMultiEditMode && !FMultiCursorList.empty()) && caret.Exists()) {
        caret.Show();
        FCaretVisible = true;
    }
}

// --- edit state, line commands, queries ----------------------------------------------------

bool TQXCustomMemo::CanCopy()
{
    if (FClosing)
        return false;
    if (FColumnMode)
        return FromRealCursorPos(FSelStartY, FSelStartX) != FromRealCursorPos(FSelEndY, FSelEndX);
    if (SelectionExists() || FMultiCursorList.empty())
        return SelectionExists();
    return std::any_of(FMultiCursorList.begin(), FMultiCursorList.end(), [](const TMultiCursorPos& c) {
        return c.aSelectMode || c.aSelStartX != c.aSelEndX || c.aSelStartY != c.aSelEndY;
    });
}

void TQXCustomMemo::RemoveTrailing(int line)
{
    if (line < 0 || line >= FLines->Count())
        return;
    const TAttribute* a = FLines->GetLineAttribute(line);
    if (a->Changed() && !a->ChangeSaved())
        FLines->RemoveTrailingBlanks(line, true);
}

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

