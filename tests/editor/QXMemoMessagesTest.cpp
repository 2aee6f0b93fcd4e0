// The messages the control handles itself: text input and the input method, the edit-control
// queries, clearing and the context-menu commands, focus, pointer, tool tips, sizing, DPI,
// and the repaint requests.
#include "DocumentMemoFixture.h"

#include "MarkedText.h"

#include "platform/RecordingSurface.h"

#include <array>

namespace {

// Each test drives the control by message and compares pictures of the document. In a picture `|`
// is the caret and `[` `]` enclose the selection, so `a[bc|]d` is the text "abcd" with "bc"
// selected and the caret at its end.
class MessageTest : public DocumentMemoTest {
protected:
    // WM_IME_COMPOSITION with a finished composition's text.
    TMessage Compose(const std::u16string& text)
    {
        // The address of the string travels in WParam as an integer, so the string has to live
        // until Send returns. GCS_RESULTSTR in LParam marks the text as a finished result; a
        // message without that flag inserts nothing.
        return Send(WM_IME_COMPOSITION, reinterpret_cast<std::uintptr_t>(&text), GCS_RESULTSTR);
    }
    // Renders the caret but not the selection, so a selection left behind would not show up in the
    // comparison. A test that cares about it has to ask SelectionExists as well.
    std::u16string Drawn() const
    {
        // The document with the caret drawn in.
        std::vector<zelvo::test::MarkedPos> carets{{memo->CurY(), memo->CurX(), 0}};
        return zelvo::test::Render(Rows(), carets);
    }
    // Sets rows, caret and selection from a picture. The cases of a loop share one memo, so
    // loading also has to undo what the previous case left there.
    void Load(std::u16string_view picture)
    {
        const auto marked = zelvo::test::MarkedText::Parse(picture);
        SetRows(marked.rows);
        // A picture with a selection must also carry a caret, because the first caret is read here
        // without a check.
        if (!marked.selections.empty()) {
            const auto& sel = marked.selections.front();
            const auto& caret = marked.carets.front();
            // The anchor is the end of the selection the caret is not at.
            const auto& anchor = caret == sel.end ? sel.start : sel.end;
            // The caret end goes last, which keeps the direction of the selection. For `a[bc|]d`
            // the caret is at the end, giving Select(1, 0, 3, 0); for `[|ab]c` it is at the start,
            // giving Select(2, 0, 0, 0).
            Select(anchor.col, anchor.row, caret.col, caret.row);
        } else if (!marked.carets.empty()) {
            // The caret alone is not enough here: a selection from an earlier picture would make
            // the next command act on it, so it is cleared too.
            memo->SetTextCursorValues(marked.carets.front().col, marked.carets.front().row);
            memo->ClearSelection(false);
        }
    }
};

// --- text input -------------------------------------------------------------------------------------

TEST_F(MessageTest, UnicharInsertsScalarValuesAndRejectsTheRest)
{
    struct Case {
        std::uintptr_t codePoint;
        std::intptr_t result;
        std::u16string after;
    };
    // UNICODE_NOCHAR is the sender's question whether WM_UNICHAR is supported, so it answers 1 and
    // inserts nothing. The other values answer 0 even when they are refused: 0x10FFFF is the last
    // code point and is typed, 0x110000 is one past it, and 0xD83D and 0xDE00 are lone halves of a
    // surrogate pair.
    for (const Case& c :
         {Case{UNICODE_NOCHAR, 1, u"ab|"}, Case{'x', 0, u"abx|"}, Case{0x00E9, 0, u"ab\u00E9|"},
          Case{0x1F600, 0, u"ab\U0001F600|"}, Case{0x10FFFF, 0, u"ab\U0010FFFF|"}, Case{0x110000, 0, u"ab|"},
          Case{0xFFFFFFFF, 0, u"ab|"}, Case{0xD83D, 0, u"ab|"}, Case{0xDE00, 0, u"ab|"}}) {
        Load(u"ab|");
        const TMessage m = Send(WM_UNICHAR, c.codePoint);
        EXPECT_EQ(m.Result, c.result) << c.codePoint;
        EXPECT_EQ(Drawn(), c.after) << c.codePoint;
    }
    // Reads the stored units instead of the picture: a code point above 0xFFFF must be kept as
    // two. 0x1F600 less 0x10000 is 0xF600; its upper ten bits 0x3D give 0xD83D and its lower ten
    // bits 0x200 give 0xDE00.
    Load(u"|");
    Send(WM_UNICHAR, 0x1F600);
    EXPECT_EQ(memo->Lines()->Get(0), (std::u16string{char16_t(0xD83D), char16_t(0xDE00)}));
}

TEST_F(MessageTest, CharGoesToKeyPressAndTypes)
{
    std::vector<char16_t> pressed;
    // The handler gets the character by reference and leaves it as it is, so typing goes on after
    // the event.
    memo->Events().OnKeyPress = [&](TObject*, char16_t& Key) { pressed.push_back(Key); };
    Load(u"a|b");
    const TMessage m = Send(WM_CHAR, u'x');
    EXPECT_EQ(m.Result, 0);
    EXPECT_EQ(pressed, std::vector<char16_t>{u'x'});
    EXPECT_EQ(Drawn(), u"ax|b");
}

TEST_F(MessageTest, AltBackspaceIsSwallowedOtherSystemCharsGoOn)
{
    std::vector<char16_t> pressed;
    memo->Events().OnKeyPress = [&](TObject*, char16_t& Key) { pressed.push_back(Key); };
    // Alt+Backspace is used up by the control: the character in the message is cleared to 0 and
    // OnKeyPress does not run.
    TMessage m = Send(WM_SYSCHAR, VK_BACK, KF_ALTDOWN_LPARAM);
    EXPECT_EQ(m.WParam, 0u);
    EXPECT_EQ(m.Result, 0);
    EXPECT_TRUE(pressed.empty());
    // The same Alt flag with a letter takes the other way and reaches OnKeyPress, so it is the
    // Backspace that is filtered and not Alt.
    Send(WM_SYSCHAR, 'f', KF_ALTDOWN_LPARAM);
    EXPECT_EQ(pressed, std::vector<char16_t>{u'f'});
}

TEST_F(MessageTest, TheInputMethodsResultReplacesTheSelectionAsOneText)
{
    struct Case {
        std::u16string_view before;
        std::u16string text;
        std::u16string after;
    };
    // The emoji is two units but goes in as one text, with the caret after both. The third string
    // is built with an explicit length of 7 to carry a null inside; insertion stops at that null
    // and leaves out "junk". An empty result changes neither text nor caret.
    for (const Case& c : {Case{u"a|b", u"\u65E5\u672C", u"a\u65E5\u672C|b"},
                          Case{u"a[bc|]d", u"\U0001F600", u"a\U0001F600|d"},
                          Case{u"|x", std::u16string(u"ok\0junk", 7), u"ok|x"}, Case{u"a|b", u"", u"a|b"}}) {
        Load(c.before);
        const TMessage m = Compose(c.text);
        EXPECT_EQ(m.Result, 0);
        // Narrowing unit by unit is enough for the failure text because the pictures in `before`
        // are plain ASCII.
        EXPECT_EQ(Drawn(), c.after) << std::string(c.before.begin(), c.before.end());
    }
}

TEST_F(MessageTest, TheInputMethodInsertsNothingInAReadOnlyEditorOrWithoutAResult)
{
    Load(u"a|b");
    // The message carries a finished result just as in the test above, so the read-only state
    // alone is what keeps the text out.
    memo->SetReadOnly(true);
    Compose(u"x");
    EXPECT_EQ(Drawn(), u"a|b");
    memo->SetReadOnly(false);
    // A named string is needed, since its address is put into the message.
    const std::u16string text = u"x";
    Send(WM_IME_COMPOSITION, reinterpret_cast<std::uintptr_t>(&text), 0); // still composing
    EXPECT_EQ(Drawn(), u"a|b");
}

TEST_F(MessageTest, CompositionStartsAtTheCaret)
{
    // The caret stands at column 2 of row 1, so both coordinates of the composition point differ
    // from the view's origin.
    Load(u"abc\nde|f");
    Send(WM_IME_STARTCOMPOSITION);
    const TPoint pos = memo->ImeCompositionPos();
    EXPECT_GT(pos.X, memo->ViewState().FGutterWidth);
    // Row 1 starts one cell height down, and the point lies one pixel below that.
    EXPECT_EQ(pos.Y, memo->CellSize().H + 1);
    // In column 0 the point falls exactly on the gutter's width, with no margin added.
    memo->SetTextCursorValues(0, memo->CurY());
    Send(WM_IME_STARTCOMPOSITION);
    EXPECT_EQ(memo->ImeCompositionPos().X, memo->ViewState().FGutterWidth);
    memo->SetShowRuler(true); // the rows start below it
    Send(WM_IME_STARTCOMPOSITION);
    // The ruler moves the rows down by its height plus one pixel. Row 1 therefore adds a cell
    // height and the same single pixel as before, and this must agree with the top that CharRect
    // reports for the row.
    EXPECT_EQ(memo->ImeCompositionPos().Y, memo->RulerHeight() + 1 + memo->CellSize().H + 1);
    EXPECT_EQ(memo->ImeCompositionPos().Y, memo->CharRect(0, 1).Top);
}

// --- clearing and context-menu commands --------------------------------------------------------------

TEST_F(MessageTest, ClearDeletesOnlyTheSelection)
{
    struct Case {
        std::uint32_t msg;
        std::uintptr_t wParam;
        std::u16string_view before, after;
    };
    // WM_CLEAR and command 771 share the rule that without a selection nothing is deleted, not
    // even the character at the caret. A selection across a break joins the rows: `a[b\nxy|]z`
    // becomes "az" with the caret at column 1.
    for (const Case& c : {Case{WM_CLEAR, 0, u"a[bc|]d\nxyz", u"a|d\nxyz"},
                          Case{WM_CLEAR, 0, u"ab|c\nd", u"ab|c\nd"}, Case{WM_CLEAR, 0, u"a[b\nxy|]z", u"a|z"},
                          Case{WM_COMMAND, 771, u"[|ab]c", u"|c"}, Case{WM_COMMAND, 771, u"ab|c", u"ab|c"}}) {
        Load(c.before);
        Send(c.msg, c.wParam);
        EXPECT_EQ(Drawn(), c.after) << std::string(c.before.begin(), c.before.end());
        // Drawn leaves the selection out, so its absence is checked separately, also for the cases
        // that began without one.
        EXPECT_FALSE(memo->SelectionExists());
    }
}

TEST_F(MessageTest, ContextMenuSelectsAllAndUndoes)
{
    // A row break counts as two characters, so selecting all gives 2 + 2 + 3 = 7.
    Load(u"ab\ncd|e");
    Send(WM_COMMAND, 177);
    EXPECT_EQ(memo->SelStart(), 0);
    EXPECT_EQ(memo->SelLength(), 7);

    // The code page change from 1252 to 437 gives the undo command something to work on without
    // any typing. The position is 0 before the undo and 1 after it, so it counts steps taken back.
    memo->Lines()->SetCodePage(1252);
    memo->UpdateForCodePage(437);
    ASSERT_EQ(memo->GetInternalUndoList()->Pos(), 0);
    Send(WM_COMMAND, 772);
    EXPECT_EQ(memo->GetInternalUndoList()->Pos(), 1);
    EXPECT_FALSE(memo->TextHostState().FIsASCII);
    Send(WM_COMMAND, 999); // unknown identifiers change nothing
    EXPECT_EQ(memo->GetInternalUndoList()->Pos(), 1);
}

// --- edit-control queries ------------------------------------------------------------------------------

TEST_F(MessageTest, GetSelAnswersStartAndEndInOrder)
{
    struct Case {
        std::u16string_view picture;
        std::uint32_t start, end;
    };
    // Caret and anchor may be at either end; the answer is the same. In `a[b\nc|]d` the selection
    // starts at 1, and its end is 5 because "ab" takes 2, the break takes 2 and "c" takes 1.
    for (const Case& c : {Case{u"ab[|cde]fg", 2, 5}, Case{u"ab[cde|]fg", 2, 5}, Case{u"abc|d", 3, 3},
                          Case{u"a[b\nc|]d", 1, 5}, Case{u"a[|b\nc]d", 1, 5}}) {
        Load(c.picture);
        // Start values of 99 occur in no case, so an address that is not written to is noticed.
        std::uint32_t start = 99, end = 99;
        const TMessage m =
            Send(EM_GETSEL, reinterpret_cast<std::uintptr_t>(&start), reinterpret_cast<std::intptr_t>(&end));
        EXPECT_EQ(start, c.start) << std::string(c.picture.begin(), c.picture.end());
        EXPECT_EQ(end, c.end);
        // The result packs the start in the low word and the end in the high word: 2 and 5 give
        // 0x00050002.
        EXPECT_EQ(m.Result, MAKELPARAM(static_cast<int>(c.start), static_cast<int>(c.end)));
    }
    Load(u"ab[|cde]fg");
    EXPECT_EQ(Send(EM_GETSEL).Result, MAKELPARAM(2, 5)); // no addresses: only the answer
}

TEST_F(MessageTest, SetSelAnchorsAtTheLargerOffset)
{
    // The anchor goes to the larger offset and the moving end back to the smaller one;
    // SelStart and SelLength read the selection in text order. The caret stays.
    Load(u"0123456789");
    Send(EM_SETSEL, 2, 5);
    EXPECT_EQ((TPoint{memo->CaretState().FSelStartX, memo->CaretState().FSelStartY}), (TPoint{5, 0}));
    EXPECT_EQ((TPoint{memo->CaretState().FSelEndX, memo->CaretState().FSelEndY}), (TPoint{2, 0}));
    EXPECT_EQ(memo->SelStart(), 2);
    EXPECT_EQ(memo->SelLength(), 3);
    EXPECT_EQ(memo->CurX(), 0);
    // The order of the arguments makes no difference: 7 and 1 still anchor at 7 and leave the
    // moving end at 1, so the length is 6.
    Send(EM_SETSEL, 7, 1);
    EXPECT_EQ((TPoint{memo->CaretState().FSelStartX, memo->CaretState().FSelStartY}), (TPoint{7, 0}));
    EXPECT_EQ((TPoint{memo->CaretState().FSelEndX, memo->CaretState().FSelEndY}), (TPoint{1, 0}));
    EXPECT_EQ(memo->SelStart(), 1);
    EXPECT_EQ(memo->SelLength(), 6);
    // An end of -1 stands for the end of the text, here offset 10.
    Send(EM_SETSEL, 0, -1);
    EXPECT_EQ(memo->SelStart(), 0);
    EXPECT_EQ(memo->SelLength(), 10);
    // Two equal offsets are an empty range, which also takes away the selection made before.
    Send(EM_SETSEL, 4, 4);
    EXPECT_FALSE(memo->SelectionExists());
}

TEST_F(MessageTest, GetLineCopiesAtMostTheCapacityWithoutTerminator)
{
    SetRows({u"0123456789", u"x"});
    struct Case {
        std::uintptr_t row;
        char16_t capacity;
        std::intptr_t copied;
        std::u16string text;
    };
    // Beside a cut row and a whole one, the cases cover the row just past the last one and a
    // capacity of 0; both answer 0 rather than failing.
    for (const Case& c : {Case{0, 4, 4, u"0123"}, Case{0, 20, 10, u"0123456789"}, Case{1, 20, 1, u"x"},
                          Case{2, 20, 0, u""}, Case{0, 0, 0, u""}}) {
        // The buffer has 24 units, more than the largest capacity of 20, so the unit after a copy
        // is still inside the array.
        std::array<char16_t, 24> buffer;
        buffer.fill(u'#');
        // EM_GETLINE takes the capacity from the buffer's first unit, so it has to be written
        // after the fill and is overwritten by the copied text.
        buffer[0] = c.capacity;
        const TMessage m = Send(EM_GETLINE, c.row, reinterpret_cast<std::intptr_t>(buffer.data()));
        EXPECT_EQ(m.Result, c.copied) << c.row << " " << int(c.capacity);
        EXPECT_EQ(std::u16string(buffer.data(), static_cast<std::size_t>(c.copied)), c.text);
        // When nothing is copied the first unit need not be `#`, because the capacity was stored
        // there; the check makes sense only after a copy.
        if (c.copied > 0) {
            EXPECT_EQ(buffer[static_cast<std::size_t>(c.copied)], u'#'); // nothing written past the copy
        }
    }
    // A zero buffer address is answered with 0 characters.
    EXPECT_EQ(Send(EM_GETLINE, 0, 0).Result, 0);
}

TEST_F(MessageTest, LineCountAndCharOffsetsCountRowsAndTwoPerBreak)
{
    SetRows({u"ab", u"cd", u"e"});
    // The wrap between rows 0 and 1 takes no characters, while the real break after row 1 takes
    // two. So "cd" starts at offset 2 and ends at 4, "e" starts at 6, and an offset past the text,
    // such as 50, lands at the end of the last row.
    memo->GetLineAttributes(1)->SetWrapped(true); // "abcd" shown on two rows, then "e"
    EXPECT_EQ(Send(EM_GETLINECOUNT).Result, 3);
    struct Case {
        int offset, col, row;
    };
    // An offset at the end of a row that a continuation follows is the continuation's start.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 0, 1}, Case{3, 1, 1}, Case{4, 2, 1},
                          Case{6, 0, 2}, Case{7, 1, 2}, Case{50, 1, 2}}) {
        EXPECT_EQ(Send(EM_LINEFROMCHAR, static_cast<std::uintptr_t>(c.offset)).Result, c.row) << c.offset;
        // The position comes back in cells, not pixels: the column in the low word and the row in
        // the high word. Offset 3 is the "d" and answers column 1, row 1.
        EXPECT_EQ(Send(EM_POSFROMCHAR, static_cast<std::uintptr_t>(c.offset)).Result,
                  MAKELPARAM(c.col, c.row))
            << c.offset;
    }
}

