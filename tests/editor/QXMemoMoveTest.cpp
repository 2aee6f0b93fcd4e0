// Caret movement: character, word and row steps with Shift, Ctrl and Alt, confined and
// virtual space, the goal pixel column, smart home, end of wrapped lines and pages.
#include "MarkedMemo.h"

#include "textbuf/QXMemoStrings.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// One table entry for RunSteps. A fresh memo loads `before`, `setup` runs once, then `action` runs
// once for each entry of `after`, and the picture is compared each time. Two entries in `after`
// therefore also test repeating the key from where the first press left the caret.
struct Step {
    const char* name;
    // In pictures `|` is the caret and `[` `]` enclose the selection, so `a[b|]cd` has b selected
    // with the caret at its end.
    std::u16string before;
    // May be null. The memo then keeps the state Recreate gave it, which the virtual space entries
    // depend on.
    std::function<void(TQXMemo&)> setup;
    std::function<void(TQXMemo&)> action;
    std::vector<std::u16string> after; // the picture after each repetition of the action
};

class MoveTest : public MarkedMemo {
protected:
    // The tests compare pixel columns with FCellSize.W and page by the rows that fit, so the cell
    // size has to be measured before the first step. Recreate makes a new memo, which is why
    // RunSteps calls FontChanged again.
    MoveTest() { memo->FontChanged(); }

    // The three trailing flags choose variants of the Ctrl word step: skipping word symbols,
    // stopping at word starts, and stopping where a deletion should end. WordSteps turns them on
    // one at a time; the plain steps here leave them off.
    void Right(TShiftState shift = 0) { memo->MoveCursor(1, 0, shift, false, false, false); }
    void Left(TShiftState shift = 0) { memo->MoveCursor(-1, 0, shift, false, false, false); }
    void Down(TShiftState shift = 0) { memo->MoveCursor(0, 1, shift, false, false, false); }
    void Up(TShiftState shift = 0) { memo->MoveCursor(0, -1, shift, false, false, false); }

    // Loads rows "0".."n-1" with the caret at the start of row `caret`.
    void LoadRows(int n, int caret)
    {
        std::u16string picture;
        for (int i = 0; i < n; ++i) {
            const std::string number = std::to_string(i);
            // The break goes before each row except the first, so n rows give no extra empty row
            // at the end. LoadRows(3, 1) builds "0\n|1\n2". A caret outside 0 to n-1 would leave
            // the picture without a caret mark.
            picture += (i ? u"\n" : u"") + std::u16string(i == caret ? u"|" : u"") +
                       std::u16string(number.begin(), number.end());
        }
        Load(picture);
    }

    // Each entry gets its own memo, so an option switched on by one setup cannot change the result
    // of the next. Within an entry the memo is kept between repetitions, so the goal column and
    // the selection anchor carry on as they would for a held key.
    void RunSteps(const std::vector<Step>& steps)
    {
        for (const auto& s : steps) {
            SCOPED_TRACE(s.name);
            Recreate();
            memo->FontChanged();
            Load(s.before);
            // Setup comes after Load, so it acts on a memo that already holds the rows and the
            // caret of the picture.
            if (s.setup)
                s.setup(*memo);
            for (const auto& expected : s.after) {
                s.action(*memo);
                EXPECT_EQ(Picture(), expected);
            }
        }
    }
};

