// The row scan and the paint tokenizer read every row alike: for each shipped definition and
// seeded rows made of its own words, markers and quotes mixed with random characters, the
// state the tokenizer leaves after painting a row is the state the row scan stores for it.
// A disagreement paints a row unlike the state the next row starts from.
#include "RowStateAgreement.h"
#include "ShippedSyntaxPaint.h"

#include "syntax/HtmlSections.h"
#include "syntax/StringSections.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zelvo::test::Carried;
using zelvo::test::Describe;

// A row as the failure messages show it.
std::string Printed(const std::u16string& s)
{
    return ::testing::PrintToString(s);
}

// The pieces rows are made of: a definition's own vocabulary and some random characters.
class RowMaker {
public:
    explicit RowMaker(std::uint32_t seed) : random_(seed) {}

    void AddSet(const TQXCustomMemoStyles& set)
    {
        for (const auto& group : set.FKeyWords) {
            if (group->RegEx)
                continue;
            const int n = group->KeyWords.Count();
            // A few words of each group: enough to meet every group, not the whole list.
            for (int k = 0; k < std::min(n, 6); ++k)
                Add(group->KeyWords.Get(static_cast<int>(random_() % static_cast<unsigned>(n))));
        }
        for (const auto& group : set.FTags) {
            const int n = group->KeyWords.Count();
            for (int k = 0; k < std::min(n, 4); ++k) {
                const std::u16string name =
                    group->KeyWords.Get(static_cast<int>(random_() % static_cast<unsigned>(n)));
                Add(u"<" + name);
                Add(u"</" + name + u">");
            }
        }
        for (char16_t c : set.FSymbols)
            Add(std::u16string(1, c));
        for (const std::u16string* list : {&set.FLineCommentA, &set.FLineCommentB}) {
            std::u16string_view rest = *list;
            while (!rest.empty()) {
                const auto bar = rest.find(u'|');
                Add(std::u16string(rest.substr(0, bar)));
                rest = bar == std::u16string_view::npos ? std::u16string_view{} : rest.substr(bar + 1);
            }
        }
        for (const std::u16string* marker :
             {&set.FCommentStartA, &set.FCommentEndA, &set.FCommentStartB, &set.FCommentEndB,
              &set.FCommentDocA, &set.FCommentDocB, &set.FEscape, &set.FHexIdentifier, &set.FDigitSeparator,
              &set.FHereDocSymbol, &set.FCommentEsc, &set.FBlockEsc})
            Add(*marker);
        for (char16_t q : {set.FCharSymbol, set.FStringSymbol, set.FString2Symbol}) {
            if (q == 0)
                continue;
            // Quotes weigh more: strings open and close across rows only when they are common.
            for (int k = 0; k < 3; ++k)
                Add(std::u16string(1, q));
            if (!set.FEscape.empty())
                Add(set.FEscape + q);
            if (set.FVerbatimStringStart != 0)
                Add(std::u16string(1, set.FVerbatimStringStart) + q);
        }
        for (const auto& block : set.FBlocks) {
            Add(block->Start);
            Add(block->Stop);
        }
        // Pattern literals holding quotes and comment markers, and what a slash may follow.
        if (set.FRegexLiterals)
            for (const char16_t* piece : {u"/'/", u"/\"/g", u"/\\/\\//", u"/[/*]/", u"/a\\/b/i", u"/=+/",
                                          u"= /", u"(/", u"return /", u"x /"})
                Add(piece);
    }
    // Numbers as code writes them in the set's own forms: a separator between hexadecimal
    // digits and before a suffix, a hexadecimal exponent, a name that begins with digits.
    void AddNumbers(const TQXCustomMemoStyles& set)
    {
        const std::u16string& sep = set.FDigitSeparator;
        const std::u16string& hex = set.FHexIdentifier;
        for (const std::u16string& number : {hex + u"8000" + sep + u"0000", hex + u"FF" + sep + u"FFul",
                                             hex + u"1p-3", u"1" + sep + u"000ULL", u"0b1" + sep + u"0",
                                             std::u16string(u".5e+1"), std::u16string(u"1000baseT")})
            Add(number);
    }
    // The marks that open and close tags and embedded sections of HTML documents.
    void AddHtml()
    {
        for (const char16_t* piece : {u"<script>", u"</script>", u"<script type=\"text/javascript\">",
                                      u"<style>",  u"</style>",  u"<?php",
                                      u"<?=",      u"<?",        u"?>",
                                      u"<%",       u"%>",        u"<%--",
                                      u"<",        u">",         u"</",
                                      u"/>",       u"=\"",       u" _=\"",
                                      u" hs=\"",   u"<!--",      u"-->",
                                      u"&amp;",    u"<<"})
            Add(piece);
    }

