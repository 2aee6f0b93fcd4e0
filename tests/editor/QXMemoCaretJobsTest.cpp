// The background thread's caret jobs called directly, on a thread object of the test's: the
// bracket pair around the caret, the fold around the caret row and the word inside the
// caret's method, each handed over only when it changed; and the CaretJobsThreads case with
// the editor's own thread at them while the user-interface thread folds, unfolds and types
// (ThreadSanitizer runs it, scripts/test.sh).
#include "editor/BackgroundThread.h"
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include "CSyntax.h"
#include "DrainUntil.h"
#include "MemoRows.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using zelvo::HeadlessControlHost;

// Runs a job as the thread runs it, on a thread object that keeps the job's last results from
// run to run, then the calls it handed over.
class JobsMemo : public TQXMemo {
public:
    explicit JobsMemo(HeadlessControlHost& host) : TQXMemo(host), host_(host) {}
    ~JobsMemo() override { StopTimersAndThreads(true); }

    void Run(const std::function<void(TQXMemo&, TBackgroundThread&)>& job)
    {
        StopBackgroundThread(true);
        TBackgroundThread thread(this, nullptr, host_.ManualQueue());
        thread.CaretJobs = results;
        FHaltBkThread = false;
        job(*this, thread);
        results = thread.CaretJobs;
        host_.ManualQueue().Drain();
        FHaltBkThread = true;
    }
    // Every row rescanned (states cached, brackets recorded) and folded, the folds handed over
    // into the live marks.
    void Scan()
    {
        ClearLineStylesFrom(0);
        Run([](TQXMemo& m, TBackgroundThread& t) {
            static_cast<JobsMemo&>(m).RescanSyntax(t, false);
            static_cast<JobsMemo&>(m).ScanFolds(t, false);
        });
    }
    bool FindNode()
    {
        bool changed = false;
        Run([&changed](TQXMemo& m, TBackgroundThread& t) {
            changed = static_cast<JobsMemo&>(m).FindCurrentNode(t);
        });
        return changed;
    }
    void EnclosingBraces()
    {
        Run([](TQXMemo& m, TBackgroundThread& t) { static_cast<JobsMemo&>(m).FindEnclosingBraces(t); });
    }
    void FoldHighlight()
    {
        Run([](TQXMemo& m, TBackgroundThread& t) { static_cast<JobsMemo&>(m).UpdateFoldHighlight(t); });
    }
    void MatchingWord()
    {
        Run([](TQXMemo& m, TBackgroundThread& t) { m.FindMatchingWordInMethod(t); });
    }

    TBackgroundThread::CaretJobResults results;

private:
    HeadlessControlHost& host_;
};

TNodes FoldNode(std::u16string begin, std::u16string end, TCEListItemType kind, TNodeLevelType level)
{
    TNodes n;
    n.wId = begin;
    n.wStart = std::move(begin);
    n.wEnd = std::move(end);
    n.list_Item = kind;
    n.level = level;
    return n;
}

class CaretJobsTest : public ::testing::Test {
protected:
    CaretJobsTest()
    {
        TQXCustomMemo::SetDataFolder(u"");
        memo = std::make_unique<JobsMemo>(host);
        memo->FontChanged();
        zelvo::test::SetCBracketRules(set);
        set.FNodes.push_back(std::make_unique<TNodes>(FoldNode(u"{", u"}", ceFunction, nltNestedRegion)));
        memo->Options().FStyles = &set;
        memo->Options().FStylesThread = &set;
        memo->Options().FAllowNodes = true;
        memo->Options().FRegionNodes = true;
        memo->SetHighlightBracesWhenInside(true);
    }
    ~CaretJobsTest() override { memo.reset(); }
    void SetText(const std::vector<std::u16string>& rows)
    {
        zelvo::test::PutRows(*memo, rows);
        memo->Scan();
    }
    TPoint Left() const { return memo->CaretState().FLeftBrace.Pos; }
    TPoint Right() const { return memo->CaretState().FRightBrace.Pos; }

    TQXCustomMemoStyles set;
    HeadlessControlHost host;
    std::unique_ptr<JobsMemo> memo;
};

TEST_F(CaretJobsTest, TheBracketPairAroundTheCaret)
{
    struct Case {
        const char* what;
        std::vector<std::u16string> rows;
        int x, y;
        TPoint left, right; // 1-based columns
    };
    const std::vector<Case> cases = {
        {"before an opener: that one and its own closer", {u"(a (b) c)"}, 0, 0, {1, 0}, {9, 0}},
        {"inside the nested pair", {u"(a (b) c)"}, 5, 0, {4, 0}, {6, 0}},
        {"after a closer: the pair it closes", {u"(a (b) c)"}, 6, 0, {4, 0}, {6, 0}},
        {"brackets in strings and comments are not counted", {u"(a \")\" /* ) */ b)"}, 1, 0, {1, 0}, {17, 0}},
        {"rows between passed by their brackets",
         {u"f(", u"  g(x) /* ) */,", u"  \")\",", u"  [y]", u")"},
         0,
         2,
         {2, 0},
         {1, 4}},
        {"outside every pair", {u"a (b) c"}, 0, 0, {-1, -1}, {-1, -1}},
        {"after an opener at a row's end, past a row with a string",
         {u"int f(int a)", u"{", u"    if (a > 1) {", u"        printf(\"big: %d\\n\", a);", u"    }",
          u"    return a;", u"}"},
         16,
         2,
         {16, 2},
         {5, 4}},
    };
    for (const Case& c : cases) {
        SetText(c.rows);
        memo->SetTextCursor(c.x, c.y, true);
        memo->EnclosingBraces();
        EXPECT_EQ(Left(), c.left) << c.what;
        EXPECT_EQ(Right(), c.right) << c.what;
        EXPECT_EQ(memo->CaretState().FLeftBrace.Len, 1) << c.what;
    }
}

