// The colour dialog's arithmetic: the typed code, the alpha, the wheel's scale, the output
// notations and the palette strings and files.
#include "settings/HtmlColorNames.h"
#include "settings/WebColorValues.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

using namespace zelvo;

// Pins the conversions between a colour value and its written forms: typed codes, opacity text,
// wheel coordinates, output notations and palette entries. Most tests run a table of inputs and
// expected results, with a trace naming the failing row. Source derives the input for the notation
// tests from ColorToRRGGBB, OpacityText and ColorToWheel, so an error in one of those can surface
// there too. U8 and U16 convert unit for unit, which suits the ASCII text used here.
std::string U8(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

std::u16string U16(std::string_view text)
{
    // A byte above 0x7F would not survive this where char is signed: 0x80 would become the unit
    // 0xFF80.
    return std::u16string(text.begin(), text.end());
}

TEST(WebColorValues, TypedCodeNeedsThePrefixAndThreeFourSixOrEightDigits)
{
    // An empty color means the text must be rejected; an empty alpha beside a colour means the
    // code had no alpha digits. Short forms double each digit, so #ff88 is FF, FF, 88 with alpha
    // 0x88.
    struct Case {
        std::u16string text, prefix;
        std::optional<TColor> color;
        std::optional<int> alpha;
    } cases[] = {
        {u"#f80", u"#", RGBColor(0xFF, 0x88, 0x00), std::nullopt},
        {u"#F80", u"#", RGBColor(0xFF, 0x88, 0x00), std::nullopt},
        {u"#ff880080", u"#", RGBColor(0xFF, 0x88, 0x00), 128},
        {u"#ff88", u"#", RGBColor(0xFF, 0xFF, 0x88), 0x88},
        {u"#336699", u"#", RGBColor(0x33, 0x66, 0x99), std::nullopt},
        {u"#ff88000", u"#", std::nullopt, std::nullopt},
        {u"#ff", u"#", std::nullopt, std::nullopt},
        {u"#", u"#", std::nullopt, std::nullopt},
        {u"#ff880g", u"#", std::nullopt, std::nullopt},
        {u"ff8800", u"#", std::nullopt, std::nullopt},
        {u"#ff8800", u"0x", std::nullopt, std::nullopt},
        {u"0xff8800", u"0x", RGBColor(0xFF, 0x88, 0x00), std::nullopt},
        {u"0Xff8800", u"0x", std::nullopt, std::nullopt}, // the prefix is compared exactly
        {u"ff8800", u"", RGBColor(0xFF, 0x88, 0x00), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.prefix) + " " + U8(c.text));
        const auto read = ReadTypedCode(c.text, c.prefix);
        // Has to be an ASSERT, because the lines below dereference both optionals and are valid
        // only when the two agree.
        ASSERT_EQ(read.has_value(), c.color.has_value());
        if (!read)
            continue;
        EXPECT_EQ(read->Color, *c.color);
        EXPECT_EQ(read->Alpha, c.alpha);
    }
}

TEST(WebColorValues, AlphaFractionHasOneSignificantDigitAndAPointInAnyLocale)
{
    const std::pair<int, std::u16string> cases[] = {
        {255, u"1"}, {191, u"0.7"}, {128, u"0.5"}, {1, u"0.004"}, {0, u"0"}};
    // The opacity is alpha / 255 rounded to one significant digit, not one decimal: 191 gives
    // 0.749 and so 0.7, while 1 gives 0.0039 and so 0.004.
    for (const auto& [alpha, text] : cases)
        EXPECT_EQ(OpacityText(alpha), text) << alpha;
    // A locale with a decimal comma changes nothing.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // A null result means the system lacks this locale and the current one stays in force, so the
    // second pass is skipped.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
        for (const auto& [alpha, text] : cases)
            EXPECT_EQ(OpacityText(alpha), text) << alpha << " under de_DE";
    }
    // The locale belongs to the whole process, so later tests would inherit the decimal comma
    // without this. The old name was copied to a string first because a further setlocale call may
    // overwrite the storage it returned.
    std::setlocale(LC_ALL, before.c_str());
}

