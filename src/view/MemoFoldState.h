#pragma once
// The editor control's folding state beside the rows' own fold marks: whether the document
// has selection folds, the gutter markers' kind and fade, and the fold hint that lists the
// rows of a closed fold. The control inherits this part; callers read it through TQXCustomMemo::FoldState().
#include "platform/SurfaceTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct MemoFoldState {
    bool FHaveSelNodes = false; // a selection fold was made or restored (never cleared)
    // The gutter's fold markers: shown or faded out, and the fade the gutter steps through.
    bool FFoldNodesVisible = true;
    bool FAlwaysShowFoldNodes = true;
    struct TFoldNodeVisibilityRec {
        std::int32_t Inc = 0; // fade step
        bool FadeIn = false;  // direction
    } FoldNodesVisibilityRec;
    int FNodeIndex = 2; // kind of gutter fold marker, 0..13

    // The fold scan's hand-over is running: UpdateFoldData copies only the rows whose twins
    // the scan wrote and the rows a closed fold kept from the last hand-over (the others
    // copy every open row).
    bool FTwinsHandOver = false;
    // Rows whose fold twins a hand-over could not copy (a closed fold held them), kept for
    // the next one.
    int FTwinsHeldFirst = 2147483647, FTwinsHeldLast = -1;
    // The rows the last hand-over went through (first > last: none), for the tests and the
    // benchmarks: its cost after a key.
    int FTwinsTakenFirst = 2147483647, FTwinsTakenLast = -1;

    // The fold hint: a box under a closed head that lists its first hidden rows. It stands
    // over the text like the line panel and is painted last by the paint pass; it is hidden,
    // never freed, between uses.
    struct TFoldHintShape {
        TRect Bounds;
        bool Visible = false;
        std::vector<std::u16string> Lines;
        TColor ColorBk = 0xFFFFFF;
        TColor ColorText = 0;
        TColor ColorBorder = 0x808080;
        int Row = -1; // the head the hint lists, -1 for a given text
    } FFoldHint;
};