// --- other answers ------------------------------------------------------------------------------------

TEST_F(MessageTest, DialogCodeAndBackgroundErase)
{
    memo->Options().FWantTab = false;
    // 0x81 is DLGC_WANTCHARS with DLGC_WANTARROWS. Wanting Tab adds DLGC_WANTTAB, 0x02, which
    // makes 0x83; without that bit a dialog uses Tab to move the focus.
    EXPECT_EQ(Send(WM_GETDLGCODE).Result, 0x81);
    memo->Options().FWantTab = true;
    EXPECT_EQ(Send(WM_GETDLGCODE).Result, 0x83);
    // A nonzero answer tells the window system that the background needs no more erasing.
    EXPECT_EQ(Send(WM_ERASEBKGND).Result, 1);
}

TEST_F(MessageTest, EnablingMakesACaretThatTheNextPlacementMovesDisablingDestroysIt)
{
    Send(WM_ENABLE, 1);
    EXPECT_TRUE(host.GetCaret().Exists());
    EXPECT_FALSE(memo->ViewState().FCaretVisible);
    // The remembered position is set to 0xFFFF in both coordinates, far outside this view, so the
    // next placement differs from it whatever cell it goes to.
    EXPECT_EQ(memo->ViewState().FRememberedCaretPos, (TPoint{0xFFFF, 0xFFFF}));
    Send(WM_ENABLE, 0);
    EXPECT_FALSE(host.GetCaret().Exists());
}

