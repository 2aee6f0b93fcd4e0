/*
 * Checks the string hash on its own, then the list that answers IndexOf, PIndexOf and IndexOfName
 * without regard to ASCII case unless told otherwise. Missing strings give -1, and among equal
 * ones the last added wins. The list tests interleave lookups with edits, because an answer must
 * match the items as they stand at that moment. A stamp read from the list tells whether its items
 * changed.
 */
#include "textbuf/HashedStringList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>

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
    hash.Add(u"begin", 7); // case-insensitive lists store their keys lower-cased
    hash.Add(u"\u00e4rger", 8);
    // Passing this buffer with length 5 must match "begin" although an X follows, so the length
    // ends the probe and not a terminator.
    const std::u16string row = u"BEGINX";
    struct Case {
        std::u16string_view probe;
        int len;
        bool bCase;
        int32_t expected;
    } cases[] = {
        {row, 5, false, 7},           {row, 6, false, -1},    {u"Begin", 5, false, 7},
        {u"Begin", 5, true, -1},      {u"begin", 5, true, 7}, {u"\u00c4rger", 5, false, -1},
        {u"\u00e4RGER", 5, false, 8}, {u"", 0, false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hash.PValueOf(c.probe.data(), c.len, c.bCase), c.expected)
            << std::string(c.probe.begin(), c.probe.end()) << " len " << c.len << " case " << c.bCase;
}

TEST(TStringHash, LongChainClearsWithoutDeepRecursion)
{
    TStringHash hash(1);
    // Equal keys share one chain, here a million entries long; clearing it with one nested call
    // per entry could exhaust the stack.
    for (int i = 0; i < 1'000'000; ++i)
        hash.Add(u"k", i);
    EXPECT_EQ(hash.ValueOf(u"k"), 999'999);
    hash.Clear();
    EXPECT_EQ(hash.ValueOf(u"k"), -1);
}

TEST(THashedStringList, LookupsFollowEveryChange)
{
    THashedStringList list;
    EXPECT_EQ(list.IndexOf(u"x"), -1);
    EXPECT_EQ(list.PIndexOf(u"x", 1), -1);
    list.Add(u"Begin");
    list.Add(u"end");
    const std::u16string row = u"BEGINX";
    EXPECT_EQ(list.PIndexOf(row.data(), 5), 0);
    EXPECT_EQ(list.PIndexOf(row.data(), 6), -1);
    EXPECT_EQ(list.IndexOf(u"begin"), 0);
    EXPECT_EQ(list.IndexOf(u"END"), 1);

    list.Add(u"added after a lookup");
    EXPECT_EQ(list.IndexOf(u"Added After A Lookup"), 2);
    // Deleting item 0 shifts the rest down, so "end" moves from index 1 to 0.
    list.Delete(0);
    EXPECT_EQ(list.IndexOf(u"end"), 0);
    list.Put(0, u"other");
    EXPECT_EQ(list.IndexOf(u"end"), -1);
    list.BeginUpdate();
    list.Add(u"in a batch");
    EXPECT_EQ(list.IndexOf(u"in a batch"), 2); // found inside the update bracket too
    list.EndUpdate();
    list.Clear();
    EXPECT_EQ(list.IndexOf(u"other"), -1);

    // Set while the list is empty, so both lookups below concern an item added under exact
    // matching.
    list.FCaseSensitive = true;
    list.Add(u"Begin");
    EXPECT_EQ(list.IndexOf(u"begin"), -1);
    EXPECT_EQ(list.PIndexOf(u"Begin", 5), 0);
}

// Whatever changes the items gives the list a stamp no list had before; reading leaves it.
TEST(THashedStringList, EveryChangeGivesAStampNoListHadBefore)
{
    THashedStringList list, other;
    EXPECT_EQ(list.ChangeStamp(), 0U);
    // Order matters: each change works on the items the previous ones left. By "sort" they are
    // already a, c, and the stamp must still be new.
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"add", [&] { list.Add(u"b"); }},
        {"insert", [&] { list.Insert(0, u"a"); }},
        {"put", [&] { list.Put(1, u"c"); }},
        {"exchange", [&] { list.Exchange(0, 1); }},
        {"move", [&] { list.Move(0, 1); }},
        {"sort", [&] { list.Sort(); }},
        {"delete", [&] { list.Delete(0); }},
        {"the whole text", [&] { list.SetTextStr(u"x\ny"); }},
        {"within an update",
         [&] {
             list.BeginUpdate();
             list.Add(u"z");
             list.EndUpdate();
         }},
        {"clear", [&] { list.Clear(); }},
    };
    // Holds the stamps of both lists, starting with the 0 of an unchanged one, so a repeat from
    // either makes insert report false.
    std::set<std::uint64_t> seen{0};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_TRUE(seen.insert(list.ChangeStamp()).second);
        other.Add(u"b"); // a second list changed in turn
        EXPECT_TRUE(seen.insert(other.ChangeStamp()).second);
    }
    const std::uint64_t stamp = list.ChangeStamp();
    list.IndexOf(u"x");
    list.Count();
    EXPECT_EQ(list.ChangeStamp(), stamp);
}

TEST(THashedStringList, DuplicatesAnswerWithTheHighestIndex)
{
    THashedStringList list;
    list.FDuplicates = dupAccept;
    for (auto s : {u"a", u"b", u"a"})
        list.Add(s);
    EXPECT_EQ(list.IndexOf(u"a"), 2);
}

TEST(THashedStringList, NamesAreTheTextBeforeTheSeparator)
{
    THashedStringList list;
    // "KEY=2" at index 3 wins over "Key=1" at 0, and "other=x=y" is named by the text before its
    // first separator.
    for (auto s : {u"Key=1", u"plain", u"other=x=y", u"KEY=2"})
        list.Add(s);
    EXPECT_EQ(list.IndexOfName(u"key"), 3);
    EXPECT_EQ(list.IndexOfName(u"OTHER"), 2);
    EXPECT_EQ(list.IndexOfName(u"plain"), -1);
    list.NameValueSeparator = u':';
    list.Add(u"colon:v");
    EXPECT_EQ(list.IndexOfName(u"colon"), 4);
}

} // namespace
