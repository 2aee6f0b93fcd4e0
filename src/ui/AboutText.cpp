/*
 * Composes the version line for the about box and derives the shades of its embossed name from a
 * single colour. Both shade functions pass each channel through Map with the same Step, one adding
 * it and one subtracting it.
 */
#include "ui/AboutText.h"

#include <algorithm>

namespace zelvo {

std::u16string AboutVersionText(std::u16string_view version, std::u16string_view versionWord, int pointerBits)
{
    std::u16string text =
        u"Version " + std::u16string(version) + (pointerBits >= 64 ? u" (64-bit)" : u" (32-bit)");
    static constexpr std::u16string_view kWord = u"Version";
    // Only the first match is replaced, so a versionWord that itself contains "Version" is not
    // searched again.
    if (const std::size_t at = text.find(kWord); at != std::u16string::npos)
        text.replace(at, kWord.size(), versionWord);
    return text;
}

namespace {

// The distance (255 - c) x p / 100, rounded half away from zero.
int Step(int c, int percent)
{
    const int product = (255 - c) * percent;
    return product >= 0 ? (product + 50) / 100 : -((-product + 50) / 100);
}

template <class Channel> TColor Map(TColor color, Channel channel)
{
    return RGBColor(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

} // namespace

TColor LightenColor(TColor color, int percent)
{
    return Map(color, [percent](int c) { return std::clamp(c + Step(c, percent), 0, 255); });
}

TColor DarkenColor(TColor color, int percent)
{
    // White stays white because its distance is 0. A channel of 200 at 20 percent has a Step of
    // 11, giving 189 here and 211 in LightenColor.
    return Map(color, [percent](int c) { return std::clamp(c - Step(c, percent), 0, 255); });
}

EmbossColors EmbossColorsOf(TColor highlight)
{
    return {highlight, LightenColor(highlight, 20), DarkenColor(highlight, 20), DarkenColor(highlight, 40),
            DarkenColor(highlight, 60)};
}

} // namespace zelvo
