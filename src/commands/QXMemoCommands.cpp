// What every command of the editor shares: the guards that make it do nothing, leaving
// multi-caret mode, its macro item, and the way a recorded item reaches it again.
#include "editor/QXMemo.h"

#include "editor/EditorClipboard.h"
#include "editor/Macro.h"
#include "editor/QXMemoEditScope.h"
#include "textbuf/QXMemoUndo.h"

#include <ctime>

bool TQXMemo::CommandGuarded(unsigned Guards) const
{
    // The hex view refuses the text commands to the user, not to a record that replays one:
    // its own Ctrl+Y walks the history, and a redo refused there left the step counted as
    // redone with the text as it was.
    const bool replay = FUndoList && FUndoList->IsPerforming();
    return ((Guards & cgReadOnly) && FReadOnly) || ((Guards & cgCompareMode) && FTextDiffMode) ||
           ((Guards & cgHexView) && FHexView && !replay);
}

void TQXMemo::LeaveMultiEditMode()
{
    // Also when the mode is off: carets kept without it go too.
    ExitMultiEditMode();
}

void TQXMemo::RecordCommand(TMacroCmd Cmd, int Nr)
{
    // A command ends here: what it changed goes to the language server's log.
    LSPFlushChanges();
    if (FRecordMacro && FMacroHolder)
        FMacroHolder->AddItem(Cmd, Nr, u"");
}

namespace {

// The date and time as the user's locale writes them: short date, a space, long time.
std::u16string LocalDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[128];
    const std::size_t n = std::strftime(text, sizeof text, "%x %X", &local);
    std::u16string out;
    for (std::size_t i = 0; i < n; ++i)
        out += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    return out;
}

} // namespace

