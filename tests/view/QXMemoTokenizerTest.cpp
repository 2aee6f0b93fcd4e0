// The paint tokenizer on the recording surface (cells 8 x 16): a row's segments are read back
// as the texts of the tabbed-text calls, one call per segment; its lexer state after a row is
// compared with the row state machine's.
#include "CSyntax.h"
#include "ViewMemoFixture.h"

#include "syntax/QXMemoStyles.h"
#include "textbuf/LexerState.h"
#include "view/LineDrawState.h"

#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Segments = std::vector<std::u16string>;

std::u16string Utf16(const std::string& s)
{
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        char32_t cp = c;
        int extra = 0;
        if (c >= 0xF0)
            cp = c & 0x07, extra = 3;
        else if (c >= 0xE0)
            cp = c & 0x0F, extra = 2;
        else if (c >= 0xC0)
            cp = c & 0x1F, extra = 1;
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

class TokenizerTest : public ViewMemoTest {
protected:
    TokenizerTest()
    {
        SetPlainPaintArea(400, 200);
        zelvo::test::SetCLexicalRules(set);
        set.FSymbols = u";,.:()[]{}=+-*/<>!&|";
        set.FHexIdentifier = u"0x";
        memo->Options().FStyles = &set;
        memo->Options().FStyleSymbols = set.FSymbols;
        memo->Events().OnDebugWrite = [this](TObject*, const std::u16string& text, bool) {
            debug.push_back(text);
        };
    }

    TKeyWord& AddGroup(const std::u16string& name, std::initializer_list<std::u16string> words)
    {
        auto group = std::make_unique<TKeyWord>();
        group->Name = name;
        for (const std::u16string& w : words)
            group->KeyWords.Add(w);
        set.FKeyWords.push_back(std::move(group));
        return *set.FKeyWords.back();
    }
    // The syntax's case option, as the loader gives it to the set and its lists.
    void SetKeywordCase(bool on)
    {
        set.FKeywordCase = on;
        set.ApplyKeywordCase();
    }
    TKeyWord& AddPatternGroup(const std::u16string& name, const std::u16string& pattern)
    {
        TKeyWord& group = AddGroup(name, {});
        group.RegEx = true;
        group.sRegEx = pattern;
        return group;
    }

    // Each segment of row 0 as drawn on the screen: its text, and with `colours` its font
    // colour too ("text@$BBGGRR").
    Segments Draw(const std::u16string& row, bool colours = false)
    {
        SetRows({row, u"x"});
        zelvo::RecordingSurface canvas(400, 200);
        TStyle state = zelvo::StyleRef::Cleared();
        memo->DrawLine(canvas, 0, state, dmScreen);
        Segments out;
        for (const std::string& line : canvas.LogOf("TabbedTextOut")) {
            const auto open = line.find('"');
            const auto close = line.rfind("\" tab=");
            std::string segment = line.substr(open + 1, close - open - 1);
            if (colours)
                segment += "@" + line.substr(line.find(" color=", close) + 7, 7);
            out.push_back(Utf16(segment));
        }
        return out;
    }
    Segments DrawColoured(const std::u16string& row) { return Draw(row, true); }

    // Rows drawn with a setting of the set and without it, each with its segments for either.
    struct WithAndWithout {
        std::u16string row;
        Segments with, without;
    };
    void DrawWithAndWithout(const std::vector<WithAndWithout>& cases, const char* setting,
                            const std::function<void(bool)>& apply)
    {
        for (const bool with : {true, false}) {
            apply(with);
            for (const WithAndWithout& c : cases)
                EXPECT_EQ(Draw(c.row), with ? c.with : c.without)
                    << std::string(c.row.begin(), c.row.end()) << (with ? " with " : " without ") << setting;
        }
    }

    TQXCustomMemoStyles set;
    std::vector<std::u16string> debug;
};

// --- segments -----------------------------------------------------------------------------

TEST_F(TokenizerTest, ConsecutiveSymbolsAreOneSegmentAndBracketsStandAlone)
{
    EXPECT_EQ(Draw(u"a;;;;;;;;;;b"), (Segments{u"a", u";;;;;;;;;;", u"b"}));
    EXPECT_EQ(Draw(u"a;;;;(;;;;;b"), (Segments{u"a", u";;;;", u"(", u";;;;;", u"b"}));
    // Symbols still pending when the run ends are drawn before the row's end.
    EXPECT_EQ(Draw(u"x = y;;"), (Segments{u"x", u" ", u"=", u" ", u"y", u";;"}));
}

TEST_F(TokenizerTest, ALongWordIsDrawnInPiecesOfAtMost1024Characters)
{
    // Without a break character the cut is one before the longest piece.
    Segments pieces = Draw(std::u16string(3000, u'w'));
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].size(), 1023u);
    EXPECT_EQ(pieces[1].size(), 1023u);
    EXPECT_EQ(pieces[2].size(), 954u);

    // Without a syntax the row is one run; its cuts fall on the break characters near the end
    // of each piece.
    memo->Options().FStyles = nullptr;
    std::u16string dotted;
    while (dotted.size() < 3000)
        dotted += u"abcdefghi.";
    pieces = Draw(dotted);
    ASSERT_GE(pieces.size(), 3u);
    std::u16string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_LE(pieces[i].size(), 1024u) << "piece " << i;
        if (i + 1 < pieces.size()) {
            EXPECT_GE(pieces[i].size(), 1024u - 20) << "piece " << i;
            EXPECT_EQ(pieces[i].back(), u'.') << "piece " << i;
        }
        joined += pieces[i];
    }
    EXPECT_EQ(joined, dotted);
}

