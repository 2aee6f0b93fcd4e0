// The editor's text area, visible counts, top row, left column and scroll bars.
#include "ViewMemoFixture.h"

#include "CSyntax.h"
#include "syntax/QXMemoStyles.h"

#include "platform/RecordingSurface.h"
#include "platform/Surface.h"
#include "view/HexViewLayout.h"

#include <functional>
#include <vector>

namespace {

class LayoutTest : public ViewMemoTest {
protected:
    // The fixture's control: 250 x 350 pixels, a gutter with line numbers (40 pixels, the
    // least it takes), no strip between gutter and text, cells 8 x 16, so the text area
    // starts at x 40 and holds 21 rows. The gutter keeps its width while the rows stay under
    // 10,000.
    static constexpr int kGutter = 40;
    static constexpr int kLeft = kGutter;
    LayoutTest()
    {
        memo->SetLineNumbers(true);
        memo->CalcSetGutterWidth();
    }
    static constexpr int kRows = 21;

    // Columns the text area shows beside a vertical bar, the last one partly covered.
    static int VisibleColumns() { return (250 - kLeft - 17) / 8 - 1; }

    zelvo::ScrollBar& vbar() { return *memo->ScrollState().sbVert; }
    zelvo::ScrollBar& hbar() { return *memo->ScrollState().sbHorz; }

