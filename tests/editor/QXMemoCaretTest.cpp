// The caret setters: clamping, caret stops, virtual space, trailing blanks of the row
// left, hidden rows, visual columns across TAB layouts and the events they raise.
#include "MarkedMemo.h"

#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Moves the caret through its setters and through key presses, then compares a picture of the
// text, in which '|' is the caret and brackets enclose the selection, or single caret fields.
// Columns are UTF-16 units within a row, while moves between rows go by visual column, in which a
// TAB can span several. The event counter runs on through a whole test, so an expected count
// includes the events raised earlier in it. Table-driven tests reuse one memo for all cases, so
// each case sets the options it varies again.
class CaretTest : public MarkedMemo {
protected:
    CaretTest()
    {
        // A test that assigns its own OnCursorChange replaces this handler, and cursorEvents then
        // stands still.
        memo->Events().OnCursorChange = [this](TObject* Sender) {
            EXPECT_EQ(Sender, memo.get());
            ++cursorEvents;
        };
    }
    int cursorEvents = 0;
};

// The value is the column passed to SetCurX. A surrogate pair takes two columns and a combining
// mark one, so a requested column can fall inside a character.
struct CurXCase {
    const char* name;
    std::u16string before;
    bool notepad;
    int value;
    std::u16string after;
};

TEST_F(CaretTest, CurXClampsAndSnapsToCaretStops)
{
    // Inside a cluster the direction of the move decides. With e, a mark and x, column 1 asked for
    // from 0 gives 2, but from 2 it gives 0. Asking for the present column counts as a move left,
    // so column 2 of a three-unit cluster goes back to 0.
    const std::vector<CurXCase> cases = {
        {"negative becomes 0", u"ab|c", true, -5, u"|abc"},
        {"notepad caret clamps to the row end", u"|0123456789", true, 100, u"0123456789|"},
        {"a column on a char stays", u"|abc", true, 2, u"ab|c"},
        {"right into letter+mark goes past the mark", u"|e\u0301x", true, 1, u"e\u0301|x"},
        {"left into letter+mark goes before the letter", u"e\u0301|x", true, 1, u"|e\u0301x"},
        {"right into a surrogate pair goes past it", u"|a\U0001F600b", true, 2, u"a\U0001F600|b"},
        {"left into a surrogate pair goes before it", u"a\U0001F600|b", true, 2, u"a|\U0001F600b"},
        {"staying inside a cluster snaps back", u"e\u0301|\u0302x", true, 2, u"|e\u0301\u0302x"},
        {"a long jump over mixed text lands on a stop", u"|ab\u00E9e\u0301c", true, 4, u"ab\u00E9e\u0301|c"},
        {"Latin-1 text is taken as it stands", u"|ab\u00E9\u00E8c", true, 3, u"ab\u00E9|\u00E8c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.before);
        memo->Options().FNotepadCursor = c.notepad;
        memo->SetCurX(c.value);
        EXPECT_EQ(Picture(), c.after);
    }
}

TEST_F(CaretTest, VirtualSpaceKeepsAColumnPastTheRowEndWhileConfiningModesClampIt)
{
    struct Mode {
        const char* name;
        bool notepad, wordWrap, forceWrap, columnMode;
        int expected;
    };
    // Column mode lifts the limit of the notepad caret, so column 100 stands, but it does not lift
    // that of word wrap, where the caret still stops at the row's length of 10.
    const std::vector<Mode> modes = {
        {.name = "virtual space",
         .notepad = false,
         .wordWrap = false,
         .forceWrap = false,
         .columnMode = false,
         .expected = 100},
        {.name = "notepad caret",
         .notepad = true,
         .wordWrap = false,
         .forceWrap = false,
         .columnMode = false,
         .expected = 10},
        {.name = "notepad caret in column mode",
         .notepad = true,
         .wordWrap = false,
         .forceWrap = false,
         .columnMode = true,
         .expected = 100},
        {.name = "word wrap",
         .notepad = false,
         .wordWrap = true,
         .forceWrap = false,
         .columnMode = false,
         .expected = 10},
        {.name = "word wrap in column mode",
         .notepad = false,
         .wordWrap = true,
         .forceWrap = false,
         .columnMode = true,
         .expected = 10},
        {.name = "forced wrap",
         .notepad = false,
         .wordWrap = false,
         .forceWrap = true,
         .columnMode = false,
         .expected = 10},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.name);
        Load(u"|0123456789");
        memo->Options().FNotepadCursor = m.notepad;
        memo->SetWordwrapField(m.wordWrap);
        memo->SetForceWrapField(m.forceWrap);
        memo->SetColumnMode(m.columnMode);
        memo->SetCurX(100);
        EXPECT_EQ(memo->CurX(), m.expected);
        EXPECT_EQ(memo->CurY(), 0);
    }
}

