// The background fold scan: what it marks in the rows' Temp twins for brace, region,
// function, indentation and comment folds, the ids it gives, and its hand-over. Most cases run
// the scan on the test's own thread; the FoldScanThreads cases run it on the editor's thread
// (ThreadSanitizer runs those, scripts/test.sh).
#include "editor/QXMemo.h"
#include "editor/FoldScanMemory.h"

#include "platform/FreedMemory.h"
#include "platform/HeadlessControlHost.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include "CSyntax.h"
#include "DrainUntil.h"
#include "FoldScanMemo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using zelvo::HeadlessControlHost;

// An editor whose scan a test runs on its own thread (or on the editor's thread), and which
// counts the hand-overs, also those its own thread makes.
class FoldMemo : public zelvo::test::FoldScanMemo {
public:
    FoldMemo(HeadlessControlHost& host, std::atomic<int>& handOvers)
        : FoldScanMemo(host), handOvers_(handOvers)
    {
    }
    // The thread calls into the editor until it is stopped: stopped before this class goes.
    ~FoldMemo() override { StopTimersAndThreads(true); }
    void UpdateFoldData(bool bRepaint) override
    {
        EXPECT_TRUE(bRepaint);
        ++handOvers_;
        handedOver = {FTwinsFirst.load(), FTwinsLast.load()};
        if (liveMarks) {
            TQXMemo::UpdateFoldData(bRepaint);
            taken = {FTwinsTakenFirst, FTwinsTakenLast};
        }
    }
    // The hand-over copies the twins into the live marks, as the window's does.
    bool liveMarks = false;
    // The first and last rows whose twins were written for the last hand-over.
    std::pair<int, int> handedOver{INT_MAX, -1};
    // The rows that hand-over went through (with liveMarks).
    std::pair<int, int> taken{INT_MAX, -1};
    // The rows the last scan went through, from the first to before the second.
    std::pair<int, int> Scanned() const { return {FFoldScanFirst.load(), FFoldScanEnd.load()}; }
    // The rows whose text the last scan read, its searches' included.
    int RowsRead() const { return FFoldScanRowsRead.load(); }
    // The next scan goes through every row, as after a change of syntax.
    void AskForEveryRow() { FFoldScanWhole = true; }
    // The memory of the scan before the last one is still held (for the next scan to reuse).
    bool HoldsTheScanBefore() const { return FFoldMemory && FFoldMemory->spare; }

private:
    std::atomic<int>& handOvers_;
};

// The node definitions of the cases: id, begin, end, code-explorer kind, level.
TNodes Node(std::u16string id, std::u16string begin, std::u16string end, TCEListItemType kind,
            TNodeLevelType level)
{
    TNodes n;
    n.wId = std::move(id);
    n.wStart = std::move(begin);
    n.wEnd = std::move(end);
    n.list_Item = kind;
    n.level = level;
    return n;
}

// A document and the folds the scan finds in it, as Folds() writes them.
struct FoldCase {
    const char* what;
    std::vector<std::u16string> rows;
    const char* folds;
};

const TNodes kBraces = Node(u"{", u"{", u"}", ceUnknown, nltNestedRegion);
const TNodes kFunctions = Node(u"", u"{", u"}", ceFunction, nltRegion);

// A rule that names the heads its id finds and folds nothing.
TNodes ListOnly(std::u16string id, TCEListItemType kind)
{
    TNodes n = Node(std::move(id), u"{", u"", kind, nltNone);
    n.listOnly = true;
    return n;
}
// Rules that name a script's classes and functions, those found by their look included.
std::vector<TNodes> Named(TNodes braces)
{
    return {std::move(braces),
            ListOnly(u"~class", ceClass),
            ListOnly(u"~function", ceFunction),
            ListOnly(u"function", ceMethod),
            ListOnly(u"=>", ceMethod),
            Node(u"", u"{", u"}", ceFunction, nltNestedOnly)};
}

class FoldScanTest : public ::testing::Test {
protected:
    FoldScanTest()
    {
        TQXCustomMemo::SetDataFolder(u"");
        memo = std::make_unique<FoldMemo>(host, handOvers);
        memo->FontChanged(); // rows are scanned for comments and strings only once the editor can paint
    }

    void UseC(std::vector<TNodes> nodes)
    {
        zelvo::test::SetCLexicalRules(set);
        SetNodes(std::move(nodes));
    }
    // A syntax that folds on indentation, with line comments only.
    void UsePython()
    {
        set.FSyntaxName = u"Python";
        set.FLineCommentA = u"#";
        set.FNodeOpt_FoldOnIndention = true;
    }
    void SetNodes(std::vector<TNodes> nodes)
    {
        set.FNodes.clear();
        for (TNodes& n : nodes)
            set.FNodes.push_back(std::make_unique<TNodes>(std::move(n)));
    }
    void SetText(const std::vector<std::u16string>& rows)
    {
        memo->Options().FStyles = &set;
        memo->Options().FStylesThread = &set;
        TQXMemoStrings& lines = *memo->Lines();
        lines.Clear(); // leaves the one empty row every document has
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (i == 0 && lines.Count() == 1)
                lines.Put(0, rows[0]);
            else
                lines.DoAdd(rows[i]);
    }
    // The row as read with its fold ids (a copy: rows sharing an attribute keep them beside it).
    TAttribute Row(int r) const
    {
        TAttribute whole;
        return memo->Lines()->ReadLineAttribute(r, whole);
    }

    // The folds the twins describe, in head order: "head-end", "c" after a comment fold.
    std::string Folds() const
    {
        std::string out;
        for (const zelvo::test::TempFold& f : zelvo::test::TempFolds(*memo->Lines()))
            out += (out.empty() ? "" : " ") + std::to_string(f.head) + "-" + std::to_string(f.end) +
                   (f.comment ? "c" : "");
        return out;
    }
    // Every row's TempNodeLevel, "-" for none.
    std::string Levels() const
    {
        std::string out;
        for (int r = 0; r < memo->Lines()->Count(); ++r) {
            const int l = Row(r).TempNodeLevel;
            out += (r ? " " : "") + (l < 0 ? std::string("-") : std::to_string(l));
        }
        return out;
    }

    std::atomic<int> handOvers{0};
    TQXCustomMemoStyles set;
    HeadlessControlHost host;
    std::unique_ptr<FoldMemo> memo;
};

TEST_F(FoldScanTest, BracesFoldOnlyWhereTheyAreCodeAndNestBelowTheirHead)
{
    UseC({kBraces});
    SetText({u"int main()", u"{", u"    if (x) {", u"        a(\"}\"); /* } */", u"    } // }", u"    b();",
             u"}", u"tail"});
    memo->Scan();
    EXPECT_EQ(Folds(), "1-6 2-4");
    EXPECT_EQ(Levels(), "- 2 4 4 4 2 2 -");
    EXPECT_EQ(Row(1).ceTempListItem, ceUnknown);
    EXPECT_EQ(handOvers, 1);
}

// A begin or end text may list alternatives, each counted. A row heads a block only where
// its id opens one in code: not in a string, not inside an end text ("</"), not as the "<" of
// a comment's opener. A block ends above a row that closes it and opens the next.
TEST_F(FoldScanTest, BlocksCountEveryAlternativeAndOnlyOpenersInCode)
{
    const TNodes elements = Node(u"<", u"<", u"</|/>", ceTag, nltNestedRegion);
    struct Case {
        const char* what;
        TNodes node;
        std::vector<std::u16string> rows;
        const char* folds;
    } cases[] = {
        {"a brace in a string opens nothing", kBraces, {u"printf(\"{\");", u"x();", u"{", u"}", u"y"}, "2-3"},
        // The row stays shown under the folded block above it, and heads the next.
        {"a row that closes one block and opens the next",
         kBraces,
         {u"int f()", u"{", u"  if (a) {", u"    b();", u"  } else {", u"    c();", u"  }", u"}", u"x"},
         "1-7 2-3 4-6"},
        {"an end tag before the next element's start tag",
         elements,
         {u"<r>", u"<a>", u"x", u"</a><b>", u"y", u"</b>", u"</r>", u"z"},
         "0-6 1-2 3-5"},
        {"empty elements and comments",
         elements,
         {u"<a>", u"  <b/>", u"  <!-- <c> -->", u"</a>", u"<d>"},
         "0-3 1-1"},
        {"a row that only closes heads nothing",
         elements,
         {u"<r><a>", u"</a>", u"<b>", u"</b>", u"</r>", u"z"},
         "0-4 2-3"},
    };
    UseC({});
    set.FCommentStartA = u"<!--";
    set.FCommentEndA = u"-->";
    set.FLineCommentA.clear();
    for (const Case& c : cases) {
        SetNodes({c.node});
        SetText(c.rows);
        memo->Scan();
        EXPECT_EQ(Folds(), c.folds) << c.what;
    }
}

TEST_F(FoldScanTest, ARegionHidesTheFoldsInsideItANestedRegionDoesNot)
{
    const std::vector<std::u16string> text{u"class A {", u"    void f() {", u"        x();", u"    }", u"}",
                                           u"end"};
    struct Case {
        TNodeLevelType level;
        const char* folds;
    } cases[] = {{nltRegion, "0-4"}, {nltNestedRegion, "0-4 1-3"}};
    for (const Case& c : cases) {
        UseC({Node(u"class", u"{", u"}", ceClass, c.level), kBraces});
        SetText(text);
        memo->Scan();
        EXPECT_EQ(Folds(), c.folds) << int{c.level};
        EXPECT_EQ(Row(0).ceTempListItem, ceClass);
        EXPECT_EQ(Row(4).ceTempListItem, ceClass);
    }
}

