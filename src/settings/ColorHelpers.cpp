// Colour arithmetic of the theme code: mixing, the 240-step HSL scale, colour texts and
// gradients.
#include "platform/StrToInt.h"
#include "platform/Surface.h"
#include "platform/Utf8.h"
#include "settings/ColorHelpers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace zelvo {

namespace {

// Halves go to the even neighbour, as everywhere the settings round.
int RoundEven(double value)
{
    // nearbyint follows the current rounding mode, by default to nearest even: 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<int>(std::nearbyint(value));
}

int FloorDiv(int a, int b)
{
    // Integer division cuts towards zero, so a negative quotient with a remainder goes one lower:
    // -7 / 2 is -3 here and becomes -4.
    const int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

} // namespace

TColor MixColors(TColor first, TColor second, std::uint8_t percent)
{
    // percent x 2.55 in whole numbers, halves to even: 2.55 has no exact binary form, and in
    // floating point 50 % gave 127 (127.49...) where the weight is 128, and 90 % 229 for 230.
    const int hundredths = percent * 255;
    // For 30 percent, 7650 gives 76 with rest 50; 76 is even and stays. For 50 percent, 12750
    // gives 127 with the same rest, and the odd 127 goes up to 128.
    int f = hundredths / 100;
    const int rest = hundredths % 100;
    if (rest > 50 || (rest == 50 && f % 2 == 1))
        ++f;
    // Percentages belong in 0 to 100. Above that the weight wraps: 101 gives 258, which becomes 2.
    f %= 256;
    const TColor a = ColorToRGB(first);
    const TColor b = ColorToRGB(second);
    // The weight is that of the first colour. Mixing 0 over 255 with weight 128 gives -127.5,
    // floored to -128, so the channel is 127.
    auto mix = [f](int x, int y) { return y + FloorDiv((x - y) * f, 256); };
    return RGBColor(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
                    mix(GetBValue(a), GetBValue(b)));
}

void ColorToHSL240(TColor color, std::uint8_t& hue, std::uint8_t& saturation, std::uint8_t& lightness)
{
    const TColor c = ColorToRGB(color);
    const double r = GetRValue(c) / 255.0, g = GetGValue(c) / 255.0, b = GetBValue(c) / 255.0;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double l = (max + min) / 2;
    double h = 0, s = 0;
    // Greys skip this block and keep hue and saturation 0, which also avoids dividing by a zero
    // difference.
    if (max != min) {
        const double d = max - min;
        s = l < 0.5 ? d / (max + min) : d / (2 - max - min);
        // The strongest channel picks the third of the hue circle. Magenta takes the red case with
        // h = -1, a sixth below zero, and the added 1 turns it into 5/6, or 200 on the scale.
        if (r == max)
            h = (g - b) / d;
        else if (g == max)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
        if (h < 0)
            h += 1;
    }
    hue = static_cast<std::uint8_t>(RoundEven(h * 240));
    saturation = static_cast<std::uint8_t>(RoundEven(s * 240));
    lightness = static_cast<std::uint8_t>(RoundEven(l * 240));
}

TColor HSL240ToColor(std::uint8_t hue, std::uint8_t saturation, std::uint8_t lightness)
{
    const double h = hue / 239.0, s = saturation / 240.0, l = lightness / 240.0;
    // v is the strongest channel and m below the weakest: full saturation at half lightness gives
    // 1 and 0.
    const double v = l < 0.5 ? l * (1 + s) : l + s - l * s;
    // Returning here also keeps the division by v below from meeting zero.
    if (v <= 0)
        return clBlack;
    const double m = 2 * l - v;
    const double sv = (v - m) / v;
    // Hue 239 gives exactly 6 with fraction 0, so the fallback to the first entry yields the same
    // red as hue 0.
    const int sextant = static_cast<int>(h * 6);
    const double fraction = h * 6 - sextant;
    // v * sv is the span from m to v, so mid1 climbs from m and mid2 falls from v as the fraction
    // grows.
    const double vsf = v * sv * fraction;
    const double mid1 = m + vsf, mid2 = v - vsf;
    // Red, green and blue of each sixth of the hue circle; a hue past the last counts as the first.
    const double sextants[6][3] = {{v, mid1, m}, {mid2, v, m}, {m, v, mid1},
                                   {m, mid2, v}, {mid1, m, v}, {v, m, mid2}};
    const double* rgb = sextants[sextant >= 0 && sextant < 6 ? sextant : 0];
    // A lightness above 240 pushes values past 1; the cap holds them at 255.
    auto channel = [](double x) { return RoundEven(std::min(x, 1.0) * 255); };
    return RGBColor(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

namespace {

template <typename Channel> TColor EachChannel(TColor color, Channel channel)
{
    const TColor rgb = ColorToRGB(color);
    return RGBColor(channel(GetRValue(rgb)), channel(GetGValue(rgb)), channel(GetBValue(rgb)));
}

} // namespace

TColor LightenChannels(TColor color, int percent)
{
    return EachChannel(color, [percent](int c) {
        // Moves the channel by a share of its distance to 255: 100 at 20 percent gains 31 and
        // becomes 131. lround takes halves away from zero, unlike RoundEven.
        return std::clamp(c + static_cast<int>(std::lround((255 - c) * percent / 100.0)), 0, 255);
    });
}

TColor DarkenChannels(TColor color, int percent)
{
    return EachChannel(color, [percent](int c) {
        // Takes off a share of the channel itself: 100 at 20 percent becomes 80.
        return std::clamp(c - static_cast<int>(std::lround(c * percent / 100.0)), 0, 255);
    });
}

TColor DarkenColor(TColor color, std::uint8_t amount)
{
    std::uint8_t h, s, l;
    ColorToHSL240(color, h, s, l);
    // The subtraction is done in int and stopped at 0 before the cast; 10 less 20 would otherwise
    // wrap to 246.
    return HSL240ToColor(h, s, static_cast<std::uint8_t>(std::max(l - amount, 0)));
}

TColor LightenColor(TColor color, std::uint8_t amount)
{
    std::uint8_t h, s, l;
    ColorToHSL240(color, h, s, l);
    // The limit is that of the byte, not of the 240 scale; from 240 up the result is white.
    return HSL240ToColor(h, s, static_cast<std::uint8_t>(std::min(l + amount, 255)));
}

TColor ColorTextToColor(std::u16string_view text)
{
    // This has to come before the general '#' case, which would take the sign for a digit.
    if (text.starts_with(u"#-1"))
        return clNone;
    if (text.starts_with(u'-')) {
        // System colours are written as negative numbers: read back as none, the window
        // background of a theme came back black.
        const std::optional<std::int32_t> value = StrToInt(text);
        constexpr std::int32_t lastSystemColour = clSystemColor | 0x1E;
        // Text that is no number, or lies outside the system colours, gives clNone here and does
        // not throw as the end of the function does.
        return value && *value >= clSystemColor && *value <= lastSystemColour ? *value : clNone;
    }
    std::u16string number;
    if (text.starts_with(u'#')) {
        const std::u16string_view rest = text.substr(1);
        // A position past the end gives an empty part, as substr would throw there.
        auto part = [rest](size_t at) {
            return at < rest.size() ? rest.substr(at, 2) : std::u16string_view();
        };
        // The pairs are turned round because red is the lowest byte of a TColor: "#102030" becomes
        // "$00302010". Digits after the sixth are ignored.
        number = u"$00";
        number += part(4);
        number += part(2);
        number += part(0);
    } else {
        number = text;
    }
    const std::optional<std::int32_t> value = StrToInt(number);
    if (!value)
        throw std::invalid_argument("\"" + Utf16ToUtf8(text) + "\" is not a valid colour");
    return *value;
}

void DrawGradient(Surface& canvas, TColor first, TColor second, bool horizontal, const TRect& rect, int count)
{
    // One band at least, which also keeps the steps below from dividing by zero.
    if (count <= 0)
        count = 1;
    const TColor a = ColorToRGB(first);
    const TColor b = ColorToRGB(second);
    // The division is by the number of bands, so the last one stays a step short of the second
    // colour: 0 to 100 in 4 bands gives 0, 25, 50 and 75.
    const double stepR = (GetRValue(b) - GetRValue(a)) / static_cast<double>(count);
    const double stepG = (GetGValue(b) - GetGValue(a)) / static_cast<double>(count);
    const double stepB = (GetBValue(b) - GetBValue(a)) / static_cast<double>(count);
    const double band = (horizontal ? rect.Width() : rect.Height()) / static_cast<double>(count);
    for (int n = 0; n < count; ++n) {
        // Each colour is worked out from the first one, so rounding errors do not add up.
        const TColor c = RGBColor(GetRValue(a) + RoundEven(n * stepR), GetGValue(a) + RoundEven(n * stepG),
                                  GetBValue(a) + RoundEven(n * stepB));
        canvas.SetPenColor(c);
        canvas.SetBrushColor(c);
        const int offset = static_cast<std::int16_t>(RoundEven(n * band));
        // The extra pixel closes gaps left by rounding, and the next band paints over it. Ten
        // pixels in 4 bands start at 0, 2, 5 and 8 with size 3, so the last one can reach beyond
        // the rectangle.
        const int size = RoundEven(band) + 1;
        if (horizontal)
            canvas.Rectangle({rect.Left + offset, rect.Top, rect.Left + offset + size, rect.Bottom});
        else
            canvas.Rectangle({rect.Left, rect.Top + offset, rect.Right, rect.Top + offset + size});
    }
}

} // namespace zelvo
