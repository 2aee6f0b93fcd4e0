// The annotation bar on the recording surface: where rows land on the bar, the change runs of
// the left column, the marks of the middle and right columns, the caret line and selections,
// clicks, the colours of compare mode, and the collected repaint through the background
// thread.
#include "ViewMemoFixture.h"

#include "commands/CompareDocuments.h"
#include "platform/RecordingSurface.h"
#include "syntax/QXMemoStyles.h"

#include "DrainUntil.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using zelvo::ColorText;

// The fold, bracket and tag pairs come from analyses built elsewhere; the test sets what
// they would leave behind.
class BarMemo : public ViewTestMemo {
public:
    using ViewTestMemo::ViewTestMemo;
    void MarkFoldPair(int head, int end)
    {
        FCurFoldStart = head;
        FCurFoldEnd = end;
        InvalidateAnnotationNodes();
    }
    void MarkTagRows(std::initializer_list<int> rows)
    {
        FTaglines.fill(-1);
        std::copy(rows.begin(), rows.end(), FTaglines.begin());
    }
    void MarkBraces(int leftRow, int rightRow)
    {
        FLeftBrace.Pos = {0, leftRow};
        FRightBrace.Pos = {0, rightRow};
    }
};

// A bar 21 pixels wide (three columns of 7) and 460 high beside a view of 40 rows: with the
// scroll bar hidden the rows spread over y 20 .. 420, ten pixels a row for up to 40 rows.
constexpr int kWidth = 21, kHeight = 460, kT = kWidth / 3;
constexpr TRect kBar{0, 0, kWidth, kHeight};

class AnnotationBarTest : public ViewMemoTest {
protected:
    AnnotationBarTest()
    {
        memo.reset();
        memo = std::make_unique<BarMemo>(*host);
        memo->FontChanged();
        memo->SetHasLoaded(true);
        memo->SetHighlightLine(false);
        host->SetAnnotationPanel(true);
        SetClientSize(400, 40 * 16);
    }

    BarMemo& Bar() { return static_cast<BarMemo&>(*memo); }
    TAttribute& Row(int row) { return *memo->Lines()->GetLineAttribute(row); }
    // The caret where no test looks.
    void ParkCaret() { memo->SetTextCursor(0, memo->Lines()->Count() - 1, true); }

    const zelvo::RecordingSurface& Paint(TRect clip = kBar)
    {
        canvas = std::make_unique<zelvo::RecordingSurface>(kWidth, kHeight);
        canvas->SetBrushColor(clBlack);
        canvas->FillRect(kBar); // so that the bar's own fill shows
        memo->AnnotationBarPaint(*canvas, kBar, clip);
        return *canvas;
    }
    TColor At(int x, int y) const { return canvas->Pixel(x, y); }
    // The pixels of column x from y1 up to the pixel before y2 are all `color`.
    bool Run(int x, int y1, int y2, TColor color) const
    {
        for (int y = y1; y < y2; ++y)
            if (At(x, y) != color)
                return false;
        return true;
    }
    static int Y(int row, double rows = 40) { return 20 + static_cast<int>(400 / rows * row); }

    TColor Bk() const { return memo->ViewState().FBkColor; }
    TColor ChangedColor() const { return memo->GutterState().FLineChangedColor; }
    TColor SavedColor() const { return memo->GutterState().FLineChangedSavedColor; }
    TColor BookmarkColor() const { return memo->GutterState().FBookmarkColor; }
    TColor HitColor() const { return memo->ViewState().FSearchHighlightColor; }
    TColor SelColor() const { return memo->ViewState().FSelBkColor; }

    std::unique_ptr<zelvo::RecordingSurface> canvas;
};

