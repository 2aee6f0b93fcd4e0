// Events and host services of the editor, what the buffer asks of it and its messages.
#include "editor/QXMemo.h"

#include "lsp/LSPHint.h"
#include "platform/Surface.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXUniUtils.h"
#include "view/QXHintWindow.h"

#include <algorithm>
#include <exception>
#include <string>

namespace {

// The left button is the default, which also covers WM_LBUTTONDBLCLK. Meant for button messages
// only, since any other message would read as left too.
TMouseButton ButtonOf(std::uint32_t msg)
{
    switch (msg) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return mbRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

} // namespace

// --- host services -----------------------------------------------------------------------

std::u16string TQXCustomMemo::ReadLanguageValue(const std::u16string& Section, const std::u16string& Key,
                                                const std::u16string& Default)
{
    // The default goes in as the starting value, so it comes back when there is no handler or the
    // handler leaves the value alone.
    std::u16string value = Default;
    if (OnMemoReadLanguageValue)
        OnMemoReadLanguageValue(this, Section, Key, value);
    return value;
}

std::u16string TQXCustomMemo::CompletionHintExpandText()
{
    return ReadLanguageValue(u"Misc", u"476", u"Press Shift+Enter to expand");
}

std::u16string TQXCustomMemo::CompletionHintFoundText()
{
    return ReadLanguageValue(u"Misc", u"477", u"Word found in document");
}

std::u16string TQXCustomMemo::LinePanelPrefix()
{
    // Asked only when the host translates; without a translation the number stands alone.
    if (!OnMemoReadLanguageValue)
        return {};
    std::u16string value;
    OnMemoReadLanguageValue(this, u"Macro", u"018", value);
    return value.empty() ? u"Line: " : value + u" ";
}

std::u16string TQXCustomMemo::LinePanelCaption(int LineNo)
{
    return LinePanelPrefix() + WDecimal(LineNo);
}

// The bar goes to the host as the sender in place of the editor. The current value serves both as
// the default and as the place for the answer, so it stays unchanged without a handler.
void TQXCustomMemo::ForwardReadBooleanSetting(TObject* Bar, const std::u16string& section,
                                              const std::u16string& key, bool& value)
{
    if (OnMemoReadBooleanSetting)
        OnMemoReadBooleanSetting(Bar, section, key, value, value);
}

void TQXCustomMemo::ForwardWriteBooleanSetting(TObject* Bar, const std::u16string& section,
                                               const std::u16string& key, bool value)
{
    if (OnMemoWriteBooleanSetting)
        OnMemoWriteBooleanSetting(Bar, section, key, value);
}

void TQXCustomMemo::ForwardReadLanguageValue(TObject* Bar, const std::u16string& section,
                                             const std::u16string& key, std::u16string& value)
{
    if (OnMemoReadLanguageValue)
        OnMemoReadLanguageValue(Bar, section, key, value);
}

// Without a handler the answer is no: spell checking needs the host's consent.
bool TQXCustomMemo::AllowSpellCheck()
{
    bool bAllow = false;
    if (OnAllowSpellCheck)
        OnAllowSpellCheck(this, bAllow);
    return bAllow;
}

// True means the word is misspelled. Without a handler every word passes as correct.
bool TQXCustomMemo::SpellCheckWord(const std::u16string& aWord, TElWideStringList* aList)
{
    bool bMissSpelled = false;
    if (OnSpellCheck)
        OnSpellCheck(this, aWord, aList, bMissSpelled);
    return bMissSpelled;
}

void TQXCustomMemo::UndoChange()
{
    if (!OnUndoChange || !FUndoList)
        return;
    const int undone = FUndoList->Pos();
    // The first flag is true while the position is below the count of records, the second while it
    // is above 0. With 5 records, position 2 gives true for both, position 5 only the second and
    // position 0 only the first.
    OnUndoChange(this, undone<FUndoList->Count(), undone> 0);
}

void TQXCustomMemo::DebugWrite(const std::u16string& ws, bool bHeading)
{
    if (OnDebugWrite)
        OnDebugWrite(this, ws, bHeading);
}

void TQXCustomMemo::SelectionChanged()
{
    if (OnSelectionChange)
        OnSelectionChange(this, false);
}

void TQXCustomMemo::StatusChanged()
{
    if (OnStatusChange)
        OnStatusChange(this);
}

// Besides tab and space this takes the no-break space and the middle dot U+00B7. Line breaks and
// other Unicode spaces do not count.
bool TQXCustomMemo::IsWhiteSpaceChar(char16_t c)
{
    return c == u'\t' || c == u' ' || c == u'\u00A0' || c == u'\u00B7';
}

// --- what the buffer asks ----------------------------------------------------------------

std::u16string TQXCustomMemo::ExpandTabs(std::u16string_view s) const
{
    // The conversion reports whether it changed anything; callers here need only the text.
    bool changed = false;
    return TQXUniUtils::WConvertTabToSpace(std::u16string(s), FTabSize, changed);
}

// --- platform operations ------------------------------------------------------------------

void TQXCustomMemo::Invalidate()
{
    // A request made while FLetRefresh is off is dropped, not kept for later, so code that turns
    // the flag off must see to the repaint itself once it is on again.
    if (FClosing || !FLetRefresh)
        return;
    DrawAnnotationLine(-1);
    FHost.InvalidateRect(nullptr);
}

void TQXCustomMemo::SetFocus()
{
    if (FHost.CanFocus() && !FHost.Focused())
        FHost.SetFocus();
    // Set even when the host could not take the focus or already had it.
    FLetShowDocumentMapHandle = true;
}

void TQXMemo::ResizeEditor()
{
    TQXCustomMemo::ResizeEditor();
    // The size is recorded here only without word wrap. It is kept as a width and height from the
    // origin, so the control's position plays no part.
    if (!FWordWrap) {
        const TRect bounds = FHost.BoundsRect();
        FLastSize = {0, 0, bounds.Width(), bounds.Height()};
    }
}

void TQXCustomMemo::DispatchKey(TMessage& Message)
{
    TShiftState shift = 0;
    if (FHost.KeyPressed(VK_SHIFT))
        shift |= ssShift;
    if (FHost.KeyPressed(VK_CONTROL))
        shift |= ssCtrl;
    // Alt is taken from the key state or from the message's own bit, so either one is enough to
    // set ssAlt.
    if (FHost.KeyPressed(VK_MENU) || (Message.LParam & KF_ALTDOWN_LPARAM))
        shift |= ssAlt;
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        auto key = static_cast<std::uint16_t>(Message.WParam);
        // The control's key handlers raise OnKeyDown and OnKeyUp themselves.
        if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN)
            KeyDown(key, shift);
        else
            KeyUp(key, shift);
        // Written back so that a handler's change to the key reaches whoever passed the message
        // in; the character branch below does the same.
        Message.WParam = key;
        break;
    }
    // This branch raises OnKeyPress and stores the character it leaves; it inserts no text itself.
    case WM_CHAR:
    case WM_SYSCHAR: {
        auto ch = static_cast<char16_t>(Message.WParam);
        if (OnKeyPress)
            OnKeyPress(this, ch);
        Message.WParam = ch;
        break;
    }
    default:
        break;
    }
}

