#include "CSyntax.h"
#include "MemoEditFixture.h"

#include "syntax/BlockScan.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reaches the halt flag, which only the thread control writes: thread scans are abandoned
// while it is set, and a test control's thread is never started.
struct ThreadAccess : FoldRecordingMemo {
    static std::atomic<bool>& Halt(FoldRecordingMemo& memo)
    {
        MemoThreadState& state = memo;
        return state.FHaltBkThread;
    }
};

class RowScanTest : public EditTest {
protected:
    RowScanTest()
    {
        zelvo::test::SetCLexicalRules(set);
        memo->Options().FStyles = &set;
        memo->Options().FStylesThread = &set;
    }

    // Rows as they are: no caret or selection marks are read from them.
    void SetRows(const std::vector<std::u16string>& rows)
    {
        TQXMemoStrings& lines = *memo->Lines();
        memo->SetLetRefresh(false);
        lines.Clear();
        for (const auto& row : rows)
            lines.Add(row);
        memo->SetLetRefresh(true);
    }

    static TStyle Cleared()
    {
        TStyle s;
        TQXCustomMemo::ClearStyle(s, true);
        return s;
    }

    TStyle Full(int row, TStyle from)
    {
        memo->GetUpLineStyle(row, 0, -1, from, false);
        return from;
    }
    // The state after the first `stop` chars of the row (-1: all of them, kept as a prefix
    // scan keeps the line-scoped states).
    TStyle Prefix(int row, int stop, TStyle from)
    {
        memo->GetUpLineStyle(row, 1, stop, from, false);
        return from;
    }
    TStyle ThreadFull(int row, TStyle from)
    {
        ThreadAccess::Halt(*memo) = false;
        memo->GetUpLineStyleFromThread(row, 0, -1, from, false, false, true, false);
        ThreadAccess::Halt(*memo) = true;
        return from;
    }
    // Each row scanned whole from the state the row above left.
    TStyle FullRows(const std::vector<std::u16string>& rows)
    {
        SetRows(rows);
        TStyle s = Cleared();
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            s = Full(r, s);
        return s;
    }

    static bool Flag(const TStyle& s, int bit) { return s.Properties.GetValue(bit); }

    TQXCustomMemoStyles set;
};

TEST_F(RowScanTest, EmptyRowKeepsTheSurvivingStatesAndEndsTheLineScopedOnes)
{
    SetRows({u""});
    TStyle in = Cleared();
    in.Properties.SetValue(TStyleProperties::InComment, true);
    in.Properties.CommentStyle = 1;
    in.Properties.NestedCommentIndex = 2;
    in.Properties.Brace1Level = 3;
    in.Properties.Brace2Level = -1;
    in.Properties.SetValue(TStyleProperties::InLineComment, true);
    const TStyle out = Full(0, in);
    EXPECT_TRUE(Flag(out, TStyleProperties::InComment));
    EXPECT_EQ(1, out.Properties.CommentStyle);
    EXPECT_EQ(2, out.Properties.NestedCommentIndex);
    EXPECT_EQ(3, out.Properties.Brace1Level);
    EXPECT_EQ(-1, out.Properties.Brace2Level);
    EXPECT_FALSE(Flag(out, TStyleProperties::InLineComment));
}

// A string that runs to the end of its line does not outlive an empty row either; a plain
// open string does.
TEST_F(RowScanTest, EmptyRowEndsAStringToLineEndButNotAPlainOpenString)
{
    SetRows({u""});
    TStyle toLineEnd = Cleared();
    toLineEnd.Properties.BracketId = 1;
    toLineEnd.Properties.SetValue(TStyleProperties::StringToLineEnd, true);
    const TStyle a = Full(0, toLineEnd);
    EXPECT_EQ(-1, a.Properties.BracketId);
    EXPECT_FALSE(Flag(a, TStyleProperties::StringToLineEnd));

    TStyle open = Cleared();
    open.Properties.BracketId = 1;
    EXPECT_EQ(1, Full(0, open).Properties.BracketId);
}

TEST_F(RowScanTest, LineCommentHoldsOnAPrefixAndEndsWithTheRow)
{
    SetRows({u"x = 1; // done"});
    EXPECT_FALSE(Flag(Prefix(0, 7, Cleared()), TStyleProperties::InLineComment)) << "before the marker";
    EXPECT_FALSE(Flag(Prefix(0, 8, Cleared()), TStyleProperties::InLineComment)) << "half the marker";
    EXPECT_TRUE(Flag(Prefix(0, 9, Cleared()), TStyleProperties::InLineComment)) << "the marker scanned";
    EXPECT_TRUE(Flag(Prefix(0, 12, Cleared()), TStyleProperties::InLineComment));
    EXPECT_FALSE(Flag(Full(0, Cleared()), TStyleProperties::InLineComment))
        << "the next row is no continuation";
}

TEST_F(RowScanTest, LineCommentMarkerEndingTheRowIsSeen)
{
    SetRows({u"a //", u"a /"});
    EXPECT_TRUE(Flag(Prefix(0, -1, Cleared()), TStyleProperties::InLineComment));
    EXPECT_FALSE(Flag(Prefix(1, -1, Cleared()), TStyleProperties::InLineComment));
}

TEST_F(RowScanTest, StopZeroScansNothing)
{
    SetRows({u"/* a"});
    TStyle in = Cleared();
    in.Properties.SetValue(TStyleProperties::StringClosed, true);
    const TStyle out = Prefix(0, 0, in);
    EXPECT_FALSE(Flag(out, TStyleProperties::InComment));
    EXPECT_EQ(0, out.Properties.CommentStyle);
}

TEST_F(RowScanTest, OnlyLineCommentIfFirstChar)
{
    struct Case {
        int onlyFirst;
        std::u16string row;
        bool comment;
    };
    const Case cases[] = {
        {0, u"  # x", true},  {0, u"a # x", true}, {0, u"# x", true},         {1, u"  # x", true},
        {1, u"a # x", false}, {1, u"# x", true},   {1, u"\t\u00B7# x", true}, {2, u"  # x", false},
        {2, u"a # x", false}, {2, u"# x", true},
    };
    set.FLineCommentA = u"#";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.onlyFirst << " '" << Narrow(c.row) << "'");
        set.FOnlyLineCommentIfFirstChar = c.onlyFirst;
        SetRows({c.row});
        EXPECT_EQ(c.comment, Flag(Prefix(0, -1, Cleared()), TStyleProperties::InLineComment));
    }
}

