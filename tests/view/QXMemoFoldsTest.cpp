// Fold data, the mapping between buffer rows and screen rows over hidden rows, the fold
// commands and the fold hint. Fold marks are set on the rows directly, as the fold scan
// would leave them.
#include "ViewMemoFixture.h"

#include "platform/RecordingSurface.h"

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Drives the fold logic of a memo view and compares the result with row lists worked out by hand.
// The fixture's helpers fill the buffer, write matching marks and one shared id on a head row and
// an end row, and read the hidden flags back. A toggle or command then finds the end through the
// id, sets or clears the closed mark and changes the flags of the rows between; mapping, caret,
// hint and painting are checked against that state. Rows must run before folds are laid, because
// it creates the rows and turns on the two switches that folding needs. Ids come from the memo's
// own counter, so folds laid by hand and folds made by commands share one number sequence.
class FoldsTest : public ViewMemoTest {
protected:
    // Rows "r0", "r1", ... with folding in force; the view holds 21 rows.
    void Rows(int count)
    {
        SetRowCount(count);
        for (int i = 0; i < count; ++i)
            memo->Lines()->SetLineString(i, u"r" + Number(i));
        // Both switches have to be on: with either one off the mapping treats closed folds as
        // open, as WithoutFoldingTheMappingIsTheIdentity checks.
        memo->Options().FAllowNodes = true;
        memo->Options().FRegionNodes = true;
    }
    static std::u16string Number(int n)
    {
        const std::string s = std::to_string(n);
        // Widens char by char to UTF-16, which is correct here because to_string yields ASCII
        // digits and at most a minus sign.
        return {s.begin(), s.end()};
    }
    TAttribute& Row(int i) { return *memo->Lines()->GetLineAttribute(i); }

    enum Kind { kNode, kRegion, kSelection };
    // A fold from head to end, open; returns its id.
    std::int32_t Fold(int head, int end, Kind kind = kNode)
    {
        // Head and end are paired by this id and not by position, so both rows must receive the
        // same value. Nothing is hidden yet; that takes a toggle or a close command.
        const std::int32_t id = memo->NextFoldId();
        switch (kind) {
        case kNode:
            Row(head).SetNodeHead(true);
            Row(end).SetNodeEnd(true);
            Row(head).NodeTopIdNr = Row(end).NodeTopIdNr = id;
            break;
        case kRegion:
            Row(head).SetRgn_Begin(true);
            Row(end).SetRgn_End(true);
            // Nodes and regions share NodeTopIdNr, so a second node or region laid on a row that
            // already carries one overwrites its id and breaks the first pair.
            Row(head).NodeTopIdNr = Row(end).NodeTopIdNr = id;
            break;
        case kSelection:
            Row(head).SetSelNodeHead(true);
            Row(end).SetSelNodeEnd(true);
            // Selection folds keep their id in a field of their own, so one row can be the end of
            // a selection fold and the head of a node at once.
            Row(head).SelNodeTopIdNr = Row(end).SelNodeTopIdNr = id;
            break;
        }
        return id;
    }
    struct FoldAt {
        int head, end;
        Kind kind = kNode;
    };
    void Folds(std::initializer_list<FoldAt> folds)
    {
        for (const FoldAt& f : folds)
            Fold(f.head, f.end, f.kind);
    }
    // The rows that carry Hidden, in order.
    std::vector<int> Hidden()
    {
        // Reads the flags on the rows themselves, independent of the screen mapping and of the
        // folding switches in Options().
        std::vector<int> rows;
        for (int i = 0; i < memo->Lines()->Count(); ++i)
            if (memo->Lines()->GetHiddenLine(i))
                rows.push_back(i);
        return rows;
    }
    static std::vector<int> Range(int from, int to)
    {
        // Both ends are included: Range(3, 7) gives 3, 4, 5, 6, 7. A from above to gives an empty
        // list.
        std::vector<int> rows;
        for (int i = from; i <= to; ++i)
            rows.push_back(i);
        return rows;
    }
    void Caret(int row) { memo->SetTextCursor(0, row, true); }
};

// --- the row mapping ---------------------------------------------------------------------------

TEST_F(FoldsTest, AClosedFiveRowNodeTakesOneScreenRow)
{
    // Closing 2..7 hides five rows, 3 to 7, so 12 - 5 = 7 rows stay shown and screen row 3 holds
    // buffer row 8.
    Rows(12);
    Fold(2, 7);
    memo->ToggleNode(2, true, false);
    ASSERT_EQ(Hidden(), Range(3, 7));
    EXPECT_TRUE(memo->IsClosedNode(2));
    EXPECT_EQ(memo->GetShownLineCount(), 7);
    const std::vector<int> lineOfRow{0, 1, 2, 8, 9, 10, 11};
    for (int row = 0; row < static_cast<int>(lineOfRow.size()); ++row)
        EXPECT_EQ(memo->GetLineFromRow(row, false), lineOfRow[row]) << "screen row " << row;
    // Screen rows 0 to 6 are in use. The second argument decides what happens below them: false
    // may answer past the last row, true clamps to row 11.
    EXPECT_GE(memo->GetLineFromRow(7, false), 12) << "below the last shown row: past the end";
    EXPECT_EQ(memo->GetLineFromRow(7, true), 11);
    for (int line = 3; line <= 8; ++line)
        EXPECT_EQ(memo->GetRowFromLine(line), 3) << "a hidden row maps below its head: " << line;
    EXPECT_EQ(memo->GetVisibleLines(0, 12), 7);
    // GetVisibleLines keeps the direction as a sign, while GetVisibleLineCount gives the plain
    // distance for the same reversed arguments.
    EXPECT_EQ(memo->GetVisibleLines(12, 0), -7);
    EXPECT_EQ(memo->GetVisibleLineCount(12, 0), 7);
    // The first argument is the row to start from and the second the row aimed at. The distance
    // between them is counted in shown rows, so one step down from 2 lands on 8.
    EXPECT_EQ(memo->GetNextVisibleLine(2, 3), 8);
    EXPECT_EQ(memo->GetPrevVisibleLine(8, 7), 2);
    EXPECT_EQ(memo->GetPrevVisibleLine(9, 7), 2) << "two shown rows up";
}

