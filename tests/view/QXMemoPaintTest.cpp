// Painting on the recording surface (cells 8 x 16): rows with their segments, selection and
// marks, and the paint pass with its scroll shortcut.
#include "ViewMemoFixture.h"

#include "CSyntax.h"

#include "syntax/QXMemoStyles.h"
#include "textbuf/LexerState.h"
#include "view/QXMemoColors.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

bool Has(const std::string& line, const std::string& part)
{
    return line.find(part) != std::string::npos;
}

// The lines of a log that contain part.
Log With(const Log& log, const std::string& part)
{
    Log out;
    std::copy_if(log.begin(), log.end(), std::back_inserter(out),
                 [&](const std::string& l) { return Has(l, part); });
    return out;
}

// Exactly one line per part, each holding its part, in order.
void ExpectLines(const Log& lines, const std::vector<std::string>& parts)
{
    ASSERT_EQ(lines.size(), parts.size());
    std::size_t i = 0;
    for (const std::string& part : parts) {
        EXPECT_TRUE(Has(lines[i], part)) << lines[i];
        ++i;
    }
}

class PaintTest : public ViewMemoTest {
protected:
    // 400 x 200 pixels: the text image's rows are 16 pixels high and start at x 1.
    PaintTest()
    {
        SetClientSize(400, 200);
        memo->SetRightMargin(0);
        memo->SetHighlightLine(false);
        memo->SetHighlightLineBorder(false);
        zelvo::RecordingSurface scratch;
        memo->PaintLeftMargin(&scratch); // no margin left, as after the first paint pass
    }

    // The log of one row drawn on its own canvas.
    Log DrawRow(int line)
    {
        canvas = std::make_unique<zelvo::RecordingSurface>(400, 200);
        TStyle state;
        memo->DrawLine(*canvas, line, state, dmScreen);
        return canvas->Log();
    }

    // A selection from (x1, y1) to (x2, y2); the caret stays.
    void Select(int x1, int y1, int x2, int y2)
    {
        memo->PlaceCaretAndSelection(memo->CurX(), memo->CurY(), x1, y1, x2, y2);
    }

    zelvo::RecordingSurface& Image()
    {
        return static_cast<zelvo::RecordingSurface&>(*memo->ViewState().FBmpOut);
    }

    // The rows (by their top y) the last paint pass wrote text into.
    std::vector<int> PaintedRowTops()
    {
        std::vector<int> tops;
        for (const std::string& l : Image().LogOf("TabbedTextOut")) {
            const auto comma = l.find(',');
            tops.push_back(std::stoi(l.substr(comma + 1)));
        }
        return tops;
    }

    std::unique_ptr<zelvo::RecordingSurface> canvas;
};

TEST_F(PaintTest, RecordingCellsAreMonospaced)
{
    EXPECT_TRUE(memo->TextHostState().FMonospacedFont);
    EXPECT_EQ(memo->CellSize(), (TCellSize{8, 16}));
}

// --- segments ---------------------------------------------------------------------------

TEST_F(PaintTest, OnlyTheSegmentHoldingAnArabicWordIsShaped)
{
    SetRows({u"hello \u0645\u0631\u062D\u0628\u0627 world", u"x"});
    const Log log = DrawRow(0);
    ExpectLines(With(log, "DrawRun"), {"DrawRun 49,0 \"\u0645\u0631\u062D\u0628\u0627\""});
    ExpectLines(With(log, "TabbedTextOut"),
                {"TabbedTextOut 1,0 \"hello \"", "TabbedTextOut 89,0 \" world\""});
}

// Symbols and numbers are never shaped, whatever their script: a Hebrew letter among the
// symbols and Arabic-Indic digits among the number characters go through tabbed text, while
// an Arabic word in the same row is shaped.
TEST_F(PaintTest, SymbolsAndNumbersTakeTheTabbedPath)
{
    TQXCustomMemoStyles set;
    zelvo::test::SetCLexicalRules(set);
    set.FSymbols = u"(),;\u05D0";
    set.FNumericChars = u"0123456789\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669";
    memo->Options().FStyles = &set;
    SetRows({u"a \u0661\u0662\u0663 \u05D0\u05D0 \u0645\u0631\u062D\u0628\u0627", u"x"});
    canvas = std::make_unique<zelvo::RecordingSurface>(400, 200);
    TStyle state = zelvo::StyleRef::Cleared();
    memo->DrawLine(*canvas, 0, state, dmScreen);
    const Log log = canvas->Log();
    memo->Options().FStyles = nullptr;
    ExpectLines(With(log, "DrawRun"), {"DrawRun 73,0 \"\u0645\u0631\u062D\u0628\u0627\""});
    EXPECT_EQ(With(With(log, "TabbedTextOut"), "\u0661\u0662\u0663").size(), 1u);
    EXPECT_EQ(With(With(log, "TabbedTextOut"), "\u05D0\u05D0").size(), 1u);
}

