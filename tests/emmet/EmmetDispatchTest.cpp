// The expander's data files, the choice of the syntax at the caret, dispatch by the
// syntax's type, tab-stop numbering, completion names and tag validation.
#include "CodePageLocale.h"
#include "EmmetTestSupport.h"
#include "TempDir.h"

#include "platform/CodePages.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

using namespace emmet_test;
using zelvo::test::TempDir;

namespace {

// One row of the table: the first four fields go to EmmetSyntaxFor in this order, and expected is
// the syntax it has to name, empty for none.
struct SyntaxCase {
    bool hasStyleSet;
    std::u16string_view styleSet;
    bool cssType;
    std::u16string_view status;
    std::u16string_view expected;
};

TEST(EmmetSyntaxAtCaret, FollowsTheStyleSet)
{
    // The rows fix an order of precedence. cssType wins over everything (Html with SVG in the
    // status still gives css), then a known style set, and the status counts only when neither
    // names a syntax: Pascal with SVG gives svg, Html with SVG gives html. Style set names match
    // whole and without regard to case, so Java does not pass for JavaScript, while the status
    // must be SVG in capitals.
    const SyntaxCase cases[] = {
        {false, u"", false, u"", u""},
        {false, u"", false, u"SVG", u"svg"},
        {false, u"", false, u"svg", u""},
        {true, u"Html", false, u"", u"html"},
        {true, u"xHtml", false, u"", u"html"},
        // Our highlighters' names, letter case aside.
        {true, u"HTML", false, u"", u"html"},
        {true, u"CSS", false, u"", u"css"},
        {true, u"JavaScript", false, u"", u"jsx"},
        {true, u"javascript", false, u"", u"jsx"},
        {true, u"markdown", false, u"", u"md"},
        {true, u"Java", false, u"", u""},
        {true, u"JScript", false, u"", u"jsx"},
        {true, u"XML", false, u"", u"xml"},
        {true, u"XSL", false, u"", u"xsl"},
        {true, u"XSLT", false, u"", u"xsl"},
        {true, u"scss", false, u"", u"scss"},
        {true, u"sass", false, u"", u"sass"},
        {true, u"less", false, u"", u"less"},
        {true, u"Markdown", false, u"", u"md"},
        {true, u"css", false, u"", u"css"},
        {true, u"Embedded", true, u"", u"css"},
        {true, u"Html", true, u"SVG", u"css"},
        {true, u"Pascal", false, u"", u""},
        {true, u"Pascal", false, u"SVG", u"svg"},
        {true, u"Html", false, u"SVG", u"html"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, EmmetSyntaxFor(c.hasStyleSet, c.styleSet, c.cssType, c.status))
            << std::string(c.styleSet.begin(), c.styleSet.end());
    }
}

// section is the one the expansion reports back, which may differ from the syntax asked for: it
// names where the abbreviation was found.
struct DispatchCase {
    const char* name;
    std::u16string_view syntax;
    std::u16string_view abbreviation;
    std::u16string_view expected;
    std::u16string_view section;
};

TEST(EmmetDispatch, ByTheSyntaxType)
{
    // Two kinds of refusal must stay apart. A tag typed as the abbreviation gives empty text and
    // an empty section, while a syntax without a type, or an unknown one, gives the abbreviation
    // back with the asked syntax as the section. The abbreviations themselves come from the
    // fixture file, so changing tm or a there changes these rows.
    const DispatchCase cases[] = {
        {"xslt reads the xsl sections", u"xslt", u"tm",
         u"<xsl:template match=\"\" mode=\"\">|</xsl:template>", u"xsl"},
        {"a name only in the extended syntax", u"xsl", u"a", u"<a href=\"\">|</a>", u"html"},
        {"xslt too", u"xslt", u"a", u"<a href=\"\">|</a>", u"html"},
        {"the own section wins", u"html", u"a", u"<a href=\"\">|</a>", u"html"},
        {"a tag in xml gives nothing", u"xml", u"<a>", u"", u""},
        {"a tag in html gives nothing", u"html", u"<p>x", u"", u""},
        {"no type returns the abbreviation", u"notype", u"div>p", u"div>p", u"notype"},
        {"an unknown syntax too", u"cobol", u"ul>li", u"ul>li", u"cobol"},
        {"tag names in xml", u"xml", u"book>title", u"<book>\r\n\t<title>|</title>\r\n</book>", u"xml"},
    };
    // One expander serves all the rows, so the syntax of one row must leave nothing behind that
    // changes the next.
    TEmmet emmet(FixtureFile(), u"");
    for (const auto& c : cases) {
        const auto e = Expand(emmet, c.abbreviation, c.syntax);
        EXPECT_EQ(c.expected, e.text) << c.name;
        EXPECT_EQ(c.section, e.section) << c.name;
        EXPECT_FALSE(e.multiCursorTabs) << c.name;
    }
}

// Stops are numbered through the whole result, not per element: a+b*2 has one mark in a and one in
// each copy of b, which gives 1, 2 and 3. The empty href gets no stop of its own.
TEST(EmmetTabStops, CaretMarksStayUnlessNumbered)
{
    TEmmet emmet(FixtureFile(), u"");
    EXPECT_EQ(u"<div>|</div>", Expand(emmet, u"div").text);
    TExpandOptions indexed;
    indexed.AlwaysReturnIndexedTabStops = true;
    EXPECT_EQ(u"<a href=\"\">${1}</a>\r\n<b>${2}</b>\r\n<b>${3}</b>",
              Expand(emmet, u"a+b*2", u"html", {}, indexed).text);
    // A looked-up value issued an indexed stop: the marks after it continue its numbering.
    EXPECT_EQ(u"<!--[if IE]>\r\n\t${1:content}\r\n<![endif]-->\r\n<p>${2}</p>\r\n",
              Expand(emmet, u"cc+p").text);
}

// A looked-up value is shifted by the count of different stops issued before it, not by the
// highest number. In two+two the second value moves up by 2, and its repeated ${1} becomes ${3}
// along with its first, so linked stops stay linked. In two+nine the 9 would become 11 and is left
// alone, yet counts as one stop, so a further two starts at 4.
TEST(EmmetTabStops, LookedUpValuesAreRenumbered)
{
    const struct {
        std::u16string_view abbreviation;
        std::u16string_view expected;
    } cases[] = {
        {u"two", u"${1:a} ${2:b} ${1}"},
        {u"two+two", u"${1:a} ${2:b} ${1}${3:a} ${4:b} ${3}"},
        // A number that would gain a digit stays as it is, but still counts.
        {u"two+nine", u"${1:a} ${2:b} ${1}${9:x}"},
        {u"nine+two", u"${9:x}${2:a} ${3:b} ${2}"},
        {u"two+nine+two", u"${1:a} ${2:b} ${1}${9:x}${4:a} ${5:b} ${4}"},
    };
    TEmmet emmet(FixtureFile(), u"");
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Expand(emmet, c.abbreviation).text);
}

