// Lining delimited text up in columns, measured in the fixed cells of the test surface: the
// padding, the delimiter forms, indentation, the removal of the delimiter and the record.
#include "LineCommandFixture.h"
#include "MessageDriver.h"

#include "editor/QXMemo.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLineCommands.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using zelvo::fuzz::Narrow;

class AlignColumns : public zelvo::test::LineCommandFixture {};

TEST_F(AlignColumns, LinesUpEveryColumnAndUndoesAsOneStep)
{
    struct Case {
        const char* name;
        const char16_t* text;
        const char16_t* del;
        bool tabs;
        bool remove;
        int size;
        const char16_t* after;
    };
    const Case cases[] = {
        {"tabs: the shorter row gets more of them", u"a,b\nabcdefghi,d", u",", true, false, 0,
         u"a,\t\t\tb\nabcdefghi,\td"},
        {"spaces to multiples of the size", u"a,b\nabcdef,g", u",", false, false, 4, u"a,      b\nabcdef, g"},
        {"a size below one pads one space at a time", u"a,b\nabc,d", u",", false, false, 0,
         u"a,   b\nabc, d"},
        {"a run of spaces is one delimiter, trailing ones none", u"ab   cd x\nabcdef g  ", u" ", false, false,
         1, u"ab      cd  x\nabcdef  g  "},
        {"a delimiter in the first column is no boundary", u",a,b\nxx,c", u",", true, false, 0,
         u",a,\tb\nxx,\tc"},
        {"the delimiter taken out", u"a|b\naaa|b", u"|", true, true, 0, u"a\tb\naaa\tb"},
        {"taking the delimiter out keeps characters of the text", u"a\uFFFF|b\n\uE000|c", u"|", true, true, 0,
         u"a\uFFFF\tb\n\uE000\tc"},
        {"indented rows take the first row's indentation", u"\ta,b\n    c,d\ne,f", u",", true, false, 0,
         u"\ta,\tb\n\tc,\td\ne,\t\tf"},
        {"spaces: the changed rows lose their tabs", u"\tx,y\nab,c", u",", false, false, 4,
         u"    x,  y\nab,     c"},
        {"several columns", u"a,b,c\naa,bb,c", u",", true, false, 0, u"a,\tb,\tc\naa,\tbb,\tc"},
        // Padding made of the delimiter starts no column of its own: the columns are those the
        // text had before padding.
        {"a TAB padded with TABs", u"a\tb\nabcdef\tc", u"\t", true, false, 0, u"a\t\t\tb\nabcdef\t\tc"},
        {"a run of TABs starts one column", u"a\t\tb\tc\nabcdef\tg\th", u"\t", true, false, 0,
         u"a\t\t\tb\t\tc\nabcdef\t\tg\t\th"},
        {"two spaces padded with spaces", u"a  b\nabcd  e", u"  ", false, false, 1, u"a      b\nabcd   e"},
        {"two spaces padded with TABs", u"a  b\nabcd  e", u"  ", true, false, 0, u"a  \t\tb\nabcd  \te"},
        {"a comma padded with spaces, the delimiter taken out", u"a,b\nabc,d", u",", false, true, 1,
         u"a   b\nabc d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.text);
        memo.SetTabSize(4);
        memo.acnColumnAlignText(c.del, c.tabs, c.remove, c.size);
        EXPECT_EQ(d.Check(), "");
        ASSERT_EQ(Text(), Narrow(c.after));
        EXPECT_FALSE(memo.SelectionExists());
        ASSERT_EQ(Records(), 1);
        RoundTrip(Narrow(c.text), Narrow(c.after));
    }
}

TEST_F(AlignColumns, ASizePastEveryLineIsCutAndANegativeOneRefused)
{
    // The size is cut to the longest line plus the right margin: 5 + 10 columns.
    Load(u"a,b\nabc,d");
    memo.SetTabSize(4);
    memo.SetRightMargin(10);
    memo.acnColumnAlignText(u",", false, false, INT_MAX);
    const std::string after = "a," + std::string(13, ' ') + "b\nabc," + std::string(11, ' ') + "d";
    ASSERT_EQ(Text(), after);
    RoundTrip("a,b\nabc,d", after);

    Load(u"a,b\nabc,d");
    for (const int size : {-1, INT_MIN}) {
        memo.acnColumnAlignText(u",", false, false, size);
        EXPECT_EQ(Text(), "a,b\nabc,d") << size;
        EXPECT_EQ(Records(), 0) << size;
    }
}

TEST_F(AlignColumns, OnlyTheSelectedLinesAndOnlyChangedOnesRecorded)
{
    Load(u"a,1\nbbb,2\ncc,3\nz,9");
    memo.SetTabSize(4);
    memo.SelectLinePositions(1, 0, 1, 2);
    memo.acnColumnAlignText(u",", false, false, 1);
    const std::string after = "a,   1\nbbb, 2\ncc,  3\nz,9";
    ASSERT_EQ(Text(), after);
    const auto* record = dynamic_cast<const TAlignColumnsUndo*>(memo.GetInternalUndoList()->Get(0));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->FUndoText, u"0|1|2|");
    EXPECT_EQ(record->FZipText, u"a,1\r\nbbb,2\r\ncc,3\r\n");
    RoundTrip("a,1\nbbb,2\ncc,3\nz,9", after);
}

TEST_F(AlignColumns, NothingToAlignAddsNoStepAndEditsStillNotify)
{
    // A TAB padded with spaces: the rows are read with their TABs as spaces, so there is no
    // column, and rows without one keep their TABs.
    Load(u"a\tb\nabcdef\tc");
    memo.acnColumnAlignText(u"\t", false, false, 1);
    EXPECT_EQ(Text(), Narrow(u"a\tb\nabcdef\tc"));
    EXPECT_EQ(Records(), 0);

    Load(u"a b\nc");
    memo.acnColumnAlignText(u";", true, false, 4);
    EXPECT_EQ(Text(), "a b\nc");
    EXPECT_EQ(Records(), 0);
    d.Type(u"x");
    EXPECT_EQ(Text(), "xa b\nc");
    EXPECT_EQ(Records(), 1);
    EXPECT_EQ(d.Check(), "");
}

TEST_F(AlignColumns, GuardedDocumentsStayAndColumnModeAndCaretsSurvive)
{
    Load(u"a,b\nabc,d");
    memo.SetReadOnly(true);
    memo.acnColumnAlignText(u",", true, false, 4);
    EXPECT_EQ(Text(), "a,b\nabc,d");
    EXPECT_EQ(Records(), 0);
    memo.SetReadOnly(false);
    // An open sync-edit block records its change only on leaving.
    memo.SetSyncEdit(true);
    memo.acnColumnAlignText(u",", true, false, 4);
    EXPECT_EQ(Text(), "a,b\nabc,d");
    EXPECT_EQ(Records(), 0);
    memo.SetSyncEdit(false);

    memo.SetColumnMode(true);
    TMultiCursorPos extra;
    extra.aCurY = 1;
    memo.SetMultiCursorList({extra});
    memo.SetMultiEditMode(true);
    memo.acnColumnAlignText(u",", true, false, 4);
    EXPECT_EQ(Text(), Narrow(u"a,\t\tb\nabc,\td"));
    EXPECT_TRUE(memo.ColumnMode());
    EXPECT_TRUE(memo.CaretState().FMultiEditMode);
    const auto* record = dynamic_cast<const TAlignColumnsUndo*>(memo.GetInternalUndoList()->Get(0));
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->FColMode);
}

} // namespace
