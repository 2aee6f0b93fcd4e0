#pragma once
// What a self-painted control asks of the window that shows it: timers and scroll bars it
// owns, the caret, the mouse pointer, repaint requests, its size and focus, the queue to
// the user-interface thread and the drawing services. The control stays free of any
// toolkit: the Qt host widget implements this, and HeadlessControlHost serves tests and
// controls without a window.
#include "platform/Caret.h"
#include "platform/ScrollBar.h"
#include "platform/SurfaceTypes.h"
#include "platform/Timer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zelvo {

class SurfaceFactory;
class UiQueue;

class ControlHost {
public:
    virtual ~ControlHost() = default;

    // New objects owned by the control; timers start disabled, scroll bars hidden.
    virtual std::unique_ptr<Timer> CreateTimer() = 0;
    virtual std::unique_ptr<ScrollBar> CreateScrollBar(ScrollBarKind kind) = 0;
    virtual Caret& GetCaret() = 0;
    virtual void SetCursorShape(CursorShape shape) = 0;

    // Asks for a paint of the rectangle, or of the whole control when rect is null.
    virtual void InvalidateRect(const TRect* rect) = 0;
    // The strip beside the control that shows the whole document at once (the annotation
    // bar), when the window gave it one, and a request to paint that strip again.
    virtual bool HasAnnotationPanel() const { return false; }
    virtual void InvalidateAnnotationPanel() {}
    // ===== the document map's preview =====
    // A borderless window over the control, beside the map, showing readable rows around the
    // line under the mouse: Bounds in the control's client coordinates. The host shows it
    // without taking the focus and has the control paint it (DocumentMapPreviewPaint).
    virtual void ShowMapPreview(const TRect& Bounds) { (void)Bounds; }
    virtual void HideMapPreview() {}
    virtual bool MapPreviewVisible() const { return false; }
    virtual void InvalidateMapPreview() {}
    // ===== the colour hint =====
    // A borderless top-level window at Bounds (in the control's client coordinates; it may
    // reach outside the control) that the control paints (ColorHintPaint). It never takes the
    // focus; its pointer moves, clicks and keys go to the control. Showing a shown one moves it.
    virtual void ShowColorHint(const TRect& Bounds) { (void)Bounds; }
    virtual void HideColorHint() {}
    virtual bool ColorHintVisible() const { return false; }
    virtual void InvalidateColorHint() {}
    // The part of the screen under the pointer that windows may cover, in the control's client
    // coordinates; top-level hints keep inside it. Without a screen, no limit.
    virtual TRect ScreenWorkArea() const
    {
        return {-kNoScreenEdge, -kNoScreenEdge, kNoScreenEdge, kNoScreenEdge};
    }
    static constexpr int kNoScreenEdge = 1 << 24;
    // ===== the completion list =====
    // A borderless window inside the control at Bounds (client coordinates) that the control
    // paints (AutoCompletionPaint) and that holds the keyboard focus while shown: its keys,
    // clicks and wheel turns go to the control. Showing a shown list moves it.
    virtual void ShowCompletionList(const TRect& Bounds) { (void)Bounds; }
    virtual void HideCompletionList() {}
    virtual bool CompletionListVisible() const { return false; }
    virtual void InvalidateCompletionList() {}
    // The list takes the keyboard focus.
    virtual void FocusCompletionList() {}
    // ===== the hint window =====
    // A borderless window inside the control at Bounds (client coordinates) that the control
    // paints (HintWindowPaint); shown without taking the focus, a click on it goes to the
    // control (HintWindowClick). Showing a shown window moves it.
    virtual void ShowHintWindow(const TRect& Bounds) { (void)Bounds; }
    virtual void HideHintWindow() {}
    virtual bool HintWindowVisible() const { return false; }
    virtual void InvalidateHintWindow() {}
    // ===== the image preview =====
    // Reads the picture in FileName for the preview, decoded no larger than Box (scaled down
    // to fit, never up), and keeps it for the preview window; Width and Height give the
    // picture's own size. False, the kept picture unchanged, for anything but a regular file
    // that holds a picture within the platform's allocation limit.
    virtual bool LoadPreviewPicture(const std::u16string& FileName, TSize Box, int& Width, int& Height)
    {
        (void)FileName, (void)Box, Width = Height = 0;
        return false;
    }
    // A borderless top-level window at Bounds (client coordinates; it may reach outside the
    // control) that the control paints (ImageHintPaint) with the kept picture in the place the
    // control names. It never takes the activation; keys it receives go to the control
    // (ImageHintKey). Showing a shown one moves it.
    virtual void ShowImageHint(const TRect& Bounds) { (void)Bounds; }
    virtual void HideImageHint() {}
    virtual bool ImageHintVisible() const { return false; }
    virtual void InvalidateImageHint() {}
    // ===== the abbreviation balloon =====
    // A small frameless window with Title in bold over Text, its top-left at Point (client
    // coordinates); it never takes the focus. Showing a shown one replaces it.
    virtual void ShowBalloonHint(const TPoint& Point, const std::u16string& Title, const std::u16string& Text)
    {
        (void)Point, (void)Title, (void)Text;
    }
    virtual void HideBalloonHint() {}
    virtual bool BalloonHintVisible() const { return false; }
    // The width of a vertical scroll bar at the control's resolution.
    virtual int VerticalScrollBarWidth() const { return 17; }
    // A system colour (clHighlight, clHighlightText, clActiveBorder ...) as the active style
    // shows it.
    virtual TColor SystemColor(TColor Color) const;
    // The mouse pointer in the control's client coordinates.
    virtual TPoint CursorClientPos() const { return {-1, -1}; }
    // The control's position in its parent and its size, in pixels.
    virtual TRect BoundsRect() const = 0;
    virtual void SetBoundsRect(const TRect& bounds) = 0;

