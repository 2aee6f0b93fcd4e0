// Mouse input through the control's mouse messages, as the host sends them: clicks, double
// and triple clicks, gutter presses, drags by chars, words and rows, the auto-scroll timer
// and the hover. The view: cells of 8 x 16 pixels, text from x = 33 (gutter 32, margin 1),
// 26 visible columns and 21 rows.
#include "MarkedMemo.h"

#include "textbuf/QXMemoStrings.h"

#include <string>
#include <vector>

namespace {

// Turns cells into client points and hands the messages straight to the control's WndProc. The
// checks compare Picture, which shows the caret as `|` and the selection in `[` `]`.
class MouseTest : public MarkedMemo {
protected:
    // Points are computed from these three numbers. Column 1 begins at 33 + 8 = 41 and XOf(1) is
    // 43: in the left half of the cell, so a click puts the caret before the character and not
    // after it.
    static constexpr int kTextLeft = 33;
    static constexpr int kCellW = 8;
    static constexpr int kCellH = 16;

    // The client point a little inside the left half of a character cell.
    static int XOf(int col) { return kTextLeft + col * kCellW + 2; }
    // The middle of a row: row 1 covers 16 to 31 and YOf(1) is 24.
    static int YOf(int row) { return row * kCellH + 8; }

    void Send(std::uint32_t msg, int x, int y, std::uintptr_t flags)
    {
        // MAKELPARAM keeps 16 bits of each coordinate, so a negative point such as (-30, -40)
        // depends on being read back as signed.
        TMessage m{msg, flags, MAKELPARAM(x, y), 0};
        memo->WndProc(m);
    }
    void PressAt(int x, int y, std::uintptr_t flags = 0) { Send(WM_LBUTTONDOWN, x, y, MK_LBUTTON | flags); }
    // By default the left button counts as held, which makes the move part of a drag. A hover has
    // to pass 0 for the flags.
    void MoveTo(int x, int y, std::uintptr_t flags = MK_LBUTTON) { Send(WM_MOUSEMOVE, x, y, flags); }
    // The flags of a release leave MK_LBUTTON out, as the button is already up by then; Shift or
    // Alt can still be added.
    void ReleaseAt(int x, int y, std::uintptr_t flags = 0) { Send(WM_LBUTTONUP, x, y, flags); }
    void Click(int col, int row, std::uintptr_t flags = 0)
    {
        PressAt(XOf(col), YOf(row), flags);
        ReleaseAt(XOf(col), YOf(row), flags);
    }
    // As the toolkit delivers it: press, release, press, the double click, and (unless the
    // button stays down) the release.
    // A fold from head to end (a region when bRegion), marked closed; its rows stay shown.
    void MarkClosedFold(int head, int end, bool bRegion)
    {
        TAttribute* h = memo->Lines()->GetLineAttribute(head);
        TAttribute* e = memo->Lines()->GetLineAttribute(end);
        // Head and end get one common fresh id, which is what ties the two rows together as a
        // single fold.
        h->NodeTopIdNr = e->NodeTopIdNr = memo->NextFoldId();
        if (bRegion) {
            h->SetRgn_Begin(true);
            h->SetRgn_Closed(true);
            e->SetRgn_End(true);
        } else {
            h->SetNodeHead(true);
            h->SetNodeClosed(true);
            e->SetNodeEnd(true);
        }
    }
    void DoubleClick(int col, int row, std::uintptr_t flags = 0, bool bRelease = true)
    {
        DoubleClickAt(XOf(col), YOf(row), flags, bRelease);
    }
    void DoubleClickAt(int x, int y, std::uintptr_t flags = 0, bool bRelease = true)
    {
        host.AdvanceTicks(1000); // a pause: no third click of an earlier double click
        PressAt(x, y, flags);
        ReleaseAt(x, y, flags);
        // The second press comes before the double-click message at the same point, so the control
        // sees an ordinary press first and must still end up with the double click's selection.
        // With bRelease false the button stays down, and moves that follow extend the selection.
        PressAt(x, y, flags);
        Send(WM_LBUTTONDBLCLK, x, y, MK_LBUTTON | flags);
        if (bRelease)
            ReleaseAt(x, y, flags);
    }
};

// --- double and triple clicks ---------------------------------------------------------------------

struct DoubleClickCase {
    const char* name;
    std::u16string_view text;
    // The clicked column, on row 0. `flags` holds the modifier keys of the whole click sequence.
    int col;
    std::uintptr_t flags;
    std::u16string_view expected;
};

TEST_F(MouseTest, DoubleClickSelectsWordsRunsAndSingleDelimiters)
{
    // The pictures load with the caret at column 0, away from the clicked cell. Column 7 in the
    // first case is the "e" of "beta", which covers columns 6 to 9. With Shift or Alt a hyphen
    // belongs to the word but a dot does not. Past the row's end nothing is selected and the caret
    // goes to the end.
    const DoubleClickCase cases[] = {
        {"word", u"|alpha beta gamma", 7, 0, u"alpha [beta|] gamma"},
        {"space run", u"|x   y", 2, 0, u"x[   |]y"},
        {"comma alone", u"|a, b", 1, 0, u"a[,|] b"},
        {"shift: dot splits", u"|foo.bar", 1, MK_SHIFT, u"[foo|].bar"},
        {"shift: hyphen joins", u"|foo-bar", 1, MK_SHIFT, u"[foo-bar|]"},
        {"alt: like shift", u"|foo-bar", 5, MK_ALT, u"[foo-bar|]"},
        {"past the row end: nothing", u"|ab", 5, 0, u"ab|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.text);
        DoubleClick(c.col, 0, c.flags);
        EXPECT_EQ(Picture(), c.expected);
    }
}

TEST_F(MouseTest, DoubleClickOnAHighlightedBraceSelectsThePair)
{
    // The brace highlighting keeps 1-based positions: '(' at 2, ')' at 7.
    for (const auto& [flags, expected] :
         {std::pair<std::uintptr_t, std::u16string_view>{0, u"f[(a, b)|] x"}, {MK_ALT, u"f([a, b|]) x"}}) {
        // Without a modifier the selection includes both braces, columns 1 to 7; with Alt it takes
        // just the text between them, columns 2 to 6.
        Load(u"|f(a, b) x");
        memo->SetMatchingBraces({{2, 0}, 1}, {{7, 0}, 1});
        DoubleClick(2, 0, flags);
        EXPECT_EQ(Picture(), expected);
    }
}

TEST_F(MouseTest, TripleClickSelectsTheRowWithItsBreakOnlyInTimeAndInPlace)
{
    Load(u"|alpha beta\ngamma");
    DoubleClick(7, 0);
    ASSERT_EQ(Picture(), u"alpha [beta|]\ngamma");
    // 200 ticks later and on the same cell, the click still counts as the third. The row is
    // selected with its break, so the caret ends at the start of the next row.
    host.AdvanceTicks(200);
    Click(7, 0);
    EXPECT_EQ(Picture(), u"[alpha beta\n|]gamma");

    DoubleClick(7, 0);
    // DoubleClick has its own pause at the beginning, so the selection is made afresh. After 600
    // ticks the next click is an ordinary one and puts the caret at column 7.
    host.AdvanceTicks(600); // past the double-click time
    Click(7, 0);
    EXPECT_EQ(Picture(), u"alpha b|eta\ngamma");

    DoubleClick(7, 0);
    // No time has passed here, so it is the changed place alone that makes this an ordinary click.
    Click(2, 1); // elsewhere
    EXPECT_EQ(Picture(), u"alpha beta\nga|mma");

    // With the option off, a third click in time and in place just puts the caret there.
    memo->Options().FTripleClickToSelectLine = false;
    DoubleClick(7, 0);
    Click(7, 0);
    EXPECT_EQ(Picture(), u"alpha b|eta\ngamma");
}

// After a double click with the button still down, the word stays selected and the moves
// extend it word by word.
TEST_F(MouseTest, DoubleClickDragExtendsByWordsAndReturnsToTheWord)
{
    Load(u"|alpha beta gamma, delta");
    // The button is left down, so the moves below continue the double click.
    DoubleClick(7, 0, 0, false);
    EXPECT_EQ(Picture(), u"alpha [beta|] gamma, delta");
    EXPECT_TRUE(memo->InputState().FLeftButtonDown);
    EXPECT_TRUE(memo->InputState().FDoubleClick);

    // Right into gamma, back into beta, left into alpha (the anchor is then the word's end).
    const std::pair<int, std::u16string_view> steps[] = {{13, u"alpha [beta gamma|], delta"},
                                                         {8, u"alpha [beta|] gamma, delta"},
                                                         {2, u"|[alpha beta] gamma, delta"}};
    for (const auto& [col, expected] : steps) {
        MoveTo(XOf(col), YOf(0));
        EXPECT_EQ(Picture(), expected) << col;
    }
    // The release ends the word-wise mode without changing the selection.
    ReleaseAt(XOf(2), YOf(0));
    EXPECT_FALSE(memo->InputState().FDoubleClick);
    EXPECT_EQ(Picture(), u"|[alpha beta] gamma, delta");
}

TEST_F(MouseTest, WordDragTakesARunOfDelimitersWhole)
{
    Load(u"|ab), cd");
    DoubleClick(5, 0, 0, false);
    ASSERT_EQ(Picture(), u"ab), [cd|]");
    // Column 3 is the comma. The run ")", "," and space covers columns 2 to 4, so the selection
    // extends to 2, where the run begins, and does not stop at 3.
    MoveTo(XOf(3), YOf(0));
    EXPECT_EQ(Picture(), u"ab|[), cd]") << "never between ) and ,";
}

TEST_F(MouseTest, WordDragStopsAtTheNextRowsTextPastTrailingBlanks)
{
    Load(u"|ab cd   \n  ef gh\nxy");
    DoubleClick(0, 0, 0, false);
    // The row is eight characters long and ends in three blanks. The move to column 8 carries the
    // selection over those blanks, the break and the next row's indent, up to column 2 in front of
    // "ef".
    MoveTo(XOf(8), YOf(0));
    EXPECT_EQ(Picture(), u"[ab cd   \n  |]ef gh\nxy");
    ReleaseAt(XOf(8), YOf(0));

    Load(u"|ab cd\nef");
    DoubleClick(0, 0, 0, false);
    // Column 9 lies past the five characters of "ab cd". There are no trailing blanks to run over,
    // so the selection stops at column 5 and leaves the break out.
    MoveTo(XOf(9), YOf(0));
    EXPECT_EQ(Picture(), u"[ab cd|]\nef") << "without trailing blanks the row end";
}

// --- presses --------------------------------------------------------------------------------------

TEST_F(MouseTest, ClicksPlaceTheCaretShiftExtendsAltShiftStartsAColumnBlock)
{
    Load(u"abc|def\nabcdef\nabcdef");
    Click(1, 1);
    EXPECT_EQ(Picture(), u"abcdef\na|bcdef\nabcdef");
    // Shift keeps the caret's old place, column 1 of row 1, as the anchor and moves the other end
    // to the click.
    Click(4, 2, MK_SHIFT);
    EXPECT_EQ(Picture(), u"abcdef\na[bcdef\nabcd|]ef");

    Load(u"a|bcdef\nabcdef\nabcdef");
    // The old caret at column 1 of row 0 becomes one corner of the block and the pressed cell the
    // other. FColumnModeRelease marks the mode as temporary, to be ended by a later release.
    PressAt(XOf(4), YOf(2), MK_SHIFT | MK_ALT);
    EXPECT_TRUE(memo->CaretState().FColumnMode);
    EXPECT_TRUE(memo->CaretState().FColumnModeRelease);
    EXPECT_EQ((TPoint{memo->CaretState().FSelStartX, memo->CaretState().FSelStartY}), (TPoint{1, 0}));
    EXPECT_EQ((TPoint{memo->CaretState().FSelEndX, memo->CaretState().FSelEndY}), (TPoint{4, 2}));
    ReleaseAt(XOf(4), YOf(2), MK_SHIFT | MK_ALT);
    EXPECT_TRUE(memo->CaretState().FColumnMode) << "a release with Alt keeps the block";
    // Shift without Alt on the press, and no flags on the release: it is the state of Alt at the
    // release that decides whether the temporary mode ends.
    PressAt(XOf(5), YOf(2), MK_SHIFT);
    ReleaseAt(XOf(5), YOf(2));
    EXPECT_FALSE(memo->CaretState().FColumnMode) << "the next release without Alt ends the temporary mode";
}

TEST_F(MouseTest, PressOnTheSelectionStartsATextDragOnlyWhenMoved)
{
    Load(u"ab[cde|]fg");
    int drags = 0;
    memo->Events().OnStartDrag = [&](TObject*, TObject*&) { ++drags; };
    // A press inside the selection could be the start of a drag, so the caret may move only once
    // the button comes up without one.
    Click(3, 0);
    EXPECT_EQ(Picture(), u"abc|defg") << "a press and release places the caret";
    EXPECT_EQ(drags, 0);

    Load(u"ab[cde|]fg");
    PressAt(XOf(3), YOf(0));
    // Three pixels stay within the threshold, so the press could still turn out to be a plain
    // click.
    MoveTo(XOf(3) + 3, YOf(0));
    EXPECT_EQ(drags, 0) << "within the drag threshold";
    // Two columns are 16 pixels, enough to start the drag. The event comes once and the selection
    // is kept, as it is the text being dragged.
    MoveTo(XOf(5), YOf(0));
    EXPECT_EQ(drags, 1);
    EXPECT_TRUE(memo->CaretState().FSelectionDrag);
    EXPECT_EQ(Picture(), u"ab[cde|]fg") << "the dragged text stays selected";
}

// With dragging switched off the selection is no handle: a press on it places the caret and
// a drag from there selects, moving nothing; the pointer over it stays the I-beam.
TEST_F(MouseTest, WithTextDraggingOffAPressOnTheSelectionStartsASelection)
{
    Load(u"ab[cde|]fg");
    memo->Options().FAllowDragText = false;
    int drags = 0;
    memo->Events().OnStartDrag = [&](TObject*, TObject*&) { ++drags; };
    // A hover with no button held. The cell lies inside the selection, where the pointer would be
    // an arrow if dragging were on.
    MoveTo(XOf(3), YOf(0), 0);
    EXPECT_EQ(memo->Cursor(), zelvo::CursorShape::IBeam);
    // The press at column 3 becomes the new anchor, so dragging to column 6 selects "def" and
    // drops the old selection of "cde".
    PressAt(XOf(3), YOf(0));
    MoveTo(XOf(6), YOf(0));
    ReleaseAt(XOf(6), YOf(0));
    EXPECT_EQ(drags, 0);
    EXPECT_FALSE(memo->CaretState().FSelectionDrag);
    EXPECT_EQ(Picture(), u"abc[def|]g") << "the drag selected from the press; the text stayed";
}

TEST_F(MouseTest, RightClickMovesTheCaretOutsideTheSelectionAndKeepsItInside)
{
    Load(u"ab[cde|]fg");
    // Column 4 lies inside the selected columns 2 to 4, so the selection stays for a command to
    // act on. Column 1 below is outside, so the caret goes there and the selection is dropped.
    Send(WM_RBUTTONDOWN, XOf(4), YOf(0), MK_RBUTTON);
    Send(WM_RBUTTONUP, XOf(4), YOf(0), 0);
    EXPECT_EQ(Picture(), u"ab[cde|]fg");
    Send(WM_RBUTTONDOWN, XOf(1), YOf(0), MK_RBUTTON);
    Send(WM_RBUTTONUP, XOf(1), YOf(0), 0);
    EXPECT_EQ(Picture(), u"a|bcdefg");
}

TEST_F(MouseTest, CtrlClicksAddAndRemoveCursorsAPlainClickLeavesTheMode)
{
    Load(u"a|bc\ndef");
    memo->Options().FAllowMultiEditMode = true;
    Click(2, 1, MK_CONTROL);
    ASSERT_EQ(memo->CaretState().FMultiCursorList.size(), 2u) << "the old caret first, then the click";
    EXPECT_EQ(memo->CaretState().FMultiCursorList[0].aCurX, 1);
    EXPECT_EQ(
        (TPoint{memo->CaretState().FMultiCursorList[1].aCurX, memo->CaretState().FMultiCursorList[1].aCurY}),
        (TPoint{2, 1}));
    EXPECT_TRUE(memo->CaretState().FMultiEditMode);
    // While there are several cursors the host's own caret is hidden and the multi-cursor timer
    // runs.
    EXPECT_FALSE(host.GetCaret().Visible());
    EXPECT_TRUE(memo->Timers().FMultiCursorTimer->Enabled());

    // The click takes its own cursor off the list and the first one remains. The plain click after
    // it empties the list and ends the mode.
    Click(2, 1, MK_CONTROL);
    EXPECT_EQ(memo->CaretState().FMultiCursorList.size(), 1u) << "a second Ctrl+click on a cursor removes it";
    Click(0, 0);
    EXPECT_FALSE(memo->CaretState().FMultiEditMode);
    EXPECT_TRUE(memo->CaretState().FMultiCursorList.empty());

    // With the option off, Ctrl makes no difference to where the caret goes: the click moves the
    // one caret and no list is built.
    memo->Options().FAllowMultiEditMode = false;
    Click(2, 1, MK_CONTROL);
    EXPECT_TRUE(memo->CaretState().FMultiCursorList.empty()) << "only with multi-cursor editing allowed";
    EXPECT_EQ(Picture(), u"abc\nde|f");
}

TEST_F(MouseTest, APressOnTheRulerSetsTheRightMarginAndGoesOn)
{
    Load(u"|abcdef\nabc");
    memo->SetShowRuler(true);
    // The point is at x = 115, and (115 - 33) / 8 gives column 10. The same press counts as one on
    // row 0, where column 10 is cut to the row's six characters.
    PressAt(kTextLeft + 10 * kCellW + 2, 5);
    ReleaseAt(kTextLeft + 10 * kCellW + 2, 5);
    EXPECT_EQ(memo->TextHostState().FRightMargin, 10);
    EXPECT_EQ(Picture(), u"abcdef|\nabc") << "the press also places the caret on the top row";

    memo->SetWordwrapField(true);
    // Column 3 would make a margin too narrow to wrap at, so it is raised to 16; the press also
    // turns on wrapping at that margin.
    PressAt(kTextLeft + 3 * kCellW, 5);
    EXPECT_EQ(memo->TextHostState().FRightMargin, 16) << "at least 16 with word wrap";
    EXPECT_TRUE(memo->TextHostState().FWrapAtRightMargin);
}

// --- the gutter -----------------------------------------------------------------------------------

TEST_F(MouseTest, GutterPressSelectsRowsAndDragExtendsByRows)
{
    Load(u"|a\nbb\nc\ndd");
    // x = 5 lies in the gutter. The selection runs from the row's start to the start of the next
    // one, so it includes the break.
    PressAt(5, YOf(1));
    EXPECT_EQ(Picture(), u"a\n[bb\n|]c\ndd");
    MoveTo(5, YOf(2));
    EXPECT_EQ(Picture(), u"a\n[bb\nc\n|]dd");
    // The anchor changes to the end of the text of row 1, so the pressed row stays selected while
    // the caret moves up to the start of row 0. Its break is no longer part of the selection.
    MoveTo(5, YOf(0));
    EXPECT_EQ(Picture(), u"|[a\nbb]\nc\ndd") << "upwards the clicked row keeps its text";
    ReleaseAt(5, YOf(0));
    EXPECT_FALSE(memo->InputState().FGutterSelection);

    PressAt(5, YOf(3));
    ReleaseAt(5, YOf(3));
    EXPECT_EQ(Picture(), u"a\nbb\nc\n[dd|]") << "the last row has no break";

    // This click selects row 0 and sets the anchor at its start. The press with Shift then takes
    // whole rows down to row 2 with its break, so the caret ends at the start of row 3.
    PressAt(5, YOf(0));
    ReleaseAt(5, YOf(0));
    PressAt(5, YOf(2), MK_SHIFT);
    ReleaseAt(5, YOf(2), MK_SHIFT);
    EXPECT_EQ(Picture(), u"[a\nbb\nc\n|]dd") << "Shift extends by rows";
}

TEST_F(MouseTest, AltGutterClickTogglesTheLineMark)
{
    Load(u"|a\nb");
    PressAt(5, YOf(1), MK_ALT);
    ReleaseAt(5, YOf(1), MK_ALT);
    EXPECT_TRUE(memo->Lines()->GetLineAttribute(1)->Linemark());
    EXPECT_EQ(memo->CurY(), 1);
    EXPECT_FALSE(memo->SelectionExists());
    // The mark goes away on the press already, before any release.
    PressAt(5, YOf(1), MK_ALT);
    EXPECT_FALSE(memo->Lines()->GetLineAttribute(1)->Linemark());
}

TEST_F(MouseTest, PressOnAFoldSquareTogglesTheFold)
{
    // A node on rows 0-2 and a region on rows 3-4, both marked closed; their rows stay shown
    // so that the squares stand on the rows they head.
    Load(u"|head\n x\n y\nregion\n z");
    memo->Options().FAllowNodes = true;
    auto& lines = *memo->Lines();
    MarkClosedFold(0, 2, false);
    MarkClosedFold(3, 4, true);

    // With a gutter of 32 and a cell height of 16 this is x = 22, inside the square; x = 5 lies to
    // the left of it.
    const int square = memo->ViewState().FGutterWidth - kCellH + 2 + 4;
    // The queries answer with the row that holds the square, or -1 when the point is not on one.
    EXPECT_EQ(memo->NodeMarkAt(square, YOf(0)), 0);
    EXPECT_EQ(memo->NodeMarkAt(5, YOf(0)), -1) << "the band left of the square";
    EXPECT_EQ(memo->RegionMarkAt(square, YOf(3)), 3);
    EXPECT_EQ(memo->GutterLineAt(5, YOf(3)), 3);

    PressAt(square, YOf(0));
    ReleaseAt(square, YOf(0));
    EXPECT_FALSE(lines.GetLineAttribute(0)->NodeClosed());
    EXPECT_FALSE(memo->SelectionExists()) << "a square press selects nothing";
    // A press of the right button opens the region just as the left one opened the node.
    Send(WM_RBUTTONDOWN, square, YOf(3), MK_RBUTTON);
    EXPECT_FALSE(lines.GetLineAttribute(3)->Rgn_Closed());
}

// A closed fold shows "{...}" 20 pixels past its head's text; a double click on it opens the
// fold and does nothing else.
TEST_F(MouseTest, DoubleClickOnTheMarkAfterAClosedHeadOpensItsFold)
{
    struct Case {
        const char* name;
        int dx;  // from the mark's left edge; kOnF: on the "f" of the head instead
        int row; // the shown row: 0 the function's head, 1 the region's begin
        bool nodeOpen, regionOpen;
        std::u16string_view selected;
    };
    // Far from every real offset in the table, which run from -2 to 40, so it cannot be taken for
    // a distance from the mark.
    constexpr int kOnF = -1000;
    const int w = 5 * kCellW; // "{...}" on the recording cells
    const Case cases[] = {
        {"just inside the mark", 1, 0, true, false, u""},
        {"at its right edge", w, 0, true, false, u""},
        {"just before it", -2, 0, false, false, u""},
        {"on the head's text", kOnF, 0, false, false, u"f"},
        {"on a closed region's mark", 1, 1, false, true, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(u"|int f() {\n    return 1;\n}\n// region\nint g;\n// end");
        memo->Options().FAllowNodes = true;
        auto& lines = *memo->Lines();
        // Marks the fold closed and also hides its rows, from the one after the head to the end.
        // With both folds closed the view shows row 0 and then row 3, which is why shown row 1 is
        // the region's begin.
        const auto close = [&](int head, int end, bool region) {
            MarkClosedFold(head, end, region);
            for (int row = head + 1; row <= end; ++row)
                memo->SetHiddenLine(row, true);
        };
        close(0, 2, false);
        close(3, 5, true);
        // Turns the shown row into the document's row, as the width of the head's text must be
        // measured on the right line.
        const int head = c.row == 0 ? 0 : 3;
        // The head's text width, the gutter and the scroll: the mark's left edge once the
        // first paint has taken the left margin away (here it is one pixel further right).
        const int x0 = memo->TextLength(head, lines.GetLineLength(head), false, false) +
                       memo->ViewState().FGutterWidth - memo->ScrollState().FLeftCol * kCellW + 20;
        // Column 4 in "int f() {" is the "f", so that case tests an ordinary double click on a
        // closed head: it selects the word and leaves the fold closed.
        DoubleClickAt(c.dx == kOnF ? XOf(4) : x0 + c.dx, YOf(c.row));
        // Both folds are checked in each case, by flag and by hidden rows, so opening the wrong
        // one, or both, would be noticed. The selection stays empty unless the click was on the
        // text.
        EXPECT_EQ(lines.GetLineAttribute(0)->NodeClosed(), !c.nodeOpen);
        EXPECT_EQ(lines.GetHiddenLine(1), !c.nodeOpen);
        EXPECT_EQ(lines.GetLineAttribute(3)->Rgn_Closed(), !c.regionOpen);
        EXPECT_EQ(lines.GetHiddenLine(4), !c.regionOpen);
        EXPECT_EQ(memo->Selection(), c.selected);
    }
}

// --- drags and auto-scroll ------------------------------------------------------------------------

TEST_F(MouseTest, CharDragFollowsTheMouseBeyondATwoPixelThreshold)
{
    Load(u"|abcdef\nabcdef\nabc");
    PressAt(XOf(1), YOf(0));
    // Two pixels in both directions at once are still ignored: the stored mouse position remains
    // that of the press.
    MoveTo(XOf(1) + 2, YOf(0) + 2);
    EXPECT_EQ(memo->InputState().FX, XOf(1)) << "1 or 2 pixels are not acted on";
    MoveTo(XOf(1), YOf(0) + 3);
    EXPECT_EQ(memo->InputState().FY, YOf(0) + 3) << "3 pixels are";
    MoveTo(XOf(4), YOf(1));
    EXPECT_EQ(Picture(), u"a[bcdef\nabcd|]ef\nabc");
    // The row has three characters, so column 9 is cut to 3 while the anchor stays at column 1 of
    // row 0.
    MoveTo(XOf(9), YOf(2));
    EXPECT_EQ(Picture(), u"a[bcdef\nabcdef\nabc|]") << "capped at the row's end";
    // The release clears the button's state and stops the scroll timer, so no tick can extend the
    // selection afterwards.
    ReleaseAt(XOf(9), YOf(2));
    EXPECT_FALSE(memo->InputState().FLeftButtonDown);
    EXPECT_FALSE(memo->InputState().FScrollTimer->Enabled());
}

// Above and left of the first row there is nothing to scroll to: every kind of drag ends
// at the document's start.
TEST_F(MouseTest, DragsAboveTheFirstRowEndAtTheStart)
{
    // Kind 0 drags by characters, 1 by words after a double click held down, and 2 by whole rows
    // from the gutter.
    for (const int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        Load(u"ab cd\nef gh");
        if (kind == 0)
            PressAt(XOf(4), YOf(1));
        else if (kind == 1)
            DoubleClick(4, 1, 0, false);
        else
            PressAt(5, YOf(1));
        MoveTo(-30, -40);
        // Fire runs a timer tick by hand, so the test need not wait. With the view already at the
        // top, the tick must not take the caret or the top line below 0.
        memo->InputState().FScrollTimer->Fire();
        EXPECT_EQ((TPoint{memo->CurX(), memo->CurY()}), (TPoint{0, 0}));
        EXPECT_EQ(memo->ScrollState().FTopLine, 0);
        ReleaseAt(-30, -40);
    }
}

TEST_F(MouseTest, AltDragMakesATemporaryColumnBlock)
{
    Load(u"|abcdef\nabcdef");
    PressAt(XOf(1), YOf(0));
    // Alt is added during the drag, not at the press, and that is enough to turn the selection
    // into a block. The release without Alt ends the column mode.
    MoveTo(XOf(3), YOf(1), MK_LBUTTON | MK_ALT);
    EXPECT_TRUE(memo->CaretState().FColumnMode);
    EXPECT_EQ((TPoint{memo->CaretState().FSelEndX, memo->CaretState().FSelEndY}), (TPoint{3, 1}));
    ReleaseAt(XOf(3), YOf(1));
    EXPECT_FALSE(memo->CaretState().FColumnMode);
}

// Loads 60 rows of 40 characters. The view holds 21 rows of 26 columns, so the document can scroll
// both down and to the right.
class AutoScrollTest : public MouseTest {
protected:
    AutoScrollTest()
    {
        std::u16string rows;
        for (int i = 0; i < 60; ++i)
            rows += (i ? u"\n" : u"|") + std::u16string(40, u'x');
        // Loading in the constructor works because the base classes are constructed first, so the
        // memo already exists.
        Load(rows);
    }
};

// One case of an auto-scroll: how far outside the mouse is, how far one tick moves the caret, and
// the timer interval that the tick sets. The test for the right edge uses the first field for
// pixels instead of rows.
struct ScrollCase {
    int rowsBelow; // mouse rows below the last visible row (20)
    int step;
    int interval;
};

TEST_F(AutoScrollTest, RowsBelowTheViewSetStepAndInterval)
{
    // The further out the mouse, the bigger the step and the shorter the interval: one row at 100,
    // then two at 80, then four at 40. Four rows out reaches the limit, and seven rows give the
    // same.
    const ScrollCase cases[] = {{1, 1, 100}, {2, 1, 100}, {3, 2, 80}, {4, 4, 40}, {7, 4, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rowsBelow);
        // Each case has to start from the same view, because the tick of the one before has
        // scrolled it. Row 20 is the last of the 21 visible rows.
        memo->SetTopLine(0);
        memo->SetTextCursor(0, 20, true);
        PressAt(XOf(2), YOf(20));
        // One row below means y = 21 * 16 + 8 = 344, just past the 336 pixels that the rows take
        // up.
        MoveTo(XOf(2), YOf(20 + c.rowsBelow));
        EXPECT_TRUE(memo->InputState().FScrollTimer->Enabled());
        EXPECT_EQ(memo->InputState().FScrollTimer->Interval(), 50)
            << "the press's interval until the first tick";
        EXPECT_EQ(memo->CurY(), 20) << "outside the view only the timer moves the caret";
        // The tick both moves the caret and chooses the next interval. For three rows below, the
        // caret goes from 20 to 22 and the interval from 50 to 80.
        memo->InputState().FScrollTimer->Fire();
        EXPECT_EQ(memo->CurY(), 20 + c.step);
        EXPECT_EQ(memo->InputState().FScrollTimer->Interval(), c.interval);
        EXPECT_EQ(memo->InputState().FTimerInterval, c.interval);
        EXPECT_GT(memo->ScrollState().FTopLine, 0) << "the caret is kept in view";
        EXPECT_EQ(memo->CaretState().FSelEndY, memo->CurY()) << "the selection follows";
        ReleaseAt(XOf(2), YOf(20 + c.rowsBelow));
        EXPECT_FALSE(memo->InputState().FScrollTimer->Enabled());
    }
}

TEST_F(AutoScrollTest, PixelsRightOfTheTextSetStepAndInterval)
{
    // 33 + 26 * 8 = 241. The mouse goes this far plus the pixels of the case.
    const int right = kTextLeft + 26 * kCellW; // the view's right edge, client pixels
    const ScrollCase cases[] = {{10, 1, 20}, {25, 2, 40}, {45, 4, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rowsBelow);
        // Sideways scrolling from the previous case is undone first, since the expected column is
        // counted from an unscrolled view.
        memo->SetLeftCol(0);
        memo->SetTextCursor(20, 0, true);
        PressAt(XOf(20), YOf(0));
        MoveTo(right + c.rowsBelow, YOf(0));
        memo->InputState().FScrollTimer->Fire();
        // The caret goes to column 26 plus the step, whatever column the press was on: 27 for ten
        // pixels and 30 for 45. Unlike the rows, the interval is shortest for the smallest
        // distance.
        EXPECT_EQ(memo->CurX(), 26 + c.step) << "the step-th column past the right edge";
        EXPECT_EQ(memo->InputState().FScrollTimer->Interval(), c.interval);
        EXPECT_GT(memo->ScrollState().FLeftCol, 0);
        ReleaseAt(right + c.rowsBelow, YOf(0));
    }
}

TEST_F(AutoScrollTest, TimerStopsWhenTheMouseComesBackAndAfterTheRelease)
{
    PressAt(XOf(2), YOf(10));
    MoveTo(XOf(2), YOf(25));
    EXPECT_TRUE(memo->InputState().FScrollTimer->Enabled());
    // Row 12 is back inside the view, so ordinary moves place the caret again and the timer has to
    // stop. The tick fired after the release stands for one that was already on its way.
    MoveTo(XOf(3), YOf(12));
    EXPECT_FALSE(memo->InputState().FScrollTimer->Enabled());
    ReleaseAt(XOf(3), YOf(12));
    memo->InputState().FScrollTimer->Fire();
    EXPECT_EQ(memo->CurY(), 12) << "a late tick after the release does nothing";
}

// --- hover ----------------------------------------------------------------------------------------

TEST_F(MouseTest, HoverPointerShapes)
{
    Load(u"ab[cde|]fg\nxyz");
    MoveTo(XOf(3), YOf(0), 0);
    EXPECT_EQ(memo->Cursor(), zelvo::CursorShape::Arrow) << "over the selection";
    MoveTo(XOf(1), YOf(1), 0);
    EXPECT_EQ(memo->Cursor(), zelvo::CursorShape::IBeam) << "over text";
    MoveTo(XOf(1), YOf(5), 0);
    EXPECT_EQ(memo->Cursor(), zelvo::CursorShape::IBeam) << "below the rows";

    Load(u"|alpha beta");
    // The button stays down over a word that is now selected. A hover there would show the arrow,
    // but a drag in progress comes first.
    DoubleClick(7, 0, 0, false);
    MoveTo(XOf(8), YOf(0) + 4);
    EXPECT_EQ(memo->Cursor(), zelvo::CursorShape::IBeam) << "a word-wise drag keeps the I-beam";
}

TEST_F(MouseTest, AMoveShowsAnAutoHiddenVerticalBarAgain)
{
    std::u16string rows = u"|abc";
    for (int i = 0; i < 100; ++i)
        rows += u"\nabc";
    Load(rows); // longer than the page: the bar may show
    memo->SetAutoHideVertScrollBar(true);
    memo->SetHasLoaded(true);
    memo->ResizeScrollBars(false, 0);
    ASSERT_TRUE(memo->ScrollState().FCanShowVScrollbar);
    // Hidden by hand, as if the hide timer had run out, so that the move below has something to
    // bring back.
    memo->ScrollState().sbVert->SetVisible(false);
    MoveTo(XOf(1), YOf(0), 0);
    EXPECT_TRUE(memo->ScrollState().sbVert->Visible());
    EXPECT_TRUE(memo->ScrollState().FScrollVTimerOff->Enabled()) << "its hide timer runs again";
}

TEST_F(MouseTest, HoverOverACollapsedFoldsMarkShowsItsHint)
{
    Load(u"|head\n x\nopen\n y");
    auto& lines = *memo->Lines();
    // The flags are set one by one on the rows, and the row inside the fold is hidden separately,
    // since marking a head as closed does not hide its rows here.
    lines.GetLineAttribute(0)->SetNodeHead(true);
    lines.GetLineAttribute(0)->SetNodeClosed(true);
    lines.SetHiddenLine(1, true);
    lines.GetLineAttribute(2)->SetNodeHead(true);
    // Gives -1 when no hint is visible, so one comparison checks both that the hint shows and
    // which row it belongs to.
    const auto hintRow = [&] {
        const auto& hint = memo->FoldState().FFoldHint;
        return hint.Visible ? hint.Row : -1;
    };

    MoveTo(25, YOf(0), 0);
    EXPECT_EQ(memo->FoldMarkUnderMouse(), 0);
    EXPECT_EQ(hintRow(), 0);
    MoveTo(XOf(2), YOf(0), 0);
    EXPECT_EQ(hintRow(), -1) << "over the text the hint hides";
    MoveTo(5, YOf(0), 0);
    EXPECT_EQ(hintRow(), 0) << "the band left of the mark counts";
    MoveTo(25, YOf(2), 0);
    EXPECT_EQ(hintRow(), -1) << "an open fold has no hint";
    MoveTo(25, YOf(0), 0);
    ASSERT_EQ(hintRow(), 0);
    Send(CM_MOUSELEAVE, 0, 0, 0);
    EXPECT_EQ(hintRow(), -1) << "the pointer left the control: no move comes to hide it";
    memo->Options().FAllowFoldHint = false;
    // Four pixels lower is a different point on the same row, so the move is a new one and only
    // the option keeps the hint away.
    MoveTo(25, YOf(0) + 4, 0);
    EXPECT_EQ(hintRow(), -1);
}

// --- links ----------------------------------------------------------------------------------------

TEST_F(MouseTest, CtrlClickOnALinkHandsItOverInsteadOfAddingACaret)
{
    Load(u"|go http://a.b, plain");
    memo->Options().FAllowMultiEditMode = true;
    memo->SetAllowURLClick(true);
    std::vector<std::u16string> clicked;
    // Column 5 lies inside the link, which covers columns 3 to 12. With no handler to take the
    // link, Ctrl+click does what it does on plain text.
    Click(5, 0, MK_CONTROL);
    EXPECT_EQ(memo->CaretState().FMultiEditMode, true) << "no handler: a caret is added";
    Click(0, 0);
    memo->Events().OnURLClick = [&](TObject*, const std::u16string& URL) { clicked.push_back(URL); };
    Click(5, 0, MK_CONTROL);
    // The comma right after the address is not part of it. As the link was handed over, the click
    // must not add a caret as well.
    EXPECT_EQ(clicked, (std::vector<std::u16string>{u"http://a.b"}));
    EXPECT_EQ(memo->CaretState().FMultiEditMode, false);
    EXPECT_EQ(memo->CaretState().FMultiCursorList.empty(), true);
    Click(17, 0, MK_CONTROL);
    EXPECT_EQ(clicked.size(), 1u) << "plain text";
    EXPECT_EQ(memo->CaretState().FMultiEditMode, true);
}

TEST_F(MouseTest, TheHandShowsOverALinkOutsideTheSelection)
{
    Load(u"a http://b c [http://d|] e");
    memo->SetAllowURLClick(true);
    // The first link covers columns 2 to 9, column 10 is the blank after it, and column 15 is in
    // the second link, which is selected. There the arrow of the selection wins over the hand.
    MoveTo(XOf(4), YOf(0), 0);
    EXPECT_EQ(memo->Cursor(), zelvo::CursorShape::HandPoint);
    MoveTo(XOf(10), YOf(0), 0);
    EXPECT_EQ(memo->Cursor(), zelvo::CursorShape::IBeam) << "between the links";
    MoveTo(XOf(15), YOf(0), 0);
    EXPECT_EQ(memo->Cursor(), zelvo::CursorShape::Arrow) << "a link inside the selection";
    memo->SetAllowURLClick(false);
    MoveTo(XOf(4), YOf(0), 0);
    EXPECT_EQ(memo->Cursor(), zelvo::CursorShape::IBeam) << "links off";
}

TEST_F(MouseTest, IsWordAtMouseCursorLooksAtTheCharUnderThePointer)
{
    Load(u"ab c\t\nx");
    struct Case {
        const char* name;
        int x, y;
        bool word;
    };
    // The second case is at x = 47, in the right half of "b", which covers 41 to 48. Rounded as
    // for a caret it would give column 2, the space, and answer false; the question is about the
    // character under the pointer, so it is true.
    const std::vector<Case> cases = {
        {"on a letter", XOf(0), YOf(0), true},
        {"the right half of a letter", kTextLeft + kCellW + kCellW - 2, YOf(0), true},
        {"on a space", XOf(2), YOf(0), false},
        {"on a TAB", XOf(4), YOf(0), false},
        {"past the row's end", XOf(9), YOf(1), false},
        {"below the last row: the last row", XOf(0), YOf(9), true},
        {"left of the text", 4, YOf(0), false},
    };
    for (const Case& c : cases) {
        // A hover comes before each query, because the query takes no point and goes by where the
        // mouse was last.
        MoveTo(c.x, c.y, 0);
        EXPECT_EQ(memo->IsWordAtMouseCursor(), c.word) << c.name;
    }
}

// --- the primary selection ------------------------------------------------------------------------

// Where the window system keeps a primary selection, a selection is offered as it when its
// gesture ends (never while the button is held), once for each new selection; a click that
// takes the selection away leaves the offered text there, as other programs do.
TEST_F(MouseTest, ASelectionIsOfferedAsThePrimarySelectionWhenItsGestureEnds)
{
    host.SetHasPrimarySelection(true);
    Load(u"|alpha beta\ngamma");
    DoubleClick(7, 0);
    EXPECT_EQ(host.PrimarySelectionText(), u"beta");
    // Offers are compared with this count, so those made while setting up do not matter.
    const int offers = host.PrimaryOffers();

    PressAt(XOf(3), YOf(0));
    MoveTo(XOf(2), YOf(1));
    EXPECT_EQ(host.PrimaryOffers(), offers);
    ReleaseAt(XOf(2), YOf(1));
    // The offered text separates rows with a carriage return and a line feed, whereas the picture
    // shows a plain `\n`.
    EXPECT_EQ(host.PrimarySelectionText(), u"ha beta\r\nga");
    EXPECT_EQ(host.PrimaryOffers(), offers + 1);

    // A key released with nothing new selected offers nothing again.
    TMessage up{WM_KEYUP, VK_SHIFT, 0, 0};
    memo->WndProc(up);
    EXPECT_EQ(host.PrimaryOffers(), offers + 1);

    // The click does take the selection away in the editor, but the text offered earlier is still
    // there.
    Click(0, 1);
    EXPECT_EQ(Picture(), u"alpha beta\n|gamma");
    EXPECT_EQ(host.PrimarySelectionText(), u"ha beta\r\nga");

    // Selected by the keys: offered when the key is released.
    memo->Options().FProcessShortcuts = true;
    // Shift is not part of a key message, so it is set in the host's key state before End is sent
    // and taken back before the key-up message. The caret is at the start of "gamma" from the
    // click above.
    host.PressKey(VK_SHIFT);
    TMessage end{WM_KEYDOWN, VK_END, 0, 0};
    memo->WndProc(end);
    host.ReleaseKey(VK_SHIFT);
    memo->WndProc(up);
    EXPECT_EQ(Picture(), u"alpha beta\n[gamma|]");
    EXPECT_EQ(host.PrimarySelectionText(), u"gamma");
}

// A middle click pastes the primary selection where it is clicked, as a paste that one undo
// takes back; over this editor's own selection it leaves that text alone. Read-only text and
// a platform without a primary selection take nothing.
TEST_F(MouseTest, AMiddleClickPastesThePrimarySelectionAtTheClick)
{
    struct Case {
        const char* name;
        bool primary;
        bool readOnly;
        std::u16string_view before;
        std::u16string offered;
        std::u16string_view after;
    };
    // The click is at column 5, on the "w" of "two", so "X" goes in between "t" and "w". The
    // carriage return and line feed of the second case become one row break. In the third case the
    // paste goes to the click and does not replace the selected "one".
    const Case cases[] = {
        {"at the click", true, false, u"|one two", u"X", u"one tX|wo"},
        {"lines", true, false, u"|one two", u"A\r\nB", u"one tA\nB|wo"},
        {"over a selection", true, false, u"[one|] two", u"X", u"one tX|wo"},
        {"read-only", true, true, u"|one two", u"X", u"|one two"},
        {"no primary selection", false, false, u"|one two", u"X", u"|one two"},
        {"nothing offered", true, false, u"|one two", u"", u"one two|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.SetHasPrimarySelection(c.primary);
        Load(c.before);
        // Read-only is set after loading and taken off at the end of the pass, so it cannot affect
        // the next case's Load.
        memo->SetReadOnly(c.readOnly);
        host.SetPrimarySelection(c.offered);
        Send(WM_MBUTTONDOWN, XOf(5), YOf(0), MK_MBUTTON);
        Send(WM_MBUTTONUP, XOf(5), YOf(0), 0);
        // An empty primary selection changes no text (where the caret lands is no matter).
        if (c.offered.empty())
            EXPECT_EQ(memo->MemoTextLF(), u"one two");
        else
            EXPECT_EQ(Picture(), c.after);
        // Undo is tried only where something was pasted. A single step has to take back the whole
        // paste, also the one that brought two rows.
        if (!c.readOnly && c.primary && !c.offered.empty()) {
            memo->Undo();
            EXPECT_EQ(memo->MemoTextLF(), u"one two");
        }
        memo->SetReadOnly(false);
    }
}

} // namespace