// A conditional folds to the end at its head's indentation that closes its count. Its id
// counts as a begin wherever the definition search finds it, as in "#ifdef" and "#ifndef"
// (the inner conditional's end closed the outer one); an end at another indentation closes
// nothing, and the count goes on from nothing.
TEST_F(FoldScanTest, ConditionalsFoldToTheEndAtTheirHeadsIndentationThatClosesTheirCount)
{
    const FoldCase cases[] = {
        {"#ifdef inside #if", {u"#if A", u"#ifdef B", u"x", u"#endif", u"y", u"#endif", u"z"}, "0-5 1-3"},
        {"#if inside #ifndef", {u"#ifndef A", u"#if B", u"#endif", u"#endif", u"z"}, "0-3 1-2"},
        {"an end at another indentation",
         {u" #if A", u"#if B", u"#endif", u"x", u"#endif", u" #endif", u"z"},
         "0-5 1-2"},
        {"no end at the head's indentation", {u" #ifdef A", u"x", u"#endif", u"z"}, ""},
    };
    UseC({Node(u"#if", u"#if|#ifdef|#ifndef", u"#endif", ceDefine, nltNestedRegionIndent)});
    for (const FoldCase& c : cases) {
        SetText(c.rows);
        memo->Scan();
        EXPECT_EQ(Folds(), c.folds) << c.what;
    }
}

TEST_F(FoldScanTest, FunctionsAreFoundByTheLookOfTheirRow)
{
    const FoldCase cases[] = {
        {"a signature with its brace below",
         {u"int add(int a, int b)", u"{", u"    return a + b;", u"}", u"x"},
         "0-3"},
        {"a signature with its brace on the row", {u"static void g() {", u"    h();", u"}", u"x"}, "0-2"},
        {"an assignment from a call", {u"int v = f(1);", u"{", u"}", u"x"}, ""},
        {"only the row above a block heads it", {u"run(1);", u"stop();", u"{", u"}", u"x"}, "1-3"},
        {"a signature over two rows", {u"int f(int a,", u"      int b)", u"{", u"}", u"x"}, "0-3"},
        {"an excluded word", {u"if (y)", u"{", u"}", u"x"}, ""},
        {"a block only after a blank row", {u"void late()", u"", u"{", u"}", u"x"}, ""},
    };
    UseC({kFunctions});
    set.FNodeOpt_AutoIdExcludes.Add(u"IF");
    for (const FoldCase& c : cases) {
        SetText(c.rows);
        memo->Scan();
        EXPECT_EQ(Folds(), c.folds) << c.what;
        if (*c.folds) {
            EXPECT_EQ(Row(std::stoi(c.folds)).ceTempListItem, ceFunction) << c.what;
        }
    }
}

// Rules that only name items leave every fold as the other rules find it, whichever way the
// braces fold (counted, or to the row at the head's indentation, where rows deeper than a
// head's fold too); the fold a head's row heads takes the item's kind, and a head whose body
// opens below is an item of one row. A class's body holds methods found by their look, also
// when it opens below the class's head. Calls with a callback or an object name nothing.
TEST_F(FoldScanTest, RulesThatOnlyNameItemsFoldNothingAndNameTheFoldsOfTheirHeads)
{
    const std::vector<std::u16string> rows = {
        u"function f(a,",              // 0
        u"    b) {",                   // 1
        u"  x();",                     // 2
        u"}",                          // 3
        u"class K",                    // 4
        u"{",                          // 5
        u"  m(c) {",                   // 6
        u"    if (c) {",               // 7
        u"      y();",                 // 8
        u"    }",                      // 9
        u"  }",                        // 10
        u"}",                          // 11
        u"g = (d) => {",               // 12
        u"};",                         // 13
        u"run(function () {",          // 14
        u"  z();",                     // 15
        u"});",                        // 16
        u"list.map((e) => {",          // 17
        u"});",                        // 18
        u"assign(o, {",                // 19
        u"  w: 1",                     // 20
        u"});",                        // 21
        u"export class L extends K {", // 22
        u"  n() {",                    // 23
        u"  }",                        // 24
        u"}",                          // 25
        u"x",
    };
    // Items of one row: where no fold heads the row of a head whose body opens below.
    const struct {
        const char* what;
        TNodes braces;
        bool indentation;
        const char* items;
    } settings[] = {
        {"counted braces", kBraces, false, "0 4"},
        {"braces to the head's indentation", Node(u"{", u"{", u"}", ceUnknown, nltNone), true, "4"},
    };
    // The heads with a kind: row and kind.
    auto kinds = [this] {
        std::string out;
        for (int r = 0; r < memo->Lines()->Count(); ++r)
            if (const TAttribute a = Row(r); a.TempNodeHead() && a.ceTempListItem != ceUnknown)
                out += (out.empty() ? "" : " ") + std::to_string(r) + ":" +
                       std::to_string(static_cast<int>(a.ceTempListItem));
        return out;
    };
    for (const auto& setting : settings) {
        SCOPED_TRACE(setting.what);
        UseC({setting.braces});
        set.FNodeOpt_FoldOnIndention = setting.indentation;
        SetText(rows);
        memo->Scan();
        const std::string folds = Folds();
        UseC(Named(setting.braces));
        set.FNodeOpt_FoldOnIndention = setting.indentation;
        set.FNodeOpt_AutoIdExcludes.Add(u"function");
        set.FNodeOpt_AutoIdExcludes.Add(u"if");
        SetText(rows);
        memo->Scan();
        std::string items, others;
        for (const zelvo::test::TempFold& f : zelvo::test::TempFolds(*memo->Lines())) {
            std::string& to = f.head == f.end ? items : others;
            to += (to.empty() ? "" : " ") + std::to_string(f.head) +
                  (f.head == f.end ? "" : "-" + std::to_string(f.end));
        }
        EXPECT_EQ(others, folds);
        EXPECT_EQ(items, setting.items);
        EXPECT_EQ(kinds(), "0:6 4:3 6:6 12:7 22:3 23:6");
    }
}

TEST_F(FoldScanTest, IndentationBlocksEndOnTheirLastBodyRow)
{
    UsePython();
    // A comment in column 1, a ruler or a line commented out, ends no block: the body goes on
    // below it. Blank rows after a body stay outside its fold.
    SetText({u"def f(x):", u"    if x:", u"        return 1", u"# ----------", u"    return 2", u"",
             u"def g():", u"    a = 1", u"# note", u"    b = 2", u"end = 0"});
    memo->Scan();
    EXPECT_EQ(Folds(), "0-4 1-2 6-9");
    EXPECT_EQ(Levels(), "1 2 2 1 1 - 1 1 1 1 -");

    memo->Options().FOnlyDisplayNamedFolds = true;
    memo->Scan();
    EXPECT_EQ(Folds(), "");
}

// Rows that go on with what a row above began (a bracket, a string or comment over several
// rows) end no indentation block, however far left they stand; a row of code does, even when
// a comment opens behind it. Trailing line comments stay outside, a one-row block comment
// (a documentation string) is body.
TEST_F(FoldScanTest, IndentationBlocksPassOverTheRowsOfWhatTheirBodyBegan)
{
    const FoldCase cases[] = {
        {"a signature over rows, closed at the margin",
         {u"def f(", u"    a,", u"):", u"    return a", u"x = 1"},
         "0-3"},
        {"a list over rows, closed at the margin",
         {u"def f():", u"    v = [", u"1,", u"]", u"    return v", u"x"},
         "0-4"},
        {"a string's rows at the margin",
         {u"def f():", u"    s = \"\"\"a", u"b", u"\"\"\"", u"    return s", u"x = 1"},
         "0-4"},
        {"a deeper comment after the body", {u"def f():", u"    a = 1", u"    # done", u"", u"x = 1"}, "0-1"},
        {"a documentation string as the whole body",
         {u"class A:", u"    \"\"\"Doc.\"\"\"", u"", u"x = 1"},
         "0-1"},
        {"code before a comment's opener",
         {u"def f():", u"    a = 1", u"s = \"\"\"", u"text", u"\"\"\"", u"x"},
         "0-1"},
    };
    UsePython();
    set.FCommentStartA = set.FCommentEndA = u"\"\"\"";
    for (const FoldCase& c : cases) {
        SetText(c.rows);
        memo->Scan();
        EXPECT_EQ(Folds(), c.folds) << c.what;
    }
}

TEST_F(FoldScanTest, ABlockThatOpensWithTheDefaultBeginHangsOnTheRowAboveIt)
{
    set.FSyntaxName = u"Pascal";
    set.FNodeOpt_FoldOnIndention = true;
    set.FNodeOpt_DefaultBegin = u"begin";
    set.FNodeOpt_DefaultEnd = u"end";
    SetText({u"procedure P;", u"begin", u"  x := 1;", u"end;", u"tail"});
    memo->Scan();
    // The head marks go on the declaration; the fold's rows run from "begin" to "end;".
    EXPECT_TRUE(Row(0).TempNodeHead());
    EXPECT_FALSE(Row(1).TempNodeHead());
    EXPECT_EQ(Row(0).TempNodeTopIdNr, Row(3).TempNodeTopIdNr);
    EXPECT_TRUE(Row(3).TempNodeEnd());
    EXPECT_EQ(Levels(), "1 1 1 1 -");
}

