/*
 * Compares the HTML written for small Markdown sources with the exact expected text. Most cases
 * pass through Html, which converts UTF-8 to UTF-16 for the engine and converts the result back,
 * so sources and results can be plain string literals. ExpectHtml compares the whole output, while
 * ExpectParagraphs adds the paragraph tags itself. Both run in safe mode with the GFM extensions
 * on unless told otherwise. The last two tests go round these helpers: one calls the engine
 * through the processor interface, the other checks percent-encoding directly.
 */
#include "markdown/CommonMarkInlines.h"
#include "markdown/MarkdownCommonMark.h"
#include "markdown/MarkdownProcessor.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The two flags stand here in the opposite order to the engine's: process takes gfm before unsafe.
// Both are bool, so a swapped pair still compiles and merely tests the wrong mode.
std::string Html(const std::string& markdown, bool unsafe = false, bool gfm = true)
{
    return zelvo::Utf16ToUtf8(TCommonMarkEngine::process(zelvo::Utf8ToUtf16(markdown), gfm, unsafe));
}

struct Case {
    std::string markdown;
    std::string html;
};

// A mismatch does not end the loop: the remaining cases still run, and each failure prints its
// Markdown source, which is what tells the cases of one test apart.
void ExpectHtml(const std::vector<Case>& cases, bool unsafe = false, bool gfm = true)
{
    for (const Case& c : cases)
        EXPECT_EQ(Html(c.markdown, unsafe, gfm), c.html) << c.markdown;
}

// A paragraph's source and its content between <p> and </p>.
void ExpectParagraphs(const std::vector<Case>& cases, bool unsafe = false)
{
    // GFM stays on here, as Html's default. The expected string ends in a newline after the
    // closing tag even where the source has none.
    for (const Case& c : cases)
        EXPECT_EQ(Html(c.markdown, unsafe), "<p>" + c.html + "</p>\n") << c.markdown;
}

// A tab after a list marker reaches the next tab stop, no further: the item's text starts
// where that stop is and keeps its first character.
TEST(CommonMarkHtmlTest, ATabAfterAListMarkerKeepsTheItemsText)
{
    // In "-\tfoo" the marker fills column 1 and the tab runs from column 2 to the stop at 5, where
    // "foo" starts; after "10." the tab is just one column wide. In the last case "bar" is
    // indented less than the item's text and still continues its paragraph. The start attribute is
    // written only for numbers other than 1.
    ExpectHtml({
        {"-\tfoo\n", "<ul>\n<li>foo</li>\n</ul>\n"},
        {"1.\tbaz\n", "<ol>\n<li>baz</li>\n</ol>\n"},
        {"10.\tbaz\n", "<ol start=\"10\">\n<li>baz</li>\n</ol>\n"},
        {"- foo\n1.\tbaz\n", "<ul>\n<li>foo</li>\n</ul>\n<ol>\n<li>baz</li>\n</ol>\n"},
        {" -\tfoo\n  bar\n", "<ul>\n<li>foo\nbar</li>\n</ul>\n"},
    });
}

TEST(CommonMarkHtmlTest, Emphasis)
{
    // Runs of unequal length pair as far as they can and leave the rest as text outside the
    // element: "**a*" uses one star of the opener, "*a**" one of the closer. Where two kinds
    // overlap, as in "*a _b* c_", the pair that closes first wins and the other marks stay text.
    // An underscore within a word does not close, and a star between a letter and a quotation mark
    // does not open.
    ExpectParagraphs({
        {"*a* **b** ***c***", "<em>a</em> <strong>b</strong> <em><strong>c</strong></em>"},
        {"snake_case_name", "snake_case_name"},
        {"_a_", "<em>a</em>"},
        {"__a__ and _b_c", "<strong>a</strong> and _b_c"},
        {"*a", "*a"},
        {"**a*", "*<em>a</em>"},
        {"*a**", "<em>a</em>*"},
        {"*a **b** c*", "<em>a <strong>b</strong> c</em>"},
        {"a * b * c", "a * b * c"},
        {"*a _b* c_", "<em>a _b</em> c_"},
        {"**a\nb**", "<strong>a\nb</strong>"},
        {"*\u00abx\u00bb*", "<em>\u00abx\u00bb</em>"},
        {"a*\"b\"*", "a*&quot;b&quot;*"},
        // Opener and closer of one character each where one can do both: their lengths add
        // up to a multiple of 3 with the other run, so they do not pair.
        {"*a**b*", "<em>a**b</em>"},
        {"a ***", "a ***"},
    });
}