    std::u16string Row()
    {
        std::u16string row;
        const int pieces = static_cast<int>(random_() % 10);
        for (int i = 0; i < pieces; ++i) {
            switch (random_() % 6) {
            case 0:
                row += u' ';
                break;
            case 1:
                row += RandomChar();
                break;
            default:
                row += pieces_[random_() % pieces_.size()];
                break;
            }
            if (random_() % 3 == 0)
                row += u' ';
        }
        return row;
    }

private:
    void Add(const std::u16string& piece)
    {
        if (!piece.empty() && seen_.insert(piece).second)
            pieces_.push_back(piece);
    }
    char16_t RandomChar()
    {
        static constexpr char16_t extra[] = {u'\t', 0x00E9, 0x00B7, 0x00A0, 0x4E2D};
        const unsigned r = random_() % 100;
        if (r < 90)
            return static_cast<char16_t>(0x21 + r % 94);
        return extra[r % std::size(extra)];
    }

    std::mt19937 random_;
    std::vector<std::u16string> pieces_ = {u"x", u"12", u"1.5e3", u"0"};
    std::set<std::u16string> seen_;
};

class RowStateAgreementTest : public ShippedSyntaxPaintTest {
protected:
    TStyle Painted(int row, const TStyle& from) { return zelvo::test::PaintedRowState(*memo, row, from); }

    struct Disagreement {
        std::string where;
        std::u16string row;
        std::string scanned, painted;
    };

    // The rows scanned and painted, each from the state the row scan stored above it: both must
    // leave one state. The states the row scan stored, row by row.
    std::vector<TStyle> ScannedAlike(const std::vector<std::u16string>& rows, const std::string& name)
    {
        SetRows(rows);
        std::vector<TStyle> out;
        TStyle state = zelvo::StyleRef::Cleared();
        for (std::size_t row = 0; row < rows.size(); ++row) {
            TStyle scanned = state;
            memo->GetUpLineStyle(static_cast<int>(row), 0, -1, scanned, false);
            const TStyle painted = Painted(static_cast<int>(row), state);
            EXPECT_EQ(Describe(Carried(painted)), Describe(Carried(scanned))) << name << Printed(rows[row]);
            out.push_back(scanned);
            state = scanned;
        }
        return out;
    }

    // Documents of generated rows, each row painted from the state the row scan stored above it.
    std::vector<Disagreement> Compare(const std::string& name, std::uint32_t seed, int documents, int rows,
                                      bool numbers = false)
    {
        RowMaker maker(seed);
        maker.AddSet(*memo->SyntaxStyles());
        for (TScriptType slot : {scCSS, scJS, scPHP, scVB, scASP})
            if (const TQXCustomMemoStyles* set = memo->HtmlStyle(slot))
                maker.AddSet(*set);
        if (numbers)
            maker.AddNumbers(*memo->SyntaxStyles());
        if (memo->Options().FHtml || memo->Options().FXML)
            maker.AddHtml();
        std::vector<Disagreement> out;
        for (int d = 0; d < documents; ++d) {
            std::vector<std::u16string> text;
            for (int r = 0; r < rows; ++r)
                text.push_back(maker.Row());
            SetRows(text);
            TStyle state = zelvo::StyleRef::Cleared();
            for (int r = 0; r < rows; ++r) {
                TStyle scanned = state;
                memo->GetUpLineStyle(r, 0, -1, scanned, false);
                const TStyle painted = Painted(r, state);
                const TStyle a = Carried(scanned), b = Carried(painted);
                if (!(a == b))
                    out.push_back({name + " seed " + std::to_string(seed) + " document " + std::to_string(d) +
                                       " row " + std::to_string(r) + " from {" + Describe(Carried(state)) +
                                       "}",
                                   text[static_cast<std::size_t>(r)], Describe(a), Describe(b)});
                state = scanned;
            }
        }
        return out;
    }
};

