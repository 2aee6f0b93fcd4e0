// The navigation and selection commands: sentences, paragraphs, screen rows, changed rows,
// going to a line, the caret commands on every caret, and the macro items they record.
#include "MarkedMemo.h"

#include "editor/HexViewCommands.h"
#include "editor/Macro.h"
#include "textbuf/QXMemoStrings.h"
#include "view/HexViewLayout.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// A command run on a picture and the picture it leaves.
struct CommandCase {
    const char* name;
    std::function<void(TQXMemo&)> command;
    // In these pictures `|` is the caret, `[` and `]` enclose the selection and `\n` parts the
    // rows. The caret stands inside the closing bracket when it is at the selection's end, as in
    // `[Two!|]`, and before the opening one when it is at the start, as in `|[Tw]o!`. So a picture
    // also fixes the direction of the selection, not just its extent.
    std::u16string before, after;
};

// Adds a table runner to the marked-picture fixture, which supplies `memo`, `Load` and `Picture`.
// Tests that need more than a before and after picture use those three directly.
class NavigationTest : public MarkedMemo {
protected:
    // Loads the start picture anew for each case, so no case depends on the caret or text the one
    // before it left. The check is an EXPECT, so a failing row is reported by its name and the
    // remaining rows still run.
    void Run(const std::vector<CommandCase>& cases)
    {
        for (const CommandCase& c : cases) {
            Load(c.before);
            c.command(*memo);
            EXPECT_EQ(Picture(), c.after) << c.name;
        }
    }
};

const auto kSentence = [](TQXMemo& m) { m.acnSelectSentence(); };
const auto kSentenceEnd = [](TQXMemo& m) { m.acnSelectSentenceEnd(); };
const auto kSentenceHome = [](TQXMemo& m) { m.acnSelectSentenceHome(); };
const auto kParagraph = [](TQXMemo& m) { m.acnSelectParagraph(); };
const auto kScreenRowStart = [](TQXMemo& m) { m.acnSelectToBeginOfScreenLine(); };
const auto kScreenRowEnd = [](TQXMemo& m) { m.acnSelectToEndOfScreenLine(); };

// Sentence cases pin down where a sentence ends: at a terminator followed by a space or by the
// row's end, or at an empty row. A TAB after the terminator or a letter straight after it, as in
// `a?b`, does not end it. The terminator belongs to the selection, the blanks before the next
// sentence do not. Paragraphs are bounded by blank rows, and a row of spaces or TABs counts as
// blank.
TEST_F(NavigationTest, SentencesParagraphsAndScreenRows)
{
    // Two cases are easy to misread. With the caret on the empty row of `abc\n|\nx`, the sentence
    // end lies behind the caret, so the selection runs backwards over one row break. With
    // `[T|]wo!`, the end moves on from the existing anchor before `T`, giving `[Two!|]` rather
    // than a selection that begins at the caret.
    Run({
        {"the caret inside a sentence", kSentence, u"One. T|wo! Three", u"One. [Two!|] Three"},
        {"right after a terminator and its space", kSentence, u"One.| Two! Three", u"One. [Two!|] Three"},
        {"a TAB after a terminator ends nothing", kSentence, u"One.\tT|wo! Three", u"[One.\tTwo!|] Three"},
        {"a terminator at the row's end", kSentence, u"One.\n  T|wo. x", u"One.\n  [Two.|] x"},
        {"the ideographic full stop", kSentence, u"A\u3002 B|c. d", u"A\u3002 [Bc.|] d"},
        {"no terminator: the whole text", kSentence, u"Hel|lo world", u"[Hello world|]"},
        {"an empty row ends and starts sentences", kSentence, u"a\n\nT|w\no.\nf", u"a\n\n[Tw\no.|]\nf"},
        {"a question mark inside a word", kSentence, u"Is a?b o|k? yes", u"[Is a?b ok?|] yes"},
        {"to the sentence end", kSentenceEnd, u"One. T|wo! Three", u"One. T[wo!|] Three"},
        {"to the sentence start", kSentenceHome, u"One. Tw|o! Three", u"One. |[Tw]o! Three"},
        {"an empty caret row: the end of the row above", kSentenceEnd, u"abc\n|\nx", u"abc|[\n]\nx"},
        {"a selection keeps its anchor", kSentenceEnd, u"One. [T|]wo! Three", u"One. [Two!|] Three"},
        {"the start past the next row's blanks", kSentenceHome, u"One.\n\t  Tw|o", u"One.\n\t  |[Tw]o"},
        {"a paragraph between blank rows", kParagraph, u"a\n\nb|c\nd\n\ne", u"a\n\n[bc\nd|]\n\ne"},
        {"the first paragraph", kParagraph, u"a|b\ncd\n \nx", u"[ab\ncd|]\n \nx"},
        {"the paragraph ending the text", kParagraph, u"x\n\nfo|o\nbar", u"x\n\n[foo\nbar|]"},
        {"on a blank row no paragraph", kParagraph, u"a\n \t|\nb", u"a\n \t|\nb"},
        {"to the screen row's start", kScreenRowStart, u"ab|cd", u"|[ab]cd"},
        {"to the screen row's end", kScreenRowEnd, u"ab|cd", u"ab[cd|]"},
    });
}

