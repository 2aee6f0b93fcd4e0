// Hard wrap and joining lines: where lines break or join, the one undo step each run makes
// (also when nothing changed), its undo and redo, soft-wrapped lines and the guards.
#include "../editor/MarkedMemo.h"

#include "MessageDriver.h"

#include "editor/Macro.h"
#include "textbuf/HeldLines.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using zelvo::fuzz::Narrow;

class SplitJoinCommands : public MarkedMemo {
protected:
    SplitJoinCommands() { memo->SetTabSize(4); }

    int Records() const { return memo->GetInternalUndoList()->Count(); }

    std::string Text() const
    {
        std::string s;
        for (int i = 0; i < memo->Lines()->Count(); ++i)
            s += (i > 0 ? "\n" : "") + Narrow(memo->Lines()->Get(i));
        return s;
    }

    // Run on the picture: the text after, one record, and undo and redo between the two.
    void ExpectOneStep(std::u16string_view picture, const std::function<void()>& run,
                       const std::string& after)
    {
        Load(picture);
        const std::string before = Text();
        const int records = Records();
        run();
        EXPECT_EQ(Text(), after);
        EXPECT_EQ(Records(), records + 1);
        memo->Undo();
        EXPECT_EQ(Text(), before) << "undo";
        memo->Redo();
        EXPECT_EQ(Text(), after) << "redo";
    }

    // Three undo and redo cycles between the texts, ending undone.
    void ExpectCycles(const std::string& before, const std::string& after)
    {
        for (int cycle = 0; cycle < 3; ++cycle) {
            memo->Undo();
            EXPECT_EQ(Text(), before) << cycle;
            memo->Redo();
            EXPECT_EQ(Text(), after) << cycle;
        }
        memo->Undo();
    }

    // Typing at (x, row) drops the record that stood in the redo part; the heap it freed is
    // taken again before the text is read.
    void TypeOverTheDroppedRecord(int x, int row)
    {
        memo->SetTextCursor(x, row, true);
        memo->InsertChar(u'X');
        ASSERT_EQ(memo->GetInternalUndoList()->Pos(), 0);
        std::vector<std::u16string> filler;
        for (int n = 0; n < 4000; ++n)
            filler.emplace_back(static_cast<size_t>(20 + n % 60), u'#');
    }
};

struct SplitCase {
    const char* name;
    std::u16string_view start;
    int column;
    bool measured; // by the font's cells (fixed here) instead of a character count
    bool indent;
    const char* after;
};

TEST_F(SplitJoinCommands, SplittingBreaksWhereTheLineIsTooLong)
{
    const SplitCase cases[] = {
        {"a space stays at the end of the first line", u"|aaaa bbbb cccc", 10, false, false,
         "aaaa bbbb \ncccc"},
        {"measured in cells the same", u"|aaaa bbbb cccc", 10, true, false, "aaaa bbbb \ncccc"},
        {"a comma starts the new line", u"|aaaa bbbb,cccc", 10, false, false, "aaaa bbbb\n,cccc"},
        {"an opening bracket takes the character before it along", u"|aaaa bbb(ccccc", 10, false, false,
         "aaaa bb\nb(ccccc"},
        {"no break character: broken just before the width", u"|abcdefghijklmnopqrstuvwxyz0123456789ABCD", 30,
         false, false, "abcdefghijklmnopqrstuvwxyz01\n23456789ABCD"},
        {"the search never goes below position 8", u"|abcdefghijklmnopqrstuvwxy", 20, false, false,
         "abcdefg\nhijklmnopqrstuvwxy"},
        {"three times the width: three lines", u"|aaaa bbbb cccc dddd eeee ffff", 10, false, false,
         "aaaa bbbb \ncccc dddd \neeee ffff"},
        {"continuations indented like their line", u"|  aaaa bbbb cccc\nx", 10, false, true,
         "  aaaa \n  bbbb \n  cccc\nx"},
        {"nothing too long", u"|short\nlines", 10, false, false, "short\nlines"},
        {"indentation as wide as the width stays whole", u"|            abcdefghijkl", 10, false, true,
         "            abcdefghijkl"},
        {"a width of one still moves on", u"|abc", 1, false, false, "a\nb\nc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectOneStep(
            c.start,
            [&] {
                if (c.measured)
                    memo->SplitLines(true, c.column, c.indent);
                else
                    memo->SplitLinesAtColumn(true, c.column, c.indent);
            },
            c.after);
    }
}

TEST_F(SplitJoinCommands, SplittingTakesTheSelectedLinesOnlyAndRecordsItsBreaks)
{
    Load(u"aaaa bbbb cccc\n[aaaa bbbb cccc\nxx|]\naaaa bbbb cccc");
    memo->SplitLinesAtColumn(false, 10, false);
    EXPECT_EQ(Text(), "aaaa bbbb cccc\naaaa bbbb \ncccc\nxx\naaaa bbbb cccc");
    // The wrapped lines stay selected, the caret at their end.
    EXPECT_EQ(Narrow(Picture()), "aaaa bbbb cccc\n[aaaa bbbb \ncccc\nxx|]\naaaa bbbb cccc");
    const TUndo* record = memo->GetInternalUndoList()->Get(0);
    EXPECT_EQ(record->ClassType().Name, "TSplitLinesUndo");
    EXPECT_EQ(Narrow(record->FUndoText), "1|11|");
}

