// Numbered bookmarks and line marks: where they land, how they move and toggle, that a row
// never keeps both kinds, the jumps between marked rows and the duplicated-lines command.
#include "MarkedMemo.h"

#include "editor/Macro.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Drives a memo through its bookmark and line-mark commands, then reads back what they left in the
// row attributes, the list of used numbers, the caret and the recorded macro. A bookmark is kept
// in two places, on its row and in the list that GetBookmarkListValue asks, and the tests check
// both. The helpers scan all rows for a mark, so a stray second mark fails a test just as a
// missing one does. The table-driven tests call Recreate before each case and load their text
// after it.
class BookmarksTest : public MarkedMemo {
protected:
    void Rows(int count)
    {
        std::u16string picture = u"|";
        // Names repeat after 26 rows: of 30 rows, 26 to 29 are again "rowa" to "rowd". Tests
        // therefore tell rows apart by index, not by text.
        for (int i = 0; i < count; ++i)
            picture += u"row" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"\n";
        // Drops the newline after the last row, which would add an empty row. With a count of 0 it
        // would remove the caret sign instead, so pass at least 1.
        picture.pop_back();
        Load(picture);
    }
    // Gives the live attribute, so a write through it changes the row directly, without the rules
    // SetBookmark and SetLinemark apply. The row must exist.
    TAttribute& Attr(int row) { return *memo->Lines()->GetLineAttribute(row); }
    std::vector<int> RowsWith(int n)
    {
        return RowsWhere([n](const TAttribute& a) { return a.Bookmark == n; });
    }
    std::vector<int> LinemarkRows()
    {
        return RowsWhere([](const TAttribute& a) { return a.Linemark(); });
    }
    std::vector<std::u16string> Macro()
    {
        std::vector<std::u16string> lines;
        for (int i = 0; i < memo->MacroHolder()->ItemCount(); ++i)
            lines.push_back(memo->MacroHolder()->Line(i));
        return lines;
    }
};

TEST_F(BookmarksTest, ABookmarkNumberMovesToTheNewRowAndTogglesOffOnItsOwnRow)
{
    Rows(30);
    memo->SetBookmark(10, 3);
    EXPECT_EQ(RowsWith(3), (std::vector<int>{10}));
    EXPECT_EQ(memo->GetBookmarkListValue(3), true);
    memo->SetBookmark(20, 3);
    // Comparing the whole list of rows shows both that row 20 gained the number and that row 10
    // lost it.
    EXPECT_EQ(RowsWith(3), (std::vector<int>{20}));
    // A row without a bookmark has offset -1; a row given one gets its own index, here 20.
    EXPECT_EQ(Attr(10).BookmarkOffset, -1);
    EXPECT_EQ(Attr(20).BookmarkOffset, 20);
    memo->SetBookmark(20, 3);
    EXPECT_EQ(RowsWith(3), (std::vector<int>{}));
    EXPECT_EQ(Attr(20).BookmarkOffset, -1);
    EXPECT_EQ(memo->GetBookmarkListValue(3), false);
}

TEST_F(BookmarksTest, ANewNumberOnARowFreesTheNumberItHeld)
{
    Rows(10);
    memo->SetBookmark(4, 5);
    // A row holds one number, so 3 replaces 5, and 5 must become free in the list because no row
    // carries it now.
    memo->SetBookmark(4, 3);
    EXPECT_EQ(memo->GetBookmark(4), 3);
    EXPECT_EQ(memo->GetBookmarkListValue(5), false);
    EXPECT_EQ(memo->GetBookmarkListValue(3), true);
}

TEST_F(BookmarksTest, OutOfRangeIndexesAreIgnored)
{
    Rows(3);
    // Rows 0 to 2 and numbers 0 to 9 are valid; each of these four calls goes one step past one
    // edge.
    memo->SetBookmark(3, 1);
    memo->SetBookmark(-1, 1);
    memo->SetBookmark(1, 10);
    memo->SetBookmark(1, -1);
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(memo->GetBookmarkListValue(n), false) << n;
    EXPECT_EQ(memo->GetBookmark(3), -1);
    EXPECT_EQ(memo->GetBookmark(-1), -1);
    EXPECT_EQ(memo->GetBookmarkListValue(10), false);
    EXPECT_EQ(memo->GetBookmarkListValue(-1), false);
}