TEST_F(AnnotationBarTest, AShortDocumentTakesThePartOfTheBarItTakesOfTheView)
{
    ASSERT_EQ(memo->VisibleRowMax(), 40);
    for (int rows : {10, 40}) {
        SetRowCount(rows);
        ParkCaret();
        for (int row = 0; row < rows; ++row)
            Row(row).SetChanged(true);
        Paint();
        // One run from the first row's y down to the y after the last row, two pixels more
        // (the caret's line crosses it on the last row).
        const int end = Y(rows) + 2;
        for (int x : {1, kT - 1}) {
            EXPECT_TRUE(Run(x, Y(0), Y(rows - 1), ChangedColor())) << rows;
            EXPECT_TRUE(Run(x, Y(rows - 1) + 2, end, ChangedColor())) << rows;
        }
        EXPECT_TRUE(Run(1, end, kHeight, Bk())) << rows;
        EXPECT_TRUE(Run(1, 0, Y(0), Bk())) << rows;
    }
    // Ten rows in a view of forty: the top quarter of the space between the margins.
    EXPECT_EQ(Y(10), 20 + 400 / 4);
}

TEST_F(AnnotationBarTest, ChangeRunsOfTheLeftColumn)
{
    enum State { kNone, kChanged, kSaved, kBoth };
    struct Case {
        const char* what;
        std::vector<State> rows;
        std::vector<TColor> (*expected)(TColor changed, TColor saved, TColor bk);
    };
    // Each row's colour, read in the middle of its ten pixels.
    const Case cases[] = {
        {"a run reaching the last row is drawn",
         {kNone, kNone, kChanged, kChanged},
         [](TColor c, TColor, TColor b) {
             return std::vector<TColor>{b, b, c, c};
         }},
        {"changed and saved counts as saved",
         {kBoth, kChanged, kSaved, kNone},
         [](TColor c, TColor s, TColor b) {
             return std::vector<TColor>{s, c, s, b};
         }},
        {"a saved run between changed ones",
         {kChanged, kSaved, kSaved, kChanged},
         [](TColor c, TColor s, TColor) {
             return std::vector<TColor>{c, s, s, c};
         }},
    };
    for (const Case& c : cases) {
        SetRowCount(40);
        ParkCaret();
        // The rows at the end of the document.
        const int first = 40 - int(c.rows.size());
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            Row(first + int(i)).SetChanged(c.rows[i] == kChanged || c.rows[i] == kBoth);
            Row(first + int(i)).SetChangeSaved(c.rows[i] == kSaved || c.rows[i] == kBoth);
        }
        Paint();
        const std::vector<TColor> want = c.expected(ChangedColor(), SavedColor(), Bk());
        for (std::size_t row = 0; row < want.size(); ++row)
            EXPECT_EQ(ColorText(At(3, Y(first + int(row)) + 5)), ColorText(want[row]))
                << c.what << ", row " << row;
        // The run that ends the document reaches two pixels past the last row.
        if (c.rows.back() != kNone) {
            EXPECT_EQ(At(3, Y(40) + 1), c.rows.back() == kChanged ? ChangedColor() : SavedColor()) << c.what;
        }
    }
}

TEST_F(AnnotationBarTest, MarksShareTheirColumns)
{
    SetRowCount(40);
    ParkCaret();
    memo->SetBookmark(2, 1);
    Row(4).SetLinemark(true);
    Row(6).FindId = 1;
    Row(8).SetNodeHead(true);
    Row(12).SetNodeEnd(true);
    Bar().MarkFoldPair(8, 12);
    Bar().MarkTagRows({14, 16});
    Paint();
    struct Expect {
        int row;
        TColor middle, right;
    };
    const TColor bk = Bk();
    for (const Expect& e : {
             Expect{2, bk, BookmarkColor()},                 // a bookmark
             Expect{4, bk, BookmarkColor()},                 // a line mark, in the same column
             Expect{6, HitColor(), bk},                      // a search hit
             Expect{8, SelColor(), bk},                      // the fold pair's head
             Expect{12, SelColor(), bk},                     // and its end
             Expect{14, SelColor(), bk},                     // matched tags
             Expect{16, SelColor(), bk}, Expect{10, bk, bk}, // a row inside the fold carries nothing
         }) {
        for (int dy = 0; dy < 3; ++dy) {
            EXPECT_EQ(ColorText(At(kT, Y(e.row) + dy)), ColorText(e.middle)) << "row " << e.row;
            EXPECT_EQ(ColorText(At(2 * kT - 1, Y(e.row) + dy)), ColorText(e.middle)) << "row " << e.row;
            EXPECT_EQ(ColorText(At(2 * kT + 1, Y(e.row) + dy)), ColorText(e.right)) << "row " << e.row;
            EXPECT_EQ(ColorText(At(kWidth - 2, Y(e.row) + dy)), ColorText(e.right)) << "row " << e.row;
        }
        // Three pixels high; the left column stays free.
        EXPECT_EQ(At(kT, Y(e.row) + 3), bk) << "row " << e.row;
        EXPECT_EQ(At(2 * kT + 1, Y(e.row) + 3), bk) << "row " << e.row;
        EXPECT_EQ(At(3, Y(e.row)), bk) << "row " << e.row;
    }
    // The fold pair marks only rows that are a fold's head or end.
    Bar().MarkFoldPair(9, 12);
    Paint();
    EXPECT_EQ(At(kT, Y(9)), Bk());
    EXPECT_EQ(At(kT, Y(12)), SelColor());
}