TEST_F(SplitJoinCommands, SplittingWithSoftWrapMakesEachShownRowALine)
{
    const std::u16string line =
        u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again";
    Load(u"|" + line);
    memo->SetWordWrap(true);
    std::vector<std::string> shown;
    for (int r = 0; r < memo->Lines()->Count(); ++r)
        shown.push_back(Narrow(memo->Lines()->Get(r)));
    ASSERT_GT(shown.size(), 1u);
    memo->acnSplitLines();
    std::vector<std::string> lines;
    for (int r = 0; r < memo->Lines()->Count(); ++r) {
        lines.push_back(Narrow(memo->Lines()->Get(r)));
        EXPECT_FALSE(memo->Lines()->GetWrapped(r)) << r;
    }
    EXPECT_EQ(lines, shown);
    memo->Undo();
    EXPECT_EQ(Narrow(memo->LineText(0)), Narrow(line));
    EXPECT_EQ(memo->Lines()->Count(), static_cast<int>(shown.size())) << "laid out again as before";
    EXPECT_TRUE(memo->Lines()->GetWrapped(1));
}

TEST_F(SplitJoinCommands, EveryPieceOfABrokenLineTakesTheLinesOwnIndentAndUndoTakesItOff)
{
    // Pieces that begin with blanks of their own must not hand those on as indentation to
    // the pieces after them: undo takes off only the line's indentation.
    const std::u16string_view lines[] = {
        u"  \t quick brown fox jumps over the lazy dog, the qu  \t brown fox jumps",
        u"\t\tab  \t\t  cd   ef\t\t\tgh ij  kl", u"    word  \t  word  \t  word  \t  word"};
    for (const std::u16string_view line : lines) {
        for (const int column : {9, 12, 17}) {
            SCOPED_TRACE(Narrow(std::u16string(line)) + " at " + std::to_string(column));
            Load(u"|" + std::u16string(line));
            memo->SplitLinesAtColumn(true, column, true);
            const std::string after = Text();
            const std::string indent = Narrow(std::u16string(TQXMemoStrings::LeadingBlanksOf(line)));
            for (int i = 1; i < memo->Lines()->Count(); ++i)
                EXPECT_EQ(Narrow(memo->Lines()->Get(i)).rfind(indent, 0), 0u) << i;
            memo->Undo();
            EXPECT_EQ(Text(), Narrow(std::u16string(line)));
            memo->Redo();
            EXPECT_EQ(Text(), after);
        }
    }
}

TEST_F(SplitJoinCommands, MarksStayWithTheirLinesAcrossAWholeDocumentWrapAndItsUndo)
{
    std::u16string text;
    for (int i = 0; i < 40; ++i)
        text += (i % 3 == 0 ? u"aaaa bbbb cccc dddd eeee " : u"short ") +
                std::u16string(1, char16_t(u'A' + i % 26)) + u"\n";
    Load(u"|" + text + u"end");
    memo->SetBookmark(7, 4);
    memo->SetBookmark(33, 9);
    const std::u16string line7 = memo->LineText(7), line33 = memo->LineText(33);
    memo->SplitLinesAtColumn(true, 10, false);
    auto lineOf = [&](int mark) {
        for (int r = 0; r < memo->Lines()->Count(); ++r)
            if (memo->Lines()->ReadLineAttribute(r).Bookmark == mark)
                return r;
        return -1;
    };
    ASSERT_GE(lineOf(4), 0);
    EXPECT_EQ(Narrow(memo->LineText(lineOf(4))), Narrow(line7)) << "a line below breaks keeps its bookmark";
    EXPECT_EQ(Narrow(memo->LineText(lineOf(9))), "aaaa bbbb ") << "a broken line keeps it on its first part";
    memo->Undo();
    EXPECT_EQ(lineOf(4), 7);
    EXPECT_EQ(lineOf(9), 33);
    EXPECT_EQ(Narrow(memo->LineText(33)), Narrow(line33));
    memo->Redo();
    EXPECT_EQ(Narrow(memo->LineText(lineOf(9))), "aaaa bbbb ");
}

