/*
 * Holds the fixed list of commands and answers two questions about it: which entry a name belongs
 * to, and whether an entry's rule lets it run at this moment. The list is constant data and no
 * call leaves anything behind, so the answers depend on the arguments alone. A caller walks the
 * table or finds one entry, then passes that entry's rule together with a filled-in state to
 * CommandEnabled. Nothing here runs a command or looks at a window; the state has to be up to date
 * when it is passed in.
 */
#include "app/CommandTable.h"

#include "editor/EditorMessages.h"

namespace zelvo {

namespace {

// A key joined to its modifiers with | is a plain int, and the cast makes it the table's type
// without a range check, so the sum has to fit. Letter keys are written as capitals because a
// virtual key code is the capital's character code: 'S' is 0x53, while 's' would be 0x73, the
// usual code of F4, and Ctrl+S would turn into Ctrl+F4.
constexpr TShortCut K(int value)
{
    return static_cast<TShortCut>(value);
}

using R = CommandRule;

// Each row gives name, category, first and second shortcut, and rule, in the order of
// CommandEntry's fields; kNoShortCut fills a slot without a key. The views refer to string
// literals, so entries can be kept and passed on for the whole run. Function keys count up from
// VK_F1: VK_F1 + 2 is F3, VK_F1 + 10 is F11. MacroQuickRecAction and MacroStopAction share
// Ctrl+Shift+R on purpose of their rules, which are never both true. Renaming a row cuts it off
// from what a shortcut file has stored under the old name.
constexpr CommandEntry kCommands[] = {
    {u"ExitAction", u"File", kNoShortCut, kNoShortCut, R::Always},
    {u"SaveAction", u"File", K(scCtrl | 'S'), kNoShortCut, R::Save},
    {u"SaveAsAction", u"File", K(scCtrl | scAlt | 'S'), kNoShortCut, R::AnyDocument},
    {u"NewAction", u"File", K(scCtrl | 'N'), kNoShortCut, R::NoRecording},
    {u"OpenAction", u"File", K(scCtrl | 'O'), kNoShortCut, R::NoRecording},
    {u"SaveAllAction", u"File", K(scShift | scCtrl | 'S'), kNoShortCut, R::SaveAll},
    {u"CloseAction", u"File", K(scCtrl | 'W'), kNoShortCut, R::CloseDocument},
    {u"CloseAllAction", u"File", K(scShift | scCtrl | 'W'), kNoShortCut, R::CloseDocument},
    {u"PrintAction", u"File", kNoShortCut, kNoShortCut, R::AnyDocument},
    {u"PrintPreviewAction", u"File", kNoShortCut, kNoShortCut, R::AnyDocument},
    {u"ExportHTMLAction", u"File", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ExportXHTMLAction", u"File", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ExportRTFAction", u"File", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"UndoAction", u"Edit", K(scCtrl | 'Z'), kNoShortCut, R::Undo},
    {u"RedoAction", u"Edit", K(scShift | scCtrl | 'Z'), kNoShortCut, R::Redo},
    {u"CutAction", u"Edit", K(scCtrl | 'X'), K(scShift | VK_DELETE), R::ClipboardSource},
    {u"CopyAction", u"Edit", K(scCtrl | 'C'), K(scCtrl | VK_INSERT), R::ClipboardSource},
    {u"PasteAction", u"Edit", K(scCtrl | 'V'), K(scShift | VK_INSERT), R::ClipboardTarget},
    {u"SmartPasteAction", u"Edit", K(scShift | scCtrl | 'V'), kNoShortCut, R::SmartPaste},
    {u"DeleteAction", u"Edit", K(VK_DELETE), kNoShortCut, R::Delete},
    {u"DupLineAction", u"Edit", K(scCtrl | 'L'), kNoShortCut, R::TextEditor},
    {u"DelLineAction", u"Edit", K(scShift | scCtrl | 'L'), kNoShortCut, R::TextEditor},
    {u"SplitLinesAction", u"Edit", K(scCtrl | 'I'), kNoShortCut, R::TextEditor},
    {u"JoinLinesAction", u"Edit", K(scCtrl | 'J'), kNoShortCut, R::TextEditor},
    {u"CompressLinesAction", u"Edit", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"MoveLineUpAction", u"Edit", K(scShift | (VK_F1 + 10)), kNoShortCut, R::TextEditor},
    {u"MoveLineDownAction", u"Edit", K(scShift | (VK_F1 + 11)), kNoShortCut, R::TextEditor},
    {u"DeleteBlankLinesAction", u"Edit", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"DeleteDuplicateLinesAction", u"Edit", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"DeleteRedundantBlankLinesAction", u"Edit", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"SelectAllAction", u"Edit", K(scCtrl | 'A'), kNoShortCut, R::TextEditor},
    {u"SelectWordAction", u"Edit", K(scShift | scAlt | 'W'), kNoShortCut, R::TextEditor},
    {u"SelectBraceEnclosedAction", u"Edit", K(scShift | scAlt | 'B'), kNoShortCut, R::TextEditor},
    {u"SelectBraceEnclosed2Action", u"Edit", K(scShift | scAlt | 'X'), kNoShortCut, R::TextEditor},
    {u"SelectLineAction", u"Edit", K(scShift | scAlt | 'L'), kNoShortCut, R::TextEditor},
    {u"SelectParagraphAction", u"Edit", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"SelectTagAction", u"Edit", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"SelectToBeginOfLineAction", u"Edit", K(scShift | VK_HOME), kNoShortCut, R::TextEditor},
    {u"SelectToEndOfLineAction", u"Edit", K(scShift | VK_END), kNoShortCut, R::TextEditor},
    {u"SelectAllAboveAction", u"Edit", kNoShortCut, kNoShortCut, R::Never},
    {u"SelectAllBelowAction", u"Edit", kNoShortCut, kNoShortCut, R::Never},
    {u"SelectToBeginOfRowAction", u"Edit", kNoShortCut, kNoShortCut, R::Never},
    {u"SelectToEndOfRowAction", u"Edit", kNoShortCut, kNoShortCut, R::Never},
    {u"SelectToBeginOfSentenceAction", u"Edit", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"SelectToEndOfSentenceAction", u"Edit", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"SelectSentenceAction", u"Edit", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"MultiAddAndFindNextAction", u"Edit", K(scCtrl | 'D'), kNoShortCut, R::TextEditor},
    {u"MultiSkipAndFindNextAction", u"Edit", K(scCtrl | (VK_F1 + 2)), kNoShortCut, R::TextEditor},
    {u"MultiUndoSelectionAction", u"Edit", K(scShift | scCtrl | 'D'), kNoShortCut, R::TextEditor},
    {u"InsertDateTimeAction", u"Edit", K(VK_F1 + 4), kNoShortCut, R::TextEditor},
    {u"InsertAscNumbersAction", u"Edit", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"InsertFileAction", u"Edit", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"SyncEditModeAction", u"Edit", kNoShortCut, kNoShortCut, R::SyncEdit},
    {u"ColumnsInsertAction", u"Edit", kNoShortCut, kNoShortCut, R::ColumnTools},
    {u"ColumnsClearAction", u"Edit", kNoShortCut, kNoShortCut, R::ColumnTools},
    {u"ColumnsStatisticsAction", u"Edit", kNoShortCut, kNoShortCut, R::ColumnTools},
    {u"ColumnModeAction", u"Edit", K(scAlt | 'C'), kNoShortCut, R::TextEditor},
    {u"InsertModeAction", u"Edit", K(VK_INSERT), kNoShortCut, R::TypingMode},
    {u"ReadOnlyAction", u"Edit", kNoShortCut, kNoShortCut, R::ReadOnly},
    {u"RefreshMemoAction", u"Edit", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"DeleteWordAction", u"Edit", K(scCtrl | VK_DELETE), kNoShortCut, R::TextEditor},
    {u"DeletePreviousWordAction", u"Edit", K(scCtrl | VK_BACK), kNoShortCut, R::TextEditor},
    {u"ShowIndentLinesAction", u"View", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ShowDocumentMapAction", u"View", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ShowAnnotationBarAction", u"View", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ShowRulerAction", u"View", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"HexadecimalViewAction", u"View", kNoShortCut, kNoShortCut, R::Never},
    {u"ShowWhiteSpacesAction", u"View", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ShowLineBreaksAction", u"View", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"WordwrapModeAction", u"View", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ToggleHexViewAction", u"View", kNoShortCut, kNoShortCut, R::EditorExists},
    {u"ShowCursorLineAction", u"View", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ShowLineNumbersAction", u"View", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ZoomInAction", u"View", kNoShortCut, kNoShortCut, R::AnyDocument},
    {u"ZoomOutAction", u"View", kNoShortCut, kNoShortCut, R::AnyDocument},
    {u"ZoomResetAction", u"View", kNoShortCut, kNoShortCut, R::AnyDocument},
    {u"UseAltFontAction", u"View", K(scCtrl | VK_OEM_PLUS), kNoShortCut, R::TextEditor},
    {u"QuickFindAction", u"Search", K(scCtrl | 'E'), kNoShortCut, R::AnyDocument},
    {u"FindAction", u"Search", K(scCtrl | 'F'), kNoShortCut, R::AnyDocument},
    {u"ReplaceAction", u"Search", K(scCtrl | 'R'), kNoShortCut, R::TextEditor},
    {u"FindNextAction", u"Search", K(VK_F1 + 2), kNoShortCut, R::FindAgain},
    {u"FindPreviousAction", u"Search", K(scShift | (VK_F1 + 2)), kNoShortCut, R::FindAgain},
    {u"HighlightWordAction", u"Search", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"HighlightSelectionAction", u"Search", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"UnhighlightWordAction", u"Search", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"UnhighlightSelectionAction", u"Search", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"UnhighlightSearchAction", u"Search", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"UnhighlightAllAction", u"Search", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"GotoAction", u"Search", K(scCtrl | 'G'), kNoShortCut, R::EditorExists},
    {u"MatchingBracketAction", u"Search", K(scCtrl | VK_OEM_PERIOD), kNoShortCut, R::TextEditor},
    {u"ToggleBookmarkAction", u"Search", K(scCtrl | (VK_F1 + 1)), kNoShortCut, R::TextEditor},
    {u"NextBookmarkAction", u"Search", K(VK_F1 + 1), kNoShortCut, R::TextEditor},
    {u"PreviousBookmarkAction", u"Search", K(scShift | (VK_F1 + 1)), kNoShortCut, R::TextEditor},
    {u"ClearAllBookmarksAction", u"Search", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"BookmarksDuplicatedLinesAction", u"Search", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"CutBookmarkedLinesAction", u"Search", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"CopyBookmarkedLinesAction", u"Search", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"DeleteBookmarkedLinesAction", u"Search", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"WordCountAction", u"Search", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"NextOccurenceAction", u"Search", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"PreviousOccurenceAction", u"Search", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"NextNodeAction", u"Search", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"PreviousNodeAction", u"Search", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"NextChangeAction", u"Search", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"PreviousChangeAction", u"Search", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"FindInFilesAction", u"Search", K(scShift | scCtrl | 'F'), kNoShortCut, R::Always},
    {u"ReformatParagraphAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ReformatParagraphIndentAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ReformatParagraphIndent2Action", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ReformatBlockAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ReformatBlockIndentAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ReformatLeftAlignAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ReformatRightAlignAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ReformatCenterAlignAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"IndentAction", u"Format", K(scShift | scCtrl | 'I'), kNoShortCut, R::TextEditor},
    {u"UnindentAction", u"Format", K(scShift | scCtrl | 'U'), kNoShortCut, R::TextEditor},
    {u"IndentByFoldAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"AlignedColumnsAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ToggleCommentsAction", u"Format", K(scCtrl | VK_OEM_2), kNoShortCut, R::TextEditor},
    {u"CapitalizeAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"UppercaseAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"LowercaseAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"InvertCaseAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ConvertTabsToSpacesAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ConvertSpacesToTabsAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ConvertLeadingSpacesToTabsAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"RemoveTrailingSpacesAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"SortAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"SortAscAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"SortDescAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"SortAscNumAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"SortDescNumAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"WrapLinesAtMarginAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"UnwrapLinesAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"SortUniqueAscAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"SortUniqueDescAction", u"Format", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ExpandAbbreviationAction", u"Tools", K(scCtrl | VK_OEM_COMMA), kNoShortCut, R::TextEditor},
    {u"WrapWithAbbreviationAction", u"Tools", K(scShift | scCtrl | VK_OEM_COMMA), kNoShortCut, R::TextEditor},
    {u"ExpandAbbrevAtCursorAction", u"Tools", K(scShift | VK_RETURN), kNoShortCut, R::TextEditor},
    {u"DisplayAbbrevListAction", u"Tools", K(scAlt | VK_RETURN), kNoShortCut, R::TextEditor},
    {u"DisplayAbbrevHintAction", u"Tools", K(scShift | scCtrl | VK_RETURN), kNoShortCut, R::TextEditor},
    {u"EvaluateAndPasteAction", u"Tools", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"EvaluateAndReplaceAction", u"Tools", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"EvaluateAction", u"Tools", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"OpenColorDlgAction", u"Tools", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"OpenCmdPromptAction", u"Tools", kNoShortCut, kNoShortCut, R::Always},
    {u"MacroQuickRecAction", u"Macro", K(scShift | scCtrl | 'R'), kNoShortCut, R::MacroRecord},
    {u"MacroStopAction", u"Macro", K(scShift | scCtrl | 'R'), kNoShortCut, R::MacroStop},
    {u"MacroPlayAction", u"Macro", K(scCtrl | 'M'), kNoShortCut, R::MacroPlay},
    {u"OpenHelpAction", u"Help", K(VK_F1 + 0), kNoShortCut, R::Always},
    {u"CursorHomeAction", u"Cursor", K(VK_HOME), kNoShortCut, R::Always},
    {u"CursorEndAction", u"Cursor", K(VK_END), kNoShortCut, R::Always},
    {u"CursorDocHomeAction", u"Cursor", K(scCtrl | VK_HOME), kNoShortCut, R::Always},
    {u"CursorDocEndAction", u"Cursor", K(scCtrl | VK_END), kNoShortCut, R::Always},
    {u"NextWordAction", u"Cursor", K(scCtrl | VK_RIGHT), kNoShortCut, R::Always},
    {u"PreviousWordAction", u"Cursor", K(scCtrl | VK_LEFT), kNoShortCut, R::Always},
    {u"SelectNextWordAction", u"Cursor", K(scShift | scCtrl | VK_RIGHT), kNoShortCut, R::Always},
    {u"SelectPreviousWordAction", u"Cursor", K(scShift | scCtrl | VK_LEFT), kNoShortCut, R::Always},
    {u"FoldNearestAction", u"Folding", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"FoldNearestRegionAction", u"Folding", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"FoldNestedAction", u"Folding", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"FoldNestedRegionsAction", u"Folding", kNoShortCut, kNoShortCut, R::Always},
    {u"FoldFromSelectionAction", u"Folding", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"RemoveSelectionFoldAction", u"Folding", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"FoldAllAction", u"Folding", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"UnfoldNearestAction", u"Folding", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"UnfoldNearestRegionAction", u"Folding", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"UnfoldAllAction", u"Folding", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ShowAbbreviationListAction", u"", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ShowAbbreviationHintAction", u"", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"ExpandAbbreviationAtCursorAction", u"", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"CompareWithAction", u"Tools", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"NextDifferenceAction", u"Tools", kNoShortCut, kNoShortCut, R::Comparing},
    {u"PreviousDifferenceAction", u"Tools", kNoShortCut, kNoShortCut, R::Comparing},
    {u"CopyDifferenceToOtherAction", u"Tools", kNoShortCut, kNoShortCut, R::Comparing},
    {u"CopyDifferenceLineToOtherAction", u"Tools", kNoShortCut, kNoShortCut, R::Comparing},
    {u"CopyDifferenceAction", u"Tools", kNoShortCut, kNoShortCut, R::Comparing},
    {u"CopyDifferenceReportAction", u"Tools", kNoShortCut, kNoShortCut, R::Comparing},
    {u"EndCompareAction", u"Tools", kNoShortCut, kNoShortCut, R::Comparing},
    {u"EmmetNextEditPointAction", u"Tools", kNoShortCut, kNoShortCut, R::TextEditor},
    {u"EmmetPreviousEditPointAction", u"Tools", kNoShortCut, kNoShortCut, R::TextEditor},
};

} // namespace

// The span refers to the static array itself, not to a copy, so it stays valid for the whole run
// and its entries can be pointed to. Its length follows the array, so a new row needs no count
// changed.
std::span<const CommandEntry> CommandTable()
{
    return kCommands;
}

// Goes through the table from the start and compares whole names, letter case included:
// "saveaction" does not find "SaveAction". The pointer leads into the static table, so the caller
// neither frees it nor has to worry about how long it lasts.
const CommandEntry* FindCommand(std::u16string_view name)
{
    for (const CommandEntry& c : kCommands)
        if (c.name == name)
            return &c;
    // An empty name ends up here as well, since no row has one. A caller with names from a file
    // has to expect null for a name the table does not know.
    return nullptr;
}

// Reads nothing but its two arguments. For a state left at its defaults (no tab, no editor, no
// recording) just two rules answer true, Always and NoRecording: NewAction and OpenAction can be
// used in an empty window, while SaveAction and CloseAction cannot. A field that the caller
// forgets to fill therefore mostly disables commands rather than enabling them, macroRecording
// being the exception.
bool CommandEnabled(CommandRule rule, const CommandState& s)
{
    // The shared condition for commands that work on characters and lines. One of the three other
    // ways of showing a document is enough to make it false: an editor in the hex view gives true
    // && true && false, so the whole group goes off together. Rules that must still work in one of
    // those ways test s.editor instead.
    const bool text = s.editor && !s.binary && !s.hexView && !s.syncEdit;
    switch (rule) {
    case R::TextEditor:
        return text;
    case R::Undo:
        // Tests the editor and not text, so changes can also be undone while the document is shown
        // as bytes, in the hex view or in sync edit. The editor's own canUndo decides whether
        // there is anything to take back.
        return s.editor && s.canUndo;
    case R::Redo:
        return s.editor && s.canRedo;
    case R::ClipboardSource:
        // The focus is asked for because the shortcuts of these commands are also the usual ones
        // of input fields: with the cursor in another field, Ctrl+C must not take the editor's
        // selection.
        return s.editor && s.canCopy && s.editorFocused;
    case R::ClipboardTarget:
        // Mirrors the copying rule, with something to paste in place of something to copy.
        // canPaste alone would leave Ctrl+V active while the focus is in another field.
        return s.editor && s.canPaste && s.editorFocused;
    case R::ColumnTools:
        // Narrows the text condition further, so a column mode still set while the hex view is
        // showing does not enable the column tools.
        return text && s.columnMode;
    case R::AnyDocument:
        // Counts tabs and does not ask for an editor, so a tab in front that holds something else
        // still qualifies. That is the difference from EditorExists.
        return s.tabs > 0;
    case R::EditorExists:
        // The command that switches the hex view needs this wider test: under the text condition
        // it would go off as soon as the hex view was on, and there would be no way back to the
        // text.
        return s.editor;
    case R::TypingMode:
        // Bytes and the hex view are allowed here, so Insert still switches between inserting and
        // overwriting there; sync edit alone rules it out.
        return s.editor && !s.syncEdit;
    case R::Delete:
        // Has no test of the focus, unlike cutting and copying. It needs a text view, and canCopy
        // stands for there being something selected to act on.
        return text && s.canCopy;
    case R::SmartPaste:
        // The same as ordinary pasting without the focus test: with something to paste and the
        // focus in a search field, SmartPasteAction is enabled and PasteAction is not.
        return s.editor && s.canPaste;
    case R::SyncEdit:
        // The second half of the test lets the mode be left again. Once sync edit is on there may
        // be nothing to copy, and the text condition is false by definition, so without s.syncEdit
        // the command could start the mode but not end it.
        return s.editor && (s.canCopy || s.syncEdit);
    case R::Save:
        // Looks at the document in front only. With an unchanged document in front and a changed
        // one behind it, this is false while SaveAll is true.
        return s.editor && s.modified;
    case R::SaveAll:
        // Needs no editor in front, because the changed document may be in any tab.
        return s.anyModified;
    case R::CloseDocument:
        // A running recording keeps its document open, so closing is refused until the recording
        // ends. A tab without an editor can be closed too, since tabs are what is counted.
        return s.tabs > 0 && !s.macroRecording;
    case R::NoRecording:
        // True without any tab as well, which creating and opening need in order to bring in the
        // first document.
        return !s.macroRecording;
    case R::ReadOnly:
        // Sync edit and the hex view do not matter here; only a document held as bytes has no
        // read-only switch.
        return s.editor && !s.binary;
    case R::MacroRecord:
        // Differs from MacroStop in macroRecording alone, so at any moment at most one of the two
        // is enabled, and their common shortcut has one meaning: the first press starts a
        // recording, the next one ends it.
        return text && !s.macroRecording;
    case R::MacroStop:
        return text && s.macroRecording;
    case R::MacroPlay:
        // All three must hold. While recording, playback is off even if an earlier macro is there,
        // so a macro cannot be played into the one being recorded.
        return text && !s.macroRecording && s.macroToPlay;
    case R::FindAgain:
        // A text to look for is enough here; whether there is a document to search in is not part
        // of this answer.
        return s.findText;
    case R::Comparing:
        // Switching one of the compared documents to the hex view turns these commands off even
        // while comparing is still set, as they need rows of text.
        return text && s.comparing;
    case R::Always:
        return true;
    case R::Never:
        return false;
    }
    // Every rule of the enum has a case above and there is no default, so a compiler that checks
    // switches can point out a new rule without one. A value outside the enum comes here and
    // leaves its command disabled.
    return false;
}

} // namespace zelvo