// A set that lets a marker count only where a word begins: at the row's start, after a blank
// or after one of the characters it names. Elsewhere the marker is text, and a quote after it
// still opens a string.
TEST_F(RowScanTest, LineCommentOnlyAfterTheCharactersTheSetNames)
{
    struct Case {
        std::u16string row;
        bool comment;
        int bracket; // the kind of string open after the row, -1 none
    };
    const Case cases[] = {
        {u"# c \"x", true, -1},          {u"a # c \"x", true, -1},    {u"a\t# c \"x", true, -1},
        {u"a;# c \"x", true, -1},        {u"a|# c", true, -1},        {u"(# c)", true, -1},
        {u"a\u00B7# c", true, -1},       {u"echo a#b \"x", false, 1}, {u"n=$# \"x", false, 1},
        {u"${#x} \"x", false, 1},        {u"${x##*/} 'x", false, 0},  {u"${x#pre} \"x", false, 1},
        {u"[ $# -gt 0 ] # c", true, -1}, {u"x=1 #c \"x", true, -1},   {u"x=#a \"x", false, 1},
    };
    set.FLineCommentA = u"#";
    set.FLineCommentOnlyAfter = u";&|()<>";
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.row));
        SetRows({c.row});
        const TStyle s = Prefix(0, -1, Cleared());
        EXPECT_EQ(c.comment, Flag(s, TStyleProperties::InLineComment));
        EXPECT_EQ(c.bracket, s.Properties.BracketId);
    }
    // Without the option a marker counts anywhere.
    set.FLineCommentOnlyAfter.clear();
    SetRows({u"echo a#b \"x"});
    EXPECT_TRUE(Flag(Prefix(0, -1, Cleared()), TStyleProperties::InLineComment));
}

// The B list follows its own rule; a list of several markers tries each.
TEST_F(RowScanTest, SecondLineCommentListHasItsOwnFirstCharRule)
{
    set.FLineCommentA = u"";
    set.FLineCommentB = u"--|;";
    set.FOnlyLineCommentIfFirstCharB = 2;
    SetRows({u"; x", u"a ; x", u"-- x"});
    EXPECT_TRUE(Flag(Prefix(0, -1, Cleared()), TStyleProperties::InLineComment));
    EXPECT_FALSE(Flag(Prefix(1, -1, Cleared()), TStyleProperties::InLineComment));
    EXPECT_TRUE(Flag(Prefix(2, -1, Cleared()), TStyleProperties::InLineComment));
}

TEST_F(RowScanTest, BlockCommentSpansRows)
{
    SetRows({u"/* a", u"b */ c"});
    const TStyle first = Full(0, Cleared());
    EXPECT_TRUE(Flag(first, TStyleProperties::InComment));
    EXPECT_EQ(1, first.Properties.CommentStyle);
    const TStyle second = Full(1, first);
    EXPECT_FALSE(Flag(second, TStyleProperties::InComment));
    EXPECT_EQ(0, second.Properties.CommentStyle);
    EXPECT_FALSE(Flag(second, TStyleProperties::InLineComment));
}

// An end written with "-line" turns the rest of the row into a line comment: a quote after
// it opens no string.
TEST_F(RowScanTest, CommentEndWithLineSuffixLeavesALineComment)
{
    SetRows({u"/* a", u"b */ \"c"});
    const TStyle first = Full(0, Cleared());
    EXPECT_EQ(1, Prefix(1, -1, first).Properties.BracketId) << "without the suffix the quote opens";

    set.FCommentEndA_Line = true;
    const TStyle second = Prefix(1, -1, first);
    EXPECT_FALSE(Flag(second, TStyleProperties::InComment));
    EXPECT_TRUE(Flag(second, TStyleProperties::InLineComment));
    EXPECT_EQ(-1, second.Properties.BracketId);
    EXPECT_FALSE(Flag(Full(1, first), TStyleProperties::InLineComment)) << "and it ends with the row";
}

TEST_F(RowScanTest, CommentClosedOnItsRowLetsTheScanGoOn)
{
    SetRows({u"/* a */ \"s"});
    const TStyle s = Full(0, Cleared());
    EXPECT_FALSE(Flag(s, TStyleProperties::InComment));
    EXPECT_EQ(1, s.Properties.BracketId);
}

TEST_F(RowScanTest, NestedCommentsCloseAtDepthZero)
{
    set.FAllowNestedComments = true;
    SetRows({u"/* /* */", u"*/", u"x"});
    const TStyle first = Full(0, Cleared());
    EXPECT_TRUE(Flag(first, TStyleProperties::InComment));
    EXPECT_EQ(1, first.Properties.NestedCommentIndex);
    const TStyle second = Full(1, first);
    EXPECT_FALSE(Flag(second, TStyleProperties::InComment));
    EXPECT_EQ(0, second.Properties.CommentStyle);
    EXPECT_EQ(0, Full(2, second).Properties.NestedCommentIndex);
}

TEST_F(RowScanTest, WithoutNestingTheFirstEndCloses)
{
    SetRows({u"/* /* */"});
    EXPECT_FALSE(Flag(Full(0, Cleared()), TStyleProperties::InComment));
}

// A state that entered an A comment with no depth recorded (the set switched nesting on
// since) still closes at the comment's end.
TEST_F(RowScanTest, NestedWalkClosesACommentEnteredWithoutDepth)
{
    set.FAllowNestedComments = true;
    SetRows({u"a */ b"});
    TStyle in = Cleared();
    in.Properties.SetValue(TStyleProperties::InComment, true);
    in.Properties.CommentStyle = 1;
    const TStyle out = Full(0, in);
    EXPECT_FALSE(Flag(out, TStyleProperties::InComment));
    EXPECT_EQ(0, out.Properties.NestedCommentIndex);
}

TEST_F(RowScanTest, EscapesBeforeAQuote)
{
    struct Case {
        std::u16string row;
        int bracketId;
    };
    const Case cases[] = {
        {u"s = \"a\\\"", 1},       // one escape: the quote is text
        {u"s = \"a\\\\\"", -1},    // two: the quote closes
        {u"s = \"a\\\\\\\"", 1},   // three
        {u"s = \"a\\\\\\\\\"", -1} // four
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.row));
        SetRows({c.row});
        EXPECT_EQ(c.bracketId, Full(0, Cleared()).Properties.BracketId);
    }
}

TEST_F(RowScanTest, OpenStringCarriesOverAndClosesAtItsUnescapedQuote)
{
    SetRows({u"s = \"a", u"b\\\" c\" + 'x' d"});
    const TStyle first = Full(0, Cleared());
    EXPECT_EQ(1, first.Properties.BracketId);
    EXPECT_EQ(-1, Full(1, first).Properties.BracketId);
}