// A segment's own background reaches one pixel left of it, under the last glyph before it,
// but not for an italic segment, whose first glyph leans right: there it starts at the pen.
TEST_F(PaintTest, AnItalicSegmentsBackgroundStartsAtItsPen)
{
    TQXCustomMemoStyles set;
    zelvo::test::SetCLexicalRules(set);
    set.FSymbols = u"();";
    set.FBkColor = 0xFFFFFF;
    set.FTextColorBK = 0xFFFFFF;
    for (const bool italic : {true, false}) {
        SCOPED_TRACE(italic);
        set.FCommentStyle = {0, 0x00A000, 0xE0FFE0, italic ? TFontStyles{fsItalic} : TFontStyles{}};
        memo->Options().FStyles = &set;
        SetRows({u"ab /*c*/", u"x"});
        canvas = std::make_unique<zelvo::RecordingSurface>(400, 200);
        TStyle state = zelvo::StyleRef::Cleared();
        memo->DrawLine(*canvas, 0, state, dmScreen);
        memo->Options().FStyles = nullptr;
        // The comment starts at column 3: pen x 1 + 3 cells of 8.
        const Log fills = With(canvas->LogOf("FillRect"), "brush=$E0FFE0");
        ASSERT_FALSE(fills.empty());
        EXPECT_TRUE(Has(fills.front(), italic ? "FillRect 25,0," : "FillRect 24,0,")) << fills.front();
    }
}

TEST_F(PaintTest, TheOutputPathFollowsTheFontAndTheScript)
{
    struct Case {
        std::u16string row;
        bool monospaced;
        std::size_t shaped, tabbed; // calls of each path
    };
    const std::vector<Case> cases = {
        {u"caf\u00E9 na\u00EFve \u00FCber", true, 0, 1}, // Latin-1 letters need no shaping
        {u"\u0416\u0443\u043A", true, 0, 1},             // Cyrillic is not complex either
        {u"abc", false, 1, 0},                           // proportional text is always shaped
    };
    for (const Case& c : cases) {
        SetRows({c.row, u"x"});
        memo->SetMonospacedFont(c.monospaced);
        const Log log = DrawRow(0);
        EXPECT_EQ(With(log, "DrawRun").size(), c.shaped);
        EXPECT_EQ(With(log, "TabbedTextOut").size(), c.tabbed);
    }
}

TEST_F(PaintTest, ASelectionStartingInsideAWordIsDrawnInThreeAdjacentPieces)
{
    SetRows({u"keyword rest", u"x"});
    memo->SetTransparentSelection(false);
    Select(3, 0, 7, 0);
    const Log log = DrawRow(0);
    const Log text = With(log, "TabbedTextOut");
    ASSERT_EQ(text.size(), 3u);
    // Each piece starts where the previous one ended: 3 cells, 4 cells, then the rest.
    EXPECT_TRUE(Has(text[0], "TabbedTextOut 1,0 \"key\"")) << text[0];
    EXPECT_TRUE(Has(text[1], "TabbedTextOut 25,0 \"word\"")) << text[1];
    EXPECT_TRUE(Has(text[1], "color=$FFFFFF")) << text[1];
    EXPECT_TRUE(Has(text[2], "TabbedTextOut 57,0 \" rest\"")) << text[2];
    EXPECT_TRUE(Has(text[2], "color=$000000")) << text[2];
    // The selected piece's background runs from one pixel before it to one pixel past it.
    ExpectLines(With(log, "brush=$800000"), {"FillRect 24,0,58,16"});
}

TEST_F(PaintTest, ATransparentSelectionKeepsTheTextColour)
{
    SetRows({u"keyword", u"x"});
    memo->SetTransparentSelection(true);
    Select(0, 0, 3, 0);
    const Log text = With(DrawRow(0), "TabbedTextOut");
    ASSERT_EQ(text.size(), 2u);
    EXPECT_TRUE(Has(text[0], "color=$000000")) << text[0];
}

TEST_F(PaintTest, AShownTabAdvancesToTheNextStopWithItsMarkAtItsStart)
{
    SetRows({u"\t", u"ab\tc", u"x"});
    memo->SetShowTabs(true);
    Log log = DrawRow(0);
    Log marks = With(log, "TextOut 1,0 \"\u00BB\"");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_TRUE(Has(marks[0], "color=$808080")) << marks[0];
    log = DrawRow(1);
    // "ab" then the tab from x 17 to the stop at 33, its mark at 17, then "c" at 33.
    EXPECT_EQ(With(log, "TextOut 17,16 \"\u00BB\"").size(), 1u);
    EXPECT_EQ(With(log, "TabbedTextOut 33,16 \"c\"").size(), 1u);
}

TEST_F(PaintTest, ShownSpacesTakeTheMarkColourOrFollowTheSegment)
{
    SetRows({u"a b", u"x"});
    memo->SetShowSpaces(true);
    Log log = DrawRow(0);
    Log dots = With(log, "\"\u00B7\"");
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_TRUE(Has(dots[0], "TextOut 9,0")) << dots[0];
    EXPECT_TRUE(Has(dots[0], "color=$808080")) << dots[0];

    memo->SetCtrlColorFollowSyntax(true); // the display text already holds the dot
    const Log text = With(DrawRow(0), "TabbedTextOut");
    ExpectLines(text, {"\"a\u00B7b\" "});
    EXPECT_TRUE(Has(text[0], "color=$000000")) << text[0];
}

