// HTML pages painted with the shipped definitions: tag names, attributes, character
// references, and the style sheets, scripts and PHP sections each in their own language's
// colours. Every set gets colours of its own, so a segment's colour tells which set and
// which kind painted it. The painter's state after each row is the row scan's.
#include "ViewMemoFixture.h"

#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"
#include "textbuf/LexerState.h"
#include "view/LineDrawState.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSyntaxFolder = fs::path(ZELVO_TEST_DATA) / ".." / ".." / ".." / "data" / "Syntax";

using Segments = std::vector<std::string>;

// Colours by set (the high byte) and kind (the low byte), as $BBGGRR.
enum : TColor {
    kHtml = 0x100000,
    kCss = 0x200000,
    kJs = 0x300000,
    kPhp = 0x400000,
    kText = 0x01,
    kString = 0x02,
    kSymbol = 0x03,
    kComment = 0x04,
    kNumber = 0x05,
    kAttribute = 0x06,
    kServerMark = 0x07,
    kGroup = 0x10, // + the group's index
    kTagGroup = 0x20,
};

void Colour(TQXCustomMemoStyles& set, TColor base)
{
    set.FBkColor = set.FTextColorBK = clWhite;
    set.FTextColor = base | kText;
    set.FStringStyle = set.FCharStyle = {0, base | kString, clNone, {}};
    set.FSymbolsStyle = {0, base | kSymbol, clNone, {}};
    set.FCommentStyle = set.FLineCommentStyle = {0, base | kComment, clNone, {}};
    set.FNumberStyle = set.FHexNumberStyle = {0, base | kNumber, clNone, {}};
    set.FAttributeName = {0, base | kAttribute, clNone, {}};
    set.FAttributeValue = set.FStringStyle;
    set.FTagColor = base | kServerMark;
    set.FTagColorBk = clNone;
    for (std::size_t i = 0; i < set.FKeyWords.size(); ++i) {
        set.FKeyWords[i]->Color = base | (kGroup + static_cast<TColor>(i));
        set.FKeyWords[i]->ColorBk = clNone;
    }
    for (std::size_t i = 0; i < set.FTags.size(); ++i) {
        set.FTags[i]->Color = base | (kTagGroup + static_cast<TColor>(i));
        set.FTags[i]->ColorBk = clNone;
    }
}

std::string Hex(TColor c)
{
    char text[8];
    std::snprintf(text, sizeof text, "$%06X", static_cast<unsigned>(c));
    return text;
}

class HtmlPaintTest : public ViewMemoTest {
protected:
    HtmlPaintTest()
    {
        SetPlainPaintArea(2000, 200);
    }
    ~HtmlPaintTest() override { memo->FreeSyntaxStyles(); }

    void Load(bool multiSyntax)
    {
        memo->FreeSyntaxStyles();
        memo->SetIsHtml(false);
        memo->Options().FHtmlMultiSyntax = multiSyntax;
        const std::string file = (kSyntaxFolder / "HTML.syx").string();
        syntax.LoadStyleFromFile(memo.get(), std::u16string(file.begin(), file.end()), u"HTML", 1, u"");
        ASSERT_NE(memo->SyntaxStyles(), nullptr);
        Colour(*memo->SyntaxStyles(), kHtml);
        const struct {
            TScriptType slot;
            TColor base;
        } embedded[] = {{scCSS, kCss}, {scJS, kJs}, {scPHP, kPhp}};
        for (const auto& e : embedded)
            if (TQXCustomMemoStyles* set = memo->HtmlStyle(e.slot))
                Colour(*set, e.base);
    }

    // The state the row scan leaves after each row, from a cleared state.
    std::vector<TStyle> ScannedStates()
    {
        std::vector<TStyle> out;
        TStyle s = zelvo::StyleRef::Cleared();
        for (int row = 0; row < memo->Lines()->Count(); ++row) {
            memo->GetUpLineStyle(row, 0, -1, s, false);
            out.push_back(s);
        }
        return out;
    }

