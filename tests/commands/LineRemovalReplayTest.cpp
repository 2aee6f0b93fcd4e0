// Undo and redo of the commands that take whole lines out put them back and take them out in
// one pass over the rows. What they leave is checked, row for row with every mark, against
// the same records replayed one line at a time through the editor's single-line calls (the
// plain model: each line put in or taken out where its number says, the line in front of it
// marked changed), on seeded documents with bookmarks, line marks, saved and unsaved changes,
// with and without word wrap.
#include "MessageDriver.h"

#include "editor/QXMemo.h"
#include "textbuf/LineRewrite.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLineCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using zelvo::NumberedLine;
using zelvo::fuzz::MessageDriver;
using zelvo::fuzz::Narrow;

// The model: in ascending order each line goes in at its number, its marks and bookmark with
// it, and the line in front of it is marked; taken out in descending order, the line in front
// marked first. The last line of a document is emptied instead of taken out (bare when
// bEmptied).
void PutBackOneByOne(zelvo::LineCommandUndoHost& lines, zelvo::LineRewrite& rw,
                     const std::vector<NumberedLine>& gone, bool bMarkLineBefore, bool bEmptied)
{
    const bool alone = bEmptied && rw.Count() == 1 && rw.Text(0).empty();
    for (const NumberedLine& e : gone) {
        const int line = std::clamp(e.Line, 0, rw.Count());
        if (e.Marks && e.Marks->Bookmark >= 0)
            lines.ClaimBookmark(e.Marks->Bookmark);
        if (e.Marks)
            lines.ArrangeLines(line, 0, {zelvo::LineSource{-1, e.Text, e.Marks}});
        else
            lines.InsertLogicalLine(line, e.Text);
        if (bMarkLineBefore && line > 0)
            lines.MarkLogicalLine(line - 1);
    }
    if (alone && rw.Count() > 1)
        lines.DeleteLogicalLine(rw.Count() - 1);
}

void TakeOutOneByOne(zelvo::LineCommandUndoHost& lines, zelvo::LineRewrite& rw,
                     const std::vector<NumberedLine>& gone, bool bEmptied)
{
    for (auto e = gone.rbegin(); e != gone.rend(); ++e) {
        if (!rw.Exists(e->Line))
            continue;
        if (e->Line > 0)
            lines.MarkLogicalLine(e->Line - 1);
        if (bEmptied && rw.Count() == 1)
            lines.ArrangeLines(0, 1, {zelvo::LineSource{-1, u"", std::nullopt}});
        else
            lines.DeleteLogicalLine(e->Line);
    }
}

std::vector<NumberedLine> EntriesOf(const TDeleteLinesUndo& r)
{
    return r.wStrings;
}

std::vector<NumberedLine> EntriesOf(const TDelBookmarkedLinesUndo& r)
{
    return r.Removed();
}

std::vector<NumberedLine> EntriesOf(const TDeleteBlankLinesUndo& r)
{
    std::vector<NumberedLine> out;
    const std::vector<int> numbers = zelvo::ReadBarNumbers(r.FUndoText);
    for (size_t i = 0; i < numbers.size(); ++i)
        out.push_back({numbers[i], r.FBlankLines.at(i), r.FBlankMarks.at(i)});
    return out;
}

// Whether every line had gone, for the records that know.
template <class Record> bool EmptiedOf(const Record& r)
{
    if constexpr (std::is_same_v<Record, TDelBookmarkedLinesUndo>)
        return r.Emptied;
    else
        return false;
}

// A record of the command's own class replayed by the model. Blank lines are taken out on
// redo by the command itself, as the record's own redo does.
template <class Record> class OneByOne : public Record {
protected:
    void PerformUndo() override
    {
        zelvo::LineRewrite rw(this->FMasterMemo);
        PutBackOneByOne(this->Lines(), rw, EntriesOf(*this), true, EmptiedOf<Record>(*this));
    }
    void PerformRedo() override
    {
        if constexpr (std::is_same_v<Record, TDeleteBlankLinesUndo>) {
            Record::PerformRedo();
        } else {
            zelvo::LineRewrite rw(this->FMasterMemo);
            TakeOutOneByOne(this->Lines(), rw, EntriesOf(*this), EmptiedOf<Record>(*this));
        }
    }
};