TEST_F(FoldsTest, RowsAboveTheTopRowMapToNegativeScreenRows)
{
    Rows(40);
    Fold(2, 7);
    memo->ToggleNode(2, true, false);
    memo->SetTopLine(10);
    ASSERT_EQ(memo->TopLine(), 10);
    EXPECT_EQ(memo->GetRowFromLine(9), -1);
    // Without folding row 2 would be 2 - 10 = -8; the five hidden rows between it and the top row
    // bring that to -3.
    EXPECT_EQ(memo->GetRowFromLine(2), -3) << "rows 3..10 less the five hidden";
    EXPECT_EQ(memo->GetLineFromRow(1, false), 11);
}

TEST_F(FoldsTest, WithoutFoldingTheMappingIsTheIdentity)
{
    Rows(40);
    Fold(2, 7);
    // Closed while folding is still in force, so the queries below have a closed head to
    // disregard.
    memo->ToggleNode(2, true, false);
    memo->SetTopLine(4);
    for (const bool allow : {false, true}) {
        memo->Options().FAllowNodes = allow;
        memo->Options().FRegionNodes = !allow; // either switch off is enough
        // With the top row at 4 these reach buffer rows 2, 4, 7 and 34, all inside the 40 rows, so
        // no clamping blurs the comparison.
        for (const int r : {-2, 0, 3, 30})
            EXPECT_EQ(memo->GetLineFromRow(r, false), memo->TopLine() + r);
        for (const int l : {0, 5, 6, 39})
            EXPECT_EQ(memo->GetRowFromLine(l), l - memo->TopLine());
        EXPECT_EQ(memo->GetNextVisibleLine(2, 3), 3);
        EXPECT_EQ(memo->GetVisibleLines(0, 12), 12);
        EXPECT_EQ(memo->GetShownLineCount(), 40);
        EXPECT_FALSE(memo->IsClosedNode(2));
    }
}

TEST_F(FoldsTest, StepsToVisibleRowsStopAtTheDocumentsEnds)
{
    Rows(12);
    Fold(8, 11);
    memo->ToggleNode(8, true, false);
    // Start and target are equal, so there is no step to take and the row comes back unchanged,
    // although row 10 is hidden.
    EXPECT_EQ(memo->GetNextVisibleLine(10, 10), 10);
    // Rows 9 to 11 are hidden and nothing shown follows, so the result is a hidden row. A caller
    // can't take it for granted that the returned row is shown.
    EXPECT_EQ(memo->GetNextVisibleLine(8, 9), 11) << "a fold to the end: the last row";
    EXPECT_EQ(memo->GetNextVisibleLine(5, 40), 11);
    EXPECT_EQ(memo->GetPrevVisibleLine(3, -10), 0);
    EXPECT_EQ(memo->GetPrevVisibleLine(1, 0), 0);
}

TEST_F(FoldsTest, AClosedMarkWithoutHiddenRowsHidesNothing)
{
    // The body of a closed fold was deleted: the mark stays until the next scan, and the row
    // under the head must still be shown and counted.
    Rows(6);
    // The marks are set without a toggle, so no row gets its hidden flag. The mapping has to count
    // flags and not trust the closed mark alone.
    Row(2).SetNodeHead(true);
    Row(2).SetNodeClosed(true);
    EXPECT_EQ(memo->GetLineFromRow(3, false), 3);
    EXPECT_EQ(memo->GetRowFromLine(4), 4);
    EXPECT_EQ(memo->GetVisibleLines(0, 6), 6);
}

// --- fold queries -------------------------------------------------------------------------------

TEST_F(FoldsTest, TwoNodesEndingOnOneRowAreFoundFromEitherHead)
{
    Rows(8);
    // Built by hand because Fold writes a single id per row, and the second call would overwrite
    // the first on the shared end row. The end row lists both ids in NodeTopIdNrList instead.
    const std::int32_t outer = memo->NextFoldId(), inner = memo->NextFoldId();
    Row(1).SetNodeHead(true);
    Row(1).NodeTopIdNr = outer;
    Row(2).SetNodeHead(true);
    Row(2).NodeTopIdNr = inner;
    Row(5).SetNodeEnd(true);
    Row(5).NodeTopIdNrList.push_back(outer);
    Row(5).NodeTopIdNrList.push_back(inner);

    EXPECT_EQ(memo->GetNodeEndFromTopLine(2, false), 5);
    // The lookup writes to the end row as a side effect, so NodeTopIdNr there depends on which
    // head was asked about last.
    EXPECT_EQ(Row(5).NodeTopIdNr, inner) << "the row remembers the node looked up last";
    EXPECT_EQ(memo->GetNodeEndFromTopLine(1, false), 5);
    EXPECT_EQ(Row(5).NodeTopIdNr, outer);
    EXPECT_EQ(memo->GetNodeTopFromEndLine(5), 1) << "the first id of the list";
    EXPECT_EQ(memo->GetNodeTopFromEndLine(4), 4) << "no end row: the row itself";
}