TEST_F(PaintTest, TheLineEndMarkIsDrawnLastInTheMarkColour)
{
    SetRows({u"ab", u"x"});
    memo->SetShowCRLF(true);
    const Log log = DrawRow(0);
    const Log mark = With(log, "\"\u00B6\"");
    ASSERT_EQ(mark.size(), 1u);
    EXPECT_TRUE(Has(mark[0], "TextOut 17,0")) << mark[0];
    EXPECT_TRUE(Has(mark[0], "color=$808080")) << mark[0];
    EXPECT_TRUE(With(DrawRow(1), "\u00B6").empty()); // the last row has no line end
}

// --- links ------------------------------------------------------------------------------

TEST_F(PaintTest, LinksAreCutOutOfTheirRunsAndDrawnInTheLinkStyle)
{
    memo->Options().FAllowURLClick = true;
    memo->SetShowTabs(true); // tabs end runs
    struct Case {
        std::u16string row;
        std::vector<std::string> links; // the link segments, in order
    };
    const std::vector<Case> cases = {
        {u"see http://a.b/c here", {"\"http://a.b/c\""}},
        {u"HTTPS://X.Y(z)", {"\"HTTPS://X.Y\""}},
        // Two links with plain text between them: the text between is plain.
        {u"ftp://one and mailto:two", {"\"ftp://one\"", "\"mailto:two\""}},
        // Split by a tab: the part after the tab is no link unless it has a prefix of its own.
        {u"file://x\ty", {"\"file://x\""}},
        {u"nothing to see", {}},
    };
    for (const Case& c : cases) {
        SetRows({c.row, u"x"});
        const Log log = DrawRow(0);
        const Log links = With(With(log, "TabbedTextOut"), "underline");
        ASSERT_EQ(links.size(), c.links.size()) << ::testing::PrintToString(log);
        for (std::size_t i = 0; i < links.size(); ++i) {
            EXPECT_TRUE(Has(links[i], c.links[i])) << links[i];
            EXPECT_TRUE(Has(links[i], "color=$FF0000")) << links[i];
        }
    }
}

TEST_F(PaintTest, ARowThatBeginsInsideALinkEndsItAtTheFirstLinkEnd)
{
    memo->Options().FAllowURLClick = true;
    SetRows({u"rest/of/link more http://not.searched", u"x"});
    memo->Lines()->GetLineAttribute(0)->SetURL(true);
    const Log links = With(With(DrawRow(0), "TabbedTextOut"), "underline");
    ExpectLines(links, {"TabbedTextOut 1,0 \"rest/of/link\""});

    memo->Options().FAllowURLClick = false;
    EXPECT_TRUE(With(DrawRow(0), "underline").empty());
}

// --- rows -------------------------------------------------------------------------------

TEST_F(PaintTest, ARowPastTheEndIsFilledAndNothingElse)
{
    SetRows({u"one", u"two"});
    memo->SetRightMargin(10);
    const Log log = DrawRow(2);
    ASSERT_FALSE(log.empty());
    for (const std::string& l : log)
        EXPECT_TRUE(Has(l, "FillRect 0,32,400,48 brush=$FFFFFF") || Has(l, "SetBrush")) << l;
}

TEST_F(PaintTest, AMultiLineSelectionShowsOneSelectedCellAfterEveryRowButTheLast)
{
    SetRows({u"abc", u"de", u"fghij", u"k"});
    Select(1, 0, 2, 2);
    struct Case {
        int line;
        bool extended;
        std::string fill; // the selection fill past the row's text, empty for none
    };
    const std::vector<Case> cases = {
        {0, false, "FillRect 25,0,33,16 brush=$800000"},
        {1, false, "FillRect 17,16,25,32 brush=$800000"},
        {2, false, ""},
        {0, true, "FillRect 25,0,400,16 brush=$800000"},
        {1, true, "FillRect 17,16,400,32 brush=$800000"},
    };
    for (const Case& c : cases) {
        memo->Options().FExtendedSelection = c.extended;
        const Log log = DrawRow(c.line);
        const Log after = With(log, "brush=$800000");
        if (c.fill.empty()) {
            // The last row: only its selected text piece "fg", nothing past it.
            ASSERT_EQ(after.size(), 1u);
            EXPECT_TRUE(Has(after[0], "FillRect -1,32,18,48")) << after[0];
            continue;
        }
        ASSERT_FALSE(after.empty()) << c.line;
        EXPECT_TRUE(Has(after.back(), c.fill)) << c.line << ": " << after.back();
    }
}

