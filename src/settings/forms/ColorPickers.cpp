/*
 * Turns mouse positions into colours, values and cell numbers, and paints the state back. In the
 * wheel and the slider a press or drag goes through TakePoint to the same setter that code calls,
 * so a change from either source is stored, repainted and signalled alike. The palette finds a
 * cell with CellAt and passes it to SetSelectedCell. The widgets hold no reference to each other:
 * whoever owns them has to carry the wheel's hue and saturation to the slider, and the slider's
 * value to the wheel.
 */
#include "settings/forms/ColorPickers.h"

#include "platform/Rounding.h"
#include "platform/qt/QtSurface.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// System colours are resolved by ColorToRGB first, so the conversion to QColor gets plain
// channels.
QColor ToQ(TColor color)
{
    return zelvo::ToQColor(ColorToRGB(color));
}

} // namespace

// ---- THSVWheel

THSVWheel::THSVWheel(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends moves only while a button is down, and colorUnderMouse() would be
    // silent on plain hovering.
    setMouseTracking(true);
    setMinimumSize(120, 120);
}

void THSVWheel::SetHue(int hue)
{
    zelvo::WheelHsv hsv = FHsv;
    // The remainder of a negative number is negative in C++, hence the second step: -30 gives -30,
    // then 330; 725 gives 5.
    hsv.Hue = ((hue % 360) + 360) % 360;
    SetHsv(hsv);
}

void THSVWheel::SetSaturation(int saturation)
{
    zelvo::WheelHsv hsv = FHsv;
    hsv.Saturation = std::clamp(saturation, 0, 255);
    SetHsv(hsv);
}

void THSVWheel::SetValue(int value)
{
    zelvo::WheelHsv hsv = FHsv;
    hsv.Value = std::clamp(value, 0, 255);
    SetHsv(hsv);
}

// All changes of the wheel's state end here. The early return for an equal state stops endless
// signalling when changed() is wired to something that sets the wheel again. Values are stored as
// given, so a direct caller must keep hue in 0..359 and the rest in 0..255.
void THSVWheel::SetHsv(const zelvo::WheelHsv& hsv)
{
    if (hsv == FHsv)
        return;
    FHsv = hsv;
    update();
    emit changed();
}

void THSVWheel::SetSelectedColor(TColor color)
{
    zelvo::WheelHsv hsv = zelvo::ColorToWheel(color);
    // A grey keeps the hue the wheel had; black keeps the saturation too.
    if (hsv.Saturation == 0)
        hsv.Hue = FHsv.Hue;
    // Must follow the hue test: restoring the saturation first would hide that black came in with
    // none, and the old hue would be lost.
    if (hsv.Value == 0)
        hsv.Saturation = FHsv.Saturation;
    SetHsv(hsv);
}

int THSVWheel::Radius() const
{
    // Half the shorter side less a margin of 4: a 200 x 200 widget gives 96. At least 1, because
    // the saturation is computed by dividing by it.
    return std::max(1, std::min(width(), height()) / 2 - 4);
}

QPoint THSVWheel::Centre() const
{
    return {width() / 2, height() / 2};
}

TColor THSVWheel::ColorAt(QPoint point) const
{
    // Widget y grows downwards, so dy is turned round to make angles run anticlockwise from the
    // right.
    const double dx = point.x() - Centre().x(), dy = Centre().y() - point.y();
    const double distance = std::hypot(dx, dy);
    if (distance > Radius())
        return clNone;
    double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    if (angle < 0)
        angle += 360;
    zelvo::WheelHsv hsv;
    // An angle such as 359.7 rounds to 360, which the remainder brings back to 0.
    hsv.Hue = RoundHalfEven(angle) % 360;
    hsv.Saturation = std::clamp(RoundHalfEven(255.0 * distance / Radius()), 0, 255);
    hsv.Value = FHsv.Value;
    return zelvo::WheelToColor(hsv);
}

// Asks ColorAt for each pixel, so the picture and the hover colour agree. The side of 2r + 1 gives
// the centre a pixel of its own; corners outside the radius stay transparent.
void THSVWheel::RenderDisc()
{
    const int r = Radius();
    FDisc = QImage(2 * r + 1, 2 * r + 1, QImage::Format_ARGB32_Premultiplied);
    FDisc.fill(Qt::transparent);
    const QPoint offset = Centre() - QPoint(r, r);
    for (int y = 0; y < FDisc.height(); ++y)
        for (int x = 0; x < FDisc.width(); ++x) {
            const TColor c = ColorAt(QPoint(x, y) + offset);
            if (c != clNone)
                FDisc.setPixel(x, y, ToQ(c).rgba());
        }
    FDiscValue = FHsv.Value;
}

