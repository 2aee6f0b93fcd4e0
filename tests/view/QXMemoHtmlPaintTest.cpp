// HTML pages painted with the shipped definitions: tag names, attributes, character
// references, and the style sheets, scripts and PHP sections each in their own language's
// colours. Every set gets colours of its own, so a segment's colour tells which set and
// which kind painted it. The painter's state after each row is the row scan's.
#include "ShippedSyntaxPaint.h"

#include "HtmlLanguages.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class HtmlPaintTest : public ShippedSyntaxPaintTest {
protected:
    void Load(bool multiSyntax) { ShippedSyntaxPaintTest::Load("HTML", kHtml, multiSyntax); }
    // The shipped languages with an SVG definition beside them (CSS left out on request).
    void LoadWithSvg(bool withCss = true)
    {
        folder = std::make_unique<zelvo::test::HtmlLanguagesFolder>(withCss);
        ShippedSyntaxPaintTest::Load("HTML", kHtml, true, folder->Folder());
    }

    // Each row painted from the row scan's state above it leaves the state the row scan
    // stores for it.
    void ExpectThePaintersStatesAreTheRowScans(const std::vector<std::vector<std::u16string>>& documents)
    {
        for (const auto& rows : documents) {
            SetRows(rows);
            const std::vector<TStyle> scanned = ScannedStates();
            TStyle state = zelvo::StyleRef::Cleared();
            for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
                const TStyle painted =
                    Tokenized(row, state, memo->StylesForState(memo->SyntaxStyles(), state));
                const TStyleProperties& p = painted.Properties;
                const TStyleProperties& s = scanned[static_cast<std::size_t>(row)].Properties;
                const std::string where =
                    std::string(rows[0].begin(), rows[0].end()) + ", row " + std::to_string(row);
                EXPECT_EQ(p.GetValue(TStyleProperties::InTag), s.GetValue(TStyleProperties::InTag)) << where;
                EXPECT_EQ(p.GetValue(TStyleProperties::InScript), s.GetValue(TStyleProperties::InScript))
                    << where;
                EXPECT_EQ(p.ScriptType, s.ScriptType) << where;
                EXPECT_EQ(p.ScriptTypeOld, s.ScriptTypeOld) << where;
                EXPECT_EQ(p.BracketId, s.BracketId) << where;
                EXPECT_EQ(p.CommentStyle, s.CommentStyle) << where;
                const TBlockStyle& pb = painted.Block;
                const TBlockStyle& sb = scanned[static_cast<std::size_t>(row)].Block;
                // A line block still open after the painter ends with the row.
                const bool lineEnds = pb.IsLine && pb.Id > 0;
                EXPECT_EQ(lineEnds ? -1 : pb.Id, sb.Id) << where;
                EXPECT_EQ(!lineEnds && pb.Force, sb.Force) << where;
                EXPECT_EQ(pb.Cache, sb.Cache) << where;
                EXPECT_EQ(pb.HereDocString, sb.HereDocString) << where;
                state = scanned[static_cast<std::size_t>(row)];
            }
        }
    }

    std::unique_ptr<zelvo::test::HtmlLanguagesFolder> folder;
};

