// The expander over the data files that ship with the program, with the options the main
// window reads for html: every operator, element form and filter, and every name of the data.
#include "EmmetTestSupport.h"

#include "platform/FileIO.h"
#include "platform/IniDocument.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>

using namespace emmet_test;

namespace {

// Checks the data files of the program through the expander, so that a change to the data or to
// the expander shows up here. A table of golden rows is expanded with the options read from the
// configuration file. The tests after it walk all names of a syntax and check general properties,
// such as tags in the result or a known style-sheet property. Some of them also read the snippet
// file directly, which lets them compare the raw data with what the expander makes of it.
struct GoldenCase {
    const char* name;
    std::u16string_view syntax;
    std::u16string_view abbreviation;
    std::u16string_view expected;
    std::u16string_view selection = {};
};

// Keeps failure messages to the row name, since the expected texts can run over many lines.
void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds nothing to the gtest base; the expander and its options are built anew in the test body for
// each row.
class ShippedDataTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ShippedDataTest, Expands)
{
    const GoldenCase& c = GetParam();
    TEmmet emmet(ShippedFile("Snippets.ini"), ShippedFile("Lorem.txt"));
    // The options depend on the syntax of the row and come from the configuration file, so an edit
    // to that file can change the expected texts below even when the snippets stay the same.
    const TExpandOptions opt = ReadSnippetsConfig(ShippedFile("SnippetsConfig.ini"), c.syntax, 4);
    EXPECT_EQ(Crlf(c.expected), Expand(emmet, c.abbreviation, c.syntax, c.selection, opt).text);
}

