// One paint pass of the editor: every visible row is drawn into the off-screen text image,
// which reaches the window in one copy, so the window never shows a half-drawn row. A scroll
// by a few rows shifts the image already painted and redraws only the rows it uncovered.
#include "editor/QXMemo.h"

#include "platform/Surface.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"
#include "view/QXMemoColors.h"

#include <cstdlib>

void TQXCustomMemo::Paint(zelvo::Surface& Canvas)
{
    // Guards.
    if (FClosing || !FBmpOut || FSuspendPainting)
        return;
    if (FHexView) {
        // The hex view paints the whole client area itself.
        if (FHexViewObject && FHexViewer == FHexViewObject.get())
            FHexViewObject->HexPaint(Canvas, *FBmpOut, FBmpOutTemp.get());
        return;
    }
    // Edits that place the caret without its setters are published here at the latest.
    PublishCaretForThread();
    // The font is measured on first use; without a cell there is nothing to lay out.
    if (!EnsureCell())
        return;
    // The spelling pass checks the rows the window shows.
    PublishVisibleRowsForThread();
    // One hold of the buffer's lock for the whole pass: the rows' reads below took it one by
    // one, and while the background thread scans, each waited for its batch and then for a
    // processor to wake on, tens of times a paint on a busy machine.
    const auto rows = FLines->Guard();
    // The gutter's width follows the row count, the font and the resolution; the layout below
    // takes the width it has now, and so do rows wrapped to the window.
    CalcSetGutterWidth();
    const int H = FCellSize.H;
    const int W = FCellSize.W;
    FUpdateDraw = false;
    TRect R = Canvas.ClipRect();
    const TRect A = EditorRect(false, -1);
    if (A.Height() <= 0 || A.Width() <= 0)
        return;
    const TRect client{0, 0, ClientWidth(), ClientHeight()};

    zelvo::ImageSurface& bmp = *FBmpOut;
    bmp.SetBrushColor(Canvas.BrushColor());
    bmp.SetPenColor(Canvas.PenColor());
    try {
        const int oldWidth = bmp.Width(), oldHeight = bmp.Height();
        bmp.Grow(client.Width(), client.Height());
        if (bmp.Width() != oldWidth || bmp.Height() != oldHeight)
            FBmpOutComplete = false;
        if (FBmpOutTemp)
            FBmpOutTemp->Grow(client.Width(), client.Height());
    } catch (...) {
        // Painting goes on with the old sizes.
    }

    // Scroll bars that no longer touch the control's edges are laid out again.
    if ((sbHorz->Visible() && sbHorz->Bounds().Bottom < client.Bottom - 1) ||
        (sbVert->Visible() && sbVert->Bounds().Right < client.Right - 1))
        ResizeScrollBars(false, 0);
    FollowTextAreaWidth();

    // Scroll shortcut: shift the painted rows and redraw only the uncovered ones.
    bool scrollingDown = false;
    // A map drawn alone (Ctrl+wheel over it) leaves the text image as it stands.
    const bool mapOnly = FShowDocumentMap && FDocMapDrawType == dmrDocMapOnly;
    bool mapScrolled = false;
    // Only rows painted before can be shifted: until one pass has painted the whole image, a
    // shift would move blank pixels into view, so that pass repaints everything.
    if (!FBmpOutComplete)
        R = client;
    if (!mapOnly && FBmpOutComplete && FOffsetScrollMode == osmAllow && FBmpOutTemp &&
        (sbVert->Visible() || FCanShowVScrollbar) && sbVert->Position() != FPrevTopLine &&
        FLastLeftCol == FLeftCol) {
        if (FKeyIsDown && FKeyScroll < 2)
            ++FKeyScroll;
        const int d = sbVert->Position() - FPrevTopLine;
        if (FShowDocumentMap && std::abs(d) < sbVert->Max() - 1)
            mapScrolled = true;
        if (std::abs(d) < VisibleRowMax() - 1) {
            R = client;
            FBmpOutTemp->DrawImage(0, -d * H, bmp);
            bmp.DrawImage(0, 0, *FBmpOutTemp);
            const int e = FCaretScrollVDistance > 1 ? 1 : 0;
            if (d > 0) {
                scrollingDown = true;
                R.Top = (A.Bottom - A.Height() % H) - (d + 1 + e) * H;
            } else {
                R.Bottom = A.Top + (std::abs(d) + e) * H;
            }
        }
    }

    // The matching-word colour follows the background's brightness.
    FHighlightMatchingWordColor = BlendColors(ColorToRGB(FBkColor), RGBColor(120, 140, 180),
                                              GetBValue(ColorToRGB(FBkColor)) >= 128 ? 80 : 50);

    const bool paintsWholeImage =
        R.Left <= client.Left && R.Top <= client.Top && R.Right >= client.Right && R.Bottom >= client.Bottom;
    R.Bottom = std::min(R.Bottom, A.Bottom);
    FLastLeftCol = FLeftCol;
    FOffsetScrollMode = osmNone;
    bmp.SetBrushColor(ColorToRGB(FBkColor));
    bmp.SetPenColor(ColorToRGB(FBkColor));
    if (R.IsEmpty())
        R = client;

    // A repaint of the map strip alone (the thread's request) leaves the rows as painted.
    const int mapLeft = FShowDocumentMap ? A.Right : client.Right;
    const bool stripOnly = FShowDocumentMap && FBmpOutComplete && R.Left >= mapLeft;
    const bool reachesText = FGutterWidth + A.Left <= R.Right && R.Bottom >= A.Top && !mapOnly && !stripOnly;
    if (reachesText)
        PaintTextRows(Canvas, R, A, client, scrollingDown);
    const int top = A.Top + (FShowRuler ? RulerHeight() + 1 : 0);
    const int left = FGutterWidth + FMargin;
    int right = A.Right;
    if (FShowDocumentMap && FGutterWidth + A.Left <= R.Right) {
        // The map, drawn into its own image, reaches the window through the text image.
        const bool unpainted = !FDocMapComplete || FDocMapImageWidth != DocumentMapRight() - mapLeft ||
                               FDocMapImageHeight != A.Height();
        // A shift keeps the map's old rows: only when none of them changed since it was drawn.
        const bool rowsChanged = FUpdateDocumentMapInvalidate;
        if (mapOnly || (mapScrolled && FDocMapDrawType <= dmrRepaint && !unpainted && !rowsChanged))
            DocumentMapPaint(-1, -1, true);
        else if (FDocMapDrawType == dmrUpdate && !unpainted)
            FUpdateDocumentMap = true;
        else
            DocumentMapPaint(-1, -1, false);
        ComposeDocumentMap(bmp, mapLeft - left);
        right = DocumentMapRight();
        if (mapOnly) {
            Canvas.DrawImage(left, top, bmp, {0, 0, std::max(right - left, 0), A.Bottom - A.Top});
            FDocMapDrawType = dmrAllow;
            return;
        }
    }
    FDocMapDrawType = dmrAllow;

    PaintGutter(&Canvas);
    if (FGutterWidth + A.Left <= R.Right) {
        PaintRuler(&Canvas);
        PaintLeftMargin(&Canvas);
        Canvas.DrawImage(left, top, bmp, {0, 0, std::max(right - left, 0), A.Bottom - A.Top});
    }

    // Horizontal scroll range: the rows just painted may be wider than any before.
    if (!FWordWrap && W > 0) {
        const int range = HorizontalRange();
        if (sbHorz->Visible() ? range > sbHorz->Max() : range > VisiblePosCount())
            ResizeScrollBars(false, 0);
    }

    // The caret follows rows that moved under it; the cursor line and line panel stand on top.
    ShowCaret(FCaretVisible);
    if (FRepositionCaret) {
        ShowCaret(false);
        ShowCaret(true);
        FRepositionCaret = false;
        FHideCaret = false;
    }
    PaintCaretOverlays(Canvas);
    PaintFoldHint(Canvas);
    UpdateMemo = false;
    if (paintsWholeImage)
        FBmpOutComplete = true;
    FPrevTopLine = sbVert->Position();
}

