// Numbered sequences down a column block and at every caret: the number forms, the padding
// to the widest number, and the zero-width column caret left over the rows.
#include "LineCommandFixture.h"
#include "MessageDriver.h"

#include "editor/QXMemo.h"
#include "textbuf/QXMemoUndo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zelvo::fuzz::Narrow;

// Runs the column-insert command over a zero-width block, a block with text in it and a list of
// carets, and compares the whole text afterwards. Numbers does the work for the table tests: it
// loads rows holding one bar each, switches column mode on, selects column 0 over the rows and
// returns the text, so the bar shows where the padding of a row ends. The other tests load their
// own text and look at the caret state, the undo records and the conditions under which the
// command leaves the text alone.
class InsertNumbers : public zelvo::test::LineCommandFixture {
public:
    // Rows of "|", a zero-width column block at column 0 over all of them, the numbers put in.
    std::string Numbers(int rows, int start, int step, bool right, bool roman, bool alpha, bool lower,
                        bool zeros)
    {
        std::u16string text;
        // The break goes before each row but the first, so the text ends without an empty row and
        // its last row is rows - 1, the one the block is drawn to.
        for (int i = 0; i < rows; ++i)
            text += (i ? u"\n|" : u"|");
        Load(text);
        memo.SetColumnMode(true);
        memo.SetSelection2(0, 0, 0, rows - 1, false, false);
        memo.acnColumnInsertNumbers(start, step, right, roman, alpha, lower, zeros);
        EXPECT_EQ(d.Check(), "");
        return Text();
    }
};

