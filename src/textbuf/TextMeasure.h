#pragma once
// How wide text is drawn: what the buffer's pixel wrap asks of the control's canvas. The
// control implements it over its Surface and font; tests use fixed cell widths.
#include <string_view>

namespace zelvo {

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // The number of leading code units of text whose drawn width is at most px pixels.
    virtual int fit(std::u16string_view text, int px) const = 0;
    // The drawn width of text in pixels.
    virtual int width(std::u16string_view text) const = 0;
};

} // namespace zelvo