// Searches start beyond the caret row: in `c...` with the caret on row 0, the changed row 0 itself
// is no hit and the caret stays there. A failed search is therefore seen as the caret row not
// having moved.
TEST_F(NavigationTest, NextAndPreviousChangedLine)
{
    // Per row: '.' unchanged, 'c' changed, 's' changed and saved since, 'b' changed after a
    // save, 'h' changed inside a closed fold.
    struct Case {
        const char* name;
        std::string marks;
        int caretRow;
        bool next, includeSaved;
        // Zero-based row expected to hold the caret afterwards, equal to `caretRow` when nothing
        // is found. In `..shc.` from row 0, row 2 is saved and row 3 is hidden, so the answer is
        // 4, or 2 when saved changes count.
        int row;
    };
    const std::vector<Case> cases = {
        {"saved and folded rows are skipped", "..shc.", 0, true, false, 4},
        {"saved rows count when asked", "..shc.", 0, true, true, 2},
        {"folded rows never count", "..h", 0, true, true, 0},
        {"only saved changes below: nothing", ".s..", 0, true, false, 0},
        {"no wrap-around", "c...", 0, true, false, 0},
        {"upward", "c.s..", 4, false, false, 0},
        {"upward with saved changes", "c.s..", 4, false, true, 2},
        {"changed and saved: a saved change", "b..", 2, false, false, 2},
        {"and with saved changes", "b..", 2, false, true, 0},
    };
    for (const Case& c : cases) {
        std::u16string text;
        // One row of text per mark, with the break put before every row but the first, so three
        // marks give `r\nr\nr` and mark i describes row i.
        for (std::size_t i = 0; i < c.marks.size(); ++i)
            text += i == 0 ? u"r" : u"\nr";
        Load(text);
        for (int i = 0; i < static_cast<int>(c.marks.size()); ++i) {
            TAttribute* a = memo->GetLineAttributes(i);
            const char m = c.marks[static_cast<std::size_t>(i)];
            // An `h` row is marked changed like a `c` row, so when the search passes over it the
            // reason can only be that it is hidden.
            a->SetChanged(m == 'c' || m == 's' || m == 'b' || m == 'h');
            // Saved rows carry both flags at once. A row with both counts as a saved change, which
            // is why `b..` searched upward from row 2 is found only with `includeSaved`.
            a->SetChangeSaved(m == 's' || m == 'b');
            if (m == 'h')
                memo->SetHiddenLine(i, true);
        }
        // The column comes first and the row second. The caret is placed after the marks and
        // hidden rows are set up, so the search begins from exactly this row.
        memo->SetTextCursorValues(0, c.caretRow);
        if (c.next)
            memo->acnFindNextChangedLine(c.includeSaved);
        else
            memo->acnFindPreviousChangedLine(c.includeSaved);
        EXPECT_EQ(memo->CaretState().FCurY, c.row) << c.name;
    }
}

