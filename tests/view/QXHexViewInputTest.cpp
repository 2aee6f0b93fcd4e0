// Keys, mouse, moves and the clipboard of the hex view, reached through the editor as the
// window's host hands them over.
#include "CodePageLocale.h"
#include "HexViewFixture.h"

#include "editor/EditorClipboard.h"
#include "editor/EditorMessages.h"
#include "platform/CodePages.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

#include <string>

namespace {

constexpr int kHexLeft = 10 * kW; // after the address column
constexpr int kBottom = 200;      // the client area's height

// A clipboard that keeps what a copy put on it, bytes and text apart.
class ByteClipboard : public zelvo::EditorClipboard {
public:
    void SetText(const std::u16string& Text) override
    {
        text = Text;
        hasBytes = false;
    }
    std::u16string GetText() override { return text; }
    void SetBytes(const std::string& Bytes, const std::u16string& Text) override
    {
        bytes = Bytes;
        text = Text;
        hasBytes = true;
    }
    bool GetBytes(std::string& Bytes) override
    {
        if (hasBytes)
            Bytes = bytes;
        return hasBytes;
    }
    std::u16string text;
    std::string bytes;
    bool hasBytes = false;
};

class HexViewInputTest : public HexViewMemoTest {
protected:
    HexViewInputTest() : HexViewMemoTest(kBottom) {}
    ~HexViewInputTest() override { memo->SetClipboard(nullptr); }

