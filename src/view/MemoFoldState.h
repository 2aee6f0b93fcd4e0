#pragma once
// The editor control's folding state beside the rows' own fold marks: whether the document
// has selection folds, the gutter markers' kind and fade, and the fold hint that lists the
// rows of a closed fold. The control inherits this part; callers read it through TQXCustomMemo::FoldState().
#include "platform/SurfaceTypes.h"

#include <cstdint>
#include <memory>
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
    // A hand-over's copy of the twins, done a slice at a time between the window's events
    // (a scan of millions of rows hands millions over): the rows still to copy (Next > Last:
    // none), whether a slice is queued, whether the end repaints, and the first row where rows
    // came or went that a slice saw (the next hand-over's too: its rows may have moved). The
    // token lets a queued slice find the editor gone.
    int FFoldCopyNext = 2147483647, FFoldCopyLast = -1;
    bool FFoldCopyQueued = false, FFoldCopyRedraw = false;
    int FFoldCopyMovedFrom = 2147483647;
    std::shared_ptr<char> FFoldCopyToken = std::make_shared<char>();
    // A slice ends once it has taken this long (microseconds): a key waits at most for it (at
    // 4 ms, keys waited up to 80 ms while the copy ran: the window ran several slices between
    // two of its timer checks).
    int FFoldCopySliceUs = 1000;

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
