// The conversions of a find text: marks, hex groups, expression escapes, the line breaks of a
// match, and the option number a recorded find keeps.
#include "search/SearchText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace zelvo;

std::string Show(const std::u16string& s)
{
    std::string out;
    for (const char16_t c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "<%X>", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    return out;
}

TEST(SearchText, RegExEscapesBecomeTheCharactersTheyStandFor)
{
    const struct {
        std::u16string in, out;
    } cases[] = {
        {u"\\x41", u"A"},
        {u"\\xA1", u"\u00A1"},
        {u"\\\\x41", u"\\\\x41"}, // an escaped backslash: the x stays text
        {u"\\\\\\x41", u"\\\\A"}, // three backslashes: the third escapes again
        {u"\\x", u"\\x"},         // no digit after it
        {u"\\xg", u"\\xg"},
        {u"\\x0041B", u"\u041B"},      // every digit up to eight is read
        {u"\\x123456789", u"\u56789"}, // at most eight: the low 16 bits, then the ninth as text
        {u"\\x1234567890", u"\u567890"},
        {u"\\xFFFFFFFFF", u"\uFFFFF"}, // never an overflow
        {u"a\\r\\nb", u"a\r\nb"},      // one line break for the pair
        {u"a\\nb", u"a\r\nb"},
        {u"a\\rb", u"a\r\nb"},
        {u"a\\n\\nb", u"a\r\n\r\nb"}, // two breaks stay two
        {u"\\t\\a\\e\\f", u"\t\a\x1B\f"},
        {u"\\d+\\.\\(", u"\\d+\\.\\("}, // the engine's own escapes
        {u"end\\", u"end\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(ConvertRegExEscapes(c.in)), Show(c.out)) << Show(c.in);
}

TEST(SearchText, NormalizedMatchesCountEveryLineBreakAsTwo)
{
    const struct {
        std::u16string in, out;
    } cases[] = {
        {u"a\r\nb", u"a\r\nb"},
        {u"a\nb", u"a\r\nb"},
        {u"a\rb", u"a\r\nb"},
        {u"a\r", u"a"}, // a lone CR at the end: the break added for it goes
        {u"a\n", u"a"},
        {u"a\r\n", u"a\r\n"}, // a whole break at the end stays
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Show(NormalizeLineBreaks(c.in)), Show(c.out)) << Show(c.in);
}

TEST(SearchText, HexGroupsStandForCharacters)
{
    EXPECT_TRUE(IsHexText(u"0041 0042"));
    EXPECT_TRUE(IsHexText(u"aF 09"));
    EXPECT_FALSE(IsHexText(u"0041 x"));
    const struct {
        std::u16string in;
        int width;
        bool converts;
        std::u16string out;
    } cases[] = {
        {u"0041 0042", 4, true, u"AB"},                             // hex view
        {u"414", 2, true, u"\x41\x40"},                             // binary mode: an odd count gets a 0
        {u"41 42 4", 2, true, u"AB@"},  {u"004100", 4, true, u"A"}, // a tail shorter than a group is ignored
        {u"4G", 2, false, u"kept"},
    };
    for (const auto& c : cases) {
        std::u16string out = u"kept";
        EXPECT_EQ(HexGroupsToText(c.in, c.width, out), c.converts) << Show(c.in);
        EXPECT_EQ(Show(out), Show(c.out)) << Show(c.in);
    }
}

TEST(SearchText, MarksAndMacroCodes)
{
    EXPECT_EQ(ConvertFindMarks(u"a\u001F\u00BBb\u001F\u00A6c\u001F"), u"a\tb\r\nc\u001F");
    EXPECT_EQ(MacroFindOptionCode(frCase | frWord | frSkipTags | frDownward, true), 1 + 2 + 4 + 64);
    EXPECT_EQ(MacroFindOptionCode(frRegExp | frSkipStrings | frSkipComments | frUpward, false), 8 + 16 + 32);
}

} // namespace