// Another kind's escaped quote inside the open string does not carry the search past the
// open string's closing quote.
TEST_F(RowScanTest, OtherKindsEscapedQuoteDoesNotHideTheClosingQuote)
{
    SetRows({u"x\" (1) \\'"});
    TStyle in = Cleared();
    in.Properties.BracketId = 1;
    const TStyle out = Full(0, in);
    EXPECT_EQ(u"()", Row(0).Braces1.str()) << "the brackets after the close are code";
    EXPECT_EQ(0, out.Properties.BracketId) << "the last quote, unescaped outside strings, opens";
}

TEST_F(RowScanTest, VerbatimStringTakesNoEscapes)
{
    set.FVerbatimStringStart = u'@';
    SetRows({u"s = @\"a\\\" + b"});
    const TStyle s = Full(0, Cleared());
    EXPECT_EQ(-1, s.Properties.BracketId);
    EXPECT_FALSE(s.Properties.GetValue(13)) << "the verbatim mark ends with its string";
}

TEST_F(RowScanTest, EscapeOutsideStringsKeepsAQuoteFromOpening)
{
    SetRows({u"a \\\" b"});
    EXPECT_EQ(1, Full(0, Cleared()).Properties.BracketId) << "escapes count only inside strings";
    set.FAllowEscapeOutsideString = true;
    EXPECT_EQ(-1, Full(0, Cleared()).Properties.BracketId);
}

TEST_F(RowScanTest, StringOnLineEndsWithTheRow)
{
    set.FStringLine = true;
    SetRows({u"s = \"abc", u"d"});
    const TStyle prefix = Prefix(0, -1, Cleared());
    EXPECT_EQ(1, prefix.Properties.BracketId);
    EXPECT_TRUE(Flag(prefix, TStyleProperties::StringToLineEnd));
    const TStyle full = Full(0, Cleared());
    EXPECT_EQ(-1, full.Properties.BracketId);
    EXPECT_FALSE(Flag(full, TStyleProperties::StringToLineEnd));
}

// A string that ends with its line goes on past an escape that ends the line, where the set
// says so, and ends with the row after it; a String2 string may run over rows all the same.
TEST_F(RowScanTest, StringOnLineGoesOnPastAnEscapeAtTheLineEndAndSparesString2)
{
    struct Case {
        bool continuation, string2MultiLine;
        std::vector<std::u16string> rows;
        std::vector<int> bracket; // the kind of string open after each row, -1 none
    };
    const std::vector<Case> cases = {
        {true, true, {u"s = \"ab", u"c"}, {-1, -1}},
        {true, true, {u"s = \"ab\\", u"cd", u"e"}, {1, -1, -1}},
        {true, true, {u"s = \"ab\\", u"c\\", u"d", u"e\""}, {1, 1, -1, -1}},
        // An escaped escape ends the line, not the string's text.
        {true, true, {u"s = \"ab\\\\", u"c"}, {-1, -1}},
        {true, true, {u"c = 'a\\", u"b'; d = \"x", u"y"}, {0, -1, -1}},
        // The escape of a closed string, or outside strings, carries nothing.
        {true, true, {u"s = \"a\"; t = a \\", u"\"b"}, {-1, -1}},
        {true, true, {u"t = `ab", u"c", u"d` + \"e"}, {2, 2, -1}},
        {false, true, {u"s = \"ab\\", u"c"}, {-1, -1}},
        {true, false, {u"t = `ab", u"c"}, {-1, -1}},
    };
    set.FStringLine = true;
    set.FString2Symbol = u'`';
    for (const Case& c : cases) {
        set.FStringLineContinuation = c.continuation;
        set.FString2MultiLine = c.string2MultiLine;
        SetRows(c.rows);
        TStyle s = Cleared();
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            s = Full(static_cast<int>(r), s);
            EXPECT_EQ(c.bracket[r], s.Properties.BracketId)
                << testing::PrintToString(c.rows[r]) << " continuation " << c.continuation;
        }
    }
}

TEST_F(RowScanTest, NumberRunHidesAMarkerInsideIt)
{
    set.FLineCommentA = u":";
    SetRows({u"12:30", u"x = 12:30 y", u"x = 12 : 30"});
    EXPECT_FALSE(Flag(Prefix(0, -1, Cleared()), TStyleProperties::InLineComment));
    EXPECT_FALSE(Flag(Prefix(1, -1, Cleared()), TStyleProperties::InLineComment));
    EXPECT_TRUE(Flag(Prefix(2, -1, Cleared()), TStyleProperties::InLineComment));
}

// A digit separator between digits belongs to the number: with the quote as separator, an odd
// count of them opens no character literal; a quote after the number still does.
TEST_F(RowScanTest, DigitSeparatorsBetweenDigitsOpenNoString)
{
    set.FCharSymbol = u'\'';
    set.FDigitSeparator = u"'";
    SetRows({u"x = -1'000'000'000;", u"y = 1'0", u"z = 12 'a"});
    EXPECT_EQ(-1, Full(0, Cleared()).Properties.BracketId);
    EXPECT_EQ(-1, Full(1, Cleared()).Properties.BracketId);
    EXPECT_EQ(0, Full(2, Cleared()).Properties.BracketId);
}