TEST_F(FoldScanTest, CommentBlocksFoldFromFiveRows)
{
    auto lines = [](int n, std::u16string row) {
        return std::vector<std::u16string>(static_cast<std::size_t>(n), row);
    };
    auto with = [](std::vector<std::u16string> rows, std::vector<std::u16string> more) {
        rows.insert(rows.end(), more.begin(), more.end());
        return rows;
    };
    struct Case {
        const char* what;
        std::vector<std::u16string> rows;
        bool foldComments;
        int ignoreSmallNr; // 0: the option off
        const char* folds;
    } cases[] = {
        {"five line comments", with(lines(5, u"// c"), {u"x;"}), true, 0, "0-4c"},
        {"four line comments", with(lines(4, u"// c"), {u"x;"}), true, 0, ""},
        {"five indented line comments", with(lines(5, u"  // c"), {u"x;"}), true, 0, "0-4c"},
        {"five line comments with the option off", with(lines(5, u"// c"), {u"x;"}), false, 0, ""},
        {"a block comment of five rows", {u"/* a", u"b", u"c", u"d", u"e */", u"x;"}, false, 0, "0-4c"},
        {"a block comment of four rows", {u"/* a", u"b", u"c", u"d */", u"x;"}, false, 0, ""},
        {"a block comment on one row", {u"/* a */", u"b", u"c", u"d", u"e */", u"x;"}, false, 0, ""},
        {"a block comment never closed", {u"/* a", u"{", u"b", u"}", u"c", u"d"}, false, 0, ""},
        {"an opener in a string", {u"s = \"/*\";", u"b", u"c", u"d", u"e */", u"x;"}, false, 0, ""},
        {"a block below the small-fold limit", {u"/* a", u"b", u"c", u"d", u"e */", u"x;"}, false, 6, ""},
        {"a block at the small-fold limit",
         {u"/* a", u"b", u"c", u"d", u"e", u"f */", u"x;"},
         false,
         5,
         "0-5c"},
    };
    UseC({kBraces});
    set.FNodeOpt_FoldLineComments = true;
    for (const Case& c : cases) {
        memo->Options().FFoldComments = c.foldComments;
        memo->Options().FIgnoreSmallFolds = c.ignoreSmallNr > 0;
        memo->Options().FIgnoreSmallFoldsNr = c.ignoreSmallNr;
        SetText(c.rows);
        memo->Scan();
        EXPECT_EQ(Folds(), c.folds) << c.what;
    }
}

TEST_F(FoldScanTest, IdsCountUpPerEditorAndAFoldedHeadKeepsItsId)
{
    UseC({kBraces});
    SetText({u"{", u"  {", u"  }", u"}", u"{", u"}", u"x"});
    memo->Scan();
    EXPECT_EQ(Folds(), "0-3 1-2 4-5");
    EXPECT_EQ(Row(0).TempNodeTopIdNr, 1);
    EXPECT_EQ(Row(1).TempNodeTopIdNr, 2);
    EXPECT_EQ(Row(4).TempNodeTopIdNr, 3);

    // The user folds the third fold: the live marks carry its id, as the hand-over left them.
    TAttribute* head = memo->Lines()->GetLineAttribute(4);
    head->SetNodeHead(true);
    head->SetNodeClosed(true);
    head->NodeTopIdNr = 3;
    memo->Scan();
    EXPECT_EQ(Row(4).TempNodeTopIdNr, 3);
    const auto ids = Row(5).TempNodeTopIdNrList;
    EXPECT_EQ(std::vector<std::int32_t>(ids.begin(), ids.end()), std::vector<std::int32_t>{3});
    // The others draw new ids: never one that is in use.
    EXPECT_EQ(Row(0).TempNodeTopIdNr, 4);
    EXPECT_EQ(Row(1).TempNodeTopIdNr, 5);

    std::atomic<int> unused{0};
    FoldMemo other(host, unused);
    EXPECT_EQ(other.NextFoldId(), 1);
}

TEST_F(FoldScanTest, FoldsThatEndOnOneRowAllListTheirIdsThere)
{
    UseC({kBraces});
    SetText({u"{", u"  {", u"  }}", u"x"});
    memo->Scan();
    EXPECT_EQ(Folds(), "0-2 1-2");
    const auto ids = Row(2).TempNodeTopIdNrList;
    EXPECT_EQ(std::vector<std::int32_t>(ids.begin(), ids.end()), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(FoldScanTest, AScanLeavesNoMarksOfTheTextBeforeAndGivesPlainRowsNoAttribute)
{
    UseC({kBraces});
    // Rows without brackets: the rescan before the scan gives them no attribute either.
    std::vector<std::u16string> rows(40, u"plain;");
    rows[10] = u"{";
    rows[12] = u"}";
    SetText(rows);
    memo->Scan();
    EXPECT_EQ(Folds(), "10-12");
    // The row inside the fold holds a level only: it shares the attribute of its shape. So do
    // the head and the end, their fold ids kept beside it.
    for (int r = 0; r < 40; ++r) {
        EXPECT_FALSE(memo->Lines()->HasOwnAttribute(r)) << r;
        EXPECT_EQ(memo->Lines()->HasFoldIdsBeside(r), r == 10 || r == 12) << r;
    }
    EXPECT_GT(Row(11).TempNodeLevel, 0);

    // The brace goes. The rescan before the scan leaves the twins as they were, and the scan
    // told that they are clear finds the old marks all the same.
    memo->Lines()->Put(12, u"plain;");
    memo->Scan();
    EXPECT_EQ(Folds(), "");
    EXPECT_EQ(Row(10).TempNodeTopIdNr, -1);
    EXPECT_EQ(Row(12).TempNodeTopIdNrList.size(), 0u);
    std::string none = "-";
    for (int r = 1; r < 40; ++r)
        none += " -";
    EXPECT_EQ(Levels(), none);
}

// The scan plans every row's twins and writes only the rows whose twins come out different:
// an edit that moves no fold leaves no row for the hand-over to copy, whatever the document's
// size; rows inside folds share the attribute of their level and indentation.
TEST_F(FoldScanTest, AScanWritesOnlyTheRowsWhoseFoldsChanged)
{
    UseC({kBraces});
    memo->liveMarks = true;
    memo->Options().FAllowNodes = true; // the window's host allows folding
    std::vector<std::u16string> rows;
    for (int i = 0; i < 50; ++i)
        rows.insert(rows.end(), {u"{", u"  a;", u"  b;", u"}"});
    rows.push_back(u"end;");
    SetText(rows);
    memo->Scan();
    ASSERT_EQ(Folds().substr(0, 12), "0-3 4-7 8-11");
    EXPECT_EQ(memo->handedOver, std::make_pair(0, 199));
    EXPECT_FALSE(memo->Lines()->HasOwnAttribute(5));
    EXPECT_EQ(&memo->Lines()->ReadLineAttribute(5), &memo->Lines()->ReadLineAttribute(198))
        << "one attribute for the rows of one shape";
    EXPECT_GT(Row(5).TempNodeLevel, 0);
    EXPECT_EQ(Row(5).NodeLevel, Row(5).TempNodeLevel);

    memo->Lines()->Put(200, u"end; x");
    memo->Scan();
    EXPECT_EQ(memo->handedOver, std::make_pair(INT_MAX, -1)) << "no fold moved";

    memo->Lines()->Put(99, u"  c;"); // the end of the fold from row 96 goes
    memo->Scan();
    const auto [first, last] = memo->handedOver;
    EXPECT_LE(first, 96);
    EXPECT_GE(last, 99);
    EXPECT_EQ(Folds().find("96-99"), std::string::npos);
    EXPECT_EQ("", memo->Lines()->CheckInvariants());
}

// A key landing between a scan and its hand-over leaves the hand-over the rows the scan wrote,
// widened only by the rows that moved since: a key inside a row or a row added at the end
// moves none (the hand-over copied every row of the document after any key), a row added or
// removed above moves every row below it. The live marks end up as the twins in every row.
TEST_F(FoldScanTest, AKeyBeforeTheHandOverWidensItOnlyByTheRowsThatMoved)
{
    struct Case {
        const char* what;
        std::function<void(TQXMemoStrings&)> key;
        int takenFirst; // -1: the first row the scan wrote
        bool toTheEnd;  // else up to the last row the scan wrote
    };
    const Case cases[] = {
        {"a key inside a row", [](TQXMemoStrings& l) { l.Put(150, u"  a; x"); }, -1, false},
        {"a row added at the end", [](TQXMemoStrings& l) { l.DoAdd(u"tail;"); }, -1, false},
        {"a row inserted above", [](TQXMemoStrings& l) { l.DoInsert(20, u"x;"); }, 20, true},
        {"a row deleted above", [](TQXMemoStrings& l) { l.DoDelete(30); }, 30, true},
    };
    UseC({kBraces});
    memo->liveMarks = true;
    memo->Options().FAllowNodes = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::u16string> rows;
        for (int i = 0; i < 50; ++i)
            rows.insert(rows.end(), {u"{", u"  a;", u"  b;", u"}"});
        rows.push_back(u"end;");
        SetText(rows);
        memo->Scan();
        memo->Lines()->Put(99, u"  c;"); // the end of the fold from row 96 goes
        memo->Scan(false, [&] { c.key(*memo->Lines()); });
        const auto [first, last] = memo->handedOver;
        ASSERT_LE(first, 96);
        ASSERT_GE(last, 99);
        EXPECT_EQ(c.takenFirst < 0 ? first : c.takenFirst, memo->taken.first);
        EXPECT_EQ(c.toTheEnd ? memo->Lines()->Count() - 1 : last, memo->taken.second);
        for (int r = 0; r < memo->Lines()->Count(); ++r) {
            EXPECT_EQ(Row(r).TempNodeLevel, Row(r).NodeLevel) << r;
            EXPECT_EQ(Row(r).TempNodeHead(), Row(r).NodeHead()) << r;
            EXPECT_EQ(Row(r).TempNodeEnd(), Row(r).NodeEnd()) << r;
        }
    }
}

// While the host forbids folding the hand-over copies no twin into the live marks, and keeps
// the rows it did not copy: once folding is allowed, the next hand-over copies every row that
// was written meanwhile, also after rows came or went. The rows kept are numbered as they
// were then: a row added at the end moves none of them, a row inserted above moves them all,
// and the hand-over takes every row from there on.
TEST_F(FoldScanTest, TwinsHandedOverWhileFoldingIsForbiddenAreCopiedOnceItIsAllowed)
{
    struct Case {
        const char* what;
        std::function<void(TQXMemoStrings&)> rows;
        int head, end; // of the fold then
        bool toTheEnd; // the hand-over takes the rows from the first on, else rows 0 to 3
    };
    const Case cases[] = {
        {"a row added at the end", [](TQXMemoStrings& l) { l.DoAdd(u"more;"); }, 0, 3, false},
        {"a row inserted above", [](TQXMemoStrings& l) { l.DoInsert(0, u"x;"); }, 1, 4, true},
    };
    UseC({kBraces});
    memo->liveMarks = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memo->Options().FAllowNodes = false;
        SetText({u"{", u"  a;", u"  b;", u"}", u"end;"});
        memo->Scan();
        ASSERT_EQ(Folds(), "0-3");
        EXPECT_EQ(memo->handedOver, std::make_pair(0, 3));
        EXPECT_EQ(-1, Row(1).NodeLevel);
        EXPECT_FALSE(Row(0).NodeHead());

        c.rows(*memo->Lines());
        memo->Options().FAllowNodes = true;
        memo->Scan();
        const int last = memo->Lines()->Count() - 1;
        ASSERT_EQ(Folds(), std::to_string(c.head) + "-" + std::to_string(c.end));
        EXPECT_EQ(memo->taken, std::make_pair(0, c.toTheEnd ? last : 3));
        for (int r = 0; r <= last; ++r) {
            EXPECT_EQ(Row(r).TempNodeLevel, Row(r).NodeLevel) << r;
            EXPECT_EQ(Row(r).TempNodeHead(), Row(r).NodeHead()) << r;
            EXPECT_EQ(Row(r).TempNodeEnd(), Row(r).NodeEnd()) << r;
        }
        EXPECT_TRUE(Row(c.head).NodeHead());
        EXPECT_TRUE(Row(c.end).NodeEnd());

        memo->Lines()->Put(last, u"end; x");
        memo->Scan();
        EXPECT_EQ(memo->handedOver, std::make_pair(INT_MAX, -1)) << "no fold moved";
        EXPECT_EQ("", memo->Lines()->CheckInvariants());
    }
}