// The newest record replaced by a copy that the model replays.
template <class Record> void ReplayByModel(TQXMemo& memo)
{
    TQXUndoList& list = *memo.GetInternalUndoList();
    ASSERT_EQ(list.Count(), 1);
    const auto* made = dynamic_cast<const Record*>(list.Get(0));
    ASSERT_NE(made, nullptr);
    auto model = std::make_unique<OneByOne<Record>>();
    model->Assign(*made, made->FMasterMemo);
    list.Delete(0);
    list.Add(std::move(model));
}

// Every row: its text, whether it continues a line, and every mark it carries; then caret and
// selection.
std::string Picture(MessageDriver& d)
{
    std::string out;
    TQXMemo& memo = d.Memo();
    TQXMemoStrings& rows = *memo.Lines();
    for (int row = 0; row < rows.Count(); ++row) {
        const TAttribute& a = rows.ReadLineAttribute(row);
        out += (rows.GetWrapped(row) ? "  +" : "") + Narrow(rows.Get(row)) + " |bm " +
               std::to_string(a.Bookmark) + "@" + std::to_string(a.BookmarkOffset) +
               (a.Linemark() ? " lm" : "") + " ch " + std::to_string(a.ChangeHistory) + "/" +
               std::to_string(a.ChangeLastSavedAt) + (a.Changed() ? " changed" : "") +
               (a.ChangeSaved() ? " saved" : "") + "\n";
    }
    const auto& caret = memo.CaretState();
    out += "caret " + std::to_string(caret.FCurX) + "," + std::to_string(caret.FCurY) + " selection " +
           std::to_string(caret.FSelStartX) + "," + std::to_string(caret.FSelStartY) + "-" +
           std::to_string(caret.FSelEndX) + "," + std::to_string(caret.FSelEndY);
    return out;
}

// The lines the editor counts from its rows, which the gutter and the status bar show, and
// the lines of its text.
void ExpectLinesCounted(TQXMemo& memo)
{
    const std::u16string text = memo.MemoTextLF();
    EXPECT_EQ(memo.Lines()->GetRealLine(memo.Lines()->Count() - 1) + 1,
              static_cast<int>(std::count(text.begin(), text.end(), u'\n')) + 1)
        << "top row " << memo.TopLine();
}

// A document of short lines that repeat, blank lines and lines long enough to wrap at 12
// columns, with bookmarks, line marks and changes from before and after a save.
void Prepare(MessageDriver& d, unsigned seed, bool wrap, bool markEveryLine)
{
    TQXMemo& memo = d.Memo();
    std::mt19937 rng(seed);
    const char16_t* pool[] = {u"a",   u"b", u"c", u"", u"  ", u"\t", u"words that wrap over rows",
                              u"a b", u"b"};
    const int count = 6 + static_cast<int>(rng() % 30);
    std::u16string text;
    for (int i = 0; i < count; ++i)
        text += std::u16string(i ? u"\n" : u"") + pool[rng() % std::size(pool)];
    d.Load(text);
    if (wrap) {
        memo.SetWrapAtColumn(true);
        memo.SetWrapAtColumnValue(12);
        memo.SetWordWrap(true);
    }
    auto typeAt = [&](int line) {
        int x = 0, y = line;
        memo.GetWrappedPos(x, y);
        memo.SetTextCursor(0, y, true);
        d.Type(u"x");
    };
    for (int k = 0; k < 4; ++k)
        typeAt(static_cast<int>(rng() % static_cast<unsigned>(count)));
    memo.Saved(true);
    for (int k = 0; k < 3; ++k)
        typeAt(static_cast<int>(rng() % static_cast<unsigned>(count)));
    for (int row = 0; row < memo.Lines()->Count(); ++row) {
        if (memo.Lines()->GetWrapped(row))
            continue;
        if (markEveryLine || rng() % 4 == 0)
            memo.Lines()->GetLineAttribute(row)->SetLinemark(true);
        else if (rng() % 5 == 0)
            memo.SetBookmark(row, static_cast<int>(rng() % 10));
    }
    memo.SetTextCursor(0, static_cast<int>(rng() % static_cast<unsigned>(memo.Lines()->Count())), true);
    memo.GetInternalUndoList()->Clear();
}

struct Case {
    const char* name;
    bool markEveryLine;
    std::function<void(TQXMemo&)> command;
    std::function<void(TQXMemo&)> byModel;
};

