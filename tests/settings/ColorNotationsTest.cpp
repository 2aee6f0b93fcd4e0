// The colour notations read from text and the arithmetic between RGB, HSL and HSV, and the
// named web colours with the lookup between names and values.
#include "settings/ColorValues.h"
#include "settings/HtmlColorNames.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

namespace {

using zelvo::RgbChannels;

// Copies each UTF-16 unit into one char so that gtest prints readable text. That is exact only for
// ASCII, which is all these tables hold; a wider unit would be cut down to a single byte.
std::string U8(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

TEST(ColorNotations, EachFunctionalNotationReadsItsComponents)
{
    // One call and what it must return. Where channels is empty the reader must refuse the text,
    // and the loop then leaves before the last three fields, so their values count for nothing in
    // those rows.
    struct Case {
        TColorType type;
        std::u16string args;
        bool defaults;
        std::optional<RgbChannels> channels;
        std::string alphaText;
        std::optional<int> alpha;
        bool space;
    } cases[] = {
        {clrRGB, u"255,0,0", true, RgbChannels{255, 0, 0}, "", std::nullopt, false},
        {clrRGB, u"10, 20, 30", true, RgbChannels{10, 20, 30}, "", std::nullopt, true},
        {clrColor, u"1,2,3", false, RgbChannels{1, 2, 3}, "", std::nullopt, false},
        {clrRGBA, u"255, 0, 0, 0.5", true, RgbChannels{255, 0, 0}, "0.5", 128, true},
        {clrRGBA, u"255,0,0,.25", true, RgbChannels{255, 0, 0}, ".25", 64, false},
        {clrRGBA, u"255,0,0", true, RgbChannels{255, 0, 0}, "", std::nullopt, false},
        {clrHSL, u"120, 100%, 50%", true, RgbChannels{0, 255, 0}, "", std::nullopt, true},
        {clrHSL, u"0,0%,50%", true, RgbChannels{128, 128, 128}, "", std::nullopt, false},
        {clrHSLA, u"240,100%,50%,1", true, RgbChannels{0, 0, 255}, "1", 255, false},
        {clrHSV, u"240,100%,100%", true, RgbChannels{0, 0, 255}, "", std::nullopt, false},
        {clrHSV, u"360,100%,100%", true, RgbChannels{255, 0, 0}, "", std::nullopt, false},
        {clrHSL, u"360,100%,50%", true, RgbChannels{255, 0, 0}, "", std::nullopt, false},
        {clrHSVA, u"0,100%,100%,0", true, RgbChannels{255, 0, 0}, "0", 0, false},
        // Defaults for empty components, or a failure without them.
        {clrRGB, u",255,", true, RgbChannels{0, 255, 0}, "", std::nullopt, false},
        {clrRGB, u",255,", false, std::nullopt, "", std::nullopt, false},
        {clrHSL, u",,", true, RgbChannels{255, 255, 255}, "", std::nullopt, false},
        {clrHSV, u",,", true, RgbChannels{255, 0, 0}, "", std::nullopt, false},
        // Out of range, fractions, missing commas, unreadable or excessive opacity.
        {clrRGB, u"256,0,0", true, std::nullopt, "", std::nullopt, false},
        {clrHSV, u"400,50%,50%", true, std::nullopt, "", std::nullopt, false},
        {clrHSL, u"0,101%,50%", true, std::nullopt, "", std::nullopt, false},
        {clrHSV, u"0,50%,101%", true, std::nullopt, "", std::nullopt, false},
        {clrRGB, u"1.5,0,0", true, std::nullopt, "", std::nullopt, false},
        {clrRGB, u"99999999999,0,0", true, std::nullopt, "", std::nullopt, false},
        {clrRGB, u"1 2 3", true, std::nullopt, "", std::nullopt, false},
        {clrRGB, u"1,2", true, std::nullopt, "", std::nullopt, false},
        {clrRGBA, u"1,2,3,2", true, std::nullopt, "", std::nullopt, false},
        {clrRGBA, u"1,2,3,0.5.5", true, std::nullopt, "", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.args) + " as " + std::to_string(c.type));
        const auto read = zelvo::ReadColorFunction(c.type, c.args, c.defaults);
        // ASSERT rather than EXPECT: on a mismatch one of the two optionals is empty, and the
        // lines below dereference both.
        ASSERT_EQ(read.has_value(), c.channels.has_value());
        if (!read)
            continue;
        EXPECT_EQ(read->Channels, *c.channels);
        // The opacity is also kept as it was typed: .25 stays .25 instead of being rebuilt from
        // the byte.
        EXPECT_EQ(U8(read->AlphaText), c.alphaText);
        // A missing opacity is nullopt and not 255: clrRGBA with three components succeeds and
        // leaves Alpha empty. A given one is scaled to a byte, so .25 becomes 63.75 and rounds to
        // 64.
        EXPECT_EQ(read->Alpha, c.alpha);
        EXPECT_EQ(read->SpaceAfterComma, c.space);
    }
}

TEST(ColorNotations, HexDigitsAreWidenedFromThreeAndFour)
{
    struct Case {
        std::u16string digits;
        // Empty for a text that must be refused: a length other than 3, 4, 6 or 8, or a character
        // that is no hex digit. The digits keep their case, so F00a widens to FF0000aa.
        std::optional<std::u16string> wide;
    } cases[] = {
        {u"f00", u"ff0000"},        {u"F00a", u"FF0000aa"},   {u"ff0000", u"ff0000"},
        {u"ff000080", u"ff000080"}, {u"12345", std::nullopt}, {u"1234567", std::nullopt},
        {u"", std::nullopt},        {u"ggg", std::nullopt},   {u"123456789", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.digits));
        EXPECT_EQ(zelvo::WidenHexDigits(c.digits), c.wide);
    }
    // The pairs are taken in the order red, green, blue: 0a is 10, c8 is 200, ff is 255.
    EXPECT_EQ(zelvo::HexChannels(u"0ac8ff"), (RgbChannels{10, 200, 255}));
}