TEST_F(CaretJobsTest, APairAHundredThousandRowsApart)
{
    std::vector<std::u16string> rows{u"{"};
    rows.insert(rows.end(), 100000, u"  a(b);");
    rows.push_back(u"}");
    SetText(rows);
    memo->SetTextCursor(0, 50000, true);
    memo->EnclosingBraces();
    EXPECT_EQ(Left(), (TPoint{1, 0}));
    EXPECT_EQ(Right(), (TPoint{1, 100001}));
}

TEST_F(CaretJobsTest, ThePairIsSearchedOnlyAfterTheCaretMovedAndHandedOverOnlyWhenItChanged)
{
    SetText({u"(a (b) c)"});
    memo->SetTextCursor(1, 0, true);
    memo->EnclosingBraces();
    ASSERT_EQ(Left(), (TPoint{1, 0}));
    EXPECT_FALSE(memo->ThreadState().FHasCursorMoved) << "the job takes the move";
    memo->UpdateBraceLines(-1, -1, -1, -1); // as if something else had cleared it
    memo->EnclosingBraces();
    EXPECT_EQ(Left(), (TPoint{-1, -1})) << "no move, no search";
    memo->SetTextCursor(2, 0, true);
    memo->EnclosingBraces();
    EXPECT_EQ(Left(), (TPoint{-1, -1})) << "the same pair is not handed over again";
}

// Rows of a function with a nested block, and a statement after it.
const std::vector<std::u16string> kFunction = {
    u"void f() {", // 0
    u"  if (a) {", // 1
    u"    x = 1;", // 2
    u"  }",        // 3
    u"  x++;",     // 4
    u"}",          // 5
    u"int y;",     // 6
};

TEST_F(CaretJobsTest, TheFoldAroundTheCaretRow)
{
    SetText(kFunction);
    struct Case {
        int row;
        bool changed;
        int start, end;
    };
    for (const Case& c : std::vector<Case>{{2, true, 1, 3},
                                           {4, true, 0, 5},
                                           {0, false, 0, 5},
                                           {6, true, -1, -1},
                                           {6, false, -1, -1},
                                           {1, true, 1, 3}}) {
        memo->SetTextCursor(0, c.row, true);
        EXPECT_EQ(memo->FindNode(), c.changed) << c.row;
        EXPECT_EQ(memo->results.foldStart, c.start) << c.row;
        EXPECT_EQ(memo->results.foldEnd, c.end) << c.row;
    }
    // Another column of the same row is no change.
    memo->SetTextCursor(3, 1, true);
    EXPECT_FALSE(memo->FindNode());

    // The hand-over stores the fold for the painter.
    memo->SetTextCursor(0, 4, true);
    memo->FoldHighlight();
    EXPECT_EQ(memo->CaretState().FCurFoldStart, 0);
    EXPECT_EQ(memo->CaretState().FCurFoldEnd, 5);
}

// At neither a bracket nor a tag, the jump goes between the rows of the fold around the caret,
// to the first character of the row that is no blank (column 0 on a row of blanks).
TEST_F(CaretJobsTest, TheJumpFromAFoldsHeadOrEndGoesToItsOtherRow)
{
    SetText({u"void f() {", u"  x;", u"  }", u"a;", u"b;", u" \t "});
    memo->SelNodesAdd(3, 5); // a fold of a selection, which may end on a row of blanks
    memo->SetHighlightCurrentNode(true);
    struct Case {
        int x, y;     // the caret
        int toX, toY; // after the jump
    };
    for (const Case& c :
         std::vector<Case>{{0, 0, 2, 2}, {3, 2, 0, 0}, {1, 3, 0, 5}, {2, 5, 0, 3}, {2, 1, 2, 1}}) {
        memo->SetTextCursor(c.x, c.y, true);
        memo->FoldHighlight();
        memo->JumpToMatch();
        EXPECT_EQ(memo->CaretState().FCurX, c.toX) << c.x << "," << c.y;
        EXPECT_EQ(memo->CaretState().FCurY, c.toY) << c.x << "," << c.y;
    }
}

