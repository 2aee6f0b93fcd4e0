// Soft word wrap on a control measured in fixed cells (8 x 16 pixels): how lines are cut into
// rows by columns and by pixels, the fixed widths of binary mode and forced wrap, the
// continuation indent, caret and selection through wrapping and unwrapping, offsets across
// soft breaks, real breaks at the margin, re-wraps after edits and resizes, and the repaint of
// the rows an edit moves.
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "platform/RecordingSurface.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lengths = std::vector<int>;

class WrapTest : public ::testing::Test {
protected:
    WrapTest()
    {
        const std::string folder = dir.Path().string();
        TQXCustomMemo::SetDataFolder(std::u16string(folder.begin(), folder.end()));
        memo = std::make_unique<TQXMemo>(host);
        memo->FontChanged();
        memo->SetHasLoaded(true);
        // No bars: a bar that comes and goes with the rows would change the width.
        memo->SetScrollBars(ssNone);
        SetVisibleColumns(20);
    }

    // The window made exactly wide enough for n visible columns.
    void SetVisibleColumns(int n)
    {
        memo->CalcSetGutterWidth(); // as every whole wrap does first
        for (int width = 64; width < 4000; width += 1) {
            host.SetBoundsRect({0, 0, width, 400});
            if (memo->VisiblePosCount() == n)
                return;
        }
        FAIL() << "no width gives " << n << " columns";
    }

    void SetLines(std::initializer_list<std::u16string> lines)
    {
        memo->SetLetRefresh(false);
        memo->Lines()->Clear();
        for (const std::u16string& line : lines)
            memo->Lines()->Add(line);
        memo->SetLetRefresh(true);
    }

    Lengths RowLengths() const
    {
        Lengths lengths;
        for (int r = 0; r < memo->Lines()->Count(); ++r)
            lengths.push_back(memo->Lines()->GetLineLength(r));
        return lengths;
    }
    std::vector<std::u16string> Rows() const
    {
        std::vector<std::u16string> rows;
        for (int r = 0; r < memo->Lines()->Count(); ++r)
            rows.push_back(memo->Lines()->Get(r));
        return rows;
    }
    // The lines, continuation rows joined to their line.
    std::vector<std::u16string> Lines() const
    {
        std::vector<std::u16string> lines;
        for (int r = 0; r < memo->Lines()->Count(); ++r) {
            if (r == 0 || !memo->Lines()->GetWrapped(r))
                lines.emplace_back();
            lines.back() += memo->Lines()->Get(r);
        }
        return lines;
    }
    std::pair<int, int> Caret() const { return {memo->CaretState().FCurX, memo->CaretState().FCurY}; }

    zelvo::test::TempDir dir;
    zelvo::HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;
};

const std::u16string kFox = u"the quick brown fox jumps over the lazy dog";

// --- cutting lines into rows ----------------------------------------------------------------

TEST_F(WrapTest, ColumnWrapEndsEachRowOnABreakCharacterWithinTheWindow)
{
    SetLines({kFox, u"short", std::u16string(45, u'w')});
    memo->SetWordWrap(true);
    // 20 columns: a row takes its first character and 19 more, then moves back to a break.
    // A word longer than the row: the search for a break stops above position 9 and cuts there.
    const std::u16string w8(8, u'w');
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"the quick brown fox ", u"jumps over the lazy ", u"dog",
                                                   u"short", w8, w8, w8, w8, std::u16string(13, u'w')}));
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{kFox, u"short", std::u16string(45, u'w')}));
    for (int r : {1, 2, 5, 6, 7, 8})
        EXPECT_TRUE(memo->Lines()->GetWrapped(r)) << r;
    for (int r : {0, 3, 4})
        EXPECT_FALSE(memo->Lines()->GetWrapped(r)) << r;
}

TEST_F(WrapTest, AWindowUnderSixteenColumnsIsOnlyRepainted)
{
    SetVisibleColumns(15);
    SetLines({kFox});
    host.ClearInvalidated();
    memo->SetWordWrap(true);
    EXPECT_TRUE(memo->WordWrap());
    EXPECT_EQ(RowLengths(), (Lengths{43}));
    EXPECT_FALSE(host.Invalidated().empty());

    // Wide enough again: the resize wraps.
    SetVisibleColumns(20);
    memo->ResizeEditor();
    EXPECT_EQ(RowLengths(), (Lengths{20, 20, 3}));
}

