/*
 * Checks a drawing surface that needs no screen: it measures text in fixed cells, logs calls as
 * text and keeps pixels that can be read back. Pen, brush, font and clip are set before drawing,
 * because the log line and the pixels take the state current at the call. Runs come from
 * AnalyseRun and are then asked for positions or drawn. Later tests measure on a reference
 * surface, share measures between pages and replay one log onto another surface. Without options a
 * cell is 8 wide and 16 high.
 */
#include "platform/RecordingSurface.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace zelvo {
namespace {

using Lines = std::vector<std::string>;

// Widths count characters, but TextFit answers in UTF-16 units. A width of 16 holds "a" and the
// pair, which makes 3 units; at 12 the pair no longer fits and 1 is left.
TEST(RecordingSurface, MeasuresEveryCharacterAsOneCell)
{
    RecordingSurface s;
    EXPECT_EQ(s.TextExtent(u"abc"), (TSize{24, 16}));
    EXPECT_EQ(s.TextWidth(u"a\U0001D400b"), 24); // a surrogate pair is one character
    EXPECT_EQ(s.TextHeight(u""), 16);
    EXPECT_EQ(s.TextFit(u"abcdef", 30), 3);
    EXPECT_EQ(s.TextFit(u"a\U0001D400b", 12), 1); // never half a pair
    EXPECT_EQ(s.TextFit(u"a\U0001D400b", 16), 3);
    TextMetric m = s.GetTextMetrics();
    EXPECT_EQ(m.height, 16);
    EXPECT_EQ(m.ascent + m.descent, 16);
    EXPECT_EQ(m.aveCharWidth, 8);
    // The low bit of this Windows field is set for variable pitch, so 0x36 means fixed and 0x27
    // below means proportional.
    EXPECT_EQ(m.pitchAndFamily, 0x36);
    EXPECT_TRUE(m.FixedPitch());

    RecordingSurface proportional(100, 100, {.cellWidth = 6, .cellHeight = 14, .fixedPitch = false});
    EXPECT_EQ(proportional.GetTextMetrics().pitchAndFamily, 0x27);
    EXPECT_FALSE(proportional.GetTextMetrics().FixedPitch());
    EXPECT_EQ(proportional.TextWidth(u"ab"), 12);
}

TEST(RecordingSurface, LogsCallsWithTheStateTheyDrawWith)
{
    RecordingSurface s;
    s.SetBrushColor(0x00FFFF);
    s.FillRect({0, 0, 8, 16});
    s.SetFontColor(0x0000FF);
    FontSpec bold;
    bold.weight = 700;
    s.SetFont(bold);
    s.SetBrushStyle(BrushStyle::Clear);
    s.TextOut(8, 0, u"ab");
    s.SetPenStyle(PenStyle::Dot);
    s.MoveTo(0, 15);
    s.LineTo(16, 15);
    // The brush style has changed since the fill, so the log must hold the state of the moment of
    // the call.
    EXPECT_EQ(s.LogOf("FillRect"), Lines{"FillRect 0,0,8,16 brush=$00FFFF"});
    EXPECT_EQ(s.LogOf("TextOut"), Lines{"TextOut 8,0 \"ab\" color=$0000FF back=clear weight=700"});
    EXPECT_EQ(s.LogOf("LineTo"), Lines{"LineTo 0,15-16,15 pen=$000000 width=1 dot"});
    EXPECT_EQ(s.LogOf("SetFont"), Lines{"SetFont \"Courier New\" 10.000000pt weight=700"});
    s.ClearLog();
    EXPECT_TRUE(s.Log().empty());
}

TEST(RecordingSurface, TabbedTextReturnsTheAdvance)
{
    RecordingSurface s;
    // "a" at 8..16, the tab runs to the stop at 32, "b" ends at 40.
    EXPECT_EQ(s.TabbedTextOut(8, 0, u"a\tb", 32, 0), 32);
    // With the origin moved left by the scroll offset the stop is at 27.
    EXPECT_EQ(s.TabbedTextOut(8, 0, u"a\tb", 32, -5), 27);
    EXPECT_EQ(s.LogOf("TabbedTextOut").back(),
              "TabbedTextOut 8,0 \"a\tb\" tab=32 origin=-5 width=27 color=$000000 back=$FFFFFF");
    EXPECT_EQ(s.TabbedTextWidth(u"\t", 0, 0), 64); // no width: eight cells
    EXPECT_EQ(s.Pixel(30, 3), clWhite);
    s.SetBrushColor(0x00FF00);
    // The tab runs to 32 and "x" to 40, so the fill covers x 0 to 39 and pixel 40 stays white.
    s.TabbedTextOut(0, 20, u"\tx", 32, 0);
    EXPECT_EQ(s.Pixel(20, 25), 0x00FF00); // opaque text fills its whole advance
    EXPECT_EQ(s.Pixel(40, 25), clWhite);
}

TEST(RecordingSurface, RunsMapPositionsThroughCells)
{
    RecordingSurface s;
    RunOptions options;
    options.tabWidth = 32;
    // For a run the origin is where the run itself starts among the stops, the reverse of what
    // TabbedTextOut takes. From -3 the stop at 32 is 35 away, so the tab covers 8 to 35, "b" ends
    // at 43 and the pair at 51.
    options.tabOrigin = -3;
    auto run = s.AnalyseRun(u"a\tb\U0001D400", options);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->Length(), 5);
    EXPECT_EQ(run->CpToX(1, false), 8);
    EXPECT_EQ(run->CpToX(1, true), 35);
    EXPECT_EQ(run->CpToX(2, false), 35);
    EXPECT_EQ(run->CpToX(3, false), 43);
    EXPECT_EQ(run->CpToX(4, false), 43); // low half of the pair
    EXPECT_EQ(run->CpToX(4, true), 51);
    EXPECT_EQ(run->CpToX(9, false), 51);
    EXPECT_EQ(run->CpToX(-1, false), 0);
    EXPECT_EQ(run->Width(), 51);
    EXPECT_EQ(run->Height(), 16);
    // A hit gives the character's first unit and the units to add for the nearer edge. The tab's
    // middle is 21.5, so 20 gives 0 and 22 gives 1. Past the middle of the pair it is 2, which
    // keeps its halves together.
    EXPECT_EQ(run->XToCp(20), (RunHit{1, 0}));
    EXPECT_EQ(run->XToCp(22), (RunHit{1, 1}));
    EXPECT_EQ(run->XToCp(48), (RunHit{3, 2}));
    EXPECT_EQ(run->XToCp(500), (RunHit{3, 2}));

