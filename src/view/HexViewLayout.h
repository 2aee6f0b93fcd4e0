#pragma once
// What the editor's layout reads of its hex view: the character cell, the text rectangle,
// the bytes per row and the widest row. The hex view implements it; the layout code sees
// only this, so it can be tested with a fake.
#include "platform/SurfaceTypes.h"

namespace zelvo {

class HexViewLayout {
public:
    virtual ~HexViewLayout() = default;

    virtual int CharWidth() const = 0;
    virtual int CharHeight() const = 0;
    // The rectangle the hex rows are drawn in.
    virtual TRect TextRect() const = 0;
    virtual int BytesPerRow() const = 0;
    // The width of a hex row in characters: the horizontal scroll range.
    virtual int GetMaxLineLength() const = 0;
};

} // namespace zelvo