void THSVWheel::resizeEvent(QResizeEvent*)
{
    // No value in 0..255 equals -1, so the next paint rebuilds the disc at the new size.
    FDiscValue = -1;
}

void THSVWheel::paintEvent(QPaintEvent*)
{
    // The disc depends on the value and the size only; a change of hue or saturation just moves
    // the mark over the cached image.
    if (FDiscValue != FHsv.Value)
        RenderDisc();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int r = Radius();
    painter.drawImage(Centre() - QPoint(r, r), FDisc);
    // The reverse of TakePoint: with radius 96, hue 90 and saturation 255 put the mark 96 pixels
    // straight above the centre.
    const double angle = FHsv.Hue * std::numbers::pi / 180.0, distance = r * FHsv.Saturation / 255.0;
    const QPointF mark(Centre().x() + distance * std::cos(angle), Centre().y() - distance * std::sin(angle));
    painter.setBrush(Qt::NoBrush);
    // A black ring around a white one keeps the mark visible on light and dark colours.
    painter.setPen(QPen(Qt::black, 1));
    painter.drawEllipse(mark, 5, 5);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawEllipse(mark, 4, 4);
}

void THSVWheel::TakePoint(QPoint point)
{
    const double dx = point.x() - Centre().x(), dy = Centre().y() - point.y();
    double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    if (angle < 0)
        angle += 360;
    zelvo::WheelHsv hsv = FHsv;
    hsv.Hue = RoundHalfEven(angle) % 360;
    // Points beyond the rim are accepted, unlike in ColorAt: a drag that leaves the disc still
    // steers the hue, with saturation held at 255.
    hsv.Saturation = std::clamp(RoundHalfEven(255.0 * std::hypot(dx, dy) / Radius()), 0, 255);
    SetHsv(hsv);
}

void THSVWheel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Sent before the point is taken, so listeners hear of the press ahead of any changed() it
    // causes.
    emit pressed();
    TakePoint(event->position().toPoint());
}

void THSVWheel::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton)
        TakePoint(point);
    const TColor under = ColorAt(point);
    if (under != clNone)
        emit colorUnderMouse(under);
}

// ---- TValueSlider

TValueSlider::TValueSlider(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(16, 120);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void TValueSlider::SetValue(int value)
{
    value = std::clamp(value, 0, 255);
    if (value == FValue)
        return;
    FValue = value;
    update();
    emit changed();
}

// Only recolours the strip; the value stays, so changed() is not emitted.
void TValueSlider::SetHueSaturation(int hue, int saturation)
{
    FHue = hue;
    FSaturation = saturation;
    update();
}

void TValueSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect strip = rect().adjusted(4, 4, -4, -4);
    for (int y = strip.top(); y <= strip.bottom(); ++y) {
        // The divisor is height - 1 so that the last row reaches exactly 0; the lower bound of 1
        // avoids dividing by zero on a collapsed strip.
        const int value = 255 - (y - strip.top()) * 255 / std::max(1, strip.height() - 1);
        painter.setPen(ToQ(zelvo::WheelToColor({FHue, FSaturation, value})));
        painter.drawLine(strip.left(), y, strip.right(), y);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(strip.adjusted(0, 0, -1, -1));
    const int y = strip.top() + (255 - FValue) * (strip.height() - 1) / 255;
    painter.drawLine(0, y, 3, y);
    painter.drawLine(width() - 4, y, width() - 1, y);
}

void TValueSlider::TakePoint(QPoint point)
{
    const QRect strip = rect().adjusted(4, 4, -4, -4);
    // Dragging past either end holds the value at 255 or 0. In a strip 192 high, offset 100 gives
    // 133.5, rounded to 134, so the value is 121.
    const int offset = std::clamp(point.y() - strip.top(), 0, std::max(1, strip.height() - 1));
    SetValue(255 - RoundHalfEven(255.0 * offset / std::max(1, strip.height() - 1)));
}

void TValueSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        TakePoint(event->position().toPoint());
}

void TValueSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        TakePoint(event->position().toPoint());
}

// ---- TColorPalette