TEST_F(MessageTest, FocusRaisesOnFocusedAndLosingItHaltsTheThread)
{
    std::vector<TObject*> focused;
    // The second object handed to the event is the memo that got the focus, and that is the one
    // recorded.
    memo->Events().OnFocused = [&](TObject*, TObject* Memo, std::u16string&) { focused.push_back(Memo); };
    Send(WM_SETFOCUS);
    EXPECT_EQ(focused, std::vector<TObject*>{memo.get()});
    // The halt flag follows the focus: it is off once the focus has arrived and on again after
    // WM_KILLFOCUS.
    EXPECT_FALSE(memo->ThreadState().FHaltBkThread);
    EXPECT_TRUE(host.GetCaret().Exists());
    EXPECT_TRUE(memo->HasFocus());
    Send(WM_KILLFOCUS);
    EXPECT_TRUE(memo->ThreadState().FHaltBkThread);
    EXPECT_FALSE(memo->HasFocus());
}

TEST_F(MessageTest, PointerShapeFollowsTheAreaUnderTheMouse)
{
    // The shape set here is also remembered, so that it can come back over the text after the
    // gutter or an outside point has shown another one.
    memo->SetCursor(zelvo::CursorShape::HandPoint);
    EXPECT_EQ(memo->InputState().FOldCursor, zelvo::CursorShape::HandPoint);
    struct Case {
        int x, y;
        zelvo::CursorShape shape;
    };
    // The last two pixels of the gutter's width already show the text pointer. Points beyond the
    // left or right edge of the control get the arrow.
    for (const Case& c : {Case{5, 5, zelvo::CursorShape::Gutter}, Case{100, 5, zelvo::CursorShape::HandPoint},
                          Case{memo->ViewState().FGutterWidth - 2, 5, zelvo::CursorShape::HandPoint},
                          Case{-1, 5, zelvo::CursorShape::Arrow}, Case{5000, 5, zelvo::CursorShape::Arrow}}) {
        // The message carries the client point in LParam, packed as for a mouse message.
        const TMessage m = Send(WM_SETCURSOR, 0, MAKELPARAM(c.x, c.y));
        EXPECT_EQ(m.Result, 1);
        EXPECT_EQ(host.Cursor(), c.shape) << c.x;
    }
}

