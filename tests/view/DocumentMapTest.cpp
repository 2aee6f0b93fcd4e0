// The document map on the recording surface: its font from the strip's width, where it starts
// in a long document, what a one-row scroll redraws, folded and marked rows, the handle band,
// the mouse over the strip (press, drag, double click, the preview and its timer), the repaint
// of the strip alone that the background thread asks for, and changes of rows and marks that
// reach the map in the paint that shows them.
#include "ViewMemoFixture.h"

#include "editor/EditorMessages.h"
#include "platform/RecordingSurface.h"
#include "platform/Timer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using zelvo::ColorText;

// Cells of 8 x 16 for the text; fonts given in pixels (the map's) measure their own size,
// half as wide as high.
zelvo::RecordingMetrics PixelFontMetrics()
{
    zelvo::RecordingMetrics m;
    m.pixelFonts = true;
    return m;
}

class DocumentMapTest : public ViewMemoTest {
protected:
    DocumentMapTest() : cells(PixelFontMetrics())
    {
        Create(&cells);
        SetClientSize(kWidth, kHeight);
        memo->SetHighlightLine(false);
        memo->SetHighlightLineBorder(false);
        memo->SetRightMargin(0);
        memo->SetDocumentMapWidth(200); // a 4-pixel map font
        memo->SetShowDocumentMap(true);
    }

    // Rows of different lengths, so that a row drawn in the wrong place shows.
    void SetVaryingRows(int count)
    {
        std::vector<std::u16string> rows;
        rows.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            rows.push_back(std::u16string(static_cast<std::size_t>(1 + i % 40), u'a'));
        SetRows(rows);
        memo->ResizeScrollBars(false, 0);
    }

    void PaintPass()
    {
        zelvo::RecordingSurface screen(kWidth, kHeight);
        memo->Paint(screen);
    }

    zelvo::ScrollBar& Bar() { return *memo->ScrollState().sbVert; }
    // The text image the map reaches the window through.
    zelvo::RecordingSurface& Image()
    {
        return static_cast<zelvo::RecordingSurface&>(*memo->ViewState().FBmpOut);
    }
    const DocumentMapRecord& Info() { return memo->ViewState().FDocumentMapInfo; }
    const zelvo::RecordingSurface& MapImage()
    {
        return *static_cast<const zelvo::RecordingSurface*>(memo->DocumentMapImage());
    }
    // The map image's pixels over the strip.
    std::vector<TColor> MapPixels()
    {
        std::vector<TColor> pixels;
        const TSize size = memo->DocumentMapImageSize();
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x)
                pixels.push_back(MapImage().Pixel(x, y));
        return pixels;
    }
    // Widths of the one-pixel word lines drawn on map row y (a map of 1-pixel rows).
    std::vector<int> WordLinesOnRow(int y)
    {
        std::vector<int> widths;
        const std::string tail = "," + std::to_string(y + 1) + " ";
        for (const std::string& fill : MapImage().LogOf("FillRect")) {
            int x1, y1, x2, y2;
            if (std::sscanf(fill.c_str(), "FillRect %d,%d,%d,%d", &x1, &y1, &x2, &y2) == 4 && y1 == y &&
                y2 == y + 1 && x1 > 5 && x2 < memo->DocumentMapImageSize().cx - 1)
                widths.push_back(x2 - x1);
        }
        return widths;
    }
    void Press(int x, int y) { memo->MouseDown(mbLeft, ssLeft, x, y); }
    void Release(int x, int y) { memo->MouseUp(mbLeft, 0, x, y); }
    void Move(int x, int y, TShiftState shift = 0) { memo->MouseMove(shift, x, y); }
    void FirePreviewTimer() { memo->Timers().FDocumentMapPreviewTimer->Fire(); }
    bool PreviewTimerOn() { return memo->Timers().FDocumentMapPreviewTimer->Enabled(); }
    // The middle of the strip's width.
    int StripX() { return (memo->DocumentMapLeft() + memo->DocumentMapRight()) / 2; }

    static constexpr int kWidth = 600, kHeight = 400;
    zelvo::RecordingSurfaceFactory cells;
};

// --- the font --------------------------------------------------------------------------------------

