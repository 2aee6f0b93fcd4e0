#pragma once
// What the window's commands ask of an editor: the editing, selecting, line, column, bookmark,
// fold, highlight and comparison commands its menus run on the document in front, each one
// operation of the editor. The control implements it; the window's text tools reach the control
// through it alone (CommandRoleOf), not through the whole control's header.
#include "editor/MemoRoleAccess.h"

#include <string>
#include <string_view>

struct TAdvancedSortOptions;
struct TColumnStat;

namespace zelvo {

class MemoCommandRole {
public:
    // The edits every editor has: undo and redo, the clipboard, the current line.
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual std::u16string CopyToClipboard() = 0;
    virtual std::u16string CutToClipboard() = 0;
    virtual bool PasteFromClipboard(bool bAddLineFeed) = 0;
    virtual void SmartPasteFromClipboard() = 0;
    virtual void DuplicateCurrentLine() = 0;
    virtual bool DeleteCurrentLine() = 0;
    virtual void AcnInsertFile(const std::u16string& sFile) = 0;

    // The selection: all, a word, a line, a bracketed block, a tag, a paragraph or sentence, up to a
    // line's ends; put in order, replaced, or text put in over it; the column mode.
    virtual void SelectAll(bool Silent) = 0;
    virtual void AcnSelectCurrentWord() = 0;
    virtual void AcnSelectCurrentLine() = 0;
    virtual void AcnSelectBraceEnclosed(bool bIncludeBraces) = 0;
    virtual void AcnSelectTag(bool bIncludeTags) = 0;
    virtual void acnSelectParagraph() = 0;
    virtual void acnSelectSentence() = 0;
    virtual void acnSelectSentenceHome() = 0;
    virtual void acnSelectSentenceEnd() = 0;
    virtual void acnSelectToBOL() = 0;
    virtual void acnSelectToEOL() = 0;
    virtual void acnSelectNextWord(bool bSkipSymbols, bool bOnlyBeginningOfWord, bool bDeleteWord) = 0;
    virtual void acnSelectPreviousWord(bool bSkipSymbols, bool bOnlyBeginningOfWord) = 0;
    virtual void OrderSelection() = 0;
    virtual void SetSelection(const std::u16string& Value) = 0;
    virtual void InsertSelection(const std::u16string& AText, bool bEnter = false, bool bSelect = false,
                                 bool bInsertAtBOL = false, bool bDragDrop = false,
                                 bool bMoveCaret = false) = 0;
    virtual void SetColumnMode(bool Value) = 0;

    // The caret's steps: home and end, the document's ends, words, the matching bracket.
    virtual void acnHome() = 0;
    virtual void acnEnd() = 0;
    virtual void acnDocumentBeginning() = 0;
    virtual void acnDocumentEnd() = 0;
    virtual void acnNextWord(bool bSkipSymbols, bool bOnlyBeginningOfWord) = 0;
    virtual void acnPreviousWord(bool bSkipSymbols, bool bOnlyBeginningOfWord) = 0;
    virtual void acnMatchingBrace() = 0;
    virtual void acnEmmetNextEditPoint() = 0;
    virtual void acnEmmetPreviousEditPoint() = 0;

    // Words deleted, carets added at a word's occurrences, sync edit.
    virtual void acnDeleteWord(bool bIgnoreSymbols, bool bWordBeginning) = 0;
    virtual void acnDeletePreviousWord(bool bSkipSymbols, bool bOnlyBeginningOfWord) = 0;
    virtual void acnMultiSelectionAddWord() = 0;
    virtual void acnMultiSelectionSkipWord() = 0;
    virtual void acnMultiSelectionUndoAddWord() = 0;
    virtual void SetSyncEdit(bool Value) = 0;
    virtual void DrawSyncBlock() = 0;

