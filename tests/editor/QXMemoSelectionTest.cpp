// The selection model: clearing, extending, smart highlighting, offsets and lengths, the
// selected text, row ranges, select-all and the other ways to set a selection.
#include "MarkedMemo.h"

#include "editor/Macro.h"
#include "textbuf/QXMemoStrings.h"

#include <string>
#include <vector>

namespace {

// A loaded picture shows text, caret and selection at once: the brackets enclose the selection and
// | is the caret, so [bc|] runs forwards and [|bc] backwards. The tests load one, change the
// selection through the memo, then compare the new picture, the fields of CaretState() or the
// selected text. The constructor hooks the selection event and counts it in selectionEvents, which
// lets a test tell a real change from a call that changed nothing. The counts add up within a test
// unless it resets them.
class SelectionTest : public MarkedMemo {
protected:
    SelectionTest()
    {
        // The sender and the multi flag are checked on each event raised, so a test that never
        // looks at the counter still fails on a wrong argument.
        memo->Events().OnSelectionChange = [this](TObject* Sender, bool multi) {
            EXPECT_EQ(Sender, memo.get());
            EXPECT_FALSE(multi);
            ++selectionEvents;
        };
    }
    // The anchor and the previous position are compared with the caret; the moving end is covered
    // only through SelectionExists().
    void ExpectNoSelectionAtCaret()
    {
        EXPECT_FALSE(memo->SelectionExists());
        EXPECT_EQ(memo->CaretState().FSelStartX, memo->CurX());
        EXPECT_EQ(memo->CaretState().FSelStartY, memo->CurY());
        EXPECT_EQ(memo->CaretState().FPrevSelX, memo->CurX());
        EXPECT_EQ(memo->CaretState().FPrevSelY, memo->CurY());
    }
    int selectionEvents = 0;
};

TEST_F(SelectionTest, ClearSelectionPutsEveryEndOnTheCaretAndReportsOnlyARealChange)
{
    Load(u"a[bc|]d");
    memo->Options().FSmartHighlightOptions = {true, false, false}; // marks whatever one row holds
    // The last argument allows smart highlighting. It fills FAutoHighlightWordString with "bc", so
    // that the clear below has a highlight to remove.
    memo->ExpandSelection(false, false, false, true);
    ASSERT_EQ(memo->CaretState().FAutoHighlightWordString, u"bc");
    // Both the counter and the host's record of repaints start afresh here, so what is checked
    // after the clear comes from the clear alone.
    selectionEvents = 0;
    host.ClearInvalidated();
    memo->ClearSelection(true);
    ExpectNoSelectionAtCaret();
    EXPECT_EQ(Picture(), u"abc|d");
    EXPECT_TRUE(memo->CaretState().FAutoHighlightWordString.empty());
    EXPECT_EQ(selectionEvents, 1);
    EXPECT_FALSE(host.Invalidated().empty());

    memo->ClearSelection(true);
    EXPECT_EQ(selectionEvents, 1) << "nothing was selected";
    // The count must still be 1 after this, so loading a picture may not raise the event either.
    Load(u"a[|bc]d");
    memo->ClearSelection(false);
    EXPECT_EQ(selectionEvents, 1) << "no redraw, no event";
    EXPECT_EQ(Picture(), u"a|bcd");

    Load(u"a[|bc]d");
    memo->UpdateSelection(true);
    EXPECT_EQ(selectionEvents, 2);
    memo->UpdateSelection(true);
    EXPECT_EQ(selectionEvents, 2);
}

TEST_F(SelectionTest, ExpandSelectionMovesTheMovingEndToTheCaretBothWays)
{
    Load(u"ab|cdef\nghij");
    // This moves the caret alone. The selection follows only when ExpandSelection takes its moving
    // end there: anchor 2 and caret 5 give "cde".
    memo->SetTextCursorValues(5, 0);
    memo->ExpandSelection(false, true, false, true);
    EXPECT_EQ(Picture(), u"ab[cde|]f\nghij");
    EXPECT_EQ(memo->CaretState().FPrevSelX, 5);
    // FOldCurX holds pixels, not a character column: column 5 times the cell width.
    EXPECT_EQ(memo->CaretState().FOldCurX, 5 * memo->ViewState().FCellSize.W);
    EXPECT_EQ(selectionEvents, 1);

    memo->SetTextCursorValues(0, 0);
    memo->ExpandSelection(false, false, false, true);
    EXPECT_EQ(Picture(), u"|[ab]cdef\nghij") << "past the anchor the selection runs backwards";
    EXPECT_EQ(memo->CaretState().FSelStartX, 2) << "the anchor stays";

    // The anchor is still (2, 0), so a caret at (1, 1) turns the selection forwards again, over
    // the break. The first argument is true only in this call, and the scroll mode is checked
    // after it.
    memo->SetTextCursorValues(1, 1);
    memo->ExpandSelection(true, false, false, true);
    EXPECT_EQ(Picture(), u"ab[cdef\ng|]hij");
    EXPECT_EQ(memo->ScrollState().FOffsetScrollMode, osmNotAllow);
    EXPECT_EQ(memo->CaretState().FPrevSelY, 1);
    EXPECT_EQ(selectionEvents, 3);
}

TEST_F(SelectionTest, SmartHighlightMarksWholeWordsAndTags)
{
    struct Case {
        const char* name;
        std::u16string picture;
        bool enabled, wholeWords, allow;
        std::u16string expected;
    };
    // With the whole-word rule the characters next to the selection decide: "foo" before a blank,
    // a delimiter or the row's edge counts, "fo" before "o" does not. A tag counts when it is
    // selected from < to >.
    const std::vector<Case> cases = {
        {"a whole word", u"a [foo|] b", true, true, true, u"foo"},
        {"a whole word selected backwards", u"a [|foo] b", true, true, true, u"foo"},
        {"part of a word", u"a [fo|]o b", true, true, true, u""},
        {"a word at the row edges", u"[foo|]", true, true, true, u"foo"},
        {"a word beside a delimiter", u"x.[foo|](y", true, true, true, u"foo"},
        {"a whole tag", u"x[<div>|]y", true, true, true, u"<div>"},
        {"half a tag", u"x[<di|]v>y", true, true, true, u""},
        {"any text without the whole-word rule", u"a [fo|]o b", true, false, true, u"fo"},
        {"switched off", u"a [foo|] b", false, true, true, u""},
        {"not allowed by the caller", u"a [foo|] b", true, true, false, u""},
        {"over two rows", u"a [foo\nb|]", true, false, true, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.picture);
        const int caretX = memo->CurX(), caretY = memo->CurY();
        memo->ClearSelection(false);
        Load(c.picture);
        // A word marked before must not survive the new selection.
        memo->Options().FSmartHighlightOptions = {true, false, false};
        // With the whole-word rule off, this call marks any selection within one row, "fo"
        // included. The cases that expect an empty string thus prove that the second call removes
        // an earlier mark, not just that it sets none.
        memo->ExpandSelection(false, false, false, true);
        memo->Options().FSmartHighlightOptions.Enabled = c.enabled;
        memo->Options().FSmartHighlightOptions.OnlyWholeWords = c.wholeWords;
        memo->ExpandSelection(false, false, false, c.allow);
        EXPECT_EQ(memo->CaretState().FAutoHighlightWordString, c.expected);
        // Neither highlighting nor two calls in a row may shift the moving end from where the
        // picture put the caret.
        EXPECT_EQ(memo->CaretState().FSelEndX, caretX);
        EXPECT_EQ(memo->CaretState().FSelEndY, caretY);
    }
}

TEST_F(SelectionTest, SelStartAndSelLengthCountOffsetsInTextOrder)
{
    struct Case {
        const char* name;
        std::u16string picture;
        int start, length;
    };
    // Offsets count 2 for a row break. In "ab\nc[d\ne|]f" the start is 2 + 2 + 1 = 5 and the
    // length is 1 + 2 + 1 = 4. A backwards selection reports the same values as a forwards one,
    // since the earlier end counts as the start.
    const std::vector<Case> cases = {
        {"nothing selected", u"ab|c", 2, 0},
        {"forwards on one row", u"a[bc|]d", 1, 2},
        {"backwards on one row", u"a[|bc]d", 1, 2},
        {"over a break counts 2 for it", u"ab\nc[d\ne|]f", 5, 4},
        {"backwards over two breaks", u"a[|b\ncd\ne]f", 1, 8},
        {"from the row end", u"ab[\n|]cd", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.picture);
        EXPECT_EQ(memo->SelStart(), c.start);
        EXPECT_EQ(memo->SelLength(), c.length);
        EXPECT_EQ(memo->GetSelectionLength(true, false), c.length);
    }
    Load(u"ab\nc[d\ne|]f");
    EXPECT_EQ(memo->GetSelectionLength(false, false), 2) << "breaks left out";
    // The second argument of GetSelectionLength makes the count follow the text type: "d", one
    // break and "e" give 3 for Unix. Without it a break still counts 2, which gives 4.
    memo->Lines()->SetSysTextType(sttUnix);
    EXPECT_EQ(memo->GetSelectionLength(true, true), 3) << "a Unix break counts 1";
    EXPECT_EQ(memo->GetSelectionLength(true, false), 4);
}

TEST_F(SelectionTest, SelStartAndSelLengthWriteTheAnchorAndTheMovingEnd)
{
    Load(u"ab\ncd\nef|");
    // Offset 4 is row 1, column 0: two characters and a break of 2 lie before it. The selection is
    // empty until a length is set, and that length is counted from this anchor.
    memo->SetSelStart(4);
    EXPECT_FALSE(memo->SelectionExists());
    EXPECT_EQ(memo->CaretState().FSelStartX, 0);
    EXPECT_EQ(memo->CaretState().FSelStartY, 1);
    // Five units from "cd": two characters, the break as 2, then "e", so the moving end lands at
    // column 1 of row 2.
    memo->SetSelLength(5);
    EXPECT_EQ(memo->CaretState().FSelEndX, 1);
    EXPECT_EQ(memo->CaretState().FSelEndY, 2);
    EXPECT_EQ(memo->Selection(), u"cd\r\ne");
    EXPECT_EQ(memo->CurX(), 2) << "the caret stays";
    EXPECT_EQ(memo->CurY(), 2);
}

TEST_F(SelectionTest, SetSelectionByOffsetsLeavesTheCaret)
{
    Load(u"|ab\ncd\nef");
    // From offset 1 the length 5 covers "b", the break as 2 and "cd", ending at column 2 of row 1.
    memo->SetSelection(1, 5, false);
    EXPECT_EQ(memo->Selection(), u"b\r\ncd");
    EXPECT_EQ(memo->CaretState().FSelEndX, 2);
    EXPECT_EQ(memo->CaretState().FSelEndY, 1);
    EXPECT_EQ(memo->CurX(), 0);
    EXPECT_EQ(selectionEvents, 1);

    // Offset 3 lies between the two halves of the first break and is moved on to row 1. The length
    // counts from that new place: counted from the raw offset, one unit would end at offset 4 and
    // select nothing.
    memo->SetSelection(3, 1, true);
    EXPECT_EQ(memo->CaretState().FSelStartX, 0) << "an offset inside a break is the next row's start";
    EXPECT_EQ(memo->CaretState().FSelStartY, 1);
    EXPECT_EQ(memo->Selection(), u"c");
    EXPECT_EQ(selectionEvents, 2);
}

TEST_F(SelectionTest, SetSelection2PutsTheCaretOnTheMovingEnd)
{
    Load(u"|abc\ndef");
    // The arguments are the anchor's column and row, then the moving end's. Here the end (1, 0)
    // lies before the anchor (2, 1), so the selection runs backwards with the caret at its start.
    memo->SetSelection2(2, 1, 1, 0, true, false);
    EXPECT_EQ(Picture(), u"a|[bc\nde]f");
    EXPECT_EQ(memo->CaretState().FPrevSelX, 1);
    EXPECT_EQ(memo->CaretState().FPrevSelY, 0);
    EXPECT_EQ(selectionEvents, 1);

    memo->SetSelection2(0, 0, 3, 1, false, true);
    EXPECT_EQ(Picture(), u"[abc\ndef|]");
    EXPECT_FALSE(memo->CaretState().FFindScroll) << "centring is asked only for the two assignments";
    EXPECT_EQ(selectionEvents, 2);
}

TEST_F(SelectionTest, SelectionTextIsReadInTextOrderWithCrLfBreaks)
{
    struct Case {
        const char* name;
        std::u16string picture;
        bool column;
        std::u16string expected;
    };
    // In column mode the two ends are corners: (1, 0) and (2, 1) take column 1 of both rows, "b"
    // and "e", where a stream would give "bc" and "de". Whole rows keep the break after the last
    // one.
    const std::vector<Case> cases = {
        {"nothing", u"ab|c", false, u""},
        {"one row", u"a[bc|]d", false, u"bc"},
        {"backwards over rows", u"a[|b\ncd\ne]f", false, u"b\r\ncd\r\ne"},
        {"whole rows", u"[ab\ncd\n|]", false, u"ab\r\ncd\r\n"},
        {"a column block", u"a[bc\nde|]f", true, u"b\r\ne"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.picture);
        memo->SetColumnMode(c.column);
        EXPECT_EQ(memo->Selection(), c.expected);
    }
    Load(u"|ab\ncd");
    // The last case left column mode on, and the coordinates below are meant as a stream.
    memo->SetColumnMode(false);
    memo->PlaceCaretAndSelection(memo->CurX(), memo->CurY(), -3, 0, 1, 1);
    EXPECT_EQ(memo->Selection(), u"ab\r\nc");
    EXPECT_EQ(memo->CaretState().FSelStartX, 0) << "negative coordinates are raised to 0 first";
}

TEST_F(SelectionTest, GetSelectionRangesListsRowRangesAndCountsTheirRows)
{
    TElWideStringList list;
    list.Add(u"old");
    Load(u"0\n1\n2\n3|\n4\n5\n6\n7\n8");
    EXPECT_EQ(memo->GetSelectionRanges(list), 0);
    EXPECT_EQ(list.Count(), 0) << "the list is cleared even when nothing is selected";

    // The selection runs backwards from row 7 to row 3, yet the entry names the lower row first.
    // Rows count from 0 and both ends are included: 3 to 7 makes 5 rows.
    memo->PlaceCaretAndSelection(memo->CurX(), memo->CurY(), 1, 7, 0, 3);
    EXPECT_EQ(memo->GetSelectionRanges(list), 5);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0), u"3=7");

    memo->SetMultiEditMode(true);
    TMultiCursorPos first;
    first.aSelStartY = 1;
    first.aSelEndY = 2;
    first.aSelEndX = 1;
    TMultiCursorPos second;
    second.aSelStartY = 5;
    second.aSelEndY = 5;
    second.aSelectMode = true;
    memo->SetMultiCursorList({first, second});
    // This drops the selection over rows 3 to 7, so the ranges that follow come from the cursor
    // list alone: two rows for "1=2" and one for "5=5".
    memo->ClearSelection(false);
    EXPECT_EQ(memo->GetSelectionRanges(list), 3) << "a caret with a selection makes something selected";
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0), u"1=2");
    EXPECT_EQ(list.Get(1), u"5=5");
}