TEST_F(BookmarksTest, ABookmarkAndALineMarkExcludeEachOther)
{
    Rows(5);
    memo->SetBookmark(2, 2);
    // SetLinemark takes no row and works at the caret, so the caret has to be on row 2 first.
    memo->SetTextCursor(1, 2, true);
    memo->SetLinemark();
    EXPECT_EQ(memo->GetBookmark(2), -1);
    EXPECT_EQ(memo->GetBookmarkListValue(2), false);
    EXPECT_EQ(LinemarkRows(), (std::vector<int>{2}));
    memo->SetBookmark(2, 7);
    EXPECT_EQ(memo->GetBookmark(2), 7);
    EXPECT_EQ(LinemarkRows(), (std::vector<int>{}));
    // The first call replaces bookmark 7 with a line mark and the second toggles that mark off.
    // The bookmark does not come back, so the row ends with neither.
    memo->SetLinemark();
    memo->SetLinemark();
    EXPECT_EQ(memo->GetBookmark(2), -1);
    EXPECT_EQ(LinemarkRows(), (std::vector<int>{}));
}

TEST_F(BookmarksTest, MarksLandOnTheFirstRowOfAWrappedLine)
{
    Rows(6);
    // Makes rows 2 and 3 continuations of row 1, so a mark asked for on either belongs on row 1.
    for (int r : {2, 3})
        Attr(r).SetWrapped(true);
    memo->SetTextCursor(0, 3, true);
    memo->SetLinemark();
    EXPECT_EQ(LinemarkRows(), (std::vector<int>{1}));
    memo->SetBookmark(2, 4);
    EXPECT_EQ(RowsWith(4), (std::vector<int>{1}));
    EXPECT_EQ(LinemarkRows(), (std::vector<int>{}));
}

TEST_F(BookmarksTest, GotoBookmarkRejectsANumberOutsideZeroToNine)
{
    Rows(3);
    for (int n : {10, -1}) {
        try {
            memo->GotoBookmark(n);
            // Reached only when the call did not throw; the failure is not fatal, so the other
            // number is still tried.
            ADD_FAILURE() << n;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid bookmark index");
        }
    }
}

TEST_F(BookmarksTest, GotoBookmarkPutsTheCaretAtTheRowStartAndRecordsAlsoAnUnusedNumber)
{
    Rows(8);
    memo->SetBookmark(5, 1);
    // Starts at column 2 so that column 0 after the jump is a real change.
    memo->SetTextCursor(2, 0, true);
    memo->SetRecordMacro(true);
    memo->GotoBookmark(1);
    EXPECT_EQ(memo->CaretState().FCurY, 5);
    EXPECT_EQ(memo->CaretState().FCurX, 0);
    memo->GotoBookmark(6);
    EXPECT_EQ(memo->CaretState().FCurY, 5);
    EXPECT_EQ(Macro(), (std::vector<std::u16string>{u"62 1 ", u"62 6 "}));
}

