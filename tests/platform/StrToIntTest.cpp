/*
 * Checks the reading of stored integers, decimal or hexadecimal, from a table of texts; a text
 * that is not wholly a number in range gives no value, and StrToIntDef then returns its default.
 */
#include "platform/StrToInt.h"

#include <gtest/gtest.h>

namespace zelvo {
namespace {

TEST(StrToInt, ReadsTheStoredForms)
{
    // Blanks may lead but not trail. Hexadecimal may fill 32 bits and wraps to negative, so
    // $FFFFFFFF is -1, while decimal 2147483648 is refused.
    struct Case {
        std::u16string_view text;
        std::optional<int32_t> expected;
    } cases[] = {
        {u"0", 0},
        {u"42", 42},
        {u"-17", -17},
        {u"+5", 5},
        {u"  7", 7},
        {u"$10", 16},
        {u"0x1F", 31},
        {u"0X1f", 31},
        {u"-$10", -16},
        {u"$1FFFFFFF", 0x1FFFFFFF},
        {u"$FFFFFFFF", -1},
        {u"2147483647", 2147483647},
        {u"-2147483648", INT32_MIN},
        {u"2147483648", std::nullopt},
        {u"$100000000", std::nullopt},
        {u"", std::nullopt},
        {u"0x", std::nullopt},
        {u"$", std::nullopt},
        {u"-", std::nullopt},
        {u"12abc", std::nullopt},
        {u"7 ", std::nullopt},
        {u"1.5", std::nullopt},
        {u"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToInt(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(StrToIntDef(u"x", 9), 9);
}

} // namespace
} // namespace zelvo
