// The read-only queries around a position: the character and its code at the caret, the
// words and tokens with their different edges, visual columns and character offsets.
#include "MarkedMemo.h"

#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"
#include "syntax/RegEx16.h"
#include "textbuf/QXMemoStrings.h"

#include "CSyntax.h"
#include "FoldScanMemo.h"
#include "HtmlLanguages.h"
#include "AsciiText.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using zelvo::test::Ascii;

class WordQueriesTest : public MarkedMemo {
protected:
    // A definition the program ships, loaded as the window loads it.
    void LoadShipped(const char* file, std::u16string_view name)
    {
        // The path is widened one char at a time, which is right only for plain ASCII, so the data
        // folder's path has to be that.
        const std::string path = std::string(ZELVO_PROGRAM_DATA) + "/Syntax/" + file;
        TQXSyntax loader;
        loader.LoadStyleFromFile(memo.get(), std::u16string(path.begin(), path.end()), name, 1, u"");
    }
    // The host's regular-expression events, answered as the window answers them: 1-based
    // start and found offset.
    void ConnectRegEx()
    {
        // The subject is copied because the match event comes as a separate call later and gets
        // only the pattern and a start index. A new subject replaces the old one.
        memo->Events().OnRegExSubject = [this](const char16_t* buf, int len) {
            subject.assign(buf, static_cast<std::size_t>(len));
        };
        memo->Events().OnRegExMatch = [this](const std::u16string& pattern, int index, std::u16string& found,
                                             int& pos) {
            found.clear();
            pos = -1;
            zelvo::RegEx16 re(pattern, {});
            std::size_t start = 0, length = 0;
            // The index comes in 1-based and RegEx16 counts from 0, hence the minus one here and
            // the plus one on the way back: a match at offset 4 is reported as 5. Without a match
            // the empty string and -1 set above stand.
            if (re.Match(subject, static_cast<std::size_t>(index - 1), start, length) ==
                zelvo::RegEx16::Result::Match) {
                pos = static_cast<int>(start) + 1;
                found = subject.substr(start, length);
            }
        };
    }
    std::u16string subject;
};

// Real characters come back as their code point, so a surrogate pair is one value, 0x1F600, while
// a lone half is returned as it is. Negative values tell what follows the row instead: -13 for CR,
// -10 for LF, -20 for both together, and -1 when there is nothing to report. A row without either
// flag counts as CR LF, even at a soft break.
TEST_F(WordQueriesTest, CharValueAtCursorReportsTheCharOrTheBreakAfterTheRow)
{
    enum Break { kDefault, kCR, kLF, kCRLF, kNone };
    struct Case {
        const char* name;
        std::u16string picture;
        Break breakOfRow1; // the break stored on row 1, which ends row 0
        std::vector<int> continuations;
        int value;
    };
    const std::vector<Case> cases = {
        {"the char at the caret", u"ab|c\nd", kDefault, {}, u'c'},
        {"the first char", u"|\u00e9\nd", kDefault, {}, 0xe9},
        {"a char beyond the basic plane", u"a|\U0001F600b\nd", kDefault, {}, 0x1F600},
        {"a lone first unit at the row's end", u"a|\xD83D\nd", kDefault, {}, 0xD83D},
        {"a lone second unit",
         u"a|\xDE00"
         u"b\nd",
         kDefault,
         {},
         0xDE00},
        {"a row ended by CR LF", u"abc|\nd", kCRLF, {}, -20},
        {"a row ended by CR alone", u"abc|\nd", kCR, {}, -13},
        {"a row ended by LF alone", u"abc|\nd", kLF, {}, -10},
        {"neither flag: CR LF", u"abc|\nd", kNone, {}, -20},
        {"a soft break", u"abc|\nd", kNone, {1}, -20},
        {"the end of the last row", u"ab\ncd|", kDefault, {}, -1},
        {"an empty text", u"|", kDefault, {}, -1},
    };
    for (const Case& c : cases) {
        LoadWrapped(c.picture, c.continuations);
        // kDefault keeps the break that loading stored. Every other value writes both flags, so
        // that kNone really clears them and kCR does not keep an old LF.
        if (c.breakOfRow1 != kDefault) {
            TAttribute* a = memo->GetLineAttributes(1);
            ASSERT_NE(a, nullptr) << c.name;
            a->SetLinefeedCR(c.breakOfRow1 == kCR || c.breakOfRow1 == kCRLF);
            a->SetLinefeedLF(c.breakOfRow1 == kLF || c.breakOfRow1 == kCRLF);
        }
        EXPECT_EQ(memo->CharValueAtCursor(), c.value) << c.name;
    }
    Load(u"ab");
    memo->SetTextCursorValues(-1, 0);
    EXPECT_EQ(memo->CharValueAtCursor(), -1) << "a negative column";
}

