#pragma once
// What one DrawLine call shares with the runs and segments it draws: the row's rectangles,
// where the next character goes, how many characters were drawn, the ordered selection
// corners and the row's flags. It lives on DrawLine's stack; nothing keeps it afterwards.
#include "platform/SurfaceTypes.h"
#include "syntax/FontStyles.h"

#include <cstdint>
#include <string_view>
#include <vector>

struct TStyle;
class TQXCustomMemoStyles;

namespace zelvo {

class Surface;

struct LineDrawState {
    LineDrawState() = default;
    // A row of `line` drawn on canvas for mode (a TDrawMode), its lexer state in state.
    LineDrawState(Surface& canvas, TStyle& state, int mode, int line)
        : Canvas(&canvas), State(&state), Mode(mode), Line(line)
    {
    }

    Surface* Canvas = nullptr;
    TStyle* State = nullptr;                     // the lexer state of the current segment
    const TQXCustomMemoStyles* Styles = nullptr; // the row's style set, or none
    int Mode = 0;                                // TDrawMode
    int Line = 0;
    TRect RowRect;       // the row's full width
    TRect TextRect;      // Left moves right past every drawn segment
    int PenX = 0;        // x of the next character
    int Column = 0;      // characters output so far
    int RowLength = 0;   // length of the row's visual text
    TColor RowBk = 0;    // the row's background
    TColor SegColor = 0; // text and background colour of the current segment
    TColor SegBk = 0;
    TFontStyles SegStyle;  // its font style
    bool SegOwnBk = false; // its background is its own (a brace or matching-word mark)
    bool Framed = false;   // a highlighted brace drawn with a frame round it
    // The colour a transparent selection shows the segment in, when not SegColor: a
    // highlighted brace's own colour, since its highlight text colour is chosen against the
    // highlight's background, not the selection's.
    TColor SelectedColor = clNone;
    TColor FrameColor = 0;
    int BraceDepth[3] = {};    // ( ), { } and [ ] depths, from the row's start state
    bool TagHighlight = false; // the segment's first column lies in the tag highlight
    // The row's log-monitor colours, when a rule matched it (background none: its own).
    bool LogMatch = false;
    TColor LogColor = 0, LogBk = 0;
    TFontStyles LogStyle;
    bool CurrentLine = false;
    bool SyncLine = false;
    bool LineEnd = false;   // the current segment is the line-end mark
    bool AddedMark = false; // ... added for a selected line end, not part of the text
    bool InRect = false;
    bool CollapsedHead = false; // the row heads a collapsed region: its text in one colour
    int Boldness = 700;
    FontSpec BaseFont; // on the printer: the job's font, which segments add their styles to
    // Selection corners in visual columns, ordered (a rectangle in column mode).
    int SelX1 = 0, SelY1 = 0, SelX2 = 0, SelY2 = 0;
    bool HasSelection = false;

    // --- the paint tokenizer's per-row working flags
    bool LineCommentRest = false; // the rest of the row paints as a comment
    bool CssValue = false;        // inside a CSS value (after ":" until ";")
    bool BlockIsLine = false;     // copies of the state's line-scoped flags at the row start
    bool StringToLineEnd = false;
    int FirstNonBlank = 0; // 1-based column of the row's first character that is no blank
    // The row's text the runs are cut from (empty: each run is read as the row), and the
    // 0-based column just past a pattern literal that began in an earlier run (a tab or a
    // link inside it ended that run).
    std::u16string_view RowText;
    int RegexTo = 0;
};

} // namespace zelvo
