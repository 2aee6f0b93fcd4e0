// The styling run of the CommonMark engine: the style of every character of every line.
#include "markdown/MarkdownCommonMark.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// One letter a style, so that a line's styles read as a string under it.
char Letter(TCommonMarkStyle style)
{
    switch (style) {
    case TCommonMarkStyle::cmUnknown:
        return '?';
    case TCommonMarkStyle::cmText:
        return 'T';
    case TCommonMarkStyle::cmEntity:
        return 'E';
    case TCommonMarkStyle::cmControlChar:
        return 'C';
    case TCommonMarkStyle::cmDelimiter:
        return 'D';
    case TCommonMarkStyle::cmCode:
        return 'K';
    case TCommonMarkStyle::cmURL:
        return 'U';
    case TCommonMarkStyle::cmTableMarker:
        return 'M';
    case TCommonMarkStyle::cmDel:
        return 'S';
    }
    return '!';
}

std::string Letters(const TCMLine& line)
{
    std::string out;
    for (std::size_t i = 0; i < line.StyleCount(); ++i)
        out += Letter(line.GetStyle(i));
    return out;
}

std::vector<std::string> StylesOf(const std::u16string& source, bool gfm = true)
{
    std::vector<std::string> out;
    for (const TCMLine& line : TCommonMarkEngine::parseStyles(source, gfm))
        out.push_back(Letters(line));
    return out;
}

std::u16string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return zelvo::Utf8ToUtf16(text);
}

struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> styles; // one letter a character, as Letter gives it
};

void ExpectStyles(const std::vector<Case>& cases, bool gfm = true)
{
    for (const Case& c : cases) {
        std::string source;
        for (const std::string& line : c.lines)
            source += "[" + line + "] ";
        EXPECT_EQ(StylesOf(Joined(c.lines), gfm), c.styles) << source;
    }
}

TEST(CommonMarkStylesTest, Inlines)
{
    ExpectStyles({
        // Matched emphasis characters are delimiters; what they do not match is text.
        {{"*a* **b** ***c***"}, {"DTDTDDTDDTDDDTDDD"}},
        {{"**a*"}, {"TDTD"}},
        {{"_a_ snake_case_name"}, {"DTDTTTTTTTTTTTTTTTT"}},
        {{"a * b"}, {"TTTTT"}},
        {{"*a", "b*"}, {"DT", "TD"}},
        // Code spans and strikethrough: their runs are control characters.
        {{"`a  b`"}, {"CKKKKC"}},
        {{"``a`b``"}, {"CCKKKCC"}},
        {{"`a"}, {"TT"}},
        {{"~~a b~~ ~a~ ~~~a~~~"}, {"CCSSSCCTTTTTTTTTTTT"}},
        // Links: brackets, parentheses and title quotes are control characters, the "]" a
        // delimiter, the destination an address and the rest text.
        {{"[x](/u 't')"}, {"CTDCUUTCTCC"}},
        {{"[x](<a b>)"}, {"CTDCCUUUCC"}},
        {{"[x]()"}, {"CTDCC"}},
        {{"![a](i.png)"}, {"CCTDCUUUUUC"}},
        {{"[*a*](u)"}, {"CDTDDCUC"}},
        {{"[x][ref] x[y [z"}, {"TTTTTTTTTTTTTTT"}},
        {{"[a](u", "'t')"}, {"CTDCU", "CTCC"}},
        {{"*[a](u)* ![*a*](u)"}, {"DCTDCUCDTCCTTTDCUC"}},
        // A link that does not complete is text to its end, title quotes included.
        {{"[a](u 't' x)"}, {"TTTTTTTTTTTT"}},
        {{"`a", "b`"}, {"CK", "KC"}},
        // Autolinks.
        {{"<http://a.b> <a@b.cd> <b> <"}, {"CUUUUUUUUUUCTCUUUUUUCTTTTTT"}},
        {{"see www.a.com."}, {"TTTTUUUUUUUUUT"}},
        {{"x@y.zz www.a"}, {"UUUUUUTTTTTT"}},
        // References and escapes.
        {{"&copy; &foo; &#65;"}, {"EEEEEETTTTTTTEEEEE"}},
        {{"\\*a\\* \\b"}, {"CETCETTT"}},
        {{"a\\", "b"}, {"TC", "T"}},
        {{"a  ", "b"}, {"TTT", "T"}},
    });
}

