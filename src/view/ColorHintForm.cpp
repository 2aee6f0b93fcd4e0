/*
 * Paints the hint window from the state of its labels and swatch, and turns pointer and key events
 * into requests to the owner. Positions are kept at 96 dpi and scaled when used. Layout measures
 * the captions and stores their pixel bounds, which ClientSize, LabelAt and the mouse handlers
 * then read, so a new caption or dpi reaches them only after the next Layout or Paint. SetHot
 * changes the highlight as the pointer moves, and FormShow resets it together with the style's
 * colours.
 */
#include "view/ColorHintForm.h"

#include "editor/EditorMessages.h"
#include "platform/Surface.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kWidth = 216, kHeight = 108;
constexpr TRect kSwatch{8, 27, 8 + 58, 27 + 70};
constexpr TRect kImage{10, 29, 10 + 24, 29 + 24};

zelvo::FontSpec LabelFont(bool Underlined)
{
    zelvo::FontSpec font;
    font.family = u"Tahoma";
    font.pointSize = 8;
    font.underline = Underlined;
    return font;
}

} // namespace

// Owner must not be null. FOwnerHolder is declared before FOwner, so it already holds the object
// when the reference is bound to it.
TColorHintForm::TColorHintForm(std::unique_ptr<ColorHintOwner> Owner, int Dpi)
    : FOwnerHolder(std::move(Owner)), FOwner(*FOwnerHolder)
{
    SetDpi(Dpi);
    // The rows hold references, so the loop below writes to the form's own labels, not to copies.
    const struct {
        TColorHintLabel& label;
        const char16_t* caption;
        int left, top;
    } layout[] = {{lblWeb, u"#ffffff", 8, 8},
                  {lblHTMLName, u"", 72, 8},
                  {lblRGB, u"RGB(xxx,xxx,xxx)", 72, 27},
                  {lblHSV, u"HSV(xxx,xxx,xxx)", 72, 46},
                  {lblHSL, u"HSL(xxx,xxx,xxx)", 72, 65},
                  {lblDec, u"12345", 72, 84}};
    for (const auto& l : layout) {
        l.label.Caption = l.caption;
        l.label.Left = l.left;
        l.label.Top = l.top;
    }
    lblDec.Underlined = false;
}

int TColorHintForm::Scaled(int Value) const
{
    // For example, 216 at 144 dpi becomes 216 * 144 / 96 = 324.
    return MulDivRound(Value, FDpi, 96);
}

TSize TColorHintForm::ClientSize() const
{
    // Wider where the font's notations would run past the edge, as an opacity makes them.
    int width = Scaled(kWidth);
    // Keeps the same 8-unit margin on the right as on the left: at 96 dpi a label ending at pixel
    // 220 makes the window 228 wide.
    for (const TColorHintLabel* label : {&lblWeb, &lblHTMLName, &lblRGB, &lblHSV, &lblHSL, &lblDec})
        width = std::max(width, label->Bounds.Right + Scaled(8));
    return {width, Scaled(kHeight)};
}

TRect TColorHintForm::SwatchRect() const
{
    return {Scaled(kSwatch.Left), Scaled(kSwatch.Top), Scaled(kSwatch.Right), Scaled(kSwatch.Bottom)};
}

TRect TColorHintForm::ImageRect() const
{
    return {Scaled(kImage.Left), Scaled(kImage.Top), Scaled(kImage.Right), Scaled(kImage.Bottom)};
}

// Clearing the hot label and swatch here keeps a window shown again from opening with its last
// highlight.
void TColorHintForm::FormShow()
{
    BackColor = FOwner.StyleColor(clWindow);
    FrameColor = FOwner.StyleColor(clActiveBorder);
    FHighlightText = FOwner.StyleColor(clHotLight);
    FText = FOwner.StyleColor(clWindowText);
    FHotLabel = nullptr;
    FSwatchHot = false;
    SwatchPenWidth = 1;
    SwatchPenColor = clBlack;
    Image1Visible = false;
    for (TColorHintLabel* label : Labels())
        label->FontColor = FText;
}

