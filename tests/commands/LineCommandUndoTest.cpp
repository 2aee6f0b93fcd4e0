// The undo records of the line commands and of the replace-all, replayed by a real editor.
// The commands themselves are stand-ins written here: each edits the lines through the
// editor's line-set transaction and leaves the record the command would, and the records
// that run their command again on redo find these stand-ins installed in the editor.
#include "MessageDriver.h"

#include "editor/QXMemo.h"
#include "textbuf/LineRewrite.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLineCommands.h"
#include "textbuf/QXMemoUndoLines.h"
#include "textbuf/QXMemoUndoReplace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zelvo::fuzz::MessageDriver;
using zelvo::fuzz::Narrow;

zelvo::LineCommandUndoHost& LinesOf(TQXMemo& memo)
{
    return dynamic_cast<zelvo::LineCommandUndoHost&>(*memo.UndoView());
}

std::u16string Wide(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

// The ordered selection in logical lines; without one the caret's line.
struct LineSelection {
    int sx = 0, sy = 0, ex = 0, ey = 0;
    int Last() const { return ex == 0 && ey > sy ? ey - 1 : ey; }
};

LineSelection SelectedLines(TQXMemo& memo)
{
    LineSelection s;
    memo.OrderedLineSelection(s.sx, s.sy, s.ex, s.ey);
    return s;
}

// Stand-ins of the line commands, each one line-set transaction with its record.
class StubLineCommands : public zelvo::LineCommandRunner {
public:
    explicit StubLineCommands(TQXMemo& memo) : memo_(memo) { memo_.SetLineCommands(this); }
    ~StubLineCommands() override { memo_.SetLineCommands(nullptr); }

    void MoveLinesUp() override { Move(-1); }
    void MoveLinesDown() override { Move(1); }

    void JoinLines(bool bAllLines, bool bNoSpace, bool bSkipBlankLines, bool bRemoveLeadingSpaces, bool) override
    {
        const LineSelection s = SelectedLines(memo_);
        if (s.ey <= s.sy)
            return;
        Transaction([&](zelvo::LineRewrite& rw, std::unique_ptr<TUndo>& record) {
            auto rec = std::make_unique<TJoinLinesUndo>();
            std::u16string joined, zip;
            for (int line = s.sy; line <= s.ey; ++line) {
                std::u16string text = rw.Text(line);
                zip += (line > s.sy ? u"\r\n" : u"") + text;
                if (line > s.sy && bRemoveLeadingSpaces)
                    text.erase(0, text.find_first_not_of(u" \t") == std::u16string::npos ? text.size()
                                                                                       : text.find_first_not_of(u" \t"));
                joined += (line > s.sy && !bNoSpace ? u" " : u"") + text;
            }
            for (int k = s.sy; k < s.ey; ++k)
                LinesOf(memo_).DeleteLogicalLine(s.sy + 1);
            rw.Put(s.sy, joined);
            rec->SetUndoData(memo_.UndoView(), 0, 0, 0, 0, u"", false);
            rec->SetLinePositions(0, s.sy, static_cast<int>(joined.size()), s.sy);
            rec->SetLineRectangle(s.sx, s.sy, s.ex, s.ey);
            rec->FZipText = zip;
            rec->FAllLines = bAllLines;
            rec->FNoSpace = bNoSpace;
            rec->FSkipBlankLines = bSkipBlankLines;
            rec->FRemoveLeadingSpaces = bRemoveLeadingSpaces;
            record = std::move(rec);
        });
        memo_.SelectLinePositions(0, s.sy, 0, s.sy);
    }

    void DuplicateLineTimes(int Count) override
    {
        int x = memo_.CurX(), line = memo_.CurY();
        memo_.GetUnwrappedPos(x, line);
        Transaction([&](zelvo::LineRewrite& rw, std::unique_ptr<TUndo>& record) {
            const std::u16string text = rw.Text(line);
            for (int k = 1; k <= Count; ++k)
                LinesOf(memo_).InsertLogicalLine(line + k, text);
            auto rec = std::make_unique<TDuplicateLinesExUndo>();
            rec->SetUndoData(memo_.UndoView(), 0, 0, 0, 0, Wide(std::to_string(Count)), false);
            rec->SetLinePositions(x, line, x, line + Count);
            record = std::move(rec);
        });
        memo_.SelectLinePositions(x, line + Count, x, line + Count);
    }

    void DeleteBlankLines(int FirstLine, int LastLine) override
    {
        Transaction([&](zelvo::LineRewrite& rw, std::unique_ptr<TUndo>& record) {
            auto rec = std::make_unique<TDeleteBlankLinesUndo>();
            int removed = 0;
            for (int line = FirstLine; line <= LastLine; ++line) {
                const std::u16string text = rw.Text(line - removed);
                if (text.find_first_not_of(u" \t") != std::u16string::npos)
                    continue;
                rec->AddRemoved(line, text);
                LinesOf(memo_).DeleteLogicalLine(line - removed);
                ++removed;
            }
            rec->SetLineRectangle(0, FirstLine, 0, LastLine);
            if (removed > 0)
                record = std::move(rec);
        });
    }

    void CompressLines(bool) override { calls.push_back("compress"); }

    void RemoveTrailingBlankLines() override
    {
        Transaction([&](zelvo::LineRewrite& rw, std::unique_ptr<TUndo>& record) {
            int removed = 0;
            while (rw.Count() > 1 && rw.Text(rw.Count() - 1).empty()) {
                LinesOf(memo_).DeleteLogicalLine(rw.Count() - 1);
                ++removed;
            }
            if (removed == 0)
                return;
            auto rec = std::make_unique<TDeleteTrailingBlankLinesUndo>();
            rec->SetUndoData(memo_.UndoView(), 0, 0, 0, 0, Wide(std::to_string(removed)), false);
            record = std::move(rec);
        });
    }

    // Four spaces per open brace of the lines before.
    void IndentByFold() override
    {
        Transaction([&](zelvo::LineRewrite& rw, std::unique_ptr<TUndo>& record) {
            auto rec = std::make_unique<TIndentByFoldUndo>();
            int depth = 0;
            for (int line = 0; line < rw.Count(); ++line) {
                const std::u16string text = rw.Text(line);
                const size_t body = std::min(text.find_first_not_of(u" \t"), text.size());
                if (text.compare(body, 1, u"}") == 0)
                    --depth;
                const std::u16string indent(static_cast<size_t>(4 * std::max(depth, 0)), u' ');
                rec->AddIndent(static_cast<int>(indent.size()), text.substr(0, body));
                if (indent != text.substr(0, body))
                    rw.Put(line, indent + text.substr(body));
                if (text.find(u'{') != std::u16string::npos)
                    ++depth;
            }
            rec->SetUndoData(memo_.UndoView(), 0, 0, 0, 0, u"&", false);
            rec->SetLinePositions(0, 0, 0, 0);
            record = std::move(rec);
        });
        calls.push_back("indent by fold");
    }

    // The first field of every selected line padded to the widest.
    void ColumnAlignText(const std::u16string& Separator, bool bUseTab, bool bRemoveString, int TabSize) override
    {
        calls.push_back("align " + Narrow(Separator) + (bUseTab ? " tab" : "") + (bRemoveString ? " remove" : "") +
                        " " + std::to_string(TabSize) + (memo_.ColumnMode() ? " column" : ""));
        const LineSelection s = SelectedLines(memo_);
        const bool columnMode = memo_.ColumnMode();
        Transaction([&](zelvo::LineRewrite& rw, std::unique_ptr<TUndo>& record) {
            size_t width = 0;
            for (int line = s.sy; line <= s.Last(); ++line)
                width = std::max(width, std::min(rw.Text(line).find(Separator), rw.Text(line).size()));
            auto rec = std::make_unique<TAlignColumnsUndo>();
            for (int line = s.sy; line <= s.Last(); ++line) {
                const std::u16string text = rw.Text(line);
                const size_t at = text.find(Separator);
                if (at == std::u16string::npos || at == width)
                    continue;
                rec->AddChangedLine(line, text);
                rw.Put(line, text.substr(0, at) + std::u16string(width - at, u' ') + text.substr(at));
            }
            rec->SetLinePositions(0, s.sy, 0, s.Last());
            rec->SetLineRectangle(0, s.sy, 0, s.Last());
            rec->FSeparatorString = Separator;
            rec->FUseTab = bUseTab;
            rec->FRemoveString = bRemoveString;
            rec->FaSize = TabSize;
            rec->FColMode = columnMode;
            if (!rec->FUndoText.empty())
                record = std::move(rec);
        });
    }

    void RemoveCharactersFromText(const std::u16string& Chars) override
    {
        calls.push_back("remove " + Narrow(Chars));
    }
    void InsertTextOnLines(const std::u16string& Start, const std::u16string&, bool, bool, bool, bool, int) override
    {
        const LineSelection s = SelectedLines(memo_);
        calls.push_back("insert " + Narrow(Start) + " " + std::to_string(s.sy) + ".." + std::to_string(s.ey));
    }

    std::vector<std::string> calls;

    // One transaction of the editor, its lines changed inside one line rewrite.
    void Transaction(const std::function<void(zelvo::LineRewrite&, std::unique_ptr<TUndo>&)>& Work)
    {
        memo_.LineSetTransaction(false, [&](std::unique_ptr<TUndo>& record, int& first) {
            first = 0; // lines may change from here on
            {
                zelvo::LineRewrite rw(memo_.UndoView());
                Work(rw, record);
            }
            if (!record)
                first = -1;
        });
    }

private:
    void Move(int step)
    {
        const LineSelection s = SelectedLines(memo_);
        const int last = s.Last();
        const int count = LinesOf(memo_).DocumentLineMarks().size();
        if ((step < 0 && s.sy == 0) || (step > 0 && last + 1 >= count))
            return;
        const int top = s.sy + step;
        Transaction([&](zelvo::LineRewrite&, std::unique_ptr<TUndo>& record) {
            std::vector<zelvo::LineSource> order;
            const int first = step < 0 ? s.sy - 1 : s.sy;
            if (step > 0)
                order.push_back({last + 1, {}});
            for (int line = s.sy; line <= last; ++line)
                order.push_back({line, {}});
            if (step < 0)
                order.push_back({s.sy - 1, {}});
            LinesOf(memo_).ArrangeLines(first, static_cast<int>(order.size()), order);
            std::unique_ptr<TUndo> rec;
            if (step < 0)
                rec = std::make_unique<TMoveLinesUpUndo>();
            else
                rec = std::make_unique<TMoveLinesDownUndo>();
            auto* block = static_cast<zelvo::BlockUndo*>(rec.get());
            block->SetUndoData(memo_.UndoView(), 0, 0, 0, 0, u"", false);
            block->SetLinePositions(s.sx, top, s.sx, top);
            block->SetLineRectangle(0, top, 0, top + (last - s.sy));
            record = std::move(rec);
        });
        if (last > s.sy)
            memo_.SelectLinePositions(0, top, static_cast<int>(memo_.LineText(top + last - s.sy).size()),
                                      top + last - s.sy);
        else
            memo_.SelectLinePositions(s.sx, top, s.sx, top);
    }

    TQXMemo& memo_;
};

class LineCommandUndo : public ::testing::Test {
public:
    LineCommandUndo() : memo(d.Memo()), commands(memo) {}

    void Load(std::u16string_view text)
    {
        d.Load(text);
        memo.GetInternalUndoList()->Clear();
    }
    void Wrap(int columns)
    {
        memo.SetWrapAtColumn(true);
        memo.SetWrapAtColumnValue(columns);
        memo.SetWordWrap(true);
    }
    std::string Text() { return Narrow(memo.MemoTextLF()); }
    int Records() { return memo.GetInternalUndoList()->Count(); }
    // The bookmark number of every line that has one, by the line's text.
    std::map<std::string, int> Bookmarks()
    {
        std::map<std::string, int> out;
        for (int row = 0; row < memo.Lines()->Count(); ++row)
            if (memo.GetBookmark(row) >= 0)
                out[Narrow(memo.LineText(memo.Lines()->GetRealLine(row)))] = memo.GetBookmark(row);
        return out;
    }
    // Undo gives Before, redo After, twice over; the invariants hold at every step.
    void RoundTrip(const std::string& before, const std::string& after)
    {
        for (int round = 0; round < 2; ++round) {
            memo.Undo();
            EXPECT_EQ(Text(), before) << "undo, round " << round;
            EXPECT_EQ(d.Check(), "");
            memo.Redo();
            EXPECT_EQ(Text(), after) << "redo, round " << round;
            EXPECT_EQ(d.Check(), "");
        }
    }

    MessageDriver d;
    TQXMemo& memo;
    StubLineCommands commands;
};

// --- replace-all -------------------------------------------------------------------------------

// The search's replace-all: the changes made on the text, the lines it joined counted in the
// record, and the change marks of the lines as they were before.
void ReplaceAll(TQXMemo& memo, const std::u16string& find, const std::u16string& replace)
{
    const std::u16string text = memo.MemoTextLF();
    auto record = TUndo::Create<TReplaceAllUndo>(memo.UndoView(), 0, 0, 0, 0, u"", false);
    std::u16string removed;
    int line = 0;
    int shift = 0;
    size_t from = 0;
    for (size_t at = text.find(find); at != std::u16string::npos; at = text.find(find, at + find.size())) {
        line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(from),
                                            text.begin() + static_cast<std::ptrdiff_t>(at), u'\n'));
        for (int k = 1; k <= static_cast<int>(std::count(find.begin(), find.end(), u'\n')); ++k)
            removed += Wide(std::to_string(line + k)) + u"|";
        from = at;
        // The position after the rewrite shifts by what the changes before it changed.
        zelvo::AppendReplaceChange(record->FZipText,
                                   {find, replace, static_cast<int>(at) + 1, static_cast<int>(at) + 1 + shift});
        shift += static_cast<int>(replace.size()) - static_cast<int>(find.size());
    }
    record->FUndoText = std::u16string(1, zelvo::kRewriteWholeDocument) + (removed.empty() ? u"" : u"-" + removed) +
                        zelvo::kRewriteWholeDocument;
    const std::vector<zelvo::LineMarks> marks = LinesOf(memo).DocumentLineMarks();
    // The rewrite itself: the record's own redo, with no marks to put on the lines.
    record->Redo();
    record->SetChangedLineCount(static_cast<int>(marks.size()));
    for (size_t i = 0; i < marks.size(); ++i)
        record->SetChangedLine(static_cast<int>(i), marks[i].ChangeSaved, marks[i].ChangeHistory);
    memo.GetInternalUndoList()->Add(std::move(record));
}