TEST_F(MessageTest, HintShowAsksForTheWordUnderTheMouse)
{
    SetRows({u"hello world"});
    const TRect area = memo->EditorRect(true, -1);
    std::vector<std::u16string> asked;
    // The handler fills in the text but does not touch its last argument, and the hint is shown
    // all the same; a handler writes false there to decline.
    memo->Events().OnHintForWord = [&](TObject*, int, int, const std::u16string& AValue,
                                       std::u16string& AHint, bool&) {
        asked.push_back(AValue);
        AHint = u"about " + AValue;
    };
    THintInfo info;
    info.CursorX = area.Left + memo->CellSize().W * 7 + 1; // just inside the "w"
    info.CursorY = area.Top + 1;
    // The message carries the address of `info`, and the answer is written into it. The later
    // sends reuse the same structure, so each starts from the previous answer.
    Send(CM_HINTSHOW, 0, reinterpret_cast<std::intptr_t>(&info));
    EXPECT_EQ(asked, std::vector<std::u16string>{u"world"});
    EXPECT_TRUE(info.Show);
    EXPECT_EQ(info.HintStr, u"about world");
    EXPECT_EQ(memo->InputState().FLastHintPos, (TPoint{7, 0}));

    // A handler that declines, and a handler for tokens that accepts.
    memo->Events().OnHintForWord = [&](TObject*, int, int, const std::u16string&, std::u16string&,
                                       bool& Show) { Show = false; };
    // When the word handler declines, the token handler is asked for the same word and its text is
    // used instead.
    memo->Events().OnHintForToken = [&](TObject*, int, int, const std::u16string& AValue,
                                        std::u16string& AHint, bool& Show) {
        Show = true;
        AHint = u"token " + AValue;
    };
    Send(CM_HINTSHOW, 0, reinterpret_cast<std::intptr_t>(&info));
    EXPECT_EQ(info.HintStr, u"token world");

    memo->Events().OnHintForToken = nullptr;
    // With the word handler declining and no token handler set, "token world" from the send before
    // must be cleared along with Show.
    Send(CM_HINTSHOW, 0, reinterpret_cast<std::intptr_t>(&info));
    EXPECT_FALSE(info.Show);
    EXPECT_TRUE(info.HintStr.empty());
}

