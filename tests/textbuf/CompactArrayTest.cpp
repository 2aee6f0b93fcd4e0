/*
 * Checks CompactArray against known results and against std::vector. The fixed cases pin the
 * handle size, the null data() of an empty array, deep copies, moves and the UTF-16 string use. A
 * seeded run then applies the same edits to an array and a vector and compares them after each
 * step, for int and char16_t. The last test reads the heap counter to show that very short arrays
 * allocate nothing.
 */
#include "textbuf/CompactArray.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <random>
#include <string>
#include <utility>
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
    // From 0..9 this gives 0 1 100 2 3 4 5 6 7 8 9; erasing indices 5 to 7 drops 4 5 6, and
    // erasing the front drops 0.
    a.insert(a.begin() + 2, 100);
    a.erase(a.begin() + 5, a.begin() + 8);
    a.erase(a.begin());
    EXPECT_EQ((std::vector<int>{1, 100, 2, 3, 7, 8, 9}), Of(a));
    // The argument refers into the array's own storage, so push_back must still have the value if
    // it moves the items to grow.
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
    // The parentheses keep the commas of the braced list from splitting the macro's arguments.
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

// A seeded sequence of edits on an array and on a vector beside it: both hold the same after
// every step, small arrays (in the handle) and large (in a block) and across the change
// between them, elements of the array itself inserted, copies, moves and self-assignment.
template <class T> void ExpectEditsAsAVectorMakesThem(unsigned seed)
{
    std::mt19937 random(seed);
    zelvo::CompactArray<T> a;
    std::vector<T> model;
    // The result runs from 0 to n inclusive, so an index needs size() - 1, which would wrap on an
    // empty model; hence the empty checks before such calls.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % (n + 1)); };
    for (int step = 0; step < 4000; ++step) {
        // Values lie in 1..1000, so they fit char16_t as well as int.
        const T v = static_cast<T>(random() % 1000 + 1);
        switch (random() % 10) {
        case 0:
        case 1:
            a.push_back(v);
            model.push_back(v);
            break;
        case 2:
            if (!model.empty()) {
                const std::size_t i = pick(model.size() - 1);
                a.push_back(a[i]);
                model.push_back(model[i]);
            }
            break;
        case 3: {
            const std::size_t at = pick(model.size());
            // The value is copied out before either insert, so array and model receive the same
            // item.
            const T own = model.empty() ? v : a[pick(model.size() - 1)];
            a.insert(a.begin() + at, own);
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), own);
            break;
        }
        case 4:
            if (!model.empty()) {
                const std::size_t from = pick(model.size() - 1);
                // At most three items go and the range may be empty: with 5 items and from 4, to
                // is 4 or 5.
                const std::size_t to = from + pick(std::min<std::size_t>(model.size() - from, 3));
                a.erase(a.begin() + from, a.begin() + to);
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(from),
                            model.begin() + static_cast<std::ptrdiff_t>(to));
            }
            break;
        case 5:
            if (!model.empty()) {
                a.pop_back();
                model.pop_back();
            }
            break;
        case 6: {
            const std::size_t n = pick(6);
            a.resize(n, v);
            model.resize(n, v);
            break;
        }
        case 7: {
            // The items travel through copy and moved and come back to a, so the model needs no
            // change.
            zelvo::CompactArray<T> copy = a;
            a = copy; // a copy of its own, then itself
            a = a;
            zelvo::CompactArray<T> moved = std::move(copy);
            EXPECT_TRUE(copy.empty());
            a = std::move(moved);
            break;
        }
        case 8:
            if (random() % 4 == 0) {
                a.clear();
                model.clear();
            }
            break;
        default: {
            std::vector<T> items(pick(5), v);
            a = zelvo::CompactArray<T>();
            for (const T& t : items)
                a.push_back(t);
            model = items;
            break;
        }
        }
        // A failed ASSERT leaves only this helper; the caller goes on with the next type or seed.
        ASSERT_EQ(model, std::vector<T>(a.begin(), a.end())) << "step " << step;
        ASSERT_EQ(model.empty(), a.data() == nullptr) << "step " << step;
    }
}

TEST(CompactArray, EditsKeepTheItemsAVectorWouldHoldSmallAndLarge)
{
    for (unsigned seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        ExpectEditsAsAVectorMakesThem<int>(seed);
        ExpectEditsAsAVectorMakesThem<char16_t>(seed);
    }
}

// The one fold id an end row lists, and a string of up to three units, take no heap block.
TEST(CompactArray, AFewItemsTakeNoHeapBlock)
{
    // Both vectors are sized before the counter is read, so their own storage does not count.
    std::vector<Ints> ids(10000);
    std::vector<zelvo::CompactArray<char16_t>> strings(10000);
    const std::size_t before = mallinfo2().uordblks;
    for (Ints& a : ids)
        a.push_back(7);
    for (auto& s : strings)
        s = u"({[";
    // A block for each of the 20000 arrays would exceed this bound many times over.
    EXPECT_LT(mallinfo2().uordblks - before, 1000u);
    EXPECT_EQ((std::vector<int>{7}), Of(ids.back()));
    EXPECT_EQ(u"({[", std::u16string_view(strings.back()));
    // A fourth unit no longer fits in the handle, so the three already there must survive the move
    // to a block.
    strings.back().push_back(u'<');
    EXPECT_EQ(u"({[<", std::u16string_view(strings.back()));
}

} // namespace
