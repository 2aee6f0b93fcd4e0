/*
 * Looks up a face's separately installed weight families once and then selects fonts from the
 * result. The constructor fills FFontList and FInstalled in the order of kNames, so one index
 * serves all three. SetCanvasFontWeight keeps the canvas's first font as the regular one, and
 * Apply follows the fallbacks from there. GetFont reads the list directly, without fallbacks.
 */
#include "view/FontWeight.h"

#include "platform/Surface.h"

namespace {

struct WeightName {
    int weight;
    const char16_t* suffix;
    const char16_t* altSuffix; // null: the weight has no second name
};

constexpr std::array<WeightName, 11> kNames{{
    {100, u" Thin", nullptr},
    {200, u" ExtraLight", u" UltraLight"},
    {300, u" Light", nullptr},
    {350, u" SemiLight", nullptr},
    {400, nullptr, nullptr},
    {500, u" Medium", nullptr},
    {600, u" SemiBold", u" DemiBold"},
    {700, u" Bold", nullptr},
    {800, u" ExtraBold", u" UltraBold"},
    {900, u" Black", u" Heavy"},
    {950, u" ExtraBlack", u" UltraBlack"},
}};

// The index of the 400 entry in kNames, and must move with it. The constructor skips this entry
// because its suffix is null and can't be appended.
constexpr int kNormal = 4;

// The next weight to try when a face has no cut of its own for Weight.
int FallbackWeight(int Weight)
{
    // Light weights climb step by step, 100, 200, 300, 350, 400; 500 drops to 400 and the heavy
    // ones go to 700. Each chain must end at 400 or 700, where Apply stops.
    switch (Weight) {
    case 100:
        return 200;
    case 200:
        return 300;
    case 300:
        return 350;
    case 350:
    case 500:
        return 400;
    default:
        return 700;
    }
}

} // namespace

TFontWeight::TFontWeight(const zelvo::SurfaceFactory& Fonts, const std::u16string& Face, bool Antialiased,
                         double PointSize)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        zelvo::FontSpec& font = FFontList[i];
        font.family = Face;
        font.pointSize = PointSize;
        font.antialiased = Antialiased;
        if (i == kNormal)
            continue;
        if (Fonts.HasFontFamily(Face + kNames[i].suffix)) {
            font.family = Face + kNames[i].suffix;
            FInstalled[i] = true;
        } else if (kNames[i].altSuffix && Fonts.HasFontFamily(Face + kNames[i].altSuffix)) {
            font.family = Face + kNames[i].altSuffix;
            FInstalled[i] = true;
        }
    }
}

int TFontWeight::IndexOf(int Weight)
{
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i].weight == Weight && i != kNormal)
            return static_cast<int>(i);
    // 400 ends here as well as unknown weights; GetFont turns both into the plain face.
    return -1;
}

const zelvo::FontSpec& TFontWeight::GetFont(int Weight) const
{
    const int index = IndexOf(Weight);
    return FFontList[static_cast<std::size_t>(index < 0 ? kNormal : index)];
}

void TFontWeight::SetCanvasFontWeight(zelvo::Surface& Canvas, int Weight)
{
    // Taken only once and before Apply changes the canvas, or a later call would take a weighted
    // font for the regular one.
    if (!FNormalFont)
        FNormalFont = Canvas.Font();
    Apply(Canvas, Weight);
}

void TFontWeight::Apply(zelvo::Surface& Canvas, int Weight)
{
    // The regular and bold weights are the regular font itself; every fallback ends there.
    if (Weight == 400 || Weight == 700) {
        zelvo::FontSpec font = *FNormalFont;
        font.weight = Weight;
        Canvas.SetFont(font);
        return;
    }
    const int index = IndexOf(Weight);
    if (index >= 0 && FInstalled[static_cast<std::size_t>(index)]) {
        // A copy, so the italic and underline set here don't stay in the list.
        zelvo::FontSpec font = FFontList[static_cast<std::size_t>(index)];
        font.italic = FNormalFont->italic;
        font.underline = FNormalFont->underline;
        Canvas.SetFont(font);
        return;
    }
    // A weight outside the table, such as 450, goes straight to bold.
    Apply(Canvas, index >= 0 ? FallbackWeight(Weight) : 700);
}
