/*
 * Checks the helpers that drawing surfaces build on and that need no surface themselves: colours,
 * clip regions, tab stops, hit testing, the test for complex text, break and caret positions, and
 * the choice of a font face. They are called directly, mostly from tables of input and expected
 * result. Rectangles are half-open, and text positions count UTF-16 units, so surrogate pairs and
 * combining marks get cases of their own.
 */
#include "platform/Surface.h"
#include "platform/SurfaceScript.h"

#include <gtest/gtest.h>

#include <set>

namespace zelvo {
namespace {

TEST(ColorToRGB, ResolvesSystemColoursAndKeepsPlainOnes)
{
    EXPECT_EQ(ColorToRGB(clBtnFace), RGBColor(240, 240, 240));
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToRGB(clGradientActiveCaption), RGBColor(185, 209, 234));
    EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
    // The "no colour" value still resolves to something that can be painted, namely black.
    EXPECT_EQ(ColorToRGB(clNone), clBlack);
    EXPECT_EQ(GetRValue(RGBColor(1, 2, 3)), 1);
    EXPECT_EQ(GetBValue(RGBColor(1, 2, 3)), 3);
}

TEST(ClipRegion, CutsAndIntersectsRectangles)
{
    ClipRegion r({0, 0, 10, 10});
    // Cutting a hole out of the middle leaves four rectangles around it. The hole covers 3 to 5,
    // so 6,5 is still inside the region.
    r.Subtract({3, 3, 6, 6});
    EXPECT_EQ(r.Rects().size(), 4u);
    EXPECT_FALSE(r.Contains(4, 4));
    EXPECT_TRUE(r.Contains(2, 4));
    EXPECT_TRUE(r.Contains(6, 5));
    EXPECT_FALSE(r.Contains(10, 5));
    EXPECT_EQ(r.BoundingRect(), (TRect{0, 0, 10, 10}));
    // The cut made before survives the intersection: 4,3 lies in the old hole and 6,3 just right
    // of it, though the bounding box shows no gap.
    r.Intersect({4, 0, 10, 4});
    EXPECT_EQ(r.BoundingRect(), (TRect{4, 0, 10, 4}));
    EXPECT_FALSE(r.Contains(4, 3));
    EXPECT_TRUE(r.Contains(6, 3));
    r.Subtract({0, 0, 20, 20});
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.BoundingRect(), TRect{});
    // Rectangles that merely share the edge x = 5 have no pixel in common, and the result is the
    // zero rectangle.
    EXPECT_EQ(IntersectRects({0, 0, 5, 5}, {5, 0, 9, 5}), TRect{});
}