struct FontCase {
    int strip, dpi, fontSize, pixels;
};

TEST(DocumentMapFontTest, TheFontHeightFollowsTheStripWidthAtTheMonitorsResolution)
{
    const FontCase cases[] = {
        {150, 96, 0, 1}, {200, 96, 0, 4}, {400, 96, 0, 8},  {300, 192, 0, 1}, {400, 192, 0, 8},
        {210, 96, 0, 4}, {250, 96, 0, 5}, {290, 96, 0, 6},  {350, 96, 0, 7},  {351, 96, 0, 8},
        {150, 96, 3, 3}, {400, 96, 3, 3}, {400, 192, 3, 3}, {171, 96, 0, 4},  {170, 96, 0, 1},
    };
    for (const FontCase& c : cases)
        EXPECT_EQ(TQXCustomMemo::DocumentMapFontHeight(c.strip, c.dpi, c.fontSize), c.pixels)
            << "strip " << c.strip << " at " << c.dpi << " dpi, size " << c.fontSize;
}

TEST_F(DocumentMapTest, TheMapFontAndRowHeightComeFromTheStripAsThePaintMeasuresThem)
{
    SetVaryingRows(50);
    const FontCase cases[] = {{150, 96, 0, 1}, {200, 96, 0, 4}, {400, 96, 0, 8}, {200, 96, 3, 3}};
    for (const FontCase& c : cases) {
        memo->SetDocumentMapFontSize(c.fontSize);
        memo->SetDocumentMapWidth(c.strip);
        PaintPass();
        EXPECT_EQ(memo->DocumentMapFont().pixelHeight, c.pixels) << "strip " << c.strip;
        EXPECT_EQ(memo->DocumentMapImageSize().cx, c.strip);
        // The row height is the measured height of "Tg" in that font.
        EXPECT_EQ(Info().LineHeight, c.pixels) << "strip " << c.strip;
        EXPECT_EQ(Info().CharWidth, std::max(c.pixels / 2, 1));
    }
}

TEST_F(DocumentMapTest, AtTwiceTheResolutionTheStripIsTwiceAsWideAndTheFontScaled)
{
    SetVaryingRows(50);
    SetDpi(192);
    for (const FontCase& c : {FontCase{150, 192, 0, 1}, FontCase{200, 192, 0, 8}}) {
        memo->SetDocumentMapWidth(c.strip);
        PaintPass();
        EXPECT_EQ(memo->DocumentMapImageSize().cx, 2 * c.strip);
        EXPECT_EQ(memo->DocumentMapFont().pixelHeight, c.pixels) << "strip " << 2 * c.strip << " px";
    }
}

TEST_F(DocumentMapTest, ThePreviewFontIsTheMainFontTwoPointsSmallerButNotBelowEight)
{
    for (auto [main, preview] : {std::pair{9.0, 8.0}, std::pair{14.0, 12.0}, std::pair{10.0, 8.0}}) {
        zelvo::FontSpec font = memo->ViewState().FFont;
        font.pointSize = main;
        memo->SetFont(font);
        EXPECT_EQ(memo->DocumentMapPreviewFont().pointSize, preview) << main << " pt";
    }
}

// --- where the map starts ----------------------------------------------------------------------------

TEST_F(DocumentMapTest, ADocumentShorterThanTheMapNeverScrollsItAndTheBandSitsAtThePage)
{
    SetVaryingRows(60); // 60 rows of 4 pixels: shorter than the map, taller than the page
    for (int top : {0, 10, 20, 36}) {
        memo->SetTopLine(top);
        PaintPass();
        EXPECT_EQ(Info().TopLine, 0) << "top " << top;
        EXPECT_EQ(Info().PageStartLine, Bar().Position());
        EXPECT_EQ(Info().PageStartTop, Bar().Position() * 4) << "top " << top;
    }
}