// The syntax's own names come first, then those of the syntax it extends. The count of 9 is tied
// to the fixture: a name added to either section there changes it.
TEST(EmmetNames, OwnThenExtended)
{
    TEmmet emmet(FixtureFile(), u"");
    std::vector<std::u16string> names;
    EXPECT_TRUE(emmet.GetAbbreviationNames(u"xsl", names));
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(u"tm", names.front());
    EXPECT_EQ(u"self", names.back());
    EXPECT_EQ(9u, names.size());

    // Names are appended and the vector is not cleared, so a caller that reuses one has to empty
    // it first.
    std::vector<std::u16string> snippets{u"kept"};
    EXPECT_TRUE(emmet.GetSnippetNames(u"html", snippets));
    EXPECT_EQ((std::vector<std::u16string>{u"kept", u"cc", u"two", u"nine"}), snippets);

    // Expanding under xslt reads the xsl sections, but listing names does not follow that step: it
    // returns false and adds nothing.
    std::vector<std::u16string> none;
    EXPECT_FALSE(emmet.GetAbbreviationNames(u"xslt", none));
    EXPECT_FALSE(emmet.GetSnippetNames(u"xml", none));
    EXPECT_TRUE(none.empty());
}

// The order of the calls matters here: the list can be set only once, so what holds without a list
// has to be checked first.
TEST(EmmetValidation, ListKeptFromTheFirstNonEmptyOne)
{
    TEmmet emmet(FixtureFile(), u"");
    EXPECT_TRUE(emmet.IsTagValid(u"anything"));
    const std::vector<std::u16string> empty;
    // Neither a null nor an empty list counts as the first one: foo still expands after them, and
    // the list given next is still accepted.
    emmet.AddHTMLTagListForValidation(nullptr);
    emmet.AddHTMLTagListForValidation(&empty);
    EXPECT_EQ(u"<foo>|</foo>", Expand(emmet, u"foo").text);

    const std::vector<std::u16string> tags{u"P", u"div", u"UL", u"li"};
    emmet.AddHTMLTagListForValidation(&tags);
    // This list would make foo valid. That foo gives nothing below shows that the earlier list
    // stayed in force.
    const std::vector<std::u16string> other{u"foo"};
    emmet.AddHTMLTagListForValidation(&other);

    EXPECT_EQ(u"", Expand(emmet, u"foo").text);
    EXPECT_EQ(u"<p>|</p>", Expand(emmet, u"p").text);
    // Tags are compared without regard to case, but the result keeps the case that was typed.
    EXPECT_EQ(u"<DIV>|</DIV>", Expand(emmet, u"DIV").text);
    // An invalid child is dropped and its parent kept, here without a caret mark between the tags.
    EXPECT_EQ(u"<ul></ul>", Expand(emmet, u"ul>foo").text);
    // Abbreviations, classes and texts do not depend on the list.
    EXPECT_EQ(u"<a href=\"\">|</a>", Expand(emmet, u"a").text);
    EXPECT_EQ(u"<foo class=\"x\">|</foo>", Expand(emmet, u"foo.x").text);
    EXPECT_EQ(u"hi", Expand(emmet, u"{hi}").text);
    // Other markup languages name their own tags.
    EXPECT_EQ(u"<book>\r\n\t<title>|</title>\r\n</book>", Expand(emmet, u"book>title", u"xml").text);
    EXPECT_EQ(u"<foo>|</foo>", Expand(emmet, u"foo", u"xsl").text);
}