    // Each segment of every row as "text@$BBGGRR", the row painted from the state the row
    // scan left above it; blank segments are left out.
    std::vector<Segments> Paint(const std::vector<std::u16string>& rows)
    {
        SetRows(rows);
        const std::vector<TStyle> states = ScannedStates();
        std::vector<Segments> out;
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            zelvo::RecordingSurface canvas(2000, 200);
            TStyle state = row == 0 ? zelvo::StyleRef::Cleared() : states[static_cast<std::size_t>(row) - 1];
            memo->DrawLine(canvas, row, state, dmScreen);
            Segments segments;
            for (const std::string& line : canvas.LogOf("TabbedTextOut")) {
                const auto open = line.find('"');
                const auto close = line.rfind("\" tab=");
                const std::string text = line.substr(open + 1, close - open - 1);
                if (text.find_first_not_of(' ') == std::string::npos)
                    continue;
                segments.push_back(text + "@" + line.substr(line.find(" color=", close) + 7, 7));
            }
            out.push_back(segments);
        }
        return out;
    }

    static std::string Seg(const char* text, TColor colour) { return std::string(text) + "@" + Hex(colour); }

    TQXSyntax syntax;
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
          Seg(">", element), Seg("Hi ", kHtml | kText), Seg("&amp;", kHtml | kGroup), Seg(" bye", kHtml | kText),
          Seg("</p", element), Seg(">", element)}},
        // A quote between tags opens no string, and a name no tag group lists is no tag.
        {u"don't <blink>", {Seg("don't ", kHtml | kText), Seg("<", kHtml | kText), Seg("blink", kHtml | kText),
                            Seg(">", kHtml | kText)}},
        {u"<br/>", {Seg("<br", element), Seg("/", attribute), Seg(">", element)}},
        // Names compare without regard to case, as the definition asks.
        {u"<DIV>", {Seg("<DIV", element), Seg(">", element)}},
        {u"<!-- <b> -->", {Seg("<!--", kHtml | kComment), Seg("<b> ", kHtml | kComment), Seg("-->", kHtml | kComment)}},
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
    EXPECT_EQ(rows[1], (Segments{Seg("p", kCss | kText), Seg("{", kCss | kSymbol), Seg("display", kCss | (kGroup + 1)),
                                 Seg(":", kCss | kSymbol), Seg("block", kCss | (kGroup + 2)), Seg(";", kCss | kSymbol),
                                 Seg("}", kCss | kSymbol), Seg("/*", kCss | kComment), Seg("c ", kCss | kComment),
                                 Seg("*/", kCss | kComment)}));
    // The closing tag leaves the style sheet and the next tag opens a script after its ">".
    EXPECT_EQ(rows[2], (Segments{Seg("</style", element), Seg(">", element), Seg("<script", element),
                                 Seg("type=", kHtml | kAttribute), Seg("\"", kHtml | kString),
                                 Seg("module", kHtml | kString), Seg("\"", kHtml | kString), Seg(">", element)}));
    // JavaScript: a tag in a string is no tag; its line comment is its own.
    EXPECT_EQ(rows[3], (Segments{Seg("if", kJs | kGroup), Seg("(", kJs | kSymbol), Seg("a", kJs | kText),
                                 Seg(")", kJs | kSymbol), Seg("x", kJs | kText), Seg("=", kJs | kSymbol),
                                 Seg("\"", kJs | kString), Seg("</p>", kJs | kString), Seg("\"", kJs | kString),
                                 Seg(";", kJs | kSymbol), Seg("// note", kJs | kComment)}));
    EXPECT_EQ(rows[4], (Segments{Seg("</script", element), Seg(">", element)}));
    // PHP between its marks, in a page's tag; the page goes on after "?>".
    EXPECT_EQ(rows[5], (Segments{Seg("<b", element), Seg(">", element), Seg("<?php", kPhp | kServerMark),
                                 Seg("echo", kPhp | kGroup), Seg("$x", kPhp | (kGroup + 4)), Seg(";", kPhp | kSymbol),
                                 Seg("?>", kPhp | kServerMark), Seg("</b", element), Seg(">", element)}));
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
    const std::vector<std::vector<std::u16string>> documents = {
        {u"<div", u"  class=\"a", u"b\">text", u"<p>"},
        {u"<script>", u"var s = 'a'; /* open", u"*/ f();", u"</script> after"},
        {u"<style type=\"text/css\"", u">", u"a { b: c }", u"</style>"},
        {u"<p title=\"x\"><?php", u"echo 1; // c ?> <i>", u"<?= $a ?>", u"done"},
        {u"<!-- a", u"<b> -->", u"<em>"},
    };
    for (const auto& rows : documents) {
        SetRows(rows);
        const std::vector<TStyle> scanned = ScannedStates();
        TStyle state = zelvo::StyleRef::Cleared();
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            const TStyle painted = Tokenized(row, state, memo->StylesForState(memo->SyntaxStyles(), state));
            const TStyleProperties& p = painted.Properties;
            const TStyleProperties& s = scanned[static_cast<std::size_t>(row)].Properties;
            const std::string where = std::string(rows[0].begin(), rows[0].end()) + ", row " + std::to_string(row);
            EXPECT_EQ(p.GetValue(TStyleProperties::InTag), s.GetValue(TStyleProperties::InTag)) << where;
            EXPECT_EQ(p.GetValue(TStyleProperties::InScript), s.GetValue(TStyleProperties::InScript)) << where;
            EXPECT_EQ(p.ScriptType, s.ScriptType) << where;
            EXPECT_EQ(p.BracketId, s.BracketId) << where;
            EXPECT_EQ(p.CommentStyle, s.CommentStyle) << where;
            state = scanned[static_cast<std::size_t>(row)];
        }
    }
    // A section in an attribute value, where the syntax runs on in strings.
    memo->Options().FAllowSyntaxInStrings = true;
    SetRows({u"<p title=\"a", u"<?php x(); ?> b\">c"});
    const std::vector<TStyle> value = ScannedStates();
    const TStyle painted = Tokenized(1, value[0], memo->StylesForState(memo->SyntaxStyles(), value[0]));
    EXPECT_EQ(painted.Properties.BracketId, value[1].Properties.BracketId);
    EXPECT_EQ(painted.Properties.GetValue(TStyleProperties::InTag), value[1].Properties.GetValue(TStyleProperties::InTag));
    EXPECT_EQ(painted.Properties.GetValue(TStyleProperties::InScript),
              value[1].Properties.GetValue(TStyleProperties::InScript));
    memo->Options().FAllowSyntaxInStrings = false;

    // And the sections they carry.
    SetRows({u"<script>", u"x", u"</script>", u"<?php", u"y"});
    const std::vector<TStyle> states = ScannedStates();
    const TScriptType expected[] = {scJS, scJS, scHtml, scPHP, scPHP};
    for (std::size_t row = 0; row < states.size(); ++row) {
        EXPECT_EQ(states[row].Properties.ScriptType, expected[row]) << row;
        EXPECT_EQ(states[row].Properties.GetValue(TStyleProperties::InScript), expected[row] != scHtml) << row;
    }
}

// An XML definition lists only a few names: every other name is a tag all the same, so its
// attribute values are strings and the text between tags is text.
TEST_F(HtmlPaintTest, InAnXmlDocumentEveryNameIsATag)
{
    memo->FreeSyntaxStyles();
    const std::string file = (kSyntaxFolder / "XML.syx").string();
    syntax.LoadStyleFromFile(memo.get(), std::u16string(file.begin(), file.end()), u"XML", 1, u"");
    ASSERT_NE(memo->SyntaxStyles(), nullptr);
    Colour(*memo->SyntaxStyles(), kHtml);
    const TColor text = kHtml | kText, string = kHtml | kString;
    EXPECT_EQ(Paint({u"<book id=\"b\">it's</book>"}).front(),
              (Segments{Seg("<book", text), Seg("id=", text), Seg("\"", string), Seg("b", string), Seg("\"", string),
                        Seg(">", text), Seg("it's", text), Seg("</book", text), Seg(">", text)}));
}

} // namespace
