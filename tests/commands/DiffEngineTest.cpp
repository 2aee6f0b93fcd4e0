/*
 * Runs the same comparisons through two engines of TDiff and checks the hash of a text line
 * against zlib's crc32. The parameterised tests give two sequences to the fixture's engine object,
 * then read the outcome from its entry list and counters. Random lists are judged by two
 * independent helpers: Replay rebuilds the second sequence from the entries, and PlainLcs gives
 * the length that fixes how small the script must be. The hash tests need no fixture and set
 * HashLine and HashNarrowLine against zlib, each other, or a text already stripped by hand.
 */
#include "commands/Diff.h"
#include "textbuf/HashUnit.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The name becomes part of the generated test name, so it must be unique and use only characters
// that GoogleTest accepts there.
struct EngineCase {
    const char* name;
    TDiffAlgorithm alg;
};

const EngineCase kEngines[] = {{"ND", algND}, {"NP", algNP}};

// GoogleTest builds a new fixture for each test, so results carry over only between runs inside
// one test, where a later run has to replace the earlier result.
class DiffEngines : public ::testing::TestWithParam<EngineCase> {
protected:
    TDiff diff;
    bool Run(const std::u16string& a, const std::u16string& b, bool ignoreCase = false)
    {
        return diff.Execute(a, b, GetParam().alg, ignoreCase);
    }
};

TEST_P(DiffEngines, EqualStringsGiveOnlyMatches)
{
    ASSERT_TRUE(Run(u"abc", u"abc"));
    // This must be an ASSERT, because the loop below reads entries 0 to 2 and must not run on a
    // shorter list.
    ASSERT_EQ(3, diff.Count());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ckNone, diff.GetCompare(i).Kind);
        // String comparisons count units from 1, so entry 0 carries index 1 on both sides.
        EXPECT_EQ(i + 1, diff.GetCompare(i).oldIndex1);
        EXPECT_EQ(i + 1, diff.GetCompare(i).oldIndex2);
    }
    EXPECT_EQ(3, diff.DiffStats().matches);
}

TEST_P(DiffEngines, OneChangedUnitIsAModify)
{
    ASSERT_TRUE(Run(u"abc", u"abd"));
    ASSERT_EQ(3, diff.Count());
    EXPECT_EQ(ckNone, diff.GetCompare(0).Kind);
    EXPECT_EQ(ckNone, diff.GetCompare(1).Kind);
    // The replaced unit is one entry holding both characters, not a delete followed by an add;
    // that is why the count above stays at 3.
    const TCompareRec r = diff.GetCompare(2);
    EXPECT_EQ(ckModify, r.Kind);
    EXPECT_EQ(u'c', r.chr1);
    EXPECT_EQ(u'd', r.chr2);
    EXPECT_EQ(3, r.oldIndex1);
    EXPECT_EQ(3, r.oldIndex2);
    const TDiffStats s = diff.DiffStats();
    EXPECT_EQ(2, s.matches);
    EXPECT_EQ(1, s.modifies);
    // Counts cannot be negative, so a sum of zero means that both are zero.
    EXPECT_EQ(0, s.adds + s.deletes);
}

TEST_P(DiffEngines, AddsIntoEmptyStringStandBeforeTheFirstUnit)
{
    ASSERT_TRUE(Run(u"", u"xy"));
    ASSERT_EQ(2, diff.Count());
    for (int i = 0; i < 2; ++i) {
        const TCompareRec r = diff.GetCompare(i);
        EXPECT_EQ(ckAdd, r.Kind);
        // With units counted from 1, index 0 means before the first unit of the old string, and
        // chr1 is 0 because no old unit belongs to an add.
        EXPECT_EQ(0, r.oldIndex1);
        EXPECT_EQ(i + 1, r.oldIndex2);
        EXPECT_EQ(0, r.chr1);
    }
    EXPECT_EQ(u'x', diff.GetCompare(0).chr2);
    EXPECT_EQ(2, diff.DiffStats().adds);
}

TEST_P(DiffEngines, IgnoringCaseMatchesUnitsOfEitherCase)
{
    ASSERT_TRUE(Run(u"A", u"a", true));
    ASSERT_EQ(1, diff.Count());
    EXPECT_EQ(ckNone, diff.GetCompare(0).Kind);
    // The second run on the same object must drop the case folding of the first.
    ASSERT_TRUE(Run(u"A", u"a", false));
    EXPECT_EQ(ckModify, diff.GetCompare(0).Kind);
}

