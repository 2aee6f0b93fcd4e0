#pragma once
// The control's text image as the buffer's measure: the pixel wrap and the indentation of
// continuation rows take widths in the screen font the rows are painted with.
#include "platform/Surface.h"
#include "textbuf/TextMeasure.h"

#include <memory>

namespace zelvo {

class SurfaceMeasure final : public TextMeasure {
public:
    // Both stay the control's: the image may be made anew, the font changes with zoom.
    SurfaceMeasure(const std::unique_ptr<ImageSurface>& Canvas, const FontSpec& Font)
        : canvas_(Canvas), font_(Font)
    {
    }

    int fit(std::u16string_view text, int px) const override
    {
        return Ready() ? canvas_->TextFit(text, px) : 0;
    }
    int width(std::u16string_view text) const override { return Ready() ? canvas_->TextWidth(text) : 0; }

private:
    bool Ready() const
    {
        if (!canvas_)
            return false;
        if (canvas_->Font() != font_)
            canvas_->SetFont(font_);
        return true;
    }
    const std::unique_ptr<ImageSurface>& canvas_;
    const FontSpec& font_;
};

} // namespace zelvo
