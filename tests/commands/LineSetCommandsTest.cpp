// The commands that delete or copy whole sets of lines and the line sorts, in a real editor:
// what each leaves, its records, undo and redo, the marks lines get back, macro replay.
#include "LineCommandFixture.h"
#include "MessageDriver.h"

#include "editor/EditorClipboard.h"
#include "editor/Macro.h"
#include "editor/QXMemo.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLineCommands.h"

#include "AsciiText.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

using zelvo::fuzz::Narrow;

// A clipboard that keeps its text and may stay locked.
class Board : public zelvo::EditorClipboard {
public:
    // Nothing in this class changes the lock, so a caller that tries again after a failure fails
    // each time until the test clears it.
    bool Open() override { return !locked; }
    // Returns at once, so a command that waits between its attempts to open a locked clipboard
    // costs the test no time.
    void Wait(int) override {}
    // Messages are collected instead of shown; comparing the whole list checks the wording and the
    // number of messages together.
    void ShowError(const std::u16string& Text) override { errors.push_back(Text); }
    void SetText(const std::u16string& Text) override { text = Text; }
    std::u16string GetText() override { return text; }

    bool locked = false;
    // Starts with a text no test expects from a copy, so a command that writes an empty text can
    // be told from one that writes nothing.
    std::u16string text = u"before";
    std::vector<std::u16string> errors;
};

using Command = std::function<void(TQXMemo&)>;

// The tests share the editor, the driver and the helpers of the base fixture; what is added here
// is a clipboard whose contents and lock a test controls. What a copy or cut wrote is read from
// board.text.
class LineSet : public zelvo::test::LineCommandFixture {
public:
    LineSet() { memo.SetClipboard(&board); }
    // The editor comes from the base class and board is a member of this one, so board is
    // destroyed first. The pointer has to be taken back here, while board still exists, or the
    // editor would be left holding the address of a dead object during the base's teardown.
    ~LineSet() override { memo.SetClipboard(nullptr); }

    // The line mark set directly: the command toggling it takes a bookmark off.
    void LineMark(int row) { memo.Lines()->GetLineAttribute(row)->SetLinemark(true); }

    Board board;
};

// --- blank lines -------------------------------------------------------------------------------

