// Style-sheet declarations with their vendor copies, snippet-only syntaxes, and the
// placeholder text that markup and snippets ask for.
#include "EmmetTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include "emmet/EmmetText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

using namespace emmet_test;
using zelvo::test::TempDir;

namespace {

// Tests the expander on style-sheet snippets, on a syntax that only has snippets, and on generated
// placeholder text. The first tests compare whole results, including the section that supplied the
// snippet and the flag for stops shared between vendor copies. The placeholder tests write a small
// word list to a temporary directory and seed the random generator, so that a result can be
// repeated. They then check word counts, the opening words, wrapping and capital letters, and
// finally measure how evenly words and punctuation marks are drawn.
std::string Narrow(std::u16string_view s)
{
    return std::string(s.begin(), s.end());
}

// Splits at blanks only, so marks and tags stay attached to their words: "<p>Lorem ipsum x y.</p>"
// counts as 4. Empty pieces are dropped, which keeps doubled or outer blanks from raising the
// count.
std::vector<std::u16string> Words(std::u16string_view text)
{
    std::vector<std::u16string> words = zelvo::emmet::Split(text, u' ');
    std::erase_if(words, [](const std::u16string& w) { return w.empty(); });
    return words;
}

// The section is the one the snippet was found in, which for an extending syntax can differ from
// the syntax asked for. If nothing is found, it is the requested syntax.
struct CssCase {
    std::u16string_view syntax;
    std::u16string_view abbreviation;
    std::u16string_view expected;
    bool multiCursorTabs;
    std::u16string_view section;
};

TEST(EmmetStyleSheet, PropertySnippetsAndVendorCopies)
{
    // "-m-m" is the prefix "-m-" followed by the snippet m, and gives a moz copy. "-m" has no
    // second dash, so the dash alone asks for both vendor copies of m. "-moz-m" is no known
    // prefix, and the result is the plain declaration.
    const CssCase cases[] = {
        // Without a prefix only the separator is spaced; an address keeps its "://".
        {u"css", u"m", u"margin: |;", false, u"css"},
        {u"css", u"bgi", u"background-image: url(http://x);", false, u"css"},
        {u"css", u"pos", u"position: ${1:relative};", false, u"css"},
        {u"css", u"-w-m", u"-webkit-margin: |;\nmargin: |;", true, u"css"},
        {u"css", u"-m-m", u"-moz-margin: |;\nmargin: |;", true, u"css"},
        {u"css", u"-v-m", u"-webkit-margin: |;\n-moz-margin: |;\nmargin: |;", true, u"css"},
        {u"css", u"-m", u"-webkit-margin: |;\n-moz-margin: |;\nmargin: |;", true, u"css"},
        {u"css", u"-w-bgi", u"-webkit-background-image: url(http://x);\nbackground-image: url(http://x);",
         true, u"css"},
        // Any other prefix: the declaration alone, no shared stops.
        {u"css", u"-x-m", u"margin: |;", false, u"css"},
        {u"css", u"-moz-m", u"margin: |;", false, u"css"},
        // Not a snippet: nothing, whatever the prefix.
        {u"css", u"zz", u"", false, u"css"},
        {u"css", u"-w-zz", u"", false, u"css"},
        {u"css", u"-w-", u"", false, u"css"},
        {u"css", u"-", u"", false, u"css"},
        {u"css", u"", u"", false, u"css"},
        {u"css", u"margin", u"", false, u"css"},
        // An extending syntax: its own snippets, then those of the one it extends.
        {u"scss", u"inc", u"@include |;", false, u"scss"},
        {u"scss", u"-w-m", u"-webkit-margin: |;\nmargin: |;", true, u"css"},
    };
    // One expander serves all cases, so a flag or section left over from the case before would be
    // noticed.
    TEmmet emmet(FixtureFile(), u"");
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.syntax) + " " + Narrow(c.abbreviation));
        const auto e = Expand(emmet, c.abbreviation, c.syntax);
        EXPECT_EQ(Crlf(c.expected), e.text);
        EXPECT_EQ(c.multiCursorTabs, e.multiCursorTabs);
        EXPECT_EQ(c.section, e.section);
    }
}