TEST_F(TokenizerTest, NumbersFollowTheDecimalAndHexadecimalRules)
{
    struct Case {
        std::u16string row;
        Segments segments;
    };
    const std::vector<Case> cases = {
        {u"0x1F;", {u"0x1F", u";"}},
        {u"0x1Fz", {u"0x1Fz"}},        // not followed by a symbol boundary: no number
        {u"12e", {u"12", u"e"}},       // a final exponent mark is not part of the number
        {u"1_000z", {u"1_000", u"z"}}, // a decimal number ends where its characters end
        {u"x12", {u"x12"}},            // a word that holds digits is no number
    };
    for (const Case& c : cases)
        EXPECT_EQ(Draw(c.row), c.segments) << std::string(c.row.begin(), c.row.end());
}

// Letters and symbols a definition counts among its number characters: a letter goes on a
// number and begins none, a symbol begins one where a digit follows it. Without them the
// same rows read as before.
TEST_F(TokenizerTest, NumberCharactersBeyondTheDigitsGoOnANumber)
{
    const std::u16string number = u"@$FF00FF", text = u"@$000000", symbol = u"@$000000";
    struct Case {
        std::u16string row;
        Segments withLetters, digitsOnly;
    };
    const std::vector<Case> cases = {
        {u"0o17;", {u"0o17" + number, u";" + symbol}, {u"0" + number, u"o17" + text, u";" + symbol}},
        {u"3j", {u"3j" + number}, {u"3" + number, u"j" + text}},
        {u"1.5e-3j", {u"1.5e-3j" + number}, {u"1.5e-3" + number, u"j" + text}},
        // A word that begins with such a letter is a word.
        {u"job", {u"job" + text}, {u"job" + text}},
        {u".5", {u".5" + number}, {u"." + symbol, u"5" + number}},
        {u"a.b", {u"a" + text, u"." + symbol, u"b" + text}, {u"a" + text, u"." + symbol, u"b" + text}},
    };
    set.FNumberStyle = {0, 0xFF00FF, clNone, {}};
    set.FSymbolsStyle = {0, 0, clNone, {}};
    for (const std::u16string numbers : {u"0123456789.jo", u"0123456789"}) {
        set.FNumericChars = numbers;
        for (const Case& c : cases)
            EXPECT_EQ(DrawColoured(c.row), numbers.size() > 10 ? c.withLetters : c.digitsOnly)
                << std::string(c.row.begin(), c.row.end()) << " with "
                << std::string(numbers.begin(), numbers.end());
    }
}

// The digit separator stands between the digits of a hexadecimal number as of a decimal one,
// and where the set counts "p" among its number characters, a sign after it is the exponent's
// ("0x1p-3"), as "e" is a decimal number's.
TEST_F(TokenizerTest, HexadecimalNumbersTakeSeparatorsAndAnExponent)
{
    set.FDigitSeparator = u"'";
    DrawWithAndWithout(
        {
            {u"0xFF'FF;", {u"0xFF'FF", u";"}, {u"0xFF'FF", u";"}},
            {u"1'000;", {u"1'000", u";"}, {u"1'000", u";"}},
            {u"0x1p-3;", {u"0x1p-3", u";"}, {u"0x1p", u"-", u"3", u";"}},
            {u"0x1.8P+3;", {u"0x1.8P+3", u";"}, {u"0x1", u".", u"8", u"P", u"+", u"3", u";"}},
            // A sign after a hexadecimal digit "e" is an operator.
            {u"0x1e-3;", {u"0x1e", u"-", u"3", u";"}, {u"0x1e", u"-", u"3", u";"}},
        },
        "p and the point among the number characters",
        [&](bool with) { set.FNumericChars = with ? u"0123456789.p" : u"0123456789"; });
}

