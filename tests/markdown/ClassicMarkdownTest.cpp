/*
 * Pins the exact HTML that the classic Markdown processor writes. The table tests pass rows of
 * Case to RunCases, which sends each source through Html and a new processor set up by the row's
 * options. Tests about state kept between documents, panic mode, or replaced decorators and
 * emitters build their own processor and call process directly. The entity and reader tests at the
 * end call the static helpers without any processor.
 */
#include "markdown/ClassicMarkdownHtml.h"
#include "markdown/HtmlEntities.h"
#include "markdown/MarkdownDaringFireball.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The two profile switches are separate because they act differently: the rows on fences show that
// forced turns fenced code on, while the profile line alone does not.
struct Options {
    bool extended = false; // the source starts with the line that switches the profile on
    bool forced = false;   // the configuration forces the profile on for the block pass
    // Off by default, so a table row runs in safe mode unless it asks otherwise.
    bool unsafe = false;
};

// The HTML of source (UTF-8) through a fresh classic processor, as UTF-8.
std::string Html(const std::string& source, Options options = {})
{
    // Definitions and the profile outlive a call to process, so a shared processor would let one
    // row change the result of the next.
    TMarkdownDaringFireball processor;
    processor.Config().FforceExtendedProfile = options.forced;
    processor.SetUnSafe(options.unsafe);
    // The profile line becomes part of the document but writes no HTML, so the expected text of a
    // row is that of its source alone.
    const std::string text = (options.extended ? "[$profile$]: extended\n" : "") + source;
    return zelvo::Utf16ToUtf8(processor.process(zelvo::Utf8ToUtf16(text)));
}

// The options come last and have a default, so a row names them only when it departs from the
// classic profile in safe mode.
struct Case {
    const char* name;
    std::string source;
    std::string html;
    Options options = {};
};

void RunCases(const std::vector<Case>& cases)
{
    // A failed EXPECT_EQ does not stop the loop, so one run reports every row that differs, each
    // by its name.
    for (const Case& c : cases)
        EXPECT_EQ(Html(c.source, c.options), c.html) << c.name;
}

// Tabs fill up to the next multiple of four columns: after "ab" that takes two spaces, after
// "abcd" four. LF CR counts as one line end, whereas two CRs in a row make a blank line. The row
// with the NUL gives a length, since a string built from the bare literal would end at the NUL and
// never test it.
TEST(ClassicMarkdownTest, ReadingLines)
{
    RunCases({
        {"tab after two characters", "ab\tc\n", "<p>ab  c</p>\n"},
        {"tab after four characters", "abcd\te\n", "<p>abcd    e</p>\n"},
        {"tab in the indentation makes code", "\tx\n", "<pre><code>x\n</code></pre>\n"},
        {"LF", "a\nb", "<p>a\nb</p>\n"},
        {"CR LF", "a\r\nb\r\n", "<p>a\nb</p>\n"},
        {"LF CR", "a\n\rb\n\r", "<p>a\nb</p>\n"},
        {"lone CR", "a\rb\r\rc", "<p>a\nb</p>\n<p>c</p>\n"},
        {"NUL ends the document", std::string("a\nb\0c\n\nd\n", 10), "<p>a\nb</p>\n"},
        {"blank text", " \n\t\n", ""},
        {"panic-free text keeps a lone <", "a < b\n", "<p>a &lt; b</p>\n"},
    });
}

