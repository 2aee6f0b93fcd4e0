/*
 * Converts colours between TColor, the hue-based scales, the notations shown to the user and the
 * strings in which palettes are stored. Text is read into optionals that stay empty when it does
 * not fit, while the functions that write text resolve system colours first. OutputText takes its
 * HSV numbers from the wheel values passed in, whereas HoverText and PickerText work them out from
 * the colour. User palettes are filled by UserPaletteFromEntries, which gives every cell a
 * readable colour string, and can be written as one setting or as lines of a file.
 */
#include "settings/WebColorValues.h"

#include "platform/Rounding.h"
#include "settings/HtmlColorNames.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

RgbChannels Channels(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)};
}

// Rounding can reach the full circle: 359.7 becomes 360 and is returned as 0, the same hue.
int WholeHue(double hue)
{
    const int h = RoundHalfEven(hue);
    return h >= 360 ? h - 360 : h;
}

struct ColorName {
    std::u16string_view Name;
    // Blue is the high byte and red the low one, so clMaroon, a dark red, is 0x000080. System
    // colours stay an index under clSystemColor, for ColorToRGB to resolve.
    TColor Color;
};

// The colour names a palette string may hold: the basic colours, four more, and the system
// colours by their index.
constexpr ColorName kColorNames[] = {
    {u"clBlack", 0x000000},
    {u"clMaroon", 0x000080},
    {u"clGreen", 0x008000},
    {u"clOlive", 0x008080},
    {u"clNavy", 0x800000},
    {u"clPurple", 0x800080},
    {u"clTeal", 0x808000},
    {u"clGray", 0x808080},
    {u"clSilver", 0xC0C0C0},
    {u"clRed", 0x0000FF},
    {u"clLime", 0x00FF00},
    {u"clYellow", 0x00FFFF},
    {u"clBlue", 0xFF0000},
    {u"clFuchsia", 0xFF00FF},
    {u"clAqua", 0xFFFF00},
    {u"clWhite", 0xFFFFFF},
    {u"clMoneyGreen", 0xC0DCC0},
    {u"clSkyBlue", 0xF0CAA6},
    {u"clCream", 0xF0FBFF},
    {u"clMedGray", 0xA4A0A0},
    {u"clScrollBar", clSystemColor | 0},
    {u"clBackground", clSystemColor | 1},
    {u"clActiveCaption", clSystemColor | 2},
    {u"clInactiveCaption", clSystemColor | 3},
    {u"clMenu", clSystemColor | 4},
    {u"clWindow", clSystemColor | 5},
    {u"clWindowFrame", clSystemColor | 6},
    {u"clMenuText", clSystemColor | 7},
    {u"clWindowText", clSystemColor | 8},
    {u"clCaptionText", clSystemColor | 9},
    {u"clActiveBorder", clSystemColor | 10},
    {u"clInactiveBorder", clSystemColor | 11},
    {u"clAppWorkSpace", clSystemColor | 12},
    {u"clHighlight", clSystemColor | 13},
    {u"clHighlightText", clSystemColor | 14},
    {u"clBtnFace", clSystemColor | 15},
    {u"clBtnShadow", clSystemColor | 16},
    {u"clGrayText", clSystemColor | 17},
    {u"clBtnText", clSystemColor | 18},
    {u"clInactiveCaptionText", clSystemColor | 19},
    {u"clBtnHighlight", clSystemColor | 20},
    {u"cl3DDkShadow", clSystemColor | 21},
    {u"cl3DLight", clSystemColor | 22},
    {u"clInfoText", clSystemColor | 23},
    {u"clInfoBk", clSystemColor | 24},
    {u"clHotLight", clSystemColor | 26},
    {u"clGradientActiveCaption", clSystemColor | 27},
    {u"clGradientInactiveCaption", clSystemColor | 28},
    {u"clMenuHighlight", clSystemColor | 29},
    {u"clMenuBar", clSystemColor | 30},
};

// The functional notations: their names in either case and what they hold.
enum class ValuesOf : std::uint8_t { Rgb, Hsl, Hsv };
struct FunctionNotation {
    int Index;
    std::u16string_view LowerName, MixedName;
    // Selects which of the number texts prepared in OutputText goes between the brackets.
    ValuesOf Values;
    // Whether the alpha text is added as the last value.
    bool Alpha;
};
constexpr FunctionNotation kFunctions[] = {
    {wcnRGB, u"rgb", u"RGB", ValuesOf::Rgb, false},       {wcnRGBA, u"rgba", u"RGBA", ValuesOf::Rgb, true},
    {wcnHSL, u"hsl", u"HSL", ValuesOf::Hsl, false},       {wcnHSLA, u"hsla", u"HSLA", ValuesOf::Hsl, true},
    {wcnHSV, u"hsv", u"HSV", ValuesOf::Hsv, false},       {wcnHSVA, u"hsva", u"HSVA", ValuesOf::Hsv, true},
    {wcnColor, u"color", u"Color", ValuesOf::Rgb, false},
};

} // namespace

