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

void TQXCustomMemo::FontChanged(TObject*)
{
    FBmpOut->SetFont(FFont);
    const zelvo::TextMetric metric = FBmpOut->GetTextMetrics();
    FCellSize = {metric.aveCharWidth, metric.height};
    FTabInt = FTabSize * FCellSize.W;
}

int TQXCustomMemo::CharXFromPos(int line, int x)
{
    if (FCellSize.W <= 0)
        return 0;
    // The nearer edge of the cell under x, as a visual column, then as a char column.
    const int vx = std::max(x, 0) / FCellSize.W + (std::max(x, 0) % FCellSize.W > FCellSize.W / 2 ? 1 : 0);
    return ToRealCursorPos(line, vx);
}

TRect TQXCustomMemo::EditorRect(bool, int)
{
    const TRect bounds = FHost.BoundsRect();
    TRect r{(FGutterWidth < 3 ? 0 : FGutterWidth) + FMargin, 0, bounds.Width(), bounds.Height()};
    if (sbVert->Visible())
        r.Right -= sbVert->Thickness();
    if (sbHorz->Visible())
        r.Bottom -= sbHorz->Thickness();
    return r;
}

int TQXCustomMemo::VisiblePosCount()
{
    if (FCellSize.W <= 0 || FCellSize.H <= 0)
        return 0;
    const TRect r = EditorRect(true, -1);
    return r.Width() / FCellSize.W - 1;
}

int TQXCustomMemo::VisibleRowMax()
{
    if (FCellSize.W <= 0 || FCellSize.H <= 0)
        return 0;
    const TRect r = EditorRect(true, -1);
    return r.Height() / FCellSize.H;
}

int TQXCustomMemo::LastVisibleLine()
{
    if (FCellSize.W <= 0 || FCellSize.H <= 0)
        return 0;
    return GetNextVisibleLine(FTopLine, FTopLine + std::max(VisibleRowMax() - 1, 0));
}

int TQXCustomMemo::GetMaxTopLine()
{
    return std::max(FLines->Count() + 1 - VisibleRowMax(), 0);
}

void TQXCustomMemo::SetTopLine(int Value)
{
    FTopLine = std::clamp(Value, 0, GetMaxTopLine());
    FRealTopLine = FTopLine;
    sbVert->SetPosition(FTopLine);
    Invalidate();
}

void TQXCustomMemo::SetLeftCol(int Value)
{
    if (Value < 0)
        return;
    FLeftCol = Value;
    sbHorz->SetPosition(Value);
    Invalidate();
}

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

int TQXCustomMemo::TextLength(int ALine, int CharX, bool, bool)
{
    if (ALine < 0 || ALine >= FLines->Count() || CharX <= 0)
        return 0;
    return FromRealCursorPos(ALine, CharX) * FCellSize.W;
}

int TQXCustomMemo::ToRealCursorPos(int line, int vx)
{
    if (vx < 1 || line < 0 || line >= FLines->Count())
        return vx;
    const std::u16string_view row = FLines->View(line);
    const int tab = std::max(FTabSize, 1);
    int n = 0;
    int i = 0;
    while (n < vx) {
        if (i < static_cast<int>(row.size()) && row[static_cast<std::size_t>(i)] == u'\t') {
            const int next = (n / tab + 1) * tab;
            if (vx < next - tab / 2)
                break;
            n = next;
        } else {
            ++n;
        }
        ++i;
    }
    return i;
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

void TQXCustomMemo::InvalidateLines(int, int)
{
    Invalidate();
}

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
        StandInRemoveTrailingBlanks(line, true);
}