TEST_F(MoveTest, CharacterStepsInConfinedAndVirtualSpace)
{
    auto notepad = [](TQXMemo& m) { m.Options().FNotepadCursor = true; };
    // Both options are needed for the collapsing entries: the same Left on `a[bc|]d` goes to
    // column 1, the selection start, with FSelectionMoveCaret, but to column 2 without it.
    auto moveCaret = [](TQXMemo& m) {
        m.Options().FNotepadCursor = true;
        m.Options().FSelectionMoveCaret = true;
    };
    auto right = [](TQXMemo& m) { m.MoveCursor(1, 0, 0, false, false, false); };
    auto left = [](TQXMemo& m) { m.MoveCursor(-1, 0, 0, false, false, false); };
    const std::vector<Step> steps = {
        {"right at the row end goes to the next row", u"ab|\ncd", notepad, right, {u"ab\n|cd", u"ab\nc|d"}},
        {"right at the end of the last row stays", u"ab\ncd|", notepad, right, {u"ab\ncd|"}},
        {"left at column 0 goes to the previous row end",
         u"ab\n|cd",
         notepad,
         left,
         {u"ab|\ncd", u"a|b\ncd"}},
        {"left at column 0 of row 0 stays", u"|ab", notepad, left, {u"|ab"}},
        {"virtual space: left at column 0 stays", u"ab\n|cd", nullptr, left, {u"ab\n|cd"}},
        {"right over letter+mark never stops inside",
         u"|e\u0301x",
         notepad,
         right,
         {u"e\u0301|x", u"e\u0301x|"}},
        {"left over letter+mark never stops inside",
         u"e\u0301x|",
         notepad,
         left,
         {u"e\u0301|x", u"|e\u0301x"}},
        {"right over a surrogate pair", u"|\U0001F600a", notepad, right, {u"\U0001F600|a"}},
        {"with SelectionMoveCaret Right collapses to the end", u"[|ab]\ncd", moveCaret, right, {u"ab|\ncd"}},
        {"... also at the row end", u"[ab|]\ncd", moveCaret, right, {u"ab|\ncd", u"ab\n|cd"}},
        {"with SelectionMoveCaret Left collapses to the start", u"a[bc|]d", moveCaret, left, {u"a|bcd"}},
        {"without it Left steps from the caret", u"a[bc|]d", notepad, left, {u"ab|cd"}},
    };
    RunSteps(steps);

    // The last table entry left FNotepadCursor on; a new memo brings virtual space back. Right
    // from column 2 of "ab" can then reach column 3, where no character stands.
    Recreate();
    memo->FontChanged();
    Load(u"ab|\ncd");
    Right();
    EXPECT_EQ(memo->CurX(), 3) << "virtual space goes past the row end";
    // FOldCurX holds the goal in pixels, not in columns, hence the multiplication by the cell
    // width.
    EXPECT_EQ(memo->CaretState().FOldCurX, 3 * memo->ViewState().FCellSize.W)
        << "a horizontal step sets the goal x";

    Load(u"ab\n|cd");
    // A plain Left stays at column 0 in virtual space, as the table shows, so Backspace has to
    // join the rows regardless of that rule. FBackSpace must read false once it is done.
    memo->Backspace();
    EXPECT_EQ(Picture(), u"ab|cd") << "Backspace continues on the previous row even in virtual space";
    EXPECT_FALSE(memo->InputState().FBackSpace);
}

TEST_F(MoveTest, ShiftExtendsOnlyFromWhereTheLastSelectionUpdateLeftTheCaret)
{
    Load(u"a|bcd");
    memo->Options().FNotepadCursor = true;
    Right(ssShift);
    EXPECT_EQ(Picture(), u"a[b|]cd");
    Right(ssShift);
    EXPECT_EQ(Picture(), u"a[bc|]d");
    // The anchor stays at column 1 while the caret goes 3, 2, 1, 0. At column 1 the selection is
    // empty, and at column 0 it covers a, with the caret now in front of it.
    Left(ssShift);
    Left(ssShift);
    Left(ssShift);
    EXPECT_EQ(Picture(), u"|[a]bcd") << "past the anchor the selection turns backwards";
    Right();
    EXPECT_EQ(Picture(), u"a|bcd") << "a plain move clears";

    Load(u"abc|d");
    memo->Options().FNotepadCursor = true;
    // SetTextCursorValues writes the caret position alone, so the anchor no longer belongs to it.
    // The first Shift+Right only moves from 1 to 2 and leaves a usable anchor there; the second
    // selects c from 2 to 3.
    memo->SetTextCursorValues(1, 0); // the caret moved without a selection update
    Right(ssShift);
    EXPECT_EQ(Picture(), u"ab|cd") << "the caret moved elsewhere since: no extension";
    Right(ssShift);
    EXPECT_EQ(Picture(), u"ab[c|]d");

    Load(u"a|bcd");
    memo->Options().FNotepadCursor = true;
    memo->SetSelectionMode(true);
    Right();
    EXPECT_EQ(Picture(), u"a[b|]cd") << "sticky selection mode extends without Shift";
}