TEST(WebColorValues, BlendAlphaRoundsEachChannelDown)
{
    // Green and blue move from 255 by -255 * 128 / 256 = -127.5, which floors to -128 and gives
    // 127; cutting toward zero would give 128.
    EXPECT_EQ(BlendAlpha(RGBColor(255, 0, 0), clWhite, 128), RGBColor(255, 127, 127));
    // 255 + floor(-254.004) is 0, not 1.
    EXPECT_EQ(BlendAlpha(RGBColor(255, 0, 0), clWhite, 255), RGBColor(255, 0, 0));
    EXPECT_EQ(BlendAlpha(RGBColor(255, 0, 0), clWhite, 0), clWhite);
    // Colour above the background: the part added is floored as well.
    EXPECT_EQ(BlendAlpha(RGBColor(200, 100, 0), clBlack, 128), RGBColor(100, 50, 0));
    // Full alpha does not quite reach a colour brighter than its background: 3 * 255 / 256 is
    // 2.99, floored to 2.
    EXPECT_EQ(BlendAlpha(RGBColor(3, 0, 0), clBlack, 255), RGBColor(2, 0, 0));
}

TEST(WebColorValues, RRGGBBReordersTheColourBytes)
{
    // TColor holds red in its lowest byte, so the value is 0x0088FF while the text starts with
    // red.
    EXPECT_EQ(ColorToRRGGBB(RGBColor(0xFF, 0x88, 0x00)), u"FF8800");
    EXPECT_EQ(ColorToRRGGBB(clNavy), u"000080");
    EXPECT_EQ(RRGGBBToColor(u"ff8800"), RGBColor(0xFF, 0x88, 0x00));
    EXPECT_EQ(RRGGBBToColor(u"000080"), clNavy);
    EXPECT_EQ(RRGGBBToColor(u"ff880"), std::nullopt);
    EXPECT_EQ(RRGGBBToColor(u"ff88zz"), std::nullopt);
}

TEST(WebColorValues, WheelScaleGoesBothWays)
{
    // Hue is in degrees, saturation and value run to 255. Here the channels span 51 to 153, so
    // saturation is 102 / 153 * 255 = 170 and value is the largest channel, 153.
    EXPECT_EQ(ColorToWheel(RGBColor(0x33, 0x66, 0x99)), (WheelHsv{210, 170, 153}));
    EXPECT_EQ(ColorToWheel(clWhite), (WheelHsv{0, 0, 255}));
    EXPECT_EQ(ColorToWheel(RGBColor(255, 0, 1)), (WheelHsv{0, 255, 255})); // 359.8 is 0 again
    EXPECT_EQ(WheelToColor({210, 170, 153}), RGBColor(0x33, 0x66, 0x99));
    EXPECT_EQ(WheelToColor({0, 255, 255}), RGBColor(255, 0, 0));
    // With saturation 0 the hue has no effect, so 120 still yields a plain grey.
    EXPECT_EQ(WheelToColor({120, 0, 128}), RGBColor(128, 128, 128));
}

// Fills the fields that follow from the colour and alpha. Lowercase, Enclosed and SelectedName
// keep their defaults, so a test that depends on them sets them itself.
OutputSource Source(TColor color, int alpha = 255)
{
    OutputSource s;
    s.Color = color;
    s.Alpha = alpha;
    s.AlphaText = OpacityText(alpha);
    // Opaque colours get no alpha digits: orange is #FF8800 at 255 but #FF880080 at 128.
    s.Code = u"#" + ColorToRRGGBB(color) + (alpha < 255 ? HexByte(alpha) : u"");
    s.Wheel = ColorToWheel(color);
    return s;
}

