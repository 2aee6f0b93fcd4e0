// The editor's cell from its fonts and the mapping between text positions and pixels.
#include "ViewMemoFixture.h"

#include "platform/Surface.h"

#include <string>
#include <vector>

namespace {

// A recording surface that knows two more faces: "Tahoma", proportional (average width 6,
// 7 in bold, rows 15 high), and "Odd Mono", whose pitch byte says fixed pitch in a form the
// alternate font's exact test does not accept. Other faces keep the 8 x 16 recording cells.
class FaceAwareSurface final : public zelvo::RecordingSurface {
public:
    using RecordingSurface::RecordingSurface;

    zelvo::TextMetric GetTextMetrics() override
    {
        zelvo::TextMetric m = RecordingSurface::GetTextMetrics();
        if (Font().family == u"Tahoma") {
            m.pitchAndFamily = 0x27;
            m.aveCharWidth = Font().Bold() ? 7 : 6;
            m.height = 15;
        } else if (Font().family == u"Odd Mono") {
            m.pitchAndFamily = 0x32;
            m.aveCharWidth = 9;
        }
        return m;
    }
};

class FaceAwareFactory final : public zelvo::SurfaceFactory {
public:
    std::unique_ptr<zelvo::ImageSurface> CreateImage(int width, int height, int) override
    {
        return std::make_unique<FaceAwareSurface>(width, height);
    }
    int MonitorDpi() const override { return 96; }
    int SystemPpi() const override { return 96; }
    bool HasFontFamily(std::u16string_view) const override { return true; }
};

using MetricsTest = ViewMemoTest;

// --- the cell ---------------------------------------------------------------------------------

TEST_F(MetricsTest, FixedPitchFontMeasuresItsCellAndTabWidth)
{
    memo->SetTabSize(4);
    memo->SetCharSpaceEx(3);
    EXPECT_EQ(memo->ViewState().FCellSize, (TCellSize{8, 19}));
    EXPECT_EQ(memo->ViewState().FTextLead, 1);
    EXPECT_TRUE(memo->TextHostState().FMonospacedFont);
    EXPECT_FALSE(memo->ViewState().FDisableBoldItalic);
    EXPECT_TRUE(memo->ViewState().FInternalFontLeading);
    EXPECT_EQ(memo->ViewState().FTabInt, 32);
}

struct CellCase {
    const char16_t* family;
    bool alternate;
    bool columnMode;
    bool binaryMode;
    TCellSize cell;
    bool monospaced;
    const char16_t* canvasFamily;
};

class FaceMetricsTest : public ViewMemoTest {
protected:
    FaceMetricsTest() { Create(&factory); }
    FaceAwareFactory factory;
};

TEST_F(FaceMetricsTest, CellFollowsThePitchOfTheMainOrAlternateFont)
{
    const std::vector<CellCase> cases = {
        // Proportional: the average width, one more for a sans face of the main font.
        {u"Tahoma", false, false, false, {7, 15}, false, u"Tahoma"},
        {u"Tahoma", true, false, false, {6, 15}, false, u"Tahoma"},
        // Column mode takes the fixed-pitch fallback's width and keeps the font's height.
        {u"Tahoma", false, true, false, {8, 15}, true, u"Consolas"},
        {u"Tahoma", true, true, false, {8, 15}, true, u"Consolas"},
        // Binary mode does so for the main font only.
        {u"Tahoma", false, false, true, {8, 15}, true, u"Consolas"},
        {u"Tahoma", true, false, true, {6, 15}, false, u"Tahoma"},
        // A fixed-pitch byte other than $36 and $30 is fixed for the main font only.
        {u"Odd Mono", false, false, false, {8, 16}, true, u"Odd Mono"},
        {u"Odd Mono", true, false, false, {9, 16}, false, u"Odd Mono"},
        {u"Courier New", true, false, false, {8, 16}, true, u"Courier New"},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(std::string(c.family, c.family + std::char_traits<char16_t>::length(c.family)) +
                     (c.alternate ? " alternate" : " main") + (c.columnMode ? " column" : "") +
                     (c.binaryMode ? " binary" : ""));
        memo->SetColumnMode(c.columnMode);
        memo->SetBinaryMode(c.binaryMode);
        if (c.alternate) {
            zelvo::FontSpec font = memo->ViewState().FAltFont;
            font.family = c.family;
            memo->SetAltFont(font);
        } else {
            zelvo::FontSpec font = memo->ViewState().FFont;
            font.family = c.family;
            memo->SetFont(font);
        }
        EXPECT_EQ(memo->ViewState().FCellSize, c.cell);
        EXPECT_EQ(memo->TextHostState().FMonospacedFont, c.monospaced);
        EXPECT_EQ(memo->ViewState().FCanvasFont.family, c.canvasFamily);
    }
}

TEST_F(FaceMetricsTest, BoldWiderThanPlainDisablesBoldAndItalic)
{
    SetFamily(u"Tahoma");
    EXPECT_TRUE(memo->ViewState().FDisableBoldItalic);
    SetFamily(u"Courier New");
    EXPECT_FALSE(memo->ViewState().FDisableBoldItalic);
}

TEST_F(MetricsTest, AlternateFontSetsTheDocumentMapTabWidth)
{
    EXPECT_EQ(memo->ViewState().FDocMapTabInt, 0);
    memo->AltFontChanged();
    EXPECT_EQ(memo->ViewState().FDocMapTabInt, 4);
}

TEST_F(MetricsTest, FontHeightIsScaledToTheMonitorAndZoomOnlyReachesTheScreenFonts)
{
    SetDpi(192);
    memo->SetFontHeight(13);
    memo->SetFontIncreaseValue(2);
    memo->FontChanged();
    EXPECT_EQ(memo->ViewState().FFont.pixelHeight, 26);
    // 26 pixels at 96 ppi are 19.5 points, rounded to 20; the zoom adds 2 on the screen.
    EXPECT_EQ(memo->ViewState().FCanvasFont.pointSize, 22);
    EXPECT_EQ(memo->ViewState().FBmpOut->Font().pointSize, 22);
    EXPECT_EQ(memo->ViewState().FBmpDocMapOut->Font().pointSize, 20);
}

TEST_F(MetricsTest, NewFaceDropsCachedAnalysesAndAsksForAFoldRescanSameFaceDoesNot)
{
    memo->SetUpdateFolding(false);
    host->ClearInvalidated();
    memo->FontChanged(); // same face and size as the fixture's first measuring
    EXPECT_FALSE(memo->ThreadState().FUpdateFolding);
    EXPECT_TRUE(host->Invalidated().empty());

    host->GetCaret().Create(1, 5);
    host->GetCaret().Show();
    SetFamily(u"DejaVu Sans Mono");
    EXPECT_TRUE(memo->ThreadState().FUpdateFolding);
    EXPECT_FALSE(host->Invalidated().empty());
    EXPECT_TRUE(memo->ThreadState().FDoThreadInvalidate);
    EXPECT_EQ(host->GetCaret().Rect().Height(), 14); // re-created at the new cell height less 2
}

TEST_F(MetricsTest, MeasuringWithoutACellMeasuresTheMainFontFirst)
{
    memo.reset();
    memo = std::make_unique<ViewTestMemo>(*host); // no font measured yet
    ASSERT_EQ(memo->ViewState().FCellSize, (TCellSize{}));
    SetRows({u"abc"});
    EXPECT_EQ(memo->CharXYFromPos(17, 0, false), (TFullPos{2, 0}));
    EXPECT_EQ(memo->ViewState().FCellSize, (TCellSize{8, 16}));
}

// --- widths -------------------------------------------------------------------------------------

struct LengthCase {
    const char16_t* row;
    int charX;
    int expected;
};

TEST_F(MetricsTest, TextLengthCountsCellsAndTabStops)
{
    memo->SetTabSize(4);
    memo->FontChanged();
    const std::vector<LengthCase> cases = {
        {u"", 3, 24},       // an empty row: whole cells
        {u"abcdef", 4, 32}, // plain fixed-pitch text: whole cells
        {u"ab", 4, 32},     // past the end: whole cells
        {u"abc", 0, 0},     // nothing to measure
        {u"\tx", 1, 32},    // the tab reaches the first stop
        {u"\tx", 2, 40},
        {u"a\tx", 2, 32},         // a tab after a character still ends at the stop
        {u"\tb", 4, 56},          // padded with spaces past the end
        {u"\u00e9\u0100", 2, 16}, // a character from U+0100 up goes through the analysis
    };
    for (const LengthCase& c : cases) {
        SetRows({c.row});
        EXPECT_EQ(memo->TextLength(0, c.charX, false, false), c.expected) << "charX " << c.charX;
    }
    EXPECT_EQ(memo->TextLength(1, 3, false, false), 0); // a row outside the buffer
}

TEST_F(MetricsTest, TextLengthOnThePrinterMeasuresOnThePrinterCanvas)
{
    zelvo::RecordingSurface printer(100, 100, zelvo::RecordingMetrics{10, 20});
    memo->SetPrinterCanvas(&printer);
    SetRows({u"abc", u""});
    EXPECT_EQ(memo->TextLength(0, 2, true, false), 20);
    EXPECT_EQ(memo->TextLength(0, 5, true, false), 50); // padded with spaces
    EXPECT_EQ(memo->TextLength(1, 2, true, false), 16); // an empty row keeps the screen cell
    memo->SetBinaryMode(true);
    EXPECT_EQ(memo->TextLength(0, 2, true, false), 16);
    memo->SetPrinterCanvas(nullptr);
}

TEST_F(MetricsTest, TextPointsPastTheEndAddWholeCells)
{
    SetRows({u"abc", u""});
    int x1 = 1, x2 = 5, x3 = 3;
    memo->TextPoints(0, x1, x2, x3, false);
    EXPECT_EQ(x1, 8);
    EXPECT_EQ(x2, 24 + 2 * 8);
    EXPECT_EQ(x3, 24);

    x1 = 0, x2 = 2, x3 = 4;
    memo->TextPoints(1, x1, x2, x3, false);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(x2, 16);
    EXPECT_EQ(x3, 32);

    x1 = -1, x2 = 0, x3 = 0; // nothing to place
    memo->TextPoints(0, x1, x2, x3, false);
    EXPECT_EQ(x1, -1);
    EXPECT_EQ(x2, 0);
}

TEST_F(MetricsTest, TextPointsMeasureTabsOnTheGivenCanvas)
{
    memo->SetTabSize(4);
    memo->FontChanged();
    SetRows({u"\tab"});
    zelvo::RecordingSurface canvas(100, 100, zelvo::RecordingMetrics{10, 20});
    int x1 = 1, x2 = 2, x3 = 4;
    memo->TextPoints(0, x1, x2, x3, false, &canvas);
    EXPECT_EQ(x1, 32); // after the tab (stops every FTabInt pixels)
    EXPECT_EQ(x2, 42);
    EXPECT_EQ(x3, 52 + 8); // the full width, then one screen cell past the end
}

// --- pixels to positions ----------------------------------------------------------------------------

TEST_F(MetricsTest, CharXYFromPosCountsVirtualColumnsPastTheEnd)
{
    SetRows({u"ab", u"abcdef"});
    EXPECT_EQ(memo->CharXYFromPos(3, 0, false), (TFullPos{0, 0}));
    EXPECT_EQ(memo->CharXYFromPos(5, 0, false), (TFullPos{1, 0})); // right half of "a"
    EXPECT_EQ(memo->CharXYFromPos(8 * 5 + 2, 0, false), (TFullPos{5, 0}));
    EXPECT_EQ(memo->CharXYFromPos(8 * 3 + 1, 16, false), (TFullPos{3, 1}));
    // Below the last row the clamped mapping stays on it.
    EXPECT_EQ(memo->CharXYFromPos(9, 16 * 7, false), (TFullPos{1, 1}));
    const std::u16string given = u"xy";
    EXPECT_EQ(memo->CharXYFromPos(8 * 4 + 1, 0, false, &given), (TFullPos{4, 0}));
    EXPECT_EQ(memo->CharXFromPos(1, 8 * 2 + 6), 3);
}

TEST_F(MetricsTest, CharXYToPosRightHalfOfACellLandsAfterIt)
{
    SetRows({u"", u"abcd"});
    const int left = memo->ViewState().FGutterWidth + memo->ViewState().FMargin;
    struct Case {
        int x;
        int row;
        int column;
    };
    const std::vector<Case> cases = {
        {left - 5, 0, 0},              // left of the text
        {left + 8 + 4, 0, 1},          // exactly half a cell stays left
        {left + 8 + 5, 0, 2},          // one pixel more goes right
        {left + 8 + 3, 1, 1},          // text: left half of "b"
        {left + 8 + 4, 1, 2},          // right half of "b"
        {left + 32 + 8 * 3 + 5, 1, 7}, // past the end: whole spaces
    };
    for (const Case& c : cases) {
        TPoint p;
        memo->CharXYToPos(c.x, c.row * 16 + 3, p, true, false);
        EXPECT_EQ(p, (TPoint{c.column, c.row})) << "x " << c.x;
    }
    memo->SetLeftCol(2); // scrolled two columns
    TPoint p;
    memo->CharXYToPos(left + 1, 16, p, true, false);
    EXPECT_EQ(p, (TPoint{2, 1}));
}

TEST_F(MetricsTest, CharXYToPosInBinaryModeCountsWholeCells)
{
    SetRows({u"\tab"});
    memo->SetBinaryMode(true);
    const int left = memo->ViewState().FGutterWidth + memo->ViewState().FMargin;
    TPoint p;
    memo->CharXYToPos(left + 8 + 5, 0, p, true, false);
    EXPECT_EQ(p, (TPoint{2, 0}));
}

TEST_F(MetricsTest, CharRectIsTheCellOfTheColumnInClientPixels)
{
    SetRows({u"abc", u"abcdef"});
    const int left = memo->ViewState().FGutterWidth + memo->ViewState().FMargin;
    EXPECT_EQ(memo->CharRect(2, 1), (TRect{left + 16, 17, left + 24, 33}));
    memo->SetLeftCol(1);
    EXPECT_EQ(memo->CharRect(-3, -1), (TRect{left - 8, 1, left, 17}));
}

// --- visual columns with tabs -------------------------------------------------------------------------

TEST_F(MetricsTest, ToRealCursorPosMapsTheFirstPartOfATabBeforeIt)
{
    memo->SetTabSize(4);
    SetRows({u"\tab", u"ab\tc"});
    const std::vector<std::pair<int, int>> leadingTab = {{0, 0}, {1, 0}, {2, 1}, {3, 1},
                                                         {4, 1}, {5, 2}, {6, 3}, {8, 5}};
    for (auto [vx, index] : leadingTab)
        EXPECT_EQ(memo->ToRealCursorPos(0, vx), index) << "visual " << vx;
    // A tab in the middle: its span is columns 2..4, the first half maps before it.
    EXPECT_EQ(memo->ToRealCursorPos(1, 2), 2);
    EXPECT_EQ(memo->ToRealCursorPos(1, 3), 3);
    EXPECT_EQ(memo->ToRealCursorPos(1, 4), 3);
    const std::u16string given = u"\t\tx";
    EXPECT_EQ(memo->ToRealCursorPos(0, 7, &given), 2);
    EXPECT_EQ(memo->ToRealCursorPos(9, 5), 5); // outside the buffer: unchanged
    EXPECT_EQ(memo->ToRealCursorPos(0, -2), -2);
}

TEST_F(MetricsTest, ToRealStringPosCountsFromTheOffsetWithinTheBound)
{
    memo->SetTabSize(4);
    struct Case {
        int vx;
        const char16_t* text;
        int indx;
        int len;
        int expected;
    };
    const std::vector<Case> cases = {
        {5, u"x\tab", 1, -1, 2},                     // the tab from offset 1, then "a"
        {1, u"x\tab", 1, -1, 0},                     // first half of the tab
        {5, u"\t\t", 0, 1, 2},                       // the second tab lies past the bound: one column
        {6, u"ab", 0, 99, 6},                        // past the end every column is one character
        {0, u"ab", 0, -1, 0},    {3, u"", 0, -1, 3}, // an empty string: unchanged
        {3, u"ab", 2, -1, 3},                        // the offset at the end: unchanged
        {3, u"ab", 0, 0, 3},                         // an empty bound: unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(memo->ToRealStringPos(c.vx, c.text, c.indx, c.len), c.expected)
            << "vx " << c.vx << " indx " << c.indx << " len " << c.len;
}

} // namespace
