#pragma once
// What one DrawLine call shares with the runs and segments it draws: the row's rectangles,
// where the next character goes, how many characters were drawn, the ordered selection
// corners and the row's flags. It lives on DrawLine's stack; nothing keeps it afterwards.
#include "platform/SurfaceTypes.h"

#include <cstdint>

struct TStyle;

namespace zelvo {

class Surface;

struct LineDrawState {
    Surface* Canvas = nullptr;
    TStyle* State = nullptr;
    int Mode = 0; // TDrawMode
    int Line = 0;
    TRect RowRect;       // the row's full width
    TRect TextRect;      // Left moves right past every drawn segment
    int PenX = 0;        // x of the next character
    int Column = 0;      // characters output so far
    int RowLength = 0;   // length of the row's visual text
    TColor RowBk = 0;    // the row's background
    TColor SegColor = 0; // text and background colour of the current segment
    TColor SegBk = 0;
    bool CurrentLine = false;
    bool SyncLine = false;
    bool LineEnd = false;   // the current segment is the line-end mark
    bool AddedMark = false; // ... added for a selected line end, not part of the text
    bool InRect = false;
    int Boldness = 700;
    // Selection corners in visual columns, ordered (a rectangle in column mode).
    int SelX1 = 0, SelY1 = 0, SelX2 = 0, SelY2 = 0;
    bool HasSelection = false;
};

} // namespace zelvo
