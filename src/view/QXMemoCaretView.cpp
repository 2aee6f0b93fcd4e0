// The system caret's size and place, the cursor line through the caret column and the panel
// that names the top line while the view is dragged. Where the caret is in the text belongs
// to the caret model; this only shows it.
#include "editor/QXMemo.h"

#include "lsp/LSPHint.h"
#include "platform/Caret.h"
#include "platform/ScrollBar.h"
#include "platform/Surface.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"
#include "view/QXHexView.h"
#include "view/QXHintWindow.h"

#include <cmath>
#include <string>

namespace {

constexpr int kHiddenPos = 0xFFFF; // no caret position set since the caret was created

void HideCaretOf(zelvo::Caret& caret, bool& visible)
{
    caret.Hide();
    visible = false;
}

} // namespace

// Creates the caret in the size of the current cell and mode, forgets the old position and lets
// ShowCaret place it. While FAutoCompleteDot is set, the existing caret is kept, here and in
// RefreshCaret.
void TQXCustomMemo::MakeCaret()
{
    if (FHexView) {
        // The hex view keeps a caret of its own.
        if (TQXHexView* view = OwnHexView())
            view->MakeCaret();
        return;
    }
    if (FCellSize.H == 0)
        FontChanged();
    if (!FHintShowing) {
        if (FHintForm && FHintForm->Visible())
            FHintForm->Hide();
        if (FLSPHoverHint && FLSPHoverHint->Visible())
            FLSPHoverHint->Hide();
    }
    zelvo::Caret& caret = FHost.GetCaret();
    const bool canFocus = FHost.CanFocus();
    if (!FAutoCompleteDot && canFocus) {
        FCaretVisible = false;
        int width = FCaretWidth < 0 ? 1 : FCaretWidth;
        // Overwrite mode covers the whole cell whatever width was set; a monospaced font does so
        // when none was set. A cell 8 wide gives 9, while a set width of 2 in insert mode stays 2.
        if (FOverwrite || (FMonospacedFont && FCaretWidth < 0))
            width = FCellSize.W + 1;
        caret.Create(width, std::max(FCellSize.H - 2, 1));
        FHasCaret = caret.Exists();
        // The new caret has no place yet; this value makes ShowCaret see a changed position and
        // call SetPos.
        FCaretX = FCaretY = kHiddenPos;
    }
    if (canFocus && FHasCaret && FLines->Count() > 0)
        ShowCaret(true);
}

void TQXCustomMemo::RefreshCaret()
{
    if (FHasCaret && !FAutoCompleteDot) {
        FHost.GetCaret().Destroy();
        FHasCaret = FCaretVisible = false;
    }
    MakeCaret();
}

void TQXCustomMemo::SetCaretWidth(int Value)
{
    if (Value != 0) {
        // Widths scale with the monitor in steps of 1/15; the step count rounds half to even.
        const double steps = std::nearbyint(15.0 * FCurrentDPI / 96);
        // A width of 2 at 144 DPI: 22.5 steps round to 22, 22 / 15 * 2 is 2.93, and the ceiling
        // gives 3. At 96 DPI it stays 2.
        Value = static_cast<int>(std::ceil(steps / 15 * Value));
    } else {
        // Marks the width as not set, so that MakeCaret chooses it from the font and the mode.
        Value = -1;
    }
    FCaretWidth = Value;
    RefreshCaret();
}

