// The HTML, XHTML and RTF exports: the escaping of every character, the page's entries, the
// run writers' spans and colour indexes, the RTF colour table, the selection's cut, hidden and
// soft-wrapped lines, a huge line, well-formed pages whose text is the document's, and a save
// that cannot write.
#include "ShippedSyntaxPaint.h"

#include "platform/Utf8.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/CharsetMap.h"
#include "textbuf/QXMemoStrings.h"
#include "view/ExportText.h"
#include "view/QXMemoColors.h"

#include "CommandOutput.h"

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zelvo::exporttext::AppendRtf;
using zelvo::exporttext::ExpandTabs;

std::string U8(std::u16string_view s)
{
    return zelvo::Utf16ToUtf8(s);
}

TEST(ExportText, HtmlEscapesMarkupAndReplacesWhatNoPageMayHold)
{
    const struct {
        std::u16string text;
        bool attribute;
        std::u16string html;
    } cases[] = {
        {u"a<b & c", false, u"a&lt;b &amp; c"},
        {u"x > y \"q\" 'a'", false, u"x &gt; y \"q\" 'a'"},
        {u"x > y \"q\" 'a'", true, u"x &gt; y &quot;q&quot; 'a'"},
        {u"&amp;", false, u"&amp;amp;"},
        {u"tab\there", false, u"tab\there"},
        {std::u16string(u"bell\u0007 nul\u0000.", 11), false, u"bell\uFFFD nul\uFFFD."},
        {u"\uFFFE\uFFFF", false, u"\uFFFD\uFFFD"},
        {u"pair \U0001F600 kept", false, u"pair \U0001F600 kept"},
        {u"lone \xD83D high, lone \xDE00 low, \xDE00\xD83D swapped", false,
         u"lone \uFFFD high, lone \uFFFD low, \uFFFD\uFFFD swapped"},
        {u"\u00E9\u20AC", false, u"\u00E9\u20AC"},
        {u"", false, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(zelvo::exporttext::Html(c.text, c.attribute)), U8(c.html)) << U8(c.text);
}

TEST(ExportText, RtfEscapesEveryCodeUnitAsASigned16BitNumber)
{
    const struct {
        std::u16string text;
        const char* rtf;
    } cases[] = {
        {u"A", "\\uc1\\u65?"},
        {u"\u20AC", "\\uc1\\u8364?"},
        {u"\uFFFF", "\\uc1\\u-1?"},
        {u"\u7FFF\u8000", "\\uc1\\u32767?\\uc1\\u-32768?"},
        {u"\\{}", "\\uc1\\u92?\\uc1\\u123?\\uc1\\u125?"},
        {u"\U0001F600", "\\uc1\\u-10179?\\uc1\\u-8704?"}, // each half of the pair
        {u"", ""},
    };
    for (const auto& c : cases) {
        std::u16string out;
        AppendRtf(out, c.text);
        EXPECT_EQ(U8(out), c.rtf);
    }
}

TEST(ExportText, TabsExpandToStopsCountedFromTheLineStart)
{
    const struct {
        std::u16string line;
        std::size_t from, to;
        std::u16string text;
    } cases[] = {
        {u"a\tb", 0, std::u16string::npos, u"a   b"},
        {u"\t\tx", 0, 3, u"        x"},
        {u"a\tbcd", 2, 4, u"bc"},
        {u"a\tb", 1, 3, u"   b"},
        {u"abc", 5, 9, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(ExpandTabs(c.line, 4, c.from, c.to)), U8(c.text)) << U8(c.line);
}

class ExportTest : public ShippedSyntaxPaintTest {
protected:
    std::vector<std::string> Entries()
    {
        std::vector<std::string> out;
        const TQXMemoStrings& html = memo->Html();
        for (int i = 0; i < html.Count(); ++i)
            out.push_back(U8(html.Get(i)));
        return out;
    }
    // The lines of the "<pre>" element, the last one without the "</pre>" that closes it. The
    // HTML page starts them on the entry after the tag's, the XHTML page on the tag's own.
    std::vector<std::string> PreLines(bool onTagRow = false)
    {
        const std::vector<std::string> all = Entries();
        std::vector<std::string> out;
        bool in = false;
        const std::string close = "</pre>";
        for (std::string e : all) {
            if (!in && e.rfind("<pre", 0) == 0) {
                in = true;
                e.erase(0, e.find('>') + 1);
                if (!onTagRow) {
                    EXPECT_EQ(e, "") << "the HTML page's first line follows the tag's entry";
                    continue;
                }
            }
            if (in) {
                const bool last =
                    e.size() >= close.size() && e.compare(e.size() - close.size(), close.size(), close) == 0;
                out.push_back(last ? e.substr(0, e.size() - close.size()) : e);
                if (last)
                    break;
            }
        }
        return out;
    }
    // The entries of the lines of an RTF document, without "{\pard " and "\par}".
    std::vector<std::string> RtfLines()
    {
        std::vector<std::string> out;
        for (const std::string& e : Entries())
            if (e.rfind("{\\pard ", 0) == 0)
                out.push_back(e.substr(7, e.size() - 7 - 5));
        return out;
    }
    std::vector<std::string> ColourTable()
    {
        const std::vector<std::string> all = Entries();
        std::vector<std::string> out;
        bool in = false;
        for (const std::string& e : all) {
            if (in && e == "}")
                break;
            if (in)
                out.push_back(e);
            if (e == "{\\colortbl;")
                in = true;
        }
        return out;
    }
    std::string Joined()
    {
        std::string text;
        for (const std::string& e : Entries())
            text += e + "\n";
        return text;
    }
    // The text of an XML page's <pre> element, its lines joined by LF.
    static std::string PreText(const std::string& page)
    {
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed =
            doc.load_string(page.c_str(), pugi::parse_default | pugi::parse_ws_pcdata);
        EXPECT_TRUE(parsed) << parsed.description() << " at " << parsed.offset << ": "
                            << page.substr(static_cast<std::size_t>(parsed.offset), 60);
        const pugi::xml_node pre = doc.select_node("//pre").node();
        std::string text;
        for (const pugi::xpath_node& n : pre.select_nodes(".//text()"))
            text += n.node().value();
        return text;
    }
};

TEST_F(ExportTest, ADocumentOfOneEmptyRowIsThePageHeadAnEmptyPreAndThePageEnd)
{
    SetRows({u""});
    memo->OutputHTML(false);
    const std::vector<std::string> expected = {
        "<!DOCTYPE html>",
        "<html>",
        "<head>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" +
            U8(CodePageToCharsetName(static_cast<int>(memo->Lines()->SaveFormat().FCodePage))) + "\" />",
        "<title></title>",
        "<style type=\"text/css\">",
        "  BODY {background: " + U8(ColorToHtmlColor(memo->ViewState().FBkColor)) + "}",
        "  A:link { color: " + U8(ColorToHtmlColor(memo->ViewState().FUrlStyle.TextColor)) + "}",
        "  A:visited { color: " + U8(ColorToHtmlColor(memo->ViewState().FUrlStyle.TextColor)) + "}",
        "  A:Active { color: " + U8(ColorToHtmlColor(memo->ViewState().FUrlStyle.TextColor)) + "}",
        "  .bold {font-weight: bold}",
        "  .italic {font-style: italic}",
        "  .underline {text-decoration: underline}",
        "</style>",
        "</head>",
        "<body>",
        // The control's "COURIER NEW" of 13 pixels is painted in the installed fixed face at 10
        // points, and the page names those.
        "<pre style=\"font-family: DejaVu Sans Mono, monospace;font-size: 10pt;\">",
        "</pre>", // the empty line, closed
        "</body>",
        "</html>",
    };
    EXPECT_EQ(Entries(), expected);
}

TEST_F(ExportTest, MarkupCharactersAreEscapedInBothPagesAndTheTitle)
{
    SetRows({u"a<b & c", u"x > y"});
    memo->SetFilePath(u"/tmp/a&b<c>.txt");
    memo->OutputHTML(false);
    EXPECT_NE(Joined().find("<title>a&amp;b&lt;c&gt;.txt</title>"), std::string::npos);
    const std::vector<std::string> colour = PreLines();
    ASSERT_EQ(colour.size(), 2u);
    EXPECT_NE(colour[0].find("a&lt;b &amp; c"), std::string::npos) << colour[0];
    EXPECT_NE(colour[1].find("x &gt; y"), std::string::npos) << colour[1];
    memo->OutputHTMLBW(false);
    EXPECT_EQ(PreLines(true), (std::vector<std::string>{"a&lt;b &amp; c", "x &gt; y"}));
    EXPECT_NE(Joined().find("<title>a&amp;b&lt;c&gt;.txt</title>"), std::string::npos);
}

TEST_F(ExportTest, AKeywordRunIsASpanWithItsGroupsColourAndBlanksHaveNone)
{
    Load("Cpp");
    TQXCustomMemoStyles& set = *memo->SyntaxStyles();
    set.FBkColor = clWhite;
    TKeyWord* types = nullptr;
    for (auto& g : set.FKeyWords)
        if (g->Name == u"Types")
            types = g.get();
    ASSERT_NE(types, nullptr);
    types->Color = 0xFF0000;
    types->ColorBk = clNone;
    types->Style = {fsBold};
    SetRows({u"int    x;"});
    memo->OutputHTML(false);
    const std::vector<std::string> lines = PreLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("<span class=\"bold\" style=\"color: #0000FF;\">int</span>    <span ", 0), 0u)
        << lines[0];

    // In RTF the group's entry follows the ten kinds and the blocks and tag groups before it,
    // and its font style is switched on and off round the text.
    types->Style = {fsBold, fsUnderline};
    memo->OutputRTF(false);
    int index = 0;
    while (set.FKeyWords[static_cast<std::size_t>(index)].get() != types)
        ++index;
    std::u16string word;
    AppendRtf(word, u"int");
    const std::string entry =
        std::to_string(12 + static_cast<int>(set.FBlocks.size() + set.FTags.size()) + index);
    EXPECT_EQ(RtfLines().at(0).rfind("\\cf" + entry + " \\b\\ul " + U8(word) + "\\b0\\ul0\\cf", 0), 0u)
        << RtfLines().at(0);
}

TEST_F(ExportTest, ARunOnABackgroundOfItsOwnNamesIt)
{
    Load("Cpp");
    TQXCustomMemoStyles& set = *memo->SyntaxStyles();
    set.FBkColor = clWhite;
    set.FCommentStyle = {0, 0x00FF00, 0x0000FF, {fsItalic, fsUnderline}};
    SetRows({u"/* c */"});
    memo->OutputHTML(false);
    // Each run closes its own span; the blank between them has none.
    const std::string span =
        "<span class=\"italic underline\" style=\"background-color: #FF0000;color: #00FF00;\">";
    EXPECT_EQ(PreLines(),
              (std::vector<std::string>{span + "/*</span> " + span + "c </span>" + span + "*/</span>"}));
}

TEST_F(ExportTest, LinksBecomeAnchorsWhenLinksAreMarked)
{
    memo->SetAllowURLClick(true);
    SetRows({u"see https://example.org/a?b=1&c=2 now"});
    memo->OutputHTML(false);
    const std::string line = PreLines().at(0);
    EXPECT_NE(
        line.find("<a href=\"https://example.org/a?b=1&amp;c=2\">https://example.org/a?b=1&amp;c=2</a>"),
        std::string::npos)
        << line;
}

TEST_F(ExportTest, RtfHeadColourTableAndLinesWithoutAStyleSet)
{
    SetRows({u"A\u20AC", u""});
    memo->OutputRTF(false);
    const std::vector<std::string> all = Entries();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[0], "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans Mono;}}");
    EXPECT_EQ(all.back(), "}");
    EXPECT_EQ(ColourTable(), std::vector<std::string>(10, "\\red0\\green0\\blue0;"));
    EXPECT_EQ(RtfLines(), (std::vector<std::string>{"\\cf1 \\uc1\\u65?\\uc1\\u8364?", ""}));
}

