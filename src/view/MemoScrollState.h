#pragma once
// The editor control's scroll state: the first visible row and column, the extents the
// scroll bars cover, the bars themselves with their auto-hide timers, and the layout state
// of the last relayout and re-wrap. The control inherits this part; callers read it through
// TQXCustomMemo::ScrollState() and scroll through SetTopLine, SetLeftCol and ScrollBy.
#include "editor/MemoTypes.h"
#include "platform/ScrollBar.h"
#include "platform/SurfaceTypes.h"
#include "platform/Timer.h"

#include <memory>

class TAttribute;

struct MemoScrollState {
    int FTopLine = 0;                     // the first visible row
    int FRealTopLine = 0;                 // its logical line
    TAttribute* FTopLineObject = nullptr; // attribute of the top row
    int FPrevTopLine = 0;                 // vertical bar position before the current scroll
    int FLeftCol = 0, FLastLeftCol = 0;   // the first visible column
    int FMaxTextWidth = 0;    // widest text painted (or caret reached), in pixels from the text's start
    int FLineWrapIndent = 0;  // indent of the continuation row asked about last
    bool FUpdateDraw = false; // a scroll is being drawn (the painter clears it)
    // The painter's permission to shift the image by the scroll instead of repainting.
    TOffsetScrollMode FOffsetScrollMode = osmNone;
    bool FDocumentMapScroll = false;

    // The scroll bars.
    std::unique_ptr<zelvo::ScrollBar> sbVert;
    std::unique_ptr<zelvo::ScrollBar> sbHorz;
    TScrollStyle FScrollBars = ssBoth;
    bool FAutoHideHorzScrollBar = false, FAutoHideVertScrollBar = false;
    std::unique_ptr<zelvo::Timer> FScrollVTimerOff, FScrollHTimerOff; // hide them again
    bool FCanShowVScrollbar = false;
    bool FDocumentmapHideScrollbar = false;

    // Relayout and re-wrap.
    bool FNoResize = false;
    bool FSizeMove = false; // a window move/size loop is running
    bool FRepositionCaret = false;
    TRect FLastSize;         // client rectangle at the last re-wrap
    TRect FClientRectNoWrap; // the client rectangle remembered while word wrap is off
};