TEST_F(LineCommandUndo, AReplaceAllThatJoinsLinesUndoesExactlyWithItsMarks)
{
    Load(u"one\ntwo\nthree\nfour\nfive two\nthree");
    // Lines with marks of their own: changed, changed and saved, never changed.
    const std::vector<zelvo::LineMarks> start{{0, false}, {2, true}, {1, false}, {0, false}, {3, false}, {0, true}};
    LinesOf(memo).SetDocumentLineMarks(start);
    memo.SetBookmark(3, 4);
    ReplaceAll(memo, u"two\nthree", u"2+3");
    const std::string after = "one\n2+3\nfour\nfive 2+3";
    ASSERT_EQ(Text(), after);
    ASSERT_EQ(Records(), 1);
    EXPECT_EQ(Bookmarks(), (std::map<std::string, int>{{"four", 4}}));
    const std::vector<zelvo::LineMarks> afterMarks = LinesOf(memo).DocumentLineMarks();
    EXPECT_EQ(afterMarks.size(), 4u);

    for (int round = 0; round < 2; ++round) {
        memo.Undo();
        EXPECT_EQ(Text(), "one\ntwo\nthree\nfour\nfive two\nthree");
        EXPECT_EQ(LinesOf(memo).DocumentLineMarks(), start);
        EXPECT_EQ(Bookmarks(), (std::map<std::string, int>{{"four", 4}}));
        EXPECT_EQ(d.Check(), "");
        memo.Redo();
        EXPECT_EQ(Text(), after);
        EXPECT_EQ(LinesOf(memo).DocumentLineMarks(), afterMarks);
        EXPECT_EQ(Bookmarks(), (std::map<std::string, int>{{"four", 4}}));
        EXPECT_EQ(d.Check(), "");
    }
}

