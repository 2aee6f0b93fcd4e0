// Text on the marks the editor paints (find and smart-highlight marks, the selection, the
// bracket marks, the tag-match boxes) stays readable in every shipped theme: a contrast ratio
// of at least 4.5:1 by the WCAG formula.
#include "settings/ColorThemes.h"

#include "platform/SurfaceTypes.h"
#include "platform/Utf8.h"
#include "textbuf/MemIni.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace zelvo;

// The relative luminance of an sRGB colour.
double Luminance(TColor c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

double Contrast(TColor a, TColor b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ThemeContrast, TheFormulaGivesTheKnownRatios)
{
    EXPECT_NEAR(Contrast(clBlack, RGBColor(255, 255, 255)), 21.0, 1e-9);
    EXPECT_NEAR(Contrast(RGBColor(255, 255, 255), RGBColor(160, 180, 240)), 2.04, 0.01);
    EXPECT_NEAR(Contrast(RGBColor(119, 119, 119), RGBColor(255, 255, 255)), 4.48, 0.01);
}

// A mark's text colour on its background, by the keys the theme writes.
struct MarkPair {
    const char16_t* what;
    const char16_t* text;       // key of the text colour; a text colour of none is the page's text
    const char16_t* background; // key of the background
};

TEST(ThemeContrast, TextOnEveryMarkIsReadableInEveryShippedTheme)
{
    const MarkPair pairs[] = {
        {u"highlight mark", u"SearchColor", u"SearchColorBk"},
        {u"selection", u"SelectionColor", u"SelectionColorBk"},
        {u"bracket mark", u"BraceHighlightColor", u"BraceHighlightColorBk"},
        {u"unmatched bracket mark", u"BraceHighlightErrorColor", u"BraceHighlightErrorColorBk"},
        // The tag-match boxes keep the syntax's colours on them: the name's box and the
        // attributes' box.
        {u"HTML tag box", u"TextColor", u"HighlightHTMLTagColor"},
        {u"HTML tag box", u"SymbolColor", u"HighlightHTMLTagColor"},
        {u"HTML tag attributes box", u"TextColor", u"HighlightHTMLTagColorBk"},
        {u"HTML tag attributes box", u"SymbolColor", u"HighlightHTMLTagColorBk"},
        {u"XML tag box", u"TextColor", u"HighlightXMLTagColor"},
        {u"XML tag box", u"SymbolColor", u"HighlightXMLTagColor"},
        {u"XML tag attributes box", u"TextColor", u"HighlightXMLTagColorBk"},
        {u"XML tag attributes box", u"SymbolColor", u"HighlightXMLTagColorBk"},
    };
    const std::filesystem::path shipped = std::filesystem::path(ZELVO_PROGRAM_DATA) / "Syntax color themes";
    int themes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        TMemIniFileW ini;
        const ThemeFileResult r = ImportSyntaxColors(ini, u"/nonexistent", u"x", u"", u"T", false,
                                                     Utf8ToUtf16(entry.path().string()));
        ASSERT_TRUE(r.done);
        ++themes;
        auto colour = [&ini](const char16_t* key) {
            return static_cast<TColor>(ini.ReadInteger(u"Theme_T", key, static_cast<int>(clNone)));
        };
        const TColor pageText = colour(u"TextColor");
        for (const MarkPair& p : pairs) {
            SCOPED_TRACE(Utf16ToUtf8(p.what));
            const TColor text = colour(p.text);
            const TColor back = colour(p.background);
            ASSERT_NE(back, clNone) << Utf16ToUtf8(p.background);
            const TColor ink = ColorToRGB(text == clNone ? pageText : text);
            // The desktop's own selection pair follows the desktop, not the theme.
            auto system = [](TColor c) { return (static_cast<std::uint32_t>(c) >> 24) == 0xFF; };
            if (system(text) && system(back))
                continue;
            EXPECT_GE(Contrast(ink, ColorToRGB(back)), 4.5)
                << Utf16ToUtf8(p.text) << " on " << Utf16ToUtf8(p.background);
        }
    }
    EXPECT_EQ(themes, 3);
}

} // namespace