// The twins of every row, ids aside (a scan of every row gives new ids where no live fold
// keeps one): the folds, each row's level and the count of folds ending on it.
std::string Twins(const TQXMemoStrings& lines)
{
    std::string out;
    for (const zelvo::test::TempFold& f : zelvo::test::TempFolds(lines))
        out += std::to_string(f.head) + "-" + std::to_string(f.end) + (f.comment ? "c" : "") + ":" +
               std::to_string(static_cast<int>(f.kind)) + " ";
    out += "|";
    TAttribute whole;
    for (int r = 0; r < lines.Count(); ++r) {
        const TAttribute& a = lines.ReadLineAttribute(r, whole);
        out += " " + std::to_string(a.TempNodeLevel) + "/" + std::to_string(a.TempNodeTopIdNrList.size()) +
               (a.TempNodeEndBefore() ? "b" : "");
    }
    return out;
}

// Edits a scanned document and scans it again: the scan goes through MaxRows rows at most and
// reads the text of MaxRead at most, and finds what a scan of every row finds.
void ExpectAScanOfTheRowsAround(FoldMemo& memo, const std::function<void(TQXMemoStrings&)>& edit, int maxRows,
                                int maxRead)
{
    edit(*memo.Lines());
    memo.Scan();
    const auto [first, end] = memo.Scanned();
    EXPECT_LE(end - first, maxRows) << first << "-" << end;
    EXPECT_LE(memo.RowsRead(), maxRead);
    const std::string found = Twins(*memo.Lines());

    memo.AskForEveryRow();
    memo.Scan();
    ASSERT_EQ(memo.Scanned(), std::make_pair(0, memo.Lines()->Count()));
    EXPECT_EQ(Twins(*memo.Lines()), found);
    EXPECT_EQ("", memo.Lines()->CheckInvariants());
}

// An edit of a scanned document, and the most rows the scan after it may go through and
// whose text it may read.
struct EditCase {
    const char* what;
    std::function<void(TQXMemoStrings&)> edit;
    int maxRows;
    int maxRead;
};

// Edits inside the 1001st of a document of functions (Functions below), and at its end, that
// cost a scan of the rows around them, followed by those of a case.
std::vector<EditCase> LocalEdits(std::initializer_list<EditCase> more)
{
    std::vector<EditCase> edits{
        {"a key inside a body", [](TQXMemoStrings& l) { l.InsertAt(5002, u"x", 5); }, 80, 400},
        {"a key at the end", [](TQXMemoStrings& l) { l.InsertAt(l.Count() - 1, u" ", 2); }, 80, 400},
        {"a row inserted", [](TQXMemoStrings& l) { l.DoInsert(5003, u"    c = 3;"); }, 80, 400},
        {"a row deleted", [](TQXMemoStrings& l) { l.DoDelete(5003); }, 80, 400},
    };
    edits.insert(edits.end(), more);
    return edits;
}

// A document of many functions, each of five rows.
std::vector<std::u16string> Functions(int n)
{
    std::vector<std::u16string> rows;
    for (int i = 0; i < n; ++i) {
        const std::u16string name = u"f" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
        rows.insert(rows.end(), {u"int " + name + u"(void)", u"{", u"    a = 1;", u"    b = 2;", u"}"});
    }
    return rows;
}

// After a key the scan goes through the rows from the last place above the key where no fold
// of the rows above reaches down, to the first place below it where its results agree with
// the last scan's again: a few rows of a long document. It finds what a scan of every row
// finds.
TEST_F(FoldScanTest, AScanAfterAnEditGoesThroughTheRowsAroundItOnly)
{
    struct Case {
        const char* what;
        std::function<void(TQXMemoStrings&)> edit;
        int maxRows; // the most rows the scan may go through
    };
    // A block left open makes its search read every row below it: whether it ends depends on
    // them all, and every row from it to the end is scanned.
    const Case cases[] = {
        {"a key inside a body", [](TQXMemoStrings& l) { l.InsertAt(5002, u"x", 5); }, 80},
        {"a key at the end", [](TQXMemoStrings& l) { l.InsertAt(l.Count() - 1, u" ", 2); }, 80},
        {"a row inserted", [](TQXMemoStrings& l) { l.DoInsert(5003, u"    c = 3;"); }, 80},
        {"a row deleted", [](TQXMemoStrings& l) { l.DoDelete(5003); }, 80},
        {"a closing brace taken away", [](TQXMemoStrings& l) { l.Put(5004, u""); }, 5040},
        {"a brace opened", [](TQXMemoStrings& l) { l.Put(5002, u"    if (a) {"); }, 5040},
        {"a brace closed", [](TQXMemoStrings& l) { l.Put(5002, u"    a = 1; {}"); }, 80},
        {"a comment opened to the end", [](TQXMemoStrings& l) { l.Put(5002, u"    /* a"); }, 5040},
        {"a row of the first function", [](TQXMemoStrings& l) { l.Put(2, u"    a = 0;"); }, 80},
    };
    UseC({kFunctions});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(Functions(2000));
        memo->Scan();
        ASSERT_EQ(memo->Scanned(), std::make_pair(0, 10000));
        ASSERT_EQ(2000u, zelvo::test::TempFolds(*memo->Lines()).size());

        ExpectAScanOfTheRowsAround(*memo, c.edit, c.maxRows, INT_MAX);
    }
}

// Edits near both ends that one scan takes in (undone in one go while the thread waited) leave
// nothing of the last scan's memory to keep: that scan goes through every row as a scan of
// every row does, without the last one's memory held beside its own (on a document of
// millions of rows, hundreds of megabytes). An edit in one place keeps it for the next scan.
TEST_F(FoldScanTest, AScanOfEditsNearBothEndsHoldsNothingOfTheLastScan)
{
    struct Case {
        const char* what;
        std::vector<int> rows; // a key typed in each
        bool holdsTheScanBefore;
    };
    const Case cases[] = {
        {"a key near each end", {2, 9997}, false},
        {"a key in a body", {5002}, true},
    };
    UseC({kFunctions});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(Functions(2000));
        memo->Scan();
        memo->Lines()->InsertAt(5002, u"x", 5);
        memo->Scan();
        ASSERT_TRUE(memo->HoldsTheScanBefore());

        for (const int row : c.rows)
            memo->Lines()->InsertAt(row, u"x", 5);
        memo->Scan();
        EXPECT_EQ(memo->HoldsTheScanBefore(), c.holdsTheScanBefore);
        const std::string found = Twins(*memo->Lines());
        memo->AskForEveryRow();
        memo->Scan();
        EXPECT_EQ(Twins(*memo->Lines()), found);
    }
}