TEST(CommonMarkHtmlTest, LinksAndImages)
{
    // Links bind tighter than emphasis, so "*[a*](u)" keeps both stars as text. A link inside link
    // text leaves the outer brackets as text, but an image may stand inside a link or another
    // image. Alt text is flat: a nested image gives only its own text, and a code span only its
    // content. References in a destination are read before escaping, which is why "&amp;" comes
    // out once escaped and not as "&amp;amp;".
    ExpectParagraphs({
        {"[x](/u 't')", "<a href=\"/u\" title=\"t\">x</a>"},
        {"[x](/u \"t\")", "<a href=\"/u\" title=\"t\">x</a>"},
        {"[x](/u (t))", "<a href=\"/u\" title=\"t\">x</a>"},
        {"[x](<a b>)", "<a href=\"a%20b\">x</a>"},
        {"[x][ref]", "[x][ref]"},
        {"[x]", "[x]"},
        {"[x](/u \"a\nb\")", "<a href=\"/u\" title=\"a b\">x</a>"},
        {"[x](/u 'a<b & \\'c')", "<a href=\"/u\" title=\"a&lt;b &amp; 'c\">x</a>"},
        {"[x](/a(b)c)", "<a href=\"/a(b)c\">x</a>"},
        {"[x](/a\\)b)", "<a href=\"/a)b\">x</a>"},
        {"[x](/a?b=1&amp;c=2)", "<a href=\"/a?b=1&amp;c=2\">x</a>"},
        {"[x]( /u )", "<a href=\"/u\">x</a>"},
        {"[x]()", "<a href=\"\">x</a>"},
        {"[x](/u", "[x](/u"},
        {"[x](/u 't' z)", "[x](/u 't' z)"},
        {"[x](<a\nb>)", "[x](&lt;a\nb&gt;)"},
        {"[*a*](u)", "<a href=\"u\"><em>a</em></a>"},
        {"*[a*](u)", "*<a href=\"u\">a*</a>"},
        {"[a [b](c) d](e)", "[a <a href=\"c\">b</a> d](e)"},
        {"x[y [z", "x[y [z"},
        {"a]b", "a]b"},
        {"[x](\u00e9\U0001F600)", "<a href=\"%C3%A9%F0%9F%98%80\">x</a>"},
        {"[x](a\"b`c)", "<a href=\"a%22b%60c\">x</a>"},
        {"![*a*](i.png)", "<img src=\"i.png\" alt=\"*a*\" />"},
        {"![a ![b](c) `d`](e 't')", "<img src=\"e\" alt=\"a b d\" title=\"t\" />"},
        {"![a &amp; b](c)", "<img src=\"c\" alt=\"a &amp; b\" />"},
        {"![a](b", "![a](b"},
        {"[![a](b)](c)", "<a href=\"c\"><img src=\"b\" alt=\"a\" /></a>"},
        {"![a ![b <c> \"d\"](x) e ![f](g)](y)", "<img src=\"y\" alt=\"a b &lt;c&gt; &quot;d&quot; e f\" />"},
        // Parentheses of a destination must pair up before the white space that ends it.
        {"[x](/a(b )", "[x](/a(b )"},
        {"[x](/a(b) )", "<a href=\"/a(b)\">x</a>"},
        // A title in parentheses holds "(" only escaped.
        {"[x](/u (a\\(b))", "<a href=\"/u\" title=\"a(b\">x</a>"},
        {"[x](/u (a(b))", "[x](/u (a(b))"},
        // Nesting up to 32 deep.
        {"[x](" + std::string(32, '(') + "a" + std::string(32, ')') + ")",
         "<a href=\"" + std::string(32, '(') + "a" + std::string(32, ')') + "\">x</a>"},
        {"[x](" + std::string(33, '(') + "a" + std::string(33, ')') + ")",
         "[x](" + std::string(33, '(') + "a" + std::string(33, ')') + ")"},
    });
}