// --- size, DPI and repaint requests ----------------------------------------------------------------------

TEST_F(MessageTest, SizeEndsMultiCaretModeUnderWordWrap)
{
    memo->SetMultiEditMode(true);
    // Two default positions are enough: the test looks at whether the list survives, not at where
    // its cursors are.
    memo->SetMultiCursorList(std::vector<TMultiCursorPos>(2));
    Send(WM_SIZE);
    EXPECT_TRUE(memo->CaretState().FMultiEditMode);
    memo->SetWordwrapField(true);
    // The same message now ends the mode and empties the list, as word wrap is the one thing that
    // has changed.
    Send(WM_SIZE);
    EXPECT_FALSE(memo->CaretState().FMultiEditMode);
    EXPECT_TRUE(memo->CaretState().FMultiCursorList.empty());
}

TEST_F(MessageTest, EndingASizeMoveRewrapsOnlyWhenTheWidthChangedUnderWindowEdgeWrap)
{
    memo->SetWordwrapField(true);
    // Multi-caret mode serves as the probe here: a rewrap ends it, so the flag staying on shows
    // that no rewrap took place.
    memo->SetMultiEditMode(true);
    memo->EnterSizeMove();
    EXPECT_TRUE(memo->ScrollState().FSizeMove);
    host.SetBoundsRect({0, 0, 250, 500}); // taller only
    memo->ExitSizeMove();
    EXPECT_TRUE(memo->CaretState().FMultiEditMode);
    EXPECT_FALSE(memo->ScrollState().FSizeMove);
    memo->EnterSizeMove();
    // The width goes from 250 to 400, which does call for a rewrap when the size move ends.
    host.SetBoundsRect({0, 0, 400, 500});
    memo->ExitSizeMove();
    EXPECT_FALSE(memo->CaretState().FMultiEditMode);
    EXPECT_EQ(memo->ScrollState().FClientRectNoWrap, (TRect{0, 0, 400, 500}));
}

