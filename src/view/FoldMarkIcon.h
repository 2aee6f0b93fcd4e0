#pragma once
// The fold-mark icons of the gutter, drawn alike by the gutter and by the theme manager's
// previews of them.
#include "platform/SurfaceTypes.h"

namespace zelvo {

class Surface;

// The styles are 0 to this.
constexpr int kFoldIconMax = 13;

// The colour an icon of a style takes: color, else margin; the soft styles, or no colour at
// all, take one mixed from the gutter's text and background on a dark interface style, a
// muted button text on a light one.
TColor FoldIconColor(int style, bool closed, TColor color, TColor margin, TColor text, TColor background);

// Draws the icon of a style in rect: state 1 the collapsed form, any other the expanded one.
// The icon is a square as wide as rect, centred upright; scale is pixels per inch / 96;
// inset is the room the gutter keeps around it for its character spacing. border, unless
// clNone, is the colour of the edge of the styles that have one apart from their content: the
// boxes' frame and the filled triangles' outline.
void DrawFoldIcon(Surface& canvas, TColor color, int state, int style, const TRect& rect, double scale,
                  double inset = 0, TColor border = clNone);

} // namespace zelvo
