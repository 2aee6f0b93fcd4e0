/*
 * Holds the Qt surfaces to exact pixels and positions: the drawing tests paint on small images
 * that start out white and read single pixels, rows or columns back. The text fixture selects a
 * fixed-pitch font and keeps the width of one cell, so advances, tab stops and hits in shaped runs
 * can be stated as multiples of it. The last tests draw through a painter owned by the caller, and
 * record a page that is replayed and compared with the same drawing done directly.
 */
#include "platform/qt/QtSurface.h"

#include "platform/RecordingSurface.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace zelvo {
namespace {

constexpr TColor kRed = RGBColor(255, 0, 0);
constexpr TColor kGreen = RGBColor(0, 255, 0);
constexpr TColor kBlue = RGBColor(0, 0, 255);

// Reads a row of pixels as a picture: '#' for the colour asked about, '.' for anything else.
std::string Row(const ImageSurface& s, int y, int x1, int x2, TColor ink)
{
    std::string row;
    for (int x = x1; x < x2; ++x)
        row += s.Pixel(x, y) == ink ? '#' : '.';
    return row;
}

// Takes the same picture downwards: y1 is included and y2 left out, so the string has y2 - y1
// characters, the topmost pixel first.
std::string Column(const ImageSurface& s, int x, int y1, int y2, TColor ink)
{
    std::string col;
    for (int y = y1; y < y2; ++y)
        col += s.Pixel(x, y) == ink ? '#' : '.';
    return col;
}

TEST(QtImageSurface, FillRectCoversLeftTopButNotRightBottom)
{
    auto s = CreateQtImageSurface(12, 12);
    s->SetBrushColor(kRed);
    // The order is left, top, right, bottom: columns 2 to 5 and rows 3 to 7 are filled, four
    // pixels by five.
    s->FillRect({2, 3, 6, 8});
    EXPECT_EQ(Row(*s, 3, 0, 8, kRed), "..####..");
    EXPECT_EQ(Column(*s, 2, 0, 10, kRed), "...#####..");
    EXPECT_EQ(s->Pixel(6, 7), clWhite);

    // With a clear brush FillRect paints nothing, even over the whole surface.
    s->SetBrushStyle(BrushStyle::Clear);
    s->FillRect({0, 0, 12, 12});
    EXPECT_EQ(s->Pixel(0, 0), clWhite);
}

// One line to draw and the strip of pixels to read back: at is the row or column probed, first and
// last bound the strip with last left out, and picture is what Row or Column must return.
struct LineCase {
    PenStyle style;
    int width;
    TPoint from, to;
    bool across; // probe a row (true) or a column (false)
    int at, first, last;
    std::string picture;
};

TEST(QtImageSurface, LinesLeaveOutTheirEndPoint)
{
    // Dots take every second pixel counted from the start point, so the direction matters: from x
    // = 1 to 11 they fall on 1, 3, 5, 7 and 9, but from 10 back to 3 on 10, 8, 6 and 4. The pen of
    // width 3 covers columns 4 to 6 around x = 5 and still stops at row 5, so its width adds
    // nothing to its length.
    const LineCase cases[] = {
        {PenStyle::Solid, 1, {1, 1}, {6, 1}, true, 1, 0, 8, ".#####.."},
        {PenStyle::Solid, 1, {9, 9}, {9, 4}, false, 9, 3, 11, "..#####."}, // upwards: 9 to 5
        {PenStyle::Dot, 1, {1, 2}, {11, 2}, true, 2, 0, 13, ".#.#.#.#.#..."},
        {PenStyle::Dot, 1, {14, 0}, {14, 7}, false, 14, 0, 8, "#.#.#.#."},
        {PenStyle::Dot, 1, {10, 3}, {3, 3}, true, 3, 0, 12, "....#.#.#.#."},   // leftwards: 10 to 4
        {PenStyle::Dot, 1, {12, 9}, {12, 2}, false, 12, 0, 11, "...#.#.#.#."}, // upwards: 9 to 3
        {PenStyle::Dot, 3, {5, 2}, {5, 6}, true, 3, 2, 9, "..###.."},          // a wide pen draws solid
        {PenStyle::Dot, 3, {5, 2}, {5, 6}, false, 5, 0, 8, "..####.."},
        {PenStyle::Clear, 1, {0, 10}, {10, 10}, true, 10, 0, 12, "............"},
    };
    for (const LineCase& c : cases) {
        auto s = CreateQtImageSurface(16, 12);
        s->SetPenColor(kRed);
        s->SetPenStyle(c.style);
        s->SetPenWidth(c.width);
        s->MoveTo(c.from.X, c.from.Y);
        s->LineTo(c.to.X, c.to.Y);
        // The pen moves onto the end point although that pixel stays unpainted, so a following
        // line can begin there.
        EXPECT_EQ(s->PenPos(), c.to);
        EXPECT_EQ(c.across ? Row(*s, c.at, c.first, c.last, kRed) : Column(*s, c.at, c.first, c.last, kRed),
                  c.picture)
            << c.from.X << "," << c.from.Y << " to " << c.to.X << "," << c.to.Y;
    }

    auto s = CreateQtImageSurface(12, 12);
    s->SetPenColor(clBlack);
    s->MoveTo(0, 4);
    s->LineTo(4, 8);
    EXPECT_EQ(s->Pixel(3, 7), clBlack);
    EXPECT_EQ(s->Pixel(4, 8), clWhite);

    auto p = CreateQtImageSurface(12, 12);
    p->SetPenColor(kBlue);
    // The corner (5, 1) is left out by the first segment and painted as the start of the second;
    // only the last point, (5, 4), stays blank.
    p->Polyline({{1, 1}, {5, 1}, {5, 4}});
    EXPECT_EQ(Row(*p, 1, 0, 7, kBlue), ".#####.");
    EXPECT_EQ(Column(*p, 5, 0, 6, kBlue), ".###..");
}

TEST(QtImageSurface, RectangleAndFrameRect)
{
    auto s = CreateQtImageSurface(12, 12);
    s->SetPenColor(kBlue);
    s->SetBrushColor(kGreen);
    // The border lies inside the rectangle, on columns 1 and 6 and rows 1 and 4; the brush fills
    // columns 2 to 5 of the two rows between.
    s->Rectangle({1, 1, 7, 5});
    EXPECT_EQ(Row(*s, 1, 0, 8, kBlue), ".######.");
    EXPECT_EQ(Row(*s, 2, 0, 8, kGreen), "..####..");
    EXPECT_EQ(Row(*s, 4, 0, 8, kBlue), ".######.");
    EXPECT_EQ(s->Pixel(7, 2), clWhite);

    s->SetBrushColor(kRed);
    // FrameRect takes its colour from the brush, not from the pen, which is still blue here, and
    // does not fill the inside.
    s->FrameRect({8, 6, 12, 10});
    EXPECT_EQ(Row(*s, 6, 8, 12, kRed), "####");
    EXPECT_EQ(Row(*s, 7, 8, 12, kRed), "#..#");
    EXPECT_EQ(Row(*s, 9, 8, 12, kRed), "####");
}

TEST(QtImageSurface, RoundRectKeepsItsCornersAndFillsInside)
{
    auto s = CreateQtImageSurface(24, 24);
    s->SetPenColor(kBlue);
    s->SetBrushColor(kGreen);
    // The 8s are the full width and height of the corner ellipse, so its radius is 4 around (6,
    // 6): (2, 2) lies about 5.7 away and is cut off, while (4, 4), about 2.8 away, is filled. With
    // a radius of 8, (4, 4) would be outside as well.
    s->RoundRect({2, 2, 22, 22}, 8, 8);
    EXPECT_EQ(s->Pixel(2, 2), clWhite);   // corner cut off
    EXPECT_EQ(s->Pixel(12, 2), kBlue);    // middle of the top edge
    EXPECT_EQ(s->Pixel(21, 12), kBlue);   // right edge at right - 1
    EXPECT_EQ(s->Pixel(12, 21), kBlue);   // bottom edge at bottom - 1
    EXPECT_EQ(s->Pixel(22, 12), clWhite); // nothing at the right edge itself
    EXPECT_EQ(s->Pixel(12, 12), kGreen);
    EXPECT_EQ(s->Pixel(4, 4), kGreen); // inside the rounded corner
}

TEST(QtImageSurface, ClipIntersectExcludeSaveRestore)
{
    auto s = CreateQtImageSurface(10, 4);
    EXPECT_EQ(s->ClipRect(), (TRect{0, 0, 10, 4}));
    s->Save();
    s->IntersectClip({1, 0, 9, 4});
    s->ExcludeClip({4, 0, 6, 4});
    // ClipRect gives the bounding box, so the hole at columns 4 and 5 shows only in the fill
    // below.
    EXPECT_EQ(s->ClipRect(), (TRect{1, 0, 9, 4}));
    s->SetBrushColor(kRed);
    s->FillRect({0, 0, 10, 4});
    EXPECT_EQ(Row(*s, 1, 0, 10, kRed), ".###..###.");
    s->Restore();
    EXPECT_FALSE(s->HasClip());
    // Restore brings back the colours along with the clip: red was chosen after Save, so the white
    // brush from before it returns.
    EXPECT_EQ(s->BrushColor(), clWhite);
    s->SetBrushColor(kBlue);
    s->FillRect({0, 0, 10, 1});
    EXPECT_EQ(Row(*s, 0, 0, 10, kBlue), "##########");
}

TEST(QtImageSurface, GrowsOnlyAndKeepsItsPixels)
{
    auto s = CreateQtImageSurface(4, 4);
    s->SetPixel(3, 3, kRed);
    // Each side grows by itself and never shrinks: asked for 2 by 8, a surface of 4 by 4 becomes 4
    // by 8, with its new rows white.
    s->Grow(2, 8);
    EXPECT_EQ(s->Width(), 4);
    EXPECT_EQ(s->Height(), 8);
    EXPECT_EQ(s->Pixel(3, 3), kRed);
    EXPECT_EQ(s->Pixel(3, 7), clWhite);
    // Reading outside the image gives clNone; x = 4 is the first column past the width.
    EXPECT_EQ(s->Pixel(4, 0), clNone);
    s->SetBrushColor(kBlue); // the painter works on the grown image
    s->FillRect({0, 6, 4, 8});
    EXPECT_EQ(s->Pixel(0, 7), kBlue);
}

TEST(QtImageSurface, ShiftsItselfByWholeRows)
{
    auto s = CreateQtImageSurface(4, 12);
    const TColor bands[] = {kRed, kGreen, kBlue};
    for (int i = 0; i < 3; ++i) {
        s->SetBrushColor(bands[i]);
        s->FillRect({0, i * 4, 4, i * 4 + 4});
    }
    // Source and target are one image and overlap, so the copy must not read rows it has already
    // overwritten. Green moves from rows 4 to 7 up to 0 to 3, and blue from 8 to 11 up to 4 to 7.
    s->DrawImage(0, -4, *s); // scroll up one row of 4 pixels
    EXPECT_EQ(s->Pixel(1, 0), kGreen);
    EXPECT_EQ(s->Pixel(1, 4), kBlue);
    EXPECT_EQ(s->Pixel(1, 8), kBlue);     // the uncovered row keeps its old pixels
    s->DrawImage(0, 4, *s, {0, 0, 4, 4}); // and down again, one band only
    EXPECT_EQ(s->Pixel(1, 4), kGreen);

    auto target = CreateQtImageSurface(8, 8);
    // The rectangle picks the part of the source to copy; its top left corner lands on (2, 2).
    target->DrawImage(2, 2, *s, {0, 0, 4, 4});
    EXPECT_EQ(target->Pixel(2, 2), kGreen);
    EXPECT_EQ(target->Pixel(1, 1), clWhite);
}

TEST(QtImageSurface, SmoothPathsAreAntialiased)
{
    auto s = CreateQtImageSurface(20, 20);
    s->SmoothFillPolygon({{2, 2}, {18, 10}, {2, 18}}, kBlue);
    EXPECT_EQ(s->Pixel(6, 10), kBlue);
    EXPECT_EQ(s->Pixel(19, 2), clWhite);
    bool blended = false; // some edge pixel lies between blue and white
    for (int x = 0; x < 20 && !blended; ++x)
        for (int y = 0; y < 20 && !blended; ++y) {
            TColor c = s->Pixel(x, y);
            blended = c != kBlue && c != clWhite;
        }
    EXPECT_TRUE(blended);
    // Smooth coordinates run between pixels: y = 19.5 is the middle of row 19, so a line of width
    // 1 covers exactly that row and keeps its pure colour. At y = 19 it would be spread over rows
    // 18 and 19.
    s->SmoothPolyline({{1, 19.5}, {19, 19.5}}, false, kRed, 1.0);
    EXPECT_EQ(s->Pixel(10, 19), kRed);
}

class QtSurfaceText : public ::testing::Test {
protected:
    void SetUp() override
    {
        FontSpec font;
        font.family = u"Courier New";
        font.pointSize = 10;
        s = CreateQtImageSurface(400, 60);
        s->SetFont(font);
        cell = s->TextWidth(u"W");
        // A failure here keeps the test body from running. The bound also serves the tab test,
        // where a stop 3 pixels in has to fall inside the first character.
        ASSERT_GT(cell, 3);
    }
    std::unique_ptr<ImageSurface> s;
    int cell = 0;
};

TEST_F(QtSurfaceText, NamedFamiliesFallBackToInstalledFaces)
{
    // Relies on the DejaVu faces being installed and the requested families being absent; upper
    // and lower case make no difference to the match.
    const std::pair<std::u16string, QString> cases[] = {{u"Courier New", "DejaVu Sans Mono"},
                                                        {u"COURIER NEW", "DejaVu Sans Mono"},
                                                        {u"Consolas", "DejaVu Sans Mono"},
                                                        {u"Terminal", "DejaVu Sans Mono"},
                                                        {u"Tahoma", "DejaVu Sans"}};
    for (const auto& [family, face] : cases) {
        FontSpec request;
        request.family = family;
        // QFontInfo names the face really used, where QFont::family() would repeat the requested
        // name.
        EXPECT_EQ(QFontInfo(QtFontFor(request, 96)).family(), face);
    }
    EXPECT_EQ(s->GetTextMetrics().pitchAndFamily, 0x36);
    EXPECT_EQ(s->GetTextMetrics().aveCharWidth, cell);
    FontSpec tahoma;
    tahoma.family = u"Tahoma";
    s->SetFont(tahoma);
    EXPECT_EQ(s->GetTextMetrics().pitchAndFamily, 0x27);
    QtSurfaceFactory factory;
    EXPECT_TRUE(factory.HasFontFamily(u"dejavu sans mono"));
    // Only installed faces count here: Consolas is drawn with a replacement, yet is reported as
    // missing.
    EXPECT_FALSE(factory.HasFontFamily(u"Consolas"));
    EXPECT_GT(factory.MonitorDpi(), 0);
}

TEST_F(QtSurfaceText, PointSizesFollowTheResolution)
{
    FontSpec font;
    font.family = u"DejaVu Sans Mono";
    font.pointSize = 10;
    // 10 points at 96 dpi are 10 * 96 / 72 = 13.3 pixels, and at 192 dpi 26.7; both are rounded to
    // the nearest whole pixel.
    EXPECT_EQ(QtFontFor(font, 96).pixelSize(), 13);
    EXPECT_EQ(QtFontFor(font, 192).pixelSize(), 27);
    font.pixelHeight = 20;
    // A pixel height takes precedence over the point size and is not scaled by the resolution.
    EXPECT_EQ(QtFontFor(font, 192).pixelSize(), 20);
    font.weight = 600;
    EXPECT_EQ(QtFontFor(font, 96).weight(), QFont::DemiBold);
}

TEST_F(QtSurfaceText, PlainAndTabbedTextAdvance)
{
    EXPECT_EQ(s->TextWidth(u"abcd"), 4 * cell);
    // Only whole characters count: three and a half cells hold three.
    EXPECT_EQ(s->TextFit(u"abcdef", 3 * cell + cell / 2), 3);
    EXPECT_EQ(s->TextFit(u"abcdef", 100 * cell), 6);
    // The "a" ends at 1 cell, the tab runs on to the stop at 4, and "b" ends at 5.
    EXPECT_EQ(s->TabbedTextWidth(u"a\tb", 4 * cell, 0), 5 * cell);
    // Tabs expand from an absolute origin: at x 3 cells with the origin one cell left of 0,
    // the stop after "a" (which ends at 4 cells) is at 7 cells.
    s->SetBrushColor(kRed);
    // The result is the advance, not the end position: "b" ends at 8 cells, and 8 - 3 = 5.
    EXPECT_EQ(s->TabbedTextOut(3 * cell, 0, u"a\tb", 4 * cell, -cell), 5 * cell);
    int bottom = s->TextHeight(u"a") - 1;
    EXPECT_EQ(s->Pixel(5 * cell, bottom), kRed); // the brush fills the tab's gap too
    EXPECT_EQ(s->Pixel(8 * cell, bottom), clWhite);
    EXPECT_EQ(s->Pixel(3 * cell - 1, bottom), clWhite);
}

// Text drawn again from the pieces kept between paints must land on the pixels the toolkit's
// own text drawing gives, in every face a row can need (a fallback face for letters the font
// lacks, bold, underlined, without smoothing), whether the piece was shaped now or before.
TEST(QtSurfaceKeptText, RepaintsDrawTheToolkitsOwnPixels)
{
    struct Case {
        const char* what;
        std::u16string text;
        int weight = 400;
        bool underline = false;
        bool antialiased = true;
    };
    const Case cases[] = {
        {.what = "latin", .text = u"#define REG_FIELD__SHIFT 0x0 // 'bit'"},
        {.what = "fallback face", .text = u"x\u6F22\u5B57y \u3042"},
        {.what = "greek and symbols", .text = u"\u03B1\u03B2\u03B3 \u2192 \u00E9"},
        {.what = "bold", .text = u"return value;", .weight = 700},
        {.what = "underlined", .text = u"http://example.org/", .underline = true},
        {.what = "no smoothing", .text = u"int main(void)", .antialiased = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontSpec request;
        request.family = u"DejaVu Sans Mono";
        request.pointSize = 10;
        request.weight = c.weight;
        request.underline = c.underline;
        request.antialiased = c.antialiased;
        const QFont font = QtFontFor(request, 96);
        const QFontMetrics fm(font);
        QImage expected(400, 40, QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // comparison.
            QPainter p(&expected);
            p.setFont(font);
            p.setPen(QColor(0, 0, 128));
            p.setRenderHint(QPainter::TextAntialiasing, c.antialiased);
            // drawText is given the baseline and TabbedTextOut the top of the text, so the ascent
            // is added here to bring both onto the same rows.
            p.drawText(QPointF(7, 5 + fm.ascent()), QString::fromStdU16String(c.text));
        }
        // The second round draws the same text on a new surface, so a piece can only be reused if
        // it was kept outside the surface.
        for (int round = 0; round < 2; ++round) {
            auto s = CreateQtImageSurface(400, 40);
            s->SetFont(request);
            s->SetBrushColor(clWhite);
            s->FillRect({0, 0, 400, 40});
            s->SetBrushStyle(BrushStyle::Clear);
            s->SetFontColor(RGBColor(0, 0, 128));
            EXPECT_EQ(s->TabbedTextWidth(c.text, 0, 0),
                      fm.horizontalAdvance(QString::fromStdU16String(c.text)));
            s->TabbedTextOut(7, 5, c.text, 0, 0);
            EXPECT_TRUE(*QtImageOf(*s) == expected) << "round " << round;
        }
    }
}

TEST_F(QtSurfaceText, LatinRunMapsCellsBothWays)
{
    auto run = s->AnalyseRun(u"Hello", {});
    ASSERT_TRUE(run);
    EXPECT_EQ(run->Width(), 5 * cell);
    for (int i = 0; i < 5; ++i) {
        // False asks for the edge where the character begins, true for the one where it ends, so
        // the end of one cell is the start of the next.
        EXPECT_EQ(run->CpToX(i, false), i * cell) << i;
        EXPECT_EQ(run->CpToX(i, true), (i + 1) * cell) << i;
    }
    EXPECT_EQ(run->CpToX(5, false), 5 * cell);
    // A hit is a character and a trailing part, which is 0 in the first half of the cell and 1
    // from its middle on. Points outside the run go to the nearest end: the start of character 0
    // or the end of character 4.
    EXPECT_EQ(run->XToCp(2 * cell + 1), (RunHit{2, 0}));
    EXPECT_EQ(run->XToCp(2 * cell + cell / 2), (RunHit{2, 1}));
    EXPECT_EQ(run->XToCp(-10), (RunHit{0, 0}));
    EXPECT_EQ(run->XToCp(99 * cell), (RunHit{4, 1}));

    RunOptions clipped;
    clipped.clipWidth = 2 * cell;
    EXPECT_EQ(s->AnalyseRun(u"Hello", clipped)->Width(), 2 * cell);
}

TEST_F(QtSurfaceText, TabStopsCountFromTheRunsOrigin)
{
    RunOptions options;
    options.tabWidth = 4 * cell;
    options.tabOrigin = -3; // stops start 3 pixels after the run's first character
    auto run = s->AnalyseRun(u"a\tb", options);
    EXPECT_EQ(run->CpToX(1, false), cell);
    // Stops lie at 3 pixels and at 4 cells + 3. The first is already behind the end of "a", so the
    // tab runs to the second.
    EXPECT_EQ(run->CpToX(2, false), 4 * cell + 3);
    EXPECT_EQ(run->Width(), 5 * cell + 3);
    EXPECT_EQ(run->CpToX(1, true), 4 * cell + 3);
    // The tab covers 1 cell to 4 cells + 3, with its middle at 2.5 cells + 1.5 pixels. Any cell
    // wider than 3 pixels puts 3 cells beyond that, hence the trailing hit.
    EXPECT_EQ(run->XToCp(3 * cell), (RunHit{1, 1}));

    options.tabOrigin = 10; // stops start 10 pixels before it
    run = s->AnalyseRun(u"a\tb", options);
    EXPECT_EQ(run->CpToX(2, false), 4 * cell - 10);

    options.tabOrigin = 0;
    run = s->AnalyseRun(u"\t\tx", options);
    // The second tab begins exactly on the stop at 4 cells and still moves on a full tab width.
    EXPECT_EQ(run->CpToX(2, false), 8 * cell);
}

TEST_F(QtSurfaceText, ArabicWordReadsFromTheRight)
{
    const std::u16string word = u"\u0633\u0644\u0627\u0645"; // seen lam alef meem
    // The letters themselves decide the direction, so the run must measure the same whichever base
    // direction is asked for.
    for (bool rtl : {true, false}) {
        RunOptions options;
        options.rightToLeft = rtl;
        auto run = s->AnalyseRun(word, options);
        int w = run->Width();
        ASSERT_GT(w, 0);
        EXPECT_EQ(run->CpToX(0, false), w) << rtl; // the first letter starts at the right
        EXPECT_LT(run->CpToX(0, true), w) << rtl;
        EXPECT_EQ(run->CpToX(3, true), 0) << rtl; // the last one ends at the left
        EXPECT_EQ(run->XToCp(w - 1), (RunHit{0, 0})) << rtl;
        RunHit left = run->XToCp(0);
        // Only the sum is checked: the place after the last letter is 4, however it is split
        // between the two fields.
        EXPECT_EQ(left.cp + left.trailing, 4) << rtl;
        EXPECT_GT(run->CpToX(1, false), run->CpToX(3, false)) << rtl;
    }
}

TEST_F(QtSurfaceText, SurrogatePairIsOneCharacter)
{
    const std::u16string text = u"a\U0001D400b";
    auto run = s->AnalyseRun(text, {});
    // Length counts UTF-16 units, so the pair takes two of the four.
    ASSERT_EQ(run->Length(), 4);
    int start = run->CpToX(1, false);
    int end = run->CpToX(1, true);
    EXPECT_EQ(start, cell);
    EXPECT_GT(end, start);
    EXPECT_EQ(run->CpToX(2, false), start); // the low half maps to its pair
    EXPECT_EQ(run->CpToX(2, true), end);
    EXPECT_EQ(run->CpToX(3, false), end);
    EXPECT_EQ(run->XToCp(start), (RunHit{1, 0}));
    // Here trailing is 2, the units in the pair, so cp + trailing gives 3, the start of "b", and
    // never a place between the halves.
    EXPECT_EQ(run->XToCp(end - 1), (RunHit{1, 2}));
}

TEST_F(QtSurfaceText, RunDrawsItsSelectionInTheGivenColours)
{
    auto run = s->AnalyseRun(u"MMMM", {});
    s->SetFontColor(clBlack);
    s->SetBrushColor(kRed);
    // The end is left out: characters 1 and 2 are selected, from 10 + cell up to 10 + 3 * cell.
    RunSelection selection{1, 3, clWhite, kBlue};
    run->Draw(10, 5, {10, 5, 10 + 6 * cell, 5 + run->Height()}, {true, true}, selection);
    // The lowest row of the run lies below the ink of an M, so it shows the plain background
    // colours.
    int bottom = 5 + run->Height() - 1;
    EXPECT_EQ(s->Pixel(10 + 2 * cell, bottom), kBlue);              // selected cells
    EXPECT_EQ(s->Pixel(10 + 5 * cell, bottom), kRed);               // the opaque rectangle past the text
    EXPECT_EQ(s->Pixel(10 + 5 * cell, 5 + run->Height()), clWhite); // clipped below it
    bool ink = false;
    for (int x = 10; x < 10 + cell && !ink; ++x)
        for (int y = 5; y < bottom && !ink; ++y)
            ink = s->Pixel(x, y) != kRed;
    EXPECT_TRUE(ink); // the first M is drawn on the brush
}

TEST(QtPainterSurface, DrawsThroughTheCallersPainter)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        auto s = CreatePainterSurface(painter, {0, 0, 10, 10}, 96);
        s->SetClip({0, 0, 5, 10});
        s->SetBrushColor(kRed);
        s->FillRect({0, 0, 10, 10});
        auto image2 = CreateQtImageSurface(2, 2);
        image2->SetPixel(0, 0, kBlue);
        // The clip still covers only columns 0 to 4, and the image drawn next goes to column 8.
        s->ResetClip();
        s->DrawImage(8, 8, *image2);
    }
    // Read from the QImage with Qt's own colour values, so a swap of red and blue between TColor
    // and Qt would show here.
    EXPECT_EQ(image.pixel(4, 4), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 4), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(8, 8), qRgb(0, 0, 255));
}