// A whole-document step marks every line it writes changed, and its undo and redo mark them
// back and forth, without giving any row an attribute of its own: rows marked alike share one
// (a step over a million lines made a million heap blocks, and its undo and redo as many).
TEST_F(SplitJoinCommands, WholeDocumentStepsMarkTheirLinesWithoutAnAttributeEach)
{
    struct Case {
        const char* name;
        std::function<void(TQXMemo&)> run;
    };
    const Case cases[] = {
        {"hard wrap", [](TQXMemo& m) { m.SplitLinesAtColumn(true, 10, false); }},
        {"unwrap", [](TQXMemo& m) { m.UnwrapLines(); }},
        {"every line joined", [](TQXMemo& m) { m.JoinAllLines(false); }},
    };
    // The view keeps the top row's attribute as its anchor: that one row owns its own.
    auto rowsOwning = [this] {
        std::vector<int> rows;
        for (int r = 0; r < memo->Lines()->Count(); ++r)
            if (memo->Lines()->HasOwnAttribute(r) && r != memo->GetTopLine())
                rows.push_back(r);
        return rows;
    };
    auto changedRows = [this] {
        int changed = 0;
        for (int r = 0; r < memo->Lines()->Count(); ++r)
            changed += memo->Lines()->ReadLineAttribute(r).Changed() ? 1 : 0;
        return changed;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(u"|aaaa bbbb cccc dddd\np2 eeee ffff gggg\n\np3\np4 hhhh iiii jjjj\nend");
        const std::string before = Text();
        EXPECT_EQ(rowsOwning(), std::vector<int>{}) << "loaded";
        c.run(*memo);
        const std::string after = Text();
        ASSERT_NE(after, before);
        EXPECT_EQ(rowsOwning(), std::vector<int>{});
        EXPECT_GT(changedRows(), 0);
        memo->Saved(true);
        EXPECT_EQ(rowsOwning(), std::vector<int>{}) << "saved";
        for (int r = 0; r < memo->Lines()->Count(); ++r) {
            const TAttribute& a = memo->Lines()->ReadLineAttribute(r);
            EXPECT_EQ(a.Changed(), a.ChangeSaved()) << r;
        }
        memo->Undo();
        EXPECT_EQ(Text(), before) << "undo";
        EXPECT_EQ(rowsOwning(), std::vector<int>{}) << "undo";
        memo->Redo();
        EXPECT_EQ(Text(), after) << "redo";
        EXPECT_EQ(rowsOwning(), std::vector<int>{}) << "redo";
        EXPECT_GT(changedRows(), 0) << "redo";
        EXPECT_EQ("", memo->Lines()->CheckInvariants());
    }
}

TEST_F(SplitJoinCommands, JoiningFollowsItsRules)
{
    struct JoinCase {
        const char* name;
        std::u16string_view start;
        std::function<void(TQXMemo&)> run;
        const char* after; // a picture
    };
    const JoinCase cases[] = {
        {"with single spaces", u"[a \n  b\nc|]", [](TQXMemo& m) { m.acnJoinLines(false); }, "|a b c"},
        {"without spaces", u"[a \n  b\nc|]", [](TQXMemo& m) { m.acnJoinLines(true); }, "|abc"},
        {"the caret line with the next, the caret kept", u"a|b\n c\nd",
         [](TQXMemo& m) { m.acnJoinLines(false); }, "a|b c\nd"},
        {"the last row only loses its right blanks", u"a\nb |  ", [](TQXMemo& m) { m.acnJoinLines(false); },
         "a\nb|"},
        {"unwrapping keeps the paragraphs", u"|p1\np2\n\np3\np4", [](TQXMemo& m) { m.UnwrapLines(); },
         "|p1 p2\n\np3 p4"},
        {"leading empty lines stay", u"|\n\na\nb", [](TQXMemo& m) { m.UnwrapLines(); }, "|\n\na b"},
        {"unwrapping the selected paragraphs only", u"x\n[p1\np2\n\np3|]\ny",
         [](TQXMemo& m) { m.UnwrapLines(); }, "x\n|p1 p2\n\np3\ny"},
        {"every line joined", u"|a\n\nb", [](TQXMemo& m) { m.JoinAllLines(false); }, "|a  b"},
        {"the first line trimmed too, also by redo", u"[  a \n  b|]",
         [](TQXMemo& m) { m.JoinLines(false, false, false, true, true); }, "|a b"},
        // The caret's blank line is skipped up to the next one, which is then joined with
        // nothing: its redo must not join that line with the one after it.
        {"a blank line skipped to the last one joins nothing, also by redo", u"|\n \n ",
         [](TQXMemo& m) { m.JoinLines(false, false, true, false, false); }, "|\n \n "},
        {"paragraphs below a skipped blank line, also by redo", u"[\na\nb\n\nc|]\nd",
         [](TQXMemo& m) { m.JoinLines(false, false, true, false, false); }, "|\na b\n\nc\nd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.start);
        const std::string before = Text();
        const int records = Records();
        c.run(*memo);
        EXPECT_EQ(Narrow(Picture()), c.after);
        const std::string after = Text();
        EXPECT_EQ(Records(), records + 1);
        memo->Undo();
        EXPECT_EQ(Text(), before) << "undo";
        memo->Redo();
        EXPECT_EQ(Text(), after) << "redo";
    }
}

// The lines a join's undo puts back read the record's text where it stands: they must stay
// readable after the record is gone (a new edit drops it), through further undo and redo
// cycles, and a row typed in gets chars of its own.
TEST_F(SplitJoinCommands, LinesAJoinsUndoPutBackOutliveItsRecord)
{
    Load(u"|alpha one\nbeta two\n\ngamma three\ndelta four");
    const std::string before = Text();
    const int records = Records();
    memo->UnwrapLines();
    const std::string joined = Text();
    ASSERT_EQ(joined, "alpha one beta two\n\ngamma three delta four");
    ExpectCycles(before, joined);
    TypeOverTheDroppedRecord(5, 1);
    ASSERT_EQ(Records(), records + 1);
    EXPECT_EQ(Text(), "alpha one\nbeta Xtwo\n\ngamma three\ndelta four");
    memo->Undo();
    EXPECT_EQ(Text(), before);
}

// The lines a hard wrap's undo joins back, when they are many, borrow one text the editor
// keeps: each is read whole after the record goes, and the redo cuts them again without
// freeing a block for each.
TEST_F(SplitJoinCommands, ManyLinesAHardWrapsUndoJoinsBackBorrowOneTextThatOutlivesTheRecord)
{
    std::u16string text = u"|";
    for (int n = 0; n < TQXMemoStrings::kLendLinesFrom + 10; ++n)
        text += u"one two three four five six\n";
    text += u"short";
    Load(text);
    const std::string before = Text();
    memo->SplitLinesAtColumn(true, 10, false);
    const std::string wrapped = Text();
    ASSERT_NE(wrapped, before);
    ExpectCycles(before, wrapped);
    EXPECT_TRUE(memo->Lines()->SharesChars(0));
    EXPECT_TRUE(memo->Lines()->SharesChars(TQXMemoStrings::kLendLinesFrom));
    const int last = memo->Lines()->Count() - 1;
    TypeOverTheDroppedRecord(5, last);
    EXPECT_EQ(Text(), before + "X");
    memo->Undo();
    EXPECT_EQ(Text(), before);
}

// A join handed the lines it takes (a redo hands its record's) reads them from there only
// while the rows hold those lines: handed others it reads the rows, and its undo gives back
// the rows' text, not the one handed.
TEST_F(SplitJoinCommands, AJoinHandedItsLinesReadsTheRowsWhereTheyHoldOthers)
{
    // Long enough to be laid out over several rows under soft wrap.
    const std::u16string first =
        u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again";
    struct Case {
        const char* name;
        std::u16string known;
        bool wrap;
    };
    const Case cases[] = {
        {"the lines the rows hold", first + u"\r\np2\r\n\r\np3", false},
        {"the same lines, the first laid out over rows", first + u"\r\np2\r\n\r\np3", true},
        {"another text", first + u"\r\nq2\r\n\r\np3", false},
        {"a break moved", first + u"p\r\n2\r\n\r\np3", true},
        {"a line fewer", first + u"\r\np2\r\n", false},
        {"a line more", first + u"\r\np2\r\n\r\np3\r\n", false},
        {"nothing", u"", false},
    };
    const std::string joined = Narrow(first) + " p2\n\np3";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recreate();
        memo->SetTabSize(4);
        Load(u"|" + first + u"\np2\n\np3");
        memo->SetWordWrap(c.wrap);
        ASSERT_EQ(memo->Lines()->Count() > 4, c.wrap);
        const std::u16string before = memo->MemoTextLF();
        memo->JoinLines(true, false, true, false, false, std::make_shared<const std::u16string>(c.known));
        EXPECT_EQ(Narrow(memo->MemoTextLF()), joined);
        memo->Undo();
        EXPECT_EQ(Narrow(memo->MemoTextLF()), Narrow(before));
        memo->Redo();
        EXPECT_EQ(Narrow(memo->MemoTextLF()), joined);
    }
}

