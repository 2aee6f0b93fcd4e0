/*
 * Does the colour arithmetic and two simple drawings on top of it. Both public blends reduce their
 * share to 256ths and go through Blend, so they round alike. ReadableTextColor searches over that
 * same share, with ContrastRatio as the judge of every candidate, while ReadableSelectionColors
 * applies the same threshold to a pair. The gradient and the frame draw straight onto the caller's
 * surface.
 */
#include "view/QXMemoColors.h"

#include "platform/Rounding.h"
#include "platform/Surface.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Color1's share a is in 256ths and reaches 255 at most, so a channel rising towards Color1 ends
// one short (0 towards 255 gives 254), while a falling one arrives exactly, the floor rounding it
// down.
TColor Blend(TColor Color1, TColor Color2, int a)
{
    TColor c1 = ColorToRGB(Color1);
    TColor c2 = ColorToRGB(Color2);
    // Floor of the scaled difference (an arithmetic shift), so white into black at 50 % gives
    // $7F, not $80.
    auto channel = [a](int v1, int v2) { return v2 + (((v1 - v2) * a) >> 8); };
    return RGBColor(channel(GetRValue(c1), GetRValue(c2)), channel(GetGValue(c1), GetGValue(c2)),
                    channel(GetBValue(c1), GetBValue(c2)));
}

} // namespace

TColor BlendColors(TColor Color1, TColor Color2, std::uint8_t Percent)
{
    // Round(Percent x 2.55) in integers: 2.55 has no exact binary form and 50 must give 128.
    int p = std::min<int>(Percent, 100);
    int scaled = p * 255;
    // Ties go to the even neighbour: 10 % is 2550, so 25 rest 50 becomes 26, while 30 % is 7650
    // and stays at 76.
    int a = scaled / 100;
    int rest = scaled % 100;
    if (rest > 50 || (rest == 50 && (a & 1)))
        ++a;
    return Blend(Color1, Color2, a);
}

TColor BlendColorsAlpha(TColor Color1, TColor Color2, std::uint8_t Alpha)
{
    return Blend(Color1, Color2, Alpha);
}