struct Definition {
    std::string name;
    bool multiSyntax;
    bool syntaxInStrings = false;
};

std::vector<Definition> ShippedDefinitions(const std::filesystem::path& folder)
{
    std::vector<Definition> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".syx")
            out.push_back({entry.path().stem().string(), false});
    std::sort(out.begin(), out.end(),
              [](const Definition& a, const Definition& b) { return a.name < b.name; });
    return out;
}

TEST_F(RowStateAgreementTest, EveryShippedDefinitionLeavesTheSameStateFromBothScanners)
{
    std::vector<Definition> definitions = ShippedDefinitions(SyntaxFolder());
    ASSERT_GE(definitions.size(), 10u);
    // The definitions of HTML documents run again with their embedded languages loaded, and
    // once more with the syntax running on in strings.
    definitions.push_back({"HTML", true});
    definitions.push_back({"HTML", true, true});
    for (const Definition& d : definitions) {
        Load(d.name, kHtml, d.multiSyntax);
        memo->Options().FAllowSyntaxInStrings = d.syntaxInStrings;
        const std::string name = d.name + (d.multiSyntax ? " (embedded languages)" : "") +
                                 (d.syntaxInStrings ? " (syntax in strings)" : "");
        for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
            const std::vector<Disagreement> found = Compare(name, seed, 40, 12);
            for (std::size_t i = 0; i < std::min<std::size_t>(found.size(), 3); ++i)
                ADD_FAILURE() << found[i].where << "\n  row: " << Printed(found[i].row)
                              << "\n  scanned: " << found[i].scanned << "\n  painted: " << found[i].painted;
            if (found.size() > 3)
                ADD_FAILURE() << name << " seed " << seed << ": " << found.size() << " rows disagree in all";
        }
    }
}

// Rows that hold numbers as code writes them, in each definition's own forms: a number the
// painter paints whole is stepped over whole by the row scan, and where it paints none the
// separator is the quote both read.
TEST_F(RowStateAgreementTest, NumbersLeaveTheSameStateFromBothScanners)
{
    for (const Definition& d : ShippedDefinitions(SyntaxFolder())) {
        Load(d.name);
        for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
            const std::vector<Disagreement> found = Compare(d.name + " (numbers)", seed, 40, 12, true);
            for (std::size_t i = 0; i < std::min<std::size_t>(found.size(), 3); ++i)
                ADD_FAILURE() << found[i].where << "\n  row: " << Printed(found[i].row)
                              << "\n  scanned: " << found[i].scanned << "\n  painted: " << found[i].painted;
        }
    }
}