TEST_F(LineCommandUndo, AReplaceAllUndoesOnWrappedLinesAndKeepsTheCaretRow)
{
    Load(u"aaaa bbbb cccc dddd\nx|y bbbb\nlast");
    Wrap(10);
    memo.SetTextCursor(1, 3, true);
    const int row = memo.CurY();
    ReplaceAll(memo, u"bbbb", u"B\u0001|\u0004");
    const std::string after = Narrow(memo.MemoTextLF());
    EXPECT_EQ(after, Narrow(u"aaaa B\u0001|\u0004 cccc dddd\nx|y B\u0001|\u0004\nlast"));
    RoundTrip("aaaa bbbb cccc dddd\nx|y bbbb\nlast", after);
    EXPECT_EQ(memo.CurY(), row);
}

TEST_F(LineCommandUndo, AChangeListThatNoLongerFitsTheTextChangesNothing)
{
    Load(u"abc\ndef");
    auto record = TUndo::Create<TReplaceAllUndo>(memo.UndoView(), 0, 0, 0, 0, u"\x0001\x0001", false);
    zelvo::AppendReplaceChange(record->FZipText, {u"zzz", u"y", 1, 1});
    memo.GetInternalUndoList()->Add(std::move(record));
    memo.Undo();
    memo.Redo();
    EXPECT_EQ(Text(), "abc\ndef");
}