// A five-row document moved past its end by its bar (which the pointer shows over the edge
// while the document fits, with no page of its own): the map keeps its first row and its
// picture, and only the band moves to where the page now starts. With map rows of 8 pixels
// the bar's range went for a document taller than the map, and the map scrolled off its rows.
TEST_F(DocumentMapTest, AFiveRowDocumentMovedPastItsEndKeepsItsMapStill)
{
    memo->SetDocumentMapFontSize(8);
    struct Case {
        const char* what;
        std::function<void(zelvo::ScrollBar&)> move;
    };
    const Case cases[] = {
        {"the thumb dragged and let go",
         [](zelvo::ScrollBar& bar) {
             bar.UserScroll(zelvo::scTrack, 5);
             bar.UserScroll(zelvo::scPosition, 5);
             bar.UserScroll(zelvo::scEndScroll, 5);
         }},
        {"a line down", [](zelvo::ScrollBar& bar) { bar.UserScroll(zelvo::scLineDown, 0); }},
        {"a page down", [](zelvo::ScrollBar& bar) { bar.UserScroll(zelvo::scPageDown, 0); }},
        {"to the bottom", [](zelvo::ScrollBar& bar) { bar.UserScroll(zelvo::scBottom, 0); }},
    };
    for (const Case& c : cases) {
        SetVaryingRows(5);
        memo->SetTopLine(0);
        PaintPass();
        PaintPass();
        const std::vector<TColor> still = MapPixels();
        c.move(Bar());
        PaintPass();
        EXPECT_EQ(Info().TopLine, 0) << c.what << " max " << Bar().Max() << " page " << Bar().PageSize()
                                     << " at " << Bar().Position();
        EXPECT_EQ(Info().PageStartLine, Bar().Position()) << c.what;
        memo->SetTopLine(0);
        PaintPass();
        EXPECT_EQ(MapPixels(), still) << c.what;
    }
}

TEST(DocumentMapRowTest, ALongDocumentScrollsTheMapInProportion)
{
    // 10,000 rows, a map of 500 rows, a page of 40, the bar at 5,000.
    for (int M : {9999, 10000, 9961}) {
        const int expected = static_cast<int>(std::floor((M + 20.0 - 500) / (M - 20) * 5000));
        EXPECT_EQ(TQXCustomMemo::DocumentMapFirstRow(M, 40, 5000, 500 * 4, 4), expected) << M;
    }
    // A page as large as the range, or a document no taller than the map: the map stands still.
    EXPECT_EQ(TQXCustomMemo::DocumentMapFirstRow(40, 40, 0, 2000, 4), 0);
    EXPECT_EQ(TQXCustomMemo::DocumentMapFirstRow(400, 40, 300, 2000, 4), 0);
    // A bar the document does not need, its range left from before.
    EXPECT_EQ(TQXCustomMemo::DocumentMapFirstRow(100, -1, 25, 400, 8), 0);
}

TEST_F(DocumentMapTest, TheMapsFirstRowFollowsTheBarInALongDocument)
{
    SetVaryingRows(10000);
    memo->SetTopLine(5000);
    PaintPass();
    const int mapHeight = memo->EditorRect(false, -1).Height();
    EXPECT_EQ(Info().TopLine,
              TQXCustomMemo::DocumentMapFirstRow(Bar().Max(), Bar().PageSize(), 5000, mapHeight, 4));
    EXPECT_GT(Info().TopLine, 0);
    EXPECT_EQ(Info().PageStartTop, (5000 - Info().TopLine) * 4);
}

// --- what a scroll redraws -----------------------------------------------------------------------------

TEST_F(DocumentMapTest, AOneRowScrollDrawsOneMapRowAndLeavesTheImageOfAFullRepaint)
{
    // One-pixel map rows draw their words as lines: the pixels show every row.
    memo->SetDocumentMapWidth(150);
    SetVaryingRows(10000);
    // A scroll position where the map itself moves by one row.
    int top = 3000;
    const int mapHeight = memo->EditorRect(false, -1).Height();
    auto first = [&](int pos) {
        return TQXCustomMemo::DocumentMapFirstRow(Bar().Max(), Bar().PageSize(), pos, mapHeight, 1);
    };
    while (first(top + 1) != first(top) + 1)
        ++top;
    memo->SetTopLine(top);
    PaintPass();
    PaintPass();
    ASSERT_EQ(Info().TopLine, first(top));
    memo->ScrollBy(&Bar(), 1);
    PaintPass();
    EXPECT_EQ(Info().TopLine, first(top) + 1);
    EXPECT_EQ(memo->DocumentMapRowsDrawn(), 1);
    const std::vector<TColor> scrolled = MapPixels();

    memo->DoInvalidateDocumentMap();
    PaintPass();
    EXPECT_EQ(memo->DocumentMapRowsDrawn(), mapHeight);
    EXPECT_EQ(MapPixels(), scrolled);

    // Back up by one: the top row alone.
    memo->ScrollBy(&Bar(), -1);
    PaintPass();
    EXPECT_EQ(memo->DocumentMapRowsDrawn(), 1);
    const std::vector<TColor> back = MapPixels();
    memo->DoInvalidateDocumentMap();
    PaintPass();
    EXPECT_EQ(MapPixels(), back);
}