// Where the set reads pattern literals, a quote or comment marker inside one opens nothing:
// the row ends in code and the next row begins in it, also on a prefix that ends inside the
// literal. Without the option the same rows open what they always did, and a slash after an
// operand divides either way.
TEST_F(RowScanTest, APatternLiteralOpensNoStringOrComment)
{
    struct Case {
        std::u16string row;
        int prefix;      // a prefix that ends inside the literal, 0 none
        int bracketOff;  // without the option: the string left open, -1 none
        bool commentOff; // ... a block comment left open
        bool lineOff;    // ... a line comment running to the row's end
    };
    const std::vector<Case> cases = {
        {u"x = /'/g;", 6, 0, false, false},
        {u"s = s.replace(/\"/g, '');", 16, 1, false, false},
        {u"s = s.replace(/\\/\\//g, \"/\"); f(x);", 19, -1, false, true},
        {u"if (/[/*]/.test(s)) y = 1;", 8, -1, true, false},
        {u"if (/a\\/b'/i.test(s)) y = '1';", 11, 0, false, false},
        // Division after a name, a number, ")" and "]": the quotes after it pair up.
        {u"n = a / b; m = 'q/';", 0, -1, false, false},
        {u"n = x[1] / 2; s = 'q/';", 0, -1, false, false},
        {u"n = f() / 3; s = \"q/\";", 0, -1, false, false},
    };
    for (const bool on : {true, false}) {
        set.FRegexLiterals = on;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.row.begin(), c.row.end()) + (on ? " (literals)" : " (no literals)"));
            SetRows({c.row, u"y = 1;"});
            const TStyle end = Prefix(0, -1, Cleared());
            EXPECT_EQ(end.Properties.BracketId, on ? -1 : c.bracketOff);
            EXPECT_EQ(Flag(end, TStyleProperties::InComment), !on && c.commentOff);
            EXPECT_EQ(Flag(end, TStyleProperties::InLineComment), !on && c.lineOff);
            const TStyle next = FullRows({c.row, u"y = 1;"});
            EXPECT_EQ(next.Properties.BracketId, on ? -1 : c.bracketOff);
            EXPECT_EQ(Flag(next, TStyleProperties::InComment), !on && c.commentOff);
            if (c.prefix > 0) {
                const TStyle inside = Prefix(0, c.prefix, Cleared());
                EXPECT_EQ(inside.Properties.BracketId, on ? -1 : c.bracketOff);
                EXPECT_FALSE(on && Flag(inside, TStyleProperties::InComment));
            }
        }
    }
}

// The thread's full-row scans keep the TODO list: a marker leading a comment's continuation
// row counts, one after other text does not.
TEST_F(RowScanTest, TodoOnCommentContinuationRowOnlyWhenFirst)
{
    SetRows({u"/* start", u"   TODO fix", u"x TODO", u"NOTE y */"});
    TStyle s = Cleared();
    for (int r = 0; r < 4; ++r)
        s = ThreadFull(r, s);
    EXPECT_FALSE(Row(0).TodoItem());
    EXPECT_TRUE(Row(1).TodoItem());
    EXPECT_FALSE(Row(2).TodoItem());
    EXPECT_TRUE(Row(3).TodoItem());
    // Ids come from the editor's counter, in the order the items were found.
    EXPECT_GT(Row(1).TodoId, 0);
    EXPECT_EQ(Row(3).TodoId, Row(1).TodoId + 1);
    EXPECT_FALSE(Flag(s, TStyleProperties::InComment));
}

TEST_F(RowScanTest, TodoMarksOnlyOnThreadScans)
{
    SetRows({u"/* a", u"TODO b"});
    const TStyle first = Full(0, Cleared());
    Full(1, first);
    EXPECT_FALSE(Row(1).TodoItem()) << "the interface thread leaves the TODO list alone";
    ThreadFull(1, first);
    EXPECT_TRUE(Row(1).TodoItem());
}

TEST_F(RowScanTest, TodoInTheOpeningRowOfAComment)
{
    SetRows({u"x = 1; /* TODO later */", u"/* nothing */"});
    ThreadFull(0, Cleared());
    ThreadFull(1, Cleared());
    EXPECT_TRUE(Row(0).TodoItem());
    EXPECT_FALSE(Row(1).TodoItem());
}

// A thread rescan starts the row's TODO mark over; a kept id stays the row's.
TEST_F(RowScanTest, ThreadRescanClearsAStaleTodo)
{
    SetRows({u"x // TODO", u"x // done"});
    ThreadFull(0, Cleared());
    const int id = Row(0).TodoId;
    EXPECT_TRUE(Row(0).TodoItem());
    ThreadFull(0, Cleared());
    EXPECT_TRUE(Row(0).TodoItem());
    EXPECT_NE(0, Row(0).TodoId);
    Row(1).SetTodoItem(true);
    Row(1).TodoId = id;
    ThreadFull(1, Cleared());
    EXPECT_FALSE(Row(1).TodoItem());
    EXPECT_EQ(0, Row(1).TodoId);
}

TEST_F(RowScanTest, BracketsRecordedOutsideCommentsAndStrings)
{
    SetRows({u"f(a[1]) { g(\"(\", '[') /* { */", u"}"});
    const TStyle s = Full(0, Cleared());
    EXPECT_EQ(u"()()", Row(0).Braces1.str());
    EXPECT_EQ(u"{", Row(0).Braces2.str());
    EXPECT_EQ(u"[]", Row(0).Braces3.str());
    EXPECT_EQ(0, s.Properties.Brace1Level);
    EXPECT_EQ(1, s.Properties.Brace2Level);
    EXPECT_EQ(0, s.Properties.Brace3Level);
    const TStyle next = Full(1, s);
    EXPECT_EQ(0, next.Properties.Brace2Level);
    EXPECT_EQ(u"}", Row(1).Braces2.str());
}

TEST_F(RowScanTest, FullRescanStartsTheBracketListsOver)
{
    SetRows({u"(a)"});
    Full(0, Cleared());
    Full(0, Cleared());
    EXPECT_EQ(u"()", Row(0).Braces1.str());
    Prefix(0, 2, Cleared());
    EXPECT_EQ(u"()", Row(0).Braces1.str()) << "a prefix scan records nothing";
}

TEST_F(RowScanTest, FullScanRecordsIndentAndResetsTemporaryFoldMarks)
{
    SetRows({u"\t  x", u"y"});
    Row(0).TempNodeLevel = 0;
    Row(0).SetTempNodeHead(true);
    Row(0).SetTempNodeEndBefore(true);
    Row(0).TempRgn_Level = 2;
    Row(0).SetTempRgn_Begin(true);
    Full(0, Cleared());
    EXPECT_EQ(6, Row(0).Indent);
    EXPECT_FALSE(Row(0).TempNodeHead());
    EXPECT_FALSE(Row(0).TempNodeEndBefore());
    EXPECT_EQ(-1, Row(0).TempNodeLevel);
    EXPECT_TRUE(Row(0).TempRgn_Begin()) << "a region still open keeps its marks";
    EXPECT_EQ(2, Row(0).TempRgn_Level);
}