    RunOptions rtl;
    // Mirrored, the leading edge is the right one: "a" runs from 24 down to 16 and "c" ends at 0.
    rtl.rightToLeft = true;
    auto mirrored = s.AnalyseRun(u"abc", rtl);
    EXPECT_EQ(mirrored->CpToX(0, false), 24);
    EXPECT_EQ(mirrored->CpToX(0, true), 16);
    EXPECT_EQ(mirrored->CpToX(2, true), 0);
    EXPECT_EQ(mirrored->XToCp(23), (RunHit{0, 0}));
    EXPECT_EQ(mirrored->XToCp(0), (RunHit{2, 1}));

    RunOptions clip;
    clip.clipWidth = 20;
    EXPECT_EQ(s.AnalyseRun(u"abcdef", clip)->Width(), 20);
    EXPECT_EQ(s.AnalyseRun(u"", {})->XToCp(5), RunHit{});
}

TEST(RecordingSurface, RunsLogTheirSelection)
{
    RecordingSurface s;
    s.SetBrushColor(0xEEEEEE);
    auto run = s.AnalyseRun(u"abcd", {});
    run->Draw(4, 16, {4, 16, 60, 32}, {true, true}, {1, 3, clWhite, 0x800000});
    EXPECT_EQ(
        s.LogOf("DrawRun"),
        Lines{"DrawRun 4,16 \"abcd\" rect=4,16,60,32 clipped opaque sel=1-3 $FFFFFFon$800000 color=$000000 "
              "back=$EEEEEE"});
    // The text ends at 4 + 32 = 36, but an opaque run fills its whole rectangle. Right and bottom
    // are exclusive, so this is the last pixel inside.
    EXPECT_EQ(s.Pixel(59, 31), 0xEEEEEE);
}

