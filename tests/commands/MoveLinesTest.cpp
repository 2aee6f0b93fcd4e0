// Moving lines past their neighbours, as wholes also when soft-wrapped and at several carets,
// and indenting lines anew from the fold marks on their rows.
#include "LineCommandFixture.h"
#include "MessageDriver.h"

#include "editor/Macro.h"
#include "editor/QXMemo.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using zelvo::fuzz::Narrow;

// Exercises the commands that move lines up or down and the one that indents by fold level,
// comparing the resulting text, selection and undo records with expected values. A test loads
// text, sets options, marks and carets on the loaded rows, runs one command, then looks at the
// result and takes it through undo and redo. Load comes first in each table case, because the
// record counts and row numbers are those of a freshly loaded document. Rows are screen rows, so a
// soft-wrapped line takes several of them. The indenting tests build on this class and add fold
// marks to its rows.
class MoveLines : public zelvo::test::LineCommandFixture {
public:
    // Gives the row's own attributes, so a setter called on the result changes the document's row.
    // The pointer is dereferenced at once, so row i must exist.
    TAttribute& Row(int i) { return *memo.Lines()->GetLineAttribute(i); }
    const MemoCaretState& Caret() { return memo.CaretState(); }
    // The selection as "startX,startY-endX,endY caret x,y", in rows.
    std::string Selection()
    {
        // The ends are printed as stored, not in document order: after a move the start is the
        // later position and the end, where the caret stands, the earlier one.
        const auto& c = memo.CaretState();
        return std::to_string(c.FSelStartX) + "," + std::to_string(c.FSelStartY) + "-" +
               std::to_string(c.FSelEndX) + "," + std::to_string(c.FSelEndY) + " caret " +
               std::to_string(c.FCurX) + "," + std::to_string(c.FCurY);
    }
};

