#pragma once
// The text caret of a control and the shape of the mouse pointer over it. The control
// decides where the caret stands and whether it shows; the platform draws and blinks it.
#include "platform/SurfaceTypes.h"

namespace zelvo {

// Mouse pointer shapes a control asks for. Gutter is the control's own pointer over the
// line-number band (an arrow pointing right).
enum class CursorShape { Default, Arrow, IBeam, Gutter, HandPoint, Drag, SizeWE };

class Caret {
public:
    virtual ~Caret() = default;
    Caret() = default;
    Caret(const Caret&) = delete;
    Caret& operator=(const Caret&) = delete;

    // A control has at most one caret while it has the focus: Create makes it (hidden),
    // Destroy removes it.
    void Create(int width, int height);
    void Destroy();
    void Show();
    void Hide();
    void SetPos(int x, int y);

    bool Exists() const { return exists_; }
    bool Visible() const { return exists_ && visible_; }
    // The caret's cell in control pixels (empty when there is no caret).
    TRect Rect() const;

protected:
    virtual void Apply() = 0;

private:
    bool exists_ = false;
    bool visible_ = false;
    TPoint pos_;
    TSize size_;
};

// A caret that only keeps its state: for tests and controls without a window.
class HeadlessCaret final : public Caret {
protected:
    void Apply() override {}
};

} // namespace zelvo