TEST_F(CaretJobsTest, AnEndRowListingSeveralFoldsEndsEachOfThem)
{
    SetText({u"void g() {", u"  if (a) {", u"    x;", u"  }}", u"y;"});
    TAttribute whole;
    const auto row3 = [&]() -> const TAttribute& { return memo->Lines()->ReadLineAttribute(3, whole); };
    ASSERT_GE(row3().NodeTopIdNrList.size(), 2u);
    const std::int32_t stored = row3().NodeTopIdNr;
    memo->SetTextCursor(0, 2, true);
    EXPECT_TRUE(memo->FindNode());
    EXPECT_EQ(memo->results.foldStart, 1);
    EXPECT_EQ(memo->results.foldEnd, 3);
    memo->SetTextCursor(0, 0, true);
    EXPECT_TRUE(memo->FindNode());
    EXPECT_EQ(memo->results.foldStart, 0);
    EXPECT_EQ(memo->results.foldEnd, 3);
    EXPECT_EQ(row3().NodeTopIdNr, stored) << "the thread writes no live mark";
}

TEST_F(CaretJobsTest, AHiddenHeadIsPassedOver)
{
    SetText({u"void f() {", u"  if (a) {", u"    if (b) {", u"      x;", u"    }", u"  }", u"}"});
    memo->SetTextCursor(0, 3, true);
    memo->ToggleNode(1, true, false); // rows 2 to 5 hidden, the head of rows 2 to 4 among them
    ASSERT_TRUE(memo->Lines()->GetHiddenLine(2));
    EXPECT_TRUE(memo->FindNode());
    EXPECT_EQ(memo->results.foldStart, 1);
    EXPECT_EQ(memo->results.foldEnd, 5);
}

TEST_F(CaretJobsTest, ACaretRowBeyondTheRowsFindsNoNodeAndStaysWhereItIs)
{
    SetText(kFunction);
    memo->SetTextCursor(0, 6, true);
    // The rows shrink behind the published caret, as an edit does before the caret follows.
    memo->SetLetRefresh(false);
    memo->Lines()->Delete(6);
    memo->Lines()->Delete(5);
    memo->SetLetRefresh(true);
    const int caretRow = memo->CaretState().FCurY;
    EXPECT_FALSE(memo->FindNode());
    EXPECT_EQ(memo->results.foldStart, -1);
    EXPECT_EQ(memo->CaretState().FCurY, caretRow) << "the thread moves no caret";
}

TEST_F(CaretJobsTest, TheMatchingWordLivesInTheCaretsMethod)
{
    SetText({u"void f() {", u"  int x = 1;", u"  x++;", u"}", u"void g() {", u"  x--;", u"}", u"int z;"});
    memo->SetHighlightWordInsideMethod(true);
    auto expect = [&](const std::u16string& word, int start, int end, const char* what) {
        EXPECT_EQ(memo->HighlightMatchingWord(), word) << what;
        EXPECT_EQ(memo->HighlightMatchingWordStart(), start) << what;
        EXPECT_EQ(memo->HighlightMatchingWordEnd(), end) << what;
    };
    memo->SetTextCursor(6, 1, true);
    memo->MatchingWord();
    expect(u"x", 0, 3, "the word inside f");
    memo->SetTextCursor(2, 5, true);
    memo->MatchingWord();
    expect(u"x", 0, 3, "the same word in another method: nothing changes");
    memo->SetTextCursor(4, 7, true);
    memo->MatchingWord();
    expect(u"", -1, -1, "another word outside every method");
    memo->SetTextCursor(2, 5, true);
    memo->MatchingWord();
    expect(u"x", 4, 6, "inside g");
    memo->SetSelection2(2, 5, 3, 5, false, false);
    memo->PublishCaretForThread(); // as the paint after it does
    memo->MatchingWord();
    expect(u"", -1, -1, "a selection shows no matching word");
}

// The editor's own thread runs the caret jobs while this thread folds, unfolds, types and
// moves the caret.
TEST_F(CaretJobsTest, CaretJobsThreadsWhileTheUserInterfaceFoldsAndTypes)
{
    std::vector<std::u16string> rows;
    for (int i = 0; i < 200; ++i) {
        rows.push_back(u"void f" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"() {");
        rows.push_back(u"  if (a) { x = (1 + 2); }");
        rows.push_back(u"  \")\" /* ( */ y++;");
        rows.push_back(u"}");
    }
    SetText(rows);
    memo->SetHighlightCurrentNode(true);
    memo->SetIsActiveTab(true);
    memo->SuspendThread(false);
    ASSERT_NE(memo->BkThread(), nullptr);
    memo->BkThread()->SetWaits(std::make_shared<zelvo::test::NoSleep>());
    for (int i = 0; i < 600; ++i) {
        const int row = (i * 37) % memo->Lines()->Count();
        memo->SetTextCursor(i % 9, row, true);
        if (i % 5 == 0)
            memo->ToggleNode(row - row % 4, true, false);
        if (i % 7 == 0)
            memo->OpenAllNodes(false, true);
        if (i % 3 == 0) {
            char16_t key = u"({x})"[i % 5];
            memo->KeyPress(key);
        }
        if (i % 11 == 0)
            memo->acnMatchingBrace();
        host.ManualQueue().DrainWaiting(0);
    }
    memo->SuspendThread(true);
    host.ManualQueue().Drain();
    SUCCEED();
}

} // namespace