// A definition may follow its use, so definitions have to be gathered before the text is written.
// A line that fails as a definition stays in the text whole, as "[id]: x y" does. A title may
// stand on the next line, but when that line holds something else it is kept as normal text.
TEST(ClassicMarkdownTest, LinkDefinitions)
{
    RunCases({
        {"angle address and title", "[id]: <x y> 'T'\n[id]\n", "<p><a href=\"x y\" title=\"T\">id</a></p>\n"},
        {"title on the next line", "[id]: x\n'T'\n[id]\n", "<p><a href=\"x\" title=\"T\">id</a></p>\n"},
        {"title in parentheses", "[id]: x (T)\n[id]\n", "<p><a href=\"x\" title=\"T\">id</a></p>\n"},
        {"next line not a title ends the wait", "[id]: x\ntext [id]\n", "<p>text <a href=\"x\">id</a></p>\n"},
        {"text after the address is no title", "[id]: x y\n", "<p>[id]: x y</p>\n"},
        {"unclosed title", "[id]: x \"T\n", "<p>[id]: x &ldquo;T</p>\n", {.extended = true}},
        {"no space required after the colon", "[id]:x\n[id]\n", "<p><a href=\"x\">id</a></p>\n"},
        {"nothing after the colon", "[id]:\n", "<p>[id]:</p>\n"},
        {"four spaces make code", "    [id]: x\n", "<pre><code>[id]: x\n</code></pre>\n"},
        {"escaped bracket in the id", "[a\\]b]: x\n[a]b]\n", "<p>[a]b]</p>\n"},
        {"ids ignore case", "[ID]: x\n[id], [Id][]\n", "<p><a href=\"x\">id</a>, <a href=\"x\">Id</a></p>\n"},
        {"a later definition replaces", "[id]: x\n[id]: y\n[id]\n", "<p><a href=\"y\">id</a></p>\n"},
        {"reference id in brackets", "[text][id]\n\n[id]: /u\n", "<p><a href=\"/u\">text</a></p>\n"},
        {"undefined stays text", "[x] and [y][z]\n", "<p>[x] and [y][z]</p>\n"},
    });
}

// The calls share one processor and depend on their order: the third has no profile line and still
// gets its dash from the second. Neither the key nor the value of the switch depends on case, and
// "classic" turns the profile off again for spans and blocks alike.
TEST(ClassicMarkdownTest, ProfileSwitchHoldsForLaterDocuments)
{
    TMarkdownDaringFireball processor;
    EXPECT_EQ(processor.process(u"a--b\n"), u"<p>a--b</p>\n");
    EXPECT_EQ(processor.process(u"[$PROFILE$]: Extended\na--b\n"), u"<p>a&ndash;b</p>\n");
    EXPECT_EQ(processor.process(u"a--b\n"), u"<p>a&ndash;b</p>\n");
    EXPECT_EQ(processor.process(u"# H {#x}\n"), u"<h1 id=\"x\">H</h1>\n")
        << "the blocks follow the switch too";
    EXPECT_EQ(processor.process(u"[$profile$]: classic\na--b\n"), u"<p>a--b</p>\n");
    EXPECT_EQ(processor.process(u"# H {#x}\n"), u"<h1>H {#x}</h1>\n");
}

// Definitions stay in the processor that read them, and a later one for the same id, compared
// without case, replaces the earlier.
TEST(ClassicMarkdownTest, ReferencesHoldForLaterDocuments)
{
    TMarkdownDaringFireball processor;
    EXPECT_EQ(processor.process(u"[x]: /first\n"), u"");
    EXPECT_EQ(processor.process(u"[x]\n"), u"<p><a href=\"/first\">x</a></p>\n");
    EXPECT_EQ(processor.process(u"[X]: /second\n[x]\n"), u"<p><a href=\"/second\">x</a></p>\n");
    // A second processor does not know the id, which shows that definitions are held per object
    // and not shared.
    TMarkdownDaringFireball other;
    EXPECT_EQ(other.process(u"[x]\n"), u"<p>[x]</p>\n");
}

// A single dash is enough for an underline, but an indented one turns into a ruler and leaves the
// paragraph as it is. Eight marks give level six, and the surplus marks are not written. Closing
// marks go even without a space before them, unlike in the CommonMark tests. In the extended
// profile "{# }" is removed from the text although it sets no id.
TEST(ClassicMarkdownTest, Headings)
{
    RunCases({
        {"equals underline", "Title\n===\n", "<h1>Title</h1>\n"},
        {"dash underline", "Title\n-\n", "<h2>Title</h2>\n"},
        {"indented underline is none", "Title\n  ---\n", "<p>Title</p>\n<hr/>\n"},
        {"trailing marks without a space", "# Key#\n", "<h1>Key</h1>\n"},
        {"closing marks and spaces", "### Key ###   \n", "<h3>Key</h3>\n"},
        {"at most level six", "######## Deep\n", "<h6>Deep</h6>\n"},
        {"no space needed", "#Tight\n", "<h1>Tight</h1>\n"},
        {"heading ends a paragraph", "a\n# b\nc\n", "<p>a</p>\n<h1>b</h1>\n<p>c</p>\n"},
        {"id in the extended profile",
         "# Title {#main}\n",
         "<h1 id=\"main\">Title</h1>\n",
         {.extended = true}},
        {"id of a setext heading", "Title {#t}\n===\n", "<h1 id=\"t\">Title</h1>\n", {.extended = true}},
        {"empty id is none", "# Title {# }\n", "<h1>Title</h1>\n", {.extended = true}},
        {"escaped brace is no id", "# Title \\{#x}\n", "<h1>Title {#x}</h1>\n", {.extended = true}},
        {"classic profile keeps the braces", "# Title {#main}\n", "<h1>Title {#main}</h1>\n"},
        {"two trailing spaces break", "Title  \n===\n", "<h1>Title<br /></h1>\n"},
    });
}

