// Indent guides: a line at every tab stop inside a row's indentation, coloured by level, and
// the highlighted guide along the fold that holds the caret, turning under its head and at
// its end. Only a monospaced font with a style set has columns to line them up on.
#include "editor/QXMemo.h"

#include "platform/Surface.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>

namespace {

// The highlighted guide's colour by level.
TColor IndentGuideColor(int level)
{
    static constexpr TColor kColors[13] = {0x0000FF, 0x008CFF, 0xFFBF00, 0x228B22, 0xDB7093,
                                           0x008CFF, 0xE16941, 0x228B22, 0xCD5A6A, 0x008CFF,
                                           0xE16941, 0x228B22, 0xCD5A6A};
    return level >= -3 && level <= 9 ? kColors[level + 3] : TColor(0xFF0000);
}

} // namespace

void TQXCustomMemo::DrawIndentLines(zelvo::Surface& Canvas, int line, const TStyle& /*state*/,
                                    const TRect& Rect)
{
    if (FClosing || (!FShowIndentLines && !FHighlightCurrentNode) || !FStyles || !FMonospacedFont ||
        line < 0 || line >= FLines->Count())
        return;
    if (FLines->ReadLineAttribute(line).Hidden() || (line > 0 && FLines->GetWrapped(line)))
        return;
    if (FShowIndentLineOnActiveNode && ((FKeyScroll >= 2 && FKeyIsDown) || UpdateInvalidate))
        return;
    const int W = FCellSize.W;
    const int T = std::max(FTabSize, 1) * W;
    if (T <= 0)
        return;

    // The node around the caret, when guides are shown only inside it.
    int activeLeft = 0;
    if (FShowIndentLines && FShowIndentLineOnActiveNode) {
        const int head = FindNearestNodeStart(FCurY, 0);
        if (head < 0 || line < head || line > GetNodeEndFromTopLine(head, true))
            return;
        activeLeft = FLines->ReadLineAttribute(head).Indent * W;
    }
    // The fold around the caret.
    const bool inFold = FHighlightCurrentNode && FCurFoldStart != FCurFoldEnd && line >= FCurFoldStart &&
                        line <= FCurFoldEnd && FCurFoldStart >= 0 && FCurFoldStart < FLines->Count();
    const int guideX = inFold ? FLines->ReadLineAttribute(FCurFoldStart).Indent * W : -1;

    // A blank row continues the guides of the rows around it.
    const int own = FLines->GetVisualIndent(line, FTabSize, true, true);
    int indent = own;
    if (own < 0) {
        int prev = line - 1;
        while (prev >= 0 && FLines->GetVisualIndent(prev, FTabSize, true, true) < 0)
            --prev;
        indent = (prev >= 0 ? FLines->GetVisualIndent(prev, FTabSize, true, true) : 0) + 1;
        int next = line + 1;
        while (next < FLines->Count() && FLines->GetVisualIndent(next, FTabSize, true, true) < 0)
            ++next;
        if (next < FLines->Count()) {
            const int c = FLines->GetVisualIndent(next, FTabSize, true, true);
            if (c < indent - 1)
                indent = c + 1;
            else if (c + 1 == indent)
                indent = c - T + 1; // one level less
        }
    }

    bool highlighted = false;
    if (inFold && FCurFoldEnd - FCurFoldStart + 1 >= FHighlightCurrentNodeMin) {
        const int level = guideX / T - 1;
        if (FHighlightCurrentNodeAll) {
            if (own >= guideX || own < 0)
                highlighted = DrawIndentLine(Canvas, guideX, guideX == own, true, level, Rect, line);
        } else if (guideX < own || own < 0) {
            highlighted = DrawIndentLine(Canvas, guideX, false, true, level, Rect, line);
        }
    }
    if (!FShowIndentLines)
        return;
    int level = 0;
    for (int x = T; x < indent; x += T, ++level) {
        if ((highlighted && x == guideX) || x < activeLeft)
            continue;
        DrawIndentLine(Canvas, x, false, false, level, Rect, line);
    }
}

bool TQXCustomMemo::DrawIndentLine(zelvo::Surface& Canvas, int x, bool turn, bool highlighted, int level,
                                   const TRect& Rect, int line)
{
    if (FClosing || line < 0 || line >= FLines->Count() || !FMonospacedFont)
        return false;
    const int W = FCellSize.W;
    const int X = Rect.Left + x - FLeftCol * W;
    TColor color = 0x808080;
    if (highlighted) {
        color = IndentGuideColor(level);
        FIndentGuideColor = color;
    } else if (level >= 0) {
        const int band = level % 3 == 0 ? 3 : level % 3;
        color = band == 1 ? FIndentLineColor1 : band == 2 ? FIndentLineColor2 : FIndentLineColor3;
    }
    Canvas.SetPenColor(ColorToRGB(color));
    Canvas.SetPenStyle(!highlighted && FShowIndentLinesDashed && !FShowIndentLinesDotted
                           ? zelvo::PenStyle::Dot
                           : zelvo::PenStyle::Solid);
    if (!highlighted && FShowIndentLinesDotted) {
        // A short stroke on every second pixel row, even rows from the top.
        Canvas.SetPenWidth(1);
        const int dx = X - FIndentLineWidth / 2 - 2;
        for (int y = Rect.Top + (Rect.Top & 1); y < Rect.Bottom; y += 2) {
            Canvas.MoveTo(dx, y);
            Canvas.LineTo(dx + FIndentLineWidth, y);
        }
        Canvas.SetPenWidth(1);
        return true;
    }
    Canvas.SetPenWidth(highlighted ? FIndentGuideWidth : FIndentLineWidth);
    const int h = std::max(FIndentGuideWidth / 2, 1);
    const int lx = level < 0 ? X + 1 : X - h + 1;
    const bool fold = FHighlightCurrentNode && FCurFoldStart != FCurFoldEnd;
    if (highlighted && fold && line == FCurFoldStart) {
        // The head row: a line under its text with the ends shown, else nothing.
        if (FHighlightCurrentNodeAll) {
            const int end = Rect.Left + TextLength(line, FLines->GetLineLength(line), false, false) -
                            FLeftCol * W - FIndentGuideWidth / 2;
            Canvas.MoveTo(lx, Rect.Bottom - h);
            Canvas.LineTo(end, Rect.Bottom - h);
        }
        Canvas.SetPenWidth(1);
        Canvas.SetPenStyle(zelvo::PenStyle::Solid);
        return true;
    }
    if (highlighted && FHighlightCurrentNodeAll && turn && fold && line >= FCurFoldEnd &&
        FRightBrace.Pos.Y != FCurFoldEnd + 1) {
        Canvas.MoveTo(lx, Rect.Bottom - h);
        Canvas.LineTo(lx + W - FIndentGuideWidth / 2, Rect.Bottom - h);
    }
    Canvas.MoveTo(lx, Rect.Top);
    Canvas.LineTo(lx, Rect.Bottom);
    Canvas.SetPenWidth(1);
    Canvas.SetPenStyle(zelvo::PenStyle::Solid);
    return true;
}