TEST_F(CaretTest, CurXAnnouncesEveryAssignmentExceptTheSameColumnInVirtualSpace)
{
    Load(u"ab|c");
    memo->SetCurX(2);
    EXPECT_EQ(cursorEvents, 0) << "the same column in virtual space does nothing";
    memo->SetCurX(1);
    EXPECT_EQ(cursorEvents, 1);
    EXPECT_TRUE(memo->ThreadState().FHasCursorMoved);

    memo->Options().FNotepadCursor = true;
    memo->SetCurX(1);
    EXPECT_EQ(cursorEvents, 2) << "a confined caret announces even the same column";

    Load(u"[ab|]c");
    // A confined caret announces even the same column, as shown above, so the count staying at 2
    // is due to the selection alone.
    memo->Options().FNotepadCursor = true;
    memo->SetCurX(2);
    EXPECT_EQ(cursorEvents, 2) << "no cursor event while something is selected";
    EXPECT_EQ(Picture(), u"[ab|]c") << "the selection stays";
}

TEST_F(CaretTest, CurXShowsAHiddenCaretUnlessTheCallerPlacesBothCoordinates)
{
    Load(u"|abc");
    memo->Options().FHighlightBraces = false;
    auto& caret = host.GetCaret();
    caret.Create(1, 16);
    // SetTextCursor sets the row first: the caret stays hidden until the column is set too.
    std::vector<bool> visibleAtEvents;
    memo->Events().OnCursorChange = [&](TObject*) { visibleAtEvents.push_back(caret.Visible()); };
    memo->SetTextCursor(1, 0, false);
    // One event comes from the row and one from the column, and the caret is still hidden at both.
    // SetCurX called by itself then shows it.
    EXPECT_EQ(visibleAtEvents, (std::vector<bool>{false, false}));
    memo->SetCurX(2);
    EXPECT_TRUE(caret.Visible());
}