// One blank line anywhere between the items puts all of them into paragraphs, even a and b, which
// have none between them. The number of an ordered item is not written, so "22." is simply the
// second item. When an item has two brace groups, only the last becomes its id and the first stays
// text. "- - -" has to be tried as a ruler before it is tried as an item.
TEST(ClassicMarkdownTest, Lists)
{
    RunCases({
        {"blank line makes paragraphs", "* a\n* b\n\n* c\n",
         "<ul>\n<li><p>a</p>\n</li>\n<li><p>b</p>\n</li>\n<li><p>c</p>\n</li>\n</ul>\n"},
        {"tight list", "* a\n* b\n", "<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n"},
        {"ordered", "1. a\n22. b\n", "<ol>\n<li>a</li>\n<li>b</li>\n</ol>\n"},
        {"continuation lines", "- a\nb\n- c\n", "<ul>\n<li>a\nb</li>\n<li>c</li>\n</ul>\n"},
        {"indented paragraph in an item", "* a\n\n    b\n", "<ul>\n<li><p>a</p>\n<p>b</p>\n</li>\n</ul>\n"},
        {"nested list", "* a\n    * b\n    * c\n",
         "<ul>\n<li>a<ul>\n<li>b</li>\n<li>c</li>\n</ul>\n</li>\n</ul>\n"},
        {"other type after a blank ends the list", "* a\n\n1. b\n",
         "<ul>\n<li>a</li>\n</ul>\n<ol>\n<li>b</li>\n</ol>\n"},
        {"text after a blank ends the list", "* a\n\nb\n", "<ul>\n<li>a</li>\n</ul>\n<p>b</p>\n"},
        {"list line continues a paragraph", "a\n* b\n", "<p>a\n* b</p>\n"},
        {"extended profile: list line ends a paragraph",
         "a\n* b\n",
         "<p>a</p>\n<ul>\n<li>b</li>\n</ul>\n",
         {.extended = true}},
        {"item id", "* {#one} a {#i1}\n", "<ul>\n<li id=\"i1\">{#one} a</li>\n</ul>\n", {.extended = true}},
        {"heading in an item", "* # h\n", "<ul>\n<li><h1>h</h1>\n</li>\n</ul>\n"},
        {"dash line is a ruler, not an item", "- - -\n", "<hr/>\n"},
    });
}

