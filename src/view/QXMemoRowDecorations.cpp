// What the row painter draws over a row once its text is done: the right-margin line, the mark
// after the text of a collapsed fold's head row, the frames round synchronised words, and the
// selections and carets of the extra carets of multi-caret editing.
#include "editor/QXMemo.h"

#include "platform/ScrollBar.h"
#include "platform/Surface.h"
#include "platform/SurfaceScript.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXMemoColors.h"

#include <algorithm>
#include <cmath>

namespace {

// One device pixel per 96 dpi: the width of the margin line and of the fold mark's frame.
int PixelsPerDip(int dpi)
{
    return std::max(static_cast<int>(std::lround(dpi / 96.0)), 1);
}

} // namespace

// --- the right-margin line ----------------------------------------------------------------------

void TQXCustomMemo::SetRightMarginLine(TMarginLineType Value)
{
    if (FRightMarginLine == Value)
        return;
    FRightMarginLine = Value;
    Invalidate();
}

void TQXCustomMemo::DrawRightMarginLine(zelvo::ImageSurface& Bitmap, int Bottom, int Top, int Left, int Right)
{
    if (FRightMarginLine == mNone || Bitmap.Width() <= 0 || Bitmap.Height() <= 0)
        return;
    // The colours a row may show where it has no text: its background (the brush it was
    // filled with), the current-line colour and the sync-edit background.
    const TColor background = ColorToRGB(Bitmap.BrushColor());
    const TColor lineHighlight = ColorToRGB(FLineHighlightColor);
    const TColor setLineHighlight = FStyles ? ColorToRGB(FStyles->FLineHighlightColor) : lineHighlight;
    const TColor syncEdit = ColorToRGB(FStyles ? FStyles->FSyncEditBkColor : FSyncEditBkColor);
    const TColor color = ColorToRGB(FRightMarginColor);

    int y = std::max(Top, 0);
    const bool dotted = FRightMarginLine == mDotted;
    // Dots on even document pixel rows: the rows the paint pass shifts on a scroll and the rows
    // it draws anew agree on where the dots go.
    if (dotted && FCellSize.H > 0) {
        const long long documentY = y + static_cast<long long>(sbVert->Position()) * FCellSize.H;
        if (documentY % 2 != 0)
            ++y;
    }
    const int bottom = std::min(Bottom, Bitmap.Height());
    const int from = std::max(Left + 2, 0);
    const int to = std::min(Right + 2, Bitmap.Width() - 1);
    for (; y < bottom; y += dotted ? 2 : 1)
        for (int x = from; x <= to; ++x) {
            // Each pixel is tested itself: the line never covers a glyph's pixel, and a line
            // wider than one pixel stops on every pixel of a character it meets.
            const TColor pixel = Bitmap.Pixel(x, y);
            if (pixel == background || pixel == lineHighlight || pixel == setLineHighlight ||
                pixel == syncEdit)
                Bitmap.SetPixel(x, y, color);
        }
}

void TQXCustomMemo::DrawRightMargin(zelvo::ImageSurface& Bitmap, int Top, int Bottom)
{
    if (FRightMargin <= 0)
        return;
    const int x = EditorRect(false, -1).Left + (FRightMargin - FLeftCol) * FCellSize.W - 1;
    DrawRightMarginLine(Bitmap, Bottom, Top, x, x + PixelsPerDip(FCurrentDPI) - 1);
}

// --- the collapsed-fold mark --------------------------------------------------------------------

int TQXCustomMemo::CollapsedMarkOffset(int line)
{
    return TextLength(line, FLines->GetLineLength(line), false, false) - FLeftCol * FCellSize.W + 20;
}

