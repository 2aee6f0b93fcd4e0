// The print preview's zoom: the zoom box's texts, and the zoom that fits the paper into the
// preview's area.
#include "view/PrintPreviewZoom.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Checks the zoom as two steps: the box's text is parsed into a percentage or one of the three fit
// requests, and that request, together with the page geometry, becomes the percentage to draw at.
TEST(PrintPreviewZoom, TheZoomBoxTakesPercentagesAndTheThreeFits)
{
    // Parsing is strict: one percent sign may directly follow the digits, but a space before it, a
    // minus, a stray letter or a zero gives nullopt.
    const struct {
        std::u16string text;
        std::optional<int> request;
    } cases[] = {
        {u"80", 80},
        {u"80%", 80},
        {u"500%", 500},
        {u"Page width", zelvo::kFitPageWidth},
        {u"Text width", zelvo::kFitTextWidth},
        {u"Whole Page", zelvo::kFitWholePage},
        {u"abc", std::nullopt},
        {u"8a%", std::nullopt},
        {u"%", std::nullopt},
        {u"", std::nullopt},
        {u"0", std::nullopt},
        {u"-5", std::nullopt},
        {u"80 %", std::nullopt},
        {u"9999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zelvo::ParseZoomText(c.text), c.request) << std::string(c.text.begin(), c.text.end());
}

TEST(PrintPreviewZoom, FitsUseThePapersOwnSize)
{
    zelvo::PreviewGeometry g;
    g.clientWidth = 800;
    g.clientHeight = 600;
    g.pixelsPerMMX = g.pixelsPerMMY = 4; // 101.6 dpi
    g.paperWidthMM = 200;
    g.paperHeightMM = 300;
    g.textWidthMM = 180;
    EXPECT_EQ(zelvo::FitZoom(zelvo::kFitPageWidth, g), 100); // 800 / (200 x 4)
    EXPECT_EQ(zelvo::FitZoom(zelvo::kFitTextWidth, g), 111); // 800 / (180 x 4)
    EXPECT_EQ(zelvo::FitZoom(zelvo::kFitWholePage, g), 50);  // 600 / (300 x 4)
    EXPECT_EQ(zelvo::FitZoom(75, g), 75);
    g.landscape = true;
    g.paperWidthMM = 300;
    g.paperHeightMM = 200;
    // The height alone would allow 75, from 600 / (200 x 4). The smaller ratio wins, and 66.7 is
    // cut to 66 rather than rounded up, which would overflow the width.
    EXPECT_EQ(zelvo::FitZoom(zelvo::kFitWholePage, g), 66); // the width: 800 / (300 x 4)
    EXPECT_EQ(zelvo::PagePixelsX(300, 50, g), 600);
    EXPECT_EQ(zelvo::PagePixelsY(200, 50, g), 400);
}

} // namespace
