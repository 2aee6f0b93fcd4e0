// The case commands and the indentation commands of the main window.
#include "editor/QXMemo.h"

#include "editor/Macro.h"
#include "editor/QXMemoEditScope.h"

void TQXMemo::ChangeCase(TCaseType Case, TMacroCmd Cmd)
{
    if (CommandGuarded(cgReadOnly | cgCompareMode | cgHexView))
        return;
    const bool recording = FRecordMacro;
    {
        // The primitives that change the text record nothing of their own.
        const zelvo::FlagGuard quiet(FRecordMacro, false);
        if (MultiCaretsActive() && FAllowMultiEditMode) {
            MultiEditChangeCase(Case); // every caret's selection; no macro item in this mode
            return;
        }
        LeaveMultiEditMode();
        SelToCase(Case);
    }
    if (recording)
        RecordCommand(Cmd);
}

void TQXMemo::acnUpperCase()
{
    ChangeCase(ctUpper, cmdUpperCase);
}

void TQXMemo::acnLowerCase()
{
    ChangeCase(ctLower, cmdLowerCase);
}

void TQXMemo::acnInvertCase()
{
    ChangeCase(ctInvert, cmdInvertCase);
}

void TQXMemo::acnCapitalize()
{
    ChangeCase(ctCapitalize, cmdCapitalize);
}

void TQXMemo::acnIndent()
{
    if (CommandGuarded(cgReadOnly))
        return;
    if (FColumnMode) {
        InsertChar(u'\t');
        return;
    }
    if (MultiCaretsActive() && FAllowMultiEditMode) {
        MultiEditIndent();
        return;
    }
    LeaveMultiEditMode();
    IndentSelectedBlock(false);
}

void TQXMemo::acnUnIndent()
{
    if (CommandGuarded(cgReadOnly | cgHexView))
        return;
    if (FColumnMode) {
        MoveCursor(-1, 0, ssCtrl, false, false, false);
        return;
    }
    if (MultiCaretsActive() && FAllowMultiEditMode) {
        MultiEditUnIndent();
        return;
    }
    LeaveMultiEditMode();
    UnIndentSelectedBlock(false);
}