void TQXCustomMemo::DrawCollapsedMark(zelvo::Surface& Canvas, int line, const TRect& RowRect)
{
    if (FClosing || line < 0 || line >= FLines->Count())
        return;
    const int x = EditorRect(false, -1).Left + CollapsedMarkOffset(line);
    Canvas.Save();
    TColor textColor = 0x333333;
    TFontStyles style;
    bool ownBackground = false; // the style set gives the mark a background of its own
    if (const TQXCustomMemoStyles* set = FStyles) {
        ownBackground = set->FFoldMarkStyle.BkColor != clNone;
        if (ownBackground)
            Canvas.SetBrushColor(ColorToRGB(set->FFoldMarkStyle.BkColor));
        textColor = set->FFoldMarkStyle.TextColor;
        style = set->FFoldMarkStyle.Style;
    } else {
        Canvas.SetBrushColor(0x66CC66);
    }
    textColor = ColorToRGB(textColor);
    SelectSegmentFont(Canvas, style, 700);
    Canvas.SetFontColor(textColor);

    TRect box{x, RowRect.Top, x, RowRect.Bottom};
    // The text stands where the row's text stands, also in rows taller than the font.
    const int textTop = RowRect.Top + FTextLead;
    if (ownBackground) {
        box.Right = x + Canvas.TextWidth(u"{...}");
        Canvas.TextRect(box, x, textTop, u"{...}", {.clipped = true, .opaque = true});
    } else {
        // A framed box round "...": one frame per 96 dpi, doubled for a bold mark.
        const int n = PixelsPerDip(FCurrentDPI);
        box.Right = x + Canvas.TextWidth(u"...") + 4 * n;
        Canvas.SetPenColor(textColor);
        Canvas.SetPenWidth(1);
        Canvas.SetPenStyle(zelvo::PenStyle::Solid);
        const int frames = style.Contains(fsBold) ? 2 * n : n;
        for (int i = 0; i < frames; ++i) {
            Canvas.Rectangle(box);
            box = {box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1};
        }
        Canvas.SetBrushStyle(zelvo::BrushStyle::Clear);
        Canvas.TextRect(box, x + 2 * n, textTop, u"...", {.clipped = true});
    }
    Canvas.Restore();
}

// --- extra carets -------------------------------------------------------------------------------

void TQXCustomMemo::DrawMultiCursors(zelvo::Surface& Canvas, int line, bool bInRect, const TRect& RowRect)
{
    if (FClosing || FMultiCursorList.empty() || line < 0 || line >= FLines->Count())
        return;
    const int W = FCellSize.W;
    const int H = FCellSize.H;
    const int scroll = bInRect ? 0 : FLeftCol * W;
    auto xOf = [&](int column) { return RowRect.Left + TextLength(line, column, false, bInRect) - scroll; };
    const TColor caretColor = ColorToRGB(FStyles ? FStyles->FTextColor : FFontColor);
    const TColor selBk = ColorToRGB(FSelBkColor);
    // The main selection's text colour, so that both read alike on the one background; a
    // transparent selection keeps the text's own colour.
    const TColor selText = FTransparentSelection ? caretColor : ColorToRGB(FSelColor);
    const int length = FLines->GetLineLength(line);
    const bool lastLine = line == FLines->Count() - 1;
    const int textTop = RowRect.Top + FTextLead;
    // Tab stops count from the row's column 0, as in the row's own text.
    const int columnZero = RowRect.Left - scroll + 1;
    std::u16string visual;

    Canvas.Save();
    for (const TMultiCursorPos& p : FMultiCursorList) {
        if (p.aSelectMode) {
            const int f = std::min(p.aSelStartY, p.aSelEndY);
            const int l = std::max(p.aSelStartY, p.aSelEndY);
            const bool startFirst =
                p.aSelStartY < p.aSelEndY || (p.aSelStartY == p.aSelEndY && p.aSelStartX <= p.aSelEndX);
            const int earlyX = startFirst ? p.aSelStartX : p.aSelEndX;
            const int lateX = startFirst ? p.aSelEndX : p.aSelStartX;
            int c1 = -1, c2 = -1;
            if (line == f)
                c1 = earlyX, c2 = l == line ? lateX : length;
            else if (line == l)
                c1 = 0, c2 = lateX;
            else if (line > f && line < l)
                c1 = 0, c2 = length;
            if (c1 >= 0) {
                c1 = std::clamp(c1, 0, length);
                c2 = std::clamp(c2, c1, length);
                const int x1 = xOf(c1);
                const int x2 = xOf(c2);
                if (visual.empty()) {
                    const bool substitute = !(FIsASCII && FCanvasFont.family == u"Terminal");
                    FLines->GetVisualBuffer(visual, line, false, false, false, false, substitute);
                }
                const std::u16string_view text = std::u16string_view(visual).substr(
                    static_cast<std::size_t>(c1), static_cast<std::size_t>(c2 - c1));
                const TRect span{x1, RowRect.Top, x2, RowRect.Bottom};
                Canvas.Save();
                Canvas.IntersectClip(span);
                Canvas.SetBrushColor(selBk);
                Canvas.FillRect(span);
                SelectSegmentFont(Canvas, {}, 700);
                Canvas.SetFontColor(selText);
                Canvas.SetBrushStyle(zelvo::BrushStyle::Clear);
                const bool shaped = !FMonospacedFont || zelvo::IsComplexText(text);
                if (!shaped) {
                    Canvas.TabbedTextOut(x1 + 1, textTop, text, FTabInt, columnZero);
                } else {
                    zelvo::RunOptions options;
                    options.tabWidth = FTabInt;
                    options.tabOrigin = x1 + 1 - columnZero;
                    options.rightToLeft = FUseRTL;
                    if (auto run = Canvas.AnalyseRun(text, options))
                        run->Draw(x1 + 1, textTop, span, {.clipped = true});
                }
                Canvas.Restore();
                // A selection going on below shows one selected cell past the row's end.
                if (line < l && !FColumnMode && !FShowCRLF && !lastLine && !FLines->GetWrapped(line + 1)) {
                    const int left = std::max(x2, RowRect.Left);
                    Canvas.SetBrushColor(selBk);
                    Canvas.FillRect({left, RowRect.Top, left + W, RowRect.Bottom});
                }
            }
        }
        // The bar itself only in the blink's solid phase: the blink repaints its place in
        // the other phase, and a bar kept in the image would never go.
        if (p.aCurY == line && FMultiCursorSolid) {
            const int x = xOf(p.aCurX);
            Canvas.SetBrushColor(caretColor);
            Canvas.FillRect({x, RowRect.Top + 1, x + 1, RowRect.Top + H - 1});
        }
    }
    Canvas.Restore();
}