TEST(CommonMarkStylesTest, Blocks)
{
    ExpectStyles({
        {{"# A *b*"}, {"CTTTDTD"}},
        {{"## x ##", "#", "# a#", "# &amp;"}, {"CCTTTCC", "C", "CTTT", "CTEEEEE"}},
        {{"Title", "==="}, {"TTTTT", "CCC"}},
        {{"a", "  ---  "}, {"T", "TTCCCTT"}},
        {{"---", " * * *"}, {"CCC", "TCCCCC"}},
        // Container markers at the start of a line; the white space they take is text.
        {{"> a", "b", ">", "> > c"}, {"CTT", "T", "C", "CTCTT"}},
        {{"- a", "  b", "", "1. c", "10) d"}, {"CTT", "TTT", "", "CCTT", "CCCTT"}},
        {{"- > a"}, {"CTCTT"}},
        {{"-", "", "1."}, {"C", "", "CC"}},
        // Code.
        {{"    a<b", "", "    c"}, {"TTTTKKK", "", "TTTTK"}},
        {{"```c++ x", "a<b", "```"}, {"CCCCCCCC", "KKK", "CCC"}},
        {{" ```", "  x", "```"}, {"TCCC", "TKK", "CCC"}},
        {{"> ```", "> a", "b"}, {"CTCCC", "CTK", "T"}},
        // A tab the quote's marker takes only in part: the rest of it is code.
        {{">\t\tfoo"}, {"CTKKKK"}},
    });
}

TEST(CommonMarkStylesTest, Tables)
{
    ExpectStyles({
        {{"a | b", "--- | :---:", "c | *d*"}, {"TTMTT", "MMMMMMMMMMM", "TTMTDTD"}},
        {{"| a |", "|---|", "| `b` |"}, {"MTTTM", "MMMMM", "MTCKCTM"}},
        // An escaped bar belongs to its cell.
        {{"a \\| b | c", "--- | ---"}, {"TTTTTTTMTT", "MMMMMMMMM"}},
    });
    // Without the extensions none of it is a table, and tildes are text.
    ExpectStyles({{{"a | b", "--- | ---", "~~c~~ www.a.b"}, {"TTTTT", "TTTTTTTTT", "TTTTTTTTTTTTT"}}}, false);
}

TEST(CommonMarkStylesTest, LinesAsTheConversionSplitsThem)
{
    EXPECT_EQ(StylesOf(u"a\r\n*b*\rc"), (std::vector<std::string>{"T", "DTD", "T"}));
    EXPECT_TRUE(StylesOf(u"").empty());
    EXPECT_EQ(StylesOf(u"a\n"), (std::vector<std::string>{"T"}));
    // The lines keep their own copy of the text.
    TCMStyledLines lines = [] {
        std::u16string source = u"*a long enough line that no small-string buffer holds it*";
        return TCommonMarkEngine::parseStyles(source, true);
    }();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Text(), u"*a long enough line that no small-string buffer holds it*");
    EXPECT_EQ(lines[0].GetStyle(0), TCommonMarkStyle::cmDelimiter);
    // Beyond the line's end nothing is styled.
    EXPECT_EQ(lines[0].GetStyle(lines[0].StyleCount()), TCommonMarkStyle::cmUnknown);
}

// --- The examples of the CommonMark standard --------------------------------------------

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// What the styles of one example must show, counted from the document the engine builds of it.
struct TShown {
    int Em = 0, Strong = 0, CodeSpans = 0, Dels = 0, Images = 0, Links = 0, Addresses = 0;
};

void CountNodes(const TCMTextNodes& nodes, TShown& shown)
{
    for (const TCMTextNode& node : nodes) {
        if (!node.FOpener)
            continue;
        const int count = static_cast<int>(node.FCount);
        shown.Em += node.FName == u"em" ? count : 0;
        shown.Strong += node.FName == u"strong" ? count : 0;
        shown.CodeSpans += node.FName == u"code";
        shown.Dels += node.FName == u"del";
        shown.Images += node.FName == u"img";
        shown.Links += node.FName == u"a";
        for (const char16_t* name : {u"href", u"src"})
            if (const std::u16string* value = node.attr(name); value && !value->empty())
                ++shown.Addresses;
    }
}

class TExampleChecker {
public:
    TExampleChecker(const TCMStyledLines& lines, std::string name) : FLines(lines), FName(std::move(name)) {}

