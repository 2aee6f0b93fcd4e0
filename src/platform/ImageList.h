#pragma once
// A numbered list of small pictures of one size that lists and menus draw in front of their
// items. The platform builds them (icons of the desktop's theme, the program's own pictures);
// core code only draws them by number.
#include "platform/SurfaceTypes.h"

namespace zelvo {
class Surface;
}

class TCustomImageList {
public:
    virtual ~TCustomImageList() = default;
    virtual int Count() const = 0;
    // Every picture is Width x Height pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Draws picture Index with its top-left at (x, y), its transparent pixels showing
    // Background; an index outside the list draws nothing.
    virtual void Draw(zelvo::Surface& Target, int x, int y, int Index, TColor Background) = 0;
};