// The rows where the two first read differently, one per cause, with the state both now leave.
TEST_F(RowStateAgreementTest, TheRowsThatOnceDisagreedLeaveOneState)
{
    struct Case {
        const char* definition;
        std::vector<std::u16string> rows;
        bool inComment; // after the last row
        int bracket;    // the kind of string left open after the last row, -1 none
    };
    const std::vector<Case> cases = {
        // A template string opened right after a word.
        {"JavaScript", {u"let s = String.raw`a"}, false, 2},
        {"JavaScript", {u"x = y@`b"}, false, 2},
        // A comment's end right after a number, on a row the comment runs into.
        {"HTML", {u"<!-- version", u"2--> <b>"}, false, -1},
        {"Markdown", {u"<!--", u"0--> text"}, false, -1},
        // A line comment right after a number hides a block comment's start.
        {"SQL", {u"x = 6-- note /* not a comment"}, false, -1},
        // A pattern match (a key before "=") holds a quote that opens a string.
        {"INI", {u"a \"b = c"}, false, 1},
        // A single-quoted attribute value: a ">" inside ends no tag, also on the next row.
        {"HTML", {u"<a title='x>y' href=\"z\">"}, false, -1},
        {"HTML", {u"<a title='x", u"y>' b>c"}, false, -1},
        {"XML", {u"<a b='it\"s>' c=\"d'e\">"}, false, -1},
        // A comment in a declaration's internal subset, with an apostrophe in it.
        {"XML", {u"<!DOCTYPE d [", u"<!-- it doesn't", u"matter -->", u"]>", u"<a>"}, false, -1},
        {"XML", {u"<!DOCTYPE d [ <!-- it's -->", u"]> <a b='c'>"}, false, -1},
        {"XML", {u"<!DOCTYPE d [", u"<!-- isn't over"}, true, -1},
        {"HTML", {u"<!DOCTYPE html [ <!-- don't", u"--> ]>"}, false, -1},
        // A shell's "#" in a word or a parameter begins no comment; where a word begins it does.
        {"Shell", {u"echo ${#a[@]} $# a#b \"s"}, false, 1},
        {"Shell", {u"f=${x##*/} # it's", u"[ $# -gt 0 ]&&# \""}, false, -1},
        // A shell's single quotes escape nothing, on their row and on the rows they run over; a
        // backslash outside them escapes a quote.
        {"Shell", {u"case $i in *'\\'* | *'|'*) # it's"}, false, -1},
        {"Shell", {u"x='a", u"b\\' y=\"c"}, false, 1},
        {"Shell", {u"echo \\' 'd\\\\' \\'e 'f"}, false, 0},
        // A shell's numbers stand alone: digits in an option, a version or a word are none.
        {"Shell", {u"a[2]=5 head -3 v=0.21 $((x+2)) 1q iso9899:1990 -f1,2 \"g"}, false, 1},
        // A style sheet's ids and colours, a nested rule's among them.
        {"CSS", {u"#fade, div#main { color: #fade; /* a", u"*/ } @media x { #bad { c: #bad } }"}, false, -1},
        // A pattern literal holding a quote, "//" or "/*"; a slash whose literal the row does not
        // close is none (its quote opens a string, which the row's end closes).
        {"JavaScript", {u"x = /'/g; y = \"a\";", u"z = '"}, false, -1},
        {"JavaScript", {u"s = s.replace(/\\/\\//g, '/'); f(x); /* a", u"b */"}, false, -1},
        {"JavaScript", {u"if (/[/*]/.test(s)) y = 1;", u"x = /\"/"}, false, -1},
        {"JavaScript", {u"x = a / b; y = '/';", u"return /a\\/b'/i.test(s) ? /=+/ : `"}, false, 2},
        {"JavaScript", {u"x = /'"}, false, -1},
        // A digit separator that is the character quote, between hexadecimal or binary digits
        // or before a suffix: no character literal opens.
        {"Cpp", {u"a = 0x8000'0000;", u"b = 0b1010'1010u;", u"c = 1'000ULL * 0x1p-3;"}, false, -1},
        {"Cpp", {u"d = 0xFFFF'FFFFull + 0x1.8p+3; e = 'f';"}, false, -1},
        // The same after a word and a blank, which the word step once ran on into.
        {"Cpp", {u"return 1'000;", u"case 0xFF'FFul:", u"g = 'h';"}, false, -1},
        // A name that begins with digits holds no number: its quote is one.
        {"Cpp", {u"n = 1'000ULLdo';"}, false, -1},
        // Strings that end with their line, one a backslash carries on, a template literal.
        {"JavaScript", {u"let s = 'open", u"let t = 1;"}, false, -1},
        {"JavaScript", {u"let s = \"a\\", u"b\" + `c", u"d"}, false, 2},
        {"CSS", {u"a { content: \"z", u"b: 1; }"}, false, -1},
        {"Cpp", {u"#define M \"a\\", u"b\" 'c"}, false, -1},
        {"Cpp", {u"s = R\"(a\\", u"b)\" 'c'", u"t = R\"(x"}, false, 1},
        {"Python", {u"s = 'a\\", u"b' + \"c"}, false, -1},
    };
    for (const Case& c : cases) {
        Load(c.definition);
        const TStyle state = ScannedAlike(c.rows, std::string(c.definition) + ": ").back();
        EXPECT_EQ(Carried(state).Properties.GetValue(TStyleProperties::InComment), c.inComment)
            << c.definition;
        EXPECT_EQ(Carried(state).Properties.BracketId, c.bracket) << c.definition;
    }
}

