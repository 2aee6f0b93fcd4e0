#pragma once
// What the window's file handling asks of an editor: the file behind the document, its path,
// encoding and modified state, its stamps on disk, loading and saving, the exports, the log
// follow and what the per-file memory keeps. The control implements it; the opening, saving,
// change checks, recovery and file memory reach the control through it alone (FileRoleOf), not
// through the whole control's header.
#include "editor/MemoRoleAccess.h"
#include "editor/MemoTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TQXUndoList;
struct MemoDocumentState;

namespace zelvo {

class EditorConfigProperties;
struct FileEncoding;

class MemoFileRole {
public:
    virtual const MemoDocumentState& DocumentState() const = 0;

    // The path, the encoding and the way the file is opened.
    virtual const std::u16string& FilePath() const = 0;
    virtual void SetFilePath(const std::u16string& Value) = 0;
    virtual bool UseBOM() const = 0;
    virtual void SetUseBOM(bool Value) = 0;
    virtual void SetFileEncoding(const zelvo::FileEncoding& Value) = 0;
    virtual void ConvertEncoding(int CodePage, bool bUseBOM) = 0;
    virtual void SetBinaryMode(bool Value) = 0;
    virtual void SetOpenedAsBinaryFile(bool Value) = 0;
    virtual void SetAsciiText(bool Value) = 0;
    virtual void SetNewDocument(bool Value) = 0;
    virtual void SetHasLoaded(bool Value) = 0;
    virtual bool ReadOnly() const = 0;
    virtual void SetReadOnly(bool Value) = 0;

    // The modified state.
    virtual bool Modified() = 0;
    virtual void SetModified(bool Value) = 0;
    virtual bool ModifiedAndSaved() const = 0;
    virtual void SetModifiedAndSaved(bool Value) = 0;
    virtual void MarkDocumentModified() = 0;
    virtual void ClearAndSetModified(bool bClear, bool bOnlyIfModified) = 0;
    virtual TQXUndoList* GetInternalUndoList() const = 0;
    virtual void SetBookmarkListValue(int n, bool used) = 0;

    // The file's stamps as the editor last read or wrote it, and those of its recovery copy.
    virtual double FileTimeStamp() const = 0;
    virtual void SetFileTimeStamp(double Value) = 0;
    virtual std::int64_t FileSize() const = 0;
    virtual void SetFileSize(std::int64_t Value) = 0;
    virtual double TempFileTimeStamp() const = 0;
    virtual void SetTempFileTimeStamp(double Value) = 0;
    virtual void SetTempFilePath(const std::u16string& Value) = 0;

    // Saving: to a file, under the document's own path, reloaded from it; the exports and the
    // reason the last one failed.
    virtual bool SaveToFile(const std::u16string& FileName, bool bBackup, bool bBackupExt, bool bSilent,
                            bool bSaveTempFile, const std::u16string& sBackupFolder, bool bAutoSave,
                            bool bAlwaysRunSaveFunctions, std::string* Error = nullptr) = 0;
    virtual bool SaveDocument(bool bBackup, bool bBackupExt, bool bSilent, bool bSaveTempFile,
                              const std::u16string& sBackupFolder, bool bAutoSave,
                              bool bAlwaysRunSaveFunctions, std::string* Error = nullptr) = 0;
    virtual void ReloadFile(bool bTempFile) = 0;
    virtual bool SaveToHTML(const std::u16string& FileName) = 0;
    virtual bool SaveToHtmlBW(const std::u16string& FileName) = 0;
    virtual bool SaveToRTF(const std::u16string& FileName) = 0;
    virtual const std::string& ExportError() const = 0;

    // What a save asks first: the zero-width characters in the text, the clipboard capture.
    virtual bool CheckForZeroWidthSpaces(std::u16string& wCodePoints) const = 0;
    virtual void acnRemoveZeroWidthSpaces() = 0;
    virtual bool CaptureClipboard() const = 0;
    virtual void acnRemoveClipboardCapture() = 0;

    // The .editorconfig values for the file.
    virtual const std::u16string& EdCfg_EndOfLine() const = 0;
    virtual const std::u16string& EdCfg_Charset() const = 0;
    virtual std::unique_ptr<zelvo::EditorConfigProperties> EditorConfigTarget() = 0;

    // What the per-file memory gives back on opening and reads on closing: the fold data,
    // the marks, the caret and selection to show first, the highlighted expressions; and
    // whether the document's syntax folds at all.
    virtual void SetRememberedFolds(std::u16string Folds, std::u16string Regions,
                                    std::u16string SelFolds) = 0;
    virtual void SetRememberedMarks(std::u16string Bookmarks, std::u16string Linemarks) = 0;
    virtual void SetOpenPosition(int CurX, int CurY, TPoint SelStart, TPoint SelEnd) = 0;
    virtual const std::vector<THighlightExpression>& HighlightExpressionList() const = 0;
    virtual void SetHighlightExpressionList(std::vector<THighlightExpression> List) = 0;
    virtual bool AllowNodes() const = 0;
    virtual bool GetRegionNodes() const = 0;

    // Following a log file: the mode, and the text the file grew by.
    virtual bool MonitorLogFileMode() const = 0;
    virtual bool SetMonitorLogFileMode(bool Value) = 0;
    virtual void AppendLogTail(std::u16string_view Text) = 0;

protected:
    ~MemoFileRole() = default;
};

// The role of a control.
inline constexpr MemoRoleAccess<MemoFileRole> FileRoleOf{};

} // namespace zelvo