TEST_F(SelectionTest, SelectAllSelectsToTheEndOfTheLastRow)
{
    Load(u"ab\nc|d\nef");
    memo->SetRecordMacro(true);
    memo->SelectAll(false);
    EXPECT_EQ(Picture(), u"[ab\ncd\nef|]");
    EXPECT_EQ(memo->CaretState().FPrevSelX, 2);
    EXPECT_EQ(memo->CaretState().FPrevSelY, 2);
    EXPECT_EQ(memo->CaretState().FOldCurX, 2 * memo->ViewState().FCellSize.W);
    EXPECT_FALSE(memo->DocumentState().FSuspendPainting);
    EXPECT_EQ(selectionEvents, 1);
    ASSERT_EQ(memo->MacroHolder()->ItemCount(), 1);
    TMacroCmd cmd{};
    // Starts at -1 so that the 0 read below is known to come from the recorded item.
    int32_t nr = -1;
    std::u16string value;
    ASSERT_TRUE(memo->MacroHolder()->ReadItem(0, cmd, nr, value));
    EXPECT_EQ(cmd, cmdSelectAll);
    EXPECT_EQ(nr, 0);
}

TEST_F(SelectionTest, SilentSelectAllLeavesTheCaretAndRaisesNothing)
{
    Load(u"ab\nc|d\nef");
    memo->SetRecordMacro(true);
    // Silent mode sets both ends of the selection but leaves the caret inside it, records no macro
    // item and raises no event.
    memo->SelectAll(true);
    EXPECT_EQ(Picture(), u"[ab\nc|d\nef]");
    EXPECT_EQ(selectionEvents, 0);
    EXPECT_EQ(memo->MacroHolder()->ItemCount(), 0);
    EXPECT_FALSE(memo->DocumentState().FSuspendPainting);

    Load(u"ab\nc|d\nef");
    memo->SetSyncEdit(true);
    memo->SelectAll(false);
    EXPECT_FALSE(memo->SelectionExists()) << "nothing during sync edit";
}