TEST_F(WrapTest, BinaryModeCutsEightyCharacterRowsWithoutLookingForBreaks)
{
    std::u16string line;
    for (int i = 0; i < 200; ++i)
        line += i % 7 == 3 ? u' ' : static_cast<char16_t>(u'a' + i % 26);
    SetLines({line});
    memo->SetBinaryMode(true);
    EXPECT_TRUE(memo->WordWrap());
    EXPECT_EQ(RowLengths(), (Lengths{80, 80, 40}));
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{line}));
}

TEST_F(WrapTest, ALineLongerThanTheForcedWidthIsCutThereWithoutWordWrap)
{
    // Pasted as one line: the forced width cuts it, whatever the window.
    SetLines({u""});
    memo->InsertSelection(std::u16string(5000, u'x'));
    EXPECT_FALSE(memo->WordWrap());
    EXPECT_TRUE(memo->ForceWrap());
    EXPECT_EQ(RowLengths(), (Lengths{4096, 904}));

    // Word wrap on: the window's width instead (a word longer than a row is cut above
    // position 9); off: the forced width again.
    memo->SetWordWrap(true);
    EXPECT_GT(RowLengths().size(), 250u);
    for (int length : RowLengths())
        EXPECT_LE(length, 20);
    memo->SetWordWrap(false);
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{std::u16string(5000, u'x')}));
}

// Hard wrap makes rows lines only while word wrap is on. Left set with word wrap off, the
// rows a forced width cuts are still parts of their lines: the positions an undo record
// keeps in lines took them for lines, and a column paste undone there took out the chars of
// other lines.
TEST_F(WrapTest, ForcedRowsStayPartsOfTheirLinesWithTheHardWrapSettingLeftOn)
{
    SetLines({u"", u"next"});
    memo->InsertSelection(std::u16string(5000, u'x'));
    memo->SetRightMargin(40);
    memo->SetWrapAtRightMargin(true);
    memo->SetHardWrapAtRightMargin(true);
    ASSERT_TRUE(memo->HardWrapAtRightMargin());
    ASSERT_FALSE(memo->WordWrap());
    ASSERT_EQ(RowLengths(), (Lengths{4096, 904, 4}));
    int column = 4100, line = 0;
    memo->GetWrappedPos(column, line);
    EXPECT_EQ(std::make_pair(column, line), std::make_pair(4, 1));
    column = 2;
    line = 2;
    memo->GetUnwrappedPos(column, line);
    EXPECT_EQ(std::make_pair(column, line), std::make_pair(2, 1));
    EXPECT_EQ(memo->GetUnwrappedLine(2, 0, 0), 1);
    EXPECT_EQ(memo->FindRealLine(1, 0, 0), 2);
}

TEST_F(WrapTest, ContinuationRowsOfAnIndentedLineAreNarrower)
{
    SetVisibleColumns(40);
    std::u16string words;
    for (int i = 0; i < 30; ++i)
        words += u"abcd ";
    const std::u16string indented = std::u16string(10, u' ') + words;
    SetLines({words, indented});
    memo->SetWordWrap(true);
    int maxPlain = 0, maxIndented = 0;
    for (int r = 1; r < memo->Lines()->Count(); ++r) {
        if (!memo->Lines()->GetWrapped(r))
            continue;
        const int first = memo->GetWrapStartLine(r);
        int& widest = first == 0 ? maxPlain : maxIndented;
        widest = std::max(widest, memo->Lines()->GetLineLength(r));
    }
    EXPECT_EQ(maxPlain, 40);
    // Ten columns of indent give up four columns, and the break is looked for four earlier.
    EXPECT_LE(maxIndented, 32);
    EXPECT_GE(maxIndented, 28);
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{words, indented}));
}

TEST_F(WrapTest, PixelWrapFitsRowsInTheWidthAndIndentsByAtMostFourCells)
{
    memo->SetWrapAtComplexBreakpoints(true); // measures in pixels
    SetVisibleColumns(40);
    std::u16string words;
    for (int i = 0; i < 30; ++i)
        words += u"abcd ";
    const std::u16string indented = std::u16string(10, u' ') + words;
    SetLines({words, indented});
    memo->SetWordWrap(true);
    // 39 cells for a row; continuation rows of the indented line lose 4 cells.
    for (int r = 0; r < memo->Lines()->Count(); ++r) {
        const bool ofIndented = memo->GetWrapStartLine(r) > 0;
        const int cells = memo->Lines()->GetLineLength(r);
        EXPECT_LE(cells, ofIndented && memo->Lines()->GetWrapped(r) ? 35 : 39) << r;
    }
    EXPECT_EQ(memo->Lines()->GetLineLength(1), 35) << "a row ends on its last space that fits";
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{words, indented}));
}