// A replace-all in a selection: each match replaced where it stood, several on one line.
TEST_F(LineCommandUndo, AMatchListReplacesAndPutsBackEveryMatch)
{
    Load(u"a|b x a|b\nno\na|b");
    const std::vector<zelvo::MatchEntry> matches{{0, 1, u"a|b"}, {0, 7, u"a|b"}, {2, 1, u"a|b"}};
    auto record = TUndo::Create<TReplaceAllUndo>(memo.UndoView(), 0, 0, 0, 0,
                                                 zelvo::WriteMatchList(u"\x0004long", matches), false);
    ASSERT_EQ(record->Kind(), u'\x001B');
    memo.GetInternalUndoList()->Add(std::move(record));
    memo.Redo(); // nothing to redo: the record is the newest
    memo.Undo();
    EXPECT_EQ(Text(), "a|b x a|b\nno\na|b");
    memo.Redo();
    EXPECT_EQ(Text(), Narrow(u"\x0004long x \x0004long\nno\n\x0004long"));
    memo.Undo();
    EXPECT_EQ(Text(), "a|b x a|b\nno\na|b");
}

TEST_F(LineCommandUndo, CommandFormsRunTheirCommandAgainOnRedo)
{
    Load(u"a1\nb2\nc3");
    auto remove = TUndo::Create<TReplaceAllUndo>(memo.UndoView(), 0, 0, 0, 0, u"\x0008" u"12", false);
    zelvo::AppendRewriteEntry(remove->FZipText, 0, u"a1|");
    memo.GetInternalUndoList()->Add(std::move(remove));
    memo.Undo();
    EXPECT_EQ(Text(), "a1|\nb2\nc3");
    memo.Redo();
    auto insert = TUndo::Create<TReplaceAllUndo>(memo.UndoView(), 0, 0, 0, 0, u"\x000B", false);
    insert->FStartString = u">";
    insert->FStartLine = 1;
    insert->FEndLine = 2;
    memo.GetInternalUndoList()->Add(std::move(insert));
    memo.Undo();
    memo.Redo();
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"remove 12", "insert > 1..2"}));
}