TEST_F(BookmarksTest, NextAndPreviousVisitBothKindsAndGoRoundOnce)
{
    struct Case {
        const char* name;
        std::vector<int> bookmarks, linemarks;
        int from;
        bool next;
        int expected;
    };
    // The search starts beside the caret's row and wraps: from row 5 with a mark on row 1, next
    // passes rows 6 to 9 and 0 before it finds 1.
    const Case cases[] = {
        {"next finds a line mark below", {}, {6}, 2, true, 6},
        {"next finds a bookmark below", {4}, {6}, 2, true, 4},
        {"next wraps to a mark above", {1}, {}, 5, true, 1},
        {"previous finds a mark above", {}, {1, 3}, 5, false, 3},
        {"previous wraps to a mark below", {}, {7}, 2, false, 7},
        {"next from the last row starts at row 0", {0}, {}, 9, true, 0},
        {"the caret's own row comes last", {}, {5}, 5, true, 5},
        {"no mark: the caret stays", {}, {}, 5, true, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Recreate();
        Rows(10);
        for (std::size_t i = 0; i < k.bookmarks.size(); ++i)
            memo->SetBookmark(k.bookmarks[i], static_cast<int>(i));
        for (int r : k.linemarks)
            Attr(r).SetLinemark(true);
        memo->SetTextCursor(2, k.from, true);
        memo->SetRecordMacro(true);
        k.next ? memo->NextBookmark() : memo->PreviousBookmark();
        EXPECT_EQ(memo->CaretState().FCurY, k.expected);
        // Column 2 survives only when there is no mark at all. A search that comes round to the
        // caret's own marked row still moves to column 0.
        EXPECT_EQ(memo->CaretState().FCurX,
                  k.expected == k.from && k.linemarks.empty() && k.bookmarks.empty() ? 2 : 0);
        EXPECT_EQ(Macro(), (std::vector<std::u16string>{k.next ? u"60 0 " : u"61 0 "}));
    }
}

TEST_F(BookmarksTest, ClearBookmarksFreesTheNumbersAndUnlessFlagsOnlyTheRows)
{
    Rows(4);
    memo->SetBookmark(1, 1);
    Attr(2).SetLinemark(true);
    // With true only the list is freed and the row keeps its number; the call with false clears
    // the row's number too, yet leaves its offset at 1 and the line mark on row 2.
    memo->ClearBookmarks(true);
    EXPECT_EQ(memo->GetBookmarkListValue(1), false);
    EXPECT_EQ(memo->GetBookmark(1), 1);
    memo->ClearBookmarks(false);
    EXPECT_EQ(memo->GetBookmark(1), -1);
    EXPECT_EQ(Attr(1).BookmarkOffset, 1);
    EXPECT_EQ(LinemarkRows(), (std::vector<int>{2}));
}

TEST_F(BookmarksTest, DuplicatedLinesAreLineMarked)
{
    struct Case {
        const char* name;
        std::u16string_view picture;
        std::vector<int> marked;
    };
    // Brackets enclose the selection. In the first case rows 1, 3 and 4 hold "a" and all get
    // marks, the first occurrence included, while the equal "x" rows 0 and 5 lie outside it.
    const Case cases[] = {
        {"a b a a over a row selection", u"x\n[a\nb\na\na|]\nx", {1, 3, 4}},
        {"the whole text without a row selection", u"x\na\nx|\nb", {0, 2}},
        {"empty rows never match", u"\na\n\n|", {}},
        {"rows outside the selection are not compared", u"a\n[b\na|]", {}},
        {"comparison is exact", u"a\nA\na |", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Recreate();
        Load(k.picture);
        memo->acnBookmarkDuplicatedLines();
        EXPECT_EQ(LinemarkRows(), k.marked);
    }

    // A bookmarked duplicate keeps its bookmark and gets no line mark beside it.
    Recreate();
    Load(u"|a\nb\na");
    memo->SetBookmark(0, 3);
    memo->acnBookmarkDuplicatedLines();
    EXPECT_EQ(memo->GetBookmark(0), 3);
    EXPECT_EQ(LinemarkRows(), (std::vector<int>{2}));
}

TEST_F(BookmarksTest, DuplicatedLinesDoNothingReadOnlyOrWithOneRow)
{
    Load(u"a|");
    memo->acnBookmarkDuplicatedLines();
    EXPECT_EQ(LinemarkRows(), (std::vector<int>{}));
    Load(u"a\na|");
    // The same two rows would both be marked in a writable memo, so the empty result comes from
    // the read-only state.
    memo->SetReadOnly(true);
    memo->acnBookmarkDuplicatedLines();
    EXPECT_EQ(LinemarkRows(), (std::vector<int>{}));
}

} // namespace