double ContrastRatio(TColor A, TColor B)
{
    auto luminance = [](TColor color) {
        const TColor c = ColorToRGB(color);
        auto linear = [](int channel) {
            const double v = channel / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(GetRValue(c)) + 0.7152 * linear(GetGValue(c)) + 0.0722 * linear(GetBValue(c));
    };
    const double la = luminance(A), lb = luminance(B);
    // Taking the lighter colour on top makes the argument order irrelevant. The 0.05 terms keep
    // black from dividing by zero and set the limits: equal colours give 1, white and black 1.05 /
    // 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor ReadableTextColor(TColor Text, TColor Background)
{
    if (ContrastRatio(Text, Background) >= kReadableContrast)
        return ColorToRGB(Text);
    const TColor end =
        ContrastRatio(0x000000, Background) >= ContrastRatio(0xFFFFFF, Background) ? 0x000000 : 0xFFFFFF;
    // The least share of the end colour that reads, in 256ths. A text lighter than a light
    // background first grows alike to it on the way to black: only a text beyond the
    // background, seen from the end, counts.
    const double backgroundToEnd = ContrastRatio(Background, end);
    auto reads = [&](TColor c) {
        return ContrastRatio(c, end) < backgroundToEnd && ContrastRatio(c, Background) >= kReadableContrast;
    };
    // Bisection: low is a share that does not read, high one that does. 256 stands for the end
    // colour itself and is never blended, so mid stays within 1..255 and fits the byte. White on
    // white tries 128, 192, 160, 144, 136, 140, 138, 137 and settles on 137, which is $767676.
    int low = 0, high = 256;
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        if (reads(BlendColorsAlpha(end, Text, static_cast<std::uint8_t>(mid))))
            high = mid;
        else
            low = mid;
    }
    return high == 256 ? end : BlendColorsAlpha(end, Text, static_cast<std::uint8_t>(high));
}

TSelectionColors ReadableSelectionColors(TColor Text, TColor Background)
{
    if (ContrastRatio(Text, Background) >= kReadableContrast)
        return {ColorToRGB(Text), ColorToRGB(Background)};
    // Both colours are replaced together, as either one alone could clash with the one kept. Blue
    // is the high byte of a TColor, hence 0x800000 for navy.
    return {0xFFFFFF, 0x800000};
}

std::u16string ColorToHtmlColor(TColor Color)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    TColor c = ColorToRGB(Color);
    std::u16string s = u"#";
    // Red goes first, the reverse of a TColor's hexadecimal notation: 0x800000 becomes "#000080".
    for (int v : {GetRValue(c), GetGValue(c), GetBValue(c)}) {
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

std::u16string HtmlClassAttribute(std::uint8_t Styles)
{
    std::u16string words;
    for (auto [bit, word] :
         {std::pair{hcaBold, u"bold"}, {hcaItalic, u"italic"}, {hcaUnderline, u"underline"}}) {
        if (!(Styles & bit))
            continue;
        if (!words.empty())
            words += u' ';
        words += word;
    }
    // The trailing blank separates the attribute from whatever is appended next.
    return words.empty() ? words : u"class=\"" + words + u"\" ";
}

void GradientFillRect(zelvo::Surface& Canvas, TColor StartColor, TColor EndColor, bool Horizontal,
                      const TRect& Rect, int Steps)
{
    // Keeps the divisions below defined; a single step paints all of Rect in StartColor.
    if (Steps <= 0)
        Steps = 1;
    TColor from = ColorToRGB(StartColor);
    TColor to = ColorToRGB(EndColor);
    double dr = (GetRValue(to) - GetRValue(from)) / static_cast<double>(Steps);
    double dg = (GetGValue(to) - GetGValue(from)) / static_cast<double>(Steps);
    double db = (GetBValue(to) - GetBValue(from)) / static_cast<double>(Steps);
    double band = (Horizontal ? Rect.Right - Rect.Left : Rect.Bottom - Rect.Top) / static_cast<double>(Steps);
    for (int i = 0; i < Steps; ++i) {
        TColor c = RGBColor(GetRValue(from) + RoundHalfEven(i * dr), GetGValue(from) + RoundHalfEven(i * dg),
                            GetBValue(from) + RoundHalfEven(i * db));
        Canvas.SetPenColor(c);
        Canvas.SetBrushColor(c);
        // Offsets are rounded from the exact product, so errors do not add up. Ten pixels in 4
        // steps make bands of 2.5: offsets 0, 2, 5, 8 with extent 3, the last cut from 11 to 10 by
        // the min.
        int offset = RoundHalfEven(i * band);
        int extent = static_cast<int>(band) + 1;
        if (Horizontal)
            Canvas.FillRect({Rect.Left + offset, Rect.Top, std::min(Rect.Left + offset + extent, Rect.Right),
                             Rect.Bottom});
        else
            Canvas.FillRect({Rect.Left, Rect.Top + offset, Rect.Right,
                             std::min(Rect.Top + offset + extent, Rect.Bottom)});
    }
}

void DrawFrame3D(zelvo::Surface& Canvas, const TRect& Rect, std::uint8_t Kind)
{
    struct Colors {
        TColor outerTopLeft, innerTopLeft, innerBottomRight, outerBottomRight;
    };
    static constexpr Colors table[] = {{0xD0D0D0, 0xFFFFFF, 0x808080, 0x000000},
                                       {0x808080, 0x000000, 0xD0D0D0, 0xFFFFFF},
                                       {0xFFFFFF, clNone, clNone, 0x808080},
                                       {0x808080, clNone, clNone, 0x808080}};
    // Must come before the table is indexed, which has rows for 0 to 3.
    if (Kind > 3)
        return;
    const Colors& c = table[Kind];
    const int L = Rect.Left, T = Rect.Top, R = Rect.Right, B = Rect.Bottom;
    auto line = [&Canvas](TColor color, std::vector<TPoint> points) {
        Canvas.SetPenColor(color);
        Canvas.Polyline(points);
    };
    line(c.outerTopLeft, {{L, B - 1}, {L, T}, {R, T}});
    // The single-line kinds hold clNone as inner colours, which must not reach the pen.
    if (Kind <= 1) {
        line(c.innerTopLeft, {{L + 1, B}, {L + 1, T + 1}, {R, T + 1}});
        line(c.innerBottomRight, {{L + 1, B - 2}, {R - 2, B - 2}, {R - 2, T + 1}});
    }
    // Drawn last because it shares the bottom-left corner with the first line and covers the foot
    // of the inner one, which starts at B.
    line(c.outerBottomRight, {{L, B - 1}, {R - 1, B - 1}, {R - 1, T}});
}
