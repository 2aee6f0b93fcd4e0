// Reading the go-to dialog's line box: line and column in text mode, an offset in hex mode.
#include "ui/GotoLineText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs typed texts through the go-to parser in both modes and compares the success flag, line and
// column. Lines come back as typed, counted from one, while a typed column comes back counted from
// zero, so "200:10" gives 200 and 9; a column of 0 or none gives 0.
TEST(GotoLineText, ReadsLineColumnOrOffset)
{
    struct Case {
        std::u16string text;
        bool hex;
        bool ok;
        int line, column;
    };
    const int kCaretRow = 6;
    const std::vector<Case> cases = {
        {u"200", false, true, 200, 0},    {u"200:10", false, true, 200, 9},
        {u"200.10", false, true, 200, 9}, {u"200,10", false, true, 200, 9},
        {u"200:", false, true, 200, 0},   {u"200:0", false, true, 200, 0},
        {u":4", false, true, 7, 3}, // the caret's line
        {u"1:2.3", false, false, -1, -1}, {u"", false, false, -1, -1},
        {u"12a", false, false, -1, -1},   {u"99999999999", false, false, -1, -1},
        {u"65280", true, true, 65280, 0}, {u"0xFF00", true, true, 65280, 0},
        {u"xff", true, true, 255, 0},     {u"$10", true, true, 16, 0},
        {u"FF", true, false, -1, -1}, // hex digits need their prefix
        {u"0x", true, false, -1, -1},
    };
    for (const Case& c : cases) {
        // Refused texts expect -1 in both, so a half-read number such as the 12 of "12a" must not
        // remain here.
        int line = -1, column = -1;
        EXPECT_EQ(zelvo::ParseGotoLineText(c.text, c.hex, kCaretRow, line, column), c.ok)
            << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(line, c.line) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(column, c.column) << std::string(c.text.begin(), c.text.end());
    }
}

} // namespace
