#pragma once
// The editor control's options that take effect where they are read: typing, caret
// movement, mouse and clipboard behaviour, and what the loaded syntax allows. Writing one
// has no side effect, so callers set them through TQXCustomMemo::Options(); options whose
// change must be acted upon (word wrap, read-only, fonts, colours ...) have setters instead.
#include "editor/MemoTypes.h"

#include <atomic>
#include <string>

class TQXCustomMemoStyles;

struct MemoOptions {
    // --- typing and editing
    bool FAutoIndent = true;
    bool FSmartTab = false;      // Tab types spaces up to the next word start of the row above
    bool FSmartBackspace = true; // Backspace in leading blanks steps back one indent level
    bool FTabAsSpaces = true, FPreserveTab = true, FWantTab = true;
    // Backspace and Delete with a selection delete it (the editor control's default).
    bool FDelErase = true;
    bool FKeepTrailing = false; // trailing blanks survive leaving a row
    bool FOverwritePasteMode = false, FPasteDoNotMoveCursor = false;
    bool FCopyLineToClipboard = true; // Ctrl+C without a selection copies the caret row
    bool FSmartPaste = false;         // a paste re-indents its lines to the caret's column
    bool FProcessShortcuts = false;
    bool FCaseSensitive = false;
    bool FTabShouldExpandAbbreviations = true, FSpaceShouldExpandAbbreviations = false;
    bool FLetShowAutoCompletion = true;
    bool FAutoCompleteDot = false;
    // The parameter hint of the call at the caret is shown, under the caret row (else above it).
    bool FEnableParamHint = false, FShowParamHintBelow = false;
    bool FHardWrapAtRightMargin = false; // typing past the right margin breaks the row
    // Typing aids: closing brackets and quotes (fixed pairs without a syntax, the syntax's
    // pairs with one), block keywords (the end on the same row with FAutoBlockOnLine), tags
    // when their ">" is typed, and a selection enclosed by a typed bracket or quote.
    bool FAutoCloseBracesText = false, FAutoCloseBraces = false, FAutoCloseBlocks = false;
    bool FAutoBlockOnLine = false, FEndTagsAtCompletion = false;
    bool FEncloseSelectionWithParenthesis = false, FEncloseSelectionWithQuotes = false;
    std::u16string FSpellLanguage;
    bool FResetUndoBuffer = false; // marking the document unmodified empties the undo list

    // --- caret movement and the mouse
    bool FNotepadCursor = false; // no virtual space: the caret stays inside the row
    bool FHomeKeyToLineStart = false;
    bool FHomeEndKeysIgnoreSoftBreaks = false; // handed to GoHome and GoEnd, which do not consult it yet
    bool FTripleClickToSelectLine = true;
    bool FSelectionMoveCaret = false;
    bool FExtendedSelection = false; // a selection running on past a row's end fills the row
    bool FAllowMultiEditMode = false;
    bool FAllowURLClick = false;
    bool FAllowDragText = true; // a press on the selection may start dragging it elsewhere
    // How far back the caret's navigation history starts; kept for the host, read by nothing.
    int FNavigationHistoryOffset = 0;
    TScrollMode FScrollMode = smAuto;
    int FCaretScrollDistance = 10;      // columns kept visible beside the caret
    int FCaretScrollVDistance = 1;      // rows kept visible above and below the caret
    bool FGreedyVerticalScroll = false; // the last row may be scrolled to the top

    // --- highlighting
    std::atomic<bool> FHighlightBraces{true}; // the background thread reads it too
    TSmartHighlightOptions FSmartHighlightOptions;
    // The selection in the system's colours rather than the theme's; kept for the host: the
    // host's palette already gives the selection its colours.
    bool FSystemSelectionColors = false;
    // The marks of the last search for all hits outside the window's find and replace, and
    // the colours of the word the caret's method uses.
    TColor FHighlightFindColor = RGBColor(255, 120, 0), FHighlightFindColorText = 0xFFFFFF;
    TColor FAutoHighlightWordsColor = RGBColor(0, 204, 255), FAutoHighlightWordsColorText = 0xFFFFFF;

    // --- indent guides: the tab-stop guides' style and colours by level (1, 2, 3), and the
    // guide of the fold around the caret: its ends too (All), from how many rows on, its pen
    bool FShowIndentLinesDotted = true, FShowIndentLinesDashed = false;
    TColor FIndentLineColor1 = 3201584, FIndentLineColor2 = 16751052, FIndentLineColor3 = 16755327;
    bool FHighlightCurrentNodeAll = true;
    int FHighlightCurrentNodeMin = 3;
    int FIndentGuideWidth = 2;

    // --- folding; the background thread's fold scan reads these too
    // Runs of line comments fold (where the syntax lets them), and comment folds may be
    // opened and closed.
    std::atomic<bool> FFoldComments{false};
    std::atomic<bool> FIgnoreSmallFolds{false}; // folds of fewer than FIgnoreSmallFoldsNr rows are not made
    std::atomic<int> FIgnoreSmallFoldsNr{5};
    std::atomic<bool> FOnlyDisplayNamedFolds{false}; // only folds with a code-explorer kind

    // --- what the loaded syntax allows
    bool FAllowNodes = false; // folding allowed by the host
    // Folding possible for the current syntax; the background fold scan sets it too.
    std::atomic<bool> FRegionNodes{true};
    bool FAllowFoldHint = true;
    bool FEnableColorHint = true; // resting the pointer on a colour value shows the colour hint
    // Resting the pointer on code describes it (from the syntax's hints and reference data),
    // on an image's file name previews the image; the code hint goes below the row instead
    // of above it.
    bool FEnableCodeHint = false, FEnableImageHint = false, FShowCodeHintBelow = false;
    bool FShowMiniToolbar = false;         // a selection made with the mouse shows the mini toolbar
    bool FAllwaysCloseNestedNodes = false; // opening a node closes the folds inside it
    bool FHighlightHTMLTags = false, FHighlightXMLTags = false;
    bool FXML = false;
    char16_t FStringSymbol = 0;   // the string delimiter; 0 = none
    std::u16string FStyleSymbols; // the symbol characters
    // The style set each thread scans with (not owned): they differ while an embedded
    // language is switched in on one thread only. Null: no syntax.
    TQXCustomMemoStyles* FStyles = nullptr;
    TQXCustomMemoStyles* FStylesThread = nullptr;
    bool FHtml = false;            // the syntax has tag groups
    bool FHtmlMultiSyntax = false; // embedded languages are loaded
    bool FisDefault = false;       // the default syntax: line comments count outside scripts too
    bool FAllowSyntaxInStrings = false;
    bool FPrintSyntax = true; // printed rows keep their syntax colours
    // A bracket's place in these decides which of a row's bracket lists records it; the quotes
    // at the ends are there for the pairs, the rows record only the first three.
    std::u16string FLeftBraces = u"({[\"'";
    std::u16string FRightBraces = u")}]\"'";
};
