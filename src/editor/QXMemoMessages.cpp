// The messages the control handles itself (text input, the edit-control queries, input
// method, focus, sizing, scrolling, pointer, tool tips), the repaint requests every edit
// uses, and the focus, size and DPI reactions.
#include "editor/QXMemo.h"

#include "lsp/LSPHint.h"
#include "platform/Surface.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLines.h"
#include "view/QXHexView.h"

#include <algorithm>
#include <cmath>

namespace {

// The command identifiers of the standard edit context menu.
constexpr int kCmdSelectAll = 177;
constexpr int kCmdCut = 768;
constexpr int kCmdCopy = 769;
constexpr int kCmdPaste = 770;
constexpr int kCmdClear = 771;
constexpr int kCmdUndo = 772;

constexpr int kRemembered = 0xFFFF; // a caret position that forces the next placement

// Message parameters pack two 16-bit values, and the mask keeps the lower one. A WM_COMMAND
// parameter of 0x00010300 gives 0x0300, which is 768 and matches kCmdCut whatever the upper half
// holds.
int LowWord(std::uintptr_t v)
{
    return static_cast<int>(v & 0xFFFF);
}

// The detour through the signed type of the same width keeps negative numbers: a parameter with
// every bit set comes out as -1, which the range tests on rows can then turn away.
int SignedParam(std::uintptr_t v)
{
    return static_cast<int>(static_cast<std::intptr_t>(v));
}

// A char of the word a tool tip names: an ASCII letter or digit, "_", or any char from U+00C0
// on that is no surrogate half.
bool IsHintWordChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' ||
           (c >= 0xC0 && !(c >= 0xD800 && c <= 0xDFFF));
}

} // namespace

// --- cell metrics ---------------------------------------------------------------------------------

namespace {

// The control's character cell, at least one pixel each way.
TSize CellOf(const TQXCustomMemo& memo)
{
    // The scroll and repaint code divides the control's size by these values, so the lower bound
    // of 1 also keeps a zero cell from becoming a division by zero.
    const TCellSize& cell = memo.CellSize();
    return {std::max(cell.W, 1), std::max(cell.H, 1)};
}

} // namespace

// --- message dispatch -----------------------------------------------------------------------------

