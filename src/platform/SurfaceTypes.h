#pragma once
// Plain value types shared by every drawing target: colours, rectangles, fonts, pens and the
// options of text output. Kept free of any drawing code so that painters, layout code and
// settings can include them cheaply.
#include <cstdint>
#include <string>

// A colour as the editor stores it: red in the low byte, then green, then blue ($00BBGGRR).
// Values with the high byte $FF name a system colour (index in the low byte) and are resolved
// with ColorToRGB; clNone marks "no colour".
using TColor = std::int32_t;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clNavy = 0x800000;

// System colours: the high byte $FF and the index of the colour in the low byte.
constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clHotLight = clSystemColor | 26; // a hot-tracked item: links and clickable labels
constexpr TColor clGradientActiveCaption = clSystemColor | 27;

constexpr TColor RGBColor(int r, int g, int b)
{
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(TColor c)
{
    return c & 0xFF;
}
constexpr int GetGValue(TColor c)
{
    return (c >> 8) & 0xFF;
}
constexpr int GetBValue(TColor c)
{
    return (c >> 16) & 0xFF;
}

// Resolves a system colour to plain RGB (the classic light scheme); any other value keeps its
// low three bytes. clNone resolves to black, as the platform call does.
TColor ColorToRGB(TColor color);
// Number x Numerator / Denominator rounded to the nearest integer (0 for a zero denominator):
// DPI scaling and point-to-pixel conversions.
int MulDivRound(int Number, int Numerator, int Denominator);

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

// Left and top are inside, right and bottom just outside, as everywhere in the painters.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

TRect IntersectRects(const TRect& a, const TRect& b);

namespace zelvo {

// A font request. Either a point size (converted with the target's pixels per inch) or a
// character height in pixels; weight 400 is regular, 700 bold, any value 100..950 is honoured
// as closely as the installed faces allow.
struct FontSpec {
    std::u16string family = u"Courier New";
    double pointSize = 10;
    int pixelHeight = 0; // > 0: character height in pixels, the point size is then ignored
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool fixedPitch = false; // prefer a fixed-pitch face when the family is not installed
    bool antialiased = true;
    bool Bold() const { return weight >= 600; }
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// The measured font, in the units and conventions of the layout code: height is ascent plus
// descent; pitchAndFamily has bit 0 SET for a variable-pitch face, bits 1 and 2 for a scalable
// outline face and the family class in the high nibble ($30 modern, $20 swiss, $10 roman), so a
// fixed-pitch outline face reads $36 and a proportional sans face $27.
struct TextMetric {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int overhang = 0;
    int weight = 400;
    int pitchAndFamily = 0;
    bool italic = false;
    bool underlined = false;
    bool FixedPitch() const { return (pitchAndFamily & 1) == 0; }
};

enum class PenStyle { Solid, Dot, Clear }; // Dot: one pixel on, one pixel off
enum class BrushStyle { Solid, Clear };

// Options of clipped text output: Clipped keeps the glyphs inside the rectangle, Opaque fills
// the rectangle with the brush colour first.
struct TextOutOptions {
    bool clipped = false;
    bool opaque = false;
};

// How a run of text is analysed for shaping, measuring and hit-testing.
// Tab stops lie every tabWidth pixels; tabOrigin is how far before the run's first character
// the stops begin (a negative origin starts them after it). tabWidth 0 means eight average
// character widths. clipWidth > 0 cuts the run at that width.
struct RunOptions {
    int tabWidth = 0;
    int tabOrigin = 0;
    bool rightToLeft = false;
    bool fallbackFonts = true;
    int clipWidth = 0;
};

// A hit inside a run: the code unit of the character under the point and how many code units
// lie between that character's start and the edge nearest the point (0 for the leading edge,
// the character's length for the trailing one). cp + trailing is always a valid caret stop.
struct RunHit {
    int cp = 0;
    int trailing = 0;
    friend bool operator==(const RunHit&, const RunHit&) = default;
};

// The selected range of a run when it is drawn, with its colours.
struct RunSelection {
    int start = 0;
    int end = 0; // exclusive; start >= end selects nothing
    TColor textColor = clWhite;
    TColor backColor = clNavy;
};

struct PointF {
    double x = 0;
    double y = 0;
};

} // namespace zelvo