TEST(CommonMarkHtmlTest, CodeSpansAndStrikethrough)
{
    // A code span ends only at a run of as many backticks as opened it, so "`a``b`" is one span
    // and "```a``" is none. White space inside it, line breaks included, shrinks to one space.
    // Strikethrough takes exactly two tildes on each side within one line, and its content is
    // squeezed and kept literal in the same way, without emphasis.
    ExpectParagraphs({
        {"`a   b`", "<code>a b</code>"},
        {"` a\nb `", "<code>a b</code>"},
        {"`` a`b ``", "<code>a`b</code>"},
        {"`<b> & *c*`", "<code>&lt;b&gt; &amp; *c*</code>"},
        {"`a", "`a"},
        {"```a``", "```a``"},
        {"`a``b`", "<code>a``b</code>"},
        {"*a `*` b*", "<em>a <code>*</code> b</em>"},
        {"~~a  b~~", "<del>a b</del>"},
        {"~~*a*~~", "<del>*a*</del>"},
        {"~a~", "~a~"},
        {"~~~a~~~", "~~~a~~~"},
        {"~~a\nb~~", "~~a\nb~~"},
    });
    // The second false turns GFM off, and the tildes then stay text.
    EXPECT_EQ(Html("~~a~~", false, false), "<p>~~a~~</p>\n");
}

TEST(CommonMarkHtmlTest, AngleBracketsAndRawMarkup)
{
    // In unsafe mode markup passes through unescaped once a ">" follows with something in between,
    // even for "< b >", which is no HTML tag. A "<" without its ">" and the empty "<>" are still
    // escaped.
    ExpectParagraphs(
        {
            {"a < b > c", "a < b > c"},
            {"a < b", "a &lt; b"},
            {"a <> b", "a &lt;&gt; b"},
            {"<b>bold</b>", "<b>bold</b>"},
            {"<http://x.y/?a=1&b=2>", "<a href=\"http://x.y/?a=1&amp;b=2\">http://x.y/?a=1&amp;b=2</a>"},
            {"<me@x.org>", "<a href=\"mailto:me@x.org\">me@x.org</a>"},
            {"<javascript:alert(1)>", "<a href=\"javascript:alert(1)\">javascript:alert(1)</a>"},
        },
        true);
    // Safe mode escapes raw markup but still makes links of addresses in angle brackets. A mail
    // domain needs no dot here, unlike a bare "a@b" in running text, but no part of it may begin
    // with a hyphen. "x:y" stays text because a scheme needs at least two characters.
    ExpectParagraphs({
        {"a < b > c", "a &lt; b &gt; c"},
        {"<b>bold</b>", "&lt;b&gt;bold&lt;/b&gt;"},
        {"<img src=x onerror=\"f()\">", "&lt;img src=x onerror=&quot;f()&quot;&gt;"},
        {"<http://x.y/>", "<a href=\"http://x.y/\">http://x.y/</a>"},
        {"<me@x.org>", "<a href=\"mailto:me@x.org\">me@x.org</a>"},
        {"<a@b>", "<a href=\"mailto:a@b\">a@b</a>"},
        {"<a@-b.c>", "&lt;a@-b.c&gt;"},
        {"<x:y>", "&lt;x:y&gt;"},
    });
}

TEST(CommonMarkHtmlTest, SafeModeDropsScriptAndDataTargets)
{
    // The link or image itself stays and only its target is emptied, so the reader keeps the text.
    // The scheme is compared without regard to case and only at the start of the destination,
    // which is why "javascript:" within a path is kept. A PNG data address remains usable as an
    // image source.
    ExpectParagraphs({
        {"[x](javascript:alert(1))", "<a href=\"\">x</a>"},
        {"[x](JavaScript:a)", "<a href=\"\">x</a>"},
        {"[x](vbscript:a)", "<a href=\"\">x</a>"},
        {"[x](data:text/html,a)", "<a href=\"\">x</a>"},
        {"<javascript:alert(1)>", "<a href=\"\">javascript:alert(1)</a>"},
        {"![x](javascript:a)", "<img src=\"\" alt=\"x\" />"},
        {"![x](data:image/png;base64,AA)", "<img src=\"data:image/png;base64,AA\" alt=\"x\" />"},
        {"[x](http://a.b/javascript:c)", "<a href=\"http://a.b/javascript:c\">x</a>"},
    });
    // With unsafe set, the same destination is written as it stands.
    ExpectParagraphs({{"[x](javascript:a)", "<a href=\"javascript:a\">x</a>"}}, true);
}

