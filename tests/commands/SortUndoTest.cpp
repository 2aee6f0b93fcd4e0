// Undo and redo of the line sorts move the rows the sort moved back and forth, where every line
// is one row; under wrap they put the lines back as texts. Both must leave the same editor:
// each case runs once without wrap and once with a wrap wide enough to keep every line one row,
// and every step of the two runs is compared, text, caret, selection, modified flag and each
// line's bookmark, line mark and change marks.
#include "LineCommandFixture.h"
#include "MessageDriver.h"

#include "editor/QXMemo.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLineCommands.h"

#include "AsciiText.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using zelvo::fuzz::Narrow;

// What an undo or redo must give back, written out so that a difference reads as one.
std::string State(TQXMemo& memo)
{
    std::ostringstream out;
    out << Narrow(memo.MemoTextLF()) << "\ncaret " << memo.CurX() << "," << memo.CurY() << " selection "
        << memo.SelStartX() << "," << memo.SelStartY() << "-" << memo.SelEndX() << "," << memo.SelEndY()
        << (memo.Modified() ? " modified" : "") << "\n";
    const TQXMemoStrings& rows = *memo.Lines();
    for (int row = 0; row < rows.Count(); ++row) {
        const zelvo::RowMarks m = zelvo::ReadRowMarks(rows, row);
        out << row << ": bookmark " << m.Bookmark << "/" << m.BookmarkOffset
            << (m.Linemark ? " linemark" : "") << " change " << m.ChangeHistory << "/" << m.ChangeLastSavedAt
            << (m.Changed ? " changed" : "") << (m.ChangeSaved ? " saved" : "") << "\n";
    }
    return out.str();
}

struct Case {
    const char* name;
    const char16_t* text;
    // The lines selected before the sort (from the start of the first to the start of the
    // line after the last); none: the whole document.
    std::pair<int, int> selected;
    bool unique;
    std::vector<std::pair<int, int>> bookmarks; // line, number
    std::vector<int> linemarks;
    // Typed after the sort, at the start of this line (none: nothing typed).
    int typedAt;
};

const Case kCases[] = {
    {"whole document", u"pear\nfig\napple\nkiwi\nbanana\n", {-1, -1}, false, {}, {}, -1},
    {"whole document, no final break", u"pear\nfig\napple\nkiwi\nbanana", {-1, -1}, false, {}, {}, -1},
    {"some lines", u"top\nzeta\nbeta\nalpha\ngamma\nbottom\n", {1, 4}, false, {}, {}, -1},
    {"bookmarks and line marks",
     u"pear\nfig\napple\nkiwi\nbanana\n",
     {-1, -1},
     false,
     {{0, 1}, {2, 4}},
     {1, 4},
     -1},
    {"unique", u"pear\nfig\napple\npear\nkiwi\nfig\nlime\n", {-1, -1}, true, {{0, 1}, {4, 2}}, {5}, -1},
    {"unique over some lines", u"top\nb\na\nb\nc\na\nbottom\n", {1, 5}, true, {{3, 3}}, {}, -1},
    {"typed in after", u"pear\nfig\napple\nkiwi\nbanana\n", {-1, -1}, false, {{1, 5}}, {}, 2},
    {"unique, typed in after", u"c\na\nc\nb\na\n", {-1, -1}, true, {}, {0}, 0},
    {"already sorted", u"a\nb\nc\n", {-1, -1}, false, {}, {1}, -1},
};

class SortUndo : public zelvo::test::LineCommandFixture {
public:
    // The states at every step of the case: the sort, the typing, undo of everything, then
    // redo of everything, twice over.
    std::vector<std::string> Steps(const Case& c, bool wrapped)
    {
        Load(c.text);
        if (wrapped)
            Wrap(200);
        else
            memo.SetWordWrap(false);
        for (const auto& [line, number] : c.bookmarks)
            memo.SetBookmark(line, number);
        for (const int line : c.linemarks)
            memo.Lines()->GetLineAttribute(line)->SetLinemark(true);
        if (c.selected.first >= 0)
            memo.SelectLinePositions(0, c.selected.first, 0, c.selected.second + 1);
        std::vector<std::string> steps{State(memo)};
        memo.acnSortSelectedLines(c.unique);
        steps.push_back(State(memo));
        if (c.typedAt >= 0) {
            memo.SetTextCursor(0, c.typedAt, true);
            d.Type(u"xy");
            steps.push_back(State(memo));
        }
        const int records = memo.GetInternalUndoList()->Count();
        EXPECT_GT(records, 0);
        for (int round = 0; round < 2; ++round) {
            while (memo.CanUndo())
                memo.Undo();
            steps.push_back(State(memo));
            EXPECT_EQ(d.Check(), "") << "undo, round " << round;
            while (memo.CanRedo())
                memo.Redo();
            steps.push_back(State(memo));
            EXPECT_EQ(d.Check(), "") << "redo, round " << round;
        }
        return steps;
    }
};

TEST_F(SortUndo, MovingTheRowsBackAndForthLeavesWhatPuttingTheLinesBackLeaves)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> wrapped = Steps(c, true);
        const std::vector<std::string> moved = Steps(c, false);
        ASSERT_EQ(moved.size(), wrapped.size());
        for (size_t k = 0; k < moved.size(); ++k)
            EXPECT_EQ(moved[k], wrapped[k]) << "step " << k;
        // Undo of everything is the text loaded, redo of everything the text last edited (its
        // change marks counted on).
        auto text = [](const std::string& state) { return state.substr(0, state.find("\ncaret")); };
        const size_t edited = c.typedAt >= 0 ? 2 : 1;
        for (const size_t k : {edited + 1, edited + 3})
            EXPECT_EQ(text(moved[k]), Narrow(c.text)) << "step " << k;
        for (const size_t k : {edited + 2, edited + 4})
            EXPECT_EQ(text(moved[k]), text(moved[edited])) << "step " << k;
    }
}

// A sort's undo over lines the rows no longer match (the record is stale or made for another
// block) changes nothing rather than moving some rows.
TEST_F(SortUndo, ARecordThatNamesALineTwiceChangesNothing)
{
    Load(u"c\nb\na\n");
    memo.acnSortSelectedLines(false);
    ASSERT_EQ(Text(), "a\nb\nc\n");
    auto* record = dynamic_cast<TSortUndo*>(memo.GetInternalUndoList()->Get(0));
    ASSERT_NE(record, nullptr);
    record->nLines = {2, 1, 1};
    memo.Undo();
    EXPECT_EQ(Text(), "a\nb\nc\n");
    EXPECT_EQ(d.Check(), "");
    memo.Redo();
    EXPECT_EQ(Text(), "a\nb\nc\n");
    EXPECT_EQ(d.Check(), "");
}

} // namespace