TEST_F(SelectionTest, ColumnSelectAllTakesTheWholeTextAsAStream)
{
    Load(u"abcdef\n\tx|y\nabc\nabcdefgh");
    std::vector<bool> modes;
    memo->Events().OnColumnModeChange = [&modes](TObject*, bool on) { modes.push_back(on); };
    memo->SetColumnMode(true);
    // Switching column mode on may itself have raised the event; what remains in the list is what
    // SelectAll causes.
    modes.clear();
    memo->SelectAll(false);
    EXPECT_EQ(Picture(), u"[abcdef\n\txy\nabc\nabcdefgh|]");
    EXPECT_FALSE(memo->CaretState().FColumnMode) << "the persistent mode ends as the temporary one does";
    EXPECT_EQ(modes, std::vector<bool>{false}) << "the menu and status learn the mode ended";
    EXPECT_EQ(memo->Selection(), memo->Lines()->GetText());
}

TEST_F(SelectionTest, SelectCaretLineTakesTheRowWithItsBreak)
{
    Load(u"ab\nc|d\nef");
    // The selection ends at column 0 of the next row, which is how it includes the break, and the
    // caret goes there too.
    memo->SelectCaretLine();
    EXPECT_EQ(Picture(), u"ab\n[cd\n|]ef");
    EXPECT_EQ(selectionEvents, 1);
    Load(u"ab\ncd\ne|f");
    memo->SelectCaretLine();
    EXPECT_EQ(Picture(), u"ab\ncd\n[ef|]") << "the last row has no break to take";
}