TEST_F(AnnotationBarTest, BracketPairStraddlesTheMiddleColumnWithAStyleSet)
{
    SetRowCount(40);
    ParkCaret();
    Bar().MarkBraces(3, 7);
    Paint();
    EXPECT_EQ(At(kT, Y(3)), Bk()) << "no style set, no bracket marks";

    TQXCustomMemoStyles styles;
    styles.FBraceHighlightTextColor = RGBColor(1, 2, 3);
    memo->Options().FStyles = &styles;
    Paint();
    // Opening bracket: T - 1 .. T + T div 2 - 1; closing: T + T div 2 + 2 .. 2T.
    EXPECT_TRUE(Run(kT - 1, Y(3), Y(3) + 3, RGBColor(1, 2, 3)));
    EXPECT_TRUE(Run(kT + kT / 2 - 1, Y(3), Y(3) + 3, RGBColor(1, 2, 3)));
    EXPECT_EQ(At(kT + kT / 2, Y(3)), Bk());
    EXPECT_EQ(At(kT + kT / 2 + 1, Y(7)), Bk());
    EXPECT_TRUE(Run(kT + kT / 2 + 2, Y(7), Y(7) + 3, RGBColor(1, 2, 3)));
    EXPECT_TRUE(Run(2 * kT, Y(7), Y(7) + 3, RGBColor(1, 2, 3)));
    memo->Options().FStyles = nullptr;
}

TEST_F(AnnotationBarTest, CaretLineAndSelectionsOfEveryCaret)
{
    SetRowCount(40);
    memo->SetSelection2(0, 20, 2, 22, false, false);
    memo->SetTextCursorValues(2, 22);
    Paint();
    // The caret row: two lines across the whole bar.
    for (int x : {0, kT, kWidth - 1}) {
        EXPECT_EQ(At(x, Y(22)), HitColor()) << x;
        EXPECT_EQ(At(x, Y(22) + 1), HitColor()) << x;
    }
    // The selected rows: the middle column from the first row's y to the y after the last.
    EXPECT_TRUE(Run(kT, Y(20), Y(22), SelColor()));
    EXPECT_TRUE(Run(2 * kT, Y(20), Y(22), SelColor()));
    EXPECT_TRUE(Run(2 * kT, Y(22) + 2, Y(23), SelColor()));
    EXPECT_EQ(At(2 * kT, Y(23)), Bk());
    EXPECT_EQ(At(kT - 1, Y(21)), Bk());
    EXPECT_EQ(At(2 * kT + 1, Y(21)), Bk());
}

TEST_F(AnnotationBarTest, APaintOfPartOfTheBarDrawsOnlyThere)
{
    SetRowCount(40);
    ParkCaret();
    for (int row = 0; row < 40; ++row)
        Row(row).SetChanged(true);
    Paint({0, Y(10), kWidth, Y(12)});
    EXPECT_EQ(At(3, Y(10) - 1), clBlack) << "outside the clip nothing is drawn";
    EXPECT_EQ(At(3, Y(12)), clBlack);
    EXPECT_EQ(At(3, Y(11)), ChangedColor());
    EXPECT_EQ(At(kT + 1, Y(11)), Bk());
}