TEST(WebColorValues, EachNotationWritesItsText)
{
    const TColor orange = RGBColor(0xFF, 0x88, 0x00), red = RGBColor(255, 0, 0), blue = RGBColor(0, 0, 255),
                 steel = RGBColor(0x33, 0x66, 0x99);
    // The decimal rows show the byte order of TColor: red is 255, blue is 255 * 65536 = 16711680,
    // and steel is 0x996633 = 10053171. Enclosed puts double quotes around the finished text.
    struct Case {
        int index;
        OutputSource source;
        bool lowercase, enclosed;
        std::u16string text;
    } cases[] = {
        {wcnHtml, Source(orange), true, false, u"#ff8800"},
        {wcnHtml, Source(orange, 128), true, false, u"#ff880080"},
        {wcnHtml, Source(orange, 128), false, false, u"#FF880080"},
        {wcnRGBA, Source(red), true, true, u"\"rgba(255,0,0,1)\""},
        {wcnRGBA, Source(red, 128), false, false, u"RGBA(255,0,0,0.5)"},
        {wcnRGB, Source(steel), true, false, u"rgb(51,102,153)"},
        {wcnRGB, Source(steel), false, false, u"RGB(51,102,153)"},
        {wcnHSL, Source(red), true, false, u"hsl(0,100%,50%)"},
        {wcnHSL, Source(clWhite), true, false, u"hsl(0,0%,100%)"},
        {wcnHSL, Source(steel), true, false, u"hsl(210,50%,40%)"},
        {wcnHSLA, Source(steel, 128), false, false, u"HSLA(210,50%,40%,0.5)"},
        {wcnHSV, Source(steel), true, false, u"hsv(210,67%,60%)"},
        {wcnHSVA, Source(steel, 0), true, false, u"hsva(210,67%,60%,0)"},
        {wcnDecimal, Source(red), true, false, u"255"},
        {wcnDecimal, Source(blue), true, false, u"16711680"},
        {wcnDecimal, Source(steel), true, true, u"\"10053171\""},
        {wcnHex, Source(steel), true, false, u"#336699"},
        {wcnHex, Source(steel), false, false, u"#336699"},
        {wcnColor, Source(steel), true, false, u"color(51,102,153)"},
        {wcnColor, Source(steel), false, false, u"Color(51,102,153)"},
        {wcnPlainRGB, Source(steel), false, true, u"\"51,102,153\""},
        // A colour name: the one chosen, else the one whose value the code is, else the code.
        {wcnHtmlName, Source(RGBColor(0, 255, 255)), false, false, u"AQUA"},
        {wcnHtmlName, Source(RGBColor(0, 255, 255)), true, false, u"aqua"},
        {wcnHtmlName, Source(steel), false, false, u"#336699"},
        {wcnHtmlName, Source(steel), true, false, u"#336699"},
        {wcnHtmlName, Source(RGBColor(0, 255, 255), 128), false, false, u"#00FFFF80"},
    };
    for (Case& c : cases) {
        // Source does not set these two flags, so they are copied from the row, which is why the
        // loop variable is not const.
        c.source.Lowercase = c.lowercase;
        c.source.Enclosed = c.enclosed;
        SCOPED_TRACE(c.index);
        EXPECT_EQ(OutputText(c.index, c.source), c.text);
    }
    // The name chosen in the list wins over the code, in the case asked for.
    OutputSource cyan = Source(RGBColor(0, 255, 255));
    // Aqua and cyan share the value 00FFFF, and the table above shows that the value alone yields
    // AQUA; only the selected name can produce CYAN.
    cyan.SelectedName = u"cyan";
    cyan.Lowercase = false;
    EXPECT_EQ(OutputText(wcnHtmlName, cyan), u"CYAN");
    // A prefix other than "#" is written as typed.
    OutputSource prefixed = Source(RGBColor(0xAB, 0, 0));
    prefixed.Code = u"0xAB0000";
    EXPECT_EQ(OutputText(wcnHex, prefixed), u"0xab0000");
    EXPECT_EQ(OutputText(wcnHtmlName, prefixed), u"0xab0000");
}