TEST_P(DiffEngines, ListComparisonCountsFromZeroAndCarriesTheValues)
{
    // The expected script is match 7, add 9, match 8.
    ASSERT_TRUE(
        diff.Execute(std::vector<std::uint32_t>{7, 8}, std::vector<std::uint32_t>{7, 9, 8}, GetParam().alg));
    ASSERT_EQ(3, diff.Count());
    EXPECT_EQ(ckNone, diff.GetCompare(0).Kind);
    EXPECT_EQ(0, diff.GetCompare(0).oldIndex1);
    const TCompareRec add = diff.GetCompare(1);
    EXPECT_EQ(ckAdd, add.Kind);
    // An add names the last old unit before it, here the 7 at index 0. In a list 0 is a real
    // position, unlike in a string, where it stands for before the start.
    EXPECT_EQ(0, add.oldIndex1);
    EXPECT_EQ(1, add.oldIndex2);
    EXPECT_EQ(9u, add.int2);
    EXPECT_EQ(1, diff.GetCompare(2).oldIndex1);
    EXPECT_EQ(2, diff.GetCompare(2).oldIndex2);
}

TEST_P(DiffEngines, ExecuteWhileRunningIsRefusedAndCancelClearsTheResult)
{
    // Two long lists with nothing in common keep the worker busy long enough.
    std::vector<std::uint32_t> a(60000), b(60000);
    // One list holds even numbers and the other odd ones, so no value occurs in both.
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = static_cast<std::uint32_t>(2 * i);
        b[i] = static_cast<std::uint32_t>(2 * i + 1);
    }
    ASSERT_TRUE(diff.Start(a, b, GetParam().alg));
    // The rest of the test only means something while the worker is still running, so it stops
    // here if the comparison has already finished.
    ASSERT_FALSE(diff.Done());
    // A second request during a run returns false instead of waiting for its turn.
    EXPECT_FALSE(diff.Execute(u"a", u"b", GetParam().alg, false));
    diff.Cancel();
    // Wait reports false for a cancelled run, and only after it has returned is the count read.
    EXPECT_FALSE(diff.Wait());
    EXPECT_EQ(0, diff.Count());
    // The engine is free again afterwards.
    EXPECT_TRUE(diff.Execute(u"ab", u"b", GetParam().alg, false));
    // Turning "ab" into "b" takes one delete and one match.
    EXPECT_EQ(2, diff.Count());
}

// Longest common subsequence by the plain table, the reference for the script's size.
int PlainLcs(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    // Two rows are enough, as each cell needs only the row above and the cell to its left. Column
    // 0 is never written and stays 0, the value for an empty prefix of b.
    std::vector<int> prev(b.size() + 1, 0), cur(b.size() + 1, 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j)
            cur[j] = a[i - 1] == b[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], cur[j - 1]);
        // After the swap the finished row is in prev, which is why the result is read from there.
        // With an empty a the loop never runs and the zeros give 0.
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

// Replays the entries on A: matches and modifies walk both sequences in order, and the
// units taken from B build the new sequence.
std::vector<std::uint32_t> Replay(const TDiff& d, const std::vector<std::uint32_t>& a,
                                  const std::vector<std::uint32_t>& b)
{
    std::vector<std::uint32_t> out;
    // These hold the index of the last unit consumed on each side; -1 means none yet.
    int i1 = -1, i2 = -1;
    for (const TCompareRec& r : d.CompareList()) {
        switch (r.Kind) {
        case ckNone:
            EXPECT_EQ(i1 + 1, r.oldIndex1);
            EXPECT_EQ(i2 + 1, r.oldIndex2);
            EXPECT_EQ(a[static_cast<std::size_t>(r.oldIndex1)], b[static_cast<std::size_t>(r.oldIndex2)]);
            out.push_back(a[static_cast<std::size_t>(r.oldIndex1)]);
            i1 = r.oldIndex1;
            i2 = r.oldIndex2;
            break;
        // An add moves only the B side. Its value is not compared with b here; the caller finds a
        // wrong one when it compares the rebuilt sequence with b.
        case ckAdd:
            EXPECT_EQ(i2 + 1, r.oldIndex2);
            out.push_back(r.int2);
            i2 = r.oldIndex2;
            break;
        case ckDelete:
            EXPECT_EQ(i1 + 1, r.oldIndex1);
            EXPECT_EQ(a[static_cast<std::size_t>(r.oldIndex1)], r.int1);
            i1 = r.oldIndex1;
            break;
        // Unlike the other kinds, a modify is not required to follow directly on the last index,
        // and max keeps the two counters from moving backwards.
        case ckModify:
            EXPECT_EQ(a[static_cast<std::size_t>(r.oldIndex1)], r.int1);
            EXPECT_EQ(b[static_cast<std::size_t>(r.oldIndex2)], r.int2);
            out.push_back(r.int2);
            i1 = std::max(i1, r.oldIndex1);
            i2 = std::max(i2, r.oldIndex2);
            break;
        }
    }
    // The units of A must be used up to the last one; for an empty A this expects -1. A missing
    // tail of B shows up in the returned sequence instead.
    EXPECT_EQ(static_cast<int>(a.size()) - 1, i1);
    return out;
}

