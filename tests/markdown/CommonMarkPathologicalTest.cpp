#include "markdown/MarkdownCommonMark.h"
#include "Growth.h"
#include "Repeat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Inputs made to defeat a naive inline pass (Growth.h).
TEST(CommonMarkPathologicalTest, WorkGrowsInProportionToTheInput)
{
    const std::vector<TGrowthCase> inputs = {
        {"nested brackets", [](std::size_t n) { return Repeat(u"[", n) + u"a" + Repeat(u"]", n); }},
        {"unclosed brackets", [](std::size_t n) { return Repeat(u"[a ", n); }},
        {"links after open brackets", [](std::size_t n) { return Repeat(u"[", n) + Repeat(u"[a](b) ", n); }},
        {"unclosed links", [](std::size_t n) { return Repeat(u"[a](b ", n); }},
        {"unclosed angle destinations", [](std::size_t n) { return Repeat(u"[a](<b ", n); }},
        {"nested emphasis",
         [](std::size_t n) { return Repeat(u"*a **a ", n) + u"b" + Repeat(u" a** a*", n); }},
        {"emphasis openers", [](std::size_t n) { return Repeat(u"_a ", n); }},
        {"emphasis closers", [](std::size_t n) { return Repeat(u"a_ ", n); }},
        {"mismatched emphasis", [](std::size_t n) { return Repeat(u"*a_ ", n); }},
        {"runs of three", [](std::size_t n) { return u"a**b" + Repeat(u"c* ", n); }},
        {"brackets and closers", [](std::size_t n) { return Repeat(u"[ a_", n); }},
        {"long run of stars", [](std::size_t n) { return Repeat(u"*", 4 * n) + u"a"; }},
        {"long run of underscores", [](std::size_t n) { return u"a " + Repeat(u"_", 4 * n) + u" a"; }},
        {"grave accent runs",
         [](std::size_t n) {
             std::u16string text;
             for (std::size_t length = 1; text.size() < 4 * n; length = length % 200 + 1)
                 text += u"e" + Repeat(u"`", length);
             return text;
         }},
        {"tildes", [](std::size_t n) { return Repeat(u"~~a ", n); }},
        {"angle brackets", [](std::size_t n) { return Repeat(u"<", 4 * n); }},
        {"ampersands", [](std::size_t n) { return Repeat(u"&", 4 * n); }},
        {"one long word", [](std::size_t n) { return Repeat(u"a", 4 * n) + u"@b"; }},
        {"autolink starts", [](std::size_t n) { return Repeat(u"www.", n); }},
        {"nested quotes", [](std::size_t n) { return Repeat(u">", n) + u" a\n"; }},
        // Matching runs two characters at a time from their inner ends.
        {"nested strong stars",
         [](std::size_t n) { return Repeat(u"*", 4 * n) + u"a" + Repeat(u"*", 4 * n); }},
        {"nested strong underscores",
         [](std::size_t n) { return Repeat(u"_", 4 * n) + u"a" + Repeat(u"_", 4 * n); }},
        {"link closers without openers", [](std::size_t n) { return Repeat(u"a]", n); }},
        {"link openers without closers", [](std::size_t n) { return Repeat(u"[a", n); }},
        {"brackets and parentheses", [](std::size_t n) { return Repeat(u"[ (](", n); }},
        {"nested links", [](std::size_t n) { return Repeat(u"[", n) + u"a" + Repeat(u"](b)", n); }},
        {"nested images", [](std::size_t n) { return Repeat(u"![", n) + u"a" + Repeat(u"](b)", n); }},
        {"autolinks in brackets", [](std::size_t n) { return Repeat(u"[http://a.b/", n) + Repeat(u"]", n); }},
        {"NUL characters", [](std::size_t n) { return Repeat(std::u16string(u"abc\0de\0", 8), n); }},
        {"unclosed comments", [](std::size_t n) { return u"</" + Repeat(u"<!--", n); }},
        {"wide table", [](std::size_t n) { return Repeat(u"|a", n) + u"|\n" + Repeat(u"|-", n) + u"|\n"; }},
        {"nested lists", [](std::size_t n) { return Repeat(u"- ", n) + u"a\n"; }},
        // Every container around a blank line takes it as it stands: found by fuzzing.
        {"blank lines in nested items",
         [](std::size_t n) { return Repeat(u"1. ", n) + u"a" + Repeat(u"\n", n); }},
        {"blank lines in items nested in quotes",
         [](std::size_t n) { return Repeat(u"> - ", n) + u"a" + Repeat(u"\n", n); }},
        // Lines of blanks narrower than the items' content, or wider: each container moves the
        // reading of such a line by at most what is left of it.
        {"lines of a blank in nested items",
         [](std::size_t n) { return Repeat(u"1. ", n) + u"a" + Repeat(u" \n", n); }},
        {"lines of a TAB in nested items",
         [](std::size_t n) { return Repeat(u"1. ", n) + u"a" + Repeat(u"\t\n", n); }},
        {"lines of blanks wider than nested items",
         [](std::size_t n) { return Repeat(u"- ", n) + u"a" + Repeat(u"     \n", n); }},
        // A fence's info string of many "&" without a ";": found by fuzzing.
        {"ampersands after a fence", [](std::size_t n) { return Repeat(u"`", n) + u"a" + Repeat(u"&", n); }},
        // Unclosed links on a line that other lines follow: each "(" opened a destination that
        // ran to the line's end. Found by fuzzing.
        // Each image's alt text holds the text of the images nested in it: found by fuzzing.
        {"nested images with text around them",
         [](std::size_t n) { return Repeat(u"![b", n) + u"a" + Repeat(u"](u)c", n); }},
        // A title in parentheses ran on to the same far ")" for every link: found by fuzzing.
        {"titles in parentheses before far closers",
         [](std::size_t n) { return Repeat(u"[a](b\n(c'", n) + Repeat(std::u16string(u"\0)", 2), n); }},
        {"unclosed links before more lines",
         [](std::size_t n) { return Repeat(u"[a](", n) + Repeat(u"\na", n); }},
    };
    ExpectWorkInProportion([](const std::u16string& text,
                              bool unsafe) { return TCommonMarkEngine::process(text, true, unsafe); },
                           inputs);
}

