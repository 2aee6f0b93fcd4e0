#include "markdown/MarkdownDaringFireball.h"
#include "platform/Utf8.h"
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
        // Each "&#" read every character up to the far ";" as a would-be digit: found by fuzzing.
        {"character reference openers before one semicolon",
         [](std::size_t n) { return Repeat(u"&#x", n) + u";"; }},
        {"quotes", [](std::size_t n) { return Repeat(u"> a\n", n); }},
        {"list items", [](std::size_t n) { return Repeat(u"* a\n", n); }},
        {"list markers on one line", [](std::size_t n) { return Repeat(u"* ", n) + u"a"; }},
        {"list markers before trailing spaces",
         [](std::size_t n) { return Repeat(u"* ", n) + u"a" + Repeat(u" ", n); }},
        {"list markers before a ruler's marks",
         [](std::size_t n) { return Repeat(u"* ", n) + u"x" + Repeat(u" *", n); }},
        {"quote markers on one line", [](std::size_t n) { return Repeat(u"> ", n) + u"a"; }},
        // Lines without ">" inside quotes nested as deep as the first line's markers.
        {"lazy lines in nested quotes",
         [](std::size_t n) { return Repeat(u">", n) + u" a\n" + Repeat(u"b\n", n); }},
        {"indented lines after blank lines in nested quotes",
         [](std::size_t n) { return Repeat(u">", n) + u" a\n" + Repeat(u"\n  b\n", n); }},
        {"lazy lines in nested quotes with their own markers",
         [](std::size_t n) { return Repeat(u">", n) + u" a\n" + Repeat(u"> b\nc\n", n); }},
        // Every link's text is read as a text of its own; the spans it asks about are few.
        {"nested links with emphasis openers after them",
         [](std::size_t n) { return Repeat(u"[a", n) + Repeat(u"](c) *b", n); }},
        {"nested links with emphasis openers in them",
         [](std::size_t n) { return Repeat(u"[a", n) + Repeat(u" *b](c)", n); }},
        // Each "<" before a far ">" starts a tag whose name safe mode refuses.
        {"tag openers with names of other characters",
         [](std::size_t n) { return Repeat(u"a_<", n) + u">x"; }},
        {"tag openers with names of letters beyond ASCII",
         [](std::size_t n) { return Repeat(u"<sp\u00e9n", n) + u">" + Repeat(u"A", n); }},
        // Each tag's quote looks for its end past escaped quotes to the end of the text.
        {"tag openers with escaped quotes", [](std::size_t n) { return Repeat(u"<b\\'", n); }},
        {"tag openers with escaped double quotes",
         [](std::size_t n) { return Repeat(u"<b \\\"", n) + u">"; }},
        // ... and every quote after the first is escaped up to one far quote that ends them all.
        {"tag openers with escaped quotes before one closing quote",
         [](std::size_t n) { return Repeat(u"<b\\'", n) + u"'"; }},
        // Every link's text is read as a text of its own, and each asks of its "<" where a tag,
        // an address or a mail address would end: the answers of the text around it serve.
        {"nested links with tag openers in them",
         [](std::size_t n) { return Repeat(u"[<b ", n) + Repeat(u"](c)", n); }},
        {"nested links with address openers in them",
         [](std::size_t n) { return Repeat(u"[a<b", n) + Repeat(u"](c)", n); }},
        // A long address used by every link: what references write is bounded by the text.
        {"references to an address as long as the text",
         [](std::size_t n) { return Repeat(u"[a] ", n) + u"\n\n[a]: " + Repeat(u"u", n) + u"\n"; }},
        // A lazy line belongs to every item around it.
        {"lazy lines in nested list items",
         [](std::size_t n) { return Repeat(u"- ", n) + u"a\n" + Repeat(u"b\n", n); }},
        {"lazy lines in list items nested in quotes",
         [](std::size_t n) { return Repeat(u"> - ", n) + u"a\n" + Repeat(u"b\n", n); }},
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

// References write their addresses and titles up to a few times the text's length in all;
// the links after that stay text, and the page stays within a bound of the text.
TEST(ClassicMarkdownPathologicalTest, ReferenceLinksPastTheirBoundStayText)
{
    const std::u16string address = Repeat(u"u", 100000);
    const std::u16string source = Repeat(u"[a], ", 30) + u"\n\n[a]: " + address + u"\n";
    const std::u16string html = Convert(source, false);
    std::size_t links = 0, texts = 0;
    for (std::size_t at = html.find(u"<a href=\"" + address + u"\">a</a>"); at != std::u16string::npos;
         at = html.find(u"<a href=", at + 1))
        ++links;
    for (std::size_t at = html.find(u"[a]"); at != std::u16string::npos; at = html.find(u"[a]", at + 1))
        ++texts;
    // 4 x 100,158 + 1,000,000 characters take 14 addresses of 100,000.
    EXPECT_EQ(links, 14u);
    EXPECT_EQ(texts, 16u);
    // Small documents are far from the bound.
    EXPECT_EQ(Convert(u"[a], [a], [b][a]\n\n[a]: /u \"t\"\n", false),
              u"<p><a href=\"/u\" title=\"t\">a</a>, <a href=\"/u\" title=\"t\">a</a>, <a href=\"/u\" "
              u"title=\"t\">b</a></p>\n");
}

