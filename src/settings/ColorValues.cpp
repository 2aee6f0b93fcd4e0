/*
 * Converts colours between RGB channels, HSL, HSV, hexadecimal digits and the functional notations
 * such as rgb( and hsla(. Text goes through ReadColorFunction, which cuts the arguments at the
 * commas, reduces each to its digits, checks the ranges and hands HSL and HSV values to the
 * converters. Readers return an empty optional for text they can't accept. The scales differ by
 * direction: conversions to RGB take saturation, lightness and value as fractions, while those
 * from RGB give whole percentages. Apart from constant tables nothing is shared, so calls don't
 * depend on each other.
 */
#include "settings/ColorValues.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace zelvo {

namespace {

int Rounded(double x)
{
    return static_cast<int>(std::lround(x));
}

int Channel(double unit)
{
    return std::clamp(Rounded(255.0 * unit), 0, 255);
}

// The hue of a colour in degrees, 0 for greys.
double HueOf(const RgbChannels& c, int high, int low)
{
    // Held as a double so that the divisions below keep their fractions; the channels are
    // integers.
    const double d = high - low;
    if (d <= 0)
        return 0;
    double h;
    if (high == c.Red)
        h = 60.0 * (c.Green - c.Blue) / d;
    else if (high == c.Green)
        h = 60.0 * (2.0 + (c.Blue - c.Red) / d);
    else
        h = 60.0 * (4.0 + (c.Red - c.Green) / d);
    // Red as the highest channel with more blue than green gives a negative angle: 255, 0, 128
    // yields about -30, which becomes 330. Rounded by a caller, an angle just below the full turn
    // can come out as 360.
    return h < 0 ? h + 360.0 : h;
}

// Characters outside ASCII become a question mark, which no number contains, so such a text still
// fails in the parser instead of being shortened into a valid one.
std::string Narrow(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char16_t c : text)
        out.push_back(c < 128 ? static_cast<char>(c) : '?');
    return out;
}

// A component: its digits and "." up to the first ")" or ","; whether a blank came before.
struct Component {
    std::u16string Digits;
    bool Blank = false;
};

// Everything that is neither digit, point nor blank is dropped, which is how 50% becomes 50.
Component Reduce(std::u16string_view text)
{
    Component c;
    for (const char16_t ch : text) {
        if (ch == u')' || ch == u',')
            break;
        if ((ch >= u'0' && ch <= u'9') || ch == u'.')
            c.Digits.push_back(ch);
        else if (ch == u' ' || ch == u'\t')
            c.Blank = true;
    }
    return c;
}

// An empty component is either filled with the given value or refused, depending on defaults. Four
// digits at most keep the sum below from overflowing; the caller checks the real ranges.
std::optional<int> Integer(const Component& c, int empty, bool defaults)
{
    if (c.Digits.empty())
        return defaults ? std::optional<int>(empty) : std::nullopt;
    // A "." fails the notation; so does a number past any range a component may have.
    if (c.Digits.find(u'.') != std::u16string::npos || c.Digits.size() > 4)
        return std::nullopt;
    int value = 0;
    for (const char16_t ch : c.Digits)
        value = value * 10 + (ch - u'0');
    return value;
}

} // namespace

// The names include the bracket, so rgb( is not a prefix of rgba( and the order of the entries
// can't cause a wrong match.
const ColorFunction kBoxFunctions[6] = {{u"rgb(", clrRGB},   {u"rgba(", clrRGBA}, {u"hsl(", clrHSL},
                                        {u"hsla(", clrHSLA}, {u"hsv(", clrHSV},   {u"hsva(", clrHSVA}};
const ColorFunction kHintFunctions[7] = {{u"color(", clrColor}, {u"rgb(", clrRGB},   {u"rgba(", clrRGBA},
                                         {u"hsv(", clrHSV},     {u"hsva(", clrHSVA}, {u"hsl(", clrHSL},
                                         {u"hsla(", clrHSLA}};