TEST_F(LineSet, CompressingKeepsTheLastLineOfARun)
{
    // Without preserve a run of one blank line goes and a longer run leaves one; with preserve
    // each run leaves one. In "a\n\nb\n\n\nc" the run before b has one line and the run before c
    // has two, so false gives "a\nb\n\nc". The cases with differing blanks show which line stays:
    // of a tab line and a line of one space, the space line, being the last. The empty line after
    // a final line break is not counted in the run: "a\n\n\n" is a, a run of two and the end,
    // which becomes "a\n\n".
    const struct {
        const char* name;
        const char16_t* text;
        bool preserve;
        const char* after;
    } cases[] = {
        {"single gaps go, long ones shrink to one", u"a\n\nb\n\n\nc", false, "a\nb\n\nc"},
        {"every gap becomes one line", u"a\n\nb\n\n\nc", true, "a\n\nb\n\nc"},
        {"spaces and tabs are blank", u"a\n   \nb\n\t\n \nc", false, "a\nb\n \nc"},
        {"a run that ends the text", u"a\n\n\n", true, "a\n\n"},
        {"a document of one blank line keeps it", u"  ", false, "  "},
        {"a document of blank lines keeps its last", u"\n \n", false, " \n"},
        {"one empty line before the end", u"\n", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each Load begins with an empty undo list, which is what lets the record counts below be
        // the same for every case however many ran before.
        Load(c.text);
        memo.acnCompressLines(c.preserve);
        EXPECT_EQ(Text(), c.after);
        // One step is expected for each case, also for the document of two spaces, whose text does
        // not change.
        EXPECT_EQ(Records(), 1);
        EXPECT_EQ(d.Check(), "");
        RoundTrip(Narrow(c.text), c.after);
    }
}

// The caret starts inside the middle line with nothing selected. Afterwards the whole document is
// selected and one step stands in the list, although no line went; undoing that step must leave
// the text alone.
TEST_F(LineSet, CompressingWithoutBlankLinesStillAddsAStepAndSelectsAll)
{
    Load(u"a\nbb\nc");
    memo.SetTextCursor(1, 1, true);
    memo.acnCompressLines(false);
    EXPECT_EQ(Text(), "a\nbb\nc");
    EXPECT_EQ(Records(), 1);
    // The selection's text is read with CR LF between the lines, although the document was loaded
    // with LF.
    EXPECT_EQ(memo.Selection(), u"a\r\nbb\r\nc");
    memo.Undo();
    EXPECT_EQ(Text(), "a\nbb\nc");
    EXPECT_EQ(d.Check(), "");
}

TEST_F(LineSet, CompressingASelectionWorksOnItsLinesOnly)
{
    Load(u"a\n\n\nb\n\n\nc");
    // The arguments are column and row of the start, then column and row of the end: from the
    // start of a to behind b on row 3. The two blank rows between them shrink to one, while the
    // equal run before c, outside the selection, keeps both rows.
    memo.SelectLinePositions(0, 0, 1, 3);
    memo.acnCompressLines(false);
    EXPECT_EQ(Text(), "a\n\nb\n\n\nc");
    // The selection shrinks with its lines: it held four and now holds three, still from a to b.
    EXPECT_EQ(memo.Selection(), u"a\r\n\r\nb");
    RoundTrip("a\n\n\nb\n\n\nc", "a\n\nb\n\n\nc");
}

TEST_F(LineSet, DeletingBlankLines)
{
    // In the first case the rows of two spaces, of a tab and the empty one before c go, but the
    // empty line after the last break stays, so the text still ends in a line break. In the second
    // only row 2 lies among the selected lines; the empty rows at the top and at the end are
    // outside and stay. A document of a single blank row is left as it is and gets no step.
    const struct {
        const char* name;
        const char16_t* text;
        int selFrom, selTo; // lines, column 0; equal: no selection
        const char* after;
        int records;
    } cases[] = {
        {"all of the document", u"a\n  \nb\n\t\n\nc\n", 0, 0, "a\nb\nc\n", 1},
        {"the selected lines only", u"\na\n \nb\n\n", 1, 3, "\na\nb\n\n", 1},
        {"no blank line: no step", u"a\nb", 0, 0, "a\nb", 0},
        {"one row: nothing", u" ", 0, 0, " ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.text);
        memo.SelectLinePositions(0, c.selFrom, 0, c.selTo);
        // Read after the selection is made, since these are the places the command starts from and
        // must leave untouched when it finds nothing.
        const int caretX = memo.CurX(), caretY = memo.CurY();
        memo.acnDeleteBlankLines();
        EXPECT_EQ(Text(), c.after);
        ASSERT_EQ(Records(), c.records);
        EXPECT_EQ(d.Check(), "");
        // With no step recorded there is nothing to undo; what remains to check is that the caret
        // did not move.
        if (c.records == 0) {
            EXPECT_EQ(memo.CurX(), caretX);
            EXPECT_EQ(memo.CurY(), caretY);
            continue;
        }
        RoundTrip(Narrow(c.text), c.after);
    }
}

// Blank lines the caller hands over (a redo hands its record's) go after each is read alone;
// handed one that is not blank, or one outside the lines, the command reads every line.
TEST_F(LineSet, BlankLinesHandedOverAreReadBeforeTheyGo)
{
    const struct {
        const char* name;
        std::vector<int> known;
    } cases[] = {
        {"the blank lines", {1, 3, 4}},
        {"a line that is not blank", {1, 2}},
        {"a line past the document", {1, 3, 4, 9}},
    };
    const char16_t* start = u"a\n  \nb\n\t\n\nc\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(start);
        // No bounds are given here, and the result covers the whole document. The list is passed
        // by address, as an optional hint beside the range.
        memo.DeleteBlankLines(-1, -1, &c.known);
        EXPECT_EQ(Text(), "a\nb\nc\n");
        ASSERT_EQ(Records(), 1);
        EXPECT_EQ(d.Check(), "");
        RoundTrip(Narrow(start), "a\nb\nc\n");
    }
}

// --- repeated and trailing lines ---------------------------------------------------------------

TEST_F(LineSet, DeletingRepeatedLinesKeepsTheFirstAndEveryEmptyLine)
{
    // Lines are compared exactly, with their case and trailing blanks: "A" and "a" both stay, and
    // of "x ", "x", "x " only the third goes, as a repeat of the first. Empty lines do not count
    // as repeats: b, a, b, empty, a, empty loses the second b and the second a and keeps both
    // empty lines.
    const struct {
        const char16_t* text;
        const char* after;
        int records;
    } cases[] = {
        {u"b\na\nb\n\na\n", "b\na\n\n", 1},
        {u"A\na", "A\na", 0},
        {u"x \nx\nx ", "x \nx", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        Load(c.text);
        memo.acnDeleteDuplicateLines();
        EXPECT_EQ(Text(), c.after);
        ASSERT_EQ(Records(), c.records);
        EXPECT_EQ(d.Check(), "");
        if (c.records > 0)
            RoundTrip(Narrow(c.text), c.after);
    }
}

TEST_F(LineSet, TrailingEmptyLinesGoButTheFirstLineStays)
{
    // The permission for one trailing line counts only at a save: with save false, "x\n\n" loses
    // both empty lines even though allowOne is true. At a save with permission it keeps one,
    // giving "x\n", and a text that already ends that way is left without a step. Unlike the blank
    // line commands, this one takes only lines with no characters at all, so a last line of spaces
    // stops it.
    const struct {
        const char* name;
        const char16_t* text;
        bool save, allowOne;
        const char* after;
        int records;
    } cases[] = {
        {"all of them", u"x\n\n", false, true, "x", 1},
        {"one allowed at a save", u"x\n\n", true, true, "x\n", 1},
        {"none allowed at a save", u"x\n\n", true, false, "x", 1},
        {"a document of empty rows keeps its first", u"\n\n", false, false, "", 1},
        {"a last line of spaces is not empty", u"x\n   ", false, false, "x\n   ", 0},
        {"a line break after the text is one empty line", u"x\n", true, true, "x\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.text);
        // The caret is put on the last row, which most of these cases remove, so the command also
        // has to find it a place in the shorter document.
        memo.SetTextCursor(0, memo.Lines()->Count() - 1, true);
        memo.SetAllowTrailingBlankLineAtSave(c.allowOne);
        memo.DeleteTrailingBlankLines(c.save);
        EXPECT_EQ(Text(), c.after);
        ASSERT_EQ(Records(), c.records);
        EXPECT_EQ(d.Check(), "");
        if (c.records > 0)
            RoundTrip(Narrow(c.text), c.after);
    }
}

TEST_F(LineSet, ASaveRemovesTrailingLinesWhenAsked)
{
    zelvo::test::TempDir dir;
    const std::string leaf = "trailing.txt";
    for (const bool allowOne : {false, true}) {
        Load(u"x\n\n\n");
        memo.SetSaveWithoutTrailingBlankLines(true);
        memo.SetAllowTrailingBlankLineAtSave(allowOne);
        // The break is fixed to a single LF so that the bytes read back from the file can be
        // compared with "x\n" on every platform.
        memo.Lines()->SetSysTextType(sttUnix);
        ASSERT_TRUE(memo.SaveToFile(dir.File16(leaf), false, false, false, false, u"", false, false));
        EXPECT_EQ(dir.Read(leaf), allowOne ? "x\n" : "x");
        // The save takes the lines out of the document itself and not only out of the file, so it
        // leaves one step, and undo brings all three empty lines back into the editor.
        EXPECT_EQ(Records(), 1);
        memo.Undo();
        EXPECT_EQ(Text(), "x\n\n\n");
    }
    // With the option off the same save must leave the document's trailing lines alone, which
    // shows as no step recorded.
    memo.SetSaveWithoutTrailingBlankLines(false);
    Load(u"x\n\n");
    ASSERT_TRUE(memo.SaveToFile(dir.File16(leaf), false, false, false, false, u"", false, false));
    EXPECT_EQ(Records(), 0);
}

// --- copies of the caret line ------------------------------------------------------------------

TEST_F(LineSet, DuplicatingPutsTheCaretOnTheLastCopy)
{
    Load(u"a\nbc\nd");
    memo.SetTextCursor(1, 1, true);
    // Three copies are added to the original, so bc stands on rows 1 to 4. The caret goes from row
    // 1 to row 4 and keeps its column.
    memo.acnDuplicateLineTimes(3);
    EXPECT_EQ(Text(), "a\nbc\nbc\nbc\nbc\nd");
    EXPECT_EQ(memo.CurX(), 1);
    EXPECT_EQ(memo.CurY(), 4);
    EXPECT_EQ(Records(), 1);
    RoundTrip("a\nbc\nd", "a\nbc\nbc\nbc\nbc\nd");
    memo.acnDuplicateLineTimes(0);
    EXPECT_EQ(Records(), 1) << "no copies: nothing done";
}

// --- marked lines ------------------------------------------------------------------------------

TEST_F(LineSet, MarkedLinesCopyWithTheDocumentsLineBreak)
{
    // Each copied line gets the document's own break behind it, the last one too: c has no break
    // in the document, yet the copy ends with one.
    const struct {
        TSysTextType kind;
        const char16_t* copied;
    } cases[] = {
        {sttUnix, u"a\nc\n"},
        {sttWindows, u"a\r\nc\r\n"},
        {sttMac, u"a\rc\r"},
    };
    for (const auto& c : cases) {
        Load(u"a\nb\nc");
        memo.Lines()->SetSysTextType(c.kind);
        memo.SetBookmark(0, 1);
        LineMark(0); // a bookmark and the line mark: copied once
        memo.SetTextCursor(0, 2, true);
        // The toggling command works on the caret's line. It can be used here because row 2 has no
        // bookmark to lose; row 0 needs both marks at once and so has its line mark set directly.
        memo.SetLinemark();
        memo.acnCopyBookmarkedLines();
        EXPECT_EQ(board.text, c.copied);
        EXPECT_EQ(Text(), "a\nb\nc");
        // Copying only reads: it leaves no undo step.
        EXPECT_EQ(Records(), 0);
    }
}

TEST_F(LineSet, CuttingMarkedLinesAndPuttingThemBackWithTheirMarks)
{
    Load(u"a\nb\nc\nd");
    // One line is marked by a bookmark and the other by a line mark, so the cut has to gather both
    // kinds, and undo has to give each line back its own.
    memo.SetBookmark(1, 4);
    memo.SetTextCursor(0, 3, true);
    memo.SetLinemark();
    memo.acnCutBookmarkedLines();
    // The lines are taken in document order, and d gets a break although it ended the text without
    // one.
    EXPECT_EQ(board.text, u"b\r\nd\r\n");
    EXPECT_EQ(Text(), "a\nc");
    ASSERT_EQ(Records(), 1);
    EXPECT_EQ(d.Check(), "");
    // A second round catches a redo that leaves the record without what the next undo needs, such
    // as the bookmark number 4 or the line mark of row 3.
    for (int round = 0; round < 2; ++round) {
        memo.Undo();
        EXPECT_EQ(Text(), "a\nb\nc\nd");
        EXPECT_EQ(memo.GetBookmark(1), 4);
        EXPECT_TRUE(memo.Lines()->ReadLineAttribute(3).Linemark());
        EXPECT_EQ(d.Check(), "");
        memo.Redo();
        EXPECT_EQ(Text(), "a\nc");
        EXPECT_EQ(d.Check(), "");
    }
}

TEST_F(LineSet, CuttingWithNothingMarkedOrALockedClipboard)
{
    // Nothing marked: an empty text, and a step that restores nothing.
    Load(u"a\nb");
    // The clipboard held "before", so the empty text found afterwards proves the cut wrote to it
    // even with nothing to take.
    memo.acnCutBookmarkedLines();
    EXPECT_EQ(Narrow(board.text), "");
    EXPECT_EQ(Text(), "a\nb");
    EXPECT_EQ(Records(), 1);
    memo.Undo();
    EXPECT_EQ(Text(), "a\nb");
    // A clipboard that stays locked: the message once, the clipboard and the text as they were.
    Load(u"a\nb");
    memo.SetBookmark(0, 1);
    board.text = u"kept";
    board.locked = true;
    memo.acnCutBookmarkedLines();
    // The list must hold exactly this one message, so a message for each failed attempt would not
    // pass.
    EXPECT_EQ(board.errors, std::vector<std::u16string>{u"Cannot access the clipboard!"});
    EXPECT_EQ(Narrow(board.text), "kept");
    EXPECT_EQ(Text(), "a\nb");
    // The lines may go only once the clipboard has them. When it cannot be opened the cut stops
    // before deleting, otherwise the marked line would be in neither place.
    EXPECT_EQ(Records(), 0);
}

// A document has at least one line, so when all of them are marked an empty one remains. It must
// not inherit a bookmark, and undo has to replace it: if it stayed beside the restored lines the
// text would be "a\nb\n" instead of "a\nb".
TEST_F(LineSet, DeletingEveryMarkedLineLeavesOneEmptyLine)
{
    Load(u"a\nb");
    memo.SetBookmark(0, 1);
    memo.SetBookmark(1, 2);
    memo.acnDelBookmarkedLines();
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(memo.GetBookmark(0), -1);
    EXPECT_EQ(d.Check(), "");
    // Numbers 1 and 2 must be back on their own rows after each undo, and gone again after each
    // redo, which leaves the bare line for the next round.
    for (int round = 0; round < 2; ++round) {
        memo.Undo();
        EXPECT_EQ(Text(), "a\nb");
        EXPECT_EQ(memo.GetBookmark(0), 1);
        EXPECT_EQ(memo.GetBookmark(1), 2);
        EXPECT_EQ(d.Check(), "");
        memo.Redo();
        EXPECT_EQ(Text(), "");
        EXPECT_EQ(memo.GetBookmark(0), -1);
        EXPECT_EQ(d.Check(), "");
    }
    // The last redo left the document empty, so it is loaded again. In a read-only document the
    // bookmarked line has to stay, and no step may appear.
    memo.SetReadOnly(true);
    Load(u"a\nb");
    memo.SetBookmark(0, 1);
    memo.acnDelBookmarkedLines();
    EXPECT_EQ(Text(), "a\nb");
    EXPECT_EQ(Records(), 0);
}

// Whatever a deletion takes out comes back with its bookmark number and line mark.
TEST_F(LineSet, UndoGivesRemovedLinesTheirMarksBack)
{
    const struct {
        const char* name;
        const char16_t* text;
        int markedLine;
        Command command;
    } cases[] = {
        {"blank", u"a\n \nb", 1, [](TQXMemo& m) { m.acnDeleteBlankLines(); }},
        {"compressed", u"a\n\n\nb", 1, [](TQXMemo& m) { m.acnCompressLines(false); }},
        {"repeated", u"a\nb\na", 2, [](TQXMemo& m) { m.acnDeleteDuplicateLines(); }},
        {"trailing", u"a\n\n", 2, [](TQXMemo& m) { m.acnRemoveTrailingBlankLines(); }},
        {"unique sort", u"b\na\nb", 2, [](TQXMemo& m) { m.acnSortSelectedLines(true); }},
    };
    for (const auto& c : cases)
        for (const bool bookmark : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (bookmark ? ", bookmark" : ", line mark"));
            Load(c.text);
            if (bookmark)
                memo.SetBookmark(c.markedLine, 7);
            else
                LineMark(c.markedLine);
            c.command(memo);
            // Makes sure the command did something; without it an unchanged document would pass
            // the checks on the marks below.
            ASSERT_NE(Text(), Narrow(c.text));
            // One Undo is enough for every case, the unique sort included, although that one
            // leaves two records: its sort and its removal come back together.
            memo.Undo();
            ASSERT_EQ(Text(), Narrow(c.text));
            // Exactly one kind of mark is expected: the bookmark number with no line mark, or the
            // line mark with no bookmark. A record that restored both, or mixed them up, fails one
            // of the two checks.
            EXPECT_EQ(memo.GetBookmark(c.markedLine), bookmark ? 7 : -1);
            EXPECT_EQ(memo.Lines()->ReadLineAttribute(c.markedLine).Linemark(), !bookmark);
            EXPECT_EQ(d.Check(), "");
        }
}

// --- line sorts --------------------------------------------------------------------------------

// The empty line after the last line break is where the file ends, not a line: a command
// over the whole document (nothing selected, or everything) leaves it where it is, as the
// outside tools do (sort -f, grep -v '^\s*$', cat -s, paste -sd' ').
TEST_F(LineSet, WholeDocumentCommandsKeepTheFinalLineBreak)
{
    // Texts with a final break must keep it, and texts without one must not gain it. In "b\n\na\n"
    // the empty line inside is sorted like any other and comes first, while the one after the last
    // break stays at the end: "\na\nb\n". Joining passes over blank lines, so b, a, two blank
    // lines and c become "b a c". Joining from the last line of text does not pull in the empty
    // end; it only loses its trailing blank.
    const struct {
        const char* name;
        Command run;
        int caretRow; // -1: everything selected
        const char16_t* text;
        const char* after;
        // A unique sort that finds repeats leaves two records, one for the sort and one for the
        // lines removed; the other commands leave one, or none when nothing changed.
        int records;
    } cases[] = {
        {"sort", [](TQXMemo& m) { m.acnSortSelectedLines(false); }, 0, u"pear\nApple\nbanana\n",
         "Apple\nbanana\npear\n", 1},
        {"sort, no final break", [](TQXMemo& m) { m.acnSortSelectedLines(false); }, 0, u"pear\nApple\nbanana",
         "Apple\nbanana\npear", 1},
        {"sort, all selected", [](TQXMemo& m) { m.acnSortSelectedLines(false); }, -1,
         u"pear\nApple\nbanana\n", "Apple\nbanana\npear\n", 1},
        {"sort with an empty line inside", [](TQXMemo& m) { m.acnSortSelectedLines(false); }, 0, u"b\n\na\n",
         "\na\nb\n", 1},
        {"descending", [](TQXMemo& m) { m.acnSortSelectedLinesDesc(false); }, 0, u"a\nc\nb\n", "c\nb\na\n",
         1},
        {"numeric", [](TQXMemo& m) { m.acnSortSelectedLinesNumeric(); }, 0, u"10\n9\n100\n", "9\n10\n100\n",
         1},
        {"numeric descending", [](TQXMemo& m) { m.acnSortSelectedLinesNumericDesc(); }, 0, u"10\n9\n100\n",
         "100\n10\n9\n", 1},
        {"unique", [](TQXMemo& m) { m.acnSortSelectedLines(true); }, 0, u"b\na\nb\n", "a\nb\n", 2},
        {"unique, no final break", [](TQXMemo& m) { m.acnSortSelectedLines(true); }, 0, u"b\na\nb", "a\nb",
         2},
        {"unique descending", [](TQXMemo& m) { m.acnSortSelectedLinesDesc(true); }, 0, u"a\nb\na\n", "b\na\n",
         2},
        {"blank lines", [](TQXMemo& m) { m.acnDeleteBlankLines(); }, 0, u"b\na\n  \n\nc\n", "b\na\nc\n", 1},
        {"blank lines, no final break", [](TQXMemo& m) { m.acnDeleteBlankLines(); }, 0, u"b\na\n  \n\nc",
         "b\na\nc", 1},
        {"blank lines, all selected", [](TQXMemo& m) { m.acnDeleteBlankLines(); }, -1, u"b\na\n  \n\nc\n",
         "b\na\nc\n", 1},
        {"blank lines, none but the end", [](TQXMemo& m) { m.acnDeleteBlankLines(); }, 0, u"b\na\n", "b\na\n",
         0},
        {"compress", [](TQXMemo& m) { m.acnCompressLines(true); }, 0, u"b\na\n\n\n\nc\n\n", "b\na\n\nc\n\n",
         1},
        {"compress, no final break", [](TQXMemo& m) { m.acnCompressLines(true); }, 0, u"b\na\n\n\n\nc",
         "b\na\n\nc", 1},
        {"compress, all selected", [](TQXMemo& m) { m.acnCompressLines(true); }, -1, u"b\na\n\n\nc\n",
         "b\na\n\nc\n", 1},
        {"compress, a run at the end", [](TQXMemo& m) { m.acnCompressLines(true); }, 0, u"a\n\n\n\n", "a\n\n",
         1},
        {"compress single gaps", [](TQXMemo& m) { m.acnCompressLines(false); }, 0, u"b\na\n  \n\nc\n",
         "b\na\n\nc\n", 1},
        {"join, all selected", [](TQXMemo& m) { m.acnJoinLines(false); }, -1, u"b\na\n  \n\nc\n", "b a c\n",
         1},
        {"join, all selected, no final break", [](TQXMemo& m) { m.acnJoinLines(false); }, -1,
         u"b\na\n  \n\nc", "b a c", 1},
        {"join the last line", [](TQXMemo& m) { m.acnJoinLines(false); }, 1, u"a\nc \n", "a\nc\n", 1},
        {"unwrap", [](TQXMemo& m) { m.UnwrapLines(); }, 0, u"p1\np2\n\np3\n", "p1 p2\n\np3\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.text);
        if (c.caretRow < 0)
            memo.SelectAll(true);
        else
            memo.SetTextCursor(0, c.caretRow, true);
        c.run(memo);
        EXPECT_EQ(Text(), c.after);
        ASSERT_EQ(Records(), c.records);
        EXPECT_EQ(d.Check(), "");
        if (c.records > 0)
            for (int round = 0; round < 2; ++round) {
                // Undo is called once for each record. The two records of a unique sort already
                // come back with the first call, so the second must find nothing more to change;
                // the redo loop below works the same way.
                for (int r = 0; r < c.records; ++r)
                    memo.Undo();
                EXPECT_EQ(Text(), Narrow(c.text));
                for (int r = 0; r < c.records; ++r)
                    memo.Redo();
                EXPECT_EQ(Text(), c.after);
                EXPECT_EQ(d.Check(), "");
            }
    }
}

// Lines whose keys are equal (the same number written otherwise, letters in another case)
// stay in the order they had, whichever way the sort goes; undo puts every line back.
TEST_F(LineSet, SortsKeepLinesOfEqualKeysInTheirOrder)
{
    // Numerically 5, 5.0 and 05 are one key, and lines without a number all share a key that ranks
    // below 1, so pear, apple and fig keep their order in front of it. The text sort ignores case
    // and reads digits by value, which makes b2, B2 and b02 equal. Descending is not the ascending
    // result reversed: the groups change places, but inside each group the first line stays first.
    const struct {
        const char* name;
        Command run;
        const char16_t* text;
        const char* after;
    } cases[] = {
        {"numeric", [](TQXMemo& m) { m.acnSortSelectedLinesNumeric(); }, u"5 b\n3 x\n5 a\n5.0 c\n3 y\n05 d\n",
         "3 x\n3 y\n5 b\n5 a\n5.0 c\n05 d\n"},
        {"numeric descending", [](TQXMemo& m) { m.acnSortSelectedLinesNumericDesc(); },
         u"5 b\n3 x\n5 a\n5.0 c\n3 y\n05 d\n", "5 b\n5 a\n5.0 c\n05 d\n3 x\n3 y\n"},
        {"numbers that read as none", [](TQXMemo& m) { m.acnSortSelectedLinesNumeric(); },
         u"pear\n1\napple\nfig\n", "pear\napple\nfig\n1\n"},
        {"text", [](TQXMemo& m) { m.acnSortSelectedLines(false); }, u"b2\nB2\na\nb02\nA\n",
         "a\nA\nb2\nB2\nb02\n"},
        {"text descending", [](TQXMemo& m) { m.acnSortSelectedLinesDesc(false); }, u"b2\nB2\na\nb02\nA\n",
         "b2\nB2\nb02\na\nA\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.text);
        memo.SetTextCursor(0, 0, true);
        c.run(memo);
        EXPECT_EQ(Text(), c.after);
        ASSERT_EQ(Records(), 1);
        memo.Undo();
        EXPECT_EQ(Text(), Narrow(c.text));
        memo.Redo();
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(d.Check(), "");
    }
}

TEST_F(LineSet, SortingTheSelectedLinesOrTheDocument)
{
    // From column 3 of row 2 to column 0 of row 5: rows 2 to 4.
    Load(u"r0\nr1\nccc\nbbb\naaa\nzzz");
    // The end at column 0 leaves row 5 out. Rows 0 and 1 show that the sort stayed within the
    // selection, since r0 and r1 would come after aaa, bbb and ccc if the whole document were
    // sorted.
    memo.SelectLinePositions(3, 2, 0, 5);
    memo.acnSortSelectedLines(false);
    EXPECT_EQ(Text(), "r0\nr1\naaa\nbbb\nccc\nzzz");
    EXPECT_TRUE(memo.SelectionExists());
    RoundTrip("r0\nr1\nccc\nbbb\naaa\nzzz", "r0\nr1\naaa\nbbb\nccc\nzzz");
    // A selection inside one row: everything, and no selection afterwards.
    Load(u"c\nbb\na");
    memo.SelectLinePositions(0, 1, 2, 1);
    memo.acnSortSelectedLinesDesc(false);
    // The text was already in descending order, so this step changes nothing visible; the
    // ascending sort after it shows that all three rows are taken.
    EXPECT_EQ(Text(), "c\nbb\na");
    memo.acnSortSelectedLines(false);
    EXPECT_EQ(Text(), "a\nbb\nc");
    EXPECT_FALSE(memo.SelectionExists());
}

TEST_F(LineSet, AUniqueSortTakesRepeatsOutAsASecondRecord)
{
    // In the second case the descending order is b, b, a, a and two empty lines. The repeats of b
    // and a go, but both empty lines stay, as they do when repeated lines are deleted by their own
    // command, so the text is "b\na\n\n".
    const struct {
        bool descending;
        const char16_t* text;
        const char* after;
        int records;
    } cases[] = {
        {false, u"b\na\nb\na", "a\nb", 2},
        {true, u"b\na\n\nb\n\na", "b\na\n\n", 2},
        {false, u"b\na", "a\nb", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        Load(c.text);
        c.descending ? memo.acnSortSelectedLinesDesc(true) : memo.acnSortSelectedLines(true);
        EXPECT_EQ(Text(), c.after);
        ASSERT_EQ(Records(), c.records);
        if (c.records == 2) {
            // Index 0 holds the newest record. The sort runs first and the removal after it, so
            // the removal is found at 0 and the sort at 1, and both must carry the Unique flag.
            const auto* removal = dynamic_cast<const TDeleteLinesUndo*>(memo.GetInternalUndoList()->Get(0));
            const auto* sort = dynamic_cast<const TSortUndo*>(memo.GetInternalUndoList()->Get(1));
            ASSERT_TRUE(removal && sort);
            EXPECT_TRUE(removal->Unique && sort->Unique);
        }
        RoundTrip(Narrow(c.text), c.after);
    }
    // A unique sort that found no repeat does not take the next step's redo with its own.
    Load(u"b\na");
    memo.acnSortSelectedLines(true);
    memo.acnDuplicateLineTimes(1);
    memo.Undo();
    memo.Undo();
    EXPECT_EQ(Text(), "b\na");
    memo.Redo();
    EXPECT_EQ(Text(), "a\nb");
}

TEST_F(LineSet, AWrappedLineSortsAsOneAndIsWrappedAgain)
{
    Load(u"zzzz zzzz zzzz zzzz zzzz zzzz\nb\na\nb");
    Wrap(10);
    // Four lines fill more than four rows only if the long one is wrapped, so this checks that the
    // sort really starts on a wrapped document.
    ASSERT_GT(memo.Lines()->Count(), 4);
    memo.acnSortSelectedLines(true);
    EXPECT_EQ(Text(), "a\nb\nzzzz zzzz zzzz zzzz zzzz zzzz");
    EXPECT_TRUE(memo.WordWrap());
    // Three lines are left once the repeated b is gone; more than three rows means the long line
    // was wrapped again after the sort.
    EXPECT_GT(memo.Lines()->Count(), 3);
    EXPECT_EQ(d.Check(), "");
    RoundTrip("zzzz zzzz zzzz zzzz zzzz zzzz\nb\na\nb", "a\nb\nzzzz zzzz zzzz zzzz zzzz zzzz");
}

// Lines indented past the wrap width are cut inside their leading blanks, so that a line
// starts with rows of blanks only; a sort over all of them sorts the lines as they are
// unwrapped, and leaves them wrapped again. Also with the view scrolled down to a row above
// the last line's number: the sort joins the rows first, and the selection's lines were then
// counted from the view's top as the join left it, a row number taken for a line number,
// which put the first selected line above the first ("List index out of bounds").
TEST_F(LineSet, LinesWrappedInsideTheirIndentSortWhole)
{
    // Wider than the largest wrap width used below, 53, so every line breaks within its leading
    // blanks and its first row shows no text.
    const std::string pad(54, ' ');
    const auto lines = [&pad](std::initializer_list<const char*> texts) {
        std::string text;
        for (const char* t : texts)
            text += (text.empty() ? "" : "\n") + pad + t;
        return text;
    };
    // Thirty lines numbered from First by Step.
    const auto numbered = [&pad](int first, int step) {
        // Numbers below 10 get a leading zero. Called with 30 and -1 this gives 30 down to 01,
        // with 1 and 1 it gives 01 up to 30, so one helper makes both the text to sort and the
        // expected results.
        std::string text;
        for (int k = 0; k < 30; ++k) {
            const int n = first + k * step;
            text += (text.empty() ? "" : "\n") + pad + (n < 10 ? "0" : "") + std::to_string(n) + " x";
        }
        return text;
    };
    const Command commands[] = {
        [](TQXMemo& m) { m.acnSortSelectedLines(false); },
        [](TQXMemo& m) { m.acnSortSelectedLinesDesc(false); },
        [](TQXMemo& m) { m.acnSortSelectedLinesNumeric(); },
    };
    // "9 apple" and "9 Apple" have equal keys in all three sorts, so they stay in that order even
    // in the descending result. In the second case the view starts at row 20. After the rows are
    // joined there are thirty lines, so 20 is also a valid line number and a mix-up of the two
    // goes unnoticed unless the sorted text is compared.
    const struct {
        std::string text;
        std::vector<int> widths;
        int topRow;
        std::string sorted[3]; // ascending, descending, numeric
    } cases[] = {
        {lines({"10 pear", "9 apple", "100 fig", "2 kiwi", "9 Apple"}),
         {10, 20, 30, 53},
         0,
         {lines({"2 kiwi", "9 apple", "9 Apple", "10 pear", "100 fig"}),
          lines({"100 fig", "10 pear", "9 apple", "9 Apple", "2 kiwi"}),
          lines({"2 kiwi", "9 apple", "9 Apple", "10 pear", "100 fig"})}},
        {numbered(30, -1), {40}, 20, {numbered(1, 1), numbered(30, -1), numbered(1, 1)}},
    };
    for (const auto& c : cases) {
        for (const int width : c.widths) {
            for (int k = 0; k < 3; ++k) {
                SCOPED_TRACE("command " + std::to_string(k) + ", width " + std::to_string(width) +
                             ", top row " + std::to_string(c.topRow));
                Load(zelvo::test::Wide(c.text));
                Wrap(width);
                // For the first case this asks for more than five rows from five lines, so some
                // are wrapped; for the second it leaves room to scroll to row 20.
                ASSERT_GT(memo.Lines()->Count(), c.topRow + 5);
                memo.SelectAll(false);
                // Set after the selection and read back on the next line, so that the command is
                // known to start from this scroll position.
                memo.SetTopLine(c.topRow);
                ASSERT_EQ(memo.GetTopLine(), c.topRow);
                commands[k](memo);
                EXPECT_EQ(Text(), c.sorted[k]);
                EXPECT_TRUE(memo.WordWrap());
                EXPECT_EQ(d.Check(), "");
                RoundTrip(c.text, c.sorted[k]);
                // Wrapping is switched off so that the next text is loaded unwrapped before its
                // own width is set.
                memo.SetWordWrap(false);
            }
        }
    }
}

TEST_F(LineSet, TwoCaretsSortTheirOwnLines)
{
    // The first caret selects rows 0 to 3 and the second rows 4 to 6. The unique sort takes one b
    // out of the first block, so the second block starts one row higher afterwards: seven lines
    // become six, and the later block must still be found.
    Load(u"d\nc\nb\nb\nz\ny\nx");
    TMultiCursorPos first, second;
    first.aSelStartY = 0;
    first.aSelEndY = 3;
    first.aSelEndX = 1;
    first.aCurY = 3;
    first.aCurX = 1;
    first.aSelectMode = true;
    second.aSelStartY = 4;
    second.aSelEndY = 6;
    second.aSelEndX = 1;
    second.aCurY = 6;
    second.aCurX = 1;
    second.aSelectMode = true;
    memo.SetMultiCursorList({first, second});
    memo.SetMultiEditMode(true);
    memo.acnSortSelectedLines(true);
    EXPECT_EQ(Text(), "b\nc\nd\nx\ny\nz");
    EXPECT_EQ(d.Check(), "");
    // One Undo takes back the sorts of both carets and the removed line, and one Redo brings them
    // all again.
    memo.Undo();
    EXPECT_EQ(Text(), "d\nc\nb\nb\nz\ny\nx");
    EXPECT_EQ(d.Check(), "");
    memo.Redo();
    EXPECT_EQ(Text(), "b\nc\nd\nx\ny\nz");
}

TEST_F(LineSet, AReadOnlyDocumentIsNotSortedAndRecordsNothing)
{
    Load(u"b\na");
    memo.SetReadOnly(true);
    // Recording is on so that a command which refuses to run but still notes itself in the macro
    // is caught by the item count below.
    memo.SetRecordMacro(true);
    memo.MacroHolder()->Clear();
    const Command commands[] = {
        [](TQXMemo& m) { m.acnSortSelectedLines(false); },
        [](TQXMemo& m) { m.acnSortSelectedLinesDesc(true); },
        [](TQXMemo& m) { m.acnSortSelectedLinesNumeric(); },
        [](TQXMemo& m) { m.acnCompressLines(true); },
        [](TQXMemo& m) { m.acnDeleteDuplicateLines(); },
        [](TQXMemo& m) { m.acnDuplicateLineTimes(2); },
    };
    for (const Command& c : commands)
        c(memo);
    EXPECT_EQ(Text(), "b\na");
    EXPECT_EQ(Records(), 0);
    EXPECT_EQ(memo.MacroHolder()->ItemCount(), 0);
    // Both modes are put back before the fixture is torn down.
    memo.SetRecordMacro(false);
    memo.SetReadOnly(false);
}

// --- macros ------------------------------------------------------------------------------------

// Each command records one item, and the item replays as the command.
TEST_F(LineSet, RecordedCommandsReplayFromTheirItems)
{
    // nr carries the command's parameter: 0 or 1 for the two ways of compressing, 2 for two
    // copies, and 0 where there is none. A unique sort has a command code of its own instead of a
    // parameter.
    const struct {
        const char* name;
        Command command;
        TMacroCmd code;
        int nr;
    } cases[] = {
        {"compress", [](TQXMemo& m) { m.acnCompressLines(false); }, cmdCompressLines, 0},
        {"redundant blank lines", [](TQXMemo& m) { m.acnCompressLines(true); }, cmdCompressLines, 1},
        {"blank lines", [](TQXMemo& m) { m.acnDeleteBlankLines(); }, cmdDeleteBlankLines, 0},
        {"repeated lines", [](TQXMemo& m) { m.acnDeleteDuplicateLines(); }, cmdDeleteDuplicateLines, 0},
        {"copies", [](TQXMemo& m) { m.acnDuplicateLineTimes(2); }, cmdDuplicateLineNTimes, 2},
        {"ascending", [](TQXMemo& m) { m.acnSortSelectedLines(false); }, cmdSortAsc, 0},
        {"descending", [](TQXMemo& m) { m.acnSortSelectedLinesDesc(false); }, cmdSortDesc, 0},
        {"unique ascending", [](TQXMemo& m) { m.acnSortSelectedLines(true); }, cmdSortUniqueAsc, 0},
        {"unique descending", [](TQXMemo& m) { m.acnSortSelectedLinesDesc(true); }, cmdSortUniqueDesc, 0},
        {"numeric", [](TQXMemo& m) { m.acnSortSelectedLinesNumeric(); }, cmdSortNumericAsc, 0},
        {"numeric descending", [](TQXMemo& m) { m.acnSortSelectedLinesNumericDesc(); }, cmdSortNumericDesc,
         0},
    };
    // Holds something for each command to change: a run of two blank lines and a single one, a
    // repeated "10 b", and numbers out of order in both directions. The comparison with the loaded
    // text further down confirms that for every case.
    const std::u16string text = u"10 b\n\n\n9 a\n10 b\n \n100 c";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(text);
        memo.SetRecordMacro(true);
        memo.MacroHolder()->Clear();
        c.command(memo);
        memo.SetRecordMacro(false);
        const std::string after = Text();
        ASSERT_NE(after, Narrow(text));
        // Exactly one item: work a command does through others, such as the removal within a
        // unique sort, must not be recorded beside it, or replay would do it twice.
        ASSERT_EQ(memo.MacroHolder()->ItemCount(), 1);
        // The three variables start with values that no case expects, so an item that was not
        // really read fails the comparisons.
        TMacroCmd cmd = cmdInsertChar;
        int32_t nr = -1;
        std::u16string value = u"?";
        ASSERT_TRUE(memo.MacroHolder()->ReadItem(0, cmd, nr, value));
        EXPECT_EQ(cmd, c.code);
        EXPECT_EQ(nr, c.nr);
        Load(text);
        // Replays what was read from the macro and not the expected values, on a freshly loaded
        // text, so both halves, recording and playing, have to agree.
        EXPECT_TRUE(memo.PlayMacroCommand(cmd, nr, value));
        EXPECT_EQ(Text(), after);
        EXPECT_EQ(d.Check(), "");
    }
}

} // namespace

namespace {

// An open sync-edit block keeps the places it edits: no line command moves its lines.
TEST_F(LineSet, NothingChangesLinesWhileSyncEditIsOn)
{
    const Command commands[] = {
        [](TQXMemo& m) { m.acnCompressLines(false); },
        [](TQXMemo& m) { m.acnDeleteBlankLines(); },
        [](TQXMemo& m) { m.acnDeleteDuplicateLines(); },
        [](TQXMemo& m) { m.acnRemoveTrailingBlankLines(); },
        [](TQXMemo& m) { m.acnDuplicateLineTimes(2); },
        [](TQXMemo& m) { m.acnDelBookmarkedLines(); },
        [](TQXMemo& m) { m.acnSortSelectedLines(true); },
        [](TQXMemo& m) { m.acnSortSelectedLinesNumericDesc(); },
    };
    for (const Command& c : commands) {
        // Each command would have work here: blank runs, a repeated b, trailing lines, a
        // bookmarked first line and an order to sort. An unchanged text can therefore only come
        // from the open block.
        Load(u"b\n\n\nb\na\n\n");
        memo.SetBookmark(0, 1);
        memo.SelectLinePositions(0, 0, 1, 4);
        d.Command(u"SyncEdit");
        ASSERT_TRUE(memo.CaretState().FSyncEdit);
        c(memo);
        EXPECT_EQ(Text(), "b\n\n\nb\na\n\n");
        // The same command is given again to leave sync edit, so that the next round can open its
        // own block.
        d.Command(u"SyncEdit");
    }
}

// Lines that move or go under a closed fold open it first: no hidden row is left under a row
// that heads nothing.
TEST_F(LineSet, FoldsOverMovedOrRemovedLinesOpen)
{
    // The fold made below starts at row 3, the line b, and hides lines that the sort moves. The
    // other two commands take rows out above it or behind it. In each case the expected text is
    // that of the unfolded document, with the hidden lines handled like the rest.
    const struct {
        const char* name;
        Command command;
        const char* after;
    } cases[] = {
        {"sort", [](TQXMemo& m) { m.acnSortSelectedLines(false); }, "\n\na\nb\nc\nd\nz\n"},
        {"blank lines", [](TQXMemo& m) { m.acnDeleteBlankLines(); }, "d\nc\nb\nz\na\n"},
        {"trailing lines", [](TQXMemo& m) { m.DeleteTrailingBlankLines(false); }, "d\nc\n\nb\nz\na"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(u"d\nc\n\nb\nz\na\n\n");
        // Folds have to be allowed before one can be made from the selection.
        memo.Options().FAllowNodes = true;
        memo.SelectLinePositions(0, 3, 0, 6);
        ASSERT_TRUE(d.Fold(u"AddSelectionFold"));
        ASSERT_TRUE(memo.IsClosedNode(3));
        // Moves the caret to the top and drops the selection the fold was made from, so the
        // command works on the whole document.
        memo.SetTextCursor(0, 0, true);
        c.command(memo);
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(d.Check(), "");
        memo.Undo();
        EXPECT_EQ(Text(), "d\nc\n\nb\nz\na\n\n");
        EXPECT_EQ(d.Check(), "");
    }
}

// A redo takes the lines the command took, whatever mode the editor is in when it runs:
// column mode on or off, extra carets left from later edits.
TEST_F(LineSet, CompressingRedoesOnTheSameLines)
{
    // An empty column block selects nothing: the whole document was compressed.
    Load(u"x\n \ny\n ");
    memo.SetColumnMode(true);
    // Both corners are at column 1, so the block has no width. With column mode off the same two
    // positions would be an ordinary selection from row 0 into row 1, and a redo that read them
    // again would leave the blank last line standing.
    memo.SelectLinePositions(1, 0, 1, 1);
    memo.acnCompressLines(false);
    ASSERT_EQ(Text(), "x\ny");
    memo.SetColumnMode(false);
    RoundTrip("x\n \ny\n ", "x\ny");
    // Extra carets standing when the step is redone.
    Load(u"a\n\nb");
    memo.acnCompressLines(false);
    ASSERT_EQ(Text(), "a\nb");
    memo.Undo();
    // This caret has a selection of its own. It is put in after the undo, so the redo meets a
    // state the command never ran in and must still compress the lines it took before.
    TMultiCursorPos extra;
    extra.aCurY = 1;
    extra.aSelEndX = 1;
    extra.aSelectMode = true;
    memo.SetMultiCursorList({extra});
    memo.SetMultiEditMode(true);
    memo.Redo();
    EXPECT_EQ(Text(), "a\nb");
    EXPECT_EQ(d.Check(), "");
    // A selection or a column block past the last line's end holds no text, yet the command
    // ran on that line alone, not on the whole document.
    const struct {
        std::u16string_view last;
        bool column;
    } pastTheEnd[] = {{u"b", false}, {u"", false}, {u"b", true}};
    for (const auto& c : pastTheEnd) {
        SCOPED_TRACE(Narrow(c.last) + (c.column ? " column" : ""));
        // The last line is row 3, below a run of two empty rows that compressing the whole
        // document would shrink to one.
        const std::u16string text = u"a\n\n\n" + std::u16string(c.last);
        Load(text);
        memo.SetColumnMode(c.column);
        // One column past the end of the line: column 2 for "b", column 1 for the empty one.
        // Shift+Right then selects a column in which there is no text.
        memo.SetTextCursor(static_cast<int>(c.last.size()) + 1, 3, true);
        d.Run(u"Shift+Right");
        // The editor has to count this as a selection, or the command would take the whole
        // document and the case would test something else.
        ASSERT_TRUE(memo.CanCopy());
        memo.acnCompressLines(true);
        ASSERT_EQ(Text(), Narrow(text));
        // The text is the same before and after, so the redo is what matters: if it took the
        // textless selection for none, it would compress rows 1 and 2.
        RoundTrip(Narrow(text), Narrow(text));
        memo.SetColumnMode(false);
    }
}

} // namespace
