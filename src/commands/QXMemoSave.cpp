// The editor's save: the clean-ups the save options ask for, the backup copy, then the
// buffer's writer; and the encoding the next save writes.
#include "editor/QXMemo.h"

#include "commands/BackupCopies.h"
#include "editor/QXMemoEditScope.h"
#include "platform/FileIO.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndoConvert.h"

bool TQXMemo::SaveToFile(const std::u16string& FileName, bool bBackup, bool bBackupExt, bool bSilent,
                         bool bSaveTempFile, const std::u16string& sBackupFolder, bool bAutoSave,
                         bool bAlwaysRunSaveFunctions, std::string* Error)
{
    // The thread must not read rows while the clean-ups rewrite them.
    const zelvo::HaltThreadScope halt(*this);
    if (bAlwaysRunSaveFunctions || (!bSilent && !bSaveTempFile && !FBinaryMode)) {
        if (FSaveTabsAsSpaces)
            acnConvertTabsToSpaces(true);
        if (FSaveWithoutTrailingSpaces)
            acnRemoveTrailingWhiteSpaces(true);
        if (FSaveWithoutTrailingBlankLines)
            DeleteTrailingBlankLines(true);
        if (FSaveAndRemoveCharacters)
            acnRemoveCharactersFromText(FRemoveCharsString);
    }
    if (bAutoSave && bSilent && !Modified()) {
        if (Error)
            Error->clear();
        return false;
    }
    // The copy is made before the file is replaced, and the file itself is only read: a
    // write that fails later leaves both the file and its copies as they were.
    if (bBackup && zelvo::FileExists(FileName)) {
        const zelvo::BackupTarget target =
            zelvo::BackupTargetFor(FileName, sBackupFolder, static_cast<bool>(OnBackupError));
        if (target.absoluteMissing)
            OnBackupError(this, sBackupFolder);
        else
            zelvo::MakeBackupCopy(FileName, target.path, bBackupExt, FMaxBackupFiles,
                                  zelvo::LocalBackupTime());
    }
    const bool ok = FLines->SaveToFile(zelvo::FileNameToNative(FileName), nullptr);
    if (Error)
        *Error = ok ? std::string() : FLines->LastError();
    if (ok && !bSaveTempFile)
        Saved(bSilent);
    return ok;
}

bool TQXMemo::SaveDocument(bool bBackup, bool bBackupExt, bool bSilent, bool bSaveTempFile,
                           const std::u16string& sBackupFolder, bool bAutoSave, bool bAlwaysRunSaveFunctions,
                           std::string* Error)
{
    return SaveToFile(FFilePath, bBackup, bBackupExt, bSilent, bSaveTempFile, sBackupFolder, bAutoSave,
                      bAlwaysRunSaveFunctions, Error);
}

void TQXMemo::ConvertEncoding(int CodePage, bool bUseBOM)
{
    if (FIsASCII) {
        ConvertAsciiLinesToString();
        SetDocumentIsASCII(false);
    } else {
        auto record = TUndo::Create<TConvertCodepageUndo>(FUndoList->MasterMemo(), FCurX, FCurY, FCurX, FCurY,
                                                          u"", false);
        record->FcpFrom = static_cast<int>(FLines->SaveFormat().FCodePage);
        record->FcpTo = CodePage;
        record->FbomFrom = FUseBOM;
        record->FbomTo = bUseBOM;
        FUndoList->Add(std::move(record));
    }
    FLines->SetCodePage(static_cast<std::uint32_t>(CodePage));
    SetUseBOM(bUseBOM);
    MarkDocumentModified();
}
