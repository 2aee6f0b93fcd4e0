/*
 * Renders a set of square pictures once, in the constructor, and later draws them over whatever
 * background the caller names. Draw composes a picture with a background the first time that pair
 * is asked for and keeps the opaque result in drawn_, so later calls only copy it. The cache stays
 * valid because images_ does not change after construction.
 */
#include "ui/forms/CompletionImageList.h"

#include "platform/Surface.h"
#include "platform/qt/QtSurface.h"
#include "ui/CompletionImages.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainter>

namespace zelvo {

CompletionImageList::CompletionImageList(int Size) : size_(Size)
{
    for (int i = 0; i < kCompletionImageCount; ++i) {
        const CompletionImage& image = CompletionImageOf(i);
        QImage picture(size_, size_, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        // A kind without an icon name and a theme without that icon both end in a null icon, and
        // so in the lettered tile.
        const QIcon icon = image.iconName.empty()
                               ? QIcon()
                               : QIcon::fromTheme(QString::fromLatin1(
                                     image.iconName.data(), static_cast<qsizetype>(image.iconName.size())));
        if (!icon.isNull()) {
            icon.paint(&painter, 0, 0, size_, size_);
        } else {
            // A rounded tile with the kind's letter.
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgb(image.color));
            // The half-pixel inset keeps the smoothed edge inside the picture: at size 16 the tile
            // runs from 0.5 to 15.5 with corners of radius 3.2.
            painter.drawRoundedRect(QRectF(0.5, 0.5, size_ - 1.0, size_ - 1.0), size_ / 5.0, size_ / 5.0);
            QFont font = painter.font();
            font.setBold(true);
            // Three quarters of the tile, 12 pixels at size 16, but at least 6 for tiny sizes.
            font.setPixelSize(std::max(6, size_ * 3 / 4));
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(QRect(0, 0, size_, size_), Qt::AlignCenter, QString(QChar(image.letter)));
        }
        // The painter has to let go of the picture before it is moved into the vector.
        painter.end();
        images_.push_back(std::move(picture));
    }
}

CompletionImageList::~CompletionImageList() = default;

void CompletionImageList::Draw(Surface& Target, int x, int y, int Index, TColor Background)
{
    if (Index < 0 || Index >= Count())
        return;
    // The lookup adds an empty pointer for a new pair, which the block below fills.
    auto& drawn = drawn_[{Index, Background}];
    if (!drawn) {
        // The background, then the icon over it, composed once. The surface's image has its own
        // painter open for good: a second painter on it would paint nothing (and warn), so the
        // picture goes in pixel by pixel.
        QImage composed(size_, size_, QImage::Format_RGB32);
        composed.fill(ToQColor(Background));
        {
            // The inner scope ends the painter before the pixels are read back.
            QPainter painter(&composed);
            painter.drawImage(0, 0, images_[static_cast<std::size_t>(Index)]);
        }
        drawn = CreateQtImageSurface(size_, size_);
        for (int py = 0; py < size_; ++py)
            for (int px = 0; px < size_; ++px)
                drawn->SetPixel(px, py, FromQColor(composed.pixelColor(px, py)));
    }
    Target.DrawImage(x, y, *drawn);
}

} // namespace zelvo