// CharAtCursor looks to the left of the caret, whereas CharValueAtCursor looks to the right: with
// the caret between b and c, the first gives b and the second c. Where there is no character the
// answer is a zero character, not an error.
TEST_F(WordQueriesTest, CharsAtAndBeforeTheCaret)
{
    Load(u"ab|c");
    EXPECT_EQ(memo->CharAtCursor(), u'b') << "the char left of the caret";
    EXPECT_EQ(memo->CharAtPosX(3), u'c') << "1-based position";
    EXPECT_EQ(memo->CharAtPosX(4), u'\0') << "past the row";
    Load(u"|abc");
    EXPECT_EQ(memo->CharAtCursor(), u'\0') << "nothing left of column 0";
}

// The position is 1-based: in "x foo.bar y" the word starts at column 2 and is reported as 3.
// Between blanks the word is empty although a position is still set, and the select flag then
// selects nothing. With sync edit on, the dot ends the word too, so bar is found at 7.
TEST_F(WordQueriesTest, WordAtCursorIsBoundedByWhiteSpaceOnly)
{
    struct Case {
        const char* name;
        std::u16string before;
        bool syncEdit, select;
        std::u16string word;
        int pos; // 1-based start of the word; 0: not set
        std::u16string after;
    };
    const std::vector<Case> cases = {
        {"a dot is part of the word", u"x foo.b|ar y", false, false, u"foo.bar", 3, u"x foo.b|ar y"},
        {"and it is selected", u"x foo.b|ar y", false, true, u"foo.bar", 3, u"x [foo.bar|] y"},
        {"caret at the word's end", u"foo|  bar", false, false, u"foo", 1, u"foo|  bar"},
        {"caret at the word's start", u"foo  |bar", false, false, u"bar", 6, u"foo  |bar"},
        {"a TAB bounds it", u"a\tb|c\td", false, false, u"bc", 3, u"a\tb|c\td"},
        {"between blanks: nothing", u"a | b", false, true, u"", 3, u"a | b"},
        {"sync edit: the fixed delimiters", u"x foo.b|ar y", true, false, u"bar", 7, u"x foo.b|ar y"},
        {"past the row's end: nothing", u"ab", false, false, u"", 0, u"ab|"},
    };
    for (const Case& c : cases) {
        Load(c.before);
        // The picture has no caret mark here, and the caret is put at column 5 of a two-character
        // row by hand.
        if (c.name == std::string("past the row's end: nothing"))
            memo->SetTextCursorValues(5, 0);
        memo->SetSyncEdit(c.syncEdit);
        // Starting from 0 lets the last case show that the call leaves the position unset.
        int pos = 0;
        EXPECT_EQ(memo->WordAtCursorPos(pos, c.select), c.word) << c.name;
        EXPECT_EQ(pos, c.pos) << c.name;
        EXPECT_EQ(Picture(), c.after) << c.name;
        // The memo serves all cases, so the mode is switched off again before the next picture is
        // loaded.
        memo->SetSyncEdit(false);
    }
}