TEST_F(PaintTest, AColumnBlockPastShortRowsFillsItsCellsWithTheSelectionColour)
{
    SetRows({u"abcdefgh", u"ab", u"", u"abcdefgh"});
    memo->SetColumnMode(true);
    Select(3, 0, 6, 3); // columns 3..6 of every row
    struct Case {
        int line;
        std::string fill;
    };
    // Row "ab": text ends at column 2, the block's cells 3..6 lie in virtual space.
    const std::vector<Case> cases = {{1, "FillRect 25,16,50,32 brush=$800000"},
                                     {2, "FillRect 25,32,50,48 brush=$800000"}};
    for (const Case& c : cases) {
        const Log fills = With(DrawRow(c.line), "brush=$800000");
        ASSERT_EQ(fills.size(), 1u) << c.line;
        EXPECT_TRUE(Has(fills[0], c.fill)) << c.line << ": " << fills[0];
    }
    // With line ends shown the block still starts at its column, past the marks.
    memo->SetShowCRLF(true);
    EXPECT_EQ(With(DrawRow(1), "FillRect 25,16,49,32 brush=$800000").size(), 1u);
    EXPECT_EQ(With(DrawRow(2), "FillRect 25,32,50,48 brush=$800000").size(), 1u);
    memo->SetShowCRLF(false);
    // A full row draws the block as a selected piece of its text and nothing past it.
    ExpectLines(With(DrawRow(0), "TabbedTextOut"), {"\"abc\"", "\"def\"", "\"gh\""});
}

TEST_F(PaintTest, TheCaretRowGetsItsColourAndADottedBorderOnlyWithoutASelection)
{
    SetRows({u"one", u"two"});
    memo->SetHighlightLine(true);
    memo->SetHighlightLineBorder(true);
    memo->SetTextCursorValues(memo->CurX(), 1);
    Log log = DrawRow(1);
    EXPECT_EQ(With(log, "FillRect 0,16,400,32 brush=$F0FBFF").size(), 1u);
    Log dotted = With(log, " dot");
    dotted = With(dotted, "LineTo");
    ASSERT_EQ(dotted.size(), 2u);
    EXPECT_TRUE(Has(dotted[0], "LineTo 0,16-400,16 pen=$808080")) << dotted[0];
    EXPECT_TRUE(Has(dotted[1], "LineTo 0,31-400,31 pen=$808080")) << dotted[1];
    EXPECT_TRUE(With(DrawRow(0), "LineTo").empty()); // other rows: none

    Select(0, 1, 2, 1);
    EXPECT_TRUE(With(DrawRow(1), "LineTo").empty());
    EXPECT_EQ(memo->ViewState().FBkColor, 0xFFFFFF); // restored after the row
}

// The pixel rows from top to bottom where column x of an image shows colour.
std::vector<int> RowsWith(const zelvo::ImageSurface& image, int x, int top, int bottom, TColor colour)
{
    std::vector<int> rows;
    for (int y = top; y < bottom; ++y)
        if (image.Pixel(x, y) == colour)
            rows.push_back(y);
    return rows;
}

std::vector<int> EveryOther(int from, int to, int step)
{
    std::vector<int> rows;
    for (int y = from; y < to; y += step)
        rows.push_back(y);
    return rows;
}

constexpr TColor kMarginColour = 0xE2E2E2;

TEST_F(PaintTest, TheRightMarginLineCrossesEveryRowAtTheMarginColumnsLeftEdgeInItsStyle)
{
    SetRows({u"one", u"two"});
    memo->SetRightMargin(10); // column 10 starts at x 1 + 10 x 8
    struct Case {
        TMarginLineType type;
        std::vector<int> rows; // of row 1 (y 16 to 31) that show the line
    };
    const std::vector<Case> cases = {
        {mDotted, EveryOther(16, 32, 2)},
        {mSolid, EveryOther(16, 32, 1)},
        {m3d, EveryOther(16, 32, 1)},
        {mNone, {}},
    };
    for (const Case& c : cases) {
        memo->SetRightMarginLine(c.type);
        DrawRow(1);
        EXPECT_EQ(RowsWith(*canvas, 81, 0, 200, kMarginColour), c.rows) << int(c.type);
        // One pixel wide at 96 dpi: its neighbours keep the background.
        EXPECT_TRUE(RowsWith(*canvas, 80, 0, 200, kMarginColour).empty());
        EXPECT_TRUE(RowsWith(*canvas, 82, 0, 200, kMarginColour).empty());
    }
}

TEST_F(PaintTest, TheRightMarginLineIsDrawnOnlyOverBackgroundPixels)
{
    SetRows({u"abcdefghijkl", u"two", u"three"});
    memo->SetRightMargin(10);
    memo->SetRightMarginLine(mSolid);
    memo->SetHighlightLine(true);
    memo->SetTransparentSelection(false);
    memo->SetTextCursorValues(0, 1);
    Select(8, 0, 12, 0); // the selection covers the margin column on row 0
    struct Case {
        int line;
        std::size_t drawn; // pixel rows of the row showing the line
    };
    // Selected cells are no background; the current-line colour is.
    for (const Case& c : std::vector<Case>{{0, 0}, {1, 16}, {2, 16}}) {
        DrawRow(c.line);
        EXPECT_EQ(RowsWith(*canvas, 81, 0, 200, kMarginColour).size(), c.drawn) << c.line;
    }

    // Every pixel is tested itself: a glyph's pixels under a wider line stay.
    zelvo::RecordingSurface image(100, 16);
    image.SetBrushColor(0xFFFFFF);
    image.FillRect({0, 0, 100, 16});
    image.SetPixel(81, 4, 0x000000);
    image.SetPixel(82, 6, 0x000000);
    memo->DrawRightMarginLine(image, 16, 0, 79, 80);
    EXPECT_EQ(image.Pixel(81, 4), 0x000000);
    EXPECT_EQ(image.Pixel(82, 6), 0x000000);
    EXPECT_EQ(RowsWith(image, 81, 0, 16, kMarginColour).size(), 15u);
    EXPECT_EQ(RowsWith(image, 82, 0, 16, kMarginColour).size(), 15u);
}