// A pattern literal in a page's script opens no string: the script's closing tag ends the
// section for both, on its row and on a later one.
TEST_F(RowStateAgreementTest, APatternLiteralInAScriptLetsItsClosingTagEndTheSection)
{
    Load("HTML", kHtml, true);
    const std::vector<std::u16string> rows = {u"<script>var r = /'/; x = /\"/g;</script><p>it's", u"<script>",
                                              u"s = s.replace(/\\/\\//g, '');", u"</script>"};
    const std::vector<TStyle> scanned = ScannedAlike(rows, "");
    for (std::size_t row = 0; row < rows.size(); ++row) {
        EXPECT_EQ(scanned[row].Properties.GetValue(TStyleProperties::InScript), row == 1 || row == 2) << row;
        EXPECT_EQ(scanned[row].Properties.BracketId, -1) << row;
    }
}

// A ">" inside a server-side section opened in a tag is the section's: both leave the tag
// open until the ">" after the section.
TEST_F(RowStateAgreementTest, AGreaterThanInASectionInsideATagEndsNoTag)
{
    Load("HTML", kHtml, true);
    const std::vector<std::u16string> rows = {u"<a title=\"x\" <?php", u"- ;</<col* let1 />",
                                              u"echo 1 > 0; ?> href=\"y\">link</a>"};
    const std::vector<TStyle> scanned = ScannedAlike(rows, "");
    for (std::size_t row = 0; row < rows.size(); ++row)
        EXPECT_EQ(Carried(scanned[row]).Properties.GetValue(TStyleProperties::InTag), row < 2) << row;
}

// A server-side end mark inside a string the section opened is the string's text, wherever it
// stands on the row: both leave the section open until a mark after the string.
TEST_F(RowStateAgreementTest, AnEndMarkInsideAStringTheSectionOpenedEndsNoSection)
{
    struct Case {
        std::vector<std::u16string> rows;
        std::vector<bool> inScript; // after each row
    };
    const std::vector<Case> cases = {
        // Right after the opening quote.
        {{u"<?php $s = \"?>\"; $t = 1;"}, {true}},
        // At the start of the row the string runs into.
        {{u"<?php $s = \"a", u"?> b\";", u"?> <b>"}, {true, true, false}},
        {{u"<% s = \"a", u"%> b\"", u"%>"}, {true, true, false}},
    };
    Load("HTML", kHtml, true);
    for (const Case& c : cases) {
        const std::vector<TStyle> scanned = ScannedAlike(c.rows, "");
        for (std::size_t row = 0; row < c.rows.size(); ++row)
            EXPECT_EQ(scanned[row].Properties.GetValue(TStyleProperties::InScript), c.inScript[row])
                << Printed(c.rows[row]);
    }
}