// A reader takes the font table's name as it stands: only what RTF itself needs is escaped.
TEST_F(ExportTest, TheRtfFontTableNamesTheFontPlainEscapingOnlyWhatRtfNeeds)
{
    // The table names the face the editor paints with: each name here is an installed face.
    static zelvo::RecordingSurfaceFactory installed({}, {u"DejaVu Sans Mono", u"Fira Code-Retina 2.0",
                                                         u"a\\b{c}d", u"Schrift \u00E9\u4E2D", u"Mono;Bold"});
    Create(&installed);
    SetRows({u"x"});
    const struct {
        std::u16string family;
        const char* written;
    } cases[] = {
        {u"DejaVu Sans Mono", "DejaVu Sans Mono"},
        {u"Fira Code-Retina 2.0", "Fira Code-Retina 2.0"},
        {u"a\\b{c}d", "a\\\\b\\{c\\}d"},
        {u"Schrift \u00E9\u4E2D", "Schrift \\uc1\\u233?\\uc1\\u20013?"},
        // A plain ";" would end the table's entry there and leave the rest of the name as text.
        {u"Mono;Bold", "Mono\\'3bBold"},
    };
    for (const auto& c : cases) {
        SetFamily(c.family.c_str());
        ASSERT_EQ(memo->ViewState().FFont.family, c.family);
        memo->OutputRTF(false);
        EXPECT_EQ(Entries().at(0), std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 ") + c.written + ";}}");
    }
}

