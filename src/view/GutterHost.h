#pragma once
// What the gutter needs of the editor it stands in: the rows and their marks, the editor's
// gutter, view and fold settings and its caret's place, the client height and the ruler
// above the strip, a place for the width it computes, the fade of the fold markers and the
// marker shapes the editor draws. The editor implements it; the gutter sees nothing else of
// the editor.
#include "platform/SurfaceTypes.h"

#include <memory>

class TQXMemoStrings;
class TQXCustomMemoStyles;
struct MemoCaretState;
struct MemoFoldState;
struct MemoGutterState;
struct MemoViewState;

namespace zelvo {
class Surface;
class ImageSurface;

class GutterHost {
public:
    virtual ~GutterHost() = default;

    // --- the document
    virtual TQXMemoStrings& Lines() = 0;
    // The row of the document that screen row Row shows (folded rows skipped), kept in range.
    virtual int GetLineFromRow(int Row) = 0;
    // The editor is being destroyed.
    virtual bool Closing() const = 0;

    // --- settings the gutter paints by
    virtual const MemoGutterState& GutterState() const = 0;
    virtual const MemoViewState& ViewState() const = 0;
    virtual const MemoFoldState& FoldState() const = 0;
    // The caret's row and the fold block around it.
    virtual const MemoCaretState& CaretState() const = 0;
    // Null without a style set.
    virtual const TQXCustomMemoStyles* Styles() const = 0;
    // The fold column is there: folding is on and the document has fold marks.
    virtual bool FoldingInForce() const = 0;
    virtual bool FoldComments() const = 0;
    virtual bool HighlightFoldBlock() const = 0;
    virtual bool WordWrap() const = 0;
    virtual bool ForceWrap() const = 0;

    // --- the client area
    virtual int ClientHeight() const = 0;
    // Height of the ruler above the text, 0 when hidden.
    virtual int RulerHeight() const = 0;
    virtual void InvalidateRect(const TRect& Rect) = 0;
    virtual std::unique_ptr<ImageSurface> CreateImage(int Width, int Height) = 0;

    // --- what the gutter hands back
    // The width it has computed: the text area starts after it.
    virtual void SetGutterWidth(int Width) = 0;
    // The width changed: the caret is placed again at the next occasion.
    virtual void RepositionCaret() = 0;
    // One step of the fold markers' fade is painted; the fade timer runs while steps remain.
    virtual void FoldMarkerFadeStep() = 0;
    // A fold marker of the given kind, open (State 2) or closed (1), centred in Rect; Border
    // is its edge's colour where it has one, clNone for the marker's colour.
    virtual void DrawFoldMarker(Surface& Canvas, TColor Color, TColor Border, int State, int Kind,
                                const TRect& Rect) = 0;
    // The colour of the mark of a diagnostic that starts on the row; clNone for none.
    virtual TColor DiagnosticColorAt(int Row) { return (void)Row, clNone; }
};

} // namespace zelvo