TEST_F(DocumentMapTest, TheRowsOfAClosedFoldAreNotInTheMap)
{
    memo->SetDocumentMapWidth(150);
    SetVaryingRows(60);
    memo->Options().FAllowNodes = true;
    memo->Options().FRegionNodes = true;
    TAttribute& head = *memo->Lines()->GetLineAttribute(4);
    TAttribute& end = *memo->Lines()->GetLineAttribute(24);
    head.SetNodeHead(true);
    end.SetNodeEnd(true);
    head.NodeTopIdNr = end.NodeTopIdNr = memo->NextFoldId();
    PaintPass();
    EXPECT_EQ(WordLinesOnRow(5), std::vector<int>{6}) << "row 5 before the fold closes";
    memo->ToggleNode(4, true, false);
    memo->DoInvalidateDocumentMap();
    const_cast<zelvo::RecordingSurface&>(MapImage()).ClearLog();
    PaintPass();
    // Rows 5 .. 24 are hidden: map row 5 shows row 25 (26 characters of one pixel each).
    EXPECT_EQ(WordLinesOnRow(4), std::vector<int>{5});
    EXPECT_EQ(WordLinesOnRow(5), std::vector<int>{26});
    EXPECT_EQ(WordLinesOnRow(6), std::vector<int>{27});
}

TEST_F(DocumentMapTest, ABookmarkedRowTakesTheBookmarkColourAndAChangedRowAChangeBar)
{
    SetVaryingRows(30);
    memo->SetBookmark(3, 1);
    memo->Lines()->GetLineAttribute(6)->SetChanged(true);
    memo->Lines()->GetLineAttribute(8)->SetChangeSaved(true);
    memo->DoInvalidateDocumentMap();
    PaintPass();
    const TColor bookmark = ColorToRGB(memo->GutterState().FBookmarkColor);
    const TColor changed = ColorToRGB(memo->GutterState().FLineChangedColor);
    const TColor saved = ColorToRGB(memo->GutterState().FLineChangedSavedColor);
    const int right = memo->DocumentMapImageSize().cx - 3;
    EXPECT_EQ(ColorText(MapImage().Pixel(right, 3 * 4 + 1)), ColorText(bookmark));
    EXPECT_NE(ColorText(MapImage().Pixel(right, 2 * 4 + 1)), ColorText(bookmark));
    // The bar: two pixels wide at the row's left, after the margin (and the fold column).
    const int bar = memo->Options().FAllowNodes && memo->Options().FRegionNodes ? 4 : 3;
    for (int x : {bar, bar + 1}) {
        EXPECT_EQ(ColorText(MapImage().Pixel(x, 6 * 4 + 1)), ColorText(changed)) << x;
        EXPECT_EQ(ColorText(MapImage().Pixel(x, 8 * 4 + 1)), ColorText(saved)) << x;
        EXPECT_NE(ColorText(MapImage().Pixel(x, 7 * 4 + 1)), ColorText(changed)) << x;
    }
}

TEST_F(DocumentMapTest, TheHandleBandCoversThePageAndTheMapShowsThroughIt)
{
    SetVaryingRows(60);
    memo->SetTopLine(10);
    PaintPass();
    const TRect band = memo->DocumentMapHandleBand();
    EXPECT_EQ(band.Top, 40);
    EXPECT_EQ(band.Height(), Bar().PageSize() * 4 + 4 + 1);
    // The band's frame is drawn in the page colour into the text image, over the strip.
    const std::vector<std::string> frames = Image().LogOf("FrameRect");
    ASSERT_FALSE(frames.empty());
    const int left = memo->DocumentMapLeft() - memo->ViewState().FGutterWidth - memo->ViewState().FMargin;
    EXPECT_NE(frames.back().find("FrameRect " + std::to_string(left + 3) + ",40,"), std::string::npos)
        << frames.back();
}