TEST_F(SelectionTest, LineSelectionEmptyColumnBlockAndOrderedSelection)
{
    Load(u"abcdef|");
    // The arguments are row, first column and length, so 1 and 3 select columns 1 to 3.
    memo->SetLineSelection(0, 1, 3);
    EXPECT_EQ(memo->Selection(), u"bcd");
    EXPECT_EQ(memo->CurX(), 6) << "the caret stays";
    EXPECT_EQ(selectionEvents, 0);

    Load(u"a|bc\n\tx\nabcdefg");
    memo->SetEmptyColumnBlock(4, 0, 2);
    EXPECT_FALSE(memo->SelectionExists()) << "only in column mode";
    memo->SetColumnMode(true);
    // Row 0 has only three characters, yet column 4 is kept: in column mode the block may lie
    // beyond a row's end.
    memo->SetEmptyColumnBlock(4, 0, 2);
    EXPECT_EQ(memo->CaretState().FSelStartX, 4);
    EXPECT_EQ(memo->CaretState().FSelStartY, 0);
    EXPECT_EQ(memo->CaretState().FSelEndX, 4);
    EXPECT_EQ(memo->CaretState().FSelEndY, 2);
    EXPECT_EQ(memo->CaretState().FPrevSelX, 1) << "the old caret column";
    EXPECT_EQ(memo->CaretState().FPrevSelY, 2);
    EXPECT_EQ(memo->CurX(), 4);
    EXPECT_EQ(memo->CurY(), 2);
    // The column passed in is a visual one and the field holds a character index: on the row "\tx"
    // visual column 4 is character 1.
    memo->SetEmptyColumnBlock(4, 1, 1);
    EXPECT_EQ(memo->CaretState().FSelStartX, 1) << "visual column 4 lies after the TAB";

    Load(u"a[|bc\nde]f");
    // Ordering swaps the two ends and takes the caret along, from (1, 0) to (2, 1), while the same
    // text stays selected.
    memo->OrderSelection();
    EXPECT_EQ(memo->CaretState().FSelStartX, 1);
    EXPECT_EQ(memo->CaretState().FSelStartY, 0);
    EXPECT_EQ(Picture(), u"a[bc\nde|]f");
}

} // namespace