TEST_F(MessageTest, DpiChangeScalesScrollBarsAndListFont)
{
    // The new DPI comes first and the old one second, so sizes grow by 144 / 96 = 1.5.
    memo->UpdateDPI(144, 96);
    EXPECT_EQ(memo->ViewState().FCurrentDPI, 144);
    EXPECT_EQ(memo->ScrollState().sbVert->Thickness(), 26);
    EXPECT_EQ(memo->ScrollState().sbHorz->Thickness(), 26);
    EXPECT_EQ(memo->ViewState().FListFontSize, 15);
    memo->UpdateDPI(192, 192); // unchanged: nothing
    // The current DPI is already 144, so the call is ignored even though its two arguments differ.
    // Scaling again by 144 / 120 would make the bars thicker than 26.
    memo->UpdateDPI(144, 120); // already current: nothing
    EXPECT_EQ(memo->ScrollState().sbVert->Thickness(), 26);
}

TEST_F(MessageTest, RepaintRequestsCoverTheirRows)
{
    SetRows({u"a", u"b", u"c", u"d"});
    const int h = memo->CellSize().H;
    const int width = host.BoundsRect().Width();
    host.ClearInvalidated();
    // The rows may be given in either order: 2 and 1 cover rows 1 to 2, from h down to 3h. The
    // rectangle starts at x = 1, whereas RedrawLine starts at 0.
    memo->InvalidateLines(2, 1);
    ASSERT_EQ(host.Invalidated().size(), 1u);
    EXPECT_EQ(host.Invalidated()[0], (TRect{1, h, width, 3 * h}));

    host.ClearInvalidated();
    memo->RedrawLine(3);
    ASSERT_EQ(host.Invalidated().size(), 1u);
    EXPECT_EQ(host.Invalidated()[0], (TRect{0, 3 * h, width, 4 * h}));

    host.ClearInvalidated();
    memo->Options().FGreedyVerticalScroll = true; // four rows scroll only when greedy
    memo->SetTopLine(2);
    ASSERT_EQ(memo->ScrollState().FTopLine, 2);
    // Cleared again so that whatever the scrolling asked for is not counted below.
    host.ClearInvalidated();
    memo->RedrawLine(1); // above the top line
    memo->InvalidateLine(1);
    // Row 3 is in view, so here it is the lock that drops the request. The request is not made up
    // for when the lock is released either.
    memo->Lines()->BeginUpdate();
    memo->RedrawLine(3); // the buffer's update lock is held
    memo->Lines()->EndUpdate();
    EXPECT_TRUE(host.Invalidated().empty());

    memo->SetShowDocumentMap(true);
    zelvo::RecordingSurface canvas(width, host.BoundsRect().Height());
    memo->Paint(canvas); // a paint pass leaves the map free to be drawn on the next one
    ASSERT_EQ(memo->ViewState().FDocMapDrawType, dmrAllow);
    host.ClearInvalidated();
    memo->InvalidateLines(-1, -1);
    // The rows up to the map, and the map's strip, which shows the same rows: the paint that
    // draws the rows draws the map again.
    const TRect strip{memo->DocumentMapLeft(), 0, memo->DocumentMapRight(), host.BoundsRect().Height()};
    ASSERT_EQ(host.Invalidated().size(), 2u);
    // The order matters to these checks: the map's strip is asked for first, then the rows, whose
    // rectangle ends where the map's width begins.
    EXPECT_EQ(host.Invalidated()[0], strip);
    EXPECT_EQ(host.Invalidated()[1].Right, width - memo->ViewState().FDocumentMapWidth);
    EXPECT_EQ(memo->ViewState().FDocMapDrawType, dmrRepaint);
    EXPECT_TRUE(memo->ThreadState().FUpdateDocumentMapInvalidate);
}