TEST(EmmetStyleSheet, SharedStopsAreNumberedLineByLine)
{
    TEmmet emmet(FixtureFile(), u"");
    TExpandOptions indexed;
    indexed.AlwaysReturnIndexedTabStops = true;
    const auto e = Expand(emmet, u"-w-m", u"css", {}, indexed);
    // The two bare carets get different numbers although both copies hold the same value. The flag
    // tells the caller that the stops belong together.
    EXPECT_EQ(u"-webkit-margin: ${1};\r\nmargin: ${2};", e.text);
    EXPECT_TRUE(e.multiCursorTabs);
    // The flag belongs to the expansion that set it.
    EXPECT_FALSE(Expand(emmet, u"m", u"css").multiCursorTabs);
}

struct SnippetCase {
    std::u16string_view abbreviation;
    std::u16string_view expected;
};

// For this kind of syntax no operators are read. "pre+link" is looked up as one name and gives
// nothing, although pre and link both exist.
TEST(EmmetSnippetOnly, WholeAbbreviationIsTheName)
{
    const SnippetCase cases[] = {
        {u"pre", u"```\n|\n```"},
        {u"link", u"[|](http://|)"},
        {u"def", u"term: |"},
        // The ":" of a tab stop's default text is no separator.
        {u"stop", u"${1:a}:b"},
        {u"zz", u""},
        {u"", u""},
        {u"pre+link", u""},
    };
    TEmmet emmet(FixtureFile(), u"");
    for (const auto& c : cases) {
        const auto e = Expand(emmet, c.abbreviation, u"md");
        EXPECT_EQ(Crlf(c.expected), e.text) << Narrow(c.abbreviation);
        EXPECT_EQ(u"md", e.section);
        EXPECT_FALSE(e.multiCursorTabs);
    }
}

// A word list of ten words, seeded expansions.
class EmmetLorem : public ::testing::Test {
protected:
    // All words are lower case and none is "lorem" or "ipsum", so a capital letter always marks
    // the start of a sentence and the opening pair can't be drawn by chance.
    static constexpr const char* kWords[] = {"alpha", "beta", "gamma", "delta", "epsilon",
                                             "zeta",  "eta",  "theta", "iota",  "kappa"};
    // Runs after the members are built, so the expander already has the path before the file
    // exists. The tests rely on the list being read later than in the constructor.
    void SetUp() override
    {
        std::string list;
        for (const char* w : kWords)
            list += std::string(w) + "\n";
        dir.Write("Lorem.txt", list);
        // With a fixed seed the draws are the same on each run, so the statistical test below
        // can't fail now and then.
        emmet.SeedRandom(20261212);
    }
    // Must be declared before the expander, whose initialiser asks it for a path.
    TempDir dir;
    TEmmet emmet{FixtureFile(), dir.File16("Lorem.txt")};
};

TEST_F(EmmetLorem, TokenInMarkup)
{
    // Without a number the token stands for 30 words.
    const auto thirty = Words(Expand(emmet, u"lorem").text);
    ASSERT_EQ(30u, thirty.size());
    EXPECT_EQ(u"Lorem", thirty[0]);
    EXPECT_EQ(u"ipsum", thirty[1]);
    EXPECT_EQ(u'.', thirty.back().back());

    EXPECT_EQ(5u, Words(Expand(emmet, u"lorem5").text).size());
    // The opening pair is never cut, so a count of 1 still gives two words.
    EXPECT_EQ(u"Lorem ipsum.", Expand(emmet, u"lorem1").text);
    EXPECT_EQ(u"Lorem ipsum.", Expand(emmet, u"lorem2").text);
    // Only digits may follow the token; with other letters after it the name is an ordinary
    // element.
    EXPECT_EQ(u"<loremipsum>|</loremipsum>", Expand(emmet, u"loremipsum").text);

    // In an element: as its text, or as the text after its ">".
    const std::u16string p = Expand(emmet, u"p>lorem3").text;
    EXPECT_TRUE(p.starts_with(u"<p>Lorem ipsum ")) << Narrow(p);
    EXPECT_TRUE(p.ends_with(u".</p>")) << Narrow(p);
    const std::u16string braces = Expand(emmet, u"p{@lorem4}").text;
    EXPECT_TRUE(braces.starts_with(u"<p>Lorem ipsum ")) << Narrow(braces);
    EXPECT_EQ(4u, Words(braces).size());
}

