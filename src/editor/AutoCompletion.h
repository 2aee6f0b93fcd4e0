#pragma once
// What the editor control needs of autocompletion: the completion settings it reads, and the
// completion window, a child window of the editor that shows the list of items. The editor
// fills, filters, sizes and places the list; the platform's window paints it through the
// editor and hands its keys and clicks to the editor.
#include "editor/AutoCompletionList.h"
#include "platform/SurfaceTypes.h"

#include <string>

namespace zelvo {
class ControlHost;
class Surface;
} // namespace zelvo

// The completion settings of one editor.
struct TAutoCompletion {
    bool FAbbreviations = false;     // the list holds abbreviations
    bool FStopTag = false;           // the list holds closing tags
    bool FShowImages = false;        // an image in front of each item
    bool FActive = true;             // completion opens on its own after typing
    int FHeight = 220, FWidth = 250; // kept only: the list's size is worked out from its items
    int FDelay = 500;                // ms from the last key to the opening, once the host applies it
    TColor FColor = clWindow;
    zelvo::FontSpec FFont;
    bool FSizeDropDown = true;
    bool FUserMenu = false;     // the list is the syntax's user menu (an explicit request)
    bool FWordComplete = false; // the next opening is a word completion (the document's words)

    TAutoCompletion() { FFont.family = u"Tahoma"; }
};

// The completion window: a borderless child window of the editor holding the list box, placed
// in the editor's client coordinates. Its visibility is the host window's.
class TAutoForm {
public:
    explicit TAutoForm(zelvo::ControlHost& Host) : host_(Host) {}

    TColor FColorDark = clBtnShadow;
    TColor FColorFace = clBtnFace;
    TAutoCompletionListBox FList;

    bool Visible() const;
    // Shows the window where it stands (or moves a shown one there); Hide only hides it.
    void Show();
    void Hide();
    int Left() const { return bounds_.Left; }
    int Top() const { return bounds_.Top; }
    int Width() const { return bounds_.Width(); }
    int Height() const { return bounds_.Height(); }
    const TRect& BoundsRect() const { return bounds_; }
    // A shown window moves at once.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    void SetHeight(int Value) { SetBounds(Left(), Top(), Width(), Value); }
    // The list's area: the client area inside a one-pixel margin; its items' width leaves the
    // scroll bar out when the items need one.
    TRect ListRect() const;
    bool NeedsScrollBar() const;
    TRect ItemsRect() const;
    int Rows() const { return FList.VisibleRows(ListRect().Height()); }
    // The frame and the items, in the window's own coordinates.
    void Paint(zelvo::Surface& Canvas);
    void Invalidate();

private:
    zelvo::ControlHost& host_;
    TRect bounds_{0, 0, 250, 220};
};