TEST_F(ExportTest, RtfRunsOfAnHtmlDocumentIndexTheirSetsGroup)
{
    Load("HTML");
    const TQXCustomMemoStyles& set = *memo->SyntaxStyles();
    const int blocks = static_cast<int>(set.FBlocks.size());
    const int tags = static_cast<int>(set.FTags.size());
    ASSERT_GE(set.FKeyWords.size(), 1u);
    SetRows({u"<!-- c --> &amp;"});
    memo->OutputRTF(false);
    const std::vector<std::string> lines = RtfLines();
    ASSERT_EQ(lines.size(), 1u);
    std::u16string comment, amp;
    AppendRtf(comment, u"<!--");
    AppendRtf(amp, u"&amp;");
    EXPECT_NE(lines[0].find("\\cf8 " + U8(comment)), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\\cf" + std::to_string(12 + blocks + tags) + " " + U8(amp)), std::string::npos)
        << lines[0];
    // The group: the default entry, ten kinds, then the blocks, tags and keywords of the set.
    EXPECT_EQ(ColourTable().size(),
              1u + 10u + static_cast<std::size_t>(blocks + tags) + set.FKeyWords.size());
}

// With embedded languages, each set's group follows the one before, and a run of a section
// names an entry of its own language's group.
TEST_F(ExportTest, RtfRunsOfEmbeddedLanguagesIndexTheirOwnGroups)
{
    Load("HTML", kHtml, true);
    const TQXCustomMemoStyles* css = memo->HtmlStyle(scCSS);
    const TQXCustomMemoStyles* js = memo->HtmlStyle(scJS);
    ASSERT_NE(css, nullptr);
    ASSERT_NE(js, nullptr);
    SetRows({u"<style>", u"/* c */", u"</style>", u"<script>", u"/* j */", u"</script>"});
    memo->OutputRTF(false);
    // The groups' sizes, in table order, give each set's first entry.
    auto groupSize = [](const TQXCustomMemoStyles* set) {
        return set ? static_cast<int>(10 + set->FBlocks.size() + set->FTags.size() + set->FKeyWords.size())
                   : 0;
    };
    int counted = 0;
    std::vector<int> firsts;
    for (TScriptType slot : {scHtml, scASP, scPHP, scJS, scVB, scCSS, scCF, scSVG}) {
        firsts.push_back(counted);
        counted += groupSize(memo->HtmlStyle(slot));
    }
    const TRTFTableRanges& r = memo->RTFTableRanges();
    EXPECT_EQ((std::vector<int>{r.nASP, r.nPHP, r.nJS, r.nVB, r.nCSS, r.nCF, r.nSVG}),
              std::vector<int>(firsts.begin() + 1, firsts.end()));
    EXPECT_EQ(ColourTable().size(), static_cast<std::size_t>(1 + counted));
    std::u16string c, j;
    AppendRtf(c, u"/*");
    AppendRtf(j, u"/*");
    const std::vector<std::string> lines = RtfLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1].rfind("\\cf" + std::to_string(r.nCSS + 8) + " " + U8(c), 0), 0u) << lines[1];
    EXPECT_EQ(lines[4].rfind("\\cf" + std::to_string(r.nJS + 8) + " " + U8(j), 0), 0u) << lines[4];
}