TEST_F(NavigationTest, GotoLine)
{
    struct Case {
        const char* name;
        int line, column;
        bool extend;
        std::u16string after;
        // Expected return value. It is true in every row of this table, including those where the
        // line or column had to be clamped.
        bool moved;
    };
    const std::u16string before = u"zero\none|\ntwo";
    const std::vector<Case> cases = {
        {"line 0 is the first", 0, 0, false, u"|zero\none\ntwo", true},
        {"line 1 is the first", 1, 0, false, u"|zero\none\ntwo", true},
        {"a column", 3, 2, false, u"zero\none\ntw|o", true},
        {"beyond the end: the last line", 9, 1, false, u"zero\none\nt|wo", true},
        {"a column past the row: its end", 1, 9, false, u"zero|\none\ntwo", true},
        {"a negative column: the row's start", 2, -4, false, u"zero\n|one\ntwo", true},
        {"extending the selection", 1, 1, true, u"z|[ero\none]\ntwo", true},
    };
    for (const Case& c : cases) {
        Load(before);
        EXPECT_EQ(memo->acnGotoLine(c.line, c.column, c.extend), c.moved) << c.name;
        EXPECT_EQ(Picture(), c.after) << c.name;
    }
    // Here the text starts with a selection, which the table's start picture lacks, to show that a
    // move without extending drops it.
    Load(u"a[b|]c");
    memo->acnGotoLine(1, 0, false);
    EXPECT_EQ(Picture(), u"|abc") << "the selection is cleared";
}

TEST_F(NavigationTest, GotoLineCarriesTheColumnAcrossSoftWrapRows)
{
    const std::u16string line =
        u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again and again";
    Load(u"|" + line + u"\nkl");
    memo->SetWordWrap(true);
    // Once wrapping is on, this list holds screen rows, so its count and row lengths describe the
    // wrapped layout. It has to be read after `SetWordWrap`, since the expected positions below
    // are computed from it.
    const TQXMemoStrings& rows = *memo->Lines();
    // Stops the test if the wrap gives fewer rows, because the cases read rows 0 and 1, aim at row
    // 2 and need `kl` on a row after them.
    ASSERT_GE(rows.Count(), 4) << "the first line wraps to three rows or more";
    // Taking the lengths from the memo keeps the test free of any fixed wrap width. If the first
    // row held 30 characters, column `first + 2` would be 32 and would land on row 1, column 2.
    const int first = rows.GetLineLength(0), second = rows.GetLineLength(1);
    const int last = rows.Count() - 1; // "kl"
    struct Case {
        const char* name;
        int line, column;
        // Expected caret position, zero-based and in screen rows, unlike the one-based line above.
        int row, col;
    };
    const std::vector<Case> cases = {
        {"inside the first row", 1, 2, 0, 2},
        {"on the second row", 1, first + 2, 1, 2},
        {"on the third row", 1, first + second + 1, 2, 1},
        {"past the line: its last row's end", 1, 500, last - 1, rows.GetLineLength(last - 1)},
        {"the next line", 2, 1, last, 1},
        {"beyond the last line", 7, 0, last, 0},
    };
    // The text is not reloaded between cases. Each move is absolute and the wrapped layout must
    // stay the one the row lengths were taken from.
    for (const Case& c : cases) {
        EXPECT_TRUE(memo->acnGotoLine(c.line, c.column, false)) << c.name;
        EXPECT_EQ(memo->CaretState().FCurY, c.row) << c.name;
        EXPECT_EQ(memo->CaretState().FCurX, c.col) << c.name;
    }
}