// A set whose numbers are whole words paints no number at the start of a word that runs on
// past the number's characters (a name a macro pasted together); without it the number ends
// where its characters end and the rest of the word follows it.
TEST_F(TokenizerTest, AWholeWordNumberIsNoPartOfALongerWord)
{
    DrawWithAndWithout(
        {
            {u"1000baseT;", {u"1000baseT", u";"}, {u"1000", u"baseT", u";"}},
            {u"10px", {u"10px"}, {u"10", u"px"}},
            {u"1_000z", {u"1_000z"}, {u"1_000", u"z"}},
            {u"2\u00E9", {u"2\u00E9"}, {u"2", u"\u00E9"}},
            {u"12;", {u"12", u";"}, {u"12", u";"}},
            {u"1.5+x", {u"1.5", u"+", u"x"}, {u"1.5", u"+", u"x"}},
            {u"0x1F;", {u"0x1F", u";"}, {u"0x1F", u";"}},
        },
        "whole-word numbers", [&](bool with) { set.FWholeWordNumbers = with; });
}

TEST_F(TokenizerTest, EachKindOfSegmentTakesItsOwnColour)
{
    set.FTextColor = 0x101010;
    set.FNumberStyle = {0, 0x0000C0, clNone, {}};
    set.FHexNumberStyle = {0, 0x0000D0, clNone, {}};
    set.FSymbolsStyle = {0, 0x303030, clNone, {}};
    const TColor groupColours[] = {0xC00000, 0xD00000, 0xE00000};
    AddGroup(u"first", {u"while", u"if"});
    AddGroup(u"second", {u"while", u"for"});
    AddPatternGroup(u"#caps", u"[A-Z]{2,}");
    for (std::size_t i = 0; i < 3; ++i) {
        set.FKeyWords[i]->Color = groupColours[i];
        set.FKeyWords[i]->ColorBk = clNone;
    }
    struct Case {
        std::u16string row;
        Segments segments;
    };
    const std::vector<Case> cases = {
        {u"0x1F;", {u"0x1F@$0000D0", u";@$303030"}},
        {u"0x1Fz", {u"0x1Fz@$101010"}},
        {u"12e", {u"12@$0000C0", u"e@$101010"}},
        // A keyword of two groups takes the first one's colour.
        {u"while for", {u"while@$C00000", u" @$101010", u"for@$D00000"}},
        {u"ab CD", {u"ab@$101010", u" @$101010", u"CD@$E00000"}},
    };
    SetKeywordCase(true);
    for (const Case& c : cases)
        EXPECT_EQ(DrawColoured(c.row), c.segments) << std::string(c.row.begin(), c.row.end());
    // Patterns ignore case unless the syntax's case option is on.
    SetKeywordCase(false);
    EXPECT_EQ(DrawColoured(u"ab CD"), (Segments{u"ab@$E00000", u" @$101010", u"CD@$E00000"}));
}