// A block element is copied through only if its own closing tag is found; otherwise the opening
// tag ends up inside a paragraph. Indented code loses four spaces, so six leave two, and blank
// lines at its end are dropped. Without fences "```" falls to the spans: two marks open the code,
// the third is its first character, the next two close it, and the last one is left as text.
TEST(ClassicMarkdownTest, QuotesCodeRulersAndHtmlBlocks)
{
    RunCases({
        {"quote", "> a\n> b\n", "<blockquote><p>a\nb</p>\n</blockquote>\n"},
        {"lazy quote line", "> a\nb\n", "<blockquote><p>a\nb</p>\n</blockquote>\n"},
        {"nested quote", "> a\n>\n> > b\n",
         "<blockquote><p>a</p>\n<blockquote><p>b</p>\n</blockquote>\n</blockquote>\n"},
        {"text after a blank ends the quote", "> a\n\nb\n",
         "<blockquote><p>a</p>\n</blockquote>\n<p>b</p>\n"},
        {"quote after a blank goes on", "> a\n\n> b\n", "<blockquote><p>a</p>\n<p>b</p>\n</blockquote>\n"},
        {"indented code", "    a < b\n\n      c\n\n", "<pre><code>a &lt; b\n\n  c\n</code></pre>\n"},
        {"rulers", "***\n- - -\n___\n", "<hr/>\n<hr/>\n<hr/>\n"},
        {"two stars are no ruler", "**\n", "<p>**</p>\n"},
        {"HTML block", "<div>\ntext\n</div>\n", "<div>\ntext\n</div>\n"},
        {"open HTML is paragraph text", "<div>\ntext\n", "<p><div>\ntext</p>\n"},
        {"nested blocks", "<div>\n<div>x</div>\n</div>\nafter\n",
         "<div>\n<div>x</div>\n</div>\n<p>after</p>\n"},
        {"mismatched closing tag", "<div>\n</p>\n", "<p><div>\n</p></p>\n"},
        {"one-line hr", "<hr>\ntext\n", "<hr>\n<p>text</p>\n"},
        {"self-closed tag", "<div/>\ntext\n", "<div />\n<p>text</p>\n"},
        {"inline element is no block", "<span>\nx\n</span>\n", "<p><span>\nx\n</span></p>\n"},
        {"comment", "<!-- a\nb -->\nc\n", "<!-- a\nb -->\n<p>c</p>\n"},
        {"unclosed comment", "<!-- a\n", "<p><!-- a</p>\n"},
        {"fenced code when forced",
         "```c++\n<a>\n\n```\nafter\n",
         "<pre><code>&lt;a&gt;\n</code></pre>\n<p>after</p>\n",
         {.forced = true}},
        {"spaced fence", "~ ~ ~\nx\n~~~\n", "<pre><code>x\n</code></pre>\n", {.forced = true}},
        {"unclosed fence runs to the end", "```\nx\n", "<pre><code>x\n</code></pre>\n", {.forced = true}},
        {"the profile line alone brings no fences",
         "```\nx\n```\n",
         "<p><code>`\nx\n</code>`</p>\n",
         {.extended = true}},
        {"no fences in the classic profile", "```\nx\n```\n", "<p><code>`\nx\n</code>`</p>\n"},
    });
}

// An unclosed mark, link or code span stays in the text as typed. Escaping depends on the place: a
// known entity passes through, while an unknown one such as "&foo;" gets its "&" escaped. A
// backslash is removed only before a character that can be escaped, so "\q" keeps it. In text only
// the "<" is replaced, as a ">" alone opens no tag, but code escapes both.
TEST(ClassicMarkdownTest, Spans)
{
    RunCases({
        {"emphasis and strong", "*a* **b** _c_ __d__\n",
         "<p><em>a</em> <strong>b</strong> <em>c</em> <strong>d</strong></p>\n"},
        {"lone star", "a * b\n", "<p>a * b</p>\n"},
        {"unclosed emphasis", "*a b\n", "<p>*a b</p>\n"},
        {"emphasis inside strong", "**a *b* c**\n", "<p><strong>a <em>b</em> c</strong></p>\n"},
        {"underscores inside a word", "snake_case_name\n", "<p>snake<em>case</em>name</p>\n"},
        {"underscores inside a word, extended",
         "snake_case_name\n",
         "<p>snake_case_name</p>\n",
         {.extended = true}},
        {"code", "`a < b`\n", "<p><code>a &lt; b</code></p>\n"},
        {"double code", "``a`b``\n", "<p><code>a`b</code></p>\n"},
        {"code keeps stars", "`*a*`\n", "<p><code>*a*</code></p>\n"},
        {"unclosed code", "`a\n", "<p>`a</p>\n"},
        {"inline link", "[x](/u \"t\")\n", "<p><a href=\"/u\" title=\"t\">x</a></p>\n"},
        {"link text has spans", "[*x*](/u)\n", "<p><a href=\"/u\"><em>x</em></a></p>\n"},
        {"link address in angles", "[x](<a b>)\n", "<p><a href=\"a b\">x</a></p>\n"},
        {"parentheses in an address", "[x](/a(b)c)\n", "<p><a href=\"/a(b)c\">x</a></p>\n"},
        {"nested brackets in link text", "[a [b] c](/u)\n", "<p><a href=\"/u\">a [b] c</a></p>\n"},
        {"unclosed inline link", "[x](/u\n", "<p>[x](/u</p>\n"},
        {"image", "![a](i.png)\n", "<p><img src=\"i.png\" alt=\"a\" /></p>\n"},
        {"image alt is not processed", "![*a* & \"b\"](i.png \"t\")\n",
         "<p><img src=\"i.png\" alt=\"*a* &amp; &quot;b&quot;\" title=\"t\" /></p>\n"},
        {"address values escaped", "[x](/a?b=1&c='2')\n",
         "<p><a href=\"/a?b=1&amp;c=&apos;2&apos;\">x</a></p>\n"},
        {"autolink", "<http://a>\n", "<p><a href=\"http://a\">http://a</a></p>\n"},
        {"autolink ftps", "<FTPS://a/b>\n", "<p><a href=\"FTPS://a/b\">FTPS://a/b</a></p>\n"},
        {"mail autolink", "<me@x.org>\n", "<p><a href=\"mailto:me&#x40;x.org\">me&#x40;x.org</a></p>\n"},
        {"entities", "&copy; &foo; &#169; &#xA9; &apos; &Aacute; &#x; a & b\n",
         "<p>&copy; &amp;foo; &#169; &#xA9; &apos; &amp;Aacute; &amp;#x; a &amp; b</p>\n"},
        {"escapes", "\\*a\\* \\_ \\` \\\\ \\q\n", "<p>*a* _ ` \\ \\q</p>\n"},
        {"escaped < writes no tag", "\\<b>x\n", "<p>&lt;b>x</p>\n"},
        {"line break", "a  \nb\n", "<p>a<br />\nb</p>\n"},
        {"one trailing space is no break", "a \nb\n", "<p>a\nb</p>\n"},
        {"not a tag", "a <3 b\n", "<p>a &lt;3 b</p>\n"},
        {"no tag after <", "x <\n", "<p>x &lt;</p>\n"},
    });
}