TEST_F(EmmetLorem, OnlyTheFirstTextOfAnExpansionOpensWithLoremIpsum)
{
    for (std::u16string_view abbreviation : {u"p{@lorem4}+p{@lorem4}", u"ul>li*3>lorem4"}) {
        const std::u16string text = Expand(emmet, abbreviation).text;
        SCOPED_TRACE(Narrow(text));
        const size_t first = text.find(u"Lorem ipsum ");
        EXPECT_NE(std::u16string::npos, first);
        // The search goes on one character after the first match, so it finds a second opening
        // pair anywhere later in the text.
        EXPECT_EQ(std::u16string::npos, text.find(u"Lorem ipsum", first + 1));
        // The list has no such word, so a lower-case "lorem" could only be a token that was not
        // replaced.
        EXPECT_EQ(std::u16string::npos, text.find(u"lorem"));
    }
    // Every expansion starts afresh.
    EXPECT_TRUE(Expand(emmet, u"lorem3").text.starts_with(u"Lorem ipsum "));
}

TEST_F(EmmetLorem, MacroInSnippets)
{
    const auto ten = Words(Expand(emmet, u"ten", u"md").text);
    ASSERT_EQ(10u, ten.size());
    EXPECT_EQ(u"Lorem", ten[0]);
    // Only the macro and its digits are replaced.
    const std::u16string mid = Expand(emmet, u"mid", u"md").text;
    // A count of 2 or less leaves just the opening pair with its full stop, set between the
    // unchanged "a " and " b" of the snippet.
    EXPECT_EQ(u"a Lorem ipsum. b", mid);
    // Not a snippet, but the macro itself.
    EXPECT_EQ(3u, Words(Expand(emmet, u"@l3", u"md").text).size());
    EXPECT_EQ(30u, Words(Expand(emmet, u"@l", u"md").text).size());
}

TEST_F(EmmetLorem, VeryLargeCountsAreCapped)
{
    // The first number still fits a 32-bit integer, the second exceeds even 64 bits. Both must end
    // at the cap, so the digits can't simply be converted without a bound.
    for (std::u16string_view abbreviation : {u"lorem999999999", u"lorem99999999999999999999"}) {
        EXPECT_EQ(static_cast<size_t>(TEmmet::kMaxLoremWords),
                  Words(Expand(emmet, abbreviation).text).size());
    }
    EXPECT_EQ(static_cast<size_t>(TEmmet::kMaxLoremWords),
              Words(Expand(emmet, u"@l99999999999", u"md").text).size());
    // Zero is raised to the two opening words, as 1 is.
    EXPECT_EQ(u"<p>Lorem ipsum.</p>", Expand(emmet, u"p{@lorem0}").text);
}

TEST_F(EmmetLorem, SameSeedSameText)
{
    emmet.SeedRandom(5);
    const std::u16string a = Expand(emmet, u"lorem40").text;
    emmet.SeedRandom(5);
    EXPECT_EQ(a, Expand(emmet, u"lorem40").text);
    // Without a new seed the generator carries on from where it stopped, so the third text
    // differs.
    EXPECT_NE(a, Expand(emmet, u"lorem40").text);
}

TEST_F(EmmetLorem, WrappedAtTheLevelWidth)
{
    TExpandOptions opt;
    opt.Wordwrap = true;
    opt.WordwrapAt = 20;
    opt.TabSize = 4;
    emmet.SeedRandom(77);
    const std::u16string plain = Expand(emmet, u"p>lorem").text;
    // The same seed gives both expansions the same words, which makes the comparison at the end
    // possible. It also shows that wrapping draws no random numbers of its own.
    emmet.SeedRandom(77);
    const std::u16string wrapped = Expand(emmet, u"p>lorem", u"html", {}, opt).text;
    SCOPED_TRACE(Narrow(wrapped));
    ASSERT_TRUE(wrapped.starts_with(u"<p>")) << Narrow(wrapped);
    // A block of several lines ends with its line break.
    ASSERT_TRUE(wrapped.ends_with(u"</p>\r\n")) << Narrow(wrapped);
    // Takes off "<p>" with 3 characters and "</p>" with its line break with 6, together 9.
    const auto lines = zelvo::emmet::SplitLines(wrapped.substr(3, wrapped.size() - 9));
    ASSERT_GT(lines.size(), 3u);
    std::u16string joined;
    for (size_t k = 0; k < lines.size(); ++k) {
        std::u16string_view line = lines[k];
        // The first line follows the opening tag directly; the later ones are indented by one tab,
        // which doesn't belong to the text.
        if (k > 0) {
            ASSERT_TRUE(line.starts_with(u"\t")) << k;
            line.remove_prefix(1);
            // Puts back the blank that was dropped where the line was cut.
            joined += u' ';
        }
        // One tab counts as 4 columns, which leaves 20 - 4 = 16 for the text.
        EXPECT_LE(line.size(), 16u) << k;
        EXPECT_FALSE(line.empty() || line.front() == u' ' || line.front() == u'\t' || line.back() == u' ')
            << k;
        joined += line;
    }
    // Cut only where a blank or a mark stood: the lines give the unwrapped text again.
    ASSERT_TRUE(plain.ends_with(u"</p>"));
    EXPECT_EQ(plain.substr(3, plain.size() - 7), joined);
}

