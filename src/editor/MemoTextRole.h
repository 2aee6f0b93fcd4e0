#pragma once
// What a reader of a document asks of its editor: the text and the caret as the status bar, the
// spelling, the colour dialog, the keyboard macros, the abbreviations, the printing and the
// hand-over of text see them, and the few edits the window's commands make at the caret. The
// control implements it; those readers reach the control through it alone (TextRoleOf), not
// through the whole control's header.
#include "editor/MemoCaretView.h"
#include "editor/MemoRoleAccess.h"
#include "platform/SurfaceTypes.h"

#include <string>

class TQXCustomMemoStyles;
class TMacroHolder;
class TElWideStringList;
struct TColorHintInfo;

namespace zelvo {

class MemoTextRole : public virtual MemoCaretView {
public:
    // Each selected range as a line of List (their number).
    virtual int GetSelectionRanges(TElWideStringList& List) = 0;
    virtual bool MultiCaretsActive() const = 0;
    // The rows shown as byte values.
    virtual bool IsASCII() const = 0;
    virtual int TabSize() const = 0;
    // The document's style set (null in plain text).
    virtual TQXCustomMemoStyles* SyntaxStyles() const = 0;

    // The caret's place as the status bar counts it: the offset of the selection's start, the
    // selection's length, a shown position as its line and column, a line's visual column.
    virtual int SelStart() = 0;
    virtual int GetSelectionLength(bool bIncludeCRLF, bool bRealCRLF) = 0;
    virtual int FromRealCursorPos(int line, int x) = 0;
    virtual int CharValueAtCursor() const = 0;
    // Character offsets of positions and back.
    virtual int TextFromPos(int x, int y) const = 0;
    virtual void PosFromText(int TextPos, int& x, int& y) = 0;
    // The style set at the caret (null in plain text), and the colour value at column X of row
    // Y (clNone without one; cHintInfo says where it lies).
    virtual TQXCustomMemoStyles* StyleAtCursor() = 0;
    virtual TColor GetColorAtXY(int X, int Y, TColorHintInfo& cHintInfo) = 0;

    // The caret moved to a line, the insert mode switched.
    virtual bool acnGotoLine(int line, int column, bool bExtendSelection) = 0;
    virtual bool Overwrite() const = 0;
    virtual void SetOverwrite(bool Value) = 0;
    virtual void acnInsert() = 0;

    // Text put in at the caret, the selection taken out, the next or previous occurrence of a
    // word (W the word found).
    virtual void InsertText(const std::u16string& AValue, bool bInsertAtBOL = false) = 0;
    virtual void SmartPasteText(const std::u16string& str, bool bInsertAtBOL, bool bForce) = 0;
    virtual void DeleteSelection(bool bRepaint, bool bUndo, bool bSilent = false,
                                 bool bMultiDelete = false) = 0;
    virtual void DeleteColSelection(bool bRepaint, bool bUndo, bool bDelChar, bool bBackSpace) = 0;
    virtual void SyncDeleteSelection() = 0;
    virtual void MultiEditDelete() = 0;
    virtual bool acnNextOccurrence(std::u16string& W) = 0;
    virtual bool acnPreviousOccurrence(std::u16string& W) = 0;
    virtual void ClearUndoRedoAndLineHistory() = 0;

    // The spelling: the word at the caret and its replacement, the dictionary, the marks due
    // again.
    virtual std::u16string SpellWordAtCursor(bool bSelect) = 0;
    virtual void SpellReplaceWordAtCursor(const std::u16string& W) = 0;
    virtual void SetSpellLanguage(const std::u16string& Value) = 0;
    virtual void RefreshSpelling() = 0;

    // The keyboard macro the editor records into.
    virtual TMacroHolder* MacroHolder() const = 0;
    virtual void SetRecordMacro(bool Value) = 0;

protected:
    ~MemoTextRole() = default;
};

// The role of a control.
inline constexpr MemoRoleAccess<MemoTextRole> TextRoleOf{};

} // namespace zelvo