// Rows without ext are the counterparts that show the same input left alone by the classic
// profile. Three dashes must be matched before two, or "---" would begin with an en dash. "(C)" is
// replaced but "(c)" is not. A definition whose address is "*" makes an abbreviation, with the
// title as its long form.
TEST(ClassicMarkdownTest, ExtendedTypography)
{
    const Options ext{.extended = true};
    RunCases({
        {"dashes, ellipsis, copyright", "a--b---c...(C)\n", "<p>a&ndash;b&mdash;c&hellip;&copy;</p>\n", ext},
        {"superscript", "x^2^\n", "<p>x<sup>2</sup></p>\n", ext},
        {"single dash", "a-b\n", "<p>a-b</p>\n", ext},
        {"marks", "(R) (TM) (c)\n", "<p>&reg; &trade; (c)</p>\n", ext},
        {"guillemets", "<<a>>\n", "<p>&laquo;a&raquo;</p>\n", ext},
        {"quotes", "say \"hi\" now\n", "<p>say &ldquo;hi&rdquo; now</p>\n", ext},
        {"abbreviation", "[*]: * \"Hyper Text\"\n[HTML][*]\n",
         "<p><abbr title=\"Hyper Text\">HTML</abbr></p>\n", ext},
        {"abbreviation is no link in the classic profile", "[*]: * \"Hyper Text\"\n[HTML][*]\n",
         "<p>[HTML][*]</p>\n"},
        {"special link without an emitter", "[[x]]\n", "<p>[[x]]</p>\n", ext},
        {"classic profile keeps the text", "a--b...(C) x^2^\n", "<p>a--b...(C) x^2^</p>\n"},
    });
}