TEST(WebColorValues, LowercaseBoxFollowsTheNotation)
{
    EXPECT_EQ(LowercaseEnabled(wcnDecimal, false), false);
    EXPECT_EQ(LowercaseEnabled(wcnHtml, false), true);
    EXPECT_EQ(LowercaseEnabled(wcnHtmlName, true), true);
    // An empty result is a third answer, distinct from disabled; for wcnHtmlName the second
    // argument decides between it and true.
    EXPECT_EQ(LowercaseEnabled(wcnHtmlName, false), std::nullopt);
}

TEST(WebColorValues, NotationOfAFoundValue)
{
    // The indices are written as plain numbers, so a change in the order of the notations fails
    // here. HTML with and without alpha share index 3.
    const std::pair<TColorType, int> cases[] = {
        {clrColor, 10}, {clrRGB, 4},  {clrRGBA, 5},  {clrHSV, 8},      {clrHSVA, 9}, {clrHSL, 6},
        {clrHSLA, 7},   {clrHTML, 3}, {clrHTMLA, 3}, {clrHTMLName, 2}, {clrInt, 0},  {clrHex, 1},
    };
    for (const auto& [type, index] : cases)
        EXPECT_EQ(NotationOfType(type), index) << int(type);
}

// Every named colour's HSL and HSV outputs against a table computed apart from this code.
TEST(WebColorValues, NamedColoursMatchTheIndependentTable)
{
    std::ifstream file(ZELVO_TEST_DATA "/webcolor/named-colours.txt");
    ASSERT_TRUE(file.good());
    std::string line;
    std::size_t rows = 0;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string name, value, hsl, hsv;
        // Extraction splits at white space, so no column may contain a blank: the HSL column reads
        // like 210,50%,40%.
        fields >> name >> value >> hsl >> hsv;
        SCOPED_TRACE(line);
        ++rows;
        EXPECT_EQ(U8(HtmlColorLookup(U16(name))), value);
        // RRGGBBToColor takes exactly six digits, so the prefix character is cut off first. A
        // blank line in the table would make substr throw.
        const auto color = RRGGBBToColor(U16(value.substr(1)));
        ASSERT_TRUE(color.has_value());
        EXPECT_EQ(U8(OutputText(wcnHSL, Source(*color))), "hsl(" + hsl + ")");
        EXPECT_EQ(U8(OutputText(wcnHSV, Source(*color))), "hsv(" + hsv + ")");
    }
    // Catches a name that was added to the list but has no row in the table.
    EXPECT_EQ(rows, HtmlColorNames().size());
}

TEST(WebColorValues, HoverAndPickerTexts)
{
    const TColor steel = RGBColor(0x33, 0x66, 0x99);
    EXPECT_EQ(HoverText(steel, u"#"), u"#336699\r\nRGB(51,102,153)\r\nHSV(210,67%,60%)\r\nHSL(210,50%,40%)");
    // Unlike the hover text, this one has no HSL line and writes HSV without percent signs.
    EXPECT_EQ(PickerText(steel, u"0x"), u"0x336699\r\nRGB(51,102,153)\r\nHSV(210,67,60)");
    EXPECT_TRUE(DarkTextOn(clWhite));
    EXPECT_TRUE(DarkTextOn(RGBColor(255, 255, 0)));
    EXPECT_FALSE(DarkTextOn(RGBColor(0, 0, 255)));
    // A grey just under the middle still counts as dark, which marks the lower side of the
    // threshold.
    EXPECT_FALSE(DarkTextOn(RGBColor(127, 127, 127)));
}

