#pragma once
// The colour hint's window: a swatch of the colour under the pointer and the colour written
// in the other notations, each a label the user clicks to write the value that way, and the
// swatch that asks for the colour dialog. The window belongs to one editor, which fills its
// labels (ShowColorHint) and has the host show it as a borderless window that never takes
// the focus; the host hands it its paints, pointer and keys in its own client coordinates.
#include "platform/SurfaceTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace zelvo {
class Surface;
}

// What the window asks of the editor that owns it.
class ColorHintOwner {
public:
    virtual ~ColorHintOwner() = default;
    // Writes Text in place of the value under the pointer.
    virtual void ConvertColorUnderCursor(const std::u16string& Text) = 0;
    virtual void OpenColorDialog() = 0;
    virtual void HideColorHint() = 0;
    // A key the window received, handed on as WM_KEYDOWN, WM_CHAR or WM_KEYUP.
    virtual void SendKey(std::uint32_t Msg, std::uintptr_t Key) = 0;
    // A system colour as the user-interface style shows it.
    virtual TColor StyleColor(TColor Color) const = 0;
    virtual void InvalidateColorHint() = 0;
};

// A text on the window: underlined ones are notations the user can click.
struct TColorHintLabel {
    std::u16string Caption;
    bool Underlined = true;
    TColor FontColor = clWindowText;
    int Left = 0, Top = 0; // at 96 dpi
    TRect Bounds;          // where it was laid out last, in pixels
};

class TColorHintForm {
public:
    TColorHintForm(std::unique_ptr<ColorHintOwner> Owner, int Dpi);

    // The labels, in the order the window lays them out.
    TColorHintLabel lblWeb, lblHTMLName, lblRGB, lblHSV, lblHSL, lblDec;
    // The swatch (Shape2): its fill, and its frame while the pointer is on it.
    TColor SwatchColor = clWhite;
    int SwatchPenWidth = 1;
    TColor SwatchPenColor = clBlack;
    // The picture over the swatch that stands for the colour dialog (Image1).
    bool Image1Visible = false;
    // The window's background and frame (Shape1), and the label colours.
    TColor BackColor = clWhite, FrameColor = clActiveBorder;
    TColor FHighlightText = clHotLight, FText = clWindowText;

    int Dpi() const { return FDpi; }
    void SetDpi(int Value) { FDpi = Value > 0 ? Value : 96; }
    // The client size: 216 x 108 at 96 dpi, wider when the laid-out labels need it.
    TSize ClientSize() const;
    TRect SwatchRect() const;
    TRect ImageRect() const;

    // The colours of the window as the user-interface style shows them (FormShow).
    void FormShow();
    // Measures the labels with Canvas's font metrics (the paint does it too).
    void Layout(zelvo::Surface& Canvas);
    void Paint(zelvo::Surface& Canvas);

    // The pointer in client pixels: labels and swatch light up under it.
    void MouseMove(int X, int Y);
    // The pointer left the window.
    void MouseLeave();
    // A left click released at (X, Y): a notation converts the value, the swatch asks for
    // the colour dialog.
    void MouseUp(int X, int Y);
    // Keys go on to the editor; after a key's release the window closes.
    void KeyDown(std::uintptr_t Key);
    void KeyPress(char16_t Key);
    void KeyUp(std::uintptr_t Key);

    // The label under (X, Y), or null.
    TColorHintLabel* LabelAt(int X, int Y);

private:
    std::array<TColorHintLabel*, 6> Labels()
    {
        return {&lblWeb, &lblHTMLName, &lblRGB, &lblHSV, &lblHSL, &lblDec};
    }
    bool Clickable(const TColorHintLabel& Label) const { return &Label != &lblDec && Label.Underlined; }
    int Scaled(int Value) const;
    void SetHot(TColorHintLabel* Label, bool Swatch);

    std::unique_ptr<ColorHintOwner> FOwnerHolder;
    ColorHintOwner& FOwner;
    int FDpi = 96;
    TColorHintLabel* FHotLabel = nullptr;
    bool FSwatchHot = false;
};