TEST_F(MoveLines, MovesPastTheNeighbourAndSelectTheMovedLines)
{
    struct Case {
        const char* name;
        bool up;
        int sx, sy, ex, ey; // the selection in rows (equal ends: the caret alone)
        const char* after;  // empty: nothing moves and no step is added
        const char* selection;
    };
    // The selection expected after a move runs backwards over the moved lines, from the end of the
    // last to column 0 of the first. Moving rows 0 and 1 down past "cc" puts them on rows 1 and 2,
    // and "bb" is two characters long, hence "2,2-0,1" with the caret at 0,1. In the last case the
    // selection ends at column 0 of row 3, and "ddd" still moves along with "cc".
    const Case cases[] = {
        {"the last line down", false, 1, 3, 1, 3, "", ""},
        {"the first line up", true, 2, 0, 2, 0, "", ""},
        {"a selection ending inside the last line down", false, 0, 2, 1, 3, "", ""},
        {"a selection starting on the first line up", true, 1, 0, 0, 1, "", ""},
        {"one line down", false, 1, 1, 1, 1, "a\ncc\nbb\nddd", "2,2-0,2 caret 0,2"},
        {"one line up", true, 1, 2, 1, 2, "a\ncc\nbb\nddd", "2,1-0,1 caret 0,1"},
        {"two selected lines down", false, 0, 0, 1, 1, "cc\na\nbb\nddd", "2,2-0,1 caret 0,1"},
        {"a selection ending at a line start takes that line", true, 0, 2, 0, 3, "a\ncc\nddd\nbb",
         "3,2-0,1 caret 0,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(u"a\nbb\ncc\nddd");
        memo.SetSelection2(c.sx, c.sy, c.ex, c.ey, false, false);
        c.up ? memo.acnMoveLinesUp() : memo.acnMoveLinesDown();
        EXPECT_EQ(d.Check(), "");
        if (std::string(c.after).empty()) {
            EXPECT_EQ(Text(), "a\nbb\ncc\nddd");
            // A move that is blocked at the document's edge must not leave an empty undo step
            // behind.
            EXPECT_EQ(Records(), 0);
            continue;
        }
        ASSERT_EQ(Text(), c.after);
        EXPECT_EQ(Selection(), c.selection);
        // The lines moved and the neighbour they pass make up one undo step, however many lines
        // were selected.
        ASSERT_EQ(Records(), 1);
        RoundTrip("a\nbb\ncc\nddd", c.after);
    }
}

TEST_F(MoveLines, AWrappedLinePassesAWrappedNeighbourAsAWhole)
{
    const std::u16string three = u"aaaa bbbb cccc dddd eeee"; // three rows at ten columns
    const std::u16string two = u"xxxx yyyy zzzz";             // two rows
    const std::string start = "top\n" + Narrow(three) + "\n" + Narrow(two) + "\nend";
    const std::string swapped = "top\n" + Narrow(two) + "\n" + Narrow(three) + "\nend";
    Load(u"top\n" + three + u"\n" + two + u"\nend");
    Wrap(10);
    // "top" is row 0, the first wrapped line rows 1 to 3, the second rows 4 and 5, and "end" row
    // 6. The caret set on row 2 is therefore on a continuation row, and the command has to find
    // the whole line from there.
    ASSERT_EQ(memo.Lines()->Count(), 7);
    memo.SetTextCursor(2, 2, true); // on the last row of the three
    memo.acnMoveLinesDown();
    ASSERT_EQ(Text(), swapped);
    EXPECT_EQ(d.Check(), "");
    // The neighbour's two rows first, then the three, each line still one line.
    std::vector<bool> continued;
    // The flag is true on a row that continues the one above it, so a false marks where a line
    // starts. If the move broke or merged a wrapped line, the pattern would change even where the
    // rows' text looked right.
    for (int row = 0; row < memo.Lines()->Count(); ++row)
        continued.push_back(memo.Lines()->GetWrapped(row));
    EXPECT_EQ(continued, (std::vector<bool>{false, false, true, false, true, true, false}));
    // The neighbour now fills rows 1 and 2, so row 3 is the first row of the moved line, although
    // the caret started on a continuation row.
    EXPECT_EQ(Caret().FCurY, 3);
    EXPECT_EQ(Caret().FCurX, 0);
    RoundTrip(start, swapped);
    // And back up from a continuation row of the moved line.
    memo.SetTextCursor(1, 4, true);
    // Row 4 is the second of the moved line's rows 3 to 5. The move up has to carry all three rows
    // past both rows of the neighbour to give the starting text again.
    memo.acnMoveLinesUp();
    EXPECT_EQ(Text(), start);
    EXPECT_EQ(d.Check(), "");
}

TEST_F(MoveLines, CaretsOnNeighbouringLinesMoveTogether)
{
    struct Case {
        const char* name;
        bool up;
        std::vector<int> rows;
        const char* after;
    };
    // The order of the list matters when carets are on adjacent lines. The results for down match
    // working from the last caret listed to the first: with {6, 7}, B passes C and then A passes
    // C, giving C A B. With {7, 6}, A passes B first, then row 7, which now holds A, passes C,
    // giving B C A. Up matches the listed order: A passes 5, then B passes 5.
    const Case cases[] = {
        {"down", false, {6, 7}, "0\n1\n2\n3\n4\n5\nC\nA\nB"},
        {"down, carets listed the other way", false, {7, 6}, "0\n1\n2\n3\n4\n5\nB\nC\nA"},
        {"up", true, {6, 7}, "0\n1\n2\n3\n4\nA\nB\n5\nC"},
        {"apart", true, {2, 7}, "0\n2\n1\n3\n4\n5\nB\nA\nC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string start = "0\n1\n2\n3\n4\n5\nA\nB\nC";
        Load(u"0\n1\n2\n3\n4\n5\nA\nB\nC");
        std::vector<TMultiCursorPos> carets;
        for (const int row : c.rows) {
            TMultiCursorPos p;
            // Caret and both selection ends share the row, and the columns keep their defaults.
            p.aCurY = p.aSelStartY = p.aSelEndY = row;
            carets.push_back(p);
        }
        memo.SetMultiCursorList(carets);
        memo.SetMultiEditMode(true);
        c.up ? memo.acnMoveLinesUp() : memo.acnMoveLinesDown();
        ASSERT_EQ(Text(), c.after);
        EXPECT_EQ(d.Check(), "");
        EXPECT_TRUE(memo.MultiCaretsActive());
        // A single undo has to take back the moves of all carets together, and a single redo has
        // to repeat them.
        memo.Undo();
        EXPECT_EQ(Text(), start);
        memo.Redo();
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(d.Check(), "");
    }
}

TEST_F(MoveLines, RecordedMovesReplayFromTheirItems)
{
    const struct {
        const char* name;
        std::function<void(TQXMemo&)> command;
        TMacroCmd code;
        int number;
        const char* after;
    } cases[] = {
        {"up", [](TQXMemo& m) { m.acnMoveLinesUp(); }, cmdMoveLinesUp, 50, "a\nc\nb"},
        {"down", [](TQXMemo& m) { m.acnMoveLinesDown(); }, cmdMoveLinesDown, 51, "a\nc\nb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Pins the numeric value of the command code, so that inserting or reordering enum entries
        // shows up here.
        EXPECT_EQ(static_cast<int>(c.code), c.number);
        Load(u"a\nb\nc");
        // Up starts on "c" and down on "b", so both commands swap the same two lines and share the
        // expected text.
        memo.SetTextCursor(0, c.code == cmdMoveLinesUp ? 2 : 1, true);
        memo.SetRecordMacro(true);
        // Emptied after recording is switched on, so that the one item counted below comes from
        // the command itself.
        memo.MacroHolder()->Clear();
        c.command(memo);
        memo.SetRecordMacro(false);
        ASSERT_EQ(Text(), c.after);
        ASSERT_EQ(memo.MacroHolder()->ItemCount(), 1);
        // Starts as a different command, so the comparison below passes only if ReadItem really
        // filled it in.
        TMacroCmd cmd = cmdInsertChar;
        int32_t nr = -1;
        std::u16string value;
        ASSERT_TRUE(memo.MacroHolder()->ReadItem(0, cmd, nr, value));
        EXPECT_EQ(cmd, c.code);
        // Playback needs the same text and caret as the recording had, since the first run has
        // already swapped the lines.
        Load(u"a\nb\nc");
        memo.SetTextCursor(0, c.code == cmdMoveLinesUp ? 2 : 1, true);
        EXPECT_TRUE(memo.PlayMacroCommand(cmd, nr, value));
        EXPECT_EQ(Text(), c.after);
    }
}

TEST_F(MoveLines, AReadOnlyDocumentDoesNotMove)
{
    Load(u"a\nb");
    memo.SetReadOnly(true);
    memo.acnMoveLinesDown();
    memo.acnIndentByFold();
    EXPECT_EQ(Text(), "a\nb");
    EXPECT_EQ(Records(), 0);
    memo.SetReadOnly(false);
}

// --- indenting by fold level ---------------------------------------------------------------------

enum Mark { none, head, begin, end, endBefore };

class IndentByFold : public MoveLines {
public:
    // Gives each listed row at most one mark and clears the other three, so a second call replaces
    // the first. Rows beyond the list keep what they have, and the list must not be longer than
    // the document has rows.
    void Marks(const std::vector<Mark>& marks)
    {
        for (size_t row = 0; row < marks.size(); ++row) {
            Row(static_cast<int>(row)).SetNodeHead(marks[row] == head);
            Row(static_cast<int>(row)).SetNodeBegin(marks[row] == begin);
            Row(static_cast<int>(row)).SetNodeEnd(marks[row] == end);
            Row(static_cast<int>(row)).SetNodeEndBefore(marks[row] == endBefore);
        }
    }
};

TEST_F(IndentByFold, IndentsEachLineByItsFoldLevel)
{
    struct Case {
        const char* name;
        bool tabs;
        std::u16string text;
        std::vector<Mark> marks;
        int selFrom, selTo; // rows selected from column 0 of the first to the end of the last; -1: none
        std::u16string after;
    };
    // A head stands at the current level and the rows after it one deeper, while an end row
    // already stands one level back: a, c, d and e in the nested case get levels 0, 1, 2 and 1. A
    // head followed directly by a begin opens one level, not two. A row marked endBefore keeps the
    // inner level and the row after it drops. Surplus ends leave the level at 0. With a selection,
    // heads above it don't count, so "b" goes to level 0 although "a" is a head.
    const Case cases[] = {
        {"head, begin, none, end with tabs",
         true,
         u"   h\n   b\n   x\n   e",
         {head, begin, none, end},
         -1,
         -1,
         u"h\nb\n\tx\ne"},
        {"nested with spaces",
         false,
         u"a\nb\nc\nd\ne\nf",
         {head, none, head, none, end, end},
         -1,
         -1,
         u"a\n  b\n  c\n    d\n  e\nf"},
        {"a row closing the fold before it",
         false,
         u"a\n  b\nc",
         {head, endBefore, none},
         -1,
         -1,
         u"a\n  b\nc"},
        {"middle dots and no-break spaces are indentation",
         true,
         u"\u00B7\u00B7 x\n\u00A0\ty",
         {none, none},
         -1,
         -1,
         u"x\ny"},
        {"more closings than openings", true, u" a\n b\n c", {end, end, none}, -1, -1, u"a\nb\nc"},
        {"a selection starts from level 0",
         true,
         u"a\n\tb\n\t\tc\n\td\ne",
         {head, head, none, end, end},
         1,
         3,
         u"a\nb\n\tc\nd\ne"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.text);
        memo.Options().FTabAsSpaces = !c.tabs;
        // With a tab size of 2, one level is two spaces in the cases that use spaces and a single
        // tab in the others.
        memo.SetTabSize(2);
        Marks(c.marks);
        if (c.selFrom >= 0)
            memo.SelectLinePositions(0, c.selFrom, static_cast<int>(memo.LineText(c.selTo).size()), c.selTo);
        memo.acnIndentByFold();
        ASSERT_EQ(Text(), Narrow(c.after));
        EXPECT_EQ(d.Check(), "");
        ASSERT_EQ(Records(), 1);
        memo.Undo();
        EXPECT_EQ(Text(), Narrow(c.text));
        EXPECT_EQ(d.Check(), "");
        memo.Redo();
        EXPECT_EQ(Text(), Narrow(c.after));
        EXPECT_EQ(d.Check(), "");
    }
}

// A column block past a row's end selects that row, whose ends both stand at its end: the
// record must still tell it from the whole document, or undo would re-indent the first row.
TEST_F(IndentByFold, ABlockPastARowsEndIsThatRowInTheRecord)
{
    const std::u16string start = u"  a\n  b\nc";
    Load(start);
    memo.Options().FTabAsSpaces = false;
    Marks({none, none, none});
    // Row 1 is three characters long, so columns 5 to 8 lie wholly beyond it. Row 0 must keep its
    // two spaces, which shows that the command and its redo stay on row 1.
    memo.SelectColumnLines(5, 1, 8, 1);
    memo.acnIndentByFold();
    const std::string after = Narrow(u"  a\nb\nc");
    ASSERT_EQ(Text(), after);
    RoundTrip(Narrow(start), after);
}

// Undo gives every row back exactly, also a row of white space only that the command emptied.
TEST_F(IndentByFold, UndoRestoresRowsOfWhiteSpaceOnly)
{
    const std::u16string start = u"  a\n   \n\t\n\u00B7 b\n \tc";
    Load(start);
    memo.Options().FTabAsSpaces = false;
    // The two white-space rows lie inside the fold at level 1 but come out empty, without a tab,
    // while "b" at the same level gets one.
    Marks({head, none, none, none, end});
    memo.acnIndentByFold();
    const std::string after = Narrow(u"a\n\n\n\tb\nc");
    ASSERT_EQ(Text(), after);
    RoundTrip(Narrow(start), after);
}

// Redo writes the indentation the command wrote, whatever the fold marks say by then.
TEST_F(IndentByFold, RedoDoesNotDependOnTheMarksOfTheMoment)
{
    Load(u"a\nb\nc");
    memo.Options().FTabAsSpaces = false;
    Marks({head, none, end});
    memo.SetTextCursor(1, 1, true);
    memo.acnIndentByFold();
    const std::string after = Narrow(u"a\n\tb\nc");
    ASSERT_EQ(Text(), after);
    memo.Undo();
    // Without marks each row would be at level 0, so a redo that worked the levels out again would
    // leave "b" without its tab.
    Marks({none, none, none});
    memo.Redo();
    EXPECT_EQ(Text(), after);
    EXPECT_EQ(d.Check(), "");
}

// The rows are changed as every line command changes them: marked, and the editor told.
TEST_F(IndentByFold, MarksTheChangedRows)
{
    Load(u"a\n   b\nc");
    memo.Options().FTabAsSpaces = false;
    Marks({head, none, end});
    ASSERT_FALSE(Row(1).Changed());
    memo.acnIndentByFold();
    ASSERT_EQ(Text(), Narrow(u"a\n\tb\nc"));
    EXPECT_TRUE(Row(1).Changed());
    // Row 0 was already at level 0 and its text stays the same, so it must not be flagged as
    // changed.
    EXPECT_FALSE(Row(0).Changed());
    EXPECT_TRUE(memo.Modified());
}

} // namespace