std::optional<TypedColor> ReadTypedCode(std::u16string_view Text, std::u16string_view Prefix)
{
    // The prefix must match exactly, case included; a text shorter than the prefix fails here too,
    // so the substr below stays in range.
    if (Text.substr(0, Prefix.size()) != Prefix)
        return std::nullopt;
    const std::u16string_view digits = Text.substr(Prefix.size());
    // Three or six digits give a colour alone, four or eight a colour with alpha.
    if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    const auto wide = WidenHexDigits(digits);
    if (!wide)
        return std::nullopt;
    TypedColor out;
    out.Color = ChannelsToColor(HexChannels(*wide));
    // The alpha byte is the fourth pair of digits, after red, green and blue. Without it, Alpha
    // keeps the value that TypedColor starts with.
    if (wide->size() == 8)
        out.Alpha = HexByteAt(*wide, 6);
    return out;
}

TColor BlendAlpha(TColor Color, TColor Background, int Alpha)
{
    const TColor c = ColorToRGB(Color), b = ColorToRGB(Background);
    // The quotient rounds towards minus infinity also where the colour lies below the
    // background.
    auto channel = [Alpha](int colour, int back) {
        // The scale is 256, not 255, so full alpha stops just short: colour 255 over background 0
        // at alpha 255 gives 65025 / 256 = 254.
        const int scaled = Alpha * (colour - back);
        // C++ division cuts towards zero, so negative values are rounded by hand. Colour 0 over
        // background 255 at alpha 128 gives -32640, which becomes -128 and leaves 127; plain
        // division would leave 128.
        const int quotient = scaled >= 0 ? scaled / 256 : -((-scaled + 255) / 256);
        return back + quotient;
    };
    return RGBColor(channel(GetRValue(c), GetRValue(b)), channel(GetGValue(c), GetGValue(b)),
                    channel(GetBValue(c), GetBValue(b)));
}

std::u16string ColorToRRGGBB(TColor Color)
{
    const TColor rgb = ColorToRGB(Color);
    return HexByte(GetRValue(rgb)) + HexByte(GetGValue(rgb)) + HexByte(GetBValue(rgb));
}

std::optional<TColor> RRGGBBToColor(std::u16string_view Digits)
{
    // Checked first so that HexChannels is given exactly six hex digits.
    if (Digits.size() != 6 || !std::all_of(Digits.begin(), Digits.end(), IsHexDigit))
        return std::nullopt;
    return ChannelsToColor(HexChannels(Digits));
}

// Hue is in whole degrees, saturation and value run from 0 to 255. Black has no highest channel to
// divide by, so its saturation is set to 0.
WheelHsv ColorToWheel(TColor Color)
{
    const RgbChannels c = Channels(Color);
    const int high = std::max({c.Red, c.Green, c.Blue}), low = std::min({c.Red, c.Green, c.Blue});
    WheelHsv out;
    out.Hue = WholeHue(HueDegrees(c));
    // The wheel's own scale rounds halves up (darkorchid's 192.5 is 193, 76 %).
    out.Saturation = high == 0 ? 0 : static_cast<int>(std::lround(255.0 * (high - low) / high));
    out.Value = high;
    return out;
}

// The inverse of ColorToWheel, with each part scaled down to a fraction. The way there and back is
// not exact: fully saturated colours have 1530 hues at full value, but the wheel has just 360
// whole degrees for them.
TColor WheelToColor(const WheelHsv& Hsv)
{
    return ChannelsToColor(HsvToRgb(Hsv.Hue / 360.0, Hsv.Saturation / 255.0, Hsv.Value / 255.0));
}

// For example 193 is 75.7 percent and gives 76.
int Percent255(int x)
{
    return RoundHalfEven(x * 100.0 / 255.0);
}

HslPercent ColorToHslPercent(TColor Color)
{
    const RgbChannels c = Channels(Color);
    const int high = std::max({c.Red, c.Green, c.Blue}), low = std::min({c.Red, c.Green, c.Blue});
    // The sum is twice the lightness and runs from 0 to 510.
    const int sum = high + low;
    HslPercent out;
    out.Hue = WholeHue(HueDegrees(c));
    // A gray skips this and keeps the starting saturation. The test also guards the division,
    // because the divisor is 0 just for black and white, where both channels are equal. Channels
    // 255, 128, 128 have the sum 383, so 127 is divided by 510 - 383 = 127 and gives 100 percent.
    if (high != low)
        out.Saturation = RoundHalfEven(100.0 * (high - low) / (sum <= 255 ? sum : 510 - sum));
    out.Lightness = RoundHalfEven(100.0 * sum / 510.0);
    return out;
}