TEST_F(PaintTest, ACollapsedFoldHeadShowsItsMarkTwentyPixelsPastItsText)
{
    SetRows({u"if (a)", u"  b;", u"", u"  c;"});
    memo->Options().FAllowNodes = memo->Options().FRegionNodes = true;
    for (int head : {0, 2}) {
        memo->Lines()->GetLineAttribute(head)->SetNodeHead(true);
        memo->Lines()->GetLineAttribute(head)->SetNodeClosed(true);
    }
    TQXCustomMemoStyles set;
    set.FBkColor = 0xFFFFFF;
    struct Case {
        int dpi;
        TQXCustomMemoStyles* styles;
        TCharStyle mark;
        Log boxes; // the frames, outermost first, of the head "if (a)" (6 cells: text ends at 49)
    };
    const TCharStyle plain{0, 0x0000FF, clNone, {}};
    const TCharStyle bold{0, 0x0000FF, clNone, {fsBold}};
    const std::vector<Case> cases = {
        // Without a style set: a green box framed in dark grey, "..." 24 pixels wide + 4.
        {96, nullptr, {}, {"Rectangle 68,0,96,16 pen=$333333 brush=$66CC66"}},
        // Twice the resolution: two frames, the box 8 pixels wider than the text.
        {192,
         nullptr,
         {},
         {"Rectangle 68,0,100,16 pen=$333333 brush=$66CC66", "Rectangle 69,1,99,15 pen=$333333"}},
        {96, &set, plain, {"Rectangle 68,0,96,16 pen=$0000FF brush=$FFFFFF"}},
        // A bold mark doubles every frame.
        {96, &set, bold, {"Rectangle 68,0,96,16 pen=$0000FF", "Rectangle 69,1,95,15 pen=$0000FF"}},
        {192,
         &set,
         bold,
         {"Rectangle 68,0,100,16", "Rectangle 69,1,99,15", "Rectangle 70,2,98,14", "Rectangle 71,3,97,13"}},
    };
    for (const Case& c : cases) {
        SetDpi(c.dpi);
        set.FFoldMarkStyle = c.mark;
        memo->Options().FStyles = c.styles;
        const Log log = DrawRow(0);
        ExpectLines(canvas->LogOf("Rectangle"), c.boxes);
        const int n = c.dpi / 96;
        const Log text = With(log, "\"...\"");
        ASSERT_EQ(text.size(), 1u) << c.dpi;
        EXPECT_TRUE(Has(text[0], " " + std::to_string(68 + 2 * n) + ",0 ")) << text[0];
    }
    SetDpi(96);
    // A mark with a background of its own is "{...}" written on it; an empty head's mark
    // begins 20 pixels past the text area's edge.
    set.FFoldMarkStyle = {0, 0x00FFFF, 0x0000FF, {}};
    ExpectLines(With(DrawRow(2), "{...}"), {"TextRect 20,32,60,48 20,32 \"{...}\" clipped opaque"});
    memo->Options().FStyles = nullptr;
    DrawRow(1);
    EXPECT_TRUE(canvas->LogOf("Rectangle").empty()); // a row heading no closed fold: no mark
}

TEST_F(PaintTest, ABorderedControlDrawsAShadowLineDownTheRightEdgeOfEveryRow)
{
    SetRows({u"alpha", u"", u"gamma delta"});
    const int right = memo->EditorRect(false, 0).Right;
    const std::string pen = " pen=" + zelvo::ColorText(ColorToRGB(clBtnShadow));
    for (const TBorderStyle style : {bsSingle, bsNone}) {
        memo->SetBorderStyle(style);
        for (int line = 0; line < 3; ++line) {
            // Vertical lines at the edge; the row's other lines (none here) would not match.
            const std::string edge = "LineTo " + std::to_string(right - 1) + "," + std::to_string(16 * line) +
                                     "-" + std::to_string(right - 1) + "," + std::to_string(16 * line + 16);
            const Log lines = With(DrawRow(line), "LineTo");
            if (style == bsSingle) {
                ASSERT_EQ(lines.size(), 1u) << line;
                EXPECT_TRUE(Has(lines[0], edge + pen)) << lines[0];
            } else {
                EXPECT_TRUE(lines.empty()) << line;
            }
        }
    }
}