    TQXHexView& Open(const std::vector<std::u16string>& rows, bool binary)
    {
        return HexViewMemoTest::Open(rows, binary, true);
    }
    TQXHexView& Bytes(int n) { return HexViewMemoTest::Bytes(n, true); }
    void Key(std::uint16_t key, TShiftState shift = 0) { memo->KeyDown(key, shift); }
    void Type(const std::u16string& keys)
    {
        for (char16_t k : keys)
            memo->KeyPress(k);
    }
    static int RowY(int row) { return kTop + row * kH + 4; }
    // X of digit d (0-based) of hex column c, a few pixels into it.
    static int HexX(int column) { return kHexLeft + column * kW + 4; }
};

TEST_F(HexViewInputTest, KeysReachTheViewThroughTheEditor)
{
    TQXHexView& v = Bytes(40);
    Key(VK_RIGHT);
    Key(VK_DOWN);
    EXPECT_EQ(v.CaretAddress(), 17);
    Key(VK_RIGHT, ssShift);
    Key(VK_RIGHT, ssShift);
    EXPECT_EQ(v.GetSelectionLength(), 2);
    EXPECT_TRUE(memo->CanCopy());
    Key(VK_LEFT);
    EXPECT_EQ(v.GetSelectionLength(), 0);
    EXPECT_FALSE(memo->CanCopy());
    Key(VK_END);
    EXPECT_EQ(v.CaretAddress(), 31);
    Key(VK_HOME);
    EXPECT_EQ(v.CaretAddress(), 16);
    Key(VK_END, ssCtrl);
    EXPECT_EQ(v.CaretAddress(), 40);
    Key(VK_HOME, ssCtrl);
    EXPECT_EQ(v.CaretAddress(), 0);
    Key(VK_UP);
    EXPECT_EQ(v.CaretAddress(), 0);

    // A digit typed goes in at the caret; Backspace (the unit before the cell) and Delete are
    // consumed.
    Key(VK_RIGHT);
    Type(u"a");
    EXPECT_EQ(Row(0).substr(0, 3), std::u16string(u"\x00\xA0\x01", 3));
    std::uint16_t back = VK_BACK;
    memo->KeyDown(back, 0);
    EXPECT_EQ(back, 0);
    EXPECT_EQ(Row(0).substr(0, 2), std::u16string(u"\xA0\x01", 2));
    EXPECT_EQ(v.CaretAddress(), 0);
    std::uint16_t del = VK_DELETE;
    memo->KeyDown(del, 0);
    EXPECT_EQ(del, 0);
    EXPECT_EQ(Row(0).substr(0, 1), std::u16string(u"\x01", 1));
    EXPECT_EQ(memo->Lines()->TotalHexCount(), 39);
}

TEST_F(HexViewInputTest, ShiftSelectionsDeleteAsOne)
{
    TQXHexView& v = Bytes(20);
    Key(VK_RIGHT);
    for (int i = 0; i < 3; ++i)
        Key(VK_RIGHT, ssShift);
    Key(VK_DELETE);
    EXPECT_EQ(Row(0).substr(0, 2), std::u16string(u"\x00\x04", 2));
    EXPECT_EQ(v.CaretAddress(), 1);
    EXPECT_EQ(memo->Lines()->TotalHexCount(), 17);
    memo->Undo();
    EXPECT_EQ(Row(0).size(), 20u);
}

TEST_F(HexViewInputTest, TabSwitchesAreasAndCharactersAreTypedThere)
{
    TQXHexView& v = Open({u"abc"}, false);
    std::uint16_t tab = VK_TAB;
    memo->KeyDown(tab, 0);
    EXPECT_EQ(tab, 0);
    EXPECT_FALSE(v.HexAreaActive());
    Type(u"X");
    EXPECT_EQ(Row(0), u"Xabc");
    EXPECT_EQ(v.CaretAddress(), 1);
    Key(VK_TAB);
    EXPECT_TRUE(v.HexAreaActive());
    // Shift+Enter breaks the row at the caret's unit.
    std::uint16_t enter = VK_RETURN;
    memo->KeyDown(enter, ssShift);
    EXPECT_EQ(enter, 0);
    EXPECT_EQ(memo->Lines()->Count(), 2);
    EXPECT_EQ(Row(0), u"X");
    EXPECT_EQ(Row(1), u"abc");
}

TEST_F(HexViewInputTest, EditorCommandsMoveTheHexCaret)
{
    TQXHexView& v = Bytes(100);
    memo->acnDocumentEnd();
    EXPECT_EQ(v.CaretAddress(), 100);
    memo->acnHome();
    EXPECT_EQ(v.CaretAddress(), 96);
    memo->acnSelectUp();
    EXPECT_EQ(v.CaretAddress(), 80);
    EXPECT_EQ(v.GetSelectionLength(), 16);
    memo->AcnSelectCurrentLine();
    EXPECT_EQ(v.GetSelectionLength(), 16);
    EXPECT_EQ(v.SelectionEndColumn(), 16);
    EXPECT_EQ(memo->CharValueAtCursor(), -1);
}

TEST_F(HexViewInputTest, PagesMoveTheCaretByTheRowsScrolled)
{
    TQXHexView& v = Bytes(16 * 60);
    Key(VK_NEXT);
    const int rows = (kBottom - kTop) / kH;
    EXPECT_EQ(memo->GetTopLine(), rows);
    EXPECT_EQ(v.CaretRow(), rows);
    Key(VK_NEXT, ssShift);
    EXPECT_EQ(v.GetSelectionLength(), rows * 16);
    Key(VK_PRIOR);
    EXPECT_EQ(v.CaretRow(), rows);
    EXPECT_EQ(v.GetSelectionLength(), 0);
    // At the top the caret goes to the first unit.
    Key(VK_PRIOR);
    Key(VK_PRIOR);
    EXPECT_EQ(v.CaretAddress(), 0);
    EXPECT_EQ(memo->GetTopLine(), 0);
}

// A press rounds to the nearer column boundary: on a byte's second digit it is the next
// byte's start.
TEST_F(HexViewInputTest, ClicksPickTheByteByTheNearerBoundary)
{
    TQXHexView& v = Bytes(40);
    struct Case {
        int x;
        int caret;
    };
    for (const Case& c :
         {Case{kHexLeft + 1, 0}, Case{HexX(1), 1}, Case{HexX(3), 1}, Case{HexX(4), 2}, Case{HexX(46), 15}}) {
        SCOPED_TRACE(c.x);
        memo->MouseDown(mbLeft, 0, c.x, RowY(1));
        memo->MouseUp(mbLeft, 0, c.x, RowY(1));
        EXPECT_EQ(v.CaretAddress(), 16 + c.caret);
        EXPECT_TRUE(v.HexAreaActive());
    }
    // In the character column the nearer edge of a cell counts.
    const int ansiLeft = v.AnsiRect().Left;
    memo->MouseDown(mbLeft, 0, ansiLeft + 3 * kW + 2, RowY(0));
    EXPECT_EQ(v.CaretAddress(), 3);
    EXPECT_FALSE(v.HexAreaActive());
    memo->MouseDown(mbLeft, 0, ansiLeft + 3 * kW + 6, RowY(0));
    EXPECT_EQ(v.CaretAddress(), 4);
}

TEST_F(HexViewInputTest, ADragSelectsAndBelowTheViewScrollsARowEvery80Ms)
{
    TQXHexView& v = Bytes(16 * 40);
    const int rows = (kBottom - kTop) / kH;
    memo->MouseDown(mbLeft, 0, kHexLeft + 1, RowY(0));
    memo->MouseMove(ssLeft, HexX(3 * 4), RowY(rows - 1));
    EXPECT_EQ(v.CaretAddress(), (rows - 1) * 16 + 4);
    EXPECT_EQ(v.GetSelectionLength(), (rows - 1) * 16 + 4);
    EXPECT_FALSE(v.AutoScrolling());

    memo->MouseMove(ssLeft, HexX(3 * 4), kBottom + 30);
    EXPECT_TRUE(v.AutoScrolling());
    for (int tick = 1; tick <= 3; ++tick) {
        SCOPED_TRACE(tick);
        v.OnTimer();
        EXPECT_EQ(v.AutoScrollIntervalNow(), 80);
        EXPECT_EQ(memo->GetTopLine(), tick);
        EXPECT_EQ(v.GetSelectionLength(), (rows - 1 + tick) * 16 + 4);
    }
    // Back inside the view the timer stops; the release ends the drag.
    memo->MouseMove(ssLeft, HexX(0), RowY(2));
    EXPECT_FALSE(v.AutoScrolling());
    memo->MouseUp(mbLeft, 0, HexX(0), RowY(2));
    v.OnTimer();
    EXPECT_EQ(memo->GetTopLine(), 3);
    EXPECT_EQ(v.CaretAddress(), 5 * 16);
}

TEST_F(HexViewInputTest, LeavingTheViewHandsItsSelectionToTheEditor)
{
    TQXHexView& v = Open({u"hello", u"world"}, false);
    // Units: h e l l o BR w o r l d.
    v.SelectUnits(3, 8);
    memo->SetHexView(false);
    EXPECT_EQ(memo->Selection(), u"lo\r\nwo");
}

TEST_F(HexViewInputTest, EveryByteValueSurvivesCopyAndPaste)
{
    ByteClipboard clipboard;
    memo->SetClipboard(&clipboard);
    TQXHexView& v = Bytes(256);
    v.SelectUnits(0, 256);
    memo->CopyToClipboard();
    ASSERT_TRUE(clipboard.hasBytes);
    ASSERT_EQ(clipboard.bytes.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(static_cast<unsigned char>(clipboard.bytes[static_cast<std::size_t>(i)]), i);
    // Other programs get the characters of the system code page.
    EXPECT_EQ(clipboard.text[0x41], u'A');
    EXPECT_EQ(clipboard.text[0x80], u'\x20AC');

    memo->CutToClipboard();
    EXPECT_EQ(memo->Lines()->GetHexCount(), 0);
    memo->PasteFromClipboard(false);
    memo->PasteFromClipboard(false);
    ASSERT_EQ(memo->Lines()->GetHexCount(), 512);
    v.SelectUnits(0, 512);
    const std::u16string units = v.CopySource().units;
    for (int i = 0; i < 512; ++i)
        EXPECT_EQ(units[static_cast<std::size_t>(i)], i & 0xFF);
    EXPECT_EQ(v.CaretAddress(), 512);
}

TEST_F(HexViewInputTest, AnotherProgramsTextPastesAsItsCodePageBytes)
{
    const zelvo::test::CodePageLocale locale("C"); // a legacy system page, 1252
    ByteClipboard clipboard;
    memo->SetClipboard(&clipboard);
    TQXHexView& v = Bytes(2);
    clipboard.SetText(u"\x20AC\x00E9z");
    v.SelectUnits(1, 1);
    memo->PasteFromClipboard(false);
    EXPECT_EQ(Row(0), std::u16string(u"\x00\x80\xE9z\x01", 5));
    EXPECT_EQ(v.CaretAddress(), 4);
    EXPECT_EQ(memo->Lines()->TotalHexCount(), 5);
}

// A text view's whole-line copy reaches the hex view as the line, without our marker, in
// a text document as in a binary one.
TEST_F(HexViewInputTest, AWholeLineCopyPastesWithoutItsMarker)
{
    static ByteClipboard clipboard;
    memo->SetClipboard(&clipboard);
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        TQXHexView& v = binary ? Bytes(0) : Open({u""}, false);
        clipboard.SetText(u"ab" + std::u16string(zelvo::kLineCopyMarker));
        v.SelectUnits(0, 0);
        memo->PasteFromClipboard(false);
        EXPECT_EQ(Row(0), u"ab");
    }
    memo->SetClipboard(nullptr);
}

TEST_F(HexViewInputTest, ATextDocumentCopiesItsUnitsAsText)
{
    ByteClipboard clipboard;
    memo->SetClipboard(&clipboard);
    TQXHexView& v = Open({u"ab", u"cd"}, false);
    v.SelectUnits(1, 4);
    memo->CopyToClipboard();
    EXPECT_FALSE(clipboard.hasBytes);
    EXPECT_EQ(clipboard.text, u"b\r\nc");
    v.SelectUnits(4, 4);
    memo->PasteFromClipboard(false);
    EXPECT_EQ(Row(1), u"cb");
    EXPECT_EQ(Row(2), u"cd");
}

TEST_F(HexViewInputTest, SelectionsMadeEitherWayCutTheSameUnits)
{
    ByteClipboard clipboard;
    memo->SetClipboard(&clipboard);
    std::u16string after[2];
    std::string cut[2];
    for (int way = 0; way < 2; ++way) {
        TQXHexView& v = Bytes(40);
        way == 0 ? v.SelectUnits(5, 21) : v.SelectUnits(21, 5);
        memo->CutToClipboard();
        after[way] = Row(0);
        cut[way] = clipboard.bytes;
        EXPECT_EQ(v.CaretAddress(), 5);
        EXPECT_EQ(memo->Lines()->TotalHexCount(), 24);
    }
    EXPECT_EQ(after[0], after[1]);
    EXPECT_EQ(cut[0], cut[1]);
    EXPECT_EQ(cut[0].size(), 16u);
    EXPECT_EQ(cut[0][0], '\x05');
}

// A text document's CR LF is one unit: its cell reads as a break, its character as the
// paragraph sign.
TEST_F(HexViewInputTest, ABreakInTheHtmlCopy)
{
    TQXHexView& v = Open({u"ab", u"c"}, false);
    v.SelectUnits(0, 4);
    const std::u16string html = v.CopyAsText(TQXHexView::CopyKind::Html);
    EXPECT_NE(html.find(u"0061 0062 &lt;BR&gt; 0063 "), std::u16string::npos);
    EXPECT_NE(html.find(u"ab\x00B6"
                        u"c"),
              std::u16string::npos);
}

TEST_F(HexViewInputTest, TheViewStartsAtTheEditorsSelection)
{
    SetRows({u"hello", u"world"});
    memo->PlaceCaretAndSelection(3, 1, 1, 0, 3, 1);
    memo->SetHexView(true);
    TQXHexView& v = memo->HexViewObject();
    // Units: h e l l o BR w o r l d; the caret (row 1, column 3) is unit 9.
    EXPECT_EQ(v.CaretAddress(), 9);
    EXPECT_EQ(v.GetSelectionLength(), 8);
    memo->SetHexView(false);
    EXPECT_EQ(memo->Selection(), u"ello\r\nwor");
}

// The caret's unit is framed in the other area: one cell of the character column, from the
// caret's hex column two cells of a binary document's hex area and four of a text
// document's. A selection takes the frame away. The frame goes on the window only, never
// into the picture a short scroll shifts.
TEST_F(HexViewInputTest, AFrameMarksTheCaretsUnitInTheOtherArea)
{
    const struct {
        const char* name;
        bool binary;
        bool tab;    // the caret in the character column
        bool select; // one unit selected with Shift
        int left, cells;
    } cases[] = {
        {"binary, caret in the hex area", true, false, false, -1, 1},
        {"binary, caret in the character column", true, true, false, kHexLeft + 2 * 3 * kW, 2},
        {"text, caret in the hex area", false, false, false, -1, 1},
        {"text, caret in the character column", false, true, false, kHexLeft + 2 * 5 * kW, 4},
        {"a selection", true, false, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TQXHexView& v = c.binary ? Bytes(40) : Open({u"abcdefghij"}, false);
        host->SetFocus();
        v.SetActiveArea(true);
        Key(VK_HOME, ssCtrl);
        Key(VK_RIGHT);
        Key(VK_RIGHT);
        if (c.tab)
            Key(VK_TAB);
        if (c.select)
            Key(VK_RIGHT, ssShift);
        auto& image = static_cast<zelvo::RecordingSurface&>(*memo->ViewState().FBmpOut);
        image.ClearLog();
        zelvo::RecordingSurface window(1000, kBottom);
        memo->Paint(window);
        EXPECT_EQ(image.LogOf("FrameRect"), std::vector<std::string>{});
        std::vector<std::string> frames;
        if (c.cells > 0) {
            const int left = c.left < 0 ? v.AnsiRect().Left + 2 * kW : c.left;
            frames.push_back("FrameRect " + std::to_string(left) + "," + std::to_string(kTop) + "," +
                             std::to_string(left + c.cells * kW) + "," + std::to_string(kTop + kH) +
                             " brush=$800000");
        }
        EXPECT_EQ(window.LogOf("FrameRect"), frames);
        EXPECT_EQ(v.FocusFrame().IsEmpty(), c.cells == 0);
        memo->SetHexView(false);
    }
}

// Losing the focus takes the frame away at the next paint, which it asks for.
TEST_F(HexViewInputTest, TheFrameGoesWithTheFocus)
{
    TQXHexView& v = Bytes(40);
    host->SetFocus();
    TMessage set{WM_SETFOCUS, 0, 0, 0};
    memo->WndProc(set);
    zelvo::RecordingSurface window(1000, kBottom);
    memo->Paint(window);
    ASSERT_EQ(window.LogOf("FrameRect").size(), 1u);
    host->ClearInvalidated();
    TMessage kill{WM_KILLFOCUS, 0, 0, 0};
    memo->WndProc(kill);
    EXPECT_FALSE(host->Invalidated().empty());
    EXPECT_TRUE(v.FocusFrame().IsEmpty());
    window.ClearLog();
    memo->Paint(window);
    EXPECT_EQ(window.LogOf("FrameRect"), std::vector<std::string>{});
}

} // namespace