TEST_F(MoveTest, RowStepsKeepTheGoalPixelColumn)
{
    Load(u"abcdef|\nab\nabcdefgh");
    memo->Options().FNotepadCursor = true;
    // Left and Right end at column 6 again, where the picture put the caret, but leave FOldCurX
    // set by a real step. The assertion below stops the test if that failed, since the row steps
    // that follow depend on it.
    Left();
    Right(); // a horizontal step sets the goal x
    ASSERT_EQ(memo->CaretState().FOldCurX, memo->TextLength(0, 6, false, false));
    Down();
    EXPECT_EQ(Picture(), u"abcdef\nab|\nabcdefgh");
    // The goal is the pixel position of column 6. Row 1 has only two characters, so the caret is
    // held at column 2 there, but the goal is not shortened, and row 2 takes the caret back to
    // column 6.
    Down();
    EXPECT_EQ(Picture(), u"abcdef\nab\nabcdef|gh") << "the goal x survives the short row";
    Up();
    Up();
    EXPECT_EQ(Picture(), u"abcdef|\nab\nabcdefgh");

    Load(u"abcdef|\nab");
    // Set back by hand, because the same memo was used in confined space above. Without
    // confinement, Down from column 6 stays at column 6 although "ab" ends at column 2.
    memo->Options().FNotepadCursor = false;
    Down();
    EXPECT_EQ(memo->CurX(), 6) << "virtual space keeps the column";
    EXPECT_EQ(memo->CurY(), 1);

    Load(u"r0\n|r1\nr2\nr3\nr4");
    memo->Options().FAllowNodes = true;
    // Rows 2 and 3 are hidden, so one step down from row 1 lands on row 4 and one step up returns
    // to row 1.
    memo->Lines()->SetHiddenLine(2, true);
    memo->Lines()->SetHiddenLine(3, true);
    Down();
    EXPECT_EQ(memo->CurY(), 4) << "rows of a collapsed fold are skipped";
    Up();
    EXPECT_EQ(memo->CurY(), 1);
}

TEST_F(MoveTest, UpFromAContinuationRowKeepsItsPixelColumnWithIndentedWrapping)
{
    Load(u"    abcdefgh\nij|klmnop");
    // Marking row 1 as wrapped makes it a continuation of row 0. With indented wrapping it is
    // drawn under the four leading blanks of that row, so its column 2 appears at cell 4 + 2 = 6.
    memo->Lines()->GetLineAttribute(1)->SetWrapped(true);
    memo->Options().FNotepadCursor = true;
    memo->SetIndentWrappedLines(true);
    const int w = memo->ViewState().FCellSize.W;
    Left();
    Right(); // a horizontal step sets the goal x
    ASSERT_EQ(memo->CaretState().FOldCurX, memo->TextLength(1, 2, false, false));
    // Up matches what is seen on screen: cell 6 is column 6 in row 0, and the goal becomes six
    // cells. Down takes the 4 columns of indent off again and returns to column 2.
    Up();
    EXPECT_EQ(memo->CurX(), 6) << "2 columns into the row drawn 4 columns in";
    EXPECT_EQ(memo->CaretState().FOldCurX, 6 * w);
    Down();
    EXPECT_EQ(memo->CurX(), 2);
    EXPECT_EQ(memo->CurY(), 1);
}

TEST_F(MoveTest, AltStepsGoToTheRowEndsAndTheViewEdges)
{
    LoadRows(40, 5);
    // Row 5 held the single character "5", whose end a plain Right would reach as well. With
    // "hello" the row end is column 5, so only a jump to the end can pass.
    memo->Lines()->SetLineString(5, u"hello");
    memo->MoveCursor(1, 0, ssAlt, false, false, false);
    EXPECT_EQ(memo->CurX(), 5);
    memo->MoveCursor(-1, 0, ssAlt, false, false, false);
    EXPECT_EQ(memo->CurX(), 0);
    memo->MoveCursor(0, 1, ssAlt, false, false, false);
    // The view starts at row 0 and shows rows 0 to 20, so Alt+Down goes from row 5 to row 20. With
    // the top moved to row 3, Alt+Up goes to row 3 rather than to the start of the document.
    EXPECT_EQ(memo->CurY(), memo->LastVisibleLine());
    EXPECT_EQ(memo->CurY(), 20);
    memo->SetTopLine(3);
    memo->MoveCursor(0, -1, ssAlt, false, false, false);
    EXPECT_EQ(memo->CurY(), 3);
}

