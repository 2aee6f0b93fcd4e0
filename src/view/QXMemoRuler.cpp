// The ruler: a strip along the top of the editor with a tick per column of the text area, a
// number every ten columns and a small mark above the caret. It is drawn into an image of its
// own and copied onto the window, so the window never shows it half drawn.
#include "editor/QXMemo.h"

#include "platform/ControlHost.h"
#include "platform/ScrollBar.h"
#include "platform/Surface.h"
#include "view/QXMemoColors.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kRulerPointSize = 8;
constexpr int kHiddenCaretX = 0xFFFF; // FCaretX of a caret never placed

std::u16string NumberText(int n)
{
    const std::string digits = std::to_string(n);
    return {digits.begin(), digits.end()};
}

} // namespace

void TQXCustomMemo::UpdateRulerBounds()
{
    if (FClosing)
        return;
    FRulerWidth = ClientWidth() - (sbVert && sbVert->Visible() ? sbVert->Thickness() : 0);
    // The height depends only on the face: measured again when the control's font changed it.
    if (!FShowRuler || FCanvasFont.family == FRulerFontName)
        return;
    if (!FRulerBmp)
        FRulerBmp = FHost.Surfaces().CreateImage(1, 1);
    zelvo::FontSpec font;
    font.family = FCanvasFont.family;
    font.pointSize = kRulerPointSize;
    FRulerBmp->SetFont(font);
    FRulerHeight = FRulerBmp->TextHeight(u"8") + 8;
    FRulerFontName = FCanvasFont.family;
}

void TQXCustomMemo::SetRulerHeight(int Value)
{
    FRulerHeight = Value;
    if (FOpeningFile)
        return;
    FSuspendPainting = false;
    ResizeEditor();
}

namespace {

// Where the ruler's caret mark stands: the caret's x, or -1 when no mark is shown (ruler
// hidden, a selection, a caret over the gutter or never placed).
int RulerMarkX(bool shown, bool selection, int caretX, int gutterWidth)
{
    if (!shown || selection || caretX == kHiddenCaretX || caretX <= gutterWidth + 5)
        return -1;
    return caretX;
}

} // namespace

void TQXCustomMemo::UpdateRuler()
{
    const int want = RulerMarkX(FShowRuler, CanCopy(), FCaretX, FGutterWidth);
    if (want == FRulerMarkX)
        return;
    for (const int x : {FRulerMarkX, want})
        if (x >= 0) {
            const TRect mark{x - 4, FRulerTop, x + 5, FRulerTop + 7};
            FHost.InvalidateRect(&mark);
        }
    FRulerMarkX = want;
}

void TQXCustomMemo::PaintRuler(zelvo::Surface* Canvas)
{
    if (FClosing || !FShowRuler)
        return;
    UpdateRulerBounds();
    const TRect ruler{FRulerLeft, FRulerTop, FRulerWidth, FRulerHeight};
    if (!Canvas) {
        FHost.InvalidateRect(&ruler);
        return;
    }
    TRect clip = Canvas->ClipRect();
    if (clip.IsEmpty())
        clip = ruler;
    if (ruler.Bottom < clip.Top)
        return;
    if (!FRulerBmp)
        FRulerBmp = FHost.Surfaces().CreateImage(1, 1);
    zelvo::ImageSurface& bmp = *FRulerBmp;
    const int imageHeight = FRulerHeight + FRulerTop;
    try {
        bmp.Grow(std::max(FRulerWidth, 1), imageHeight);
    } catch (...) {
        return; // without the memory for its image the ruler keeps what the window shows
    }

    const TColor back = ColorToRGB(clWindow);
    const TColor text = ColorToRGB(clWindowText);
    const TColor ticks = ColorToRGB(clGrayText);
    const TColor gradientStart = ColorToRGB(clBtnFace);
    zelvo::FontSpec font;
    font.family = FCanvasFont.family;
    font.pointSize = kRulerPointSize;
    bmp.SetFont(font);
    bmp.SetFontColor(text);
    FRulerFontName = font.family;

    bmp.SetBrushColor(back);
    bmp.FillRect({0, 0, bmp.Width(), imageHeight});
    const int bottom = FRulerHeight;
    const int top = FRulerTop;
    if (bottom - 7 > top)
        GradientFillRect(bmp, gradientStart, back, false, {0, top, FRulerWidth, bottom - 7}, FRulerHeight);

    // Ticks and numbers. They are drawn whole whatever the window's clip: the image is copied
    // through that clip, and a number whose tick lies just outside it would otherwise be cut
    // by the background under it.
    const int W = FCellSize.W;
    if (W > 0) {
        bmp.SetPenColor(ticks);
        bmp.SetPenWidth(1);
        bmp.SetPenStyle(zelvo::PenStyle::Solid);
        bmp.SetBrushStyle(zelvo::BrushStyle::Clear);
        const int f = (FGutterWidth - FRulerLeft + 5) / W;
        int n = FLeftCol - f;
        // The strip over the gutter has no columns: ticks start at column 0.
        for (int x = FGutterWidth + FMargin - f * W + 1; x < FRulerWidth; x += W, ++n) {
            if (n < 0)
                continue;
            int from = bottom - 3;
            if (n % 10 == 0) {
                from = bottom - 5;
                const std::u16string label = NumberText(n);
                bmp.TextOut(x - bmp.TextWidth(label) / 2, top + 3, label);
            } else if (n % 10 == 5) {
                from = bottom - 7;
            }
            bmp.MoveTo(x, from);
            bmp.LineTo(x, bottom - 1);
        }
    }

    // The caret mark: a short bar with a stem down from it, over the caret's column.
    const int x = RulerMarkX(true, CanCopy(), FCaretX, FGutterWidth);
    if (x >= 0) {
        bmp.SetPenColor(text);
        bmp.MoveTo(x - 2, top + 1);
        bmp.LineTo(x + 3, top + 1);
        bmp.MoveTo(x, top + 2);
        bmp.LineTo(x, top + 4);
    }
    FRulerMarkX = x;

    // Only the strip's own rows: the image keeps the height of a taller ruler of before.
    Canvas->DrawImage(0, 0, bmp, {0, 0, FRulerWidth, imageHeight});
}