std::u16string_view NotationDefaultText(int Index)
{
    // The index picks the text directly, so the order here must follow the wcn numbers.
    static constexpr std::u16string_view texts[wcnCount] = {
        u"Decimal",    u"Hexadecimal",   u"HTML color name", u"HTML",
        u"RGB(r,g,b)", u"RGBA(r,g,b,a)", u"HSL(h,s,l)",      u"HSLA(h,s,l,a)",
        u"HSV(h,s,v)", u"HSVA(h,s,v,a)", u"Color(r.g.b)",    u"r,g,b",
    };
    // An index out of range gives an empty text.
    return Index >= 0 && Index < wcnCount ? texts[Index] : std::u16string_view();
}

int NotationOfType(TColorType Type)
{
    switch (Type) {
    case clrColor:
        return wcnColor;
    case clrRGB:
        return wcnRGB;
    case clrRGBA:
        return wcnRGBA;
    case clrHSV:
        return wcnHSV;
    case clrHSVA:
        return wcnHSVA;
    case clrHSL:
        return wcnHSL;
    case clrHSLA:
        return wcnHSLA;
    // Both kinds share one notation, as OutputText adds the alpha digits by itself when the colour
    // is not opaque.
    case clrHTML:
    case clrHTMLA:
        return wcnHtml;
    case clrHTMLName:
        return wcnHtmlName;
    case clrInt:
        return wcnDecimal;
    // Plain hex and no type at all both end at the hex notation below.
    case clrHex:
    case clrNone:
        break;
    }
    return wcnHex;
}

std::u16string OutputText(int Index, const OutputSource& Source)
{
    const RgbChannels c = Channels(Source.Color);
    const std::u16string rgb = WDecimal(c.Red) + u"," + WDecimal(c.Green) + u"," + WDecimal(c.Blue);
    const HslPercent hsl = ColorToHslPercent(Source.Color);
    const std::u16string hslText =
        WDecimal(hsl.Hue) + u"," + WDecimal(hsl.Saturation) + u"%," + WDecimal(hsl.Lightness) + u"%";
    // These come from the wheel and not from the colour, so the chosen hue still shows for a gray,
    // whose channels no longer carry one. The wheel's 0 to 255 scale is turned into percent here.
    const std::u16string hsvText = WDecimal(Source.Wheel.Hue) + u"," +
                                   WDecimal(Percent255(Source.Wheel.Saturation)) + u"%," +
                                   WDecimal(Percent255(Source.Wheel.Value)) + u"%";
    const bool lower = Source.Lowercase;
    std::u16string out;
    switch (Index) {
    case wcnDecimal:
        // The number has red in its low byte, so pure red is 255.
        out = WDecimal(ColorToRGB(Source.Color));
        break;
    case wcnHex:
        // The code is passed on as the caller built it, with its prefix.
        out = lower ? TQXUniUtils::QXWideLowercase(Source.Code) : Source.Code;
        break;
    case wcnHtmlName: {
        std::u16string name = Source.SelectedName;
        // A selected name goes first; otherwise the name is looked up, but just for a code that
        // starts with "#". If neither gives a name, the code itself is shown.
        if (name.empty() && !Source.Code.empty() && Source.Code.front() == u'#')
            name = HtmlColorLookup(Source.Code);
        // Without the lowercase choice a name turns to capitals throughout, whereas the code below
        // keeps the case it has.
        if (!name.empty())
            out = lower ? TQXUniUtils::QXWideLowercase(name) : TQXUniUtils::QXWideUppercase(name);
        else
            out = lower ? TQXUniUtils::QXWideLowercase(Source.Code) : Source.Code;
        break;
    }
    case wcnHtml: {
        std::u16string code = u"#" + ColorToRRGGBB(Source.Color);
        // An opaque colour keeps six digits; alpha 128 adds "80" at the end.
        if (Source.Alpha < 255)
            code += HexByte(Source.Alpha);
        out = lower ? TQXUniUtils::QXWideLowercase(code) : code;
        break;
    }
    case wcnPlainRGB:
        out = rgb;
        break;
    default: {
        // The notations written as a function call differ just in name, numbers and alpha, so one
        // table serves them all.
        const auto f = std::find_if(std::begin(kFunctions), std::end(kFunctions),
                                    [Index](const FunctionNotation& n) { return n.Index == Index; });
        // An unknown index returns here, before the quotes are added, so the result is empty even
        // when Enclosed is set.
        if (f == std::end(kFunctions))
            return {};
        // A function's name follows the case choice; its numbers have no case.
        const std::u16string& values = f->Values == ValuesOf::Hsl   ? hslText
                                       : f->Values == ValuesOf::Hsv ? hsvText
                                                                    : rgb;
        out = std::u16string(lower ? f->LowerName : f->MixedName) + u"(" + values +
              (f->Alpha ? u"," + Source.AlphaText : u"") + u")";
        break;
    }
    }
    return Source.Enclosed ? u"\"" + out + u"\"" : out;
}

