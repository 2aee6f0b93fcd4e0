// Keyboard input of the editor control: the key-down, character and key-up handlers, the
// dispatcher of the editing and paging keys, and the characters typed as Alt+number-pad codes.
#include "editor/QXMemo.h"

#include "editor/AltCode.h"
#include "lsp/LSPHint.h"
#include "editor/Macro.h"
#include "platform/ControlHost.h"
#include "platform/Timer.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/SyntaxNames.h"
#include "textbuf/HashedStringList.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

#include <unicode/utf16.h>

#include <algorithm>

namespace {

// True only when each bit of Keys is set in Shift: Has(ssShift, ssShift | ssAlt) is false. A plain
// Shift & (a | b) elsewhere asks for at least one of them.
bool Has(TShiftState Shift, TShiftState Keys)
{
    return (Shift & Keys) == Keys;
}

// The white space that ends an abbreviation.
bool IsAbbreviationWhiteSpace(char16_t c)
{
    switch (c) {
    case 0x0009:
    case 0x0020:
    case 0x00A0:
    case 0x180E:
    case 0x200B:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
    case 0x000D:
    case 0x000A:
        return true;
    default:
        // The range ends at 0x200A; 0x200B, just past it, is listed among the cases above.
        return c >= 0x2000 && c <= 0x200A;
    }
}

} // namespace

// --- text test ----------------------------------------------------------------------------

bool TQXCustomMemo::TextBeforeCaretIs(std::u16string_view S)
{
    // The size check keeps FCurX - S.size() from going below zero. Only the caret's own row is
    // searched, so a text that would start on the row above doesn't match.
    if (S.empty() || FCurX < static_cast<int>(S.size()) || FCurY >= FLines->Count())
        return false;
    const std::u16string_view row = FLines->View(FCurY);
    // The caret can stand past the end of its row, where no text touches it.
    if (FCurX > static_cast<int>(row.size()))
        return false;
    // With FCurX 5 and two units in S, the units at 3 and 4 are compared.
    return row.substr(FCurX - S.size(), S.size()) == S;
}

// Turns column mode on and marks it as borrowed through FColumnModeRelease, which is what lets
// ReleaseTemporaryColumnMode end it later.
void TQXCustomMemo::BeginTemporaryColumnMode()
{
    // Word-wrapped rows hold no column block: the mouse's block leaves word wrap first.
    if (FWordWrap)
        SetWordWrap(false);
    FColumnMode = true;
    FColumnModeRelease = true;
    if (OnColumnModeChange)
        OnColumnModeChange(this, true);
}

// Ends column mode only if FColumnModeRelease marks it as temporary. A column mode switched on
// without that mark stays, so callers can call this before a command without testing the mode
// first.
void TQXCustomMemo::ReleaseTemporaryColumnMode()
{
    if (FColumnMode && FColumnModeRelease) {
        FColumnMode = false;
        FColumnModeRelease = false;
        if (OnColumnModeChange)
            OnColumnModeChange(this, false);
    }
}

// --- key down -----------------------------------------------------------------------------

