#pragma once
// The print preview's zoom: what the zoom box's text asks for, and the zoom that fits the
// page into the preview's area. The paper is shown at zoom percent of its real size on the
// screen.
#include <optional>
#include <string_view>

namespace zelvo {

// Requests of the zoom box besides a percentage.
enum PreviewFit : int { kFitPageWidth = -5, kFitTextWidth = -4, kFitWholePage = -3 };

// "80" and "80%" ask for 80, "Page width", "Text width" and "Whole Page" for their fit;
// anything else asks for nothing (the current zoom is put back).
std::optional<int> ParseZoomText(std::u16string_view Text);

struct PreviewGeometry {
    // The preview's area in screen pixels, and the screen's pixels per millimetre.
    int clientWidth = 0, clientHeight = 0;
    double pixelsPerMMX = 96 / 25.4, pixelsPerMMY = 96 / 25.4;
    // The paper and the printed area inside its margins, in millimetres.
    double paperWidthMM = 210, paperHeightMM = 297, textWidthMM = 190;
    bool landscape = false;
};

// The zoom in percent for a fit request (a percentage is returned as it is); at least 1.
int FitZoom(int Request, const PreviewGeometry& G);

// The page's size on the screen at Zoom percent.
int PagePixelsX(double MM, int Zoom, const PreviewGeometry& G);
int PagePixelsY(double MM, int Zoom, const PreviewGeometry& G);

} // namespace zelvo
