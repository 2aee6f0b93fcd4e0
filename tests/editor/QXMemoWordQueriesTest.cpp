// The read-only queries around a position: the character and its code at the caret, the
// words and tokens with their different edges, visual columns and character offsets.
#include "MarkedMemo.h"

#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class WordQueriesTest : public MarkedMemo {};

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

TEST_F(WordQueriesTest, CharsAtAndBeforeTheCaret)
{
    Load(u"ab|c");
    EXPECT_EQ(memo->CharAtCursor(), u'b') << "the char left of the caret";
    EXPECT_EQ(memo->CharAtPosX(3), u'c') << "1-based position";
    EXPECT_EQ(memo->CharAtPosX(4), u'\0') << "past the row";
    Load(u"|abc");
    EXPECT_EQ(memo->CharAtCursor(), u'\0') << "nothing left of column 0";
}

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
        if (c.name == std::string("past the row's end: nothing"))
            memo->SetTextCursorValues(5, 0);
        memo->SetSyncEdit(c.syncEdit);
        int pos = 0;
        EXPECT_EQ(memo->WordAtCursorPos(pos, c.select), c.word) << c.name;
        EXPECT_EQ(pos, c.pos) << c.name;
        EXPECT_EQ(Picture(), c.after) << c.name;
        memo->SetSyncEdit(false);
    }
}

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
    memo->SetTextCursorValues(1, 5);
    EXPECT_EQ(memo->FullWordAtCursor(), u"cd") << "a caret row past the text is clamped first";
    EXPECT_EQ(memo->CaretState().FCurY, 1);
}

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
        memo->SetDotPoint({4, 0});
        EXPECT_EQ(memo->TokenAtLeftOfXY(c.x, c.y, c.checkLeftPoint, c.wordComplete, c.allow), c.token)
            << c.name;
    }
    Load(u"foo.bar");
    memo->SetDotPoint({5, 0});
    EXPECT_EQ(memo->TokenAtLeftOfXY(7, 0, true, false, u""), u"ar") << "the dot point's own column is in";

    // With a syntax, word completion ends the token only at the syntax's symbols and blanks.
    auto set = std::make_unique<TQXCustomMemoStyles>();
    set->FSymbols.push_back(u'(');
    memo->SetSyntaxStyles(memo->AdoptStyles(std::move(set)));
    Load(u"x a.b(c.d");
    EXPECT_EQ(memo->TokenAtLeftOfXY(9, 0, false, true, u""), u"c.d");
    EXPECT_EQ(memo->TokenAtLeftOfXY(5, 0, false, true, u""), u"a.b");
    EXPECT_EQ(memo->TokenAtLeftOfXY(9, 0, false, false, u""), u"d") << "without word completion";
}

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

} // namespace