void TQXCustomMemo::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    // The hex view handles keys by itself. Returning here skips the text state below, such as the
    // Alt code, the pending surrogate and the completion timer.
    if (FHexView) {
        if (OnKeyDown)
            OnKeyDown(this, Key, Shift);
        if (TQXHexView* view = OwnHexView())
            view->HexKeyDown(Key, Shift);
        // Bytes are patched in place in overwrite mode: Insert switches it here too.
        if (Key == VK_INSERT && FProcessShortcuts && !(Shift & (ssShift | ssCtrl | ssAlt)))
            ToggleOverwrite();
        return;
    }
    // A lead surrogate still waiting for its other half is typed alone now, before the key can
    // move the caret or change the selection it belongs to.
    TypePendingLeadSurrogate();
    HideColorHint(); // a key goes to the text, past the hint
    HideImageHint();
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
    FKeyIsDown = true;
    FAutoCompleteTimer->SetEnabled(false);
    // Each key down allows typing again after Ctrl+Space has cleared this flag; KeyPress drops
    // characters while it is false and the popup is visible.
    FLetShowAutoCompletion = true;
    // Digits gather only while Alt alone is held. Pressing Alt itself starts a new code, and a key
    // with any other modifier state throws the digits away.
    if (!(Shift == ssAlt && Key != VK_MENU))
        FAltCode.clear();

    // Taken before the key acts. Tab and Shift+Tab then treat a stream selection over several rows
    // as a block to indent, while column blocks and binary mode are left out.
    const bool multiRowStream = FSelStartY != FSelEndY && !FColumnMode && !FBinaryMode;
    auto record = [this](TMacroCmd cmd, int nr) {
        if (FRecordMacro && FMacroHolder)
            FMacroHolder->AddItem(cmd, nr, u"");
    };

    switch (Key) {
    case VK_BACK:
        // Alt+Backspace is undo and Alt+Shift+Backspace is redo, so neither may reach the
        // dispatcher, which would delete text.
        if (!(Shift & ssAlt))
            DoKeyCommand(Key, Shift);
        else if (!FReadOnly && FProcessShortcuts)
            Has(Shift, ssShift) ? Redo() : Undo();
        break;
    case VK_TAB:
        if (FReadOnly || (Shift & ssCtrl))
            break;
        // In binary mode Shift+Tab goes the same way as Tab, since the first two branches ignore
        // Shift there. The caret test comes first so that all carets get their tab in one
        // MultiEditRun.
        if ((!(Shift & ssShift) || FBinaryMode) && MultiCaretsActive()) {
            MultiEditRun([this](std::size_t) { InsertTab(); }, cbTrack);
            record(cmdInsertTab, 0);
        } else if (!(Shift & ssShift) || FBinaryMode) {
            if (multiRowStream)
                IndentSelectedBlock(true);
            else
                InsertTab();
            record(cmdInsertTab, 0);
        } else if (multiRowStream) {
            UnIndentSelectedBlock(true);
        } else if (FCurX > 0) {
            UnIndentFromCursor();
        } else {
            SetCurX(0);
        }
        break;
    case VK_ESCAPE:
        // One Escape does one thing: while multi-editing is on it only ends that, and the
        // found-text highlight needs a further press.
        if (FMultiEditMode)
            ExitMultiEditMode();
        else if (GetHighlightFindRows() > 0)
            acnUnHighlightFoundText();
        break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT:
        // Paging and Insert end multi-editing before they run. Home, End and Delete below don't,
        // and the dispatcher has a branch of its own for Delete with several carets.
        ExitMultiEditMode();
        DoKeyCommand(Key, Shift);
        break;
    case VK_HOME:
    case VK_END:
    case VK_DELETE:
        DoKeyCommand(Key, Shift);
        break;
    case 'L':
        if (Shift & ssCtrl)
            DoKeyCommand(Key, Shift);
        break;
    case VK_SPACE:
        // Ctrl+Space opens the completion list as an explicit request; Ctrl+Shift+Space shows
        // the parameter hint.
        if (FProcessShortcuts && Shift == ssCtrl && !FReadOnly &&
            (FAutoCompletion->FActive || FAutoCompletion->FWordComplete)) {
            // Cleared so that KeyPress doesn't type a space that arrives for this key while the
            // popup is visible. The next key down sets it again.
            FLetShowAutoCompletion = false;
            FAutoCompleteDot = false;
            // Holds only during the call, so that the list can tell this request from one made by
            // typing.
            FSpaceComplete = true;
            ShowFormAutoCompletion(true, false);
            FSpaceComplete = false;
        } else if (FProcessShortcuts && Shift == (ssCtrl | ssShift) && !FReadOnly &&
                   FAutoHintParameters != hpNone && !InCompareMode()) {
            UpdateParameterHint();
        }
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        const bool horizontal = Key == VK_LEFT || Key == VK_RIGHT;
        const int step = Key == VK_LEFT || Key == VK_UP ? -1 : 1;
        // With several carets the arrows move them together and leave this case at once: no macro
        // step is recorded and the temporary column mode isn't touched.
        if (!FMultiCursorList.empty() && FAllowMultiEditMode) {
            MultiEditMoveCursors(horizontal ? step : 0, horizontal ? 0 : step, Shift & ssShift, false, false);
            break;
        }
        if (Key == VK_LEFT)
            FKeyUp = FKeyDown = false;
        if (FFindReplaceHighlight) {
            FFindReplaceHighlight = false;
            acnUnHighlightFoundText();
        }
        // Up on the first row goes to its start and Down on the last row to its end, instead of
        // doing nothing. The test with >= also holds for an empty document, where the last row
        // index is -1. The macro gets the arrow's step in either case.
        auto move = [&](TShiftState how) {
            if (horizontal) {
                MoveCursor(step, 0, how, false, false, false);
                record(cmdCaretMoveX, step);
            } else if (step < 0 && FCurY == 0) {
                GoHome(how, true);
                record(cmdCaretMoveY, step);
            } else if (step > 0 && FCurY >= FLines->Count() - 1) {
                GoEnd(how, true);
                record(cmdCaretMoveY, step);
            } else {
                MoveCursor(0, step, how, false, false, false);
                record(cmdCaretMoveY, step);
            }
        };
        // Shift+Alt extends a column block by one step; it is no plain move as well, which
        // would leave the block's temporary mode and move the caret twice.
        const bool blockMove = FProcessShortcuts && Has(Shift, ssShift | ssAlt);
        // Without FProcessShortcuts only the bare arrow and Shift+arrow move the caret, and a
        // combination such as Ctrl+Left is ignored here.
        if (!blockMove && (FProcessShortcuts || Shift == 0 || Shift == ssShift)) {
            ReleaseTemporaryColumnMode();
            move(Shift);
        }
        if (blockMove) {
            // The temporary mark is set only if column mode was off. A user's own column mode
            // therefore survives the next plain arrow, which calls ReleaseTemporaryColumnMode.
            if (!FColumnMode) {
                FColumnMode = true;
                FColumnModeRelease = true;
                if (OnColumnModeChange)
                    OnColumnModeChange(this, true);
            }
            // Alt is dropped from the modifiers, so the step is an ordinary extension of the
            // selection, which column mode turns into a block.
            move(ssShift);
        }
        if (Key == VK_UP)
            FKeyUp = true;
        else if (Key == VK_DOWN)
            FKeyDown = true;
        break;
    }
    default:
        // Alt with number-pad 1, 2 and 8 leaves "128" in FAltCode, which KeyUp turns into text
        // when Alt is released. Key is zeroed so that the digit has no further effect for the
        // caller.
        if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9 && Shift == ssAlt) {
            FAltCode += static_cast<char16_t>(u'0' + (Key - VK_NUMPAD0));
            Key = 0;
        }
        break;
    }
}