// --- sorting -----------------------------------------------------------------------------------

// A unique sort: the lines sorted (a TSortUndo), then the later copy of each duplicate removed
// (a TDeleteLinesUndo), as one command.
void UniqueSort(TQXMemo& memo, StubLineCommands& commands)
{
    const int count = static_cast<int>(LinesOf(memo).DocumentLineMarks().size());
    std::vector<std::u16string> texts;
    for (int line = 0; line < count; ++line)
        texts.push_back(memo.LineText(line));
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return texts[a] < texts[b]; });
    commands.Transaction([&](zelvo::LineRewrite&, std::unique_ptr<TUndo>& record) {
        std::vector<zelvo::LineSource> block;
        for (const int line : order)
            block.push_back({line, {}});
        LinesOf(memo).ArrangeLines(0, count, block);
        auto rec = std::make_unique<TSortUndo>();
        rec->SetLineRectangle(0, 0, 0, count - 1);
        rec->nLines = order;
        rec->Unique = true;
        record = std::move(rec);
    });
    commands.Transaction([&](zelvo::LineRewrite& rw, std::unique_ptr<TUndo>& record) {
        auto rec = std::make_unique<TDeleteLinesUndo>();
        rec->Unique = true;
        for (int line = 1; line < rw.Count(); ++line)
            if (rw.Text(line) == rw.Text(line - 1))
                rec->wStrings.push_back({line, rw.Text(line)});
        for (auto e = rec->wStrings.rbegin(); e != rec->wStrings.rend(); ++e)
            LinesOf(memo).DeleteLogicalLine(e->Line);
        record = std::move(rec);
    });
}