TEST_F(MessageTest, MemoActiveShowsTheMapHandleOnTheNextPaint)
{
    memo->SetMemoActive(true);
    EXPECT_TRUE(memo->MemoActive());
    // Without a document map, becoming active leaves the handle's flag off; the same call with the
    // map shown sets it.
    EXPECT_FALSE(memo->ViewState().FLetShowDocumentMapHandle);
    memo->SetShowDocumentMap(true);
    memo->SetMemoActive(true);
    EXPECT_TRUE(memo->ViewState().FLetShowDocumentMapHandle);
    memo->SetMemoActive(false);
    EXPECT_FALSE(memo->MemoActive());
}

TEST_F(MessageTest, KeysHandedBackByAPopupReachTheControl)
{
    std::vector<std::uint16_t> downs;
    memo->Events().OnKeyDown = [&](TObject*, std::uint16_t& Key, TShiftState) { downs.push_back(Key); };
    // The key is passed by reference, so a variable is needed. Insert switches to overwriting and
    // does not reach OnKeyDown, which is why the list below holds VK_LEFT alone.
    std::uint16_t key = VK_INSERT;
    memo->MsgKeyDown(key, 0);
    EXPECT_TRUE(memo->CaretState().FOverwrite);
    key = VK_LEFT;
    memo->MsgKeyDown(key, 0);
    EXPECT_EQ(downs, std::vector<std::uint16_t>{VK_LEFT});
    EXPECT_TRUE(host.Focused());
    // Overwriting is still on from the Insert above. In an empty row there is nothing to
    // overwrite, so the typed character gives the same text in both modes.
    SetRows({u""});
    memo->SetTextCursorValues(0, 0);
    char16_t ch = u'q';
    memo->MsgKeyPress(ch);
    EXPECT_EQ(memo->Lines()->Get(0), u"q");
}

TEST_F(MessageTest, PagingAndLineEndKeysHandedBackRunTheirCommands)
{
    std::vector<std::u16string> rows(3, u"  ab");
    SetRows(rows);
    // Column 3 lies past the two leading blanks, so Home could stop at column 2 or at column 0; it
    // goes straight to 0.
    memo->SetTextCursorValues(3, 0);
    std::uint16_t key = VK_HOME;
    memo->MsgKeyDown(key, 0);
    EXPECT_EQ(memo->CaretState().FCurX, 0) << "Home: the row's start first";
    key = VK_END;
    memo->MsgKeyDown(key, 0);
    EXPECT_EQ(memo->CaretState().FCurX, 4);
    // All three rows fit in the view, so there is no full page to move by: paging down goes to row
    // 2, and paging up returns to row 0.
    key = VK_NEXT;
    memo->MsgKeyDown(key, 0);
    EXPECT_EQ(memo->CaretState().FCurY, 2) << "a text that fits: the last row's start";
    EXPECT_EQ(memo->CaretState().FCurX, 0);
    key = VK_PRIOR;
    memo->MsgKeyDown(key, 0);
    EXPECT_EQ(memo->CaretState().FCurY, 0);
}

} // namespace