// The same for lines handed as a record holds them, where they lie (a redo hands its own): read
// from there only while the rows hold those very lines.
TEST_F(SplitJoinCommands, AJoinHandedHeldLinesReadsTheRowsWhereTheyHoldOthers)
{
    struct Case {
        const char* name;
        std::vector<std::u16string_view> held;
    };
    const Case cases[] = {
        {"the lines the rows hold", {u"p1 ", u"p2", u"", u"p3"}},
        {"another line", {u"p1 ", u"q2", u"", u"p3"}},
        {"a line longer", {u"p1 ", u"p2", u"", u"p3 and more"}},
        {"a line fewer", {u"p1 ", u"p2", u""}},
        {"a line more", {u"p1 ", u"p2", u"", u"p3", u"p4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(u"|p1 \np2\n\np3");
        auto held = std::make_shared<zelvo::HeldLines>();
        for (const std::u16string_view line : c.held)
            ASSERT_TRUE(held->AddCopy(line));
        memo->JoinLines(true, false, true, false, false, nullptr, held);
        EXPECT_EQ(Narrow(memo->MemoTextLF()), "p1  p2\n\np3");
        memo->Undo();
        EXPECT_EQ(Narrow(memo->MemoTextLF()), "p1 \np2\n\np3");
        memo->Redo();
        EXPECT_EQ(Narrow(memo->MemoTextLF()), "p1  p2\n\np3");
    }
}

TEST_F(SplitJoinCommands, AJoinedLineIsSoftWrappedAgain)
{
    Load(u"|the quick brown fox jumps over the lazy dog,\nthe quick brown fox jumps again");
    memo->SetWordWrap(true);
    memo->acnJoinLines(false);
    const std::u16string joined = memo->LineText(0);
    EXPECT_EQ(Narrow(joined), "the quick brown fox jumps over the lazy dog, the quick brown fox jumps again");
    std::vector<int> rows;
    for (int r = 0; r < memo->Lines()->Count(); ++r)
        rows.push_back(memo->Lines()->GetLineLength(r));
    ASSERT_GT(memo->WrapLayout(joined).size(), 1u);
    EXPECT_EQ(rows, memo->WrapLayout(joined));
}

TEST_F(SplitJoinCommands, TheWrapDialogsChoiceIsCarriedOut)
{
    EXPECT_EQ(TQXMemo::WrapColumnOfText(u"40"), 40);
    EXPECT_EQ(TQXMemo::WrapColumnOfText(u"forty"), 80);
    EXPECT_EQ(TQXMemo::WrapColumnOfText(u""), 0);

    Load(u"|aaaa bbbb cccc\naaaa bbbb cccc");
    memo->SetRightMargin(60);
    memo->SetWrapAtRightMargin(true);
    memo->SetWordWrap(true);
    memo->WrapLinesAt(TQXMemo::kWrapAtColumn, u"10", false);
    EXPECT_EQ(Text(), "aaaa bbbb \ncccc\naaaa bbbb \ncccc");
    EXPECT_EQ(Records(), 1);
    EXPECT_FALSE(memo->WordWrap());
    EXPECT_EQ(memo->TextHostState().FRightMargin, 60);
    EXPECT_TRUE(memo->TextHostState().FWrapAtRightMargin);
    EXPECT_TRUE(memo->Modified());

    // At the right margin, the dialog's first choice: the blank the line broke at stays at the
    // end of its first part, as where the column is typed.
    Load(u"|aaaa bbbb cccc\naaaa bbbb cccc");
    memo->SetRightMargin(10);
    memo->WrapLinesAt(TQXMemo::kWrapAtRightMargin, u"80", false);
    EXPECT_EQ(Text(), "aaaa bbbb \ncccc\naaaa bbbb \ncccc");
    EXPECT_EQ(memo->TextHostState().FRightMargin, 10);

    // As displayed: the rows soft wrap shows become the lines.
    const std::u16string line =
        u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again";
    Load(u"|" + line);
    memo->SetWrapAtRightMargin(false);
    memo->SetWordWrap(true);
    std::vector<std::string> shown;
    for (int r = 0; r < memo->Lines()->Count(); ++r)
        shown.push_back(Narrow(memo->Lines()->Get(r)));
    memo->WrapLinesAt(TQXMemo::kWrapAsDisplayed, u"80", false);
    std::vector<std::string> lines;
    for (int r = 0; r < memo->Lines()->Count(); ++r)
        lines.push_back(Narrow(memo->Lines()->Get(r)));
    EXPECT_EQ(lines, shown);
    EXPECT_FALSE(memo->WordWrap());
}

TEST_F(SplitJoinCommands, AMacroHoldsTheSplitAndJoinItemsAndReplaysThem)
{
    Load(u"|a\n b");
    memo->SetRecordMacro(true);
    memo->acnJoinLines(false);
    memo->acnSplitLines();
    ASSERT_EQ(memo->MacroHolder()->ItemCount(), 2);
    std::vector<TMacroCmd> recorded;
    for (int i = 0; i < 2; ++i) {
        TMacroCmd cmd = cmdInsertChar;
        int32_t nr = -1;
        std::u16string value;
        ASSERT_TRUE(memo->MacroHolder()->ReadItem(i, cmd, nr, value));
        recorded.push_back(cmd);
    }
    EXPECT_EQ(recorded, (std::vector<TMacroCmd>{cmdJoinLines, cmdSplitLines}));

    Recreate();
    Load(u"|x\n  y\nz");
    EXPECT_TRUE(memo->PlayMacroCommand(cmdJoinLines, 0, u""));
    EXPECT_EQ(Text(), "x y\nz");
    EXPECT_TRUE(memo->PlayMacroCommand(cmdSplitLines, 0, u""));
    EXPECT_EQ(Records(), 2);
}

// Lines joined past the forced width switch forced wrap on; the undo that takes the last such
// line out gives back what the start had: forced wrap off, every row a line, the longest line
// counted again with a load's slack, so that the redo and later edits are not laid out under a
// cut no line needs. While another long line stays, forced wrap stays.
TEST_F(SplitJoinCommands, UndoingTheLastLineLongerThanTheForcedWidthEndsForcedWrap)
{
    constexpr int kWidth = 150;
    memo->SetForcewrapLength(kWidth);
    const std::vector<std::string> first = {
        "alpha one two three four five six seven", "beta eight nine ten eleven twelve thirteen",
        "gamma fourteen fifteen sixteen seventeen", "delta eighteen nineteen twenty twentyone"};
    const std::vector<std::string> second = {
        "epsilon one two three four five six", "zeta seven eight nine ten eleven",
        "eta twelve thirteen fourteen fifteen", "theta sixteen seventeen eighteen",
        "iota nineteen twenty twentyone twentytwo"};
    auto joined = [](const std::vector<std::string>& lines, const std::string& separator) {
        std::string out;
        for (const std::string& line : lines)
            out += (out.empty() ? "" : separator) + line;
        return out;
    };
    auto cut = [&](const std::vector<std::string>& lines) {
        const std::string line = joined(lines, " ");
        return line.substr(0, kWidth) + "\n" + line.substr(kWidth);
    };
    const std::string before = joined(first, "\n") + "\n\n" + joined(second, "\n");
    const std::string firstJoined = cut(first) + "\n\n" + joined(second, "\n");
    const std::string bothJoined = cut(first) + "\n\n" + cut(second);
    const std::string picture = "[" + joined(first, "\n") + "|]\n\n" + joined(second, "\n");
    Load(std::u16string(picture.begin(), picture.end()));
    const auto& layout = memo->TextHostState();
    ASSERT_FALSE(layout.FForceWrap);

    memo->UnwrapLines();
    ASSERT_EQ(Text(), firstJoined);
    ASSERT_TRUE(layout.FForceWrap);
    memo->SetSelection2(0, 3, static_cast<int>(second.back().size()), 7, false, false);
    memo->UnwrapLines();
    ASSERT_EQ(Text(), bothJoined);

    memo->Undo();
    EXPECT_EQ(Text(), firstJoined);
    EXPECT_TRUE(layout.FForceWrap) << "a long line is left";
    memo->Undo();
    EXPECT_EQ(Text(), before);
    EXPECT_FALSE(layout.FForceWrap);
    EXPECT_EQ(layout.FMaxLength, 42 + 100);
    for (int row = 1; row < memo->Lines()->Count(); ++row)
        EXPECT_FALSE(memo->Lines()->GetWrapped(row)) << row;

    memo->Redo();
    EXPECT_EQ(Text(), firstJoined);
    EXPECT_TRUE(layout.FForceWrap);
    memo->Redo();
    EXPECT_EQ(Text(), bothJoined);
    memo->Undo();
    memo->Undo();
    EXPECT_EQ(Text(), before);
    EXPECT_FALSE(layout.FForceWrap);
}

// 2,000 lines of words, a quarter indented, one in eight empty, a char above U+00FF on about
// one in twenty, words spaced by a blank or, one time in GapOdds, by Gap; line kEdited is
// edited after the load. File is the text loaded, Text the one the rows then hold, as Lines.
struct LoadedLines {
    static constexpr int kEdited = 7;
    std::vector<std::u16string> Lines;
    std::u16string File, Text, Edited;

    LoadedLines(unsigned Seed, std::size_t MinLength, std::size_t Spread, std::u16string_view Gap,
                unsigned GapOdds)
    {
        std::mt19937 rng(Seed);
        const std::u16string words[] = {u"alpha", u"be", u"gamma,", u"(delta)", u"\u00e9t\u00e9", u"x;y"};
        for (int i = 0; i < 2000; ++i) {
            std::u16string line = rng() % 4 == 0 ? u"    " : rng() % 10 == 0 ? u"\t" : u"";
            const std::size_t length = rng() % 8 == 0 ? 0 : MinLength + rng() % Spread;
            while (line.size() < length) {
                line += words[rng() % std::size(words)];
                line += rng() % GapOdds == 0 ? Gap : u" ";
            }
            if (rng() % 20 == 0)
                line.insert(line.size() / 2, u"\u20ac");
            Lines.push_back(line);
        }
        Edited = u"edited since the load, " + Lines[kEdited];
        for (std::size_t i = 0; i < Lines.size(); ++i) {
            File += (i > 0 ? u"\n" : u"") + Lines[i];
            Text += (i > 0 ? u"\n" : u"") + (i == kEdited ? Edited : Lines[i]);
        }
        Lines[kEdited] = Edited;
    }

    // The text as the file loaded (bFile; its rows borrow their chars) or as rows each holding
    // chars of their own, with TABs of 4 and forced wrap at ForcewrapLength.
    void LoadInto(zelvo::fuzz::MessageDriver& d, bool bFile, int ForcewrapLength) const
    {
        d.Memo().SetTabSize(4);
        d.Memo().SetForcewrapLength(ForcewrapLength);
        if (bFile) {
            d.LoadFile(File);
            d.Memo().PutLineText(kEdited, Edited);
        } else {
            d.Load(Text);
        }
    }

    // Which rows borrow their chars one byte a char.
    static std::vector<bool> NarrowRows(const TQXMemoStrings& Rows)
    {
        std::vector<bool> narrow;
        for (int row = 0; row < Rows.Count(); ++row)
            narrow.push_back(Rows.BorrowsChars(row) && !Rows.SharesChars(row));
        return narrow;
    }
};

// A loaded document's rows borrow their chars, most of them one byte a char. A hard wrap cuts
// such a line where it lies, with nothing put in front of its pieces: the rows it becomes keep
// its bytes. The text is the one the same wrap makes of rows with chars of their own, among
// lines edited since the load, lines with a char above U+00FF, indented lines and empty ones,
// without wrap, under forced wrap, under word wrap and when hard wrap at the margin is switched
// on. Undo gives the loaded text back exactly and redo the wrapped one, twice over.
TEST(HardWrapOfLoadedLines, CutsOneByteRowsWhereTheyLieAndUndoesExactly)
{
    enum class Wrap { None, Forced, Word, HardAtMargin };
    const LoadedLines loadedLines(20261215, 10, 190, u"\t", 50);
    const std::vector<std::u16string>& lines = loadedLines.Lines;
    const std::u16string& text = loadedLines.Text;
    constexpr int kEdited = LoadedLines::kEdited;
    // Where two texts of thousands of lines first differ ("" when they are the same).
    auto difference = [](const std::u16string& a, const std::u16string& b) -> std::string {
        if (a == b)
            return "";
        const auto at =
            static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
        const std::size_t from = at < 40 ? 0 : at - 40;
        return "at char " + std::to_string(at) + ": \"" + Narrow(a.substr(from, 80)) + "\" vs \"" +
               Narrow(b.substr(from, 80)) + "\"";
    };
    for (const Wrap wrap : {Wrap::None, Wrap::Forced, Wrap::Word, Wrap::HardAtMargin}) {
        for (const bool indent : {false, true}) {
            SCOPED_TRACE("wrap " + std::to_string(static_cast<int>(wrap)) + (indent ? ", indented" : ""));
            // The same text as a file loaded, and as rows each holding chars of its own.
            zelvo::fuzz::MessageDriver loaded, owned;
            for (zelvo::fuzz::MessageDriver* d : {&loaded, &owned}) {
                TQXMemo& memo = d->Memo();
                loadedLines.LoadInto(*d, d == &loaded, wrap == Wrap::Forced ? 100 : 4096);
                memo.SetRightMargin(60);
                memo.SetWrapAtRightMargin(true);
                memo.SetIndentWrappedLines(indent);
                memo.SetHardWrapAtRightMargin(wrap == Wrap::HardAtMargin);
                if (wrap == Wrap::Word)
                    memo.SetWordWrap(true);
                memo.GetInternalUndoList()->Clear();
                ASSERT_EQ(difference(memo.MemoTextLF(), text), "");
            }
            TQXMemoStrings& rows = *loaded.Memo().Lines();
            const std::vector<bool> narrow = LoadedLines::NarrowRows(rows);
            if (wrap == Wrap::None) {
                ASSERT_GT(std::count(narrow.begin(), narrow.end(), true), 1200);
                ASSERT_FALSE(rows.BorrowsChars(kEdited));
            }
            auto run = [&](TQXMemo& memo) {
                if (wrap == Wrap::HardAtMargin)
                    memo.SetWordWrap(true); // the wrap's own pass breaks every line too long
                else
                    memo.SplitLinesAtColumn(true, 40, indent);
            };
            run(owned.Memo());
            const std::u16string expected = owned.Memo().MemoTextLF();
            ASSERT_NE(expected, text);
            run(loaded.Memo());
            TQXMemo& memo = loaded.Memo();
            EXPECT_EQ(difference(memo.MemoTextLF(), expected), "");
            EXPECT_EQ(loaded.Check(), "");
            EXPECT_EQ(memo.GetInternalUndoList()->Count(), 1);
            // Without indentation put in front the rows of line i after the command are its
            // pieces, one after the other: those of a one-byte row are one byte a char still.
            if (!indent && (wrap == Wrap::None || wrap == Wrap::HardAtMargin)) {
                int row = 0, kept = 0;
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    std::size_t length = 0;
                    do {
                        ASSERT_LT(row, rows.Count());
                        length += static_cast<std::size_t>(rows.GetLineLength(row));
                        if (narrow[i] && rows.GetLineLength(row) > 0) {
                            EXPECT_TRUE(rows.BorrowsChars(row) && !rows.SharesChars(row))
                                << "row " << row << " of line " << i << " was widened";
                            ++kept;
                        }
                        ++row;
                    } while (length < lines[i].size());
                    ASSERT_EQ(length, lines[i].size()) << "line " << i;
                }
                EXPECT_GT(kept, 2000);
            }
            for (int round = 0; round < 2; ++round) {
                memo.Undo();
                EXPECT_EQ(difference(memo.MemoTextLF(), text), "") << "undo " << round;
                EXPECT_EQ(loaded.Check(), "");
                memo.Redo();
                EXPECT_EQ(difference(memo.MemoTextLF(), expected), "") << "redo " << round;
                EXPECT_EQ(loaded.Check(), "");
            }
        }
    }
}

// A loaded document's rows borrow their chars, most of them one byte a char. A join holds such
// lines for its record where they lie, one byte a char, reads them from there in order, and its
// undo puts them back there: the undone rows are the load's bytes again, and the redo joins them
// as the command did. The text, caret and selection are the ones the same join gives rows with
// chars of their own, among lines edited since the load, lines with a char above U+00FF, blank
// and empty lines (paragraph breaks for an unwrap), without wrap, under forced wrap and under
// word wrap; undo gives the loaded text back exactly and redo the joined one, twice over.
TEST(JoinOfLoadedLines, HoldsOneByteRowsWhereTheyLieAndUndoesAndRedoesExactly)
{
    enum class Wrap { None, Forced, Word };
    struct Join {
        const char* name;
        std::function<void(TQXMemo&)> run;
    };
    const Join joins[] = {
        {"join lines", [](TQXMemo& m) { m.acnJoinLines(false); }},
        {"join lines without spaces", [](TQXMemo& m) { m.acnJoinLines(true); }},
        {"unwrap", [](TQXMemo& m) { m.UnwrapLines(); }},
        {"every line", [](TQXMemo& m) { m.JoinAllLines(false); }},
        {"paragraphs, the first line trimmed",
         [](TQXMemo& m) { m.JoinLines(false, false, true, true, true); }},
    };
    // Lines ending in blanks, which a join takes off.
    const LoadedLines loadedLines(20261217, 5, 60, u"  ", 5);
    const std::vector<std::u16string>& lines = loadedLines.Lines;
    const std::u16string& text = loadedLines.Text;
    std::u16string spaced;
    for (std::size_t i = 0; i < lines.size(); ++i)
        spaced += (i > 0 ? u" " : u"") + lines[i];
    // A selection from inside line 3 to inside the line before the last.
    const int selX0 = 2, selY0 = 3, selX1 = 1, selY1 = static_cast<int>(lines.size()) - 2;
    auto where = [](const TQXMemo& memo) {
        const MemoCaretState& c = memo.CaretState();
        return std::vector<int>{c.FCurX, c.FCurY, c.FSelStartX, c.FSelStartY, c.FSelEndX, c.FSelEndY};
    };
    for (const Wrap wrap : {Wrap::None, Wrap::Forced, Wrap::Word}) {
        for (const Join& join : joins) {
            SCOPED_TRACE(std::string(join.name) + ", wrap " + std::to_string(static_cast<int>(wrap)));
            // The same text as a file loaded, and as rows each holding chars of its own.
            zelvo::fuzz::MessageDriver loaded, owned;
            for (zelvo::fuzz::MessageDriver* d : {&loaded, &owned}) {
                TQXMemo& memo = d->Memo();
                loadedLines.LoadInto(*d, d == &loaded, wrap == Wrap::Forced ? 100 : 4096);
                if (wrap == Wrap::Word)
                    memo.SetWordWrap(true);
                memo.GetInternalUndoList()->Clear();
                ASSERT_EQ(Narrow(memo.MemoTextLF()), Narrow(text));
                memo.SelectLinePositions(selX0, selY0, selX1, selY1);
            }
            TQXMemoStrings& rows = *loaded.Memo().Lines();
            const std::vector<bool> narrow = LoadedLines::NarrowRows(rows);
            if (wrap == Wrap::None) {
                ASSERT_GT(std::count(narrow.begin(), narrow.end(), true), 1200);
                ASSERT_FALSE(rows.BorrowsChars(LoadedLines::kEdited));
            }
            TQXMemo& memo = loaded.Memo();
            const bool modified = memo.Modified();
            join.run(owned.Memo());
            const std::u16string expected = owned.Memo().MemoTextLF();
            ASSERT_NE(expected, text);
            // Every line joined is the lines with a space between them, as a plain model has it.
            if (join.name == std::string("every line")) {
                ASSERT_EQ(Narrow(expected), Narrow(spaced));
            }
            join.run(memo);
            EXPECT_EQ(Narrow(memo.MemoTextLF()), Narrow(expected));
            EXPECT_EQ(where(memo), where(owned.Memo()));
            EXPECT_EQ(loaded.Check(), "");
            EXPECT_EQ(memo.GetInternalUndoList()->Count(), 1);
            const std::vector<int> after = where(memo);
            for (int round = 0; round < 2; ++round) {
                memo.Undo();
                owned.Memo().Undo();
                ASSERT_EQ(Narrow(memo.MemoTextLF()), Narrow(text)) << "undo " << round;
                EXPECT_EQ(where(memo), where(owned.Memo())) << "undo " << round;
                EXPECT_EQ(loaded.Check(), "");
                EXPECT_EQ(memo.Modified(), modified);
                // The held lines go back where they lay: a joined row of one byte a char is one
                // again.
                for (int row = selY0; wrap == Wrap::None && row <= selY1; ++row)
                    ASSERT_EQ(rows.BorrowsChars(row) && !rows.SharesChars(row),
                              narrow[static_cast<std::size_t>(row)] &&
                                  !lines[static_cast<std::size_t>(row)].empty())
                        << "row " << row << ", undo " << round;
                memo.Redo();
                ASSERT_EQ(Narrow(memo.MemoTextLF()), Narrow(expected)) << "redo " << round;
                EXPECT_EQ(where(memo), after) << "redo " << round;
                EXPECT_EQ(loaded.Check(), "");
            }
        }
    }
}

TEST_F(SplitJoinCommands, GuardedStatesChangeNothing)
{
    // An open sync-edit block would edit places that moved.
    for (const auto& set : std::vector<std::function<void(bool)>>{[&](bool v) { memo->SetReadOnly(v); },
                                                                  [&](bool v) { memo->SetTextDiffMode(v); },
                                                                  [&](bool v) { memo->SetSyncEdit(v); }}) {
        Load(u"[aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn aaaa\nb|]");
        set(true);
        memo->acnJoinLines(false);
        memo->acnSplitLines();
        memo->UnwrapLines();
        memo->WrapLinesAt(TQXMemo::kWrapAtColumn, u"10", false);
        set(false);
        EXPECT_EQ(Records(), 0);
        EXPECT_EQ(memo->Lines()->Count(), 2);
    }
}

} // namespace
