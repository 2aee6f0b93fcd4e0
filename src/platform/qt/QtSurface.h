#pragma once
// The drawing surfaces over Qt: a QPainter that someone else owns (a widget's paint event,
// a printer page) and off-screen images. Primitives are drawn aliased and pixel-exact; only
// the vector paths are antialiased. Text is shaped with QTextLayout.
#include "platform/Surface.h"

#include <memory>

class QColor;
class QImage;
class QPainter;
class QFont;
class QRect;

namespace zelvo {

// A surface on a painter that stays owned by the caller; bounds is the device area in pixels.
std::unique_ptr<Surface> CreatePainterSurface(QPainter& painter, const TRect& bounds, int dpi);

// An off-screen image surface (32-bit pixels, white when created or grown).
std::unique_ptr<ImageSurface> CreateQtImageSurface(int width, int height, int dpi = 96);

// The pixels of an image surface made by CreateQtImageSurface, null for any other surface.
const QImage* QtImageOf(const ImageSurface& surface);

// A colour (system colours resolved) and a rectangle as Qt takes them.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);
QRect ToQRect(const TRect& r);
TRect ToTRect(const QRect& r);

// The Qt font a surface uses for a request at a resolution: the family resolved to an
// installed one, the size in whole pixels, kerning off so widths add up as on a grid.
QFont QtFontFor(const FontSpec& request, int dpi);

class QtSurfaceFactory final : public SurfaceFactory {
public:
    std::unique_ptr<ImageSurface> CreateImage(int width, int height, int dpi = 96) override;
    int MonitorDpi() const override;
    int SystemPpi() const override;
    bool HasFontFamily(std::u16string_view family) const override;
};

} // namespace zelvo
