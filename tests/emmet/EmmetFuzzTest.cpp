// Random abbreviations, and data files whose values refer to each other, expanded with random
// options and selections: nothing crashes or hangs, no result passes the expander's limits,
// and an expansion that reaches a limit gives the abbreviation back. Seeded, so that a
// failure repeats. ctest also runs it built with the address and undefined-behaviour sanitizers.
#include "EmmetTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <random>

using namespace emmet_test;
using zelvo::test::TempDir;

namespace {

// The pieces are joined without separators, so they form valid abbreviations, such as ul, >, li
// and *3, as well as broken ones with open brackets or quotes. Some counts do not fit in 32 bits.
// k0 to k2, s0 and s1 are names that SnippetsFile defines. Keep the pieces ASCII: they are widened
// char by char.
const char* const kPieces[] = {"div",        "p",      "a",   "li",        "ul",
                               "b",          "em",     "img", "self",      "loop1",
                               "two",        "nine",   "cc",  "ul+",       "lorem",
                               "lorem3",     ".x",     "#i",  "[t=1]",     "[t='a b']",
                               "[\"q\"",     "{x}",    "{$}", "{@lorem2}", "(",
                               ")",          "*",      "*3",  "*1000",     "*99999999999",
                               "+",          ">",      "^",   "^^",        "@",
                               "@-",         "@3",     "$",   "$$$",       " ",
                               "|",          "|e",     "|c",  "|s",        "|t",
                               "|w5",        "\\n",    "\\t", "\"",        "'",
                               "<",          "${1:x}", "${",  "$#",        "[",
                               "]",          "{",      "}",   "k0",        "k1",
                               "k2",         "s0",     "s1",  "html",      "-",
                               "-w-",        "-v-",    "-m-", "-x-",       "m",
                               "bgi",        "@l",     "@l7", "lorem0",    "lorem99999999999",
                               "loremipsum", "ten",    "mid", ":",         "://"};

// All draws come from one engine, so a case depends on every draw before it: one more draw or
// piece changes all the cases that follow. The distribution's results may also differ between
// standard libraries for the same seed.
struct Fuzzer {
    std::mt19937 rng;
    explicit Fuzzer(unsigned seed) : rng(seed) {}

    // n must be at least 1, since 0 - 1 wraps to the largest size_t and the index drawn would be
    // out of range.
    size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }
    bool Coin() { return Below(2) == 0; }

    std::u16string Abbreviation(size_t maxPieces)
    {
        std::string s;
        // Gives 1 to maxPieces pieces, so the abbreviation is never empty.
        const size_t n = 1 + Below(maxPieces);
        for (size_t k = 0; k < n; ++k)
            s += kPieces[Below(std::size(kPieces))];
        return std::u16string(s.begin(), s.end());
    }

    TExpandOptions Options()
    {
        TExpandOptions o;
        o.AddSlashToEmptyTags = Coin();
        o.AlwaysAddNewLine = Below(4) == 0;
        o.AlwaysReturnIndexedTabStops = Coin();
        o.CommentTags = Below(4) == 0;
        o.IndentChilds = Below(4) != 0;
        o.SingleLine = Below(4) == 0;
        o.TabSize = static_cast<int>(Below(9));
        o.TrimLineMarkers = Coin();
        o.Wordwrap = Below(3) == 0;
        // Ranges from -10 to 109, so zero and negative widths are tried too. The cast comes before
        // the subtraction because a size_t below 10 would wrap.
        o.WordwrapAt = static_cast<int>(Below(120)) - 10;
        return o;
    }

    std::u16string Selection()
    {
        // The empty selection is listed twice to be drawn more often, in 2 of 7 cases. The others
        // bring blank lines, list markers, a caret mark and $# into the text.
        static const std::u16string_view kSelections[] = {
            u"",
            u"",
            u"x",
            u"a\r\nb\r\n1. c",
            u"\n\n",
            u"- a|b\n* $#\n",
            u"\t\tlong line of words that wraps somewhere, maybe."};
        return std::u16string(kSelections[Below(std::size(kSelections))]);
    }

    // A data file whose abbreviations, snippets and element map name each other.
    std::string SnippetsFile()
    {
        auto utf8 = [](const std::u16string& s) { return std::string(s.begin(), s.end()); };
        // html and xml extend each other, so a search for an unknown name must not follow the two
        // in a circle.
        std::string ini = "[html]\ntype=xml\nfilters=html|e\nextends=xml\n[xml]\ntype=xml\nextends=html\n";
        ini += "[abbreviations-html]\n";
        for (int k = 0; k < 4; ++k) {
            ini += "k" + std::to_string(k) + "=";
            // One value in three is a tag with an attribute; the others are random abbreviations
            // that may name any of k0 to k2, their own key included.
            ini += Below(3) == 0 ? "<k" + std::to_string(Below(4)) + " x=\"\">" : utf8(Abbreviation(8));
            ini += "\n";
        }
        ini += "[abbreviations-xml]\nk2=" + utf8(Abbreviation(6)) + "\nk3=k0+k1>k2*3\n";
        // s1 ends with a one-digit and a two-digit stop, for the renumbering of tab stops.
        ini += "[snippets-html]\ns0=${1:a}${2}${1}\\n\ns1=" + utf8(Abbreviation(4)) + "${9:z}${10:y}\n";
        // k0 and k1 map to each other, a second circle beside the one of the sections.
        ini += "[elementmap]\nk0=k1\nk1=k0\nul=" + utf8(Abbreviation(2)) + "\n";
        ini += "[css]\ntype=css\n[scss]\ntype=css\nextends=css\n[snippets-css]\nm=" + utf8(Abbreviation(3)) +
               "\nbgi=a:b:" + utf8(Abbreviation(2)) + "\n";
        ini += "[md]\ntype=md\nextends=css\n[snippets-md]\nten=" + utf8(Abbreviation(4)) + "\n";
        return ini;
    }
};