TEST(ColorNotations, ChannelsGiveHueSaturationValueAndLightness)
{
    struct Case {
        RgbChannels c;
        // Expected hue, saturation and value, then hue, saturation and lightness. The two
        // saturations differ: for 240, 248, 255 the spread of 15 is 6% of the maximum 255 in HSV,
        // but in HSL it is divided by 510 - 495 = 15, which gives 100%.
        int h, s, v, hl, sl, l;
    } cases[] = {
        {{10, 20, 30}, 210, 67, 12, 210, 50, 8},
        {{255, 0, 0}, 0, 100, 100, 0, 100, 50},
        {{0, 0, 0}, 0, 0, 0, 0, 0, 0},
        {{255, 255, 255}, 0, 0, 100, 0, 0, 100},
        {{255, 0, 255}, 300, 100, 100, 300, 100, 50},
        {{240, 248, 255}, 208, 6, 100, 208, 100, 97},
    };
    for (const Case& c : cases) {
        // No expected number is negative, so an output that RgbToHsv leaves unset shows up as -1.
        int h = -1, s = -1, v = -1;
        zelvo::RgbToHsv(c.c, h, s, v);
        EXPECT_EQ((std::vector<int>{h, s, v}), (std::vector<int>{c.h, c.s, c.v}));
        // The same three variables are reused, so v now holds the lightness.
        zelvo::RgbToHsl(c.c, h, s, v);
        EXPECT_EQ((std::vector<int>{h, s, v}), (std::vector<int>{c.hl, c.sl, c.l}));
    }
}