TEST(CommonMarkPathologicalTest, FiftyThousandNestedQuotes)
{
    const std::size_t depth = 50'000;
    const std::u16string html = TCommonMarkEngine::process(Repeat(u">", depth) + u" a\n", true);
    EXPECT_EQ(html, Repeat(u"<blockquote>\n", depth) + u"<p>a</p>\n" + Repeat(u"</blockquote>\n", depth));
}

// Lines without ">" continue the paragraph inside every quote (the reference converter's
// reading), however deep, and where a list item stands among quotes.
TEST(CommonMarkPathologicalTest, LazyLinesInDeepQuotes)
{
    const std::size_t depth = 2'000;
    EXPECT_EQ(TCommonMarkEngine::process(Repeat(u">", depth) + u"x\n" + Repeat(u"a\n", depth), true),
              Repeat(u"<blockquote>\n", depth) + u"<p>x\n" + Repeat(u"a\n", depth - 1) + u"a</p>\n" +
                  Repeat(u"</blockquote>\n", depth));
    EXPECT_EQ(TCommonMarkEngine::process(u"> - > h\n      > i\n>>> j\n  k\n", true),
              u"<blockquote>\n<ul>\n<li>\n<blockquote>\n<p>h\n&gt; i</p>\n</blockquote>\n</li>\n</ul>\n"
              u"<blockquote>\n<blockquote>\n<p>j\nk</p>\n</blockquote>\n</blockquote>\n</blockquote>\n");
}

TEST(CommonMarkPathologicalTest, DeepNestingKeepsItsText)
{
    const std::size_t depth = 50'000;
    EXPECT_EQ(TCommonMarkEngine::process(Repeat(u"[", depth) + u"a" + Repeat(u"]", depth), true),
              u"<p>" + Repeat(u"[", depth) + u"a" + Repeat(u"]", depth) + u"</p>\n");
    EXPECT_EQ(TCommonMarkEngine::process(Repeat(u"*", depth) + u"a", true),
              u"<p>" + Repeat(u"*", depth) + u"a</p>\n");
    EXPECT_EQ(
        TCommonMarkEngine::process(Repeat(u"*", 2 * depth + 1) + u"a" + Repeat(u"*", 2 * depth + 1), true),
        u"<p><em>" + Repeat(u"<strong>", depth) + u"a" + Repeat(u"</strong>", depth) + u"</em></p>\n");
    std::u16string nested = u"<p>" + Repeat(u"<em>a ", depth) + Repeat(u"a</em> ", depth);
    nested.back() = u'<';
    EXPECT_EQ(TCommonMarkEngine::process(Repeat(u"*a ", depth) + Repeat(u"a* ", depth), true),
              nested + u"/p>\n");
}

} // namespace