// --- the dispatcher -------------------------------------------------------------------------

void TQXCustomMemo::DoKeyCommand(std::uint16_t Key, TShiftState Shift)
{
    // Key mixes two kinds of code. KeyDown sends virtual keys, and KeyPress sends control
    // characters such as 1 for Ctrl+A or 13 for Enter. They don't collide, because KeyPress types
    // values from 32 up as text, so '!' (33) never arrives here as VK_PRIOR.
    if (FFindReplaceHighlight) {
        FFindReplaceHighlight = false;
        acnUnHighlightFoundText();
    }
    const bool multiCarets = FMultiEditMode && !FMultiCursorList.empty();
    const bool hoverShowing = FLSPHoverHint->Visible();
    auto record = [this](TMacroCmd cmd, int nr) {
        if (FRecordMacro && FMacroHolder)
            FMacroHolder->AddItem(cmd, nr, u"");
    };
    // A column block of zero width: deleting it deletes a char on each of its rows.
    auto zeroWidthBlock = [this] { return FSelStartX == FSelEndX; };

    switch (Key) {
    case 1: // Ctrl+A
        if (FProcessShortcuts)
            SelectAll(false);
        break;
    case 3: // Ctrl+C
        if (FProcessShortcuts)
            CopyToClipboard();
        break;
    case VK_BACK:
        if (!CanEdit() || FReadOnly)
            break;
        // Ctrl+Backspace without a selection is settled in this branch even when shortcuts are
        // off; it then does nothing rather than delete a single character.
        if ((Shift & ssCtrl) && !SelectionExists()) {
            if (FProcessShortcuts)
                DeleteWordLeft();
        } else if (multiCarets) {
            // The order of the tests matters: several carets come before the selection, and
            // synchronized editing before column mode. With FDelErase off a selection isn't erased
            // and Backspace removes one character.
            MultiEditBackspace();
        } else if (!SelectionExists() || !FDelErase) {
            Backspace();
            // The sign gives the direction: -1 for Backspace, 1 for Delete.
            record(cmdDeleteChar, -1);
        } else if (FSyncEdit) {
            SyncDeleteSelection();
        } else if (FColumnMode) {
            DeleteColSelection(true, true, zeroWidthBlock(), true);
        } else {
            DeleteSelection(true, true, false, false);
        }
        break;
    case VK_RETURN:
        if (FReadOnly)
            break;
        // Released before the break is made, so that Enter doesn't act on a column block that
        // Shift+Alt+arrow left behind.
        ReleaseTemporaryColumnMode();
        multiCarets ? MultiEditEnterPress() : EnterPress();
        record(cmdNewLine, 0);
        break;
    case 22: // Ctrl+V
        if (!FReadOnly && FProcessShortcuts)
            PasteFromClipboard(false);
        break;
    case 24: // Ctrl+X
        if (!FReadOnly && FProcessShortcuts)
            CutToClipboard();
        break;
    case 25: // Ctrl+Y
        if (FReadOnly)
            break;
        ReleaseTemporaryColumnMode();
        if (FProcessShortcuts)
            Redo();
        break;
    case 26: // Ctrl+Z, with Shift held at this moment Ctrl+Shift+Z
        if (FReadOnly)
            break;
        ReleaseTemporaryColumnMode();
        // KeyPress passes no modifiers with a control character, so the Shift parameter is 0 here
        // and the keyboard state is asked from the host.
        if (FProcessShortcuts)
            FHost.KeyPressed(VK_SHIFT) ? Redo() : Undo();
        break;
    case VK_PRIOR:
    case VK_NEXT:
        // A visible hover hint lets the paging keys through even when FProcessShortcuts is off.
        if (FProcessShortcuts || hoverShowing)
            MovePage(Key == VK_PRIOR ? -1 : 1, Shift);
        break;
    case VK_END:
        ReleaseTemporaryColumnMode();
        if (FProcessShortcuts || hoverShowing)
            GoEnd(Shift, true);
        break;
    case VK_HOME:
        ReleaseTemporaryColumnMode();
        if (FProcessShortcuts)
            GoHome(Shift, true);
        break;
    case VK_INSERT:
        // Plain Insert toggles overwrite mode, Shift+Insert pastes and Ctrl+Insert copies. With
        // both held Shift wins, as it is tested first. Only pasting is refused in a read-only
        // document.
        if (hoverShowing || (FProcessShortcuts && !(Shift & (ssShift | ssCtrl)))) {
            ToggleOverwrite();
        } else if (FProcessShortcuts && (Shift & ssShift)) {
            if (!FReadOnly)
                PasteFromClipboard(false);
        } else if (FProcessShortcuts && (Shift & ssCtrl)) {
            CopyToClipboard();
        }
        break;
    case VK_DELETE:
        if (FReadOnly)
            break;
        if (Shift & ssShift) {
            if (FProcessShortcuts)
                CutToClipboard();
        } else if (multiCarets) {
            // With text selected at the carets the selections go, otherwise one character at each
            // caret.
            CanCopy() ? MultiEditDelete() : MultiEditDeleteChar(-1, -1);
        } else if (!SelectionExists() || !FDelErase) {
            // Reached without a selection, or with one that FDelErase protects. As with Backspace,
            // Ctrl+Delete does nothing when shortcuts are off.
            if (Shift & ssCtrl) {
                if (FProcessShortcuts)
                    DeleteWordRight();
            } else {
                DeleteChar(-1, -1);
                record(cmdDeleteChar, 1);
            }
        } else if (FSyncEdit) {
            SyncDeleteSelection();
        } else if (FColumnMode) {
            DeleteColSelection(true, true, zeroWidthBlock(), false);
        } else {
            DeleteSelection(true, true, false, false);
        }
        break;
    case 'L':
        if (!FProcessShortcuts || FReadOnly)
            break;
        // Both modifiers are tested first, because Ctrl+Shift+L would also pass the Ctrl test
        // below and duplicate the line.
        if (Has(Shift, ssCtrl | ssShift))
            DeleteCurrentLine();
        else if (Shift & ssCtrl)
            DuplicateCurrentLine();
        break;
    default:
        break;
    }
}