TEST_F(AnnotationBarTest, NothingIsPaintedWithoutAPanelOrWhilePaintingIsSuspended)
{
    SetRowCount(40);
    host->SetAnnotationPanel(false);
    Paint();
    EXPECT_EQ(At(3, 3), clBlack);
    host->SetAnnotationPanel(true);
    memo->SetSuspendPainting(true);
    Paint();
    EXPECT_EQ(At(3, 3), clBlack);
    memo->SetSuspendPainting(false);
    Paint();
    EXPECT_EQ(At(3, 3), Bk());
}

TEST_F(AnnotationBarTest, AClickPutsTheCaretAtTheStartOfTheLineUnderIt)
{
    struct Case {
        int rows;
        int y;
        int line;
    };
    for (const Case& c : {
             Case{40, 5, 0},            // above the top margin
             Case{40, Y(17) + 9, 17},   // the last pixel of a row
             Case{40, Y(18), 18},       // the first of the next
             Case{10, Y(9) + 9, 9},     // a short document spreads as the view
             Case{10, Y(30), 9},        // under its last row: the last row
             Case{40, kHeight - 1, 39}, // in the bottom margin
         }) {
        SetRowCount(c.rows);
        memo->SetSelection2(1, 0, 2, 0, false, false);
        memo->SetTextCursorValues(2, 0);
        host->ClearInvalidated();
        std::vector<int> told;
        memo->Events().OnAnnotationClickEvent = [&](TObject* sender, int line) {
            EXPECT_EQ(sender, memo.get());
            told.push_back(line);
        };
        memo->AnnotationPanelBarClick(c.y, kBar);
        EXPECT_EQ(memo->CaretState().FCurY, c.line) << c.rows << " rows, y " << c.y;
        EXPECT_EQ(memo->CaretState().FCurX, 0);
        EXPECT_FALSE(memo->SelectionExists());
        EXPECT_EQ(told, std::vector<int>{c.line});
        EXPECT_TRUE(host->Focused());
        EXPECT_FALSE(memo->CaretState().FFindScroll) << "search-hit scrolling is off again";
    }
}

TEST_F(AnnotationBarTest, TheScrollBarsThumbKeepsTheEndOfTheBarFree)
{
    SetRowCount(200);
    memo->ResizeScrollBars(false, 0);
    ASSERT_TRUE(memo->ScrollState().sbVert->Visible());
    ASSERT_EQ(memo->ScrollState().sbVert->PageSize(), 40);
    struct Case {
        bool greedy;
        int y;
        int line;
    };
    for (const Case& c : {
             // Bottom = Floor(420 - 440 x 40 x 0.1 / 200) = 411, 391 pixels for 200 rows
             // (with all 400 the same pixels would be rows 195 and 97).
             Case{false, 410, 199},
             Case{false, 215, 99},
             // Greedy: the editor's height counts, half of it: Floor(420 - 640 x 40 x 0.5 / 200)
             // = 356, 336 pixels.
             Case{true, 355, 199},
             Case{true, 188, 100},
         }) {
        memo->Options().FGreedyVerticalScroll = c.greedy;
        memo->AnnotationPanelBarClick(c.y, kBar);
        EXPECT_EQ(memo->CaretState().FCurY, c.line) << c.greedy << " " << c.y;
    }
}

