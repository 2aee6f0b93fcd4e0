// The system caret's size and place, the cursor line, the line panel, the named-weight font
// sets and the zoom and row-spacing setters, on the recording cells (8 x 16 pixels).
#include "ViewMemoFixture.h"

#include "platform/Caret.h"
#include "platform/ScrollBar.h"
#include "platform/Surface.h"

#include <string>
#include <vector>

namespace {

// Fixture for the caret tests: a 400 x 200 client with three rows of 21, 2 and 5 characters, so a
// test can put the caret inside, at the end of or past a row just by choosing the row.
class CaretViewTest : public ViewMemoTest {
protected:
    CaretViewTest()
    {
        SetClientSize(400, 200);
        SetRows({u"first row of the text", u"ab", u"third"});
        // An inactive memo keeps its system caret hidden, so the memo is made active here; without
        // it the checks for a visible caret would fail.
        memo->SetMemoActive(true);
    }

    zelvo::Caret& Caret() { return host->GetCaret(); }
};

TEST_F(CaretViewTest, CaretWidthScalesWithTheMonitorInFifteenthsAndWideCaretsStandOnePixelLeft)
{
    // `stored` is what CaretWidth() returns after scaling, `drawn` the pixel width of the system
    // caret. At 144 dpi a width of 1 gives 22 / 15 = 1.47 and is expected as 2, so the fraction is
    // not rounded to the nearest. A width of 0 is stored as -1 and drawn as 8 + 1 = 9.
    struct Case {
        int dpi, width, stored, drawn;
    };
    // 144 dpi: 15 x 1.5 = 22.5 steps, rounded half to even to 22; 22 / 15 x 2 = 2.93 -> 3.
    const std::vector<Case> cases{{96, 1, 1, 1},  {96, 2, 2, 2}, {144, 2, 3, 3}, {144, 1, 2, 2},
                                  {192, 2, 4, 4}, {96, 0, -1, 9}}; // automatic: a monospaced cell plus one
    for (const Case& c : cases) {
        // The monitor comes before the width, so the setter runs under the dpi of its own case and
        // not under that of the case before.
        SetDpi(c.dpi);
        memo->SetCaretWidth(c.width);
        // Packs both inputs into one number for the failure message: 144 dpi with width 2 shows as
        // 14402.
        SCOPED_TRACE(c.dpi * 100 + c.width);
        EXPECT_EQ(memo->CaretWidth(), c.stored);
        ASSERT_TRUE(Caret().Exists());
        EXPECT_TRUE(Caret().Visible());
        EXPECT_EQ(Caret().Rect().Width(), c.drawn);
        // The caret is two pixels shorter than the 16-pixel cell in every case, whatever the dpi.
        EXPECT_EQ(Caret().Rect().Height(), 16 - 2);
        // One pixel left of its cell, but never over the gutter, which the text adjoins.
        for (const int column : {3, 0}) {
            memo->PlaceCaretAndSelection(column, 0, column, 0, column, 0);
            memo->ShowCaret(true);
            const TRect cell = memo->CharRect(column, 0);
            // The stored width decides the shift, not the requested one: a width of 1 at 144 dpi
            // is stored as 2 and moves left, while the automatic -1 fails the test `> 1` and stays
            // at the cell's edge.
            EXPECT_EQ(Caret().Rect().Left, cell.Left - (c.stored > 1 && column > 0 ? 1 : 0)) << column;
            EXPECT_EQ(Caret().Rect().Top, cell.Top);
        }
    }
}

TEST_F(CaretViewTest, OverwriteCaretIsACellPlusOneWhateverTheWidth)
{
    // At 96 dpi the factor is 15 / 15, so 3 stays 3. The width must survive overwrite mode, as the
    // last check reads it back, and both switches must resize the caret themselves because no
    // ShowCaret call follows.
    memo->SetCaretWidth(3);
    memo->SetOverwrite(true);
    EXPECT_EQ(Caret().Rect().Width(), 8 + 1);
    memo->SetOverwrite(false);
    EXPECT_EQ(Caret().Rect().Width(), 3);
}

TEST_F(CaretViewTest, CaretFollowsTheColumnAndHidesLeftOfTheTextWhileTheCursorLineStays)
{
    memo->SetShowCursorLine(true);
    // The cursor line is shown for monospaced fonts only, so a proportional default would make the
    // checks below fail for the wrong reason.
    ASSERT_TRUE(memo->TextHostState().FMonospacedFont);
    memo->SetCurX(4);
    ASSERT_TRUE(Caret().Visible());
    const int x = Caret().Rect().Left;
    EXPECT_EQ(x, memo->CharRect(4, 0).Left);
    EXPECT_TRUE(memo->ViewState().FCursorLine.Visible);
    // The line is one pixel wide, one pixel right of the caret's left edge, and keeps one pixel
    // free at the top and bottom: 1 to 199 in a client 200 high.
    EXPECT_EQ(memo->ViewState().FCursorLine.Bounds, (TRect{x + 1, 1, x + 2, 200 - 1}));

    memo->SetLeftCol(6); // the caret's column is scrolled out on the left
    memo->ShowCaret(true);
    EXPECT_FALSE(Caret().Visible());
    EXPECT_TRUE(memo->ViewState().FCursorLine.Visible);
    // The line keeps the place it had before the scroll; it does not follow column 4 out of view.
    EXPECT_EQ(memo->ViewState().FCursorLine.Bounds.Left, x + 1);

    memo->SetLeftCol(0);
    memo->SetShowRuler(true);
    memo->ShowCaret(true);
    EXPECT_TRUE(Caret().Visible());
    // The ruler pushes only the top of the line down; the bottom stays at 199.
    EXPECT_EQ(memo->ViewState().FCursorLine.Bounds.Top, memo->RulerHeight() + 1);
    EXPECT_EQ(memo->ViewState().FCursorLine.Bounds.Bottom, 200 - 1);
}

TEST_F(CaretViewTest, CursorLineNeedsAMonospacedFontAndTakesColourAndStyle)
{
    // With a proportional font neither the setter nor a later ShowCaret may bring the line up, so
    // both are checked.
    memo->SetMonospacedFont(false);
    memo->SetShowCursorLine(true);
    EXPECT_FALSE(memo->ViewState().FCursorLine.Visible);
    memo->ShowCaret(true);
    EXPECT_FALSE(memo->ViewState().FCursorLine.Visible);

    memo->SetMonospacedFont(true);
    // The setter is called again once the font is monospaced, and the line is expected at once,
    // without a ShowCaret in between.
    memo->SetShowCursorLine(true);
    EXPECT_TRUE(memo->ViewState().FCursorLine.Visible);
    memo->SetCursorLineColor(0x0000FF);
    memo->SetCursorLineType(mDotted);
    EXPECT_EQ(memo->ViewState().FCursorLine.Color, 0x0000FFu);
    EXPECT_TRUE(memo->ViewState().FCursorLine.Dotted);
    memo->SetCursorLineType(m3d);
    EXPECT_FALSE(memo->ViewState().FCursorLine.Dotted);

    // The paint pass draws it over the text: one vertical line in its colour.
    auto canvas = host->Surfaces().CreateImage(400, 200);
    // The cast relies on the test host's factory making recording surfaces; it gives access to the
    // log of drawing calls.
    auto& recording = static_cast<zelvo::RecordingSurface&>(*canvas);
    recording.ClearLog();
    memo->PaintCaretOverlays(*canvas);
    const TRect b = memo->ViewState().FCursorLine.Bounds;
    const std::string from = std::to_string(b.Left) + "," + std::to_string(b.Top);
    const std::string to = std::to_string(b.Left) + "," + std::to_string(b.Bottom);
    // Comparing the whole list also proves that no second line was drawn. Both ends share b.Left,
    // which makes the line vertical.
    EXPECT_EQ(recording.LogOf("LineTo"),
              (std::vector<std::string>{"LineTo " + from + "-" + to + " pen=$0000FF width=1"}));

    memo->SetShowCursorLine(false);
    EXPECT_FALSE(memo->ViewState().FCursorLine.Visible);
}

TEST_F(CaretViewTest, NotepadCursorPullsACaretPastTheRowEndBackAndReportsIt)
{
    int changes = 0;
    memo->Events().OnCursorChange = [&](TObject*) { ++changes; };
    memo->Options().FNotepadCursor = true;
    // Row 1 holds two characters, so column 9 lies past its end. The correction to column 2 and
    // its single event are checked after ShowCaret.
    memo->SetTextCursorValues(9, 1); // past "ab"
    memo->ShowCaret(true);
    EXPECT_EQ(memo->CurX(), 2);
    EXPECT_EQ(changes, 1);
    memo->ShowCaret(true);
    EXPECT_EQ(changes, 1) << "a caret inside the row stays where it is";

    // FNotepadCursor is still on here, so column mode alone must be what leaves column 9 in place.
    memo->SetColumnMode(true); // column blocks may reach past the end
    memo->SetTextCursorValues(9, 1);
    memo->ShowCaret(true);
    EXPECT_EQ(memo->CurX(), 9);
}

TEST_F(CaretViewTest, UnfocusedOrMultiCaretEditingKeepsTheSystemCaretHidden)
{
    memo->SetMemoActive(false);
    memo->RefreshCaret();
    EXPECT_TRUE(Caret().Exists());
    EXPECT_FALSE(Caret().Visible());
    // 0xFFFF is the value FCaretX holds while the memo is inactive, in place of a real pixel
    // position.
    EXPECT_EQ(memo->ViewState().FCaretX, 0xFFFF);

    // The caret is made visible again first, so that the hiding below can come only from
    // multi-caret mode, which paints its own bars.
    memo->SetMemoActive(true);
    memo->ShowCaret(true);
    EXPECT_TRUE(Caret().Visible());
    memo->SetMultiEditMode(true);
    memo->ShowCaret(true);
    EXPECT_FALSE(Caret().Visible());
}

TEST_F(CaretViewTest, LinePanelNamesTheTopLineWithTheTranslatedPrefix)
{
    // About twelve rows fit into the client, so 100 rows let both top lines used here, 5 and 40,
    // be scrolled to.
    SetRowCount(100);
    memo->SetTopLine(5);
    struct Case {
        bool translated;
        std::u16string answer, caption;
    };
    const std::vector<Case> cases{
        {false, u"", u"Line: 6"}, {true, u"", u"Line: 6"}, {true, u"Zeile", u"Zeile 6"}};
    for (const Case& c : cases) {
        // Drops the handler of the case before, so that an untranslated case really runs without
        // one.
        memo->Events().OnMemoReadLanguageValue = nullptr;
        if (c.translated)
            memo->Events().OnMemoReadLanguageValue = [&](TObject*, const std::u16string& section,
                                                         const std::u16string& key, std::u16string& value) {
                EXPECT_EQ(section, u"Macro");
                EXPECT_EQ(key, u"018");
                value = c.answer;
            };
        // ShowLinePanel leaves a panel that is already shown as it is, so without hiding it first
        // the caption of the previous case would remain.
        memo->HideLinePanel();
        memo->ShowLinePanel();
        EXPECT_TRUE(memo->ViewState().FLinePanel.Visible);
        EXPECT_EQ(memo->ViewState().FLinePanel.Caption, c.caption);
    }

    // At the right edge, left of a visible vertical bar, one pixel above the client.
    const int bar = memo->ScrollState().sbVert->Visible() ? memo->ScrollState().sbVert->Thickness() : 0;
    // The panel is 100 wide and 26 high, and its right edge runs one pixel over. Without a bar
    // this gives 301, -1, 401, 25.
    EXPECT_EQ(memo->ViewState().FLinePanel.Bounds, (TRect{400 - 100 - bar + 1, -1, 400 - bar + 1, 25}));

    memo->SetTopLine(40);
    memo->ShowLinePanel(); // already shown: nothing changes
    EXPECT_EQ(memo->ViewState().FLinePanel.Caption, u"Zeile 6");
    // Only this call rebuilds the caption of a shown panel: 40 + 1 = 41, with the prefix from the
    // last case's handler, which is still set.
    memo->UpdateLinePanel();
    EXPECT_EQ(memo->ViewState().FLinePanel.Caption, u"Zeile 41");
}

TEST_F(CaretViewTest, PositionUnderTheMouseIsAColumnAndLineOrTheOrigin)
{
    const TRect area = memo->EditorRect(true, 0);
    struct Case {
        int x, y;
        TPoint expected;
    };
    // Columns go to the nearest cell edge: 26 / 8 = 3.25 gives 3 and 38 / 8 = 4.75 gives 5. Rows
    // are cut off instead: 19 / 16 gives 1. A point below the last row gives the origin, not the
    // last row.
    const std::vector<Case> cases{
        {area.Left + 3 * 8 + 2, area.Top + 1, {3, 0}},      // inside the fourth cell of row 0
        {area.Left + 1, area.Top + 16 + 3, {0, 1}},         // row 1
        {area.Left + 4 * 8 + 6, area.Top + 2 * 16, {5, 2}}, // right half of a cell: the next column
        {area.Left - 5, area.Top + 1, {0, 0}},              // left of the text
        {area.Left + 8, area.Top + 20 * 16, {0, 0}},        // below the rows
    };
    for (const Case& c : cases) {
        memo->MouseMove(0, c.x, c.y);
        // GetCaretXYAtCursor takes no position and works from the recorded mouse place, so a move
        // that was not recorded must stop the test here.
        ASSERT_EQ(memo->InputState().FX, c.x);
        SCOPED_TRACE(c.x * 1000 + c.y);
        const TPoint p = memo->GetCaretXYAtCursor();
        EXPECT_EQ(p.X, c.expected.X);
        EXPECT_EQ(p.Y, c.expected.Y);
    }
}

TEST_F(CaretViewTest, ExtraCaretsBlinkAsOnePixelBarsInTheTextColour)
{
    memo->OnMultiCursorBlinkTimer();
    EXPECT_FALSE(memo->ViewState().FMultiCursorSolid) << "no extra carets: nothing blinks";

    memo->SetMultiEditMode(true);
    memo->SetMultiCursorList({TMultiCursorPos{0, 2}, TMultiCursorPos{2, 1}});
    memo->SetFontColor(0x00AA00);
    auto canvas = host->Surfaces().CreateImage(400, 200);
    auto& recording = static_cast<zelvo::RecordingSurface&>(*canvas);
    // Clears the log before each paint, so the result counts the bars of that one paint only.
    auto bars = [&] {
        recording.ClearLog();
        memo->PaintCaretOverlays(*canvas);
        return recording.LogOf("FillRect");
    };
    memo->OnMultiCursorBlinkTimer();
    ASSERT_TRUE(memo->ViewState().FMultiCursorSolid);
    const std::vector<std::string> solid = bars();
    ASSERT_EQ(solid.size(), 2u);
    const TRect area = memo->EditorRect(true, 0);
    const std::string x0 = std::to_string(area.Left + 2 * 8);
    // rfind with position 0 tests for a prefix: the left and top edges are fixed, the rest of the
    // entry is left open.
    EXPECT_EQ(solid[0].rfind("FillRect " + x0 + "," + std::to_string(area.Top + 1), 0), 0u) << solid[0];
    EXPECT_NE(solid[0].find("$00AA00"), std::string::npos) << solid[0];

    memo->OnMultiCursorBlinkTimer();
    EXPECT_TRUE(bars().empty()) << "the blank phase shows what lies under the bars";

    // The third tick makes the bars solid again; in the blank phase the scrolled-out caret could
    // not be told from a hidden one. Column 2 is now the first visible column and keeps its bar.
    memo->OnMultiCursorBlinkTimer();
    memo->SetLeftCol(2); // the caret at column 1 is scrolled out on the left
    EXPECT_EQ(bars().size(), 1u);
}

// --- fonts -------------------------------------------------------------------------------------

TEST(FontWeightTest, MissingWeightsFallBackToTheNearestInstalledCut)
{
    // "Face" has a light, a demi-bold and an ultra-black cut but no thin, medium or extra-bold
    // one; "Plain" has no cuts at all. The cases depend on these gaps.
    zelvo::RecordingSurfaceFactory fonts(
        {}, {u"Face", u"Face Light", u"Face DemiBold", u"Face UltraBlack", u"Plain"});
    struct Case {
        std::u16string face;
        int weight;
        std::u16string family;
        int drawnWeight;
    };
    // A cut found by name is drawn at 400, since its family already carries the weight; drawing it
    // bold would thicken it twice. Without a cut, 350 and 500 fall to the regular face, while 600
    // and 800 fall to its bold.
    const std::vector<Case> cases{
        {u"Face", 300, u"Face Light", 400},
        {u"Face", 100, u"Face Light", 400}, // Thin, ExtraLight missing
        {u"Face", 350, u"Face", 400},
        {u"Face", 500, u"Face", 400},
        {u"Face", 600, u"Face DemiBold", 400},
        {u"Face", 800, u"Face", 700},
        {u"Face", 950, u"Face UltraBlack", 400},
        {u"Face", 450, u"Face", 700}, // any other weight: bold
        {u"Plain", 300, u"Plain", 400},
        {u"Plain", 600, u"Plain", 700},
        {u"Face", 400, u"Face", 400},
        {u"Face", 700, u"Face", 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        // A set remembers the first font it meets, so each case needs its own.
        TFontWeight set(fonts, c.face, true, 10);
        auto canvas = fonts.CreateImage(10, 10);
        zelvo::FontSpec regular;
        regular.family = c.face;
        regular.italic = true;
        regular.underline = true;
        canvas->SetFont(regular);
        set.SetCanvasFontWeight(*canvas, 700); // the first call remembers the regular font
        // The canvas is bold by now, so this call must start from the remembered font: weight 400
        // has to come back as 400, with italic and underline kept even where the family changes.
        set.SetCanvasFontWeight(*canvas, c.weight);
        EXPECT_EQ(canvas->Font().family, c.family);
        EXPECT_EQ(canvas->Font().weight, c.drawnWeight);
        EXPECT_TRUE(canvas->Font().italic);
        EXPECT_TRUE(canvas->Font().underline);
    }

    TFontWeight set(fonts, u"Face", true, 12);
    // GetFont does not go on to a neighbouring cut as the canvas call does for weight 100: 200
    // gives the plain face although a light cut is installed.
    EXPECT_EQ(set.GetFont(300).family, u"Face Light");
    EXPECT_EQ(set.GetFont(200).family, u"Face") << "no cut of its own: the face itself";
    EXPECT_EQ(set.GetFont(450).family, u"Face");
    EXPECT_EQ(set.GetFont(300).pointSize, 12);
}

using FontsTest = ViewMemoTest;

TEST_F(FontsTest, ZoomToTheSameValueRecomputesNothing)
{
    // A recomputation measures on the text image: its log shows every font it set.
    auto& image = static_cast<zelvo::RecordingSurface&>(*memo->ViewState().FBmpOut);
    image.ClearLog();
    // The zoom starts at 0, so this already is the same value.
    memo->SetFontIncreaseValue(0);
    EXPECT_TRUE(image.LogOf("SetFont").empty());
    memo->SetFontIncreaseValue(2);
    EXPECT_EQ(memo->FontIncreaseValue(), 2);
    EXPECT_FALSE(image.LogOf("SetFont").empty());
    // The recording cells do not grow with the font, so the zoom shows in the point size only.
    EXPECT_EQ(memo->ViewState().FCellSize.W, 8);
    EXPECT_EQ(memo->ViewState().FCanvasFont.pointSize, 10 + 2);
    image.ClearLog();
    memo->SetFontIncreaseValue(2);
    EXPECT_TRUE(image.LogOf("SetFont").empty());
}

TEST_F(FontsTest, FontSizeStepsByOnePixelAndStopsShrinkingBelowFivePoints)
{
    // Heights are negative pixel values, so growing by one pixel goes from -13 to -14. The step
    // leaves FOldFontHeight at the height that was set, and the flag chooses the alternate font.
    memo->SetFontHeight(-13);
    memo->acnIncreaseFontSize(false);
    EXPECT_EQ(memo->ViewState().FFontHeight, -14);
    EXPECT_EQ(memo->ViewState().FOldFontHeight, -13);
    memo->acnDecreaseFontSize(false);
    EXPECT_EQ(memo->ViewState().FFontHeight, -13);
    memo->SetAltFontHeight(-6); // 4.5 points: rounds to 5, may still shrink
    memo->acnDecreaseFontSize(true);
    EXPECT_EQ(memo->ViewState().FAltFontHeight, -5);
    // 5 pixels are 5 x 72 / 96 = 3.75 points, under the limit, so this step is refused.
    memo->acnDecreaseFontSize(true);
    EXPECT_EQ(memo->ViewState().FAltFontHeight, -5) << "below 5 points it stays";
}

TEST_F(FontsTest, ViewColoursAndMarginRepaintOnlyWhenChanged)
{
    // Runs one setter on an emptied list and tells whether it asked for a repaint.
    auto changed = [&](auto set) {
        host->ClearInvalidated();
        set();
        return !host->Invalidated().empty();
    };
    EXPECT_TRUE(changed([&] { memo->SetColor(2, 0x112233); }));
    EXPECT_EQ(memo->ViewState().FSelBkColor, 0x112233u);
    EXPECT_FALSE(changed([&] { memo->SetColor(2, 0x112233); }));
    EXPECT_FALSE(changed([&] { memo->SetColor(3, 0x112233); })) << "no such colour";
    EXPECT_TRUE(changed([&] { memo->SetRightMargin(100); }));
    EXPECT_FALSE(changed([&] { memo->SetRightMargin(100); }));
    EXPECT_TRUE(changed([&] { memo->SetRightMarginColor(0x0000FF); }));
    EXPECT_EQ(memo->ViewState().FRightMarginColor, 0x0000FFu);
}

TEST_F(FontsTest, RowSpacingIsScaledToTheMonitor)
{
    SetDpi(144);
    memo->SetCharSpaceEx(0);
    // Measured at the same dpi with no extra spacing, so the difference below is the spacing
    // alone.
    const int plain = memo->ViewState().FCellSize.H;
    memo->SetCharSpaceEx(2);
    // 2 x 144 / 96 = 3 pixels; FCharSpaceExTemp keeps the unscaled 2.
    EXPECT_EQ(memo->ViewState().FCharSpaceEx, 3);
    EXPECT_EQ(memo->ViewState().FCharSpaceExTemp, 2);
    EXPECT_EQ(memo->ViewState().FCellSize.H, plain + 3);
}

TEST_F(FontsTest, MainAndAlternateFontsTakeTheirHeightsAndWeightSets)
{
    zelvo::FontSpec main;
    main.family = u"DejaVu Sans Mono";
    main.pixelHeight = 15;
    memo->SetFont(main);
    EXPECT_EQ(memo->ViewState().FFontHeight, -15);
    EXPECT_FALSE(memo->ViewState().FUseAltFont);
    ASSERT_NE(memo->FontWeight(false), nullptr);
    EXPECT_EQ(memo->FontWeight(false)->GetFont(300).family, u"DejaVu Sans Mono");

    zelvo::FontSpec alt = main;
    // With no pixel height the point size decides: 12 x 96 / 72 = 16, stored as -16.
    alt.pixelHeight = 0;
    alt.pointSize = 12;
    memo->SetAltFont(alt);
    EXPECT_EQ(memo->ViewState().FAltFontHeight, -16) << "12 points at 96 dpi";
    EXPECT_TRUE(memo->ViewState().FUseAltFont && memo->FontWeight(true) != nullptr);

    // Unlike the one-pixel steps, setting a height also moves the old height along.
    memo->SetFontHeight(-20);
    EXPECT_EQ(memo->ViewState().FFontHeight, -20);
    EXPECT_EQ(memo->ViewState().FOldFontHeight, -20);
    memo->SetAltFontHeight(-18);
    EXPECT_EQ(memo->ViewState().FOldAltFontHeight, -18);
}

} // namespace