bool TQXMemo::PlayMacroCommand(TMacroCmd Cmd, int Nr, const std::u16string& Value)
{
    // Hand-written key lines count a missing number as one step.
    const int k = Nr == 0 ? 1 : Nr;
    switch (Cmd) {
    case cmdInsertChar:
        Value.size() == 1 ? static_cast<void>(InsertChar(Value[0])) : InsertText(Value, false);
        return true;
    case cmdOverwriteChar:
        Value.size() == 1 ? OverwriteChar(Value[0]) : InsertText(Value, false);
        return true;
    case cmdInsertString:
        InsertText(Value, false);
        return true;
    case cmdInsertTime:
        InsertText(LocalDateTime(), false);
        return true;
    case cmdInsertIndentedText:
        InsertIndentedText(Value);
        return true;
    case cmdInsertTag:
        InsertTagShortcut(Value, Nr, cmdInsertTag);
        return true;
    case cmdDeleteChar:
        Nr == -1 ? Backspace() : DeleteChar(-1, -1);
        return true;
    case cmdBackspace:
        Backspace();
        return true;
    case cmdInsertTab:
        InsertTab();
        return true;
    case cmdNewLine:
        EnterPress();
        return true;
    case cmdCaretMoveX:
        MoveCursor(Nr, 0, 0, false, false, false);
        return true;
    case cmdCaretMoveY:
        MoveCursor(0, Nr, 0, false, false, false);
        return true;
    case keyLeft:
    case keyRight:
        MoveCursor(Cmd == keyLeft ? -k : k, 0, 0, false, false, false);
        return true;
    case keyUp:
    case keyDown:
        MoveCursor(0, Cmd == keyUp ? -k : k, 0, false, false, false);
        return true;
    case keyPageUp:
    case keyPageDown:
        MovePage(Cmd == keyPageUp ? -k : k, 0);
        return true;
    // A recorded Home or End key takes the editor's own choice on wrapped rows; the key
    // items name theirs.
    case cmdGoHome:
        GoHome(0, FHomeEndKeysIgnoreSoftBreaks);
        return true;
    case keyHome:
        GoHome(0, true);
        return true;
    case cmdGoEnd:
        GoEnd(0, FHomeEndKeysIgnoreSoftBreaks);
        return true;
    case keyEnd:
        GoEnd(0, true);
        return true;
    case keyCtrlHome:
        GoHome(ssCtrl, true);
        return true;
    case keyCtrlEnd:
        GoEnd(ssCtrl, true);
        return true;
    case cmdDeleteLine:
        DeleteCurrentLine();
        return true;
    case cmdDeleteSelection:
        DeleteSelection(true, true, false, false);
        return true;
    case cmdCopyToClipboard:
        CopyToClipboard();
        return true;
    case cmdPasteFromClipboard:
        PasteFromClipboard(false);
        return true;
    case cmdSmartPasteFromClipboard: {
        const zelvo::FlagGuard smart(FSmartPaste, true);
        PasteFromClipboard(false);
        return true;
    }
    case cmdCutToClipboard:
        CutToClipboard();
        return true;
    case cmdCopyAndAppendToClipboard:
        acnCopyAndAppend();
        return true;
    case cmdCutAndAppendToClipboard:
        acnCutAndAppend();
        return true;
    case cmdClearClipboard:
        if (FClipboard && FClipboard->Open()) {
            FClipboard->SetText(u"");
            FClipboard->Close();
        }
        return true;
    case cmdGotoNextBookmark:
        NextBookmark();
        return true;
    case cmdGotoPrevBookmark:
        PreviousBookmark();
        return true;
    case cmdGotoNumberedBookmark:
        GotoBookmark(Nr);
        return true;
    case cmdSelectAll:
        SelectAll(false);
        return true;
    case cmdClearSelection:
        ClearSelection(true);
        return true;
    case opt_SelectionModeOn:
    case opt_SelectionModeOff:
        SetSelectionMode(Cmd == opt_SelectionModeOn);
        return true;
    case opt_ColumnModeOn:
    case opt_ColumnModeOff:
        SetColumnMode(Cmd == opt_ColumnModeOn);
        return true;
    case opt_InsertMode:
    case opt_OverwriteMode:
        SetOverwrite(Cmd == opt_OverwriteMode);
        return true;
    case cmdColumnInsert:
        SetColSelText(Value, true, true, false, false, false);
        return true;
    case cmdColumnDelete:
        DeleteColSelection(true, true, false, false);
        return true;
    case cmdReplaceWith:
        if (SelectionExists())
            DeleteSelection(true, true, false, false);
        InsertText(Value, false);
        return true;
    case cmdTrimTrailingSpaces:
        acnRemoveTrailingWhiteSpaces(false);
        return true;
    case cmdSplitLines:
        acnSplitLines();
        return true;
    case cmdJoinLines:
        acnJoinLines(false);
        return true;
    case cmdUpperCase:
        acnUpperCase();
        return true;
    case cmdLowerCase:
        acnLowerCase();
        return true;
    case cmdInvertCase:
        acnInvertCase();
        return true;
    case cmdCapitalize:
        acnCapitalize();
        return true;
    case cmdDuplicateLine:
        DuplicateCurrentLine();
        return true;
    case cmdDuplicateLineNTimes:
        acnDuplicateLineTimes(Nr);
        return true;
    case cmdMoveLinesUp:
        acnMoveLinesUp();
        return true;
    case cmdMoveLinesDown:
        acnMoveLinesDown();
        return true;
    case cmdDeleteBlankLines:
        acnDeleteBlankLines();
        return true;
    case cmdCompressLines:
        acnCompressLines(Nr != 0);
        return true;
    case cmdDeleteDuplicateLines:
        acnDeleteDuplicateLines();
        return true;
    case cmdSortAsc:
    case cmdSortUniqueAsc:
        acnSortSelectedLines(Cmd == cmdSortUniqueAsc);
        return true;
    case cmdSortDesc:
    case cmdSortUniqueDesc:
        acnSortSelectedLinesDesc(Cmd == cmdSortUniqueDesc);
        return true;
    case cmdSortNumericAsc:
        acnSortSelectedLinesNumeric();
        return true;
    case cmdSortNumericDesc:
        acnSortSelectedLinesNumericDesc();
        return true;
    default:
        return PlayNavigationCommand(Cmd, Nr);
    }
}