// A whole-row scan gives a row its own attribute only to change something in it: rows without
// indentation, brackets or a TODO mark keep reading the shared default, and rows whose marks
// are only an indentation and brackets read the attribute shared by every row of that shape,
// so that a rescan of a large file costs no memory per row. Each row is scanned from the
// cleared state, by the interface thread and by the background thread.
TEST_F(RowScanTest, WholeRowScansGiveARowItsOwnAttributeOnlyForAChange)
{
    struct Case {
        const char16_t* text;
        bool own;               // the row reads an attribute with marks afterwards
        int indent;             // then: its Indent
        const char16_t* braces; // Braces1 + Braces2 + Braces3
        bool todo;              // TodoItem after the thread's scans
        bool todoInterface;     // and after the interface's (a line comment's marker only)
    };
    const Case cases[] = {
        {u"#define REG_A 0x1 // 'bit' 1", false, 0, u"", false, false},
        {u"/* block \"registers\" */", false, 0, u"", false, false},
        {u"x = \"(\" + '[';", false, 0, u"", false, false},
        {u"plain words", false, 0, u"", false, false},
        {u"  x", true, 2, u"", false, false},
        {u"", true, -1, u"", false, false}, // an empty row's indent is -1
        {u"f(a[1]) {", true, 0, u"(){[]", false, false},
        {u"x; /* TODO later */", false, 0, u"", true, false},
        {u"x; // TODO later", false, 0, u"", true, true},
    };
    for (const bool thread : {false, true}) {
        std::vector<std::u16string> rows;
        for (const Case& c : cases)
            rows.push_back(c.text);
        SetRows(rows);
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            thread ? ThreadFull(r, Cleared()) : Full(r, Cleared());
            // A second scan finds the row as the first left it.
            thread ? ThreadFull(r, Cleared()) : Full(r, Cleared());
        }
        const TQXMemoStrings& lines = *memo->Lines();
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            const Case& c = cases[r];
            const bool todo = thread ? c.todo : c.todoInterface;
            const std::string what = (thread ? "thread: " : "interface: ") + std::to_string(r);
            const TAttribute& a = lines.ReadLineAttribute(r);
            EXPECT_EQ(todo, lines.HasOwnAttribute(r)) << what;
            EXPECT_EQ(c.own && !todo, a.SharedByRows()) << what;
            EXPECT_EQ(c.indent, a.Indent) << what;
            EXPECT_EQ(std::u16string(c.braces), a.Braces1.str() + a.Braces2.str() + a.Braces3.str()) << what;
            EXPECT_EQ(todo, a.TodoItem()) << what;
            EXPECT_EQ(-1, a.TempNodeLevel) << what;
        }
    }
}

TEST_F(RowScanTest, PrefixScansReportAStringOpenedOrClosedAtTheLastChar)
{
    SetRows({u"a = \"x\" + b"});
    const TStyle closed = Prefix(0, 7, Cleared());
    EXPECT_TRUE(Flag(closed, TStyleProperties::StringClosed));
    EXPECT_FALSE(Flag(closed, TStyleProperties::StringOpened));
    EXPECT_EQ(-1, closed.Properties.BracketId);
    const TStyle after = Prefix(0, 9, Cleared());
    EXPECT_FALSE(Flag(after, TStyleProperties::StringClosed));
    EXPECT_FALSE(Flag(after, TStyleProperties::StringOpened));
    const TStyle open = Prefix(0, 5, Cleared());
    EXPECT_EQ(1, open.Properties.BracketId);
    EXPECT_TRUE(Flag(open, TStyleProperties::StringOpened)) << "the last char scanned opened the string";
    const TStyle inside = Prefix(0, 6, Cleared());
    EXPECT_EQ(1, inside.Properties.BracketId);
    EXPECT_FALSE(Flag(inside, TStyleProperties::StringOpened))
        << "the last char scanned is inside the string";
    EXPECT_FALSE(Flag(Full(0, Cleared()), TStyleProperties::StringOpened));
}

TEST_F(RowScanTest, WithoutASyntaxNothingChanges)
{
    SetRows({u"/* a"});
    memo->Options().FStyles = nullptr;
    TStyle in = Cleared();
    in.Properties.SetValue(TStyleProperties::StringOpened, true);
    EXPECT_EQ(in, Full(0, in));
    memo->Options().FStyles = &set;
    set.FSyntaxName.clear();
    EXPECT_EQ(in, Full(0, in));
}

TEST_F(RowScanTest, HaltedThreadScanWritesNothingBack)
{
    SetRows({u"/* a"});
    TStyle s = Cleared();
    ThreadAccess::Halt(*memo) = true;
    memo->GetUpLineStyleFromThread(0, 0, -1, s, false, false, true, false);
    EXPECT_EQ(Cleared(), s);
}

TEST_F(RowScanTest, ThreadScanUsesTheThreadsSet)
{
    TQXCustomMemoStyles other;
    other.FSyntaxName = u"Other";
    other.FCommentStartA = u"{";
    other.FCommentEndA = u"}";
    memo->Options().FStylesThread = &other;
    SetRows({u"{ a"});
    EXPECT_TRUE(Flag(ThreadFull(0, Cleared()), TStyleProperties::InComment));
    EXPECT_FALSE(Flag(Full(0, Cleared()), TStyleProperties::InComment));
}

TEST_F(RowScanTest, RowPastTheBufferChangesNothing)
{
    SetRows({u"a"});
    TStyle in = Cleared();
    in.Properties.SetValue(TStyleProperties::InLineComment, true);
    EXPECT_EQ(in, Full(5, in));
}

// Under word wrap a line comment or a string to the line's end runs on into the row that
// continues the line; without the continuation both end with the row.
TEST_F(RowScanTest, LineScopedStatesRunOnIntoAWrapContinuation)
{
    set.FStringLine = true;
    memo->SetWordWrap(true);
    SetRows({u"x // a", u"b", u"s = \"c", u"d"});
    Row(1).SetWrapped(true);
    Row(3).SetWrapped(true);
    EXPECT_TRUE(Flag(Full(0, Cleared()), TStyleProperties::InLineComment));
    const TStyle string = Full(2, Cleared());
    EXPECT_EQ(1, string.Properties.BracketId);
    EXPECT_TRUE(Flag(string, TStyleProperties::StringToLineEnd));

    Row(1).SetWrapped(false);
    EXPECT_FALSE(Flag(Full(0, Cleared()), TStyleProperties::InLineComment));
}

TEST_F(RowScanTest, DocumentationCommentNeedsTheSetsDocGroupAndABlankAfterIt)
{
    set.FCommentDocA = u"/**";
    auto group = std::make_unique<TKeyWord>();
    group->Name = u"?doc";
    struct Case {
        std::u16string row;
        bool doc;
    };
    const Case cases[] = {{u"/** x", true}, {u"/**x", false}, {u"/**", true}, {u"/* x", false}};
    for (const bool withGroup : {false, true}) {
        if (withGroup)
            set.FKeyWords.push_back(std::move(group));
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << withGroup << " '" << Narrow(c.row) << "'");
            SetRows({c.row});
            const TStyle s = Full(0, Cleared());
            EXPECT_TRUE(Flag(s, TStyleProperties::InComment));
            EXPECT_EQ(withGroup && c.doc, Flag(s, TStyleProperties::DocComment));
        }
    }
}