TEST_F(MoveTest, CtrlUpAndDownScrollWithoutMovingTheCaret)
{
    LoadRows(40, 5);
    memo->MoveCursor(0, 1, ssCtrl, false, false, false);
    EXPECT_EQ(memo->ScrollState().FTopLine, 1);
    EXPECT_EQ(memo->CurY(), 5);
    // One step up takes the top row from 1 back to 0; the second has nowhere to scroll and must
    // leave both the view and the caret alone.
    memo->MoveCursor(0, -1, ssCtrl, false, false, false);
    memo->MoveCursor(0, -1, ssCtrl, false, false, false);
    EXPECT_EQ(memo->ScrollState().FTopLine, 0);
    EXPECT_EQ(memo->CurY(), 5);
}

TEST_F(MoveTest, WordSteps)
{
    auto wordRight = [](TQXMemo& m) { m.MoveCursor(1, 0, ssCtrl, false, false, false); };
    auto wordLeft = [](TQXMemo& m) { m.MoveCursor(-1, 0, ssCtrl, false, false, false); };
    // With this flag hyphen and underscore both end a word part, and brackets are not stops of
    // their own. From column 11 of "foo-bar_baz" the stops are 8, 4 and 0; the plain word step
    // stops at 4 and 0 only.
    auto wordLeftSkip = [](TQXMemo& m) { m.MoveCursor(-1, 0, ssCtrl, true, false, false); };
    auto startRight = [](TQXMemo& m) { m.MoveCursor(1, 0, ssCtrl, false, true, false); };
    auto startLeft = [](TQXMemo& m) { m.MoveCursor(-1, 0, ssCtrl, false, true, false); };
    // The deleting variant makes an opening bracket a stop of its own. On "foo(bar) x" it goes 3,
    // 4, 7, 8, while plain Ctrl+Right on "foo(bar)" goes 3, 7, 8.
    auto deleteRight = [](TQXMemo& m) { m.MoveCursor(1, 0, ssCtrl, false, false, true); };
    auto notepad = [](TQXMemo& m) { m.Options().FNotepadCursor = true; };
    auto column = [](TQXMemo& m) { m.SetColumnMode(true); };
    // The variants also differ in how they cross rows. Plain Ctrl+Left from column 0 goes to the
    // full end of the previous row, trailing blanks included, so "abc  " gives column 5. The word
    // start variant passes empty rows and stops behind the last word, so "ab  " gives column 2.
    const std::vector<Step> steps = {
        {"Ctrl+Right stops at word end, bracket, row end",
         u"|foo(bar)",
         nullptr,
         wordRight,
         {u"foo|(bar)", u"foo(bar|)", u"foo(bar)|"}},
        {"Ctrl+Right at the row end goes to the next row's text",
         u"ab|\n  cd",
         nullptr,
         wordRight,
         {u"ab\n  |cd"}},
        {"Ctrl+Right past trailing blanks too", u"ab|  \n\tcd", nullptr, wordRight, {u"ab  \n\t|cd"}},
        {"Ctrl+Right at the end of the last row stays when confined", u"ab|", notepad, wordRight, {u"ab|"}},
        {"Ctrl+Right over words and spaces", u"|one two", nullptr, wordRight, {u"one| two", u"one two|"}},
        {"Ctrl+Left stops at word starts and brackets",
         u"foo(bar)|",
         nullptr,
         wordLeft,
         {u"foo(|bar)", u"foo|(bar)", u"|foo(bar)"}},
        {"Ctrl+Left at column 0 goes to the previous row end",
         u"abc  \n|de",
         nullptr,
         wordLeft,
         {u"abc  |\nde"}},
        {"Ctrl+Left at column 0 in column mode stays", u"abc\n|de", column, wordLeft, {u"abc\n|de"}},
        {"Ctrl+Left: hyphen is a delimiter, underscore a word char",
         u"foo-bar_baz|",
         nullptr,
         wordLeft,
         {u"foo-|bar_baz", u"|foo-bar_baz"}},
        {"Ctrl+Left skipping word symbols splits at - and _",
         u"foo-bar_baz|",
         nullptr,
         wordLeftSkip,
         {u"foo-bar_|baz", u"foo-|bar_baz", u"|foo-bar_baz"}},
        {"Ctrl+Left skipping word symbols ignores brackets",
         u"f(x)|",
         nullptr,
         wordLeftSkip,
         {u"f(|x)", u"|f(x)"}},
        {"word starts rightwards",
         u"|foo, bar\n  baz",
         nullptr,
         startRight,
         {u"foo|, bar\n  baz", u"foo, |bar\n  baz", u"foo, bar|\n  baz", u"foo, bar\n  |baz"}},
        {"word starts leftwards",
         u"foo, bar|",
         nullptr,
         startLeft,
         {u"foo, |bar", u"foo|, bar", u"|foo, bar"}},
        {"word starts leftwards pass empty rows up", u"ab  \n\n|cd", nullptr, startLeft, {u"ab|  \n\ncd"}},
        {"the end of a word for deleting",
         u"|foo(bar) x",
         nullptr,
         deleteRight,
         {u"foo|(bar) x", u"foo(|bar) x", u"foo(bar|) x", u"foo(bar)| x"}},
    };
    RunSteps(steps);

    // The new memo has virtual space, so Ctrl+Right goes from column 2 to 3; the confined entry in
    // the table stays at the end instead.
    Recreate();
    Load(u"ab|");
    memo->MoveCursor(1, 0, ssCtrl, false, false, false);
    EXPECT_EQ(memo->CurX(), 3) << "at the end of the last row one step right in virtual space";
}