// The two queries also differ in which side of the caret they accept. Right after foo, with the
// dot to the right, the token is empty, while the word still reaches across the dot and gives
// foo.bar.
TEST_F(WordQueriesTest, TokenAtCursorStopsAtWordDelimitersWhereWordAtCursorDoesNot)
{
    struct Case {
        std::u16string picture;
        std::u16string token, word;
    };
    const std::vector<Case> cases = {
        {u"x fo|o.bar y", u"foo", u"foo.bar"},
        {u"x foo.b|ar y", u"bar", u"foo.bar"},
        {u"x foo|.bar y", u"", u"foo.bar"}, // on the dot: callers retry one column left
        {u"x| foo", u"", u"x"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Load(cases[i].picture);
        EXPECT_EQ(memo->TokenAtCursor(), cases[i].token) << "case " << i;
        EXPECT_EQ(memo->WordAtCursor(false), cases[i].word) << "case " << i;
    }
}

// A column directly behind a word still belongs to it: column 2 of "ab cd" is the blank and gives
// ab, and column 5, the row's end, gives cd. One column further, or a row above or below the text,
// gives an empty string.
TEST_F(WordQueriesTest, WordAtAPosition)
{
    Load(u"ab cd\n\tef");
    struct Case {
        int x, y;
        std::u16string word;
    };
    const std::vector<Case> cases = {
        {0, 0, u"ab"}, {1, 0, u"ab"}, {2, 0, u"ab"}, {4, 0, u"cd"}, {5, 0, u"cd"},
        {6, 0, u""},   {1, 1, u"ef"}, {0, 2, u""},   {0, -1, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memo->WordAtXY(c.x, c.y), c.word) << c.x << "," << c.y;
}

// In HTML the angle brackets end the word as well, so hello loses the tags around it. Round
// brackets and dots end it in neither mode, which is why foo.bar(1) stays whole.
TEST_F(WordQueriesTest, FullWordAtCursorIsBoundedBySpaceAndTabAndTagBracketsInHtml)
{
    // Each picture read as plain text and as an HTML document.
    struct Case {
        std::u16string picture, plain, html;
    };
    const std::vector<Case> cases = {
        {u"x <p>he|llo</p> y", u"<p>hello</p>", u"hello"},
        {u"<a>|b", u"<a>b", u"b"},
        {u"a\tfoo.b|ar(1)", u"foo.bar(1)", u"foo.bar(1)"},
        {u"a | b", u"", u""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Load(cases[i].picture);
        memo->SetIsHtml(false);
        EXPECT_EQ(memo->FullWordAtCursor(), cases[i].plain) << "plain, case " << i;
        memo->SetIsHtml(true);
        EXPECT_EQ(memo->FullWordAtCursor(), cases[i].html) << "HTML, case " << i;
    }
    memo->SetIsHtml(false);
    Load(u"ab\ncd");
    // Row 5 does not exist. The query moves the caret itself to the last row, as the check of
    // FCurY shows, so it is not free of side effects.
    memo->SetTextCursorValues(1, 5);
    EXPECT_EQ(memo->FullWordAtCursor(), u"cd") << "a caret row past the text is clamped first";
    EXPECT_EQ(memo->CaretState().FCurY, 1);
}

// With a tab size of 4 the TAB at column 1 reaches to visual column 4, so b starts at 4 and column
// 3 behind it becomes 5. Columns outside the row have no TAB to expand: -2 stays -2, and 10 in the
// empty second row stays 10.
TEST_F(WordQueriesTest, FromRealCursorPosExpandsTabsInsideTheRowOnly)
{
    Load(u"a\tb\n");
    memo->SetTabSize(4);
    struct Case {
        int row, x, visual;
    };
    const std::vector<Case> cases = {{0, 3, 5}, {0, 2, 4}, {0, 0, 0}, {0, -2, -2}, {1, 10, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(memo->FromRealCursorPos(c.row, c.x), c.visual) << c.row << "," << c.x;
}

// For the start of row 2 the sum is 3 + 2 + 4 + 2 = 11. If row 1 continues row 0, their break adds
// nothing and it is 9. Counting from row 1 leaves out abc and its break, which gives 6. Column 9
// is cut to the one character of the last row, hence 12.
TEST_F(WordQueriesTest, TextOffsetCountsTwoPerLineBreakAndNothingPerSoftBreak)
{
    struct Case {
        const char* name;
        std::vector<int> continuations;
        int x, y, fromRow, offset;
    };
    const std::vector<Case> cases = {
        {"real breaks", {}, 0, 2, 0, 11},       {"row 1 continues row 0", {1}, 0, 2, 0, 9},
        {"into the last row", {}, 1, 2, 0, 12}, {"the column is limited to the row", {}, 9, 2, 0, 12},
        {"counted from row 1", {}, 0, 2, 1, 6},
    };
    for (const Case& c : cases) {
        LoadWrapped(u"abc\ndefg\nh", c.continuations);
        int offset = -1;
        memo->TextOffset(c.x, c.y, offset, c.fromRow);
        EXPECT_EQ(offset, c.offset) << c.name;
    }
}

// The token runs leftwards from the column and never takes in what stands right of it: column 2 of
// foo.bar gives fo. A column behind the row's end gives an empty token instead of being moved
// back, unlike a caret row past the text in other queries.
TEST_F(WordQueriesTest, TokenAtLeftOfXYEndsAtTheColumn)
{
    struct Case {
        const char* name;
        std::u16string row;
        int x, y;
        bool checkLeftPoint, wordComplete;
        std::u16string allow, token;
    };
    const std::vector<Case> cases = {
        {"up to a word delimiter", u"foo.bar", 7, 0, false, false, u"", u"bar"},
        {"inside the row", u"foo.bar", 2, 0, false, false, u"", u"fo"},
        {"allowed delimiters are part of it", u"foo.bar", 7, 0, false, false, u".", u"foo.bar"},
        {"right after a delimiter: empty", u"foo.", 4, 0, false, false, u"", u""},
        {"past the row's end", u"foo", 4, 0, false, false, u"", u""},
        {"a row outside the text", u"foo", 1, 1, false, false, u"", u""},
        {"from the dot point", u"foo.bar", 7, 0, true, false, u"", u"bar"},
        {"without a style set: the fixed symbols", u"a-b(c", 5, 0, false, true, u"", u"c"},
        {"a delimiter outside them goes on", u"x a-b", 5, 0, false, true, u"", u"a-b"},
    };
    for (const Case& c : cases) {
        Load(c.row);
        // Column 4 is where bar starts, so the dot-point case yields bar; the cases that do not
        // set checkLeftPoint are unaffected by it.
        memo->SetDotPoint({4, 0});
        EXPECT_EQ(memo->TokenAtLeftOfXY(c.x, c.y, c.checkLeftPoint, c.wordComplete, c.allow), c.token)
            << c.name;
    }
    Load(u"foo.bar");
    memo->SetDotPoint({5, 0});
    EXPECT_EQ(memo->TokenAtLeftOfXY(7, 0, true, false, u""), u"ar") << "the dot point's own column is in";

    // With a syntax, word completion ends the token only at the syntax's symbols and blanks.
    auto set = std::make_unique<TQXCustomMemoStyles>();
    // Only the round bracket is made a symbol. The dot is therefore no end in word completion, and
    // c.d and a.b come back whole on either side of the bracket; without completion the dot splits
    // them again.
    set->FSymbols.push_back(u'(');
    // AdoptStyles takes over the unique_ptr, so set is empty from here on and must not be used any
    // more.
    memo->SetSyntaxStyles(memo->AdoptStyles(std::move(set)));
    Load(u"x a.b(c.d");
    EXPECT_EQ(memo->TokenAtLeftOfXY(9, 0, false, true, u""), u"c.d");
    EXPECT_EQ(memo->TokenAtLeftOfXY(5, 0, false, true, u""), u"a.b");
    EXPECT_EQ(memo->TokenAtLeftOfXY(9, 0, false, false, u""), u"d") << "without word completion";
}

// The offsets follow the same count as TextOffset: row 1 starts at 5, after three characters and a
// break of two, and row 2 at 11. The table holds only positions on a character or at a row's end,
// none in the middle of a break such as 4.
TEST_F(WordQueriesTest, TextFromPosAndPosFromTextAreInverse)
{
    LoadWrapped(u"abc\ndefg\nh", {});
    struct Case {
        int x, y, offset;
    };
    const std::vector<Case> cases = {{0, 0, 0}, {3, 0, 3}, {0, 1, 5}, {2, 1, 7}, {0, 2, 11}, {1, 2, 12}};
    for (const Case& c : cases) {
        int offset = -1;
        memo->TextFromPos(c.x, c.y, offset);
        EXPECT_EQ(offset, c.offset) << c.x << "," << c.y;
        int x = -1, y = -1;
        memo->PosFromText(c.offset, x, y);
        EXPECT_EQ(x, c.x) << c.offset;
        EXPECT_EQ(y, c.y) << c.offset;
    }
}

// It makes no difference at which end of the selection the caret stands. In the three-row picture
// the selection runs from column 1 of row 0 to column 1 of row 2. Row 1 is covered completely, yet
// its column 3 is outside, because the row has only two characters.
TEST_F(WordQueriesTest, IsPosInSelectionIncludesBothEnds)
{
    struct Case {
        std::u16string picture;
        int x, row;
        bool inside;
    };
    const std::vector<Case> cases = {
        {u"a[bc|]d", 3, 0, true},         {u"a[bc|]d", 1, 0, true},        {u"a[bc|]d", 0, 0, false},
        {u"a[bc|]d", 4, 0, false},        {u"a|[bc]d", 3, 0, true},        {u"abcd|", 2, 0, false},
        {u"a[b\ncd\ne|]f", 0, 1, true},   {u"a[b\ncd\ne|]f", 2, 1, true},  {u"a[b\ncd\ne|]f", 1, 2, true},
        {u"a[b\ncd\ne|]f", 2, 2, false},  {u"a[b\ncd\ne|]f", 0, 0, false}, {u"a[b\ncd\ne|]f", 3, 1, false},
        {u"a[b\ncd\ne|]f", 0, -1, false},
    };
    for (const Case& c : cases) {
        Load(c.picture);
        EXPECT_EQ(memo->IsPosInSelection(c.x, c.row), c.inside)
            << std::string(c.picture.begin(), c.picture.end()) << " at " << c.x << "," << c.row;
    }
}

// The syntax name picks the rule and is matched in any case. The css and less rows give the
// property up to its colon when there is one. In C the contents of round and square brackets are
// dropped, so foo(a).ba becomes foo().ba, but an unclosed bracket ends the word: "if (a.b" gives
// a.b. In Html a typed ampersand is returned, while plain letters give nothing. The backslashes in
// the pictures make square brackets text rather than selection marks.
TEST_F(WordQueriesTest, CompletionFilterWordLeftOfTheCaretBySyntax)
{
    struct Case {
        std::u16string_view syntax;
        std::u16string picture, word;
    };
    const std::vector<Case> cases = {
        {u"css", u"  color: re|", u"color:"},
        {u"css", u"a; co|", u" co"},
        {u"CSS", u"  color: re|", u"color:"},
        {u"less", u"p { margin: 1|", u"margin:"},
        {u"less", u"{ margin|", u""}, // no colon: the word ends at the brace
        {u"C", u"x = foo(a).ba|", u"foo().ba"},
        {u"C", u"x = a\\[i + 1\\].b|", u"a[].b"},
        {u"C", u"foo |", u"foo "},
        {u"C", u"if (a.b|", u"a.b"},
        {u"Html", u"a &|", u"&"},
        {u"Html", u"ab|", u""},
        {u"HTML", u"x &|", u"&"},
        {u"XML", u"<a>b|", u"b"},
        {u"C", u"|", u""},
    };
    for (const Case& c : cases) {
        Load(c.picture);
        EXPECT_EQ(memo->LeftAutoCompleteWordAtCursor(c.syntax), c.word)
            << Ascii(c.syntax) << " " << Ascii(c.picture);
    }
    Load(u"ab\ncd");
    memo->SetTextCursorValues(1, 5);
    EXPECT_EQ(memo->LeftAutoCompleteWordAtCursor(u"C"), u"c") << "the caret row is clamped first";
}

// With no flag set, a round bracket or an angle bracket ends the word, but a square bracket or an
// apostrophe does not. tokenBoundary makes those end it too, and noTokenCheck lets it run on
// through all brackets, though not through a no-break space. ignoreLeftSpace lets the word begin
// at a blank directly left of the caret, which otherwise gives an empty result.
TEST_F(WordQueriesTest, LeftWordStopsByItsFlags)
{
    struct Case {
        std::u16string picture;
        bool ignoreLeftSpace, noTokenCheck, tokenBoundary;
        std::u16string word;
    };
    const std::vector<Case> cases = {
        {u"foo |", true, false, false, u"foo "},     {u"foo |", false, false, false, u""},
        {u"a(b\\[c|", false, false, false, u"b[c"},  {u"a(b\\[c|", false, false, true, u"c"},
        {u"a(b\\[c|", false, true, false, u"a(b[c"}, {u"x>y'z|", false, false, false, u"y'z"},
        {u"x>y'z|", false, false, true, u"z"},       {u"a\u00A0bc|", false, true, false, u"bc"},
    };
    for (const Case& c : cases) {
        Load(c.picture);
        // The flags go in the opposite order from the table's columns: tokenBoundary is passed
        // first and ignoreLeftSpace last. All are bool, so a mix-up would compile.
        EXPECT_EQ(memo->LeftWordAtCursor(c.tokenBoundary, c.noTokenCheck, c.ignoreLeftSpace), c.word)
            << Ascii(c.picture);
    }
    Load(u"ab");
    // Row and column are treated differently: row 7 is moved to the only row and gives a, but
    // column 3 of a two-character row gives an empty word.
    EXPECT_EQ(memo->LeftWordAt(3, 0, false, false, false), u"") << "past the row";
    EXPECT_EQ(memo->LeftWordAt(1, 7, false, false, false), u"a") << "the row is clamped";
}

// What counts is the character right of the caret. If it belongs to a word, the letters on the
// left are included too, so a caret after the f still gives foo; at the end of foo the result is
// empty.
TEST_F(WordQueriesTest, IdentifierAtCursorTakesTheWordRightOfTheCaret)
{
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u"foo|;", u""},       {u"|foo;", u"foo"},   {u"f|oo;", u"foo"}, {u"a_b1| ", u""},
        {u"x |a_b1", u"a_b1"}, {u"x = |y--;", u"y"}, // the matching word of C code: a minus sign ends it
    };
    for (const auto& [picture, word] : cases) {
        Load(picture);
        EXPECT_EQ(memo->IdentifierAtCursor(), word) << Ascii(picture);
    }
}

// The end is the column behind the token's last character, and the bracket is the one found there.
// A hyphen and an underscore are part of the token, so b-c_d ends at 6. A dot ends it without
// being reported, and a bracket directly at the caret gives an empty token with end 0.
TEST_F(WordQueriesTest, TokenEndRightOfTheCaret)
{
    struct Case {
        std::u16string picture;
        int end;
        char16_t bracket;
    };
    const std::vector<Case> cases = {
        {u"ab|cd(", 4, u'('}, {u"abc|", 3, 0}, {u"a|b-c_d\\[", 6, u'['}, {u"a|b.c", 2, 0}, {u"|{", 0, u'{'},
    };
    for (const Case& c : cases) {
        Load(c.picture);
        // The question mark is no expected value, so a call that forgot to write 0 for "no
        // bracket" would fail.
        char16_t bracket = u'?';
        EXPECT_EQ(memo->GetTokenEndRightOfCaret(bracket), c.end) << Ascii(c.picture);
        EXPECT_EQ(bracket, c.bracket) << Ascii(c.picture);
    }
}

// The scan goes left from the caret and keeps blanks inside paired square, curly or round
// brackets. An unmatched opening bracket limits the abbreviation, as in "x (ul", whereas an
// unmatched closing one right at the caret leaves nothing. A tag before it is cut off, even if a
// quoted attribute value contains a closing angle bracket.
TEST_F(WordQueriesTest, AbbreviationBeforeTheCaret)
{
    ConnectRegEx();
    struct Case {
        std::u16string picture, abbreviation;
    };
    const std::vector<Case> cases = {
        {u"div>ul>li*3|", u"div>ul>li*3"},
        {u"<p>ul>li|", u"ul>li"},
        {u"a\\[title=x y\\]|", u"a[title=x y]"},
        {u"  (ul>li)*2|", u"(ul>li)*2"},
        {u"x (ul|", u"ul"},
        {u"p{a b}|", u"p{a b}"},
        {u"a\\]|", u""},
        {u"say ,ul|", u"ul"},
        {u"<a href=\"x>y\">ul|", u"ul"},
    };
    for (const Case& c : cases) {
        Load(c.picture);
        EXPECT_EQ(memo->ExtractAbbreviationAtCursor(false), c.abbreviation) << Ascii(c.picture);
    }
    // Passing true also selects what was found; the cases above pass false.
    Load(u"x div>p|");
    EXPECT_EQ(memo->ExtractAbbreviationAtCursor(true), u"div>p");
    EXPECT_EQ(Picture(), u"x [div>p|]") << "selected with the caret at its end";
}

// The expression grows leftwards through dots and calls, each call being reduced to its empty
// brackets. xstart is a column of the row itself, not of the shortened code: in the second case
// obj starts at 4. When nothing is found it equals the column asked for, 3 for abc.
TEST_F(WordQueriesTest, ExpressionAtAPositionDropsTheContentsOfItsCalls)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    struct Case {
        std::u16string row;
        int cx;
        std::u16string code;
        int xstart;
    };
    const std::vector<Case> cases = {
        {u"obj.items(1, 2).length", 18, u"obj.items().length", 0},
        {u"x = obj.items(1, 2).length;", 22, u"obj.items().length", 4},
        {u"a.b(c)", 2, u"a.b", 0},
        {u"a.b(c)", 0, u"a", 0}, // a dot ends it on the right
        {u"f(a)(b).c", 8, u"f()().c", 0},
        {u"if (x.y) {", 6, u"x.y)", 4}, // a closing bracket does not end it on the right
        {u"abc", 3, u"", 3},
    };
    for (const Case& c : cases) {
        Load(c.row);
        int xstart = -1;
        EXPECT_EQ(memo->CodeAtPosXY(c.cx, 0, xstart), c.code) << Ascii(c.row);
        EXPECT_EQ(xstart, c.xstart) << Ascii(c.row);
    }
}

// The property keeps its colon and the blanks in front of it, so callers have to trim it. The
// value is just the last piece before the caret, 2 rather than 1px 2. Without a colon the property
// is empty and the typed letters count as the value. In HTML a quote cuts the value, in plain text
// it does not.
TEST_F(WordQueriesTest, CssPropertyAndValueAtTheCaret)
{
    struct Case {
        std::u16string picture;
        bool html;
        std::u16string property, value;
    };
    const std::vector<Case> cases = {
        {u"  color: re|", false, u"  color:", u"re"},
        {u"a { margin: 1px 2|", false, u" margin:", u"2"},
        {u"  col|", false, u"", u"col"},
        {u"p { x:1; --my-var: a|", false, u" --my-var:", u"a"},
        {u"<p style=\"col|", true, u"", u"col"},
        {u"<p style=\"col|", false, u"", u"style=\"col"},
    };
    for (const Case& c : cases) {
        Load(c.picture);
        memo->SetIsHtml(c.html);
        std::u16string property = u"?", value = u"?";
        memo->GetCSSPropertyAtCursor(property, value);
        EXPECT_EQ(property, c.property) << Ascii(c.picture);
        EXPECT_EQ(value, c.value) << Ascii(c.picture);
    }
    memo->SetIsHtml(false);
}

// The first character decides how a quoted token ends: after a quote it runs to the matching one,
// or to the end of the text if that is absent, and otherwise to the first blank. The Emmet word
// consists of letters, accented ones included, so a digit before the caret leaves it empty.
// FindBeginOfToken answers with a 0-based column.
TEST_F(WordQueriesTest, QuotedTokenAndLettersLeftOfTheCaret)
{
    EXPECT_EQ(TQXCustomMemo::ExtractQuotedToken(u"\"a b\" c"), u"\"a b\"");
    EXPECT_EQ(TQXCustomMemo::ExtractQuotedToken(u"'a b"), u"'a b");
    EXPECT_EQ(TQXCustomMemo::ExtractQuotedToken(u"ab cd"), u"ab");
    EXPECT_EQ(TQXCustomMemo::ExtractQuotedToken(u""), u"");
    Load(u"x1 d\u00e9f|");
    EXPECT_EQ(memo->GetEmmetWordLeftOfCaret(), u"d\u00e9f");
    Load(u"x1|");
    EXPECT_EQ(memo->GetEmmetWordLeftOfCaret(), u"");
    Load(u"a.bc|");
    EXPECT_EQ(memo->FindBeginOfToken(), 2);
}

// The verdict is 0 for code, 1 for a comment and 2 for a string. Text in single quotes counts as 0
// here. Column 6 of the first row takes in the opening quote and the a, so the scan stops inside
// the string.
TEST_F(WordQueriesTest, CommentOrStringAtAColumn)
{
    LoadShipped("JavaScript.syx", u"JavaScript");
    memo->FontChanged();
    struct Case {
        const char* name;
        std::u16string row;
        int col; // 1-based: the first col characters are scanned
        int verdict;
    };
    const std::vector<Case> cases = {
        {"in a String quote", u"a = \"abc\";", 6, 2},
        {"in a Char quote", u"a = 'abc';", 6, 0},
        {"in a String2 quote", u"a = `abc`;", 6, 2},
        {"in a line comment", u"a; // abc", 7, 1},
        {"plain code", u"a = b;", 3, 0},
        {"after the string", u"a = \"b\" + c;", 10, 0},
    };
    for (const Case& c : cases) {
        Load(c.row);
        EXPECT_EQ(memo->IsInCommentOrStringAt(0, c.col), c.verdict) << c.name;
    }
}

// The class is the name in front of the first dot or double colon, read from the text alone, so
// the std of a return type is taken as well. A dot inside the parameter list does not count.
// ExtractClassName handles both "TFoo = class" and "class Bar", and returns a row without the word
// class unchanged, blanks included.
TEST_F(WordQueriesTest, ClassOfAMethodFromItsRow)
{
    struct Case {
        std::u16string row, klass;
    };
    const std::vector<Case> cases = {
        {u"procedure TFoo.Bar(x: Integer);", u"TFoo"},
        {u"int Foo::bar()", u"Foo"},
        {u"static std::vector<int> f()", u"std"},
        {u"function f(a.b)", u""},
    };
    for (const Case& c : cases) {
        Load(c.row);
        EXPECT_EQ(memo->FindMethodClass(0), c.klass) << Ascii(c.row);
    }
    EXPECT_EQ(TQXCustomMemo::ExtractClassName(u"  TFoo = class(TObject)"), u"TFoo");
    EXPECT_EQ(TQXCustomMemo::ExtractClassName(u"export class Bar extends Baz {"), u"Bar");
    EXPECT_EQ(TQXCustomMemo::ExtractClassName(u" struct S "), u" struct S ");
}

// The extension is compared in any case, so Logo.PNG is an image. The path is filled in for any
// text between two quotes, even if the answer is false, as for a.html; with the closing quote
// absent or the column past the row it is emptied.
TEST_F(WordQueriesTest, ImagePathBetweenQuotes)
{
    struct Case {
        std::u16string row;
        int x;
        bool image;
        std::u16string path;
    };
    const std::vector<Case> cases = {
        {u"<img src=\"img/Logo.PNG\">", 14, true, u"img/Logo.PNG"},
        {u"<img src='a.jpeg'>", 10, true, u"a.jpeg"},
        {u"<a href=\"a.html\">", 11, false, u"a.html"},
        {u"<img src=\"a.gif", 12, false, u""},
        {u"\"x.ico\"", 99, false, u""},
    };
    for (const Case& c : cases) {
        Load(c.row);
        std::u16string path = u"?";
        EXPECT_EQ(memo->GetImagePathAt(c.x, 0, path), c.image) << Ascii(c.row);
        EXPECT_EQ(path, c.path) << Ascii(c.row);
    }
    // The call needs a string it can write to, and dereferencing the temporary pointer supplies
    // one that lives until the statement ends.
    EXPECT_FALSE(memo->GetImagePathAt(0, 3, *std::make_unique<std::u16string>())) << "a row outside the text";
}

TEST_F(WordQueriesTest, TagsAndBlocksAtAPositionOfAPage)
{
    zelvo::test::HtmlLanguagesFolder pages;
    pages.Load(*memo);
    Load(u"<a href=\"x\">text</a> <p style=\"color: red\">");
    struct Case {
        const char* name;
        int x;
        bool insideTag, tagOrBlock;
    };
    // The two queries are not the same test with different limits. At column 1 only IsInsideTagAt
    // is true, at column 9 in the href value only IsInTagOrBlock is, and in the style value both
    // are.
    const std::vector<Case> cases = {
        {"right after the tag's start", 1, true, false}, // the lexer is in the tag from its name on
        {"after the tag's name", 2, true, true},
        {"in an attribute value", 9, false, true},
        {"in the text", 14, false, false},
        {"right after a closing tag's start", 18, true, false},
        {"in a style attribute's value", 35, true, true},
        {"after the last tag", 43, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memo->IsInsideTagAt(c.x, 0), c.insideTag) << c.name;
        EXPECT_EQ(memo->IsInTagOrBlock(c.x, 0, true), c.tagOrBlock) << c.name;
    }
    EXPECT_FALSE(memo->IsJSON());
    // Loading another syntax into the same memo turns IsJSON on, and with the HTML mode off the
    // same text no longer has any tags to be inside.
    LoadShipped("JSON.syx", u"JSON");
    memo->SetIsHtml(false); // as the window does for a syntax without tags
    EXPECT_TRUE(memo->IsJSON());
    EXPECT_FALSE(memo->IsInsideTagAt(1, 0)) << "no page";
}

// The code-explorer kinds come from the fold scan, handed over into the rows as the window's
// hand-over does.
class CodeRowsTest : public ::testing::Test {
protected:
    CodeRowsTest() : memo(std::make_unique<zelvo::test::FoldScanMemo>(host))
    {
        TQXCustomMemo::SetDataFolder(u"");
        memo->FontChanged();
        zelvo::test::SetCLexicalRules(set);
    }
    // set is declared after memo and would be destroyed first, while the memo's options still
    // point at it. Releasing the memo here keeps the order right.
    ~CodeRowsTest() override { memo.reset(); }
    // Loads the rows and scans them with a single fold rule, a region between curly brackets,
    // whose kind and optional id the test chooses. Rules from an earlier call are dropped first,
    // so a second Scan in the same test does not mix two kinds. Both the memo's own and the
    // thread's styles point at the same set.
    void Scan(TCEListItemType kind, const std::vector<std::u16string>& rows, std::u16string id = u"")
    {
        auto node = std::make_unique<TNodes>();
        node->wId = std::move(id);
        node->wStart = u"{";
        node->wEnd = u"}";
        node->list_Item = kind;
        node->level = nltRegion;
        set.FNodes.clear();
        set.FNodes.push_back(std::move(node));
        memo->Options().FStyles = &set;
        memo->Options().FStylesThread = &set;
        memo->LoadScanned(rows);
    }
    zelvo::HeadlessControlHost host;
    std::unique_ptr<zelvo::test::FoldScanMemo> memo;
    TQXCustomMemoStyles set;
};

TEST_F(CodeRowsTest, MethodStartLineIsTheNearestHeadAbove)
{
    const std::vector<std::u16string> rows = {u"int a;",   u"void run(int n)", u"{", u"    a = n;",
                                              u"    a++;", u"    b();",        u"}"};
    Scan(ceMethod, rows);
    // The bracket stands in row 2, but the kind is stored on row 1, where the method's header is.
    // The checks below depend on this, so the test stops here if it does not hold.
    ASSERT_EQ(memo->Lines()->ReadLineAttribute(1).ceListItem, ceMethod);
    EXPECT_EQ(memo->FindMethodStartLine(1 + 3), 1) << "three rows below the head";
    EXPECT_EQ(memo->FindMethodStartLine(1), -1) << "the head's own row is not looked at";
    EXPECT_EQ(memo->FindMethodStartLine(0), -1);
    Scan(ceFunction, rows);
    EXPECT_EQ(memo->FindMethodStartLine(4), -1) << "a plain function is no such head";
}

// The draw row names no class itself, so the search goes up to the row marked as a class and takes
// the name from there. With the same text but kind ceUnknown the result is empty, which shows that
// the mark from the scan decides and not the word class in the row.
TEST_F(CodeRowsTest, MethodClassFromTheClassRowAbove)
{
    const std::vector<std::u16string> rows = {u"class Shape {", u"    void draw()", u"}"};
    Scan(ceClass, rows, u"class");
    ASSERT_EQ(memo->Lines()->ReadLineAttribute(0).ceListItem, ceClass);
    EXPECT_EQ(memo->FindMethodClass(1), u"Shape");
    Scan(ceUnknown, rows, u"class");
    EXPECT_EQ(memo->FindMethodClass(1), u"") << "no class row";
}

} // namespace