TEST(ColorNotations, OpacitiesAreReadAndWrittenWithADecimalPoint)
{
    EXPECT_EQ(zelvo::ReadOpacity(u"0.5"), 128); // 127.5 to the even neighbour
    EXPECT_EQ(zelvo::ReadOpacity(u".5"), 128);
    EXPECT_EQ(zelvo::ReadOpacity(u"1"), 255);
    EXPECT_EQ(zelvo::ReadOpacity(u"0"), 0);
    // Unreadable text must give nullopt, because 0 is a valid result of its own: full
    // transparency.
    EXPECT_EQ(zelvo::ReadOpacity(u""), std::nullopt);
    EXPECT_EQ(zelvo::ReadOpacity(u"1.5"), std::nullopt);
    EXPECT_EQ(zelvo::ReadOpacity(u"."), std::nullopt);
    EXPECT_EQ(U8(zelvo::OpacityText(128)), "0.5");
    EXPECT_EQ(U8(zelvo::OpacityText(255)), "1");
    EXPECT_EQ(U8(zelvo::OpacityText(0)), "0");
    // 170 / 255 is 0.667 and is written as 0.7. The text is shorter than the byte is exact:
    // reading 0.7 back gives about 178, not 170.
    EXPECT_EQ(U8(zelvo::OpacityText(170)), "0.7");
    EXPECT_EQ(U8(zelvo::HexByte(10)), "0A");
    EXPECT_EQ(U8(zelvo::HexByte(255)), "FF");
}

TEST(HtmlColorNames, TheTableHoldsTheNamedColoursInOrder)
{
    const auto names = zelvo::HtmlColorNames();
    // The count must hold before front() and back() are used, since both need a table that is not
    // empty.
    ASSERT_EQ(names.size(), 148u);
    EXPECT_EQ(U8(names.front().Name), "aliceblue");
    EXPECT_EQ(U8(names.front().Value), "#f0f8ff");
    EXPECT_EQ(U8(names.back().Name), "yellowgreen");
    EXPECT_EQ(U8(names.back().Value), "#9acd32");
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string name = U8(names[i].Name), value = U8(names[i].Value);
        SCOPED_TRACE(name);
        ASSERT_EQ(value.size(), 7u);
        EXPECT_EQ(value[0], '#');
        // Only lower-case digits are allowed in the table. The cast keeps std::isdigit defined
        // where char is signed.
        for (char c : value.substr(1))
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f'));
        for (char c : name)
            EXPECT_TRUE(c >= 'a' && c <= 'z');
        // Alphabetical, except that a grey spelling follows its gray twin.
        if (i > 0) {
            std::string before = U8(names[i - 1].Name);
            // The twin must stand directly before and carry the same value: darkgrey comes right
            // after darkgray.
            if (name.find("grey") != std::string::npos) {
                std::string gray = name;
                gray.replace(gray.find("grey"), 4, "gray");
                EXPECT_EQ(before, gray);
                EXPECT_EQ(U8(names[i - 1].Value), value);
            } else {
                // After a grey entry the order is checked against its gray twin, two places back.
                // Otherwise darkgreen after darkgrey would fail, although it does follow darkgray.
                // The index i - 2 exists as long as the table does not begin with a grey spelling.
                if (before.find("grey") != std::string::npos)
                    before = U8(names[i - 2].Name);
                // Strictly less, so a name listed twice fails too.
                EXPECT_LT(before, name);
            }
        }
    }
}

TEST(HtmlColorNames, NamesAndValuesLookEachOtherUp)
{
    // The lookup goes both ways: a text with a leading # yields a name, other text yields a value,
    // and an empty answer means nothing was found. Case is ignored on both sides. Where two names
    // share a value the alphabetically first is expected, so #00ffff gives aqua and not cyan.
    // Three digits are widened first, but values with an opacity, of four or eight digits, have no
    // name.
    struct Case {
        std::u16string given;
        std::string answer;
    } cases[] = {
        {u"Red", "#ff0000"},
        {u"#FF0000", "red"},
        {u"#00ffff", "aqua"},
        {u"cyan", "#00ffff"},
        {u"#ff00ff", "fuchsia"},
        {u"#808080", "gray"},
        {u"darkgrey", "#a9a9a9"},
        {u"#a9a9a9", "darkgray"},
        {u"#fff", "white"},
        {u"#ff000080", ""},
        {u"#f00a", ""},
        {u"#fff8dc", "cornsilk"},
        {u"#123456", ""},
        {u"#12345", ""},
        {u"#", ""},
        {u"", ""},
        {u"transparent", ""},
        {u"REBECCAPURPLE", "#663399"},
        {u"redd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.given));
        EXPECT_EQ(U8(zelvo::HtmlColorLookup(c.given)), c.answer);
    }
}

} // namespace