TEST_F(MoveTest, HomeAndEnd)
{
    auto home = [](TQXMemo& m) { m.GoHome(0, false); };
    auto end = [](TQXMemo& m) { m.GoEnd(0, false); };
    auto lineStartFirst = [](TQXMemo& m) { m.Options().FHomeKeyToLineStart = true; };
    // Smart home switches between column 0 and the first character that is not blank. From column
    // 6 of "    word" the stops are 0, 4, 0 by default and 4, 0, 4 with FHomeKeyToLineStart. A row
    // of blanks has no text to aim at, so it stays at 0.
    const std::vector<Step> steps = {
        {"smart home: column 0 first, then the text",
         u"    wo|rd",
         nullptr,
         home,
         {u"|    word", u"    |word", u"|    word"}},
        {"with HomeKeyToLineStart: the text first",
         u"    wo|rd",
         lineStartFirst,
         home,
         {u"    |word", u"|    word", u"    |word"}},
        {"a blank row stays at column 0", u"  |  ", nullptr, home, {u"|    ", u"|    "}},
        {"an empty row", u"|", lineStartFirst, home, {u"|"}},
        {"end", u"a|bc\nd", nullptr, end, {u"abc|\nd", u"abc|\nd"}},
        {"Shift+Home selects back",
         u"ab|cd",
         nullptr,
         [](TQXMemo& m) { m.GoHome(ssShift, false); },
         {u"|[ab]cd"}},
        {"Shift+End selects on",
         u"ab|cd",
         nullptr,
         [](TQXMemo& m) { m.GoEnd(ssShift, false); },
         {u"ab[cd|]"}},
        {"Ctrl+Home", u"ab\nc|d", nullptr, [](TQXMemo& m) { m.GoHome(ssCtrl, false); }, {u"|ab\ncd"}},
        {"Ctrl+End", u"a|b\ncd", nullptr, [](TQXMemo& m) { m.GoEnd(ssCtrl, false); }, {u"ab\ncd|"}},
        {"Ctrl+Shift+End",
         u"a|b\ncd",
         nullptr,
         [](TQXMemo& m) { m.GoEnd(ssCtrl | ssShift, false); },
         {u"a[b\ncd|]"}},
    };
    RunSteps(steps);

    Load(u"a|b\ncd");
    memo->GoEnd(0, false);
    // End moves the caret from column 1 to 2, and the goal has to follow it. A goal still at
    // column 1 would make the next Down land in the wrong column.
    EXPECT_EQ(memo->CaretState().FOldCurX, 2 * memo->ViewState().FCellSize.W)
        << "clearing takes the new goal x";
}