// Lists and quotes nest 32 deep; deeper markers are the innermost item's text.
TEST(ClassicMarkdownPathologicalTest, NestingStopsAtThirtyTwoLevels)
{
    const auto items = [](std::u16string inner, std::size_t depth) {
        return Repeat(u"<ul>\n<li>", depth) + inner + Repeat(u"</li>\n</ul>\n", depth);
    };
    EXPECT_EQ(Convert(Repeat(u"- ", 32) + u"a\nb\n", false), items(u"a\nb", 32));
    EXPECT_EQ(Convert(Repeat(u"- ", 34) + u"a\nb\n", false), items(u"- - a\nb", 32));
    // A quote is a level as an item is.
    const std::u16string quoted = Convert(Repeat(u"> - ", 20) + u"a\n", false);
    EXPECT_NE(quoted.find(u"<li>> - > - > - > - a</li>"), std::u16string::npos);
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

// A link's address, title and id end where a read from their start would end them, with
// escapes, nested parentheses, angle brackets and line ends, whether the link completes or
// not; the parts of links that fail are never written.
TEST(ClassicMarkdownPathologicalTest, LinkPartsEndWhereTheirReadsEnd)
{
    const struct {
        std::u16string source, html;
    } cases[] = {
        {u"[a](u) [b](<v w>) [c](x \"t\") [d](<y> \"t2\")",
         u"<p><a href=\"u\">a</a> <a href=\"v w\">b</a> <a href=\"x\" title=\"t\">c</a> <a href=\"y\" "
         u"title=\"t2\">d</a></p>\n"},
        {u"[a](u(v)w) [b](u(v) [c](u)v)", u"<p><a href=\"u(v)w\">a</a> [b](u(v) <a href=\"u\">c</a>v)</p>\n"},
        {u"[a](u\\)v) [b](u\\(v) [c](<u\\>v>) [d](u\\\\)v)",
         u"<p><a href=\"u)v\">a</a> <a href=\"u(v\">b</a> <a href=\"u&gt;v\">c</a> <a "
         u"href=\"u\\\">d</a>v)</p>\n"},
        {u"[a](b c [d](e)", u"<p>[a](b c <a href=\"e\">d</a></p>\n"},
        {u"[a](<b [c](d) e>x [f](g)", u"<p>[a](<b [c](d) e>x <a href=\"g\">f</a></p>\n"},
        {u"[a](<b [c](d>) e", u"<p><a href=\"b [c](d\">a</a> e</p>\n"},
        {u"[a](b \"t [c](d \"e\")", u"<p>[a](b \"t <a href=\"d\" title=\"e\">c</a></p>\n"},
        {u"[a](b \"t\\\"u\") [c](d \"t\" x) [e](f)",
         u"<p><a href=\"b\" title=\"t&quot;u\">a</a> [c](d \"t\" x) <a href=\"f\">e</a></p>\n"},
        {u"[a](b\n[c](d) e [f](g\nh)", u"<p>[a](b\n<a href=\"d\">c</a> e [f](g\nh)</p>\n"},
        {u"[a][r] [b][R] [c][] [r] [x][y] [d] [r][\\]]\n\n[r]: /ref \"Title\"\n",
         u"<p><a href=\"/ref\" title=\"Title\">a</a> <a href=\"/ref\" title=\"Title\">b</a> [c]<a "
         u"href=\"/ref\" title=\"Title\"></a> [x][y] <a href=\"/ref\" title=\"Title\">d</a>[]]</p>\n"},
        {u"[a](8b\uFFFD[a](8b\uFFFD\uFFFD\uFFFDa](<' x [b](c)",
         u"<p>[a](8b\uFFFD[a](8b\uFFFD\uFFFD\uFFFDa](&lt;' x <a href=\"c\">b</a></p>\n"},
        {u"[outer [inner](u) text](v) [o [i](u\\) x](w) [p [q](<r) s](t>)",
         u"<p><a href=\"v\">outer <a href=\"u\">inner</a> text</a> <a href=\"w\">o [i](u) x</a> <a "
         u"href=\"t&gt;\">p [q](&lt;r) s</a></p>\n"},
        {u"[a](\\ b) [c](d\\\ne) [f](\ng) [h]( i )",
         u"<p>[a](\\ b) [c](d\\\ne) <a href=\"g\">f</a> <a href=\"i\">h</a></p>\n"},
        {u"![i](u \"t\") ![j](<v>) ![k](w [l](m)",
         u"<p><img src=\"u\" alt=\"i\" title=\"t\" /> <img src=\"v\" alt=\"j\" /> ![k](w <a "
         u"href=\"m\">l</a></p>\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Convert(c.source, false), c.html) << zelvo::Utf16ToUtf8(c.source);
        EXPECT_EQ(Convert(c.source, true), c.html) << zelvo::Utf16ToUtf8(c.source);
    }
}

// Many links whose address or angle address is read up to one later stop, and then fail:
// every one stays text and the link after them is still found.
TEST(ClassicMarkdownPathologicalTest, LinksFailingAfterLongAddressesStayText)
{
    constexpr std::size_t count = 2'000;
    EXPECT_EQ(
        Convert(Repeat(u"[a](8b\uFFFD", count) + Repeat(u"\uFFFD\uFFFDa](<' ", count) + u"[b](c)", false),
        u"<p>" + Repeat(u"[a](8b\uFFFD", count) + Repeat(u"\uFFFD\uFFFDa](&lt;' ", count) +
            u"<a href=\"c\">b</a></p>\n");
    EXPECT_EQ(Convert(Repeat(u"[a](<", count) + u">x [b](c)", false),
              u"<p>" + Repeat(u"[a](&lt;", count) + u">x <a href=\"c\">b</a></p>\n");
}

// Only the four scheme names make "<" an address, in any case; many "<" before one ":" stay
// text.
TEST(ClassicMarkdownPathologicalTest, AngleAddressesNeedAKnownScheme)
{
    EXPECT_EQ(Convert(u"<HTTP://x> <ftps://y> <https:/z> <<http://v>", false),
              u"<p><a href=\"HTTP://x\">HTTP://x</a> <a href=\"ftps://y\">ftps://y</a> <a "
              u"href=\"https:/z\">https:/z</a> &lt;<a href=\"http://v\">http://v</a></p>\n");
    constexpr std::size_t count = 2'000;
    EXPECT_EQ(Convert(Repeat(u"<", count) + u"http://", false),
              u"<p>" + Repeat(u"&lt;", count) + u"http://</p>\n");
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

// A first line's run of ">" nests the quotes over the lines after it: a line without ">"
// continues the innermost paragraph; a line whose last ">" goes ends the deeper quotes where
// it leaves a blank line above text at the margin, or text at the margin after a blank line;
// blank lines at a quote's edges belong to no level.
TEST(ClassicMarkdownPathologicalTest, NestedQuotesHoldTheirLazyLines)
{
    const auto quotes = [](std::u16string inner, std::size_t depth) {
        return Repeat(u"<blockquote>", depth) + inner + Repeat(u"</blockquote>\n", depth);
    };
    const struct {
        std::u16string source, html;
    } cases[] = {
        {u">>> a\nb\nc\n", quotes(u"<p>a\nb\nc</p>\n", 3)},
        {u">>> a\n>\nb\n", u"<blockquote>" + quotes(u"<p>a</p>\n", 2) + u"<p>b</p>\n</blockquote>\n"},
        {u">>> a\n> >\nb\n", quotes(quotes(u"<p>a</p>\n", 1) + u"<p>b</p>\n", 2)},
        {u">>> a\n> > b\n>\nc\n",
         u"<blockquote>" + quotes(u"<p>a\nb</p>\n", 2) + u"<p>c</p>\n</blockquote>\n"},
        {u">>> a\n\n  b\n", quotes(u"<p>a</p>\n<p>b</p>\n", 3)},
        {u">>> a\n<div>\nx\n</div>\n", quotes(u"<p>a</p>\n<div>\nx\n</div>\n", 3)},
        {u">> a\n>> b\n\n> c\n\nd\n",
         u"<blockquote>" + quotes(u"<p>a\nb</p>\n", 1) + u"<p>c</p>\n</blockquote>\n<p>d</p>\n"},
        {u">>> a\n> b\n>\n", quotes(u"<p>a\nb</p>\n", 3)},
        {u">>>\n>> a\nb\n", quotes(u"<p>a\nb</p>\n", 3)},
        {u">>> >    a\nb\n", quotes(u"<p>a\nb</p>\n", 4)},
        {u">>> a\n    > b\nc\n", quotes(u"<p>a\nb\nc</p>\n", 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Convert(c.source, false), c.html) << zelvo::Utf16ToUtf8(c.source);
    constexpr std::size_t depth = 20'000;
    EXPECT_EQ(Convert(Repeat(u">", depth) + u" a\n" + Repeat(u"b\n", depth), false),
              quotes(u"<p>a\n" + Repeat(u"b\n", depth - 1) + u"b</p>\n", depth));
}

} // namespace