void TQXCustomMemo::PaintTextRows(zelvo::Surface& Canvas, const TRect& R, const TRect& A, const TRect& client,
                                  bool scrollingDown)
{
    zelvo::ImageSurface& bmp = *FBmpOut;
    const int H = FCellSize.H;
    const int lastVisible = LastVisibleLine();
    int first = GetLineFromRow(std::max((R.Top - A.Top) / H - 1, 0), true);
    if (scrollingDown && first >= lastVisible - FCaretScrollVDistance + 1)
        first -= FCaretScrollVDistance;
    first = std::max(first, 0);
    const int last =
        std::min({GetLineFromRow((R.Bottom - A.Top) / H, true), lastVisible + 1, FLines->Count()});
    if (FCtl3D)
        DrawFrame3D(Canvas, {-10, -10, client.Right, client.Bottom}, 1);

    // The lexer state before the first drawn row: the stored state of the row above while
    // it is valid, so a screen far down a long file costs what one at its top costs.
    FLetRefresh = false;
    TStyle state = GetUpStyle(first - 1, false);
    FLetRefresh = true;
    FTempdelimiters.clear();
    FtmpNoStart.clear();
    FtmpNo.clear();

    int line = first;
    while (line <= last && line < FLines->Count()) {
        DrawLine(bmp, line, state, dmScreen);
        ++line;
        if (FRegionNodes && FAllowNodes) {
            const int from = line;
            while (line < FLines->Count() && FLines->GetHiddenLine(line))
                ++line;
            if (line != from)
                state = GetUpStyle(line - 1, FShowIndentLines);
        }
    }
    bmp.SetBrushColor(ColorToRGB(FBkColor));
    bmp.SetPenColor(ColorToRGB(FBkColor));

    // The area below the last row, and the margin line continued there.
    if (line >= FLines->Count() || !sbVert->Visible() ||
        sbVert->Position() > sbVert->Max() - 2 * sbVert->PageSize() - 3) {
        const int y = A.Top + GetVisibleLines(FTopLine, FLines->Count()) * H;
        if (y < A.Bottom) {
            bmp.FillRect(
                {0, y, FShowDocumentMap ? client.Right - FDocumentMapInfo.Width : R.Right, A.Bottom});
            // As wide as over the rows, so the line does not narrow below the text.
            DrawRightMargin(bmp, y, A.Bottom);
        }
    }
}

void TQXCustomMemo::PaintLeftMargin(zelvo::Surface* Canvas)
{
    if (FClosing || !Canvas)
        return;
    FMargin = 0;
    // Each margin column would be a line in the background colour; with no margin left there
    // is nothing to paint.
}