void TQXCustomMemo::DispatchMouse(TMessage& Message)
{
    TShiftState shift = MouseShiftState(Message);
    // These macros keep the sign, which matters when the pointer is left of or above the control
    // and the coordinates are negative.
    const int x = GET_X_LPARAM(Message.LParam);
    const int y = GET_Y_LPARAM(Message.LParam);
    // The public events first, then the control's own handling (QXMemoMouse.cpp).
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
        if (OnMouseMove)
            OnMouseMove(this, shift, x, y);
        MouseMove(shift, x, y);
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const TMouseButton button = ButtonOf(Message.Msg);
        // The second press of a double click raises OnDblClick, then OnMouseDown with ssDouble
        // set, and then goes to WMLButtonDblClk in place of MouseDown.
        if (Message.Msg == WM_LBUTTONDBLCLK) {
            shift |= ssDouble;
            if (OnDblClick)
                OnDblClick(this);
        }
        if (OnMouseDown)
            OnMouseDown(this, button, shift, x, y);
        if (Message.Msg == WM_LBUTTONDBLCLK)
            WMLButtonDblClk(Message);
        else
            MouseDown(button, shift, x, y);
        return;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const TMouseButton button = ButtonOf(Message.Msg);
        if (OnMouseUp)
            OnMouseUp(this, button, shift, x, y);
        MouseUp(button, shift, x, y);
        // OnClick comes last, after the editor has handled the release, and for the left button
        // only. The release that ends a double click raises it as well.
        if (button == mbLeft && OnClick)
            OnClick(this);
        return;
    }
    default:
        return;
    }
}