// --- the mouse -------------------------------------------------------------------------------------------

TEST_F(DocumentMapTest, APressInTheStripScrollsTheClickedRowToThePagesMiddle)
{
    SetVaryingRows(80);
    PaintPass();
    const int page = Bar().PageSize();
    // Map row 50 (below the band): the view moves by 50 - page / 2 rows.
    Press(StripX(), 50 * 4 + 1);
    EXPECT_EQ(memo->GetTopLine(), std::min(50 - page / 2, memo->GetMaxTopLine()));
    EXPECT_FALSE(memo->InputState().FLeftButtonDown) << "off the band nothing is dragged";
    Release(StripX(), 50 * 4 + 1);
    EXPECT_EQ(memo->CaretState().FCurY, 0) << "the caret stays";
}

TEST_F(DocumentMapTest, APressOnTheBandDragsItAndMovesFollowTheMapPosition)
{
    struct Case {
        int rows;
        bool tall; // the document is taller than the control in map pixels
    };
    for (const Case c : {Case{60, false}, Case{400, true}}) {
        SetVaryingRows(c.rows);
        memo->SetTopLine(0);
        PaintPass();
        const int y = Info().PageStartTop + 2;
        Press(StripX(), y);
        EXPECT_TRUE(memo->InputState().FLeftButtonDown) << c.rows;
        PaintPass();
        for (int to : {y + 10, y + 60, y + 23}) {
            PaintPass();
            const int M = Bar().Max(), P = Bar().PageSize(), pos = Bar().Position();
            const double L = Info().LineHeight;
            int expected;
            if (c.tall) {
                const double cc = (L + L * P) / 2;
                expected = static_cast<int>(std::floor(M / (kHeight - 2 * cc) * (to - cc)));
            } else {
                expected = pos + static_cast<int>(std::floor((to - Info().PageStartTop) / L - P / 2.0));
            }
            Move(StripX(), to, ssLeft);
            EXPECT_TRUE(memo->ViewState().FDocumentHandleDrag);
            EXPECT_EQ(memo->GetTopLine(), std::clamp(expected, 0, memo->GetMaxTopLine()))
                << c.rows << " to " << to;
        }
        Release(StripX(), y + 23);
        EXPECT_FALSE(memo->ViewState().FDocumentHandleDrag);
    }
}

TEST_F(DocumentMapTest, ASelectionDraggedAcrossTheStripStaysASelection)
{
    SetVaryingRows(60);
    PaintPass();
    Press(100, 5);
    Move(120, 5, ssLeft);
    Move(StripX(), Info().PageStartTop + 2, ssLeft);
    EXPECT_FALSE(memo->ViewState().FDocumentHandleDrag);
    Release(StripX(), 5);
}

TEST_F(DocumentMapTest, ADoubleClickInTheStripScrollsAsAPressAndSelectsNothing)
{
    SetVaryingRows(80);
    PaintPass();
    const int y = 60 * 4;
    TMessage m{};
    m.Msg = WM_LBUTTONDBLCLK;
    m.LParam = MAKELPARAM(StripX(), y);
    memo->WMLButtonDblClk(m);
    EXPECT_EQ(memo->GetTopLine(), std::min(60 - Bar().PageSize() / 2, memo->GetMaxTopLine()));
    EXPECT_FALSE(memo->SelectionExists());
    EXPECT_FALSE(memo->InputState().FDoubleClick);
}