TEST_F(WrapTest, WrappingAtTheMarginTakesEightyWhenTheMarginIsTooNarrow)
{
    SetVisibleColumns(200);
    memo->SetWrapAtRightMargin(true);
    memo->SetRightMargin(10);
    std::u16string words;
    for (int i = 0; i < 40; ++i)
        words += u"abcd ";
    SetLines({words});
    memo->SetWordWrap(true);
    EXPECT_EQ(memo->TextHostState().FRightMargin, 80);
    EXPECT_EQ(RowLengths(), (Lengths{80, 80, 40}));
}

TEST_F(WrapTest, WrapAtColumnAndAtTheMarginExcludeEachOther)
{
    memo->SetWrapAtColumn(true);
    memo->SetWrapAtRightMargin(true);
    EXPECT_FALSE(memo->TextHostState().FWrapAtColumn);
    memo->SetWrapAtColumn(true);
    EXPECT_FALSE(memo->TextHostState().FWrapAtRightMargin);
    // Hard wrap needs one of them, and no binary mode.
    memo->SetHardWrapAtRightMargin(true);
    EXPECT_TRUE(memo->HardWrapAtRightMargin());
    memo->SetWrapAtColumn(false);
    memo->SetHardWrapAtRightMargin(true);
    EXPECT_FALSE(memo->HardWrapAtRightMargin());
}

// --- positions -----------------------------------------------------------------------------

TEST_F(WrapTest, OffsetsCountLineBreaksAsTwoAndSoftBreaksAsNothing)
{
    SetLines({kFox, u"next"});
    memo->SetWordWrap(true);
    ASSERT_EQ(RowLengths(), (Lengths{20, 20, 3, 4}));
    struct Case {
        int offset, row, column;
        const char* why;
    };
    const std::vector<Case> cases = {
        {19, 0, 19, "inside the first row"},
        {20, 1, 0, "on a soft break: the start of the next row"},
        {40, 2, 0, "on the second soft break"},
        {43, 2, 3, "the end of the line"},
        {44, 2, 3, "inside the line break: the end of the line"},
        {45, 3, 0, "after the line break"},
        {100, 3, 4, "past the text: its end"},
    };
    for (const Case& c : cases) {
        int row = -1, column = -1;
        memo->LinePosFromOffset(c.offset, 0, row, column);
        EXPECT_EQ(std::make_pair(column, row), std::make_pair(c.column, c.row)) << c.why;
    }
    int offset = 0;
    memo->TextOffset(2, 3, offset, 0);
    EXPECT_EQ(offset, 47);
    memo->TextOffset(3, 2, offset, 1);
    EXPECT_EQ(offset, 23) << "counted from the second row";
}

