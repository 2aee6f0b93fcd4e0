#pragma once
// The arithmetic behind the web colour dialog, without any window: reading the typed code,
// the alpha as a fraction and blended over a background, the wheel's HSV scale, the twelve
// output notations, and the colour strings of the palettes and their ".clr" files.
#include "platform/SurfaceTypes.h"
#include "settings/ColorValues.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// A code typed after the prefix: the colour and, for eight or four digits, the alpha.
struct TypedColor {
    TColor Color = 0;
    std::optional<int> Alpha;
};

// Prefix (compared exactly) followed by 3, 4, 6 or 8 hexadecimal digits of either case; three
// and four digits are doubled each. Anything else gives nothing.
std::optional<TypedColor> ReadTypedCode(std::u16string_view Text, std::u16string_view Prefix);

// Per channel: background + floor(alpha x (colour - background) / 256).
TColor BlendAlpha(TColor Color, TColor Background, int Alpha);

// RRGGBB in upper case (system colours resolved first).
std::u16string ColorToRRGGBB(TColor Color);
// Six hexadecimal digits in red-green-blue order; nothing for anything else.
std::optional<TColor> RRGGBBToColor(std::u16string_view Digits);

// The wheel's model: hue in degrees 0..359, saturation and value 0..255.
struct WheelHsv {
    int Hue = 0, Saturation = 0, Value = 0;
    bool operator==(const WheelHsv&) const = default;
};
WheelHsv ColorToWheel(TColor Color);
TColor WheelToColor(const WheelHsv& Hsv);
// round(x x 100 / 255), halves to even: the percentages of the HSV labels and output.
int Percent255(int x);

// Hue in degrees and saturation and lightness in percent, each rounded halves to even.
struct HslPercent {
    int Hue = 0, Saturation = 0, Lightness = 0;
    bool operator==(const HslPercent&) const = default;
};
HslPercent ColorToHslPercent(TColor Color);

// The notations of the output list, in its order.
enum WebColorNotation : int {
    wcnDecimal,
    wcnHex,
    wcnHtmlName,
    wcnHtml,
    wcnRGB,
    wcnRGBA,
    wcnHSL,
    wcnHSLA,
    wcnHSV,
    wcnHSVA,
    wcnColor,
    wcnPlainRGB,
    wcnCount
};
// The list's texts of the notations that have no language key (the others' defaults).
std::u16string_view NotationDefaultText(int Index);
// The notation the dialog opens with for a value found in the text.
int NotationOfType(TColorType Type);

// What an output text is made of.
struct OutputSource {
    TColor Color = clWhite;
    int Alpha = 255;
    std::u16string AlphaText = u"1"; // the alpha as a fraction
    std::u16string Code;             // the text field: prefix and code
    WheelHsv Wheel;                  // the HSV notations write the wheel's values
    std::u16string SelectedName;     // the named colour chosen in the list, if any
    bool Lowercase = true;
    bool Enclosed = false;
};
std::u16string OutputText(int Index, const OutputSource& Source);

// Whether the Lowercase box is usable after choosing a notation: false for Decimal, true for
// the others, nothing (left as it was) for a colour name with no row chosen.
std::optional<bool> LowercaseEnabled(int Index, bool NameSelected);

// The hover readout: prefix + RRGGBB, RGB, HSV and HSL lines (CR LF between); the screen
// picker's three lines write the HSV percentages without "%".
std::u16string HoverText(TColor Color, std::u16string_view Prefix);
std::u16string PickerText(TColor Color, std::u16string_view Prefix);
// Black text reads on the colour when 0.299 r + 0.587 g + 0.114 b > 127.
bool DarkTextOn(TColor Color);

// Palette cells: "$" and hexadecimal digits in blue-green-red order, or a colour name such
// as "clBlack". Nothing for a text that is neither.
std::optional<TColor> PaletteStringToColor(std::u16string_view Text);
// "$" + six digits $BBGGRR, as Add writes a cell.
std::u16string ColorToPaletteString(TColor Color);

constexpr int kUserPaletteCells = 24;
using UserPalette = std::array<std::u16string, kUserPaletteCells>;
// The cells of a [Colors] User1 value ("|" between cells), or of a ".clr" file's lines: cell
// n from entry n; an entry that is no colour, and cells past the last entry, are "clBlack".
UserPalette UserPaletteFromEntries(const std::vector<std::u16string>& Entries);
UserPalette UserPaletteFromSetting(std::u16string_view Value);
std::u16string UserPaletteSetting(const UserPalette& Cells);
// The lines of a ".clr" file (CR LF, LF or CR between them; a UTF-8 byte-order mark is skipped).
std::vector<std::u16string> PaletteFileLines(std::string_view Bytes);
// One cell per line, each ended by CR LF.
std::string PaletteFileText(const UserPalette& Cells);

// The web-safe palette: the 216 web-safe colours, six darker ones, eight basic colours and
// four greys.
const std::vector<std::u16string>& WebSafePalette();

} // namespace zelvo