TEST_F(LineCommandUndo, AUniqueSortIsOneStepThatKeepsBookmarks)
{
    Load(u"pear\nfig\napple\npear\nkiwi\nfig\nlime\napple\nplum\ndate");
    memo.SetBookmark(0, 1); // the first pear
    memo.SetBookmark(4, 2); // kiwi
    memo.SetBookmark(9, 3); // date
    const std::map<std::string, int> marks{{"pear", 1}, {"kiwi", 2}, {"date", 3}};
    UniqueSort(memo, commands);
    const std::string sorted = "apple\ndate\nfig\nkiwi\nlime\npear\nplum";
    ASSERT_EQ(Text(), sorted);
    ASSERT_EQ(Records(), 2);
    EXPECT_EQ(Bookmarks(), marks);

    for (int round = 0; round < 2; ++round) {
        memo.Undo();
        EXPECT_EQ(Text(), "pear\nfig\napple\npear\nkiwi\nfig\nlime\napple\nplum\ndate");
        EXPECT_EQ(memo.GetInternalUndoList()->Pos(), 2) << "one step undoes both records";
        EXPECT_EQ(memo.GetBookmark(0), 1);
        EXPECT_EQ(memo.GetBookmark(4), 2);
        EXPECT_EQ(memo.GetBookmark(9), 3);
        EXPECT_EQ(d.Check(), "");
        memo.Redo();
        EXPECT_EQ(Text(), sorted);
        EXPECT_EQ(memo.GetInternalUndoList()->Pos(), 0);
        EXPECT_EQ(Bookmarks(), marks);
        EXPECT_EQ(d.Check(), "");
    }
}

TEST_F(LineCommandUndo, ASortThatDroppedLinesPutsThemBack)
{
    Load(u"c\nx\na\nb");
    // "x" was dropped; the block held c, x, a, b and now holds a, b, c.
    LinesOf(memo).DeleteLogicalLine(1);
    commands.Transaction([&](zelvo::LineRewrite&, std::unique_ptr<TUndo>& record) {
        LinesOf(memo).ArrangeLines(0, 3, {{1, {}}, {2, {}}, {0, {}}});
        auto rec = std::make_unique<TSortUndo>();
        rec->SetLineRectangle(0, 0, 0, 2);
        rec->nLines = {2, 3, 0};
        rec->wStrings = {{1, u"x"}};
        record = std::move(rec);
    });
    ASSERT_EQ(Text(), "a\nb\nc");
    RoundTrip("c\nx\na\nb", "a\nb\nc");
}

// --- removing and duplicating lines ----------------------------------------------------------

TEST_F(LineCommandUndo, DuplicatingAWrappedLineUndoesExactlyTheCopies)
{
    Load(u"first\naaaa bbbb cccc dddd\nlast");
    Wrap(10);
    const std::vector<std::u16string> wrapped = d.Rows();
    ASSERT_EQ(wrapped.size(), 4u);
    memo.SetTextCursor(2, 1, true);
    commands.DuplicateLineTimes(2);
    const std::string after = "first\naaaa bbbb cccc dddd\naaaa bbbb cccc dddd\naaaa bbbb cccc dddd\nlast";
    ASSERT_EQ(Text(), after);
    EXPECT_EQ(d.Rows().size(), 8u);
    RoundTrip("first\naaaa bbbb cccc dddd\nlast", after);
    memo.Undo();
    EXPECT_EQ(d.Rows(), wrapped);
}

// Lines removed by number: a redo takes each logical line with all its rows.
TEST_F(LineCommandUndo, RemovedLinesComeBackAndGoAgainWithAllTheirRows)
{
    Load(u"first\naaaa bbbb cccc dddd\nmid\neeee ffff gggg\nlast");
    Wrap(10);
    commands.Transaction([&](zelvo::LineRewrite& rw, std::unique_ptr<TUndo>& record) {
        auto rec = std::make_unique<TDeleteLinesUndo>();
        rec->wStrings = {{1, rw.Text(1)}, {3, rw.Text(3)}};
        LinesOf(memo).DeleteLogicalLine(3);
        LinesOf(memo).DeleteLogicalLine(1);
        record = std::move(rec);
    });
    ASSERT_EQ(Text(), "first\nmid\nlast");
    RoundTrip("first\naaaa bbbb cccc dddd\nmid\neeee ffff gggg\nlast", "first\nmid\nlast");
    EXPECT_EQ(d.Rows().size(), 3u);
}