// Three answers: decimal has no letters and gives false, the name notation with no name selected
// gives no answer and leaves it to the caller, and the rest give true.
std::optional<bool> LowercaseEnabled(int Index, bool NameSelected)
{
    if (Index == wcnDecimal)
        return false;
    if (Index == wcnHtmlName && !NameSelected)
        return std::nullopt;
    return true;
}

std::u16string HoverText(TColor Color, std::u16string_view Prefix)
{
    const RgbChannels c = Channels(Color);
    const WheelHsv hsv = ColorToWheel(Color);
    const HslPercent hsl = ColorToHslPercent(Color);
    // Four lines parted by CR LF: the code, RGB, HSV and HSL. The saturation and value of the
    // wheel need Percent255, while the HSL numbers are percentages already.
    return std::u16string(Prefix) + ColorToRRGGBB(Color) + u"\r\nRGB(" + WDecimal(c.Red) + u"," +
           WDecimal(c.Green) + u"," + WDecimal(c.Blue) + u")\r\nHSV(" + WDecimal(hsv.Hue) + u"," +
           WDecimal(Percent255(hsv.Saturation)) + u"%," + WDecimal(Percent255(hsv.Value)) + u"%)\r\nHSL(" +
           WDecimal(hsl.Hue) + u"," + WDecimal(hsl.Saturation) + u"%," + WDecimal(hsl.Lightness) + u"%)";
}

std::u16string PickerText(TColor Color, std::u16string_view Prefix)
{
    const RgbChannels c = Channels(Color);
    const WheelHsv hsv = ColorToWheel(Color);
    // Unlike HoverText this has no HSL line, and the HSV numbers carry no percent signs.
    return std::u16string(Prefix) + ColorToRRGGBB(Color) + u"\r\nRGB(" + WDecimal(c.Red) + u"," +
           WDecimal(c.Green) + u"," + WDecimal(c.Blue) + u")\r\nHSV(" + WDecimal(hsv.Hue) + u"," +
           WDecimal(Percent255(hsv.Saturation)) + u"," + WDecimal(Percent255(hsv.Value)) + u")";
}

// The weights add up to 1, so the brightness stays within 0 to 255. Pure green reaches 149.7 and
// takes dark text; pure red, at 76.2, does not.
bool DarkTextOn(TColor Color)
{
    const RgbChannels c = Channels(Color);
    return 0.299 * c.Red + 0.587 * c.Green + 0.114 * c.Blue > 127;
}

std::optional<TColor> PaletteStringToColor(std::u16string_view Text)
{
    if (!Text.empty() && Text.front() == u'$') {
        const std::u16string_view digits = Text.substr(1);
        // Eight digits at most, so the value fits 32 bits. Fewer are allowed: "$FF" is the same
        // red as "$000000FF".
        if (digits.empty() || digits.size() > 8 || !std::all_of(digits.begin(), digits.end(), IsHexDigit))
            return std::nullopt;
        std::uint32_t value = 0;
        for (const char16_t d : digits)
            value = value * 16 + static_cast<std::uint32_t>(HexDigitValue(d));
        const auto color = static_cast<TColor>(value);
        // A high byte other than a system colour's names no colour a cell can show.
        if ((value >> 24) != 0 && (value & 0xFF000000u) != static_cast<std::uint32_t>(clSystemColor))
            return std::nullopt;
        return color;
    }
    // Names match in any case. An empty text reaches this loop too and matches none of them.
    for (const ColorName& name : kColorNames)
        if (TQXUniUtils::QXWideLowercase(std::u16string(name.Name)) ==
            TQXUniUtils::QXWideLowercase(std::u16string(Text)))
            return name.Color;
    return std::nullopt;
}

