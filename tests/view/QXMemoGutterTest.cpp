// The gutter on the recording surface (cells 8 x 16): its width rule, the numbers it writes
// (every line or sparse), bookmarks and the fold marks, and their fade as the mouse comes and
// goes.
#include "ViewMemoFixture.h"

#include "view/QXMemoGutter.h"

#include <string>
#include <vector>

namespace {

class GutterTest : public ViewMemoTest {
protected:
    GutterTest() { SetClientSize(400, 200); }

    void FoldColumn(bool on)
    {
        memo->Options().FAllowNodes = on;
        memo->Options().FRegionNodes = on;
    }

    // One paint pass; the gutter's own image keeps the log of what it drew.
    const zelvo::RecordingSurface& PaintGutter()
    {
        // The image outlives the passes: its log starts afresh with each.
        auto& image = const_cast<zelvo::RecordingSurface&>(
            static_cast<const zelvo::RecordingSurface&>(memo->Gutter()->Bitmap()));
        image.ClearLog();
        zelvo::RecordingSurface canvas(400, 200);
        memo->Paint(canvas);
        return image;
    }

    // The texts written into the number area, top to bottom.
    std::vector<std::string> Numbers()
    {
        std::vector<std::string> out;
        for (const std::string& l : PaintGutter().LogOf("TextRect")) {
            const auto a = l.find('"');
            out.push_back(l.substr(a + 1, l.find('"', a + 1) - a - 1));
        }
        return out;
    }
};

TEST_F(GutterTest, WidthFollowsRowCountFoldColumnAndResolution)
{
    struct Case {
        int rows;
        bool numbers, fold;
        int dpi;
        int width;
    };
    for (const Case& c : {
             Case{9, true, false, 96, 40},      // 1 x 8 + 4 + 2 + 6 = 20, raised to 40
             Case{12345, true, true, 96, 65},   // 15 + 5 x 8 + 4 + 2 + 4
             Case{123456, true, false, 96, 60}, // 6 x 8 + 4 + 2 + 6
             Case{0, true, false, 96, 40},      // an empty document counts one digit
             Case{9, false, false, 96, 8},      // change bar, margin and 2
             Case{9, false, true, 96, 30},      // two fold columns
             Case{9, false, false, 120, 9},     // bar 5, margin 2 (2.5 rounds to even)
         }) {
        SetRowCount(c.rows);
        memo->SetLineNumbers(c.numbers);
        FoldColumn(c.fold);
        if (c.dpi != memo->ViewState().FCurrentDPI)
            SetDpi(c.dpi);
        memo->CalcSetGutterWidth();
        EXPECT_EQ(memo->ViewState().FGutterWidth, c.width) << c.rows << " rows, dpi " << c.dpi;
        EXPECT_EQ(memo->Gutter()->Width(), c.width);
    }
    memo->SetEnableLeftMargin(false);
    EXPECT_EQ(memo->ViewState().FGutterWidth, 0);
}

TEST_F(GutterTest, SparseNumbersShowTensTheFirstAndTheCaretsLine)
{
    SetRowCount(25);
    memo->SetLineNumbers(true);
    memo->SetTextCursor(0, 12, true);
    memo->SetTopLine(0);
    std::vector<std::string> want;
    for (int i = 1; i <= 12; ++i) // 12 rows of 16 pixels fill the band of 200
        want.push_back(i == 1 || i == 10 ? std::to_string(i) : i == 5 ? "-" : "\u00B7");
    want.push_back("13"); // the caret's row
    EXPECT_EQ(Numbers(), want);

    memo->SetTextCursor(0, 0, true);
    memo->SetNumEveryLine(true);
    const std::vector<std::string> every = Numbers();
    ASSERT_EQ(every.size(), 13u);
    EXPECT_EQ(every[0], "1");
    EXPECT_EQ(every[12], "13");

    // The first number shown moves with the start; a negative start is ignored.
    memo->SetLineNumberStart(-1);
    memo->SetLineNumberStart(100);
    memo->SetLineNumberStart(-1);
    EXPECT_EQ(Numbers()[0], "100");
}

TEST_F(GutterTest, ABookmarkShowsADotAndItsDigitInABox)
{
    SetRowCount(5);
    memo->SetLineNumbers(true);
    memo->SetNumEveryLine(true);
    memo->Lines()->GetLineAttribute(2)->Bookmark = 7;
    const zelvo::RecordingSurface& g = PaintGutter();
    EXPECT_EQ(Numbers()[2], "\u00B7");
    bool digit = false;
    for (const std::string& l : g.LogOf("TextOut"))
        digit |= l.find("\"7\"") != std::string::npos && l.find(",32 ") != std::string::npos;
    EXPECT_TRUE(digit);
    // Around the number area up to the margin (40 - 4 - 2 - 1, and one more for the frame),
    // the font's internal leading keeping it at the row's top.
    ASSERT_EQ(g.LogOf("FrameRect").size(), 1u);
    EXPECT_EQ(g.LogOf("FrameRect")[0].rfind("FrameRect 2,32,34,48", 0), 0u) << g.LogOf("FrameRect")[0];
}

TEST_F(GutterTest, FoldMarksAppearOnlyWhereAFoldOpensOrEnds)
{
    SetRowCount(6);
    FoldColumn(true);
    TQXMemoStrings& lines = *memo->Lines();
    lines.GetLineAttribute(0)->SetNodeHead(true); // opens
    lines.GetLineAttribute(3)->SetNodeEnd(true);  // ends
    lines.GetLineAttribute(4)->SetNodeHead(true); // opens and closes: no marker
    lines.GetLineAttribute(4)->SetNodeEnd(true);
    auto markers = [&] { return PaintGutter().LogOf("SmoothPolyline").size(); };
    EXPECT_EQ(markers(), 1u) << "the chevron of row 0";
    for (int kind = 0; kind < 14; ++kind) {
        memo->SetNodeIndex(kind);
        EXPECT_GE(markers(), 1u) << kind;
    }
    memo->SetNodeIndex(14);
    EXPECT_EQ(markers(), 0u);
    // The end mark of row 3 is still drawn: a stroke 5 pixels above the row's bottom.
    const int W = memo->ViewState().FGutterWidth;
    EXPECT_EQ(memo->Gutter()->Bitmap().Pixel(W - 8 + 2, 3 * 16 + 11), memo->GutterState().FMarginLineColor);
}

// The fold markers' edge colour: the frame of a box and the outline of a filled triangle,
// the sign and the fill keeping the marker's colour; an outline triangle and a chevron are all
// marker; none leaves the whole marker in its colour.
TEST_F(GutterTest, TheFoldBorderColourEdgesTheMarkersThatHaveAnEdge)
{
    SetRowCount(3);
    FoldColumn(true);
    memo->Lines()->GetLineAttribute(0)->SetNodeHead(true);
    memo->SetMarginLine(mNone, 0x0000FF);
    memo->SetAlwaysShowFoldNodes(true);
    // The pens of the polylines and the fills, in the order drawn.
    auto pens = [&] {
        std::vector<std::string> out;
        const zelvo::RecordingSurface& g = PaintGutter();
        for (const std::string& l : g.Log())
            if (l.rfind("SmoothPolyline", 0) == 0)
                out.push_back("line " + l.substr(l.find("pen=") + 4, 7));
            else if (l.rfind("SmoothFillPolygon", 0) == 0)
                out.push_back("fill " + l.substr(l.find("brush=") + 6, 7));
        return out;
    };
    struct Case {
        int kind;
        TColor border;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        {0, 0x00FF00, {"line $00FF00", "line $0000FF"}}, // box: frame, minus sign
        {0, clNone, {"line $0000FF", "line $0000FF"}},
        {6, 0x00FF00, {"fill $0000FF", "line $00FF00"}}, // filled triangle: fill, outline
        {4, 0x00FF00, {"line $0000FF"}},                 // outline triangle
        {2, 0x00FF00, {"line $0000FF"}},                 // chevron
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        memo->SetNodeIndex(c.kind);
        memo->SetNodeColor(c.border);
        EXPECT_EQ(pens(), c.drawn);
    }
}

TEST_F(GutterTest, TheFadeStepsTheMarkerColourAndEnds)
{
    SetRowCount(3);
    FoldColumn(true);
    memo->Lines()->GetLineAttribute(0)->SetNodeHead(true);
    memo->SetMarginLine(mNone, 0x0000FF);
    memo->SetGutterColorTo(clNone);
    memo->SetGutterColor(clWhite);
    memo->SetAlwaysShowFoldNodes(false);
    memo->SetFoldNodesVisible(false); // fade out over three steps
    std::vector<std::string> pens;
    for (int i = 0; i < 4; ++i) {
        const auto log = PaintGutter().LogOf("SmoothPolyline");
        pens.push_back(log.empty() ? "" : log[0].substr(log[0].find("pen=") + 4, 7));
        memo->Timers().FoldNodeFadeTimer->Fire();
    }
    // 74, 60 and 20 percent of red over white, then nothing.
    EXPECT_EQ(pens, (std::vector<std::string>{"$4242FF", "$6666FF", "$CCCCFF", ""}));
    EXPECT_FALSE(memo->FoldNodesVisible());
}

// The fold marks fade in while the mouse is over the gutter and fade out once it has left it;
// a move that finds them where they are going starts no fade again.
TEST_F(GutterTest, TheFoldMarksFadeInOverTheGutterAndOutBeyondIt)
{
    SetRowCount(3);
    FoldColumn(true);
    memo->Lines()->GetLineAttribute(0)->SetNodeHead(true);
    memo->SetAlwaysShowFoldNodes(false);
    PaintGutter();
    const int W = memo->ViewState().FGutterWidth;
    const zelvo::Timer& fade = *memo->Timers().FoldNodeFadeTimer;
    auto settle = [&] {
        for (int i = 0; i < 6 && fade.Enabled(); ++i) {
            PaintGutter();
            memo->Timers().FoldNodeFadeTimer->Fire();
        }
    };
    struct Step {
        const char* name;
        int x;
        bool fades, visible;
    };
    const Step steps[] = {
        {"over the text", W + 40, true, false},
        {"further over the text", W + 80, false, false},
        {"right of the gutter's edge", W + 2, false, false},
        {"over the gutter", 5, true, true},
        {"over the gutter again", 9, false, true},
        {"at the gutter's edge", W + 1, false, true},
        {"over the text once more", W + 40, true, false},
    };
    int y = 20;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        y = y == 20 ? 36 : 20; // every step a move
        memo->MouseMove(0, s.x, y);
        EXPECT_EQ(fade.Enabled(), s.fades);
        settle();
        EXPECT_EQ(memo->FoldNodesVisible(), s.visible);
    }
    // Marks always shown never fade.
    memo->SetAlwaysShowFoldNodes(true);
    memo->MouseMove(0, W + 40, 20);
    EXPECT_FALSE(fade.Enabled());
    EXPECT_TRUE(memo->FoldNodesVisible());
}

} // namespace

