#pragma once
// What the small windows of an editor (the completion list, the hint window, the colour hint,
// the image preview, the document map's preview and the annotation bar) ask of it: each
// window's paint and input, in the window's own client coordinates. The control implements
// it; the platform's windows reach the control through it alone, not through the whole
// control's header.
#include "editor/EditorMessages.h"
#include "platform/SurfaceTypes.h"

#include <cstdint>

class TAutoForm;
class TColorHintForm;
class TImageHintForm;

namespace zelvo {

class Surface;

class MemoPopupWindows {
public:
    // The completion window: its list, place and size; its paint and input. Keys the
    // editor's list handlers leave go to the list. Wheel notches (positive: up) and the
    // scroll bar move the shown items.
    virtual TAutoForm& CompletionForm() const = 0;
    virtual void AutoCompletionPaint(Surface& Canvas) = 0;
    virtual void AutoCompletionKeyDown(std::uint16_t& Key, TShiftState Shift) = 0;
    virtual void AutoCompletionKeyPress(char16_t& Key) = 0;
    virtual void AutoCompletionKeyUp(std::uint16_t& Key, TShiftState Shift) = 0;
    virtual void AutoCompletionMouseDown(int X, int Y) = 0;
    virtual void AutoCompletionMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) = 0;
    virtual void AutoCompletionWheel(int Notches) = 0;
    virtual void AutoCompletionScrollTo(int TopIndex) = 0;

    // The hint window's paint and a click on it.
    virtual void HintWindowPaint(Surface& Canvas) = 0;
    virtual void HintWindowClick() = 0;

    // The colour hint's window once made (null before), and its paint.
    virtual TColorHintForm* ColorHint() const = 0;
    virtual void ColorHintPaint(Surface& Canvas) = 0;

    // The image preview (null before its first use), its paint and the keys it receives.
    virtual const TImageHintForm* ImageHint() const = 0;
    virtual void ImageHintPaint(Surface& Canvas) = 0;
    virtual void ImageHintKey(std::uint32_t Msg, std::uintptr_t Key) = 0;

    // The document map's preview: its client area painted, or the preview closed.
    virtual void DocumentMapPreviewPaint(Surface& Canvas, const TRect& ClientRect) = 0;
    virtual void HideDocumentMapPreview() = 0;

    // The annotation bar whose client rectangle is ClientRect: painted (ClipRect the area
    // to repaint), or clicked at Y.
    virtual void AnnotationBarPaint(Surface& Canvas, const TRect& ClientRect, const TRect& ClipRect) = 0;
    virtual void AnnotationPanelBarClick(int Y, const TRect& ClientRect) = 0;

protected:
    ~MemoPopupWindows() = default;
};

} // namespace zelvo