// The rows spread over the bar between its margins; a bar with no room between them (60 pixels
// or less, or a scroll-bar share larger than the room) marks nothing and answers every click
// with the first row.
TEST_F(AnnotationBarTest, ABarWithNoRoomBetweenItsMarginsMarksNothing)
{
    struct Case {
        const char* what;
        int rows;
        int height;
        bool greedy;
    };
    for (const Case& c : {
             Case{"60 pixels: the margins meet", 40, 60, false},
             Case{"45 pixels: they overlap", 40, 45, false},
             // Greedy: Floor(120 - 40 - 640 x 40 x 0.5 / 200) = 16, above the top margin.
             Case{"the scroll bar's share", 200, 120, true},
         }) {
        SCOPED_TRACE(c.what);
        SetRowCount(c.rows);
        memo->ResizeScrollBars(false, 0);
        memo->Options().FGreedyVerticalScroll = c.greedy;
        memo->SetBookmark(3, 1);
        memo->SetTextCursor(2, 5, true);
        const TRect bar{0, 0, kWidth, c.height};
        zelvo::RecordingSurface surface(kWidth, c.height);
        surface.SetBrushColor(clBlack);
        surface.FillRect(bar);
        memo->AnnotationBarPaint(surface, bar, bar);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(surface.Pixel(x, y), Bk()) << x << "," << y;
        memo->AnnotationPanelBarClick(c.height / 2, bar);
        EXPECT_EQ(memo->CaretState().FCurY, 0);
        EXPECT_EQ(memo->CaretState().FCurX, 0);
    }
}

TEST_F(AnnotationBarTest, RedrawnRowsRepaintTheBarOnceThroughTheBackgroundThread)
{
    SetRowCount(40);
    memo->RedrawLine(3);
    memo->SetTextCursor(0, 20, true);
    memo->SetBookmark(30, 2);
    EXPECT_TRUE(memo->ThreadState().FUpdateAnnotationBar);
    EXPECT_EQ(host->AnnotationPanelPaints(), 0) << "nothing is painted at once";
    memo->SuspendThread(false);
    ASSERT_TRUE(
        zelvo::test::DrainUntil(host->ManualQueue(), [&] { return host->AnnotationPanelPaints() > 0; }));
    memo->SuspendThread(true);
    EXPECT_EQ(host->AnnotationPanelPaints(), 1);
    EXPECT_FALSE(memo->ThreadState().FUpdateAnnotationBar);

    // Without a panel a redraw asks for nothing.
    host->SetAnnotationPanel(false);
    memo->RedrawLine(3);
    memo->Invalidate();
    EXPECT_FALSE(memo->ThreadState().FUpdateAnnotationBar);
}

TEST_F(AnnotationBarTest, CompareModeColoursTheRowsByTheirDifference)
{
    SetRows({u"same", u"only left", u"old text", u"same again"});
    zelvo::HeadlessControlHost otherHost;
    otherHost.SetAnnotationPanel(true);
    otherHost.SetBoundsRect(host->BoundsRect());
    auto other = std::make_unique<TQXMemo>(otherHost);
    other->FontChanged();
    {
        TQXMemoStrings& lines = *other->Lines();
        other->SetLetRefresh(false);
        lines.Clear();
        for (const char16_t* row : {u"same", u"new text", u"same again", u"only right"})
            lines.Add(row);
        other->SetLetRefresh(true);
    }
    ASSERT_TRUE(zelvo::CompareDocuments(*memo, *other, {}));
    ASSERT_TRUE(memo->TextDiffMode());

    const TColor kinds[] = {clNone, RGBColor(170, 170, 255), RGBColor(255, 170, 170),
                            RGBColor(170, 255, 170)};
    std::vector<int> seen;
    for (TQXMemo* m : {static_cast<TQXMemo*>(memo.get()), other.get()}) {
        zelvo::RecordingSurface surface(kWidth, kHeight);
        m->AnnotationBarPaint(surface, kBar, kBar);
        const int rows = m->Lines()->Count();
        const double n = std::max(rows, m->VisibleRowMax());
        for (int row = 0; row < rows; ++row) {
            const int kind = m->Lines()->ReadLineAttribute(row).TextDiffKind;
            seen.push_back(kind);
            const TColor want = kind > 0 ? kinds[kind] : m->ViewState().FBkColor;
            // Across the whole width, and nothing of the normal marks (the caret row).
            for (int x : {0, kT, kWidth - 1})
                EXPECT_EQ(ColorText(surface.Pixel(x, Y(row, n))), ColorText(want))
                    << "row " << row << " x " << x;
        }
    }
    for (int kind : {1, 2, 3})
        EXPECT_NE(std::find(seen.begin(), seen.end(), kind), seen.end()) << "kind " << kind;
    zelvo::EndCompare(*memo);
}

} // namespace
