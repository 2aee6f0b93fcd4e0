// The completion window: its place in the editor, its list's area and its frame.
#include "editor/AutoCompletion.h"

#include "platform/ControlHost.h"
#include "platform/Surface.h"

#include <algorithm>

bool TAutoForm::Visible() const
{
    return host_.CompletionListVisible();
}

void TAutoForm::Show()
{
    host_.ShowCompletionList(bounds_);
}

void TAutoForm::Hide()
{
    host_.HideCompletionList();
}

void TAutoForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // The bounds are stored even while the window is hidden; the next Show uses them.
    bounds_ = {ALeft, ATop, ALeft + AWidth, ATop + AHeight};
    if (Visible())
        host_.ShowCompletionList(bounds_);
}

TRect TAutoForm::ListRect() const
{
    // The lower limit of 1 makes a tiny window give an empty rectangle, not an inverted one; 250
    // by 220 gives 1, 1 to 249, 219.
    return {1, 1, std::max(1, Width() - 1), std::max(1, Height() - 1)};
}

bool TAutoForm::NeedsScrollBar() const
{
    // Rows works from ListRect, not ItemsRect: ItemsRect calls this method, so using it here would
    // recurse without end.
    return FList.Count() > Rows();
}

TRect TAutoForm::ItemsRect() const
{
    TRect r = ListRect();
    if (NeedsScrollBar())
        r.Right = std::max(r.Left, r.Right - host_.VerticalScrollBarWidth());
    return r;
}

void TAutoForm::Paint(zelvo::Surface& Canvas)
{
    const TRect client{0, 0, Width(), Height()};
    // The frame, then the items inside it.
    Canvas.SetBrushColor(host_.SystemColor(clActiveBorder));
    Canvas.FrameRect(client);
    // The clip keeps a last row that is only partly visible from drawing over the frame or the
    // scroll bar's strip.
    Canvas.SetClip(ItemsRect());
    FList.Paint(Canvas, ItemsRect(), host_.SystemColor(clHighlight), host_.SystemColor(clHighlightText));
    Canvas.ResetClip();
}

void TAutoForm::Invalidate()
{
    host_.InvalidateCompletionList();
}