// --- sync-edit frames -----------------------------------------------------------------------------

void TQXCustomMemo::DrawSyncEditFrames(zelvo::Surface& Canvas, int line, TDrawMode Mode, const TRect& Rect)
{
    if (FClosing || FSyncData.WordAtCaret.empty())
        return;
    const auto row = std::find_if(FSyncData.aPos.begin(), FSyncData.aPos.end(),
                                  [line](const TSyncRow& r) { return r.line == line; });
    if (row == FSyncData.aPos.end())
        return;
    const bool printer = Mode == dmPrinter;
    const int cell = printer ? Canvas.TextWidth(u"G") : FCellSize.W;
    const int height = printer ? Canvas.TextExtent(u"Tg").cy : FCellSize.H;
    const int word = static_cast<int>(FSyncData.WordAtCaret.size());
    Canvas.Save();
    if (printer) {
        Canvas.SetPenColor(0x800000);
        Canvas.SetPenWidth(2);
    } else {
        Canvas.SetBrushColor(ColorToRGB(FStyles ? FStyles->FSyncEditColor : FSyncEditColor));
    }
    const int scroll = FLeftCol * cell;
    for (int i = 0; i < row->LinePosCount && i < static_cast<int>(row->LinePositions.size()); ++i) {
        const int p = row->LinePositions[static_cast<std::size_t>(i)];
        const int x1 = Rect.Left + TextLength(line, p - 1, printer, false) - scroll;
        const int x2 = Rect.Left + TextLength(line, p - 1 + word, printer, false) - scroll;
        if (printer) {
            Canvas.Polyline({{x1, Rect.Top + 1},
                             {x2, Rect.Top + 1},
                             {x2, Rect.Top + height - 4},
                             {x1, Rect.Top + height - 4},
                             {x1, Rect.Top}});
        } else {
            Canvas.FrameRect({x1, Rect.Top, x2, Rect.Top + height});
        }
    }
    Canvas.Restore();
}