// Where functions are named by their declaration row (an item of one row above the brace
// fold, or the brace fold's kind on the row), an edit still costs the rows around it, and the
// scan finds what a scan of every row finds.
TEST_F(FoldScanTest, WithFunctionsNamedByTheirDeclarationAScanAfterAnEditGoesThroughTheRowsAroundItOnly)
{
    const std::vector<EditCase> cases = LocalEdits({
        {"a brace moved onto the declaration",
         [](TQXMemoStrings& l) {
             l.Put(5000, u"int fa(void) {");
             l.Put(5001, u"");
         },
         80, 400},
        {"a declaration made a prototype", [](TQXMemoStrings& l) { l.Put(5000, u"int fa(void);"); }, 80, 400},
    });
    UseC({kBraces, Node(u"", u"{", u"}", ceFunction, nltNestedOnly)});
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(Functions(2000));
        memo->Scan();
        ASSERT_EQ(memo->Scanned(), std::make_pair(0, 10000));
        ASSERT_EQ(4000u, zelvo::test::TempFolds(*memo->Lines()).size()) << "a brace fold and an item each";
        EXPECT_EQ(Row(5000).ceTempListItem, ceFunction);
        EXPECT_EQ(Row(5001).ceTempListItem, ceUnknown);
        ExpectAScanOfTheRowsAround(*memo, c.edit, c.maxRows, c.maxRead);
    }
}

// An edit that moves no fold still has its rows scanned: they count as changed (and the check
// after it cleared the twins of those inside a fold). Were the scan not asked for, that record
// would wait and join the next edit's, and an edit at the top after one at the end would make
// the scan go through every row between them. The thread scans only when asked, as here.
TEST_F(FoldScanTest, AnEditThatMovesNoFoldHasItsRowsScannedBeforeTheNextEditElsewhere)
{
    UseC({kBraces});
    std::vector<std::u16string> rows = Functions(2000);
    rows.insert(rows.end(), {u"int y;", u"int z;"}); // outside every fold
    SetText(rows);
    memo->Options().FRegionNodes = true;
    memo->Options().FAllowNodes = true;
    memo->liveMarks = true;
    memo->Scan();
    ASSERT_EQ(memo->Scanned(), std::make_pair(0, 10002));
    auto edit = [&](int row) {
        memo->SetUpdateFolding(false);
        memo->Lines()->InsertAt(row, u"x", 5);
        memo->UpdateRegion(row, false, false);
        if (memo->ThreadState().FUpdateFolding)
            memo->Scan();
    };
    edit(9997);  // in the last function's body
    edit(10001); // below it
    edit(2);     // in the first function's
    const auto [first, end] = memo->Scanned();
    EXPECT_LE(end - first, 80) << first << "-" << end;
    const std::string found = Twins(*memo->Lines());
    memo->AskForEveryRow();
    memo->Scan();
    EXPECT_EQ(Twins(*memo->Lines()), found);
}

// Below a block that is never closed (a brace of one branch of a conditional that the other
// branch closes, in a file of a large concatenation) every search for a block's end goes on to
// the last row, and the rows below it hold what those searches found there. A key below it
// still costs the rows around it: the searches that stay open stop where the last scan found
// them open to the end with no more depth than they have. A key that closes such a block is
// the one case that folds rows above the key anew.
TEST_F(FoldScanTest, AScanAfterAnEditBelowABlockNeverClosedGoesThroughTheRowsAroundItOnly)
{
    const int all = 10000;
    const std::vector<EditCase> cases = LocalEdits({
        {"a key in the first function", [](TQXMemoStrings& l) { l.InsertAt(2, u"x", 5); }, 80, 400},
        {"a key below the second open block", [](TQXMemoStrings& l) { l.InsertAt(9002, u"x", 5); }, 80, 400},
        {"a block opened and closed", [](TQXMemoStrings& l) { l.Put(5002, u"    if (a) { b(); }"); }, 80,
         400},
        {"the open block's row taken away", [](TQXMemoStrings& l) { l.Put(102, u"    a = 1;"); }, all,
         4 * all},
        {"a brace closing the open blocks", [](TQXMemoStrings& l) { l.Put(7002, u"    } }"); }, all, 4 * all},
        {"one more block left open", [](TQXMemoStrings& l) { l.Put(5002, u"    if (a) {"); }, all, 4 * all},
    });
    UseC({kBraces});
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::u16string> rows = Functions(2000);
        rows[102] = u"    if (a) {"; // in the 21st function
        rows[8002] = u"    while (b) {";
        SetText(rows);
        memo->Scan();
        ASSERT_EQ(memo->Scanned(), std::make_pair(0, all));

        ExpectAScanOfTheRowsAround(*memo, c.edit, c.maxRows, c.maxRead);
    }
}

// Inside a fold of most of the document (a conditional around a structure around every
// function) no row stands clean as one outside every fold does: the search of the fold's head
// went through all its rows. A key deep inside it still costs the rows around it: the scan
// begins at a row above the key, goes on with the searches of the folds around that row from
// there, at the depths they had there, and ends each where it stands as the last scan's stood
// below the key, and itself where the same folds stand around a row as the last scan found.
// A key that moves the end of the fold around it (a brace left open, one taken away) makes the
// fold run on to the last row, and every row is scanned.
TEST_F(FoldScanTest, AScanAfterAnEditDeepInsideALongFoldGoesThroughTheRowsAroundItOnly)
{
    const int all = 10008;
    const std::vector<EditCase> cases = LocalEdits({
        {"a block opened and closed", [](TQXMemoStrings& l) { l.Put(5002, u"    if (a) { b(); }"); }, 80,
         400},
        {"a row of blank", [](TQXMemoStrings& l) { l.Put(5002, u""); }, 80, 400},
        {"a conditional added",
         [](TQXMemoStrings& l) {
             l.Put(5002, u"#if C");
             l.Put(5003, u"#endif");
         },
         80, 400},
        {"a key in the first function", [](TQXMemoStrings& l) { l.InsertAt(7, u"x", 5); }, 80, 400},
        {"a key in the last function", [](TQXMemoStrings& l) { l.InsertAt(10002, u"x", 5); }, 80, 400},
        {"a brace left open", [](TQXMemoStrings& l) { l.Put(5002, u"    if (a) {"); }, all, 5 * all},
        {"the function's closing brace taken away", [](TQXMemoStrings& l) { l.Put(5004, u""); }, all,
         5 * all},
        {"the structure's closing brace taken away", [](TQXMemoStrings& l) { l.Put(10005, u""); }, all,
         5 * all},
    });
    UseC({kBraces, Node(u"#if", u"#if", u"#endif", ceDefine, nltNestedRegionIndent)});
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::u16string> rows{u"#if CONFIG_A", u"struct all", u"{", u"    int n;", u""};
        for (const std::u16string& row : Functions(2000))
            rows.push_back(row);
        rows.insert(rows.end(), {u"};", u"#endif", u"int z;"});
        SetText(rows);
        memo->Scan();
        ASSERT_EQ(memo->Scanned(), std::make_pair(0, all));
        ASSERT_EQ(2002u, zelvo::test::TempFolds(*memo->Lines()).size());

        ExpectAScanOfTheRowsAround(*memo, c.edit, c.maxRows, c.maxRead);
    }
}

// A document with a block left open in every function: every search from a head below the
// first goes on to the last row, each one deeper than the one above it. A scan of every row
// still reads each row a few times (it read the rows below each head again, some thousand
// million rows on a document of a million), and a key costs the rows around it.
TEST_F(FoldScanTest, ManyBlocksNeverClosedCostAScanOfEveryRowAFewReadsARow)
{
    const int all = 10000;
    const std::vector<EditCase> cases = LocalEdits({
        {"a block opened and closed", [](TQXMemoStrings& l) { l.Put(5002, u"    if (a) { b(); }"); }, 80,
         400},
        // The block of the function above closes: it folds anew, above the key.
        {"a function closed", [](TQXMemoStrings& l) { l.Put(5004, u"}"); }, all, 4 * all},
    });
    UseC({kBraces});
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::u16string> rows = Functions(2000);
        for (std::size_t i = 4; i < rows.size(); i += 5)
            rows[i] = u"    if (c) { d(); }"; // in place of the function's closing brace
        SetText(rows);
        memo->Scan();
        ASSERT_EQ(memo->Scanned(), std::make_pair(0, all));
        EXPECT_LE(memo->RowsRead(), 4 * all);
        ASSERT_EQ(1999u, zelvo::test::TempFolds(*memo->Lines()).size())
            << "the one-row blocks but the last row's";

        ExpectAScanOfTheRowsAround(*memo, c.edit, c.maxRows, c.maxRead);
    }
}

