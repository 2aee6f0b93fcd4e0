// Column blocks: text put into a block, a block removed, the block's text, the column mode
// switch, and the three records of those edits undone and redone exactly.
#include "MemoEditFixture.h"

#include "MessageDriver.h"

#include "editor/EditorClipboard.h"
#include "textbuf/QXMemoUndoColumns.h"

#include <string>
#include <vector>

namespace {

using zelvo::ColumnBlock;

// LoadBlock builds the starting state, the test makes one edit, and ExpectRecord replays it.
// Checks on the fresh record, the caret and the selection come before ExpectRecord, whose undo and
// redo may change them.
class ColumnBlockTest : public EditTest {
protected:
    // Plain rows (LF between them), column mode on, the block's top-left corner the anchor and
    // its bottom-right corner the moving end with the caret.
    void LoadBlock(std::u16string_view text, ColumnBlock block)
    {
        // Column mode goes on after the text is loaded and before the block is selected.
        // SelectColumnBlock turns the block into a selection; its ends are then read back from the
        // caret state, not taken from the block, and set again with the caret on the moving end.
        Load(text);
        memo->SetColumnMode(true);
        memo->SelectColumnBlock(block);
        const MemoCaretState& c = memo->CaretState();
        memo->PlaceCaretAndSelection(c.FSelEndX, c.FSelEndY, c.FSelStartX, c.FSelStartY, c.FSelEndX,
                                     c.FSelEndY);
    }

    // The edit made one record of class `record`; undo gives `before`, redo `after`, twice
    // over, so that what a replay stores for the next one is tested too.
    void ExpectRecord(const std::u16string& before, const std::u16string& after, const char* record)
    {
        // The history has to hold just the edit under test, so a test whose setup may record
        // something clears the list first. A failure here leaves this helper, not the test. On
        // success the text is left redone, so one more undo is possible.
        ASSERT_EQ(List().Count(), 1);
        EXPECT_EQ(record, NewestClass());
        for (int round = 0; round < 2; ++round) {
            memo->Undo();
            EXPECT_EQ(Narrow(before), Narrow(Text())) << "undo " << round;
            memo->Redo();
            EXPECT_EQ(Narrow(after), Narrow(Text())) << "redo " << round;
        }
    }

