// Markup expansion over the small fixture data set: operators, element forms, repetition and
// numbering, the selection, filters and options. Expected texts use "\n" for CR LF.
#include "EmmetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace emmet_test;

namespace {

// Runs tables of abbreviations through the expander and compares the resulting text with the
// expected markup. A row holds an abbreviation, its expected text and, where needed, a selection,
// a function that adjusts the options, and a syntax. One parameterised test body reads the row,
// builds an expander on the fixture data and expands once; four tables feed that body. The tests
// at the end stand outside the tables because they check limits on repetition, self-reference and
// nesting, with inputs that are built in code or must come back unchanged.
struct MarkupCase {
    const char* name;
    std::u16string_view abbreviation;
    std::u16string_view expected;
    std::u16string_view selection = {};
    std::function<void(TExpandOptions&)> options = {};
    std::u16string_view syntax = u"html";
};

// gtest finds this function by argument-dependent lookup, so it has to stay in the namespace of
// MarkupCase. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const MarkupCase& c, std::ostream* os)
{
    *os << c.name;
}

// Holds no state of its own. It ties the test body to MarkupCase, so that several tables can be
// instantiated against the same body.
class MarkupTest : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupTest, Expands)
{
    const MarkupCase& c = GetParam();
    // A new expander for each row keeps the rows independent of each other and of their order. The
    // second argument is the path of the word list, which no row here needs.
    TEmmet emmet(FixtureFile(), u"");
    TExpandOptions opt;
    if (c.options)
        c.options(opt);
    // Only the expected text passes through Crlf. The selection goes in as written, so rows can
    // feed both "\n" and "\r\n" line ends.
    EXPECT_EQ(Crlf(c.expected), Expand(emmet, c.abbreviation, c.syntax, c.selection, opt).text);
}

// Sets one option and leaves the others at their defaults, so a row that names this function shows
// the effect of that option alone.
void TrimMarkers(TExpandOptions& o)
{
    o.TrimLineMarkers = true;
}
// The slash is on by default: img ends in " />" in the element table, while br with this function
// comes out as "<br>".
void NoSlash(TExpandOptions& o)
{
    o.AddSlashToEmptyTags = false;
}
// This changes more than line breaks. An unnamed .q under b becomes a div on its own line, where
// the default gives an inline span.
void NewLines(TExpandOptions& o)
{
    o.AlwaysAddNewLine = true;
}
void NoIndent(TExpandOptions& o)
{
    o.IndentChilds = false;
}
void SingleLine(TExpandOptions& o)
{
    o.SingleLine = true;
}
// Has the same effect as the "|c" filter: p#x is followed by "<!-- /#x -->".
void Comments(TExpandOptions& o)
{
    o.CommentTags = true;
}