TEST_F(InsertNumbers, FormsAndPadding)
{
    // The fields after the name stand in the order of the parameters of Numbers; the last one is
    // the text expected.
    struct Case {
        const char* name;
        int rows, start, step;
        bool right, roman, alpha, lower, zeros;
        const char* after;
    };
    // The widest number sets the width: from 8 to 10 it is two, so 8 becomes "8 ", " 8" or "08".
    // Zeros go before the sign, which turns -5 into "0-5" beside "-10". Letters count without a
    // zero: 26 is Z, 27 is AA, 52 is AZ, and 52 + 651 = 703 is AAA.
    const Case cases[] = {
        {"one to five", 5, 1, 1, false, false, false, false, false, "1|\n2|\n3|\n4|\n5|"},
        {"left aligned", 3, 8, 1, false, false, false, false, false, "8 |\n9 |\n10|"},
        {"right aligned", 3, 8, 1, true, false, false, false, false, " 8|\n 9|\n10|"},
        {"leading zeros", 3, 8, 1, true, false, false, false, true, "08|\n09|\n10|"},
        {"zeros need right alignment", 3, 8, 1, false, false, false, false, true, "8 |\n9 |\n10|"},
        {"roman, step two", 5, 1, 2, false, true, false, false, false, "I  |\nIII|\nV  |\nVII|\nIX |"},
        {"roman in lower case", 2, 4, 5, false, true, false, true, false, "iv|\nix|"},
        {"roman zero is padding only", 2, 0, 1, false, true, false, false, false, " |\nI|"},
        {"roman up to 3999, empty above", 3, 3998, 1, false, true, false, false, false,
         "MMMCMXCVIII|\nMMMCMXCIX  |\n           |"},
        {"roman 3999 in lower case", 1, 3999, 1, false, true, false, true, false, "mmmcmxcix|"},
        {"roman 4000 is empty", 1, 4000, 1, true, true, false, false, true, "0|"},
        {"letters from 25", 4, 25, 1, false, false, true, false, false, "Y |\nZ |\nAA|\nAB|"},
        {"letters in lower case", 2, 52, 651, false, false, true, true, false, "az |\naaa|"},
        {"letters of zero and below are empty", 3, 1, -1, false, false, true, false, false, "A|\n |\n |"},
        {"roman wins over letters", 1, 3, 1, false, true, true, false, false, "III|"},
        {"negative steps with zeros", 3, 0, -5, true, false, false, false, true, "000|\n0-5|\n-10|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One memo serves the whole table, so each call of Numbers loads its rows and sets its
        // block anew.
        EXPECT_EQ(Numbers(c.rows, c.start, c.step, c.right, c.roman, c.alpha, c.lower, c.zeros), c.after);
    }
}

TEST_F(InsertNumbers, AHugeRomanStartWritesOnlyPadding)
{
    // Two billion as a Roman numeral would be two million "M" per row.
    const std::string rows = Numbers(1000, 2000000000, 1, false, true, false, false, false);
    // With no numeral above 3999 the rows are all empty, yet the width does not drop to zero: one
    // space is left, as with the single row of 4000 above.
    std::string expected;
    for (int i = 0; i < 1000; ++i)
        expected += i ? "\n |" : " |";
    EXPECT_EQ(rows, expected);
}

TEST_F(InsertNumbers, AColumnBlockLeavesAZeroWidthColumnCaretAndUndoes)
{
    Load(u"ab\ncd\nef");
    memo.SetColumnMode(true);
    // The block spans column 1 to 2 in three rows, so b, d and f are selected and the numbers
    // replace them.
    memo.SetSelection2(1, 0, 2, 2, false, false);
    memo.acnColumnInsertNumbers(1, 1, false, false, false, false, false);
    const std::string after = "a1\nc2\ne3";
    ASSERT_EQ(Text(), after);
    const auto& c = memo.CaretState();
    // The block has closed up behind the numbers but still covers rows 0 to 2.
    EXPECT_EQ(c.FSelStartX, c.FSelEndX);
    EXPECT_EQ(c.FSelStartY, 0);
    EXPECT_EQ(c.FSelEndY, 2);
    EXPECT_EQ(c.FCurX, c.FSelStartX);
    EXPECT_EQ(d.Check(), "");
    RoundTrip("ab\ncd\nef", after);
}

TEST_F(InsertNumbers, OutsideColumnModeWhenReadOnlyOrWrappedNothingHappens)
{
    Load(u"ab\ncd");
    memo.SetSelection2(0, 0, 1, 1, false, false);
    memo.acnColumnInsertNumbers(1, 1, false, false, false, false, false);
    EXPECT_EQ(Text(), "ab\ncd");
    memo.SetColumnMode(true);
    memo.SetReadOnly(true);
    memo.acnColumnInsertNumbers(1, 1, false, false, false, false, false);
    EXPECT_EQ(Text(), "ab\ncd");
    // Neither call may leave a record: the first ran outside column mode, the second on a
    // read-only text.
    EXPECT_EQ(Records(), 0);
    // Lifted again, so that read-only cannot be what stops the call under word wrap.
    memo.SetReadOnly(false);
    // Under word wrap the block takes nothing, and the selection stays inside the rows.
    memo.SetWordWrap(true);
    memo.SetSelection2(1, 0, 1, 1, false, false);
    memo.acnColumnInsertNumbers(1, 1, false, false, false, false, false);
    EXPECT_EQ(Text(), "ab\ncd");
    EXPECT_EQ(Records(), 0);
    EXPECT_EQ(d.Check(), "");
}

TEST_F(InsertNumbers, EveryCaretGetsItsNumberInListOrder)
{
    Load(u"a\nb\nc");
    std::vector<TMultiCursorPos> carets(3);
    for (int i = 0; i < 3; ++i) {
        carets[static_cast<size_t>(i)].aCurY = i;
        carets[static_cast<size_t>(i)].aCurX = 1;
        // Start and end are the same place, so a caret selects nothing and its number is added
        // behind the letter.
        carets[static_cast<size_t>(i)].aSelStartX = carets[static_cast<size_t>(i)].aSelEndX = 1;
        carets[static_cast<size_t>(i)].aSelStartY = carets[static_cast<size_t>(i)].aSelEndY = i;
    }
    memo.SetMultiCursorList(carets);
    memo.SetMultiEditMode(true);
    // Start 10 and step 10 give caret i the number 10 + 10 * i.
    memo.acnColumnInsertNumbers(10, 10, false, false, false, false, false);
    EXPECT_EQ(Text(), "a10\nb20\nc30");
    EXPECT_EQ(d.Check(), "");
    // One undo takes back the numbers of all three carets.
    memo.Undo();
    EXPECT_EQ(Text(), "a\nb\nc");
}

} // namespace
