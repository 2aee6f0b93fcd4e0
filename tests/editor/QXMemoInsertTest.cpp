// Typing and inserting text in the editor control, each edit undone and redone through the
// control's undo list.
#include "MemoEditFixture.h"

#include "syntax/QXMemoStyles.h"

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// --- typing one char -----------------------------------------------------------------------

struct TypingCase {
    const char* name;
    std::u16string before;
    char16_t c;
    bool overwrite;
    std::u16string after;
    const char* record;
};

TEST_F(EditTest, TypingPutsTheCharAtTheCaretAndUndoesAndRedoesExactly)
{
    const std::vector<TypingCase> cases = {
        {"insert", u"ab|c", u'x', false, u"abx|c", "TInsertCharUndo"},
        {"insert at row end", u"abc|\nd", u'x', false, u"abcx|\nd", "TInsertCharUndo"},
        {"insert in empty row", u"|", u'x', false, u"x|", "TInsertCharUndo"},
        {"over a selection", u"a[bc|]d", u'x', false, u"ax|d", "TReplaceUndo"},
        {"over a multi-row selection", u"a[b\nc|]d\ne", u'x', false, u"ax|d\ne", "TReplaceUndo"},
        {"literal tab", u"a|b", char16_t(0x1A), false, u"a\t|b", "TInsertCharUndo"},
        {"overwrite", u"a|bc", u'x', true, u"ax|c", "TOverwriteCharUndo"},
        {"overwrite at row end appends", u"ab|", u'x', true, u"abx|", "TInsertCharUndo"},
        // One char over one char: the pair goes as a whole, no half of it stays behind.
        {"overwrite a surrogate pair", u"a|\U0001F600b", u'x', true, u"ax|b", "TOverwriteCharUndo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An overwrite record keeps the overwritten char's column as its caret after.
        const bool redoCaret = std::string(c.record) != "TOverwriteCharUndo";
        ExpectEdit(
            c.before, [&] { c.overwrite ? memo->OverwriteChar(c.c) : void(memo->InsertChar(c.c)); }, c.after,
            c.record, redoCaret);
    }
}

TEST_F(EditTest, TypingRunMergesIntoOneRecordAndUndoesToTheFirstCaret)
{
    Load(u"ab|");
    for (char16_t c : std::u16string(u"xyz"))
        memo->InsertChar(c);
    EXPECT_EQ(List().Count(), 1);
    EXPECT_EQ(List().Get(0)->FUndoText, u"xyz");
    memo->Undo();
    EXPECT_EQ(Narrow(u"ab|"), Narrow(Picture()));
    memo->Redo();
    EXPECT_EQ(Narrow(u"abxyz|"), Narrow(Picture()));
}

TEST_F(EditTest, TypingBeyondTheRowEndPadsAndTheSpacesAreInTheRecord)
{
    // Without column mode the char goes through InsertSelection (a paste record); a
    // one-row column block types it directly.
    struct Row {
        bool columnMode;
        int result;
        const char* record;
    };
    for (const Row& r : {Row{false, 0, "TPasteUndo"}, Row{true, 7, "TInsertCharUndo"}}) {
        SCOPED_TRACE(r.record);
        Load(u"abcd");
        memo->SetColumnMode(r.columnMode);
        PlaceCaret(10, 0);
        EXPECT_EQ(memo->InsertChar(u'x'), r.result);
        EXPECT_EQ(memo->Lines()->Get(0), u"abcd      x");
        EXPECT_EQ(memo->CaretState().FCurX, 11);
        ASSERT_EQ(List().Count(), 1);
        EXPECT_EQ(r.record, NewestClass());
        const TUndo& record = *List().Get(0);
        EXPECT_EQ(r.columnMode ? record.FUndoText : record.FUnicodeText, u"      x");
        ExpectUndoRedo(u"abcd", u"abcd      x");
    }
}

TEST_F(EditTest, TabWithTabAsSpacesTypesSpacesToTheNextStopAsAPaste)
{
    Load(u"abcde|");
    memo->Options().FTabAsSpaces = true;
    memo->SetTabSize(4);
    EXPECT_EQ(memo->InsertChar(u'\t'), 3);
    EXPECT_EQ(Narrow(u"abcde   |"), Narrow(Picture()));
    EXPECT_EQ("TPasteUndo", NewestClass());
    EXPECT_EQ(List().Get(0)->FUnicodeText, u"   ");
    ExpectUndoRedo(u"abcde", u"abcde   ");
}

TEST_F(EditTest, LiteralTabStaysATabWithTabAsSpaces)
{
    Load(u"ab|");
    memo->Options().FTabAsSpaces = true;
    memo->InsertChar(char16_t(0x1A));
    EXPECT_EQ(memo->Lines()->Get(0), u"ab\t");
    ExpectUndoRedo(u"ab", u"ab\t");
}

TEST_F(EditTest, OverwriteBeyondTheRowEndFillsAndUndoesToTheShortRow)
{
    Load(u"ab");
    PlaceCaret(5, 0);
    memo->OverwriteChar(u'x');
    EXPECT_EQ(memo->Lines()->Get(0), u"ab   x");
    EXPECT_EQ(memo->CaretState().FCurX, 6);
    ExpectUndoRedo(u"ab", u"ab   x");
}

TEST_F(EditTest, OverwriteTabWithTabAsSpacesOnlyMovesTheCaret)
{
    Load(u"a|bcdefgh");
    memo->Options().FTabAsSpaces = true;
    memo->OverwriteChar(u'\t');
    EXPECT_EQ(Narrow(u"abcd|efgh"), Narrow(Picture()));
}

TEST_F(EditTest, SyntaxCharsAskForARepaintPassLettersDoNot)
{
    struct Row {
        char16_t c;
        bool invalidates;
    };
    for (const Row& r : {Row{u';', true}, Row{u'(', true}, Row{u'a', false}, Row{u'7', false},
                         Row{u'\u00E9', false}, Row{u'\u00BF', true}}) {
        Recreate();
        Load(u"|");
        ASSERT_FALSE(memo->ThreadState().UpdateInvalidate);
        memo->InsertChar(r.c);
        EXPECT_EQ(memo->ThreadState().UpdateInvalidate, r.invalidates) << int(r.c);
    }
}

// Where a word ends a heredoc ("SQL;"), a letter typed into it changes the rows below too.
TEST_F(EditTest, LettersAskForARepaintPassWhereWordsEndHeredocsOrBlocks)
{
    struct Case {
        std::u16string hereDoc, blockEnd;
        bool invalidates;
    };
    for (const Case& c : {Case{u"<<<", u"", true}, Case{u"", u"end", true}, Case{u"", u"]]>", false},
                          Case{u"", u"", false}}) {
        Recreate();
        TQXCustomMemoStyles set;
        set.FSyntaxName = u"T";
        set.FHereDocSymbol = c.hereDoc;
        if (!c.blockEnd.empty()) {
            set.FBlocks.push_back(std::make_unique<TBlock>());
            set.FBlocks.back()->Start = u"x";
            set.FBlocks.back()->Stop = c.blockEnd;
        }
        memo->Options().FStyles = &set;
        Load(u"|SQL;");
        memo->InsertChar(u'X');
        EXPECT_EQ(memo->ThreadState().UpdateInvalidate, c.invalidates)
            << std::string(c.hereDoc.begin(), c.hereDoc.end())
            << std::string(c.blockEnd.begin(), c.blockEnd.end());
        memo->Options().FStyles = nullptr;
    }
}

TEST_F(EditTest, ReadOnlyRefusesEveryInsertion)
{
    Load(u"ab|c");
    memo->SetReadOnly(true);
    EXPECT_EQ(memo->InsertChar(u'x'), 0);
    memo->OverwriteChar(u'x');
    memo->InsertText(u"yy");
    memo->InsertSelectionSilent(u"zz");
    EXPECT_EQ(Narrow(u"ab|c"), Narrow(Picture()));
    EXPECT_EQ(List().Count(), 0);
}

TEST_F(EditTest, CharIsWhiteSpaceFollowsUnicode)
{
    EXPECT_TRUE(TQXCustomMemo::CharIsWhiteSpace(u' ', false));
    EXPECT_TRUE(TQXCustomMemo::CharIsWhiteSpace(u'\u00A0', false));
    EXPECT_TRUE(TQXCustomMemo::CharIsWhiteSpace(u'\u2028', false));
    EXPECT_TRUE(TQXCustomMemo::CharIsWhiteSpace(u'\u3000', false));
    EXPECT_FALSE(TQXCustomMemo::CharIsWhiteSpace(u'\t', false));
    EXPECT_TRUE(TQXCustomMemo::CharIsWhiteSpace(u'\t', true));
    EXPECT_FALSE(TQXCustomMemo::CharIsWhiteSpace(u'x', true));
    EXPECT_FALSE(TQXCustomMemo::CharIsWhiteSpace(u'\u200B', true));
}

// --- inserting text --------------------------------------------------------------------------

struct InsertCase {
    const char* name;
    std::u16string before;
    std::u16string text;
    std::u16string after;
    const char* record;
};

TEST_F(EditTest, InsertTextSplitsRowsAtEveryBreakKindAndUndoesExactly)
{
    const std::vector<InsertCase> cases = {
        {"one line", u"ab|c", u"xy", u"abxy|c", "TPasteUndo"},
        {"CR LF", u"xy|z", u"a\r\nb", u"xya\nb|z", "TPasteUndo"},
        {"CR only", u"xy|z", u"a\rb", u"xya\nb|z", "TPasteUndo"},
        {"LF only", u"xy|z", u"a\nb", u"xya\nb|z", "TPasteUndo"},
        {"three lines", u"x|y\nq", u"1\r\n2\r\n3", u"x1\n2\n3|y\nq", "TPasteUndo"},
        {"trailing break", u"x|y", u"1\r\n", u"x1\n|y", "TPasteUndo"},
        {"over a selection", u"a[bc|]d", u"X\r\nY", u"aX\nY|d", "TReplaceUndo"},
        {"over rows", u"a[b\nc\nd|]e", u"Z", u"aZ|e", "TReplaceUndo"},
        {"empty text over a selection", u"a[bc|]d", u"", u"a|d", "TReplaceUndo"},
        // Text of many lines over many rows: the lines between the first and the last go in at
        // once, cut from one text the rows borrow, each its own row whatever break ended it.
        {"rows for rows", u"[ab\ncd\nef|]", u"AB\r\nCD\r\nEF", u"AB\nCD\nEF|", "TReplaceUndo"},
        {"inside the first and last rows", u"a[b\ncd\ne|]f", u"1\r\n2\r\n3\r\n4", u"a1\n2\n3\n4|f",
         "TReplaceUndo"},
        {"one row into many", u"[x|]", u"{\r\n\t1,\r\n\t2\r\n}", u"{\n\t1,\n\t2\n}|", "TReplaceUndo"},
        {"every break kind, empty lines among them", u"[p\nq|]", u"a\rb\n\r\nc\r\n\rd", u"a\nb\n\nc\n\nd|",
         "TReplaceUndo"},
        {"ending in a break", u"x[y\nz|]w", u"1\r\n2\r\n", u"x1\n2\n|w", "TReplaceUndo"},
        {"many rows into fewer", u"[a\nb\nc\nd\ne|]", u"1\r\n2\r\n3", u"1\n2\n3|", "TReplaceUndo"},
        {"pasted, not over a selection", u"a|b", u"1\r\n2\r\n3\r\n4", u"a1\n2\n3\n4|b", "TPasteUndo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectEdit(
            c.before, [&] { memo->InsertText(c.text); }, c.after, c.record);
    }
}

TEST_F(EditTest, LinesPutInAtOnceExpandTheirTabsWhereTabsAreNotKeptAndAreMarkedChangedOnce)
{
    Load(u"[ab\ncd|]");
    memo->Options().FPreserveTab = false;
    memo->SetTabSize(4);
    memo->InsertText(u"\tA\r\n\tB\r\nC\tD\r\n\tE");
    EXPECT_EQ(Narrow(u"    A\n    B\nC   D\n    E"), Narrow(Text()));
    // The rows between the first and the last, which are new rows.
    for (int row = 1; row < 3; ++row) {
        SCOPED_TRACE(row);
        const TAttribute& a = memo->Lines()->ReadLineAttribute(row);
        EXPECT_EQ(a.ChangeHistory, 1);
        EXPECT_TRUE(a.Changed());
    }
    // A row put in this way changes alone: its neighbours keep their text.
    memo->SetTextCursor(0, 1, true);
    memo->InsertText(u"x");
    EXPECT_EQ(Narrow(u"    A\nx    B\nC   D\n    E"), Narrow(Text()));
    EXPECT_EQ(memo->Lines()->ReadLineAttribute(1).ChangeHistory, 2);
    EXPECT_EQ(memo->Lines()->ReadLineAttribute(2).ChangeHistory, 1);
    memo->Undo();
    memo->Undo();
    EXPECT_EQ(Narrow(u"ab\ncd"), Narrow(Text()));

    // So many lines that their rows borrow the text they were cut from.
    std::u16string many, expanded;
    for (int n = 0; n < TQXMemoStrings::kLendLinesFrom + 10; ++n) {
        many += u"\tline\r\n";
        expanded += u"    line\n";
    }
    many += u"end";
    expanded += u"end";
    memo->SelectAll(false);
    memo->InsertText(many);
    EXPECT_EQ(Narrow(expanded), Narrow(Text()));
    EXPECT_TRUE(memo->Lines()->SharesChars(2));
    memo->SetTextCursor(0, 2, true);
    memo->InsertText(u"x");
    EXPECT_EQ(Narrow(u"x    line"), Narrow(memo->Lines()->Get(2)));
    EXPECT_EQ(Narrow(u"    line"), Narrow(memo->Lines()->Get(3)));
    memo->Undo();
    memo->Undo();
    EXPECT_EQ(Narrow(u"ab\ncd"), Narrow(Text()));
}

// Under word wrap the new lines are laid out and checked for links running over their rows:
// a row that holds nothing of its own keeps sharing its attribute (a million rows put in must
// not each get a heap block), and a long line among them is wrapped.
TEST_F(EditTest, LinesPutInUnderWordWrapAreLaidOutAndKeepSharingTheirAttributes)
{
    Load(u"[ab\ncd|]");
    memo->SetWordWrap(true);
    const std::u16string longLine =
        u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again and again";
    std::u16string text;
    for (int i = 0; i < 20; ++i)
        text += u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u"\r\n";
    text += longLine + u"\r\nend";
    memo->SelectAll(false);
    memo->InsertText(text);
    const TQXMemoStrings& rows = *memo->Lines();
    ASSERT_GT(rows.Count(), 23) << "the long line takes several rows";
    // Only rows the view took as its top row keep one of their own, as its anchor.
    int own = 0;
    for (int row = 1; row < 20; ++row)
        own += rows.HasOwnAttribute(row) ? 1 : 0;
    EXPECT_LE(own, 2);
    int rowCount = 0;
    EXPECT_EQ(Narrow(longLine), Narrow(rows.GetUnwrappedLine(20, rowCount)));
    EXPECT_GT(rowCount, 1);
    memo->Undo();
    EXPECT_EQ(Narrow(u"ab\ncd"), Narrow(Text()));
}

TEST_F(EditTest, PasteAtColumnTwoLeavesTheCaretAtColumnOneOfTheSecondRow)
{
    Load(u"xy|z");
    memo->InsertText(u"a\r\nb");
    EXPECT_EQ(memo->Lines()->Get(0), u"xya");
    EXPECT_EQ(memo->Lines()->Get(1), u"bz");
    EXPECT_EQ(memo->CaretState().FCurX, 1);
    EXPECT_EQ(memo->CaretState().FCurY, 1);
}

TEST_F(EditTest, UndoOfAReplacementSelectsTheOldTextAndTheSlotAlternates)
{
    Load(u"a[bc|]d");
    memo->InsertChar(u'x');
    memo->Undo();
    EXPECT_EQ(Narrow(u"a[bc|]d"), Narrow(Picture()));
    memo->Redo();
    EXPECT_EQ(Narrow(u"axd"), Narrow(Text()));
    memo->Undo();
    EXPECT_EQ(Narrow(u"a[bc|]d"), Narrow(Picture()));
}

TEST_F(EditTest, PasteDoNotMoveCursorKeepsTheCaretOnOneLineButNotOnSeveral)
{
    Load(u"a|b");
    memo->Options().FPasteDoNotMoveCursor = true;
    memo->InsertText(u"xy");
    EXPECT_EQ(Narrow(u"a|xyb"), Narrow(Picture()));
    memo->InsertText(u"1\r\n2");
    EXPECT_EQ(Narrow(u"a1\n2|xyb"), Narrow(Picture()));
}

TEST_F(EditTest, InsertAtBeginningOfLineGoesToColumnZero)
{
    Load(u"ab|c");
    memo->InsertText(u"new\r\n", true);
    EXPECT_EQ(Narrow(u"new\nabc"), Narrow(Text()));
    ExpectUndoRedo(u"abc", u"new\nabc");
}

TEST_F(EditTest, TabsInPastedTextExpandUnlessTabsArePreserved)
{
    Load(u"|");
    memo->Options().FPreserveTab = false;
    memo->SetTabSize(4);
    memo->InsertText(u"a\tb");
    EXPECT_EQ(memo->Lines()->Get(0), u"a   b");
    EXPECT_EQ(List().Get(0)->FUnicodeText, u"a   b");
    Load(u"|");
    memo->Options().FPreserveTab = true;
    memo->InsertText(u"a\tb");
    EXPECT_EQ(memo->Lines()->Get(0), u"a\tb");
}

TEST_F(EditTest, OverwriteWithStringReplacesAsManyCharsAsItBrings)
{
    Load(u"a|bcdef");
    memo->OverwriteWithString(u"XY");
    EXPECT_EQ(Narrow(u"aXY|def"), Narrow(Picture()));
    ExpectUndoRedo(u"abcdef", u"aXYdef");
    Load(u"a|bc");
    memo->OverwriteWithString(u"WXYZ");
    EXPECT_EQ(Narrow(u"aWXYZ|"), Narrow(Picture()));
}

TEST_F(EditTest, InsertSelectionSilentSplitsOnlyAtCrLfAndRecordsNothing)
{
    Load(u"a[bc|]d");
    memo->InsertSelectionSilent(u"1\r2\n3\r\n4");
    EXPECT_EQ(Narrow(u"a1\r2\n3\n4d"), Narrow(Text()));
    EXPECT_EQ(List().Count(), 0);
    Load(u"x|y");
    memo->InsertSelectionSilent(u"A\r\nB\r\nC\r\n");
    EXPECT_EQ(Narrow(u"xA\nB\nC\ny"), Narrow(Text()));
}

TEST_F(EditTest, SelectFlagLeavesTheInsertedTextSelected)
{
    Load(u"a|b");
    memo->InsertSelection(u"xy\r\nz", false, true);
    EXPECT_EQ(Narrow(u"a[xy\nz|]b"), Narrow(Picture()));
}

// --- rows, marks and folds -----------------------------------------------------------------

TEST_F(EditTest, EnterInsideLeadingBlanksMovesTheBookmarkAndLinemarkDown)
{
    Load(u"  |  abc\nnext");
    memo->Options().FAutoIndent = false; // the split itself, without indenting the new row
    Row(0).Bookmark = 3;
    Row(0).SetLinemark(true);
    Row(0).SetNodeHead(true);
    memo->EnterPress();
    // The caret leaving the edited row strips its trailing blanks.
    EXPECT_EQ(Narrow(u"\n|  abc\nnext"), Narrow(Picture()));
    EXPECT_EQ(Row(0).Bookmark, -1);
    EXPECT_FALSE(Row(0).Linemark());
    EXPECT_EQ(Row(1).Bookmark, 3);
    EXPECT_TRUE(Row(1).Linemark());
    EXPECT_TRUE(Row(1).NodeHead());
    EXPECT_FALSE(Row(0).NodeHead());
    memo->Undo(); // the cut blanks are a step of their own
    EXPECT_EQ(Narrow(u"  \n  abc\nnext"), Narrow(Text()));
    memo->Undo();
    EXPECT_EQ(Narrow(u"    abc\nnext"), Narrow(Text()));
    EXPECT_EQ(Row(0).Bookmark, 3);
    EXPECT_TRUE(Row(0).Linemark());
    EXPECT_TRUE(Row(0).NodeHead());
    memo->Redo();
    EXPECT_EQ(Row(1).Bookmark, 3);
    EXPECT_TRUE(Row(1).Linemark());
    memo->Redo();
    EXPECT_EQ(Narrow(u"\n  abc\nnext"), Narrow(Text()));
}

TEST_F(EditTest, EnterAfterTheTextKeepsTheBookmarkOnItsRow)
{
    Load(u"ab|c");
    Row(0).Bookmark = 1;
    memo->EnterPress();
    EXPECT_EQ(Row(0).Bookmark, 1);
    EXPECT_EQ(Row(1).Bookmark, -1);
}

TEST_F(EditTest, MoveLineAttributesCarriesFoldsAndMarksButNotTheChangeHistory)
{
    Load(u"a\nb");
    TAttribute& from = Row(0);
    from.SetNodeHead(true);
    from.SetNodeClosed(true);
    from.NodeLevel = 2;
    from.Bookmark = 4;
    from.SetURL(true);
    from.ChangeHistory = 7;
    from.SetTodoItem(true);
    memo->MoveLineAttributes(0, 1);
    TAttribute& to = Row(1);
    EXPECT_TRUE(to.NodeHead());
    EXPECT_TRUE(to.NodeClosed());
    EXPECT_EQ(to.NodeLevel, 2);
    EXPECT_EQ(to.Bookmark, 4);
    EXPECT_TRUE(to.URL());
    EXPECT_EQ(to.ChangeHistory, 0);
    EXPECT_FALSE(to.TodoItem());
    // The source keeps no fold data.
    EXPECT_FALSE(Row(0).NodeHead());
    EXPECT_EQ(Row(0).NodeLevel, 0);
}

TEST_F(EditTest, TextInsideAClosedFoldHeadOrLinesAtItsEndOpenTheFold)
{
    struct Case {
        const char* name;
        std::u16string before;
        std::u16string text;
        bool opens;
        std::u16string_view after;
    } cases[] = {
        {"typed inside the head", u"a|bc {\n  x\n}", u"Z", true, u"aZ|bc {\n  x\n}"},
        {"lines pasted at its end", u"abc {|\n  x\n}", u"1\n2", true, u"abc {1\n2|\n  x\n}"},
        // the insertion leaves it, but the fold refresh after any insertion opens an edited
        // closed head
        {"one line at its end", u"abc {|\n  x\n}", u"Z", true, u"abc {Z|\n  x\n}"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Load(k.before);
        memo->toggled.clear();
        CloseFold(0, 1, 1);
        memo->InsertText(k.text);
        EXPECT_EQ(k.opens, memo->toggled == std::vector<int>{0});
        EXPECT_EQ(!k.opens, memo->Lines()->GetHiddenLine(
                                static_cast<int>(std::count(k.text.begin(), k.text.end(), u'\n')) + 1));
        EXPECT_EQ(Narrow(std::u16string(k.after)), Narrow(Picture()));
    }
}

TEST_F(EditTest, EnterAtTheEndOfAClosedFoldHeadBreaksBehindTheFold)
{
    Load(u"f {|\n  x\n}\nafter");
    CloseFold(0, 1, 1);
    memo->EnterPress();
    EXPECT_TRUE(memo->toggled.empty());
    EXPECT_EQ(Narrow(u"f {\n  x\n}\n|\nafter"), Narrow(Picture()));
    EXPECT_TRUE(memo->Lines()->GetHiddenLine(1));
}

TEST_F(EditTest, NewRowsTakeTheDocumentsBreakKind)
{
    Load(u"a|b");
    memo->Lines()->SetSysTextType(sttUnix);
    memo->InsertText(u"1\r\n2");
    EXPECT_TRUE(Row(1).LinefeedLF());
    EXPECT_FALSE(Row(1).LinefeedCR());
}

// --- change history ---------------------------------------------------------------------------

// What the control's save does to the rows and the list.
void MarkSaved(TQXCustomMemo& memo)
{
    for (int i = 0; i < memo.Lines()->Count(); ++i) {
        TAttribute* a = memo.Lines()->GetLineAttribute(i);
        a->ChangeLastSavedAt = a->ChangeHistory;
    }
    memo.GetInternalUndoList()->SetSavePosIndex(0);
}

TEST_F(EditTest, UndoBackToTheSavePointShowsTheRowAsSaved)
{
    Load(u"ab|");
    memo->InsertChar(u'x');
    EXPECT_TRUE(Row(0).Changed());
    EXPECT_TRUE(memo->Modified());
    MarkSaved(*memo);
    PlaceCaret(1, 0); // a new run of typing
    memo->InsertChar(u'y');
    EXPECT_TRUE(Row(0).Changed());
    EXPECT_FALSE(Row(0).ChangeSaved());
    memo->Undo();
    EXPECT_TRUE(Row(0).ChangeSaved()); // the saved colour
    memo->Undo();                      // past the save point
    EXPECT_TRUE(Row(0).Changed());
    EXPECT_FALSE(Row(0).ChangeSaved());
    memo->Redo();
    EXPECT_TRUE(Row(0).ChangeSaved());
}

TEST_F(EditTest, UndoingEveryEditOfANeverSavedRowClearsBothMarks)
{
    Load(u"ab|");
    memo->InsertChar(u'x');
    memo->Undo();
    EXPECT_FALSE(Row(0).Changed());
    EXPECT_FALSE(Row(0).ChangeSaved());
    EXPECT_EQ(Row(0).ChangeHistory, 0);
}

TEST_F(EditTest, ChangeLineHistoryIgnoresBadRowsAndAsksForSpelling)
{
    Load(u"ab");
    memo->ChangeLineHistory(-1);
    memo->ChangeLineHistory(5);
    EXPECT_FALSE(memo->DocumentState().FModified);
    Row(0).SpellList.push_back(TSpellRec{1, 1, 0, 0});
    memo->SetNewAtStartup(true);
    memo->ChangeLineHistory(0);
    // The cached flag; a read of Modified derives the state from the undo list's save point.
    EXPECT_TRUE(memo->DocumentState().FModified);
    EXPECT_FALSE(memo->DocumentState().FNewAtStartup) << "an edited start-up document is no longer new";
    EXPECT_TRUE(Row(0).SpellList.empty());
    EXPECT_TRUE(Row(0).SpellCheck());
    EXPECT_TRUE(memo->ThreadState().FUpdateSpelling);
    EXPECT_EQ(Row(0).ChangeHistory, 1);
}

// --- a random sequence against a plain model -------------------------------------------------

struct Model {
    std::vector<std::u16string> rows{u""};
    void Insert(int x, int y, const std::u16string& text)
    {
        std::u16string& row = rows[static_cast<size_t>(y)];
        if (static_cast<int>(row.size()) < x)
            row.append(static_cast<size_t>(x) - row.size(), u' ');
        const std::u16string tail = row.substr(static_cast<size_t>(x));
        row.resize(static_cast<size_t>(x));
        size_t from = 0;
        int r = y;
        for (size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", from)) {
            rows[static_cast<size_t>(r)] += text.substr(from, at - from);
            rows.insert(rows.begin() + r + 1, u"");
            ++r;
            from = at + 2;
        }
        rows[static_cast<size_t>(r)] += text.substr(from) + tail;
    }
};

TEST_F(EditTest, RandomTypingAndInsertingMatchesAPlainModelAndUndoesToTheStart)
{
    std::mt19937 rng(1234);
    Load(u"start\nof the\ntext");
    memo->Options().FKeepTrailing = true; // the plain model keeps the blanks of the rows the caret leaves
    Model model;
    model.rows = Rows();
    const std::vector<std::u16string> start = model.rows;
    const std::u16string pieces[] = {u"a", u"xyz", u"1\r\n2", u"\r\n", u"p\r\nq\r\nr", u" "};
    int steps = 0;
    for (int i = 0; i < 300; ++i) {
        const int y = static_cast<int>(rng() % model.rows.size());
        const int len = static_cast<int>(model.rows[static_cast<size_t>(y)].size());
        const int x = static_cast<int>(rng() % static_cast<unsigned>(len + 3));
        PlaceCaret(x, y);
        if (rng() % 2 == 0) {
            const char16_t c = u"abc ;("[rng() % 6];
            memo->InsertChar(c);
            model.Insert(x, y, std::u16string(1, c));
        } else {
            const std::u16string& p = pieces[rng() % 6];
            memo->InsertText(p);
            model.Insert(x, y, p);
        }
        ++steps;
        ASSERT_EQ(model.rows, Rows()) << "step " << i;
        ASSERT_EQ(memo->Lines()->CheckInvariants(), "");
    }
    while (List().Pos() < List().Count())
        memo->Undo();
    EXPECT_EQ(start, Rows());
    while (List().Pos() > 0)
        memo->Redo();
    EXPECT_EQ(model.rows, Rows());
}

TEST_F(EditTest, OverwriteModeMakesABlockCaret)
{
    memo->SetMemoActive(true);
    memo->SetOverwrite(true);
    EXPECT_TRUE(memo->Overwrite());
    ASSERT_TRUE(host.GetCaret().Exists());
    EXPECT_GT(host.GetCaret().Rect().Width(), memo->ViewState().FCaretWidth);
    memo->SetOverwrite(false);
    EXPECT_FALSE(memo->Overwrite());
    EXPECT_EQ(host.GetCaret().Rect().Width(), memo->ViewState().FCaretWidth);
    EXPECT_TRUE(host.GetCaret().Visible());
}

// The background thread checks spelling while the rows are typed into and split; the
// row operations and the spelling marks must not race (run under ThreadSanitizer).
TEST_F(EditTest, TypingWhileTheBackgroundThreadChecksSpelling)
{
    Load(u"some words here\nmore words|");
    memo->Events().OnAllowSpellCheck = [](TObject*, bool& allow) { allow = true; };
    memo->Events().OnSpellCheck = [](TObject*, const std::u16string& word, TElWideStringList*, bool& bad) {
        bad = word == u"bad";
    };
    memo->SuspendThread(false);
    for (int i = 0; i < 3000; ++i) {
        memo->InsertChar(u"bad "[i % 4]);
        if (i % 200 == 199)
            memo->InsertText(u"\r\n");
        // A pause lets a spelling pass start (it waits for quiet ticks), then typing goes on
        // while it runs.
        if (i % 600 == 599)
            std::this_thread::sleep_for(std::chrono::milliseconds(130));
    }
    memo->SuspendThread(true);
    EXPECT_EQ(memo->Lines()->CheckInvariants(), "");
    EXPECT_GT(memo->Lines()->Count(), 10);
}

// The edit pattern: which row's styles are dropped, whether the row is re-wrapped or only
// repainted, where folds are checked and whether the rest of the control hears of it.
TEST_F(EditTest, EveryPrimitiveTakesTheStepsOfTheEditPattern)
{
    struct Case {
        const char* name;
        std::u16string before;
        bool wordWrap, forceWrap;
        std::function<void(TQXCustomMemo&)> edit;
        std::vector<std::string> taken, notTaken;
    };
    const auto type = [](TQXCustomMemo& m) { m.InsertChar(u'x'); };
    const std::vector<Case> cases = {
        {"typing repaints its row",
         u"a\nb|c",
         false,
         false,
         type,
         {"line 1", "region 1"},
         {"wrap 1", "styles 1"}},
        {"typing with word wrap re-wraps", u"a\nb|c", true, false, type, {"wrap 1", "region 1"}, {"line 1"}},
        {"typing with forced wrap in a short row", u"a\nb|c", false, true, type, {"line 1"}, {"wrap 1"}},
        {"typing over rows", u"a\nb[c\nd|]", false, false, type, {"styles 0", "region 1", "changed"}, {}},
        {"paste of lines",
         u"a\nb|c",
         false,
         false,
         [](TQXCustomMemo& m) { m.InsertText(u"1\r\n2"); },
         {"styles 1", "region 1", "changed(halted)"},
         {}},
        {"enter at a row end",
         u"a\nbc|\nd",
         false,
         false,
         [](TQXCustomMemo& m) { m.EnterPress(); },
         {"styles 1", "region 1"},
         {}},
        {"join",
         u"a\nb|\nc",
         false,
         false,
         [](TQXCustomMemo& m) { m.DeleteChar(-1, -1); },
         {"styles 0", "changed"},
         {}},
        {"delete a char",
         u"a\nb|c",
         false,
         false,
         [](TQXCustomMemo& m) { m.DeleteChar(-1, -1); },
         {"line 1", "region 1"},
         {"styles 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.before);
        memo->SetWordwrapField(c.wordWrap);
        memo->SetForceWrapField(c.forceWrap);
        memo->SuspendThread(false);
        memo->steps.clear();
        c.edit(*memo);
        for (const auto& step : c.taken)
            EXPECT_TRUE(memo->Took(step)) << step;
        for (const auto& step : c.notTaken)
            EXPECT_FALSE(memo->Took(step)) << step;
        // A halted thread runs again afterwards.
        EXPECT_FALSE(memo->ThreadState().FHaltBkThread);
        memo->SuspendThread(true);
    }
}

TEST_F(EditTest, TypingInABlockOrInSyncEditGoesToThoseModes)
{
    Load(u"ab\ncd\nef");
    memo->recordColumnText = true;
    memo->SetColumnMode(true);
    memo->PlaceCaretAndSelection(memo->CurX(), memo->CurY(), 1, 0, 1, 2);
    memo->steps.clear();
    EXPECT_EQ(memo->InsertChar(u'x'), 1);
    EXPECT_EQ(memo->steps, std::vector<std::string>{"column x\r\nx\r\nx all"});
    memo->SetColumnMode(false);
    memo->SetSyncEdit(true);
    memo->steps.clear();
    EXPECT_EQ(memo->InsertChar(u'y'), 0);
    EXPECT_EQ(memo->steps, std::vector<std::string>{"sync y"});
    EXPECT_EQ(Narrow(u"ab\ncd\nef"), Narrow(Text()));
}

// Typing over a selection drops the valid marks of the stored lexer states from the row
// above it on, and only the marks: the states above stay valid, those below keep their
// contents for a rescan.
TEST_F(EditTest, TypingOverASelectionMarksTheStoredStatesFromTheRowAboveOnInvalid)
{
    Load(u"a\nb\nc[d|]\ne");
    TStyle style;
    style.NodeSection = 5;
    for (int i = 0; i < 5; ++i)
        memo->Lines()->SetLineStyle(i, style);
    memo->InsertChar(u'x');
    ASSERT_EQ(4, memo->Lines()->Count());
    EXPECT_TRUE(memo->Lines()->LineStyleCached(0));
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(memo->Lines()->LineStyleCached(i)) << i;
        EXPECT_EQ(5, memo->Lines()->GetLineStyle(i).NodeSection) << i;
    }
}

// A loaded file is read in pieces cut at byte counts, not at line ends: the line a cut falls in
// is put together from two pieces. Where TABs are not kept, its TABs after the cut are
// expanded as every other line's are, at the columns the whole line gives them.
TEST_F(EditTest, ALoadedFileExpandsTheTabsOfTheLinesItsPiecesCutWhereTabsAreNotKept)
{
    memo->Options().FPreserveTab = false;
    memo->SetTabSize(4);
    std::string file;
    std::vector<std::string> lines;
    for (int i = 0; file.size() < 1'600'000; ++i) {
        lines.push_back("x" + std::to_string(i % 7) + "\ty\tz" +
                        std::string(static_cast<std::size_t>(i % 13), 'w') + "\tend");
        file += lines.back() + "\n";
    }
    std::istringstream stream(file);
    memo->Lines()->LoadFromFile("", true, &stream);
    ASSERT_EQ(static_cast<int>(lines.size()) + 1, memo->Lines()->Count());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The expected expansion: each TAB to the next multiple of four.
        std::u16string want;
        for (const char c : lines[i]) {
            if (c == '\t')
                want.append(4 - want.size() % 4, u' ');
            else
                want.push_back(static_cast<char16_t>(c));
        }
        ASSERT_EQ(Narrow(want), Narrow(memo->Lines()->Get(static_cast<int>(i)))) << "line " << i;
    }
}

} // namespace