TEST_F(CaretTest, AnotherRowRepaintsTheRowTheCaretLeftAndTheOneItReached)
{
    Load(u"a|b\ncd\nef\ngh");
    const int h = memo->CellSize().H;
    // Keeps only rectangles exactly one row high and turns their top into a row index, which holds
    // while row 0 is drawn at the top. The result is sorted because the order of repainting does
    // not matter here.
    auto repaintedRows = [&] {
        std::vector<int> rows;
        for (const TRect& r : host.Invalidated())
            if (r.Height() == h)
                rows.push_back(r.Top / h);
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // Discards what loading the text invalidated, so that only the setter's own rectangles are
    // counted.
    host.ClearInvalidated();
    memo->SetCurY(2);
    EXPECT_EQ(repaintedRows(), (std::vector<int>{0, 2})) << "the current-line band moves with the caret";
    host.ClearInvalidated();
    memo->SetCurX(1);
    EXPECT_TRUE(repaintedRows().empty()) << "the same row keeps its band";
}

TEST_F(CaretTest, CurYClampsToTheRowsAndCreatesARowInAnEmptyBuffer)
{
    Load(u"a\nb|\nc");
    memo->SetCurY(99);
    EXPECT_EQ(memo->CurY(), 2);
    memo->SetCurY(-4);
    EXPECT_EQ(memo->CurY(), 0);
    // The previous row is the clamped one, 2, and not the 99 that was asked for.
    EXPECT_EQ(memo->CaretState().FPreviousCurY, 2);
    EXPECT_EQ(cursorEvents, 2);

    memo->Lines()->Clear();
    memo->SetTextCursorValues(0, 0);
    // The caret needs a row to stand on, so the setter adds one empty row to the empty buffer and
    // then clamps 3 to 0.
    memo->SetCurY(3);
    ASSERT_EQ(memo->Lines()->Count(), 1);
    EXPECT_EQ(memo->Lines()->Get(0), u"");
    EXPECT_EQ(memo->CurY(), 0);
}

TEST_F(CaretTest, CurYAnnouncesAlsoWithASelectionAndFetchesCellMetrics)
{
    Load(u"[ab\nc|]d");
    // The row setter announces the move although text is selected, where SetCurX stays silent.
    memo->SetCurY(0);
    EXPECT_EQ(cursorEvents, 1);
    // A control whose font was never measured measures it when the caret moves.
    zelvo::HeadlessControlHost otherHost;
    TQXMemo fresh(otherHost);
    // Makes sure the size really starts at 0; otherwise the checks after SetCurY would prove
    // nothing.
    ASSERT_EQ(fresh.CellSize().H, 0);
    fresh.SetCurY(0);
    EXPECT_GT(fresh.CellSize().H, 0);
    EXPECT_GT(fresh.CellSize().W, 0);
}

TEST_F(CaretTest, CurYOnAHiddenRowGoesToTheNearestVisibleRowAbove)
{
    Load(u"|r0\nr1\nr2\nr3\nr4");
    memo->Options().FAllowNodes = true;
    memo->Options().FRegionNodes = true;
    memo->Lines()->SetHiddenLine(2, true);
    memo->Lines()->SetHiddenLine(3, true);
    // Row 3 is hidden and so is row 2 above it, so the caret climbs to row 1. Row 4 is visible and
    // is taken as asked.
    memo->SetCurY(3);
    EXPECT_EQ(memo->CurY(), 1);
    memo->SetCurY(4);
    EXPECT_EQ(memo->CurY(), 4);
}

TEST_F(CaretTest, CurYKeepsTheVisualColumnAcrossTabLayouts)
{
    struct Case {
        const char* name;
        std::u16string before;
        int row;
        std::u16string after;
    };
    // A TAB at the row start spans visual columns 0 to 4 here. Coming from column 1 the caret
    // lands before it, and from column 2, exactly half way, after it. In the first case the caret
    // behind the TAB stands at visual column 4, so it reaches column 4 of the plain row.
    const std::vector<Case> cases = {
        {"after a TAB to the same visual column", u"\t|x\nabcdefgh", 1, u"\tx\nabcd|efgh"},
        {"visual column 4 lands after the TAB", u"\tx\nabcd|efgh", 0, u"\t|x\nabcdefgh"},
        {"the first half of a TAB's span lands before it", u"\tx\na|bcdefgh", 0, u"|\tx\nabcdefgh"},
        {"the second half lands after it", u"\tx\nab|cdefgh", 0, u"\t|x\nabcdefgh"},
        {"past the row end stays a visual column", u"abcdefgh|\nx", 1, u"abcdefgh\nx|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.before);
        memo->SetCurY(c.row);
        EXPECT_EQ(Picture(), c.after);
    }
    // Repeats the last case because the picture shows a caret beyond the row end as if it stood at
    // the end; only CurX tells 8 from 1.
    Load(u"abcdefgh|\nx");
    memo->SetCurY(1);
    EXPECT_EQ(memo->CurX(), 8) << "virtual space";
}

TEST_F(CaretTest, LeavingAnEditedRowStripsItsTrailingBlanksUnlessConfinedOrKept)
{
    struct Case {
        const char* name;
        std::u16string row;
        bool changed, saved, notepad, wordWrap, forceWrap, keep;
        std::u16string expected;
    };
    // Blanks go only from a row that is changed and not yet saved, with no confining mode and no
    // KeepTrailing on. Stripping stops at a TAB: "a \t  " loses its two last spaces but keeps the
    // space before the TAB.
    const std::vector<Case> cases = {
        {"edited row loses trailing spaces", u"ab  ", true, false, false, false, false, false, u"ab"},
        {"other white space goes too", u"ab \u00A0\u3000", true, false, false, false, false, false, u"ab"},
        {"the last TAB stays with what precedes it", u"a \t  ", true, false, false, false, false, false,
         u"a \t"},
        {"a row not edited stays", u"ab  ", false, false, false, false, false, false, u"ab  "},
        {"a row saved since its edit stays", u"ab  ", true, true, false, false, false, false, u"ab  "},
        {"notepad caret keeps blanks", u"ab  ", true, false, true, false, false, false, u"ab  "},
        {"word wrap keeps blanks", u"ab  ", true, false, false, true, false, false, u"ab  "},
        {"forced wrap keeps blanks", u"ab  ", true, false, false, false, true, false, u"ab  "},
        {"KeepTrailing keeps blanks", u"ab  ", true, false, false, false, false, true, u"ab  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(u"|\ncd");
        memo->Lines()->SetLineString(0, c.row);
        TAttribute* a = memo->GetLineAttributes(0);
        // Both flags are written in every case, so the result does not depend on what setting the
        // text did to them.
        a->SetChanged(c.changed);
        a->SetChangeSaved(c.saved);
        memo->Options().FNotepadCursor = c.notepad;
        memo->SetWordwrapField(c.wordWrap);
        memo->SetForceWrapField(c.forceWrap);
        memo->Options().FKeepTrailing = c.keep;
        // Moving to row 1 is what makes the caret leave row 0 and so starts the stripping.
        memo->SetCurY(1);
        EXPECT_EQ(memo->Lines()->Get(0), c.expected);
        EXPECT_TRUE(memo->DocumentState().FLetRefresh) << "refresh is allowed again afterwards";
    }
    Load(u"ab  |\ncd");
    memo->GetLineAttributes(0)->SetChanged(true);
    memo->SetCurY(0);
    EXPECT_EQ(memo->Lines()->Get(0), u"ab  ") << "staying on the row strips nothing";
}

TEST_F(CaretTest, HeldUpAndDownKeysJumpByTheVerticalDistance)
{
    Load(u"|0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
    memo->Options().FCaretScrollVDistance = 3;
    // Repeated presses with no KeyUp between them stand for a key held down.
    auto press = [&](std::uint16_t key) { memo->KeyDown(key, 0); };
    auto release = [&](std::uint16_t key) { memo->KeyUp(key, 0); };
    press(VK_DOWN);
    EXPECT_EQ(memo->CurY(), 1) << "the first press moves one row";
    press(VK_DOWN);
    EXPECT_EQ(memo->CurY(), 4) << "held, each step goes three rows";
    // These two presses go from 4 to 7 and then to 10, which is clamped to 9.
    press(VK_DOWN);
    press(VK_DOWN);
    EXPECT_EQ(memo->CurY(), 9) << "clamped to the last row";
    // The release ends the hold, so the first press of the other key moves one row again, 9 to 8.
    // Held, it then goes to 5, 2 and, clamped, 0.
    release(VK_DOWN);
    press(VK_UP);
    EXPECT_EQ(memo->CurY(), 8);
    press(VK_UP);
    EXPECT_EQ(memo->CurY(), 5);
    press(VK_UP);
    press(VK_UP);
    EXPECT_EQ(memo->CurY(), 0);
    release(VK_UP);
}

TEST_F(CaretTest, TextCursorAndCursorPlaceTheCaretAndClearTheSelection)
{
    Load(u"\tabc\n[de|]f");
    // The selection survives because the last argument is false; the later call with true clears
    // it.
    memo->SetTextCursor(3, 0, false);
    EXPECT_EQ(memo->CurX(), 3) << "the column is taken as given, not re-derived from the visual column";
    EXPECT_EQ(memo->CurY(), 0);
    EXPECT_TRUE(memo->SelectionExists());
    EXPECT_FALSE(memo->CaretState().FMoveCaretXY);
    memo->SetTextCursor(1, 1, true);
    EXPECT_EQ(Picture(), u"\tabc\nd|ef");

    Load(u"ab\n[cd|]");
    memo->SetCursor(1, 5, true);
    EXPECT_EQ(Picture(), u"ab\n[cd|]") << "a row past the end changes nothing";
    // Here the selection goes although the last argument is false, unlike with SetTextCursor.
    memo->SetCursor(1, 0, false);
    EXPECT_EQ(Picture(), u"a|b\ncd");
    // Column 7 lies past the end of "cd" and is taken without clamping.
    memo->SetTextCursorValues(7, 1);
    EXPECT_EQ(memo->CurX(), 7);
}

TEST_F(CaretTest, CaretAndWordStopsComeFromTheBreakAnalysis)
{
    // A start inside a cluster is allowed. From 6, the middle of the surrogate pair, next gives
    // its end, 7, and previous its start, 5. A start beyond the row gives the row's length, 12.
    Load(u"|e\u0301 fo\U0001F600o bar");
    // 0 e, 1 U+0301, 2 space, 3 f, 4 o, 5-6 the pair, 7 o, 8 space, 9 b, 10 a, 11 r
    EXPECT_EQ(memo->NextCaretStop(1, false), 2);
    EXPECT_EQ(memo->NextCaretStop(6, false), 7);
    EXPECT_EQ(memo->NextCaretStop(99, false), 12);
    EXPECT_EQ(memo->PrevCaretStop(1, false), 0);
    EXPECT_EQ(memo->PrevCaretStop(6, false), 5);
    EXPECT_EQ(memo->PrevCaretStop(0, false), 0);
    EXPECT_EQ(memo->NextCaretStop(1, true), 3) << "the next word begins at f";
    EXPECT_EQ(memo->PrevCaretStop(11, true), 9) << "bar begins at 9";
    EXPECT_EQ(memo->NextCaretStop(10, true), 12) << "the row end counts as a stop";
    EXPECT_EQ(memo->NextCaretStop(0, false, 5), 0) << "a row that does not exist";
}

TEST_F(CaretTest, FromRealCursorPosCountsTabsToTheirStops)
{
    // With stops every four columns, a ends at 1, the first TAB at 4, b at 5, the next two TABs at
    // 8 and 12, and c at 13. Column 8 is two past the row's six units, hence 15.
    Load(u"a\tb\t\tc");
    EXPECT_EQ(memo->FromRealCursorPos(0, 0), 0);
    EXPECT_EQ(memo->FromRealCursorPos(0, 1), 1);
    EXPECT_EQ(memo->FromRealCursorPos(0, 2), 4);
    EXPECT_EQ(memo->FromRealCursorPos(0, 3), 5);
    EXPECT_EQ(memo->FromRealCursorPos(0, 5), 12);
    EXPECT_EQ(memo->FromRealCursorPos(0, 8), 15) << "past the end each column counts one";
    EXPECT_EQ(memo->FromRealCursorPos(3, 6), 6) << "no row: the column itself";
}

} // namespace