TEST_F(TokenizerTest, CommentsAndStringsAreSegmentsOfTheirOwn)
{
    struct Case {
        std::u16string row;
        Segments segments;
    };
    const std::vector<Case> cases = {
        {u"a /* b; c */ d", {u"a", u" ", u"/*", u" ", u"b; c ", u"*/", u" ", u"d"}},
        {u"a // b; c", {u"a", u" ", u"// b; c"}},
        {u"s = \"a;b\" t", {u"s", u" ", u"=", u" ", u"\"", u"a;b", u"\"", u" ", u"t"}},
        {u"s = \"a\\\"b\" t", {u"s", u" ", u"=", u" ", u"\"", u"a\\\"b", u"\"", u" ", u"t"}},
        {u"\"open; // no comment", {u"\"", u"open; // no comment"}},
        {u"/* open", {u"/*", u" ", u"open"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Draw(c.row), c.segments) << std::string(c.row.begin(), c.row.end());
}

TEST_F(TokenizerTest, MarkersIgnoreCaseOnlyWithCaseOff)
{
    set.FLineCommentA = u"rem";
    set.FCommentStartB = u"{comment";
    set.FCommentEndB = u"end}";
    for (bool caseSensitive : {false, true}) {
        SetKeywordCase(caseSensitive);
        const Segments line = Draw(u"x REM note");
        const Segments block = Draw(u"x {COMMENT a END} y");
        if (!caseSensitive) {
            EXPECT_EQ(line, (Segments{u"x", u" ", u"REM note"}));
            EXPECT_EQ(block, (Segments{u"x", u" ", u"{COMMENT", u" ", u"a ", u"END}", u" ", u"y"}));
        } else {
            EXPECT_EQ(line, (Segments{u"x", u" ", u"REM", u" ", u"note"}));
            EXPECT_EQ(block,
                      (Segments{u"x", u" ", u"{", u"COMMENT", u" ", u"a", u" ", u"END", u"}", u" ", u"y"}));
        }
    }
}

TEST_F(TokenizerTest, ALinkRunIsOneSegmentWhateverItHolds)
{
    memo->Options().FAllowURLClick = true;
    EXPECT_EQ(Draw(u"see http://x.org/a;b=1 now"),
              (Segments{u"see", u" ", u"http://x.org/a;b=1", u" ", u"now"}));
}

TEST_F(TokenizerTest, APatternGroupMatchesAtTheWordAndMayBeShorterThanIt)
{
    AddPatternGroup(u"#prefix", u"foo");
    EXPECT_EQ(Draw(u"a foobar"), (Segments{u"a", u" ", u"foo", u"bar"}));
    // A match that begins on the character before the word and runs over it hides the word.
    set.FKeyWords.back()->sRegEx = u"[a-z]oo";
    EXPECT_EQ(Draw(u"a;foobar"), (Segments{u"a", u";", u"foo", u"bar"}));
    EXPECT_EQ(Draw(u"xfoo"), (Segments{u"xfoo"}));
    EXPECT_TRUE(debug.empty());
}

TEST_F(TokenizerTest, ABrokenPatternIsToldOnceAndPaintingGoesOn)
{
    AddPatternGroup(u"#broken", u"([a-");
    EXPECT_EQ(Draw(u"abc def"), (Segments{u"abc", u" ", u"def"}));
    EXPECT_EQ(Draw(u"abc def"), (Segments{u"abc", u" ", u"def"}));
    ASSERT_EQ(debug.size(), 1u);
    EXPECT_EQ(debug[0].rfind(u"GetUpStyleFromThread.DrawKeyword() - ", 0), 0u);
}

TEST_F(TokenizerTest, ARunawayPatternCostsBoundedWork)
{
    AddPatternGroup(u"#runaway", u"(a+)+$");
    std::u16string row;
    for (int i = 0; i < 8; ++i)
        row += std::u16string(45, u'a') + u"! ";
    const auto start = std::chrono::steady_clock::now();
    const Segments segments = Draw(row);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Unbounded, each word would take longer than the age of the universe; the limit ends it.
    EXPECT_LT(seconds, 30.0);
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(segments[0], std::u16string(45, u'a'));
    ASSERT_EQ(debug.size(), 1u);
}

// --- the state a row leaves -------------------------------------------------------------------

TEST_F(TokenizerTest, TheStateAfterARowIsTheRowScansForCommentsAndStrings)
{
    struct Document {
        const char* name;
        std::vector<std::u16string> rows;
        bool nested = false;
        bool endLine = false;
    };
    const std::vector<Document> documents = {
        {"block comment",
         {u"int a; /* open", u"still ; \"no string", u"end */ b = \"str", u"ing\" c;", u"d"}},
        {"strings", {u"s = \"a\\\"b", u"c\\\\\" t", u"u = 'x' \"", u"\" // c \"", u"e"}},
        {"nested", {u"/* a /* b */", u"c */ d /* e", u"*/", u"f"}, true},
        {"end with the line", {u"/* a", u"b */ c \"d", u"e"}, false, true},
        {"line comments", {u"a // b /* c", u"d", u"e /* f // g", u"*/ h"}},
    };
    for (const Document& d : documents) {
        set.FAllowNestedComments = d.nested;
        set.FCommentEndA_Line = d.endLine;
        TQXMemoStrings* lines = memo->Lines();
        memo->SetLetRefresh(false);
        lines->Clear();
        for (const std::u16string& row : d.rows)
            lines->Add(row);
        memo->SetLetRefresh(true);
        TStyle state = zelvo::StyleRef::Cleared();
        for (int row = 0; row < static_cast<int>(d.rows.size()); ++row) {
            const TStyle painted = Tokenized(row, state, &set);
            TStyle scanned = state;
            memo->GetUpLineStyle(row, 0, -1, scanned, false);
            const TStyleProperties& p = painted.Properties;
            const TStyleProperties& s = scanned.Properties;
            const std::string where = std::string(d.name) + ", row " + std::to_string(row);
            // A line comment is the painter's comment too; it ends with the row.
            if (!p.GetValue(TStyleProperties::InLineComment)) {
                EXPECT_EQ(p.GetValue(TStyleProperties::InComment), s.GetValue(TStyleProperties::InComment))
                    << where;
            }
            EXPECT_EQ(p.CommentStyle, s.CommentStyle) << where;
            EXPECT_EQ(p.NestedCommentIndex, s.NestedCommentIndex) << where;
            EXPECT_EQ(p.BracketId, s.BracketId) << where;
            state = scanned;
        }
    }
}

} // namespace
