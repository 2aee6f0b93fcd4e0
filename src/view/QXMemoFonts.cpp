// The control's main and alternate fonts, their quality, zoom offset and extra row spacing,
// and the named-weight sets built from them. Every change recomputes the cell metrics.
#include "editor/QXMemo.h"

#include "platform/Surface.h"

#include <cmath>

namespace {

// A font's height as the control keeps it: negative, the character height in pixels at 96 dpi.
int HeightOf(const zelvo::FontSpec& Font)
{
    if (Font.pixelHeight > 0)
        return -Font.pixelHeight;
    return -static_cast<int>(std::lround(Font.pointSize * 96 / 72));
}

} // namespace

void TQXCustomMemo::SetFont(const zelvo::FontSpec& Font)
{
    FFontHeight = HeightOf(Font);
    FUseAltFont = false;
    FFont = Font;
    FontChanged();
}

void TQXCustomMemo::SetAltFont(const zelvo::FontSpec& Font)
{
    FAltFontHeight = HeightOf(Font);
    FUseAltFont = true;
    FAltFont = Font;
    AltFontChanged();
}

void TQXCustomMemo::SetFontHeight(int Value)
{
    FFontHeight = Value;
    FOldFontHeight = Value;
}

void TQXCustomMemo::SetAltFontHeight(int Value)
{
    FAltFontHeight = Value;
    FOldAltFontHeight = Value;
}

void TQXCustomMemo::SetFontQuality(TFontQuality Value)
{
    FFontQuality = Value;
    FontChanged();
}

void TQXCustomMemo::SetFontIncreaseValue(int Value)
{
    // Zooming to the current value would re-measure, re-wrap and repaint for nothing.
    if (Value == FFontIncreaseValue)
        return;
    FFontIncreaseValue = Value;
    RecomputeFontInUse();
}

void TQXCustomMemo::SetCharSpaceEx(int Value)
{
    FCharSpaceExTemp = Value;
    FCharSpaceEx = MulDivRound(Value, FCurrentDPI, 96);
    RecomputeFontInUse();
}

void TQXCustomMemo::RecomputeFontInUse()
{
    if (FUseAltFont)
        AltFontChanged();
    else
        FontChanged();
}

void TQXCustomMemo::acnToggleFont()
{
    FLetRefresh = true;
    RecomputeFontInUse();
}

void TQXCustomMemo::RebuildFontWeights(bool bAltFont)
{
    const zelvo::FontSpec& font = bAltFont ? FAltFont : FFont;
    const int points = MulDivRound(std::abs(bAltFont ? FAltFontHeight : FFontHeight), 72, 96);
    auto set = std::make_unique<TFontWeight>(FHost.Surfaces(), font.family, FFontQuality != fqNonAntialiased,
                                             points > 0 ? points : font.pointSize);
    (bAltFont ? FFontWeightAlt : FFontWeight) = std::move(set);
}