// Makes one fixed series of calls on any Surface, so the recorded page and the direct drawing
// differ only in the way they reach their pixels.
void DrawSample(Surface& s)
{
    FontSpec font;
    font.family = u"Courier New";
    font.pointSize = 10;
    s.SetFont(font);
    s.SetBrushColor(kGreen);
    s.FillRect({0, 0, 20, 10});
    s.SetPenColor(kBlue);
    s.MoveTo(0, 20);
    s.LineTo(50, 20);
    s.SetFontColor(clBlack);
    s.SetBrushColor(clWhite);
    // The tab origin equals the starting x, so the first stop past the "x" is at 60 + 40 = 100.
    s.TabbedTextOut(60, 0, u"x\ty", 40, 60);
    auto run = s.AnalyseRun(u"abc", {});
    run->Draw(0, 30, {0, 30, 100, 60}, {true, true}, {0, 1, clWhite, kRed});
}

TEST(QtRecordedPage, MeasuresAtThePrinterAndReplaysTheSamePixels)
{
    auto printer = CreateQtImageSurface(200, 70, 192);
    // The page takes its resolution and text measures from the printer surface, which is passed as
    // a plain pointer and so has to outlive the page.
    RecordingSurface page(200, 70, {}, printer.get());
    DrawSample(page);
    EXPECT_EQ(page.Dpi(), 192);
    EXPECT_EQ(page.TextWidth(u"W"), printer->TextWidth(u"W"));
    // A cell of this font is about 8 pixels wide at 96 dpi and about 16 at 192, so a value above
    // 12 tells the two apart.
    EXPECT_GT(page.TextWidth(u"W"), 12); // 10 points at 192 dpi

    auto direct = CreateQtImageSurface(200, 70, 192);
    DrawSample(*direct);
    auto replayed = CreateQtImageSurface(200, 70, 192);
    page.Replay(*replayed);
    int differing = 0;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 200; ++x)
            differing += replayed->Pixel(x, y) != direct->Pixel(x, y);
    EXPECT_EQ(differing, 0);
    // Two blank images would agree as well; these pixels show that the replay really drew
    // something.
    EXPECT_EQ(replayed->Pixel(5, 5), kGreen);
    EXPECT_EQ(replayed->Pixel(10, 20), kBlue);
}

} // namespace
} // namespace zelvo