// Hue is in degrees from 0 to 360, the others are fractions. Each channel reads the same curve, a
// third of a turn apart. For 210, 0.5 and 0.4, q is 0.6 and p is 0.2, which gives 51, 102, 153.
RgbChannels HslToRgb(double Hue, double Saturation, double Lightness)
{
    const double q =
        Lightness <= 0.5 ? Lightness * (1 + Saturation) : Lightness + Saturation - Lightness * Saturation;
    const double p = 2 * Lightness - q;
    auto f = [p, q](double h) {
        if (h < 0)
            h += 360;
        else if (h > 360)
            h -= 360;
        if (h < 60)
            return p + (q - p) * h / 60;
        if (h < 180)
            return q;
        if (h < 240)
            return p + (q - p) * (240 - h) / 60;
        return p;
    };
    return {Channel(f(Hue + 120)), Channel(f(Hue)), Channel(f(Hue - 120))};
}

// Unlike HslToRgb, this takes the hue as a fraction of a turn: 0.5 falls in sector 3 with nothing
// left over and gives cyan at full saturation and value.
RgbChannels HsvToRgb(double Hue, double Saturation, double Value)
{
    if (Saturation <= 0) {
        const int v = Channel(Value);
        return {v, v, v};
    }
    const double sector = 6 * Hue;
    const int whole = static_cast<int>(std::floor(sector));
    const double f = sector - whole;
    const double v = 255 * Value;
    const double p = v * (1 - Saturation), q = v * (1 - Saturation * f), t = v * (1 - Saturation * (1 - f));
    auto c = [](double x) { return std::clamp(Rounded(x), 0, 255); };
    // A hue of a whole turn is the hue 0 again.
    switch (((whole % 6) + 6) % 6) {
    case 0:
        return {c(v), c(t), c(p)};
    case 1:
        return {c(q), c(v), c(p)};
    case 2:
        return {c(p), c(v), c(t)};
    case 3:
        return {c(p), c(q), c(v)};
    case 4:
        return {c(t), c(p), c(v)};
    default:
        return {c(v), c(p), c(q)};
    }
}

double HueDegrees(const RgbChannels& c)
{
    return HueOf(c, std::max({c.Red, c.Green, c.Blue}), std::min({c.Red, c.Green, c.Blue}));
}

// Hue comes back in whole degrees, the others in percent. Black has no highest channel to divide
// by, so its saturation is set to 0.
void RgbToHsv(const RgbChannels& c, int& Hue, int& Saturation, int& Value)
{
    const int high = std::max({c.Red, c.Green, c.Blue}), low = std::min({c.Red, c.Green, c.Blue});
    Hue = Rounded(HueOf(c, high, low));
    Saturation = high == 0 ? 0 : Rounded(100.0 * (high - low) / high);
    Value = Rounded(100.0 * high / 255);
}

void RgbToHsl(const RgbChannels& c, int& Hue, int& Saturation, int& Lightness)
{
    const int high = std::max({c.Red, c.Green, c.Blue}), low = std::min({c.Red, c.Green, c.Blue});
    Hue = Rounded(HueOf(c, high, low));
    const int sum = high + low;
    // The divisor can't be 0 once the channels differ, as a sum of 0 or 510 needs both to be
    // equal. For 51, 102, 153 the sum is 204, giving saturation 50 and lightness 40.
    if (high == low)
        Saturation = 0;
    else
        Saturation = Rounded(100.0 * (high - low) / (sum <= 255 ? sum : 510 - sum));
    Lightness = Rounded(100.0 * sum / 510);
}

std::u16string HexByte(int Value)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    std::u16string out;
    // Unsigned, so that the shift ends for a negative number as well. Values above 255 aren't cut:
    // 256 gives 100, and 5 is padded to 05.
    auto v = static_cast<unsigned>(Value);
    do {
        out.insert(out.begin(), digits[v & 15]);
        v >>= 4;
    } while (v != 0);
    if (out.size() < 2)
        out.insert(out.begin(), u'0');
    return out;
}

int HexByteAt(std::u16string_view Digits, std::size_t At)
{
    return At + 1 < Digits.size() ? HexDigitValue(Digits[At]) * 16 + HexDigitValue(Digits[At + 1]) : 0;
}

