#pragma once
// The small colour pickers of the web colour dialog: a hue/saturation wheel at a chosen
// value, the value slider beside it, and a palette of colour cells. Each can be set and read
// from code, reports the user's changes and the colour under the mouse.
#include "platform/SurfaceTypes.h"
#include "settings/WebColorValues.h"

#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

// A disc of hues around its centre, saturation growing outwards, drawn at one value.
class THSVWheel : public QWidget {
    Q_OBJECT
public:
    explicit THSVWheel(QWidget* parent = nullptr);
    int Hue() const { return FHsv.Hue; }
    int Saturation() const { return FHsv.Saturation; }
    int Value() const { return FHsv.Value; }
    const zelvo::WheelHsv& Hsv() const { return FHsv; }
    TColor SelectedColor() const { return zelvo::WheelToColor(FHsv); }
    // Each setter emits changed() when the wheel's state changes.
    void SetHue(int hue);
    void SetSaturation(int saturation);
    void SetValue(int value);
    void SetHsv(const zelvo::WheelHsv& hsv);
    void SetSelectedColor(TColor color);
    // The colour at a point of the widget; clNone outside the disc.
    TColor ColorAt(QPoint point) const;
    QSize sizeHint() const override { return {200, 200}; }

signals:
    void changed();
    void pressed();
    void colorUnderMouse(TColor color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int Radius() const;
    QPoint Centre() const;
    void TakePoint(QPoint point);
    void RenderDisc();
    zelvo::WheelHsv FHsv{0, 0, 255};
    QImage FDisc;
    int FDiscValue = -1;
};

// A vertical strip from full value at the top to black at the bottom, for one hue and
// saturation.
class TValueSlider : public QWidget {
    Q_OBJECT
public:
    explicit TValueSlider(QWidget* parent = nullptr);
    int Value() const { return FValue; }
    // Emits changed() when the value changes.
    void SetValue(int value);
    void SetHueSaturation(int hue, int saturation);
    QSize sizeHint() const override { return {24, 200}; }

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void TakePoint(QPoint point);
    int FValue = 255, FHue = 0, FSaturation = 0;
};

// Cells of colour strings ("$00BBGGRR" or names such as "clBlack") in rows of as many cells
// as fit the width.
class TColorPalette : public QWidget {
    Q_OBJECT
public:
    explicit TColorPalette(QWidget* parent = nullptr);
    void SetColors(std::vector<std::u16string> colors);
    const std::vector<std::u16string>& Colors() const { return FColors; }
    // The string of one cell, without any signal.
    void SetCellText(int index, std::u16string text);
    void SetCellSize(int size);
    int CellSize() const { return FCellSize; }
    // A fixed number of columns (0: as many as fit).
    void SetColumns(int columns);
    int ColumnCount() const;
    int SelectedCell() const { return FSelected; }
    // -1 selects nothing; emits selectionChanged() when the selection changes.
    void SetSelectedCell(int index);
    // The first cell of that colour selected, or none.
    void SelectColor(TColor color);
    // The colour of a cell; clNone for a cell that cannot be read.
    TColor CellColor(int index) const;
    TColor SelectedColor() const { return CellColor(FSelected); }
    QRect CellRect(int index) const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void selectionChanged();
    void pressed();
    void colorUnderMouse(TColor color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int ColumnsFor(int width) const;
    int CellAt(QPoint point) const;
    std::vector<std::u16string> FColors;
    int FCellSize = 16;
    int FColumns = 0;
    int FSelected = -1;
};