TEST_F(WrapTest, GotoLineCarriesTheColumnAcrossSoftBreaks)
{
    SetLines({kFox, u"next"});
    memo->SetWordWrap(true);
    ASSERT_EQ(RowLengths(), (Lengths{20, 20, 3, 4}));
    struct Case {
        int line, column;
        std::pair<int, int> caret; // column, row
        const char* why;
    };
    const std::vector<Case> cases = {
        {1, 5, {5, 0}, "inside the first row"},
        {1, 25, {5, 1}, "on the first continuation row"},
        {1, 41, {1, 2}, "on the last continuation row"},
        {1, 99, {3, 2}, "past the line: its end"},
        {2, 2, {2, 3}, "line 2 starts below the continuation rows"},
        {7, 0, {0, 3}, "past the last line: the last line"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(memo->acnGotoLine(c.line, c.column, false)) << c.why;
        EXPECT_EQ(Caret(), c.caret) << c.why;
    }
}

TEST_F(WrapTest, RowsAndLinesMapBothWays)
{
    SetLines({kFox, u"next", kFox});
    memo->SetWordWrap(true);
    ASSERT_EQ(RowLengths(), (Lengths{20, 20, 3, 4, 20, 20, 3}));
    EXPECT_EQ(memo->GetWrapStartLine(6), 4);
    EXPECT_EQ(memo->GetWrapStartLine(3), 3);
    EXPECT_EQ(memo->GetUnwrappedLine(6, 0, 0), 2);
    EXPECT_EQ(memo->GetUnwrappedLine(6, 1, 3), 2) << "from an anchor";
    EXPECT_EQ(memo->FindRealLine(2, 0, 0), 4);
    EXPECT_EQ(memo->FindRealLine(1, 0, 0), 3);
    int column = 25, line = 2;
    memo->GetWrappedPos(column, line);
    EXPECT_EQ(std::make_pair(column, line), std::make_pair(5, 5));
    column = 20, line = 0;
    memo->GetWrappedPos(column, line);
    EXPECT_EQ(std::make_pair(column, line), std::make_pair(20, 0)) << "a column at a row's end stays on it";
    int c1 = 22, c2 = 30;
    line = 0;
    memo->GetWrappedPos(c1, c2, line);
    EXPECT_EQ(std::vector<int>({c1, c2, line}), std::vector<int>({2, 10, 1}));
    column = 2, line = 5;
    memo->GetUnwrappedPos(column, line);
    EXPECT_EQ(std::make_pair(column, line), std::make_pair(22, 2));
    memo->SetWrapped(5, false);
    EXPECT_FALSE(memo->GetWrapped(5));
    memo->SetWrapped(99, true); // outside the rows: nothing
    EXPECT_FALSE(memo->GetWrapped(99));
}

TEST_F(WrapTest, TheCaretAndSelectionKeepTheirCharactersThroughWrapAndUnwrap)
{
    SetLines({kFox, u"next"});
    // The caret on a soft break to come lands at the start of the next row.
    memo->PlaceCaretAndSelection(20, 0, 16, 0, 36, 0);
    memo->SetWordWrap(true);
    EXPECT_EQ(Caret(), std::make_pair(0, 1));
    EXPECT_EQ(memo->Selection(), kFox.substr(16, 20));

    // On the third row of its line: the same character of the joined line.
    memo->PlaceCaretAndSelection(2, 2, 2, 2, 2, 2);
    memo->SetWordWrap(false);
    EXPECT_EQ(RowLengths(), (Lengths{43, 4}));
    EXPECT_EQ(Caret(), std::make_pair(42, 0));

    memo->SetWordWrap(true);
    memo->PlaceCaretAndSelection(3, 3, 5, 1, 3, 3); // on the line after the wrapped one
    memo->SetWordWrap(false);
    EXPECT_EQ(Caret(), std::make_pair(3, 1));
    EXPECT_EQ(memo->Selection(), kFox.substr(25) + u"\r\nnex");
}

// --- edits -----------------------------------------------------------------------------------

TEST_F(WrapTest, TypingReWrapsOnlyTheEditedLine)
{
    SetLines({kFox, kFox});
    memo->SetWordWrap(true);
    ASSERT_EQ(RowLengths(), (Lengths{20, 20, 3, 20, 20, 3}));
    memo->Lines()->GetLineAttribute(4)->Bookmark = 3;
    memo->SetTextCursor(0, 1, true);
    memo->InsertChar(u'X');
    EXPECT_EQ(Rows()[0], u"the quick brown fox ");
    EXPECT_EQ(Rows()[1], u"Xjumps over the ");
    EXPECT_EQ(RowLengths(), (Lengths{20, 16, 8, 20, 20, 3}));
    EXPECT_EQ(memo->Lines()->GetLineAttribute(4)->Bookmark, 3) << "the other line's rows are untouched";
    EXPECT_EQ(Caret(), std::make_pair(1, 1));

    memo->Undo();
    EXPECT_EQ(RowLengths(), (Lengths{20, 20, 3, 20, 20, 3}));
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{kFox, kFox}));
}

// A column narrower than the narrowest row wraps at the narrowest row however the line is laid
// out: a text the buffer cuts into rows as it takes it (a redo of a replace in every line puts
// the whole text so) was cut at the column itself, two chars a row, where the view cuts 13.
TEST_F(WrapTest, AColumnUnderTheNarrowestRowWrapsThereInEveryLayout)
{
    memo->SetWrapAtColumn(true);
    memo->SetWrapAtColumnValue(2);
    SetLines({u"start", kFox, u"end"});
    memo->SetWordWrap(true);                     // the view lays every line out
    const Lengths wrapped{5, 10, 10, 11, 12, 3}; // each row ends after a break char
    EXPECT_EQ(RowLengths(), wrapped);
    memo->Lines()->SetText(u"start\r\n" + kFox + u"\r\nend");
    EXPECT_EQ(RowLengths(), wrapped);
}