TEST(CommonMarkHtmlTest, ExtendedAutolinks)
{
    ExpectParagraphs({
        {"see www.x.org.", "see <a href=\"http://www.x.org\">www.x.org</a>."},
        {"www.x.org/a?b=c&d", "<a href=\"http://www.x.org/a?b=c&amp;d\">www.x.org/a?b=c&amp;d</a>"},
        {"(https://x.org/a_(b))", "(<a href=\"https://x.org/a_(b)\">https://x.org/a_(b)</a>)"},
        {"(https://x.org)", "(<a href=\"https://x.org\">https://x.org</a>)"},
        {"ftp://x.org, then", "<a href=\"ftp://x.org\">ftp://x.org</a>, then"},
        {"www.x.org/a&b;", "<a href=\"http://www.x.org/a\">www.x.org/a</a>&amp;b;"},
        {"http://x.org<b", "<a href=\"http://x.org\">http://x.org</a>&lt;b"},
        {"www.x", "www.x"},
        {"http://x", "http://x"},
        {"mail me@x.org.", "mail <a href=\"mailto:me@x.org\">me@x.org</a>."},
        {"x+y@a.b", "<a href=\"mailto:x+y@a.b\">x+y@a.b</a>"},
        {"a@b", "a@b"},
        {"a@b+c.d", "a@b+c.d"},
        {"a@b.c_", "a@b.c_"},
        {"a@b@c.d", "a@<a href=\"mailto:b@c.d\">b@c.d</a>"},
    });
    // Without GFM, bare addresses stay text.
    ExpectHtml({{"see www.x.org", "<p>see www.x.org</p>\n"}, {"a@b.c", "<p>a@b.c</p>\n"}}, false, false);
}

// Links as README files write them: an address as its own link text, a badge, an address
// inside longer link text, a mail link, an image named after its file. No autolink starts
// inside the text of a link (its "]" and destination would join the address, and a link in
// a link is no HTML) nor inside brackets that may still become one; outside them it does.
TEST(CommonMarkHtmlTest, NoAutolinkInsideLinkText)
{
    ExpectParagraphs({
        {"[http://u](http://u)", "<a href=\"http://u\">http://u</a>"},
        {"[https://github.com/owner/project](https://github.com/owner/project)",
         "<a href=\"https://github.com/owner/project\">https://github.com/owner/project</a>"},
        {"[www.example.com](https://www.example.com/)",
         "<a href=\"https://www.example.com/\">www.example.com</a>"},
        {"[![Build "
         "Status](https://ci.example.org/owner/project.svg?branch=main)](https://ci.example.org/owner/"
         "project)",
         "<a href=\"https://ci.example.org/owner/project\"><img "
         "src=\"https://ci.example.org/owner/project.svg?branch=main\" "
         "alt=\"Build Status\" /></a>"},
        {"Documentation: [https://project.example.io/en/latest/](https://project.example.io/en/latest/).",
         "Documentation: <a "
         "href=\"https://project.example.io/en/latest/\">https://project.example.io/en/latest/</a>."},
        {"See the [guide at https://example.org/guide](https://example.org/guide) for details.",
         "See the <a href=\"https://example.org/guide\">guide at https://example.org/guide</a> for details."},
        {"Mail [maintainer@example.org](mailto:maintainer@example.org) with questions.",
         "Mail <a href=\"mailto:maintainer@example.org\">maintainer@example.org</a> with questions."},
        {"![https://example.org/logo.png](https://example.org/logo.png)",
         "<img src=\"https://example.org/logo.png\" alt=\"https://example.org/logo.png\" />"},
        {"Visit https://example.org or [the site](https://example.org).",
         "Visit <a href=\"https://example.org\">https://example.org</a> or <a "
         "href=\"https://example.org\">the site</a>."},
        {"[see https://example.org]", "[see https://example.org]"},
        {"[a](u) www.example.org",
         "<a href=\"u\">a</a> <a href=\"http://www.example.org\">www.example.org</a>"},
    });
}