// Expected texts carry numbered stops where the fixture tests show a bare caret. Numbers run on
// through the whole result: link:css+link:print gives ${1:style} and then ${2:print}. In vendor
// copies, stops that are numbered in the snippet keep their numbers in each copy, as in "-m-trs",
// while bare carets are counted onwards, so "-w-m" ends with ${1} and ${2}. An attribute the
// template already has is filled in its place, as src of img is; a new one goes to the end.
const GoldenCase kGolden[] = {
    {"Document", u"html", u"!",
     u"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n\t<meta charset=\"UTF-8\" />\n"
     u"\t<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\" />\n"
     u"\t<title>${1:Document}</title>\n</head>\n<body>${2}</body>\n</html>"},
    {"NavigationList", u"html", u"nav>ul>li.item$*3>a{Item $}",
     u"<nav>\n\t<ul>\n\t\t<li class=\"item1\"><a href=\"\">Item 1</a></li>\n"
     u"\t\t<li class=\"item2\"><a href=\"\">Item 2</a></li>\n\t\t<li class=\"item3\"><a href=\"\">Item "
     u"3</a></li>\n"
     u"\t</ul>\n</nav>"},
    {"TableFromPlus", u"html", u"table+", u"<table>\n\t<tr>\n\t\t<td>${1}</td>\n\t</tr>\n</table>"},
    {"DefinitionList", u"html", u"dl+", u"<dl>\n\t<dt>${1}</dt>\n\t<dd>${2}</dd>\n</dl>"},
    {"SelectFromPlus", u"html", u"select+",
     u"<select name=\"\" id=\"\">\n\t<option value=\"\">${1}</option>\n</select>"},
    {"UnnamedChildrenFromElementMap", u"html", u"ul>.a+.b",
     u"<ul>\n\t<li class=\"a\">${1}</li>\n\t<li class=\"b\">${2}</li>\n</ul>"},
    {"ElementMapTwoLevels", u"html", u"table>.row>.cell",
     u"<table>\n\t<tr class=\"row\">\n\t\t<td class=\"cell\">${1}</td>\n\t</tr>\n</table>"},
    {"ClimbUp", u"html", u"div>p^h1", u"<div>\n\t<p>${1}</p>\n${2}</div>\n<h1>${3}</h1>"},
    {"RepeatedGroup", u"html", u"(dt+dd)*2", u"<dt>${1}</dt>\n<dd>${2}</dd>\n<dt>${3}</dt>\n<dd>${4}</dd>"},
    {"InlineChildren", u"html", u"form:post>label+inp",
     u"<form action=\"\" method=\"post\"><label for=\"\">${1}</label><input type=\"text\" name=\"\" id=\"\" "
     u"/></form>"},
    {"TemplateWithType", u"html", u"btn:s", u"<button type=\"submit\">${1}</button>"},
    {"AliasOfEmptyTemplate", u"html", u"input:c", u"<input type=\"checkbox\" name=\"\" id=\"\" />"},
    {"AttributeReplaced", u"html", u"img[src=a.png]", u"<img src=\"a.png\" alt=\"\" />"},
    {"AttributeNotInsideAddress", u"html", u"a:link[title=x]", u"<a href=\"http://\" title=\"x\">${1}</a>"},
    {"TemplateClassAndId", u"html", u"a#top.nav", u"<a href=\"\" class=\"nav\" id=\"top\">${1}</a>"},
    {"StopsRenumbered", u"html", u"link:css+link:print",
     u"<link rel=\"stylesheet\" href=\"${1:style}.css\" />\n"
     u"<link rel=\"stylesheet\" href=\"${2:print}.css\" media=\"print\" />"},
    {"ConditionalComment", u"html", u"cc:ie", u"<!--[if IE]>\n\t${1}\n<![endif]-->"},
    {"Comment", u"html", u"c", u"<!-- ${1:comment} -->"},
    {"WrapsSelection", u"html", u"bq", u"<blockquote>\n\ta\n\tb\n</blockquote>\n", u"a\r\nb"},
    {"ItemsFromSelection", u"html", u"ol>li*|t", u"<ol>\n\t<li>x</li>\n\t<li>y</li>\n</ol>",
     u"1. x\r\n2. y\r\n"},
    {"CommentFilter", u"html", u"div#page>p.note|c",
     u"<div id=\"page\">\n\t<p class=\"note\">${1}</p>\n\t<!-- /.note -->\n</div>\n<!-- /#page -->\n"},
    {"EscapeFilter", u"html", u"p>a|e", u"&lt;p&gt;&lt;a href=\"\"&gt;${1}&lt;/a&gt;&lt;/p&gt;"},
    {"SingleLineFilter", u"html", u"ul>li*2|s", u"<ul><li>${1}</li><li>${2}</li></ul>"},
    {"XslChoose", u"xsl", u"ch+",
     u"<xsl:choose>\n\t<xsl:when "
     u"test=\"\">${1}</xsl:when>\n\t<xsl:otherwise>${2}</xsl:otherwise>\n</xsl:choose>"},
    {"XslTemplate", u"xsl", u"tm>ap",
     u"<xsl:template match=\"\" mode=\"\">\n\t<xsl:apply-templates select=\"\" mode=\"\" "
     u"/>\n</xsl:template>"},
    {"XslAttribute", u"xslt", u"tm[match=/]", u"<xsl:template match=\"/\" mode=\"\">${1}</xsl:template>"},
    {"XslBorrowsHtml", u"xsl", u"p>a", u"<p><a href=\"\">${1}</a></p>"},
    {"SvgShapes", u"svg", u"g>circle+line",
     u"<g>\n\t<circle cx=\"\" cy=\"\" r=\"\" />\n\t<line x1=\"\" y1=\"\" x2=\"\" y2=\"\" />\n</g>"},
    {"SvgAttribute", u"svg", u"svg[width=10]",
     u"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"\" viewBox=\"\">${1}</svg>"},
    {"JsxFragment", u"jsx", u"frag>div", u"<>\n\t<div>${1}</div>\n</>"},
    {"XmlDeclaration", u"xml", u"!!!", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
    {"XmlTags", u"xml", u"book>title*2", u"<book>\n\t<title>${1}</title>\n\t<title>${2}</title>\n</book>"},
    {"CssMargin", u"css", u"m", u"margin: ${1};"},
    {"CssWebkitCopy", u"css", u"-w-m", u"-webkit-margin: ${1};\nmargin: ${2};"},
    {"CssBothCopies", u"css", u"-bdrs",
     u"-webkit-border-radius: ${1};\n-moz-border-radius: ${2};\nborder-radius: ${3};"},
    {"CssMozCopyKeepsStops", u"css", u"-m-trs",
     u"-moz-transition: ${1:all} ${2:0.3s};\ntransition: ${1:all} ${2:0.3s};"},
    {"CssOtherPrefix", u"css", u"-o-fl", u"float: ${1:left};"},
    {"CssKeywordValue", u"css", u"d:f", u"display: flex;"},
    {"CssUrl", u"css", u"bgi", u"background-image: url(${1});"},
    {"CssContent", u"css", u"cnt", u"content: \"${1}\";"},
    {"CssRatio", u"css", u"asr", u"aspect-ratio: ${1:16} / ${2:9};"},
    {"CssUnknown", u"css", u"-w-xyz", u""},
    {"ScssFromCss", u"scss", u"bd", u"border: ${1:1px} ${2:solid} ${3:#000};"},
    {"SassFromCss", u"sass", u"-v-us",
     u"-webkit-user-select: ${1:none};\n-moz-user-select: ${1:none};\nuser-select: ${1:none};"},
    {"LessFromCss", u"less", u"jc:sb", u"justify-content: space-between;"},
    {"MdHeading", u"md", u"h2", u"## ${1}"},
    {"MdLink", u"md", u"a", u"[${1}](${2})"},
    {"MdNamedStops", u"md", u"link", u"[${1:text}](${2:address})"},
    {"MdFence", u"md", u"pre", u"```\n${1}\n```"},
    {"MdFenceWithLanguage", u"md", u"cb", u"```${1:language}\n${2}\n```"},
    {"MdTask", u"md", u"task", u"- [ ] ${1}"},
    {"MdReferenceDefinition", u"md", u"refd", u"[${1:id}]: ${2:address}"},
    {"MdUnknown", u"md", u"h7", u""},
};
// The names of this table are separate from those of the other test programs' tables, but two rows
// here must not share one.
INSTANTIATE_TEST_SUITE_P(Golden, ShippedDataTest, ::testing::ValuesIn(kGolden),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads the snippet file without the expander. The check is an EXPECT because ASSERT macros can
// only be used in functions that return void. If the file can't be read, the failure is recorded
// and an empty document is returned, so callers go on without a crash.
zelvo::IniDocument ShippedSnippets()
{
    auto bytes = zelvo::ReadFileBytes(ShippedFile("Snippets.ini"));
    EXPECT_TRUE(bytes.has_value());
    return zelvo::IniDocument(zelvo::DecodeText(bytes.value_or(""), zelvo::TextEncoding::Ansi).text);
}

TEST(ShippedData, EverySyntaxHasItsType)
{
    const zelvo::IniDocument ini = ShippedSnippets();
    const struct {
        std::u16string_view syntax, type;
    } syntaxes[] = {{u"html", u"xml"}, {u"xml", u"xml"}, {u"xsl", u"xml"},  {u"svg", u"xml"},
                    {u"jsx", u"xml"},  {u"css", u"css"}, {u"scss", u"css"}, {u"sass", u"css"},
                    {u"less", u"css"}, {u"md", u"md"}};
    // A missing section or key reads as an empty string, which equals none of the expected types
    // and so fails with the name of the syntax.
    for (const auto& s : syntaxes)
        EXPECT_EQ(s.type, ini.Value(s.syntax, u"type").value_or(u""))
            << std::string(s.syntax.begin(), s.syntax.end());
    // Unnamed children take their element from this section, such as li for the ".a" in "ul>.a".
    EXPECT_FALSE(ini.Keys(u"elementmap").empty());
}

// Every abbreviation and snippet of a markup syntax expands to tags within the limits; only
// the fragment closes without a name.
TEST(ShippedData, EveryMarkupAbbreviationExpands)
{
    TEmmet emmet(ShippedFile("Snippets.ini"), ShippedFile("Lorem.txt"));
    // These are the five syntaxes whose type is xml in the test above. A new markup syntax has to
    // be added to both lists.
    for (std::u16string_view syntax : {u"html", u"xsl", u"svg", u"jsx", u"xml"}) {
        std::vector<std::u16string> names;
        emmet.GetAbbreviationNames(syntax, names);
        emmet.GetSnippetNames(syntax, names);
        for (const auto& name : names) {
            const auto e = Expand(emmet, name, syntax);
            SCOPED_TRACE(std::string(name.begin(), name.end()));
            // An abbreviation that refers to itself or nests too deeply comes back unchanged, so
            // equality with the name means that the expansion was given up.
            EXPECT_NE(name, e.text);
            EXPECT_NE(std::u16string::npos, e.text.find(u'<'));
            // frag expands to "<>" and "</>" by design. Anywhere else "</>" would mean that an
            // element has lost its name.
            if (name != u"frag") {
                EXPECT_EQ(std::u16string::npos, e.text.find(u"</>"));
            }
        }
    }
}

TEST(ShippedData, NamesForCompletion)
{
    TEmmet emmet(ShippedFile("Snippets.ini"), ShippedFile("Lorem.txt"));
    std::vector<std::u16string> names;
    EXPECT_TRUE(emmet.GetAbbreviationNames(u"xsl", names));
    // The names of the syntax itself come before the borrowed ones, so the first one is an xsl
    // abbreviation.
    EXPECT_EQ(u"tm", names.front());
    // html:5 belongs to html and shows that the names of the syntax being extended are in the list
    // too.
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), u"html:5"));
    std::vector<std::u16string> css;
    EXPECT_TRUE(emmet.GetSnippetNames(u"scss", css));
    // The same holds for snippets: scss also offers the names of css.
    EXPECT_NE(css.end(), std::find(css.begin(), css.end(), u"m"));
    std::vector<std::u16string> md;
    EXPECT_TRUE(emmet.GetSnippetNames(u"md", md));
}

