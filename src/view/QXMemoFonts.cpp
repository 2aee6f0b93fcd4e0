// The control's main and alternate fonts, their quality, zoom offset and extra row spacing,
// and the named-weight sets built from them. Every change recomputes the cell metrics.
#include "editor/QXMemo.h"

#include "platform/Surface.h"
#include "platform/SurfaceScript.h"
#include "view/QXHexView.h"

#include <cmath>

namespace {

// A font's height as the control keeps it: negative, the character height in pixels at 96 dpi.
int HeightOf(const zelvo::FontSpec& Font)
{
    // A positive pixel height wins over the point size; just its sign is turned.
    if (Font.pixelHeight > 0)
        return -Font.pixelHeight;
    // Points become pixels at 96 dpi: 12 points give -16, and 10 points give 13.33, kept as -13.
    return -static_cast<int>(std::lround(Font.pointSize * 96 / 72));
}

// A height kept at 96 dpi in whole points, whatever the monitor's resolution.
int PointsOf(int Height96)
{
    // The sign is dropped first, so -16 and 16 both give 12 points.
    return MulDivRound(std::abs(Height96), 72, 96);
}

} // namespace

// Setting the main font also puts it in use: with FUseAltFont cleared, later calls of
// RecomputeFontInUse pick it over the alternate one.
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

// The current and the previous height both take the value, and nothing is recomputed here;
// RebuildFontWeights and PaintedFont read the new height when they next run.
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
    // The hex view object may not exist; when it does, it gets the zoom before the metrics are
    // recomputed.
    if (FHexViewObject)
        FHexViewObject->SetZoomIncreaseValue(Value);
    RecomputeFontInUse();
}

void TQXCustomMemo::SetCharSpaceEx(int Value)
{
    // The unscaled value is kept beside the scaled one: at 144 dpi a spacing of 2 is applied as 3.
    FCharSpaceExTemp = Value;
    FCharSpaceEx = MulDivRound(Value, FCurrentDPI, 96);
    RecomputeFontInUse();
}

// Zoom, spacing and size steps come through here. The font recomputed is the one FUseAltFont
// names, even when a size step changed the height of the other.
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
    // A stored height of 0 gives 0 points; the font's own point size is used then.
    const int points = PointsOf(bAltFont ? FAltFontHeight : FFontHeight);
    // The new set is complete before it replaces the old one, so an exception while building
    // leaves the old set in place.
    auto set = std::make_unique<TFontWeight>(FHost.Surfaces(), font.family, FFontQuality != fqNonAntialiased,
                                             points > 0 ? points : font.pointSize);
    (bAltFont ? FFontWeightAlt : FFontWeight) = std::move(set);
}

// Built from the main font alone, whatever FUseAltFont says.
zelvo::FontSpec TQXCustomMemo::PaintedFont() const
{
    // The request the screen font makes (the family alone), so the face is the one painted.
    zelvo::FontSpec font;
    font.family = FFont.family;
    const int points = PointsOf(FFontHeight);
    font.pointSize = points > 0 ? points : FFont.pointSize;
    // The face is looked up from the family and size together, so both must be filled in by now.
    font.family = FontFace(font);
    return font;
}

std::u16string TQXCustomMemo::FontFace(const zelvo::FontSpec& Font) const
{
    return zelvo::FontFaceOf(Font, FHost.Surfaces());
}

void TQXCustomMemo::acnIncreaseFontSize(bool bAltFont)
{
    // A reference to the member itself, which is why the old height is saved before the step below
    // changes it.
    int& height = bAltFont ? FAltFontHeight : FFontHeight;
    (bAltFont ? FOldAltFontHeight : FOldFontHeight) = height;
    // One pixel away from zero whichever sign the height has: -13 becomes -14, and 13 becomes 14.
    height = height < 0 ? height - 1 : height + 1;
    RecomputeFontInUse();
}