TEST(EmmetDataFiles, EncodingByByteOrderMark)
{
    const zelvo::test::CodePageLocale locale("C"); // files written in the legacy page 1252
    TempDir dir;
    // The text stops in the middle of the last value, so that each file can add the final letter
    // in its own encoding.
    const std::string ini = "[html]\r\ntype=xml\r\n[snippets-html]\r\ne=caf";
    const std::u16string cafe = u"caf\u00e9";
    dir.Write("utf8.ini", "\xEF\xBB\xBF" + ini + "\xC3\xA9\r\n");
    // The mark FF FE announces the low byte first, so the bytes appended after it must come in
    // that order too.
    std::string utf16 = "\xFF\xFE";
    zelvo::AppendUtf16Bytes(utf16, u"[html]\r\ntype=xml\r\n[snippets-html]\r\ne=" + cafe + u"\r\n", false);
    dir.Write("utf16.ini", utf16);
    dir.Write("ansi.ini", ini + "\xE9\r\n");

    // The expected text goes through the system's own code page, as an unmarked file should,
    // instead of assuming what byte E9 stands for. The 4 is the length in bytes.
    std::u16string ansiCafe;
    zelvo::MultiByteToWide(zelvo::SystemAnsiCodePage(), "caf\xE9", 4, ansiCafe);
    const struct {
        const char* file;
        std::u16string expected;
    } cases[] = {{"utf8.ini", cafe}, {"utf16.ini", cafe}, {"ansi.ini", ansiCafe}};
    for (const auto& c : cases) {
        TEmmet emmet(dir.File16(c.file), u"");
        EXPECT_EQ(c.expected, Expand(emmet, u"e").text) << c.file;
    }
}

TEST(EmmetDataFiles, SectionAndKeyNamesIgnoreCase)
{
    TempDir dir;
    // Section names, the type key and the abbreviation are all written in another case than the
    // lookup uses. The tag in the result comes from the value, not from the key.
    dir.Write("s.ini", "[HTML]\r\nType=xml\r\n[Abbreviations-Html]\r\nZZ=<zz x=\"\">\r\n");
    TEmmet emmet(dir.File16("s.ini"), u"");
    EXPECT_EQ(u"<zz x=\"\">|</zz>", Expand(emmet, u"zz").text);
}

TEST(EmmetDataFiles, MissingSnippetsFileStillExpandsTags)
{
    // Without data, html and xml still build plain tags, but a loses the href that the fixture's
    // abbreviation gives it, and md hands h1 back as typed.
    TEmmet emmet(u"/nonexistent/Data/Snippets.ini", u"/nonexistent/Data/Lorem.txt");
    EXPECT_EQ(u"<div>|</div>", Expand(emmet, u"div").text);
    EXPECT_EQ(u"<a>|</a>", Expand(emmet, u"a").text);
    EXPECT_EQ(u"<book>\r\n\t<title>|</title>\r\n</book>", Expand(emmet, u"book>title", u"xml").text);
    EXPECT_EQ(u"h1", Expand(emmet, u"h1", u"md").text);
    std::vector<std::u16string> names;
    EXPECT_FALSE(emmet.GetAbbreviationNames(u"html", names));
    EXPECT_FALSE(emmet.GetSnippetNames(u"css", names));
    // Only the attempt to load the words matters here, so the result is not looked at.
    Expand(emmet, u"p>lorem");
    EXPECT_TRUE(emmet.LoremWords().empty());
}