// Every caret has to work out its target from its own row. The three rows are indented by two
// spaces, by one TAB and not at all, so the expected columns are 2, 1 and 0; a TAB counts as one
// character.
TEST_F(NavigationTest, HomeMovesEveryCaretToItsOwnSmartHomeTarget)
{
    Load(u"  ab\n\tcd\nef");
    memo->Options().FAllowMultiEditMode = true;
    memo->Options().FHomeKeyToLineStart = true; // the indentation first, then the row's start
    memo->SetMultiEditMode(true);
    std::vector<TMultiCursorPos> carets(3);
    carets[0].aCurY = 0, carets[0].aCurX = 4;
    carets[1].aCurY = 1, carets[1].aCurX = 3;
    carets[2].aCurY = 2, carets[2].aCurX = 1;
    // Each caret gets an empty selection at its own position, so the list describes plain carets
    // with nothing selected.
    for (TMultiCursorPos& c : carets) {
        c.aSelStartX = c.aSelEndX = c.aCurX;
        c.aSelStartY = c.aSelEndY = c.aCurY;
    }
    memo->SetMultiCursorList(carets);
    memo->acnHome();
    const auto& after = memo->CaretState().FMultiCursorList;
    // The size must be right before the entries are indexed below.
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].aCurX, 2) << "past the indentation";
    EXPECT_EQ(after[1].aCurX, 1);
    EXPECT_EQ(after[2].aCurX, 0) << "no indentation";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(after[static_cast<std::size_t>(i)].aCurY, i);
    // From the indentation the second press goes on to column 0. The list is read again after the
    // command, and the third caret, already at column 0, must stay there.
    memo->acnHome();
    for (const TMultiCursorPos& c : memo->CaretState().FMultiCursorList)
        EXPECT_EQ(c.aCurX, 0) << "a second Home: the row's start";
}

// Single-caret commands on small texts, mostly at their edges. `FHomeKeyToLineStart` is not set
// here, so Home goes to column 0 first and past the indentation on the second press, the reverse
// of the multi-caret test above.
TEST_F(NavigationTest, CaretCommands)
{
    // Vertical moves keep the column, as `abc\nd|e` going up to column 1 shows. The edges are not
    // symmetrical: selecting up on row 0 does nothing, while selecting down on the last row runs
    // to its end. Selecting the line takes its row break too and leaves the caret at the start of
    // the next row. A selected word has the caret at its end, a selected delimiter has it at its
    // start.
    Run({
        {"Home: the row's start first", [](TQXMemo& m) { m.acnHome(); }, u"  ab|c", u"|  abc"},
        {"Home again: past the indentation", [](TQXMemo& m) { m.acnHome(); }, u"|  abc", u"  |abc"},
        {"End", [](TQXMemo& m) { m.acnEnd(); }, u"a|bc\nd", u"abc|\nd"},
        {"document start", [](TQXMemo& m) { m.acnDocumentBeginning(); }, u"ab\nc[d|]", u"|ab\ncd"},
        {"document end", [](TQXMemo& m) { m.acnDocumentEnd(); }, u"a|b\ncd", u"ab\ncd|"},
        {"select left", [](TQXMemo& m) { m.acnSelectLeft(); }, u"ab|c", u"a|[b]c"},
        {"select right", [](TQXMemo& m) { m.acnSelectRight(); }, u"ab|c", u"ab[c|]"},
        {"select up", [](TQXMemo& m) { m.acnSelectUp(); }, u"abc\nd|e", u"a|[bc\nd]e"},
        {"select up on row 0", [](TQXMemo& m) { m.acnSelectUp(); }, u"a|bc\nde", u"a|bc\nde"},
        {"select down", [](TQXMemo& m) { m.acnSelectDown(); }, u"a|bc\nde", u"a[bc\nd|]e"},
        {"select down on the last row", [](TQXMemo& m) { m.acnSelectDown(); }, u"ab\nc|de", u"ab\nc[de|]"},
        {"select to the row's start", [](TQXMemo& m) { m.acnSelectToBOL(); }, u"ab\ncd|e", u"ab\n|[cd]e"},
        {"select to the row's end", [](TQXMemo& m) { m.acnSelectToEOL(); }, u"a|b\ncd", u"a[b|]\ncd"},
        {"select to the text's start", [](TQXMemo& m) { m.acnSelectHome(); }, u"ab\ncd|e", u"|[ab\ncd]e"},
        {"select to the text's end", [](TQXMemo& m) { m.acnSelectEnd(); }, u"a|b\ncd", u"a[b\ncd|]"},
        {"a page up in a short text: its first row", [](TQXMemo& m) { m.acnSelectPageUp(); }, u"ab\nc\nd|e",
         u"a|[b\nc\nd]e"},
        {"a page down in a short text: its last row", [](TQXMemo& m) { m.acnSelectPageDown(); },
         u"a|b\nc\nde", u"a[b\nc\nd|]e"},
        {"select the caret line", [](TQXMemo& m) { m.AcnSelectCurrentLine(); }, u"ab\nc|d\nef",
         u"ab\n[cd\n|]ef"},
        {"select the current word", [](TQXMemo& m) { m.AcnSelectCurrentWord(); }, u"a fo|o b", u"a [foo|] b"},
        {"the current word at the row's end", [](TQXMemo& m) { m.AcnSelectCurrentWord(); }, u"a foo|",
         u"a foo|"},
        {"the current word on a delimiter", [](TQXMemo& m) { m.AcnSelectCurrentWord(); }, u"a|.b", u"a|[.]b"},
    });
}

