// The expression object of searches: offsets from 1, matching again, the matched part of the
// subject, matches cut short at its end, replacements with groups, and errors as exceptions.
#include "search/RegExSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zelvo::RegExError;
using zelvo::RegExSearch;

TEST(RegExSearch, MatchesCountFromOneAndGoOnAfterTheLastMatch)
{
    RegExSearch re({.caseless = true, .multiline = true});
    re.SetPattern(u"^a\\w");
    re.SetSubject(u"Ab x\r\nac\r\naD");
    std::vector<std::u16string> found;
    std::vector<int> offsets;
    for (bool m = re.Match(); m; m = re.MatchAgain()) {
        found.push_back(re.MatchedText());
        offsets.push_back(re.MatchedOffset());
    }
    EXPECT_EQ(found, (std::vector<std::u16string>{u"Ab", u"ac", u"aD"}));
    EXPECT_EQ(offsets, (std::vector<int>{1, 7, 11}));
    // From a start, and only as far as the stop.
    re.SetStart(2);
    re.SetStop(9);
    ASSERT_TRUE(re.Match());
    EXPECT_EQ(re.MatchedOffset(), 7);
    EXPECT_FALSE(re.MatchAgain());
    // Case follows the option, which compiles the pattern anew.
    re.SetCaseless(false);
    re.SetPattern(u"a\\w");
    re.SetSubject(u"Ab ab");
    ASSERT_TRUE(re.Match());
    EXPECT_EQ(re.MatchedOffset(), 4);
    // An empty match is not found twice at the same place.
    re.SetPattern(u"x*");
    re.SetSubject(u"ab");
    int empties = 0;
    for (bool m = re.Match(); m && empties < 10; m = re.MatchAgain())
        ++empties;
    EXPECT_EQ(empties, 3);
}

// A subject lent where it lies is matched in place; a pattern of the same length that differs
// in one character is compiled anew; an owned subject is a copy of its own.
TEST(RegExSearch, ALentSubjectIsMatchedWhereItLies)
{
    RegExSearch re;
    std::u16string row = u"ab ac ab";
    re.SetPattern(u"ac");
    re.SetSubjectView(row);
    ASSERT_TRUE(re.Match());
    EXPECT_EQ(re.MatchedOffset(), 4);
    EXPECT_EQ(re.MatchedView().data(), row.data() + 3) << "no copy";
    re.SetPattern(u"ab");
    re.SetStart(2);
    ASSERT_TRUE(re.Match());
    EXPECT_EQ(re.MatchedOffset(), 7);
    row[6] = u'x';
    re.SetSubjectView(row);
    re.SetStart(2);
    EXPECT_FALSE(re.Match()) << "the row as it is now";
    re.SetSubjectView({});
    EXPECT_FALSE(re.Match()) << "an empty subject";
    re.SetSubject(row);
    row.assign(u"zz");
    re.SetStart(1);
    ASSERT_TRUE(re.Match());
    EXPECT_EQ(re.MatchedOffset(), 1);
    EXPECT_EQ(re.Subject(), u"ab ac xb");
}

TEST(RegExSearch, ARowLentForOneQuestionIsLetGoWithTheAnswer)
{
    RegExSearch re;
    re.SetSubject(u"kept before");
    const std::u16string row = u"x = value1; value2";
    const int length = static_cast<int>(row.size());
    std::u16string found = u"old";
    int position = 0;
    re.FindInLentRow(u"value\\d", row, 6, length, found, position);
    EXPECT_EQ(position, 13);
    EXPECT_EQ(found, u"value2");
    EXPECT_EQ(re.Subject(), u"");
    EXPECT_FALSE(re.MatchAgain());

    re.FindInLentRow(u"value\\d", row, 1, 5, found, position);
    EXPECT_EQ(position, -1) << "the match would end past the stop";
    EXPECT_EQ(found, u"");

    found = u"old";
    EXPECT_THROW(re.FindInLentRow(u"a(b", row, 1, length, found, position), RegExError);
    EXPECT_EQ(position, -1);
    EXPECT_EQ(found, u"");
    EXPECT_EQ(re.Subject(), u"") << "let go on the error too";
}

TEST(RegExSearch, AMatchCutShortByTheEndIsReportedWhenAskedFor)
{
    RegExSearch re;
    re.SetPattern(u"begin.*?end");
    re.SetSubject(u"xx begin and");
    EXPECT_FALSE(re.Match());
    EXPECT_FALSE(re.Partial());
    re.SetPartialAtEnd(true);
    EXPECT_FALSE(re.Match());
    EXPECT_TRUE(re.Partial());
    EXPECT_EQ(re.PartialOffset(), 4);
    re.SetSubject(u"xx begin and end");
    ASSERT_TRUE(re.Match());
    EXPECT_EQ(re.MatchedText(), u"begin and end");
}

TEST(RegExSearch, ReplacementsFillInGroups)
{
    RegExSearch re;
    re.SetPattern(u"(\\w+)=(\\d+)");
    re.SetReplacement(u"$2:${1}!");
    re.SetSubject(u"a x=42 y=7");
    ASSERT_TRUE(re.Match());
    EXPECT_EQ(re.ComputeReplacement(), u"42:x!");
    ASSERT_TRUE(re.MatchAgain());
    EXPECT_EQ(re.ComputeReplacement(), u"7:y!");
    re.SetReplacement(u"$9");
    EXPECT_THROW(re.ComputeReplacement(), RegExError);
}

TEST(RegExSearch, FaultsAndRunawayPatternsThrowTheEnginesText)
{
    RegExSearch re;
    re.SetPattern(u"a(b");
    re.SetSubject(u"ab");
    try {
        re.Match();
        ADD_FAILURE() << "no error";
    } catch (const RegExError& e) {
        EXPECT_NE(e.Text().find(u"missing closing parenthesis"), std::u16string::npos);
    }
    re.SetPattern(u"(a+)+$");
    re.SetSubject(std::u16string(40, u'a') + u"b");
    EXPECT_THROW(re.Match(), RegExError);
    // A lone surrogate in the subject does not make the search fail.
    re.SetPattern(u"b");
    re.SetSubject(std::u16string(u"a\xD800") + u"b");
    ASSERT_TRUE(re.Match());
    EXPECT_EQ(re.MatchedOffset(), 3);
}

} // namespace
