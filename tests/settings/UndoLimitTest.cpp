// The settings value of the undo limit.
#include "settings/UndoLimit.h"

#include "textbuf/QXMemoUndo.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

// Checks how the text of the undo limit setting becomes a number, with an infinity sign read as
// INT_MAX and unreadable text as no value, and that an undo list given that number reports
// NoLimit.
TEST(UndoLimit, SettingValues)
{
    struct Case {
        std::u16string value;
        std::optional<int> limit;
    };
    const Case cases[] = {
        {u"100", 100},
        {u"250", 250},
        {u" 50 ", 50},
        {u"+30", 30},
        {u"-3", -3},
        {u"\u221E", INT_MAX},
        {u"\u221E 1", INT_MAX},
        {u"", std::nullopt},
        {u"abc", std::nullopt},
        {u"12x", std::nullopt},
        {u"99999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.limit, zelvo::UndoLimitFromSetting(c.value))
            << std::string(c.value.begin(), c.value.end());
}

TEST(UndoLimit, InfinityLiftsTheListLimit)
{
    TQXUndoList list;
    // Dereferencing the optional relies on the infinity sign giving a value, which the table in
    // the first test pins.
    list.SetLimit(*zelvo::UndoLimitFromSetting(u"\u221E"));
    EXPECT_EQ(TQXUndoList::NoLimit, list.Limit());
}

} // namespace