TEST_F(PaintTest, ExtraCaretsShowTheirSelectionsInTheSelectionColoursAndTheirBars)
{
    SetRows({u"hello world", u"second", u"third row", u"x"});
    memo->SetTransparentSelection(false); // the selected text is white, as in the main selection
    memo->SetMultiEditMode(true);
    TMultiCursorPos oneRow;
    oneRow.aCurY = 0, oneRow.aCurX = 4;
    oneRow.aSelStartY = oneRow.aSelEndY = 0;
    oneRow.aSelStartX = 4, oneRow.aSelEndX = 1; // anchor after the end: ordered when drawn
    oneRow.aSelectMode = true;
    TMultiCursorPos threeRows;
    threeRows.aCurY = 2, threeRows.aCurX = 5;
    threeRows.aSelStartY = 2, threeRows.aSelStartX = 5, threeRows.aSelEndY = 0, threeRows.aSelEndX = 6;
    threeRows.aSelectMode = true;
    memo->SetMultiCursorList({oneRow, threeRows});
    memo->OnMultiCursorBlinkTimer(); // the bars show in the blink's solid phase
    ASSERT_TRUE(memo->ViewState().FMultiCursorSolid);

    struct Case {
        int line;
        Log text;  // the selected text in white
        Log fills; // selection spans, the cell past a row going on, and the bars
    };
    const std::vector<Case> cases = {
        {0,
         {"TabbedTextOut 9,0 \"ell\"", "TabbedTextOut 49,0 \"world\""},
         {"FillRect 8,0,32,16 brush=$800000", "FillRect 32,1,33,15 brush=$000000",
          "FillRect 48,0,88,16 brush=$800000", "FillRect 88,0,96,16 brush=$800000"}},
        {1,
         {"TabbedTextOut 1,16 \"second\""},
         {"FillRect 0,16,48,32 brush=$800000", "FillRect 48,16,56,32 brush=$800000"}},
        {2,
         {"TabbedTextOut 1,32 \"third\""},
         {"FillRect 0,32,40,48 brush=$800000", "FillRect 40,33,41,47 brush=$000000"}},
    };
    for (const Case& c : cases) {
        canvas = std::make_unique<zelvo::RecordingSurface>(400, 200);
        memo->DrawMultiCursors(*canvas, c.line, false, {0, c.line * 16, 400, c.line * 16 + 16});
        const Log text = canvas->LogOf("TabbedTextOut");
        ExpectLines(text, c.text);
        for (const std::string& l : text)
            EXPECT_TRUE(Has(l, "color=$FFFFFF")) << l;
        ExpectLines(canvas->LogOf("FillRect"), c.fills);
    }
    // The row painter draws them last; in the blank phase the bars are left to the blink.
    EXPECT_EQ(With(DrawRow(0), "FillRect 32,1,33,15 brush=$000000").size(), 1u);
    memo->OnMultiCursorBlinkTimer();
    EXPECT_TRUE(With(DrawRow(0), "FillRect 32,1,33,15").empty());
    memo->SetMultiEditMode(false);
    EXPECT_TRUE(With(DrawRow(0), "\"ell\"").empty());
}

// The colour a text line of the log is written in ("color=$RRGGBB"), empty when none.
std::string ColourOf(const std::string& line)
{
    const auto at = line.find("color=$");
    return at == std::string::npos ? std::string() : line.substr(at + 6, 7);
}