// Where the syntax runs on in strings, a line that begins inside a script's string exports it
// as a string, as the screen paints it.
TEST_F(ExportTest, ALineThatBeginsInAScriptsStringExportsItAsAString)
{
    Load("HTML", kHtml, true);
    memo->Options().FAllowSyntaxInStrings = true;
    SetRows({u"<script>var t = `a", u"d` + e;</script>"});
    memo->OutputHTML(false);
    const std::vector<std::string> lines = PreLines();
    ASSERT_EQ(lines.size(), 2u);
    const std::string string = "<span style=\"color: " + U8(ColorToHtmlColor(kJs | kString)) + ";\">d";
    EXPECT_EQ(lines[1].rfind(string, 0), 0u) << lines[1];
    memo->Options().FAllowSyntaxInStrings = false;
}

TEST_F(ExportTest, ASetOf25KeywordGroupsGets25KeywordColours)
{
    TQXCustomMemoStyles set;
    set.FSyntaxName = u"Many";
    for (int i = 0; i < 25; ++i)
        set.FKeyWords.push_back(std::make_unique<TKeyWord>());
    memo->SetSyntaxStyles(&set);
    SetRows({u"x"});
    memo->OutputRTF(false);
    const std::vector<std::string> table = ColourTable();
    memo->SetSyntaxStyles(nullptr);
    ASSERT_EQ(table.size(), 1u + 10u + 25u);
    const StylesRecord& ps = memo->PrintStyles();
    for (std::size_t i = 0; i < 25; ++i)
        EXPECT_EQ(table[11 + i], U8(zelvo::exporttext::RtfColor(ps.KeywordStyles[i].Color))) << i;
}

