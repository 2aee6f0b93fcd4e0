#include "markdown/MarkdownCommonMark.h"
#include "Repeat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

// Processor time of one conversion, the least of three so that a moment's disturbance
// does not count.
double SecondsFor(const std::u16string& source)
{
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const std::clock_t start = std::clock();
        const std::u16string html = TCommonMarkEngine::process(source, true, round == 1);
        const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        EXPECT_FALSE(html.empty());
        best = std::min(best, seconds);
    }
    return best;
}

struct Growth {
    const char* name;
    std::function<std::u16string(std::size_t)> source; // grows with its argument
};

// Inputs made to defeat a naive inline pass: each is converted at one size and at sixteen
// times that size. Work in proportion to the size grows about sixteenfold (somewhat more
// once the larger text no longer fits the caches); work that grows with its square would
// grow 256-fold, so a ratio well below that shows none.
TEST(CommonMarkPathologicalTest, WorkGrowsInProportionToTheInput)
{
    const std::vector<Growth> inputs = {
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
        {"nested lists", [](std::size_t n) { return Repeat(u"- ", n) + u"a\n"; }},
    };
    const std::size_t small = 10'000;
    for (const Growth& input : inputs) {
        // The small size is measured after one warming run.
        SecondsFor(input.source(small));
        const double base = std::max(SecondsFor(input.source(small)), 0.0005);
        const double large = SecondsFor(input.source(16 * small));
        EXPECT_LT(large / base, 120.0) << input.name << ": " << base << " s, then " << large << " s";
    }
}

TEST(CommonMarkPathologicalTest, FiftyThousandNestedQuotes)
{
    const std::size_t depth = 50'000;
    const std::u16string html = TCommonMarkEngine::process(Repeat(u">", depth) + u" a\n", true);
    EXPECT_EQ(html, Repeat(u"<blockquote>\n", depth) + u"<p>a</p>\n" + Repeat(u"</blockquote>\n", depth));
}

TEST(CommonMarkPathologicalTest, DeepNestingKeepsItsText)
{
    const std::size_t depth = 50'000;
    EXPECT_EQ(TCommonMarkEngine::process(Repeat(u"[", depth) + u"a" + Repeat(u"]", depth), true),
              u"<p>" + Repeat(u"[", depth) + u"a" + Repeat(u"]", depth) + u"</p>\n");
    EXPECT_EQ(TCommonMarkEngine::process(Repeat(u"*", depth) + u"a", true),
              u"<p>" + Repeat(u"*", depth) + u"a</p>\n");
    std::u16string nested = u"<p>" + Repeat(u"<em>a ", depth) + Repeat(u"a</em> ", depth);
    nested.back() = u'<';
    EXPECT_EQ(TCommonMarkEngine::process(Repeat(u"*a ", depth) + Repeat(u"a* ", depth), true),
              nested + u"/p>\n");
}

} // namespace
