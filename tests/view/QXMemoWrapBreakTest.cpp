// The break searches that cut lines into rows: the last character that stays on a row cut at
// a margin, found by looking back a bounded window for a break character, a comment
// terminator kept whole, and the break opportunities of complex scripts.
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "syntax/QXMemoStyles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The call is static and sees only its arguments, so no control is built. Two ways of finding
// nothing give different results: a window that runs out first gives the margin less one, while a
// scan that gets down to position 9 first gives 8, however wide the margin is.
TEST(FindLineBreakFromBuffer, MovesTheCutBackToABreakCharacterInsideTheWindow)
{
    // expected counts the characters that stay on the row, so it is also the index at which the
    // next row starts. In "one two three four" the space at index 13 stays, giving 14; in
    // "print_line(argument)" the bracket at index 10 moves down, giving 10.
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

// The length is cut to the 3 characters present before it is compared with the margin. Taken as
// 100 it would exceed 16 and start a search beyond the text.
TEST(FindLineBreakFromBuffer, ALenBeyondTheTextIsTheTextsLength)
{
    EXPECT_EQ(TQXCustomMemo::FindLineBreakFromBuffer(u"abc", 100, 16, 15), 3);
}

} // namespace

namespace {

// The searches that need the control: its style set's comment terminators and its
// complex-script setting.
class WrapBreakTest : public ::testing::Test {
protected:
    // The host is declared before the memo, so it is built first and outlives it. The styles are
    // declared last and destroyed first, so a test that points the memo's options at them has to
    // clear that pointer before it ends.
    WrapBreakTest() : memo(host) {}
    zelvo::HeadlessControlHost host;
    TQXMemo memo;
    TQXCustomMemoStyles styles;
};

TEST_F(WrapBreakTest, FromStringBreaksAtTheSameCharactersAsTheBufferSearch)
{
    struct Case {
        std::u16string text;
        int margin, window, expected;
        const char* why;
    };
    const std::vector<Case> cases = {
        {u"one two three four", 16, 15, 14, "after the third space"},
        {u"print_line(argument)", 17, 15, 10, "before the opening bracket"},
        {u"abcdefghijklmnopqrstuvwxyz", 12, 15, 8, "the scan stops above position 9"},
        {std::u16string(40, u'w'), 30, 15, 29, "a 40-character word is cut at the margin less one"},
        {u"short", 16, 15, 5, "a text shorter than the margin fits"},
        {u"", 16, 15, 0, "an empty text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memo.FindLineBreakFromString(c.text, c.margin, c.window), c.expected) << c.why;
}

TEST_F(WrapBreakTest, ABlockCommentTerminatorIsNeverSplitNorLeftAtARowEnd)
{
    styles.FCommentEndA = u"*/";
    styles.FCommentEndB = u"-->";
    memo.Options().FStyles = &styles;
    struct Case {
        std::u16string text;
        int margin, expected;
        const char* why;
    };
    // Window 3: no break character in reach, the cut falls at the margin less one.
    const std::vector<Case> cases = {
        {u"abcdefghijklm*/nopqrstu", 15, 13, "the cut after '*' would split \"*/\": the row ends before it"},
        {u"abcdefghijklmn*/opqrstu", 17, 14, "\"*/\" would end the row: it moves to the next one"},
        {u"abcdefghijklmnopq*/rstu", 16, 15, "a terminator after the cut stays where it is"},
        {u"abcdefghijk-->lmnopqrst", 14, 11, "the second terminator: \"-->\" whole on the next row"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memo.FindLineBreakFromString(c.text, c.margin, 3), c.expected) << c.why;

    // Both terminators at the cut: the first one is tried first and decides.
    styles.FCommentEndB = u"/x";
    EXPECT_EQ(memo.FindLineBreakFromString(u"abcdefghijkl*/xmnopq", 15, 3), 12);

    // This also drops the pointer to the fixture's styles before they are destroyed.
    memo.Options().FStyles = nullptr;
    EXPECT_EQ(memo.FindLineBreakFromString(u"abcdefghijklm*/nopqrstu", 15, 3), 14) << "no set, no terminator";
}

// A space counts only below the margin. In the second case the space at index 21 equals the
// margin, so the search goes on to the one at index 10 and keeps 11 characters.
TEST_F(WrapBreakTest, FindLineBreakSearchesFromTheEndAndPassesBreaksAtOrPastTheMargin)
{
    struct Case {
        std::u16string text;
        int margin, window, expected;
        const char* why;
    };
    const std::vector<Case> cases = {
        {u"aaaaaaaaaa bbbbbbbb ccc", 21, 15, 20, "the last space before the margin"},
        {u"aaaaaaaaaa bbbbbbbbbb ccc", 21, 15, 11, "a space at the margin itself is passed over"},
        {u"aaaaaaaaaaaa(bbbbbbbbbbb", 21, 15, 12, "the row ends before an opening bracket"},
        {std::u16string(30, u'w'), 21, 15, 20, "no break: the margin less one"},
        {u"aaaa bbbbbbbbbbbbbbbbbbbbbbbb", 21, 15, 20, "a break outside the window is not taken"},
    };
    // Each case is copied because the search is handed a modifiable string, which the const table
    // could not supply.
    for (Case c : cases)
        EXPECT_EQ(memo.FindLineBreak(c.text, c.margin, c.window), c.expected) << c.why;
}

TEST_F(WrapBreakTest, ThaiWithoutSpacesBreaksAtTheWordBoundaryTheScriptRulesGive)
{
    // "Thai language" and "is" as three words without a space between them.
    const std::u16string thai = u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E40\u0E1B\u0E47\u0E19";
    // The text is set again from thai before each later call, so no result depends on what an
    // earlier search left in it.
    std::u16string text = thai;
    // With the script rules off there is no break character: the margin less one.
    EXPECT_EQ(memo.FindLineBreak(text, 10, 15), 9);
    // The words end at 4, 7 and 11 units. A margin of 10 therefore falls inside the third word,
    // and the row goes back to 7.
    memo.SetWrapAtComplexBreakpoints(true);
    text = thai;
    EXPECT_EQ(memo.FindLineBreak(text, 10, 15), 7) << "after the word for Thai (7 units)";
    text = thai;
    EXPECT_EQ(memo.FindSoftBreakBefore(text, 9), 7);
    text = thai;
    EXPECT_EQ(memo.FindSoftBreakBefore(text, 7), 7) << "a break right at the index";
    text = thai;
    // The first word ends at 4, past the index, so there is no boundary to use. The result is 1
    // and not 0, which keeps a character on the row.
    EXPECT_EQ(memo.FindSoftBreakBefore(text, 3), 1) << "none at or before the index";
}

TEST_F(WrapBreakTest, FindSoftBreakBeforeEndsARowAfterWhiteSpace)
{
    std::u16string text = u"alpha beta gamma";
    EXPECT_EQ(memo.FindSoftBreakBefore(text, 13), 11) << "before \"gamma\", the space staying on the row";
    text = u"alpha";
    EXPECT_EQ(memo.FindSoftBreakBefore(text, 40), 5) << "an index past the text: all of it fits";
    // Empty text gives 0, unlike the 1 returned when text is present but has no break.
    text.clear();
    EXPECT_EQ(memo.FindSoftBreakBefore(text, 4), 0);
}

// The fit is already a count of characters that fit, so with no break it is returned whole: 30
// stays 30, where the column searches give the margin less one, 29. The floor is shared with them,
// so a fit of 12 without a break gives 8.
TEST(PixelRowBreak, MovesTheCutBackToABreakCharacterAtMostFifteenPlaces)
{
    struct Case {
        std::u16string segment;
        int fit, expected;
        const char* why;
    };
    const std::vector<Case> cases = {
        {u"aaaaaaaaaa bbbbbbbbbbbbbbbbbbbb", 20, 11, "back to the space"},
        {u"aaaaaaaaaaaa(bbbbbbbbbbbbbbbbbb", 20, 12, "before the bracket"},
        {std::u16string(40, u'w'), 30, 30, "no break within fifteen: the fit stays"},
        {std::u16string(40, u'w'), 12, 8, "a short fit stops above position 9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TQXCustomMemo::PixelRowBreak(c.segment, c.fit), c.expected) << c.why;
}

} // namespace