TEST_F(ExportTest, TheSelectionExportsExactlyItsCharacters)
{
    struct Case {
        const char* what;
        std::vector<std::u16string> rows;
        int x1, y1, x2, y2;
        std::vector<std::string> bw;  // the whole lines of the selection
        std::vector<std::string> rtf; // the selected characters
    };
    auto rtf = [](std::u16string_view s) {
        std::u16string out;
        if (!s.empty()) {
            out = u"\\cf1 ";
            AppendRtf(out, s);
        }
        return U8(out);
    };
    const Case cases[] = {
        {"one line, columns 2 to 5", {u"abcdefgh"}, 2, 0, 5, 0, {"abcdefgh"}, {rtf(u"cde")}},
        {"after a TAB", {u"\tab\tcd"}, 2, 0, 4, 0, {"\tab\tcd"}, {rtf(u"b  ")}},
        {"over a TAB", {u"\tab\tcd"}, 1, 0, 5, 0, {"\tab\tcd"}, {rtf(u"ab  c")}},
        {"over two lines", {u"one", u"two", u"three"}, 1, 0, 2, 1, {"one", "two"}, {rtf(u"ne"), rtf(u"tw")}},
        {"backwards", {u"one", u"two"}, 2, 1, 1, 0, {"one", "two"}, {rtf(u"ne"), rtf(u"tw")}},
    };
    for (const Case& c : cases) {
        SetRows(c.rows);
        memo->SetTabSize(4);
        memo->SetSelection2(c.x1, c.y1, c.x2, c.y2, false, false);
        memo->OutputRTF(true);
        EXPECT_EQ(RtfLines(), c.rtf) << c.what;
        memo->OutputHTMLBW(true);
        EXPECT_EQ(PreLines(true), c.bw) << c.what;
        EXPECT_EQ(Entries().front().rfind("<pre", 0), 0u) << c.what; // no page head
        memo->OutputHTML(true);
        EXPECT_EQ(Entries().front(), "<!-- You may want to put these lines in your style sheet section")
            << c.what;
        EXPECT_EQ(Entries().back(), PreLines().back() + "</pre>") << c.what;
        EXPECT_TRUE(memo->SelectionExists()) << c.what; // a selection's export keeps it
    }
    memo->OutputHTML(false);
    EXPECT_FALSE(memo->SelectionExists()); // the whole document's clears it
}

