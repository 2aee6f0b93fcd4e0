#pragma once
// The named weights of one font face (Thin ... ExtraBlack) that syntax styles may ask for.
// Many faces ship their light and heavy cuts as families of their own ("Face Light"); a
// weight whose family is not installed falls back to the nearest weight that is.
#include "platform/SurfaceTypes.h"

#include <array>
#include <optional>
#include <string>

namespace zelvo {
class Surface;
class SurfaceFactory;
} // namespace zelvo

class TFontWeight {
public:
    // Looks every variant up in the platform's font database once.
    TFontWeight(const zelvo::SurfaceFactory& Fonts, const std::u16string& Face, bool Antialiased,
                double PointSize);

    // The set's font for 100, 200, 300, 350, 500, 600, 700, 800, 900 and 950; the face
    // itself for any other weight.
    const zelvo::FontSpec& GetFont(int Weight) const;
    // Selects the font of the weight (or of its fallback) into the canvas. The canvas's font
    // on the first call is the regular font whose italic and underline every weight copies.
    void SetCanvasFontWeight(zelvo::Surface& Canvas, int Weight);

private:
    static int IndexOf(int Weight);
    void Apply(zelvo::Surface& Canvas, int Weight);

    std::array<zelvo::FontSpec, 11> FFontList;
    std::array<bool, 11> FInstalled{};
    std::optional<zelvo::FontSpec> FNormalFont;
};