// Inside a long block, or below one never closed, the search for each block's end goes as
// the long one's count went, less the difference of their depths: the blocks end where
// their counts do, and the rows of a block are not read again for its end, nor for the ends
// of the blocks inside it, however long the document. Each row is read by the scan and by
// the long block's search.
TEST_F(FoldScanTest, BlocksInsideALongBlockEndWhereTheirCountsDoWithoutReadingTheirRowsAgain)
{
    UseC({kBraces});
    const FoldCase cases[] = {
        {"blocks one after the other", {u"{", u"{", u"x", u"}", u"{", u"y", u"}", u"z"}, "1-3 4-6"},
        {"a block ending where the open one's count falls",
         {u"{", u"a {", u"b {", u"c", u"} }", u"d", u"z"},
         "1-4 2-4"},
        {"blocks closing and opening on a row", {u"{", u"{", u"x", u"} {", u"y", u"}", u"z"}, "1-2 3-5"},
        {"a second block never closed", {u"{", u"{", u"x", u"{", u"y", u"}", u"z"}, "3-5"},
        {"braces in strings and comments", {u"{", u"{", u"\"}\" /* } */", u"}", u"z"}, "1-3"},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(c.rows);
        memo->Scan();
        EXPECT_EQ(Folds(), c.folds);
    }

    // More rows than the scan keeps the begins and ends of, under a block never closed and
    // under one that closes at the end.
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "never closed");
        std::vector<std::u16string> rows{u"int top(void)", u"{"};
        for (int f = 0; f < 16000; ++f)
            rows.insert(rows.end(), {u"int f(void)", u"{", u"    if (a) {", u"        b();",
                                     u"        if (c) {", u"            d();", u"        }", u"    }", u"}"});
        if (closed)
            rows.insert(rows.end(), {u"}", u""});
        SetText(rows);
        memo->Scan();
        ASSERT_EQ(memo->Scanned(), std::make_pair(0, static_cast<int>(rows.size())));
        EXPECT_EQ(closed ? 48001u : 48000u, zelvo::test::TempFolds(*memo->Lines()).size());
        EXPECT_LE(memo->RowsRead(), 22 * static_cast<int>(rows.size()) / 10);
        const std::string found = Twins(*memo->Lines());
        memo->AskForEveryRow();
        memo->Scan();
        EXPECT_EQ(Twins(*memo->Lines()), found);
    }
}

// The scan keeps the marks of the rows it folds by blocks of rows until it writes them: folds
// inside a long block, over many such blocks, the long block's end marked before the rows
// above it, each row's marks written where they belong; the counts inside the long one go as
// its count went, less their depth, however far from where it began.
TEST_F(FoldScanTest, FoldsOverManyBlocksOfRowsInsideALongOneAreMarkedOnTheirOwnRows)
{
    UseC({kBraces});
    constexpr int kFunctions = 3000;
    std::vector<std::u16string> rows{u"{"};
    std::string expected = "0-" + std::to_string(4 * kFunctions + 1);
    for (int f = 0; f < kFunctions; ++f) {
        rows.insert(rows.end(), {u"f() {", u"    if (a) {", u"    }", u"}"});
        const int head = 1 + 4 * f;
        expected += " " + std::to_string(head) + "-" + std::to_string(head + 3) + " " +
                    std::to_string(head + 1) + "-" + std::to_string(head + 2);
    }
    rows.insert(rows.end(), {u"}", u"z"});
    SetText(rows);
    memo->Scan();
    EXPECT_EQ(Folds(), expected);
}

// Conditional sections inside a long one (a header's guard around the whole file) end where
// the long one's count found them ending, when the end stands at their head's indentation:
// the rows of a section are not read again for its own end (each row is read as a head
// candidate and by the long one's search, and the last row of each section once more). A
// section whose head row holds more than its begin, or whose end stands elsewhere, is counted
// on its own, and every case folds as before.
TEST_F(FoldScanTest, ConditionalsInsideALongOneEndWhereItsCountFoundThemWithoutReadingTheirRowsAgain)
{
    UseC({kBraces, Node(u"#if", u"#if", u"#endif", ceDefine, nltNestedRegionIndent)});
    const FoldCase cases[] = {
        {"sections inside sections",
         {u"#ifndef G", u"#ifdef A", u"#if B", u"x", u"#endif", u"#endif", u"#endif", u"z"},
         "0-6 1-5 2-4"},
        {"sections one after the other",
         {u"#ifndef G", u"#if A", u"x", u"#endif", u"#if B", u"y", u"#endif", u"#endif", u"z"},
         "0-7 1-3 4-6"},
        {"an inner end at another indentation",
         {u"#ifndef G", u"#ifdef A", u"x", u"  #endif", u"y", u"#endif", u"#endif", u"z"},
         "0-5 1-5"},
        {"an inner head indented, its end not",
         {u"#ifndef G", u"  #ifdef A", u"x", u"#endif", u"y", u"  #endif", u"#endif", u"z"},
         "0-6 1-5"},
        {"a head row holding an end as well",
         {u"#ifndef G", u"#if A /* #endif */", u"x", u"#endif", u"#endif", u"z"},
         "0-3 1-1"},
        {"a section closed and another opened on one row",
         {u"#ifndef G", u"#if A", u"x", u"#endif #if B", u"y", u"#endif", u"#endif", u"z"},
         "0-6 1-2 3-5"},
        {"a section inside braces",
         {u"#ifndef G", u"int f(void)", u"{", u"#if A", u"  x();", u"#endif", u"}", u"#endif", u"z"},
         "0-7 2-6 3-5"},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(c.rows);
        memo->Scan();
        EXPECT_EQ(Folds(), c.folds);
    }

    std::vector<std::u16string> rows{u"#ifndef GUARD", u"#define GUARD"};
    constexpr int kSections = 16000;
    for (int f = 0; f < kSections; ++f)
        rows.insert(rows.end(), {u"#ifdef CONFIG_A", u"int a;", u"#if B", u"int b;", u"int c;", u"int d;",
                                 u"#endif", u"int e;", u"#endif"});
    rows.insert(rows.end(), {u"#endif", u""});
    SetText(rows);
    memo->Scan();
    ASSERT_EQ(memo->Scanned(), std::make_pair(0, static_cast<int>(rows.size())));
    EXPECT_EQ(2u * kSections + 1, zelvo::test::TempFolds(*memo->Lines()).size());
    EXPECT_LE(memo->RowsRead(), 22 * static_cast<int>(rows.size()) / 10);
}

// A conditional whose count comes to nothing on an end at another indentation than its
// head's goes on, with no block open, to an end at its head's indentation: none is below it
// here, and its search reads every row below it. A key below it costs the rows around it all
// the same: the rows hold where such a search stands open to the end. An end at the head's
// indentation folds the conditional anew, above the key.
TEST_F(FoldScanTest, AScanAfterAnEditBelowAConditionalEndedAtAnotherIndentationGoesThroughTheRowsAroundItOnly)
{
    const int all = 10000;
    const std::vector<EditCase> cases = LocalEdits({
        {"a key inside a conditional below", [](TQXMemoStrings& l) { l.InsertAt(7003, u"x", 5); }, 80, 400},
        {"a conditional added",
         [](TQXMemoStrings& l) {
             l.Put(5002, u"#if C");
             l.Put(5003, u"#endif");
         },
         80, 400},
        {"a conditional at the head's indentation", [](TQXMemoStrings& l) { l.Put(5002, u" #if C"); }, 80,
         400},
        {"an end at the head's indentation", [](TQXMemoStrings& l) { l.Put(5003, u" #endif"); }, all,
         4 * all},
    });
    UseC({kBraces, Node(u"#if", u"#if", u"#endif", ceDefine, nltNestedRegionIndent)});
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::u16string> rows = Functions(2000);
        rows[102] = u" #if A";
        rows[103] = u"#endif";
        rows[7002] = u"#if B";
        rows[7003] = u"    b = 3;";
        rows[7004] = u"#endif";
        SetText(rows);
        memo->Scan();
        ASSERT_EQ(memo->Scanned(), std::make_pair(0, all));

        ExpectAScanOfTheRowsAround(*memo, c.edit, c.maxRows, c.maxRead);
    }
}