TEST_F(ExportTest, HiddenLinesAreExportedAndAWrappedLineOnceWhole)
{
    const std::u16string longLine =
        u"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi";
    SetClientSize(200, 400);
    SetRows({u"first", longLine, u"hidden", u"last"});
    memo->SetHiddenLine(2, true);
    memo->SetWordWrap(true);
    memo->WrapAll(false);
    ASSERT_GT(memo->Lines()->Count(), 4); // the long line took several rows
    memo->OutputHTMLBW(false);
    EXPECT_EQ(PreLines(true), (std::vector<std::string>{"first", U8(longLine), "hidden", "last"}));
    memo->OutputRTF(false);
    std::u16string whole = u"\\cf1 ";
    AppendRtf(whole, longLine);
    ASSERT_EQ(RtfLines().size(), 4u);
    EXPECT_EQ(RtfLines()[1], U8(whole));
    EXPECT_EQ(
        RtfLines()[2], "\\cf1 " + [] {
            std::u16string s;
            AppendRtf(s, u"hidden");
            return U8(s);
        }());
}

TEST_F(ExportTest, PagesAreWellFormedAndHoldTheDocumentsText)
{
    Load("Cpp");
    memo->SetAllowURLClick(true);
    std::vector<std::u16string> rows = {
        u"#include <stdio.h> // a < b && c > d",
        u"int main(void) { /* \"quoted\" & 'single' */",
        u"\tprintf(\"%s\\n\", \"<b>&amp;</b>\"); // see http://example.org/?a=1&b=<2>",
        u"\treturn 0x1F + 42; \u20AC \U0001F600 \u00E9",
        u"}",
    };
    // A huge line must come out whole too.
    std::u16string huge;
    for (int i = 0; i < 20000; ++i)
        huge += u"a<&> \"x\" ";
    rows.push_back(huge);
    SetRows(rows);
    // The lines as the document holds them, each after the break that ends the one before: an
    // XML reader keeps the break after the HTML page's "<pre>" tag too.
    std::string text;
    for (const std::u16string& r : rows)
        text += "\n" + U8(ExpandTabs(r, memo->TabSize()));
    memo->OutputHTML(false);
    EXPECT_EQ(PreText(Joined()), text);
    // The XHTML page, an XML page, has no such break: its text is the document's.
    std::string bwText;
    for (const std::u16string& r : rows)
        bwText += (bwText.empty() ? "" : "\n") + U8(r);
    memo->OutputHTMLBW(false);
    EXPECT_EQ(PreText(Joined()), bwText);
}