// A system colour is resolved first, so its name is not kept. The digits run blue, green, red, and
// pure red gives "$0000FF", which PaletteStringToColor reads back unchanged.
std::u16string ColorToPaletteString(TColor Color)
{
    const TColor rgb = ColorToRGB(Color);
    return u"$" + HexByte(GetBValue(rgb)) + HexByte(GetGValue(rgb)) + HexByte(GetRValue(rgb));
}

UserPalette UserPaletteFromEntries(const std::vector<std::u16string>& Entries)
{
    UserPalette cells;
    // The number of cells is fixed: missing or unreadable entries become clBlack and surplus ones
    // are ignored. A good entry keeps its own text, so a colour name stays a name.
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = i < Entries.size() && PaletteStringToColor(Entries[i]) ? Entries[i] : u"clBlack";
    return cells;
}

UserPalette UserPaletteFromSetting(std::u16string_view Value)
{
    std::vector<std::u16string> entries;
    std::size_t start = 0;
    // The start may equal the length, so an empty value or one that ends in a bar still yields a
    // last empty entry. "a||b" likewise keeps its empty middle, and later cells do not move up.
    while (start <= Value.size() && entries.size() < static_cast<std::size_t>(kUserPaletteCells)) {
        std::size_t bar = Value.find(u'|', start);
        if (bar == std::u16string_view::npos)
            bar = Value.size();
        entries.emplace_back(Value.substr(start, bar - start));
        // After the last entry this lies past the end of the value, which stops the loop.
        start = bar + 1;
    }
    return UserPaletteFromEntries(entries);
}

std::u16string UserPaletteSetting(const UserPalette& Cells)
{
    std::u16string out;
    for (std::size_t i = 0; i < Cells.size(); ++i) {
        // Bars stand between cells, with none at the end, so UserPaletteFromSetting splits the
        // text into the same cells.
        if (i > 0)
            out += u'|';
        out += Cells[i];
    }
    return out;
}

std::vector<std::u16string> PaletteFileLines(std::string_view Bytes)
{
    // A UTF-8 byte order mark would otherwise become part of the first line and make its colour
    // unreadable.
    if (Bytes.substr(0, 3) == "\xEF\xBB\xBF")
        Bytes.remove_prefix(3);
    std::vector<std::u16string> lines;
    std::u16string line;
    for (std::size_t i = 0; i < Bytes.size() && lines.size() < static_cast<std::size_t>(kUserPaletteCells);
         ++i) {
        const char ch = Bytes[i];
        if (ch == '\r' || ch == '\n') {
            // CR LF counts as one line end, and a lone CR or LF as one too. Without this step each
            // CR LF would add an empty line and push the later cells out of place.
            if (ch == '\r' && i + 1 < Bytes.size() && Bytes[i + 1] == '\n')
                ++i;
            lines.push_back(std::move(line));
            // A moved-from string has no defined content, so it is cleared before it is used
            // again.
            line.clear();
            continue;
        }
        // Colour strings are plain ASCII; anything else only makes the line unreadable.
        line.push_back(static_cast<unsigned char>(ch) < 128 ? static_cast<char16_t>(ch) : u'?');
    }
    // Takes a last line that has no line end, unless the palette is already full.
    if (!line.empty() && lines.size() < static_cast<std::size_t>(kUserPaletteCells))
        lines.push_back(std::move(line));
    return lines;
}

std::string PaletteFileText(const UserPalette& Cells)
{
    std::string out;
    for (const std::u16string& cell : Cells) {
        for (const char16_t c : cell)
            out.push_back(c < 128 ? static_cast<char>(c) : '?');
        // The last cell gets a line end as well; PaletteFileLines adds no extra line for it.
        out += "\r\n";
    }
    return out;
}

const std::vector<std::u16string>& WebSafePalette()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const std::vector<std::u16string> cells = [] {
        std::vector<std::u16string> out;
        static constexpr int steps[] = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};
        // Six steps per channel give 216 cells with blue changing fastest: "$00000000" is followed
        // by "$00330000". The digits stand in palette order, blue first.
        for (const int r : steps)
            for (const int g : steps)
                for (const int b : steps)
                    out.push_back(u"$00" + HexByte(b) + HexByte(g) + HexByte(r));
        // These 18 bring the list to 234 cells. They repeat colours of the cube above, so a search
        // by colour can find more than one cell.
        for (const std::u16string_view more :
             {u"$00000099", u"$00009999", u"$00009900", u"$00999900", u"$00990000", u"$00990099", u"clBlack",
              u"clRed", u"clYellow", u"clLime", u"clAqua", u"clBlue", u"clFuchsia", u"clWhite", u"$00CCCCCC",
              u"$00999999", u"$00666666", u"$00333333"})
            out.emplace_back(more);
        return out;
    }();
    return cells;
}

} // namespace zelvo