// Looser than the expander's own constant: a text may pass kMaxResultLength up to twelve times
// over before a test fails.
constexpr std::size_t kResultCap = 12 * TEmmet::kMaxResultLength;

// The abbreviation and the selection are drawn in statements of their own because the order in
// which a call's arguments are evaluated is not fixed, and the cases would then depend on the
// compiler. A failed ASSERT_LE leaves only this function; the caller's loop goes on with the next
// round.
void ExpandChecked(TEmmet& emmet, Fuzzer& f, std::u16string_view syntax, size_t maxPieces)
{
    const std::u16string abbreviation = f.Abbreviation(maxPieces);
    const std::u16string selection = f.Selection();
    const auto e = Expand(emmet, abbreviation, syntax, selection, f.Options());
    ASSERT_LE(e.text.size(), kResultCap) << std::string(abbreviation.begin(), abbreviation.end());
}

TEST(EmmetFuzz, RandomAbbreviationsOverTheFixture)
{
    Fuzzer f(7201);
    TEmmet emmet(FixtureFile(), ShippedFile("Lorem.txt"));
    // The expander makes random choices of its own, so it needs a seed besides the one of f.
    emmet.SeedRandom(7201);
    const std::u16string_view syntaxes[] = {u"html", u"xml", u"xsl",  u"xslt", u"notype",
                                            u"",     u"css", u"scss", u"md"};
    for (int round = 0; round < 3000; ++round)
        ExpandChecked(emmet, f, syntaxes[f.Below(std::size(syntaxes))], 14);
}

TEST(EmmetFuzz, RandomAbbreviationsOverTheShippedData)
{
    Fuzzer f(7202);
    TEmmet emmet(ShippedFile("Snippets.ini"), ShippedFile("Lorem.txt"));
    emmet.SeedRandom(7202);
    // With so short a list, some html tags among the pieces are refused and others pass.
    const std::vector<std::u16string> tags{u"div", u"p", u"ul", u"li", u"a", u"b"};
    emmet.AddHTMLTagListForValidation(&tags);
    const std::u16string_view syntaxes[] = {u"html", u"xml", u"xsl", u"svg", u"jsx", u"css", u"scss", u"md"};
    for (int round = 0; round < 1500; ++round)
        ExpandChecked(emmet, f, syntaxes[f.Below(std::size(syntaxes))], 10);
}

TEST(EmmetFuzz, ValuesReferringToEachOther)
{
    Fuzzer f(7203);
    TempDir dir;
    // 40 files with 40 expansions each. The expander is made anew for every file, since the next
    // one is written to the same path.
    for (int file = 0; file < 40; ++file) {
        dir.Write("Snippets.ini", f.SnippetsFile());
        TEmmet emmet(dir.File16("Snippets.ini"), u"");
        const std::u16string_view syntaxes[] = {u"html", u"xml", u"css", u"scss", u"md"};
        for (int round = 0; round < 40; ++round)
            ExpandChecked(emmet, f, syntaxes[f.Below(std::size(syntaxes))], 6);
    }
}

TEST(EmmetFuzz, ReachingALimitGivesTheAbbreviationBack)
{
    TempDir dir;
    // Each value runs away in its own manner: x doubles itself, y nests itself ever deeper in z,
    // and w repeats itself a thousand times per level. The last two abbreviations below need no
    // data, only counts: p*1000>p*1000 alone asks for a million inner tags.
    dir.Write("Snippets.ini", "[html]\ntype=xml\n[abbreviations-html]\nx=x+x\ny=z>y\nz=<z>\nw=(w*1000)\n");
    TEmmet emmet(dir.File16("Snippets.ini"), u"");
    for (std::u16string_view abbreviation : {u"x", u"y", u"w", u"p*1000>p*1000", u"(p*1000>p*1000)*1000"}) {
        const auto e = Expand(emmet, abbreviation);
        EXPECT_EQ(abbreviation, e.text);
    }
    // The same expander must still work after five expansions that were given up.
    EXPECT_EQ(u"<p>|</p>", Expand(emmet, u"p").text);
}

} // namespace