// A B comment left open on its row walks the rest word by word: nothing in it opens a
// string or counts as a bracket.
TEST_F(RowScanTest, OpenBCommentWalksTheRestOfTheRow)
{
    set.FCommentStartB = u"(*";
    set.FCommentEndB = u"*)";
    SetRows({u"(* a ( \"b", u"c *) (\"d\")"});
    const TStyle first = Full(0, Cleared());
    EXPECT_TRUE(Flag(first, TStyleProperties::InComment));
    EXPECT_EQ(2, first.Properties.CommentStyle);
    EXPECT_EQ(-1, first.Properties.BracketId);
    EXPECT_EQ(0, first.Properties.Brace1Level);
    EXPECT_TRUE(Row(0).Braces1.empty());
    const TStyle second = Full(1, first);
    EXPECT_FALSE(Flag(second, TStyleProperties::InComment));
    EXPECT_EQ(u"()", Row(1).Braces1.str());
}

// A set without comments, strings, blocks or folds scans nothing, yet the row's end still
// ends the line-scoped states.
TEST_F(RowScanTest, SetWithNothingToScanStillWritesBack)
{
    TQXCustomMemoStyles plain;
    plain.FSyntaxName = u"Plain";
    memo->Options().FStyles = &plain;
    SetRows({u"a // \"b"});
    TStyle in = Cleared();
    in.Properties.SetValue(TStyleProperties::InLineComment, true);
    in.Properties.SetValue(TStyleProperties::InComment, true);
    const TStyle out = Full(0, in);
    EXPECT_FALSE(Flag(out, TStyleProperties::InLineComment));
    EXPECT_TRUE(Flag(out, TStyleProperties::InComment));
    EXPECT_EQ(-1, out.Properties.BracketId);
}

TEST_F(RowScanTest, BlockNumberBeyondTheSetsBlocksIsDropped)
{
    SetRows({u"a"});
    TStyle in = Cleared();
    in.Block.Id = 3;
    EXPECT_EQ(-1, Full(0, in).Block.Id);
}

// In an HTML document a line comment counts only inside a script section, and there it ends
// where the section does.
TEST_F(RowScanTest, HtmlLineCommentsBelongToScriptSections)
{
    memo->Options().FHtml = true;
    set.ScriptType = scJS;
    SetRows({u"a // b", u"a // b </SCRIPT> c"});
    EXPECT_FALSE(Flag(Prefix(0, -1, Cleared()), TStyleProperties::InLineComment)) << "outside a script";
    TStyle script = Cleared();
    script.Properties.SetValue(TStyleProperties::InScript, true);
    EXPECT_TRUE(Flag(Prefix(0, -1, script), TStyleProperties::InLineComment));
    EXPECT_FALSE(Flag(Prefix(1, -1, script), TStyleProperties::InLineComment)) << "the closing tag ends it";
    memo->Options().FisDefault = true;
    EXPECT_TRUE(Flag(Prefix(0, -1, Cleared()), TStyleProperties::InLineComment)) << "the default syntax";
}

TEST_F(RowScanTest, HyperscriptValueOpensAndClosesAScript)
{
    memo->Options().FHtml = true;
    SetRows({u"div _=\"on click\" x"});
    // The row goes on a tag begun on the row above: attribute values are read only in tags.
    TStyle html = Cleared();
    html.Properties.ScriptType = scHtml;
    html.Properties.SetValue(TStyleProperties::InTag, true);
    const TStyle inside = Prefix(0, 10, html);
    EXPECT_TRUE(inside.Properties.GetValue(TStyleProperties::InHyperscript));
    EXPECT_EQ(scHyperscript, inside.Properties.ScriptType);
    EXPECT_EQ(u'"', inside.Properties.HyperscriptEnd);
    EXPECT_TRUE(Flag(inside, TStyleProperties::InScript));
    const TStyle after = Full(0, html);
    EXPECT_FALSE(after.Properties.GetValue(TStyleProperties::InHyperscript));
    EXPECT_EQ(scHtml, after.Properties.ScriptType);
    EXPECT_FALSE(Flag(after, TStyleProperties::InScript));
    EXPECT_EQ(-1, after.Properties.BracketId);
}

// Tags and the sections they open, in an HTML document with embedded languages: what the row
// leaves open for the next one.
class HtmlRowScanTest : public RowScanTest {
protected:
    HtmlRowScanTest()
    {
        auto group = std::make_unique<TKeyWord>();
        for (const char16_t* name : {u"div", u"p", u"script", u"style"})
            group->KeyWords.Add(name);
        set.FTags.push_back(std::move(group));
        set.ScriptType = scHtml;
        zelvo::test::SetCLexicalRules(script);
        set.FLineCommentA.clear();
        set.FCommentStartA = u"<!--";
        set.FCommentEndA = u"-->";
        memo->Options().FHtml = true;
        memo->Options().FHtmlMultiSyntax = true;
        memo->SetHtmlStyle(scHtml, &set);
        for (TScriptType t : {scASP, scPHP, scJS, scVB, scCSS})
            memo->SetHtmlStyle(t, &script);
    }
    ~HtmlRowScanTest() override { memo->SetHtmlStyle(scHtml, nullptr); }

    TQXCustomMemoStyles script;
};

// Inside an embedded script whose syntax runs on in strings, a quote opens a script string
// and the scan reports the opening at that char.
TEST_F(HtmlRowScanTest, ScriptStringReportsItsOpeningOnAPrefix)
{
    memo->Options().FAllowSyntaxInStrings = true;
    SetRows({u"a = \"b\" c"});
    TStyle script = Cleared();
    script.Properties.SetValue(TStyleProperties::InScript, true);
    script.Properties.ScriptType = scJS;
    const TStyle opened = Prefix(0, 5, script);
    EXPECT_TRUE(Flag(opened, TStyleProperties::StringOpened));
    EXPECT_EQ(1, opened.Properties.ScriptStringId);
    EXPECT_EQ(-1, opened.Properties.BracketId);
    const TStyle closed = Prefix(0, 7, script);
    EXPECT_EQ(-1, closed.Properties.ScriptStringId);
}