    virtual bool CanFocus() const = 0;
    virtual bool Focused() const = 0;
    virtual void SetFocus() = 0;

    // Whether a key is held now (the keyboard state behind key messages: VK_SHIFT,
    // VK_CONTROL and VK_MENU are asked), or a mouse button (VK_LBUTTON, VK_RBUTTON).
    virtual bool KeyPressed(int vk) const = 0;

    virtual UiQueue& Queue() = 0;
    virtual SurfaceFactory& Surfaces() = 0;
    // The system's double-click time in milliseconds.
    virtual int DoubleClickTime() const = 0;
    // Rows one wheel notch scrolls; -1 means a page per notch.
    virtual int WheelScrollLines() const { return 3; }
    // ===== mouse input =====
    // Milliseconds from an arbitrary start (wrapping), for timing double and triple clicks.
    virtual std::uint32_t TickCount() const;
    // The primary selection of the window system (X11, Wayland): the text last selected in
    // any program, which a middle click pastes. False where the platform has none; the
    // control then leaves the middle button to the platform's panning.
    virtual bool HasPrimarySelection() const { return false; }
    // Offers Text (lines ended by CR LF, as the control's selection has them) as the primary
    // selection.
    virtual void SetPrimarySelection(const std::u16string& Text) { (void)Text; }
    // The primary selection's text with CR LF breaks; empty when there is none.
    virtual std::u16string PrimarySelectionText() { return {}; }
    // ===== what a search tells the user =====
    // The system's notification sound.
    virtual void MessageBeep() = 0;
    // Text in a question box with Yes and No buttons; True when Yes was pressed.
    virtual bool AskYesNo(const std::u16string& Text) = 0;
    // Text in an error box with one OK button.
    virtual void ShowError(const std::u16string& Text) = 0;
    // ===== links =====
    // Hands a link to the system's opener (browser, mail client, file manager).
    virtual void OpenURL(const std::u16string& URL) = 0;
    // ===== numbers and pictures of the user's system =====
    // The decimal separator of the user's locale.
    virtual char16_t DecimalSeparator() const { return u'.'; }
    // The width and height of the picture in FileName (bmp, ico, jpeg) through the system's
    // picture reader; False with Error naming the file and the cause when it cannot be read.
    virtual bool PictureSize(const std::u16string& FileName, int& Width, int& Height, std::string& Error);
};

} // namespace zelvo