void TQXCustomMemo::acnDecreaseFontSize(bool bAltFont)
{
    int& height = bAltFont ? FAltFontHeight : FFontHeight;
    // The limit is tested in points: -7 is 5.25 points and still steps to -6, while -5 is 3.75 and
    // stays. Returning here also leaves the saved old height alone.
    if (PointsOf(height) < 5)
        return;
    (bAltFont ? FOldAltFontHeight : FOldFontHeight) = height;
    height = height < 0 ? height + 1 : height - 1;
    RecomputeFontInUse();
}

// --- view properties ------------------------------------------------------------------------

namespace {

// Stores a changed value; False when it was already set (nothing to repaint).
template <class T> bool StoreChanged(T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

void TQXCustomMemo::SetColor(int Index, TColor Value)
{
    TColor* colors[] = {&FBkColor, &FSelColor, &FSelBkColor};
    // The index is tested before it reaches the array, so an index outside 0 to 2 changes nothing.
    if (Index >= 0 && Index <= 2 && StoreChanged(*colors[Index], Value))
        Invalidate();
}

// Lets a caller change several view fields for a single repaint. Nothing is compared, so the
// repaint is requested even if Change altered nothing; an empty Change throws
// std::bad_function_call.
void TQXCustomMemo::ChangeColors(const std::function<void(MemoViewState&)>& Change)
{
    Change(*this);
    Invalidate();
}

void TQXCustomMemo::SetRightMargin(int Value)
{
    // A running wrap lays its rows out from the margin it started with.
    if (!FInvalidatingWrap && StoreChanged(FRightMargin, Value))
        Invalidate();
}

void TQXCustomMemo::SetBorderStyle(TBorderStyle Value)
{
    if (StoreChanged(FBorderStyle, Value)) {
        // The gutter bounds are brought up to date before the repaint is requested.
        UpdateGutterBounds();
        Invalidate();
    }
}

void TQXCustomMemo::SetCtl3D(bool Value)
{
    if (StoreChanged(FCtl3D, Value)) {
        UpdateGutterBounds();
        Invalidate();
    }
}

void TQXCustomMemo::SetRightMarginColor(TColor Value)
{
    if (StoreChanged(FRightMarginColor, Value))
        Invalidate();
}

// Unlike the setters around it, this one repaints on every call, also when the row is the same.
void TQXCustomMemo::SetActiveLine(int Value)
{
    FActiveLine = Value;
    Invalidate();
}

void TQXCustomMemo::SetHighlightLine(bool Value)
{
    if (StoreChanged(FHighlightLine, Value))
        Invalidate();
}

void TQXCustomMemo::SetHighlightLineBorder(bool Value)
{
    if (StoreChanged(FHighlightLineBorder, Value))
        Invalidate();
}

void TQXCustomMemo::SetMultiColorBraces(bool Value)
{
    if (StoreChanged(FMultiColorBraces, Value))
        Invalidate();
}

void TQXCustomMemo::SetTransparentSelection(bool Value)
{
    if (StoreChanged(FTransparentSelection, Value))
        Invalidate();
}

void TQXCustomMemo::SetShowSpaces(bool Value)
{
    if (StoreChanged(FShowSpaces, Value))
        Invalidate();
}

void TQXCustomMemo::SetShowTabs(bool Value)
{
    if (StoreChanged(FShowTabs, Value))
        Invalidate();
}

void TQXCustomMemo::SetShowCRLF(bool Value)
{
    if (StoreChanged(FShowCRLF, Value))
        Invalidate();
}

void TQXCustomMemo::SetCtrlColorFollowSyntax(bool Value)
{
    if (StoreChanged(FCtrlColorFollowSyntax, Value))
        Invalidate();
}

void TQXCustomMemo::SetFontColor(TColor Value)
{
    if (StoreChanged(FFontColor, Value))
        Invalidate();
}

void TQXCustomMemo::SetSpellLineColor(TColor Value)
{
    if (StoreChanged(FSpellLineColor, Value))
        Invalidate();
}

void TQXCustomMemo::SetSpellLineWidth(int Value)
{
    if (StoreChanged(FSpellLineWidth, Value))
        Invalidate();
}