bool TQXCustomMemo::HandleControlMessage(TMessage& Message)
{
    // True means the message is finished here, with any answer in Message.Result. False passes it
    // on to the default handling, even where a case has already done some work of its own.
    switch (Message.Msg) {
    case WM_CHAR: {
        auto ch = static_cast<char16_t>(LowWord(Message.WParam));
        // Control characters below the space and 0x7F skip only this step; they still go on to
        // KeyPress.
        if (ch >= u' ' && ch != 0x7F)
            ShowCaretBeforeTyping();
        // EncloseSelection is asked first and a true answer uses up the character, so KeyPress
        // must not see it as well. In the hex view it is not asked at all, and each character goes
        // straight to KeyPress.
        if (FHexView || !EncloseSelection(ch))
            KeyPress(ch);
        // Written back after both calls, so that the sender reads the character as they left it.
        Message.WParam = ch;
        Message.Result = 0;
        return true;
    }
    case WM_SYSCHAR:
        // Either sign of Alt is enough: the key's present state or the Alt bit that came with the
        // message.
        if (LowWord(Message.WParam) == VK_BACK &&
            (FHost.KeyPressed(VK_MENU) || (Message.LParam & KF_ALTDOWN_LPARAM))) {
            Message.WParam = 0; // Alt+Backspace: no character and no beep
            Message.Result = 0;
            return true;
        }
        return false;
    case WM_UNICHAR: {
        const std::uintptr_t cp = Message.WParam;
        Message.Result = 0;
        // A sender probes with UNICODE_NOCHAR to learn whether the window takes WM_UNICHAR. The
        // answer 1 says yes, and no text is entered.
        if (cp == UNICODE_NOCHAR) {
            Message.Result = 1;
            return true;
        }
        // Only scalar values become text: no surrogate code point and nothing beyond U+10FFFF.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return true;
        ShowCaretBeforeTyping();
        if (cp < 0x10000) {
            auto ch = static_cast<char16_t>(cp);
            KeyPress(ch);
        } else {
            // Splits a code point above U+FFFF into its UTF-16 halves. For U+1F600, v is 0xF600:
            // the upper ten bits are 0x3D and give 0xD83D, the lower ten are 0x200 and give
            // 0xDE00.
            const std::uintptr_t v = cp - 0x10000;
            std::u16string pair{static_cast<char16_t>(0xD800 + (v >> 10)),
                                static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
            // Both halves go in with one call, since a half on its own is not a character.
            // KeyPress takes one char16_t at a time and could not keep them together.
            InsertText(pair, false);
        }
        return true;
    }
    case WM_CUT:
        CutToClipboard();
        return true;
    case WM_COPY:
        CopyToClipboard();
        return true;
    case WM_PASTE:
        PasteFromClipboard(false);
        return true;
    case WM_CLEAR:
        // Deletes the selection, undoably, as the context menu's Delete does; the rest of the
        // document stays.
        if (SelectionExists())
            DeleteSelection(true, true, false, false);
        Message.Result = 0;
        return true;
    case WM_COMMAND:
        switch (LowWord(Message.WParam)) {
        case kCmdSelectAll:
            SelectAll(false);
            break;
        case kCmdCut:
            CutToClipboard();
            break;
        case kCmdCopy:
            CopyToClipboard();
            break;
        case kCmdPaste:
            PasteFromClipboard(false);
            break;
        case kCmdClear:
            if (SelectionExists())
                DeleteSelection(true, true, false, false);
            break;
        case kCmdUndo:
            Undo();
            break;
        // An identifier not listed does nothing, yet the message still counts as handled and does
        // not reach the default handling.
        default:
            break;
        }
        return true;
    case WM_ENABLE: {
        if (FClosing)
            return true;
        zelvo::Caret& caret = FHost.GetCaret();
        if (Message.WParam != 0) {
            // While a completion popup that opens on a dot is showing, enabling the control
            // creates no caret.
            if (FHost.CanFocus() && !(FAutoCompleteDot && CompletionPopupVisible())) {
                // The caret is two pixels shorter than the row, so a cell 20 high gets one of 18.
                // The outer bound keeps it at one pixel or more for very small cells.
                caret.Create(1, std::max(CellOf(*this).cy - 2, 1));
                FHasCaret = true;
                FCaretVisible = false;
                FRememberedCaretPos = {kRemembered, kRemembered};
            }
        } else if (caret.Exists()) {
            caret.Destroy();
            FHasCaret = FCaretVisible = false;
        }
        return true;
    }
    // A result of 1 tells the system that the background is already dealt with, so it does not
    // erase the area before each paint, which would flicker.
    case WM_ERASEBKGND:
        Message.Result = 1;
        return true;
    case WM_GETDLGCODE:
        // Inside a dialog these flags keep arrow keys and characters for the editor. Tab is
        // claimed only with FWantTab; otherwise it stays with the dialog and moves the focus to
        // the next control.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (FWantTab ? DLGC_WANTTAB : 0);
        return true;
    case WM_HSCROLL:
    case WM_VSCROLL:
        return HandleScrollMessage(Message);
    case WM_IME_STARTCOMPOSITION: {
        // The composition shows at the caret in the control's font.
        const TSize cell = CellOf(*this);
        // A caret row outside the text has no row to measure, so the composition then starts at
        // column zero.
        const int x = FCurY >= 0 && FCurY < FLines->Count() ? TextLength(FCurY, FCurX, false, false) : 0;
        const int top = FShowRuler ? RulerHeight() + 1 : 0; // rows start below a shown ruler
        // With x 80, a gutter of 40, cells of 8 by 16, FLeftCol 5, the caret on row 12 and row 10
        // on top, this gives 80 + 40 - 40 = 80 across and 2 * 16 + 1 = 33 down, plus the ruler's
        // height if it is shown.
        FImeCompositionPos = {x + FGutterWidth - cell.cx * FLeftCol, (FCurY - FTopLine) * cell.cy + 1 + top};
        // Only the position is recorded; the composition itself is left to the default handling.
        return false;
    }
    case WM_IME_COMPOSITION: {
        // Without the result flag the user is still composing, and the default handling goes on.
        // Only finished text is inserted below.
        if ((Message.LParam & GCS_RESULTSTR) == 0)
            return false;
        Message.Result = 0;
        // In a read-only control the finished text is dropped here. Returning true matters,
        // because the default handling would otherwise get the message.
        if (FReadOnly || Message.WParam == 0)
            return true;
        // WParam carries the address of a std::u16string here, not a character as in the Win32
        // message. The copy lets the text be cut at its first nul without changing the sender's
        // string.
        std::u16string text = *reinterpret_cast<const std::u16string*>(Message.WParam);
        if (const auto nul = text.find(u'\0'); nul != std::u16string::npos)
            text.resize(nul);
        if (!text.empty()) {
            ShowCaretBeforeTyping();
            SetSelection(text);
        }
        return true;
    }
    case WM_SETFOCUS: {
        if (FClosing)
            return true;
        // OnFocused (with the parent as sender), the caret and the thread's resume follow
        // in the default handling.
        FUndoList->SetMasterMemo(UndoView());
        return false;
    }
    case WM_SETCURSOR:
        Message.Result = 1;
        if (!FClosing)
            FHost.SetCursorShape(CursorAt(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
        // LParam is read as a pointer position in the control's own coordinates, which is what
        // CursorAt compares with the width and height.
        return true;
    case WM_SIZE:
        // Under word wrap a new size can move text to other rows, and the extra carets would then
        // stand at other text than before. They are dropped before the layout runs.
        if (FWordWrap) {
            FMultiEditMode = false;
            FMultiCursorList.clear();
        }
        try {
            ResizeEditor();
        } catch (...) {
            // A failed layout keeps the old one; the next size change tries again.
        }
        return true;
    case CM_MOUSELEAVE:
        // No move reaches the control once the pointer is gone: what hovering showed goes now,
        // but the map's preview, whose own window may have taken the pointer over the map.
        if (Message.LParam == 0 && !FClosing) {
            HideFoldHint();
            if (FHost.MapPreviewVisible() && !PointerOverDocumentMap(FHost.CursorClientPos()))
                HideDocumentMapPreview();
        }
        return false;
    case CM_HINTSHOW:
        // LParam is the address of the caller's THintInfo, which ShowHintAt fills in place.
        // Without one there is nothing to answer.
        if (Message.LParam != 0)
            ShowHintAt(*reinterpret_cast<THintInfo*>(Message.LParam));
        return true;
    case EM_GETLINE:
    case EM_GETLINECOUNT:
    case EM_GETSEL:
    case EM_LINEFROMCHAR:
    case EM_POSFROMCHAR:
    case EM_SETSEL:
        return HandleEditControlMessage(Message);
    default:
        return false;
    }
}

// Answers go out through Message.Result, and a known message returns true even when its row is out
// of range or its buffer is missing, so the default handling never gives a second answer.
bool TQXCustomMemo::HandleEditControlMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case EM_GETLINE: {
        Message.Result = 0;
        const int row = SignedParam(Message.WParam);
        if (Message.LParam == 0 || row < 0 || row >= FLines->Count())
            return true;
        auto* buffer = reinterpret_cast<char16_t*>(Message.LParam);
        std::u16string scratch; // a caller reading every row leaves narrow rows narrow
        const std::u16string_view text = FLines->Read(row, scratch);
        // On entry the first element of the buffer holds its capacity, so it must be read before
        // the copy overwrites it. With a capacity of 10 and a row of 25 characters, 10 are copied
        // and returned. No terminating nul is added.
        const std::size_t n = std::min<std::size_t>(buffer[0], text.size());
        std::copy_n(text.data(), n, buffer);
        Message.Result = static_cast<std::intptr_t>(n);
        return true;
    }
    case EM_GETLINECOUNT:
        Message.Result = FLines->Count();
        return true;
    case EM_GETSEL: {
        int start = SelStart();
        int end = start + SelLength();
        // The selection length is negative when it runs backwards: a start of 20 and a length of
        // -5 become 15 and 20, the ascending order callers expect.
        if (end < start)
            std::swap(start, end);
        if (Message.WParam != 0)
            *reinterpret_cast<std::uint32_t*>(Message.WParam) = static_cast<std::uint32_t>(start);
        if (Message.LParam != 0)
            *reinterpret_cast<std::uint32_t*>(Message.LParam) = static_cast<std::uint32_t>(end);
        // The packed result has 16 bits for each end. Offsets above 65535 come through whole only
        // in the two 32-bit variables the caller may pass.
        Message.Result = MAKELPARAM(start, end);
        return true;
    }
    case EM_LINEFROMCHAR:
    case EM_POSFROMCHAR: {
        TPoint p;
        PosFromText(SignedParam(Message.WParam), p.X, p.Y);
        Message.Result = Message.Msg == EM_LINEFROMCHAR ? p.Y : MAKELPARAM(p.X, p.Y);
        return true;
    }
    case EM_SETSEL: {
        const int a = SignedParam(Message.WParam);
        const int b = static_cast<int>(Message.LParam);
        if (a == b) {
            // Equal ends describe an empty range, so this must come before the branch that sets a
            // start and a length.
            ClearSelection(true);
        } else if (a == 0 && b == -1) {
            // The pair 0 and -1 is the edit control's convention for the whole text.
            SelectAll(false);
        } else {
            // The larger end becomes the start and the length is negative. For 5 and 12 that is
            // start 12 and length 5 - 12 = -7, whichever order they came in; EM_GETSEL puts such a
            // pair back into ascending order.
            SetSelStart(std::max(a, b));
            SetSelLength(std::min(a, b) - std::max(a, b));
        }
        return true;
    }
    default:
        return false;
    }
}

bool TQXCustomMemo::HandleScrollMessage(TMessage& Message)
{
    const int code = LowWord(Message.WParam);
    const TRect bounds = FHost.BoundsRect();
    const TSize cell = CellOf(*this);
    if (Message.Msg == WM_HSCROLL) {
        // A page is the number of whole columns beside the gutter: 840 pixels less a gutter of 40,
        // at 8 per cell, make 100. The minimum of 1 lets a very narrow control still move.
        const int page = std::max((bounds.Width() - FGutterWidth) / cell.cx, 1);
        int leftCol;
        switch (code) {
        case SB_LINELEFT:
            leftCol = FLeftCol - 1;
            break;
        case SB_LINERIGHT:
            leftCol = FLeftCol + 1;
            break;
        case SB_PAGELEFT:
            leftCol = FLeftCol - page;
            break;
        case SB_PAGERIGHT:
            leftCol = FLeftCol + page;
            break;
        case SB_LEFT:
            leftCol = 0;
            break;
        case SB_RIGHT:
            leftCol = LastLeftCol();
            break;
        default:
            return false; // thumb and end codes: the bar reports its position
        }
        // Through the setter, so that the thumb goes along and stops where the text ends.
        SetLeftCol(std::max(leftCol, 0));
        return true;
    }
    // Only whole rows count, so a height of 610 with cells of 20 pages by 30 and the partly shown
    // row at the bottom comes fully into view.
    const int page = std::max(bounds.Height() / cell.cy, 1);
    switch (code) {
    case SB_LINEUP:
        SetTopLine(FTopLine - 1);
        break;
    case SB_LINEDOWN:
        SetTopLine(FTopLine + 1);
        break;
    case SB_PAGEUP:
        SetTopLine(FTopLine - page);
        break;
    case SB_PAGEDOWN:
        SetTopLine(FTopLine + page);
        break;
    case SB_TOP:
        SetTopLine(0);
        break;
    case SB_BOTTOM:
        SetTopLine(sbVert->Max());
        break;
    case SB_THUMBPOSITION:
        // Releasing the thumb ends here, with a repaint only for Ctrl over a shown map.
        if (FShowDocumentMap && FHost.KeyPressed(VK_CONTROL))
            DoInvalidate();
        return true;
    case SB_THUMBTRACK:
        // Tracking only notes how the map is to be drawn and then returns false, so the default
        // handling still follows the thumb.
        if (FShowDocumentMap && FHost.KeyPressed(VK_CONTROL))
            FDocMapDrawType = dmrUpdate;
        return false;
    default:
        return false;
    }
    return true;
}

// The order of the tests decides: outside the control is an arrow, an active hex view answers for
// its whole area, then come the text, the gutter, and an arrow for what is left, such as the map
// or the bar.
zelvo::CursorShape TQXCustomMemo::CursorAt(int x, int y) const
{
    const TRect bounds = FHost.BoundsRect();
    if (x < 0 || y < 0 || x >= bounds.Width() || y >= bounds.Height())
        return zelvo::CursorShape::Arrow;
    // The text zone starts three pixels before the margin ends. With a gutter of 40 and a margin
    // of 5 it starts at 42, so 39 is gutter and 41 an arrow.
    const int textLeft = FGutterWidth + FMargin - 3;
    // The map's strip counts a visible vertical bar (the layout's scaled width).
    const int textRight = bounds.Width() - (FShowDocumentMap              ? FDocumentMapInfo.Width
                                            : sbVert && sbVert->Visible() ? sbVert->Thickness()
                                                                          : 0);
    // The hex view is asked only when it is switched on, exists and is the current viewer;
    // otherwise the text rules below apply.
    if (FHexView && FHexViewObject && FHexViewer == FHexViewObject.get()) {
        const int textBottom = bounds.Height() - (sbHorz && sbHorz->Visible() ? sbHorz->Thickness() : 0);
        return FHexViewObject->IBeamAt(x, y, {0, 0, textRight, textBottom}) ? zelvo::CursorShape::IBeam
                                                                            : zelvo::CursorShape::Arrow;
    }
    // Tested before the gutter, because with a margin under 3 the two zones overlap and the text
    // cursor wins there.
    if (x >= textLeft && x < textRight)
        return FCursor;
    if (x < FGutterWidth)
        return zelvo::CursorShape::Gutter;
    return zelvo::CursorShape::Arrow;
}

// Finds the word under the pointer and offers it to the two hint handlers in turn; the first that
// leaves Info.Show true supplies the text. With no word or no accepting handler, Info.Show ends up
// false.
void TQXCustomMemo::ShowHintAt(THintInfo& Info)
{
    Info.Show = true;
    Info.HintStr.clear();
    TPoint pos;
    CharXYToPos(Info.CursorX, Info.CursorY, pos, false, false);
    const int column = pos.X, line = pos.Y;
    FLastHintPos = pos;
    std::u16string word;
    if (line >= 0 && line < FLines->Count()) {
        const std::u16string_view row = FLines->View(line);
        if (column < static_cast<int>(row.size()) && IsHintWordChar(row[static_cast<std::size_t>(column)])) {
            // Both ends grow from the pointer's column, with the end exclusive. In "x = foo_1;"
            // column 6 gives from 4 and to 9, so the word is "foo_1".
            std::size_t from = static_cast<std::size_t>(column), to = from;
            while (from > 0 && IsHintWordChar(row[from - 1]))
                --from;
            while (to < row.size() && IsHintWordChar(row[to]))
                ++to;
            word = std::u16string(row.substr(from, to - from));
        }
    }
    bool accepted = false;
    // Info.Show carries over between handlers: if the first one refuses, the second starts with
    // false and has to set it to true to get its hint shown.
    for (auto* handler : {&OnHintForWord, &OnHintForToken}) {
        if (!*handler || word.empty())
            continue;
        // The hint starts out as the word itself, so a handler that accepts without changing it
        // shows the word.
        std::u16string hint = word;
        (*handler)(this, column, line, word, hint, Info.Show);
        if (Info.Show) {
            Info.HintStr = hint;
            accepted = true;
            break;
        }
    }
    if (!accepted)
        Info.Show = false;
}

// --- repaint requests -----------------------------------------------------------------------------

void TQXCustomMemo::DoInvalidate()
{
    // Set before the repaint is requested, so that the flag is already there when the paint runs.
    FRepositionCaret = true;
    Invalidate();
}

// Asks for a repaint of rows ay to by, given in either order. A first row of -1 means the top
// visible row and a second of -1 the bottom one; both at -1 mean the whole text area, without
// gutter and margin.
void TQXCustomMemo::InvalidateLines(int ay, int by)
{
    if (FClosing)
        return;
    DrawAnnotationLine(ay);
    const TRect bounds = FHost.BoundsRect();
    const int height = CellOf(*this).cy;
    int right = bounds.Width();
    if (FShowDocumentMap) {
        right -= FDocumentMapInfo.Width;
        InvalidateDocumentMapRows();
    }
    if (ay == -1 && by == -1) {
        const TRect area{FGutterWidth + FMargin, 0, right, bounds.Height()};
        FHost.InvalidateRect(&area);
        return;
    }
    // The division rounds down, so this is the row cut off by the bottom edge: with row 100 on
    // top, a height of 610 and rows of 20 it is 130.
    const int lastVisible = FTopLine + bounds.Height() / height;
    if (ay == -1)
        ay = FTopLine;
    if (by == -1)
        by = lastVisible;
    if (ay > by)
        std::swap(ay, by);
    by = std::min(by, lastVisible + 1);
    // A change in a wrapped line can alter the rows that continue it, so the band grows down to
    // the last continuation row.
    if (FWordWrap)
        while (by + 1 < FLines->Count() && FLines->GetWrapped(by + 1))
            ++by;
    // Rows above the view are cut off. With row 100 on top and rows of 20, rows 98 to 103 give a
    // band from 0 to (104 - 100) * 20 = 80.
    const int top = (std::max(FTopLine, ay) - FTopLine) * height;
    const int bottom = std::min((by + 1 - FTopLine) * height, bounds.Height());
    // The band is empty when all the rows lie above or below the view; rows 90 to 95 in that
    // example give a bottom of -80.
    if (bottom <= top)
        return;
    // Unlike the full repaint above, the band starts at the left edge and so takes in the gutter.
    const TRect band{1, top, right, bottom};
    FHost.InvalidateRect(&band);
}

void TQXCustomMemo::RedrawLine(int line)
{
    if (FClosing)
        return;
    // The bar shows every row, also those scrolled out of the text area.
    DrawAnnotationLine(line);
    // While the buffer is locked, or for a row above the view, no text is repainted; the
    // annotation bar has been updated by then.
    if (FLines->LockCount() > 0 || line < FTopLine)
        return;
    const TRect bounds = FHost.BoundsRect();
    const int height = CellOf(*this).cy;
    const int right = bounds.Width() - (FShowDocumentMap ? FDocumentMapInfo.Width : 0);
    if (FShowDocumentMap)
        InvalidateDocumentMapRows();
    const TRect band{0, (line - FTopLine) * height, right, (line - FTopLine + 1) * height};
    FHost.InvalidateRect(&band);
}

void TQXCustomMemo::InvalidateLine(int LineNo)
{
    if (FLines->LockCount() > 0 || LineNo < FTopLine)
        return;
    // Without row states to compare (no highlighter), the edit never changes the rows
    // below: only this row is repainted, or the whole control when it grew past the view.
    const TSize cell = CellOf(*this);
    const TRect bounds = FHost.BoundsRect();
    const int visibleColumns = std::max((bounds.Width() - FGutterWidth) / cell.cx, 1);
    const int rowWidth = LineNo < FLines->Count() ? FLines->GetLineLength(LineNo) * cell.cx : 0;
    // One cell height of slack is allowed. With cells of 8 by 16, 100 visible columns and FLeftCol
    // 0, a row of 101 gives 808 - 16 = 792, below 800, and is redrawn alone; a row of 102 gives
    // 800 and has the scroll bars sized again. With a horizontal bar already showing, the width
    // does not matter.
    if ((sbHorz && sbHorz->Visible()) || rowWidth - cell.cy < (visibleColumns + FLeftCol) * cell.cx) {
        RedrawLine(LineNo);
    } else {
        ResizeScrollBars(false, 0);
        Invalidate();
    }
}

// --- focus and state -------------------------------------------------------------------------------

bool TQXCustomMemo::HasFocus() const
{
    // The caret's existence stands for the focus, so an open completion popup makes this false
    // even while the caret is still there.
    return FHost.GetCaret().Exists() && !CompletionPopupVisible();
}

bool TQXCustomMemo::IsValid() const
{
    return !FClosing && FHost.CanFocus();
}

void TQXCustomMemo::SetCursor(zelvo::CursorShape Value)
{
    // CursorAt returns FCursor over the text, so the new shape also holds at the next pointer
    // move; the call to the host shows it at once.
    FCursor = Value;
    FOldCursor = Value;
    FHost.SetCursorShape(Value);
}

void TQXCustomMemo::SetMemoActive(bool Value)
{
    if (FClosing)
        return;
    FMemoActive = Value;
    if (!FShowDocumentMap) {
        FDocumentMapHandleVisible = false;
        return;
    }
    // The comparison is with the handle's state, not with the previous FMemoActive. Activation
    // only permits the handle and asks for a repaint; it does not mark the handle visible itself.
    if (FDocumentMapHandleVisible == Value)
        return;
    if (Value) {
        FLetShowDocumentMapHandle = true;
        Invalidate();
    } else {
        FDocumentMapHandleVisible = false;
    }
}

void TQXMemo::EnterSizeMove()
{
    if (FCreating || FClosing)
        return;
    const TRect bounds = FHost.BoundsRect();
    // The size before the drag is kept for ExitSizeMove, which compares it with the final one to
    // decide whether to wrap again.
    FClientRectNoWrap = {0, 0, bounds.Width(), bounds.Height()};
    FSizeMove = true;
}

void TQXMemo::ExitSizeMove()
{
    if (FCreating || FClosing)
        return;
    const TRect bounds = FHost.BoundsRect();
    const TRect client{0, 0, bounds.Width(), bounds.Height()};
    if (FWordWrap) {
        if (!(client == FClientRectNoWrap)) {
            // Only a new width changes where rows break, and not even that when wrapping at the
            // right margin. A change of height alone needs just a repaint.
            if (!FWrapAtRightMargin && client.Width() != FClientRectNoWrap.Width()) {
                FMultiEditMode = false;
                FMultiCursorList.clear();
                DoWrap(true);
            } else {
                Invalidate();
            }
            // The new size becomes the base for the next comparison.
            FClientRectNoWrap = client;
        }
    } else {
        Invalidate();
    }
    // Cleared last, so the flag is still set while DoWrap runs.
    FSizeMove = false;
}

void TQXMemo::UpdateDPI(int newDPI, int oldDPI)
{
    if (newDPI == oldDPI || newDPI == FCurrentDPI || newDPI <= 0)
        return;
    // Stored before the fonts are applied again, so that code run by that step already finds the
    // new value.
    FCurrentDPI = newDPI;
    // Font heights follow the monitor: re-applying the fonts recomputes the cell size.
    ReapplyFonts();
    // 96 DPI is a scale of 1. At 144 the scale is 1.5: the bars become 25.5 pixels, rounded to 26,
    // and the list font 15.
    const double scale = static_cast<double>(newDPI) / 96.0;
    const int thickness = static_cast<int>(std::lround(scale * 17));
    sbVert->SetThickness(thickness);
    sbHorz->SetThickness(thickness);
    FListFontSize = static_cast<int>(std::lround(scale * 10));
    Invalidate();
}

void TQXMemo::MsgKeyDown(std::uint16_t& Key, TShiftState Shift)
{
    SetFocus();
    // Keys without a case of their own travel through WndProc as an ordinary key message, with no
    // repeat count or flags in LParam.
    TMessage message{WM_KEYDOWN, Key, 0, 0};
    switch (Key) {
    case VK_PRIOR:
        acnScrollPageUp();
        return;
    case VK_NEXT:
        acnScrollPageDown();
        return;
    case VK_HOME:
        acnHome();
        return;
    case VK_END:
        acnEnd();
        return;
    case VK_INSERT:
        FOverwrite = !FOverwrite;
        return;
    default:
        (void)Shift;
        WndProc(message);
        // A handler that changes WParam, for instance to 0, thereby changes the caller's Key. The
        // keys with their own case leave Key as it came.
        Key = static_cast<std::uint16_t>(message.WParam);
        return;
    }
}

void TQXMemo::MsgKeyPress(char16_t& Key)
{
    KeyPress(Key);
}

void TQXMemo::MsgKeyUp(std::uint16_t& Key, TShiftState)
{
    // Takes the same way as a key press without its own case, including the write-back to Key.
    TMessage message{WM_KEYUP, Key, 0, 0};
    WndProc(message);
    Key = static_cast<std::uint16_t>(message.WParam);
}
