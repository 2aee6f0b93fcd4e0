// The undo records of the line commands and of the replace-all, replayed by a real editor.
// The commands the editor does not have itself are the test driver's stand-ins: each edits
// the lines through the editor's line-set transaction and leaves the record the command
// would, and the records that run their command again on redo find them installed.
#include "LineCommandFixture.h"
#include "MessageDriver.h"
#include "StandInLineCommands.h"

#include "editor/QXMemo.h"
#include "textbuf/LineRewrite.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLineCommands.h"
#include "textbuf/QXMemoUndoLines.h"
#include "textbuf/QXMemoUndoReplace.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zelvo::fuzz::LinesOf;
using zelvo::fuzz::Narrow;

using zelvo::test::Wide;

class LineCommandUndo : public zelvo::test::LineCommandFixture {
public:
    // The driver is a member of the base class, so it is built before this reference is bound to
    // its commands.
    LineCommandUndo() : commands(d.LineCommands()) {}

    // The bookmark number of every line that has one, by the line's text.
    std::map<std::string, int> Bookmarks()
    {
        // The walk goes by row, but the key is the text of the whole logical line the row belongs
        // to. Two bookmarked lines with the same text share one entry and the later row wins, so
        // tests with repeated lines must also check by row.
        std::map<std::string, int> out;
        for (int row = 0; row < memo.Lines()->Count(); ++row)
            if (memo.GetBookmark(row) >= 0)
                out[Narrow(memo.LineText(memo.Lines()->GetRealLine(row)))] = memo.GetBookmark(row);
        return out;
    }

    // Owned by the driver; tests reach it directly, also from the lambdas that get the test object
    // as an argument.
    zelvo::fuzz::StandInLineCommands& commands;
};

// --- replace-all -------------------------------------------------------------------------------

// The search's replace-all: the changes made on the text, the lines it joined counted in the
// record, and the change marks of the lines as they were before.
void ReplaceAll(TQXMemo& memo, const std::u16string& find, const std::u16string& replace)
{
    // A copy of the text before the change: every offset found below refers to it, and the
    // editor's own text stays untouched until the redo further down.
    const std::u16string text = memo.MemoTextLF();
    auto record = TUndo::Create<TReplaceAllUndo>(memo.UndoView(), 0, 0, 0, 0, u"", false);
    std::u16string removed;
    // The zero-based line of the current match in the old text, counted up from one match to the
    // next.
    int line = 0;
    // How far the text before the current match has grown or shrunk in the rewritten text;
    // negative when replacements are shorter.
    int shift = 0;
    size_t from = 0;
    // The search goes on behind the match, so matches never overlap. The text to find must not be
    // empty, or the loop would stay at the same place for ever.
    for (size_t at = text.find(find); at != std::u16string::npos; at = text.find(find, at + find.size())) {
        // Only the stretch since the last match's start is counted, so line breaks inside that
        // match are included here and none is counted twice.
        line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(from),
                                            text.begin() + static_cast<std::ptrdiff_t>(at), u'\n'));
        for (int k = 1; k <= static_cast<int>(std::count(find.begin(), find.end(), u'\n')); ++k)
            removed += Wide(std::to_string(line + k)) + u"|";
        from = at;
        // The position after the rewrite shifts by what the changes before it changed.
        zelvo::AppendReplaceChange(
            record->FZipText, {find, replace, static_cast<int>(at) + 1, static_cast<int>(at) + 1 + shift});
        shift += static_cast<int>(replace.size()) - static_cast<int>(find.size());
    }
    // The list of joined lines stands between two markers, after a minus sign, as in "-2|5|". When
    // no line was joined, the two markers stand side by side.
    record->FUndoText = std::u16string(1, zelvo::kRewriteWholeDocument) +
                        (removed.empty() ? u"" : u"-" + removed) + zelvo::kRewriteWholeDocument;
    // These must be read before the rewrite, while every old line still exists with its own marks.
    const std::vector<zelvo::LineMarks> marks = LinesOf(memo).DocumentLineMarks();
    // The rewrite itself: the record's own redo, with no marks to put on the lines.
    record->Redo();
    // There is one entry for each line of the old text, not of the new one, since it is the undo
    // that needs them to restore the lines it splits up again.
    record->SetChangedLineCount(static_cast<int>(marks.size()));
    for (size_t i = 0; i < marks.size(); ++i)
        record->SetChangedLine(static_cast<int>(i), marks[i].ChangeSaved, marks[i].ChangeHistory);
    // The record is added only after its change is in the text, so the next undo finds the text it
    // expects. The list takes ownership of it.
    memo.GetInternalUndoList()->Add(std::move(record));
}