// An XML reader keeps a break right after "<pre>", so the XHTML page writes its first line on
// the tag's row; an empty first line keeps its own break there.
TEST_F(ExportTest, TheXhtmlPagesPreHoldsTheDocumentsTextWithNoBreakBeforeIt)
{
    const struct {
        std::vector<std::u16string> rows;
        const char* text;
    } cases[] = {
        {{u"first line", u"second <line>"}, "first line\nsecond <line>"},
        {{u"", u"after an empty line"}, "\nafter an empty line"},
        {{u"only"}, "only"},
        {{u""}, ""},
        {{u"", u""}, "\n"},
    };
    for (const auto& c : cases) {
        SetRows(c.rows);
        memo->OutputHTMLBW(false);
        EXPECT_EQ(PreText(Joined()), c.text) << Joined();
    }
}

// An exported page read back with an HTML parser gives the document's text exactly: no
// line more or less at its end, whether or not the document ends with a line break, with
// CR LF or LF breaks (which the page keeps, and which the parser reads as LF).
TEST_F(ExportTest, APageReadBackWithAnHtmlParserIsTheDocumentsText)
{
    // Debian's own interpreter, which its package python3-html5lib serves.
    const bool parser =
        zelvo::test::CommandOutput("/usr/bin/python3 -c 'import html5lib; print(1)' 2>/dev/null") == "1\n";
    const struct {
        const char* name;
        bool (TQXCustomMemo::*save)(const std::u16string&);
        bool onTagRow; // the first line follows the "<pre>" tag on its row
    } pages[] = {{"html", &TQXCustomMemo::SaveToHTML, false}, {"xhtml", &TQXCustomMemo::SaveToHtmlBW, true}};
    const std::vector<std::string> documents = {
        "int a = 1;\n\nreturn a;\n",
        "int a = 1;\n\nreturn a;",
        "one line",
        "one line\n",
        "\nafter an empty line\n",
        "\n",
        "two\n\n",
    };
    for (const auto& page : pages)
        for (const std::string& lf : documents)
            for (const bool crlf : {false, true}) {
                std::string bytes;
                for (char c : lf)
                    bytes += c == '\n' && crlf ? std::string("\r\n") : std::string(1, c);
                SCOPED_TRACE(std::string(page.name) + " " + (crlf ? "CR LF " : "LF ") + "\"" + lf + "\"");
                const std::filesystem::path source = dir.Path() / "source.c";
                const std::filesystem::path target = dir.Path() / (std::string("page.") + page.name);
                std::ofstream(source, std::ios::binary) << bytes;
                memo->Lines()->LoadFromFile(source.string(), true, nullptr);
                ASSERT_TRUE((memo.get()->*page.save)(zelvo::Utf8ToUtf16(target.string())));
                std::stringstream written;
                written << std::ifstream(target, std::ios::binary).rdbuf();

                // The page keeps the document's breaks: between the line of the <pre> tag (or
                // the tag itself) and "</pre>" stand the document's bytes, tags aside.
                const std::string html = written.str();
                const std::size_t open = html.find("<pre");
                ASSERT_NE(open, std::string::npos);
                const std::size_t from = page.onTagRow
                                             ? html.find('>', open) + 1
                                             : html.find(crlf ? "\r\n" : "\n", open) + (crlf ? 2 : 1);
                const std::size_t to = html.find("</pre>", from);
                ASSERT_NE(to, std::string::npos);
                std::string text;
                for (std::size_t i = from; i < to; ++i) {
                    if (html[i] == '<')
                        i = html.find('>', i);
                    else
                        text += html[i];
                }
                EXPECT_EQ(text, bytes);

                if (!parser)
                    continue;
                const std::string read = zelvo::test::CommandOutput(
                    "/usr/bin/python3 -c 'import sys, html5lib; "
                    "pre = html5lib.parse(open(sys.argv[1], \"rb\"), "
                    "namespaceHTMLElements=False).find(\".//pre\"); "
                    "sys.stdout.buffer.write(\"\".join(pre.itertext()).encode(\"utf-8\"))' " +
                    target.string());
                EXPECT_EQ(read, lf);
            }
    if (!parser)
        GTEST_SKIP() << "python3-html5lib is not installed: the pages were not read back with an HTML parser";
}