TEST(RecordingSurface, PixelsFollowFillsClipsAndLines)
{
    RecordingSurface s(12, 12);
    s.Save();
    s.IntersectClip({1, 0, 11, 12});
    // The hole splits the clip into 1 to 4 and 6 to 11, yet ClipRect still gives the box around
    // both parts.
    s.ExcludeClip({4, 0, 6, 12});
    EXPECT_EQ(s.ClipRect(), (TRect{1, 0, 11, 12}));
    s.SetBrushColor(0x0000FF);
    s.FillRect({0, 0, 12, 2});
    s.Restore();
    EXPECT_FALSE(s.HasClip());
    EXPECT_EQ(s.BrushColor(), clWhite);
    std::string row;
    for (int x = 0; x < 12; ++x)
        row += s.Pixel(x, 1) == 0x0000FF ? '#' : '.';
    EXPECT_EQ(row, ".###..#####.");

    s.SetPenColor(0xFF0000);
    s.MoveTo(0, 5);
    // The end point is left out, as in GDI: pixels 0 to 3 are painted, 4 is not.
    s.LineTo(4, 5);
    EXPECT_EQ(s.Pixel(3, 5), 0xFF0000);
    EXPECT_EQ(s.Pixel(4, 5), clWhite);
    s.SetPenStyle(PenStyle::Dot);
    // Polyline starts at its own first point, not at the pen, but leaves the pen at its last one.
    s.Polyline({{0, 7}, {5, 7}});
    EXPECT_EQ(s.Pixel(0, 7), 0xFF0000);
    EXPECT_EQ(s.Pixel(1, 7), clWhite);
    EXPECT_EQ(s.Pixel(2, 7), 0xFF0000);
    EXPECT_EQ(s.PenPos(), (TPoint{5, 7}));
    EXPECT_EQ(s.Pixel(12, 0), clNone);
}

TEST(RecordingSurface, LinesFromFarOffTheSurfacePlotOnlyItsPixelsInTheirDots)
{
    // A row scrolled far to the right draws its border from far left of the surface.
    RecordingSurface s(8, 8);
    s.SetPenColor(0xFF0000);
    s.SetPenStyle(PenStyle::Dot);
    // Dots fall at even distances from the far start. That start is odd, so x 1, 3 and 5 are
    // painted; restarting the pattern at the surface's edge would paint 0, 2 and 4.
    s.MoveTo(-2000000001, 2);
    s.LineTo(6, 2);
    s.MoveTo(3, 2000000000);
    s.LineTo(3, -2000000000);
    s.SetPenStyle(PenStyle::Solid);
    // The distance between these ends does not fit an int, so plain int arithmetic would overflow.
    s.MoveTo(INT_MAX, 6);
    s.LineTo(INT_MIN, 6);
    std::string row2, column3, row6;
    for (int i = 0; i < 8; ++i) {
        row2 += s.Pixel(i, 2) == 0xFF0000 ? '#' : '.';
        column3 += s.Pixel(3, i) == 0xFF0000 ? '#' : '.';
        row6 += s.Pixel(i, 6) == 0xFF0000 ? '#' : '.';
    }
    EXPECT_EQ(row2, ".#.#.#..");
    EXPECT_EQ(column3, "#.#.#.#.");
    EXPECT_EQ(row6, "########");
}

TEST(RecordingSurface, GrowsOnlyAndShiftsItself)
{
    RecordingSurface s(4, 8);
    s.SetBrushColor(0x0000FF);
    s.FillRect({0, 4, 4, 8});
    s.Grow(2, 4);
    EXPECT_EQ(s.Bounds(), (TRect{0, 0, 4, 8}));
    s.Grow(6, 12);
    EXPECT_EQ(s.Width(), 6);
    EXPECT_EQ(s.Height(), 12);
    EXPECT_EQ(s.Pixel(1, 5), 0x0000FF);
    EXPECT_EQ(s.Pixel(5, 5), clWhite);
    // Source and target overlap. Row 5 moves to row 1, and the shifted image ends at row 7, so row
    // 8 keeps its white.
    s.DrawImage(0, -4, s);
    EXPECT_EQ(s.Pixel(1, 1), 0x0000FF);
    EXPECT_EQ(s.Pixel(1, 8), clWhite);
    EXPECT_EQ(s.LogOf("DrawImage"), Lines{"DrawImage 0,-4 from 0,0,6,12 self"});
}

TEST(RecordingSurface, ReplaysOntoAnotherSurface)
{
    RecordingSurface page(100, 40);
    page.SetClip({0, 0, 50, 40});
    page.SetFontColor(0x123456);
    page.TextRect({0, 0, 40, 16}, 2, 0, u"head", {true, false});
    page.Rectangle({0, 20, 30, 30});
    page.SmoothFillPolygon({{0, 0}, {4, 2}, {0, 4}}, 0x808080);
    auto run = page.AnalyseRun(u"xy", {});
    run->Draw(0, 24, {0, 24, 16, 40}, {true, false});

    RecordingSurface target(100, 40);
    page.Replay(target);
    EXPECT_EQ(target.Log(), page.Log());
}