TEST_F(HtmlRowScanTest, TagsOpenAndCloseSectionsAndCarryThemToTheNextRow)
{
    struct Case {
        const char* what;
        std::vector<std::u16string> rows;
        TScriptType type;
        bool inScript, inTag;
    };
    const std::u16string far(100, u' ');
    const std::vector<Case> cases = {
        {"a script tag whose type names vbscript", {u"<script type=\"text/vbscript\">"}, scVB, true, false},
        {"the type beyond column 100 is not read",
         {u"<script" + far + u"type=\"text/vbscript\">"},
         scJS,
         true,
         false},
        {"a style sheet begins after its tag's end", {u"<style", u"media=\"x\">"}, scCSS, true, false},
        {"the tag's end still to come", {u"<style media=\"x\""}, scCSS, false, true},
        {"a tag whose end is on the next row", {u"<div", u"class=\"a\">text"}, scHtml, false, false},
        {"a tag left open", {u"<div class=\"a\""}, scHtml, false, true},
        {"a name in no tag group is no tag", {u"<blink>"}, scNone, false, false},
        {"no string opens between tags", {u"<p>don't", u"<div>"}, scHtml, false, false},
        {"tags in a script are text, but its own end",
         {u"<script>", u"s = \"<div>\"; if (a<b) x();"},
         scJS,
         true,
         false},
        {"the script's end", {u"<script>", u"f(); </script> <p>"}, scHtml, false, false},
        {"a server-side comment opens nothing", {u"<%-- c --%>"}, scNone, false, false},
        {"a PHP section carries over", {u"<p><?php if ($a) {"}, scPHP, true, false},
        {"and ends at its mark", {u"<?php", u"x(); ?> <div"}, scHtml, false, true},
        {"a comment hides tags", {u"<!-- <script>", u"-->"}, scNone, false, false},
    };
    for (const Case& c : cases) {
        const TStyle s = FullRows(c.rows);
        EXPECT_EQ(s.Properties.ScriptType, c.type) << c.what;
        EXPECT_EQ(Flag(s, TStyleProperties::InScript), c.inScript) << c.what;
        EXPECT_EQ(Flag(s, TStyleProperties::InTag), c.inTag) << c.what;
    }
}

// Where the syntax runs on in strings, a section opened inside an attribute value gives the
// value and its tag back at its end; elsewhere the value is only text.
TEST_F(HtmlRowScanTest, AServerSectionInAnAttributeValueRestoresTheValueAndTheTag)
{
    SetRows({u"<p title=\"a", u"<?php x(); ?> b\">c"});
    EXPECT_FALSE(Flag(Prefix(1, 8, Full(0, Cleared())), TStyleProperties::InScript));
    memo->Options().FAllowSyntaxInStrings = true;
    const TStyle first = Full(0, Cleared());
    EXPECT_EQ(1, first.Properties.BracketId);
    EXPECT_TRUE(Flag(first, TStyleProperties::InTag));
    const TStyle inside = Prefix(1, 8, first);
    EXPECT_TRUE(Flag(inside, TStyleProperties::InScript));
    EXPECT_EQ(-1, inside.Properties.BracketId);
    const TStyle after = Prefix(1, 13, first);
    EXPECT_FALSE(Flag(after, TStyleProperties::InScript));
    EXPECT_EQ(1, after.Properties.BracketId);
    EXPECT_TRUE(Flag(after, TStyleProperties::InTag));
    const TStyle end = Full(1, first);
    EXPECT_EQ(-1, end.Properties.BracketId);
    EXPECT_FALSE(Flag(end, TStyleProperties::InTag));
}

// --- blocks and heredocs

// The C rules with blocks of the test's own. Ends that a case does not show are "@@", which no
// row holds: the state at a row's end tells whether a block opened.
class BlockScanTest : public RowScanTest {
protected:
    TBlock& AddBlock(std::u16string start, std::u16string stop = u"@@", std::u16string name = u"b")
    {
        auto b = std::make_unique<TBlock>();
        b->Name = std::move(name);
        b->Start = std::move(start);
        b->Stop = std::move(stop);
        set.FBlocks.push_back(std::move(b));
        return *set.FBlocks.back();
    }
    int IdAfter(const std::u16string& row) { return FullRows({row}).Block.Id; }
};

TEST_F(BlockScanTest, AStartWithLeadingSpacesNeedsExactlyThatManySpacesBeforeIt)
{
    AddBlock(u" end");
    struct Case {
        std::u16string row;
        int id;
    };
    for (const Case& c : std::vector<Case>{{u"a end x", 1},
                                           {u"a  end x", -1},
                                           {u"a end", 1},
                                           {u"end x", -1},
                                           {u"a\tend", -1},
                                           {u"a endless", 1}})
        EXPECT_EQ(c.id, IdAfter(c.row)) << testing::PrintToString(c.row);
}

TEST_F(BlockScanTest, AStartWithOnlyAfterCountsAfterOneOfItsCharsOrAtTheRowsStart)
{
    AddBlock(u"/").OnlyAfter = u"=(";
    struct Case {
        std::u16string row;
        int id;
    };
    for (const Case& c : std::vector<Case>{
             {u"x = /a", 1}, {u"  /a", -1}, {u"/a", 1}, {u"f(/a", 1}, {u"a / b", -1}, {u"x =\t/a", 1}})
        EXPECT_EQ(c.id, IdAfter(c.row)) << testing::PrintToString(c.row);
}

TEST_F(BlockScanTest, AnEscapedEndDoesNotCloseAndThePlainOneAfterItDoes)
{
    set.FBlockEsc = u"\\";
    for (bool forced : {false, true}) {
        set.FBlocks.clear();
        AddBlock(u"(", u")").ForceColor = forced;
        SetRows({u"(a\\) b) c"});
        EXPECT_EQ(1, Prefix(0, 4, Cleared()).Block.Id) << "forced " << forced << ": the escaped end";
        EXPECT_EQ(1, Prefix(0, 6, Cleared()).Block.Id) << "forced " << forced;
        EXPECT_EQ(-1, Prefix(0, 7, Cleared()).Block.Id) << "forced " << forced << ": the plain end";
        EXPECT_EQ(-1, Full(0, Cleared()).Block.Id) << "forced " << forced;
    }
    // An escaped start opens nothing.
    set.FBlocks.clear();
    AddBlock(u"(", u")");
    EXPECT_EQ(-1, IdAfter(u"a \\(b"));
}

