#pragma once
// What the about box shows besides its fixed texts: the version line in the user's language
// and the colours of the embossed product name, derived from one colour.
#include "platform/SurfaceTypes.h"

#include <string>
#include <string_view>

namespace zelvo {

// "Version " + version + " (64-bit)" (or 32-bit, by the width of a pointer), the first
// "Version" replaced by versionWord (the language's word for it).
std::u16string AboutVersionText(std::u16string_view version, std::u16string_view versionWord,
                                int pointerBits);

// Each channel c moved p percent towards white: c + (255 - c) x p / 100, rounded.
TColor LightenColor(TColor color, int percent);
// The same distance taken away: c - (255 - c) x p / 100, rounded, never below 0.
TColor DarkenColor(TColor color, int percent);

// The layers of the embossed product name: the far shadow is the colour itself, the text a
// lighter one, the nearer shadows darker ones.
struct EmbossColors {
    TColor farColor, fontColor, darkColor, shadowColor, nearColor;
};
EmbossColors EmbossColorsOf(TColor highlight);

} // namespace zelvo