TEST_F(DocumentMapTest, RestingOverTheStripOpensThePreviewAfterTheTimerAndLeavingClosesIt)
{
    SetVaryingRows(80);
    PaintPass();
    Move(StripX(), 100);
    EXPECT_FALSE(host->MapPreviewVisible());
    EXPECT_TRUE(PreviewTimerOn());
    host->SetCursorClientPos({StripX(), 100});
    FirePreviewTimer();
    ASSERT_TRUE(host->MapPreviewVisible());
    // Beside the map, half the control wide, a fifth high, centred on the mouse.
    const TRect at = host->MapPreviewBounds();
    EXPECT_EQ(at.Right, memo->DocumentMapLeft() + 2);
    EXPECT_EQ(at.Width(), kWidth / 2);
    EXPECT_EQ(at.Height(), kHeight / 5);
    EXPECT_EQ(at.Top, 100 - kHeight / 10);
    EXPECT_EQ(memo->DocumentMapPreviewLine(), 25);

    // A move over another map row moves the preview and repaints it.
    Move(StripX(), 140);
    EXPECT_EQ(memo->DocumentMapPreviewLine(), 35);
    EXPECT_EQ(host->MapPreviewPaints(), 1);

    // The mouse left the control without a move reaching it: the next tick closes it.
    host->SetCursorClientPos({kWidth + 20, 140});
    FirePreviewTimer();
    EXPECT_FALSE(host->MapPreviewVisible());
    EXPECT_FALSE(PreviewTimerOn());

    // A move onto the text closes it too.
    host->SetCursorClientPos({StripX(), 140});
    FirePreviewTimer();
    memo->UpdateDocumentMapPreview(StripX(), 140);
    ASSERT_TRUE(host->MapPreviewVisible());
    Move(100, 140);
    EXPECT_FALSE(host->MapPreviewVisible());

    // Leaving the control closes it at once, but not while the pointer is over the map (the
    // preview's own window may have taken it from the control there).
    const auto leave = [&] {
        TMessage m{CM_MOUSELEAVE, 0, 0, 0};
        memo->WndProc(m);
    };
    host->SetCursorClientPos({StripX(), 140});
    memo->UpdateDocumentMapPreview(StripX(), 140);
    ASSERT_TRUE(host->MapPreviewVisible());
    leave();
    EXPECT_TRUE(host->MapPreviewVisible());
    host->SetCursorClientPos({kWidth + 20, 140});
    leave();
    EXPECT_FALSE(host->MapPreviewVisible());
}

TEST_F(DocumentMapTest, WithHintOnCtrlThePreviewOpensOnlyWhileCtrlIsHeld)
{
    SetVaryingRows(80);
    memo->SetMapHintCtrl(true);
    PaintPass();
    host->SetCursorClientPos({StripX(), 100});
    FirePreviewTimer();
    EXPECT_FALSE(host->MapPreviewVisible());
    host->PressKey(VK_CONTROL);
    memo->UpdateDocumentMapPreview(StripX(), 100);
    EXPECT_TRUE(host->MapPreviewVisible());
    host->ReleaseKey(VK_CONTROL);
    memo->UpdateDocumentMapPreview(StripX(), 120);
    EXPECT_FALSE(host->MapPreviewVisible());
}

TEST_F(DocumentMapTest, ThePreviewPaintsReadableRowsAroundTheLineInItsOwnFont)
{
    SetVaryingRows(80);
    PaintPass();
    memo->UpdateDocumentMapPreview(StripX(), 160); // map row 40
    ASSERT_EQ(memo->DocumentMapPreviewLine(), 40);
    zelvo::RecordingSurface preview(300, 80);
    memo->DocumentMapPreviewPaint(preview, {0, 0, 300, 80});
    const std::vector<std::string> rows = preview.LogOf("TabbedTextOut");
    // Rows of 16 pixels: five fit, six are drawn from two above the line.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_NE(rows[2].find("\"" + std::string(1 + 40 % 40, 'a') + "\""), std::string::npos) << rows[2];
    EXPECT_NE(rows[0].find(" 3,2 "), std::string::npos) << rows[0];
    // The screen's own font is back.
    EXPECT_EQ(memo->ViewState().FCanvasFont.pixelHeight, 0);
}

// --- repaints -------------------------------------------------------------------------------------------