void TQXCustomMemo::PosFromText(int TextPos, int& x, int& y)
{
    StandInGetXYFromCharPos(TextPos, x, y, false, 0);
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

// --- buffer ----------------------------------------------------------------------------------

bool TQXCustomMemo::StandInIsAnsiBetween(int line, int ns, int ne) const
{
    const std::u16string_view row = FLines->View(line);
    const auto n = static_cast<int>(row.size());
    ns = std::max(ns, 1);
    ne = ne < 1 ? n : std::min(ne, n);
    for (int i = ns; i <= ne; ++i) {
        const char16_t c = row[static_cast<std::size_t>(i - 1)];
        if (c >= 0x100 || c == u'\t')
            return false;
    }
    return true;
}

namespace {

// The break units after row r in offsets: 2 before a row that starts a new line, none
// before a continuation row, after the last row, or in binary mode.
int BreakAfter(const TQXMemoStrings& lines, int r, bool binary)
{
    return !binary && r + 1 < lines.Count() && !lines.GetWrapped(r + 1) ? 2 : 0;
}

} // namespace

void TQXCustomMemo::StandInGetCharPosFromXY(int x, int y, int& pos) const
{
    y = std::clamp(y, 0, std::max(FLines->Count() - 1, 0));
    pos = 0;
    for (int r = 0; r < y; ++r)
        pos += FLines->GetLineLength(r) + BreakAfter(*FLines, r, FBinaryMode);
    pos += std::min(x, FLines->GetLineLength(y));
}

void TQXCustomMemo::StandInGetXYFromCharPos(int pos, int& x, int& y, bool bStartFromXY, int nStartPos) const
{
    const int last = FLines->Count() - 1;
    int r = 0;
    int start = 0;
    if (bStartFromXY && y >= 0 && y <= last && x >= 0 && x <= FLines->GetLineLength(y) && nStartPos <= pos) {
        r = y;
        start = nStartPos - x;
    }
    while (r < last) {
        const int end = start + FLines->GetLineLength(r) + BreakAfter(*FLines, r, FBinaryMode);
        if (end > pos)
            break;
        start = end;
        ++r;
    }
    y = std::max(r, 0);
    const int len = FLines->GetLineLength(y);
    if (pos - start <= len) {
        x = std::max(pos - start, 0);
    } else if (r < last) {
        x = 0; // inside the break: the start of the next row
        y = r + 1;
    } else {
        x = len;
    }
}

int TQXCustomMemo::StandInSelectionLength(bool bIncludeCRLF, bool bRealCRLF) const
{
    int x1 = FSelStartX, y1 = FSelStartY, x2 = FSelEndX, y2 = FSelEndY;
    OrderPoints(x1, y1, x2, y2, FColumnMode);
    const int count = FLines->Count();
    if (y1 < 0 || y2 >= count)
        return 0;
    x1 = std::clamp(x1, 0, FLines->GetLineLength(y1));
    x2 = std::clamp(x2, 0, FLines->GetLineLength(y2));
    const int f = bRealCRLF && (FLines->FSysTextType == sttUnix || FLines->FSysTextType == sttMac) ? 1 : 2;
    if (FColumnMode)
        return (x2 - x1) * (y2 - y1 + 1);
    if (y1 == y2)
        return x2 - x1;
    int length = -x1 + x2;
    for (int r = y1; r < y2; ++r) {
        length += FLines->GetLineLength(r);
        if (bIncludeCRLF && BreakAfter(*FLines, r, FBinaryMode) > 0)
            length += f;
    }
    return length;
}

std::u16string TQXCustomMemo::StandInRemoveTrailingBlanks(int line, bool bSpacesOnly)
{
    const std::u16string row = FLines->Get(line);
    std::size_t keep = row.size();
    while (keep > 0 && zelvo::IsUnicodeWhiteSpace(row[keep - 1]) && !(bSpacesOnly && row[keep - 1] == u'\t'))
        --keep;
    std::u16string removed = row.substr(keep);
    if (!removed.empty())
        FLines->SetLineString(line, row.substr(0, keep));
    return removed;
}

int TQXCustomMemo::StandInGetMainLineIndent(int line)
{
    if (line < 0 || line >= FLines->Count())
        return 0;
    while (line > 0 && FLines->GetWrapped(line))
        --line;
    const std::u16string_view row = FLines->View(line);
    const int tab = std::max(FTabSize, 1);
    int column = 0;
    for (char16_t c : row) {
        if (c == u' ')
            ++column;
        else if (c == u'\t' || c == u'\u00A0')
            column = (column / tab + 1) * tab;
        else
            break;
    }
    return column * FCellSize.W;
}