// Safe mode reacts in three ways. An unsafe or unfinished tag has its "<" escaped, an event
// attribute is cut out while its element stays, and a script address costs a raw tag the whole
// attribute but leaves a Markdown link with an empty one. References are decoded only for the
// test: "&#97" counts as "a" and "&#0000106;" as "j", yet an accepted address is written as it was
// typed, "&amp;" included.
TEST(ClassicMarkdownTest, SafeMode)
{
    RunCases({
        {"unsafe element", "<script>x</script>\n", "<p>&lt;script>x&lt;/script></p>\n"},
        {"other elements stay", "<b>x</b>\n", "<p><b>x</b></p>\n"},
        {"unsafe element in an HTML block", "<div>\n<iframe src=x></iframe>\n</div>\n",
         "<div>\n&lt;iframe src=x>&lt;/iframe>\n</div>\n"},
        {"event attribute", "<b onclick=\"x\" class=c>y</b>\n", "<p><b class=c>y</b></p>\n"},
        {"event attribute after a slash", "<img/onerror=alert(1) src=i.png>\n", "<p><img / src=i.png></p>\n"},
        {"event attribute in an HTML block", "<div onmouseover='x' id=d>\n</div>\n", "<div id=d>\n</div>\n"},
        {"script target of a tag", "<a href=\" JavaScript:x\">y</a>\n", "<p><a>y</a></p>\n"},
        {"target written with references", "<a href=\"jav&#x61;script&colon;x\">y</a>\n",
         "<p><a>y</a></p>\n"},
        {"numeric references without semicolons",
         "<a href=\"jav&#97script:x\" src='&#0000106;avascript:'>y</a>\n", "<p><a>y</a></p>\n"},
        {"other references stay", "<a href=\"/a?b=1&amp;c=2\">y</a>\n",
         "<p><a href=\"/a?b=1&amp;c=2\">y</a></p>\n"},
        {"unfinished tag in an HTML block", "<div>\n</div><img src=x onerror=alert(1)\n",
         "<div>\n</div>&lt;img src=x onerror=alert(1)\n"},
        {"quote in a tag name", "<b\"x onclick=y\">z\n", "<p>&lt;b\"x onclick=y\">z</p>\n"},
        {"vbscript link", "[x](vbscript:y)\n", "<p><a href=\"\">x</a></p>\n"},
        {"javascript reference", "[x]\n\n[x]: javascript:y\n", "<p><a href=\"\">x</a></p>\n"},
        {"data image", "![x](data:image/png;base64,AA)\n",
         "<p><img src=\"data:image/png;base64,AA\" alt=\"x\" /></p>\n"},
        {"data page", "![x](data:text/html;base64,AA)\n", "<p><img src=\"\" alt=\"x\" /></p>\n"},
        {"unsafe mode keeps everything",
         "<script>x</script> [x](javascript:y)\n",
         "<p><script>x</script> <a href=\"javascript:y\">x</a></p>\n",
         {.unsafe = true}},
        {"unsafe mode keeps HTML blocks",
         "<div onclick=x>\n</div>\n",
         "<div onclick=x>\n</div>\n",
         {.unsafe = true}},
    });
}

// A decorator of its own changes every element the emitter writes.
TEST(ClassicMarkdownTest, DecoratorWritesTheElements)
{
    // Elements that are not overridden keep their default output. The expected text has no line
    // end, since the one after a paragraph is written by the default closeParagraph, which is
    // replaced here.
    class TBracketDecorator : public TDecorator {
    public:
        void openParagraph(std::u16string& out) override { out += u"[p]"; }
        void closeParagraph(std::u16string& out) override { out += u"[/p]"; }
        void openEmphasis(std::u16string& out) override { out += u"[i]"; }
        void closeEmphasis(std::u16string& out) override { out += u"[/i]"; }
    };
    TMarkdownDaringFireball processor;
    // The configuration takes ownership of the decorator. It has to be in place before process is
    // called.
    processor.Config().Fdecorator = std::make_unique<TBracketDecorator>();
    EXPECT_EQ(processor.process(u"*a*\n"), u"[p][i]a[/i][/p]");
}

TEST(ClassicMarkdownTest, HooksForCodeBlocksAndSpecialLinks)
{
    // Ends each line with "|" and puts the meta text before the colon, so the result shows exactly
    // how the lines were split and which were empty.
    class TCodeHook : public TBlockEmitter {
    public:
        void emitBlock(std::u16string& out, const std::vector<std::u16string>& lines,
                       std::u16string_view meta) override
        {
            out += u"{" + std::u16string(meta) + u":";
            for (const auto& line : lines)
                out += line + u"|";
            out += u"}";
        }
    };
    // Receives only the text between the double brackets; the brackets themselves are not passed
    // on.
    class TLinkHook : public TSpanEmitter {
    public:
        void emitSpan(std::u16string& out, std::u16string_view content) override
        {
            out += u"<wiki>" + std::u16string(content) + u"</wiki>";
        }
    };
    TMarkdownDaringFireball processor;
    processor.Config().FforceExtendedProfile = true;
    processor.Config().FcodeBlockEmitter = std::make_unique<TCodeHook>();
    processor.Config().FspecialLinkEmitter = std::make_unique<TLinkHook>();
    // Both switches are on: the configuration brings the fences and the profile line covers the
    // spans. The two kinds of code reach the same hook, the indented one with an empty meta text
    // and four spaces removed from each line, so "     d" arrives as " d". No pre or code element
    // is written around what the hook adds.
    EXPECT_EQ(
        processor.process(u"[$profile$]: extended\n```js\na\n\n  b\n```\n\n    c\n     d\n\n[[Page]]\n"),
        u"{js:a||  b|}{:c| d|}<p><wiki>Page</wiki></p>\n");
}