TEST_P(DiffEngines, RandomListsGiveAMinimalScriptThatTurnsAIntoB)
{
    // The fixed seed repeats the same 400 rounds on each run, so the round number in the trace is
    // enough to reproduce a failure.
    std::mt19937 rng(20261213);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        // Only 2 to 7 different values occur, so units repeat often and many alignments compete
        // for the longest one.
        const int alphabet = 2 + static_cast<int>(rng() % 6);
        std::vector<std::uint32_t> a(rng() % 40), b;
        for (auto& v : a)
            v = rng() % static_cast<unsigned>(alphabet);
        // B is A with random edits, or unrelated to it.
        if (rng() % 4 == 0) {
            b.resize(rng() % 40);
            for (auto& v : b)
                v = rng() % static_cast<unsigned>(alphabet);
        } else {
            b = a;
            const int edits = static_cast<int>(rng() % 8);
            for (int e = 0; e < edits; ++e) {
                // The position may equal the size, which appends on insert; erase and replace skip
                // it, since no unit stands there.
                const std::size_t at = b.empty() ? 0 : rng() % (b.size() + 1);
                switch (rng() % 3) {
                case 0:
                    b.insert(b.begin() + static_cast<std::ptrdiff_t>(at),
                             rng() % static_cast<unsigned>(alphabet));
                    break;
                case 1:
                    if (at < b.size())
                        b.erase(b.begin() + static_cast<std::ptrdiff_t>(at));
                    break;
                default:
                    if (at < b.size())
                        b[at] = rng() % static_cast<unsigned>(alphabet);
                }
            }
        }
        ASSERT_TRUE(diff.Execute(a, b, GetParam().alg));
        EXPECT_EQ(b, Replay(diff, a, b));
        const TDiffStats s = diff.DiffStats();
        const int lcs = PlainLcs(a, b);
        // A modify counts twice, as a delete plus an add. For "abc" against "abd" the common
        // length is 2, so 3 + 3 - 4 = 2, which is one modify.
        EXPECT_EQ(static_cast<int>(a.size() + b.size()) - 2 * lcs, s.adds + s.deletes + 2 * s.modifies);
        EXPECT_EQ(diff.Count(), s.matches + s.adds + s.deletes + s.modifies);
    }
}

TEST_P(DiffEngines, LongInputsWithFewChangesStayInBounds)
{
    // Far more units than any fixed diagonal range assumed for a sub-problem.
    std::vector<std::uint32_t> a(300000), b;
    // The factor is odd, so the products stay distinct modulo 2^32 and no unit of A can match at a
    // second place.
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = static_cast<std::uint32_t>(i * 2654435761u);
    b = a;
    b.erase(b.begin() + 1000);
    // The erase above has shifted the tail, so this overwrites what was a[200001]. The insert
    // below moves it back to index 200001.
    b[200000] = 1;
    b.insert(b.begin() + 5, 3);
    ASSERT_TRUE(diff.Execute(a, b, GetParam().alg));
    const TDiffStats s = diff.DiffStats();
    EXPECT_EQ(1, s.adds);
    EXPECT_EQ(1, s.deletes);
    EXPECT_EQ(1, s.modifies);
}