TEST_F(WrapTest, HardWrapPutsABreakAndTheIndentAtTheColumnAndUndoesInOneStep)
{
    memo->SetWrapAtColumn(true);
    memo->SetWrapAtColumnValue(20);
    memo->SetHardWrapAtRightMargin(true);
    memo->SetWordWrap(true); // before the text: switching on would break it at once
    SetLines({u"    alpha beta gamma delta"});
    memo->SetTextCursor(26, 0, true);
    memo->InsertChar(u'x');
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"    alpha beta ", u"    gamma deltax"}));
    EXPECT_EQ(Caret(), std::make_pair(16, 1)) << "after the typed character";
    memo->Undo();
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"    alpha beta gamma deltax"}));
    memo->Undo();
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"    alpha beta gamma delta"}));
}

TEST_F(WrapTest, HardWrapTakesAtMostEightCharactersOfIndent)
{
    memo->SetWrapAtColumn(true);
    memo->SetWrapAtColumnValue(30);
    memo->SetHardWrapAtRightMargin(true);
    const std::u16string indent(12, u' ');
    memo->SetWordWrap(true);
    SetLines({indent + u"alpha beta gamma delta epsilon"});
    memo->SetTextCursor(42, 0, true);
    memo->InsertChar(u'z');
    ASSERT_EQ(memo->Lines()->Count(), 2);
    EXPECT_EQ(Rows()[1], std::u16string(8, u' ') + u"delta epsilonz");
}

// Switching word wrap on with hard wrap at the margin breaks every long line for real, where
// its rows would end, as one undo step; lines that all fit are left alone, unmodified.
TEST_F(WrapTest, SwitchingWrapOnWithHardWrapBreaksTheLinesWhereTheirRowsWouldEnd)
{
    const std::u16string indent = u"    ";
    const std::vector<std::u16string> text{kFox, u"short", indent + u"alpha beta gamma delta epsilon", u"",
                                           std::u16string(45, u'w')};
    for (const bool indented : {true, false}) {
        SCOPED_TRACE(indented ? "indenting wrapped lines" : "not indenting");
        memo->SetIndentWrappedLines(indented);
        memo->SetRightMargin(20);
        memo->SetWrapAtRightMargin(true);
        memo->SetHardWrapAtRightMargin(false);
        SetLines({text[0], text[1], text[2], text[3], text[4]});
        memo->GetInternalUndoList()->Clear();
        memo->SetModified(false);
        // The rows soft wrap gives, continuation rows after their line's white space.
        memo->SetWordWrap(true);
        std::vector<std::u16string> expected;
        for (int r = 0, line = -1; r < memo->Lines()->Count(); ++r) {
            const bool continuation = memo->Lines()->GetWrapped(r);
            line += continuation ? 0 : 1;
            const bool ofTheIndentedLine = line == 2;
            expected.push_back((continuation && indented && ofTheIndentedLine ? indent : u"") +
                               memo->Lines()->Get(r));
        }
        ASSERT_GT(expected.size(), text.size()) << "the soft rows break some lines";
        memo->SetWordWrap(false);
        ASSERT_EQ(Rows(), text);
        ASSERT_FALSE(memo->Modified());

        memo->SetHardWrapAtRightMargin(true);
        memo->SetWordWrap(true);
        EXPECT_EQ(Rows(), expected);
        for (int r = 0; r < memo->Lines()->Count(); ++r)
            EXPECT_FALSE(memo->Lines()->GetWrapped(r)) << "every row a line: " << r;
        EXPECT_EQ(memo->GetInternalUndoList()->Count(), 1);
        EXPECT_TRUE(memo->Modified());
        memo->Undo();
        EXPECT_EQ(Lines(), text);
        EXPECT_FALSE(memo->Modified());
    }

    // Lines that all fit: nothing to break, no record, and the document stays unmodified,
    // also when the whole document is wrapped again (a resize, a sort).
    memo->SetWordWrap(false);
    SetLines({u"short", indent + u"fits in twenty", u""});
    memo->GetInternalUndoList()->Clear();
    memo->SetModified(false);
    memo->SetWordWrap(true);
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"short", indent + u"fits in twenty", u""})) << pass;
        EXPECT_EQ(memo->GetInternalUndoList()->Count(), 0) << pass;
        EXPECT_FALSE(memo->Modified()) << pass;
        memo->WrapAll(true);
    }
}