namespace {

TEST_F(GutterTest, TheFrameDecidesWhereTheGutterSits)
{
    memo->SetGutterWidth(40);
    struct Case {
        TBorderStyle border;
        bool ctl3d;
        int left, top, width;
    };
    for (const Case& c : std::vector<Case>{{bsSingle, true, 2, 2, 40},
                                           {bsSingle, false, 1, 1, 40},
                                           {bsNone, true, 0, 0, 42},
                                           {bsNone, false, 0, 0, 42}}) {
        memo->SetBorderStyle(c.border);
        memo->SetCtl3D(c.ctl3d);
        memo->UpdateGutterBounds();
        const TRect r = memo->Gutter()->FullRect();
        EXPECT_EQ(std::vector<int>({r.Left, r.Top, r.Width()}), std::vector<int>({c.left, c.top, c.width}))
            << c.border << " " << c.ctl3d;
    }
}

// While sync editing, each occurrence of the synchronised word on a row of the block gets a
// frame one cell high from the start of its first to the end of its last character.
TEST_F(GutterTest, SyncEditFramesTheSynchronisedWordOnTheBlocksRows)
{
    SetRows({u"alpha beta", u"ab cd ab", u"ab"});
    MemoCaretState& caret = const_cast<MemoCaretState&>(memo->CaretState());
    caret.FSyncEdit = true;
    caret.FSyncData.yStart = 1;
    caret.FSyncData.yEnd = 1;
    caret.FSyncData.WordAtCaret = u"ab";
    TSyncRow row;
    row.line = 1;
    row.AddLinePos(1);
    row.AddLinePos(7);
    caret.FSyncData.aPos.push_back(row);
    zelvo::RecordingSurface canvas(400, 200);
    memo->Paint(canvas);
    const auto& image = static_cast<const zelvo::RecordingSurface&>(*memo->ViewState().FBmpOut);
    const int left = memo->EditorRect(false, -1).Left + 1;
    std::vector<std::string> frames;
    for (const std::string& l : image.LogOf("FrameRect"))
        frames.push_back(l.substr(0, l.find(' ', 10)));
    EXPECT_EQ(frames,
              (std::vector<std::string>{
                  "FrameRect " + std::to_string(left) + ",16," + std::to_string(left + 16) + ",32",
                  "FrameRect " + std::to_string(left + 48) + ",16," + std::to_string(left + 64) + ",32"}));

    caret.FSyncData.WordAtCaret.clear(); // no word: nothing framed
    const_cast<zelvo::RecordingSurface&>(image).ClearLog();
    memo->Paint(canvas);
    EXPECT_TRUE(image.LogOf("FrameRect").empty());
    caret.FSyncEdit = false;
}

TEST(SyncRow, PositionsGrowTenAtATimeBeforeTheyRunOut)
{
    TSyncRow row;
    EXPECT_EQ(row.LinePositions.size(), 10u);
    for (int p = 1; p <= 8; ++p)
        row.AddLinePos(p);
    EXPECT_EQ(row.LinePositions.size(), 10u);
    row.AddLinePos(9);
    EXPECT_EQ(row.LinePositions.size(), 20u) << "fewer than three would have remained free";
    EXPECT_EQ(row.LinePosCount, 9);
    EXPECT_EQ(row.LinePositions[8], 9);
}

} // namespace