// A word wider than the whole width has no place to cut: it is cut where the width ends.
TEST(EmmetLoremWordList, LongWordsAreCutAtTheWidth)
{
    TempDir dir;
    dir.Write("Lorem.txt", "abcdefghijklmnopqrstuvwxyz\n");
    TEmmet emmet(FixtureFile(), dir.File16("Lorem.txt"));
    TExpandOptions opt;
    opt.Wordwrap = true;
    opt.WordwrapAt = 10;
    // There is no indentation here, so the full 10 columns are usable. "Lorem ipsum" has 11
    // characters and is cut at its blank; the 26 letters are cut into 10, 10 and 6, and the full
    // stop joins the last piece.
    EXPECT_EQ(Crlf(u"Lorem\nipsum\nabcdefghij\nklmnopqrst\nuvwxyz."),
              Expand(emmet, u"@l3", u"md", {}, opt).text);
}

TEST(EmmetLoremWordList, WithoutTheFileOnlyTheOpeningWords)
{
    // A word list that can't be opened is no error. The count is then ignored, since there is
    // nothing to draw from, and even 500 gives only the opening pair.
    TEmmet emmet(FixtureFile(), u"/nonexistent/Data/Lorem.txt");
    EXPECT_EQ(u"Lorem ipsum.", Expand(emmet, u"lorem").text);
    EXPECT_EQ(u"Lorem ipsum.", Expand(emmet, u"lorem500").text);
    EXPECT_EQ(u"<p>Lorem ipsum.</p>", Expand(emmet, u"p>lorem").text);
    EXPECT_EQ(u"Lorem ipsum.", Expand(emmet, u"ten", u"md").text);
}