// Pages that share their measures give every text the size its own font and tab stops
// give it on the reference, whichever page measured it first.
TEST(RecordingSurface, PagesSharingMeasuresTakeEachTextsOwnSize)
{
    // Fonts in pixels measure as high as they are and half as wide.
    RecordingSurface printer(800, 600, {.pixelFonts = true});
    const auto measures = std::make_shared<ReferenceMeasures>();
    const auto first = RecordingSurface::Page(800, 600, printer, measures);
    const auto second = RecordingSurface::Page(800, 600, printer, measures);
    FontSpec small, large;
    small.pixelHeight = 10;
    large.pixelHeight = 20;

    first->SetFont(small);
    EXPECT_EQ(first->AnalyseRun(u"word", {})->Width(), 20);
    EXPECT_EQ(first->TextExtent(u"word"), (TSize{20, 10}));
    // Measures stored by text alone would hand this page the 20 found for the small font; the
    // large one needs 4 * 10 = 40.
    second->SetFont(large);
    EXPECT_EQ(second->AnalyseRun(u"word", {})->Width(), 40);
    EXPECT_EQ(second->TextExtent(u"word"), (TSize{40, 20}));
    const auto known = second->AnalyseRun(u"word", {});
    EXPECT_EQ(known->Width(), 40);
    EXPECT_EQ(known->Height(), 20);
    // A tab goes to the stop after the run's own start.
    RunOptions tabbed{.tabWidth = 30, .tabOrigin = 0};
    EXPECT_EQ(second->AnalyseRun(u"\tx", tabbed)->Width(), 40);
    // Starting at 20, the tab needs just 10 to reach the stop at 30, and "x" adds 10.
    tabbed.tabOrigin = 20;
    EXPECT_EQ(second->AnalyseRun(u"\tx", tabbed)->Width(), 20);

    // A position inside a run known by its size is measured in the run's font, while the
    // page has gone on in another.
    first->SetFont(small);
    const auto run = first->AnalyseRun(u"word", {});
    // The run keeps its 5 pixels a character: index 2 is at 10, where the large font would give
    // 20.
    first->SetFont(large);
    EXPECT_EQ(run->CpToX(2, false), 10);
    EXPECT_EQ(run->XToCp(16), (RunHit{3, 0}));
    // Measuring for the old run must leave the reference in the page's current font, or later
    // texts would get wrong sizes.
    EXPECT_EQ(printer.Font(), large);
}

TEST(RecordingSurface, MeasuresOnAReferenceSurface)
{
    RecordingSurface printer(800, 600, {.cellWidth = 20, .cellHeight = 40, .ascent = 30, .dpi = 600});
    // The page's own cells stay 8 by 16, so the sizes below can come only from the printer.
    RecordingSurface page(800, 600, {}, &printer);
    FontSpec font;
    font.family = u"Courier New";
    font.pointSize = 12;
    page.SetFont(font);
    EXPECT_EQ(printer.Font(), font);
    EXPECT_EQ(page.Dpi(), 600);
    EXPECT_EQ(page.TextWidth(u"ab"), 40);
    EXPECT_EQ(page.GetTextMetrics().height, 40);
    EXPECT_EQ(page.TabbedTextOut(10, 0, u"a\tb", 100, 0), 110);
    auto run = page.AnalyseRun(u"abc", {});
    EXPECT_EQ(run->Width(), 60);
    EXPECT_EQ(run->XToCp(45), (RunHit{2, 0}));
}

TEST(RecordingSurfaceFactory, MakesRecordingImagesAtTheAskedResolution)
{
    RecordingSurfaceFactory factory({.cellWidth = 7, .dpi = 144});
    EXPECT_EQ(factory.MonitorDpi(), 144);
    EXPECT_EQ(factory.SystemPpi(), 96);
    // The resolution asked for replaces the 144 of the options, while the cell width of 7 carries
    // over.
    auto image = factory.CreateImage(30, 20, 300);
    EXPECT_EQ(image->Bounds(), (TRect{0, 0, 30, 20}));
    EXPECT_EQ(image->Dpi(), 300);
    EXPECT_EQ(image->TextWidth(u"ab"), 14);
    EXPECT_TRUE(factory.HasFontFamily(u"dejavu sans MONO"));
    EXPECT_FALSE(factory.HasFontFamily(u"Consolas"));
}

} // namespace
} // namespace zelvo