TEST(ShippedData, WordListHasWords)
{
    auto bytes = zelvo::ReadFileBytes(ShippedFile("Lorem.txt"));
    ASSERT_TRUE(bytes);
    const auto text = zelvo::DecodeText(*bytes, zelvo::TextEncoding::Ansi).text;
    // std::count returns a signed number, so the bound is signed as well.
    EXPECT_GT(std::count(text.begin(), text.end(), u'\n'), 100);
    // The expander takes a whole line as one word. A blank inside a line would make one drawn word
    // look like two and upset every count of words.
    EXPECT_EQ(std::u16string::npos, text.find(u' '));
}

// The style-sheet snippets and the property reference of the completion lists agree: every
// snippet is one declaration (or its vendor copies) of a property the reference knows, and
// no value mixes bare carets with numbered stops (they would be numbered alike).
TEST(ShippedData, StyleSheetSnippetsNameKnownProperties)
{
    std::ifstream in(ZELVO_PROGRAM_DATA "/Syntax/css.json");
    // This stops the test before the parser, which would throw on the empty input of a stream that
    // failed to open.
    ASSERT_TRUE(in);
    const auto reference = nlohmann::json::parse(in);
    std::set<std::u16string> properties;
    for (const auto& p : reference.at("properties")) {
        const std::string name = p.at("name").get<std::string>();
        // Widening byte by byte is correct only for ASCII, which is enough for property names.
        properties.insert(std::u16string(name.begin(), name.end()));
    }

    TEmmet emmet(ShippedFile("Snippets.ini"), ShippedFile("Lorem.txt"));
    std::vector<std::u16string> keys;
    ASSERT_TRUE(emmet.GetSnippetNames(u"css", keys));
    // A lower bound guards the loop below, which would pass without checking anything if the list
    // were empty.
    EXPECT_GT(keys.size(), 150u);
    const zelvo::IniDocument ini = ShippedSnippets();
    for (const auto& key : keys) {
        SCOPED_TRACE(std::string(key.begin(), key.end()));
        const std::u16string value = ini.Value(u"snippets-css", key).value_or(u"");
        // The raw value has to be checked here, because after an expansion a bare caret may
        // already have turned into a numbered stop.
        EXPECT_FALSE(value.find(u'|') != std::u16string::npos && value.find(u"${") != std::u16string::npos);
        const auto e = Expand(emmet, key, u"css");
        const size_t colon = e.text.find(u": ");
        // The position is used for cutting below, so the test must stop if there is none. For
        // "margin: |;" it is 6, and the text before it is the property name.
        ASSERT_NE(std::u16string::npos, colon) << std::string(e.text.begin(), e.text.end());
        EXPECT_TRUE(properties.count(e.text.substr(0, colon)));
        EXPECT_TRUE(e.text.ends_with(u";"));
        // Without a vendor prefix there is one declaration and so no line break.
        EXPECT_EQ(std::u16string::npos, e.text.find(u'\n'));
        for (std::u16string_view syntax : {u"scss", u"sass", u"less"}) {
            const auto extended = Expand(emmet, key, syntax);
            // The extending syntaxes must give the same text and name css as the section. A
            // snippet of their own with the same key would therefore fail here.
            EXPECT_EQ(e.text, extended.text);
            EXPECT_EQ(u"css", extended.section);
        }
        const auto copies = Expand(emmet, u"-w-" + key, u"css");
        EXPECT_TRUE(copies.multiCursorTabs);
        // The prefix "-webkit-" has 8 characters, so the first copy is compared up to its colon, 6
        // + 8 = 14 characters for margin. The values are left out because their stops may be
        // numbered differently.
        EXPECT_EQ(u"-webkit-" + e.text.substr(0, colon), copies.text.substr(0, colon + 8));
    }
}