TEST(WebColorValues, PaletteStrings)
{
    // Digits after the dollar sign run blue, green, red, so $FF8800 has blue 0xFF and red 0. The
    // cl names match in any case, and $FF00000F is accepted because it is the value of clBtnFace.
    struct Case {
        std::u16string text;
        std::optional<TColor> color;
    } cases[] = {
        {u"$00000099", RGBColor(0x99, 0, 0)},
        {u"$BBGGRR", std::nullopt},
        {u"$FF8800", RGBColor(0x00, 0x88, 0xFF)},
        {u"clBlack", clBlack},
        {u"clblack", clBlack},
        {u"clFuchsia", RGBColor(255, 0, 255)},
        {u"clAqua", RGBColor(0, 255, 255)},
        {u"clBtnFace", clBtnFace},
        {u"$FF00000F", clBtnFace},
        {u"$1FFFFFFF", std::nullopt},
        {u"$123456789", std::nullopt},
        {u"$", std::nullopt},
        {u"", std::nullopt},
        {u"black", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaletteStringToColor(c.text), c.color) << U8(c.text);
    EXPECT_EQ(ColorToPaletteString(RGBColor(0xFF, 0x88, 0x00)), u"$0088FF");
    EXPECT_EQ(PaletteStringToColor(ColorToPaletteString(RGBColor(1, 2, 3))), RGBColor(1, 2, 3));
}

TEST(WebColorValues, WebSafePaletteHoldsItsCellsInOrder)
{
    const auto& cells = WebSafePalette();
    // Stops the test on a wrong size, since the fixed indices below reach up to 233.
    ASSERT_EQ(cells.size(), 234u);
    for (const std::u16string& cell : cells)
        EXPECT_TRUE(PaletteStringToColor(cell).has_value()) << U8(cell);
    EXPECT_EQ(cells[0], u"$00000000");
    // Six levels for each of three channels make 6 * 6 * 6 = 216 web-safe colours, so white at
    // index 215 closes that block and 18 further cells follow.
    EXPECT_EQ(cells[215], u"$00FFFFFF");
    EXPECT_EQ(cells[216], u"$00000099");
    EXPECT_EQ(cells[222], u"clBlack");
    EXPECT_EQ(cells[229], u"clWhite");
    EXPECT_EQ(cells[233], u"$00333333");
}

TEST(WebColorValues, UserPaletteFromSettingAndFile)
{
    // Unreadable entries and missing cells are black; extra entries are dropped.
    UserPalette cells = UserPaletteFromSetting(u"$000000FF|nonsense||clRed");
    EXPECT_EQ(cells[0], u"$000000FF");
    EXPECT_EQ(cells[1], u"clBlack");
    EXPECT_EQ(cells[2], u"clBlack");
    EXPECT_EQ(cells[3], u"clRed");
    EXPECT_EQ(cells[23], u"clBlack");
    // Holds because the unreadable entries were already replaced by clBlack, which reads back as
    // itself.
    EXPECT_EQ(UserPaletteFromSetting(UserPaletteSetting(cells)), cells);

    std::u16string many;
    // Thirty entries against 24 cells: the last one kept is number 23, hexadecimal 17, and its
    // short text is stored unchanged.
    for (int i = 0; i < 30; ++i)
        many += u"$" + HexByte(i) + u"|";
    cells = UserPaletteFromSetting(many);
    EXPECT_EQ(cells[23], u"$17");

    // A file: one cell per line whatever the line breaks; at most 24 lines are read.
    const auto lines = PaletteFileLines("\xEF\xBB\xBF$00FF0000\r\nclLime\nbad\r$00000001");
    // The first three bytes are the UTF-8 byte order mark and must not end up in the first cell.
    // The breaks are CR LF, LF and a lone CR; counting CR LF twice would give five lines.
    ASSERT_EQ(lines.size(), 4u);
    cells = UserPaletteFromEntries(lines);
    EXPECT_EQ(cells[0], u"$00FF0000");
    EXPECT_EQ(cells[1], u"clLime");
    EXPECT_EQ(cells[2], u"clBlack");
    EXPECT_EQ(cells[3], u"$00000001");
    EXPECT_EQ(cells[4], u"clBlack");
    std::string longFile;
    for (int i = 0; i < 40; ++i)
        longFile += "clRed\r\n";
    EXPECT_EQ(PaletteFileLines(longFile).size(), 24u);
    // Written out and read back, the cells are the same.
    EXPECT_EQ(UserPaletteFromEntries(PaletteFileLines(PaletteFileText(cells))), cells);
    // Nine characters of the cell plus CR LF make the 11 compared, which also shows that no byte
    // order mark is written.
    EXPECT_EQ(PaletteFileText(cells).substr(0, 11), "$00FF0000\r\n");
}

} // namespace
