/*
 * Checks the colour arithmetic and the small drawing helpers: blending, contrast, HTML text,
 * gradients and 3D frames. The colour functions are judged by their return values. The drawing
 * functions run on a RecordingSurface, whose log is compared entry by entry, so the order of the
 * calls and their exact edges count too. Colour numbers hold red in the lowest byte, so
 * hexadecimal values read blue, green, red. The tests share no state.
 */
#include "view/QXMemoColors.h"

#include "platform/RecordingSurface.h"

#include <gtest/gtest.h>

#include <random>

namespace zelvo {
namespace {

// One blend: `percent` is the share of color1, the rest is color2. It is kept as an int and
// narrowed to a byte only at the call, so a value beyond 100 must still fit into 255.
struct BlendCase {
    TColor color1;
    TColor color2;
    int percent;
    TColor expected;
};

TEST(BlendColors, ShareOfTheFirstColourIsTheFloorOfTheScaledDifference)
{
    // The percentage first becomes A = percent x 255 / 100, then each channel is color2 +
    // floor((color1 - color2) x A / 256). Dividing by 256 is why 100 percent white gives 254. Red
    // into blue at 50: red is 0 + floor(127.5) = 127, blue is 255 + floor(-127.5) = 127.
    const BlendCase cases[] = {
        {clWhite, clBlack, 100, 0xFEFEFE}, // A = 255: 255 x 255 / 256 = 254.00
        {clWhite, clBlack, 80, 0xCBCBCB},  // A = 204: 203.2
        {clWhite, clBlack, 50, 0x7F7F7F},  // A = 128 (127.5 to even): 127.5 floors to 127
        {clWhite, clBlack, 30, 0x4B4B4B},  // A = 76 (76.5 to even): 75.7
        {clWhite, clBlack, 0, clBlack},
        {clBlack, clWhite, 50, 0x7F7F7F}, // negative difference: 255 + floor(-127.5) = 127
        {clBlack, clWhite, 30, 0xB3B3B3}, // 255 + floor(-75.7) = 179
        {RGBColor(255, 0, 0), RGBColor(0, 0, 255), 50, RGBColor(127, 0, 127)},
        {clWhite, clBlack, 200, 0xFEFEFE}, // beyond 100 counts as 100
    };
    for (const BlendCase& c : cases)
        EXPECT_EQ(BlendColors(c.color1, c.color2, static_cast<std::uint8_t>(c.percent)), c.expected)
            << std::hex << c.color1 << " into " << c.color2 << " at " << std::dec << c.percent;
}

TEST(BlendColors, SystemColoursAreResolvedFirst)
{
    // Two equal colours have no difference to scale, so the percentage does not matter and only
    // the resolved window colour, white here, is left.
    EXPECT_EQ(BlendColors(clWindow, clWindow, 37), clWhite);
    EXPECT_EQ(BlendColors(clWindow, clBlack, 50), BlendColors(clWhite, clBlack, 50));
}

TEST(BlendColors, StaysBetweenItsInputsInEveryChannel)
{
    // The fixed seed repeats the same 2000 pairs on each run, so a failure can be reproduced.
    std::mt19937 random(17);
    std::uniform_int_distribution<int> colour(0, 0xFFFFFF);
    for (int i = 0; i < 2000; ++i) {
        TColor a = colour(random), b = colour(random);
        // Runs through 0 to 100 again and again, while the alpha below runs through 0 to 255.
        int p = i % 101;
        TColor mixes[] = {BlendColors(a, b, static_cast<std::uint8_t>(p)),
                          BlendColorsAlpha(a, b, static_cast<std::uint8_t>(i % 256))};
        for (TColor m : mixes)
            for (auto channel : {GetRValue, GetGValue, GetBValue}) {
                // The floor cannot leave the range: a difference of -1 at alpha 255 gives
                // floor(-0.996) = -1, which just reaches the other colour.
                EXPECT_GE(channel(m), std::min(channel(a), channel(b)));
                EXPECT_LE(channel(m), std::max(channel(a), channel(b)));
            }
        EXPECT_EQ(BlendColors(a, a, static_cast<std::uint8_t>(p)), a);
    }
}

TEST(BlendColorsAlpha, UsesTheAlphaDirectly)
{
    EXPECT_EQ(BlendColorsAlpha(clWhite, clBlack, 128), 0x7F7F7F);
    EXPECT_EQ(BlendColorsAlpha(RGBColor(200, 100, 0), clWhite, 0), clWhite);
    // Even the highest alpha falls one short of the first colour: 255 x 255 / 256 = 254.00, cut to
    // 254.
    EXPECT_EQ(BlendColorsAlpha(RGBColor(255, 0, 0), clBlack, 255), RGBColor(254, 0, 0));
}

TEST(ContrastRatio, RunsFromOneToTwentyOneWhicheverColourComesFirst)
{
    struct Case {
        TColor a, b;
        double ratio;
    };
    // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance. White on black is
    // 1.05 / 0.05 = 21. Navy has a luminance of about 0.0156, giving 1.05 / 0.0656 = 16 against
    // white and 0.0656 / 0.05 = 1.31 against black.
    const Case cases[] = {
        {clBlack, clWhite, 21.0},  {clWhite, clBlack, 21.0},
        {0x808080, 0x808080, 1.0}, {clWhite, clNavy, 16.0}, // the control's own selection
        {clBlack, clNavy, 1.31},                            // the text colour kept on the navy selection
        {clWhite, 0xC68C30, 3.69}, // a common desktop highlight ($308CC6 as red, green, blue)
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.02) << std::hex << c.a << " on " << c.b;
}

TEST(ReadableSelectionColors, KeepsAReadablePairAndOtherwiseTakesWhiteOnNavy)
{
    const TSelectionColors yellow = ReadableSelectionColors(clBlack, 0x00FFFF);
    EXPECT_EQ(yellow.Text, clBlack);
    EXPECT_EQ(yellow.Background, 0x00FFFF);
    // This pair reaches only 3.69, below kReadableContrast, so the background is replaced by navy.
    const TSelectionColors pale = ReadableSelectionColors(clWhite, 0xC68C30);
    EXPECT_EQ(pale.Text, clWhite);
    EXPECT_EQ(pale.Background, clNavy);
    EXPECT_GE(ContrastRatio(pale.Text, pale.Background), kReadableContrast);
    // The system pair may be kept or replaced, so only the resulting contrast is checked.
    const TSelectionColors system = ReadableSelectionColors(clHighlightText, clHighlight);
    EXPECT_GE(ContrastRatio(system.Text, system.Background), kReadableContrast);
}

TEST(ColorToHtmlColor, WritesRedGreenBlueInUpperCaseHex)
{
    EXPECT_EQ(ColorToHtmlColor(RGBColor(255, 128, 0)), u"#FF8000");
    // Red is the low byte 0C, so the digits come out in the reverse order of the number.
    EXPECT_EQ(ColorToHtmlColor(0x0A0B0C), u"#0C0B0A");
    EXPECT_EQ(ColorToHtmlColor(clWindowText), u"#000000");
}

TEST(HtmlClassAttribute, JoinsTheStyleWordsInOrder)
{
    // Each non-empty result ends in a space, so more text can follow directly; no styles give an
    // empty string and no stray space.
    const std::pair<int, std::u16string> cases[] = {
        {0, u""},
        {hcaBold, u"class=\"bold\" "},
        {hcaItalic, u"class=\"italic\" "},
        {hcaBold | hcaItalic, u"class=\"bold italic\" "},
        {hcaUnderline, u"class=\"underline\" "},
        {hcaItalic | hcaUnderline, u"class=\"italic underline\" "},
        {hcaBold | hcaItalic | hcaUnderline, u"class=\"bold italic underline\" "},
    };
    for (const auto& [styles, expected] : cases)
        EXPECT_EQ(HtmlClassAttribute(static_cast<std::uint8_t>(styles)), expected) << styles;
}

TEST(GradientFillRect, OneStepFillsTheWholeRectangleWithTheStartColour)
{
    // Zero and negative step counts behave like one step, so no band size is computed from them.
    for (int steps : {1, 0, -3}) {
        RecordingSurface s(40, 20);
        GradientFillRect(s, RGBColor(10, 20, 30), clWhite, true, {5, 2, 25, 12}, steps);
        EXPECT_EQ(s.LogOf("FillRect"), std::vector<std::string>{"FillRect 5,2,25,12 brush=$1E140A"}) << steps;
        EXPECT_EQ(s.Pixel(5, 2), RGBColor(10, 20, 30));
        // Right and bottom are exclusive: 24, 11 is the last pixel inside 25, 12.
        EXPECT_EQ(s.Pixel(24, 11), RGBColor(10, 20, 30));
        EXPECT_EQ(s.PenColor(), RGBColor(10, 20, 30));
    }
}

TEST(GradientFillRect, BandsOverlapByOnePixelAndRoundHalvesToEven)
{
    RecordingSurface s(40, 20);
    // The last band would reach 8 + 3 = 11 and is cut at the rectangle's edge, 10.
    GradientFillRect(s, clBlack, RGBColor(255, 0, 0), true, {0, 0, 10, 4}, 4);
    // Band size 2.5: offsets 0, 2 (2.5 to even), 5, 8 (7.5 to even); each Trunc(2.5) + 1 wide.
    // Red steps 63.75: 0, 64, 128 (127.5 to even), 191.
    EXPECT_EQ(s.LogOf("FillRect"), (std::vector<std::string>{
                                       "FillRect 0,0,3,4 brush=$000000", "FillRect 2,0,5,4 brush=$000040",
                                       "FillRect 5,0,8,4 brush=$000080", "FillRect 8,0,10,4 brush=$0000BF"}));

    RecordingSurface v(40, 20);
    // Top to bottom: 9 rows in 3 steps are 3 each, drawn 4 high, so each later band covers the
    // last row of the one before. The colour step is 255 / 3 = 85, hexadecimal 55.
    GradientFillRect(v, clBlack, clWhite, false, {1, 0, 3, 9}, 3);
    EXPECT_EQ(v.LogOf("FillRect"),
              (std::vector<std::string>{"FillRect 1,0,3,4 brush=$000000", "FillRect 1,3,3,7 brush=$555555",
                                        "FillRect 1,6,3,9 brush=$AAAAAA"}));
}

TEST(DrawFrame3D, DrawsTheKindsColoursInOrder)
{
    RecordingSurface sunken;
    // Kind 1 takes four lines, two for each pair of sides. The order matters where they meet: the
    // white line comes last and owns the lower right corner.
    DrawFrame3D(sunken, {0, 0, 10, 8}, 1);
    EXPECT_EQ(sunken.LogOf("Polyline"),
              (std::vector<std::string>{
                  "Polyline 0,7 0,0 10,0 pen=$808080 width=1", "Polyline 1,8 1,1 10,1 pen=$000000 width=1",
                  "Polyline 1,6 8,6 8,1 pen=$D0D0D0 width=1", "Polyline 0,7 9,7 9,0 pen=$FFFFFF width=1"}));
    EXPECT_EQ(sunken.Pixel(0, 0), 0x808080);
    EXPECT_EQ(sunken.Pixel(9, 7), clWhite);

    RecordingSurface single;
    // The frame keeps the pen width already set on the surface, as the logged width of 2 shows.
    single.SetPenWidth(2);
    DrawFrame3D(single, {2, 2, 6, 6}, 2);
    EXPECT_EQ(single.LogOf("Polyline"),
              (std::vector<std::string>{"Polyline 2,5 2,2 6,2 pen=$FFFFFF width=2",
                                        "Polyline 2,5 5,5 5,2 pen=$808080 width=2"}));

    RecordingSurface none;
    // Kind 4 must leave the log wholly empty, without even a pen change.
    DrawFrame3D(none, {0, 0, 4, 4}, 4);
    EXPECT_TRUE(none.Log().empty());
}

} // namespace
} // namespace zelvo
