#pragma once
// The editor control's gutter settings: what the strip left of the text shows (line numbers,
// change bars, wrap markers, the line beside the fold column) and in which colours, and the
// gutter object that paints it. The control inherits this part; callers read it through
// TQXCustomMemo::GutterState() and change it through the gutter setters, which repaint.
#include "editor/MemoTypes.h"
#include "platform/SurfaceTypes.h"

#include <memory>

class TQXGutter;

struct MemoGutterState {
    MemoGutterState();
    ~MemoGutterState();
    MemoGutterState(const MemoGutterState&) = delete;
    MemoGutterState& operator=(const MemoGutterState&) = delete;

    std::unique_ptr<TQXGutter> FGutter; // made by the control's constructor
    bool FEnableLeftMargin = true;      // False: the gutter has width 0
    bool FLineNumbers = false;
    int FLineNumberStart = 1;   // the number shown for the first row
    bool FNumEveryLine = false; // False: only every tenth number, the first and the caret's
    bool FShowLineChanges = true;
    TColor FLineChangedColor = 0x00FFFF;      // changed and not yet saved
    TColor FLineChangedSavedColor = 0x00FF00; // changed and saved
    TColor FBookmarkColor = RGBColor(200, 220, 255);
    bool FDisplayWrapMarkers = false; // a mark on continuation rows while wrapping
    TMarginLineType FMarginLine = mNone;
    TColor FMarginLineColor = clBlack; // also the fold markers' colour outside a highlighted block
    // The edge of the fold markers that have one (boxes, filled triangles) outside a highlighted
    // block; clNone: the marker's own colour.
    TColor FNodeColor = clNone;
    TColor FGutterColorTo = clWhite; // end of the background's gradient; clNone: no gradient
    TColor FGutterTextColor = clBlack;
};