// --- characters -----------------------------------------------------------------------------

void TQXCustomMemo::KeyPress(char16_t& Key)
{
    if (FHexView) {
        TQXHexView* view = OwnHexView();
        // Ctrl+C, V, X, Y and Z keep their meaning; the clipboard commands reach the view.
        if (view && (Key == 3 || Key == 22 || Key == 24 || Key == 25 || Key == 26)) {
            DoKeyCommand(Key, 0);
        } else if (view && !FReadOnly) {
            if (OnKeyPress)
                OnKeyPress(this, Key);
            view->HexKeyPress(Key);
        }
        return;
    }
    if (FReadOnly || !CanEdit() || (CompletionPopupVisible() && !FLetShowAutoCompletion))
        return;
    if (OnKeyPress)
        OnKeyPress(this, Key);
    // FAltCode outlives the release of Alt, up to the next key down that clears it. A character
    // that the system sends for the same code is dropped here instead of being typed a second
    // time.
    if (!FAltCode.empty()) {
        // The control inserts the Alt code's character itself when Alt is released.
        Key = 0;
        return;
    }
    FKeyIsDown = true;
    // Read before anything is typed, since typing replaces the selection. The automatic closing
    // and the completion triggers below need to know what was there before.
    const bool selected = MultiCaretsActive() ? CanCopy() : SelectionExists();
    // Runs while the caret still stands right behind the word, before the separator is inserted.
    if ((Key == u'\t' || Key == u'\r' || Key == u' ') && !FRecordMacro)
        AutoCorrectWord();
    if (Key >= 32 && Key != 127) {
        if (FFindReplaceHighlight) {
            FFindReplaceHighlight = false;
            acnUnHighlightFoundText();
        }
        ClearLineStylesFrom(FCurY + 1);
        if (FRecordMacro && FMacroHolder)
            FMacroHolder->AddItem(FOverwrite ? cmdOverwriteChar : cmdInsertChar, 0, std::u16string(1, Key));
        // A character outside the basic plane arrives as two calls. The lead half waits and the
        // trail half joins it, so U+1F600 (D83D, then DE00) is typed as one text of two units. An
        // older lead still waiting is typed first.
        if (U16_IS_LEAD(Key)) {
            TypePendingLeadSurrogate();
            FPendingLeadSurrogate = Key;
            Key = 0;
            return;
        }
        std::u16string typed(1, Key);
        if (U16_IS_TRAIL(Key) && FPendingLeadSurrogate != 0) {
            typed.insert(typed.begin(), FPendingLeadSurrogate);
            FPendingLeadSurrogate = 0;
        } else {
            TypePendingLeadSurrogate();
        }
        const bool pair = typed.size() > 1;
        const bool syntax = FStyles != nullptr && !FStyles->FSyntaxName.empty();
        const bool aided = !FRecordMacro && !selected && !FColumnMode && !pair;
        // When an auto-close function returns true it has handled the key, and TypeCharacter must
        // not insert it again. A macro being recorded, a selection, column mode or a surrogate
        // pair goes straight to plain typing.
        if (!(aided && (syntax ? AutoCloseBraces(Key) : AutoCloseBracesPlain(Key)))) {
            TypeCharacter(typed);
            if (syntax && !FRecordMacro && !selected && !pair)
                AutoCloseBlock(Key);
        }
        if (Key == u'>' && syntax && !FRecordMacro)
            AutoCloseTag();
    } else if (Key != VK_BACK && Key != 0) {
        // Control characters reach the dispatcher from here. Backspace is left out because KeyDown
        // has already handled it, and passing it on would delete twice.
        TypePendingLeadSurrogate();
        DoKeyCommand(Key, 0);
    }
    if (!selected && Key != 0)
        CompletionTriggers(Key);
    Key = 0;
}