// Even the harmless "<b>" is escaped. The tab shows that this happens before tabs are expanded:
// the source has 8 characters before it, but "&lt;b>x&lt;/b>" has 14, so two spaces reach column
// 16 where the unescaped text would need four.
TEST(ClassicMarkdownTest, PanicModeWritesEveryLessThanAsText)
{
    TMarkdownDaringFireball processor;
    processor.Config().FpanicMode = true;
    EXPECT_EQ(processor.process(u"<b>x</b>\t|\n"), u"<p>&lt;b>x&lt;/b>  |</p>\n");
}

// Counts how many names of the full HTML list the classic set accepts, so adding or losing one
// changes the total. The names below then pin single choices: "&Agrave;" is in and "&Aacute;" is
// out, case matters, and the final semicolon is required.
TEST(ClassicMarkdownTest, EntityListIsTheHtml4SetWithItsChanges)
{
    std::size_t count = 0;
    for (const THtmlEntity& entity : HtmlEntities())
        if (THTML::isEntity(entity.Key))
            ++count;
    // Every classic name is an HTML5 name as well.
    EXPECT_EQ(count, 250u);
    EXPECT_TRUE(THTML::isEntity(u"&apos;"));
    EXPECT_TRUE(THTML::isEntity(u"&copy;"));
    EXPECT_TRUE(THTML::isEntity(u"&Agrave;"));
    EXPECT_TRUE(THTML::isEntity(u"&sup;"));
    EXPECT_TRUE(THTML::isEntity(u"&sup1;"));
    for (std::u16string_view name : {u"&Aacute;", u"&aacute;", u"&THORN;", u"&COPY;", u"&copy", u"&colon;"})
        EXPECT_FALSE(THTML::isEntity(name)) << zelvo::Utf16ToUtf8(std::u16string(name));
}

// The readers return the index of the character they stopped at, or -1 when the text ends first.
// In the first call the "]" is at index 7, and the output loses the backslash before "*" but keeps
// the one before "q". readXMLUntil passes over the ">" at index 4 because it is inside quotes, and
// stops at 9.
TEST(ClassicMarkdownTest, UtilityReaders)
{
    std::u16string out;
    EXPECT_EQ(TUtils::readUntil(out, u"a\\*b\\qc]d", 0, u"]"), 7);
    EXPECT_EQ(out, u"a*b\\qc");
    out.clear();
    EXPECT_EQ(TUtils::readXMLUntil(out, u"x='a>b' y>", 0, u">"), 9);
    EXPECT_EQ(out, u"x='a>b' y");
    out.clear();
    EXPECT_EQ(TUtils::readXMLUntil(out, u"x='a>b", 0, u">"), -1);
    // The call that failed may have left text behind, so the string is emptied before the next
    // check compares it.
    out.clear();
    TUtils::appendMailto(out, u"a@b\"'<>&");
    EXPECT_EQ(out, u"a&#x40;b&#x22;&#x27;&#x3C;&#x3E;&#x26;");
    // The slash of a closing tag is skipped but the case is kept, so a caller that looks the name
    // up has to allow for "Div".
    EXPECT_EQ(TUtils::getXMLTag(u"</Div class=x>"), u"Div");
    EXPECT_EQ(TUtils::getMetaFromFence(u"  ``` c++ "), u"c++");
    // Line ends count as spaces here: the x behind the line end is found at index 3, and text with
    // nothing else in it gives -1.
    EXPECT_EQ(TUtils::skipSpaces(u" \n x", 0), 3);
    EXPECT_EQ(TUtils::skipSpaces(u" \n ", 0), -1);
}

} // namespace