    void walk(const TCMBlock& block)
    {
        if (const auto* text = BlockAs<TCMTextBlock>(&block))
            CountNodes(text->FNodes, FShown);
        if (const auto* code = BlockAs<TCMCodeBlock>(&block))
            checkCode(*code);
        else if (const auto* heading = BlockAs<TCMHeadingBlock>(&block))
            expectSome(heading->FLine, TCommonMarkStyle::cmControlChar, u'#', heading->FLevel,
                       "heading marks");
        else if (BlockAs<TCMThematicBreakBlock>(&block))
            expectEvery(block.FLine, u"*-_", TCommonMarkStyle::cmControlChar, "thematic break");
        else if (BlockAs<TCMQuoteBlock>(&block))
            expectSome(block.FLine, TCommonMarkStyle::cmControlChar, u'>', 1, "quote marker");
        else if (BlockAs<TCMListItemBlock>(&block))
            expectSome(block.FLine, TCommonMarkStyle::cmControlChar, 0, 1, "list marker");
        else if (const auto* paragraph = BlockAs<TCMParagraphBlock>(&block);
                 paragraph && paragraph->FHeader) {
            const std::u16string& text = paragraph->text().FText;
            const int underline =
                paragraph->FLine + static_cast<int>(std::count(text.begin(), text.end(), u'\n')) + 1;
            expectEvery(underline, paragraph->FHeader == 1 ? u"=" : u"-", TCommonMarkStyle::cmControlChar,
                        "setext underline");
        } else if (BlockAs<TCMTableBlock>(&block)) {
            expectEvery(block.FLine + 1, u"-:|", TCommonMarkStyle::cmTableMarker, "delimiter row");
        } else if (BlockAs<TCMTableRowBlock>(&block))
            checkSeparators(block.FLine);
        if (const auto* container = BlockAs<TCMContainerBlock>(&block))
            for (const auto& child : container->FBlocks)
                walk(*child);
    }