INSTANTIATE_TEST_SUITE_P(Engines, DiffEngines, ::testing::ValuesIn(kEngines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineHash, Crc32OfTheCheckString)
{
    const char* check = "123456789";
    // The length 9 leaves out the terminating NUL. This pins zlib's own function, which the tests
    // below use as their reference.
    EXPECT_EQ(0xCBF43926u, crc32(0, reinterpret_cast<const Bytef*>(check), 9));
}

TEST(LineHash, IsTheCrcOfTheUtf16LittleEndianBytes)
{
    // The low byte of each unit comes first, so U+20AC becomes AC 20.
    const unsigned char bytes[] = {'a', 0, 0xAC, 0x20};
    EXPECT_EQ(static_cast<std::uint32_t>(crc32(0, bytes, 4)), HashLine(u"a\u20AC", false, false, spNone));
    EXPECT_EQ(0u, HashLine(u"", false, false, spNone));
    // Once the white space is removed nothing is left, and the hash is the 0 of an empty line.
    EXPECT_EQ(0u, HashLine(u" \t", false, true, spAll));
}

// Every length from empty to past several eight-byte steps and several 64-byte folds (with
// 16-byte and shorter tails), with units of every byte pattern.
TEST(LineHash, EqualsZlibsCrcForEveryLengthAndUnit)
{
    std::mt19937 rng(2834);
    for (std::size_t length = 1; length <= 300; ++length) {
        for (int round = 0; round < 20; ++round) {
            std::u16string line(length, u'\0');
            std::string bytes;
            for (char16_t& c : line) {
                // Odd rounds stay below 0x80, where the high byte is zero; even rounds take any
                // 16-bit value, unpaired surrogates included.
                c = static_cast<char16_t>(round % 2 ? rng() % 0x80 : rng());
                bytes += static_cast<char>(c & 0xFF);
                bytes += static_cast<char>(c >> 8);
            }
            const auto expected = static_cast<std::uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
            ASSERT_EQ(expected, HashLine(line, false, false, spNone)) << "length " << length;
        }
    }
}

// A row held one byte a char hashes as the same chars held two bytes each, at every length
// (the folds of 64 and 16 bytes and the tails) and with every rule.
TEST(LineHash, NarrowLineHashesAsItsWideChars)
{
    std::mt19937 rng(4711);
    const std::pair<bool, TIgnoreSpaceMethod> rules[] = {
        {false, spNone}, {true, spNone}, {false, spAll}, {false, spTrim}, {true, spLeading}};
    for (std::size_t length = 0; length <= 300; ++length) {
        for (int round = 0; round < 6; ++round) {
            std::string narrow(length, '\0');
            // The rounds cycle through any byte, lower-case letters, and a mix of blanks, tabs and
            // x that gives the white space rules something to remove.
            for (char& c : narrow)
                c = static_cast<char>(round % 3 == 0   ? rng() % 256
                                      : round % 3 == 1 ? 'a' + rng() % 26
                                                       : " \tx"[rng() % 3]);
            std::u16string wide;
            // Without the step through unsigned char, a byte such as 0xE9 would be sign-extended
            // to 0xFFE9 wherever char is signed.
            for (const char c : narrow)
                wide += static_cast<char16_t>(static_cast<unsigned char>(c));
            for (const auto& [ignoreCase, method] : rules)
                ASSERT_EQ(HashLine(wide, ignoreCase, method != spNone, method),
                          HashNarrowLine(narrow, ignoreCase, method != spNone, method))
                    << "length " << length << " round " << round << " rule " << method;
        }
    }
}

TEST(LineHash, WhiteSpaceMethods)
{
    struct Case {
        const char16_t* text;
        TIgnoreSpaceMethod method;
        const char16_t* same;
    };
    // Each text hashed with its method must equal the hash of the last column taken as it stands.
    // The no-break space and U+2028 count as white space, while spTrailing removes the blanks in
    // front of a final line break and keeps the break itself.
    const Case cases[] = {
        {u"  x ", spTrim, u"x"},
        {u"  x ", spLeading, u"x "},
        {u"  x ", spTrailing, u"  x"},
        {u" a\tb\u00A0c\u2028", spAll, u"abc"},
        {u"x \t\r\n", spTrailing, u"x\r\n"},
        {u"\t\t", spLeading, u""},
        {u"  x ", spNone, u"  x "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(HashLine(c.same, false, false, spNone), HashLine(c.text, false, true, c.method));
    }
    // The method applies only when white space is to be handled.
    EXPECT_NE(HashLine(u"x", false, false, spNone), HashLine(u"  x ", false, false, spTrim));
}

TEST(LineHash, IgnoringCaseHashesUpperCasedText)
{
    EXPECT_EQ(HashLine(u"abc", true, false, spNone), HashLine(u"ABC", true, false, spNone));
    // This fixes the direction of the folding: the ignoring hash of "abc" is the plain hash of
    // "ABC", not the other way round.
    EXPECT_EQ(HashLine(u"ABC", false, false, spNone), HashLine(u"abc", true, false, spNone));
    EXPECT_NE(HashLine(u"abc", false, false, spNone), HashLine(u"ABC", false, false, spNone));
}

} // namespace