TEST(CommonMarkHtmlTest, BreaksEscapesAndEntities)
{
    // Two spaces or a backslash make a hard break only when a line follows; at the end of the
    // paragraph the spaces vanish and the backslash stays. A reference needs its semicolon. Zero
    // and 0x110000, one past the last code point, give U+FFFD, while a number of ten digits is too
    // long to be a reference and stays text. "&ngE;" stands for two code points.
    ExpectParagraphs({
        {"a\\\nb", "a<br />\nb"},
        {"a  \nb", "a<br />\nb"},
        {"a \nb", "a\nb"},
        {"a\n   b", "a\nb"},
        {"a  ", "a"},
        {"a\\", "a\\"},
        {"\\*a\\* \\a \\<", "*a* \\a &lt;"},
        {"&copy; &foo; &#65; &#x41;", "\u00a9 &amp;foo; A A"},
        {"&amp &AMP; &ngE;", "&amp;amp &amp; \u2267\u0338"},
        {"&#128512; &#x1D504;", "\U0001F600 \U0001D504"},
        {"&#0; &#x110000; &#1234567890;", "\ufffd \ufffd &amp;#1234567890;"},
        {"&lt;b&gt;", "&lt;b&gt;"},
        {"a \"q\" > b", "a &quot;q&quot; &gt; b"},
    });
}

TEST(CommonMarkHtmlTest, HeadingsGetIdsFromTheirPlainText)
{
    // The id comes from the text without its inline marks: letters are lowered, "É" included, and
    // spaces become hyphens. Quotes and ampersands are kept and escaped for the attribute.
    // Headings underlined with "=" or "-" get no id, and an empty "#" gets an empty one.
    ExpectHtml({
        {"# A b", "<h1 id=\"a-b\">A b</h1>\n"},
        {"# A *b*", "<h1 id=\"a-b\">A <em>b</em></h1>\n"},
        {"## \u00c9t\u00c9 [x](y)", "<h2 id=\"\u00e9t\u00e9-x\">\u00c9t\u00c9 <a href=\"y\">x</a></h2>\n"},
        {"### a \"q\" & <i>",
         "<h3 id=\"a-&quot;q&quot;-&amp;-&lt;i&gt;\">a &quot;q&quot; &amp; &lt;i&gt;</h3>\n"},
        {"#", "<h1 id=\"\"></h1>\n"},
        {"A\n===", "<h1>A</h1>\n"},
        {"A *b*\n---", "<h2>A <em>b</em></h2>\n"},
    });
    // The tags pass raw into the heading's content but count as text for the id, where they have
    // to be escaped.
    ExpectHtml({{"# a <i>b</i>", "<h1 id=\"a-&lt;i&gt;b&lt;/i&gt;\">a <i>b</i></h1>\n"}}, true);
}

TEST(CommonMarkHtmlTest, Tables)
{
    // The header row fixes the number of columns: the surplus "e" is dropped and a missing cell is
    // written empty. Left alignment gets no attribute, and a table without body rows has no tbody.
    ExpectHtml({
        {"a | b\n:-- | --:\nc | *d*",
         "<table>\n<thead>\n<tr>\n<th>a</th>\n<th align=\"right\">b</th>\n</tr>\n</thead>\n"
         "<tbody>\n<tr>\n<td>c</td>\n<td align=\"right\"><em>d</em></td>\n</tr>\n</tbody>\n</table>\n"},
        {"a | b\n--- | :---:\nc | d | e",
         "<table>\n<thead>\n<tr>\n<th>a</th>\n<th align=\"center\">b</th>\n</tr>\n</thead>\n"
         "<tbody>\n<tr>\n<td>c</td>\n<td align=\"center\">d</td>\n</tr>\n</tbody>\n</table>\n"},
        {"| a | b |\n|---|---|\n| c |", "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n"
                                        "<tbody>\n<tr>\n<td>c</td>\n<td></td>\n</tr>\n</tbody>\n</table>\n"},
        {"a | b\n-|-", "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n</table>\n"},
    });
}

