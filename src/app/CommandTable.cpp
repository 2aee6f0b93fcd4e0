#include "app/CommandTable.h"

#include "editor/EditorMessages.h"

namespace zelvo {

namespace {

constexpr TShortCut K(int value)
{
    return static_cast<TShortCut>(value);
}

using R = CommandRule;

constexpr CommandEntry kCommands[] = {
    {u"ExitAction", u"File", scNone, scNone, R::Always},
    {u"SaveAction", u"File", K(scCtrl | 'S'), scNone, R::Save},
    {u"SaveAsAction", u"File", K(scCtrl | scAlt | 'S'), scNone, R::AnyDocument},
    {u"NewAction", u"File", K(scCtrl | 'N'), scNone, R::NoRecording},
    {u"OpenAction", u"File", K(scCtrl | 'O'), scNone, R::NoRecording},
    {u"SaveAllAction", u"File", K(scShift | scCtrl | 'S'), scNone, R::SaveAll},
    {u"CloseAction", u"File", K(scCtrl | 'W'), scNone, R::CloseDocument},
    {u"CloseAllAction", u"File", K(scShift | scCtrl | 'W'), scNone, R::CloseDocument},
    {u"PrintAction", u"File", scNone, scNone, R::AnyDocument},
    {u"PrintPreviewAction", u"File", scNone, scNone, R::AnyDocument},
    {u"UndoAction", u"Edit", K(scCtrl | 'Z'), scNone, R::Undo},
    {u"RedoAction", u"Edit", K(scShift | scCtrl | 'Z'), scNone, R::Redo},
    {u"CutAction", u"Edit", K(scCtrl | 'X'), K(scShift | VK_DELETE), R::ClipboardSource},
    {u"CopyAction", u"Edit", K(scCtrl | 'C'), K(scCtrl | VK_INSERT), R::ClipboardSource},
    {u"PasteAction", u"Edit", K(scCtrl | 'V'), K(scShift | VK_INSERT), R::ClipboardTarget},
    {u"SmartPasteAction", u"Edit", K(scShift | scCtrl | 'V'), scNone, R::SmartPaste},
    {u"DeleteAction", u"Edit", K(VK_DELETE), scNone, R::Delete},
    {u"DupLineAction", u"Edit", K(scCtrl | 'L'), scNone, R::TextEditor},
    {u"DelLineAction", u"Edit", K(scShift | scCtrl | 'L'), scNone, R::TextEditor},
    {u"SplitLinesAction", u"Edit", K(scCtrl | 'I'), scNone, R::TextEditor},
    {u"JoinLinesAction", u"Edit", K(scCtrl | 'J'), scNone, R::TextEditor},
    {u"CompressLinesAction", u"Edit", scNone, scNone, R::TextEditor},
    {u"MoveLineUpAction", u"Edit", K(scShift | (VK_F1 + 10)), scNone, R::TextEditor},
    {u"MoveLineDownAction", u"Edit", K(scShift | (VK_F1 + 11)), scNone, R::TextEditor},
    {u"DeleteBlankLinesAction", u"Edit", scNone, scNone, R::TextEditor},
    {u"DeleteDuplicateLinesAction", u"Edit", scNone, scNone, R::TextEditor},
    {u"DeleteRedundantBlankLinesAction", u"Edit", scNone, scNone, R::TextEditor},
    {u"SelectAllAction", u"Edit", K(scCtrl | 'A'), scNone, R::TextEditor},
    {u"SelectWordAction", u"Edit", K(scShift | scAlt | 'W'), scNone, R::TextEditor},
    {u"SelectBraceEnclosedAction", u"Edit", K(scShift | scAlt | 'B'), scNone, R::TextEditor},
    {u"SelectBraceEnclosed2Action", u"Edit", K(scShift | scAlt | 'X'), scNone, R::TextEditor},
    {u"SelectLineAction", u"Edit", K(scShift | scAlt | 'L'), scNone, R::TextEditor},
    {u"SelectParagraphAction", u"Edit", scNone, scNone, R::TextEditor},
    {u"SelectTagAction", u"Edit", scNone, scNone, R::TextEditor},
    {u"SelectToBeginOfLineAction", u"Edit", K(scShift | VK_HOME), scNone, R::TextEditor},
    {u"SelectToEndOfLineAction", u"Edit", K(scShift | VK_END), scNone, R::TextEditor},
    {u"SelectAllAboveAction", u"Edit", scNone, scNone, R::Never},
    {u"SelectAllBelowAction", u"Edit", scNone, scNone, R::Never},
    {u"SelectToBeginOfRowAction", u"Edit", scNone, scNone, R::Never},
    {u"SelectToEndOfRowAction", u"Edit", scNone, scNone, R::Never},
    {u"SelectToBeginOfSentenceAction", u"Edit", scNone, scNone, R::TextEditor},
    {u"SelectToEndOfSentenceAction", u"Edit", scNone, scNone, R::TextEditor},
    {u"SelectSentenceAction", u"Edit", scNone, scNone, R::TextEditor},
    {u"MultiAddAndFindNextAction", u"Edit", K(scCtrl | 'D'), scNone, R::TextEditor},
    {u"MultiSkipAndFindNextAction", u"Edit", K(scCtrl | (VK_F1 + 2)), scNone, R::TextEditor},
    {u"MultiUndoSelectionAction", u"Edit", K(scShift | scCtrl | 'D'), scNone, R::TextEditor},
    {u"InsertDateTimeAction", u"Edit", K(VK_F1 + 4), scNone, R::TextEditor},
    {u"InsertAscNumbersAction", u"Edit", scNone, scNone, R::TextEditor},
    {u"InsertFileAction", u"Edit", scNone, scNone, R::TextEditor},
    {u"SyncEditModeAction", u"Edit", scNone, scNone, R::SyncEdit},
    {u"ColumnsInsertAction", u"Edit", scNone, scNone, R::ColumnTools},
    {u"ColumnsClearAction", u"Edit", scNone, scNone, R::ColumnTools},
    {u"ColumnsStatisticsAction", u"Edit", scNone, scNone, R::ColumnTools},
    {u"ColumnModeAction", u"Edit", K(scAlt | 'C'), scNone, R::TextEditor},
    {u"InsertModeAction", u"Edit", K(VK_INSERT), scNone, R::TextEditor},
    {u"ReadOnlyAction", u"Edit", scNone, scNone, R::ReadOnly},
    {u"RefreshMemoAction", u"Edit", scNone, scNone, R::TextEditor},
    {u"DeleteWordAction", u"Edit", K(scCtrl | VK_DELETE), scNone, R::TextEditor},
    {u"DeletePreviousWordAction", u"Edit", K(scCtrl | VK_BACK), scNone, R::TextEditor},
    {u"ShowIndentLinesAction", u"View", scNone, scNone, R::TextEditor},
    {u"ShowDocumentMapAction", u"View", scNone, scNone, R::TextEditor},
    {u"ShowAnnotationBarAction", u"View", scNone, scNone, R::TextEditor},
    {u"ShowRulerAction", u"View", scNone, scNone, R::TextEditor},
    {u"HexadecimalViewAction", u"View", scNone, scNone, R::Never},
    {u"ShowWhiteSpacesAction", u"View", scNone, scNone, R::TextEditor},
    {u"ShowLineBreaksAction", u"View", scNone, scNone, R::TextEditor},
    {u"WordwrapModeAction", u"View", scNone, scNone, R::TextEditor},
    {u"ToggleHexViewAction", u"View", scNone, scNone, R::EditorExists},
    {u"ShowCursorLineAction", u"View", scNone, scNone, R::TextEditor},
    {u"ShowLineNumbersAction", u"View", scNone, scNone, R::TextEditor},
    {u"ZoomInAction", u"View", scNone, scNone, R::AnyDocument},
    {u"ZoomOutAction", u"View", scNone, scNone, R::AnyDocument},
    {u"ZoomResetAction", u"View", scNone, scNone, R::AnyDocument},
    {u"UseAltFontAction", u"View", K(scCtrl | VK_OEM_PLUS), scNone, R::TextEditor},
    {u"QuickFindAction", u"Search", K(scCtrl | 'E'), scNone, R::AnyDocument},
    {u"FindAction", u"Search", K(scCtrl | 'F'), scNone, R::AnyDocument},
    {u"ReplaceAction", u"Search", K(scCtrl | 'R'), scNone, R::TextEditor},
    {u"FindNextAction", u"Search", K(VK_F1 + 2), scNone, R::FindAgain},
    {u"FindPreviousAction", u"Search", K(scShift | (VK_F1 + 2)), scNone, R::FindAgain},
    {u"HighlightWordAction", u"Search", scNone, scNone, R::TextEditor},
    {u"HighlightSelectionAction", u"Search", scNone, scNone, R::TextEditor},
    {u"UnhighlightWordAction", u"Search", scNone, scNone, R::TextEditor},
    {u"UnhighlightSelectionAction", u"Search", scNone, scNone, R::TextEditor},
    {u"UnhighlightSearchAction", u"Search", scNone, scNone, R::TextEditor},
    {u"UnhighlightAllAction", u"Search", scNone, scNone, R::TextEditor},
    {u"GotoAction", u"Search", K(scCtrl | 'G'), scNone, R::TextEditor},
    {u"MatchingBracketAction", u"Search", K(scCtrl | VK_OEM_PERIOD), scNone, R::TextEditor},
    {u"ToggleBookmarkAction", u"Search", K(scCtrl | (VK_F1 + 1)), scNone, R::TextEditor},
    {u"NextBookmarkAction", u"Search", K(VK_F1 + 1), scNone, R::TextEditor},
    {u"PreviousBookmarkAction", u"Search", K(scShift | (VK_F1 + 1)), scNone, R::TextEditor},
    {u"ClearAllBookmarksAction", u"Search", scNone, scNone, R::TextEditor},
    {u"BookmarksDuplicatedLinesAction", u"Search", scNone, scNone, R::TextEditor},
    {u"CutBookmarkedLinesAction", u"Search", scNone, scNone, R::TextEditor},
    {u"CopyBookmarkedLinesAction", u"Search", scNone, scNone, R::TextEditor},
    {u"DeleteBookmarkedLinesAction", u"Search", scNone, scNone, R::TextEditor},
    {u"WordCountAction", u"Search", scNone, scNone, R::TextEditor},
    {u"NextOccurenceAction", u"Search", scNone, scNone, R::TextEditor},
    {u"PreviousOccurenceAction", u"Search", scNone, scNone, R::TextEditor},
    {u"NextNodeAction", u"Search", scNone, scNone, R::TextEditor},
    {u"PreviousNodeAction", u"Search", scNone, scNone, R::TextEditor},
    {u"NextChangeAction", u"Search", scNone, scNone, R::TextEditor},
    {u"PreviousChangeAction", u"Search", scNone, scNone, R::TextEditor},
    {u"FindInFilesAction", u"Search", K(scShift | scCtrl | 'F'), scNone, R::Always},
    {u"ReformatParagraphAction", u"Format", scNone, scNone, R::TextEditor},
    {u"ReformatParagraphIndentAction", u"Format", scNone, scNone, R::TextEditor},
    {u"ReformatParagraphIndent2Action", u"Format", scNone, scNone, R::TextEditor},
    {u"ReformatBlockAction", u"Format", scNone, scNone, R::TextEditor},
    {u"ReformatBlockIndentAction", u"Format", scNone, scNone, R::TextEditor},
    {u"ReformatLeftAlignAction", u"Format", scNone, scNone, R::TextEditor},
    {u"ReformatRightAlignAction", u"Format", scNone, scNone, R::TextEditor},
    {u"ReformatCenterAlignAction", u"Format", scNone, scNone, R::TextEditor},
    {u"IndentAction", u"Format", K(scShift | scCtrl | 'I'), scNone, R::TextEditor},
    {u"UnindentAction", u"Format", K(scShift | scCtrl | 'U'), scNone, R::TextEditor},
    {u"IndentByFoldAction", u"Format", scNone, scNone, R::TextEditor},
    {u"AlignedColumnsAction", u"Format", scNone, scNone, R::TextEditor},
    {u"ToggleCommentsAction", u"Format", K(scCtrl | VK_OEM_2), scNone, R::TextEditor},
    {u"CapitalizeAction", u"Format", scNone, scNone, R::TextEditor},
    {u"UppercaseAction", u"Format", scNone, scNone, R::TextEditor},
    {u"LowercaseAction", u"Format", scNone, scNone, R::TextEditor},
    {u"InvertCaseAction", u"Format", scNone, scNone, R::TextEditor},
    {u"ConvertTabsToSpacesAction", u"Format", scNone, scNone, R::TextEditor},
    {u"ConvertSpacesToTabsAction", u"Format", scNone, scNone, R::TextEditor},
    {u"ConvertLeadingSpacesToTabsAction", u"Format", scNone, scNone, R::TextEditor},
    {u"RemoveTrailingSpacesAction", u"Format", scNone, scNone, R::TextEditor},
    {u"SortAction", u"Format", scNone, scNone, R::TextEditor},
    {u"SortAscAction", u"Format", scNone, scNone, R::TextEditor},
    {u"SortDescAction", u"Format", scNone, scNone, R::TextEditor},
    {u"SortAscNumAction", u"Format", scNone, scNone, R::TextEditor},
    {u"SortDescNumAction", u"Format", scNone, scNone, R::TextEditor},
    {u"WrapLinesAtMarginAction", u"Format", scNone, scNone, R::TextEditor},
    {u"UnwrapLinesAction", u"Format", scNone, scNone, R::TextEditor},
    {u"SortUniqueAscAction", u"Format", scNone, scNone, R::TextEditor},
    {u"SortUniqueDescAction", u"Format", scNone, scNone, R::TextEditor},
    {u"ExpandAbbreviationAction", u"Tools", K(scCtrl | VK_OEM_COMMA), scNone, R::TextEditor},
    {u"WrapWithAbbreviationAction", u"Tools", K(scShift | scCtrl | VK_OEM_COMMA), scNone, R::TextEditor},
    {u"ExpandAbbrevAtCursorAction", u"Tools", K(scShift | VK_RETURN), scNone, R::TextEditor},
    {u"DisplayAbbrevListAction", u"Tools", K(scAlt | VK_RETURN), scNone, R::TextEditor},
    {u"DisplayAbbrevHintAction", u"Tools", K(scShift | scCtrl | VK_RETURN), scNone, R::TextEditor},
    {u"EvaluateAndPasteAction", u"Tools", scNone, scNone, R::TextEditor},
    {u"EvaluateAndReplaceAction", u"Tools", scNone, scNone, R::TextEditor},
    {u"EvaluateAction", u"Tools", scNone, scNone, R::TextEditor},
    {u"OpenColorDlgAction", u"Tools", scNone, scNone, R::TextEditor},
    {u"OpenCmdPromptAction", u"Tools", scNone, scNone, R::Always},
    {u"MacroQuickRecAction", u"Macro", K(scShift | scCtrl | 'R'), scNone, R::MacroRecord},
    {u"MacroStopAction", u"Macro", scNone, scNone, R::MacroStop},
    {u"MacroPlayAction", u"Macro", K(scCtrl | 'M'), scNone, R::MacroPlay},
    {u"OpenHelpAction", u"Help", K(VK_F1 + 0), scNone, R::Always},
    {u"CursorHomeAction", u"Cursor", K(VK_HOME), scNone, R::Always},
    {u"CursorEndAction", u"Cursor", K(VK_END), scNone, R::Always},
    {u"CursorDocHomeAction", u"Cursor", K(scCtrl | VK_HOME), scNone, R::Always},
    {u"CursorDocEndAction", u"Cursor", K(scCtrl | VK_END), scNone, R::Always},
    {u"NextWordAction", u"Cursor", K(scCtrl | VK_RIGHT), scNone, R::Always},
    {u"PreviousWordAction", u"Cursor", K(scCtrl | VK_LEFT), scNone, R::Always},
    {u"SelectNextWordAction", u"Cursor", K(scShift | scCtrl | VK_RIGHT), scNone, R::Always},
    {u"SelectPreviousWordAction", u"Cursor", K(scShift | scCtrl | VK_LEFT), scNone, R::Always},
    {u"FoldNearestAction", u"Folding", scNone, scNone, R::TextEditor},
    {u"FoldNearestRegionAction", u"Folding", scNone, scNone, R::TextEditor},
    {u"FoldNestedAction", u"Folding", scNone, scNone, R::TextEditor},
    {u"FoldNestedRegionsAction", u"Folding", scNone, scNone, R::Always},
    {u"FoldFromSelectionAction", u"Folding", scNone, scNone, R::TextEditor},
    {u"RemoveSelectionFoldAction", u"Folding", scNone, scNone, R::TextEditor},
    {u"FoldAllAction", u"Folding", scNone, scNone, R::TextEditor},
    {u"UnfoldNearestAction", u"Folding", scNone, scNone, R::TextEditor},
    {u"UnfoldNearestRegionAction", u"Folding", scNone, scNone, R::TextEditor},
    {u"UnfoldAllAction", u"Folding", scNone, scNone, R::TextEditor},
    {u"ShowAbbreviationListAction", u"", scNone, scNone, R::TextEditor},
    {u"ShowAbbreviationHintAction", u"", scNone, scNone, R::TextEditor},
    {u"ExpandAbbreviationAtCursorAction", u"", scNone, scNone, R::TextEditor},
};

} // namespace

std::span<const CommandEntry> CommandTable()
{
    return kCommands;
}

const CommandEntry* FindCommand(std::u16string_view name)
{
    for (const CommandEntry& c : kCommands)
        if (c.name == name)
            return &c;
    return nullptr;
}

bool CommandEnabled(CommandRule rule, const CommandState& s)
{
    const bool text = s.editor && !s.binary && !s.hexView && !s.syncEdit;
    switch (rule) {
    case R::TextEditor: return text;
    case R::Undo: return s.editor && s.canUndo;
    case R::Redo: return s.editor && s.canRedo;
    case R::ClipboardSource: return s.editor && s.canCopy && s.editorFocused;
    case R::ClipboardTarget: return s.editor && s.canPaste && s.editorFocused;
    case R::ColumnTools: return text && s.columnMode;
    case R::AnyDocument: return s.tabs > 0;
    case R::EditorExists: return s.editor;
    case R::Delete: return text && s.canCopy;
    case R::SmartPaste: return s.editor && s.canPaste;
    case R::SyncEdit: return s.editor && (s.canCopy || s.syncEdit);
    case R::Save: return s.editor && s.modified;
    case R::SaveAll: return s.anyModified;
    case R::CloseDocument: return s.tabs > 0 && !s.macroRecording;
    case R::NoRecording: return !s.macroRecording;
    case R::ReadOnly: return s.editor && !s.binary;
    case R::MacroRecord: return text && !s.macroRecording;
    case R::MacroStop: return text && s.macroRecording;
    case R::MacroPlay: return text && !s.macroRecording && s.macroToPlay;
    case R::FindAgain: return s.findText;
    case R::Always: return true;
    case R::Never: return false;
    }
    return false;
}

} // namespace zelvo
