// The sorting engine on plain rows (keys, numbers, switches, order, recursion depth) and the
// advanced sort in a real editor (nested keys, duplicate handling, range, undo).
#include "MessageDriver.h"

#include "commands/AdvancedSort.h"
#include "commands/SuperSort.h"
#include "editor/QXMemo.h"
#include "platform/Utf8.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using zelvo::fuzz::MessageDriver;
using zelvo::fuzz::Narrow;

using zelvo::test::Wide;

// Rows of text, each carrying the index it started at.
class Rows : public SortableRows {
public:
    explicit Rows(const std::vector<std::string>& texts)
    {
        for (const std::string& t : texts)
            rows.push_back({Wide(t), static_cast<int>(rows.size())});
    }
    int Count() const override { return static_cast<int>(rows.size()); }
    std::u16string Text(int Row) const override { return rows[static_cast<size_t>(Row)].first; }
    void Swap(int A, int B) override
    {
        std::swap(rows[static_cast<size_t>(A)], rows[static_cast<size_t>(B)]);
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto& r : rows)
            out.push_back(Narrow(r.first));
        return out;
    }
    std::vector<std::pair<std::u16string, int>> rows;
};

using Strings = std::vector<std::string>;

// Every row of R sorted by Sort, by number or by text (blanks aside), either way.
void SortWhole(TSuperSort& Sort, Rows& R, bool Numeric, bool Descending)
{
    TSuperSortOptionSet options{TSuperSortOptions::srtIgnoreBlank};
    if (Numeric)
        options.Include(TSuperSortOptions::srtEvalNumeric);
    if (Descending)
        options.Include(TSuperSortOptions::srtDescending);
    Sort.FStartAtLine = 0;
    Sort.FEndAtLine = R.Count() - 1;
    Sort.SortStrings(R, {}, options);
}

Strings Sorted(const Strings& in, TSuperSortOptionSet options,
               const std::vector<std::u16string>& switches = {}, int first = 0, int last = -2)
{
    Rows rows(in);
    TSuperSort sort;
    sort.FStartAtLine = first;
    sort.FEndAtLine = last == -2 ? rows.Count() - 1 : last;
    sort.SortStrings(rows, switches, options);
    return rows.Texts();
}