// One expansion per row with default options. In "div>p^a" the "^" climbs from p back to the level
// of div, so a follows the closed div, and the div gets a further caret before its end tag.
// Attribute order depends on the source of the tag: a plain p writes title, id, class, while the
// template of a keeps its href first and then adds class, id, title.
const MarkupCase kElements[] = {
    {"EmptyBlockOnOneLine", u"div", u"<div>|</div>"},
    {"ChildIndented", u"ul>li", u"<ul>\n\t<li>|</li>\n</ul>"},
    {"TrailingPlusBelongsToName", u"ul+", u"<ul>\n\t<li>|</li>\n</ul>"},
    {"TemplateAbbreviation", u"a", u"<a href=\"\">|</a>"},
    {"SelfClosingTemplate", u"img", u"<img src=\"\" alt=\"\" />"},
    {"AliasOfAnotherAbbreviation", u"bq", u"<blockquote>|</blockquote>"},
    {"TextOnly", u"{hi}", u"hi"},
    {"TextInTag", u"p{hi}", u"<p>hi</p>"},
    {"BracesKeepOperators", u"p{a>b+c}", u"<p>a>b+c</p>"},
    {"LiteralTag", u"<x>", u""}, // an xml-type syntax writes nothing for "<..."
    {"InlineSiblingsShareALine", u"b+i", u"<b>|</b><i>|</i>"},
    {"BlockSiblingsOnTheirOwnLines", u"h1+p", u"<h1>|</h1>\n<p>|</p>\n"},
    {"InlineChildStaysOnParentLine", u"p>a", u"<p><a href=\"\">|</a></p>"},
    {"ClimbUp", u"div>p^a", u"<div>\n\t<p>|</p>\n|</div>\n<a href=\"\">|</a>"},
    {"ClimbTwoLevels", u"div>div>p^^a", u"<div>\n\t<div>\n\t\t<p>|</p>\n|</div>\n</div>\n<a href=\"\">|</a>"},
    {"Group", u"h1+(p>a)+div", u"<h1>|</h1>\n<p><a href=\"\">|</a></p>\n<div>|</div>\n"},
    {"UnmatchedBracketIsText", u"p(", u"<p(>|</p(>"},
    {"BuiltTagOrder", u"p.a.b#x[title=a b]", u"<p title=\"a\" b=\"\" id=\"x\" class=\"a b\">|</p>"},
    {"TemplateOrder", u"a.c#i[title=x]", u"<a href=\"\" class=\"c\" id=\"i\" title=\"x\">|</a>"},
    {"TemplateAttributeReplaced", u"img#i.c[alt=z]", u"<img src=\"\" alt=\"z\" class=\"c\" id=\"i\" />"},
    {"UnquotedValueStopsAtSpace", u"p[title=a b]", u"<p title=\"a\" b=\"\">|</p>"},
    {"QuotedValueKeepsSpace", u"p[title='a b']", u"<p title=\"a b\">|</p>"},
    {"DoubleQuotedValue", u"p[title=\"a b\" c]", u"<p title=\"a b\" c=\"\">|</p>"},
    {"InlineTagWithClass", u"span.x", u"<span class=\"x\">|</span>"},
    {"ElementMapUnderList", u"ul>.x", u"<ul>\n\t<li class=\"x\">|</li>\n</ul>"},
    {"ElementMapInline", u"em>.y", u"<em><span class=\"y\">|</span></em>"},
    {"UnnamedUnderInlineIsSpan", u"b>.q", u"<b><span class=\"q\">|</span></b>"},
    {"UnnamedAtTopIsDiv", u".z", u"<div class=\"z\">|</div>"},
    {"UnnamedWithIdOnly", u"#m", u"<div id=\"m\">|</div>"},
    {"SpaceEndsAbbreviation", u"ul>li a+b", u"<ul>\n\t<li>|</li>\n</ul>"},
    {"SpaceAtTop", u"div span+em", u"<div>|</div>"},
    {"SpaceInsideRepeatedChildStep", u"li*2>a b>p",
     u"<li><a href=\"\">|</a></li>\n<li><a href=\"\">|</a></li>"},
    {"SpaceInsideGroup", u"(b i)+em", u"<b>|</b>\n<em>|</em>"},
    {"SpaceInsideBracketsIsNoEnd", u"p[title='a b'] x", u"<p title=\"a b\">|</p>"},
    {"EscapesInAbbreviation", u"p{a\\nb}", u"<p>a\nb</p>\n"},
    {"SnippetValueWithEscapes", u"cc", u"<!--[if IE]>\n\t${1:content}\n<![endif]-->"},
};
// The row name becomes part of the test name, so it must be unique within its table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Elements, MarkupTest, ::testing::ValuesIn(kElements),
                         [](const auto& info) { return std::string(info.param.name); });

// Numbers follow from the start value and the count. "$@3*2" counts up as 3, 4; "$@-5*2" counts
// down and ends at the start value, so the first item gets 5 + 2 - 1 = 6 and the second 5. The
// number of "$" signs is the minimum width, so "$$$" writes 001. A repeated inline element also
// gets a line of its own, unlike plain siblings such as b+i.
const MarkupCase kRepetition[] = {
    {"RepeatsOnlyLastSibling", u"a+b*2", u"<a href=\"\">|</a>\n<b>|</b>\n<b>|</b>"},
    {"RepeatsWithChild", u"li*3>a",
     u"<li><a href=\"\">|</a></li>\n<li><a href=\"\">|</a></li>\n<li><a href=\"\">|</a></li>"},
    {"CountsDown", u"li.item$@-*3",
     u"<li class=\"item3\">|</li>\n<li class=\"item2\">|</li>\n<li class=\"item1\">|</li>"},
    {"StartsAt", u"li.x$@3*2", u"<li class=\"x3\">|</li>\n<li class=\"x4\">|</li>"},
    {"CountsDownToStart", u"li.x$@-5*2", u"<li class=\"x6\">|</li>\n<li class=\"x5\">|</li>"},
    {"PaddedNumbers", u"li$$$*2", u"<li001>|</li001>\n<li002>|</li002>"},
    {"NumberInText", u"p{Item $}*2", u"<p>Item 1</p>\n<p>Item 2</p>"},
    {"NestedRepetition", u"div*2>p*2",
     u"<div>\n\t<p>|</p>\n\t<p>|</p>\n</div>\n<div>\n\t<p>|</p>\n\t<p>|</p>\n</div>"},
    {"RepeatedGroup", u"(a+b)*2", u"<a href=\"\">|</a><b>|</b>\n<a href=\"\">|</a><b>|</b>"},
    {"ListOfItems", u"ul>li.item$*2",
     u"<ul>\n\t<li class=\"item1\">|</li>\n\t<li class=\"item2\">|</li>\n</ul>"},
    {"MissingCountWritesNothing", u"p*", u""},
    {"ZeroCountWritesNothing", u"p*0", u""},
    {"UnnamedRepetition", u"ul>*2", u"<ul>\n\t<li></li>\n\t<li></li>\n</ul>"},
};
INSTANTIATE_TEST_SUITE_P(Repetition, MarkupTest, ::testing::ValuesIn(kRepetition),
                         [](const auto& info) { return std::string(info.param.name); });

