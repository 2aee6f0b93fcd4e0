// The editor's delimiter sets (exact contents) and the character tests built on them.
#include "editor/CharClasses.h"

#include "MarkedMemo.h"

#include <string>
#include <vector>

namespace {

// The delimiter sets are compared as strings where their order matters, and otherwise by asking a
// character test about every probe character and collecting those it accepts. Members collects for
// a test and Sorted does the same for an expected set, so both sides come out in one order and can
// be compared directly. The memo supplies the tests that depend on its settings, so each case sets
// those before it probes.
class CharClassesTest : public MarkedMemo {};

// Every unit from U+0001 to U+02FF and a few beyond: enough to see a set's exact contents.
std::vector<char16_t> ProbeChars()
{
    std::vector<char16_t> chars;
    for (char16_t c = 1; c < 0x300; ++c)
        chars.push_back(c);
    // The middle dot is already in the range above, so it turns up twice in a result that holds
    // it. This cancels out when both sides are built from the probe, but a literal expected string
    // would have to repeat it.
    for (char16_t c : {u'\u2013', u'\u2028', u'\u2029', u'\u3000', u'\u00B7', u'\uFEFF'})
        chars.push_back(c);
    return chars;
}

// The probe chars for which the test holds, in probe order.
template <typename Test> std::u16string Members(Test test)
{
    std::u16string members;
    for (char16_t c : ProbeChars())
        if (test(c))
            members += c;
    return members;
}

// The set's chars in probe order, to compare with Members.
std::u16string Sorted(std::u16string_view set)
{
    // Repeated characters in the set collapse, because each probe character is asked about and not
    // each member. A member outside the probe would vanish unnoticed, so new test characters must
    // be added there first.
    return Members([&](char16_t c) { return zelvo::InCharSet(set, c); });
}

TEST_F(CharClassesTest, SetsHoldExactlyTheirCharsInOrder)
{
    // These are string comparisons, so a reordered set fails as well as a changed one.
    EXPECT_EQ(memo->CaretState().FCachedDelimiters, u"!\"#\u00A4%&/()=?@\u00A3${}[]*;:,.<>|\\-+~'");
    EXPECT_EQ(memo->CaretState().FCachedDelimiters.size(), 31u);
    EXPECT_EQ(memo->CaretState().FCachedDelimiters, zelvo::kBuiltInDelimiters);
    EXPECT_EQ(memo->SelectDelimiters(), memo->CaretState().FCachedDelimiters + u" \t");
    EXPECT_EQ(memo->SelectDelimitersAlt(), u"{}[]<>.,;: \t");
    EXPECT_EQ(memo->UserDelimiters(), u"");
    EXPECT_EQ(zelvo::kWordEdgesA, u" ()[]{},.:;\"<>=+-/\\?!\u00A4%&*\u00B4`^'\t");
    EXPECT_EQ(zelvo::kWordEdgesB, u" ()[]{},.:;\"=<>+-/\\?!\u00A4%&\u00B4`^*\t'\r\n");
    EXPECT_EQ(zelvo::kWordEdgesA.size(), 30u);
    // The second edge set is the first plus CR and LF, 30 + 2, in a slightly different order.
    EXPECT_EQ(zelvo::kWordEdgesB.size(), 32u);
    EXPECT_EQ(zelvo::kWordEdgesC.size(), 31u);
    // The third set is the second without TAB, 32 - 1 = 31. It is compared through the probe,
    // which leaves its order open.
    EXPECT_EQ(Sorted(zelvo::kWordEdgesC),
              Members([](char16_t c) { return zelvo::InCharSet(zelvo::kWordEdgesB, c) && c != u'\t'; }));
}

TEST_F(CharClassesTest, DelimiterSettersAppendSpaceAndTab)
{
    memo->SetSelectDelimiters(u"ab");
    EXPECT_EQ(memo->SelectDelimiters(), u"ab \t");
    // Even an empty set keeps space and TAB, so selecting still stops at blanks.
    memo->SetSelectDelimitersAlt(u"");
    EXPECT_EQ(memo->SelectDelimitersAlt(), u" \t");
}

TEST_F(CharClassesTest, UnicodeWhiteSpaceIsTheControlsSpacesAndSeparators)
{
    // Written in probe order, as it is compared with the result directly. The en dash and U+FEFF
    // are probed too and must stay out.
    const std::u16string expected = u"\t\n\v\f\r \u0085\u00A0\u2028\u2029\u3000";
    EXPECT_EQ(Members(zelvo::IsUnicodeWhiteSpace), expected);
    // These lie outside the probe, so they are tested one by one.
    for (char16_t c : {u'\u2000', u'\u2007', u'\u200A', u'\u202F', u'\u205F', u'\u1680'})
        EXPECT_TRUE(zelvo::IsUnicodeWhiteSpace(c)) << int(c);
    for (char16_t c : {u'\u200B', u'\uFEFF', u'\u0000', u'\u001F'})
        EXPECT_FALSE(zelvo::IsUnicodeWhiteSpace(c)) << int(c);
}

TEST_F(CharClassesTest, SelectDelimitersAddUnicodeWhiteSpaceWhateverTheSet)
{
    // The setter already appends space and TAB; the test then accepts the other Unicode blanks
    // although the stored set does not name them.
    memo->SetSelectDelimiters(u"#");
    memo->SetSelectDelimitersAlt(u"#");
    const std::u16string white = Members(zelvo::IsUnicodeWhiteSpace);
    EXPECT_EQ(Members([&](char16_t c) { return memo->IsSelectDelimiter(c); }), Sorted(u"# \t" + white));
    EXPECT_EQ(Members([&](char16_t c) { return memo->IsSelectDelimiterAlt(c); }), Sorted(u"# \t" + white));

    memo->SetSelectDelimiters(zelvo::kBuiltInDelimiters);
    memo->SetSelectDelimitersAlt(u"{}[]<>.,;:");
    // Space and TAB are not listed in the expected sets below because the white space string
    // already holds them.
    EXPECT_EQ(Members([&](char16_t c) { return memo->IsSelectDelimiter(c); }),
              Sorted(std::u16string(zelvo::kBuiltInDelimiters) + white));
    EXPECT_EQ(Members([&](char16_t c) { return memo->IsSelectDelimiterAlt(c); }),
              Sorted(u"{}[]<>.,;:" + white));
}

TEST_F(CharClassesTest, CachedDelimitersAreTheBuiltInAndUserSetsWithoutBlanks)
{
    // No user delimiters are set yet, so only the built-in set may answer. Blanks are not part of
    // it, unlike in the select delimiters.
    EXPECT_EQ(Members([&](char16_t c) { return memo->IsCachedDelimiter(c); }),
              Sorted(zelvo::kBuiltInDelimiters));
    EXPECT_FALSE(memo->IsCachedDelimiter(u' '));
    EXPECT_FALSE(memo->IsCachedDelimiter(u'\t'));
    memo->SetUserDelimiters(u"\u2013\u00AB");
    EXPECT_TRUE(memo->IsCachedDelimiter(u'\u2013'));
    EXPECT_TRUE(memo->IsCachedDelimiter(u'\u00AB'));
    EXPECT_FALSE(memo->IsCachedDelimiter(u'\u2014'));
}

TEST_F(CharClassesTest, SymbolBoundaryAndWordDelimiterFollowTheSyntaxSymbols)
{
    const std::u16string builtIn(zelvo::kBuiltInDelimiters);
    memo->SetUserDelimiters(u"\u2013");
    // Both lambdas ask the memo anew for each character, so they can be used again after the
    // symbols change below.
    auto boundary = [&](char16_t c) { return memo->IsSymbolBoundary(c); };
    auto word = [&](char16_t c) { return memo->IsWordDelimiter(c); };

    EXPECT_EQ(Members(boundary), Sorted(builtIn + u"\u2013 \t\u00A0\u00B7"));
    EXPECT_EQ(Members(word), Sorted(builtIn + u"\u2013 \t\u00A0\u00B7"));

    memo->Options().FStyleSymbols = u"+-^";
    // Once style symbols are set they replace the built-in and user delimiters as boundaries, and
    // the no-break space drops out. Space, TAB, apostrophe and middle dot remain.
    EXPECT_EQ(Members(boundary), Sorted(u"+-^ '\t\u00B7"));
    // Word delimiters only grow: "+" and "-" were built in already, so "^" is the one new member.
    EXPECT_EQ(Members(word), Sorted(builtIn + u"^\u2013 \t\u00A0\u00B7"));
    EXPECT_FALSE(memo->IsSymbolBoundary(u'#')) << "a built-in delimiter that is no symbol";
    EXPECT_TRUE(memo->IsWordDelimiter(u'#'));
}

TEST_F(CharClassesTest, DelimiterCharAndWhiteSpaceCharAreFixedSets)
{
    EXPECT_EQ(Members([&](char16_t c) { return memo->IsDelimiterChar(c); }), Sorted(zelvo::kWordEdgesA));
    // This set is narrower than Unicode white space, with no line breaks, but it holds the middle
    // dot.
    EXPECT_EQ(Members([&](char16_t c) { return memo->IsWhiteSpaceChar(c); }), Sorted(u"\t \u00A0\u00B7"));
    memo->SetUserDelimiters(u"~");
    EXPECT_FALSE(memo->IsDelimiterChar(u'~')) << "user delimiters do not count";
}

TEST_F(CharClassesTest, WholeWordTestsUseTheirEdgeSetAndCountTheEdgesAsDelimiters)
{
    // "x" + c + "ab": the word ab at 1-based index 3 is whole exactly when c is an edge.
    EXPECT_EQ(Members([&](char16_t c) {
                  // The end of the string closes the word on the right, so only the character
                  // before it decides.
                  return memo->IsWholeWordInString(std::u16string(u"x") + c + u"ab", 3, 2);
              }),
              Sorted(zelvo::kWordEdgesB));
    struct Case {
        const char* name;
        std::u16string_view s;
        int index, len;
        bool whole;
    };
    const std::vector<Case> cases = {
        {"the whole string", u"foo", 1, 3, true},   {"at the start", u"foo bar", 1, 3, true},
        {"at the end", u"bar foo", 5, 3, true},     {"inside a word", u"xfooy", 2, 3, false},
        {"before a letter", u"foox", 1, 3, false},  {"after a letter", u"xfoo", 2, 3, false},
        {"between brackets", u"(foo)", 2, 3, true}, {"after a TAB, before a CR", u"\tfoo\r", 2, 3, true},
    };
    // An empty document still has a row 0, which the loop then overwrites with each case.
    Load(u"|");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(memo->IsWholeWordInString(c.s, c.index, c.len), c.whole);
        memo->Lines()->SetLineString(0, std::u16string(c.s));
        // The row test must agree with the string test on the same text and the same 1-based
        // index.
        EXPECT_EQ(memo->IsWholeWordAt(0, c.index, c.len), c.whole);
    }
    EXPECT_FALSE(memo->IsWholeWordAt(4, 1, 1)) << "no such row";
}