std::optional<int> ReadOpacity(std::u16string_view Text)
{
    // Requiring a digit rules out the empty text and a lone point, and makes it valid to look at
    // the first character further down.
    if (Text.size() > 32 ||
        std::none_of(Text.begin(), Text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const std::string text = Narrow(Text);
    double value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    // ".5" is a fraction too; from_chars wants a digit first.
    std::string padded;
    if (*first == '.') {
        padded = "0" + text;
        first = padded.data();
        last = first + padded.size();
    }
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (error != std::errc() || end != last || value < 0 || value > 1)
        return std::nullopt;
    return static_cast<int>(std::nearbyint(value * 255)); // halves to even: 0.5 gives 128
}

std::u16string OpacityText(int Alpha)
{
    // One significant digit is kept, so 128 gives 0.5 and 13 gives 0.05. Reading the text back may
    // therefore yield a slightly different alpha.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), Alpha / 255.0,
                                      std::chars_format::general, 1);
    return std::u16string(buffer.data(), result.ptr);
}

// Args is what follows the opening bracket. Two commas are required; the alpha may be missing even
// for the types that have one, and then Alpha stays empty. With Defaults, empty components count
// as 0 for channels and hue and as 100 for the percentages.
std::optional<FunctionalColor> ReadColorFunction(TColorType Type, std::u16string_view Args, bool Defaults)
{
    const std::size_t c1 = Args.find(u',');
    if (c1 == std::u16string_view::npos)
        return std::nullopt;
    const std::size_t c2 = Args.find(u',', c1 + 1);
    if (c2 == std::u16string_view::npos)
        return std::nullopt;
    const bool withAlpha = Type == clrRGBA || Type == clrHSLA || Type == clrHSVA;
    const std::size_t c3 = withAlpha ? Args.find(u',', c2 + 1) : std::u16string_view::npos;
    const Component parts[3] = {Reduce(Args.substr(0, c1)), Reduce(Args.substr(c1 + 1, c2 - c1 - 1)),
                                Reduce(Args.substr(c2 + 1))};
    FunctionalColor out;
    for (const Component& part : parts)
        out.SpaceAfterComma = out.SpaceAfterComma || part.Blank;
    if (c3 != std::u16string_view::npos) {
        const Component alpha = Reduce(Args.substr(c3 + 1));
        out.SpaceAfterComma = out.SpaceAfterComma || alpha.Blank;
        out.AlphaText = alpha.Digits;
        if (!out.AlphaText.empty()) {
            out.Alpha = ReadOpacity(out.AlphaText);
            if (!out.Alpha)
                return std::nullopt;
        }
    }
    const bool rgb = Type == clrRGB || Type == clrRGBA || Type == clrColor;
    const auto a = Integer(parts[0], 0, Defaults), b = Integer(parts[1], rgb ? 0 : 100, Defaults),
               c = Integer(parts[2], rgb ? 0 : 100, Defaults);
    if (!a || !b || !c)
        return std::nullopt;
    if (rgb) {
        if (*a > 255 || *b > 255 || *c > 255)
            return std::nullopt;
        out.Channels = {*a, *b, *c};
        return out;
    }
    if (*a > 360 || *b > 100 || *c > 100)
        return std::nullopt;
    if (Type == clrHSL || Type == clrHSLA)
        out.Channels = HslToRgb(*a, *b / 100.0, *c / 100.0);
    else
        out.Channels = HsvToRgb(*a / 360.0, *b / 100.0, *c / 100.0);
    return out;
}

// Three or four digits are doubled one by one, so 1AF becomes 11AAFF. Any other length than 3, 4,
// 6 or 8 is refused, the empty text included.
std::optional<std::u16string> WidenHexDigits(std::u16string_view Digits)
{
    if (!std::all_of(Digits.begin(), Digits.end(), IsHexDigit))
        return std::nullopt;
    switch (Digits.size()) {
    case 3:
    case 4: {
        std::u16string wide;
        for (const char16_t c : Digits)
            wide.append(2, c);
        return wide;
    }
    case 6:
    case 8:
        return std::u16string(Digits);
    default:
        return std::nullopt;
    }
}

RgbChannels HexChannels(std::u16string_view Digits)
{
    // Takes the first six digits and ignores an alpha pair after them. A pair that isn't complete
    // counts as 0.
    return {HexByteAt(Digits, 0), HexByteAt(Digits, 2), HexByteAt(Digits, 4)};
}

} // namespace zelvo