// Each command must record exactly one item, and playing that item from the same start must give
// the same picture as the command itself. This ties recording and playback together, so a new
// command needs both sides to pass.
TEST_F(NavigationTest, CommandsRecordTheirMacroItems)
{
    struct Case {
        std::function<void(TQXMemo&)> command;
        TMacroCmd item;
    };
    const std::vector<Case> cases = {
        {[](TQXMemo& m) { m.acnHome(); }, cmdGoHome},
        {[](TQXMemo& m) { m.acnEnd(); }, cmdGoEnd},
        {[](TQXMemo& m) { m.acnDocumentBeginning(); }, cmdGoDocHome},
        {[](TQXMemo& m) { m.acnDocumentEnd(); }, cmdGoDocEnd},
        {[](TQXMemo& m) { m.acnNextWord(false, false); }, cmdGoWordNext},
        {[](TQXMemo& m) { m.acnPreviousWord(false, false); }, cmdGoWordPrevious},
        {[](TQXMemo& m) { m.acnSelectLeft(); }, cmdSelectLeft},
        {[](TQXMemo& m) { m.acnSelectRight(); }, cmdSelectRight},
        {[](TQXMemo& m) { m.acnSelectUp(); }, cmdSelectUp},
        {[](TQXMemo& m) { m.acnSelectDown(); }, cmdSelectDn},
        {[](TQXMemo& m) { m.acnSelectNextWord(false, false, false); }, cmdSelectWordRight},
        {[](TQXMemo& m) { m.acnSelectPreviousWord(false, false); }, cmdSelectWordLeft},
        {[](TQXMemo& m) { m.acnSelectToBOL(); }, cmdSelectLineHome},
        {[](TQXMemo& m) { m.acnSelectToEOL(); }, cmdSelectLineEnd},
        {[](TQXMemo& m) { m.acnSelectHome(); }, cmdSelectHome},
        {[](TQXMemo& m) { m.acnSelectEnd(); }, cmdSelectEnd},
        {[](TQXMemo& m) { m.acnSelectPageUp(); }, cmdSelectPageUp},
        {[](TQXMemo& m) { m.acnSelectPageDown(); }, cmdSelectPageDn},
        {[](TQXMemo& m) { m.acnSelectSentence(); }, cmdSelectSentence},
        {[](TQXMemo& m) { m.acnSelectSentenceEnd(); }, cmdSelectSentenceEnd},
        {[](TQXMemo& m) { m.acnSelectSentenceHome(); }, cmdSelectSentenceHome},
        {[](TQXMemo& m) { m.acnSelectToBeginOfScreenLine(); }, cmdSelectScreenLineHome},
        {[](TQXMemo& m) { m.acnSelectToEndOfScreenLine(); }, cmdSelectScreenLineEnd},
        {[](TQXMemo& m) { m.acnSelectParagraph(); }, cmdSelectParagraph},
        {[](TQXMemo& m) { m.acnGotoLine(2, 0, false); }, cmdGoLine},
    };
    // The caret is in the middle of the text, with a row above and below, words on both sides, a
    // terminator right after it and an empty row that ends the paragraph. That gives the commands
    // in the table somewhere to go.
    const std::u16string start = u"ab cd\nef|. gh\n\nij";
    for (const Case& c : cases) {
        Load(start);
        memo->SetRecordMacro(true);
        // Drops the item left by the previous case, so the count of one checked below belongs to
        // this command alone.
        memo->MacroHolder()->Clear();
        c.command(*memo);
        // Recording ends before the replay further down, so playing the item cannot add to the
        // macro being checked.
        memo->SetRecordMacro(false);
        const std::u16string after = Picture();
        ASSERT_EQ(memo->MacroHolder()->ItemCount(), 1) << static_cast<int>(c.item);
        // The outputs start with values that no case expects, so the checks below can only pass if
        // `ReadItem` really fills them.
        TMacroCmd cmd = cmdInsertChar;
        int32_t nr = -1;
        std::u16string value;
        ASSERT_TRUE(memo->MacroHolder()->ReadItem(0, cmd, nr, value));
        EXPECT_EQ(cmd, c.item);
        EXPECT_EQ(nr, 0);
        // Replayed on the same start, the item does what the command did; a line item without
        // a number is the main window's (it asks for the line).
        Load(start);
        EXPECT_EQ(memo->PlayMacroCommand(cmd, nr, value), c.item != cmdGoLine) << static_cast<int>(c.item);
        if (c.item != cmdGoLine) {
            EXPECT_EQ(Picture(), after) << static_cast<int>(c.item);
        }
    }
    Load(start);
    // Given a number, the same command is handled by the memo: 3 is the third line, which is the
    // empty row between `ef. gh` and `ij`.
    EXPECT_TRUE(memo->PlayMacroCommand(cmdGoLine, 3, u""));
    EXPECT_EQ(Picture(), u"ab cd\nef. gh\n|\nij") << "a numbered line item goes to that line";
}

