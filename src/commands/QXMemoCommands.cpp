// What every command of the editor shares: the guards that make it do nothing, leaving
// multi-caret mode, its macro item, and the way a recorded item reaches it again.
#include "editor/QXMemo.h"

#include "editor/Macro.h"

bool TQXMemo::CommandGuarded(unsigned Guards) const
{
    return ((Guards & cgReadOnly) && FReadOnly) || ((Guards & cgCompareMode) && FTextDiffMode) ||
           ((Guards & cgHexView) && FHexView);
}

void TQXMemo::LeaveMultiEditMode()
{
    if (FMultiEditMode)
        ExitMultiEditMode();
}

void TQXMemo::RecordCommand(TMacroCmd Cmd, int Nr)
{
    if (FRecordMacro && FMacroHolder)
        FMacroHolder->AddItem(Cmd, Nr, u"");
}

bool TQXMemo::PlayMacroCommand(TMacroCmd Cmd, int /*Nr*/, const std::u16string& /*Value*/)
{
    switch (Cmd) {
    case cmdTrimTrailingSpaces:
        acnRemoveTrailingWhiteSpaces(false);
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
    default:
        return false;
    }
}
