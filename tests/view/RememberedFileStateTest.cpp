// Reading the remembered-state lists of a file: good items are taken, damaged ones skipped.
#include "view/RememberedFileState.h"

#include <gtest/gtest.h>

namespace {

using zelvo::ParseRememberedBookmarks;
using zelvo::ParseRememberedRows;
using zelvo::ParseRememberedSelFolds;

TEST(RememberedFileState, RowsSkipDamagedItems)
{
    struct Case {
        const char16_t* list;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {u"", {}},
        {u"12|40|", {12, 40}},
        {u"7", {7}},                         // the last bar missing
        {u"3||x|-4|99999999999|5|", {3, 5}}, // empty, not a number, negative, too large
        {u" 3|4 |", {}},                     // no blanks inside a number
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRememberedRows(c.list), c.rows) << std::u16string_view(c.list).size();
}

TEST(RememberedFileState, SelectionFoldsAndBookmarks)
{
    const auto folds = ParseRememberedSelFolds(u"3:1:9|4:0:6|bad|5:12:8|2:1:|");
    ASSERT_EQ(folds.size(), 2u);
    EXPECT_EQ(folds[0].start, 3);
    EXPECT_EQ(folds[0].end, 9);
    EXPECT_TRUE(folds[0].closed);
    EXPECT_EQ(folds[1].start, 4);
    EXPECT_FALSE(folds[1].closed);

    const auto marks = ParseRememberedBookmarks(u"5=2|7=3:14|8=10|9=x|=1|6=4:y|");
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].row, 5);
    EXPECT_EQ(marks[0].number, 2);
    EXPECT_EQ(marks[0].offset, -1);
    EXPECT_EQ(marks[1].row, 7);
    EXPECT_EQ(marks[1].number, 3);
    EXPECT_EQ(marks[1].offset, 14);
}

} // namespace