TEST(SuperSort, OrdersByTextOrNumber)
{
    using O = TSuperSortOptions;
    const struct {
        Strings in;
        TSuperSortOptionSet options;
        Strings out;
    } cases[] = {
        {{"file10", "file9", "File1"}, {}, {"File1", "file9", "file10"}},
        {{"file10", "file9", "File1"}, {O::srtDescending}, {"file10", "file9", "File1"}},
        {{"10 apples", "9 pears", "x"}, {O::srtEvalNumeric}, {"x", "9 pears", "10 apples"}},
        {{"10", "9", "100", ""}, {O::srtEvalNumeric, O::srtIgnoreBlank}, {"", "9", "10", "100"}},
        {{"b", "  a", "c"}, {O::srtIgnoreBlank}, {"  a", "b", "c"}},
        {{"a007", "a7b", "a08"}, {}, {"a007", "a7b", "a08"}},
        {{"only"}, {}, {"only"}},
        {{}, {}, {}},
        // Rows of equal keys keep their order either way.
        {{"5 b", "3 x", "5 a", "5.0 c"}, {O::srtEvalNumeric}, {"3 x", "5 b", "5 a", "5.0 c"}},
        {{"5 b", "3 x", "5 a", "5.0 c"},
         {O::srtEvalNumeric, O::srtDescending},
         {"5 b", "5 a", "5.0 c", "3 x"}},
        {{"b2", "B2", "a", "b02"}, {}, {"a", "b2", "B2", "b02"}},
        {{"b2", "B2", "a", "b02"}, {O::srtDescending}, {"b2", "B2", "b02", "a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sorted(c.in, c.options), c.out) << ::testing::PrintToString(c.in);
    // The range alone moves.
    EXPECT_EQ(Sorted({"z", "c", "b", "a", "0"}, {}, {}, 1, 3), (Strings{"z", "a", "b", "c", "0"}));
    EXPECT_EQ(Sorted({"b", "a"}, {}, {}, 1, 1), (Strings{"b", "a"}));
}

TEST(SuperSort, ReadsNumbersWithEitherSeparator)
{
    const struct {
        const char16_t* line;
        double value;
    } cases[] = {
        {u"1,234.5", 1234.5},
        {u"1.234,5", 1234.5},
        {u"-5", -5},
        {u"5-3", 5},
        {u"abc", 0},
        {u"  42 x", 42},
        {u"+7", 7},
        {u"1 2", 1},
        {u",", 0},
        {u"\t3", 3},
        {u"1.2.3", 12.3},
        {u"-", 0},
        {u"", 0},
    };
    TSuperSort sort;
    sort.Prepare({}, {TSuperSortOptions::srtEvalNumeric});
    for (const auto& c : cases)
        EXPECT_EQ(sort.GetNumericValue(c.line), c.value) << Narrow(c.line);
    // A column key starts the number at its first column.
    sort.Prepare({u"-k 4,6"}, {TSuperSortOptions::srtEvalNumeric});
    EXPECT_EQ(sort.GetNumericValue(u"ab 12"), 12);
}

// A number is read as the library reads its digits, to the last bit (the sign of a zero too),
// short or long, with the point anywhere or nowhere.
TEST(SuperSort, ReadsNumbersToTheLastBitAsTheLibraryDoes)
{
    std::mt19937 random(9);
    TSuperSort sort;
    for (int round = 0; round < 20000; ++round) {
        std::string digits;
        for (int k = 1 + static_cast<int>(random() % 20); k > 0; --k)
            digits += static_cast<char>('0' + random() % 10);
        if (random() % 4 != 0)
            digits.insert(random() % (digits.size() + 1), ".");
        if (round % 3 == 0)
            digits.insert(0, "-");
        double expected = 0;
        const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), expected);
        if (read.ec != std::errc() || read.ptr != digits.data() + digits.size())
            expected = 0;
        const double got = sort.GetNumericValue(Wide(digits + " tail"));
        ASSERT_EQ(got, expected) << digits;
        ASSERT_EQ(std::signbit(got), std::signbit(expected)) << digits;
    }
}

TEST(SuperSort, TakesColumnAndFieldKeys)
{
    const struct {
        std::vector<std::u16string> switches;
        const char16_t* line;
        const char16_t* key;
    } cases[] = {
        {{u"-k 3,5"}, u"abcdefg", u"cde"},     {{u"-k 3,5"}, u"ab", u""},
        {{u"-K 0 , 2"}, u"abc", u"ab"},        {{u"-k 5,6"}, u"\tx", u"x"},
        {{u"-d;", u"-f 1"}, u"a;b;c", u"b"},   {{u"-d;", u"-f 0"}, u"a;b;c", u"a"},
        {{u"-d;", u"-f 1"}, u"abc", u""},      {{u"-d;", u"-f 2"}, u"a;b;", u""},
        {{u"-f 1"}, u"one two three", u"two"}, {{u"-d;", u"-f 1", u"-k 1,1"}, u"a;b", u"a"},
        {{u"-x whatever"}, u"line", u"line"},
    };
    for (const auto& c : cases) {
        TSuperSort sort;
        sort.FTabSize = 4;
        sort.Prepare(c.switches, {});
        EXPECT_EQ(Narrow(sort.GetKey(c.line)), Narrow(c.key)) << Narrow(c.line);
    }
}

TEST(SuperSort, AnInvalidSwitchStopsBeforeAnyRowMoves)
{
    const struct {
        std::u16string sw;
        const char* message;
    } cases[] = {
        {u"-k 3", TSuperSort::kColumnSwitchError},  {u"-k x,4", TSuperSort::kColumnSwitchError},
        {u"-k 1,", TSuperSort::kColumnSwitchError}, {u"-f x", TSuperSort::kFieldSwitchError},
        {u"-f", TSuperSort::kFieldSwitchError},
    };
    for (const auto& c : cases) {
        Rows rows({"b", "a"});
        TSuperSort sort;
        sort.FStartAtLine = 0;
        sort.FEndAtLine = 1;
        try {
            sort.SortStrings(rows, {c.sw}, {});
            ADD_FAILURE() << Narrow(c.sw) << " was accepted";
        } catch (const ESuperSortError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(rows.Texts(), (Strings{"b", "a"}));
    }
}

// Against the middle pivot an adversary builds an input that splits off two rows per level;
// the recursion still stays within log2(n) + 1 levels.
TEST(SuperSort, RecursionStaysShallowOnAHostileInput)
{
    const int n = 20000;
    // Build the input by running the partitioning on placeholders: each pivot, when first
    // looked at, gets the smallest value still free.
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> value(n, -1);
    int next = 0;
    std::vector<std::pair<int, int>> parts{{0, n - 1}};
    // Simulate the engine's partitioning on positions, naming each pivot the smallest value
    // not given yet; rows not named get larger values in the end.
    std::vector<int> slots(n);
    std::iota(slots.begin(), slots.end(), 0);
    auto key = [&](int slot) { return value[static_cast<size_t>(slots[static_cast<size_t>(slot)])]; };
    while (!parts.empty()) {
        auto [lo, hi] = parts.back();
        parts.pop_back();
        if (lo >= hi)
            continue;
        const int mid = (lo + hi) / 2;
        if (key(mid) < 0)
            value[static_cast<size_t>(slots[static_cast<size_t>(mid)])] = next++;
        const int pivot = key(mid);
        auto less = [&](int slot, int p) {
            const int k = key(slot);
            return k >= 0 && k < p;
        };
        auto greater = [&](int p, int slot) {
            const int k = key(slot);
            return k < 0 || k > p;
        };
        int i = lo, j = hi;
        do {
            while (less(i, pivot))
                ++i;
            while (greater(pivot, j))
                --j;
            if (i <= j) {
                std::swap(slots[static_cast<size_t>(i)], slots[static_cast<size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        parts.push_back({lo, j});
        parts.push_back({i, hi});
    }
    for (int& v : value)
        if (v < 0)
            v = next++;
    Strings in;
    for (const int v : value)
        in.push_back(std::to_string(v));
    Rows rows(in);
    TSuperSort sort;
    sort.FStartAtLine = 0;
    sort.FEndAtLine = n - 1;
    sort.SortStrings(rows, {}, {});
    const Strings out = rows.Texts();
    for (int k = 0; k < n; ++k)
        ASSERT_EQ(out[static_cast<size_t>(k)], std::to_string(k));
    EXPECT_LE(sort.LastDepth(), static_cast<int>(std::log2(n)) + 1);
    EXPECT_GE(sort.LastDepth(), 1);
}

// Enough rows that the keys are read and the parts sorted on several threads: rows of equal
// keys keep the order they had, ascending and descending, whatever the threads did.
TEST(SuperSort, SideBySidePartsKeepEqualKeysInTheirOrder)
{
    const int n = 150000;
    std::mt19937 random(5);
    Strings in;
    std::vector<int> keys;
    for (int r = 0; r < n; ++r) {
        const int value = static_cast<int>(random() % 97);
        in.push_back(std::to_string(value) + " row" + std::to_string(r));
        keys.push_back(value);
    }
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        std::vector<int> from(static_cast<size_t>(n));
        std::iota(from.begin(), from.end(), 0);
        std::stable_sort(from.begin(), from.end(), [&](int a, int b) {
            const int x = keys[static_cast<size_t>(a)], y = keys[static_cast<size_t>(b)];
            return descending ? y < x : x < y;
        });
        Strings expected;
        for (const int f : from)
            expected.push_back(in[static_cast<size_t>(f)]);
        Rows rows(in);
        TSuperSort sort;
        sort.FStartAtLine = 0;
        sort.FEndAtLine = n - 1;
        TSuperSortOptionSet options{TSuperSortOptions::srtEvalNumeric};
        if (descending)
            options.Include(TSuperSortOptions::srtDescending);
        sort.SortStrings(rows, {}, options);
        const Strings got = rows.Texts();
        ASSERT_EQ(expected.size(), got.size());
        for (size_t k = 0; k < got.size(); ++k)
            ASSERT_EQ(expected[k], got[k]) << "row " << k;
        EXPECT_LE(sort.LastDepth(), 2 * static_cast<int>(std::log2(n)) + 2);
    }
}

// A row of the alphabet below as the natural order reads it, worked out here by hand rather
// than by the engine's own comparison: the blanks around it do not count; then a blank comes
// first, a run of digits next, worth its value whatever its leading zeros, and a letter last,
// whatever its case.
std::vector<std::pair<int, unsigned>> NaturalPieces(std::string_view row)
{
    const size_t first = row.find_first_not_of(' ');
    row = first == std::string_view::npos ? std::string_view{}
                                          : row.substr(first, row.find_last_not_of(' ') - first + 1);
    std::vector<std::pair<int, unsigned>> pieces;
    for (size_t i = 0; i < row.size();) {
        if (row[i] >= '0' && row[i] <= '9') {
            unsigned value = 0;
            for (; i < row.size() && row[i] >= '0' && row[i] <= '9'; ++i)
                value = value * 10 + static_cast<unsigned>(row[i] - '0');
            pieces.push_back({1, value});
        } else if (row[i] == ' ') {
            pieces.push_back({0, 0});
            ++i;
        } else {
            pieces.push_back({2, static_cast<unsigned>(std::tolower(static_cast<unsigned char>(row[i++])))});
        }
    }
    return pieces;
}

// ... and as a number: the digits that open it after its blanks, 0 without.
unsigned LeadingNumber(std::string_view row)
{
    unsigned value = 0;
    for (size_t i = row.find_first_not_of(' '); i < row.size() && row[i] >= '0' && row[i] <= '9'; ++i)
        value = value * 10 + static_cast<unsigned>(row[i] - '0');
    return value;
}

// Seeded random rows: the engine orders them as a stable sort with a natural comparison
// written for their alphabet does, rows of equal keys included, and moves every row with its
// tag.
TEST(SuperSort, AgreesWithAStableSortOnDistinctKeys)
{
    std::mt19937 random(67);
    const char alphabet[] = "aAbB0123 9x";
    for (int round = 0; round < 200; ++round) {
        const bool numeric = round % 3 == 0;
        const bool descending = round % 2 == 0;
        Strings in;
        const int count = static_cast<int>(random() % 60);
        for (int r = 0; r < count; ++r) {
            std::string s;
            for (int k = static_cast<int>(random() % 7); k > 0; --k)
                s.push_back(alphabet[random() % (sizeof alphabet - 1)]);
            in.push_back(s);
        }
        Rows rows(in);
        TSuperSort sort;
        SortWhole(sort, rows, numeric, descending);

        auto cmp = [&](const std::string& a, const std::string& b) {
            if (numeric)
                return LeadingNumber(a) < LeadingNumber(b);
            return NaturalPieces(a) < NaturalPieces(b);
        };
        Strings expected = in;
        std::stable_sort(expected.begin(), expected.end(), [&](const std::string& a, const std::string& b) {
            return descending ? cmp(b, a) : cmp(a, b);
        });
        const Strings got = rows.Texts();
        ASSERT_EQ(got, expected) << "round " << round;
        for (const auto& [text, from] : rows.rows)
            ASSERT_EQ(Narrow(text), in[static_cast<size_t>(from)]);
    }
}

// Rows enough to be dealt into buckets between sampled keys and sorted on several threads, of
// shapes that make the samples poor bounds (every key equal, few distinct keys, keys already in
// order or in reverse): the order is a stable sort's with the same comparison, ascending and
// descending, by number and by text.
TEST(SuperSort, ManyRowsDealtIntoBucketsAgreeWithAStableSort)
{
    const int n = 60000;
    std::mt19937 random(11);
    struct Case {
        const char* name;
        std::function<std::string(int)> row;
    };
    const Case cases[] = {
        {"every key equal", [](int) { return std::string("same 7"); }},
        {"three keys",
         [&](int) { return std::to_string(random() % 3) + " x" + std::to_string(random() % 9); }},
        {"ascending", [](int r) { return std::to_string(r) + ".5 b"; }},
        {"descending", [](int r) { return std::to_string(n - r) + " Zeta" + std::to_string(r % 10); }},
        {"random words",
         [&](int) {
             static const char* const words[] = {"alpha", "Beta", "gamma", "delta"};
             return std::string(words[random() % 4]) + std::to_string(random() % 500) + " " +
                    std::to_string(random() % 1000);
         }},
    };
    for (const Case& c : cases) {
        Strings in;
        for (int r = 0; r < n; ++r)
            in.push_back(c.row(r));
        for (const bool numeric : {true, false})
            for (const bool descending : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (numeric ? ", numeric" : ", text") +
                             (descending ? ", descending" : ", ascending"));
                Rows rows(in);
                TSuperSort sort;
                SortWhole(sort, rows, numeric, descending);
                std::vector<double> numbers;
                std::vector<std::u16string> keys;
                for (const std::string& t : in) {
                    numbers.push_back(sort.GetNumericValue(Wide(t)));
                    keys.push_back(sort.GetKey(Wide(t)));
                }
                auto less = [&](int a, int b) {
                    if (numeric)
                        return numbers[static_cast<size_t>(a)] < numbers[static_cast<size_t>(b)];
                    return NaturalCompare(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]) < 0;
                };
                std::vector<int> from(static_cast<size_t>(n));
                std::iota(from.begin(), from.end(), 0);
                std::stable_sort(from.begin(), from.end(),
                                 [&](int a, int b) { return descending ? less(b, a) : less(a, b); });
                for (int k = 0; k < n; ++k)
                    ASSERT_EQ(rows.rows[static_cast<size_t>(k)].second, from[static_cast<size_t>(k)])
                        << "place " << k;
            }
    }
}

// Keys of any code units order as the natural comparison says: units on both sides of every
// width the keys are stored in, blanks and digit runs among them.
TEST(SuperSort, OrdersUnitsOfEveryRangeAsTheNaturalComparison)
{
    class WideRows : public SortableRows {
    public:
        int Count() const override { return static_cast<int>(rows.size()); }
        std::u16string Text(int Row) const override { return rows[static_cast<size_t>(Row)]; }
        void Swap(int A, int B) override
        {
            std::swap(rows[static_cast<size_t>(A)], rows[static_cast<size_t>(B)]);
        }
        std::vector<std::u16string> rows;
    };
    const std::u16string alphabet = {u'\x01',   u'\x7F',   u'\x80',   u'\xE9', u'\xC9', u'\x100',
                                     u'\x3FFF', u'\x4000', u'\xFFFF', u'a',    u'A',    u'z',
                                     u'0',      u'1',      u'9',      u'~',    u'\0'};
    std::mt19937 random(80);
    for (int round = 0; round < 200; ++round) {
        WideRows rows;
        for (int r = static_cast<int>(random() % 40); r > 0; --r) {
            std::u16string s;
            for (int k = static_cast<int>(random() % 6); k > 0; --k)
                s.push_back(alphabet[random() % alphabet.size()]);
            rows.rows.push_back(s);
        }
        TSuperSort sort;
        sort.FStartAtLine = 0;
        sort.FEndAtLine = rows.Count() - 1;
        sort.SortStrings(rows, {}, {});
        for (size_t k = 1; k < rows.rows.size(); ++k)
            ASSERT_LE(NaturalCompare(sort.GetKey(rows.rows[k - 1]), sort.GetKey(rows.rows[k])), 0)
                << "round " << round << " row " << k;
    }
}

// --- the advanced sort ---------------------------------------------------------------------

TAdvancedSortOptions KeyA(const char16_t* start, const char16_t* end)
{
    TAdvancedSortOptions o;
    o.bUseKeyA = true;
    o.sColumnStartA = start;
    o.sColumnEndA = end;
    return o;
}

class AdvancedSort : public ::testing::Test {
public:
    AdvancedSort() : memo(d.Memo()) {}
    void Load(std::u16string_view text)
    {
        d.Load(text);
        memo.GetInternalUndoList()->Clear();
    }
    std::string Text() { return Narrow(memo.MemoTextLF()); }
    int Records() { return memo.GetInternalUndoList()->Count(); }
    // The selected column block's rows, one a line (ASCII texts only).
    std::string Block()
    {
        std::string text;
        for (const char16_t c : memo.Selection())
            if (c != u'\r')
                text += static_cast<char>(c);
        return text;
    }
    std::string Sort(std::u16string_view text, const TAdvancedSortOptions& o)
    {
        Load(text);
        memo.acnAdvancedSort(o);
        return Text();
    }

    MessageDriver d;
    TQXMemo& memo;
};

// The rows of a text, in order or sorted (for rows whose order the sort leaves open).
std::vector<std::string> RowsOf(const std::string& text, bool sorted)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; from = at + 1, at = text.find('\n', from))
        out.push_back(text.substr(from, at - from));
    out.push_back(text.substr(from));
    if (sorted)
        std::sort(out.begin(), out.end());
    return out;
}

TEST_F(AdvancedSort, NestsKeysAndHandlesDuplicates)
{
    TAdvancedSortOptions twoKeys = KeyA(u"1", u"3");
    twoKeys.bUseKeyB = true;
    twoKeys.sColumnStartB = u"4";
    twoKeys.sColumnEndB = u"4";
    TAdvancedSortOptions removeKeyDuplicates = KeyA(u"1", u"1");
    removeKeyDuplicates.bRemoveKeyDuplicatesA = true;
    TAdvancedSortOptions onlyDuplicates = KeyA(u"1", u"1");
    onlyDuplicates.bOnlyKeepKeyDuplicatesA = true;
    TAdvancedSortOptions lines = KeyA(u"1", u"1");
    lines.bRemoveDuplicates = true;
    TAdvancedSortOptions descendingB = twoKeys;
    descendingB.bAscendingB = false;
    TAdvancedSortOptions numericA = KeyA(u"1", u"3");
    numericA.bNumericA = true;
    TAdvancedSortOptions innerDuplicates = twoKeys;
    innerDuplicates.bUseKeyC = true;
    innerDuplicates.sColumnStartC = u"5";
    innerDuplicates.sColumnEndC = u"5";
    innerDuplicates.bRemoveKeyDuplicatesB = true;
    const struct {
        const char16_t* text;
        const TAdvancedSortOptions& options;
        const char* sorted;
        bool anyOrder = false; // rows with equal keys may come either way
    } cases[] = {
        {u"bbb2\naaa9\naaa1", twoKeys, "aaa1\naaa9\nbbb2"},
        {u"bbb2\naaa9\naaa1", descendingB, "aaa9\naaa1\nbbb2"},
        {u"ccc\n10x\n9yy", numericA, "ccc\n9yy\n10x"},
        {u"a1\na2\nb1", onlyDuplicates, "a1\na2", true},
        {u"a1\nb1", onlyDuplicates, ""},
        {u"a1\na2\nb1\nc1", onlyDuplicates, "a1\na2", true},
        {u"b\na\nb\na", lines, "a\nb"},
        {u"A\na", lines, "A\na", true},
        {u"aaa1x\naaa1y\naaa2z", innerDuplicates, "aaa1y\naaa2z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowsOf(Sort(c.text, c.options), c.anyOrder), RowsOf(c.sorted, c.anyOrder))
            << Narrow(c.text);
    // Of x1 and x2 the one the sort placed last stays.
    const std::string kept = Sort(u"x1\nx2\ny1", removeKeyDuplicates);
    EXPECT_TRUE(kept == "x1\ny1" || kept == "x2\ny1") << kept;
    // A row shorter than the key's end never equals a key; one exactly as long does.
    TAdvancedSortOptions wide = KeyA(u"1", u"1");
    wide.bOnlyKeepKeyDuplicatesA = true;
    EXPECT_EQ(Sort(u"a\na\nb", wide), "a\na");
    TAdvancedSortOptions twoColumns = KeyA(u"1", u"2");
    twoColumns.bOnlyKeepKeyDuplicatesA = true;
    EXPECT_EQ(Sort(u"a\na\nbb\nbb", twoColumns), "bb\nbb");
}

TEST_F(AdvancedSort, KeepingOnlyKeyDuplicatesLooksInsideTheRowsGroup)
{
    TAdvancedSortOptions onB = KeyA(u"1", u"1");
    onB.bUseKeyB = true;
    onB.sColumnStartB = u"2";
    onB.sColumnEndB = u"2";
    onB.bOnlyKeepKeyDuplicatesB = true;
    TAdvancedSortOptions onC = onB;
    onC.bOnlyKeepKeyDuplicatesB = false;
    onC.bUseKeyC = true;
    onC.sColumnStartC = u"3";
    onC.sColumnEndC = u"3";
    onC.bOnlyKeepKeyDuplicatesC = true;
    TAdvancedSortOptions onA = KeyA(u"1", u"1");
    onA.bOnlyKeepKeyDuplicatesA = true;
    const struct {
        const char16_t* text;
        const TAdvancedSortOptions& options;
        const char* kept;
    } cases[] = {
        {u"a1\na2\nb2\nb3", onB, ""},
        {u"a1\na1\na2\nb2\nb3\nb3", onB, "a1\na1\nb3\nb3"},
        // A row alone in its group has no equal key to keep it.
        {u"a1\na1\nc5", onB, "a1\na1"},
        {u"c5\na1\na1", onB, "a1\na1"},
        // Too short for key B's end.
        {u"a\na", onB, ""},
        // b1 of group b does not keep a1 of group a.
        {u"a1\nb1\nb1", onB, "b1\nb1"},
        {u"ab1\nab1\nab2\nac1", onC, "ab1\nab1"},
        {u"ac1\nab2\nab1\nab1", onC, "ab1\nab1"},
        // Equal keys need not stand together: the sort orders a and A alike.
        {u"a1\nA1\na1\nb2", onA, "a1\na1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RowsOf(Sort(c.text, c.options), true), RowsOf(c.kept, true)) << Narrow(c.text);
        ASSERT_EQ(Records(), 1) << Narrow(c.text);
        EXPECT_EQ(d.Check(), "");
        memo.Undo();
        EXPECT_EQ(Text(), Narrow(c.text));
        EXPECT_EQ(d.Check(), "");
    }
}

TEST_F(AdvancedSort, SortByColumnsOrdersTheLinesByTheirColumns)
{
    const struct {
        const char16_t* text;
        const char16_t *c1, *c2;
        bool asc, ignoreCase, numeric, noDuplicates;
        const char* sorted;
        bool anyOrder = false; // rows with equal keys may come either way
    } cases[] = {
        {u"b2\na3\nc1", u"2", u"2", true, false, false, false, "c1\nb2\na3"},
        {u"b2\na3\nc1", u"2", u"2", false, false, false, false, "a3\nb2\nc1"},
        {u"x10\nx9\nx100", u"2", u"4", true, false, true, false, "x9\nx10\nx100"},
        {u"x10\nx9\nx100", u"2", u"4", false, false, true, false, "x100\nx10\nx9"},
        {u"1b\n2A\n3c", u"2", u"2", true, true, false, false, "2A\n1b\n3c"},
        // Equal keys may leave equal lines apart: every later repeat still goes.
        {u"a1\nb1\na1", u"2", u"2", true, false, false, true, "a1\nb1", true},
        {u"a1\nb1\na1\nb1\nc1", u"2", u"2", true, false, false, true, "a1\nb1\nc1", true},
        {u"b\na\nb\na", u"1", u"1", true, false, false, true, "a\nb"},
        {u"A\na", u"1", u"1", true, false, false, true, "A\na", true},
    };
    for (const auto& c : cases) {
        Load(c.text);
        memo.acnSort(c.c1, c.c2, c.asc, c.ignoreCase, c.numeric, c.noDuplicates);
        const std::string sorted = Text();
        EXPECT_EQ(RowsOf(sorted, c.anyOrder), RowsOf(c.sorted, c.anyOrder)) << Narrow(c.text);
        EXPECT_FALSE(memo.SelectionExists());
        ASSERT_EQ(Records(), 1) << Narrow(c.text);
        EXPECT_EQ(d.Check(), "");
        for (int round = 0; round < 2; ++round) {
            memo.Undo();
            EXPECT_EQ(Text(), Narrow(c.text));
            EXPECT_EQ(d.Check(), "");
            memo.Redo();
            EXPECT_EQ(Text(), sorted);
            EXPECT_EQ(d.Check(), "");
        }
    }
}

TEST_F(AdvancedSort, SortByColumnsTakesWholeLinesAndLeavesExtraCarets)
{
    // A selection ending at the start of a row leaves that row out, also over a column block.
    for (const bool column : {false, true}) {
        Load(u"z\nc\nb\na\n0");
        memo.SetColumnMode(column);
        memo.SetSelection2(0, 1, 0, 4, false, false);
        memo.acnSort(u"1", u"1", true, false, false, false);
        EXPECT_EQ(Text(), "z\na\nb\nc\n0") << column;
        EXPECT_EQ(d.Check(), "");
        memo.SetColumnMode(false);
    }
    Load(u"b\na\nc");
    std::vector<TMultiCursorPos> carets(2);
    carets[1].aCurY = carets[1].aSelStartY = carets[1].aSelEndY = 1;
    memo.SetMultiCursorList(carets);
    memo.SetMultiEditMode(true);
    memo.acnSort(u"1", u"1", true, false, false, false);
    EXPECT_EQ(Text(), "a\nb\nc");
    EXPECT_FALSE(memo.MultiCaretsActive());
    EXPECT_EQ(d.Check(), "");
}

TEST_F(AdvancedSort, SortByColumnsChangesNothingWhenItMayNotOrCannot)
{
    // Columns that are not whole numbers: nothing moves, no record, the wrap stays.
    for (const auto& [c1, c2] : {std::pair{u"x", u"1"}, std::pair{u"1", u""}, std::pair{u"", u""}}) {
        Load(u"c1\nb1\na1");
        memo.SetWrapAtColumn(true);
        memo.SetWrapAtColumnValue(10);
        memo.SetWordWrap(true);
        try {
            memo.acnSort(c1, c2, true, false, false, true);
            ADD_FAILURE() << "accepted";
        } catch (const ESuperSortError& e) {
            EXPECT_STREQ(e.what(), TSuperSort::kColumnSwitchError);
        }
        EXPECT_EQ(Text(), "c1\nb1\na1");
        EXPECT_EQ(Records(), 0);
        EXPECT_TRUE(memo.WordWrap());
        EXPECT_EQ(d.Check(), "");
        memo.SetWordWrap(false);
    }
    Load(u"b\na");
    memo.SetReadOnly(true);
    memo.acnSort(u"1", u"1", true, false, false, false);
    EXPECT_EQ(Text(), "b\na");
    EXPECT_EQ(Records(), 0);
    memo.SetReadOnly(false);
}

TEST_F(AdvancedSort, AColumnBlockStaysSelectedOverTheSortedRows)
{
    const struct {
        const char* name;
        std::function<void(TQXMemo&)> command;
        const char16_t* text;
        const char* sorted;
        const char* selected; // the block's text afterwards
    } cases[] = {
        {"ascending", [](TQXMemo& m) { m.acnSortSelectedLines(false); }, u"b1x\na2y\nc3z", "a2y\nb1x\nc3z",
         "2y\n1x\n3z"},
        {"descending", [](TQXMemo& m) { m.acnSortSelectedLinesDesc(false); }, u"b1x\na2y\nc3z",
         "c3z\nb1x\na2y", "3z\n1x\n2y"},
        {"numeric", &TQXMemo::acnSortSelectedLinesNumeric, u"10x\n9yy\n100", "9yy\n10x\n100", "yy\n0x\n00"},
        {"by columns", [](TQXMemo& m) { m.acnSort(u"1", u"1", true, false, false, false); }, u"b1x\na2y\nc3z",
         "a2y\nb1x\nc3z", "2y\n1x\n3z"},
        {"advanced", [](TQXMemo& m) { m.acnAdvancedSort(KeyA(u"1", u"1")); }, u"b1x\na2y\nc3z",
         "a2y\nb1x\nc3z", "2y\n1x\n3z"},
        // Lines that go take the block's lower end up with them.
        {"unique", [](TQXMemo& m) { m.acnSortSelectedLines(true); }, u"b1x\na2y\nb1x", "a2y\nb1x", "2y\n1x"},
        {"by columns without repeats", [](TQXMemo& m) { m.acnSort(u"1", u"1", true, false, false, true); },
         u"b1x\na2y\nb1x", "a2y\nb1x", "2y\n1x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.text);
        memo.SetColumnMode(true);
        memo.SetSelection2(1, 0, 3, 2, false, false);
        const std::string before = Block();
        c.command(memo);
        EXPECT_EQ(Text(), c.sorted);
        EXPECT_TRUE(memo.ColumnMode());
        EXPECT_EQ(Block(), c.selected);
        EXPECT_EQ(d.Check(), "");
        for (int round = 0; round < 2; ++round) {
            memo.Undo();
            EXPECT_EQ(Text(), Narrow(c.text));
            EXPECT_TRUE(memo.ColumnMode());
            EXPECT_EQ(Block(), before);
            EXPECT_EQ(d.Check(), "");
            memo.Redo();
            EXPECT_EQ(Text(), c.sorted);
            EXPECT_TRUE(memo.ColumnMode());
            EXPECT_EQ(Block(), c.selected);
            EXPECT_EQ(d.Check(), "");
        }
        memo.SetColumnMode(false);
    }
}

TEST_F(AdvancedSort, AColumnBlockKeepsItsEndsAndItsScreenColumns)
{
    // The block drawn from the top right down to the left keeps its anchor on top and the
    // caret below; its columns are screen columns, wherever the TABs of the rows that move
    // under them fall.
    Load(u"b\tp\naqqqqqqqqqqr\nc\ts");
    memo.SetTabSize(4);
    memo.SetColumnMode(true);
    memo.SetSelection2(3, 0, 1, 2, false, false); // screen columns 5 (after "b\tp") to 1
    const std::string before = Block();
    ASSERT_EQ(before, "\tp\nqqqq\n\ts");
    memo.acnSortSelectedLines(false);
    EXPECT_EQ(Text(), Narrow(u"aqqqqqqqqqqr\nb\tp\nc\ts"));
    EXPECT_EQ(Block(), "qqqq\n\tp\n\ts");
    const auto& c = memo.CaretState();
    EXPECT_EQ(std::vector<int>({c.FSelStartX, c.FSelStartY, c.FSelEndX, c.FSelEndY, c.FCurX, c.FCurY}),
              std::vector<int>({5, 0, 1, 2, 1, 2}));
    memo.Undo();
    EXPECT_EQ(Block(), before);
    EXPECT_EQ(std::vector<int>({c.FSelStartX, c.FSelStartY, c.FCurX, c.FCurY}),
              std::vector<int>({3, 0, 1, 2}));
    EXPECT_EQ(d.Check(), "");
}

// Rows loaded from a file one byte a char, enough to be sorted and saved on several threads: the
// saved bytes are the lines in a stable order by number, and one undo saves the file as it was
// loaded, byte for byte.
TEST_F(AdvancedSort, ManyLoadedRowsSortedSavedAndUndoneKeepEveryByte)
{
    std::mt19937 random(21);
    std::vector<std::string> lines;
    std::string file;
    for (int r = 0; r < 50000; ++r) {
        lines.push_back(std::to_string(random() % 5000) + "." + std::to_string(random() % 100) +
                        " caf\xC3\xA9" + std::to_string(r));
        file += lines.back() + "\n";
    }
    d.LoadFile(zelvo::Utf8ToUtf16(file));
    memo.GetInternalUndoList()->Clear();
    ASSERT_TRUE(memo.Lines()->GetPointerToListItem(7)->FString.Narrow());
    auto saved = [&] {
        std::ostringstream out;
        EXPECT_TRUE(memo.Lines()->SaveToFile("memory.txt", &out)) << memo.Lines()->LastError();
        return out.str();
    };
    ASSERT_EQ(saved(), file);
    memo.acnSortSelectedLinesNumeric();
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return std::strtod(a.c_str(), nullptr) < std::strtod(b.c_str(), nullptr);
    });
    std::string sorted;
    for (const std::string& line : lines)
        sorted += line + "\n";
    EXPECT_TRUE(saved() == sorted);
    memo.Undo();
    EXPECT_TRUE(saved() == file);
    EXPECT_EQ(d.Check(), "");
}

TEST_F(AdvancedSort, SortsTheSelectedLinesOrTheDocument)
{
    // A selection ending at column 0 of a row includes that row.
    Load(u"z\nc\nb\na\n0");
    memo.PlaceCaretAndSelection(0, 3, 0, 1, 0, 3);
    memo.acnAdvancedSort(KeyA(u"1", u"1"));
    EXPECT_EQ(Text(), "z\na\nb\nc\n0");
    // A selection inside one row sorts everything and ends without a selection.
    Load(u"c\nb\na");
    memo.PlaceCaretAndSelection(1, 1, 0, 1, 1, 1);
    memo.acnAdvancedSort(KeyA(u"1", u"1"));
    EXPECT_EQ(Text(), "a\nb\nc");
    EXPECT_FALSE(memo.SelectionExists());
    EXPECT_EQ(d.Check(), "");
}

TEST_F(AdvancedSort, ChangesNothingWhenItMayNotOrCannot)
{
    // Key A disabled.
    Load(u"b\na");
    TAdvancedSortOptions off = KeyA(u"1", u"1");
    off.bUseKeyA = false;
    memo.acnAdvancedSort(off);
    EXPECT_EQ(Text(), "b\na");
    EXPECT_EQ(Records(), 0);
    // Read-only.
    Load(u"b\na");
    memo.SetReadOnly(true);
    memo.acnAdvancedSort(KeyA(u"1", u"1"));
    EXPECT_EQ(Text(), "b\na");
    memo.SetReadOnly(false);
    // An open sync-edit block, which records its change only on leaving.
    Load(u"b\na");
    memo.SetSyncEdit(true);
    memo.acnAdvancedSort(KeyA(u"1", u"1"));
    EXPECT_EQ(Text(), "b\na");
    EXPECT_EQ(Records(), 0);
    memo.SetSyncEdit(false);
    // Key B with empty columns fails at once, even though every A key differs; nothing moves
    // or goes.
    const struct {
        const char16_t* startA;
        const char16_t* startB;
    } invalid[] = {{u"x", u"1"}, {u"1", u""}};
    for (const auto& c : invalid) {
        Load(u"b\na\na");
        TAdvancedSortOptions o = KeyA(c.startA, u"1");
        o.bRemoveDuplicates = true;
        o.bUseKeyB = true;
        o.sColumnStartB = c.startB;
        o.sColumnEndB = u"1";
        try {
            memo.acnAdvancedSort(o);
            ADD_FAILURE() << "accepted";
        } catch (const ESuperSortError& e) {
            EXPECT_STREQ(e.what(), TSuperSort::kColumnSwitchError);
        }
        EXPECT_EQ(Text(), "b\na\na");
        EXPECT_EQ(Records(), 0);
        EXPECT_EQ(d.Check(), "");
    }
}

TEST_F(AdvancedSort, OneUndoBringsBackOrderRemovedRowsAndBookmarks)
{
    Load(u"pear\nfig\napple\npear\nkiwi");
    memo.SetBookmark(0, 1); // the first pear
    memo.SetBookmark(3, 2); // the second pear, which goes
    memo.SetBookmark(4, 3); // kiwi
    TAdvancedSortOptions o = KeyA(u"1", u"5");
    o.bRemoveDuplicates = true;
    memo.acnAdvancedSort(o);
    ASSERT_EQ(Text(), "apple\nfig\nkiwi\npear");
    ASSERT_EQ(Records(), 1);
    EXPECT_EQ(memo.GetBookmark(2), 3);
    for (int round = 0; round < 2; ++round) {
        memo.Undo();
        EXPECT_EQ(Text(), "pear\nfig\napple\npear\nkiwi");
        EXPECT_EQ(memo.GetBookmark(0), 1);
        EXPECT_EQ(memo.GetBookmark(3), 2);
        EXPECT_EQ(memo.GetBookmark(4), 3);
        EXPECT_EQ(d.Check(), "");
        memo.Redo();
        EXPECT_EQ(Text(), "apple\nfig\nkiwi\npear");
        EXPECT_EQ(memo.GetBookmark(2), 3);
        EXPECT_EQ(d.Check(), "");
    }
}

TEST_F(AdvancedSort, ADocumentThatLosesEveryLineComesBackWhole)
{
    TAdvancedSortOptions o = KeyA(u"1", u"1");
    o.bOnlyKeepKeyDuplicatesA = true;
    ASSERT_EQ(Sort(u"a1\nb1", o), "");
    for (int round = 0; round < 2; ++round) {
        memo.Undo();
        EXPECT_EQ(Text(), "a1\nb1");
        EXPECT_EQ(d.Check(), "");
        memo.Redo();
        EXPECT_EQ(Text(), "");
        EXPECT_EQ(d.Check(), "");
    }
}

TEST_F(AdvancedSort, PlainSortsTakeTheWholeLine)
{
    const struct {
        std::function<void(TQXMemo&)> command;
        const char16_t* text;
        int selStart, selEnd; // rows, both at column 0; equal: no selection
        const char* sorted;
    } cases[] = {
        {[](TQXMemo& m) { m.acnSortSelectedLines(false); }, u"file10\n  file9\nFile1", 0, 0,
         "File1\n  file9\nfile10"},
        {[](TQXMemo& m) { m.acnSortSelectedLinesDesc(false); }, u"b\na\nc", 0, 0, "c\nb\na"},
        {&TQXMemo::acnSortSelectedLinesNumeric, u"10\n9\n100\n", 0, 0, "9\n10\n100\n"},
        {&TQXMemo::acnSortSelectedLinesNumericDesc, u"1\n3\n2", 0, 0, "3\n2\n1"},
        // Rows 1 to 3 selected up to the start of row 4: row 4 stays where it is.
        {[](TQXMemo& m) { m.acnSortSelectedLines(false); }, u"z\nc\nb\na\n0", 1, 4, "z\na\nb\nc\n0"},
    };
    for (const auto& c : cases) {
        Load(c.text);
        memo.PlaceCaretAndSelection(0, c.selEnd, 0, c.selStart, 0, c.selEnd);
        c.command(memo);
        EXPECT_EQ(Text(), c.sorted) << Narrow(c.text);
        EXPECT_EQ(Records(), 1);
        EXPECT_EQ(c.selStart != c.selEnd, memo.SelectionExists());
        memo.Undo();
        EXPECT_EQ(Text(), Narrow(c.text));
        EXPECT_EQ(d.Check(), "");
    }
}

TEST_F(AdvancedSort, AWrappedLineMovesWhole)
{
    Load(u"zzzz zzzz zzzz zzzz zzzz zzzz\nb\na");
    memo.SetWrapAtColumn(true);
    memo.SetWrapAtColumnValue(10);
    memo.SetWordWrap(true);
    ASSERT_GT(memo.Lines()->Count(), 3);
    memo.acnAdvancedSort(KeyA(u"1", u"1"));
    EXPECT_EQ(Text(), "a\nb\nzzzz zzzz zzzz zzzz zzzz zzzz");
    EXPECT_GT(memo.Lines()->Count(), 3);
    EXPECT_EQ(d.Check(), "");
    memo.Undo();
    EXPECT_EQ(Text(), "zzzz zzzz zzzz zzzz zzzz zzzz\nb\na");
    EXPECT_EQ(d.Check(), "");
}

} // namespace