TColorPalette::TColorPalette(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The selection is kept by index, not by colour; an index past the new end becomes -1.
void TColorPalette::SetColors(std::vector<std::u16string> colors)
{
    FColors = std::move(colors);
    if (FSelected >= static_cast<int>(FColors.size()))
        FSelected = -1;
    updateGeometry();
    update();
}

void TColorPalette::SetCellText(int index, std::u16string text)
{
    if (index < 0 || index >= static_cast<int>(FColors.size()))
        return;
    FColors[static_cast<size_t>(index)] = std::move(text);
    update();
}

void TColorPalette::SetCellSize(int size)
{
    FCellSize = std::max(4, size);
    updateGeometry();
    update();
}

void TColorPalette::SetColumns(int columns)
{
    FColumns = std::max(0, columns);
    updateGeometry();
    update();
}

// A fixed count ignores the width. The result is at least 1, and SetCellSize keeps the size at 4
// or more, so the divisions by either are sound.
int TColorPalette::ColumnsFor(int width) const
{
    return FColumns > 0 ? FColumns : std::max(1, width / FCellSize);
}

int TColorPalette::ColumnCount() const
{
    return ColumnsFor(width());
}

void TColorPalette::SetSelectedCell(int index)
{
    if (index < -1 || index >= static_cast<int>(FColors.size()))
        index = -1;
    if (index == FSelected)
        return;
    FSelected = index;
    update();
    emit selectionChanged();
}

void TColorPalette::SelectColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    // Both sides are compared as resolved RGB, so a named cell matches the same colour given as a
    // number. Unreadable cells are passed over.
    for (int i = 0; i < static_cast<int>(FColors.size()); ++i)
        if (CellColor(i) != clNone && ColorToRGB(CellColor(i)) == rgb) {
            SetSelectedCell(i);
            return;
        }
    SetSelectedCell(-1);
}

TColor TColorPalette::CellColor(int index) const
{
    if (index < 0 || index >= static_cast<int>(FColors.size()))
        return clNone;
    return zelvo::PaletteStringToColor(FColors[static_cast<size_t>(index)]).value_or(clNone);
}

QRect TColorPalette::CellRect(int index) const
{
    const int columns = ColumnCount();
    return {(index % columns) * FCellSize, (index / columns) * FCellSize, FCellSize, FCellSize};
}

int TColorPalette::heightForWidth(int width) const
{
    const int columns = ColumnsFor(width);
    // Rounds up for a partly filled last row: 234 cells in 18 columns give 251 / 18 = 13 rows.
    const int rows = (static_cast<int>(FColors.size()) + columns - 1) / columns;
    return rows * FCellSize + 1;
}

QSize TColorPalette::sizeHint() const
{
    const int columns = FColumns > 0 ? FColumns : 18;
    return {columns * FCellSize + 1, heightForWidth(columns * FCellSize + 1)};
}

int TColorPalette::CellAt(QPoint point) const
{
    const int columns = ColumnCount();
    // Without the right-hand limit, a point beside the last column would count as the first cell
    // of the next row: with 3 columns of 16, x = 50 in row 0 would give index 3.
    if (point.x() < 0 || point.y() < 0 || point.x() >= columns * FCellSize)
        return -1;
    const int index = (point.y() / FCellSize) * columns + point.x() / FCellSize;
    return index < static_cast<int>(FColors.size()) ? index : -1;
}

void TColorPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int i = 0; i < static_cast<int>(FColors.size()); ++i) {
        const QRect cell = CellRect(i);
        const TColor c = CellColor(i);
        painter.fillRect(cell.adjusted(1, 1, -1, -1),
                         c == clNone ? palette().color(QPalette::Window) : ToQ(c));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
    if (FSelected >= 0) {
        const QRect cell = CellRect(FSelected);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(cell.adjusted(1, 1, -2, -2));
    }
}

void TColorPalette::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Emitted even when the press misses the cells; the selection then stays as it was.
    emit pressed();
    const int cell = CellAt(event->position().toPoint());
    if (cell >= 0)
        SetSelectedCell(cell);
}

void TColorPalette::mouseMoveEvent(QMouseEvent* event)
{
    // A miss gives index -1, for which CellColor returns clNone, so gaps and unreadable cells
    // report nothing.
    const TColor c = CellColor(CellAt(event->position().toPoint()));
    if (c != clNone)
        emit colorUnderMouse(c);
}
