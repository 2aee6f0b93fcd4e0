#pragma once
// Colour values written in text: the notations the editor reads ("#" hex, rgb(), rgba(),
// hsl(), hsla(), hsv(), hsva(), color()), the record the colour hint shows, and the colour
// arithmetic between RGB, HSL and HSV. Plain functions without the editor, so that the
// painter's boxes, the hint and the web colour dialog read and write colours alike.
#include "platform/StrToInt.h"
#include "platform/SurfaceTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The notation a colour value is written in.
enum TColorType : std::uint8_t {
    clrNone,
    clrColor, // color(r, g, b)
    clrRGB,
    clrRGBA,
    clrHSV,
    clrHSVA,
    clrHSL,
    clrHSLA,
    clrHTML,     // "#" with six or three digits
    clrHTMLA,    // "#" with eight or four digits
    clrHTMLName, // a colour name
    clrInt,
    clrHex,
};

// What the colour hint shows of the value under the pointer, and where that value lies.
struct TColorHintInfo {
    int Alpha = 255; // opacity 0..255
    TColor Color = 0xFFFFFF;
    std::u16string HEX_Value = u"#ffffff"; // the syntax's hex prefix + RRGGBB (+ AA)
    int RGB_Red = 255, RGB_Green = 255, RGB_Blue = 255;
    std::u16string RGB_Alpha; // the opacity as rgba() writes it; empty without opacity
    int HSV_Hue = 0, HSV_Sat = 0, HSV_Val = 0;
    std::u16string HSV_Alpha;
    int HSL_Hue = 0, HSL_Sat = 0, HSL_Lum = 0;
    std::u16string HSL_Alpha;
    std::u16string HTML_Hex;  // "#" + RRGGBB (+ AA)
    std::u16string HTML_Name; // the colour's name, empty when it has none
    bool SpaceAfterComma = false;
    TColorType TypeUnderCursor = clrNone;
    int PosLen = 0;
    int PosX = 0; // 1-based column of the value's first character
    int PosY = 0; // line index
};

namespace zelvo {

struct RgbChannels {
    int Red = 0, Green = 0, Blue = 0;
    bool operator==(const RgbChannels&) const = default;
};

// Hue in degrees (0..360), saturation and lightness 0..1.
RgbChannels HslToRgb(double Hue, double Saturation, double Lightness);
// Hue, saturation and value 0..1.
RgbChannels HsvToRgb(double Hue, double Saturation, double Value);
// The hue in degrees (0 up to 360, not rounded); 0 for greys.
double HueDegrees(const RgbChannels& c);
// Hue in degrees, saturation and value (or lightness) in percent, each rounded.
void RgbToHsv(const RgbChannels& c, int& Hue, int& Saturation, int& Value);
void RgbToHsl(const RgbChannels& c, int& Hue, int& Saturation, int& Lightness);

inline TColor ChannelsToColor(const RgbChannels& c)
{
    return RGBColor(c.Red, c.Green, c.Blue);
}

// Two (or more) upper-case hexadecimal digits of Value.
std::u16string HexByte(int Value);
inline bool IsHexDigit(char16_t c)
{
    return HexDigitValue(c) >= 0;
}
// The byte of the two hex digits at At (0 past the end).
int HexByteAt(std::u16string_view Digits, std::size_t At);

// An opacity written as a decimal fraction ("0.5", ".25", "1") in 0..255, rounded half to
// even; nothing when it is empty, unreadable or above 1.
std::optional<int> ReadOpacity(std::u16string_view Text);
// Alpha / 255 with one significant digit ("0.5", "1", "0").
std::u16string OpacityText(int Alpha);

// The functional notations in the order the painter tries them and the hint tries them.
struct ColorFunction {
    std::u16string_view Name; // with its "("
    TColorType Type;
};
extern const ColorFunction kBoxFunctions[6];
extern const ColorFunction kHintFunctions[7];

// A functional notation read from the text between its "(" and ")": three components and,
// for the names with "a", the opacity text after a third comma.
struct FunctionalColor {
    RgbChannels Channels;
    std::u16string AlphaText; // digits and "." of the opacity; empty without one
    std::optional<int> Alpha; // read from AlphaText
    bool SpaceAfterComma = false;
};

// Reads Args (the text between the parenthesis and the ")") as Type. Each component keeps
// only its digits and "." (so "50%" reads 50 and blanks are ignored); a component with a "."
// fails, as do channels above 255, hues above 360 and percentages above 100, an opacity that
// is written but cannot be read or lies above 1, and text without two commas. With
// Defaults, an empty component reads 0 (rgb) or, for hsl and hsv, 0 for the hue and 100 for
// the others; without, it fails.
std::optional<FunctionalColor> ReadColorFunction(TColorType Type, std::u16string_view Args, bool Defaults);

// The digits of a "#" value widened: three or four digits doubled each; six and eight kept;
// anything else (or a character that is no hex digit) gives nothing.
std::optional<std::u16string> WidenHexDigits(std::u16string_view Digits);
// RRGGBB (and AA) read from six or eight hex digits.
RgbChannels HexChannels(std::u16string_view Digits);

} // namespace zelvo