    // Lines: split and joined, wrapped and unwrapped, reformatted and aligned between margins,
    // indented, commented, changed in case, moved, sorted, compressed, freed of duplicates and
    // blanks, TABs and trailing white space.
    virtual void acnSplitLines() = 0;
    virtual void acnJoinLines(bool bNoSpace) = 0;
    virtual void WrapLinesAt(int Option, std::u16string_view ColumnText, bool bIndentWrap) = 0;
    virtual void UnwrapLines() = 0;
    virtual void acnReformatParagraph(int mLeft, int mRight, bool bIndentFirst, bool bIndentFollowing) = 0;
    virtual void acnReformatBlock(int mLeft, int mRight, bool bIndent) = 0;
    virtual void acnBlockAlignLeft(int mLeft, int mRight) = 0;
    virtual void acnBlockAlignCenter(int mLeft, int mRight) = 0;
    virtual void acnBlockAlignRight(int mLeft, int mRight) = 0;
    virtual void acnIndent() = 0;
    virtual void acnUnIndent() = 0;
    virtual void acnIndentByFold() = 0;
    virtual void ToggleCommentBlock() = 0;
    virtual void acnCapitalize() = 0;
    virtual void acnUpperCase() = 0;
    virtual void acnLowerCase() = 0;
    virtual void acnInvertCase() = 0;
    virtual void acnMoveLinesUp() = 0;
    virtual void acnMoveLinesDown() = 0;
    virtual void acnSortSelectedLines(bool bUnique) = 0;
    virtual void acnSortSelectedLinesDesc(bool bUnique) = 0;
    virtual void acnSortSelectedLinesNumeric() = 0;
    virtual void acnSortSelectedLinesNumericDesc() = 0;
    virtual void acnAdvancedSort(const TAdvancedSortOptions& SortOpt) = 0;
    virtual void acnCompressLines(bool bPreserveOneBlankLine) = 0;
    virtual void acnDeleteBlankLines() = 0;
    virtual void acnDeleteDuplicateLines() = 0;
    virtual void acnConvertTabsToSpaces(bool bSave) = 0;
    virtual void acnConvertSpacesToTabs(bool bLeadingOnly) = 0;
    virtual void acnRemoveTrailingWhiteSpaces(bool bSave) = 0;

    // Column blocks: aligned at a delimiter, filled, cleared, numbered, counted.
    virtual void acnColumnAlignText(const std::u16string& del, bool bTabs, bool bRemoveString, int aSize) = 0;
    virtual void acnColumnFill(const std::u16string& s) = 0;
    virtual void acnColumnClear() = 0;
    virtual void acnColumnInsertNumbers(int nStartAt, int nIncBy, bool bRightAlign, bool bRoman, bool bAlpha,
                                        bool bLowerCase, bool bLeadingZeros) = 0;
    virtual void acnColumnStatistics(TColumnStat& AColStat) = 0;

    // Bookmarks and the lines they mark.
    virtual void SetLinemark() = 0;
    virtual void NextBookmark() = 0;
    virtual void PreviousBookmark() = 0;
    virtual void ClearBookmarks(bool bFlagsOnly) = 0;
    virtual void acnBookmarkDuplicatedLines() = 0;
    virtual void acnCopyBookmarkedLines() = 0;
    virtual void acnCutBookmarkedLines() = 0;
    virtual void acnDelBookmarkedLines() = 0;

    // Folds: opened and closed, made from the selection, their data due again from a row.
    virtual void OpenAllNodes(bool bSilent, bool bResetNodeData) = 0;
    virtual void CloseAllNodes() = 0;
    virtual void OpenNearestNode(int cy, bool bSilent) = 0;
    virtual void CloseNearestNode() = 0;
    virtual void OpenNearestRegion(int cy, bool bSilent) = 0;
    virtual void CloseNearestRegion() = 0;
    virtual void acnCloseCurrentNestedNodes() = 0;
    virtual void acnCloseCurrentNestedRegions() = 0;
    virtual void acnAddSelectionFold() = 0;
    virtual void acnRemoveSelectionFold() = 0;
    virtual void CheckForNodes(int nStart) = 0;
    virtual void FindNodeOrDiff(bool bForward) = 0;

    // Highlighted words and found text.
    virtual void acnHighlightText(bool bInstant) = 0;
    virtual void acnHighlightSelection(bool bInstant) = 0;
    virtual void acnUnHighlightText() = 0;
    virtual void acnUnHighlightSelection() = 0;
    virtual void acnUnhighlightAll() = 0;
    virtual void acnUnHighlightFoundText() = 0;

    // Two documents compared, and the changed lines: the next and previous difference or change,
    // the differences copied to the other document or to the clipboard.
    virtual void FindNextDiff() = 0;
    virtual void FindPreviousDiff() = 0;
    virtual void CopyDiffLinesToMemo(bool bOnlyCurrentLine) = 0;
    virtual void CopyDiffLineToMemo() = 0;
    virtual void CopyDiffLinesToClipboard() = 0;
    virtual void CopyAllDiffLinesToClipboard() = 0;
    virtual void acnFindNextChangedLine(bool bIncludeSavedChanges) = 0;
    virtual void acnFindPreviousChangedLine(bool bIncludeSavedChanges) = 0;

protected:
    ~MemoCommandRole() = default;
};

// The role of a control.
inline constexpr MemoRoleAccess<MemoCommandRole> CommandRoleOf{};

} // namespace zelvo