// Places or hides the system caret for FCurX and FCurY, then brings the cursor line and the ruler
// along. The early returns leave those two as they were.
void TQXCustomMemo::ShowCaret(bool bShow)
{
    zelvo::Caret& caret = FHost.GetCaret();
    if (FClosing || !caret.Exists())
        return;
    // With several carets the system caret gives way to the bars PaintCaretOverlays draws.
    if (FMultiEditMode) {
        HideCaretOf(caret, FCaretVisible);
        return;
    }
    if (FHexView)
        return;

    // Outside column mode the caret may not stand past the end of its line: at 9 in a line of 5 it
    // goes back to 5. This changes FCurX itself, hence the event.
    if (FNotepadCursor && !FColumnMode && FCurY >= 0 && FCurY < FLines->Count()) {
        const int length = FLines->GetLineLength(FCurY);
        if (FCurX > length) {
            FCurX = length;
            if (OnCursorChange)
                OnCursorChange(this);
        }
    }

    if (!bShow || FHideCaret) {
        HideCaretOf(caret, FCaretVisible);
    } else if (FMemoActive || FHost.Focused() || FAutoCompleteDot || FFileDrag) {
        if (FLines->Count() == 0)
            return;
        const TRect cell = CharRect(FCurX, FCurY);
        if (cell.Left < FGutterWidth || cell.Right < 0 ||
            cell.Right > EditorRect(false, FCurY).Right + FGutterWidth) {
            // Scrolled out of the text area: the cursor line keeps its last place.
            HideCaretOf(caret, FCaretVisible);
            return;
        }
        // A caret wider than one pixel starts a pixel left of its cell, but not inside the gutter:
        // with a gutter of 30, a cell at 50 gives 49 and one at 30 stays at 30.
        const int x = std::max(cell.Left - (FCaretWidth > 1 ? 1 : 0), FGutterWidth);
        if (x != FCaretX || cell.Top != FCaretY) {
            caret.Hide();
            caret.SetPos(x, cell.Top);
        }
        FCaretX = x;
        FCaretY = cell.Top;
        caret.Show();
        FCaretVisible = caret.Visible();
    }

    if (FShowCursorLine && FMonospacedFont && FCaretX != kHiddenPos) {
        const int top = FShowRuler ? RulerHeight() + 1 : 1;
        // Leaves a pixel free above and below the line: 400 high with a ruler of 20 gives 21 to
        // 399, without a ruler 1 to 399.
        const int height = ClientHeight() - (FShowRuler ? RulerHeight() : 0) - 2;
        const TRect bounds{FCaretX + 1, top, FCaretX + 2, top + std::max(height, 0)};
        if (!FCursorLine.Visible || bounds != FCursorLine.Bounds) {
            // Both the old and the new place need repainting, or the old line would stay on the
            // screen.
            if (FCursorLine.Visible)
                FHost.InvalidateRect(&FCursorLine.Bounds);
            FCursorLine.Bounds = bounds;
            FCursorLine.Visible = true;
            FHost.InvalidateRect(&FCursorLine.Bounds);
        }
    }
    // The ruler's caret mark follows the caret, and goes while a selection exists.
    UpdateRuler();
}

// --- cursor line -------------------------------------------------------------------------------

void TQXCustomMemo::SetShowCursorLine(bool Value)
{
    FShowCursorLine = Value;
    // A proportional font has no column for the line to follow.
    if (!FMonospacedFont || !Value) {
        if (FCursorLine.Visible)
            FHost.InvalidateRect(&FCursorLine.Bounds);
        FCursorLine.Visible = false;
        return;
    }
    ShowCaret(true);
}

void TQXCustomMemo::SetCursorLineColor(TColor Value)
{
    FCursorLineColor = Value;
    FCursorLine.Color = Value;
    // ShowCaret invalidates the line when its bounds change, so a new colour in the same place
    // needs its own repaint.
    if (FCursorLine.Visible)
        FHost.InvalidateRect(&FCursorLine.Bounds);
    ShowCaret(true);
}

void TQXCustomMemo::SetCursorLineType(TMarginLineType Value)
{
    FCursorLineType = Value;
    // PaintCaretOverlays reads this flag; any type other than mDotted draws solid.
    FCursorLine.Dotted = Value == mDotted;
    if (FCursorLine.Visible)
        FHost.InvalidateRect(&FCursorLine.Bounds);
    ShowCaret(true);
}

// --- line panel --------------------------------------------------------------------------------

void TQXCustomMemo::ShowLinePanel()
{
    if (FLinePanel.Visible)
        return;
    if (OnMemoReadLanguageValue)
        FLinePanelString = LinePanelPrefix();
    // The size comes from the previous bounds, and just the position is worked out anew.
    // HideLinePanel therefore leaves the bounds alone.
    const int width = FLinePanel.Bounds.Width();
    const int height = FLinePanel.Bounds.Height();
    const int bar = sbVert->Visible() ? sbVert->Thickness() : 0;
    int left;
    if (!FShowDocumentMap && sbVert->Visible())
        left = ClientWidth() - width - bar + 1;
    else if (FShowDocumentMap)
        left = ClientWidth() + FGutterWidth - width - FDocumentMapInfo.Width;
    else
        left = ClientWidth() - width + 1;
    FLinePanel.Bounds = {left, -1, left + width, -1 + height};
    FLinePanel.Caption.clear();
    // Set before UpdateLinePanel, which asks for a repaint only when the panel is visible.
    FLinePanel.Visible = true;
    UpdateLinePanel();
}

void TQXCustomMemo::UpdateLinePanel()
{
    // FTopLine counts from 0: a value of 41 shows as 42 after the prefix.
    FLinePanel.Caption = FLinePanelString + WDecimal(FTopLine + 1);
    if (FLinePanel.Visible)
        FHost.InvalidateRect(&FLinePanel.Bounds);
}

void TQXCustomMemo::HideLinePanel()
{
    if (!FLinePanel.Visible)
        return;
    FLinePanel.Visible = false;
    FHost.InvalidateRect(&FLinePanel.Bounds);
}