TEST_F(ExportTest, SavesWriteTheFileAndAFailureSaysSo)
{
    SetRows({u"a<b", u"\u20AC"});
    const std::filesystem::path folder = dir.Path();
    const std::string html = (folder / "out.html").string();
    ASSERT_TRUE(memo->SaveToHTML(zelvo::Utf8ToUtf16(html)));
    ASSERT_TRUE(memo->SaveToRTF(zelvo::Utf8ToUtf16((folder / "out.rtf").string())));
    std::ifstream in(html, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The document's line breaks between the lines.
    const TSysTextType breaks = memo->Lines()->SaveFormat().FSysTextType;
    const std::string lineBreak = breaks == sttWindows ? "\r\n" : breaks == sttMac ? "\r" : "\n";
    EXPECT_NE(bytes.str().find("a&lt;b</span>" + lineBreak + "<span"), std::string::npos) << bytes.str();
    EXPECT_NE(bytes.str().find("\xE2\x82\xAC"), std::string::npos); // UTF-8, as the document
    std::ifstream rtfIn(folder / "out.rtf", std::ios::binary);
    std::stringstream rtf;
    rtf << rtfIn.rdbuf();
    EXPECT_EQ(rtf.str().find_first_of(std::string("\x80\xEF\0", 3)), std::string::npos); // 7-bit text
    EXPECT_EQ(rtf.str().rfind("{\\rtf1", 0), 0u);

    for (const std::filesystem::path& bad : {folder / "missing" / "out.html", folder})
        for (auto save :
             {&TQXCustomMemo::SaveToHTML, &TQXCustomMemo::SaveToHtmlBW, &TQXCustomMemo::SaveToRTF}) {
            EXPECT_FALSE((memo.get()->*save)(zelvo::Utf8ToUtf16(bad.string()))) << bad;
            EXPECT_FALSE(memo->ExportError().empty()) << bad;
        }
}

TEST_F(ExportTest, SetListAsHtmlCopiesThePageAndEmptiesItsOwn)
{
    SetRows({u"x"});
    TElWideStringList list;
    memo->SetListAsHtml(list);
    EXPECT_EQ(U8(list.Get(0)), "<!DOCTYPE html>");
    EXPECT_EQ(U8(list.Get(list.Count() - 1)), "</html>");
    EXPECT_EQ(memo->Html().Count(), 0);
    memo->SetListAsHtmlBW(list);
    EXPECT_EQ(U8(list.Get(0)), "<!DOCTYPE html");
    EXPECT_EQ(memo->Html().Count(), list.Count());
}

TEST_F(ExportTest, GetHtmlLineGivesOneLinePlainOrPainted)
{
    SetRows({u"\t  a<b"});
    memo->SetTabSize(4);
    TStyle state = zelvo::StyleRef::Cleared();
    EXPECT_EQ(U8(memo->GetHTMLLine(0, state, dmHTML, {}, false)),
              U8(u"\u00A0\u00A0\u00A0\u00A0\u00A0\u00A0a&lt;b"));
    const std::string painted = U8(memo->GetHTMLLine(0, state, dmHTML, {}, true));
    EXPECT_NE(painted.find("a&lt;b</span>"), std::string::npos) << painted;
    EXPECT_EQ(memo->Html().Count(), 1);
}

} // namespace