void TQXCustomMemo::WndProc(TMessage& Message)
{
    // Stands before the flush object is made, so a closing editor neither handles the message nor
    // flushes anything.
    if (FClosing)
        return;
    // What the message changed goes to the language server's log once it is handled (not
    // while a failure leaves it: the host reports that one).
    struct FlushAfter {
        TQXCustomMemo& Memo;
        // A destructor is noexcept by default, and an exception from LSPFlushChanges would then
        // end the program. As a destructor it also runs on the early return below. FClosing is
        // tested again because the message itself may have begun the closing.
        ~FlushAfter() noexcept(false)
        {
            if (Memo.FLSPSyncronized && !Memo.FClosing && std::uncaught_exceptions() == 0)
                Memo.LSPFlushChanges();
        }
    } flush{*this};
    // Whatever emptied the buffer (the host may set its text directly), input finds a row.
    EnsureRow();
    // Input may give the background thread work; its own repaints and timers do not.
    if (Message.Msg != WM_PAINT && Message.Msg != WM_ERASEBKGND && Message.Msg != WM_TIMER)
        ThreadWorkCame();
    // A message handled there skips the switch and the selection offer at the end, but its changes
    // are still flushed.
    if (HandleControlMessage(Message))
        return;
    switch (Message.Msg) {
    case WM_SETFOCUS: {
        // Gaining the focus makes the caret and lets the background thread run again; WM_KILLFOCUS
        // undoes both. OnEnter is raised once the editor is active.
        FMemoActive = true;
        MakeCaret();
        SuspendThread(false);
        FocusedForSpelling();
        if (OnEnter)
            OnEnter(this);
        Invalidate();
        break;
    }
    case WM_KILLFOCUS:
        FMemoActive = false;
        SuspendThread(true);
        // A hint that is being shown may take the focus for a moment; it stays.
        if (!FHintShowing) {
            FHintForm->Hide();
            FLSPHoverHint->Hide();
        }
        HideColorHint();
        HideImageHint();
        HideAbbreviationHint();
        FHost.GetCaret().Destroy();
        // Both flags are cleared along with the caret itself, so they do not claim a caret that
        // was destroyed; WM_SETFOCUS makes a new one.
        FHasCaret = FCaretVisible = false;
        // The hex view's focus frame goes with the focus.
        if (FHexView)
            Invalidate();
        if (OnExit)
            OnExit(this);
        break;
    case WM_SIZE:
        ResizeEditor();
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
        DispatchKey(Message);
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        DispatchMouse(Message);
        break;
    case WM_MOUSEWHEEL:
        WMMouseWheel(Message);
        break;
    case WM_MOUSEHWHEEL:
        WMMouseHWheel(Message);
        break;
    default:
        break;
    }
    // A selection gesture ends when its button or key is released.
    if (Message.Msg == WM_LBUTTONUP || Message.Msg == WM_KEYUP || Message.Msg == WM_SYSKEYUP)
        OfferPrimarySelection();
}