// Where the syntax runs on in strings, a server-side section opens inside a script's string,
// wherever it stands in the string, and its end gives the string back: the page does not stay
// in the section after the string, and both read every row alike.
TEST_F(RowStateAgreementTest, AServerSectionInAScriptStringGivesTheStringBack)
{
    struct Case {
        std::vector<std::u16string> rows;
        std::vector<TScriptType> section; // in effect after each row
        std::vector<int> bracket;         // the kind of string open after each row, -1 none
    };
    const std::vector<Case> cases = {
        {{u"<script>var s = \"<?php echo $x; ?> tail\";</script>", u"<p>after</p>"},
         {scHtml, scHtml},
         {-1, -1}},
        {{u"<script>var s = \"a <?php echo $x; ?> b <?= $y ?> c\";", u"x = 1;</script>"},
         {scJS, scHtml},
         {-1, -1}},
        // The section over two rows, and a string that goes on after its end.
        {{u"<script>var s = \"a <?php", u"echo $x; ?> tail", u"end\"; f();", u"</script>"},
         {scPHP, scJS, scJS, scHtml},
         {-1, 1, -1, -1}},
        // A string open from the row above: a template literal, which runs over rows.
        {{u"<script>var s = `a", u"b <% =x %> c`; d = 'e';", u"</script><b>"},
         {scJS, scJS, scHtml},
         {2, -1, -1}},
        // A quote of the section's own language is the section's.
        {{u"<script>s = \"<?php echo \"q\"; ?>\"; t = 1;</script>"}, {scHtml}, {-1}},
        // A style sheet's string too.
        {{u"<style>a { content: \"<?= $c ?> x\"; }</style>", u"<p>"}, {scHtml, scHtml}, {-1, -1}},
    };
    Load("HTML", kHtml, true);
    memo->Options().FAllowSyntaxInStrings = true;
    for (const Case& c : cases) {
        const std::vector<TStyle> scanned = ScannedAlike(c.rows, "");
        for (std::size_t row = 0; row < c.rows.size(); ++row) {
            const TStyleProperties p = Carried(scanned[row]).Properties;
            EXPECT_EQ(zelvo::html::SectionInEffect(p), c.section[row]) << Printed(c.rows[row]);
            // A string a quote opened is carried as a script string, one a section gave back as
            // the open string; never both.
            EXPECT_EQ(p.BracketId >= 0 ? p.BracketId : p.ScriptStringId, c.bracket[row])
                << Printed(c.rows[row]);
            EXPECT_FALSE(p.BracketId >= 0 && p.ScriptStringId >= 0) << Printed(c.rows[row]);
        }
    }
}

// A string of a hyperscript value is read by the value's own language: a ">" in it ends no tag,
// and one left open at the row's end goes on on the next row.
TEST_F(RowStateAgreementTest, AStringInAHyperscriptValueBelongsToTheValue)
{
    struct Case {
        std::vector<std::u16string> rows;
        std::vector<int> bracket; // the kind of string open after each row, -1 none
        std::vector<bool> inTag;  // after each row
    };
    const std::vector<Case> cases = {
        {{u"<button _=\"on click put 'x>y' into me\" id=x>b"}, {-1}, {false}},
        {{u"<b _=\"put 'a", u"b>c' into me\">"}, {0, -1}, {true, false}},
    };
    Load("HTML", kHtml, true);
    for (const Case& c : cases) {
        const std::vector<TStyle> scanned = ScannedAlike(c.rows, "");
        for (std::size_t row = 0; row < c.rows.size(); ++row) {
            EXPECT_EQ(Carried(scanned[row]).Properties.BracketId, c.bracket[row]) << Printed(c.rows[row]);
            EXPECT_EQ(scanned[row].Properties.GetValue(TStyleProperties::InTag), c.inTag[row])
                << Printed(c.rows[row]);
        }
    }
}

