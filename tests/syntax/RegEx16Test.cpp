// The compiled-pattern wrapper: anchored and caseless matching over UTF-16, errors as text,
// and bounded work on a pattern that would backtrack without end.
#include "syntax/RegEx16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zelvo::RegEx16;
using zelvo::RegExGroups;

TEST(RegEx16, AnchoredPatternsMatchOnlyWhereTheSearchStarts)
{
    // An unanchored search of "12 abc" from 0 would run on and find "abc" at 3. The anchored
    // pattern is tried only at the given offset, so 0, where the digit "1" stands, gives NoMatch.
    RegEx16 re(u"[a-z]+", {.caseless = false, .anchored = true});
    ASSERT_TRUE(re.Valid());
    std::size_t start = 0, length = 0;
    EXPECT_EQ(re.Match(u"12 abc", 0, start, length), RegEx16::Result::NoMatch);
    ASSERT_EQ(re.Match(u"12 abc", 3, start, length), RegEx16::Result::Match);
    // The start is counted from the beginning of the subject, not from the offset the match was
    // asked for.
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(length, 3u);
}

// An anchored match is tried at every position of a row: where the pattern says which chars
// a match may begin with, or how long it is at least, the other positions are passed without
// matching. Each answer is the one a search from the position gives when it finds a match
// there.
TEST(RegEx16, AnAnchoredMatchAtEachPositionIsTheSearchsMatchThere)
{
    // Holds the Kelvin sign U+212A, accented letters in both cases and a char outside the BMP,
    // which takes two units, so some offsets below fall inside a surrogate pair.
    const std::u16string subject =
        u"x @@ab@@ KELVIN \u212Aelvin qqy xy \u00C9T\u00C9 \u4E2D\u6587 ab b 123 xy \U0001F600@@z@@";
    // The patterns differ in what can be known of a match beforehand: a fixed first char, a class,
    // an optional first char, a negated class. The lookbehind needs the char before the offset to
    // stay visible, and "(?i)" makes a pattern caseless even where the option is off.
    const char16_t* patterns[] = {u"@@[a-z]+@@",   u"kelvin",      u"[qx]+y",    u"\u00E9t\u00E9",
                                  u"\u4E2D\u6587", u"a?b",         u"(?<=x)y",   u"\\d{3}",
                                  u"\\W",          u"\U0001F600@", u"(?i)kelvin"};
    // Bound by reference, as the failure message takes the pattern's index from its address in the
    // array.
    for (const char16_t* const& pattern : patterns)
        for (bool caseless : {false, true}) {
            RegEx16::Options anchored, searching;
            anchored.caseless = searching.caseless = caseless;
            anchored.anchored = true;
            RegEx16 at(pattern, anchored), search(pattern, searching);
            ASSERT_TRUE(at.Valid());
            // The end of the subject is an offset too, where nothing is left to match.
            for (std::size_t offset = 0; offset <= subject.size(); ++offset) {
                std::size_t start = 0, length = 0, foundStart = 0, foundLength = 0;
                const RegEx16::Result r = at.Match(subject, offset, start, length);
                // The search may find its match further on. Only one that begins at the offset
                // itself counts as a match here.
                const bool here =
                    search.Match(subject, offset, foundStart, foundLength) == RegEx16::Result::Match &&
                    foundStart == offset;
                ASSERT_EQ(r == RegEx16::Result::Match, here)
                    << "pattern " << (&pattern - patterns) << ", caseless " << caseless << ", offset "
                    << offset;
                if (here) {
                    EXPECT_EQ(length, foundLength) << offset;
                }
            }
        }
}

TEST(RegEx16, CaselessFollowsTheOption)
{
    std::size_t start = 0, length = 0;
    RegEx16 exact(u"abc", {.caseless = false, .anchored = false});
    RegEx16 caseless(u"abc", {.caseless = true, .anchored = false});
    EXPECT_EQ(exact.Match(u"x ABC", 0, start, length), RegEx16::Result::NoMatch);
    ASSERT_EQ(caseless.Match(u"x ABC", 0, start, length), RegEx16::Result::Match);
    EXPECT_EQ(start, 2u);
}

TEST(RegEx16, ABrokenPatternSaysWhyAndNeverMatches)
{
    RegEx16 re(u"([a-", {});
    EXPECT_FALSE(re.Valid());
    // The text of a compile error also tells the position in the pattern.
    EXPECT_NE(re.Error().find(u"at offset"), std::u16string::npos);
    std::size_t start = 0, length = 0;
    // Error and not NoMatch, so a caller can tell a broken pattern from a row without a match.
    EXPECT_EQ(re.Match(u"abc", 0, start, length), RegEx16::Result::Error);
}

TEST(RegEx16, CatastrophicBacktrackingStopsWithAnError)
{
    RegEx16 re(u"(a+)+$", {});
    ASSERT_TRUE(re.Valid());
    // The 200 letters can be shared out between the two nested repeats in 2^199 ways, and the "!"
    // makes each of them fail at "$".
    const std::u16string subject = std::u16string(200, u'a') + u"!";
    std::size_t start = 0, length = 0;
    EXPECT_EQ(re.Match(subject, 0, start, length), RegEx16::Result::Error);
    EXPECT_FALSE(re.Error().empty());
}

TEST(RegEx16, ALoneSurrogateDoesNotFailTheMatch)
{
    RegEx16 re(u"b+", {});
    // The units are "a" at 0, the lone high surrogate at 1 and "bb" at 2 and 3, hence start 2 and
    // length 2.
    const std::u16string subject = std::u16string(u"a") + char16_t(0xD800) + u"bb";
    std::size_t start = 0, length = 0;
    ASSERT_EQ(re.Match(subject, 0, start, length), RegEx16::Result::Match);
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(length, 2u);
}

TEST(RegExGroups, CompilesAGroupOnceAndAgainOnlyWhenItsPatternChanges)
{
    RegExGroups groups;
    RegExGroups::Entry& first = groups.Get(1, u"x+", true);
    // The address of the compiled pattern shows whether a second Get has compiled anew: the same
    // address means the entry was reused.
    const RegEx16* compiled = first.regex.get();
    // The mark set by the caller stays while the pattern of group 1 is the same, and is cleared
    // when the pattern changes, so that a new pattern can be reported again.
    first.reported = true;
    EXPECT_EQ(groups.Get(1, u"x+", true).regex.get(), compiled);
    EXPECT_TRUE(groups.Get(1, u"x+", true).reported);
    RegExGroups::Entry& changed = groups.Get(1, u"y+", true);
    EXPECT_EQ(changed.pattern, u"y+");
    EXPECT_FALSE(changed.reported);
    EXPECT_TRUE(groups.Get(1, u"y+", false).regex->Valid());
}

} // namespace