    // A document of `rows` rows whose first row is `chars` cells long, painted once so that
    // the painter measured its widest text; returns that width in pixels.
    int PaintWideRow(int chars, int rows = 1)
    {
        SetRowCount(rows);
        memo->Lines()->SetLineString(0, std::u16string(static_cast<std::size_t>(chars), u'x'));
        zelvo::RecordingSurface canvas(250, 350);
        memo->Paint(canvas);
        return memo->ScrollState().FMaxTextWidth;
    }
};

// --- the text area ------------------------------------------------------------------------------

TEST_F(LayoutTest, DocumentMapStripIsClampedAndScaledWithTheMonitor)
{
    SetClientSize(1200, 400);
    memo->SetShowDocumentMap(true);
    struct Case {
        int dpi;
        int width;
        int expected;
    };
    const std::vector<Case> cases = {{96, 50, 100},    {96, 800, 500},  {96, 180, 180}, {192, 50, 200},
                                     {192, 800, 1000}, {192, 180, 360}, {144, 180, 270}};
    for (const Case& c : cases) {
        SetDpi(c.dpi);
        memo->SetDocumentMapWidth(c.width);
        const TRect r = memo->EditorRect(false, -1);
        EXPECT_EQ(memo->ViewState().FDocumentMapInfo.Width, c.expected) << c.width << " at " << c.dpi;
        EXPECT_EQ(r.Right, 1200 - c.expected);
    }
}

TEST_F(LayoutTest, EditorRectLeavesOutGutterRulerAndVisibleBars)
{
    EXPECT_EQ(memo->EditorRect(true, -1), (TRect{kLeft, 0, 250, 350}));
    EXPECT_EQ(memo->EditorRect(false, -1), (TRect{0, 0, 250, 350})); // gutter ignored

    memo->SetShowRuler(true); // as high as the face's "8" (16 pixels here) plus 8
    EXPECT_EQ(memo->EditorRect(true, -1).Top, 16 + 8 + 1);
    EXPECT_EQ(memo->EditorRect(false, -1).Top, 0);
    memo->SetShowRuler(false);

    memo->SetGutterWidth(2); // too narrow to count
    EXPECT_EQ(memo->EditorRect(true, -1).Left, 0);
    memo->SetGutterWidth(kGutter);

    vbar().SetVisible(true);
    hbar().SetVisible(true);
    EXPECT_EQ(memo->EditorRect(true, -1), (TRect{kLeft, 0, 233, 333}));
    memo->SetShowDocumentMap(true);
    vbar().SetVisible(true);
    hbar().SetVisible(true);
    // The window rectangle runs under the strip; the plain one ends at the strip, which
    // already holds the vertical bar.
    EXPECT_EQ(memo->EditorRect(true, -1), (TRect{kLeft, 0, 233, 333}));
    EXPECT_EQ(memo->EditorRect(false, -1), (TRect{0, 0, 250 - 180 - 17, 333}));
    memo->SetShowDocumentMap(false);

    vbar().SetVisible(true);
    hbar().SetVisible(true);
    memo->SetScrollBars(ssNone); // bars of a style without them take no room
    EXPECT_EQ(memo->EditorRect(true, -1), (TRect{kLeft, 0, 250, 350}));

    memo->StopTimersAndThreads(false); // closing
    EXPECT_EQ(memo->EditorRect(true, -1), (TRect{0, 0, 250, 350}));
}

TEST_F(LayoutTest, ContinuationRowsAreIndentedLikeTheirMainLineAtMostEightCells)
{
    memo->SetTabSize(4);
    SetRows({u"            twelve", u"wrapped", u"    four", u"wrapped", u"\ttab", u"wrapped", u"plain"});
    for (int row : {1, 3, 5})
        memo->Lines()->GetLineAttribute(row)->SetWrapped(true);
    struct Case {
        int row;
        int indent;
    };
    const std::vector<Case> cases = {{1, 64}, {3, 31}, {5, 31}, {0, 0}, {6, 0}, {-1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(memo->EditorRect(true, c.row).Left, kLeft + c.indent) << "row " << c.row;
        EXPECT_EQ(memo->ScrollState().FLineWrapIndent, c.indent);
    }
    memo->SetIndentWrappedLines(false);
    EXPECT_EQ(memo->EditorRect(true, 1).Left, kLeft);
    memo->SetBinaryMode(true);
    memo->SetIndentWrappedLines(true); // binary mode switched it off; binary alone decides
    EXPECT_EQ(memo->EditorRect(true, 1).Left, kLeft);
}

TEST_F(LayoutTest, ContinuationRowIndentFollowsTheWrapIndentWhenMappingPixels)
{
    SetRows({u"    abc", u"defg"});
    memo->Lines()->GetLineAttribute(1)->SetWrapped(true);
    TPoint p;
    memo->CharXYToPos(kLeft + 31 + 8 + 5, 16, p, true, false); // right half of "e"
    EXPECT_EQ(p, (TPoint{2, 1}));
    EXPECT_EQ(memo->CharRect(1, 1).Left, kLeft + 31 + 8);
}

// --- visible counts and the top row ----------------------------------------------------------------

TEST_F(LayoutTest, VisibleCountsComeFromTheTextArea)
{
    SetRowCount(100);
    EXPECT_EQ(memo->VisiblePosCount(), (250 - kLeft) / 8 - 1);
    EXPECT_EQ(memo->VisibleRowMax(), kRows);
    EXPECT_EQ(memo->LastVisibleLine(), kRows - 1);
    EXPECT_EQ(memo->LastVisiblePos(), 3 + (249 - kLeft - 24) / 8 - 1);
    memo->SetShowDocumentMap(true);
    vbar().SetVisible(false); // the strip alone
    hbar().SetVisible(false);
    EXPECT_EQ(memo->VisiblePosCount(), (250 - kLeft + kGutter - 180) / 8);
    memo->SetShowDocumentMap(false);
    SetRowCount(5);
    EXPECT_EQ(memo->LastVisibleLine(), 4);
    // Fonts that measure nothing leave no columns.
    zelvo::RecordingSurfaceFactory flat(zelvo::RecordingMetrics{0, 0, 0, 0});
    Create(&flat);
    ASSERT_EQ(memo->CellSize().W, 0);
    EXPECT_EQ(memo->VisiblePosCount(), 0);
    memo.reset();
}

TEST_F(LayoutTest, GreedyScrollLetsTheLastRowReachTheTop)
{
    struct Case {
        int rows;
        bool greedy;
        int maxTop;
    };
    const std::vector<Case> cases = {
        {100, false, 100 + 1 - kRows}, {100, true, 99}, {5, false, 0}, {5, true, 4}, {1, true, 0}};
    for (const Case& c : cases) {
        SetRowCount(c.rows);
        memo->Options().FGreedyVerticalScroll = c.greedy;
        EXPECT_EQ(memo->GetMaxTopLine(), c.maxTop) << c.rows << (c.greedy ? " greedy" : "");
        memo->SetTopLine(1000);
        EXPECT_EQ(memo->GetTopLine(), c.maxTop);
    }
}

TEST_F(LayoutTest, ShortDocumentHidesTheVerticalBarAndReturnsToTheTop)
{
    SetRowCount(100);
    memo->ResizeScrollBars(false, 0);
    EXPECT_TRUE(vbar().Visible());
    EXPECT_TRUE(memo->ScrollState().FCanShowVScrollbar);
    EXPECT_EQ(vbar().Max(), 100);
    EXPECT_EQ(vbar().PageSize(), kRows);
    memo->SetTopLine(50);
    EXPECT_EQ(memo->GetTopLine(), 50);
    EXPECT_EQ(vbar().Position(), 50);

    SetRowCount(5);
    memo->ResizeScrollBars(false, 0);
    EXPECT_FALSE(vbar().Visible());
    EXPECT_FALSE(memo->ScrollState().FCanShowVScrollbar);
    EXPECT_EQ(memo->GetTopLine(), 0);
}

TEST_F(LayoutTest, BarsWaitForTheDocumentToLoad)
{
    memo->SetHasLoaded(false);
    SetRowCount(100);
    memo->ResizeScrollBars(false, 0);
    EXPECT_FALSE(vbar().Visible());
}

TEST_F(LayoutTest, GreedyRangeAddsAPageAndTheBarLowersTheTopRow)
{
    SetRowCount(100);
    memo->Options().FGreedyVerticalScroll = true;
    memo->ResizeScrollBars(false, 0);
    EXPECT_EQ(vbar().Max(), kRows + 100 - 2);
    memo->SetTopLine(99);
    EXPECT_EQ(memo->GetTopLine(), 99);

    memo->Options().FGreedyVerticalScroll = false;
    memo->ResizeScrollBars(false, 0);
    EXPECT_EQ(vbar().Max(), 100);
    EXPECT_EQ(memo->GetTopLine(), 100 + 1 - kRows);
}

TEST_F(LayoutTest, HiddenBarBesideTheDocumentMapStillScrolls)
{
    SetRowCount(100);
    memo->SetShowDocumentMap(true);
    memo->SetDocumentMapHideScrollbar(true);
    memo->ResizeScrollBars(false, 0);
    EXPECT_FALSE(vbar().Visible());
    EXPECT_TRUE(memo->ScrollState().FCanShowVScrollbar);
    memo->SetTopLine(10);
    EXPECT_EQ(memo->GetTopLine(), 10);
    EXPECT_EQ(vbar().Position(), 10);
    memo->SetDocumentMapHideScrollbar(false);
    memo->ResizeScrollBars(false, 0);
    EXPECT_TRUE(vbar().Visible());
}

TEST_F(LayoutTest, SetTopLineClampsMovesTheBarAndRemembersWhereItWas)
{
    SetRowCount(100);
    memo->ResizeScrollBars(false, 0);
    memo->SetTopLine(30);
    EXPECT_EQ(memo->ScrollState().FPrevTopLine, 0);
    EXPECT_EQ(memo->ScrollState().FRealTopLine, 30);
    EXPECT_EQ(memo->ScrollState().FTopLineObject, memo->Lines()->GetLineAttribute(30));
    zelvo::RecordingSurface canvas(250, 350);
    memo->Paint(canvas); // the painter drew the scroll
    ASSERT_FALSE(memo->ScrollState().FUpdateDraw);
    memo->SetTopLine(-5);
    EXPECT_EQ(memo->ScrollState().FPrevTopLine, 30);
    EXPECT_EQ(memo->GetTopLine(), 0);
    EXPECT_EQ(vbar().Position(), 0);
    EXPECT_EQ(memo->ScrollState().FRealTopLine, 0);
}

TEST_F(LayoutTest, SetTopRowWalksFromTheBarPositionAndIgnoresRowsPastTheRange)
{
    SetRowCount(100);
    memo->ResizeScrollBars(false, 0);
    memo->SetTopRow(12);
    EXPECT_EQ(memo->GetTopLine(), 12);
    memo->SetTopRow(4);
    EXPECT_EQ(memo->GetTopLine(), 4);
    memo->SetTopRow(vbar().Max() + 1);
    EXPECT_EQ(memo->GetTopLine(), 4);
}

TEST_F(LayoutTest, ResetTopLineClampsAfterTheRowCountShrank)
{
    SetRowCount(100);
    memo->ResizeScrollBars(false, 0);
    memo->SetTopLine(70);
    SetRowCount(30);
    memo->ResetTopLine();
    EXPECT_EQ(memo->GetTopLine(), 30 + 1 - kRows);
    EXPECT_EQ(vbar().Position(), 30 + 1 - kRows);
    EXPECT_EQ(memo->ScrollState().FPrevTopLine, 0);
}

TEST_F(LayoutTest, NegativeLeftColumnChangesNothing)
{
    PaintWideRow(250);
    memo->ResizeScrollBars(false, 0);
    memo->SetLeftCol(5);
    EXPECT_EQ(memo->LeftCol(), 5);
    EXPECT_EQ(hbar().Position(), 5);
    memo->SetLeftCol(-1);
    EXPECT_EQ(memo->LeftCol(), 5);
    EXPECT_EQ(hbar().Position(), 5);
}

// --- the horizontal bar ---------------------------------------------------------------------------

TEST_F(LayoutTest, HorizontalBarCoversTheWidestTextOrTheGivenLength)
{
    const int visible = (250 - kLeft) / 8 - 1;
    memo->SetLeftCol(3);
    memo->ResizeScrollBars(false, 0); // nothing wide painted
    EXPECT_FALSE(hbar().Visible());
    EXPECT_EQ(memo->LeftCol(), 0);

    const int widest = PaintWideRow(100);
    ASSERT_EQ(widest, 800) << "the text's own width, from where it starts";
    memo->ResizeScrollBars(false, 0);
    EXPECT_TRUE(hbar().Visible());
    EXPECT_EQ(hbar().Max(), 100) << "up to the column right after the text";
    EXPECT_EQ(hbar().PageSize(), visible + 1);
    EXPECT_EQ(hbar().Bounds(), (TRect{2, 350 - 17, 250 - 17, 350}));
    EXPECT_EQ(vbar().Bounds().Left, 250 - 17);

    memo->ResizeScrollBars(false, 200);
    EXPECT_EQ(hbar().Max(), 200);

    memo->SetWordwrapField(true); // wrapped to the window: nothing to scroll sideways
    memo->ResizeScrollBars(false, 0);
    EXPECT_FALSE(hbar().Visible());
    memo->SetWordWrapHScroll(true);
    memo->ResizeScrollBars(false, 0);
    EXPECT_TRUE(hbar().Visible());
    memo->SetWordwrapField(false);
}

TEST_F(LayoutTest, TheThumbAtItsEndShowsTheEndOfTheWidestRowAfterOnePaint)
{
    const int visible = VisibleColumns();
    for (const int chars : {30, 100, 4096}) {
        PaintWideRow(chars, 40); // no relayout of its own: the painter widens the bar
        EXPECT_TRUE(hbar().Visible()) << chars;
        EXPECT_EQ(hbar().Max(), chars) << chars;
        EXPECT_EQ(hbar().PageSize(), visible + 1) << chars;

        hbar().UserScroll(zelvo::scTrack, hbar().Max()); // the thumb dragged to the end
        EXPECT_EQ(memo->LeftCol(), chars - visible) << chars;
        EXPECT_EQ(hbar().Position(), memo->LeftCol()) << chars;
        const TRect area = memo->EditorRect(true, -1);
        EXPECT_GE(memo->CharRect(chars - 1, 0).Left, area.Left) << "the last character shows";
        EXPECT_LE(memo->CharRect(chars, 0).Right, area.Right) << "and the caret cell after it";

        // Painted there, and with every row selected, the rows do not look wider.
        memo->SelectAll(true);
        zelvo::RecordingSurface canvas(250, 350);
        memo->Paint(canvas);
        memo->Paint(canvas);
        EXPECT_EQ(memo->ScrollState().FMaxTextWidth, chars * 8) << chars;
        EXPECT_EQ(hbar().Max(), chars) << chars;
        memo->ClearSelection(false);
        memo->SetLeftCol(0);
    }
}

TEST_F(LayoutTest, EveryWayOfScrollingSidewaysKeepsTheViewWithTheThumb)
{
    PaintWideRow(100, 40);
    const int last = 100 - VisibleColumns();
    ASSERT_EQ(memo->LastLeftCol(), last);
    struct Step {
        const char* what;
        std::function<void()> run;
        int leftCol;
    };
    const auto hscroll = [&](int code) {
        TMessage m{WM_HSCROLL, static_cast<std::uintptr_t>(code), 0, 0};
        memo->WndProc(m);
    };
    const Step steps[] = {
        {"thumb past the end", [&] { hbar().UserScroll(zelvo::scTrack, 500); }, last},
        {"line left", [&] { hscroll(SB_LINELEFT); }, last - 1},
        {"line right twice", [&] { hscroll(SB_LINERIGHT), hscroll(SB_LINERIGHT); }, last},
        {"left end", [&] { hscroll(SB_LEFT); }, 0},
        {"right end", [&] { hscroll(SB_RIGHT); }, last},
        {"page left", [&] { hscroll(SB_PAGELEFT); }, last - (250 - kGutter) / 8},
        {"page right", [&] { hscroll(SB_PAGERIGHT); }, last},
        {"wheel left", [&] { memo->DoMouseWheelLeft(0, {}); }, last - 3},
        {"wheel right twice", [&] { memo->DoMouseWheelRight(0, {}), memo->DoMouseWheelRight(0, {}); }, last},
        {"set past the end", [&] { memo->SetLeftCol(1000); }, last},
        {"scrolled by pages", [&] { memo->ScrollByPages(&hbar(), 3); }, last},
        {"caret near the row's start", [&] { memo->SetTextCursor(3, 1, true); }, 0},
        {"caret at the row's end", [&] { memo->SetTextCursor(100, 0, true); }, last},
        {"trough click", [&] { hbar().UserScroll(zelvo::scPageUp, hbar().Position()); },
         last - VisibleColumns()},
        {"thumb to the end", [&] { hbar().UserScroll(zelvo::scTrack, last); }, last},
        {"Home on an empty row, the caret already home",
         [&] {
             memo->Lines()->SetLineString(2, u"");
             memo->SetTextCursorValues(0, 2);
             memo->Options().FHomeKeyToLineStart = true;
             memo->GoHome(0, false);
         },
         0},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(memo->LeftCol(), step.leftCol) << step.what;
        EXPECT_EQ(hbar().Position(), memo->LeftCol()) << step.what;
    }
}

TEST_F(LayoutTest, ACaretPastTheWidestTextWidensTheRangeToItsColumn)
{
    PaintWideRow(100, 40);
    memo->SetTextCursor(150, 1, true); // virtual space
    EXPECT_EQ(hbar().Max(), 150);
    EXPECT_EQ(memo->LeftCol(), 150 - VisibleColumns()) << "the caret's column is the last one shown";
    EXPECT_EQ(hbar().Position(), memo->LeftCol());
}

TEST_F(LayoutTest, ScrollStyleDecidesWhichBarsExist)
{
    PaintWideRow(250, 100);
    memo->ResizeScrollBars(false, 0);
    EXPECT_TRUE(vbar().Visible());
    EXPECT_TRUE(hbar().Visible());
    memo->SetScrollBars(ssVertical);
    EXPECT_TRUE(vbar().Visible());
    EXPECT_FALSE(hbar().Visible());
    memo->SetScrollBars(ssNone);
    EXPECT_FALSE(vbar().Visible());
    EXPECT_FALSE(hbar().Visible());
}

// --- auto-hidden bars: timers and mouse enter and leave through the platform ----------------------------

TEST_F(LayoutTest, AutoHiddenVerticalBarShowsOnUseAndHidesOnItsTimer)
{
    SetRowCount(100);
    memo->SetAutoHideVertScrollBar(true);
    ASSERT_TRUE(vbar().OnMouseEnter);
    ASSERT_TRUE(vbar().OnMouseLeave);
    memo->ResizeScrollBars(false, 0);
    // The relayout counts as use: shown, with its hide timer running.
    EXPECT_TRUE(vbar().Visible());
    EXPECT_TRUE(memo->ScrollState().FScrollVTimerOff->Enabled());
    memo->ScrollState().FScrollVTimerOff->Fire();
    EXPECT_FALSE(vbar().Visible());
    EXPECT_FALSE(memo->ScrollState().FScrollVTimerOff->Enabled());

    vbar().OnMouseEnter();
    EXPECT_TRUE(vbar().Visible());
    vbar().OnMouseLeave();
    EXPECT_TRUE(memo->ScrollState().FScrollVTimerOff->Enabled());
    memo->ScrollState().FScrollVTimerOff->Fire();
    EXPECT_FALSE(vbar().Visible());

    memo->SetShowDocumentMap(true); // beside the map the bar does not auto-show
    vbar().SetVisible(false);
    vbar().OnMouseEnter();
    EXPECT_FALSE(vbar().Visible());
    memo->SetShowDocumentMap(false);

    memo->SetAutoHideVertScrollBar(false);
    EXPECT_FALSE(vbar().OnMouseEnter);
    EXPECT_FALSE(vbar().OnMouseLeave);
}

TEST_F(LayoutTest, AutoHiddenVerticalBarStaysHiddenWithNothingToScroll)
{
    SetRowCount(5);
    memo->SetAutoHideVertScrollBar(true);
    memo->ResizeScrollBars(false, 0);
    EXPECT_FALSE(vbar().Visible());
    EXPECT_FALSE(memo->ScrollState().FScrollVTimerOff->Enabled());
}

TEST_F(LayoutTest, AutoHiddenHorizontalBarHidesOnlyAtTheFirstColumn)
{
    PaintWideRow(250);
    memo->SetAutoHideHorzScrollBar(true);
    memo->ResizeScrollBars(false, 0);
    hbar().SetVisible(false);
    hbar().OnMouseEnter();
    EXPECT_TRUE(hbar().Visible());
    memo->SetLeftCol(3);
    hbar().OnMouseLeave();
    EXPECT_TRUE(memo->ScrollState().FScrollHTimerOff->Enabled());
    memo->ScrollState().FScrollHTimerOff->Fire();
    EXPECT_TRUE(hbar().Visible()); // scrolled away from column 0: stays
    EXPECT_FALSE(memo->ScrollState().FScrollHTimerOff->Enabled());
    memo->SetLeftCol(0);
    hbar().OnMouseLeave();
    memo->ScrollState().FScrollHTimerOff->Fire();
    EXPECT_FALSE(hbar().Visible());
    memo->SetAutoHideHorzScrollBar(false);
    EXPECT_FALSE(hbar().OnMouseEnter);
}

// --- relayout -------------------------------------------------------------------------------------------

TEST_F(LayoutTest, RelayoutGrowsTheImagesPlacesTheGutterAndRemembersTheClient)
{
    SetClientSize(400, 300);
    memo->SetShowRuler(true);
    host->ClearInvalidated();
    memo->ResizeEditor();
    EXPECT_GE(memo->ViewState().FBmpOut->Width(), 400);
    EXPECT_GE(memo->ViewState().FBmpOut->Height(), 300);
    EXPECT_EQ(memo->ViewState().FGutterBounds, (TRect{0, 16 + 8 + 1, kGutter, 300})); // below the ruler
    EXPECT_TRUE(memo->ScrollState().FRepositionCaret);
    EXPECT_FALSE(host->Invalidated().empty());
    EXPECT_EQ(memo->ScrollState().FLastSize, (TRect{0, 0, 400, 300}));

    memo->EnterSizeMove(); // inside a move/size loop the repaint waits
    host->ClearInvalidated();
    memo->ResizeEditor();
    EXPECT_TRUE(host->Invalidated().empty());
}

TEST_F(LayoutTest, WrappedEditorReWrapsOnlyAfterAWidthChangeOfMoreThanTwelvePixels)
{
    memo->ResizeEditor(); // unwrapped: the client is remembered
    ASSERT_EQ(memo->ScrollState().FLastSize, (TRect{0, 0, 250, 350}));
    memo->SetWordwrapField(true);
    SetClientSize(262, 350);
    memo->ResizeEditor();
    EXPECT_EQ(memo->refreshWraps, 0);
    SetClientSize(263, 350);
    memo->ResizeEditor();
    EXPECT_EQ(memo->refreshWraps, 1);
    EXPECT_EQ(memo->ScrollState().FLastSize.Right, 263);

    SetClientSize(400, 350);
    memo->EnterSizeMove();
    memo->ResizeEditor();
    EXPECT_EQ(memo->refreshWraps, 1) << "inside a move/size loop the re-wrap waits";
    memo->ExitSizeMove();

    TMainFormState state = mfsMaximizing;
    memo->Events().OnGetMainFormState = [&state] { return state; };
    memo->ResizeEditor();
    EXPECT_EQ(memo->refreshWraps, 1);
    state = mfsMinimized;
    memo->ResizeEditor();
    EXPECT_EQ(memo->refreshWraps, 1);
    state = mfsNormal;
    memo->ResizeEditor();
    EXPECT_EQ(memo->refreshWraps, 2);
}

TEST_F(LayoutTest, LongestLineGrowsWithHeadroomAndNeverShrinks)
{
    SetRows({std::u16string(30, u'a'), std::u16string(10, u'b'), std::u16string(200, u'c')});
    memo->CheckMaxLength(0);
    EXPECT_EQ(memo->TextHostState().FMaxLength, 80);
    memo->CheckMaxLength(1);
    EXPECT_EQ(memo->TextHostState().FMaxLength, 80);
    memo->CheckMaxLength(2);
    EXPECT_EQ(memo->TextHostState().FMaxLength, 250);
    memo->CheckMaxLength(7);
    EXPECT_EQ(memo->TextHostState().FMaxLength, 250);
}

TEST_F(LayoutTest, PaintingAWideRowKeepsTheLongestLineInCharsAndTheRowUnwrapped)
{
    // 600 chars are 4800 px: as a length that would pass the forced-wrap length of 4096.
    PaintWideRow(600);
    EXPECT_EQ(memo->TextHostState().FMaxLength, 700) << "the row's length and the painter's headroom";
    memo->LinesChanged(false, false, true);
    EXPECT_FALSE(memo->TextHostState().FForceWrap);
}

// The status bar asks for the caret's char offset at every move, at the end of a document of
// millions of rows too; its index of row starts keeps every row counted unless a row's Wrapped
// or Hidden flag may change. Going to the top and painting there (the painter clears the
// brace marks of the rows it scans again, the view keeps the top row's attribute) and reading
// the break at the caret change neither: the index stays whole, and the next offset at the
// end walks no row again.
TEST_F(LayoutTest, GoingToTheTopAndPaintingThereKeepTheIndexOfRowStarts)
{
    TQXCustomMemoStyles set;
    zelvo::test::SetCLexicalRules(set);
    memo->Options().FStyles = &set;
    SetRows(std::vector<std::u16string>(4000, u"    if (a) { b(); }"));
    TQXMemoStrings& lines = *memo->Lines();
    zelvo::RecordingSurface canvas(250, 350);
    memo->Paint(canvas); // the rows in view get their brace marks, and with them their own attributes
    memo->SetCurY(lines.Count() - 1);
    int pos = 0;
    lines.GetCharPosFromXY(0, lines.Count() - 1, pos);
    const std::size_t kept = lines.CharOffsetTotalsKept();
    ASSERT_GE(kept, 4000u / 32);

    memo->SetCurY(0);
    memo->SetCurX(static_cast<int>(lines.View(0).size()));
    memo->SetTopLine(0);
    memo->Paint(canvas);
    EXPECT_EQ(memo->CharValueAtCursor(), -20) << "a CR LF break ends the row";
    lines.GetCharPosFromXY(0, 0, pos); // an index told of a change drops its totals at the next look
    EXPECT_EQ(lines.CharOffsetTotalsKept(), kept);
    memo->Options().FStyles = nullptr;
}

// --- the hex view ---------------------------------------------------------------------------------------

class FakeHexView final : public zelvo::HexViewLayout {
public:
    int CharWidth() const override { return 10; }
    int CharHeight() const override { return 20; }
    TRect TextRect() const override { return {0, 0, 200, 200}; }
    int BytesPerRow() const override { return 16; }
    int GetMaxLineLength() const override { return 70; }
};

TEST_F(LayoutTest, HexViewLaysOutItsOwnRowsAndColumns)
{
    FakeHexView hex;
    memo->SetHexViewLayout(&hex);
    memo->Lines()->SetTotalHexCount(1600); // 100 rows of 16 bytes
    EXPECT_EQ(memo->VisibleRowMax(), 10);
    EXPECT_EQ(memo->VisiblePosCount(), 25);
    EXPECT_EQ(memo->GetMaxTopLine(), 101 - 10);
    memo->ResizeScrollBars(false, 0);
    EXPECT_TRUE(vbar().Visible());
    EXPECT_EQ(vbar().Max(), 101);
    EXPECT_EQ(hbar().Max(), 70);
    memo->SetHexViewLayout(nullptr);
}

} // namespace
