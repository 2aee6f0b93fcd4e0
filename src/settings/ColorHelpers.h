#pragma once
// Colour arithmetic of the theme code and the options: mixing, the 240-step HSL scale, the
// colour texts of theme files and gradients. System colours are resolved first.
#include "platform/SurfaceTypes.h"

#include <cstdint>
#include <string_view>

namespace zelvo {

class Surface;

// percent of first over second: 100 gives first (within one step), 0 gives second.
TColor MixColors(TColor first, TColor second, std::uint8_t percent);
// Hue, saturation and lightness on the 0..240 scale.
void ColorToHSL240(TColor color, std::uint8_t& hue, std::uint8_t& saturation, std::uint8_t& lightness);
TColor HSL240ToColor(std::uint8_t hue, std::uint8_t saturation, std::uint8_t lightness);
TColor DarkenColor(TColor color, std::uint8_t amount);
// Each channel moved percent % of its distance towards 255, rounded.
TColor LightenChannels(TColor color, int percent);
// Each channel lowered by percent % of its own value, rounded: white darkens too, and a dark
// colour keeps its hue instead of dropping to black.
TColor DarkenChannels(TColor color, int percent);
// Lightness may pass 240 on the way up, which saturates towards white.
TColor LightenColor(TColor color, std::uint8_t amount);
// "#RRGGBB" (a shorter rest gives fewer digits), "#-1" for no colour, otherwise a decimal or
// "$"-hexadecimal integer. A negative number is a system colour when it lies in the system
// range ($FF000000 to $FF00001E, as written for clWindow: -16777211) and no colour otherwise,
// as is any other text starting with "-". Throws std::invalid_argument for a text that is
// none of these.
TColor ColorTextToColor(std::u16string_view text);
// count bands (at least one) from first to second across rect, left to right when horizontal.
void DrawGradient(Surface& canvas, TColor first, TColor second, bool horizontal, const TRect& rect,
                  int count);

} // namespace zelvo
