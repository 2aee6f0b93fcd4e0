// The break search the painter cuts over-long segments with: the last character that stays on
// a row cut at a margin, found by looking back a bounded window for a break character.
#include "editor/QXMemo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FindLineBreakFromBuffer, MovesTheCutBackToABreakCharacterInsideTheWindow)
{
    struct Case {
        std::u16string text;
        int len, margin, window, expected;
        const char* why;
    };
    const std::u16string word40(40, u'w');
    const std::vector<Case> cases = {
        {u"one two three four", 18, 16, 15, 14, "after the third space"},
        {u"print_line(argument)", 20, 17, 15, 10, "before the opening bracket"},
        {u"abcdefghijklmnopqrstuvwxyz", 26, 12, 15, 8, "the scan stops above position 9"},
        {word40, 40, 30, 15, 29, "no break in the window: the margin less one"},
        {u"short", 5, 16, 15, 5, "a text that fits gives its length"},
        {u"", 0, 16, 15, 0, "an empty text gives 0"},
        {u"aaaaaaaaaaaaaaaaaaaa bbbbbbbbbb", 12, 16, 15, 12, "only the first len characters count"},
        {u"aaaaaaaaaaaaaaaaaaaa.bbbbbbbbbb", 31, 25, 20, 21, "a dot ends its row"},
        {u"aaaaaaaaaaaaaaaaaaaa.bbbbbbbbbb", 31, 25, 4, 24, "the dot lies outside a narrow window"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TQXCustomMemo::FindLineBreakFromBuffer(c.text, c.len, c.margin, c.window), c.expected)
            << c.why;
}

TEST(FindLineBreakFromBuffer, ALenBeyondTheTextIsTheTextsLength)
{
    EXPECT_EQ(TQXCustomMemo::FindLineBreakFromBuffer(u"abc", 100, 16, 15), 3);
}

} // namespace