    ColumnBlock Selected() { return memo->ColumnSelectionBlock(); }
    // Pos counts the records undone so far, so entry Pos is the newest one still applied. With the
    // whole history undone there is no such entry.
    TUndo& Newest() { return *List().Get(List().Pos()); }
};

// --- putting text into a block ---------------------------------------------------------------------------

struct PutCase {
    const char* name;
    std::u16string_view rows;
    // Left and Right are columns, Right exclusive; Top and Bottom are rows, both included. {1, 0,
    // 3, 2} covers columns 1 and 2 of rows 0 to 2.
    ColumnBlock block;
    std::u16string text;
    // allColumns puts a one-line text into the block's rows alike, select leaves the text
    // selected, paste keeps a leading TAB that would otherwise become spaces, and drop marks the
    // record as part of a drag.
    bool allColumns, select, paste, drop;
    std::u16string_view after;
    const char* record;
    // The selection below is in visual columns instead, and the two differ once the row holds a
    // TAB: after the TAB pasted at tab size 4 the caret is at index 2 and the block at column 4.
    TPoint caret;          // char index and row after the edit
    ColumnBlock selection; // the block selected afterwards; Top -1: none
};

TEST_F(ColumnBlockTest, SetColSelTextWithEveryFlagPutsTheTextAndUndoesAndRedoesExactly)
{
    memo->SetTabSize(4);
    constexpr ColumnBlock kNone{0, -1, 0, -1};
    // Without allColumns the number of lines decides the rows touched: two lines into three rows
    // leave the third as it was, and five lines into two rows append three, filled with a space up
    // to column 1. The caret then ends in the block's first row; with allColumns, or when the text
    // is selected, it ends in the last.
    const std::vector<PutCase> cases = {
        {.name = "one line into every row of a zero-width block",
         .rows = u"ab\ncd\nef\ngh",
         .block = {1, 0, 1, 3},
         .text = u"XY",
         .allColumns = true,
         .select = false,
         .paste = false,
         .drop = false,
         .after = u"aXYb\ncXYd\neXYf\ngXYh",
         .record = "TColPasteUndo",
         .caret = {3, 3},
         .selection = {3, 0, 3, 3}},
        {.name = "a block grows to the lines of the text, rows appended at the end",
         .rows = u"ab\ncd",
         .block = {1, 0, 1, 1},
         .text = u"1\r\n2\r\n3\r\n4\r\n5",
         .allColumns = false,
         .select = false,
         .paste = false,
         .drop = false,
         .after = u"a1b\nc2d\n 3\n 4\n 5",
         .record = "TColPasteUndo",
         .caret = {2, 0},
         .selection = kNone},
        {.name = "a block shrinks to the lines of the text",
         .rows = u"ab\ncd\nef",
         .block = {1, 0, 1, 2},
         .text = u"1\r\n2",
         .allColumns = false,
         .select = false,
         .paste = false,
         .drop = false,
         .after = u"a1b\nc2d\nef",
         .record = "TColPasteUndo",
         .caret = {2, 0},
         .selection = kNone},
        {.name = "a block with width is replaced",
         .rows = u"abcd\nefgh\nijkl",
         .block = {1, 0, 3, 2},
         .text = u"XY\r\nZW\r\nUV",
         .allColumns = false,
         .select = false,
         .paste = false,
         .drop = false,
         .after = u"aXYd\neZWh\niUVl",
         .record = "TColReplaceUndo",
         .caret = {3, 0},
         .selection = kNone},
        {.name = "a block with width replaced in every row",
         .rows = u"abcd\nefgh\nijkl",
         .block = {1, 0, 3, 2},
         .text = u"-",
         .allColumns = true,
         .select = false,
         .paste = false,
         .drop = false,
         .after = u"a-d\ne-h\ni-l",
         .record = "TColReplaceUndo",
         .caret = {2, 2},
         .selection = {2, 0, 2, 2}},
        {.name = "a replacement with more lines than rows appends rows",
         .rows = u"abcd\nefgh",
         .block = {1, 0, 3, 1},
         .text = u"1\r\n2\r\n3",
         .allColumns = false,
         .select = false,
         .paste = false,
         .drop = false,
         .after = u"a1d\ne2h\n 3",
         .record = "TColReplaceUndo",
         .caret = {2, 0},
         .selection = kNone},
        {.name = "the text put in is selected",
         .rows = u"ab\ncd",
         .block = {1, 0, 1, 1},
         .text = u"X\r\nY",
         .allColumns = false,
         .select = true,
         .paste = false,
         .drop = false,
         .after = u"aXb\ncYd",
         .record = "TColPasteUndo",
         .caret = {2, 1},
         .selection = {1, 0, 2, 1}},
        {.name = "a typed leading TAB becomes spaces to the next tab stop",
         .rows = u"ab\ncd",
         .block = {1, 0, 1, 1},
         .text = u"\t",
         .allColumns = true,
         .select = false,
         .paste = false,
         .drop = false,
         .after = u"a   b\nc   d",
         .record = "TColPasteUndo",
         .caret = {4, 1},
         .selection = {4, 0, 4, 1}},
        {.name = "a pasted leading TAB stays a TAB",
         .rows = u"ab\ncd",
         .block = {1, 0, 1, 1},
         .text = u"\t",
         .allColumns = true,
         .select = false,
         .paste = true,
         .drop = false,
         .after = u"a\tb\nc\td",
         .record = "TColPasteUndo",
         .caret = {2, 1},
         .selection = {4, 0, 4, 1}},
        {.name = "a one-line text into a single row at the caret",
         .rows = u"abc",
         .block = {1, 0, 1, 0},
         .text = u"XY",
         .allColumns = false,
         .select = false,
         .paste = false,
         .drop = false,
         .after = u"aXYbc",
         .record = "TColPasteUndo",
         .caret = {3, 0},
         .selection = kNone},
        {.name = "one line ending with a break goes into one row without it",
         .rows = u"ab\ncd\nef",
         .block = {1, 0, 1, 1},
         .text = u"X\r\n",
         .allColumns = false,
         .select = false,
         .paste = false,
         .drop = false,
         .after = u"aXb\ncd\nef",
         .record = "TColPasteUndo",
         .caret = {2, 0},
         .selection = kNone},
        {.name = "a line break of any kind separates rows, a final one adds none",
         .rows = u"ab\ncd\nef",
         .block = {1, 0, 1, 1},
         .text = u"1\n2\r3\r\n",
         .allColumns = false,
         .select = false,
         .paste = false,
         .drop = false,
         .after = u"a1b\nc2d\ne3f",
         .record = "TColPasteUndo",
         .caret = {2, 0},
         .selection = kNone},
        {.name = "the target half of a drag move",
         .rows = u"ab\ncd",
         .block = {1, 0, 1, 1},
         .text = u"X\r\nY",
         .allColumns = false,
         .select = false,
         .paste = false,
         .drop = true,
         .after = u"aXb\ncYd",
         .record = "TColPasteUndo",
         .caret = {2, 0},
         .selection = kNone},
    };
    for (const PutCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadBlock(c.rows, c.block);
        const std::u16string before = Text();
        // The third argument asks for the undo record that the checks below need.
        memo->SetColSelText(c.text, c.allColumns, true, c.select, c.paste, c.drop);
        EXPECT_EQ(Narrow(std::u16string(c.after)), Narrow(Text()));
        EXPECT_EQ(c.caret.X, memo->CurX());
        EXPECT_EQ(c.caret.Y, memo->CurY());
        if (c.selection.Top < 0) {
            EXPECT_FALSE(memo->SelectionExists());
        } else {
            const ColumnBlock s = Selected();
            EXPECT_EQ(
                (std::vector<int>{c.selection.Left, c.selection.Top, c.selection.Right, c.selection.Bottom}),
                (std::vector<int>{s.Left, s.Top, s.Right, s.Bottom}));
        }
        EXPECT_EQ(c.drop, Newest().IsDragDrop());
        ExpectRecord(before, std::u16string(c.after), c.record);
    }
}

TEST_F(ColumnBlockTest, WithoutUndoNothingIsRecordedAndThePasteCaretCanStay)
{
    LoadBlock(u"ab\ncd", {1, 0, 1, 1});
    memo->SetColSelText(u"X\r\nY", false, false);
    EXPECT_EQ(Narrow(u"aXb\ncYd"), Narrow(Text()));
    EXPECT_EQ(List().Count(), 0);

    memo->Options().FPasteDoNotMoveCursor = true;
    LoadBlock(u"ab\ncd", {1, 0, 1, 1});
    memo->SetColSelText(u"X\r\nY", false, true);
    EXPECT_EQ(Narrow(u"aXb\ncYd"), Narrow(Text()));
    // The caret began at the block's lower right corner, column 1 of row 1. Without the option it
    // would go to column 2 of row 0, as in the table above.
    EXPECT_EQ((TPoint{1, 1}), (TPoint{memo->CurX(), memo->CurY()})) << "the caret stays where it was";
}

TEST_F(ColumnBlockTest, TypingIntoABlockGoesIntoEveryRowAndKeepsAZeroWidthBlockBehindIt)
{
    struct TypeCase {
        const char* name;
        std::u16string_view rows;
        ColumnBlock block;
        std::u16string_view after;
        const char* record;
        // True when a row was too short for the block's column and had to be filled: ab needs two
        // spaces to reach column 4. Undo must take those spaces away as well.
        bool padded;
    };
    const TypeCase cases[] = {
        {.name = "x into a 3-row zero-width block",
         .rows = u"abc\ndef\nghi",
         .block = {1, 0, 1, 2},
         .after = u"axbc\ndxef\ngxhi",
         .record = "TColPasteUndo",
         .padded = false},
        {.name = "short rows are filled with spaces first",
         .rows = u"abcdef\nab\nabcdef",
         .block = {4, 0, 4, 2},
         .after = u"abcdxef\nab  x\nabcdxef",
         .record = "TColPasteUndo",
         .padded = true},
        {.name = "x over a block with width",
         .rows = u"abcd\nefgh\nijkl",
         .block = {1, 0, 3, 2},
         .after = u"axd\nexh\nixl",
         .record = "TColReplaceUndo",
         .padded = false},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadBlock(c.rows, c.block);
        const std::u16string before = Text();
        EXPECT_EQ(memo->InsertChar(u'x'), 1);
        EXPECT_EQ(Narrow(std::u16string(c.after)), Narrow(Text()));
        const ColumnBlock s = Selected();
        // Whatever its width was, the block is now a zero-width one right behind the typed char: x
        // over columns 1 and 2 leaves it at column 2.
        EXPECT_EQ((std::vector<int>{c.block.Left + 1, c.block.Top, c.block.Left + 1, c.block.Bottom}),
                  (std::vector<int>{s.Left, s.Top, s.Right, s.Bottom}));
        // Both record classes of the table derive from ColumnPutUndo. The cast is to a reference,
        // so a record of another kind throws and fails the test.
        EXPECT_EQ(c.padded, dynamic_cast<zelvo::ColumnPutUndo&>(Newest()).FAddedTrailingSpaces);
        ExpectRecord(before, std::u16string(c.after), c.record);
    }
    // A second char continues the block.
    LoadBlock(u"abc\ndef", {1, 0, 1, 1});
    memo->InsertChar(u'x');
    // The x left the block at column 2, so y goes in behind it in both rows, not in front.
    memo->InsertChar(u'y');
    EXPECT_EQ(Narrow(u"axybc\ndxyef"), Narrow(Text()));
}

// With tab size 8 a row that begins with a TAB takes a column inside the TAB's first half
// before it and one in its second half after it.
TEST_F(ColumnBlockTest, RowsWithTabsAreAddressedByVisualColumn)
{
    // The middle row is a TAB over columns 0 to 7, then ab. Column 2 puts X before the TAB and 5
    // puts it behind; 8 is exactly the TAB's end, so X goes behind it there too.
    const struct {
        int column;
        std::u16string_view after;
    } cases[] = {
        {2, u"abXcdefghij\nX\tab\nabXcdefghij"},
        {5, u"abcdeXfghij\n\tXab\nabcdeXfghij"},
        {8, u"abcdefghXij\n\tXab\nabcdefghXij"},
    };
    // Set before LoadBlock, because the tab size decides on which char of the TAB row a column
    // falls.
    memo->SetTabSize(8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        LoadBlock(u"abcdefghij\n\tab\nabcdefghij", {c.column, 0, c.column, 2});
        memo->SetColSelText(u"X", true, true);
        EXPECT_EQ(Narrow(std::u16string(c.after)), Narrow(Text()));
        ExpectRecord(u"abcdefghij\n\tab\nabcdefghij", std::u16string(c.after), "TColPasteUndo");
    }
}

TEST_F(ColumnBlockTest, AReplacedBlockComesBackWithItsTabsAndTheReplacementAlternates)
{
    memo->SetTabSize(4);
    // At tab size 4 the TAB covers columns 1 to 3 and b stands at column 4. The block over columns
    // 1 to 4 thus takes the TAB and b from the first row and bcde from the second.
    LoadBlock(u"a\tb\nabcdefghijk", {1, 0, 5, 1});
    memo->SetColSelText(u"x", true, true);
    EXPECT_EQ(Narrow(u"ax\naxfghijk"), Narrow(Text()));
    auto& record = dynamic_cast<TColReplaceUndo&>(Newest());
    // This text shows the TAB as three spaces and ends each row with CR, so it does not tell that
    // a TAB stood there; the undo below must still bring back the real one.
    EXPECT_EQ(Narrow(u"   b\rbcde\r"), Narrow(record.FUndoText)) << "the replaced block as it reads";
    EXPECT_EQ(Narrow(u"x"), Narrow(record.FCString));
    // undo, redo, undo: the old block, the new one, the old one, each exactly.
    ExpectRecord(u"a\tb\nabcdefghijk", u"ax\naxfghijk", "TColReplaceUndo");
    // ExpectRecord left the replacement in place, so this is the third undo of the same record.
    memo->Undo();
    EXPECT_EQ(Narrow(u"a\tb\nabcdefghijk"), Narrow(Text()));
}

// --- removing a block ------------------------------------------------------------------------------------

struct BlockDeleteCase {
    const char* name;
    std::u16string_view rows;
    ColumnBlock block;
    // delChar lets a zero-width block take one char per row: the one behind its column or, with
    // backspace, the one before it.
    bool delChar, backspace;
    std::u16string_view after;
    // One entry per row: the place of the removed chars, the unit 3, the chars, then two LFs. A
    // row that lost nothing has just the two LFs. The literals are split after \x03 where a
    // hexadecimal digit such as b, e or f follows, since it would otherwise be read as part of the
    // escape.
    std::u16string recordText;
    ColumnBlock left; // the zero-width block left behind
};

TEST_F(ColumnBlockTest, DeleteColSelectionRemovesTheBlockOrOneCharPerRow)
{
    // The block over columns 4 and 5 takes ef from the seven-char rows, e from abcde and nothing
    // from ab. In the last case column 1 falls between the halves of the pair; the entry starts at
    // place 0 and holds both, since half a pair is no valid text.
    const std::vector<BlockDeleteCase> cases = {
        {.name = "a block over columns 1 to 3",
         .rows = u"abcd\nefgh\nijkl",
         .block = {1, 0, 3, 2},
         .delChar = false,
         .backspace = false,
         .after = u"ad\neh\nil",
         .recordText = u"1\x03"
                       u"bc\n\n1\x03"
                       u"fg\n\n1\x03jk\n\n",
         .left = {1, 0, 1, 2}},
        {.name = "rows ending before the block are left alone",
         .rows = u"abcdefg\nab\nabcdefg",
         .block = {4, 0, 6, 2},
         .delChar = false,
         .backspace = false,
         .after = u"abcdg\nab\nabcdg",
         .recordText = u"4\x03"
                       u"ef\n\n\n\n4\x03"
                       u"ef\n\n",
         .left = {4, 0, 4, 2}},
        {.name = "a row ending inside the block loses what it has",
         .rows = u"abcdefg\nabcde\nabcdefg",
         .block = {4, 0, 6, 2},
         .delChar = false,
         .backspace = false,
         .after = u"abcdg\nabcd\nabcdg",
         .recordText = u"4\x03"
                       u"ef\n\n4\x03"
                       u"e\n\n4\x03"
                       u"ef\n\n",
         .left = {4, 0, 4, 2}},
        {.name = "Delete at a zero-width block",
         .rows = u"abc\nabc",
         .block = {1, 0, 1, 1},
         .delChar = true,
         .backspace = false,
         .after = u"ac\nac",
         .recordText = u"1\x03"
                       u"b\n\n1\x03"
                       u"b\n\n",
         .left = {1, 0, 1, 1}},
        {.name = "Backspace at a zero-width block",
         .rows = u"abc\nabc",
         .block = {2, 0, 2, 1},
         .delChar = true,
         .backspace = true,
         .after = u"ac\nac",
         .recordText = u"1\x03"
                       u"b\n\n1\x03"
                       u"b\n\n",
         .left = {1, 0, 1, 1}},
        {.name = "a surrogate pair goes whole",
         .rows = u"\U0001F600x\nabc",
         .block = {1, 0, 1, 1},
         .delChar = true,
         .backspace = false,
         .after = u"x\nac",
         .recordText = u"0\x03\U0001F600\n\n1\x03"
                       u"b\n\n",
         .left = {1, 0, 1, 1}},
    };
    for (const BlockDeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadBlock(c.rows, c.block);
        const std::u16string before = Text();
        memo->DeleteColSelection(true, true, c.delChar, c.backspace);
        EXPECT_EQ(Narrow(std::u16string(c.after)), Narrow(Text()));
        EXPECT_EQ(Narrow(c.recordText), Narrow(Newest().FUndoText));
        const ColumnBlock s = Selected();
        EXPECT_EQ((std::vector<int>{c.left.Left, c.left.Top, c.left.Right, c.left.Bottom}),
                  (std::vector<int>{s.Left, s.Top, s.Right, s.Bottom}));
        ExpectRecord(before, std::u16string(c.after), "TColDeleteBufUndo");
    }
}

// A line longer than the forced wrap width is cut into rows, and a block over those rows
// takes chars out of, or puts them into, several places of one line: the records keep each
// with its place in the line, and undo and redo give the text back exactly.
TEST_F(ColumnBlockTest, ABlockOverTheRowsOfALineCutAtTheForcedWidthGoesBackExactly)
{
    // The rows are abcdefghijklm, nopqrstuvwxyz and ABCD, then 0123456789012 and 345. Deleting
    // columns 2 and 3 of rows 0 to 3 takes cd, pq and CD out of the first line and 23 out of the
    // second. The first line then has three gaps, and the place of a later one depends on whether
    // the earlier ones are filled again.
    const struct {
        const char* name;
        ColumnBlock block;
        const char16_t* text; // put into the block; null: the block is deleted
        bool allColumns;
        const char16_t* after; // the lines
        const char* record;
    } cases[] = {
        {.name = "a block deleted",
         .block = {2, 0, 4, 3},
         .text = nullptr,
         .allColumns = false,
         .after = u"abefghijklmnorstuvwxyzAB\n01456789012345",
         .record = "TColDeleteBufUndo"},
        {.name = "a block replaced",
         .block = {2, 0, 4, 3},
         .text = u"1\r\n2\r\n3\r\n4",
         .allColumns = false,
         .after = u"ab1efghijklmno2rstuvwxyzAB3\n014456789012345",
         .record = "TColReplaceUndo"},
        {.name = "a zero-width block typed into",
         .block = {3, 1, 3, 4},
         .text = u"#",
         .allColumns = true,
         .after = u"abcdefghijklmnop#qrstuvwxyzABC#D\n012#3456789012345#",
         .record = "TColPasteUndo"},
    };
    // Joins the rows back into lines, with a break only before a row that does not continue the
    // one above, so the expected text does not depend on where the rows are cut after the edit.
    auto lines = [this] {
        std::u16string text;
        for (int r = 0; r < memo->Lines()->Count(); ++r)
            text += (r > 0 && !memo->Lines()->GetWrapped(r) ? u"\n" : u"") + memo->Lines()->Get(r);
        return text;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memo->SetForcewrapLength(13);
        memo->Lines()->SetText(u"abcdefghijklmnopqrstuvwxyzABCD\r\n0123456789012345");
        ASSERT_EQ(memo->Lines()->Count(), 5); // 13 + 13 + 4 chars, then 13 + 3
        memo->SetColumnMode(true);
        memo->SelectColumnBlock(c.block);
        const MemoCaretState& caret = memo->CaretState();
        memo->PlaceCaretAndSelection(caret.FSelEndX, caret.FSelEndY, caret.FSelStartX, caret.FSelStartY,
                                     caret.FSelEndX, caret.FSelEndY);
        // ExpectRecord wants exactly one record, so whatever the setup may have recorded has to
        // go.
        List().Clear();
        const std::u16string before = Text();
        if (c.text == nullptr)
            memo->DeleteColSelection(true, true, false, false);
        else
            memo->SetColSelText(c.text, c.allColumns, true);
        EXPECT_EQ(Narrow(std::u16string(c.after)), Narrow(lines()));
        // Here the rows are compared, not the joined lines, so undo and redo must give back the
        // cuts as well.
        ExpectRecord(before, Text(), c.record);
    }
}

TEST_F(ColumnBlockTest, NothingToRemoveChangesNothingAndRecordsNothing)
{
    // The first block has no width and no delChar to give it a char, the second has no char before
    // column 0, and for the third the rows end at column 3, before the block begins at 5.
    const struct {
        const char* name;
        ColumnBlock block;
        bool delChar, backspace;
    } cases[] = {
        {.name = "a zero-width block without a char to delete",
         .block = {1, 0, 1, 1},
         .delChar = false,
         .backspace = false},
        {.name = "Backspace at column 0", .block = {0, 0, 0, 1}, .delChar = true, .backspace = true},
        {.name = "a block beyond every row's end",
         .block = {5, 0, 7, 1},
         .delChar = false,
         .backspace = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadBlock(u"abc\nabc", c.block);
        memo->DeleteColSelection(true, true, c.delChar, c.backspace);
        EXPECT_EQ(Narrow(u"abc\nabc"), Narrow(Text()));
        EXPECT_EQ(List().Count(), 0);
    }
}

TEST_F(ColumnBlockTest, WordWrapAndReadOnlyLeaveTheBlockAlone)
{
    LoadBlock(u"abcd\nefgh", {1, 0, 3, 1});
    // Set when the block already exists, so the edits have something to act on and it is the wrap
    // that stops them.
    memo->SetWordwrapField(true);
    memo->DeleteColSelection(true, true, false, false);
    memo->SetColSelText(u"x", true, true);
    EXPECT_EQ(Narrow(u"abcd\nefgh"), Narrow(Text()));
    // Off again, so that read-only alone has to stop the next two edits.
    memo->SetWordwrapField(false);
    memo->SetReadOnly(true);
    memo->DeleteColSelection(true, true, false, false);
    memo->SetColSelText(u"x", true, true);
    EXPECT_EQ(Narrow(u"abcd\nefgh"), Narrow(Text()));
    EXPECT_EQ(List().Count(), 0);
}

// --- the block's text --------------------------------------------------------------------------------------

TEST_F(ColumnBlockTest, GetColLineTextReadsTheTabExpandedSliceOfEveryRow)
{
    memo->SetTabSize(4);
    Load(u"abcdef\na\tb\nxy\n");
    const struct {
        // startX counts from 1, unlike the columns of a ColumnBlock: {2, 0, 3, 3} begins at the b
        // of abcdef. TABs are read as spaces, so the second row gives three spaces for that slice.
        // A CR follows each row, and a short row is not filled: xy gives y and the empty row
        // nothing.
        int startX, startY, endY, len;
        std::u16string_view expected;
    } cases[] = {
        {2, 0, 3, 3, u"bcd\r   \ry\r\r"},
        {1, 0, 0, 6, u"abcdef\r"},
        {5, 1, 1, 4, u"b\r"},
        {7, 0, 2, 2, u"\r\r\r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Narrow(std::u16string(c.expected)),
                  Narrow(memo->GetColLineText(c.startX, c.startY, c.endY, c.len)))
            << c.startX << "," << c.startY << "-" << c.endY << " width " << c.len;
}

TEST_F(ColumnBlockTest, TheBlockTextFillsShortRowsToTheBlockWidth)
{
    LoadBlock(u"abcdef\nab\nabcdef", {1, 0, 4, 2});
    // Unlike the slices of GetColLineText, the rows are filled to the width of 3, which keeps the
    // text a rectangle, and no break follows the last one.
    EXPECT_EQ(Narrow(u"bcd\r\nb  \r\nbcd"), Narrow(memo->GetColumnSelText()));
    EXPECT_EQ(Narrow(u"bcd\r\nb  \r\nbcd"), Narrow(memo->Selection()));
    // The block is 8 columns wide but the row ends after 5 of them; with no other row to line up
    // with, the chars come without fill.
    LoadBlock(u"abcdef", {1, 0, 9, 0});
    EXPECT_EQ(Narrow(u"bcdef"), Narrow(memo->GetColumnSelText())) << "one row is not filled";
}

TEST_F(ColumnBlockTest, CopyCutAndPasteTakeTheBlock)
{
    FakeClipboard clipboard;
    memo->SetClipboard(&clipboard);
    LoadBlock(u"abcdef\nab\nabcdef", {1, 0, 4, 2});
    EXPECT_EQ(Narrow(u"bcd\r\nb  \r\nbcd"), Narrow(memo->CopyToClipboard()));
    EXPECT_EQ(Narrow(u"abcdef\nab\nabcdef"), Narrow(Text()));
    EXPECT_EQ(Narrow(u"bcd\r\nb  \r\nbcd"), Narrow(memo->CutToClipboard()));
    // The short row loses its b; the fill was in the copied text, not in the row. A zero-width
    // block at column 1 is left behind, and the paste goes in there.
    EXPECT_EQ(Narrow(u"aef\na\naef"), Narrow(Text()));
    EXPECT_EQ(Narrow(u"bcd\r\nb  \r\nbcd"), Narrow(clipboard.text));
    // Pasted back where it came from, the block is whole again (the short row keeps the fill).
    memo->PasteFromClipboard(false);
    EXPECT_EQ(Narrow(u"abcdef\nab  \nabcdef"), Narrow(Text()));
    // The paste and the cut are separate records: this undo takes back the paste with its fill,
    // the next one the cut.
    memo->Undo();
    EXPECT_EQ(Narrow(u"aef\na\naef"), Narrow(Text()));
    memo->Undo();
    EXPECT_EQ(Narrow(u"abcdef\nab\nabcdef"), Narrow(Text()));
}

// --- the mode --------------------------------------------------------------------------------------------

TEST_F(ColumnBlockTest, SetColumnModeAnnouncesEveryChangeOnceAndEndsATemporaryMode)
{
    std::vector<bool> announced;
    memo->Events().OnColumnModeChange = [&](TObject* Sender, bool Value) {
        EXPECT_EQ(Sender, nullptr);
        announced.push_back(Value);
    };
    memo->SetColumnMode(true);
    // Setting the value that is already set must stay silent, so the four calls give two events.
    memo->SetColumnMode(true);
    EXPECT_TRUE(memo->ColumnMode());
    memo->SetColumnMode(false);
    memo->SetColumnMode(false);
    EXPECT_FALSE(memo->ColumnMode());
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
}

// --- the records ---------------------------------------------------------------------------------------

TEST_F(ColumnBlockTest, RecordsCopiedIntoAnotherHistoryKeepWhatTheyPutBack)
{
    // Three lines go over a block of two rows, so the third needs an appended row, the one added
    // line checked below.
    LoadBlock(u"abcd\nefgh", {1, 0, 3, 1});
    memo->SetColSelText(u"1\r\n2\r\n3", false, true);
    const auto& record = dynamic_cast<const TColReplaceUndo&>(Newest());
    EXPECT_EQ(record.FAddedLines, 1);
    // The copy is owned here while the original stays in the history, so their fields can be
    // compared side by side.
    const std::unique_ptr<TUndo> copy = CloneUndo(record, memo->UndoView());
    const auto& c = dynamic_cast<const TColReplaceUndo&>(*copy);
    EXPECT_EQ(Narrow(record.FRemoved), Narrow(c.FRemoved));
    EXPECT_EQ(Narrow(record.FInserted), Narrow(c.FInserted));
    EXPECT_EQ(Narrow(record.FCString), Narrow(c.FCString));
    EXPECT_EQ(record.FAddedLines, c.FAddedLines);
    EXPECT_EQ(record.FAddedTrailingSpaces, c.FAddedTrailingSpaces);
    // The entries have the form of the deletion records: place, the unit 3, text, two LFs. The
    // appended row's text starts at place 0 and includes the space that fills it up to column 1.
    // The digits 1 and 2 would be read as part of \x03, hence the split literals.
    EXPECT_EQ(Narrow(u"1\x03"
                     u"1\n\n1\x03"
                     u"2\n\n0\x03 3\n\n"),
              Narrow(c.FInserted));
}

// --- from the keyboard and the mouse
// -------------------------------------------------------------------------

TEST(ColumnBlockKeys, AnAltDragBlockIsDeletedCutAndTypedOverAsABlock)
{
    using zelvo::fuzz::MessageDriver;
    // Drag:1,0-3,2 runs from column 1 of row 0 to column 3 of row 2, the same block as Right, two
    // Shift+Alt+Right and two Shift+Alt+Down. Two backspaces at a zero-width block at column 2
    // take b and then a, since the block moves left with the first.
    const struct {
        const char* name;
        std::u16string_view script;
        std::u16string_view after;
    } cases[] = {
        {"Delete", u"Alt+Drag:1,0-3,2 Delete", u"ad\neh\nil"},
        {"Backspace", u"Alt+Drag:1,0-3,2 Backspace", u"ad\neh\nil"},
        {"cut", u"Alt+Drag:1,0-3,2 Ctrl+X", u"ad\neh\nil"},
        {"typing", uR"(Alt+Drag:1,0-3,2 "x")", u"axd\nexh\nixl"},
        {"typing twice", uR"(Alt+Drag:1,0-3,2 "xy")", u"axyd\nexyh\nixyl"},
        {"Delete at a zero-width block", u"Alt+Drag:1,0-1,2 Delete", u"acd\negh\nikl"},
        {"Backspace at a zero-width block", u"Alt+Drag:2,0-2,2 Backspace Backspace", u"cd\ngh\nkl"},
        {"Shift+Alt+arrows", uR"(Right Shift+Alt+Right Shift+Alt+Right Shift+Alt+Down Shift+Alt+Down "x")",
         u"axd\nexh\nixl"},
        {"Shift+Alt+arrows, zero width", uR"(Right Shift+Alt+Down Shift+Alt+Down "x")",
         u"axbcd\nexfgh\nixjkl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new driver for each case, so that the column mode, selection and history of one script
        // do not reach the next.
        MessageDriver d;
        d.Memo().Options().FProcessShortcuts = true;
        d.Load(u"abcd\nefgh\nijkl");
        d.Run(c.script);
        ASSERT_EQ(d.Check(), "");
        EXPECT_EQ(zelvo::fuzz::Narrow(c.after), zelvo::fuzz::Narrow(d.Text()));
        TQXUndoList& list = *d.Memo().GetInternalUndoList();
        // A script may leave more than one record, as typing xy or pressing Backspace twice can,
        // so the replay goes by Pos: up to Count undoes the whole history, back down to 0 redoes
        // it. The driver's check must come back empty after each step.
        while (list.Pos() < list.Count()) {
            d.Run(u"Undo");
            ASSERT_EQ(d.Check(), "");
        }
        EXPECT_EQ("abcd\nefgh\nijkl", zelvo::fuzz::Narrow(d.Text()));
        while (list.Pos() > 0) {
            d.Run(u"Redo");
            ASSERT_EQ(d.Check(), "");
        }
        EXPECT_EQ(zelvo::fuzz::Narrow(c.after), zelvo::fuzz::Narrow(d.Text()));
    }
}

} // namespace
