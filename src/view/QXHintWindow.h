#pragma once
// The editor's borderless hint window over the text: the signature of the call at the caret
// with the current parameter in bold, the other overloads below it; or lines of help on a
// completion item or the code under the pointer, a header over a body and a code band. The editor fills its
// fields and places it; the window paints itself on the surface the platform's child window
// hands it, and is shown without taking the focus.
#include "platform/SurfaceTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelvo {
class ControlHost;
class Surface;
} // namespace zelvo

class TQXHintWindow {
public:
    explicit TQXHintWindow(zelvo::ControlHost& Host) : host_(Host) {}

    int FCodeStart = -1;    // the first line drawn in the code colours; -1 none
    bool FTextHint = false; // running text: lines follow without the 4-pixel gap
    TColor FColorHeaderBk = clWhite, FColorHeaderText = clBlack;
    TColor FColorBodyBk = clWhite, FColorBodyText = clBlack;
    TColor FColorCodeBk = clWhite, FColorCodeText = clBlack;
    int FHeaderNr = 1; // leading lines that form the header
    int maxIndex = -1; // the longest line
    // The first signature cut at the current parameter: before it, it, after it.
    std::u16string part1, part2, part3;
    std::vector<std::u16string> list; // one signature (or text line) per line
    // What is drawn: 0-3 a signature with nothing, part1, part2 or part3 bold; 10 a header
    // and body of lines; any other value the signature without bold.
    std::uint8_t Active = 0;
    zelvo::FontSpec Font; // regular; the bold parts take its bold weight

    bool Visible() const;
    // Shows the window where it stands (or moves a shown one there) without the focus.
    void Show();
    void Hide();
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    const TRect& BoundsRect() const { return bounds_; }
    int Width() const { return bounds_.Width(); }
    int Height() const { return bounds_.Height(); }
    void Invalidate();

    // The height of one line of text in the window's font.
    static int LineHeight(zelvo::Surface& Canvas);
    zelvo::FontSpec BoldFont() const;
    // The client area, in the window's own coordinates.
    void Paint(zelvo::Surface& Canvas);

private:
    // Draws Text at (x, y) in Font and gives the x where the next part starts: 2 pixels after
    // it, or x itself for an empty part.
    int DrawPart(zelvo::Surface& Canvas, int x, int y, const std::u16string& Text, bool Bold);
    // Mode 10: the header lines, then the body, the code lines on their own band (h: the
    // height of a line of text).
    void PaintLines(zelvo::Surface& Canvas, int h);

    zelvo::ControlHost& host_;
    TRect bounds_{0, 0, 0, 0};
};
