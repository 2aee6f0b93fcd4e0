// Dropped text: a selection moved or copied within one editor or between two, a closed fold
// moved with its rows, text from elsewhere, the refusals, and a move undone as one step.
#include "MemoEditFixture.h"

#include <functional>

namespace {

class DropTest : public EditTest {
protected:
    // The client point inside the cell of a screen row's column.
    static TPoint PointOf(TQXCustomMemo& m, int col, int screenRow)
    {
        const TRect area = m.EditorRect(true, -1);
        return {area.Left + col * m.CellSize().W + 1, area.Top + screenRow * m.CellSize().H + 2};
    }
    void Drop(int col, int screenRow, bool bDel, TQXCustomMemo* source = nullptr,
              const std::u16string& text = {})
    {
        const TPoint p = PointOf(*memo, col, screenRow);
        memo->DropText(p.X, p.Y, bDel, source, text);
    }
};

TEST_F(DropTest, MovingWithinTheEditorSelectsTheDroppedTextAndUndoesAsOneStep)
{
    Load(u"[abc|]def");
    Drop(6, 0, true);
    EXPECT_EQ(Narrow(Picture()), "def[abc|]");
    EXPECT_TRUE(memo->Modified());
    EXPECT_FALSE(memo->InputState().FSetDropUndo);
    for (int round = 0; round < 2; ++round) {
        memo->Undo();
        EXPECT_EQ(Narrow(Text()), "abcdef");
        memo->Redo();
        EXPECT_EQ(Narrow(Text()), "defabc");
    }
    memo->Undo();
    EXPECT_FALSE(memo->CanUndo());

    // Backwards, over rows.
    Load(u"ab\nc[d\ne|]f");
    Drop(1, 0, true);
    EXPECT_EQ(Narrow(Picture()), "a[d\ne|]b\ncf");
    memo->Undo();
    EXPECT_EQ(Narrow(Text()), "ab\ncd\nef");
    EXPECT_FALSE(memo->CanUndo());
}

TEST_F(DropTest, ADropInsideItsOwnSelectionChangesNothing)
{
    Load(u"a[bcd|]e");
    Drop(2, 0, true);
    EXPECT_EQ(Narrow(Picture()), "a[bcd|]e");
    EXPECT_FALSE(memo->Modified());
    EXPECT_EQ(List().Count(), 0);
}

TEST_F(DropTest, DraggingAClosedFoldHeadMovesTheRowsFoldedUnderIt)
{
    Load(u"[head {|]\n  body\n}\ntail");
    CloseFold(0, 1, 2);
    Drop(4, 1, true); // "tail" shows on the second screen row
    EXPECT_EQ(Narrow(Text()), "\ntailhead {\n  body\n}");
    memo->Undo();
    EXPECT_EQ(Narrow(Text()), "head {\n  body\n}\ntail");
}

TEST_F(DropTest, CtrlCopiesAndTheSourceKeepsItsText)
{
    Load(u"[abc|]def");
    Drop(6, 0, false);
    EXPECT_EQ(Narrow(Picture()), "abcdef[abc|]");

    // Between two editors: a copy leaves the source alone, a move takes the text out of it.
    zelvo::HeadlessControlHost otherHost;
    FoldRecordingMemo other(otherHost);
    other.FontChanged();
    other.SetLetRefresh(false);
    other.Lines()->Clear();
    other.Lines()->Add(u"xyz");
    other.SetLetRefresh(true);
    other.PlaceCaretAndSelection(2, 0, 0, 0, 2, 0);
    Load(u"|ab");
    Drop(1, 0, false, &other);
    EXPECT_EQ(Narrow(Picture()), "a[xy|]b");
    EXPECT_EQ(Narrow(other.Lines()->Get(0)), "xyz");
    Load(u"|ab");
    other.PlaceCaretAndSelection(2, 0, 0, 0, 2, 0);
    Drop(2, 0, true, &other);
    EXPECT_EQ(Narrow(Picture()), "ab[xy|]");
    EXPECT_EQ(Narrow(other.Lines()->Get(0)), "z");
    EXPECT_FALSE(other.InputState().FSetDropUndo);
}

TEST_F(DropTest, TextFromElsewhereGoesInSelectedAtTheDropPoint)
{
    Load(u"ab\ncd|");
    Drop(1, 0, false, nullptr, u"XY");
    EXPECT_EQ(Narrow(Picture()), "a[XY|]b\ncd");
    EXPECT_TRUE(memo->Modified());
    // Past the row's end the caret stops at it; over the gutter the drop goes to the row's start.
    Load(u"ab|");
    memo->DropText(1, PointOf(*memo, 0, 0).Y, false, nullptr, u"Z");
    EXPECT_EQ(Narrow(Picture()), "[Z|]ab");
}

TEST(DroppedLink, BecomesAnAnchorInMarkupElseTheTitleAboveTheLink)
{
    struct Case {
        const char* name;
        std::u16string link, title;
        bool markup;
        std::u16string text;
    };
    const Case cases[] = {
        {"plain, titled", u"https://x.org/a", u"A page", false, u"A page\r\nhttps://x.org/a"},
        {"plain, no title", u"https://x.org/a", u"", false, u"https://x.org/a"},
        {"markup, titled", u"https://x.org/a", u"A page", true, u"<a href=\"https://x.org/a\">A page</a>"},
        {"markup, no title", u"https://x.org/a", u"", true,
         u"<a href=\"https://x.org/a\">https://x.org/a</a>"},
        {"markup escapes what would be markup", u"https://x.org/?q=\"1\"&b", u"<b>A & B</b>", true,
         u"<a href=\"https://x.org/?q=&quot;1&quot;&amp;b\">&lt;b&gt;A &amp; B&lt;/b&gt;</a>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Narrow(TQXCustomMemo::DroppedLinkText(c.link, c.title, c.markup)), Narrow(c.text));
    }
}

TEST_F(DropTest, ReadOnlyAndSyncEditEditorsRefuseADrop)
{
    Load(u"[abc|]def");
    memo->SetReadOnly(true);
    Drop(6, 0, true);
    EXPECT_EQ(Narrow(Text()), "abcdef");
    memo->SetReadOnly(false);
    memo->SetSyncEdit(true);
    Drop(6, 0, true, nullptr, u"x");
    EXPECT_EQ(Narrow(Text()), "abcdef");
    EXPECT_EQ(List().Count(), 0);
}

// While text is dragged over the control its caret follows the mouse and leaves the selection
// behind; a drop that changes nothing puts the caret back at the selection's moving end,
// where the drag began, so that what is typed next goes, and is recorded, at one place.
TEST_F(DropTest, ARefusedDropPutsTheCaretBackWhereTheDragBegan)
{
    struct Case {
        const char* name;
        std::u16string_view before;
        std::function<void()> refuse;
        std::u16string text; // dropped from elsewhere; empty: the selection
    };
    const Case cases[] = {
        {"a read-only editor", u"[abc|]def\nxyz", [&] { memo->SetReadOnly(true); }, u""},
        {"a read-only editor, text from elsewhere", u"[abc|]def\nxyz", [&] { memo->SetReadOnly(true); },
         u"t"},
        {"sync edit", u"[abc|]def\nxyz", [&] { memo->SetSyncEdit(true); }, u"t"},
        {"an empty column block", u"abc\ndef\nxyz",
         [&] {
             memo->SetColumnMode(true);
             memo->PlaceCaretAndSelection(1, 1, 1, 0, 1, 1);
         },
         u""},
        // A block drawn past its row's end, then word wrap on: the caret stops at the row end.
        {"sync edit, the block's end past its row under word wrap", u"abc\ndef\nxyz",
         [&] {
             memo->SetColumnMode(true);
             memo->PlaceCaretAndSelection(9, 0, 1, 0, 9, 0);
             memo->SetWordWrap(true);
             memo->PlaceCaretAndSelection(3, 0, 1, 0, 9, 0);
             memo->SetSyncEdit(true);
         },
         u"t"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Recreate();
        Load(k.before);
        k.refuse();
        const auto before = memo->CaretState();
        const TPoint p = PointOf(*memo, 2, 2);
        memo->SetMCaretPos(p.X, p.Y, false);
        memo->DropText(p.X, p.Y, true, nullptr, k.text);
        const auto& after = memo->CaretState();
        EXPECT_EQ(after.FCurX, memo->CaretConfinedToText() ? std::min(before.FSelEndX, 3) : before.FSelEndX);
        EXPECT_EQ(after.FCurY, before.FSelEndY);
        EXPECT_EQ(after.FSelStartX, before.FSelStartX);
        EXPECT_EQ(after.FSelStartY, before.FSelStartY);
        EXPECT_EQ(Narrow(Text()), Narrow(zelvo::test::Render(MarkedText::Parse(k.before).rows, {})));
        EXPECT_EQ(List().Count(), 0);
        memo->SetReadOnly(false);
        memo->SetSyncEdit(false);
        memo->SetColumnMode(false);
        memo->SetWordWrap(false);
    }
}

TEST_F(DropTest, TheCaretFollowsTheMouseOverTheText)
{
    Load(u"|abc\ndef");
    const TPoint p = PointOf(*memo, 2, 1);
    memo->SetMCaretPos(p.X, p.Y, false);
    EXPECT_EQ(Narrow(Picture()), "abc\nde|f");
    memo->SetMCaretPos(-50, p.Y, false); // outside the view: the caret stays
    EXPECT_EQ(Narrow(Picture()), "abc\nde|f");
    // With Alt held a drag over the control takes the focus and counts as a held button.
    memo->DragOver();
    EXPECT_FALSE(memo->InputState().FLeftButtonDown);
    host.PressKey(VK_MENU);
    memo->DragOver();
    host.ReleaseKey(VK_MENU);
    EXPECT_TRUE(memo->InputState().FLeftButtonDown);
    EXPECT_TRUE(host.Focused());
}

} // namespace
