#pragma once
// Colour helpers of the editor control: blends, HTML colour text, the gradient band and the
// three-dimensional frame that the painters, the gutter and the exporters share. No state.
#include "platform/SurfaceTypes.h"

#include <cstdint>
#include <string>

namespace zelvo {
class Surface;
}

// Percent (0..100, larger values count as 100) is Color1's share of the result.
TColor BlendColors(TColor Color1, TColor Color2, std::uint8_t Percent);
// The same blend with Alpha (0..255) as Color1's share in 256ths.
TColor BlendColorsAlpha(TColor Color1, TColor Color2, std::uint8_t Alpha);
// The contrast ratio of two colours (1 to 21) from their relative luminances, the measure
// readability guidelines use; system colours are resolved first.
double ContrastRatio(TColor A, TColor B);
// Text on a background reads well from this contrast up.
constexpr double kReadableContrast = 4.5;
// Text in a colour that reads on Background: Text itself when it does, else Text taken
// towards black, or towards white on a dark background, no further than needed; black or
// white themselves when even they fall short.
TColor ReadableTextColor(TColor Text, TColor Background);
struct TSelectionColors {
    TColor Text;
    TColor Background;
};
// The platform's selection colours when they read well, else the control's own white on navy.
TSelectionColors ReadableSelectionColors(TColor Text, TColor Background);

// "#RRGGBB" in upper-case hexadecimal.
std::u16string ColorToHtmlColor(TColor Color);

// Font style bits of HtmlClassAttribute.
constexpr std::uint8_t hcaBold = 1;
constexpr std::uint8_t hcaItalic = 2;
constexpr std::uint8_t hcaUnderline = 4;
// "class=\"bold italic\" " for the bits set, empty text for none.
std::u16string HtmlClassAttribute(std::uint8_t Styles);

// Fills Rect in Steps bands from StartColor to EndColor (left to right when Horizontal, else
// top to bottom); neighbouring bands overlap by a pixel so rounding leaves no gap. Pen and
// brush keep the last band's colour.
void GradientFillRect(zelvo::Surface& Canvas, TColor StartColor, TColor EndColor, bool Horizontal,
                      const TRect& Rect, int Steps);
// Kind 0 raised, 1 sunken, 2 raised single line, 3 sunken single line; drawn with the pen at
// its current width, which keeps the last colour used.
void DrawFrame3D(zelvo::Surface& Canvas, const TRect& Rect, std::uint8_t Kind);