TEST(ShippedData, MarkdownSnippetsExpand)
{
    TEmmet emmet(ShippedFile("Snippets.ini"), ShippedFile("Lorem.txt"));
    std::vector<std::u16string> keys;
    ASSERT_TRUE(emmet.GetSnippetNames(u"md", keys));
    for (const auto& key : keys) {
        const auto e = Expand(emmet, key, u"md");
        // An unknown name gives an empty text, so this shows that each listed key can really be
        // found.
        EXPECT_FALSE(e.text.empty()) << std::string(key.begin(), key.end());
        EXPECT_EQ(u"md", e.section);
    }
    // The paragraph snippet is placeholder text from the shipped word list.
    const std::u16string paragraph = Expand(emmet, u"p", u"md").text;
    // The blank after "ipsum" matters: no punctuation mark may follow the two opening words.
    EXPECT_TRUE(paragraph.starts_with(u"Lorem ipsum "));
    EXPECT_TRUE(paragraph.ends_with(u"."));
    // A paragraph has 30 words, and 30 words have 29 blanks between them.
    EXPECT_EQ(29, std::count(paragraph.begin(), paragraph.end(), u' '));
    // The list is read back after a placeholder expansion and must hold more than the two opening
    // words could explain.
    EXPECT_GT(emmet.LoremWords().size(), 100u);
}

} // namespace