TEST(EmmetDataFiles, WordListReadOnFirstUse)
{
    TempDir dir;
    // The literal is split after the mark because a hex escape takes every hex digit that follows:
    // joined, the a of alpha would become part of the last escape.
    dir.Write("Lorem.txt", "\xEF\xBB\xBF"
                           "alpha\r\nbeta\r\ngamma\r\n");
    TEmmet emmet(FixtureFile(), dir.File16("Lorem.txt"));
    EXPECT_TRUE(emmet.LoremWords().empty());
    Expand(emmet, u"div");
    EXPECT_TRUE(emmet.LoremWords().empty());
    Expand(emmet, u"p>lorem5");
    EXPECT_EQ((std::vector<std::u16string>{u"alpha", u"beta", u"gamma"}), emmet.LoremWords());
    // Kept for the expander's lifetime, not read again.
    dir.Write("Lorem.txt", "delta\n");
    // Had the file been read again, the list would hold the single word delta instead of three.
    Expand(emmet, u"p{@lorem}");
    EXPECT_EQ(3u, emmet.LoremWords().size());
}

// In html, b and i stay on one line; in xml each gets its own line with a break after the last. A
// * without a number repeats once per line of the selection, so two lines give two items.
TEST(EmmetOptions, FixedOptionsOfTheShortOverload)
{
    TEmmet emmet(FixtureFile(), u"");
    std::u16string section;
    // Starts as true so that the false checked below must have been written by the call.
    bool multi = true;
    EXPECT_EQ(u"<b>|</b><i>|</i>", emmet.ExpandAbbreviation(u"b+i", u"html", u"", section, multi));
    EXPECT_FALSE(multi);
    EXPECT_EQ(u"<b>|</b>\r\n<i>|</i>\r\n", emmet.ExpandAbbreviation(u"b+i", u"xml", u"", section, multi));
    // List markers are trimmed.
    EXPECT_EQ(u"<li>a</li>\r\n<li>b</li>",
              emmet.ExpandAbbreviation(u"li*", u"html", u"1. a\r\n- b", section, multi));
}

TEST(EmmetOptions, ReadFromTheConfigFile)
{
    // The shipped file is compared with the defaults of the struct, so a change to one without the
    // other fails here. The tab size is not read from the file: the 4 passed in comes back.
    const TExpandOptions shipped = ReadSnippetsConfig(ShippedFile("SnippetsConfig.ini"), u"html", 4);
    const TExpandOptions defaults;
    EXPECT_EQ(defaults.AddSlashToEmptyTags, shipped.AddSlashToEmptyTags);
    EXPECT_EQ(defaults.AlwaysAddNewLine, shipped.AlwaysAddNewLine);
    EXPECT_EQ(defaults.CommentTags, shipped.CommentTags);
    EXPECT_EQ(defaults.IndentChilds, shipped.IndentChilds);
    EXPECT_EQ(defaults.SingleLine, shipped.SingleLine);
    EXPECT_EQ(defaults.TrimLineMarkers, shipped.TrimLineMarkers);
    EXPECT_EQ(defaults.Wordwrap, shipped.Wordwrap);
    EXPECT_EQ(80, shipped.WordwrapAt);
    EXPECT_TRUE(shipped.AlwaysReturnIndexedTabStops);
    EXPECT_EQ(4, shipped.TabSize);
    for (std::u16string_view section : {u"xml", u"xsl", u"svg", u"jsx", u"php", u"asp", u"jsp"})
        EXPECT_EQ(80, ReadSnippetsConfig(ShippedFile("SnippetsConfig.ini"), section, 2).WordwrapAt);

    TempDir dir;
    dir.Write("c.ini",
              "[php]\nIndentChilds=0\nAddSlashToEmptyTags=0\nWordwrap=1\nWordwrapAt=60\nSingleLine=x\n");
    // A 0 switches off what is on when the file is missing, as the last case shows for
    // IndentChilds. The x given for SingleLine is no number and leaves it off.
    const TExpandOptions php = ReadSnippetsConfig(dir.File16("c.ini"), u"php", 8);
    EXPECT_FALSE(php.IndentChilds);
    EXPECT_FALSE(php.AddSlashToEmptyTags);
    EXPECT_TRUE(php.Wordwrap);
    EXPECT_EQ(60, php.WordwrapAt);
    EXPECT_FALSE(php.SingleLine);
    EXPECT_EQ(8, php.TabSize);
    // Indexed tab stops are on even without a file, so they do not depend on a key being present.
    const TExpandOptions missing = ReadSnippetsConfig(dir.File16("none.ini"), u"html", 2);
    EXPECT_TRUE(missing.IndentChilds);
    EXPECT_TRUE(missing.AlwaysReturnIndexedTabStops);
}

} // namespace