void TColorHintForm::Layout(zelvo::Surface& Canvas)
{
    // Measuring selects fonts into the canvas; Save and Restore keep that from the caller, who may
    // want only the sizes.
    Canvas.Save();
    for (TColorHintLabel* label : Labels()) {
        Canvas.SetFont(LabelFont(label->Underlined));
        const TSize size = Canvas.TextExtent(label->Caption);
        const int left = Scaled(label->Left), top = Scaled(label->Top);
        label->Bounds = {left, top, left + size.cx, top + size.cy};
    }
    Canvas.Restore();
}

void TColorHintForm::Paint(zelvo::Surface& Canvas)
{
    // Must come first: ClientSize below depends on the bounds it stores.
    Layout(Canvas);
    const TSize size = ClientSize();
    Canvas.SetPenStyle(zelvo::PenStyle::Solid);
    Canvas.SetBrushStyle(zelvo::BrushStyle::Solid);
    Canvas.SetPenWidth(1);
    Canvas.SetPenColor(ColorToRGB(FrameColor));
    Canvas.SetBrushColor(ColorToRGB(BackColor));
    Canvas.Rectangle({0, 0, size.cx, size.cy});
    Canvas.SetPenWidth(SwatchPenWidth);
    Canvas.SetPenColor(ColorToRGB(SwatchPenColor));
    Canvas.SetBrushColor(ColorToRGB(SwatchColor));
    Canvas.Rectangle(SwatchRect());
    Canvas.SetPenWidth(1);
    Canvas.SetBrushStyle(zelvo::BrushStyle::Clear);
    for (TColorHintLabel* label : Labels()) {
        Canvas.SetFont(LabelFont(label->Underlined));
        Canvas.SetFontColor(ColorToRGB(label->FontColor));
        Canvas.TextOut(label->Bounds.Left, label->Bounds.Top, label->Caption);
    }
    // Paint saves no canvas state of its own, so the brush style is set back by hand.
    Canvas.SetBrushStyle(zelvo::BrushStyle::Solid);
}

TColorHintLabel* TColorHintForm::LabelAt(int X, int Y)
{
    // Where bounds overlap, the first label in order wins, as when a long lblWeb at 8 runs into
    // lblHTMLName at 72. The plain lblDec is found too, so callers check Clickable.
    for (TColorHintLabel* label : Labels())
        if (label->Bounds.Contains(X, Y))
            return label;
    return nullptr;
}

// Compares with the last hot label and swatch, so a move within the same target asks for no
// repaint.
void TColorHintForm::SetHot(TColorHintLabel* Label, bool Swatch)
{
    bool changed = false;
    if (Label != FHotLabel) {
        // Only a notation the user can click lights up.
        if (FHotLabel && Clickable(*FHotLabel))
            FHotLabel->FontColor = FText;
        if (Label && Clickable(*Label))
            Label->FontColor = FHighlightText;
        FHotLabel = Label;
        changed = true;
    }
    if (Swatch != FSwatchHot) {
        FSwatchHot = Swatch;
        SwatchPenWidth = Swatch ? 2 : 1;
        SwatchPenColor = Swatch ? FHighlightText : clBlack;
        Image1Visible = Swatch;
        changed = true;
    }
    if (changed)
        FOwner.InvalidateColorHint();
}

void TColorHintForm::MouseMove(int X, int Y)
{
    const TRect swatch = SwatchRect();
    SetHot(LabelAt(X, Y), swatch.Contains(X, Y));
}

void TColorHintForm::MouseLeave()
{
    SetHot(nullptr, false);
    FOwner.HideColorHint();
}

void TColorHintForm::MouseUp(int X, int Y)
{
    if (TColorHintLabel* label = LabelAt(X, Y)) {
        if (Clickable(*label))
            FOwner.ConvertColorUnderCursor(label->Caption);
        // A label that can't be clicked still takes the click, which then doesn't reach the
        // swatch.
        return;
    }
    if (SwatchRect().Contains(X, Y))
        FOwner.OpenColorDialog();
}

void TColorHintForm::KeyDown(std::uintptr_t Key)
{
    FOwner.SendKey(WM_KEYDOWN, Key);
}

void TColorHintForm::KeyPress(char16_t Key)
{
    FOwner.SendKey(WM_CHAR, Key);
}

void TColorHintForm::KeyUp(std::uintptr_t Key)
{
    // The release goes out before the hiding, so the editor gets the whole keystroke.
    FOwner.SendKey(WM_KEYUP, Key);
    FOwner.HideColorHint();
}
