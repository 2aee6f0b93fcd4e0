/*
 * Draws a call signature or a block of help lines, and leaves showing, moving and hiding to the
 * control host, which is handed the rectangle kept in bounds_. Paint lays down backgrounds and
 * frame, then the text over them, through PaintLines when Active is 10 and through DrawPart
 * otherwise. Setting a text or colour field repaints nothing by itself; Invalidate asks for that.
 */
#include "view/QXHintWindow.h"

#include "platform/ControlHost.h"
#include "platform/Surface.h"

#include <algorithm>

bool TQXHintWindow::Visible() const
{
    return host_.HintWindowVisible();
}

void TQXHintWindow::Show()
{
    host_.ShowHintWindow(bounds_);
}

void TQXHintWindow::Hide()
{
    host_.HideHintWindow();
}

void TQXHintWindow::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Kept as edges, not as a size: (10, 20, 100, 30) becomes {10, 20, 110, 50}. While hidden, the
    // rectangle waits for the next Show.
    bounds_ = {ALeft, ATop, ALeft + AWidth, ATop + AHeight};
    if (Visible())
        host_.ShowHintWindow(bounds_);
}

void TQXHintWindow::Invalidate()
{
    host_.InvalidateHintWindow();
}

int TQXHintWindow::LineHeight(zelvo::Surface& Canvas)
{
    // Measured in the font the surface has now, so Paint selects Font first.
    return Canvas.TextHeight(u"T,g_`");
}

zelvo::FontSpec TQXHintWindow::BoldFont() const
{
    zelvo::FontSpec bold = Font;
    bold.weight = 700;
    return bold;
}

int TQXHintWindow::DrawPart(zelvo::Surface& Canvas, int x, int y, const std::u16string& Text, bool Bold)
{
    if (Text.empty())
        return x;
    // Set before the width is taken, as bold and regular widths can differ. It stays selected, so
    // Paint sets Font again before the overloads.
    Canvas.SetFont(Bold ? BoldFont() : Font);
    Canvas.TextOut(x, y, Text);
    return x + Canvas.TextWidth(Text) + 2;
}

void TQXHintWindow::Paint(zelvo::Surface& Canvas)
{
    Canvas.SetFont(Font);
    const int h = LineHeight(Canvas);
    const int count = static_cast<int>(list.size());
    // Keeps a body line when there are two or more lines: 3 lines with FHeaderNr 5 give 2. An
    // empty list gives -1, lifted to 1 below.
    if (count < FHeaderNr + 1)
        FHeaderNr = count - 1;
    FHeaderNr = std::max(FHeaderNr, 1);
    const int width = bounds_.Width(), height = bounds_.Height();

    if (Active == 10) {
        const int header = FHeaderNr * (h + 4);
        Canvas.SetBrushColor(FColorHeaderBk);
        Canvas.FillRect({0, 0, width, header});
        Canvas.SetBrushColor(FColorBodyBk);
        Canvas.FillRect({0, header + 1, width, height});
    } else {
        Canvas.SetBrushColor(FColorBodyBk);
        Canvas.FillRect({0, 0, width, height});
        Canvas.SetFontColor(FColorBodyText);
    }
    Canvas.SetBrushColor(FColorHeaderBk);
    Canvas.FrameRect({0, 0, width, height});
    Canvas.SetBrushStyle(zelvo::BrushStyle::Clear);
    if (Active == 10) {
        PaintLines(Canvas, h);
        return;
    }

    const int x = 3, y = 3;
    switch (Active) {
    case 0:
        DrawPart(Canvas, x, y, part1 + part2 + part3, true);
        break;
    case 1:
        // The inner call draws first and returns the next x: a part1 40 pixels wide at 3 puts the
        // rest at 45.
        DrawPart(Canvas, DrawPart(Canvas, x, y, part1, true), y, part2 + part3, false);
        break;
    case 2:
        DrawPart(Canvas, DrawPart(Canvas, DrawPart(Canvas, x, y, part1, false), y, part2, true), y, part3,
                 false);
        break;
    case 3:
        DrawPart(Canvas, DrawPart(Canvas, x, y, part1 + part2, false), y, part3, true);
        break;
    default:
        DrawPart(Canvas, x, y, part1 + part2 + part3, false);
        break;
    }

    // The other overloads: only their parameter lists, in grey under a separator each.
    Canvas.SetFont(Font);
    Canvas.SetFontColor(RGBColor(80, 80, 80));
    Canvas.SetPenColor(FColorHeaderBk);
    int top = h + 4;
    for (int i = 1; i < count; ++i) {
        std::u16string line = list[static_cast<std::size_t>(i)];
        // "void f(int a);" becomes "int a)". A line without brackets is drawn whole.
        const std::size_t open = line.find(u'(');
        if (open != std::u16string::npos)
            line.erase(0, open + 1);
        const std::size_t close = line.find(u')');
        if (close != std::u16string::npos)
            line.erase(close + 1);
        Canvas.MoveTo(0, top);
        Canvas.LineTo(width, top);
        Canvas.TextOut(3, top + 2, line);
        top += h + 4;
    }
}

void TQXHintWindow::PaintLines(zelvo::Surface& Canvas, int h)
{
    const int count = static_cast<int>(list.size());
    const int step = FTextHint ? h : h + 4;
    // FHeaderNr is 1 even for an empty list, so the count caps it.
    const int header = std::min(FHeaderNr, count);
    int y = 3;
    Canvas.SetFontColor(FColorHeaderText);
    for (int i = 0; i < header; ++i) {
        Canvas.TextOut(3, y, list[static_cast<std::size_t>(i)]);
        y += step;
    }
    if (FTextHint)
        y += 2;
    Canvas.SetFontColor(FColorBodyText);
    for (int i = header; i < count; ++i) {
        // The code colours last to the final line. An FCodeStart within the header is not met here
        // and gives no band.
        if (i == FCodeStart) {
            Canvas.SetFontColor(FColorCodeText);
            Canvas.SetBrushStyle(zelvo::BrushStyle::Solid);
            Canvas.SetBrushColor(FColorCodeBk);
            Canvas.FillRect({3, y, bounds_.Width(), bounds_.Height()});
            Canvas.SetBrushStyle(zelvo::BrushStyle::Clear);
        }
        const std::u16string& line = list[static_cast<std::size_t>(i)];
        if (!line.empty())
            Canvas.TextOut(3, y, line);
        y += step;
    }
}