TEST_F(NavigationTest, ScrollPageMovesTheViewAndKeepsTheCaretOnItsScreenRow)
{
    // A text that fits: no page to scroll, the caret to the first or last row's start.
    Run({
        {"page down in a short text", [](TQXMemo& m) { m.acnScrollPageDown(); }, u"a[b|]\ncd\nef",
         u"ab\ncd\n|ef"},
        {"page up in a short text", [](TQXMemo& m) { m.acnScrollPageUp(); }, u"ab\ncd\ne|f", u"|ab\ncd\nef"},
    });

    std::u16string rows;
    // Sixty rows, far more than fit in the view. Row 3 holds a selection with the caret at its
    // end, so the first scroll can show both that the selection is dropped and that the caret
    // keeps its distance from the top.
    for (int i = 0; i < 60; ++i)
        rows += (i ? u"\n" : u"") + std::u16string(i == 3 ? u"a[b|]c" : u"row");
    Load(rows);
    memo->SetHasLoaded(true);
    memo->ResizeScrollBars(false, 0); // the bar the host's resize would lay out
    // The figures below rest on this height, so the test stops if it differs. With 21 visible rows
    // a page moves 20, taking the top line from 0 to 20 and the caret from row 3 to row 23.
    ASSERT_EQ(memo->VisibleRowMax(), 21);
    memo->acnScrollPageDown();
    EXPECT_EQ(memo->GetTopLine(), 20) << "a page less one row";
    EXPECT_EQ(memo->CaretState().FCurY, 23) << "the same screen row";
    EXPECT_FALSE(memo->SelectionExists());
    // Two more full pages would put the top line at 60, beyond the last row, 59, so the limit must
    // come into play.
    memo->acnScrollPageDown();
    memo->acnScrollPageDown();
    EXPECT_EQ(memo->GetTopLine(), memo->GetMaxTopLine()) << "never past the last page";
    // Three pages up undo the three pages down. The caret ends on row 3 again, even though the
    // downward way was cut short at the last page.
    memo->acnScrollPageUp();
    memo->acnScrollPageUp();
    memo->acnScrollPageUp();
    EXPECT_EQ(memo->GetTopLine(), 0);
    EXPECT_EQ(memo->CaretState().FCurY, 3);

    memo->Options().FAllowMultiEditMode = true;
    memo->SetMultiEditMode(true);
    // The first caret keeps its default values and the second is an empty selection on row 1,
    // which is enough for a list that the scroll has to clear.
    std::vector<TMultiCursorPos> carets(2);
    carets[1].aCurY = carets[1].aSelStartY = carets[1].aSelEndY = 1;
    memo->SetMultiCursorList(carets);
    memo->acnScrollPageDown();
    EXPECT_TRUE(memo->CaretState().FMultiCursorList.empty()) << "multi-caret mode is left first";
}