TEST_F(DocumentMapTest, TheThreadsRequestRepaintsTheStripAloneAndNotWhileTheBufferIsLocked)
{
    SetVaryingRows(40);
    PaintPass();
    host->ClearInvalidated();
    memo->Lines()->BeginUpdate();
    memo->DoInvalidateDocumentMap();
    EXPECT_TRUE(host->Invalidated().empty());
    memo->Lines()->EndUpdate();
    host->ClearInvalidated();
    memo->DoInvalidateDocumentMap();
    ASSERT_EQ(host->Invalidated().size(), 1u);
    EXPECT_EQ(host->Invalidated()[0], (TRect{memo->DocumentMapLeft(), 0, memo->DocumentMapRight(), kHeight}));
    EXPECT_EQ(memo->ViewState().FDocMapDrawType, dmrRepaint);
    // A paint of the strip alone draws the map, not the rows.
    zelvo::RecordingSurface screen(kWidth, kHeight);
    screen.SetClip(host->Invalidated()[0]);
    Image().ClearLog();
    memo->Paint(screen);
    EXPECT_TRUE(Image().LogOf("TabbedTextOut").empty());
    EXPECT_EQ(memo->DocumentMapRowsDrawn(), 40);
}

// Redrawn rows ask for the strip with them, so that the paint that shows them draws the map
// once for the whole burst, and no request is left for the background thread.
TEST_F(DocumentMapTest, ABurstOfRedrawnRowsRepaintsTheStripInThePaintThatShowsThem)
{
    SetVaryingRows(40);
    PaintPass();
    host->ClearInvalidated();
    for (int row = 0; row < 10; ++row)
        memo->RedrawLine(row);
    EXPECT_TRUE(memo->ThreadState().FUpdateDocumentMapInvalidate);
    const TRect strip{memo->DocumentMapLeft(), 0, memo->DocumentMapRight(), kHeight};
    auto stripRequests = [&] {
        return std::count(host->Invalidated().begin(), host->Invalidated().end(), strip);
    };
    EXPECT_GT(stripRequests(), 0) << "with the rows";
    PaintPass();
    EXPECT_EQ(memo->DocumentMapRowsDrawn(), 40);
    EXPECT_FALSE(memo->ThreadState().FUpdateDocumentMapInvalidate) << "nothing left for the thread";
}