// A document larger than the pieces a whole-document hard wrap puts in at once: every line
// below the first batch is broken where its own rows end, and one undo and one redo cover all.
TEST_F(WrapTest, HardWrapOfADocumentLargerThanOneBatchBreaksEveryLine)
{
    auto lineText = [](int n) {
        std::u16string line = u"L";
        for (int d = 100000; d > 0; d /= 10)
            line += static_cast<char16_t>(u'0' + n / d % 10);
        for (int w = 0; w < 18; ++w)
            line += u" abcd";
        return line;
    };
    memo->SetIndentWrappedLines(false);
    memo->SetRightMargin(80);
    memo->SetWrapAtRightMargin(true);
    // Where soft wrap cuts one such line: every line has its spaces at the same places.
    SetLines({lineText(0)});
    memo->SetWordWrap(true);
    ASSERT_EQ(memo->Lines()->Count(), 2);
    const std::size_t cut = static_cast<std::size_t>(memo->Lines()->GetLineLength(0));
    memo->SetWordWrap(false);

    constexpr int kLines = 200000; // 19 million chars
    std::vector<std::u16string> text, expected;
    memo->SetLetRefresh(false);
    memo->Lines()->Clear();
    for (int n = 0; n < kLines; ++n) {
        text.push_back(lineText(n));
        memo->Lines()->Add(text.back());
        expected.push_back(text.back().substr(0, cut));
        expected.push_back(text.back().substr(cut));
    }
    memo->SetLetRefresh(true);
    memo->GetInternalUndoList()->Clear();
    memo->SetHardWrapAtRightMargin(true);
    memo->SetWordWrap(true);
    EXPECT_TRUE(Rows() == expected) << "rows " << memo->Lines()->Count();
    EXPECT_EQ(memo->GetInternalUndoList()->Count(), 1);
    memo->Undo();
    EXPECT_TRUE(Lines() == text) << "rows " << memo->Lines()->Count();
    memo->Redo();
    EXPECT_TRUE(Rows() == expected) << "rows " << memo->Lines()->Count();
}

// A loaded document's rows share the load's blocks of chars, and the pieces a hard wrap cuts
// from such a line stay in them: the new rows must read what the line held, also beside a
// line changed since the load (its chars its own) and an indented line (its pieces new text),
// through undo, redo and an edit of one piece.
TEST_F(WrapTest, HardWrapOfALoadedDocumentCutsItsLinesIntoTheirOwnChars)
{
    const std::u16string indent = u"  ";
    std::vector<std::u16string> text{kFox, indent + u"alpha beta gamma delta epsilon zeta", kFox + u" again",
                                     u"short", u"edited: " + kFox};
    const std::filesystem::path file = dir.Path() / "loaded.txt";
    {
        std::ofstream out(file, std::ios::binary);
        for (size_t i = 0; i < text.size(); ++i)
            for (char16_t c : (i + 1 == text.size() ? kFox : text[i]) + u"\n")
                out.put(static_cast<char>(c));
    }
    memo->SetIndentWrappedLines(true);
    memo->SetRightMargin(20);
    memo->SetWrapAtRightMargin(true);
    memo->Lines()->LoadFromFile(file.string(), true, nullptr);
    ASSERT_TRUE(memo->Lines()->SharesChars(0)) << "a loaded row borrows the load's chars";
    memo->Lines()->Put(4, text[4]);
    ASSERT_FALSE(memo->Lines()->SharesChars(4));
    ASSERT_EQ(Rows(), (std::vector<std::u16string>{text[0], text[1], text[2], text[3], text[4], u""}));
    text.push_back(u"");
    // The rows soft wrap gives, continuation rows of the indented line after its indent.
    memo->SetWordWrap(true);
    std::vector<std::u16string> expected;
    for (int r = 0, line = -1; r < memo->Lines()->Count(); ++r) {
        const bool continuation = memo->Lines()->GetWrapped(r);
        line += continuation ? 0 : 1;
        expected.push_back((continuation && line == 1 ? indent : u"") + memo->Lines()->Get(r));
    }
    memo->SetWordWrap(false);
    ASSERT_EQ(Rows(), text);
    memo->GetInternalUndoList()->Clear();

    memo->SetHardWrapAtRightMargin(true);
    memo->SetWordWrap(true);
    ASSERT_EQ(Rows(), expected);
    EXPECT_TRUE(memo->Lines()->SharesChars(1)) << "a piece of the first line stays in the load's chars";
    // A piece changed gets chars of its own: the piece after it in the same chars stays.
    const std::u16string second = expected[2];
    memo->Lines()->Put(1, u"X" + expected[1]);
    EXPECT_EQ(memo->Lines()->Get(2), second);
    memo->Lines()->Put(1, expected[1]);
    EXPECT_EQ(Rows(), expected);
    memo->Undo();
    EXPECT_EQ(Lines(), text);
    memo->Redo();
    EXPECT_EQ(Rows(), expected);
    memo->Undo();
    EXPECT_EQ(Lines(), text);
}