// The hex view's side as the commands see it: every call is noted.
class FakeHexView final : public zelvo::HexViewLayout, public zelvo::HexViewCommands {
public:
    // Fixed sizes stand in for a real font and window. The cases check which calls are made, not
    // any layout worked out from these numbers.
    int CharWidth() const override { return 8; }
    int CharHeight() const override { return 16; }
    TRect TextRect() const override { return {0, 0, 400, 320}; }
    int BytesPerRow() const override { return 16; }
    int GetMaxLineLength() const override { return 70; }

    void MoveToBeginOfDocument(bool bSelect) override { Note("doc start", bSelect); }
    void MoveToEndOfDocument(bool bSelect) override { Note("doc end", bSelect); }
    void MoveToBeginOfLine(bool bSelect) override { Note("row start", bSelect); }
    void MoveToEndOfLine(bool bSelect) override { Note("row end", bSelect); }
    // The four single-step moves take no select flag. They are noted as selecting because the
    // commands that lead to them in the table are the selecting ones.
    void MoveCaretLeft() override { Note("left", true); }
    void MoveCaretRight() override { Note("right", true); }
    void MoveCaretUp() override { Note("up", true); }
    void MoveCaretDown() override { Note("down", true); }
    void acnSelectPageUp() override { Note("page up", true); }
    void acnSelectPageDown() override { Note("page down", true); }
    void acnScrollPageUp() override { Note("scroll up", false); }
    void acnScrollPageDown() override { Note("scroll down", false); }
    void HexSelectCurrentRow() override { Note("row", true); }
    // A value the text cannot give: its caret stands before `d`, which is 0x64. Reading 0xAB
    // through the memo proves that the hex view was asked.
    int CharValueAtCursor() const override { return 0xAB; }
    // Accepts addresses below 100 and refuses the rest, so the caller's return value can be
    // followed both ways: 42 succeeds and 500 fails.
    bool HexGotoAddress(int nPos, bool bSelect) override
    {
        Note("goto " + std::to_string(nPos), bSelect);
        return nPos < 100;
    }

    std::string calls;

private:
    // Entries are appended, never replaced, so a command that called the hex view twice would
    // leave two entries and fail the comparison.
    void Note(const std::string& call, bool bSelect) { calls += call + (bSelect ? "+sel;" : ";"); }
};