// What the text area shows of a change made without a key reaches the map in the same paint:
// the strip is asked for with the rows, and the paint leaves the map a full redraw gives.
TEST_F(DocumentMapTest, AChangeWithoutAKeyReachesTheMapInThePaintThatShowsIt)
{
    memo->SetDocumentMapWidth(150); // one-pixel rows: words drawn as lines show in the pixels
    const struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a word selected, its twins highlighted",
         [&] {
             memo->SetSmartHighlight(true);
             memo->SetSelection2(0, 0, 2, 0, false, false);
             memo->ExpandSelection(false, true, false, true);
         }},
        {"find highlights of a longer text, then its first hit",
         [&] {
             memo->AddHighlightFindToList(u"ab", false, false, false);
             memo->Invalidate();
             memo->RemoveHighlightFindsFromList();
             memo->AddHighlightFindToList(u"ab cd", false, false, false);
             memo->Invalidate();
             memo->FindText(u"ab cd", frDownward, -1, -1, -1, -1, false);
         }},
        {"the whole text replaced",
         [&] {
             memo->SelectAll(true);
             memo->SetSelection(std::u16string(u"x\r\nlonger words here\r\nab"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRows({u"ab cd ab", u"ef ab", u"gh ij kl mn", u"ab", u"op ab cd"});
        memo->SetSmartHighlight(false);
        memo->RemoveHighlightFindsFromList();
        memo->SetTextCursor(0, 0, true);
        memo->DoInvalidateDocumentMap();
        PaintPass();
        const std::vector<TColor> before = MapPixels();
        host->ClearInvalidated();
        c.change();
        const TRect strip{memo->DocumentMapLeft(), 0, memo->DocumentMapRight(), kHeight};
        EXPECT_TRUE(std::any_of(host->Invalidated().begin(), host->Invalidated().end(), [&](const TRect& r) {
            return r.Left <= strip.Left && r.Right >= strip.Right && r.Top <= 0 && r.Bottom >= kHeight;
        })) << "the strip is asked for";
        PaintPass();
        const std::vector<TColor> painted = MapPixels();
        EXPECT_NE(painted, before) << "the change shows in the map";
        memo->DoInvalidateDocumentMap();
        PaintPass();
        EXPECT_EQ(painted, MapPixels());
    }
}

// A Shift+Up or Down press repaints the changed rows but not the strip; its release, and the
// release of Ctrl after Ctrl+wheel scrolled the strip alone, repaint the strip too, and the
// latter shows the caret the map scroll hid.
TEST_F(DocumentMapTest, AKeyReleaseRepaintsTheStripAfterAShiftedRowMoveOrAMapScroll)
{
    SetVaryingRows(200);
    TMessage focus{WM_SETFOCUS, 0, 0, 0};
    memo->WndProc(focus);
    const TRect strip{memo->DocumentMapLeft(), 0, memo->DocumentMapRight(), kHeight};
    auto stripAsked = [&] {
        return std::any_of(host->Invalidated().begin(), host->Invalidated().end(), [&](const TRect& r) {
            return r.Left <= strip.Left && r.Right >= strip.Right && r.Top <= 0 && r.Bottom >= kHeight;
        });
    };
    const struct {
        const char* name;
        int vk;
        TShiftState shift;
        bool repaints;
    } keys[] = {{"Shift+Down", VK_DOWN, ssShift, true},
                {"Shift+Up", VK_UP, ssShift, true},
                {"Down", VK_DOWN, 0, false},
                {"Shift+Right", VK_RIGHT, ssShift, false}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        memo->SetTextCursor(0, 5, true);
        PaintPass();
        if (k.shift & ssShift)
            host->PressKey(VK_SHIFT);
        std::uint16_t key = static_cast<std::uint16_t>(k.vk);
        memo->KeyDown(key, k.shift);
        PaintPass();
        host->ClearInvalidated();
        key = static_cast<std::uint16_t>(k.vk);
        memo->KeyUp(key, k.shift);
        host->ReleaseKey(VK_SHIFT);
        EXPECT_EQ(stripAsked(), k.repaints);
        EXPECT_EQ(memo->ViewState().FDocMapDrawType == dmrRepaint, k.repaints);
    }

    memo->SetTextCursor(0, 0, true);
    PaintPass();
    host->PressKey(VK_CONTROL);
    memo->DoMouseWheelDown(ssCtrl, {StripX(), 50});
    ASSERT_FALSE(host->GetCaret().Visible()) << "the map scroll hides the caret";
    PaintPass();
    host->ClearInvalidated();
    std::uint16_t ctrl = VK_CONTROL;
    memo->KeyUp(ctrl, 0);
    host->ReleaseKey(VK_CONTROL);
    EXPECT_TRUE(stripAsked());
    EXPECT_TRUE(host->GetCaret().Visible());
    // The next release finds no map scroll to finish.
    host->ClearInvalidated();
    memo->KeyUp(ctrl, 0);
    EXPECT_FALSE(stripAsked());
}

// --- the strip's scaled width in the other geometry
// ----------------------------------------------------------

TEST_F(DocumentMapTest, PointerRepaintsAndTheWheelMeasureTheStripAtTheMonitorsResolution)
{
    SetVaryingRows(200);
    SetDpi(192);
    memo->SetDocumentMapWidth(150); // 300 pixels wide
    PaintPass();
    const int left = memo->DocumentMapLeft();
    ASSERT_EQ(memo->DocumentMapRight() - left, 300);
    EXPECT_EQ(memo->CursorAt(left - 20, 50), memo->Cursor());
    EXPECT_EQ(memo->CursorAt(left + 20, 50), zelvo::CursorShape::Arrow);
    host->ClearInvalidated();
    memo->RedrawLine(2);
    ASSERT_FALSE(host->Invalidated().empty());
    EXPECT_EQ(host->Invalidated().back().Right, left);
    host->ClearInvalidated();
    memo->InvalidateLines(1, 3);
    ASSERT_FALSE(host->Invalidated().empty());
    EXPECT_EQ(host->Invalidated().back().Right, left);
    // A wheel notch over the strip's left part (beyond the unscaled width) scrolls three times as far.
    memo->SetTopLine(0);
    memo->DoMouseWheelDown(0, {left + 10, 50});
    EXPECT_EQ(memo->GetTopLine(), 9);
}

} // namespace