// A hard-wrapped line takes its indent as text: its rows are laid out after the whole indent,
// so that no line outgrows the margin unless one word does; so when switching wrap on and
// when typing.
TEST_F(WrapTest, HardWrapWithIndentKeepsEveryLineWithinTheMargin)
{
    const std::u16string fox = u"    the quick brown fox jumps over the lazy dog";
    const std::u16string tabbed = u"\tthe quick brown fox jumps over the lazy dog";
    const std::u16string word = u"  " + std::u16string(30, u'w') + u" end";
    // The lines wider than the margin (TABs to the next multiple of the TAB width) that hold
    // more than one word.
    auto overlong = [&] {
        std::vector<std::u16string> out;
        const int tab = memo->TabSize();
        for (const std::u16string& row : Rows()) {
            int columns = 0;
            for (char16_t c : row)
                columns = c == u'\t' ? (columns / tab + 1) * tab : columns + 1;
            const auto first = row.find_first_not_of(u" \t");
            const auto last = row.find_last_not_of(u" \t");
            const bool oneWord = first == std::u16string::npos ||
                                 row.substr(first, last - first + 1).find(u' ') == std::u16string::npos;
            if (columns > 20 && !oneWord)
                out.push_back(row);
        }
        return out;
    };
    memo->SetIndentWrappedLines(true);
    memo->SetRightMargin(20);
    memo->SetWrapAtRightMargin(true);
    memo->SetHardWrapAtRightMargin(true);
    for (const std::u16string& text : {fox, tabbed}) {
        memo->SetWordWrap(false);
        SetLines({text});
        memo->SetWordWrap(true);
        EXPECT_EQ(overlong(), std::vector<std::u16string>{});
        EXPECT_GT(memo->Lines()->Count(), 2);
        const std::u16string indent = text.substr(0, text.find(u't'));
        std::u16string joined;
        for (int r = 0; r < memo->Lines()->Count(); ++r) {
            const std::u16string row = Rows()[static_cast<std::size_t>(r)];
            if (r > 0) {
                EXPECT_EQ(row.substr(0, std::min(indent.size(), row.size())), indent) << r;
                joined += row.substr(indent.size());
            } else {
                joined += row;
            }
        }
        EXPECT_EQ(joined, text);
        memo->Undo();
        EXPECT_EQ(Lines(), std::vector<std::u16string>{text});
    }
    // Typing at the end breaks the line as switching on does.
    memo->SetWordWrap(false);
    SetLines({u""});
    memo->SetWordWrap(true);
    for (char16_t c : fox)
        memo->InsertChar(c);
    EXPECT_EQ(overlong(), std::vector<std::u16string>{});
    EXPECT_EQ(memo->Lines()->Count(), 3);
    // A word longer than the room after the indent stays whole.
    memo->SetWordWrap(false);
    SetLines({word});
    memo->SetWordWrap(true);
    EXPECT_EQ(overlong(), std::vector<std::u16string>{});
}

TEST_F(WrapTest, ResizingTheWindowWrapsAgainAtTheNewWidth)
{
    SetLines({kFox});
    memo->SetWordWrap(true);
    ASSERT_EQ(RowLengths(), (Lengths{20, 20, 3}));
    SetVisibleColumns(40);
    memo->ResizeEditor();
    EXPECT_EQ(RowLengths(), (Lengths{40, 3}));
    SetVisibleColumns(60);
    memo->ResizeEditor();
    EXPECT_EQ(RowLengths(), (Lengths{43}));
    EXPECT_FALSE(memo->Lines()->GetWrapped(0));
}

TEST_F(WrapTest, APaintAfterTheGutterGrewWrapsToTheNarrowerTextArea)
{
    SetLines({kFox});
    memo->SetWordWrap(true);
    ASSERT_EQ(RowLengths(), (Lengths{20, 20, 3}));
    memo->SetLineNumbers(true); // the gutter takes the room of its numbers at the next paint
    zelvo::RecordingSurface canvas(host.BoundsRect().Width(), 400);
    memo->Paint(canvas);
    ASSERT_LT(memo->VisiblePosCount(), 20);
    EXPECT_EQ(RowLengths(), memo->WrapLayout(kFox));
    EXPECT_EQ(RowLengths(), (Lengths{16, 15, 12}));
}