TEST_F(CharClassesTest, TagNameStartScansBackToTheFirstEdge)
{
    Load(u"<div class=\"a\"> x");
    struct Case {
        int col;
        bool expected;
    };
    // Column 1 is the "<" itself, so the scan starts on the given column. From 6 it meets the
    // space at 5 before any "<" and fails, as it does from 17 with the space at 16. Columns before
    // or past the row give false.
    for (const Case c : std::vector<Case>{
             {1, true}, {2, true}, {4, true}, {6, false}, {0, false}, {-1, false}, {17, false}, {99, false}})
        EXPECT_EQ(memo->IsTagNameStart(0, c.col), c.expected) << "column " << c.col;
    // "<" + c + "a": at column 3 the scan meets c first, and decides there when c is an edge.
    EXPECT_EQ(Members([&](char16_t c) {
                  memo->Lines()->SetLineString(0, std::u16string(u"<") + c + u"a");
                  // For an edge other than "<" the answer is false. A character that is no edge
                  // lets the scan go on to the "<" at column 1 and gives true. "<" is an edge that
                  // gives true as well, so it is added by hand.
                  return !memo->IsTagNameStart(0, 3) || c == u'<';
              }),
              Sorted(zelvo::kWordEdgesC));
    memo->Lines()->SetLineString(0, u"ab");
    EXPECT_FALSE(memo->IsTagNameStart(0, 2)) << "no edge at all";
}

} // namespace