TEST_F(LineCommandUndo, AReplaceAllThatJoinsLinesUndoesExactlyWithItsMarks)
{
    Load(u"one\ntwo\nthree\nfour\nfive two\nthree");
    // Lines with marks of their own: changed, changed and saved, never changed.
    const std::vector<zelvo::LineMarks> start{{0, false}, {2, true},  {1, false},
                                              {0, false}, {3, false}, {0, true}};
    LinesOf(memo).SetDocumentLineMarks(start);
    memo.SetBookmark(3, 4);
    ReplaceAll(memo, u"two\nthree", u"2+3");
    const std::string after = "one\n2+3\nfour\nfive 2+3";
    ASSERT_EQ(Text(), after);
    ASSERT_EQ(Records(), 1);
    EXPECT_EQ(Bookmarks(), (std::map<std::string, int>{{"four", 4}}));
    const std::vector<zelvo::LineMarks> afterMarks = LinesOf(memo).DocumentLineMarks();
    // Six lines less the two joined ones.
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
    // The first line takes two rows at ten columns, so row 3 is "last", below both changes.
    memo.SetTextCursor(1, 3, true);
    const int row = memo.CurY();
    // The replacement holds control characters and a bar, which records also use in their own
    // lists; here they must pass through as plain text. It is four characters long like "bbbb", so
    // the lines wrap as before.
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
    // The change speaks of "zzz" becoming "y" at position 1, but the text there is "abc". Neither
    // the undo nor the redo finds what it is to replace, so both must leave the text alone.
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
    // The replacement never ran, so this undo finds nothing to put back; it only moves the list
    // behind the record so that the next redo carries out the replacement.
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
    // The literal is in two pieces because a hexadecimal escape swallows all hexadecimal digits
    // that follow it; written in one, "12" would become part of the escape.
    auto remove = TUndo::Create<TReplaceAllUndo>(memo.UndoView(), 0, 0, 0, 0,
                                                 u"\x0008"
                                                 u"12",
                                                 false);
    zelvo::AppendRewriteEntry(remove->FZipText, 0, u"a1|");
    memo.GetInternalUndoList()->Add(std::move(remove));
    memo.Undo();
    EXPECT_EQ(Text(), "a1|\nb2\nc3");
    memo.Redo();
    // This form carries the text to insert and its first and last line in fields of the record,
    // and the redo has to hand all three to the command.
    auto insert = TUndo::Create<TReplaceAllUndo>(memo.UndoView(), 0, 0, 0, 0, u"\x000B", false);
    insert->FStartString = u">";
    insert->FStartLine = 1;
    insert->FEndLine = 2;
    memo.GetInternalUndoList()->Add(std::move(insert));
    memo.Undo();
    memo.Redo();
    // The test looks at the calls and their arguments, in the order of the two redos.
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"remove 12", "insert > 1..2"}));
}

// --- sorting -----------------------------------------------------------------------------------

