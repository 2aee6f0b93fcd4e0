#include "textbuf/HashedStringList.h"

#include <gtest/gtest.h>

namespace {

TEST(TStringHash, LaterEqualKeysAnswerFirst)
{
    TStringHash hash;
    hash.Add(u"a", 0);
    hash.Add(u"b", 1);
    hash.Add(u"a", 2);
    EXPECT_EQ(hash.ValueOf(u"a"), 2);
    EXPECT_EQ(hash.ValueOf(u"b"), 1);
    EXPECT_EQ(hash.ValueOf(u"c"), -1);
    hash.Clear();
    EXPECT_EQ(hash.ValueOf(u"a"), -1);
}

TEST(TStringHash, PValueOfCountsOnlyLenCharsAndFoldsAsciiCase)
{
    TStringHash hash;
    hash.Add(u"begin", 7);  // case-insensitive lists store their keys lower-cased
    hash.Add(u"\u00e4rger", 8);
    const std::u16string row = u"BEGINX";
    struct Case {
        std::u16string_view probe;
        int len;
        bool bCase;
        int32_t expected;
    } cases[] = {
        {row, 5, false, 7},        {row, 6, false, -1},      {u"Begin", 5, false, 7},
        {u"Begin", 5, true, -1},   {u"begin", 5, true, 7},   {u"\u00c4rger", 5, false, -1},
        {u"\u00e4RGER", 5, false, 8}, {u"", 0, false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hash.PValueOf(c.probe.data(), c.len, c.bCase), c.expected)
            << std::string(c.probe.begin(), c.probe.end()) << " len " << c.len << " case " << c.bCase;
}

TEST(TStringHash, LongChainClearsWithoutDeepRecursion)
{
    TStringHash hash(1);
    for (int i = 0; i < 1'000'000; ++i)
        hash.Add(u"k", i);
    EXPECT_EQ(hash.ValueOf(u"k"), 999'999);
    hash.Clear();
    EXPECT_EQ(hash.ValueOf(u"k"), -1);
}

} // namespace
