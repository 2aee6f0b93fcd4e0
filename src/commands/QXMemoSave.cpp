// The editor's save: the clean-ups the save options ask for, then the buffer's writer.
#include "editor/QXMemo.h"

#include "editor/QXMemoEditScope.h"
#include "platform/FileIO.h"
#include "textbuf/QXMemoStrings.h"

bool TQXMemo::SaveToFile(const std::u16string& FileName, bool bSilent, bool bSaveTempFile,
                         bool bAlwaysRunSaveFunctions, std::string* Error)
{
    // The thread must not read rows while the clean-ups rewrite them.
    const zelvo::HaltThreadScope halt(*this);
    if (bAlwaysRunSaveFunctions || (!bSilent && !bSaveTempFile && !FBinaryMode)) {
        if (FSaveTabsAsSpaces)
            acnConvertTabsToSpaces(true);
        if (FSaveWithoutTrailingSpaces)
            acnRemoveTrailingWhiteSpaces(true);
    }
    const bool ok = FLines->SaveToFile(zelvo::FileNameToNative(FileName), nullptr);
    if (!ok && Error)
        *Error = FLines->FLastError;
    if (ok && !bSaveTempFile)
        Saved(bSilent);
    return ok;
}