TEST_F(FoldsTest, AnEndRowIsFoundOnlyThroughItsId)
{
    Rows(10);
    Fold(1, 6);
    Fold(2, 4, kSelection);
    Row(3).SetWrapped(true); // not an end: wrapping moves only past the end row
    Row(5).SetWrapped(true);
    Row(7).SetWrapped(true);
    // The search passes row 4, the end of the selection fold, because that row's id belongs to
    // another fold.
    EXPECT_EQ(memo->GetNodeEndFromTopLine(1, false), 6);
    EXPECT_EQ(memo->GetNodeEndFromTopLine(1, true), 7) << "the end row's wrapped rest";
    EXPECT_EQ(memo->GetNodeEndFromTopLine(2, false), 4);
    EXPECT_EQ(memo->GetNodeTopFromEndLine(4), 2);
    EXPECT_EQ(memo->GetNodeTopFromEndLine(7), 1) << "from the wrapped rest of the end row";
    Row(6).Enabled = false;
    EXPECT_EQ(memo->GetNodeEndFromTopLine(1, false), 1) << "a disabled end row is passed over";
    // Row -1 lies before the buffer, row 0 heads no fold and row 10 is past the end. Getting the
    // argument back is how the function says that no fold was found.
    for (const int row : {-1, 0, 10})
        EXPECT_EQ(memo->GetNodeEndFromTopLine(row, true), row);
}

TEST_F(FoldsTest, AHeadWhoseEndIsGoneCannotBeToggled)
{
    Rows(8);
    Fold(1, 4);
    // Deleting the end row moves row 5 into its place, and that row carries neither an end mark
    // nor the id. The lookup then answers with the head itself, and the toggle takes that as
    // nothing to close.
    memo->Lines()->Delete(4);
    EXPECT_EQ(memo->GetNodeEndFromTopLine(1, true), 1);
    memo->ToggleNode(1, false, false);
    EXPECT_FALSE(Row(1).NodeClosed());
    EXPECT_EQ(Hidden(), std::vector<int>{});
}

TEST_F(FoldsTest, TheNearestFoldHeadByKind)
{
    Rows(12);
    Fold(1, 9, kRegion);
    Fold(3, 5);
    Fold(6, 8, kSelection);
    Row(10).SetNodeHead(true); // head and end on one row: no fold
    Row(10).SetNodeEnd(true);
    struct Case {
        int from, kind, expected;
    };
    // Kind 0 looks for node and selection heads, 1 for region heads and 2 accepts regions as well
    // as nodes. From row 2, kind 0 finds nothing (-1) because row 1 heads a region, while kind 2
    // finds 1. A start past the last row, 12, still finds the head at 6.
    for (const Case& c : std::vector<Case>{
             {11, 0, 6}, {5, 0, 3}, {2, 0, -1}, {11, 1, 1}, {0, 1, -1}, {4, 2, 3}, {2, 2, 1}, {12, 0, 6}})
        EXPECT_EQ(memo->FindNearestNodeStart(c.from, c.kind), c.expected) << c.from << " kind " << c.kind;
    memo->ToggleNode(3, true, false);
    Row(6).Enabled = false;
    // Going up from 11, row 10 is no fold, row 6 is disabled, rows 5 and 4 are hidden by the
    // closed node, and its head at 3 is the answer.
    EXPECT_EQ(memo->FindNearestNodeStart(11, 2), 3) << "disabled rows and hidden rows are passed over";
    EXPECT_TRUE(memo->HasFoldMarksInRange(2, 3));
    EXPECT_FALSE(memo->HasFoldMarksInRange(6, 8)) << "selection folds are no fold marks here";
    // Row 3 does carry a mark, but the buffer ends at row 11: a range with a bound outside the
    // buffer gives false, as does a reversed one.
    EXPECT_FALSE(memo->HasFoldMarksInRange(3, 12));
    EXPECT_FALSE(memo->HasFoldMarksInRange(3, 2));
    EXPECT_TRUE(memo->IsLineHidden(4));
    EXPECT_FALSE(memo->IsLineHidden(40));
}

// --- upkeep -----------------------------------------------------------------------------------