TEST_F(HtmlPaintTest, TagsAttributesAndReferencesTakeThePagesColours)
{
    Load(true);
    struct Case {
        std::u16string row;
        Segments segments;
    };
    const TColor element = kHtml | kTagGroup, attribute = kHtml | kAttribute, value = kHtml | kString;
    const std::vector<Case> cases = {
        {u"<p class=\"x\">Hi &amp; bye</p>",
         {Seg("<p", element), Seg("class=", attribute), Seg("\"", value), Seg("x", value), Seg("\"", value),
          Seg(">", element), Seg("Hi ", kHtml | kText), Seg("&amp;", kHtml | kGroup),
          Seg(" bye", kHtml | kText), Seg("</p", element), Seg(">", element)}},
        // A quote between tags opens no string, and a name no tag group lists is no tag.
        {u"don't <blinky>",
         {Seg("don't ", kHtml | kText), Seg("<", kHtml | kText), Seg("blinky", kHtml | kText),
          Seg(">", kHtml | kText)}},
        // The obsolete elements that real pages still hold are tags, their attributes too.
        {u"<font color=\"red\">a</font><CENTER>",
         {Seg("<font", element), Seg("color=", attribute), Seg("\"", value), Seg("red", value),
          Seg("\"", value), Seg(">", element), Seg("a", kHtml | kText), Seg("</font", element),
          Seg(">", element), Seg("<CENTER", element), Seg(">", element)}},
        {u"<br/>", {Seg("<br", element), Seg("/", attribute), Seg(">", element)}},
        // Names compare without regard to case, as the definition asks.
        {u"<DIV>", {Seg("<DIV", element), Seg(">", element)}},
        {u"<!-- <b> -->",
         {Seg("<!--", kHtml | kComment), Seg("<b> ", kHtml | kComment), Seg("-->", kHtml | kComment)}},
        // An ampersand without its semicolon is plain text.
        {u"a & b", {Seg("a & b", kHtml | kText)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Paint({c.row}).front(), c.segments) << std::string(c.row.begin(), c.row.end());
}

TEST_F(HtmlPaintTest, EmbeddedSectionsPaintInTheirOwnLanguagesColours)
{
    Load(true);
    const std::vector<Segments> rows = Paint({
        u"<style>",
        u"p { display: block; } /* c */",
        u"</style><script type=\"module\">",
        u"if (a) x = \"</p>\"; // note",
        u"</script>",
        u"<b><?php echo $x; ?></b>",
    });
    const TColor element = kHtml | kTagGroup;
    EXPECT_EQ(rows[0], (Segments{Seg("<style", element), Seg(">", element)}));
    // CSS: property and value words are its keyword groups 1 and 2.
    EXPECT_EQ(rows[1],
              (Segments{Seg("p", kCss | kText), Seg("{", kCss | kSymbol), Seg("display", kCss | (kGroup + 1)),
                        Seg(":", kCss | kSymbol), Seg("block", kCss | (kGroup + 2)), Seg(";", kCss | kSymbol),
                        Seg("}", kCss | kSymbol), Seg("/*", kCss | kComment), Seg("c ", kCss | kComment),
                        Seg("*/", kCss | kComment)}));
    // The closing tag leaves the style sheet and the next tag opens a script after its ">".
    EXPECT_EQ(rows[2],
              (Segments{Seg("</style", element), Seg(">", element), Seg("<script", element),
                        Seg("type=", kHtml | kAttribute), Seg("\"", kHtml | kString),
                        Seg("module", kHtml | kString), Seg("\"", kHtml | kString), Seg(">", element)}));
    // JavaScript: a tag in a string is no tag; its line comment is its own.
    EXPECT_EQ(rows[3],
              (Segments{Seg("if", kJs | kGroup), Seg("(", kJs | kSymbol), Seg("a", kJs | kText),
                        Seg(")", kJs | kSymbol), Seg("x", kJs | kText), Seg("=", kJs | kSymbol),
                        Seg("\"", kJs | kString), Seg("</p>", kJs | kString), Seg("\"", kJs | kString),
                        Seg(";", kJs | kSymbol), Seg("// note", kJs | kComment)}));
    EXPECT_EQ(rows[4], (Segments{Seg("</script", element), Seg(">", element)}));
    // PHP between its marks, in a page's tag; the page goes on after "?>".
    EXPECT_EQ(rows[5],
              (Segments{Seg("<b", element), Seg(">", element), Seg("<?php", kPhp | kServerMark),
                        Seg("echo", kPhp | kGroup), Seg("$x", kPhp | kBlock), Seg(";", kPhp | kSymbol),
                        Seg("?>", kPhp | kServerMark), Seg("</b", element), Seg(">", element)}));
}

// Where the syntax runs on in strings, a PHP section inside a script's string paints as PHP
// and the string goes on after it; the page after the script is the page again, and a row
// that begins inside a script's string paints it as a string.
TEST_F(HtmlPaintTest, AServerSectionInAScriptStringPaintsAsItsLanguageAndTheStringGoesOn)
{
    Load(true);
    memo->Options().FAllowSyntaxInStrings = true;
    const std::vector<Segments> rows = Paint({
        u"<script>var s = \"<?php echo $x; ?> tail\";</script>",
        u"<p>after</p>",
        u"<script>var t = 'a <?= $y ?> b' + `c",
        u"d` + e;</script>",
    });
    const TColor element = kHtml | kTagGroup, js = kJs | kString;
    EXPECT_EQ(rows[0], (Segments{Seg("<script", element), Seg(">", element), Seg("var", kJs | kGroup),
                                 Seg("s", kJs | kText), Seg("=", kJs | kSymbol), Seg("\"", js),
                                 Seg("<?php", kPhp | kServerMark), Seg("echo", kPhp | kGroup),
                                 Seg("$x", kPhp | kBlock), Seg(";", kPhp | kSymbol),
                                 Seg("?>", kPhp | kServerMark), Seg("tail", js), Seg("\"", js),
                                 Seg(";", kJs | kSymbol), Seg("</script", element), Seg(">", element)}));
    EXPECT_EQ(rows[1], (Segments{Seg("<p", element), Seg(">", element), Seg("after", kHtml | kText),
                                 Seg("</p", element), Seg(">", element)}));
    EXPECT_EQ(rows[2], (Segments{Seg("<script", element), Seg(">", element), Seg("var", kJs | kGroup),
                                 Seg("t", kJs | kText), Seg("=", kJs | kSymbol), Seg("'", js), Seg("a ", js),
                                 Seg("<?=", kPhp | kServerMark), Seg("$y", kPhp | kBlock),
                                 Seg("?>", kPhp | kServerMark), Seg("b", js), Seg("'", js),
                                 Seg("+", kJs | kSymbol), Seg("`", js), Seg("c", js)}));
    EXPECT_EQ(rows[3], (Segments{Seg("d", js), Seg("`", js), Seg("+", kJs | kSymbol), Seg("e", kJs | kText),
                                 Seg(";", kJs | kSymbol), Seg("</script", element), Seg(">", element)}));
    memo->Options().FAllowSyntaxInStrings = false;
}

TEST_F(HtmlPaintTest, WithoutEmbeddedLanguagesSectionsPaintAsThePage)
{
    Load(false);
    const std::vector<Segments> rows = Paint({u"<style>", u"p { color: red; }", u"</style>"});
    EXPECT_EQ(rows[0], (Segments{Seg("<style", kHtml | kTagGroup), Seg(">", kHtml | kTagGroup)}));
    EXPECT_EQ(rows[1], (Segments{Seg("p { color: red; }", kHtml | kText)}));
}

// The painter leaves every row in the state the row scan stores for it, so the next row
// starts in the same section, tag and string.
TEST_F(HtmlPaintTest, ThePaintersStateAfterEachRowIsTheRowScans)
{
    Load(true);
    // Pages of the embedded-language cases, most with a row break inside a section; read with
    // and without an SVG set, without a CSS set and without embedded languages.
    const std::vector<std::vector<std::u16string>> sections = {
        {u"<script>var a = <?php echo 1; ?>; if (a) {}", u"x"},
        {u"<script>var a = <?php", u"echo 1; ?>; if (a) {", u"}</script>"},
        {u"<?php $a = 1; ?><p>", u"<b>"},
        {u"<svg><circle r=\"1\"/>", u"<rect/>"},
        {u"<svg><script>x", u"y</script>", u"<circle/></svg>", u"<p>"},
        {u"<svg><script>a <?php x(); ?> b", u"</script>"},
        {u"<svg><script type=\"a", u"b\">x", u"</script>"},
        {u"<svg></svg>", u"<p>"},
        {u"<style>p {", u"}</style><p>"},
        {u"<script>x", u"</script>"},
    };
    ExpectThePaintersStatesAreTheRowScans({
        {u"<div", u"  class=\"a", u"b\">text", u"<p>"},
        {u"<script>", u"var s = 'a'; /* open", u"*/ f();", u"</script> after"},
        {u"<style type=\"text/css\"", u">", u"a { b: c }", u"</style>"},
        {u"<p title=\"x\"><?php", u"echo 1; // c ?> <i>", u"<?= $a ?>", u"done"},
        {u"<!-- a", u"<b> -->", u"<em>"},
        {u"<button _=\"on click", u"toggle .red\" id=\"a\">x", u"<p>"},
        {u"<a hs='log 1 -- c' b>", u"<i _=\"x\"", u"hs=\"y\">"},
    });
    ExpectThePaintersStatesAreTheRowScans(sections);
    LoadWithSvg();
    ExpectThePaintersStatesAreTheRowScans(sections);
    LoadWithSvg(false);
    ExpectThePaintersStatesAreTheRowScans(sections);
    Load(false);
    ExpectThePaintersStatesAreTheRowScans(sections);
    Load(true);

    // Heredocs, "$" variables and pattern blocks of the sections, and Markdown's code.
    const std::vector<std::vector<std::u16string>> blocks = {
        {u"<?php $q = <<<SQL", u"WHERE note = 'SQL injection' ?>", u"SQL;", u"$x = 1; ?><p>"},
        {u"<?php $a = <<<\"EOT\"", u"</script> EOT", u"EOT", u"?>"},
        {u"<?php echo \"$a b\"; $b", u"?> $c"},
        {u"<script>var r = /a\\/b/; x(/c/)", u"y = /d/ </script>"},
    };
    TBlock pattern;
    pattern.Name = u"#Pattern";
    pattern.Start = u"/([^/\\\\]|\\\\.)+/";
    pattern.OnlyAfter = u"=(";
    memo->HtmlStyle(scJS)->FBlocks.push_back(std::make_unique<TBlock>(pattern));
    ExpectThePaintersStatesAreTheRowScans(blocks);
    memo->Options().FAllowSyntaxInStrings = true;
    ExpectThePaintersStatesAreTheRowScans(blocks);
    memo->Options().FAllowSyntaxInStrings = false;
    ShippedSyntaxPaintTest::Load("Markdown");
    ExpectThePaintersStatesAreTheRowScans(
        {{u"```c", u"x = `y` #z", u"````", u"a `b` c `d"}, {u"# `h`", u"> ```", u"<!-- ``` -->", u"```"}});
    Load(true);

    // A section in an attribute value, where the syntax runs on in strings.
    memo->Options().FAllowSyntaxInStrings = true;
    SetRows({u"<p title=\"a", u"<?php x(); ?> b\">c"});
    const std::vector<TStyle> value = ScannedStates();
    const TStyle painted = Tokenized(1, value[0], memo->StylesForState(memo->SyntaxStyles(), value[0]));
    EXPECT_EQ(painted.Properties.BracketId, value[1].Properties.BracketId);
    EXPECT_EQ(painted.Properties.GetValue(TStyleProperties::InTag),
              value[1].Properties.GetValue(TStyleProperties::InTag));
    EXPECT_EQ(painted.Properties.GetValue(TStyleProperties::InScript),
              value[1].Properties.GetValue(TStyleProperties::InScript));
    memo->Options().FAllowSyntaxInStrings = false;

    // And the sections they carry.
    SetRows({u"<script>", u"x", u"</script>", u"<?php", u"y"});
    const std::vector<TStyle> states = ScannedStates();
    const TScriptType expected[] = {scJS, scJS, scHtml, scPHP, scPHP};
    for (std::size_t row = 0; row < states.size(); ++row) {
        EXPECT_EQ(states[row].Properties.ScriptType, expected[row]) << row;
        EXPECT_EQ(states[row].Properties.GetValue(TStyleProperties::InScript), expected[row] != scHtml)
            << row;
    }
}

// An event handler in a _="..." or hs='...' attribute paints in the hyperscript set, its
// quotes included; the page's tag goes on after the closing quote. A comment in the value
// ends at that quote. Other attribute values stay strings of the page.
TEST_F(HtmlPaintTest, AHyperscriptValuePaintsInItsOwnLanguage)
{
    struct Case {
        std::u16string row;
        Segments segments;
    };
    const TColor element = kHtml | kTagGroup, attribute = kHtml | kAttribute, value = kHtml | kString;
    const TColor command = kHs | kGroup, feature = kHs | (kGroup + 1), word = kHs | (kGroup + 2),
                 reference = kHs | (kGroup + 3), text = kHs | kText;
    const std::vector<Case> cases = {
        {u"<button _=\"on click toggle .red on me\">Go</button>",
         {Seg("<button", element), Seg("_=", attribute), Seg("\"", text), Seg("on", feature),
          Seg("click", text), Seg("toggle", command), Seg(".", kHs | kSymbol), Seg("red", text),
          Seg("on", feature), Seg("me", reference), Seg("\"", text), Seg(">", element),
          Seg("Go", kHtml | kText), Seg("</button", element), Seg(">", element)}},
        {u"<div hs='put \"a\" into me' id=\"x\">",
         {Seg("<div", element), Seg("hs=", attribute), Seg("'", text), Seg("put", command),
          Seg("\"", kHs | kString), Seg("a", kHs | kString), Seg("\"", kHs | kString), Seg("into", word),
          Seg("me", reference), Seg("'", text), Seg("id=", attribute), Seg("\"", value), Seg("x", value),
          Seg("\"", value), Seg(">", element)}},
        {u"<a _=\"on click log 1 -- note\" href=\"y\">",
         {Seg("<a", element), Seg("_=", attribute), Seg("\"", text), Seg("on", feature), Seg("click", text),
          Seg("log", command), Seg("1", kHs | kNumber), Seg("-- note", kHs | kComment), Seg("\"", text),
          Seg("href=", attribute), Seg("\"", value), Seg("y", value), Seg("\"", value), Seg(">", element)}},
        // Only "_" or "hs" after a blank or "-" names a handler.
        {u"<p data-x=\"on click\" ths=\"a\">",
         {Seg("<p", element), Seg("data-x=", attribute), Seg("\"", value), Seg("on click", value),
          Seg("\"", value), Seg("ths=", attribute), Seg("\"", value), Seg("a", value), Seg("\"", value),
          Seg(">", element)}},
    };
    Load(true);
    ASSERT_NE(memo->HtmlStyle(scHyperscript), nullptr) << "the page's definitions bring a hyperscript set";
    for (const Case& c : cases)
        EXPECT_EQ(Paint({c.row}).front(), c.segments) << std::string(c.row.begin(), c.row.end());
    // A value over two rows: the second starts in the handler's language.
    const std::vector<Segments> rows = Paint({u"<b _=\"on click", u"  hide me\">x"});
    EXPECT_EQ(rows[1], (Segments{Seg("hide", command), Seg("me", reference), Seg("\"", text),
                                 Seg(">", element), Seg("x", kHtml | kText)}));
    // Without embedded languages the value is the page's string.
    Load(false);
    EXPECT_EQ(Paint({u"<b _=\"on click\">"}).front(),
              (Segments{Seg("<b", element), Seg("_=", attribute), Seg("\"", value), Seg("on click", value),
                        Seg("\"", value), Seg(">", element)}));
}

// Each language's keywords compare with its own case: JavaScript's is on, though the page's is
// off.
TEST_F(HtmlPaintTest, AScriptsKeywordsTakeItsOwnCase)
{
    Load(true);
    const std::vector<Segments> rows = Paint({u"<script>", u"if IF", u"</script>"});
    EXPECT_EQ(rows[1], (Segments{Seg("if", kJs | kGroup), Seg("IF", kJs | kText)}));
}

// Inside SVG its own set paints the tags, and a script there is the script's.
TEST_F(HtmlPaintTest, SvgAndAScriptInsideItPaintInTheirOwnSets)
{
    LoadWithSvg();
    const std::vector<Segments> rows =
        Paint({u"<svg><circle r=\"1\"/>", u"<script>if (a) x();</script></svg><p>"});
    const TColor svgTag = kSvg | kTagGroup;
    EXPECT_EQ(rows[0],
              (Segments{Seg("<svg", svgTag), Seg(">", svgTag), Seg("<circle", svgTag),
                        Seg("r=", kSvg | kAttribute), Seg("\"", kSvg | kString), Seg("1", kSvg | kString),
                        Seg("\"", kSvg | kString), Seg("/", kSvg | kAttribute), Seg(">", svgTag)}));
    EXPECT_EQ(rows[1], (Segments{Seg("<script", svgTag), Seg(">", svgTag), Seg("if", kJs | kGroup),
                                 Seg("(", kJs | kSymbol), Seg("a", kJs | kText), Seg(")", kJs | kSymbol),
                                 Seg("x", kJs | kText), Seg("(", kJs | kSymbol), Seg(")", kJs | kSymbol),
                                 Seg(";", kJs | kSymbol), Seg("</script", svgTag), Seg(">", svgTag),
                                 Seg("</svg", kHtml | kTagGroup), Seg(">", kHtml | kTagGroup),
                                 Seg("<p", kHtml | kTagGroup), Seg(">", kHtml | kTagGroup)}));
}

// An XML definition lists only a few names: every other name is a tag all the same, painted
// in the first tag group's colour, with its attribute names and values as a page's, and the
// text between tags is text.
TEST_F(HtmlPaintTest, InAnXmlDocumentEveryNameIsATag)
{
    ShippedSyntaxPaintTest::Load("XML");
    const TColor tag = kHtml | kTagGroup, name = kHtml | kAttribute, string = kHtml | kString;
    EXPECT_EQ(
        Paint({u"<book id=\"b\">it's</book>"}).front(),
        (Segments{Seg("<book", tag), Seg("id=", name), Seg("\"", string), Seg("b", string), Seg("\"", string),
                  Seg(">", tag), Seg("it's", kHtml | kText), Seg("</book", tag), Seg(">", tag)}));
}

} // namespace