// The closing tag of a script or style element ends it whatever string or comment of its
// language is open there, as an HTML parser reads the page, with the syntax running on in
// strings or not: the page goes on after it, and both read every row alike.
TEST_F(RowStateAgreementTest, AClosingScriptOrStyleTagEndsTheSectionWhateverIsOpenInIt)
{
    struct Case {
        std::vector<std::u16string> rows;
        std::vector<TScriptType> section; // in effect after each row
    };
    const std::vector<Case> cases = {
        {{u"<script>var t = 'open</script><b>", u"x"}, {scHtml, scHtml}},
        {{u"<script>var t = \"a\\", u"b</script>", u"<p>"}, {scJS, scHtml, scHtml}},
        {{u"<script>var t = `a", u"b", u"c</SCRIPT >", u"<p>"}, {scJS, scJS, scHtml, scHtml}},
        {{u"<script>/* a", u"b</script>", u"<p>"}, {scJS, scHtml, scHtml}},
        {{u"<script>/* a */ s = \"x</script>"}, {scHtml}},
        {{u"<style>a { content: \"z</style>", u"p"}, {scHtml, scHtml}},
        {{u"<style>/* open", u"</style>", u"<p>x</p>"}, {scCSS, scHtml, scHtml}},
        // A name that only begins as the element's is no closing tag.
        {{u"<script>var t = `</scripts>", u"`; </script>"}, {scJS, scHtml}},
    };
    Load("HTML", kHtml, true);
    for (const bool inStrings : {false, true}) {
        memo->Options().FAllowSyntaxInStrings = inStrings;
        for (const Case& c : cases) {
            const std::vector<TStyle> scanned = ScannedAlike(c.rows, inStrings ? "syntax in strings: " : "");
            for (std::size_t row = 0; row < c.rows.size(); ++row) {
                const TStyleProperties& p = scanned[row].Properties;
                EXPECT_EQ(zelvo::html::SectionInEffect(p), c.section[row])
                    << Printed(c.rows[row]) << " syntax in strings " << inStrings;
                if (c.section[row] == scHtml) {
                    EXPECT_EQ(p.BracketId, -1) << Printed(c.rows[row]);
                    EXPECT_EQ(p.ScriptStringId, -1) << Printed(c.rows[row]);
                    EXPECT_FALSE(p.GetValue(TStyleProperties::InComment)) << Printed(c.rows[row]);
                }
            }
        }
    }
}

} // namespace

namespace {

// A string of a script or style section left open at a row's end, and rows that go on with a
// string holding a server-side opener: with the syntax running on in strings or not, with the
// page's embedded languages or without, every row paints to its end and leaves the state the
// row scan stores for it.
TEST_F(RowStateAgreementTest, PagesWithOpenStringsAndSectionsPaintToTheirEndWithEitherSetting)
{
    const std::vector<std::vector<std::u16string>> pages = {
        {u"<script>\"", u"\"<%"},
        {u"<script>", u"var a = \"x", u"\"<?php echo 1 ?>\";", u"</script>"},
        {u"<script>'", u"'<?= $a ?>'", u"</script>"},
        {u"<script>\"a", u"b\" <% x %>"},
        {u"<script>\"a"},
        {u"<style>a{b:\"x"},
        {u"<style>a{b:\"x", u"\"<?php c ?>\"}", u"</style>"},
        {u"<script>s = \"<?php", u"\"<% x %>\" ?>\"", u"</script>"},
        {u"<a title=\"x", u"\"<% y %>\">"},
        // A tag's end in an attribute value left open is the value's text.
        {u"<!-- c -->", u"<a href=\">l</a>"},
        // A section's end right after a word of a language that was not loaded.
        {u"<%y%><b>", u"<p><%=name%>\"</p>"},
        // A string or comment of the section open at its closing tag.
        {u"<script>var t = 'open</script>", u"<p>x</p>"},
        {u"<script>var t = `open", u"</script>", u"<p>x</p>"},
        {u"<script>s = 'a\\", u"b</script><p>"},
        {u"<style>a { content: \"z</style>", u"<p>x</p>"},
        {u"<style>/* open", u"</style>", u"<p>x</p>"},
        {u"<script>/* c", u"x </script><b>y</b>"},
    };
    for (const bool multi : {false, true})
        for (const bool inStrings : {false, true}) {
            Load("HTML", kHtml, multi);
            memo->Options().FAllowSyntaxInStrings = inStrings;
            for (const std::vector<std::u16string>& rows : pages) {
                const std::string name = std::string(multi ? "embedded languages, " : "") +
                                         (inStrings ? "syntax in strings: " : "no syntax in strings: ");
                ScannedAlike(rows, name);
                // And through the row's own drawing, as the window paints it.
                EXPECT_EQ(Paint(rows).size(), rows.size()) << name << Printed(rows.front());
            }
        }
}

} // namespace