TEST(LineRemovalReplay, UndoAndRedoLeaveWhatTheLineByLineReplayLeaves)
{
    const Case cases[] = {
        {"repeated lines", false, [](TQXMemo& m) { m.acnDeleteDuplicateLines(); },
         ReplayByModel<TDeleteLinesUndo>},
        {"blank lines", false, [](TQXMemo& m) { m.acnDeleteBlankLines(); },
         ReplayByModel<TDeleteBlankLinesUndo>},
        {"marked lines", false, [](TQXMemo& m) { m.acnDelBookmarkedLines(); },
         ReplayByModel<TDelBookmarkedLinesUndo>},
        {"every line marked", true, [](TQXMemo& m) { m.acnDelBookmarkedLines(); },
         ReplayByModel<TDelBookmarkedLinesUndo>},
    };
    int replayed = 0;
    for (const Case& c : cases)
        for (const bool wrap : {false, true})
            for (unsigned seed = 1; seed <= 40; ++seed) {
                SCOPED_TRACE(std::string(c.name) + (wrap ? ", wrapped" : "") + ", seed " +
                             std::to_string(seed));
                MessageDriver ours, model;
                Prepare(ours, seed, wrap, c.markEveryLine);
                Prepare(model, seed, wrap, c.markEveryLine);
                ASSERT_EQ(Picture(model), Picture(ours));
                const std::string start = Narrow(ours.Memo().MemoTextLF());
                c.command(ours.Memo());
                c.command(model.Memo());
                if (ours.Memo().GetInternalUndoList()->Count() == 0)
                    continue; // nothing to take out
                const std::string after = Narrow(ours.Memo().MemoTextLF());
                ExpectLinesCounted(ours.Memo());
                c.byModel(model.Memo());
                ++replayed;
                for (int step = 0; step < 4; ++step) {
                    const bool undo = step % 2 == 0;
                    SCOPED_TRACE(undo ? "undo" : "redo");
                    for (MessageDriver* d : {&ours, &model})
                        undo ? d->Memo().Undo() : d->Memo().Redo();
                    ASSERT_EQ(Narrow(ours.Memo().MemoTextLF()), undo ? start : after);
                    ASSERT_EQ(Picture(ours), Picture(model));
                    ExpectLinesCounted(ours.Memo());
                    EXPECT_EQ(ours.Check(), "");
                }
            }
    // The seeds give every command lines to take out, more often than not.
    EXPECT_GT(replayed, 4 * 2 * 20);
}

// A line that comes back brings its bookmark number; when the number stands on another line
// meanwhile it moves back with it. Line numbers that do not ascend, or name lines past the
// end, still put every line back once, in order.
TEST(LineRemovalReplay, RecordsPutBackTheirLinesWhereverTheNumbersPoint)
{
    const struct {
        const char* name;
        std::vector<int> numbers;
        std::string after; // of "a\nb" with the lines L0, L1, L2 put back
    } cases[] = {
        {"ascending", {0, 2, 3}, "L0\na\nL1\nL2\nb"},     {"at the end", {2, 3, 4}, "a\nb\nL0\nL1\nL2"},
        {"past the end", {7, 9, 12}, "a\nb\nL0\nL1\nL2"}, {"repeated", {1, 1, 1}, "a\nL0\nL1\nL2\nb"},
        {"descending", {3, 1, 0}, "a\nb\nL0\nL1\nL2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageDriver d;
        TQXMemo& memo = d.Memo();
        d.Load(u"a\nb");
        memo.SetBookmark(1, 4);
        auto rec = std::make_unique<TDeleteLinesUndo>();
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            zelvo::RowMarks marks;
            marks.Bookmark = i == 1 ? 4 : -1;
            rec->wStrings.push_back(
                {c.numbers[i], u"L" + std::u16string(1, static_cast<char16_t>(u'0' + i)), marks});
        }
        rec->SetLinePositions(0, 0, 0, 0);
        memo.GetInternalUndoList()->Add(std::move(rec));
        memo.Undo();
        EXPECT_EQ(Narrow(memo.MemoTextLF()), c.after);
        int bookmarked = -1, count = 0;
        for (int row = 0; row < memo.Lines()->Count(); ++row)
            if (memo.GetBookmark(row) == 4) {
                bookmarked = row;
                ++count;
            }
        EXPECT_EQ(count, 1);
        ASSERT_GE(bookmarked, 0);
        EXPECT_EQ(Narrow(memo.Lines()->Get(bookmarked)), "L1");
        EXPECT_EQ(d.Check(), "");
    }
}

} // namespace