TEST(EmmetLoremWordList, EveryNonBlankLineIsAWord)
{
    // The cases cover both kinds of line end, a last line without one, a byte order mark, blank
    // lines, and blanks around a word, which are trimmed.
    const struct {
        const char* file;
        std::vector<std::u16string> words;
    } cases[] = {
        {"one\ntwo\n", {u"one", u"two"}},
        {"one\r\ntwo", {u"one", u"two"}},
        {"\xEF\xBB\xBFone\n\n  two \n\r\n\n", {u"one", u"two"}},
        {"solo", {u"solo"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.Write("Lorem.txt", c.file);
        TEmmet emmet(FixtureFile(), dir.File16("Lorem.txt"));
        // The result isn't needed; the expansion makes the expander use its word list before the
        // list is compared.
        Expand(emmet, u"lorem");
        EXPECT_EQ(c.words, emmet.LoremWords()) << c.file;
    }
}

// A sentence starts with its first letter in title case by Unicode's mapping, a whole code
// point at a time; what has no case, or has it already, stays.
TEST(EmmetLoremWordList, SentencesStartCapitalised)
{
    // U+01C6 shows that title case is meant, not upper case: it becomes U+01C5, while its
    // upper-case form is U+01C4. The word with U+10428 needs two UTF-16 units for its first
    // letter, so changing a single unit would break it. Some literals are split because a
    // following "c" or "e" would be read as part of the hex escape.
    const struct {
        const char* utf8;
        std::u16string expected;
    } cases[] = {
        {"\xC3\xA9mile", u"\u00C9mile."},
        {"\xC3\x89"
         "clat",
         u"\u00C9clat."},
        {"dzwon", u"Dzwon."},
        {"\xC7\x86"
         "emal",
         u"\u01C5emal."},
        {"\xF0\x90\x90\xA8x", u"\U00010400x."},
        {"42", u"42."},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // The byte order mark marks the list as UTF-8, and each list holds one word, so the draw
        // is certain.
        dir.Write("Lorem.txt", std::string("\xEF\xBB\xBF") + c.utf8 + "\n");
        TEmmet emmet(FixtureFile(), dir.File16("Lorem.txt"));
        // The second text of an expansion opens with a word of the list.
        const std::u16string text = Expand(emmet, u"{@lorem1}+{@lorem1}").text;
        EXPECT_EQ(u"Lorem ipsum." + c.expected, text) << c.utf8;
    }
}

// Over many draws the words are picked evenly, a mark follows about 8 words in 60, the five
// marks are equally likely, and every mark but the comma starts a sentence. Bounds are the
// chi-square values at 0.1 %.
TEST_F(EmmetLorem, PicksFollowTheirProbabilities)
{
    std::map<std::u16string, long> wordCounts;
    std::map<char16_t, long> markCounts;
    long draws = 0;
    // An expansion adds 4000 - 2 - 1 = 3997 draws, because the opening pair and the last word
    // don't count. Three rounds give 11991 and end the loop.
    while (draws < 10000) {
        const auto words = Words(Expand(emmet, u"lorem4000").text);
        ASSERT_EQ(4000u, words.size());
        bool sentence = false;
        for (size_t k = 2; k < words.size(); ++k) {
            std::u16string w = words[k];
            const bool last = k + 1 == words.size();
            // The closing full stop is fixed, not drawn, so it is removed before marks are looked
            // for and the last word adds nothing to the draws.
            ASSERT_TRUE(!last || w.ends_with(u"."));
            if (last)
                w.pop_back();
            char16_t mark = 0;
            if (!w.empty() && std::u16string_view(u",.;!?").find(w.back()) != std::u16string_view::npos) {
                mark = w.back();
                w.pop_back();
            }
            ASSERT_FALSE(w.empty());
            // Compares in both directions: a capital after a sentence mark, and none after a comma
            // or an unmarked word.
            EXPECT_EQ(sentence, w[0] >= u'A' && w[0] <= u'Z') << k;
            // Folds "Alpha" and "alpha" into one entry; otherwise the map would hold more than the
            // ten words.
            w[0] = static_cast<char16_t>(std::tolower(w[0]));
            ++wordCounts[w];
            if (!last) {
                ++draws;
                if (mark)
                    ++markCounts[mark];
            }
            sentence = mark && mark != u',';
        }
    }
    ASSERT_EQ(std::size(kWords), wordCounts.size());
    long picks = 0;
    for (auto& [word, n] : wordCounts)
        picks += n;
    double chiWords = 0;
    const double perWord = static_cast<double>(picks) / std::size(kWords);
    for (const char* w : kWords) {
        const double n = static_cast<double>(wordCounts[std::u16string(w, w + std::strlen(w))]);
        // Sums the squared distance from the expected count, divided by that count. With 11994
        // picks and ten words, 1199.4 are expected for each.
        chiWords += (n - perWord) * (n - perWord) / perWord;
    }
    // Ten words leave 9 degrees of freedom.
    EXPECT_LT(chiWords, 27.88);

    long marks = 0;
    for (auto& [mark, n] : markCounts)
        marks += n;
    const double p = 8.0 / 60.0;
    const double withMark = draws * p, without = draws * (1 - p);
    // Two classes, with and without a mark, leave one degree of freedom. Of 11991 draws about 1599
    // should carry a mark.
    const double chiMark = (marks - withMark) * (marks - withMark) / withMark +
                           ((draws - marks) - without) * ((draws - marks) - without) / without;
    EXPECT_LT(chiMark, 10.83) << marks << " of " << draws;

    // The map holds only marks that were seen, so a kind that never occurred would be missing from
    // the sum below instead of raising it.
    ASSERT_EQ(5u, markCounts.size());
    double chiKinds = 0;
    const double perKind = marks / 5.0;
    for (auto& [mark, n] : markCounts)
        chiKinds += (n - perKind) * (n - perKind) / perKind;
    // Five kinds leave 4 degrees of freedom, hence a bound different from the one for the words.
    EXPECT_LT(chiKinds, 18.47);
}

} // namespace