// Seeded edits of a document of braces, comments, strings and indentation, each followed by a
// scan of the rows around the edit: after each the twins are what a scan of every row finds.
// Some documents lie inside a long fold, whose search the scan takes up inside it.
TEST_F(FoldScanTest, ScansOfTheEditedRowsFindWhatScansOfEveryRowFind)
{
    struct Case {
        const char* what;
        std::function<void()> use;
        std::vector<std::u16string> more = {};             // pieces of this case besides the common ones
        std::vector<std::u16string> top = {}, bottom = {}; // rows around the pieces
    };
    const std::vector<std::u16string> block{u"struct all", u"{"};
    const std::vector<std::u16string> blockEnd{u"};", u"int z;"};
    const Case cases[] = {
        {"braces", [this] { UseC({kBraces}); }},
        {"functions", [this] { UseC({kFunctions}); }},
        {"comment blocks",
         [this] {
             UseC({kBraces});
             set.FNodeOpt_FoldLineComments = true;
             memo->Options().FFoldComments = true;
         }},
        {"indentation", [this] { UsePython(); }},
        // Blocks of two and of three definitions left open across the same rows.
        {"braces and brackets",
         [this] {
             UseC({kBraces, Node(u"[", u"[", u"]", ceUnknown, nltNestedRegion)});
         }},
        {"braces, brackets and conditionals",
         [this] {
             UseC({kBraces, Node(u"[", u"[", u"]", ceUnknown, nltNestedRegion),
                   Node(u"#if", u"#if", u"#endif", ceDefine, nltNestedRegionIndent)});
         }},
        // Conditionals whose ends stand at other indentations than their heads.
        {"conditionals at several indentations",
         [this] {
             UseC({kBraces, Node(u"#if", u"#if", u"#endif", ceDefine, nltNestedRegionIndent)});
         },
         {u" #if C", u" #if D", u"  #endif", u" #endif", u"#ifdef E", u"#endif", u"#endif"}},
        // Inside a long block: blocks inside it, its end moved by braces typed and taken away,
        // edits far from any block inside it.
        {"braces inside a long block", [this] { UseC({kBraces}); }, {}, block, blockEnd},
        {"braces and conditionals inside a long block and a long conditional",
         [this] {
             UseC({kBraces, Node(u"#if", u"#if", u"#endif", ceDefine, nltNestedRegionIndent)});
         },
         {u" #if C", u"  #endif", u"#ifdef E", u"#endif"},
         {u"#ifndef GUARD", u"struct all", u"{"},
         {u"};", u"#endif", u"int z;"}},
        // Ends that must stand at their head's indentation, around and inside.
        {"conditionals inside a long conditional",
         [this] { UseC({Node(u"#if", u"#if", u"#endif", ceDefine, nltNestedRegionIndent)}); },
         {u" #if C", u" #if D", u"  #endif", u" #endif", u"#ifdef E", u"#endif", u"#endif"},
         {u"#ifndef GUARD"},
         {u"#endif", u"int z;"}},
        {"comment blocks inside a long block",
         [this] {
             UseC({kBraces});
             set.FNodeOpt_FoldLineComments = true;
             memo->Options().FFoldComments = true;
         },
         {u"/* a", u" * b", u" * c", u" * d", u" */"},
         block,
         blockEnd},
        // The functions found by their look inside a class depend on the class around them.
        {"functions inside long classes",
         [this] {
             UseC({Node(u"class", u"{", u"}", ceClass, nltNestedRegion), kBraces,
                   Node(u"", u"{", u"}", ceFunction, nltRegion)});
         },
         {u"class C {", u"class D", u"void m(int a) {"},
         {u"class Outer {"},
         {u"};", u"int z;"}},
        // Heads that rules naming items find: a class's methods depend on the class around
        // them, also where its body opens on the row below its head.
        {"named heads inside a long class",
         [this] {
             UseC(Named(Node(u"{", u"{", u"}", ceUnknown, nltNone)));
             set.FNodeOpt_FoldOnIndention = true;
         },
         {u"class K", u"class L {", u"  m(a) {", u"function h(b) {", u"x = (c) => {", u"run(function () {"},
         {u"class Outer", u"{"},
         {u"}", u"int z;"}},
        {"named heads inside a long class of counted braces",
         [this] { UseC(Named(kBraces)); },
         {u"class K", u"class L {", u"  m(a) {", u"function h(b) {", u"x = (c) => {", u"run(function () {"},
         {u"class Outer", u"{"},
         {u"}", u"int z;"}},
    };
    const std::u16string pieces[] = {
        u"int f(void)",
        u"{",
        u"}",
        u"    a = b;",
        u"    if (x) {",
        u"    }",
        u"/* c",
        u"   c */",
        u"// line",
        u"// more",
        u"",
        u"    x = \"}\";",
        u"    /* } */ {",
        u"  def g():",
        u"      return 1",
        u"class A:",
        u"    # note",
        u"} else {",
        u"    x = (",
        u"    )",
        u"    y = [",
        u"    ];",
        u"#if A",
        u"  #if B",
        u"#endif",
    };
    const std::vector<std::u16string> units[] = {
        {u"int f(void)", u"{", u"    a = b;", u"    if (x) {", u"        y();", u"    }", u"}"},
        {u"void g(int b)", u"{", u"    b = 1;", u"}"},
        {u"class C {", u"void m(int a) {", u"    a = b;", u"}", u"};"},
        {u"    a = b;"},
        {u""},
        {u"    x = \"}\";"},
        {u"    /* } */ {", u"    }"},
        {u"/* a", u" * b", u" * c", u" * d", u" */"},
        {u"// a", u"// b", u"// c", u"// d", u"// e"},
        {u"#if A", u"    a = b;", u"  #if B", u"    c = d;", u"  #endif", u"#endif"},
        {u"  def g():", u"      return 1"},
    };
    for (const Case& c : cases) {
        for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
            SCOPED_TRACE(std::string(c.what) + " seed " + std::to_string(seed));
            std::mt19937 random(seed);
            std::vector<std::u16string> all(std::begin(pieces), std::end(pieces));
            all.insert(all.end(), c.more.begin(), c.more.end());
            auto piece = [&] { return all[random() % all.size()]; };
            c.use();
            std::vector<std::u16string> rows = c.top;
            for (int i = 0; i < 300; ++i)
                rows.push_back(piece());
            // Inside a long fold, rows whose blocks close: it reaches from the top to the bottom.
            if (!c.top.empty()) {
                rows.resize(c.top.size());
                while (rows.size() < 300) {
                    const std::vector<std::u16string>& unit = units[random() % std::size(units)];
                    rows.insert(rows.end(), unit.begin(), unit.end());
                }
            }
            rows.insert(rows.end(), c.bottom.begin(), c.bottom.end());
            SetText(rows);
            memo->Scan();
            for (int step = 0; step < 60; ++step) {
                TQXMemoStrings& lines = *memo->Lines();
                const int row = static_cast<int>(random() % static_cast<unsigned>(lines.Count()));
                switch (random() % 4) {
                case 0:
                    lines.Put(row, piece());
                    break;
                case 1:
                    lines.DoInsert(row, piece());
                    break;
                case 2:
                    if (lines.Count() > 1)
                        lines.DoDelete(row);
                    break;
                default:
                    lines.InsertAt(row, random() % 2 ? u"{" : u" ", 1);
                    break;
                }
                memo->Scan();
                const std::string found = Twins(lines);
                memo->AskForEveryRow();
                memo->Scan();
                ASSERT_EQ(Twins(lines), found) << "step " << step;
            }
        }
    }
}

TEST_F(FoldScanTest, ClearingTheTwinsLeavesEveryLiveMarkAndEveryClearRowAlone)
{
    SetText({u"a", u"b", u"c"});
    TAttribute* a = memo->Lines()->GetLineAttribute(1);
    a->SetTempNodeHead(true);
    a->SetTempNodeEnd(true);
    a->SetTempNodeComment(true);
    a->SetTempNodeEndBefore(true);
    a->SetTempRgn_Begin(true);
    a->SetTempTag(true);
    a->TempNodeTopIdNr = 7;
    a->TempNodeLevel = 3;
    a->TempRgn_Level = 2;
    a->ceTempListItem = ceClass;
    a->TempNodeTopIdNrList.push_back(7);
    a->SetNodeHead(true);
    a->NodeTopIdNr = 7;

    memo->ClearTempLineAttributes(0, -1);
    EXPECT_FALSE(memo->Lines()->HasOwnAttribute(0));
    EXPECT_FALSE(memo->Lines()->HasOwnAttribute(2));
    const TAttribute r = Row(1);
    EXPECT_FALSE(r.TempNodeHead() || r.TempNodeEnd() || r.TempNodeComment() || r.TempNodeEndBefore() ||
                 r.TempRgn_Begin() || r.TempTag());
    EXPECT_EQ(r.TempNodeTopIdNr, -1);
    EXPECT_EQ(r.TempNodeLevel, -1);
    EXPECT_EQ(r.TempRgn_Level, -1);
    EXPECT_EQ(r.ceTempListItem, ceNone);
    EXPECT_TRUE(r.TempNodeTopIdNrList.empty());
    EXPECT_TRUE(r.NodeHead());
    EXPECT_EQ(r.NodeTopIdNr, 7);

    TAttribute loose;
    loose.SetTempNodeHead(true);
    memo->ClearTempLineAttribute(-1, &loose);
    EXPECT_FALSE(loose.TempNodeHead());
}

TEST_F(FoldScanTest, WithoutAStyleSetEveryFoldGoesAndTheRequestIsDone)
{
    UseC({kBraces});
    SetText({u"{", u"}", u"x"});
    memo->Scan();
    EXPECT_EQ(Folds(), "0-1");
    memo->Options().FStylesThread = nullptr;
    memo->SetUpdateFolding(true);
    memo->Scan();
    EXPECT_EQ(Folds(), "");
    EXPECT_FALSE(memo->ThreadState().FUpdateFolding);
    EXPECT_EQ(handOvers, 2);
}

// Without a style set no row folds: a scan after an edit clears the twins of the rows the
// edit changed and goes through no other (a key in a plain document of millions of rows went
// through every row); the twins of every row stay clear, as a scan of every row leaves them.
TEST_F(FoldScanTest, WithoutAStyleSetAScanAfterAnEditGoesThroughTheChangedRowsOnly)
{
    UseC({kBraces});
    SetText(std::vector<std::u16string>(300, u"{ x"));
    memo->Scan();
    memo->Options().FStylesThread = nullptr;
    memo->Scan();
    ASSERT_EQ(Folds(), "");
    TQXMemoStrings& lines = *memo->Lines();
    // Twins a row came by outside the scan (a fold of its own, told as the row's input).
    auto marked = [&](int row) {
        TAttribute* a = lines.GetLineAttributeFromThread(row);
        a->SetTempNodeHead(true);
        a->TempNodeTopIdNr = 7;
        a->TempNodeLevel = 2;
        lines.RowInputsChanged(row);
    };
    struct Edit {
        const char* name;
        std::function<void()> apply;
        std::pair<int, int> scanned;
    };
    for (const Edit& e : std::vector<Edit>{
             {"a row's text", [&] { lines.Put(100, u"{"); }, {100, 101}},
             {"twins written beside the scan", [&] { marked(40); }, {40, 41}},
             {"rows inserted, one with twins",
              [&] {
                  lines.Insert(200, u"}");
                  lines.Insert(200, u"{");
                  marked(201);
              },
              {200, 202}},
             {"a row deleted", [&] { lines.Delete(10); }, {10, 10}},
             {"twins on two rows apart", [&] { marked(5), marked(250); }, {5, 251}},
         }) {
        e.apply();
        memo->Scan();
        EXPECT_EQ(memo->Scanned(), e.scanned) << e.name;
        for (int r = 0; r < lines.Count(); ++r)
            ASSERT_TRUE(zelvo::ClearTwins(Row(r), -1)) << e.name << " row " << r;
    }
}