// A "*" without a count takes its count from the selected lines, and each line becomes the text of
// one item. With no such "*", the selection goes into the innermost element, as with "div>p".
// Dollar signs in the selected text are data and must survive numbering: "cost $5" stays as it is
// while "i$" becomes i1.
const MarkupCase kSelection[] = {
    {"LinesBecomeItems", u"ul>li*", u"<ul>\n\t<li>one</li>\n\t<li>two</li>\n\t<li>three</li>\n</ul>",
     u"one\ntwo\nthree"},
    {"MarkersKeptWithoutTrimming", u"ul>li*",
     u"<ul>\n\t<li>1. one</li>\n\t<li>- two</li>\n\t<li>3. three</li>\n</ul>", u"1. one\n- two\n3. three"},
    {"MarkersTrimmed", u"ul>li*", u"<ul>\n\t<li>one</li>\n\t<li>two</li>\n\t<li>three</li>\n</ul>",
     u"1. one\n- two\n3. three", TrimMarkers},
    {"MarkerWithoutSpaceStays", u"ul>li*", u"<ul>\n\t<li>*one</li>\n\t<li>-two</li>\n</ul>", u"*one\n-two",
     TrimMarkers},
    {"TrimFilter", u"ul>li*|t", u"<ul>\n\t<li>a</li>\n\t<li>b</li>\n</ul>", u"1. a\r\n* b\r\n"},
    {"EmptyFirstLineNotCounted", u"li*", u"<li>a</li>\n<li>b</li>", u"\na\nb\n"},
    {"SingleLineGoesInside", u"div", u"<div>some text</div>", u"some text"},
    {"LinesIndentedInside", u"div>p", u"<div>\n\t<p>\n\t\tline a\n\t\tline b\n\t</p>\n</div>",
     u"line a\nline b"},
    {"IndentedSelectionKept", u"div", u"<div>\n\t\tx\n\ty\n</div>\n", u"\t\tx\n\ty"},
    {"DollarOfSelectedTextStays", u"li.i$*", u"<li class=\"i1\">cost $5</li>\n<li class=\"i2\">$$</li>",
     u"cost $5\n$$"},
    {"NumberedPlaceholder", u"li{$: $#}*", u"<li>1: a</li>\n<li>2: b</li>", u"a\nb"},
    {"PlaceholderTakesSelection", u"p>{$#}", u"<p>X</p>", u"X"},
    {"NoTagKeepsSelection", u"{hi}", u"hi\nline 1\nline 2", u"line 1\r\nline 2"},
    {"Wordwrap", u"p", u"<p>\n\taaa bbb \n\tccc\n</p>\n", u"aaa bbb\nccc",
     [](TExpandOptions& o) {
         o.Wordwrap = true;
         o.WordwrapAt = 10;
         // The usable width is the wrap column less the indentation: 10 - 2 = 8 at one level. The
         // two lines are joined with a blank and cut again, which gives "aaa bbb " with exactly 8
         // characters, then "ccc".
         o.TabSize = 2;
     }},
    {"WrapFilterSetsWidth", u"p|w12", u"<p>\n\taaa bbb \n\tccc\n</p>\n", u"aaa bbb\nccc",
     [](TExpandOptions& o) { o.TabSize = 4; }},
    {"LongWordCutAtWidth", u"p", u"<p>\n\tabcdefgh\n\tij k\n</p>\n", u"abcdefghij\nk",
     [](TExpandOptions& o) {
         // The same width of 8 applies, but the first word has 10 letters and no blank to cut at,
         // so it is split after "abcdefgh" and "ij" shares the next line with "k".
         o.Wordwrap = true;
         o.WordwrapAt = 10;
         o.TabSize = 2;
     }},
};
INSTANTIATE_TEST_SUITE_P(Selection, MarkupTest, ::testing::ValuesIn(kSelection),
                         [](const auto& info) { return std::string(info.param.name); });

