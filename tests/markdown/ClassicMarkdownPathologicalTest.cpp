#include "markdown/MarkdownDaringFireball.h"
#include "Growth.h"
#include "Repeat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Convert(const std::u16string& text, bool unsafe)
{
    TMarkdownDaringFireball processor;
    processor.SetUnSafe(unsafe);
    return processor.process(text);
}

// Inputs made to defeat a naive span scanner (Growth.h).
TEST(ClassicMarkdownPathologicalTest, WorkGrowsInProportionToTheInput)
{
    const std::vector<TGrowthCase> inputs = {
        {"nested brackets", [](std::size_t n) { return Repeat(u"[", n) + u"a" + Repeat(u"]", n); }},
        {"nested brackets with references",
         [](std::size_t n) { return Repeat(u"[", n) + u"a" + Repeat(u"]", n) + u"\n\n[a]: /u\n"; }},
        {"nested references", [](std::size_t n) { return Repeat(u"[", n) + u"a" + Repeat(u"][]", n); }},
        {"nested links", [](std::size_t n) { return Repeat(u"[", n) + u"[a" + Repeat(u"](u)", n); }},
        {"nested links with text around",
         [](std::size_t n) { return Repeat(u"[a\n", n) + u"[b](c)" + Repeat(u" d](e)", n); }},
        {"unclosed brackets", [](std::size_t n) { return Repeat(u"[a ", n); }},
        {"link closers without openers", [](std::size_t n) { return Repeat(u"a]", n); }},
        {"unclosed links", [](std::size_t n) { return Repeat(u"[a](b", n); }},
        {"unclosed references", [](std::size_t n) { return Repeat(u"[a][b", n); }},
        {"emphasis openers", [](std::size_t n) { return Repeat(u"_a ", n); }},
        {"grave accents", [](std::size_t n) { return Repeat(u"`", 4 * n); }},
        {"angle brackets", [](std::size_t n) { return Repeat(u"<", 4 * n); }},
        {"ampersands", [](std::size_t n) { return Repeat(u"&", 4 * n); }},
        {"quotes", [](std::size_t n) { return Repeat(u"> a\n", n); }},
        {"list items", [](std::size_t n) { return Repeat(u"* a\n", n); }},
        {"list markers on one line", [](std::size_t n) { return Repeat(u"* ", n) + u"a"; }},
        {"list markers before trailing spaces",
         [](std::size_t n) { return Repeat(u"* ", n) + u"a" + Repeat(u" ", n); }},
        {"list markers before a ruler's marks",
         [](std::size_t n) { return Repeat(u"* ", n) + u"x" + Repeat(u" *", n); }},
        {"quote markers on one line", [](std::size_t n) { return Repeat(u"> ", n) + u"a"; }},
        // Spans that fail and are read again by the spans around them.
        {"unclosed emphasis in a list item",
         [](std::size_t n) { return Repeat(u"* x_ **i** *", n) + Repeat(u" a*", n); }},
        {"unclosed emphasis of two kinds",
         [](std::size_t n) { return Repeat(u"*a_ **i** *", n) + Repeat(u" a*", n); }},
        {"emphasis openers before closers",
         [](std::size_t n) { return Repeat(u"*a", n) + Repeat(u" a*", n); }},
        // Each opener nests in the one before it, and every one that fails is read again by
        // all the spans around it.
        {"openers of three kinds, nested", [](std::size_t n) { return Repeat(u"*_**?", n); }},
        {"openers of three kinds, nested, in extended mode",
         [](std::size_t n) { return u"[$profile$]: extended\n\n" + Repeat(u"*_**^?", n); }},
    };
    ExpectWorkInProportion(Convert, inputs);
}

// A link inside a link's text is a link of its own, its line ends read as spaces at every level.
TEST(ClassicMarkdownPathologicalTest, NestedLinksReadTheirTextsAsTheirOwn)
{
    const struct {
        std::u16string source, html;
    } cases[] = {
        {u"[[[x](1)](2)](3)", u"<p><a href=\"3\"><a href=\"2\"><a href=\"1\">x</a></a></a></p>\n"},
        {u"[a\n[b\n`c\n`](u)](v)", u"<p><a href=\"v\">a <a href=\"u\">b <code>c</code></a></a></p>\n"},
        {u"[a [b *c\nd*](u) e](v)", u"<p><a href=\"v\">a <a href=\"u\">b <em>c d</em></a> e</a></p>\n"},
        {u"![a\n[b](u)](v)", u"<p><img src=\"v\" alt=\"a [b](u)\" /></p>\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Convert(c.source, false), c.html);
}

// The outer brackets form no link and stay as text around the inner ones.
TEST(ClassicMarkdownPathologicalTest, NestedBracketsKeepTheirText)
{
    constexpr std::size_t depth = 50'000;
    EXPECT_EQ(Convert(Repeat(u"[", depth) + u"a" + Repeat(u"]", depth), false),
              u"<p>" + Repeat(u"[", depth) + u"a" + Repeat(u"]", depth) + u"</p>\n");
    EXPECT_EQ(Convert(Repeat(u"[", depth) + u"a" + Repeat(u"]", depth) + u"\n\n[a]: /u\n", false),
              u"<p>" + Repeat(u"[", depth - 1) + u"<a href=\"/u\">a</a>" + Repeat(u"]", depth - 1) +
                  u"</p>\n");
}

} // namespace
