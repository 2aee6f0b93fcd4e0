// Block indent and unindent, case changes, line duplication, trailing-blank removal, comment
// toggling and tags put in with the caret inside: each a table of pictures before and after,
// one undo step that gives the text back and a redo that makes it again.
#include "MemoEditFixture.h"

#include "CSyntax.h"
#include "editor/Macro.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoUndoBlock.h"
#include "textbuf/QXUniUtils.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

class LineCommandsTest : public EditTest {
protected:
    LineCommandsTest()
    {
        memo->SetTabSize(4);
        zelvo::test::SetCLexicalRules(c);
        html.FSyntaxName = u"HTML";
        html.ScriptType = scHtml;
        html.FCommentStartA = u"<!--";
        html.FCommentEndA = u"-->";
    }

    // undone: the picture after the undo when it differs from before (the record of a
    // one-line edit leaves its own caret and selection).
    struct Case {
        const char* name;
        std::u16string_view before;
        std::u16string after;
        const char* record;
        std::u16string_view undone = {};
    };
    void RunCases(std::initializer_list<Case> cases, const std::function<void()>& edit)
    {
        for (const Case& k : cases) {
            SCOPED_TRACE(k.name);
            ExpectEdit(k.before, edit, k.after, k.record, false, k.undone);
        }
    }
    std::u16string NewestText() { return List().Get(List().Pos())->FUndoText; }

    TQXCustomMemoStyles c, html;
};

TEST_F(LineCommandsTest, IndentPutsOneUnitInFrontOfEveryNonEmptySelectedLine)
{
    memo->Options().FTabAsSpaces = true;
    RunCases(
        {
            {"two spaces reach the next tab stop", u"[  a\n  b|]", u"[    a\n    b|]", "TBlockIndentUndo"},
            {"a selection ending at column 0 leaves that row alone", u"[a\nb\n|]c", u"[    a\n    b\n|]c",
             "TBlockIndentUndo"},
            {"empty lines stay empty", u"[a\n\nb|]", u"[    a\n\n    b|]", "TBlockIndentUndo"},
            {"the selection's middle counts whole lines", u"x[a\nb|]y", u"[    xa\n    b|]y",
             "TBlockIndentUndo"},
        },
        [&] { memo->IndentSelectedBlock(true); });

    Load(u"[  a\n  b|]");
    memo->IndentSelectedBlock(true);
    EXPECT_EQ("2", Narrow(NewestText()));

    memo->Options().FTabAsSpaces = false;
    ExpectEdit(
        u"[a\nb|]", [&] { memo->IndentSelectedBlock(true); }, u"[\ta\n\tb|]", "TBlockIndentUndo");
    EXPECT_EQ("$", Narrow(NewestText()));
}