TEST_F(MoveTest, HomeAndEndFollowTheRowsOfAWrappedLine)
{
    Load(u"abc|\ndef\ngh\nij");
    memo->SetWordwrapField(true);
    // The wrap marks are set by hand, so rows 0 to 2 form one line whatever the width of the view,
    // and row 3 begins the next line.
    memo->Lines()->GetLineAttribute(1)->SetWrapped(true);
    memo->Lines()->GetLineAttribute(2)->SetWrapped(true);
    memo->GoEnd(0, false);
    EXPECT_EQ(Picture(), u"abc\ndef\ngh|\nij") << "from the end of the first row to the end of the third";
    // A second End stays put: row 2 is the last row of its line, and row 3 must not be entered.
    memo->GoEnd(0, false);
    EXPECT_EQ(Picture(), u"abc\ndef\ngh|\nij");
    // The caret is put at column 0 of row 2, because only there does Home go on to the start of
    // the whole line.
    memo->SetTextCursorValues(0, memo->CurY());
    memo->GoHome(0, false);
    EXPECT_EQ(Picture(), u"|abc\ndef\ngh\nij") << "from column 0 of a continuation row to the line start";

    Load(u"a|bc\ndef");
    memo->SetWordwrapField(true);
    memo->Lines()->GetLineAttribute(1)->SetWrapped(true);
    memo->GoEnd(0, false);
    EXPECT_EQ(Picture(), u"abc|\ndef") << "not at the row end: the row end first";
}

TEST_F(MoveTest, PagesMoveByTheViewAndStopAtTheDocumentEnds)
{
    LoadRows(60, 0);
    ASSERT_EQ(memo->LastVisibleLine(), 20);
    // The view shows 21 rows, 0 to 20, so a page takes the caret from row 0 to row 21.
    memo->MovePage(1, 0);
    EXPECT_EQ(memo->CurY(), 21);
    EXPECT_EQ(memo->ScrollState().FTopLine, 11) << "the view centres the caret";
    EXPECT_FALSE(memo->CaretState().FFindScroll);

    memo->SetTextCursor(0, 50, true);
    // A full page from row 50 would be row 71, past the last row 59, so the caret stops at 59.
    memo->MovePage(1, 0);
    EXPECT_EQ(memo->CurY(), 59) << "once the view cannot scroll further, the last row";
    EXPECT_EQ(memo->ScrollState().FTopLine, memo->GetMaxTopLine());

    memo->SetTextCursor(0, 5, true);
    memo->SetTopLine(0);
    // Row 5 has less than a page above it, so the caret stops at row 0.
    memo->MovePage(-1, 0);
    EXPECT_EQ(memo->CurY(), 0);

    memo->SetTopLine(4);
    // With the top at row 4 the view ends at row 4 + 20 = 24. Ctrl moves the caret only to the
    // edge of the view, not by a page.
    memo->MovePage(1, ssCtrl);
    EXPECT_EQ(memo->CurY(), 24) << "Ctrl: the bottom row of the view";
    memo->MovePage(-1, ssCtrl | ssShift);
    EXPECT_EQ(memo->CurY(), 4) << "Ctrl: the top row of the view";
    EXPECT_FALSE(memo->SelectionExists()) << "Ctrl+Shift: the caret moved without extending first";

    memo->SetTextCursor(0, 10, true);
    memo->SetTopLine(0);
    // Shift keeps the anchor at row 10 while the caret moves a page of 21 rows, so the selection
    // ends on row 31.
    memo->MovePage(1, ssShift);
    EXPECT_EQ(memo->CaretState().FSelStartY, 10);
    EXPECT_EQ(memo->CaretState().FSelEndY, 31);

    // Fonts that measure no height give no page to move by.
    zelvo::RecordingSurfaceFactory flat(zelvo::RecordingMetrics{8, 0, 0, 0});
    // The host holds a pointer to `flat`, and the memo is built on the host. Declared in this
    // order, they are destroyed after what uses them.
    zelvo::HeadlessControlHost flatHost(&flat);
    TQXMemo flatMemo(flatHost);
    flatMemo.FontChanged();
    flatMemo.SetMemoText(u"a\r\nb\r\nc");
    // Confirms that the zero height really reached the memo; otherwise the expectation below would
    // test an ordinary page.
    ASSERT_EQ(flatMemo.CellSize().H, 0);
    flatMemo.MovePage(1, 0);
    EXPECT_EQ(flatMemo.CurY(), 0) << "no cell metrics, no page";
}

} // namespace
