// Enter with auto-indent, the Tab key with smart tab, Shift+Tab at the caret, whole-line
// insertion with its record, and indented text.
#include "MemoEditFixture.h"

#include "textbuf/QXMemoUndo.h"

namespace {

// One row of a table test. Both texts carry their marks inline: | is the caret, and [ with ]
// bounds the selection, the caret standing at its moving end.
struct PictureCase {
    const char* name;
    std::u16string_view before;
    std::u16string_view after;
};

class EnterTabTest : public EditTest {
protected:
    // Each case loaded, edited, and compared with its picture.
    void ExpectPictures(std::initializer_list<PictureCase> cases, const std::function<void()>& edit)
    {
        // The cases share one editor, so an option set before the call has to hold for the whole
        // table. A failed picture doesn't stop the loop; the name tells which case it was.
        for (const PictureCase& c : cases) {
            Load(c.before);
            edit();
            EXPECT_EQ(Narrow(std::u16string(c.after)), Narrow(Picture())) << c.name;
        }
    }
};

TEST_F(EnterTabTest, EnterIndentsTheNewRowLikeTheCurrentOne)
{
    const auto enter = [&] { memo->EnterPress(); };
    memo->Options().FTabAsSpaces = false;
    // In the third case two of the four blanks are copied and the other two move down with the
    // text, so the new row again has four, with the caret after the second. In the last, deleting
    // the selection joins the rows to "  ad", yet d lands at column 0: the indent is that of the
    // caret row "cd", which has none.
    ExpectPictures({{"spaces", u"    ab|cd", u"    ab\n    |cd"},
                    {"a TAB stays a TAB", u"\tab|cd", u"\tab\n\t|cd"},
                    {"inside the leading blanks only those left of the caret", u"  |  ab", u"\n  |  ab"},
                    {"at the row end", u"  ab|", u"  ab\n  |"},
                    {"over a selection: the caret row's indent", u"  a[b\nc|]d", u"  a\n|d"}},
                   enter);
    memo->Options().FTabAsSpaces = true;
    // Only the new row's indent is converted; the row being split keeps its TAB. Two spaces and a
    // TAB reach column 4, so the indent is 4 spaces, not 2 + 4.
    ExpectPictures({{"a TAB becomes spaces of its width", u"\tab|cd", u"\tab\n    |cd"},
                    {"TABs after spaces to the next tab stop", u"  \tab|", u"  \tab\n    |"}},
                   enter);
}

TEST_F(EnterTabTest, EnterIsOneUndoStepAndWithoutAutoIndentOnlySplits)
{
    // The line break and the two blanks of indent share a single record, so one undo takes both
    // back.
    ExpectEdit(
        u"  ab|cd", [&] { memo->EnterPress(); }, u"  ab\n  |cd", "TPasteUndo", true);
    Load(u"  ab|cd");
    memo->Options().FAutoIndent = false;
    memo->EnterPress();
    EXPECT_EQ(Narrow(u"  ab\n|cd"), Narrow(Picture()));
}

TEST_F(EnterTabTest, EnterOnAContinuationRowTakesTheFirstRowsIndent)
{
    Load(u"  abc\nde|f");
    // Row 1 has no leading blanks of its own, so the two expected below can come only from row 0,
    // which it continues.
    Row(1).SetWrapped(true);
    EXPECT_EQ(Narrow(u"  "), Narrow(memo->GetAutoIndentString()));
}

TEST_F(EnterTabTest, EnterInOverwriteModeMovesDownUnlessAnUndoReplays)
{
    Load(u"ab|c\nxyz");
    memo->SetOverwrite(true);
    memo->EnterPress();
    EXPECT_EQ(Narrow(u"abc\nxy|z"), Narrow(Picture()));
    EXPECT_EQ(0, List().Count());

    Load(u"ab|c\nxyz");
    // Overwrite mode is still on, so this flag alone makes the same key split the row instead of
    // moving the caret down.
    memo->UndoView()->SetChangeHistoryUndo(true); // as an undo replaying its record does
    memo->EnterPress();
    memo->UndoView()->SetChangeHistoryUndo(false);
    memo->SetOverwrite(false);
    EXPECT_EQ("ab\nc\nxyz", Narrow(Text()));
}

TEST_F(EnterTabTest, EnterRefusesInReadOnlySyncEditAndMultiRowColumnBlocks)
{
    Load(u"a|b");
    memo->SetReadOnly(true);
    memo->EnterPress();
    // Lifted before sync edit goes on, so that each refusal is tested by itself.
    memo->SetReadOnly(false);
    memo->SetSyncEdit(true);
    memo->EnterPress();
    memo->SetSyncEdit(false);
    EXPECT_EQ("ab", Narrow(Text()));

    Load(u"a[b\nc|]d");
    memo->SetColumnMode(true);
    memo->EnterPress();
    memo->SetColumnMode(false);
    EXPECT_EQ("ab\ncd", Narrow(Text()));
}

TEST_F(EnterTabTest, EnterInsideAClosedFoldHeadOpensItAndSplits)
{
    Load(u"hea|d {\n  body\n}");
    CloseFold(0, 1, 1);
    memo->Options().FRegionNodes = true;
    memo->Options().FAutoIndent = false;
    memo->EnterPress();
    // Row 0 is toggled exactly once.
    EXPECT_EQ(std::vector<int>({0}), memo->toggled);
    EXPECT_EQ(Narrow(u"hea\n|d {\n  body\n}"), Narrow(Picture()));
}

TEST_F(EnterTabTest, EnterWithASelectionStartingOnAClosedFoldOnlyDeletesIt)
{
    Load(u"head[\n  body\n}|]");
    CloseFold(0, 1, 1);
    memo->Options().FRegionNodes = true;
    memo->EnterPress();
    // No line break: the deletion alone (which keeps the fold's hidden rows).
    EXPECT_EQ("head\n  body\n", Narrow(Text()));
}

TEST_F(EnterTabTest, EnterInBinaryModeTypesCarriageReturnAndLineFeed)
{
    Load(u"a|b");
    memo->SetBinaryMode(true);
    memo->EnterPress();
    memo->SetBinaryMode(false);
    // The \r tells this from an ordinary split, which shows \n alone.
    EXPECT_EQ(Narrow(u"a\r\n|b"), Narrow(Picture()));
}

// --- Tab -----------------------------------------------------------------------------------------

TEST_F(EnterTabTest, SmartTabGoesToTheNextWordStartOfTheRowAbove)
{
    memo->Options().FSmartTab = true;
    // With real TABs on, a fallback shows as \t and can't be mistaken for the computed run of
    // spaces.
    memo->Options().FTabAsSpaces = false;
    ExpectPictures(
        {{"column 0 to the start of value: 5 spaces", u"int  value = 1\n|x", u"int  value = 1\n     |x"},
         {"column 5 to the =: 6 spaces", u"int  value = 1\n12345|", u"int  value = 1\n12345      |"},
         {"blank rows above are skipped", u"int  v\n   \n\n|", u"int  v\n   \n\n     |"},
         {"the row above ends before the caret: a TAB", u"ab\nabcdef|", u"ab\nabcdef\t|"},
         {"no next word: a TAB", u"int\n|", u"int\n\t|"},
         {"the first row: a TAB", u"a|b", u"a\t|b"},
         {"TABs above count by their width", u"\tx  y\n    |", u"\tx  y\n       |"}},
        [&] { memo->InsertTab(); });
}

TEST_F(EnterTabTest, TabTypesATabOrSpacesAndOverwritesInOverwriteMode)
{
    Load(u"a|bcdef");
    // The caret is at column 1, so three spaces reach the tab stop at 4.
    memo->Options().FTabAsSpaces = true;
    memo->InsertTab();
    EXPECT_EQ(Narrow(u"a   |bcdef"), Narrow(Picture()));
    Load(u"a|bcdef");
    memo->Options().FTabAsSpaces = false;
    // The TAB replaces one character, the b, however wide it shows.
    memo->SetOverwrite(true);
    memo->InsertTab();
    memo->SetOverwrite(false);
    EXPECT_EQ(Narrow(u"a\t|cdef"), Narrow(Picture()));
}

TEST_F(EnterTabTest, SmartTabPositionAsACharIndexOfTheCaretRow)
{
    Load(u"a       b\n\tabcdefgh|");
    memo->SetTabSize(4);
    // The b above stands at column 8. In the caret row the TAB fills columns 0 to 3 and a to d
    // fill 4 to 7, so column 8 is character 5.
    EXPECT_EQ(8, memo->GetSmartTabPosition(0, 4, true));
    EXPECT_EQ(5, memo->GetSmartTabPosition(0, 4, false)); // visual 8 is the e after the TAB
    EXPECT_EQ(-1, memo->GetSmartTabPosition(-1, 0, true));
}

TEST_F(EnterTabTest, ShiftTabRemovesBlanksUpToOneTabWidth)
{
    // All or nothing: the blanks just left of the caret must fill a whole tab width of 4, and at
    // most that much goes.
    ExpectPictures({{"6 spaces: 4 go", u"      |ab", u"  |ab"},
                    {"exactly 4", u"    |ab", u"|ab"},
                    {"3 spaces: not a full width, nothing goes", u"   |ab", u"   |ab"},
                    {"2 spaces after a letter: nothing", u"a  |b", u"a  |b"},
                    {"never a non-blank", u"ab|", u"ab|"},
                    {"a TAB of full width", u"\t|ab", u"|ab"}},
                   [&] { memo->UnIndentFromCursor(); });
}

TEST_F(EnterTabTest, ShiftTabIsOneDeleteStep)
{
    // The last picture is the state after undo: the four blanks come back selected.
    ExpectEdit(
        u"      |ab", [&] { memo->UnIndentFromCursor(); }, u"  |ab", "TDeleteBufUndo", false, u"  [    |]ab");
}

// --- whole lines and indented text ----------------------------------------------------------------

TEST_F(EnterTabTest, InsertLineAddsARowWithItsOwnRecord)
{
    // The index is the row the new text takes, pushing the old one down. The caret goes to the new
    // row and keeps its column, here 2.
    ExpectEdit(
        u"ab|c\ndef", [&] { memo->InsertLine(1, u"new"); }, u"abc\nne|w\ndef", "TInsertLineUndo", true);
    ExpectEdit(
        u"a|b", [&] { memo->InsertLine(0, u"top"); }, u"t|op\nab", "TInsertLineUndo", true);
}

TEST_F(EnterTabTest, InsertLineAtTheRowCountAppends)
{
    // Undone, the caret stays on the row that ends the document again.
    ExpectEdit(
        u"a|b\ncd", [&] { memo->InsertLine(2, u"end"); }, u"ab\ncd\ne|nd", "TInsertLineUndo", true,
        u"ab\nc|d");
    EXPECT_TRUE(Row(2).Changed());
}

TEST_F(EnterTabTest, InsertLineDoesNothingReadOnly)
{
    Load(u"a|b");
    memo->SetReadOnly(true);
    memo->InsertLine(0, u"x");
    EXPECT_EQ("ab", Narrow(Text()));
    // Loading leaves no record, so a count of 0 shows that the refused call added none.
    EXPECT_EQ(0, List().Count());
}

TEST_F(EnterTabTest, InsertIndentedTextIndentsLaterLinesToTheCaretColumn)
{
    Load(u"  x|");
    // The caret is at column 3, so each line after the first gets three blanks.
    memo->InsertIndentedText(u"if\r\n{\r\n}");
    EXPECT_EQ(Narrow(u"  xif\n   {\n   }|"), Narrow(Picture()));
    Load(u"ab|");
    memo->InsertIndentedText(u"one line");
    EXPECT_EQ(Narrow(u"abone line|"), Narrow(Picture()));
    Load(u"a[b|]");
    // The caret stood at column 2 before the b was deleted, so the indent is 2 although the text
    // goes in at column 1. The closing line break yields a last row of indent alone.
    memo->InsertIndentedText(u"1\r\n2\r\n");
    EXPECT_EQ(Narrow(u"a1\n  2\n  |"), Narrow(Picture())); // the caret column: the selection's moving end
}

} // namespace