TEST_F(FoldsTest, ClearingAClosedHeadShowsItsRowsFirst)
{
    Rows(8);
    Fold(1, 4);
    memo->ToggleNode(1, true, false);
    Row(1).NodeLevel = 1;
    // The hidden rows can be reached only while the head still has its id and closed mark, so they
    // must be shown before the marks are wiped. Otherwise rows 2 to 4 would stay hidden with no
    // head to open them.
    memo->ClearLineAttribute(1, true);
    EXPECT_EQ(Hidden(), std::vector<int>{});
    EXPECT_EQ(memo->Lines()->VisibleCount(), 8);
    const TAttribute& a = memo->Lines()->ReadLineAttribute(1);
    EXPECT_FALSE(a.NodeHead() || a.NodeClosed());
    // For fold ids and levels -1 means none; ids handed out start at 1, so the two can't be
    // confused.
    EXPECT_EQ(a.NodeTopIdNr, -1);
    EXPECT_EQ(a.NodeLevel, -1);
    EXPECT_EQ(a.SelNodeTopIdNr, -1);
    memo->ClearLineAttribute(6, false);
    EXPECT_FALSE(memo->Lines()->HasOwnAttribute(6)) << "a row without fold data is left as it is";
}

TEST_F(FoldsTest, CheckForNodesAsksForANewScan)
{
    Rows(4);
    // Cleared first, so that the flag found set below can only come from CheckForNodes.
    memo->SetUpdateFolding(false);
    memo->CheckForNodes(0);
    EXPECT_TRUE(memo->ThreadState().FUpdateFolding);
    EXPECT_TRUE(memo->ThreadState().FUpdateSyntax);
    EXPECT_FALSE(memo->Options().FRegionNodes) << "no syntax and no selection fold";
}

TEST_F(FoldsTest, RegionNodesFollowsTheSelectionFoldsWithoutASyntax)
{
    Rows(6);
    EXPECT_FALSE(memo->RegionNodes());
    memo->SetRegionNodes(true);
    // With neither a syntax nor a selection fold, asking for region nodes does not stick and the
    // option reads false.
    EXPECT_FALSE(memo->Options().FRegionNodes);
    // Set directly, past the setter that has just refused it, so that folding is in force for the
    // command below.
    memo->Options().FRegionNodes = true;
    // The arguments are column and row pairs: from column 0 of row 1 to column 0 of row 3.
    memo->SetSelection2(0, 1, 0, 3, false, false);
    memo->acnAddSelectionFold();
    EXPECT_TRUE(memo->FoldState().FHaveSelNodes);
    EXPECT_TRUE(memo->RegionNodes());
}

TEST_F(FoldsTest, InvalidatingTheFoldColumn)
{
    Rows(4);
    for (const int H : {16, 24}) {
        zelvo::RecordingSurfaceFactory cells(zelvo::RecordingMetrics{8, H, 12, 4});
        Create(&cells);
        // Creating the memo may invalidate areas of its own; they are dropped so that the single
        // rectangle below belongs to InvalidateNodes.
        host->ClearInvalidated();
        memo->InvalidateNodes(false, -1, -1);
        ASSERT_EQ(host->Invalidated().size(), 1u);
        // The column is three pixels narrower than the cell is high, with a floor of 15: height 16
        // gives max(13, 15) = 15, height 24 gives 21.
        EXPECT_EQ(host->Invalidated()[0].Width(), std::max(H - 3, 15)) << "cell height " << H;
        // The factory lives for one pass of the loop while the memo belongs to the fixture, so the
        // memo has to go first. After the loop memo is empty and must not be used.
        memo.reset();
    }
}

TEST_F(FoldsTest, FoldIdsAreUniqueAcrossThreads)
{
    std::vector<std::int32_t> a, b;
    std::thread t([&] {
        for (int i = 0; i < 1000; ++i)
            a.push_back(memo->NextFoldId());
    });
    for (int i = 0; i < 1000; ++i)
        b.push_back(memo->NextFoldId());
    // The join must come before a is read, since the thread writes to it until then.
    t.join();
    std::set<std::int32_t> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    // 2000 different values with 1 as the lowest and 2000 as the highest mean that no id was given
    // twice or skipped. This holds only while no fold was laid before in the test.
    EXPECT_EQ(all.size(), 2000u);
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), 2000);
}

// --- toggling ---------------------------------------------------------------------------------

TEST_F(FoldsTest, ToggleClosesAndOpensNodesRegionsAndSelectionFolds)
{
    for (const Kind kind : {kNode, kRegion, kSelection}) {
        Rows(8);
        Fold(2, 5, kind);
        // Regions have their own toggle; nodes and selection folds share ToggleNode. With false as
        // second argument the call flips the state, so the same lambda closes and then opens.
        const auto toggle = [&] {
            if (kind == kRegion)
                memo->ToggleRegion(2, false, false);
            else
                memo->ToggleNode(2, false, false);
        };
        // The caret starts below the fold, so its move to row 2 comes from the closing and not
        // from its old place.
        Caret(7);
        toggle();
        EXPECT_EQ(Hidden(), Range(3, 5)) << kind;
        EXPECT_TRUE(kind == kRegion ? memo->IsClosedRegion(2) : memo->IsClosedNode(2)) << kind;
        EXPECT_EQ(memo->CaretState().FCurY, 2) << "the caret goes to the head";
        EXPECT_EQ(memo->Lines()->VisibleCount(), 5);
        toggle();
        EXPECT_EQ(Hidden(), std::vector<int>{}) << kind;
        EXPECT_FALSE(memo->IsClosedNode(2) || memo->IsClosedRegion(2));
    }
}