TEST_F(BlockScanTest, AForcedBlockHoldsItsRowsUntilItsEnd)
{
    AddBlock(u"{{", u"}}").ForceColor = true;
    const std::vector<std::u16string> rows = {u"a {{ b", u"c \"open", u"/* d", u"e }} f", u"\"g"};
    SetRows(rows);
    TStyle s = Cleared();
    const int ids[] = {1, 1, 1, -1, -1};
    for (int r = 0; r < 5; ++r) {
        s = Full(r, s);
        EXPECT_EQ(ids[r], s.Block.Id) << "after row " << r + 1;
        // Nothing inside the block is read: no string or comment opens there.
        if (r < 4) {
            EXPECT_EQ(-1, s.Properties.BracketId) << "after row " << r + 1;
            EXPECT_FALSE(Flag(s, TStyleProperties::InComment)) << "after row " << r + 1;
        }
    }
    EXPECT_EQ(1, s.Properties.BracketId) << "after the block a quote opens a string again";
}

TEST_F(BlockScanTest, ClosingANestedBlockGivesTheOuterOneBack)
{
    AddBlock(u"(", u")");
    AddBlock(u"[", u"]");
    SetRows({u"( a [ x ] y"});
    const TStyle inner = Prefix(0, 6, Cleared());
    EXPECT_EQ(2, inner.Block.Id);
    EXPECT_EQ(std::vector<std::int8_t>{1}, inner.Block.Cache);
    const TStyle after = Full(0, Cleared());
    EXPECT_EQ(1, after.Block.Id);
    EXPECT_TRUE(after.Block.Cache.empty());
}

TEST_F(BlockScanTest, ABlockWithoutAnEndEndsWithItsWord)
{
    AddBlock(u"$", u"");
    AddBlock(u"-");
    // The "$" block ends before "-": the "-" block opens there.
    EXPECT_EQ(2, IdAfter(u"$ab-c"));
    EXPECT_EQ(-1, IdAfter(u"$ab c"));
    EXPECT_EQ(-1, IdAfter(u"x $")) << "a start at the row's end ends with it";
    set.FEndOpenBlockAt = u";";
    EXPECT_EQ(-1, IdAfter(u"$ab-c")) << "only the named chars end it";
}

TEST_F(BlockScanTest, ALineBlockEndingAtTheRowsEndIsOpenToThere)
{
    TBlock& b = AddBlock(u"#", u"$");
    b.LineBlock = true;
    SetRows({u"a # b", u"c"});
    EXPECT_EQ(-1, Prefix(0, 2, Cleared()).Block.Id);
    EXPECT_EQ(1, Prefix(0, 3, Cleared()).Block.Id);
    EXPECT_EQ(1, Prefix(0, -1, Cleared()).Block.Id);
    const TStyle row = Full(0, Cleared());
    EXPECT_EQ(-1, row.Block.Id);
    EXPECT_EQ(-1, Full(1, row).Block.Id);
}

TEST_F(BlockScanTest, AHeredocClosesOnlyAtARowThatBeginsWithItsTerminator)
{
    set.FHereDocSymbol = u"<<<";
    struct Case {
        std::vector<std::u16string> rows;
        std::vector<int> ids; // after each row
    };
    const std::vector<Case> cases = {
        {{u"$a = <<<\"EOT\"", u"say EOT now", u"EOT;", u"x"}, {-2, -2, -1, -1}},
        {{u"$a = <<<'EOT'", u"EOT"}, {-2, -1}},
        {{u"$q = <<<SQL", u"WHERE note = 'SQL injection'", u"SQLite", u"SQL_X", u"  SQL)"},
         {-2, -2, -2, -2, -1}},
        {{u"$a = <<<EOT", u"\"open", u"/* c */ EOT"}, {-2, -2, -2}},
        {{u"x = 1 <<< 2"}, {-1}},
    };
    for (const Case& c : cases) {
        SetRows(c.rows);
        TStyle s = Cleared();
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            s = Full(static_cast<int>(r), s);
            EXPECT_EQ(c.ids[r], s.Block.Id) << testing::PrintToString(c.rows[r]);
            EXPECT_EQ(-1, s.Properties.BracketId) << "no string inside a heredoc";
        }
    }
    SetRows({u"$a = <<<\"EOT\""});
    EXPECT_EQ(u"EOT", Full(0, Cleared()).Block.HereDocString);
}

TEST(HereDocTerminator, IsTheFirstWordWithoutQuotes)
{
    struct Case {
        std::u16string rest, terminator;
    };
    for (const Case& c : std::vector<Case>{{u"EOT", u"EOT"},
                                           {u" \"EOT\";", u"EOT"},
                                           {u"'EOT'", u"EOT"},
                                           {u"-EOF", u"EOF"},
                                           {u"-'EOF' > out", u"EOF"},
                                           {u"- \"EOF\"", u"EOF"},
                                           {u"EOF | grep x", u"EOF"},
                                           {u" 2", u""},
                                           {u"< $x", u""},
                                           {u"b))", u""},
                                           {u"", u""}})
        EXPECT_EQ(c.terminator, zelvo::blocks::HereDocTerminator(c.rest)) << testing::PrintToString(c.rest);
}

TEST_F(BlockScanTest, AFailingPatternOpensNoBlockAndIsToldOncePerThread)
{
    AddBlock(u"(", u"", u"#bad");
    std::vector<std::u16string> told;
    memo->Events().OnDebugWrite = [&](TObject*, const std::u16string& text, bool) { told.push_back(text); };
    SetRows({u"a ( b ( c", u"( d"});
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(-1, Full(0, Cleared()).Block.Id);
        EXPECT_EQ(-1, ThreadFull(1, Cleared()).Block.Id);
    }
    ASSERT_EQ(2u, told.size());
    EXPECT_EQ(0u, told[0].rfind(u"GetUpStyleFromThread.IsBlockRegEx() 2 - ", 0));
    EXPECT_EQ(0u, told[1].rfind(u"GetUpStyleFromThread.IsBlockRegEx() - ", 0));
    EXPECT_EQ(u"(", set.FBlocks[0]->Start) << "the set is not written";
}

TEST_F(BlockScanTest, APatternBlockOpensWhereItsPatternMatches)
{
    TBlock& b = AddBlock(u"/[^/ ]+/", u"");
    b.Name = u"#Pattern";
    b.OnlyAfter = u"=(";
    AddBlock(u"-");
    EXPECT_EQ(2, IdAfter(u"x = /ab/c-")) << "the pattern block ends with its word, before -";
    EXPECT_EQ(-1, IdAfter(u"x / 2 / c"));
    EXPECT_EQ(-1, IdAfter(u"x = /ab/c"));
}

} // namespace
