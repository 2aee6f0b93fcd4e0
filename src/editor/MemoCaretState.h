#pragma once
// The editor control's caret and selection: where the caret stands, the selection's anchor
// and moving end, the selection modes, the extra carets of multi-caret editing and the
// transient flags the caret setters read. The control inherits this part; callers read it
// through TQXCustomMemo::CaretState() and change it through the caret and selection setters.
#include "editor/MemoTypes.h"
#include "editor/SyncEditData.h"
#include "textbuf/MultiCursorPos.h"

#include <array>
#include <string>
#include <vector>

struct MemoCaretState {
    // The caret: char column and row.
    int FCurX = 0, FCurY = 0;
    int FOldCurX = 0;      // the column vertical moves try to return to
    int FPreviousCurY = 0; // the caret row before the last move
    // The selection: anchor (start) and moving end, in text order only after OrderSelection.
    int FSelStartX = 0, FSelStartY = 0, FSelEndX = 0, FSelEndY = 0;
    int FPrevSelX = 0, FPrevSelY = 0; // the moving end at the last selection update
    bool FColumnMode = false;         // the selection is a column block
    bool FColumnModeRelease = false;  // column mode is temporary (Shift+Alt+arrows)
    bool FSelectionMode = false;      // sticky selection: moves extend it without Shift
    bool FOverwrite = false;          // typing replaces the char under the caret

    // Multi-caret editing and sync edit.
    bool FMultiEditMode = false;
    std::vector<TMultiCursorPos> FMultiCursorList;
    bool FSyncEdit = false;
    std::vector<TPoint> FSyncPositions;      // the sync-edit position list
    TSyncData FSyncData;                     // the block, the synchronised word and its occurrences
    std::u16string FSyncBlock;               // the block's text when the mode was entered
    TPoint FSyncEntryEnd;                    // the block's end as records keep it, when the mode was entered
    bool FSyncModified = false;              // an occurrence was edited
    bool FOldHighlightSelectedWords = false; // smart highlighting before the mode went on

    // The word that smart highlighting marks, and the braces that match at the caret.
    std::u16string FAutoHighlightWordString;
    int BSelLine = -1, BSelStart = -1, BSelLen = -1;
    TPosLen FLeftBrace, FRightBrace;
    TTagPosData FTagPosData;
    // The fold around the caret (equal when there is none).
    int FCurFoldStart = -1, FCurFoldEnd = -1;
    int FOldFoldLine = -1; // the caret row the fold around it was found for
    // The fold pair the annotation bar marks, taken from the fold around the caret when it
    // changed; and the rows of the highlighted tag pair (-1: none).
    int FFoldHighlightCurrent = -1, FFoldHighlightMatching = -1;
    std::array<int, 21> FTaglines = MakeTaglines();
    // The rows painted as the bracket pair and the caret rows after the last caret move
    // (-1 ends the list), so that the next move repaints exactly those.
    std::array<int, 21> FAlines = MakeTaglines();

    // Transient flags the caret setters read.
    bool FMoveCaretXY = false, FDoNotScroll = false, FFindScroll = false, FSelectionDrag = false;
    bool FKeyUp = false, FKeyDown = false;

    // Word stops: the delimiter sets of word steps and double clicks (set through
    // SetSelectDelimiters and friends, which keep FCachedDelimiters in step).
    std::u16string FCachedDelimiters, FSelectDelimiters, FSelectDelimitersAlt;
    std::u16string FUserDelimiters;
    std::u16string FCaretStopBuffer; // the row a caret-stop query analyses

    static std::array<int, 21> MakeTaglines()
    {
        std::array<int, 21> rows;
        rows.fill(-1);
        return rows;
    }
};