TEST(CommonMarkHtmlTest, Blocks)
{
    // A blank line between items makes the list loose, and its items' text is then wrapped in
    // paragraphs. Only the first word of an info string names the language, and it is escaped so
    // that a quote in it cannot end the attribute. Code ends in a newline even if the source does
    // not.
    ExpectHtml({
        {"", ""},
        {"- a\n- b", "<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n"},
        {"- a\n\n- b", "<ul>\n<li>\n<p>a</p>\n</li>\n<li>\n<p>b</p>\n</li>\n</ul>\n"},
        {"- a\n  - b", "<ul>\n<li>a\n<ul>\n<li>b</li>\n</ul>\n</li>\n</ul>\n"},
        {"-\n- # h", "<ul>\n<li></li>\n<li>\n<h1 id=\"h\">h</h1>\n</li>\n</ul>\n"},
        {"1. a", "<ol>\n<li>a</li>\n</ol>\n"},
        {"007. a", "<ol start=\"7\">\n<li>a</li>\n</ol>\n"},
        {"> a\n> *b*", "<blockquote>\n<p>a\n<em>b</em></p>\n</blockquote>\n"},
        {"    x<\n\n    y", "<pre><code>x&lt;\n\ny\n</code></pre>\n"},
        {"```c++ x\n*a*\n```", "<pre><code class=\"language-c++\">*a*\n</code></pre>\n"},
        {"~~~ \"><b>\nx\n~~~", "<pre><code class=\"language-&quot;&gt;&lt;b&gt;\">x\n</code></pre>\n"},
        // References in the info string are read; a name not in the table stands for nothing.
        {"```a&amp;b&#65;&#x42;&bar;c&#;&copy\nx\n```",
         "<pre><code class=\"language-a&amp;bABc&amp;#;&amp;copy\">x\n</code></pre>\n"},
        {"***\na", "<hr />\n<p>a</p>\n"},
        {"a\n\nb", "<p>a</p>\n<p>b</p>\n"},
    });
}

TEST(CommonMarkHtmlTest, ProcessorWritesTheSafeHtml)
{
    const auto processor = TMarkdownProcessor::CreateDialect(TMarkdownProcessorDialect::mdCommonMark);
    // The dialect's processor takes no flags here, and the escaped tag shows that it converts in
    // safe mode.
    EXPECT_EQ(processor->process(u"*a* <b>"), u"<p><em>a</em> &lt;b&gt;</p>\n");
    // CR LF and a lone CR each end one line, and both come out as a single newline.
    EXPECT_EQ(processor->process(u"a\r\nb\rc"), u"<p>a\nb\nc</p>\n");
    // Nothing is kept between calls.
    EXPECT_EQ(processor->process(u"*a* <b>"), u"<p><em>a</em> &lt;b&gt;</p>\n");
}

TEST(CommonMarkHtmlTest, PercentEncoding)
{
    // The "%" of "%20" is kept, since encoding it again would change the address. The result is
    // meant for an attribute, hence "&amp;" for the ampersand.
    EXPECT_EQ(PercentEncodeDestination(u"a b%20\"[\\]`<>&"), u"a b%20%22%5B%5C%5D%60%3C%3E&amp;");
    // Each code point is encoded by its UTF-8 bytes: two for "é", three for the euro sign, four
    // for the emoji, whose two UTF-16 units must be joined first.
    EXPECT_EQ(PercentEncodeDestination(u"\u00e9\u20ac\U0001F600\x7f"), u"%C3%A9%E2%82%AC%F0%9F%98%80%7F");
    // Half a surrogate pair has no UTF-8 form, so the bytes of U+FFFD take its place.
    EXPECT_EQ(PercentEncodeDestination(std::u16string(1, u'\xD800')), u"%EF%BF%BD");
}

} // namespace