class FoldScanThreads : public FoldScanTest {
protected:
    FoldScanThreads() { memo->BkThread()->SetWaits(std::make_shared<zelvo::test::NoSleep>()); }

    // A bound for a hang, not for speed: a scan of 60,000 rows under ThreadSanitizer on a
    // loaded machine has taken over 10 s.
    bool WaitFor(const std::function<bool()>& pred)
    {
        return zelvo::test::DrainUntil(host.ManualQueue(), pred, 60000);
    }
    void AddBlocks(int blocks)
    {
        UseC({kBraces});
        std::vector<std::u16string> rows;
        for (int i = 0; i < blocks; ++i)
            rows.insert(rows.end(), {u"{", u"  x(\"}\");", u"}"});
        rows.push_back(u"end");
        SetText(rows);
    }
};

TEST_F(FoldScanThreads, BothJobsScanOnTheThreadAndHandOver)
{
    AddBlocks(50);
    for (bool withRescan : {false, true}) {
        handOvers = 0;
        if (withRescan)
            memo->ClearLineStylesFrom(0); // the rescan and the fold scan in one job
        else
            memo->SetUpdateFolding(true);
        memo->SuspendThread(false);
        ASSERT_TRUE(WaitFor([&] { return handOvers > 0; })) << withRescan;
        memo->SuspendThread(true);
        EXPECT_FALSE(memo->ThreadState().FUpdateFolding);
        EXPECT_EQ(Folds().substr(0, 11), "0-2 3-5 6-8");
        EXPECT_TRUE(Row(150 - 1).TempNodeEnd());
    }
}

TEST_F(FoldScanThreads, AHaltedScanKeepsItsRequestAndAFinishedOneHandsOver)
{
    AddBlocks(20000);
    memo->SetUpdateFolding(true);
    memo->SuspendThread(false);
    // The scan takes the request as it begins.
    ASSERT_TRUE(WaitFor([&] { return !memo->ThreadState().FUpdateFolding; }));
    memo->SuspendThread(true);
    host.ManualQueue().Drain();
    // Broken off, or finished with its hand-over dropped by the halt, the scan asks for
    // itself again; finished before the halt, it handed its folds over.
    EXPECT_NE(memo->ThreadState().FUpdateFolding.load(), handOvers == 1);
    memo->SuspendThread(false);
    ASSERT_TRUE(WaitFor([&] { return handOvers > 0; }));
    memo->SuspendThread(true);
    EXPECT_TRUE(Row(3 * 20000 - 1).TempNodeEnd());
}

// A scan that read a large document frees hundreds of megabytes the heap would keep: it asks
// for them to go back, and the thread hands them back once it has nothing more to do. A scan
// of a few rows asks nothing.
TEST_F(FoldScanThreads, AScanOfALargeDocumentHasTheThreadReturnWhatItFreedOnceIdle)
{
    zelvo::ReturnFreedMemoryIfAsked(); // whatever the cases before asked
    AddBlocks(10);
    memo->Scan();
    EXPECT_FALSE(zelvo::FreedMemoryAsked()) << "a small scan";
    AddBlocks(100000);
    memo->Scan();
    EXPECT_TRUE(zelvo::FreedMemoryAsked()) << "a scan of 300,001 rows on the test's thread";
    zelvo::ReturnFreedMemoryIfAsked();

    handOvers = 0;
    memo->AskForEveryRow();
    memo->SetUpdateFolding(true);
    memo->SuspendThread(false);
    ASSERT_TRUE(WaitFor([&] { return handOvers > 0; }));
    // Halted, the thread has left its pass: the scan asked, and nothing has returned it yet.
    memo->SuspendThread(true);
    EXPECT_TRUE(zelvo::FreedMemoryAsked()) << "a scan of 300,001 rows on the thread";
    memo->SuspendThread(false);
    EXPECT_TRUE(WaitFor([] { return !zelvo::FreedMemoryAsked(); })) << "returned by the idle thread";
    memo->SuspendThread(true);
}

// A scan of every row of a large document builds its memory anew: what the scans before it
// freed goes back first rather than lie beside it in the heap (on the whole kernel source the
// session's mark, with the scans that follow undoing everything). A scan of a few rows, or of
// a few changed rows of a large document, hands nothing back.
TEST_F(FoldScanThreads, AScanOfEveryRowOfALargeDocumentReturnsWhatTheHeapKeepsFirst)
{
    AddBlocks(10);
    memo->Scan();
    memo->AskForEveryRow();
    unsigned before = zelvo::FreedMemoryReturns();
    memo->Scan();
    EXPECT_EQ(zelvo::FreedMemoryReturns(), before) << "every row of a small document";

    AddBlocks(100000);
    memo->Scan();
    memo->AskForEveryRow();
    before = zelvo::FreedMemoryReturns();
    memo->Scan();
    EXPECT_EQ(zelvo::FreedMemoryReturns(), before + 1) << "every row of 300,001 rows";

    before = zelvo::FreedMemoryReturns();
    memo->Lines()->Put(5, u"int typed;");
    memo->Scan();
    EXPECT_EQ(zelvo::FreedMemoryReturns(), before) << "a changed row of a large document";
}

// Keys typed in a row while the thread scans the document (as into a document whose scan of
// every row takes a minute) no longer throw the scan away: it hands its folds over, and the
// next scan goes through the rows around the keys only, finding what a scan of every row
// finds. (Thrown away, the scan began again with every row after each key, and a document
// typed in faster than its scan never had its folds.)
TEST_F(FoldScanThreads, KeysTypedWhileTheThreadScansLeaveTheNextScanTheRowsAroundThem)
{
    AddBlocks(20000);
    memo->Scan(); // the rows' states computed, as the window's thread computes them first
    memo->AskForEveryRow();
    handOvers = 0;
    memo->SetUpdateFolding(true);
    memo->SuspendThread(false);
    int keys = 0;
    ASSERT_TRUE(WaitFor([&] {
        memo->Lines()->Put(3001, ++keys % 2 ? u"  y(\"}\");" : u"  x(\"}\");");
        return handOvers > 0;
    }));
    memo->SuspendThread(true);
    host.ManualQueue().Drain();

    memo->Scan();
    const auto [first, end] = memo->Scanned();
    EXPECT_LE(end - first, 100) << first << "-" << end << " after " << keys << " keys";
    const std::string found = Twins(*memo->Lines());
    memo->AskForEveryRow();
    memo->Scan();
    EXPECT_EQ(Twins(*memo->Lines()), found);
}

// Once its scans are done the thread makes the index of row starts to the last row, so that
// the caret's char offset at the end of the document walks no rows; typed rows cut it back and
// it is made again.
TEST_F(FoldScanThreads, TheThreadMakesTheRowStartsAheadOnceItsScansAreDone)
{
    AddBlocks(20000);
    const std::size_t whole = static_cast<std::size_t>(memo->Lines()->Count() / 32 + 1);
    for (int round = 0; round < 2; ++round) {
        memo->SetUpdateFolding(true);
        memo->SuspendThread(false);
        ASSERT_TRUE(WaitFor([&] { return memo->Lines()->CharOffsetTotalsKept() == whole; })) << round;
        memo->SuspendThread(true);
        memo->Lines()->Put(100, u"  y(\"}\");  ");
        EXPECT_LT(memo->Lines()->CharOffsetTotalsKept(), whole);
    }
}

// The user-interface thread records edits of fold heads and ends (their change history, no
// lock taken) while the thread's scans plan those rows and the hand-overs copy their marks:
// the scans neither read nor write a row's history, which stays as the edits left it.
TEST_F(FoldScanThreads, EditsRecordedOnFoldRowsBesideTheScansKeepTheirHistory)
{
    AddBlocks(400);
    memo->liveMarks = true;
    memo->Options().FAllowNodes = true;
    constexpr int kRounds = 40;
    std::vector<int> edits(static_cast<std::size_t>(memo->Lines()->Count()), 0);
    for (int round = 0; round < kRounds; ++round) {
        memo->SetUpdateFolding(true);
        memo->SuspendThread(false);
        for (int k = 0; k < 60; ++k) {
            const int row = ((round * 61 + k * 7) % 400) * 3 + (k % 2 == 0 ? 0 : 2);
            memo->ChangeLineHistory(row);
            ++edits[static_cast<std::size_t>(row)];
            host.ManualQueue().Drain(); // the hand-overs come meanwhile
        }
        ASSERT_TRUE(WaitFor([&] { return !memo->ThreadState().FUpdateFolding; })) << round;
    }
    memo->SuspendThread(true);
    host.ManualQueue().Drain();
    for (std::size_t r = 0; r < edits.size(); ++r)
        EXPECT_EQ(edits[r], Row(static_cast<int>(r)).ChangeHistory) << r;
    EXPECT_TRUE(Row(3 * 400 - 1).TempNodeEnd());
    EXPECT_EQ("", memo->Lines()->CheckInvariants());
}

TEST_F(FoldScanThreads, DestroyingTheEditorInTheMiddleOfAScan)
{
    AddBlocks(20000);
    memo->SetUpdateFolding(true);
    memo->SuspendThread(false);
    ASSERT_TRUE(WaitFor([&] { return !memo->ThreadState().FUpdateFolding; }));
    const int before = handOvers;
    memo.reset(); // the thread is told to stop and joined; nothing it queued runs later
    host.ManualQueue().Drain();
    EXPECT_EQ(handOvers, before);
}

} // namespace