    void checkInlines()
    {
        // Every matched emphasis character is a delimiter, and nothing else of "*" or "_" is.
        // An image's description turns into its alt text, and the tags of links inside it go:
        // their characters keep their styles.
        const int emphasis =
            count(TCommonMarkStyle::cmDelimiter, u'*') + count(TCommonMarkStyle::cmDelimiter, u'_');
        if (FShown.Images == 0) {
            EXPECT_EQ(emphasis, 2 * FShown.Em + 4 * FShown.Strong) << FName << ": emphasis delimiters";
        } else {
            EXPECT_GE(emphasis, 2 * FShown.Em + 4 * FShown.Strong) << FName << ": emphasis delimiters";
        }
        // Each link or image made of brackets has its "]"; autolinks have none.
        const int closers = count(TCommonMarkStyle::cmDelimiter, u']');
        EXPECT_GE(closers, FShown.Images) << FName << ": image closers";
        if (FShown.Images == 0) {
            EXPECT_LE(closers, FShown.Links) << FName << ": link closers";
        }
        EXPECT_GE(count(TCommonMarkStyle::cmControlChar, u'`'), 2 * FShown.CodeSpans)
            << FName << ": code runs";
        EXPECT_GE(count(TCommonMarkStyle::cmControlChar, u'~'), 4 * FShown.Dels)
            << FName << ": strikethrough runs";
        if (FShown.Addresses > 0) {
            EXPECT_GT(count(TCommonMarkStyle::cmURL, 0), 0) << FName << ": addresses";
        } else {
            EXPECT_EQ(count(TCommonMarkStyle::cmURL, 0), 0) << FName << ": no address";
        }
    }

private:
    const TCMLine* line(int index, const char* what)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= FLines.size()) {
            ADD_FAILURE() << FName << ": " << what << " on line " << index << ", which does not exist";
            return nullptr;
        }
        return &FLines[static_cast<std::size_t>(index)];
    }

    // At least `least` characters c (any character for 0) of the line have the style.
    void expectSome(int index, TCommonMarkStyle style, char16_t c, int least, const char* what)
    {
        const TCMLine* l = line(index, what);
        if (!l)
            return;
        int found = 0;
        for (std::size_t i = 0; i < l->StyleCount(); ++i)
            found += l->GetStyle(i) == style && (c == 0 || l->Text()[i] == c);
        EXPECT_GE(found, least) << FName << ": " << what << " on line " << index << ": " << Letters(*l);
    }

    // Every character of the line that is one of `marks` has the style.
    void expectEvery(int index, std::u16string_view marks, TCommonMarkStyle style, const char* what)
    {
        const TCMLine* l = line(index, what);
        if (!l)
            return;
        for (std::size_t i = 0; i < l->StyleCount(); ++i) {
            if (marks.find(l->Text()[i]) != std::u16string_view::npos) {
                EXPECT_EQ(l->GetStyle(i), style)
                    << FName << ": " << what << " on line " << index << ": " << Letters(*l);
            }
        }
    }

    // Every bar of a table row that no backslash escapes separates cells.
    void checkSeparators(int index)
    {
        const TCMLine* l = line(index, "table row");
        if (!l)
            return;
        for (std::size_t i = 0; i < l->StyleCount(); ++i) {
            if (l->Text()[i] == u'\\')
                ++i;
            else if (l->Text()[i] == u'|') {
                EXPECT_EQ(l->GetStyle(i), TCommonMarkStyle::cmTableMarker)
                    << FName << ": cell separator on line " << index << ": " << Letters(*l);
            }
        }
    }

    // The text of a code line stands at the end of its source line, apart from the columns
    // of a tab that it reads as spaces. The lines of code are source lines in a row, after
    // the opening fence of fenced code.
    void checkCode(const TCMCodeBlock& code)
    {
        ASSERT_EQ(code.FBlocks.size(), 1u) << FName;
        const std::u16string& lines = static_cast<const TCMTextBlock&>(*code.FBlocks.front()).FText;
        int index = code.FLine + (code.FFenced ? 1 : 0);
        for (std::size_t from = 0, end; (end = lines.find(u'\n', from)) != std::u16string::npos;
             from = end + 1, ++index) {
            const std::u16string_view text = std::u16string_view(lines).substr(from, end - from);
            const std::size_t core = text.size() - std::min(text.find_first_not_of(u" \t"), text.size());
            const TCMLine* l = line(index, "code line");
            if (!l || core == 0)
                continue;
            ASSERT_GE(l->StyleCount(), core) << FName;
            for (std::size_t i = l->StyleCount() - core; i < l->StyleCount(); ++i)
                EXPECT_EQ(l->GetStyle(i), TCommonMarkStyle::cmCode)
                    << FName << ": code line " << index << ": " << Letters(*l);
        }
    }

    // Characters c (any for 0) of the whole text with the style.
    int count(TCommonMarkStyle style, char16_t c) const
    {
        int found = 0;
        for (const TCMLine& l : FLines)
            for (std::size_t i = 0; i < l.StyleCount(); ++i)
                found += l.GetStyle(i) == style && (c == 0 || l.Text()[i] == c);
        return found;
    }

    const TCMStyledLines& FLines;
    std::string FName;
    TShown FShown;
};

// The lines of a text as the engine splits them: at LF, CR LF and CR, no empty last line.
std::vector<std::u16string_view> SplitLines(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find_first_of(u"\r\n", start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + (text.substr(end).starts_with(u"\r\n") ? 2 : 1);
    }
    return lines;
}

TEST(CommonMarkStylesTest, ExamplesOfTheStandard)
{
    const nlohmann::json examples =
        nlohmann::json::parse(ReadFile(ZELVO_TEST_DATA "/commonmark-examples-0.31.2.json"));
    ASSERT_GT(examples.size(), 600u);
    for (const auto& example : examples) {
        std::string markdown = example.at("markdown").get<std::string>();
        for (std::size_t at = 0; (at = markdown.find("\u2192", at)) != std::string::npos;)
            markdown.replace(at, 3, "\t");
        const std::u16string source = zelvo::Utf8ToUtf16(markdown);
        const std::string name = "example " + std::to_string(example.at("example").get<int>()) + " (" +
                                 example.at("section").get<std::string>() + ")";
        const TCMStyledLines lines = TCommonMarkEngine::parseStyles(source, true);
        // Every character of every line has a style, and nothing beyond a line has one.
        const std::vector<std::u16string_view> expected = SplitLines(source);
        ASSERT_EQ(lines.size(), expected.size()) << name;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].Text(), expected[i]) << name;
            EXPECT_EQ(lines[i].StyleCount(), expected[i].size()) << name << ", line " << i;
            EXPECT_EQ(Letters(lines[i]).find('?'), std::string::npos) << name << ", line " << i;
        }
        // The constructs the example shows have their styles.
        TExampleChecker checker(lines, name);
        checker.walk(*TCommonMarkEngine::parse(source, true, true));
        checker.checkInlines();
    }
}

} // namespace
