// The line command records as data: what their copies keep and how their entries read.
#include "textbuf/QXMemoUndoLineCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The copy belongs to holder and the returned reference points into it. The next call with the
// same holder frees that copy, so a reference is good only until then; the test keeps each one
// inside its own block.
template <class T> const T& CopyOf(const T& record, std::unique_ptr<TUndo>& holder)
{
    holder = CloneUndo(record, nullptr);
    const auto* copy = dynamic_cast<const T*>(holder.get());
    // Returning a reference leaves no way to report a failed cast, so a clone that is not a T ends
    // the test here.
    if (copy == nullptr)
        throw std::logic_error("the copy is of another class");
    return *copy;
}

TEST(LineCommandRecords, CopiesKeepTheirOwnFields)
{
    std::unique_ptr<TUndo> holder;
    {
        TSortUndo r;
        r.nLines = {2, 0, 1};
        r.wStrings = {{3, u"x=y"}};
        r.Unique = true;
        const TSortUndo& c = CopyOf(r, holder);
        EXPECT_EQ(c.nLines, r.nLines);
        EXPECT_EQ(c.wStrings, r.wStrings);
        EXPECT_TRUE(c.Unique && c.RedoesWithNewer());
    }
    {
        TDeleteLinesUndo r;
        r.wStrings = {{1, u"a"}, {4, u""}};
        r.Unique = true;
        const TDeleteLinesUndo& c = CopyOf(r, holder);
        EXPECT_EQ(c.wStrings, r.wStrings);
        EXPECT_TRUE(c.UndoesWithOlder());
    }
    {
        TSplitLinesUndo r;
        r.AddSplit(3, 12);
        r.FHardWrap = r.FHardWrapIndent = true;
        const TSplitLinesUndo& c = CopyOf(r, holder);
        // Both numbers of a split are closed by a bar, the last one too, so (3, 12) reads 3|12|.
        EXPECT_EQ(c.FUndoText, u"3|12|");
        EXPECT_TRUE(c.FHardWrap && c.FHardWrapIndent);
    }
    {
        TJoinLinesUndo r;
        r.FNumLines = 2;
        r.FNoSpace = r.FSkipBlankLines = true;
        const TJoinLinesUndo& c = CopyOf(r, holder);
        EXPECT_EQ(c.FNumLines, 2);
        // The flag left unset is checked as well, so a copy that simply turned every flag on would
        // fail.
        EXPECT_TRUE(c.FNoSpace && c.FSkipBlankLines && !c.FRemoveLeadingSpaces);
    }
    {
        TCompressLinesUndo r;
        r.AddRemoved(4, u"  ");
        r.FPreserveOneBlankLine = r.FSelectedLines = true;
        const TCompressLinesUndo& c = CopyOf(r, holder);
        // The line number goes to FUndoText and the removed blanks to FBlankLines, so a line of
        // two spaces can come back as it was.
        EXPECT_EQ(c.FUndoText, u"4|");
        EXPECT_EQ(c.FBlankLines, std::vector<std::u16string>{u"  "});
        EXPECT_TRUE(c.FPreserveOneBlankLine && c.FSelectedLines);
    }
    {
        TIndentByFoldUndo r;
        r.AddIndent(8, u"\t ");
        const TIndentByFoldUndo& c = CopyOf(r, holder);
        EXPECT_EQ(c.FIndentList, std::vector<std::u16string>{u"8=\t "});
    }
    {
        TAlignColumnsUndo r;
        r.AddChangedLine(5, u"a|b");
        r.AddPaddedLine(7, 1);
        r.AddPad(300, 2);
        r.AddPaddedLine(9, 0);
        r.FSeparatorString = u"|";
        r.FUseTab = r.FRemoveString = r.FColMode = true;
        r.FaSize = 3;
        const TAlignColumnsUndo& c = CopyOf(r, holder);
        EXPECT_EQ(c.FUndoText, u"5|");
        EXPECT_EQ(c.FZipText, u"a|b\r\n");
        // Changed and padded lines are given as one list here: 5 comes from the stored text, 7 and
        // 9 from the padded entries, which PaddedLines counts alone.
        EXPECT_EQ(c.ChangedLines(), (std::vector<int>{5, 7, 9}));
        EXPECT_EQ(c.PaddedLines(), 2u);
        EXPECT_EQ(c.FSeparatorString, u"|");
        EXPECT_TRUE(c.FUseTab && c.FRemoveString && c.FColMode);
        EXPECT_EQ(c.FaSize, 3);
    }
}

TEST(LineCommandRecords, EntriesReadBackAsWritten)
{
    EXPECT_EQ(zelvo::ReadBarNumbers(zelvo::WriteBarNumbers({0, 17, 3})), (std::vector<int>{0, 17, 3}));
    EXPECT_EQ(zelvo::ReadBarNumbers(u"1|x|2|3"), (std::vector<int>{1, 2})) << "no number, and no end bar";

    TDelBookmarkedLinesUndo r;
    r.AddRemoved(2, u"two|2");
    r.AddRemoved(9, u"");
    // The bar inside two|2 must not be taken for the end of a number or of the text, and an empty
    // text still counts as a removed line.
    EXPECT_EQ(r.Removed(), (std::vector<zelvo::NumberedLine>{{2, u"two|2"}, {9, u""}}));
    EXPECT_TRUE(TDelBookmarkedLinesUndo().Removed().empty());
}

} // namespace