TEST_F(LineCommandUndo, AUniqueSortIsOneStepThatKeepsBookmarks)
{
    Load(u"pear\nfig\napple\npear\nkiwi\nfig\nlime\napple\nplum\ndate");
    memo.SetBookmark(0, 1); // the first pear
    memo.SetBookmark(4, 2); // kiwi
    memo.SetBookmark(9, 3); // date
    const std::map<std::string, int> marks{{"pear", 1}, {"kiwi", 2}, {"date", 3}};
    commands.UniqueSort();
    const std::string sorted = "apple\ndate\nfig\nkiwi\nlime\npear\nplum";
    ASSERT_EQ(Text(), sorted);
    // The sort leaves two records, which must act as one step for undo and redo.
    ASSERT_EQ(Records(), 2);
    EXPECT_EQ(Bookmarks(), marks);

    for (int round = 0; round < 2; ++round) {
        memo.Undo();
        EXPECT_EQ(Text(), "pear\nfig\napple\npear\nkiwi\nfig\nlime\napple\nplum\ndate");
        // The position counts the undone records from the newest: 2 when both are undone, 0 when
        // both are applied again.
        EXPECT_EQ(memo.GetInternalUndoList()->Pos(), 2) << "one step undoes both records";
        // Checked by row, since the text "pear" is on rows 0 and 3 and the bookmark has to return
        // to the first of them.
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
        // These numbers refer to the block after the deletion, which is c, a, b: taking 1, 2, 0
        // gives a, b, c.
        LinesOf(memo).ArrangeLines(0, 3, {{1, {}}, {2, {}}, {0, {}}});
        auto rec = std::make_unique<TSortUndo>();
        rec->SetLineRectangle(0, 0, 0, 2);
        // The record counts in the old block c, x, a, b instead, so the sorted lines a, b, c came
        // from 2, 3 and 0. The missing number 1 is the dropped line, kept with its text in the
        // next field.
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
    // The long line takes two rows, the others one each.
    ASSERT_EQ(wrapped.size(), 4u);
    // Row 2 is the second row of the wrapped line; the command must still copy the whole logical
    // line.
    memo.SetTextCursor(2, 1, true);
    commands.DuplicateLineTimes(2);
    const std::string after = "first\naaaa bbbb cccc dddd\naaaa bbbb cccc dddd\naaaa bbbb cccc dddd\nlast";
    ASSERT_EQ(Text(), after);
    // One row for "first", three times two for the line and its copies, and one for "last".
    EXPECT_EQ(d.Rows().size(), 8u);
    RoundTrip("first\naaaa bbbb cccc dddd\nlast", after);
    // The round trip ends with a redo, so one more undo is needed before the rows can be compared
    // with the first layout.
    memo.Undo();
    EXPECT_EQ(d.Rows(), wrapped);
}

// Lines put in next to a closed fold, or taken out of one, never stay hidden under a row that
// heads nothing: the fold opens first.
TEST_F(LineCommandUndo, LinesNextToAClosedFoldOpenItFirst)
{
    Load(u"head\ninner one\ninner two\nafter");
    memo.Options().FAllowNodes = true;
    // Column 9 is the end of "inner two", so the fold takes in the head and both inner lines.
    memo.SelectLinePositions(0, 0, 9, 2);
    ASSERT_TRUE(d.Fold(u"AddSelectionFold"));
    ASSERT_TRUE(memo.IsClosedNode(0));
    memo.SetTextCursor(0, 0, true);
    commands.DuplicateLineTimes(1);
    EXPECT_EQ(d.Check(), "");
    ASSERT_EQ(Text(), "head\nhead\ninner one\ninner two\nafter");
    RoundTrip("head\ninner one\ninner two\nafter", "head\nhead\ninner one\ninner two\nafter");
}

// Lines removed by number: a redo takes each logical line with all its rows.
TEST_F(LineCommandUndo, RemovedLinesComeBackAndGoAgainWithAllTheirRows)
{
    Load(u"first\naaaa bbbb cccc dddd\nmid\neeee ffff gggg\nlast");
    Wrap(10);
    commands.Transaction([&](zelvo::LineRewrite& rw, std::unique_ptr<TUndo>& record) {
        auto rec = std::make_unique<TDeleteLinesUndo>();
        // The texts are taken before the deletions, under the line numbers of the old text, which
        // the undo needs to put them back in place.
        rec->wStrings = {{1, rw.Text(1)}, {3, rw.Text(3)}};
        LinesOf(memo).DeleteLogicalLine(3);
        LinesOf(memo).DeleteLogicalLine(1);
        record = std::move(rec);
    });
    ASSERT_EQ(Text(), "first\nmid\nlast");
    RoundTrip("first\naaaa bbbb cccc dddd\nmid\neeee ffff gggg\nlast", "first\nmid\nlast");
    // Each remaining line fits one row, so a further row would be a leftover of a wrapped line.
    EXPECT_EQ(d.Rows().size(), 3u);
}

TEST_F(LineCommandUndo, BlankAndTrailingAndBookmarkedLineRemovalsRoundTrip)
{
    struct Case {
        const char* name;
        std::u16string_view start;
        // The test object comes in as an argument because the lambdas in the table capture
        // nothing.
        std::function<void(LineCommandUndo&)> command;
        std::string after;
    };
    const Case cases[] = {
        {"blank lines keep their white space", u"a\n  \nb\n\t\n\nc",
         [](LineCommandUndo& t) { t.commands.DeleteBlankLines(0, 5, nullptr); }, "a\nb\nc"},
        {"blank lines of a range only", u"\na\n \nb\n\n",
         [](LineCommandUndo& t) { t.commands.DeleteBlankLines(1, 3, nullptr); }, "\na\nb\n\n"},
        {"trailing empty lines", u"a\n\nb\n\n\n",
         [](LineCommandUndo& t) { t.commands.RemoveTrailingBlankLines(); }, "a\n\nb"},
        {"bookmarked lines", u"a\nb\nc\nd",
         [](LineCommandUndo& t) {
             // The bookmarks are set inside the command because the loop loads the text just
             // before running it.
             t.memo.SetBookmark(1, 1);
             t.memo.SetBookmark(3, 2);
             t.commands.Transaction([&](zelvo::LineRewrite& rw, std::unique_ptr<TUndo>& record) {
                 auto rec = std::make_unique<TDelBookmarkedLinesUndo>();
                 rec->AddRemoved(1, rw.Text(1));
                 rec->AddRemoved(3, rw.Text(3));
                 // From the bottom up, so that the number of the upper line still holds.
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
        memo.SetTextCursor(0, memo.Lines()->Count() - 1, true); // on a line that may go
        c.command(*this);
        EXPECT_EQ(d.Check(), "");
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
    // In the last two cases the selection is empty and only the line of the caret moves. Otherwise
    // the neighbouring line changes sides: moving b and c down puts d above them.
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
    // The bookmark sits on the first row of the line that takes two rows, and must follow it when
    // "top" changes places with it.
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
        // Matches the loop below, which puts the blanks of the first part before each second part;
        // the undo must take them away again when it joins the two.
        rec->FHardWrapIndent = true;
        int added = 0;
        // The line in the old text and the column, counted from 1, where the second part begins: "
        // alpha " is eight characters long, so "beta" starts at column 9.
        for (const auto& [line, column] : std::vector<std::pair<int, int>>{{0, 9}, {2, 8}}) {
            const int at = line + added;
            // A copy, because the line is cut short before its second half is put into the new
            // line.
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
    commands.JoinLines(false, false, false, true, false, nullptr, nullptr);
    // The join drops the two blanks before b, so the undo cannot rebuild the lines from the joined
    // text alone.
    ASSERT_EQ(Text(), "a b c\nd");
    RoundTrip("a\n  b\nc\nd", "a b c\nd");
}

// --- re-indenting and aligning -----------------------------------------------------------------

TEST_F(LineCommandUndo, ReIndentingByFoldRestoresEveryIndentation)
{
    Load(u"f {\n\tx\n  {\n y\n}\n\t}");
    // The fold marks of the two braces' blocks, as the fold scan leaves them.
    for (const int head : {0, 2})
        memo.Lines()->GetLineAttribute(head)->SetNodeHead(true);
    for (const int end : {4, 5})
        memo.Lines()->GetLineAttribute(end)->SetNodeEnd(true);
    memo.Options().FTabAsSpaces = true;
    memo.SetTabSize(4);
    commands.IndentByFold();
    // One level is four spaces: x and the inner braces stand at level one, y at level two, and the
    // last brace back at none. The old text mixed tabs with one or two spaces, so the undo needs
    // each line's own indentation.
    const std::string after = "f {\n    x\n    {\n        y\n    }\n}";
    ASSERT_EQ(Text(), after);
    RoundTrip(Narrow(u"f {\n\tx\n  {\n y\n}\n\t}"), after);
}

TEST_F(LineCommandUndo, AligningColumnsRestoresTheLinesAndRedoesWithTheSameOptions)
{
    Load(u"a,1\nbbb,2\ncc,3\nz");
    memo.SetTabSize(4);
    memo.SelectLinePositions(0, 0, 4, 2);
    commands.ColumnAlignText(u",", true, false, 3);
    // With a tab stop every four columns, the numbers all start after eight columns: "bbb,"
    // already fills four and needs one tab, while "a," and "cc," need two.
    const std::string after = Narrow(u"a,\t\t1\nbbb,\t2\ncc,\t\t3\nz");
    ASSERT_EQ(Text(), after);
    const auto* record = dynamic_cast<const TAlignColumnsUndo*>(memo.GetInternalUndoList()->Get(0));
    ASSERT_NE(record, nullptr);
    // The record names the aligned lines and keeps their old texts in the same order; "z" lies
    // outside the selection and is in neither.
    EXPECT_EQ(record->FUndoText, u"0|1|2|");
    EXPECT_EQ(record->FZipText, u"a,1\r\nbbb,2\r\ncc,3\r\n");
    // Column mode is switched on only after the command ran. The redo has to run in the earlier
    // mode and still leave this one on afterwards.
    memo.SetColumnMode(true);
    RoundTrip("a,1\nbbb,2\ncc,3\nz", after);
    EXPECT_TRUE(memo.ColumnMode());
    EXPECT_EQ(commands.calls.back(), "align , tab 3") << "the command ran in the mode it first ran in";
}

// Lines longer than the wrap width take several rows each: the undo puts every line's old text
// back by its line number, not its row.
TEST_F(LineCommandUndo, AligningColumnsOfWrappedLinesRestoresEveryLine)
{
    const std::string before = "alpha,1 one two three\nb,2\nccc,3 four five six seven\nz";
    Load(Wide(before));
    Wrap(10);
    commands.ColumnAlignText(u",", false, false, 1);
    const std::string after = Text();
    // Without a change the round trip would prove nothing.
    ASSERT_NE(after, before);
    RoundTrip(before, after);
}

// Thousands of lines put back in one step, most of them one row each and some wrapped over
// several rows in between: every line goes back into rows of its own laid out as a fresh
// load lays it out, wherever it falls among the one-row lines, and the redo gives the
// command's rows again.
TEST_F(LineCommandUndo, ThousandsOfLinesPutBackAmongWrappedOnesTakeTheRowsOfAFreshLoad)
{
    struct Case {
        const char* name;
        std::function<std::string(int)> line; // line n of the text
        std::function<void(TQXMemo&)> run;
    };
    const Case cases[] = {
        {"unwrap: paragraphs of two lines, every seventh first line wrapped",
         [](int n) {
             // Three lines make a paragraph: n = 0, 1 and 2 give a long first line, "s0" and an
             // empty line, and n = 3 begins the next with the short "p1".
             const int paragraph = n / 3;
             if (n % 3 == 2)
                 return std::string();
             if (n % 3 == 1)
                 return "s" + std::to_string(paragraph % 1000);
             return "p" + std::to_string(paragraph % 1000) +
                    (paragraph % 7 == 0 ? " aaaa bbbb cccc dddd" : "");
         },
         [](TQXMemo& m) { m.UnwrapLines(); }},
        {"duplicate lines: short and wrapped copies, a unique line now and then",
         [](int n) {
             // The numbered lines occur once each, 93 of them in 9000; all the rest are copies of
             // just two texts.
             if (n % 97 == 0)
                 return "u" + std::to_string(n);
             return std::string(n % 5 == 0 ? "dup one two three four" : "d");
         },
         [](TQXMemo& m) { m.acnDeleteDuplicateLines(); }},
    };
    // Each row's length, with a mark on the rows that continue a line.
    auto rows = [&] {
        // Continuing rows are stored as negative lengths, so two layouts differ even when their
        // rows are equally long but belong to lines differently.
        std::vector<int> out;
        for (int row = 0; row < memo.Lines()->Count(); ++row)
            out.push_back(memo.Lines()->GetWrapped(row) ? -memo.Lines()->GetLineLength(row)
                                                        : memo.Lines()->GetLineLength(row));
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string before;
        for (int n = 0; n < 9000; ++n)
            before += (n > 0 ? "\n" : "") + c.line(n);
        // Wrapping may still be on from the case before; both cases are to load without it and be
        // laid out by the call after the load.
        memo.SetWordWrap(false);
        Load(Wide(before));
        Wrap(10);
        const std::vector<int> loaded = rows();
        ASSERT_GT(loaded.size(), 9000u) << "some lines take several rows";
        c.run(memo);
        const std::string after = Text();
        // The text began with 8999 line breaks, so at least a thousand lines must have gone for
        // the undo to put back.
        ASSERT_LT(std::count(after.begin(), after.end(), '\n'), 8000);
        const std::vector<int> done = rows();
        RoundTrip(before, after);
        // The round trip compares only text; the layout is checked here for the redo and below for
        // the undo.
        EXPECT_EQ(rows(), done);
        memo.Undo();
        EXPECT_EQ(rows(), loaded);
    }
}

TEST_F(LineCommandUndo, WithoutInstalledCommandsTheEditorsOwnRedoTheAlignment)
{
    Load(u"a,1\nbbb,2");
    memo.SelectLinePositions(0, 0, 5, 1);
    commands.ColumnAlignText(u",", false, false, 4);
    // "bbb," is four characters wide and the gap is 4, so the second column starts after eight
    // characters and "a," gets six spaces.
    ASSERT_EQ(Text(), "a,      1\nbbb,    2");
    memo.Undo();
    memo.SetLineCommands(nullptr);
    memo.Redo();
    EXPECT_EQ(Text(), "a,      1\nbbb,    2");
    // The editor's own command, run by the redo, must not add a record of its own.
    EXPECT_EQ(Records(), 1);
    memo.SetLineCommands(&commands);
}

TEST_F(LineCommandUndo, WithoutInstalledCommandsTheEditorsOwnRedoTheRemovals)
{
    Load(u"a,1\nbbb,2\u200B");
    // The text is loaded with the characters still in it, so the two undos only step back over the
    // records. The redos then start with the older one: 44 is the character code of the comma,
    // which goes first, and the zero-width space follows.
    memo.GetInternalUndoList()->Add(TUndo::Create<TReplaceAllUndo>(
        memo.UndoView(), 0, 0, 0, 0, std::u16string(1, zelvo::kRewriteRemoveCharacters) + u"44", false));
    memo.GetInternalUndoList()->Add(TUndo::Create<TReplaceAllUndo>(
        memo.UndoView(), 0, 0, 0, 0, std::u16string(1, zelvo::kRewriteZeroWidthSpaces), false));
    memo.Undo();
    memo.Undo();
    memo.SetLineCommands(nullptr);
    memo.Redo();
    memo.Redo();
    EXPECT_EQ(Text(), "a1\nbbb2");
    EXPECT_EQ(Records(), 2);
    memo.SetLineCommands(&commands);
}

TEST_F(LineCommandUndo, HexEditingMarkersTellTheHost)
{
    Load(u"a");
    std::vector<bool> told;
    memo.Events().OnHexEditChange = [&](TObject*, bool begin) { told.push_back(begin); };
    memo.GetInternalUndoList()->Add(
        TUndo::Create<TEnterHexEditUndo>(memo.UndoView(), 0, 0, 0, 0, u"", false));
    // The undo reports true to the host and the redo false, in that order.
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
        // The record is handed over before the exception, so the transaction already holds it when
        // the edit breaks off and can still add it to the list.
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

namespace {

// Extra carets kept without multi-caret mode would name rows a line command takes away.
TEST_F(LineCommandUndo, ATransactionDropsTheExtraCarets)
{
    Load(u"a\n\n\n");
    TMultiCursorPos extra;
    // Row 3 is the last of the four lines; the command leaves only row 0, so this caret would
    // point past the end of the text.
    extra.aCurY = 3;
    memo.SetMultiCursorList({extra});
    commands.RemoveTrailingBlankLines();
    ASSERT_EQ(Text(), "a");
    EXPECT_TRUE(memo.CaretState().FMultiCursorList.empty());
    EXPECT_EQ(d.Check(), "");
}

} // namespace