TEST_F(FoldsTest, ACommentFoldTogglesOnlyWhileCommentsFold)
{
    Rows(6);
    Fold(1, 3);
    Row(1).SetNodeComment(true);
    // Comment folding is still off at this point, so the toggle leaves the fold open.
    memo->ToggleNode(1, false, false);
    EXPECT_EQ(Hidden(), std::vector<int>{});
    memo->Options().FFoldComments = true;
    memo->ToggleNode(1, false, false);
    EXPECT_EQ(Hidden(), Range(2, 3));
}

// Closing every fold closes a comment's too; it opens again while comments do not fold, also
// where a row it hides is to come out (an undo over it).
TEST_F(FoldsTest, AClosedCommentFoldOpensWhileCommentsDoNotFold)
{
    Rows(6);
    Fold(1, 3);
    Row(1).SetNodeComment(true);
    memo->CloseAllNodes();
    ASSERT_EQ(Hidden(), Range(2, 3));
    memo->OpenNodesOnHiddenLine(2);
    EXPECT_EQ(Hidden(), std::vector<int>{});
    EXPECT_FALSE(Row(1).NodeClosed());
}

TEST_F(FoldsTest, NestedClosedFoldsSurviveTheOuterOpeningUnlessTheWholeFoldOpens)
{
    Rows(12);
    Fold(1, 8);
    Fold(3, 5, kRegion);
    // The inner fold is closed first, while its head is still shown; closing the outer one then
    // hides that head too, with its closed mark kept.
    memo->ToggleRegion(3, false, false);
    memo->ToggleNode(1, false, false);
    ASSERT_EQ(Hidden(), Range(2, 8));
    memo->ToggleNode(1, false, false);
    EXPECT_EQ(Hidden(), Range(4, 5)) << "the inner fold is still closed";
    EXPECT_TRUE(Row(3).Rgn_Closed());
    // Shown rows are now 0, 1, 2, 3, 6 and on, so screen row 4 is buffer row 6.
    EXPECT_EQ(memo->GetLineFromRow(4, false), 6);

    memo->ToggleNode(1, false, false);
    memo->OpenNodesOnHiddenLine(4);
    EXPECT_EQ(Hidden(), std::vector<int>{}) << "the fold hiding the row opens with the folds inside it";
    EXPECT_FALSE(Row(3).Rgn_Closed());
}