// An extra caret's selected text reads as the main selection does: in the theme's selection
// text colour on the selection background, or in the text's own colour when the selection is
// transparent.
TEST_F(PaintTest, ExtraCaretsSelectedTextTakesTheMainSelectionsTextColour)
{
    struct Case {
        bool transparent;
        std::string colour;
    };
    const Case cases[] = {{false, "$123456"}, {true, "$000000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        SetRows({u"main extra", u"x"});
        memo->SetTransparentSelection(c.transparent);
        memo->ChangeColors([](MemoViewState& v) {
            v.FSelColor = 0x123456; // as a theme gives it: dark text on a light green
            v.FSelBkColor = 0x80FF80;
        });
        Select(0, 0, 4, 0);
        memo->SetMultiEditMode(true);
        TMultiCursorPos extra;
        extra.aCurY = 0, extra.aCurX = 10;
        extra.aSelStartY = extra.aSelEndY = 0;
        extra.aSelStartX = 5, extra.aSelEndX = 10;
        extra.aSelectMode = true;
        memo->SetMultiCursorList({extra});
        const Log main = With(DrawRow(0), "\"main\"");
        canvas = std::make_unique<zelvo::RecordingSurface>(400, 200);
        memo->DrawMultiCursors(*canvas, 0, false, {0, 0, 400, 16});
        const Log extraText = canvas->LogOf("TabbedTextOut");
        ASSERT_EQ(main.size(), 1u);
        ASSERT_EQ(extraText.size(), 1u);
        EXPECT_TRUE(Has(extraText[0], "\"extra\"")) << extraText[0];
        EXPECT_EQ(ColourOf(main[0]), c.colour) << main[0];
        EXPECT_EQ(ColourOf(extraText[0]), c.colour) << extraText[0];
        memo->SetMultiEditMode(false);
    }
}

TEST_F(PaintTest, HorizontalScrollMovesTheTextLeftAndKeepsTabStops)
{
    SetRows({u"abcdef\tg", u"x"});
    memo->SetMaxLength(1000); // a wide document: the scroll range keeps the column
    memo->SetLeftCol(2);
    const Log text = With(DrawRow(0), "TabbedTextOut");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_TRUE(Has(text[0], "TabbedTextOut -15,0")) << text[0];
    EXPECT_TRUE(Has(text[0], "origin=-15")) << text[0];
}

TEST_F(PaintTest, IsBlankPrefixLooksOnlyAtTheLeadingBlanks)
{
    EXPECT_TRUE(TQXCustomMemo::IsBlankPrefix(u" \t\u00B7x", 3, 3));
    EXPECT_FALSE(TQXCustomMemo::IsBlankPrefix(u" a x", 3, 3));
    EXPECT_FALSE(TQXCustomMemo::IsBlankPrefix(u"  x", 1, 2));
    EXPECT_TRUE(TQXCustomMemo::IsBlankPrefix(u"  ", 2, 1));
}

// --- the paint pass ---------------------------------------------------------------------

class PaintPassTest : public PaintTest {
protected:
    PaintPassTest()
    {
        SetRowCount(100);
        memo->ResizeScrollBars(false, 0);
    }

    void PaintPass()
    {
        screen = std::make_unique<zelvo::RecordingSurface>(400, 200);
        Image().ClearLog();
        memo->Paint(*screen);
    }

    // Scrolls by rows the way the scrolling code does: permission for the shortcut first.
    void ScrollRows(int rows) { memo->ScrollBy(memo->ScrollState().sbVert.get(), rows); }

    std::unique_ptr<zelvo::RecordingSurface> screen;
};

TEST_F(PaintPassTest, AFullPassDrawsEveryVisibleRowAndCopiesTheImageOnce)
{
    PaintPass();
    const std::vector<int> tops = PaintedRowTops();
    ASSERT_FALSE(tops.empty());
    EXPECT_EQ(tops.front(), 0);
    EXPECT_GE(tops.back(), 200 - 16 - 16); // down to the partly visible row
    EXPECT_EQ(screen->LogOf("DrawImage").size(), 2u) << "the gutter's image and the text image";
    EXPECT_EQ(memo->ScrollState().FPrevTopLine, memo->ScrollState().sbVert->Position());
    EXPECT_EQ(memo->ScrollState().FOffsetScrollMode, osmNone);
}

TEST_F(PaintPassTest, ScrollingDownOneRowShiftsTheImageAndRedrawsOnlyTheBottomRows)
{
    PaintPass();
    ScrollRows(1);
    PaintPass();
    const Log copies = Image().LogOf("DrawImage");
    EXPECT_TRUE(With(copies, "DrawImage 0,-16").empty()); // the image is shifted through the scratch
    const std::vector<int> tops = PaintedRowTops();
    ASSERT_FALSE(tops.empty());
    // Uncovered row, one row of overlap, the row above the area and the partly visible row.
    const int areaBottom = memo->EditorRect(false, -1).Bottom;
    EXPECT_GE(tops.front(), areaBottom - areaBottom % 16 - 4 * 16);
    EXPECT_LE(tops.size(), 5u);
}

TEST_F(PaintPassTest, LargeOrSidewaysScrollsRepaintEverything)
{
    PaintPass();
    ScrollRows(memo->VisibleRowMax() - 1);
    PaintPass();
    EXPECT_EQ(PaintedRowTops().front(), 0);

    ScrollRows(1);
    memo->SetLeftCol(1);
    PaintPass();
    EXPECT_EQ(PaintedRowTops().front(), 0);
}

TEST_F(PaintPassTest, BelowAShortDocumentTheBackgroundIsFilledAndTheMarginLineGoesOn)
{
    SetRows({u"one", u"two"});
    memo->ResizeScrollBars(false, 0);
    memo->SetRightMargin(10);
    PaintPass();
    const int bottom = memo->EditorRect(false, -1).Bottom;
    EXPECT_EQ(With(Image().Log(), "FillRect 0,32,400," + std::to_string(bottom) + " brush=$FFFFFF").size(),
              1u);
    // The dots go on down to the bottom, one every other pixel row, as over the rows.
    EXPECT_EQ(RowsWith(Image(), 81, 0, bottom, kMarginColour), EveryOther(0, bottom, 2));
}

TEST_F(PaintPassTest, ADottedMarginLineKeepsItsDotsOnTheSameDocumentRowsAcrossAOneRowScroll)
{
    // Rows 15 pixels high: a shift by one row moves the dots by an odd number of pixels.
    zelvo::RecordingSurfaceFactory cells({8, 15, 11, 2, true, 96});
    Create(&cells);
    SetClientSize(400, 200);
    SetRowCount(100);
    memo->SetHighlightLine(false);
    memo->SetHighlightLineBorder(false);
    memo->SetRightMargin(10);
    zelvo::RecordingSurface scratch;
    memo->PaintLeftMargin(&scratch); // no margin left, as after the first paint pass
    memo->ResizeScrollBars(false, 0);
    PaintPass();
    ASSERT_EQ(RowsWith(Image(), 81, 0, 50, kMarginColour), EveryOther(0, 50, 2));
    ScrollRows(1);
    PaintPass(); // through the shifted image
    ASSERT_LE(PaintedRowTops().size(), 5u);
    const int bottom = memo->EditorRect(false, -1).Bottom;
    const std::vector<int> shifted = RowsWith(Image(), 81, 0, bottom, kMarginColour);
    PaintPass(); // everything drawn anew
    ASSERT_EQ(PaintedRowTops().front(), 0);
    EXPECT_EQ(RowsWith(Image(), 81, 0, bottom, kMarginColour), shifted);
    // The dots stand on even document pixel rows: odd image rows one 15-pixel row down.
    EXPECT_EQ(shifted, EveryOther(1, bottom, 2));
}

// --- the ruler --------------------------------------------------------------------------

class RulerTest : public PaintPassTest {
protected:
    RulerTest()
    {
        memo->SetShowRuler(true);
        memo->SetMemoActive(true); // the caret is placed
        // A gutter with line numbers keeps its 40 pixels through the paint passes.
        memo->SetLineNumbers(true);
        memo->CalcSetGutterWidth();
    }
    zelvo::RecordingSurface& Ruler()
    {
        return static_cast<zelvo::RecordingSurface&>(*memo->ViewState().FRulerBmp);
    }
};

TEST_F(RulerTest, TicksAndNumbersFollowTheColumnsAndTheCaretMarkStandsOverTheCaret)
{
    // The text starts right of the 40-pixel gutter: column c at x 41 + 8 c, its tick there.
    ASSERT_EQ(memo->RulerHeight(), 24);
    memo->SetTextCursor(3, 0, true);
    PaintPass();
    EXPECT_EQ(With(screen->LogOf("DrawImage"), "DrawImage 0,0 from 0,0,").size(), 1u);
    const Log log = Ruler().Log();
    const Log labels = Ruler().LogOf("TextOut");
    ASSERT_GE(labels.size(), 2u);
    EXPECT_TRUE(Has(labels[0], "TextOut 37,4 \"0\"")) << labels[0]; // centred on its tick
    EXPECT_TRUE(Has(labels[1], "TextOut 113,4 \"10\"")) << labels[1];
    for (const char* tick : {"LineTo 41,19-41,23", "LineTo 49,21-49,23", "LineTo 81,17-81,23"})
        EXPECT_EQ(With(log, tick).size(), 1u) << tick;
    EXPECT_TRUE(With(log, "LineTo 33,").empty()); // nothing over the gutter
    // The caret mark: a bar along the top and a stem down at the caret's x, which a caret
    // two pixels wide starts one pixel left of its column's tick.
    EXPECT_EQ(memo->ViewState().FCaretX, 64);
    EXPECT_EQ(With(log, "LineTo 62,2-67,2").size(), 1u);
    EXPECT_EQ(With(log, "LineTo 64,3-64,5").size(), 1u);
    EXPECT_EQ(With(log, "LineTo 65,21-65,23").size(), 1u);

    // Scrolled by 12 columns the first number in the text area is 20, eight cells in; the
    // strip over the gutter shows the columns scrolled out.
    memo->SetMaxLength(1000);
    memo->ResizeScrollBars(false, 0);
    memo->SetLeftCol(12);
    Ruler().ClearLog();
    PaintPass();
    ExpectLines(Ruler().LogOf("TextOut"),
                {"TextOut 17,4 \"10\"", "TextOut 97,4 \"20\"", "TextOut 177,4 \"30\"", "TextOut 257,4 \"40\"",
                 "TextOut 337,4 \"50\""});
}

TEST_F(RulerTest, ASelectionHidesTheCaretMarkAndTheWindowIsAskedToRepaintIt)
{
    memo->SetTextCursor(3, 0, true);
    PaintPass();
    host->ClearInvalidated();
    memo->PlaceCaretAndSelection(3, 0, 0, 0, 3, 0);
    memo->ShowCaret(true);
    const std::vector<TRect> asked = host->Invalidated();
    EXPECT_NE(std::find(asked.begin(), asked.end(), TRect{60, 1, 69, 8}), asked.end());
    Ruler().ClearLog();
    PaintPass();
    EXPECT_TRUE(With(Ruler().Log(), "LineTo 62,2-67,2").empty());
}

TEST_F(RulerTest, ARepaintOfTheCaretMarkBesideANumberKeepsTheNumberWhole)
{
    PaintPass();
    // Only the mark's area left of "10" (its tick at 121): the number is still drawn whole.
    zelvo::RecordingSurface window(400, 200);
    window.SetClip({124, 1, 133, 8});
    Ruler().ClearLog();
    memo->PaintRuler(&window);
    EXPECT_EQ(With(Ruler().LogOf("TextOut"), "\"10\"").size(), 1u);
    // A wide gutter: the strip over it has no columns, negative ones have no numbers.
    memo->SetGutterWidth(120);
    memo->PaintRuler(&window);
    EXPECT_TRUE(With(Ruler().LogOf("TextOut"), "\"-").empty());
}

TEST_F(PaintPassTest, TheMatchingWordColourFollowsTheBackgroundsBrightness)
{
    PaintPass();
    EXPECT_EQ(memo->ViewState().FHighlightMatchingWordColor,
              BlendColors(0xFFFFFF, RGBColor(120, 140, 180), 80));
    memo->SetColor(0, RGBColor(30, 30, 30));
    PaintPass();
    EXPECT_EQ(memo->ViewState().FHighlightMatchingWordColor,
              BlendColors(RGBColor(30, 30, 30), RGBColor(120, 140, 180), 50));
}

TEST_F(PaintPassTest, NothingIsDrawnWhileClosingOrSuspended)
{
    memo->SetSuspendPainting(true);
    PaintPass();
    EXPECT_TRUE(screen->Log().empty());
    EXPECT_TRUE(Image().Log().empty());
}

} // namespace