const MarkupCase kFiltersAndOptions[] = {
    {"EscapeFilter", u"div|e", u"&lt;div&gt;|&lt;/div&gt;"},
    {"CommentFilterOnlyIdOrClass", u"div#a>p.b+p|c",
     u"<div id=\"a\">\n\t<p class=\"b\">|</p>\n\t<!-- /.b -->\n\t<p>|</p>\n</div>\n<!-- /#a -->\n"},
    {"CommentFilterNothingToName", u"p|c", u"<p>|</p>\n"},
    {"CommentAfterNestedSameName", u"b.x>b|c", u"<b class=\"x\"><b>|</b></b>\n<!-- /.x -->\n"},
    {"CommentNameInClass", u"div.divider>div|c",
     u"<div class=\"divider\">\n\t<div>|</div>\n</div>\n<!-- /.divider -->\n"},
    {"CommentsOfNestedElements", u"div#a>div#b|c",
     u"<div id=\"a\">\n\t<div id=\"b\">|</div>\n\t<!-- /#b -->\n</div>\n<!-- /#a -->\n"},
    {"NoCommentForEmptyTag", u"img.x|c", u"<img src=\"\" alt=\"\" class=\"x\" />\n"},
    {"SingleLineFilter", u"div>p|s", u"<div><p>|</p></div>"},
    {"SingleLineOption", u"div>p", u"<div><p>|</p></div>", {}, SingleLine},
    {"CommentOption", u"p#x", u"<p id=\"x\">|</p>\n<!-- /#x -->\n", {}, Comments},
    {"UnknownFilterLetter", u"div|z", u"<div>|</div>"},
    {"BarStaysWithoutSyntaxFilters", u"a|e", u"a|e", {}, {}, u"notype"},
    {"NoSlashOnEmptyTags", u"br", u"<br>", {}, NoSlash},
    {"NoSlashAfterNestedSpace", u"div>br x", u"<div><br></div>", {}, NoSlash},
    {"SelectionAfterNestedSpace", u"div>p x", u"<div>\n\t<p>S</p>\n</div>", u"S"},
    {"EveryElementOnItsOwnLine", u"b+i", u"<b>|</b>\n<i>|</i>\n", {}, NewLines},
    {"UnnamedIsDivOnNewLines", u"b>.q", u"<b>\n\t<div class=\"q\">|</div>\n</b>", {}, NewLines},
    {"NoIndentation", u"ul>li", u"<ul>\n<li>|</li>\n</ul>", {}, NoIndent},
    {"HtmlChildrenNotIndented", u"html>body", u"<html>\n<body>|</body>\n</html>"},
    {"XmlIndentsHtmlChildren", u"html>body", u"<html>\n\t<body>|</body>\n</html>", {}, {}, u"xml"},
};
INSTANTIATE_TEST_SUITE_P(FiltersAndOptions, MarkupTest, ::testing::ValuesIn(kFiltersAndOptions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MarkupLimits, CountAboveMaximumGivesAThousand)
{
    TEmmet emmet(FixtureFile(), u"");
    const auto text = Expand(emmet, u"p*5000").text;
    // No line break follows the last element, so 1000 elements give 999 breaks.
    EXPECT_EQ(1000, std::count(text.begin(), text.end(), u'\n') + 1);
    // One element with its line break is 8 + 2 = 10 characters. The whole text is 1000 * 10 - 2 =
    // 9998, and the integer division gives 999, hence the + 1.
    EXPECT_EQ(1000u, text.size() / Crlf(u"<p>|</p>\n").size() + 1);
}

TEST(MarkupLimits, SelfReferringAbbreviationsComeBackUnchanged)
{
    TEmmet emmet(FixtureFile(), u"");
    // The cases share one expander on purpose: giving up on one of them must leave nothing behind
    // that changes the next expansion.
    for (std::u16string_view abbreviation : {u"loop1", u"self", u"ul>loop2", u"(((((self)))))"}) {
        const auto e = Expand(emmet, abbreviation);
        EXPECT_EQ(abbreviation, e.text);
        EXPECT_EQ(u"html", e.section);
    }
    // The next expansion starts afresh.
    EXPECT_EQ(u"<div>|</div>", Expand(emmet, u"div").text);
}

TEST(MarkupLimits, DeepGroupsAreBounded)
{
    TEmmet emmet(FixtureFile(), u"");
    std::u16string deep(200, u'(');
    deep += u"p";
    deep += std::u16string(200, u')');
    // Nesting beyond the limit returns the typed abbreviation as the result, not a partly expanded
    // text.
    EXPECT_EQ(deep, Expand(emmet, deep).text);
    std::u16string chain;
    for (int k = 0; k < 200; ++k)
        chain += u"div>";
    chain += u"p";
    // Children nested by ">" are bounded as well as groups, and with the same result.
    EXPECT_EQ(chain, Expand(emmet, chain).text);
}

} // namespace