TEST_F(WrapTest, ForcedCutsOfAnOverLongLineStaySoftWithHardWrapSet)
{
    memo->SetWrapAtColumn(true);
    memo->SetHardWrapAtRightMargin(true);
    ASSERT_TRUE(memo->HardWrapAtRightMargin());
    SetLines({u""});
    memo->InsertSelection(std::u16string(5000, u'x'));
    EXPECT_EQ(RowLengths(), (Lengths{4096, 904}));
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{std::u16string(5000, u'x')}));
}

TEST_F(WrapTest, TheRowsALinkRunsIntoAreFlaggedWhenTheLineIsWrapped)
{
    memo->SetAllowURLClick(true);
    const std::u16string link = u"http://example.org/" + std::u16string(30, u'p');
    SetLines({u"see " + link + u" done", u"http://short.org"});
    memo->SetWordWrap(true);
    ASSERT_GE(memo->Lines()->Count(), 4);
    std::vector<int> flagged, wrapped;
    for (int r = 0; r < memo->Lines()->Count(); ++r) {
        if (memo->Lines()->GetLineAttribute(r)->URL())
            flagged.push_back(r);
        if (memo->Lines()->GetWrapped(r) && memo->Lines()->Get(r - 1).back() != u' ')
            wrapped.push_back(r);
    }
    EXPECT_EQ(flagged, wrapped);
    EXPECT_EQ(memo->GetURLStringAt(0, 1), link);
    // Unwrapped, no row is a continuation and no flag stays.
    memo->SetWordWrap(false);
    for (int r = 0; r < memo->Lines()->Count(); ++r)
        EXPECT_EQ(memo->Lines()->GetLineAttribute(r)->URL(), false) << r;
}

// Rows added or taken out move every row below them, while the edit itself repaints only the
// line it cut anew. With a change handler that does not repaint (the window's), the repaint
// must still reach every row that moved.
TEST_F(WrapTest, EditsThatAddOrRemoveRowsRepaintTheRowsBelowThem)
{
    memo->Events().OnChange = [](TObject*) {};
    auto send = [&](std::uint32_t msg, std::uintptr_t w) {
        TMessage m{msg, w, 0, 0};
        memo->WndProc(m);
    };
    auto press = [&](int vk, char16_t ch = 0) {
        send(WM_KEYDOWN, static_cast<std::uintptr_t>(vk));
        if (ch != 0)
            send(WM_CHAR, ch);
        send(WM_KEYUP, static_cast<std::uintptr_t>(vk));
    };
    struct Case {
        const char* name;
        std::function<void()> edit; // with the caret at the end of the first line
    };
    const Case cases[] = {
        {"Enter", [&] { press(VK_RETURN, u'\r'); }},
        {"Delete joins the wrapped line below", [&] { press(VK_DELETE); }},
        {"the join undone", [&] { press(VK_DELETE), host.ClearInvalidated(), memo->Undo(); }},
        {"the split undone", [&] { press(VK_RETURN, u'\r'), host.ClearInvalidated(), memo->Undo(); }},
    };
    const int H = memo->CellSize().H;
    const int x = host.BoundsRect().Width() / 2;
    for (const Case& c : cases) {
        memo->SetWordWrap(false);
        SetLines({u"one", kFox, u"three", kFox, u"five"});
        memo->SetWordWrap(true);
        ASSERT_EQ(RowLengths(), (Lengths{3, 20, 20, 3, 5, 20, 20, 3, 4}));
        zelvo::RecordingSurface canvas(host.BoundsRect().Width(), 400);
        memo->Paint(canvas);
        memo->SetTextCursor(3, 0, true);
        host.ClearInvalidated();
        c.edit();
        const int rows = std::max(memo->Lines()->Count(), 9);
        for (int r = 1; r < rows; ++r) {
            const TPoint p{x, r * H + H / 2};
            const bool repainted =
                std::any_of(host.Invalidated().begin(), host.Invalidated().end(), [&](const TRect& rect) {
                    return rect.Left <= p.X && p.X < rect.Right && rect.Top <= p.Y && p.Y < rect.Bottom;
                });
            EXPECT_TRUE(repainted) << c.name << ": row " << r;
        }
    }
}

} // namespace
