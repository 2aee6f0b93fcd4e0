/*
 * Keeps the caret's state and calls the subclass's Apply after each change; except in Create,
 * calls that change nothing return early.
 */
#include "platform/Caret.h"

namespace zelvo {

void Caret::Create(int width, int height)
{
    exists_ = true;
    visible_ = false;
    size_ = {width, height};
    Apply();
}

void Caret::Destroy()
{
    if (!exists_)
        return;
    exists_ = false;
    visible_ = false;
    Apply();
}

void Caret::Show()
{
    if (!exists_ || visible_)
        return;
    visible_ = true;
    Apply();
}

void Caret::Hide()
{
    if (!visible_)
        return;
    visible_ = false;
    Apply();
}

void Caret::SetPos(int x, int y)
{
    // Needs no existing caret: the position is kept for a later Create.
    if (pos_ == TPoint{x, y})
        return;
    pos_ = {x, y};
    Apply();
}

TRect Caret::Rect() const
{
    if (!exists_)
        return {};
    // Position (10, 5) with size 2 by 16 gives {10, 5, 12, 21}.
    return {pos_.X, pos_.Y, pos_.X + size_.cx, pos_.Y + size_.cy};
}

} // namespace zelvo
