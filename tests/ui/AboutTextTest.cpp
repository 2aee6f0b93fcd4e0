// The about box's version line in the user's language and the colours of its embossed name.
#include "ui/AboutText.h"
#include "ui/ProjectInfo.h"

#include <gtest/gtest.h>

namespace {

// Checks the about box's helpers against fixed results: the version line put together from number,
// word and bit width, and the colour arithmetic behind the embossed name. The single-colour steps
// are tested first, and the emboss test then expects the same values for the same blue.
TEST(AboutText, TheVersionLineTakesTheLanguagesWordAndTheBuildWidth)
{
    EXPECT_EQ(zelvo::AboutVersionText(u"0.1", u"Version", 64), u"Version 0.1 (64-bit)");
    EXPECT_EQ(zelvo::AboutVersionText(u"0.1", u"Vers\u00E3o", 64), u"Vers\u00E3o 0.1 (64-bit)");
    EXPECT_EQ(zelvo::AboutVersionText(u"1.46", u"Version", 32), u"Version 1.46 (32-bit)");
    // The project's own version, major and minor.
    EXPECT_EQ(zelvo::ProjectVersion(), u"0.1");
}

TEST(AboutText, LighterAndDarkerMoveEachChannelByItsDistanceFromWhite)
{
    const TColor h = RGBColor(0, 120, 215);
    // A channel moves by the percentage of its distance from 255: 120 is 135 away, 20% of that is
    // 27, so lighter gives 147 and darker 93. A channel that would fall below 0, as the red here,
    // stays at 0.
    EXPECT_EQ(zelvo::LightenColor(h, 20), RGBColor(51, 147, 223));
    EXPECT_EQ(zelvo::DarkenColor(h, 20), RGBColor(0, 93, 207));
    EXPECT_EQ(zelvo::DarkenColor(h, 40), RGBColor(0, 66, 199));
    EXPECT_EQ(zelvo::DarkenColor(h, 60), RGBColor(0, 39, 191));
    EXPECT_EQ(zelvo::LightenColor(RGBColor(255, 255, 255), 20), RGBColor(255, 255, 255));
    EXPECT_EQ(zelvo::LightenColor(RGBColor(0, 1, 2), 50), RGBColor(128, 128, 129)); // 127.5 rounds up
}

TEST(AboutText, TheNameIsEmbossedFromOneColour)
{
    // Darkening black stops at 0, so only the lightened font colour differs from it.
    const zelvo::EmbossColors black = zelvo::EmbossColorsOf(clBlack);
    EXPECT_EQ(black.farColor, clBlack);
    EXPECT_EQ(black.fontColor, RGBColor(51, 51, 51));
    EXPECT_EQ(black.darkColor, clBlack);
    EXPECT_EQ(black.nearColor, clBlack);
    const zelvo::EmbossColors blue = zelvo::EmbossColorsOf(RGBColor(0, 120, 215));
    EXPECT_EQ(blue.farColor, RGBColor(0, 120, 215));
    EXPECT_EQ(blue.fontColor, RGBColor(51, 147, 223));
    EXPECT_EQ(blue.darkColor, RGBColor(0, 93, 207));
    EXPECT_EQ(blue.shadowColor, RGBColor(0, 66, 199));
    EXPECT_EQ(blue.nearColor, RGBColor(0, 39, 191));
}

} // namespace