// With a hex view attached, the commands go to it instead of the text. Word and sentence commands
// have no counterpart and must make no call at all. Going to a line passes the line number on as
// the address, drops the column and returns the hex view's own answer.
TEST_F(NavigationTest, InTheHexViewTheCommandsAreTheHexViewsOwnMoves)
{
    struct Case {
        std::function<void(TQXMemo&)> command;
        std::string calls; // empty: the command does nothing there
    };
    const std::vector<Case> cases = {
        {[](TQXMemo& m) { m.acnHome(); }, "row start;"},
        {[](TQXMemo& m) { m.acnEnd(); }, "row end;"},
        {[](TQXMemo& m) { m.acnDocumentBeginning(); }, "doc start;"},
        {[](TQXMemo& m) { m.acnDocumentEnd(); }, "doc end;"},
        {[](TQXMemo& m) { m.acnNextWord(false, false); }, ""},
        {[](TQXMemo& m) { m.acnPreviousWord(false, false); }, ""},
        {[](TQXMemo& m) { m.acnSelectLeft(); }, "left+sel;"},
        {[](TQXMemo& m) { m.acnSelectRight(); }, "right+sel;"},
        {[](TQXMemo& m) { m.acnSelectUp(); }, "up+sel;"},
        {[](TQXMemo& m) { m.acnSelectDown(); }, "down+sel;"},
        {[](TQXMemo& m) { m.acnSelectNextWord(false, false, false); }, ""},
        {[](TQXMemo& m) { m.acnSelectPreviousWord(false, false); }, ""},
        {[](TQXMemo& m) { m.acnSelectToBOL(); }, "row start+sel;"},
        {[](TQXMemo& m) { m.acnSelectToEOL(); }, "row end+sel;"},
        {[](TQXMemo& m) { m.acnSelectHome(); }, "doc start+sel;"},
        {[](TQXMemo& m) { m.acnSelectEnd(); }, "doc end+sel;"},
        {[](TQXMemo& m) { m.acnSelectPageUp(); }, "page up+sel;"},
        {[](TQXMemo& m) { m.acnSelectPageDown(); }, "page down+sel;"},
        {[](TQXMemo& m) { m.acnScrollPageUp(); }, "scroll up;"},
        {[](TQXMemo& m) { m.acnScrollPageDown(); }, "scroll down;"},
        {[](TQXMemo& m) { m.AcnSelectCurrentLine(); }, "row+sel;"},
        {[](TQXMemo& m) { m.AcnSelectCurrentWord(); }, ""},
        {[](TQXMemo& m) { m.acnSelectToBeginOfScreenLine(); }, "row start+sel;"},
        {[](TQXMemo& m) { m.acnSelectToEndOfScreenLine(); }, "row end+sel;"},
        {[](TQXMemo& m) { m.acnSelectSentence(); }, ""},
        {[](TQXMemo& m) { m.acnSelectSentenceEnd(); }, ""},
        {[](TQXMemo& m) { m.acnSelectSentenceHome(); }, ""},
        {[](TQXMemo& m) { EXPECT_TRUE(m.acnGotoLine(42, 7, false)); }, "goto 42;"},
        {[](TQXMemo& m) { EXPECT_FALSE(m.acnGotoLine(500, 0, true)); }, "goto 500+sel;"},
    };
    // The cases have no names, so the loop runs by index and failures are reported by position in
    // the table.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Load(u"ab c|d. ef\ngh");
        // A new object for each case starts with an empty call log.
        FakeHexView hex;
        memo->SetHexViewLayout(&hex);
        memo->SetHexViewCommands(&hex);
        // Recording is switched on although nothing is expected, since an empty macro means
        // something only while the memo could have recorded.
        memo->SetRecordMacro(true);
        memo->MacroHolder()->Clear();
        cases[i].command(*memo);
        memo->SetRecordMacro(false);
        EXPECT_EQ(hex.calls, cases[i].calls) << "case " << i;
        EXPECT_EQ(memo->MacroHolder()->ItemCount(), 0) << "case " << i << ": nothing recorded";
        EXPECT_EQ(Picture(), u"ab c|d. ef\ngh") << "case " << i << ": the text's caret stays";
        EXPECT_EQ(memo->CharValueAtCursor(), 0xAB) << "the hex view answers";
        // Both pointers must be cleared before `hex` goes out of scope at the end of the pass, or
        // the memo would keep pointing at a destroyed object. It also lets the next `Load` work on
        // a memo in text mode.
        memo->SetHexViewCommands(nullptr);
        memo->SetHexViewLayout(nullptr);
    }
}

} // namespace