TEST_F(LineCommandUndo, BlankAndTrailingAndBookmarkedLineRemovalsRoundTrip)
{
    struct Case {
        const char* name;
        std::u16string_view start;
        std::function<void(LineCommandUndo&)> command;
        std::string after;
    };
    const Case cases[] = {
        {"blank lines keep their white space", u"a\n  \nb\n\t\n\nc",
         [](LineCommandUndo& t) { t.commands.DeleteBlankLines(0, 5); }, "a\nb\nc"},
        {"blank lines of a range only", u"\na\n \nb\n\n", [](LineCommandUndo& t) { t.commands.DeleteBlankLines(1, 3); },
         "\na\nb\n\n"},
        {"trailing empty lines", u"a\n\nb\n\n\n", [](LineCommandUndo& t) { t.commands.RemoveTrailingBlankLines(); },
         "a\n\nb"},
        {"bookmarked lines", u"a\nb\nc\nd",
         [](LineCommandUndo& t) {
             t.memo.SetBookmark(1, 1);
             t.memo.SetBookmark(3, 2);
             t.commands.Transaction([&](zelvo::LineRewrite& rw, std::unique_ptr<TUndo>& record) {
                 auto rec = std::make_unique<TDelBookmarkedLinesUndo>();
                 rec->AddRemoved(1, rw.Text(1));
                 rec->AddRemoved(3, rw.Text(3));
                 LinesOf(t.memo).DeleteLogicalLine(3);
                 LinesOf(t.memo).DeleteLogicalLine(1);
                 record = std::move(rec);
             });
         },
         "a\nc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.start);
        c.command(*this);
        ASSERT_EQ(Text(), c.after);
        ASSERT_EQ(Records(), 1);
        RoundTrip(Narrow(c.start), c.after);
    }
}

// --- moving, splitting, joining --------------------------------------------------------------

TEST_F(LineCommandUndo, MovingLinesRoundTrips)
{
    struct Case {
        const char* name;
        bool up;
        int sy, ey, ex; // the selection: line sy from column 0 to (ex, ey)
        std::string after;
    };
    const Case cases[] = {
        {"two lines up", true, 2, 3, 1, "a\nc\nd\nb\ne"},
        {"two lines down", false, 1, 2, 1, "a\nd\nb\nc\ne"},
        {"the caret line up", true, 3, 3, 0, "a\nb\nd\nc\ne"},
        {"the caret line down", false, 0, 0, 0, "b\na\nc\nd\ne"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(u"a\nb\nc\nd\ne");
        memo.SelectLinePositions(0, c.sy, c.ex, c.ey);
        c.up ? commands.MoveLinesUp() : commands.MoveLinesDown();
        ASSERT_EQ(Text(), c.after);
        ASSERT_EQ(Records(), 1);
        RoundTrip("a\nb\nc\nd\ne", c.after);
        EXPECT_EQ(Records(), 1) << "the replayed moves made no records of their own";
    }
}

TEST_F(LineCommandUndo, MovedLinesKeepTheirBookmarksOnWrappedLines)
{
    Load(u"top\naaaa bbbb cccc dddd\nend");
    Wrap(10);
    memo.SetBookmark(1, 5);
    memo.SelectLinePositions(0, 1, 0, 1);
    commands.MoveLinesUp();
    ASSERT_EQ(Text(), "aaaa bbbb cccc dddd\ntop\nend");
    EXPECT_EQ(Bookmarks(), (std::map<std::string, int>{{"aaaa bbbb cccc dddd", 5}}));
    RoundTrip("top\naaaa bbbb cccc dddd\nend", "aaaa bbbb cccc dddd\ntop\nend");
    EXPECT_EQ(Bookmarks(), (std::map<std::string, int>{{"aaaa bbbb cccc dddd", 5}}));
}

// Splits at a column, the second part indented like the first.
TEST_F(LineCommandUndo, SplittingLinesWithIndentationRoundTrips)
{
    Load(u"  alpha beta\nx\n\tgamma delta");
    commands.Transaction([&](zelvo::LineRewrite& rw, std::unique_ptr<TUndo>& record) {
        auto rec = std::make_unique<TSplitLinesUndo>();
        rec->FHardWrapIndent = true;
        int added = 0;
        for (const auto& [line, column] : std::vector<std::pair<int, int>>{{0, 9}, {2, 8}}) {
            const int at = line + added;
            const std::u16string text = rw.Text(at);
            const std::u16string indent(TQXMemoStrings::LeadingBlanksOf(text));
            rw.Put(at, text.substr(0, static_cast<size_t>(column - 1)));
            LinesOf(memo).InsertLogicalLine(at + 1, indent + text.substr(static_cast<size_t>(column - 1)));
            rec->AddSplit(at, column);
            ++added;
        }
        record = std::move(rec);
    });
    const std::string after = Narrow(u"  alpha \n  beta\nx\n\tgamma \n\tdelta");
    ASSERT_EQ(Text(), after);
    RoundTrip(Narrow(u"  alpha beta\nx\n\tgamma delta"), after);
}

TEST_F(LineCommandUndo, JoiningLinesRoundTrips)
{
    Load(u"a\n  b\nc\nd");
    memo.SelectLinePositions(0, 0, 1, 2);
    commands.JoinLines(false, false, false, true, false);
    ASSERT_EQ(Text(), "a b c\nd");
    RoundTrip("a\n  b\nc\nd", "a b c\nd");
}

// --- re-indenting and aligning -----------------------------------------------------------------

TEST_F(LineCommandUndo, ReIndentingByFoldRestoresEveryIndentation)
{
    Load(u"f {\n\tx\n  {\n y\n}\n\t}");
    commands.IndentByFold();
    const std::string after = "f {\n    x\n    {\n        y\n    }\n}";
    ASSERT_EQ(Text(), after);
    RoundTrip(Narrow(u"f {\n\tx\n  {\n y\n}\n\t}"), after);
}

TEST_F(LineCommandUndo, AligningColumnsRestoresTheLinesAndRedoesWithTheSameOptions)
{
    Load(u"a,1\nbbb,2\ncc,3\nz");
    memo.SelectLinePositions(0, 0, 4, 2);
    commands.ColumnAlignText(u",", true, false, 3);
    const std::string after = "a  ,1\nbbb,2\ncc ,3\nz";
    ASSERT_EQ(Text(), after);
    const auto* record = dynamic_cast<const TAlignColumnsUndo*>(memo.GetInternalUndoList()->Get(0));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->FUndoText, u"0|2|");
    EXPECT_EQ(record->FZipText, u"a,1\r\ncc,3\r\n");
    memo.SetColumnMode(true);
    RoundTrip("a,1\nbbb,2\ncc,3\nz", after);
    EXPECT_TRUE(memo.ColumnMode());
    EXPECT_EQ(commands.calls.back(), "align , tab 3") << "the command ran in the mode it first ran in";
}

TEST_F(LineCommandUndo, ARedoWithoutItsCommandFailsAndClearsTheHistory)
{
    Load(u"a\nb");
    memo.SetTextCursor(0, 0, true);
    commands.DuplicateLineTimes(1);
    memo.Undo();
    memo.SetLineCommands(nullptr);
    memo.Redo();
    EXPECT_EQ(Text(), "a\nb");
    EXPECT_EQ(Records(), 0);
    memo.SetLineCommands(&commands);
}

TEST_F(LineCommandUndo, HexEditingMarkersTellTheHost)
{
    Load(u"a");
    std::vector<bool> told;
    memo.Events().OnHexEditChange = [&](TObject*, bool begin) { told.push_back(begin); };
    memo.GetInternalUndoList()->Add(TUndo::Create<TEnterHexEditUndo>(memo.UndoView(), 0, 0, 0, 0, u"", false));
    memo.Undo();
    memo.Redo();
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

} // namespace

namespace {

// A transaction that fails after changing lines still leaves its record, and the editor in
// order: painting on, the change event attached.
TEST_F(LineCommandUndo, ATransactionThatFailsHalfWayKeepsItsRecord)
{
    Load(u"a\nb\nc");
    EXPECT_THROW(commands.Transaction([&](zelvo::LineRewrite& rw, std::unique_ptr<TUndo>& record) {
        auto rec = std::make_unique<TDeleteLinesUndo>();
        rec->wStrings = {{1, rw.Text(1)}};
        LinesOf(memo).DeleteLogicalLine(1);
        record = std::move(rec);
        throw std::runtime_error("failed half way");
    }),
                 std::runtime_error);
    EXPECT_TRUE(memo.LetRefresh());
    EXPECT_TRUE(static_cast<bool>(memo.Lines()->OnChange));
    ASSERT_EQ(Text(), "a\nc");
    ASSERT_EQ(Records(), 1);
    RoundTrip("a\nb\nc", "a\nc");
}

} // namespace