// A selection fold laid over the first row of a closed node (its end on the node's head):
// the node starts inside it and ends below it. Whatever opens or closes the selection fold
// with the folds inside it leaves every hidden row under a closed head.
TEST_F(FoldsTest, AClosedFoldReachingPastTheEndOfTheOneAroundItIsNoNestedFold)
{
    // Walks down with the last shown row in head. A hidden row is in order if that row is closed
    // as a node or as a selection fold; head is still -1 when the buffer begins with hidden rows.
    // Regions are not looked at, since no case here lays one. An empty string means the rule
    // holds.
    const auto underClosedHeads = [this] {
        for (int row = 0, head = -1; row < memo->Lines()->Count(); ++row) {
            if (!memo->Lines()->GetHiddenLine(row))
                head = row;
            else if (head < 0 || !(Row(head).NodeClosed() || Row(head).SelNodeClosed()))
                return "hidden row " + std::to_string(row) + " under no closed head";
        }
        return std::string();
    };
    // Each case starts with rows 1 to 8 hidden. Row 1 is the selection fold's end and also the
    // node's head, so opening the selection fold alone shows row 1 and leaves 2 to 8 hidden under
    // the closed node.
    struct Case {
        const char* what;
        void (*act)(TQXMemo& m);
        std::vector<int> hidden;
        std::vector<int> hiddenAfterToggle; // with the selection fold toggled once more
    } cases[] = {
        {"a row it hid opened with the folds around it",
         [](TQXMemo& m) { m.OpenNodesOnHiddenLine(1); },
         {},
         {1}},
        {"opened with every fold inside", [](TQXMemo& m) { m.OpenNode(0, true, false, true); }, {}, {1}},
        {"opened, then closed with every fold inside",
         [](TQXMemo& m) {
             m.ToggleNode(0, false, false);
             // The second argument picks the direction, true to open and false to close; the last
             // one carries the action to the folds inside. Here it closes row 0 again over the
             // still closed node.
             m.OpenNode(0, false, false, true);
         },
         {1, 2, 3, 4, 5, 6, 7, 8},
         {2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        Rows(12);
        Fold(1, 8);
        Fold(0, 1, kSelection);
        memo->ToggleNode(1, false, false);
        memo->ToggleNode(0, false, false);
        ASSERT_EQ(Hidden(), Range(1, 8));
        c.act(*memo);
        EXPECT_EQ(Hidden(), c.hidden) << c.what;
        EXPECT_EQ(underClosedHeads(), "") << c.what;
        // In the first two cases the node was opened along with the selection fold, so closing row
        // 0 hides row 1 alone. In the third case this toggle opens row 0, and the node's own rows
        // 2 to 8 stay hidden.
        memo->ToggleNode(0, false, false);
        EXPECT_EQ(Hidden(), c.hiddenAfterToggle) << c.what;
        EXPECT_EQ(underClosedHeads(), "") << c.what << ", toggled";
    }
}

TEST_F(FoldsTest, OpenNearestNodeOpensTheFoldHoldingARow)
{
    Rows(12);
    Fold(1, 8);
    Fold(3, 5);
    memo->ToggleNode(3, true, false);
    memo->ToggleNode(1, true, false);
    // Row 4 is hidden by both folds and the inner head at row 3 is hidden itself, so the search
    // ends at row 1. The inner fold needs a further call.
    memo->OpenNearestNode(4, false);
    EXPECT_EQ(Hidden(), Range(4, 5)) << "the shown head above the inner head opens";
    memo->OpenNodesInRange(0, 11);
    EXPECT_EQ(Hidden(), std::vector<int>{});
}

TEST_F(FoldsTest, CloseNearestNodeClosesTheHeadAboveEvenWhenTheFoldEndedBefore)
{
    Rows(10);
    Fold(1, 3);
    // Row 6 lies below the fold's end at 3. The command goes by the nearest head above the caret
    // and does not ask whether the fold reaches it.
    Caret(6);
    memo->CloseNearestNode();
    EXPECT_EQ(Hidden(), Range(2, 3));
    Fold(5, 8, kRegion);
    Caret(9);
    memo->CloseNearestRegion();
    EXPECT_EQ(Hidden(), (std::vector<int>{2, 3, 6, 7, 8}));
}

TEST_F(FoldsTest, CloseAllClosesOutermostFoldsAndGoesToTheStart)
{
    Rows(30);
    Folds({{1, 8}, {3, 5}, {10, 12, kRegion}, {14, 16, kSelection}});
    // Top row and caret are moved away from the start, so that the zeros checked below show a real
    // move.
    memo->SetTopLine(5);
    Caret(20);
    memo->CloseAllNodes();
    EXPECT_EQ(Hidden(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 11, 12, 15, 16}));
    EXPECT_FALSE(Row(3).NodeClosed()) << "the walk skips the body of a fold it closed";
    EXPECT_EQ(memo->TopLine(), 0);
    EXPECT_EQ(memo->CaretState().FCurY, 0);
    EXPECT_EQ(memo->CaretState().FCurX, 0);
    // Seven rows of the first node, two of the region and two of the selection fold are hidden: 30
    // - 11 = 19.
    EXPECT_EQ(memo->Lines()->VisibleCount(), 19);

    // With these arguments the node and region marks are wiped along with the opening, and a new
    // scan is requested to set them again. Other tests pass (true, false), which opens the folds
    // and keeps their marks.
    memo->OpenAllNodes(false, true);
    EXPECT_EQ(Hidden(), std::vector<int>{});
    EXPECT_EQ(memo->Lines()->VisibleCount(), 30);
    EXPECT_FALSE(Row(1).NodeHead()) << "node data goes for the next scan";
    EXPECT_FALSE(Row(10).Rgn_Begin());
    EXPECT_TRUE(Row(14).SelNodeHead()) << "selection folds stay";
    EXPECT_FALSE(Row(14).SelNodeClosed());
    EXPECT_TRUE(memo->ThreadState().FUpdateFolding);
}

TEST_F(FoldsTest, ClosingNestedFoldsLeavesTheOuterOneOpen)
{
    Rows(14);
    Fold(0, 12, kRegion);
    Fold(2, 4, kRegion);
    Fold(6, 8);
    Fold(9, 11, kRegion);
    // Acts on regions alone: those at 2 and 9 close, while the node at 6 and the outer region stay
    // open.
    memo->CloseNestedRegions(0);
    EXPECT_EQ(Hidden(), (std::vector<int>{3, 4, 10, 11}));
    EXPECT_FALSE(Row(0).Rgn_Closed());
    memo->OpenAllNodes(true, false);
    Caret(7);
    memo->acnCloseCurrentNestedNodes();
    EXPECT_EQ(Hidden(), std::vector<int>{}) << "the fold around the caret holds none";
    Caret(5);
    memo->acnCloseCurrentNestedNodes();
    EXPECT_EQ(Hidden(), (std::vector<int>{3, 4, 7, 8, 10, 11})) << "the region around row 5 is the outer one";

    memo->OpenAllNodes(true, false);
    // Fold sets no levels, and CloseAllNestedNodes goes by them: level 1 stays open, level 2
    // closes. Regions and nodes keep their level in separate fields.
    Row(0).Rgn_Level = 1;
    Row(2).Rgn_Level = 2;
    Row(9).Rgn_Level = 2;
    Row(6).NodeLevel = 2;
    memo->CloseAllNestedNodes();
    EXPECT_EQ(Hidden(), (std::vector<int>{3, 4, 7, 8, 10, 11}));
}

TEST_F(FoldsTest, MovingBetweenFoldHeadsSkipsHiddenHeadsAndSelectionFolds)
{
    Rows(14);
    Folds({{1, 6}, {3, 4}, {8, 9, kSelection}, {10, 12, kRegion}});
    memo->ToggleNode(1, true, false);
    Caret(0);
    std::vector<int> down;
    for (int i = 0; i < 3; ++i) {
        memo->acnFindNextNode();
        down.push_back(memo->CaretState().FCurY);
    }
    // Row 3 is hidden by the closed node and row 8 heads a selection fold, so the second step goes
    // from 1 to 10. The third finds no further head and leaves the caret where it is.
    EXPECT_EQ(down, (std::vector<int>{1, 10, 10}));
    memo->acnFindPreviousNode();
    EXPECT_EQ(memo->CaretState().FCurY, 1);
}

// --- selection folds --------------------------------------------------------------------------

TEST_F(FoldsTest, SelectionFoldsTakeIncreasingIdsAndCloseAtOnce)
{
    Rows(12);
    memo->SetSelection2(0, 2, 1, 4, false, false);
    memo->acnAddSelectionFold();
    EXPECT_EQ(Hidden(), Range(3, 4));
    const std::int32_t first = Row(2).SelNodeTopIdNr;
    EXPECT_EQ(Row(4).SelNodeTopIdNr, first);
    EXPECT_EQ(memo->CaretState().FCurY, 2);
    memo->SetSelection2(0, 7, 0, 9, false, false);
    memo->acnAddSelectionFold();
    EXPECT_EQ(Row(7).SelNodeTopIdNr, first + 1);
    EXPECT_EQ(Hidden(), (std::vector<int>{3, 4, 8, 9}));
}

TEST_F(FoldsTest, SelectionsThatMakeNoFold)
{
    Rows(12);
    Fold(2, 5, kSelection);
    struct Case {
        int from, to;
        const char* why;
    };
    for (const Case& c : std::vector<Case>{
             {6, 6, "one row"}, {4, 8, "holds the end of a fold"}, {0, 2, "holds the head of a fold"}}) {
        memo->SetSelection2(0, c.from, 0, c.to, false, false);
        memo->acnAddSelectionFold();
        for (int r = c.from; r <= c.to; ++r) {
            // Rows 2 and 5 carry the marks of the fold laid above, so they prove nothing about a
            // new one.
            if (r != 2 && r != 5) {
                EXPECT_FALSE(Row(r).SelNodeHead() || Row(r).SelNodeEnd()) << c.why;
            }
        }
        // The command may have closed the existing fold even though it made no new one, so
        // everything is opened, with the marks kept, before the next case.
        memo->OpenAllNodes(true, false);
    }
    memo->SetSelection2(0, 2, 0, 2, false, false);
    memo->acnAddSelectionFold();
    EXPECT_EQ(Hidden(), Range(3, 5)) << "the toggle still runs on a one-row selection";
}

TEST_F(FoldsTest, ASelectionFoldUnderWrapIsMadeOfWholeLines)
{
    // Lines: rows 0-1, rows 2-3, row 4, row 5.
    Rows(6);
    // A wrapped row continues the line of the row above it.
    Row(1).SetWrapped(true);
    Row(3).SetWrapped(true);
    memo->SetSelection2(0, 0, 0, 1, false, false);
    memo->acnAddSelectionFold();
    EXPECT_FALSE(Row(0).SelNodeHead()) << "the rows of one line make no fold";
    EXPECT_TRUE(Hidden().empty());
    // The selection runs from the middle of the first line to the start of the second line's last
    // row. The head moves up to row 0, the end mark to row 2, and the hiding still reaches row 3,
    // the wrapped rest of the end line.
    memo->SetSelection2(2, 1, 0, 3, false, false);
    memo->acnAddSelectionFold();
    EXPECT_TRUE(Row(0).SelNodeHead());
    EXPECT_TRUE(Row(2).SelNodeEnd()) << "the end mark sits on its line's first row";
    EXPECT_EQ(Hidden(), Range(1, 3));
}

TEST_F(FoldsTest, RemovingASelectionFoldShowsItsRows)
{
    Rows(10);
    memo->SetSelection2(0, 2, 0, 5, false, false);
    memo->acnAddSelectionFold();
    Caret(7);
    memo->acnRemoveSelectionFold();
    EXPECT_TRUE(Row(2).SelNodeHead()) << "a caret below the fold's end removes nothing";
    Caret(2);
    memo->acnRemoveSelectionFold();
    EXPECT_EQ(Hidden(), std::vector<int>{});
    EXPECT_FALSE(Row(2).SelNodeHead() || Row(5).SelNodeEnd());
    EXPECT_EQ(Row(2).SelNodeTopIdNr, -1);
    EXPECT_TRUE(memo->FoldState().FHaveSelNodes) << "left as it is";
}

// --- the "{...}" mark -------------------------------------------------------------------------

TEST_F(FoldsTest, TheMarkAfterAClosedHeadOpensItsFold)
{
    Rows(8);
    memo->Lines()->SetLineString(1, u"head");
    Fold(1, 4);
    memo->ToggleNode(1, true, false);
    const int textEnd = 32 + 1 + 4 * 8; // gutter, margin, four cells: where the painter puts it
    const int y = 16 + 4;
    EXPECT_FALSE(memo->PointOnFoldMark({textEnd - 8, y})) << "a click on the text";
    EXPECT_FALSE(memo->PointOnFoldMark({textEnd + 10, y}));
    EXPECT_EQ(Hidden(), Range(2, 4));
    // Despite its name the call changes state: a hit opens the fold at once, which is why the
    // misses are tried first. The hit area begins after a gap, as 10 pixels past the text still
    // misses and 20 hits.
    EXPECT_TRUE(memo->PointOnFoldMark({textEnd + 20, y}));
    EXPECT_EQ(Hidden(), std::vector<int>{});
}

// --- the fold hint ----------------------------------------------------------------------------

TEST_F(FoldsTest, TheHintListsNineHiddenRowsAndMore)
{
    struct Case {
        int body;
        std::vector<std::u16string> lines;
    };
    const std::vector<Case> cases{
        {3, {u"r2", u"r3", u"r4"}},
        {9, {u"r2", u"r3", u"r4", u"r5", u"r6", u"r7", u"r8", u"r9", u"r10"}},
        {12, {u"r2", u"r3", u"r4", u"r5", u"r6", u"r7", u"r8", u"r9", u"r10", u" ..."}},
    };
    for (const Case& c : cases) {
        Rows(20);
        Fold(1, 1 + c.body);
        memo->ToggleNode(1, true, false);
        memo->ShowFoldHint(1);
        // A reference to the live state, so the check after HideFoldHint sees the change.
        const auto& hint = memo->FoldState().FFoldHint;
        ASSERT_TRUE(hint.Visible);
        EXPECT_EQ(hint.Lines, c.lines);
        const int h = 16; // the recording cell's text height
        // Each line takes 18 pixels plus 6 for the frame: three lines give 60, and nine lines with
        // the closing " ..." give 186.
        EXPECT_EQ(hint.Bounds.Height(), static_cast<int>(c.lines.size()) * (h + 2) + 6);
        EXPECT_EQ(hint.Bounds.Top, 1 * 16 + 6 + 2 * 16);
        EXPECT_EQ(hint.Bounds.Left, 32 + 1); // one pixel into the text, which starts at the gutter
        // Three quarters of the view's width in whole numbers: 250 / 4 is 62, times 3 is 186,
        // whatever the text's length.
        EXPECT_EQ(hint.Bounds.Width(), 250 / 4 * 3);
        memo->HideFoldHint();
        EXPECT_FALSE(hint.Visible);
    }
}

TEST_F(FoldsTest, TheHintShowsOnlyForAClosedHead)
{
    Rows(8);
    Fold(1, 4);
    memo->ShowFoldHint(1);
    EXPECT_FALSE(memo->FoldState().FFoldHint.Visible) << "open";
    memo->ToggleNode(1, true, false);
    memo->Options().FAllowFoldHint = false;
    memo->ShowFoldHint(1);
    EXPECT_FALSE(memo->FoldState().FFoldHint.Visible) << "not allowed";
    memo->ShowFoldHint(1, u"one\r\nlonger line");
    const auto& hint = memo->FoldState().FFoldHint;
    ASSERT_TRUE(hint.Visible) << "a given text shows whatever the setting";
    EXPECT_EQ(hint.Lines, (std::vector<std::u16string>{u"one", u"longer line"}));
    // A given text sizes the box by its longest line, 11 cells of 8 pixels plus 20, giving 108. It
    // also sits one text height higher than the list of hidden rows.
    EXPECT_EQ(hint.Bounds.Width(), 11 * 8 + 20);
    EXPECT_EQ(hint.Bounds.Top, 16 + 6 + 16);
}

TEST_F(FoldsTest, TheHintPaintsEveryLineInsideItsBox)
{
    Rows(20);
    Fold(0, 15);
    memo->ToggleNode(0, true, false);
    memo->ShowFoldHint(0);
    const TRect box = memo->FoldState().FFoldHint.Bounds;
    zelvo::RecordingSurface canvas(250, 350);
    memo->Paint(canvas);
    std::vector<int> tops;
    for (const std::string& l : canvas.LogOf("TextOut")) {
        const auto space = l.find(' '), comma = l.find(',');
        const int x = std::stoi(l.substr(space + 1, comma - space - 1));
        // The log also holds text drawn elsewhere in the view; the hint's lines are told apart by
        // their x, three pixels inside the box.
        if (x == box.Left + 3)
            tops.push_back(std::stoi(l.substr(comma + 1)));
    }
    ASSERT_EQ(tops.size(), 10u);
    for (std::size_t i = 0; i < tops.size(); ++i)
        EXPECT_EQ(tops[i], box.Top + 3 + static_cast<int>(i) * 18);
    // Ten lines: the last starts at 3 + 9 * 18 = 165 below the box's top and ends at 181, within
    // the 183 that the frame leaves of 186.
    EXPECT_LE(tops.back() + 16, box.Bottom - 3) << "the last line fits";
}

TEST_F(FoldsTest, PaintingSkipsHiddenRows)
{
    Rows(10);
    Fold(2, 6);
    memo->ToggleNode(2, true, false);
    zelvo::RecordingSurface canvas(250, 350);
    memo->Paint(canvas);
    // Row text is drawn into the memo's own output bitmap, so its log is read here instead of the
    // canvas's. The cast holds only while that bitmap comes from a recording factory.
    auto& image = static_cast<zelvo::RecordingSurface&>(*memo->ViewState().FBmpOut);
    std::vector<std::string> rows;
    for (const std::string& l : image.LogOf("TabbedTextOut")) {
        const auto quote = l.find('"');
        // Joins the quoted text with the y that stands between the comma and the next space, so
        // one string ties each row to its place: r7 follows r2 at 48, with no gap for the four
        // hidden rows.
        rows.push_back(l.substr(quote + 1, l.find('"', quote + 1) - quote - 1) + "@" +
                       l.substr(l.find(',') + 1, l.find(' ', l.find(',')) - l.find(',') - 1));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"r0@0", "r1@16", "r2@32", "r7@48", "r8@64", "r9@80"}));
}

} // namespace
