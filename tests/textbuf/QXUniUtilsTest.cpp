/*
 * Checks the UTF-16 string helpers: searching, comparing, case, replacing, UTF-8 detection, tabs,
 * display substitution and trimming. Many tests are tables of inputs and expected results. The
 * fast paths are compared with slower ones instead: the skipping search with a plain walk, the
 * pattern scan with the buffer search, and substitution in a long text with the same call on
 * single chars. The string searches give 1-based positions and 0 for no match, while the pattern
 * scan counts from 0 and gives npos. A buffer function also takes the length of the text, and what
 * lies behind it must not count.
 */
#include "textbuf/QXUniUtils.h"

#include "CodePageLocale.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using U = TQXUniUtils;
using namespace std::string_literals;

// --- searching --------------------------------------------------------------

struct SearchCase {
    const char* what;
    // The call under test has already run when the table is built; Check just compares the number.
    int got;
    int expected;
};

void Check(const std::vector<SearchCase>& cases)
{
    // A mismatch does not stop the loop, so one run reports each wrong case by its name.
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(QXUniUtilsSearch, ForwardInStrings)
{
    // In "xxabcabc" the sought "abc" starts at 3 and 6. An offset of 0 reads as 1, but a negative
    // one finds nothing. A "?" stands for any unit when it is in the text, not when it is in the
    // sought string. The limit of WTextPos is the last unit a match may use: the match at 3 ends
    // at 5, so 4 is too small, and 0 means no limit. The WNC functions fold the case of an umlaut,
    // NCPos that of ASCII letters alone.
    Check({
        {"WPosEx from 4", U::WPosEx(u"abc", u"xxabcabc", 4, false), 6},
        {"WPosEx from 7", U::WPosEx(u"abc", u"xxabcabc", 7, false), 0},
        {"WPosEx offset 0 reads as 1", U::WPosEx(u"abc", u"xxabcabc", 0, false), 3},
        {"WPosEx negative offset", U::WPosEx(u"abc", u"xxabcabc", -1, false), 0},
        {"WPosEx empty sought", U::WPosEx(u"", u"abc", 1, false), 0},
        {"WPosEx beyond text", U::WPosEx(u"c", u"abc", 9, false), 0},
        {"WPosEx wildcard in text", U::WPosEx(u"abc", u"a?c", 1, true), 1},
        {"WPosEx wildcard in sought", U::WPosEx(u"a?c", u"abc", 1, true), 0},
        {"WPosEx wildcard off", U::WPosEx(u"abc", u"a?c", 1, false), 0},
        {"PosExWildcards", PosExWildcards(u"abc", u"x??c", 1, true), 2},
        {"WPosEx char", U::WPosEx(u'c', u"abcabc", 4, false), 6},
        {"WPosEx char ignores wildcards", U::WPosEx(u'c', u"a?b", 1, true), 0},
        {"WTextPos must end by max 4", U::WTextPos(u"abc", u"xxabcabc", 1, 4, false), 0},
        {"WTextPos max 5", U::WTextPos(u"abc", u"xxabcabc", 1, 5, false), 3},
        {"WTextPos no case", U::WTextPos(u"ABC", u"xxabc", 1, 0, true), 3},
        {"WTextPosEx", WTextPosEx(u"Abc", u"xxABCabc", 1, 0, true), 3},
        {"WTextPosEx exact", WTextPosEx(u"Abc", u"xxABCabc", 1, 0, false), 0},
        {"WNCPosEx STRASSE", U::WNCPosEx(u"STRASSE", u"die strasse", 1), 5},
        {"WNCPos umlaut", WNCPos(u"\u00c4", u"\u00e4", 1), 1},
        {"NCPos umlaut stays apart", NCPos(u"\u00c4", u"\u00e4", 1), 0},
        {"NCPos ASCII", NCPos(u"ABC", u"xabc", 1), 2},
        {"WNCCharPos", WNCCharPos(u'A', u"xya", 1), 3},
    });
}

// Long texts are searched by skipping; seeded texts of units whose low bytes collide with the
// pattern's (U+0141 and "A") find the same leftmost match, with and without case, as a plain
// walk over every start, also with a limit the match must end by.
TEST(QXUniUtilsSearch, SkippingFindsTheLeftmostMatchAsAPlainWalk)
{
    // U+0142 shares its low byte with "B" and U+0161 with "a", so a skip by low byte meets false
    // candidates. U+0141 and U+0142 are also the two cases of one letter.
    const std::u16string alphabet = u"abAB\u0141\u0142\u0161xy";
    // A fixed seed gives the same texts in each run, so a round number in a failure can be run
    // again.
    std::mt19937 random(52);
    // The reference: it tries the starts from left to right and compares unit by unit, with
    // 1-based positions as in WTextPos.
    auto plain = [](const std::u16string& sub, const std::u16string& s, int from, int max, bool noCase) {
        // Folds one unit at a time, so the positions stay the same with and without case.
        auto fold = [&](char16_t c) { return noCase ? U::QXWideUppercase(std::u16string(1, c))[0] : c; };
        const int end = max > 0 ? max : static_cast<int>(s.size());
        // The last unit of a match is start + n - 1, and that is what must not go past the limit.
        for (int start = from; start + static_cast<int>(sub.size()) - 1 <= end; ++start) {
            bool same = true;
            for (std::size_t k = 0; k < sub.size() && same; ++k)
                same = fold(s[static_cast<std::size_t>(start - 1) + k]) == fold(sub[k]);
            if (same)
                return start;
        }
        return 0;
    };
    for (int round = 0; round < 300; ++round) {
        std::u16string text;
        // 300 to 999 units, long enough for the search to skip; the patterns below have 3 to 5.
        for (int k = 300 + static_cast<int>(random() % 700); k > 0; --k)
            text.push_back(alphabet[random() % alphabet.size()]);
        std::u16string sub;
        for (int k = 3 + static_cast<int>(random() % 3); k > 0; --k)
            sub.push_back(alphabet[random() % alphabet.size()]);
        const bool noCase = round % 2 == 1;
        const int from = 1 + static_cast<int>(random() % 20);
        // Every third round ends the search up to 49 units before the end of the text. Case
        // changes every second round, so limit and case meet in all four combinations.
        const int max = round % 3 == 0 ? static_cast<int>(text.size()) - static_cast<int>(random() % 50) : 0;
        ASSERT_EQ(U::WTextPos(sub, text, from, max, noCase), plain(sub, text, from, max, noCase))
            << "round " << round;
    }
}

// The scan over a row's chars where they lie finds what the row buffer search finds, in wide
// rows and in narrow ones (one byte a char), with and without case.
TEST(QXUniUtilsSearch, PatternScanFindsWhatTheBufferSearchFinds)
{
    struct ScanCase {
        const char* what;
        std::u16string pattern;
        bool noCase;
        std::u16string text;
        // Counted from 0, like the expected start, unlike the offsets of the string searches.
        std::size_t from;
        std::size_t expected;
    };
    constexpr std::size_t none = std::u16string_view::npos;
    // Past sixteen bytes the scan compares a block of starts at once: the long texts reach it.
    const std::u16string longRow = u"0123456789abcdef0123456789abcdefXYZ";
    // The long row is "0123456789abcdef" twice and then "XYZ", so "XYZ" starts at 32 and "f0" at
    // 15, across the two halves. From 16 on, the "ef" at 14 is behind the start and the one at 30
    // is found. In the surrogate case the first half already fits at 1, but the second half
    // differs, so the match is at 3. The last three rows pin which letters count as the same
    // without case.
    const std::vector<ScanCase> cases = {
        {"at the start", u"ab", false, u"abc", 0, 0},
        {"at the end", u"bc", false, u"abc", 0, 1},
        {"the whole row", u"abc", false, u"abc", 0, 0},
        {"longer than the row", u"abcd", false, u"abc", 0, none},
        {"one unit", u"c", false, u"abc", 0, 2},
        {"from past the first", u"a", false, u"aba", 1, 2},
        {"from past the last start", u"ab", false, u"abab", 3, none},
        {"case matters", u"AB", false, u"ab", 0, none},
        {"without case", u"AB", true, u"xab", 0, 1},
        {"at the end of a long row", u"XYZ", false, longRow, 0, 32},
        {"without case at the end of a long row", u"xyz", true, longRow, 0, 32},
        {"inside a block of a long row", u"f0", false, longRow, 0, 15},
        {"from inside a long row", u"ef", false, longRow, 16, 30},
        {"first and last fit, the middle not", u"0x2", false, u"0123456789abcdef0123456789abcdef012", 0,
         none},
        {"a surrogate pair", u"\U0001F600", false, u"a\U0001F601\U0001F600", 0, 3},
        {"a lone surrogate", u"\xD83D", false, u"a\U0001F601", 0, 1},
        {"the kelvin sign is no k", u"k", true, u"\u212Ak", 0, 1},
        {"y with diaeresis in either case", u"\u00FF", true, u"x\u0178", 0, 1},
        {"long s is found as S but not s", u"\u017F", true, u"s\u017FS", 0, 1},
    };
    for (const ScanCase& c : cases) {
        const auto pattern =
            c.noCase ? zelvo::SearchPattern::NoCase(c.pattern) : zelvo::SearchPattern::Exact(c.pattern);
        EXPECT_EQ(zelvo::PatternScan(pattern).Find(c.text, c.from), c.expected) << c.what;
    }

    // Random rows and patterns: surrogates, letters whose cases lie on both sides of U+0100,
    // ones with no case, word edges; short and long rows, so that both the blocks and the
    // remainder are read.
    const std::u16string alphabet = u"aAbBkK sS_.\u212A\u00DF\u017F\u00E9\u00C9\u00FF\u0178\u00B5\u039C"
                                    u"\u03C3\u03A3\u03C2\xD83D\xDE00\xDE01";
    // The letters below U+0100 fit in one byte, which a narrow row needs.
    std::u16string narrowAlphabet;
    for (const char16_t c : alphabet)
        if (c < 0x100)
            narrowAlphabet.push_back(c);
    std::mt19937 random(97);
    auto pick = [&](const std::u16string& from, std::size_t n) {
        std::u16string s;
        for (; n > 0; --n)
            s.push_back(from[random() % from.size()]);
        return s;
    };
    // The remainders are chosen to mix: odd rounds ignore case, and two rounds of every four are
    // narrow, so both row widths occur with and without case.
    for (int round = 0; round < 20000; ++round) {
        const bool noCase = round % 2 == 1;
        // Patterns from few letters, so that they often occur.
        const std::u16string sub = pick(round % 3 == 0 ? alphabet : u"aAsS\u017F\u00FF", 1 + random() % 5);
        const auto pattern = noCase ? zelvo::SearchPattern::NoCase(sub) : zelvo::SearchPattern::Exact(sub);
        const zelvo::PatternScan scan(pattern);
        const bool narrow = round % 4 >= 2;
        // 0 to 69 units, so empty rows, rows shorter than a block and rows of several blocks
        // occur. The pattern may hold wide letters even when the row is narrow.
        const std::u16string text = pick(
            narrow ? narrowAlphabet : (round % 3 == 0 ? alphabet : u"aAsS\u017F\u00FF\u0178"), random() % 70);
        // May lie past the end of a short row; both searches must then find nothing.
        const std::size_t from = random() % 8;
        // The buffer search counts from 1, so the start goes in with 1 added and the result comes
        // back with 1 taken off.
        const int found =
            pattern.ForwardInBuffer(text, static_cast<int>(text.size()), static_cast<int>(from) + 1);
        const std::size_t expected = found > 0 ? static_cast<std::size_t>(found - 1) : none;
        if (narrow) {
            // Loses nothing, because each unit of a narrow row is below U+0100.
            const std::string bytes(text.begin(), text.end());
            ASSERT_EQ(scan.Find(bytes, from), expected) << "round " << round;
        } else {
            ASSERT_EQ(scan.Find(text, from), expected) << "round " << round;
        }
    }
}

TEST(QXUniUtilsSearch, ForwardInRowBuffers)
{
    const std::u16string row = u"abcabc"; // capacity beyond len is not text
    // "bca" covers 2 to 4 of "abcabc", so it is out of reach with a length of 3 although the units
    // are there. A length greater than the string gives no match instead of a read past the end.
    // From offset 4 two units would end at 5, beyond a length of 4.
    Check({
        {"bca beyond len 3", U::WPosExBuffer(u"bca", row, 3, 1, false), 0},
        {"bca within len 6", U::WPosExBuffer(u"bca", row, 6, 1, false), 2},
        {"string shorter than len", U::WPosExBuffer(u"a", u"ab", 3, 1, false), 0},
        {"len below offset + n - 1", U::WPosExBuffer(u"bc", row, 4, 4, false), 0},
        {"wildcard", U::WPosExBuffer(u"xc", u"?cz", 3, 1, true), 1},
        {"char beyond len", U::WPosExBuffer(u'c', row, 2, 1, false), 0},
        {"char within len", U::WPosExBuffer(u'c', row, 3, 1, false), 3},
        {"no case beyond len", U::WNCPosExBuffer(u"BC", u"xabcbc", 3, 1), 0},
        {"no case within len", U::WNCPosExBuffer(u"BC", u"xabcbc", 4, 1), 3},
        {"WTextPos buffer", U::WTextPos(u"ABC", u"xxabcabc", 8, 1, 5, true), 3},
        {"WTextPos buffer max", U::WTextPos(u"ABC", u"xxabcabc", 8, 1, 4, true), 0},
        {"WTextPos buffer len", U::WTextPos(u"abc", u"xxabcabc", 4, 1, 0, false), 0},
    });
}

TEST(QXUniUtilsSearch, Backward)
{
    // The number after the text does not mean the same everywhere. For WRPosEx it is the last
    // start allowed: from 2 back, "ab" in "abab" is found at 1. For WNCRPosEx it is the last unit
    // a match may use: in "xabab" the match at 4 ends at 5, so a bound of 4 gives the one at 2.
    // The buffer functions take the length first and then such an end. A minimum outside the text
    // is ignored, so 9 still gives 3.
    Check({
        {"WRPos last", WRPos(u"ab", u"abab"), 3},
        {"WRPos none", WRPos(u"ba", u"aaaa"), 0},
        {"WRPos empty", WRPos(u"", u"abab"), 0},
        {"WRPosEx compares every unit", WRPosEx(u"abcd", u"xxabzz", 6, 0), 0},
        {"WRPosEx last start", WRPosEx(u"ab", u"abab", 2, 0), 1},
        {"WRPosEx Min", WRPosEx(u"ab", u"abab", 2, 2), 0},
        {"WRPosEx Min out of range", WRPosEx(u"ab", u"abab", 4, 9), 3},
        {"WRPosExBuffer ends by 3", U::WRPosExBuffer(u"ab", u"abab", 4, 3), 1},
        {"WRPosExBuffer ends by 4", U::WRPosExBuffer(u"ab", u"abab", 4, 4), 3},
        {"WRPosExBuffer len < n", U::WRPosExBuffer(u"abc", u"abab", 2, 2), 0},
        {"WNCRPosExBuffer", U::WNCRPosExBuffer(u"AB", u"abab", 4, 4), 3},
        {"WNCRPosExBuffer negative offset", U::WNCRPosExBuffer(u"AB", u"abab", 4, -1), 0},
        {"WNCRPosEx", WNCRPosEx(u"AB", u"xabab", 5, 0), 4},
        {"WNCRPosEx ends by 4", WNCRPosEx(u"AB", u"xabab", 4, 0), 2},
        {"WNCRPosEx Max below n", WNCRPosEx(u"AB", u"xabab", 5, 1), 0},
    });
}

TEST(QXUniUtilsSearch, LineBreaksAndCounting)
{
    // Starts at a value the function does not return, so a length that was not written shows.
    int len = -1;
    // "\r\n" is one break of length 2; a lone "\r" or "\n" has length 1. Without a break both the
    // position and the length are 0.
    EXPECT_EQ(U::WPosLFCR(u"a\r\nb", 1, len), 2);
    EXPECT_EQ(len, 2);
    EXPECT_EQ(U::WPosLFCR(u"a\r", 1, len), 2);
    EXPECT_EQ(len, 1);
    EXPECT_EQ(U::WPosLFCR(u"a\nb\r", 3, len), 4);
    EXPECT_EQ(len, 1);
    EXPECT_EQ(U::WPosLFCR(u"abc", 1, len), 0);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(U::WPosLFCR(u"a\n", 5, len), 0);
    EXPECT_EQ(U::WPosLFCR(u"a\n", -1, len), 0);
    // Matches do not overlap: the search goes on behind the last one, so "aaa" holds "aa" once.
    EXPECT_EQ(U::WCountStringsInString(u"aa", u"aaaa"), 2);
    EXPECT_EQ(U::WCountStringsInString(u"aa", u"aaa"), 1);
    EXPECT_EQ(U::WCountStringsInString(u"", u"aaa"), 0);
}

TEST(QXUniUtilsSearch, IndexOfStrUsesLocaleAwareCaseSensitiveEquality)
{
    const std::vector<std::u16string> items = {u"b", u"a", u"A", u"\u00e9"};
    // The last argument is the highest index to look at, itself included: with 3 all four items
    // are searched, with 1 just "b" and "a". A value past the end is cut to the list, and -1 means
    // not found.
    EXPECT_EQ(WIndexOfStr(u"A", items, 3), 2);
    EXPECT_EQ(WIndexOfStr(u"A", items, 1), -1);
    EXPECT_EQ(WIndexOfStr(u"e\u0301", items, 3), 3); // canonically equal
    EXPECT_EQ(WIndexOfStr(u"c", items, 3), -1);
    EXPECT_EQ(WIndexOfStr(u"b", items, 99), 0);
}

// --- comparing and case -------------------------------------------------------

TEST(QXUniUtilsCompare, BufferComparisons)
{
    // Two null buffers are equal, one null buffer equals nothing, and a length of 0 makes two
    // texts equal whatever they hold. The last argument asks for the case to match.
    EXPECT_TRUE(WideStrLComp(nullptr, nullptr, 3, true));
    EXPECT_FALSE(WideStrLComp(u"a", nullptr, 1, true));
    EXPECT_TRUE(WideStrLComp(u"ab", u"xy", 0, true));
    EXPECT_TRUE(WideStrLComp(u"abX", u"abY", 2, true));
    EXPECT_FALSE(WideStrLComp(u"\u00c4b", u"\u00e4B", 2, true));
    EXPECT_TRUE(WideStrLComp(u"\u00c4b", u"\u00e4B", 2, false));
    EXPECT_TRUE(U::QXWStrLComp(u"Ab", u"aB", 2, false));
    EXPECT_FALSE(U::QXWStrLComp(u"Ab", u"aB", 2, true));
    EXPECT_FALSE(U::QXWStrLComp(nullptr, u"a", 1, false));
    // Two empty strings do not count as equal here, which a caller has to handle itself.
    EXPECT_FALSE(U::QXWideStrComp(u"", u""));
    // A NUL does not end the comparison; the whole length counts.
    EXPECT_TRUE(U::QXWideStrComp(u"a\0b"s, u"a\0b"s));
    EXPECT_FALSE(U::QXWideStrComp(u"ab", u"abc"));
}

TEST(QXUniUtilsCompare, CompInStringsAcceptsARangeEndingOnTheLastUnit)
{
    // The numbers are a 1-based start and a count, applied to both strings: 2 and 2 compare "bc"
    // with "bc". A range that starts at 0 or leaves either string gives false, as 2 and 3 do,
    // which would end at 4.
    EXPECT_TRUE(U::CompInStrings(u"abc", u"xbc", 2, 2, true));
    EXPECT_TRUE(U::CompInStrings(u"abc", u"xBC", 2, 2, false));
    EXPECT_FALSE(U::CompInStrings(u"abc", u"xBC", 2, 2, true));
    EXPECT_FALSE(U::CompInStrings(u"abc", u"xbc", 2, 3, true));
    EXPECT_FALSE(U::CompInStrings(u"abc", u"xb", 2, 2, true));
    EXPECT_FALSE(U::CompInStrings(u"abc", u"abc", 0, 2, true));
}

TEST(QXUniUtilsCase, MappingKeepsTheLength)
{
    EXPECT_EQ(U::QXWideUppercase(u"stra\u00dfe \u01c6 \u00e9"), u"STRA\u00dfE \u01c4 \u00c9");
    EXPECT_EQ(U::QXWideLowercase(u"ABC \u0130 \u00c9"), u"abc i \u00e9");
    EXPECT_EQ(U::QXWideLowercase(u""), u"");
    EXPECT_EQ(U::QXWideUppercase(u"\U00010428"), u"\U00010428"); // surrogates stay as they are
    EXPECT_EQ(U::QXWideInvertCase(u"aBc 1 \u00e9\u00c9"), u"AbC 1 \u00c9\u00e9");
}

TEST(QXUniUtilsCase, MatchCase)
{
    struct Case {
        std::u16string find, replace, expected;
    };
    // The first letter of the found text sets the case of the first letter of the replacement, and
    // the rest sets that of the rest: "Hello" gives "World", "HELLO" gives "WORLD". An empty found
    // text gives lower case.
    const Case cases[] = {
        {u"Hello", u"world", u"World"}, {u"HELLO", u"world", u"WORLD"},
        {u"hi", u"THERE", u"there"},    {u"Hi", u"there", u"There"},
        {u"A-b", u"x-Y", u"X-y"},       {u"AB", u"x1y", u"X1y"}, // a non-letter ends the tail
        {u"a.b", u"xy", u"xy"},         {u"", u"Word", u"word"},
    };
    for (const auto& c : cases) {
        // MatchCase changes its argument in place, so it works on a copy.
        std::u16string r = c.replace;
        U::MatchCase(c.find, r);
        EXPECT_EQ(r, c.expected) << std::string(c.find.begin(), c.find.end());
    }
}

TEST(QXUniUtilsReplace, WStringReplace)
{
    // Without rfReplaceAll the first match alone is replaced.
    EXPECT_EQ(U::WStringReplace(u"aXbXc", u"X", u"--", 0), u"a--bXc");
    EXPECT_EQ(U::WStringReplace(u"aXbXc", u"X", u"--", rfReplaceAll), u"a--b--c");
    EXPECT_EQ(U::WStringReplace(u"aXbxc", u"x", u"-", rfReplaceAll | rfIgnoreCase), u"aXb-c");
    EXPECT_EQ(U::WStringReplace(u"abab", u"ab", u"", rfReplaceAll), u"");
    // A sought text that is longer than the text, or empty as further down, leaves the text as it
    // is.
    EXPECT_EQ(U::WStringReplace(u"ab", u"abc", u"-", rfReplaceAll), u"ab");
    EXPECT_EQ(U::WStringReplace(u"", u"a", u"-", rfReplaceAll), u"");
    EXPECT_EQ(U::WStringReplace(u"abc", u"", u"-", rfReplaceAll), u"abc");
    // A NUL inside the text is text: nothing after it is lost.
    EXPECT_EQ(U::WStringReplace(u"aX\0Xb"s, u"X", u"y", rfReplaceAll), u"ay\0yb"s);
}

// --- the UTF-8 test -----------------------------------------------------------

TEST(QXUniUtilsUtf8, IsTextUTF8)
{
    struct Case {
        std::string bytes;
        bool utf8;
        bool ascii;
    };
    // Plain ASCII is not reported as UTF-8: the result is false and the flag is true. One broken
    // or cut sequence is enough to refuse the whole text, even after a good one.
    const Case cases[] = {
        {"h\xC3\xA9", true, false},        {"ab", false, true},
        {"x\xE2\x82", false, false}, // cut at the end of the data
        {"\xC3\xA9\xFF", false, false},    {"\xE2\x82\xAC and \xF0\x9F\x98\x80", true, false},
        {"a\x80\x80", false, false},       // continuation without a lead
        {"caf\xE9 au lait", false, false}, // ANSI
    };
    for (const auto& c : cases) {
        // Starts at the opposite of what is expected, so the check fails if the function does not
        // write it.
        bool ascii = !c.ascii;
        EXPECT_EQ(IsTextUTF8(c.bytes, ascii), c.utf8) << c.bytes;
        EXPECT_EQ(ascii, c.ascii) << c.bytes;
    }
    bool ascii = true;
    // Data of one byte or none is not judged: the result is false and the flag is not touched.
    EXPECT_FALSE(IsTextUTF8("a", ascii));
    EXPECT_TRUE(ascii); // left as the caller set it
    ascii = false;
    EXPECT_FALSE(IsTextUTF8("", ascii));
    EXPECT_FALSE(ascii);
}

// A sequence that the 50,000-byte window cuts is judged on the bytes after the
// window; otherwise a long UTF-8 file loads as ANSI half of the time.
TEST(QXUniUtilsUtf8, SequenceCutByTheWindowLimitIsJudgedOnTheFollowingBytes)
{
    std::string data(60000, 'a');
    data.replace(49998, 3, "\xE2\x82\xAC"); // bytes 49,999-50,001 (1-based)
    bool ascii = true;
    EXPECT_TRUE(IsTextUTF8(data, ascii));
    EXPECT_FALSE(ascii);

    // Index 50000 is the first byte after the window and the third of the sequence.
    data[50000] = 'z'; // not a continuation byte: broken UTF-8
    EXPECT_FALSE(IsTextUTF8(data, ascii));

    // Holds just two of the three bytes, so there is nothing behind the window to judge by.
    std::string cut = data.substr(0, 50000); // the data itself ends inside the sequence
    EXPECT_FALSE(IsTextUTF8(cut, ascii));
}

// --- tabs and spaces ----------------------------------------------------------

TEST(QXUniUtilsTabs, Expansion)
{
    bool found = false;
    // A tab reaches to the next multiple of the tab size: behind "a" it fills columns 1 to 3. One
    // that already stands on a stop, as behind "abcd", takes a full 4.
    EXPECT_EQ(U::WConvertTabToSpace(u"a\tb", 4, found), u"a   b");
    EXPECT_TRUE(found);
    EXPECT_EQ(WExpandTabs(u"\t\t", 4, found, u'.'), u"........");
    EXPECT_EQ(WExpandTabs(u"abcd\tx", 4, found, u' '), u"abcd    x");
    EXPECT_EQ(WExpandTabs(u"ab", 4, found, u' '), u"ab");
    EXPECT_FALSE(found);
    EXPECT_EQ(WExpandTabs(u"a\tb", 0, found, u' '), u"a b"); // tab size at least 1
    // A NUL inside the row is text: the row goes on after it.
    EXPECT_EQ(WExpandTabs(u"a\0\tb\tc"s, 4, found, u' '), u"a\0  b   c"s);
}

TEST(QXUniUtilsTabs, ExpansionInARowBufferKeepsTheWorkString)
{
    // Three units are text, and the two behind them are spare room in the row.
    std::u16string row = u"a\tb" + std::u16string(2, u'z');
    std::u16string work;
    bool changed = false;
    // The result is the new length of the text. Callers must go by it and not by the size of the
    // string, which may be larger.
    const int n = U::WConvertTabToSpaceB(row, work, 3, 4, changed, u' ');
    EXPECT_EQ(n, 5);
    EXPECT_TRUE(changed);
    EXPECT_EQ(row.substr(0, 5), u"a   b");
    EXPECT_GT(row.size(), 5u); // spare capacity after the text

    std::u16string plain = u"abc";
    EXPECT_EQ(U::WConvertTabToSpaceB(plain, work, 3, 4, changed, u' '), 3);
    EXPECT_FALSE(changed);
    EXPECT_EQ(plain, u"abc");
    EXPECT_EQ(U::WConvertTabToSpaceB(plain, work, 0, 4, changed, u' '), 0);

    std::u16string withNul = u"\0\tx"s;
    // The tab stands at column 1 and fills just that one, so the length stays 3 although the row
    // changed.
    EXPECT_EQ(U::WConvertTabToSpaceB(withNul, work, 3, 2, changed, u'.'), 3);
    EXPECT_EQ(withNul.substr(0, 3), u"\0.x"s);
}

TEST(QXUniUtilsTabs, SpacesToTabs)
{
    struct Case {
        std::u16string s;
        int tabSize;
        bool leading;
        std::u16string expected;
        bool changed;
    };
    // Spaces become a tab where they reach a stop: in "ab  c" they fill columns 2 and 3 up to the
    // stop at 4, in "a bcd" the space ends short of it. With the leading flag, spaces behind the
    // first other char stay. A tab that is already there is not reported as a change.
    const Case cases[] = {
        {u"        x", 4, false, u"\t\tx", true},
        {u"ab  c", 4, false, u"ab\tc", true},
        {u"a bcd", 4, false, u"a bcd", false},
        {u"ab", 4, false, u"ab", false},
        {u"x    ", 4, true, u"x    ", false},
        {u"    x    y", 4, true, u"\tx    y", true},
        {u"\tx", 4, false, u"\tx", false},
        {u"a\tb", 4, false, u"a\tb", false},
        {u"", 4, false, u"", false},
    };
    for (const auto& c : cases) {
        bool changed = !c.changed;
        EXPECT_EQ(U::WConvertSpaceToTab(c.s, c.tabSize, c.leading, changed), c.expected)
            << std::string(c.s.begin(), c.s.end());
        EXPECT_EQ(changed, c.changed) << std::string(c.s.begin(), c.s.end());
    }
}

TEST(QXUniUtilsTabs, Counting)
{
    EXPECT_EQ(U::WCalcTabs(u"\ta\t\t"), 3);
    // Lines are breaks plus one, and a break at the end opens an empty line: three breaks give 4.
    // "\r\n" counts once but "\n\r" twice, and an empty text is one line.
    EXPECT_EQ(U::WCalcLines(u"a\r\nb\rc\n"), 4);
    EXPECT_EQ(U::WCalcLines(u""), 1);
    EXPECT_EQ(U::WCalcLines(u"\n\r"), 3);
}

// --- display substitution -----------------------------------------------------

TEST(QXUniUtilsDisplay, ControlCharsAndSpaces)
{
    std::u16string s = u"a\tb";
    U::WSubstituteControlCharsB(s, 3, false, false, false);
    EXPECT_EQ(s, u"a\tb");
    // Tabs stay unless their flag is set. The buffer function shows one as a circle, the string
    // function below as U+00BB.
    U::WSubstituteControlCharsB(s, 3, false, false, true);
    EXPECT_EQ(s, u"a\u25cbb");
    s = u"a\tb";
    WSubstituteControlChars(s, false, false, true);
    EXPECT_EQ(s, u"a\u00bbb");

    // The s suffix keeps the NUL in the string; without it the literal would end there.
    s = u" \u00a0\x01\0\x1f"s;
    WSubstituteControlChars(s, true, false, false);
    EXPECT_EQ(s, u"\u00b7\u00a6\u263a\u25ab\u25bc");

    s = u"\u007f\u0080\u00e1\u00e6\u00f8\u00f9\u00fa\u00ff\u0100\t";
    // The second flag also gives glyphs to units from U+007F on, but U+00FF and U+0100 stay. The
    // tab is shown although its own flag is off.
    WSubstituteControlChars(s, false, true, false);
    EXPECT_EQ(s, u"\u2302\u00c7\u03b2\u03bc\u25cb\u25cf\u2219\u00ff\u0100\u25cb");

    s = u"\u0085x\u009f\u00a0";
    // With no flag set, the control units U+0085 and U+009F turn into plain spaces, while the
    // no-break space stays.
    WSubstituteControlChars(s, false, false, false);
    EXPECT_EQ(s, u" x \u00a0");

    s = u"\x01\x01"; // only the first len units are text
    U::WSubstituteControlCharsB(s, 1, false, false, false);
    EXPECT_EQ(s, u"\u263a\x01");
}

// A long text is passed over a block at a time where nothing in the block changes: every
// character, at every place of a block, comes out as it does alone.
TEST(QXUniUtilsDisplay, ALongTextChangesAsEachOfItsCharactersAlone)
{
    // The four bits of mode are the three flags and the choice of function, which makes 16
    // combinations.
    for (int mode = 0; mode < 16; ++mode) {
        const bool spaces = mode & 1, ascii = mode & 2, tabs = mode & 4, buffer = mode & 8;
        SCOPED_TRACE(mode);
        auto substitute = [&](std::u16string& s) {
            if (buffer)
                U::WSubstituteControlCharsB(s, static_cast<int>(s.size()), spaces, ascii, tabs);
            else
                WSubstituteControlChars(s, spaces, ascii, tabs);
        };
        // Every character once, shifted so that each lands on every place of a block.
        for (int shift = 0; shift < 17; ++shift) {
            std::u16string all(static_cast<std::size_t>(shift), u'a');
            // The counter must be an int: a char16_t would wrap to 0 after U+FFFF and the loop
            // would not end.
            for (int c = 0; c < 0x10000; ++c)
                all += static_cast<char16_t>(c);
            std::u16string alone = all;
            for (char16_t& c : alone) {
                // A string of one unit is too short for a block, so this gives the result to
                // compare with.
                std::u16string one(1, c);
                substitute(one);
                c = one[0];
            }
            substitute(all);
            ASSERT_EQ(all, alone);
        }
    }
}

// Makes units that each hold one byte value, the form the code page functions take. A list can
// hold 0 in any place, where a plain literal would end.
std::u16string Bytes(std::initializer_list<int> values)
{
    std::u16string s;
    for (int v : values)
        s.push_back(static_cast<char16_t>(v));
    return s;
}

TEST(QXUniUtilsDisplay, ByteValuesThrough1252)
{
    std::u16string s = Bytes({128, 129, 141, 143, 144, 157, 0, 127, 0xE9, 'a', 10, 13});
    WSubstituteControlChars1252(s, false);
    // In order: 128 is the euro sign, the next five values have no character in this page and show
    // as ".", and so do 0, 127 and, without the flag, the line breaks.
    EXPECT_EQ(s, u"\u20ac.....\x2e.\u00e9a..");
    s = Bytes({10, 13, 12, 9});
    WSubstituteControlChars1252(s, true);
    EXPECT_EQ(s, u"\u00ac\u00a4\u00b6\u25cb");
}

TEST(QXUniUtilsDisplay, ByteValuesThroughACodePage)
{
    std::u16string s = Bytes({0, 26, 1, 'a', 128, 129, 0xE9});
    WSubstituteControlCharsCP(s, false, 1252);
    // Unlike the function for 1252 alone, this one shows 0 as a small square. With code page 0
    // further down it is "." again.
    EXPECT_EQ(s, u"\u25ab.\u263aa\u20ac.\u00e9");

    s = Bytes({0, 0xC0, 10});
    WSubstituteControlCharsCP(s, true, 1251);
    EXPECT_EQ(s, u"\u25ab\u0410\u00ac");

    s = Bytes({0});
    WSubstituteControlCharsCP(s, false, 0);
    EXPECT_EQ(s, u".");

    // Each byte on its own: a lead byte of Shift-JIS shows as "." and never pairs
    // with the value after it.
    s = Bytes({0x81, 0xB1, 0x82, 'A', 0xDF});
    // 0xB1 and 0xDF are half-width katakana of one byte in this page, so they have a glyph of
    // their own.
    WSubstituteControlCharsCP(s, false, 932);
    EXPECT_EQ(s, u".\uff71.A\uff9f");
}

TEST(QXUniUtilsDisplay, WhiteSpaceAndCharReplacement)
{
    std::u16string s = u"a\tb c\u3000d\u2028e\u0085\u00a0f\r";
    // The text has 13 units and the length is 12, so the "\r" at the end lies outside. The tab is
    // inside but is not replaced.
    U::WSubstituteWhiteSpace(s, 12, u'_');
    EXPECT_EQ(s, u"a\tb_c_d_e__f\r");

    s = u"--a-";
    // Stops at the first other char, so the last "-" is left for WReplaceChar, which has no such
    // stop.
    WReplaceLeadingChar(s, u'-', u'+');
    EXPECT_EQ(s, u"++a-");
    WReplaceChar(s, u'-', u'=');
    EXPECT_EQ(s, u"++a=");
}

// --- small helpers ------------------------------------------------------------

TEST(QXUniUtilsHelpers, TrimmingAndZeroWidthSpaces)
{
    bool changed = false;
    EXPECT_EQ(U::WRemoveTrailing(u"ab\t\u00a0\r", changed), u"ab");
    EXPECT_TRUE(changed);
    EXPECT_EQ(U::WRemoveTrailing(u"ab", changed), u"ab");
    EXPECT_FALSE(changed);
    // A NUL at the end is trimmed like white space, and a text made of nothing else becomes empty.
    EXPECT_EQ(U::WRemoveTrailing(u" \u0000"s, changed), u"");

    // A NUL inside the text is text: what follows it is kept.
    EXPECT_EQ(U::WRemoveZeroWidthSpaces(u"a\u200bb\0c\ufeff\u200c\u200d"s, changed), u"ab\0c"s);
    EXPECT_TRUE(changed);
    EXPECT_EQ(U::WRemoveZeroWidthSpaces(u"abc", changed), u"abc");
    EXPECT_FALSE(changed);
}

TEST(QXUniUtilsHelpers, ClassesOfStrings)
{
    // Just the first units up to the count are looked at, so U+0100 in fourth place matters with 4
    // and not with 3.
    EXPECT_TRUE(U::IsAnsi(u"ab\u00ff\u0100", 3));
    EXPECT_FALSE(U::IsAnsi(u"ab\u00ff\u0100", 4));
    EXPECT_TRUE(U::IsStringAnsi(u""));
    EXPECT_TRUE(U::IsStringAnsi(u"a \u00ff"));
    // A tab is refused although its value is small, while a space and U+00FF pass.
    EXPECT_FALSE(U::IsStringAnsi(u"a\tb"));
    EXPECT_FALSE(U::IsStringAnsi(u"\u0100"));
    // One fitting char anywhere is enough. A tab counts as one, the accented letter does not.
    EXPECT_TRUE(U::IsAlphaNumeric(u"--x--"));
    EXPECT_TRUE(U::IsAlphaNumeric(u"\t"));
    EXPECT_FALSE(U::IsAlphaNumeric(u"\u00e9-!"));
}

TEST(QXUniUtilsHelpers, CopyingAndLengths)
{
    // The start is 1-based, and the count is cut to what is there: from 5 on, "ef" is left of ten.
    EXPECT_EQ(U::WBCopy(u"abcdef", 5, 10), u"ef");
    EXPECT_EQ(U::WBCopy(u"abc", 4, 1), u"");
    EXPECT_EQ(U::WBCopy(u"abc", 3, 1), u"c");
    std::u16string s = u"abcdef";
    // The number is how many units stay: 4 leaves "abcd". Zero does not empty the string, and a
    // number past the end changes nothing. WSetLength treats zero the same way.
    U::StrRemoveRight(s, 0);
    EXPECT_EQ(s, u"abcdef");
    U::StrRemoveRight(s, 9);
    EXPECT_EQ(s, u"abcdef");
    U::StrRemoveRight(s, 4);
    EXPECT_EQ(s, u"abcd");
    WSetLength(s, 0);
    EXPECT_EQ(s, u"abcd");
    WSetLength(s, 2);
    EXPECT_EQ(s, u"ab");

    std::u16string buf = u"abcdef";
    U::FillWideChar(buf.data() + 1, 2, u'x');
    EXPECT_EQ(buf, u"axxdef");
    // Source first, then target. The target begins inside the source, so a plain copy from the
    // front would read units it had already overwritten and end in "axaxax".
    U::WMove(buf.data(), buf.data() + 2, 4); // overlapping
    EXPECT_EQ(buf, u"axaxxd");
    WMoveChars(buf.data() + 2, buf.data(), 3);
    EXPECT_EQ(buf, u"axxxxd");
}

// The hex view's character column (code page 0) shows a glyph per byte in the legacy page of
// the user's language, also under a UTF-8 locale, where the system page has no glyph for a
// byte alone.
TEST(QXUniUtilsDisplay, TheCharacterColumnShowsTheLegacyPageOfTheLanguage)
{
    struct Case {
        const char* locale;
        std::u16string shown;
    };
    // 0xE9, 0x80 and 0xFF are read through the Western page for the first and last locale and
    // through the Cyrillic one for Russian. "A" is the same in both, and 0 shows as ".".
    const Case cases[] = {
        {"C.UTF-8", u"\u00E9\u20AC\u00FFA."},
        {"ru_RU.UTF-8", u"\u0439\u0402\u044FA."},
        {"C", u"\u00E9\u20AC\u00FFA."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // A named object, so that it lives until the substitution in this round is done.
        const zelvo::test::CodePageLocale locale(c.locale);
        std::u16string bytes = {0xE9, 0x80, 0xFF, u'A', 0};
        WSubstituteControlCharsCP(bytes, false, 0);
        EXPECT_EQ(bytes, c.shown);
    }
}

} // namespace