TEST(NextTabStop, FindsTheStopStrictlyRightOfX)
{
    struct Case {
        int x, width, origin, stop;
    };
    // Stops lie at the origin plus multiples of the width, on both sides of it. With origin -3
    // they are -3, 29 and 61, so 8 goes to 29 and 29 itself goes on to 61. Left of the origin the
    // division must round down: -40 goes to -32, where rounding towards zero would give 0. A width
    // of zero returns x unchanged.
    const Case cases[] = {{0, 32, 0, 32},  {31, 32, 0, 32},   {32, 32, 0, 64},
                          {8, 32, -3, 29}, {29, 32, -3, 61},  {8, 32, 10, 10},
                          {-5, 32, 0, 0},  {-40, 32, 0, -32}, {5, 0, 0, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(NextTabStop(c.x, c.width, c.origin), c.stop) << c.x << " " << c.width << " " << c.origin;
}

TEST(HitTestClusters, PicksTheNearerEdgeFromThePixelCentre)
{
    // "ab" left to right, then the same two characters mirrored.
    const std::vector<RunCluster> ltr = {{0, 1, 0, 8}, {1, 2, 8, 16}};
    // The last two numbers are the x of the leading and the trailing edge, so a mirrored cluster
    // has the larger one first.
    const std::vector<RunCluster> rtl = {{0, 1, 16, 8}, {1, 2, 8, 0}};
    struct Case {
        const std::vector<RunCluster>* clusters;
        int x;
        RunHit hit;
    };
    // The pixel's centre, x + 0.5, is compared with the middle of the cluster. In the first one
    // the middle is 4: x 3 is nearer the leading edge and gives 0, x 4 is past it and gives the
    // cluster's second number. Mirrored, the middle is 12 and the sides swap, so 12 is still
    // leading and 11 trailing. An x outside the run takes the nearest end.
    const Case cases[] = {{&ltr, 0, {0, 0}},  {&ltr, 3, {0, 0}},  {&ltr, 4, {0, 1}},  {&ltr, 7, {0, 1}},
                          {&ltr, 8, {1, 0}},  {&ltr, 12, {1, 2}}, {&ltr, 40, {1, 2}}, {&ltr, -3, {0, 0}},
                          {&rtl, 15, {0, 0}}, {&rtl, 12, {0, 0}}, {&rtl, 11, {0, 1}}, {&rtl, 0, {1, 2}}};
    for (const Case& c : cases)
        EXPECT_EQ(HitTestClusters(*c.clusters, c.x), c.hit) << c.x;
    EXPECT_EQ(HitTestClusters({}, 5), RunHit{});
}

TEST(IsComplexText, FlagsScriptsThatNeedShaping)
{
    const std::pair<std::u16string, bool> cases[] = {
        {u"", false},
        {u"plain ASCII text\t", false},
        {u"caf\u00E9 \u00FC\u00DF \u00A9", false},
        {u"\u0416\u0438\u0437\u043D\u044C \u03B1\u03B2", false}, // Cyrillic and Greek
        {u"\u4E2D\u6587", false},                                // CJK needs no shaping
        {u"e\u0301", true},                                      // combining acute
        {u"\u0633\u0644\u0627\u0645", true},                     // Arabic
        {u"\u05E9\u05DC\u05D5\u05DD", true},                     // Hebrew
        {u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", true},         // Thai
        {u"\u0928\u092E\u0938\u094D\u0924\u0947", true},         // Devanagari
        {u"x\U0001F600", true},                                  // outside the BMP
        {u"a\u200Db", true},                                     // joiner
        {u"a\u202Eb", true},                                     // bidi override
    };
    for (const auto& [text, complex] : cases)
        EXPECT_EQ(IsComplexText(text), complex) << text.size();
}

// A long line is judged whole wherever its one complex char stands, a pair of surrogates
// across any place included.
TEST(IsComplexText, FindsTheOneComplexCharOfALongLine)
{
    const std::u16string plain(300, u'x');
    EXPECT_FALSE(IsComplexText(plain));
    EXPECT_FALSE(IsComplexText(plain + u"\u00FF\u02FF"));
    // The places are both ends of the line and both sides of 64 and 128, where a scan working in
    // blocks could miss a char. At 63 and 127 the pair has one half on each side.
    for (size_t at : {0u, 1u, 63u, 64u, 65u, 127u, 128u, 299u}) {
        std::u16string text = plain;
        text[at] = u'\u0301';
        EXPECT_TRUE(IsComplexText(text)) << "a combining mark at " << at;
        text = plain;
        text.replace(at, 1, u"\U0001F600");
        EXPECT_TRUE(IsComplexText(text)) << "a surrogate pair at " << at;
        text = plain;
        // A letter beyond Latin that needs no shaping, so that a mere test for non-ASCII text
        // would fail here.
        text[at] = u'\u0416';
        EXPECT_FALSE(IsComplexText(text)) << "a Cyrillic letter at " << at;
    }
}

TEST(TextLogAttributes, MarksBreaksWhiteSpaceAndStops)
{
    auto a = TextLogAttributes(u"one two");
    ASSERT_EQ(a.size(), 7u);
    // A soft break is marked on the char that would start the new line, here the "t" after the
    // space, and not on the space.
    EXPECT_TRUE(a[4].softBreak);
    EXPECT_FALSE(a[3].softBreak);
    EXPECT_FALSE(a[0].softBreak);
    EXPECT_TRUE(a[3].whiteSpace);
    EXPECT_TRUE(a[0].wordStop);
    EXPECT_TRUE(a[4].wordStop);
    EXPECT_FALSE(a[1].wordStop);
    EXPECT_FALSE(a[3].wordStop);

    auto pair = TextLogAttributes(u"a\U0001D400b\u0301c");
    // There is one entry for each UTF-16 unit, so the pair takes entries 1 and 2 and the mark
    // entry 4.
    ASSERT_EQ(pair.size(), 6u);
    EXPECT_TRUE(pair[1].charStop);
    EXPECT_FALSE(pair[2].charStop); // inside the surrogate pair
    EXPECT_TRUE(pair[3].charStop);
    EXPECT_FALSE(pair[4].charStop); // the combining mark stays with its base
    EXPECT_TRUE(pair[5].charStop);

    // Thai has no spaces: the dictionary finds the word boundary (sawatdi | khrap).
    auto thai = TextLogAttributes(u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A");
    EXPECT_TRUE(thai[6].softBreak);
    EXPECT_FALSE(thai[3].softBreak);

    EXPECT_TRUE(TextLogAttributes(u"").empty());
}

TEST(ResolveFontFamily, MapsTheNamedFacesToInstalledOnes)
{
    const std::set<std::u16string> installed = {u"DejaVu Sans Mono", u"DejaVu Sans", u"Liberation Mono",
                                                u"Noto Sans"};
    // This lookup is case-sensitive, so for "COURIER NEW" the function itself has to ignore case.
    auto has = [&](std::u16string_view f) { return installed.count(std::u16string(f)) > 0; };
    struct Case {
        std::u16string family;
        bool preferFixed;
        std::u16string face;
    };
    // An installed face is kept, and a known one gets a substitute of its own kind: Tahoma stays
    // proportional even when fixed pitch is preferred. The preference decides for unknown names
    // alone.
    const Case cases[] = {{u"Courier New", false, u"DejaVu Sans Mono"},
                          {u"COURIER NEW", false, u"DejaVu Sans Mono"},
                          {u"Consolas", false, u"DejaVu Sans Mono"},
                          {u"Terminal", false, u"DejaVu Sans Mono"},
                          {u"Tahoma", false, u"DejaVu Sans"},
                          {u"Tahoma", true, u"DejaVu Sans"},
                          {u"Liberation Mono", false, u"Liberation Mono"},
                          {u"Unknown Face", true, u"DejaVu Sans Mono"},
                          {u"Unknown Face", false, u"DejaVu Sans"},
                          {u"", false, u"DejaVu Sans"}};
    for (const Case& c : cases)
        EXPECT_EQ(ResolveFontFamily(c.family, c.preferFixed, has), c.face);

    // The list order decides, not the order of installation.
    auto onlyLater = [](std::u16string_view f) { return f == u"Noto Sans Mono" || f == u"Liberation Sans"; };
    EXPECT_EQ(ResolveFontFamily(u"Consolas", false, onlyLater), u"Noto Sans Mono");
    EXPECT_EQ(ResolveFontFamily(u"Tahoma", false, onlyLater), u"Liberation Sans");
    // With nothing installed the requested name comes back unchanged, not an empty one.
    EXPECT_EQ(ResolveFontFamily(u"Tahoma", false, [](std::u16string_view) { return false; }), u"Tahoma");
}

} // namespace
} // namespace zelvo
