// Typing, deleting, moving and selecting in the hex view of a real editor.
#include "HexViewFixture.h"

#include "editor/EditorClipboard.h"
#include "editor/EditorMessages.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

#include <cstdint>
#include <string>

namespace {

// Drives the hex view with an editor behind it and checks both sides: the view's caret, digit
// position and selection, and the editor's lines, which hold the document. Addresses and
// selections count units, while HexCurX counts characters across the hex area, so a one-byte cell
// spans three and the cell of a text document's 16-bit unit spans five. Bytes makes a binary
// document whose units count up from 0, and Open takes rows of text.
class HexViewEditTest : public HexViewMemoTest {
protected:
    void Type(TQXHexView& v, const std::u16string& keys)
    {
        // HexKeyPress takes its key by reference and zeroes it once consumed, so each key is
        // passed as a copy.
        for (char16_t k : keys)
            v.HexKeyPress(k);
    }
};

TEST_F(HexViewEditTest, ADigitAtACellStartInsertsAUnitInTextDocuments)
{
    TQXHexView& v = Open({u"AB"}, false);
    // An uppercase digit is consumed, yet inserts nothing.
    char16_t upper = u'A';
    v.HexKeyPress(upper);
    EXPECT_EQ(upper, 0);
    EXPECT_EQ(Row(0), u"AB");
    Type(v, u"4");
    // The 4 fills the top digit of a new space, 0x0020, giving 0x4020. The literal is split
    // because A and B would otherwise be read as more digits of the escape.
    EXPECT_EQ(Row(0), u"\x4020"
                      u"AB");
    EXPECT_EQ(v.CaretColumn(), 0);
    EXPECT_EQ(v.HexCurX(), 1);
    EXPECT_EQ(memo->Lines()->TotalHexCount(), 3);
    Type(v, u"041");
    EXPECT_EQ(Row(0), u"\x4041"
                      u"AB");
    // The fourth digit completes the unit, so the caret moves on to the next cell, past four
    // digits and a gap.
    EXPECT_EQ(v.CaretColumn(), 1);
    EXPECT_EQ(v.HexCurX(), 5);
}

TEST_F(HexViewEditTest, OverwritingADigitBelowSpaceIsRefused)
{
    TQXHexView& v = Open({u"AB"}, false);
    memo->SetOverwrite(true);
    Type(v, u"00");
    ASSERT_EQ(v.HexCurX(), 2);
    // A is 0x0041, so a 0 as its third digit would leave 0x0001, a control character. The key is
    // consumed without effect and the caret stays, so the 5 lands on the same digit and makes
    // 0x0051, Q.
    char16_t zero = u'0';
    v.HexKeyPress(zero);
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(Row(0), u"AB");
    Type(v, u"5");
    EXPECT_EQ(Row(0), u"QB");
}

TEST_F(HexViewEditTest, TwoDigitsOnAPairsFirstByteGoToItsSecondByte)
{
    memo->SetHexBytesPerColumn(2);
    TQXHexView& v = Bytes(4);
    memo->SetOverwrite(true);
    Type(v, u"ab");
    // Both bytes of a pair share one cell with no gap between them, so the second byte starts at
    // character 2. The next pair starts at 5, after four digits and the gap.
    EXPECT_EQ(v.CaretColumn(), 1);
    EXPECT_EQ(v.HexCurX(), 2);
    Type(v, u"cd");
    EXPECT_EQ(v.CaretColumn(), 2);
    EXPECT_EQ(v.HexCurX(), 5);
    EXPECT_EQ(Row(0).substr(0, 2), u"\xAB\xCD");
}

TEST_F(HexViewEditTest, BackspaceDeletesTheUnitBeforeTheCell)
{
    TQXHexView& v = Open({u"AB"}, false);
    v.HexGotoAddress(1);
    // The insert leaves the caret on the second digit of unit 1. Backspace still takes the whole
    // unit before that cell, the A, and not the digit just typed.
    Type(v, u"4");
    ASSERT_EQ(Row(0), u"A\x4020"
                      u"B");
    v.BackspaceAtCursor();
    EXPECT_EQ(Row(0), u"\x4020"
                      u"B");
    EXPECT_EQ(v.CaretAddress(), 0);
    // Nothing lies before the first unit.
    v.BackspaceAtCursor();
    EXPECT_EQ(Row(0), u"\x4020"
                      u"B");
}

TEST_F(HexViewEditTest, DeleteAfterTheEndChangesNothing)
{
    TQXHexView& v = Bytes(3);
    // Equal ends select nothing and only place the caret, here behind the last unit, where there
    // is no value to read.
    v.SelectUnits(3, 3);
    EXPECT_EQ(v.CharValueAtCursor(), -1);
    v.DeleteAtCursor();
    EXPECT_EQ(Row(0).size(), 3u);
    EXPECT_EQ(memo->Lines()->TotalHexCount(), 3);
    v.SelectUnits(1, 1);
    v.DeleteAtCursor();
    // The length is given because the first unit is zero and would end the literal at once.
    EXPECT_EQ(Row(0), std::u16string(u"\x00\x02", 2));
    EXPECT_EQ(memo->Lines()->TotalHexCount(), 2);
}

TEST_F(HexViewEditTest, DeletingALineBreakJoinsTheRows)
{
    TQXHexView& v = Open({u"ab", u"c"}, false);
    // A line break counts as one unit, so behind a and b it is unit 2.
    v.SelectUnits(2, 2);
    EXPECT_EQ(v.CharValueAtCursor(), 12);
    v.DeleteAtCursor();
    EXPECT_EQ(Row(0), u"abc");
}

TEST_F(HexViewEditTest, EndOnPartialAndFullRows)
{
    TQXHexView& v = Bytes(5);
    v.MoveToEndOfLine(false);
    // A partial row lets the caret stand behind its last byte.
    EXPECT_EQ(v.CaretColumn(), 5);
    v.MoveToBeginOfLine(false);
    v.MoveToEndOfLine(true);
    EXPECT_EQ(v.SelectionEndColumn(), 6);

    TQXHexView& full = Bytes(32);
    full.MoveToBeginOfLine(false);
    full.MoveToEndOfLine(false);
    // A full row has 16 cells, and the caret stops on the last one, column 15.
    EXPECT_EQ(full.CaretColumn(), 15);
}

TEST_F(HexViewEditTest, SelectionsMadeEitherWayTakeTheSameUnits)
{
    TQXHexView& v = Bytes(40);
    v.SelectUnits(3, 20);
    const auto forward = v.CopySource();
    v.SetMemoSelection();
    const std::u16string memoForward = memo->Selection();
    // The same range with anchor and caret exchanged. The end is exclusive, so 3 to 20 gives 17
    // units, and the copy starts at the lower address either way.
    v.SelectUnits(20, 3);
    const auto backward = v.CopySource();
    v.SetMemoSelection();
    EXPECT_EQ(memo->Selection(), memoForward);
    EXPECT_EQ(backward.units, forward.units);
    EXPECT_EQ(backward.firstOffset, 3);
    EXPECT_EQ(forward.units.size(), 17u);
    EXPECT_EQ(forward.units[0], 3);
}

TEST_F(HexViewEditTest, EveryByteValueReachesTheCopy)
{
    TQXHexView& v = Bytes(256);
    v.SelectUnits(0, 256);
    const auto s = v.CopySource();
    ASSERT_EQ(s.units.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(s.units[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(s.chars.size(), 256u);
}

TEST_F(HexViewEditTest, TypingIsUndone)
{
    TQXHexView& v = Bytes(2);
    Type(v, u"7");
    ASSERT_EQ(Row(0).size(), 3u);
    memo->Undo();
    EXPECT_EQ(Row(0), std::u16string(u"\x00\x01", 2));
}

TEST_F(HexViewEditTest, ReadOnlyRefusesEveryEdit)
{
    TQXHexView& v = Bytes(2);
    // Typing is tried in insert and in overwrite mode, since one would add a byte and the other
    // change one.
    memo->SetReadOnly(true);
    Type(v, u"7");
    memo->SetOverwrite(true);
    Type(v, u"7");
    v.DeleteAtCursor();
    EXPECT_EQ(Row(0), std::u16string(u"\x00\x01", 2));
}

TEST_F(HexViewEditTest, TheTextOfAFullRowForPrinting)
{
    TQXHexView& v = Bytes(32);
    EXPECT_EQ(v.GetTextFromLine(0).size(), 75u);
}

TEST_F(HexViewEditTest, HexEditMarkersSwitchTheViewOnUndoAndRedo)
{
    SetRows({u"abc"});
    memo->SetModified(false);
    std::vector<bool> calls;
    memo->Events().OnHexEditChange = [&](TObject*, bool begin) { calls.push_back(begin); };
    // A document with nothing to undo gets no marker.
    memo->HexViewObject().HexEditBegin();
    memo->Undo();
    EXPECT_TRUE(calls.empty());

    // The typed x gives the undo list a step, so a marker is now kept. Undoing the marker reports
    // true and redoing it reports false.
    memo->InsertChar(u'x');
    memo->HexViewObject().HexEditBegin();
    memo->Undo();
    EXPECT_EQ(calls, std::vector<bool>{true});
    memo->Redo();
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));

    // A saved document keeps its steps behind a marker too, and stays saved.
    memo->Saved(true);
    ASSERT_FALSE(memo->Modified());
    memo->HexViewObject().HexEditEnd();
    EXPECT_FALSE(memo->Modified());
    memo->Undo();
    EXPECT_EQ(calls, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(memo->CanUndo()) << "the steps before stay undoable";
}

// A binary is patched in place: Insert switches the hex view to overwrite, the caret becomes a
// cell wide, and typed digits replace bytes without adding any.
TEST_F(HexViewEditTest, InsertSwitchesToOverwriteWhichPatchesBytesInPlace)
{
    TQXHexView& v = Bytes(256, true);
    memo->Options().FProcessShortcuts = true;
    host->SetFocus();
    const TRect insertCaret = host->GetCaret().Rect();
    std::uint16_t key = VK_INSERT;
    memo->KeyDown(key, 0);
    ASSERT_TRUE(memo->Overwrite());
    EXPECT_GT(host->GetCaret().Rect().Width(), insertCaret.Width());
    EXPECT_EQ(host->GetCaret().Rect().Width(), v.CharWidth());
    Type(v, u"deadbeef");
    // A binary document is a single editor line, however many rows the view cuts it into.
    EXPECT_EQ(Row(0).size(), 256u);
    EXPECT_EQ(memo->Lines()->TotalHexCount(), 256);
    EXPECT_EQ(Row(0).substr(0, 5), std::u16string(u"\xDE\xAD\xBE\xEF\x04"));
    // Eight digits make four bytes, so the caret is on unit 4, which still holds its 0x04.
    EXPECT_EQ(v.CaretAddress(), 4);
    // Shift+Insert and Ctrl+Insert are the clipboard's.
    for (std::uint16_t shift : {std::uint16_t(ssShift), std::uint16_t(ssCtrl)}) {
        // KeyDown takes the key by reference and may change it, so it is set again before each
        // press.
        key = VK_INSERT;
        memo->KeyDown(key, shift);
        EXPECT_TRUE(memo->Overwrite());
    }
    key = VK_INSERT;
    memo->KeyDown(key, 0);
    EXPECT_FALSE(memo->Overwrite());
    Type(v, u"7");
    EXPECT_EQ(Row(0).size(), 257u);
}

// Keeps copies in memory. SetRichText stores the plain text as well, so text holds the latest copy
// of either sort, while rtf stays empty until a rich one is made.
class TextClipboard : public zelvo::EditorClipboard {
public:
    void SetText(const std::u16string& Text) override { text = Text; }
    std::u16string GetText() override { return text; }
    void SetRichText(const std::string& Rtf, const std::u16string& Text) override
    {
        rtf = Rtf;
        SetText(Text);
    }
    std::u16string text;
    std::string rtf;
};

TEST_F(HexViewEditTest, CopiesOfTheSelectionReachTheClipboard)
{
    TextClipboard clipboard;
    memo->SetClipboard(&clipboard);
    TQXHexView& v = Bytes(20);
    // Selected backwards, units 1 to 16 are 16 bytes. In the HTML copy the unselected unit 0
    // leaves three blanks, which keeps the later cells in their columns.
    v.SelectUnits(17, 1);
    ASSERT_TRUE(v.CopyAsToClipboard(TQXHexView::CopyKind::C));
    EXPECT_NE(clipboard.text.find(u"unsigned char rawData[16] = {\r\n\t0x01, 0x02,"), std::u16string::npos);
    ASSERT_TRUE(v.CopyAsToClipboard(TQXHexView::CopyKind::Html));
    EXPECT_NE(clipboard.text.find(u"00000000: </span><span class=\"hex\">&nbsp;&nbsp;&nbsp;01 02"),
              std::u16string::npos);
    EXPECT_TRUE(clipboard.rtf.empty()) << "only the RTF copy writes rich text";
    ASSERT_TRUE(v.CopyAsToClipboard(TQXHexView::CopyKind::Rtf));
    EXPECT_EQ(clipboard.text.substr(0, 4), u"8bit");
    EXPECT_EQ(clipboard.rtf.substr(0, 5), "{\\rtf");
    // The clipboard is local to this test and the editor belongs to the fixture, which outlives
    // it, so the pointer is taken back first.
    memo->SetClipboard(nullptr);
}

} // namespace

namespace {

// Rows or cells cut at another width keep the caret, its digit and the anchor on their units.
TEST_F(HexViewEditTest, ANewRowOrCellWidthKeepsTheCaretAndTheAnchorOnTheirUnits)
{
    TQXHexView& v = Bytes(40);
    v.HexGotoAddress(10, false);
    v.HexGotoAddress(26, true);
    memo->SetHexBytesPerRow(24);
    EXPECT_EQ(v.CaretAddress(), 26);
    // With 24 units to a row, unit 26 is column 2 of row 1, and two cells of three characters put
    // the caret at 6.
    EXPECT_EQ(v.CaretRow(), 1);
    EXPECT_EQ(v.CaretColumn(), 2);
    EXPECT_EQ(v.HexCurX(), 6);
    EXPECT_EQ(v.SelectionAnchorUnit(), 10);
    EXPECT_EQ(v.GetSelectionLength(), 16);

    v.HexGotoAddress(18, false);
    memo->SetOverwrite(true);
    char16_t digit = u'a';
    v.HexKeyPress(digit);
    // One digit typed in overwrite mode leaves the caret inside the cell, which shows whether the
    // digit position survives the new row width.
    ASSERT_EQ(v.HexCurX(), 18 * 3 + 1);
    memo->SetHexBytesPerRow(32);
    EXPECT_EQ(v.CaretAddress(), 18);
    EXPECT_EQ(v.CaretRow(), 0);
    EXPECT_EQ(v.HexCurX(), 18 * 3 + 1);
    memo->SetHexBytesPerColumn(2);
    EXPECT_EQ(v.CaretAddress(), 18);
    // Unit 18 is the first byte of pair 9, and nine cells of five characters lie before it. The
    // caret is then at the start of that cell.
    EXPECT_EQ(v.HexCurX(), 9 * 5);
}

} // namespace
