// The control's side of the gutter, kept in editor/ as the hex view's side is: what the
// gutter reads through its host, the fold marker shapes it asks the control to draw, and the
// control's gutter settings, which repaint.
#include "editor/QXMemo.h"

#include "platform/ControlHost.h"
#include "platform/Surface.h"
#include "platform/Timer.h"
#include "textbuf/QXMemoStrings.h"
#include "view/FoldMarkIcon.h"
#include "view/GutterHost.h"
#include "view/QXMemoColors.h"
#include "view/QXMemoGutter.h"

// The control as its gutter sees it.
class TQXCustomMemo::GutterHostView final : public zelvo::GutterHost {
public:
    explicit GutterHostView(TQXCustomMemo& Memo) : m(Memo) {}

    TQXMemoStrings& Lines() override { return *m.FLines; }
    int GetLineFromRow(int Row) override { return m.GetLineFromRow(Row, true); }
    bool Closing() const override { return m.FClosing; }

    const MemoGutterState& GutterState() const override { return m.GutterState(); }
    const MemoViewState& ViewState() const override { return m.ViewState(); }
    const MemoFoldState& FoldState() const override { return m.FoldState(); }
    const MemoCaretState& CaretState() const override { return m.CaretState(); }
    const TQXCustomMemoStyles* Styles() const override { return m.FStyles; }
    bool FoldingInForce() const override { return m.FoldingInForce(); }
    bool FoldComments() const override { return m.FFoldComments; }
    bool HighlightFoldBlock() const override { return m.FHighlightFoldBlock; }
    bool WordWrap() const override { return m.FWordWrap; }
    bool ForceWrap() const override { return m.FForceWrap; }

    int ClientHeight() const override { return m.ClientHeight(); }
    int RulerHeight() const override { return m.RulerHeight(); }
    void InvalidateRect(const TRect& Rect) override { m.FHost.InvalidateRect(&Rect); }
    std::unique_ptr<zelvo::ImageSurface> CreateImage(int Width, int Height) override
    {
        return m.FHost.Surfaces().CreateImage(Width, Height);
    }

    void SetGutterWidth(int Width) override { m.FGutterWidth = Width; }
    void RepositionCaret() override { m.FRepositionCaret = true; }
    // The timer is set before the count goes down, so it stays on while a step remains and is
    // switched off by the call that finds none. With Inc at 2, two calls keep it running and bring
    // Inc to 0, and the third stops it. Without a timer the count still runs down.
    void FoldMarkerFadeStep() override
    {
        auto& step = m.FoldNodesVisibilityRec;
        if (m.FoldNodeFadeTimer)
            m.FoldNodeFadeTimer->SetEnabled(step.Inc > 0);
        if (step.Inc > 0)
            --step.Inc;
    }
    TColor DiagnosticColorAt(int Row) override { return m.GetLSPDiagnosticColorAt(Row, 0); }
    void DrawFoldMarker(zelvo::Surface& Canvas, TColor Color, TColor Border, int State, int Kind,
                        const TRect& Rect) override
    {
        m.DrawFoldMarker(Canvas, Color, Border, State, Kind, Rect);
    }

private:
    TQXCustomMemo& m;
};

// The returned host holds a reference to this control, not a copy of its state, so the control
// must outlive it.
std::unique_ptr<zelvo::GutterHost> TQXCustomMemo::MakeGutterHost()
{
    return std::make_unique<GutterHostView>(*this);
}

void TQXCustomMemo::CalcSetGutterWidth()
{
    // Rows wrapped to the window follow a width change at the next paint (FollowTextAreaWidth).
    if (FGutter)
        FGutter->CalcSetGutterWidth();
}

void TQXCustomMemo::PaintGutter(zelvo::Surface* Canvas)
{
    if (FClosing || !Canvas || !FGutter)
        return;
    FGutter->Paint(*Canvas, -1, false, -1);
}

void TQXCustomMemo::DrawFoldMarker(zelvo::Surface& Canvas, TColor Color, TColor Border, int State, int Kind,
                                   const TRect& Rect)
{
    // The colour passed in is only one input here: Color is overwritten with what FoldIconColor
    // picks from it, the margin line, gutter text and background colours. A change to any of those
    // can therefore change the markers.
    Color = zelvo::FoldIconColor(Kind, State == 1, Color, FMarginLineColor, FGutterTextColor, FBkColor);
    // Dividing by 96.0 keeps the scale fractional: 96 dpi gives 1.0 and 144 dpi gives 1.5.
    zelvo::DrawFoldIcon(Canvas, Color, State, Kind, Rect, FCurrentDPI / 96.0, FCharSpaceEx / 2, Border);
}