// Inserts or overwrites with one character, given as one or two UTF-16 units, at the single caret
// or at all of them. Column blocks over several rows are inserted into even in overwrite mode.
void TQXCustomMemo::TypeCharacter(std::u16string_view Ch)
{
    if (MultiCaretsActive()) {
        if (!FOverwrite || (FColumnMode && FSelStartY != FSelEndY))
            MultiEditInsertChar(Ch);
        else
            MultiEditOverwriteChar(Ch);
        return;
    }
    // A selection or a block over several rows is replaced; otherwise overwrite mode decides.
    if (SelectionExists() || !FOverwrite || (FColumnMode && FSelStartY != FSelEndY))
        InsertCharacter(Ch);
    else
        OverwriteCharacter(Ch);
}

void TQXCustomMemo::TypePendingLeadSurrogate()
{
    const char16_t lead = FPendingLeadSurrogate;
    if (lead == 0)
        return;
    // Cleared before typing, so that a nested call finds nothing pending and the half isn't typed
    // twice.
    FPendingLeadSurrogate = 0;
    TypeCharacter(std::u16string_view(&lead, 1));
}

// --- key up ---------------------------------------------------------------------------------

void TQXCustomMemo::KeyUp(std::uint16_t& Key, TShiftState Shift)
{
    if (FHexView)
        return;
    FKeyIsDown = FKeyUp = FKeyDown = false;
    FKeyScroll = 0;
    // Only the release of Alt ends a number-pad code. The digits stay in FAltCode, as KeyPress
    // still needs them to drop a repeated character.
    if (Key == VK_MENU && !FAltCode.empty()) {
        const std::u16string text = zelvo::AltCodeText(FAltCode, FBinaryMode, FIsASCII);
        // A single unit is first offered to EncloseSelection; if that takes it, for instance to
        // put brackets round the selection, nothing is inserted.
        if (!text.empty() && !FReadOnly && CanEdit() && !(text.size() == 1 && EncloseSelection(text[0])))
            InsertText(text, false);
    }
    // The map shows the selection a Shift+Up or Down made, and the caret a map scroll moved.
    if (FShowDocumentMap) {
        if ((Key == VK_UP || Key == VK_DOWN) && (Shift & ssShift)) {
            FDocMapDrawType = dmrRepaint;
            Invalidate();
        } else if (FDocumentMapScroll) {
            FDocMapDrawType = dmrRepaint;
            Invalidate();
            ShowCaret(true);
        }
    }
    FDocumentMapScroll = false;
    // A JSON document is checked once typing rests.
    if (IsJSON())
        FJSONTimer->Restart();
    if (Key == VK_ESCAPE)
        HideHint();
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

// --- TQXMemo: abbreviations and clips ---------------------------------------------------------

bool TQXMemo::CanExpandAbbreviationHere()
{
    if (FCurY >= FLines->Count())
        return false;
    // The state left of the caret: comments, tags and open strings are text, not abbreviations
    // (without a syntax every position reads as plain text). CSS inside a page is the one
    // place where markup state still lets an open declaration expand.
    TStyle state;
    const TScriptType type = ScriptTypeAt(FCurY, FCurX, state);
    const TStyleProperties& p = state.Properties;
    const bool comment =
        p.GetValue(TStyleProperties::InComment) || p.GetValue(TStyleProperties::InLineComment);
    const bool markup = p.GetValue(TStyleProperties::InTag);
    // This case returns without the white-space tests below, so inside such a declaration only a
    // comment prevents expansion.
    if (FHtml && type == scCSS && markup && p.BracketId >= 0)
        return !comment;
    if (p.BracketId >= 0 || markup || comment)
        return false;
    // The caret must stand at the end of a word: in "abc" it expands at column 3 but not at column
    // 2, and in "abc " not at column 4.
    const std::u16string_view row = FLines->View(FCurY);
    if (FCurX > 0 && FCurX <= static_cast<int>(row.size()) && IsAbbreviationWhiteSpace(row[FCurX - 1]))
        return false;
    return FCurX >= static_cast<int>(row.size()) || IsAbbreviationWhiteSpace(row[FCurX]);
}

// The option and the document's syntax are tested first; only if they don't decide is the script
// type at the caret looked up, which finds CSS embedded in a page.
bool TQXMemo::TabExpandsAbbreviationsHere()
{
    if (FTabShouldExpandAbbreviations || (FStyles && zelvo::IsCssFamily(FStyles->FSyntaxName)))
        return true;
    TStyle state;
    return ScriptTypeAt(FCurY, FCurX, state) == scCSS;
}

// Puts the balloon, clip tab stops and abbreviations ahead of the base handler. A key used up here
// is set to 0; the others go on to TQXCustomMemo::KeyDown.
void TQXMemo::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    auto expand = [&] {
        FAbbreviationExpanded = false;
        if (!CanExpandAbbreviationHere()) {
            TQXCustomMemo::KeyDown(Key, Shift);
            return;
        }
        bool expanded = false;
        if (OnExpandAbbreviationAtCursor)
            OnExpandAbbreviationAtCursor(this, expanded);
        if (expanded) {
            FAbbreviationExpanded = false;
            Key = 0;
        } else {
            FSelStartX = FSelEndX;
            TQXCustomMemo::KeyDown(Key, Shift);
        }
    };
    // Enter takes the expansion the balloon offers; any other key puts the balloon away.
    if (FHost.BalloonHintVisible() && !CompletionPopupVisible()) {
        HideAbbreviationHint();
        if (Key == VK_RETURN && Shift == 0 && OnExpandAbbreviationAtCursor) {
            OnExpandAbbreviationAtCursor(this, FAbbreviationExpanded);
            // Set after the handler whatever it reported, so that KeyPress swallows the '\r' of
            // this Enter and no line break follows the expansion.
            FAbbreviationExpanded = true;
            Key = 0;
            return;
        }
    }
    // Every tab stop of the clip has been visited: the next Tab or Space ends clip mode and
    // then does its ordinary work.
    const bool clipEnding = FClipTabs > 0 && FClipTabs < FClipTabIndex;
    // With FClipTabs 2, clip mode ends once FClipTabIndex is 3; at 2 the Tab still selects a stop.
    if (Key == VK_TAB && Shift == 0) {
        if (clipEnding)
            ExitExpandClip();
        // Read again because ExitExpandClip may have changed it; the Tab can then expand an
        // abbreviation or indent in the same press.
        if (FClipTabs > 0) {
            if (SelectClipTabPos())
                Key = 0;
            else
                TQXCustomMemo::KeyDown(Key, Shift);
        } else if (SelectionExists() || !TabExpandsAbbreviationsHere()) {
            TQXCustomMemo::KeyDown(Key, Shift);
        } else {
            expand();
        }
        return;
    }
    // While a clip still has stops to visit, Space skips this branch and is an ordinary key.
    if (Key == VK_SPACE && Shift == 0 && FSpaceShouldExpandAbbreviations && (FClipTabs == 0 || clipEnding)) {
        if (clipEnding)
            ExitExpandClip();
        if (SelectionExists())
            TQXCustomMemo::KeyDown(Key, Shift);
        else
            expand();
        return;
    }
    if (Key == VK_ESCAPE && FClipTabs >= 1)
        ExitExpandClip();
    TQXCustomMemo::KeyDown(Key, Shift);
}

// Drops the one character that belongs to a key already spent on an expansion, then clears the
// flag so that the next Enter or Space types normally.
void TQXMemo::KeyPress(char16_t& Key)
{
    if ((Key == u'\r' && FAbbreviationExpanded) ||
        (Key == u' ' && FSpaceShouldExpandAbbreviations && FAbbreviationExpanded)) {
        Key = 0;
        FAbbreviationExpanded = false;
        return;
    }
    TQXCustomMemo::KeyPress(Key);
}
