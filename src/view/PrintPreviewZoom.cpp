/*
 * Turns the zoom box's text into a percentage or a negative fit code, resolves the code against
 * the preview's geometry and scales millimetres to pixels. A fit code must pass through FitZoom
 * first, because PagePixelsX and PagePixelsY take a real percentage.
 */
#include "view/PrintPreviewZoom.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zelvo {

std::optional<int> ParseZoomText(std::u16string_view Text)
{
    if (Text == u"Page width")
        return kFitPageWidth;
    if (Text == u"Text width")
        return kFitTextWidth;
    if (Text == u"Whole Page")
        return kFitWholePage;
    std::u16string_view digits = Text;
    if (!digits.empty() && digits.back() == u'%')
        digits.remove_suffix(1);
    // Six digits at most keep the value below 1000000, so it cannot overflow; a lone "%" is empty
    // by now and asks for nothing.
    if (digits.empty() || digits.size() > 6)
        return std::nullopt;
    int value = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    if (value <= 0)
        return std::nullopt;
    return value;
}

int FitZoom(int Request, const PreviewGeometry& G)
{
    double zoom = Request;
    const double pageWidth = G.paperWidthMM * G.pixelsPerMMX;
    switch (Request) {
    case kFitPageWidth:
        zoom = G.clientWidth * 100.0 / pageWidth;
        break;
    case kFitTextWidth:
        zoom = G.clientWidth * 100.0 / (G.textWidthMM * G.pixelsPerMMX);
        break;
    case kFitWholePage:
        zoom = G.landscape ? G.clientWidth * 100.0 / pageWidth
                           : G.clientHeight * 100.0 / (G.paperHeightMM * G.pixelsPerMMY);
        break;
    default:
        break;
    }
    // Truncated rather than rounded, so the fitted page does not outgrow the area: 1000 pixels for
    // 210 mm at 96 dpi give 125.99, hence 125.
    return std::max(1, static_cast<int>(zoom));
}

int PagePixelsX(double MM, int Zoom, const PreviewGeometry& G)
{
    return static_cast<int>(std::lround(MM * G.pixelsPerMMX * Zoom / 100.0));
}

int PagePixelsY(double MM, int Zoom, const PreviewGeometry& G)
{
    return static_cast<int>(std::lround(MM * G.pixelsPerMMY * Zoom / 100.0));
}

} // namespace zelvo