bool TQXCustomMemo::IsLineChanged(int line) const
{
    // The range tests come first and stop the evaluation, so the line's attribute is read only for
    // an existing line; any other number answers false.
    return line >= 0 && line < FLines->Count() && FLines->ReadLineAttribute(line).Changed();
}

bool TQXCustomMemo::IsLineChangedAndSaved(int line) const
{
    return line >= 0 && line < FLines->Count() && FLines->ReadLineAttribute(line).ChangeSaved();
}

TRect TQXCustomMemo::GetGutterRect(const TRect& textRect) const
{
    // Both sides are measured leftwards from the text's left edge, and the right side also leaves
    // out the margin and one row height. With a text edge at 60, a gutter of 50, a margin of 4 and
    // rows 16 high, the result runs from 10 to 42.
    return {textRect.Left - FGutterWidth, textRect.Top, textRect.Left - FMargin - FCellSize.H + 2,
            textRect.Bottom};
}

void TQXCustomMemo::SetGutterColor(TColor Value)
{
    if (Value == FGutterColor)
        return;
    FGutterColor = Value;
    // Only the gutter is repainted, not the whole control. Before a gutter exists the colour is
    // just stored.
    if (FGutter)
        FGutter->Invalidate();
}

void TQXCustomMemo::SetGutterColorTo(TColor Value)
{
    FGutterColorTo = Value;
    Invalidate();
}

void TQXCustomMemo::SetEnableLeftMargin(bool Value)
{
    if (Value == FEnableLeftMargin)
        return;
    FEnableLeftMargin = Value;
    // The order matters: the new flag is stored first, then the gutter width is worked out again,
    // then the editor is resized, and the repaint comes last.
    CalcSetGutterWidth();
    ResizeEditor();
    Invalidate();
}

void TQXCustomMemo::SetLineNumbers(bool Value)
{
    FLineNumbers = Value;
    Invalidate();
}

void TQXCustomMemo::SetLineNumberStart(int Value)
{
    // A negative start is ignored and the old one stays; 0 is accepted.
    if (Value < 0 || Value == FLineNumberStart)
        return;
    FLineNumberStart = Value;
    Invalidate();
}

void TQXCustomMemo::SetNumEveryLine(bool Value)
{
    if (Value == FNumEveryLine)
        return;
    FNumEveryLine = Value;
    Invalidate();
}

void TQXCustomMemo::SetShowLineChanges(bool Value)
{
    if (Value == FShowLineChanges)
        return;
    FShowLineChanges = Value;
    Invalidate();
}

void TQXCustomMemo::SetLineChangedColors(TColor Changed, TColor ChangedAndSaved)
{
    FLineChangedColor = Changed;
    FLineChangedSavedColor = ChangedAndSaved;
    Invalidate();
}

void TQXCustomMemo::SetBookmarkColor(TColor Value)
{
    if (Value == FBookmarkColor)
        return;
    FBookmarkColor = Value;
    Invalidate();
}

void TQXCustomMemo::SetDisplayWrapMarkers(bool Value)
{
    if (Value == FDisplayWrapMarkers)
        return;
    FDisplayWrapMarkers = Value;
    Invalidate();
}

void TQXCustomMemo::SetMarginLine(TMarginLineType Value, TColor Color)
{
    FMarginLine = Value;
    // DrawFoldMarker also passes this colour to FoldIconColor, so it can reach more than the
    // margin line itself.
    FMarginLineColor = Color;
    Invalidate();
}

void TQXCustomMemo::SetNodeColor(TColor Value)
{
    if (Value == FNodeColor)
        return;
    FNodeColor = Value;
    if (FGutter)
        FGutter->Invalidate();
}

void TQXCustomMemo::SetHighlightFoldBlock(bool Value)
{
    FHighlightFoldBlock = Value;
    ThreadWorkCame();
    Invalidate();
}

void TQXCustomMemo::SetAlwaysShowFoldNodes(bool Value)
{
    FAlwaysShowFoldNodes = Value;
    // Turning the setting off leaves the nodes' present visibility alone; only turning it on acts
    // at once.
    if (Value)
        SetFoldNodesVisible(true); // stops a fade under way
}

void TQXCustomMemo::UpdateGutterBounds()
{
    // A single border moves the gutter inwards by 2 pixels in 3D style, else by 1. Without one the
    // gutter starts at the corner and is 2 wider: a width of 40 gives (2, 2, 40), (1, 1, 40) or
    // (0, 0, 42). FGutter must exist by the time this runs.
    if (FBorderStyle == bsSingle) {
        const int inset = FCtl3D ? 2 : 1;
        FGutter->SetBounds(inset, inset, FGutterWidth);
    } else {
        FGutter->SetBounds(0, 0, FGutterWidth + 2);
    }
}
