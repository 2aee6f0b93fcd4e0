#include "textbuf/CompactArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ints = zelvo::CompactArray<int>;

std::vector<int> Of(const Ints& a)
{
    return std::vector<int>(a.begin(), a.end());
}

TEST(CompactArray, EmptyHoldsNothingAndEditsKeepOrder)
{
    Ints a;
    EXPECT_EQ(8u, sizeof a);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(nullptr, a.data());
    for (int i = 0; i < 10; ++i)
        a.push_back(i);
    a.insert(a.begin() + 2, 100);
    a.erase(a.begin() + 5, a.begin() + 8);
    a.erase(a.begin());
    EXPECT_EQ((std::vector<int>{1, 100, 2, 3, 7, 8, 9}), Of(a));
    a.push_back(a[1]); // an element of the array itself
    a.pop_back();
    a.resize(9, -1);
    EXPECT_EQ((std::vector<int>{1, 100, 2, 3, 7, 8, 9, -1, -1}), Of(a));
    a.resize(2);
    EXPECT_EQ((std::vector<int>{1, 100}), Of(a));
    a.erase(a.begin(), a.end());
    EXPECT_EQ(0u, a.capacity()) << "emptied arrays release their block";
    a = {4, 5};
    a.clear();
    EXPECT_EQ(nullptr, a.data());
}

TEST(CompactArray, CopiesAreDeepAndMovesTakeTheBlock)
{
    Ints a = {1, 2, 3};
    Ints b = a;
    b[0] = 9;
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Of(a));
    b = b; // self-assignment keeps the items
    EXPECT_EQ((std::vector<int>{9, 2, 3}), Of(b));
    Ints c = std::move(b);
    EXPECT_TRUE(b.empty());
    EXPECT_EQ((std::vector<int>{9, 2, 3}), Of(c));
    EXPECT_EQ(a, (Ints{1, 2, 3}));
    EXPECT_NE(a, c);
}

TEST(CompactArray, DoublesAsAUtf16String)
{
    zelvo::CompactArray<char16_t> s = u"({[";
    EXPECT_EQ(u"({[", std::u16string_view(s));
    s = std::u16string(u"<>");
    EXPECT_EQ(u"<>", s.str());
    EXPECT_EQ(s, u"<>");
    s = u"";
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(u"", std::u16string_view(s));
}

} // namespace