// --- extra carets and the position under the mouse ------------------------------------------

namespace {

// The one-pixel bar of an extra caret, or an empty rectangle when it is left of the text.
TRect ExtraCaretBar(TQXCustomMemo& m, const TMultiCursorPos& p)
{
    const TRect area = m.EditorRect(true, p.aCurY);
    const int H = m.CellSize().H;
    const int y = m.GetRowFromLine(p.aCurY) * H + area.Top + 1;
    // The text width up to the caret, less what is scrolled away: left edge 40, width 80 and 5
    // columns of 8 scrolled give 80.
    const int x = area.Left + m.TextLength(p.aCurY, p.aCurX, false, false) - m.LeftCol() * m.CellSize().W;
    if (x < area.Left)
        return {};
    return {x, y, x + 1, y + H - 2};
}

} // namespace

void TQXCustomMemo::OnMultiCursorBlinkTimer()
{
    if (FMultiCursorList.empty())
        return;
    FMultiCursorSolid = !FMultiCursorSolid;
    // The bars are drawn by the paint pass over the text; the blank phase shows what is under
    // them (the current-line highlight or the background).
    for (const TMultiCursorPos& p : FMultiCursorList) {
        const TRect bar = ExtraCaretBar(*this, p);
        if (!bar.IsEmpty())
            FHost.InvalidateRect(&bar);
    }
}

// Turns the mouse point in FX and FY into a character (x) and a line (y). A point outside the text
// gives {0, 0}, which a caller can't tell from the start of the document.
TPoint TQXCustomMemo::GetCaretXYAtCursor()
{
    const int H = FCellSize.H;
    if (H <= 0)
        return {0, 0};
    const int row = (FY - EditorRect(true, 0).Top) / H;
    if (row > FLines->Count())
        return {0, 0};
    const int line = GetLineFromRow(row, true);
    if (line >= FLines->Count())
        return {0, 0};
    // Measured from the start of the line, not from the visible edge: 5 columns of 8 scrolled, FX
    // 100 and a text edge at 40 give 100.
    const int c = FLeftCol * FCellSize.W + FX - EditorRect(true, line).Left;
    if (c < 0)
        return {0, 0};
    return {CharXFromPos(line, c), line};
}

// Has to run after the text is painted, since it draws over it. Each block saves and restores the
// surface, so its pen, brush and font don't reach the next; the line panel comes last and covers
// the others.
void TQXCustomMemo::PaintCaretOverlays(zelvo::Surface& Canvas)
{
    // In the blank phase nothing is drawn, so the repaint the timer asked for brings back the text
    // beneath.
    if (FMultiCursorSolid && FMultiEditMode) {
        Canvas.Save();
        Canvas.SetBrushStyle(zelvo::BrushStyle::Solid);
        Canvas.SetBrushColor(FFontColor);
        for (const TMultiCursorPos& p : FMultiCursorList)
            if (const TRect bar = ExtraCaretBar(*this, p); !bar.IsEmpty())
                Canvas.FillRect(bar);
        Canvas.Restore();
    }
    if (FCursorLine.Visible) {
        Canvas.Save();
        Canvas.SetPenColor(FCursorLine.Color);
        Canvas.SetPenWidth(1);
        Canvas.SetPenStyle(FCursorLine.Dotted ? zelvo::PenStyle::Dot : zelvo::PenStyle::Solid);
        Canvas.MoveTo(FCursorLine.Bounds.Left, FCursorLine.Bounds.Top);
        Canvas.LineTo(FCursorLine.Bounds.Left, FCursorLine.Bounds.Bottom);
        Canvas.Restore();
    }
    if (FLinePanel.Visible) {
        Canvas.Save();
        Canvas.SetBrushStyle(zelvo::BrushStyle::Solid);
        Canvas.SetBrushColor(ColorToRGB(FThemeFace));
        Canvas.FillRect(FLinePanel.Bounds);
        zelvo::FontSpec font;
        font.family = FListFontName;
        font.pointSize = 8;
        Canvas.SetFont(font);
        Canvas.SetFontColor(clBlack);
        const TSize extent = Canvas.TextExtent(FLinePanel.Caption);
        // Centred both ways: a caption 40 wide in a panel of 100 starts 30 in. A caption wider
        // than the panel sticks out equally on both sides.
        Canvas.TextOut(FLinePanel.Bounds.Left + (FLinePanel.Bounds.Width() - extent.cx) / 2,
                       FLinePanel.Bounds.Top + (FLinePanel.Bounds.Height() - extent.cy) / 2,
                       FLinePanel.Caption);
        Canvas.Restore();
    }
}