TEST_F(LineCommandsTest, UnindentGoesBackToThePreviousTabStopAndRecordsWhatEachLineLost)
{
    const struct {
        const char* name;
        std::u16string_view before;
        std::u16string after;
        const char* entries;
    } cases[] = {
        {"a TAB, spaces and nothing", u"[\ta\n  b\nc|]", u"[a\nb\nc|]", "$;2;0;"},
        {"six spaces go back two", u"[      a\n    b|]", u"[    a\n  b|]", "2;2;"},
        {"no-break spaces measure but do not go", u"[ \u00A0a\n   b|]", u"[\u00A0a\n b|]", "1;2;"},
        {"a selection ending at column 0 leaves that row alone", u"[  a\n|]  b", u"[a\n|]  b", "2;"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ExpectEdit(
            k.before, [&] { memo->UnIndentSelectedBlock(true); }, k.after, "TBlockUnIndentUndo");
        memo->Undo();
        memo->Redo();
        EXPECT_EQ(k.entries, Narrow(NewestText()));
    }
}

TEST_F(LineCommandsTest, CaseChangesTheSelectionOrTheCharAtTheCaret)
{
    const struct {
        const char* name;
        TCaseType type;
        std::u16string_view before;
        std::u16string after;
        std::u16string_view undone;
    } cases[] = {
        {"upper, the char at the caret, which the undo selects", ctUpper, u"a|bc", u"aB|c", u"a[b|]c"},
        {"lower, a selection", ctLower, u"[AbC|] D", u"abc| D", u"[AbC|] D"},
        {"invert", ctInvert, u"[aB\nc|]", u"Ab\nC|", u"[aB\nc|]"},
        {"capitalize two words", ctCapitalize, u"[hello wORLD|]", u"Hello World|", u"[hello wORLD|]"},
        {"capitalize after a line break", ctCapitalize, u"[one\ntWO|]", u"One\nTwo|", u"[one\ntWO|]"},
        {"capitalize the char at the caret", ctCapitalize, u"|\u00e9x", u"\u00c9|x", u"[\u00e9|]x"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ExpectEdit(
            k.before, [&] { memo->SelToCase(k.type); }, k.after, "TReplaceUndo", false, k.undone);
    }

    Load(u"ab|");
    memo->SelToCase(ctUpper);
    EXPECT_EQ("ab|", Narrow(Picture())) << "at the end of a line nothing changes";
    EXPECT_EQ(0, List().Count());

    std::u16string w = u"hello wORLD\r\nagain";
    memo->CapitalizeText(w);
    EXPECT_EQ("Hello World\r\nAgain", Narrow(w));
}

// A side of a comparison keeps its text: no case change, no undo record.
TEST_F(LineCommandsTest, ASideOfAComparisonKeepsItsCase)
{
    for (TCaseType type : {ctUpper, ctLower, ctInvert, ctCapitalize}) {
        SCOPED_TRACE(static_cast<int>(type));
        Load(u"[ab Cd|]");
        memo->SetTextDiffMode(true);
        memo->SelToCase(type);
        EXPECT_EQ("ab Cd", Narrow(Text()));
        EXPECT_EQ(0, List().Count());
        memo->SetTextDiffMode(false);
    }
}

// A change of case of several lines writes each row where it stands: a bookmark stays on its
// line. A selection that starts and ends inside lines, or past the end of its last line,
// changes only what it covers; undo and redo give each text back, a text of thousands of lines
// too (whose rows read the new text where it lies).
TEST_F(LineCommandsTest, ACaseChangeOfSeveralLinesWritesEachRowWhereItStands)
{
    ExpectEdit(
        u"ab[c\nd\u00e9\nf|]gh", [&] { memo->SelToCase(ctUpper); }, u"abC\nD\u00c9\nF|gh", "TReplaceUndo");
    ExpectEdit(
        u"[AB\n\tC|]D", [&] { memo->SelToCase(ctLower); }, u"ab\n\tc|D", "TReplaceUndo");

    Load(u"one\ntwo\nthree|");
    memo->SetBookmark(1, 3);
    memo->PlaceCaretAndSelection(9, 2, 0, 0, 9, 2); // past the end of the last line
    memo->SelToCase(ctUpper);
    EXPECT_EQ("ONE\nTWO\nTHREE", Narrow(Text()));
    EXPECT_EQ(3, Row(1).Bookmark);
    ExpectUndoRedo(u"one\ntwo\nthree", u"ONE\nTWO\nTHREE");

    std::u16string lines, upper;
    for (int i = 0; i < 3000; ++i) {
        lines += u"line \u00fc" + std::u16string(static_cast<std::size_t>(i % 7), u'x') + u"\n";
        upper += u"LINE \u00dc" + std::u16string(static_cast<std::size_t>(i % 7), u'X') + u"\n";
    }
    Load(u"[" + lines + u"|]");
    memo->SelToCase(ctUpper);
    EXPECT_EQ(Narrow(upper), Narrow(Text()));
    EXPECT_EQ(3001, memo->Lines()->Count());
    ASSERT_EQ(1, List().Count());
    for (int round = 0; round < 2; ++round)
        ExpectUndoRedo(lines, upper);
}

// A case change of rows that only borrow their chars keeps them for its undo where they lie. A second change
// over the first one's rows keeps the text the first one made, which the buffer lets go at the second one's
// lending: undoing both gives each text back, redoing both each result, twice.
TEST_F(LineCommandsTest, CaseChangesOverRowsThatBorrowTheirCharsUndoAndRedoExactly)
{
    std::u16string lines, upper, lower;
    for (int i = 0; i < 3000; ++i) {
        const auto n = static_cast<std::size_t>(i % 7);
        lines += u"Line \u00fc" + std::u16string(n, u'x') + u"Q\n";
        upper += u"LINE \u00dc" + std::u16string(n, u'X') + u"Q\n";
        lower += u"line \u00fc" + std::u16string(n, u'x') + u"q\n";
    }
    Load(u"[" + lines + u"|]");
    // The rows borrow their lines from one text, as a loaded document's rows do.
    const auto text = std::make_shared<const std::u16string>(lines);
    memo->Lines()->LendText(text);
    memo->Lines()->SetRowsToLines(0, *text, 3000);
    ASSERT_TRUE(memo->Lines()->SharesChars(1));
    memo->SelToCase(ctUpper);
    EXPECT_EQ(Narrow(upper), Narrow(Text()));
    memo->PlaceCaretAndSelection(0, 3000, 0, 0, 0, 3000);
    memo->SelToCase(ctLower);
    EXPECT_EQ(Narrow(lower), Narrow(Text()));
    ASSERT_EQ(2, List().Count());
    for (int round = 0; round < 2; ++round) {
        memo->Undo();
        EXPECT_EQ(Narrow(upper), Narrow(Text())) << "after the first undo";
        memo->Undo();
        EXPECT_EQ(Narrow(lines), Narrow(Text())) << "after the second undo";
        memo->Redo();
        EXPECT_EQ(Narrow(upper), Narrow(Text())) << "after the first redo";
        memo->Redo();
        EXPECT_EQ(Narrow(lower), Narrow(Text())) << "after the second redo";
    }
}

// A loaded document's rows of one byte a char are held for the record as those bytes, among
// rows of two bytes a char and rows with chars of their own; the selection starts and ends
// inside lines. Each change of case is the text's change char by char, and undoing all gives
// the loaded text back, redoing all the last change's, twice.
TEST_F(LineCommandsTest, CaseChangesOfALoadedDocumentHoldItsOneByteRowsAndUndoExactly)
{
    // ASCII; é ÿ µ ß (one byte a char, their upper case partly not); € α Β (two bytes a char);
    // an empty line; a TAB.
    const std::string kinds[] = {"Plain Ascii ", "caf\xC3\xA9 \xC3\xBF\xC2\xB5 \xC3\x9F ",
                                 "wide \xE2\x82\xAC \xCE\xB1\xCE\x92 ", "", "MiXeD\tCase "};
    std::string file;
    for (int i = 0; i < 3000; ++i) {
        const std::string& kind = kinds[i % 5];
        file += kind + (kind.empty() ? "" : std::to_string(i)) + "\n";
    }
    std::istringstream stream(file);
    memo->Lines()->LoadFromFile("", true, &stream);
    memo->Lines()->SetLineString(9, u"own chars \u00E9X");
    memo->GetInternalUndoList()->Clear();
    ASSERT_TRUE(memo->Lines()->BorrowsChars(1) && !memo->Lines()->SharesChars(1))
        << "a row of one byte a char";
    const std::u16string start = Text();
    std::vector<std::u16string> texts{start};
    const TCaseType changes[] = {ctUpper, ctLower, ctInvert};
    for (const TCaseType change : changes) {
        memo->PlaceCaretAndSelection(3, 2999, 2, 0, 3, 2999);
        memo->SelToCase(change);
        std::u16string expected = texts.back();
        // From column 2 of the first line to column 3 of line 2999, the last but the empty one.
        const std::size_t from = 2, to = expected.rfind(u'\n', expected.size() - 2) + 1 + 3;
        TQXUniUtils::ChangeCaseInPlace(expected.data() + from, to - from,
                                       change == ctUpper   ? TQXUniUtils::CaseChange::Upper
                                       : change == ctLower ? TQXUniUtils::CaseChange::Lower
                                                           : TQXUniUtils::CaseChange::Invert);
        ASSERT_EQ(Narrow(expected), Narrow(Text())) << "change " << static_cast<int>(change);
        texts.push_back(expected);
    }
    ASSERT_EQ(3, List().Count());
    for (int round = 0; round < 2; ++round) {
        for (std::size_t k = texts.size() - 1; k > 0; --k) {
            memo->Undo();
            ASSERT_EQ(Narrow(texts[k - 1]), Narrow(Text()))
                << "undo to text " << k - 1 << ", round " << round;
        }
        for (std::size_t k = 1; k < texts.size(); ++k) {
            memo->Redo();
            ASSERT_EQ(Narrow(texts[k]), Narrow(Text())) << "redo to text " << k << ", round " << round;
        }
    }
}

TEST_F(LineCommandsTest, DuplicatingCopiesTheCaretLineOrTheSelectedLinesBelowThemselves)
{
    RunCases(
        {
            {"the last line", u"a\nb|", u"a\nb\nb|", "TInsertLineUndo"},
            {"a middle line keeps the column", u"a|b\nc", u"ab\na|b\nc", "TInsertLineUndo"},
            {"selected lines, the copy selected", u"[a\nb|]\nc", u"a\nb\n[a\nb|]\nc", "TPasteUndo",
             u"a\nb|\nc"},
            {"a selection ending at column 0", u"[a\n|]b", u"a\n[a\n|]b", "TPasteUndo", u"a\n|b"},
        },
        [&] { memo->DuplicateCurrentLine(); });
}

TEST_F(LineCommandsTest, LeavingAChangedRowCutsItsTrailingSpacesUpToATab)
{
    Load(u"ab\t  |\nc");
    memo->ChangeLineHistory(0);
    memo->RemoveTrailing(0);
    EXPECT_EQ("ab\t\nc", Narrow(Text()));
    ASSERT_EQ(1, List().Count());
    EXPECT_EQ("TRemoveTrailingUndo", NewestClass());
    ExpectUndoRedo(u"ab\t  \nc", u"ab\t\nc");
}

TEST_F(LineCommandsTest, ToggleCommentsAndUncommentsLinesAndBlocks)
{
    memo->Options().FStyles = &c;
    RunCases(
        {
            {"three lines ending at column 0 of a fourth", u"[a\nb\nc\n|]d", u"[//a\n//b\n//c\n|]d",
             "TBlockCommentUndo"},
            {"commented lines", u"[//a\n//b|]", u"[a\nb|]", "TBlockUnCommentUndo"},
            {"the caret line, then the next line", u"a|b\nc", u"//ab\nc|", "TPasteUndo", u"|ab\nc"},
            {"an indented line comment", u"  //x|\nyz", u"  x\nyz|", "TDeleteBufUndo", u"  [//|]x\nyz"},
        },
        [&] { memo->ToggleCommentBlock(); });

    memo->Options().FStyles = &html;
    RunCases(
        {
            {"an HTML caret line from its first non-blank", u"  a|b", u"  [<!--ab-->|]", "TBlockCommentUndo",
             u"  [ab|]"},
            {"an HTML block comment goes", u"  [<!--ab-->|]", u"  [ab|]", "TBlockUnCommentUndo"},
            {"an HTML selection", u"a[b|]c", u"a[<!--b-->|]c", "TBlockCommentUndo"},
        },
        [&] { memo->ToggleCommentBlock(); });

    memo->Options().FStyles = &c;
    memo->SetSyncEdit(true);
    Load(u"[a\nb|]");
    memo->ToggleCommentBlock();
    EXPECT_EQ("[a\nb|]", Narrow(Picture())) << "nothing in sync edit";
}

TEST_F(LineCommandsTest, ASelectionPastTheEndOfAnEmptyLineCommentsNothingAndRecordsNothing)
{
    memo->Options().FStyles = &c;
    Load(u"|");
    memo->SetColumnMode(true);
    memo->SetSelection2(0, 0, 6, 0, false, false);
    memo->ToggleCommentBlock();
    EXPECT_EQ(u"", Text());
    EXPECT_EQ(0, List().Count()) << "a redo of such a record commented the line";
}

TEST_F(LineCommandsTest, ALineCommentOfAlternativesCommentsWithTheFirstAndKnowsThemAll)
{
    c.FLineCommentA = u"#|//";
    memo->Options().FStyles = &c;
    RunCases(
        {
            {"comments with the first", u"[a\nb|]", u"[#a\n#b|]", "TBlockCommentUndo"},
            {"the second is known too", u"  //x|\ny", u"  x\ny|", "TDeleteBufUndo", u"  [//|]x\ny"},
            {"uncomment by the first", u"[#a\n#b|]", u"[a\nb|]", "TBlockUnCommentUndo"},
        },
        [&] { memo->ToggleCommentBlock(); });
    Load(u"[//a\n//b|]");
    memo->UnCommentBlock(u"#|//", u"");
    EXPECT_EQ("[a\nb|]", Narrow(Picture()));
}

TEST_F(LineCommandsTest, ARedoCommentsWithTheLanguagesCurrentStringsAndItsUndoTakesThoseOut)
{
    memo->Options().FStyles = &c;
    Load(u"[a\nb|]");
    memo->ToggleCommentBlock();
    EXPECT_EQ("//a\n//b", Narrow(Text()));
    memo->Undo();
    c.FLineCommentA = u"--";
    memo->Redo();
    EXPECT_EQ("--a\n--b", Narrow(Text()));
    memo->Undo();
    EXPECT_EQ("a\nb", Narrow(Text()));

    memo->Options().FStyles = &html;
    memo->Redo();
    EXPECT_EQ("<!--a\nb-->", Narrow(Text()));
    memo->Undo();
    EXPECT_EQ("a\nb", Narrow(Text()));
}

TEST_F(LineCommandsTest, BlockRecordsCopyTheirOwnFields)
{
    TBlockUnCommentUndo record;
    record.FLines = u"5.1|6.1|";
    record.FStartX = 2;
    record.FEndY = 7;
    const std::unique_ptr<TUndo> copy = CloneUndo(record, nullptr);
    const auto& c2 = dynamic_cast<const TBlockUnCommentUndo&>(*copy);
    EXPECT_EQ("5.1|6.1|", Narrow(c2.FLines));
    EXPECT_EQ(2, c2.FStartX);
    EXPECT_EQ(7, c2.FEndY);
    ASSERT_EQ(2u, c2.LineEntries().size());
    EXPECT_EQ(6, c2.LineEntries()[1].Line);
    EXPECT_EQ(1, c2.LineEntries()[1].Column);
    const std::vector<std::u16string> entries{u"$", u"2", u"0"};
    EXPECT_EQ(entries, zelvo::ReadUnIndentEntries(u"$;2;0;"));
}

TEST_F(LineCommandsTest, ACommentTakenOffAWrappedLineLeavesItCutAsTheWrapCutsIt)
{
    memo->Options().FStyles = &c;
    const std::u16string line =
        u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again";
    Load(u"|" + line);
    memo->SetWordWrap(true);
    memo->ToggleCommentBlock();
    memo->ToggleCommentBlock();
    std::vector<int> rows;
    for (int r = 0; r < memo->Lines()->Count(); ++r)
        rows.push_back(memo->Lines()->GetLineLength(r));
    ASSERT_GT(memo->WrapLayout(line).size(), 1u);
    EXPECT_EQ(rows, memo->WrapLayout(line));
}

TEST_F(LineCommandsTest, ARedoneUncommentSelectsWhatTheCommandSelected)
{
    memo->Options().FStyles = &c;
    ExpectEdit(
        u"[//a|]bcd\nx", [&] { memo->ToggleCommentBlock(); }, u"[abcd|]\nx", "TBlockUnCommentUndo", true);

    // Wrapped, the old selection's end was left past the end of the shortened first row.
    const std::u16string line =
        u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again";
    Load(u"|//" + line);
    memo->SetWordWrap(true);
    memo->SelectLinePositions(0, 0, memo->Lines()->GetLineLength(0), 0);
    memo->ToggleCommentBlock();
    const std::u16string uncommented = Picture();
    memo->Undo();
    memo->Redo();
    EXPECT_EQ(Narrow(uncommented), Narrow(Picture()));
}

} // namespace

namespace {

// A tag put in place of the selection (or at the caret) with the caret Dx chars into it; in
// column mode on every row of the block, with a zero-width block left at the caret's column.
TEST_F(LineCommandsTest, ATagGoesInWithTheCaretDxCharsIntoIt)
{
    struct Case {
        const char* name;
        std::u16string_view before;
        std::u16string w;
        int dx;
        std::u16string_view after;
    };
    const Case cases[] = {
        {"between the tags", u"a|b", u"<b></b>", 3, u"a<b>|</b>b"},
        {"in front of a closing tag", u"<p>x|", u"</p>", 0, u"<p>x|</p>"},
        {"in place of the selection", u"x[abc|]y", u"<i></i>", 3, u"x<i>|</i>y"},
        // The text goes where the selection begins, whichever end its anchor is.
        {"in place of a selection made backwards", u"x[|abc]y", u"<i></i>", 3, u"x<i>|</i>y"},
        {"a TAB that stays a TAB is one char", u"|z", u"\t<li>", 1, u"\t|<li>z"},
        {"past a line break", u"a|b", u"<ul>\r\n<li>", 6, u"a<ul>\n|<li>b"},
        {"up to a CR: still on the first line", u"a|b", u"<ul>\r\n<li>", 5, u"a<ul>|\n<li>b"},
        {"a count past the text ends behind it", u"a|b", u"<br>", 99, u"a<br>|b"},
        {"a negative count is its start", u"a|b", u"<br>", -2, u"a|<br>b"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Load(k.before);
        const std::u16string before = Text();
        memo->InsertTagShortcut(k.w, k.dx, cmdInsertTag);
        EXPECT_EQ(Narrow(std::u16string(k.after)), Narrow(Picture()));
        const std::u16string after = Text();
        memo->Undo();
        EXPECT_EQ(Narrow(before), Narrow(Text())) << "after undo";
        memo->Redo();
        EXPECT_EQ(Narrow(after), Narrow(Text())) << "after redo";
    }
}

TEST_F(LineCommandsTest, ATagInColumnModeGoesIntoEveryRowOfTheBlock)
{
    struct Case {
        const char* name;
        bool tabAsSpaces;
        int anchorRow, caretRow, column; // a zero-width block from the anchor's row to the caret's
        std::u16string w;
        int dx;
        std::vector<std::u16string> rows;
        int caretX, caretY;
    };
    const Case cases[] = {
        {"a block downwards", false, 0, 2, 1, u"<>", 1, {u"a<>bc", u"d<>ef", u"g<>hi"}, 2, 0},
        {"a block upwards: the caret on the anchor's row",
         false,
         2,
         0,
         1,
         u"<>",
         1,
         {u"a<>bc", u"d<>ef", u"g<>hi"},
         2,
         2},
        // A text that starts with a TAB where TABs become spaces: each TAB is the spaces up
        // to the tab stop after the block's edge, and counts as those.
        {"TABs become the spaces to the next stop",
         true,
         0,
         1,
         0,
         u"\t<x>",
         1,
         {u"    <x>abc", u"    <x>def", u"ghi"},
         4,
         0},
        {"from column 2 a TAB is two spaces",
         true,
         0,
         1,
         2,
         u"\t<x>\t",
         2,
         {u"ab  <x>  c", u"de  <x>  f", u"ghi"},
         5,
         0},
        {"a TAB that stays a TAB", false, 0, 1, 0, u"\t<x>", 1, {u"\t<x>abc", u"\t<x>def", u"ghi"}, 1, 0},
        {"the caret alone", false, 1, 1, 3, u"[]", 1, {u"abc", u"def[]", u"ghi"}, 4, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Load(u"abc\ndef\nghi");
        memo->Options().FTabAsSpaces = k.tabAsSpaces;
        memo->SetColumnMode(true);
        memo->PlaceCaretAndSelection(k.column, k.caretRow, k.column, k.anchorRow, k.column, k.caretRow);
        memo->InsertTagShortcut(k.w, k.dx, cmdInsertTag);
        EXPECT_EQ(Rows(), k.rows);
        const auto& c = memo->CaretState();
        EXPECT_EQ(c.FCurX, k.caretX);
        EXPECT_EQ(c.FCurY, k.caretY);
        // Typing goes on in every row of the block: a zero-width block at the caret's column.
        EXPECT_EQ(c.FSelStartX, c.FSelEndX);
        EXPECT_EQ(c.FSelEndY, k.caretY);
        memo->Undo();
        EXPECT_EQ(Narrow(Text()), "abc\ndef\nghi") << "after undo";
        memo->Redo();
        EXPECT_EQ(Rows(), k.rows) << "after redo";
        memo->SetColumnMode(false);
    }
}

TEST_F(LineCommandsTest, NoTagGoesIntoAReadOnlyDocument)
{
    Load(u"a|b");
    memo->SetReadOnly(true);
    memo->InsertTagShortcut(u"<b></b>", 3, cmdInsertTag);
    EXPECT_EQ(Narrow(Picture()), "a|b");
    memo->SetReadOnly(false);
    EXPECT_EQ(List().Count(), 0);
}

} // namespace
