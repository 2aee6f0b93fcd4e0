// The colour hint: after the pointer rested on a colour value, a window beside the value's
// row with the colour's swatch and its other notations; a click on one writes the value that
// way, a click on the swatch hands the value to the host's colour dialog.
#include "editor/QXMemo.h"

#include "platform/Surface.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"
#include "view/ColorHintForm.h"
#include "view/QXMemoColors.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace {

// Whether p lies inside the smallest convex shape around points, edges included: the shape
// a straight move from any of the points to any other stays in.
bool InsideConvexHull(std::vector<TPoint> points, TPoint p)
{
    const auto cross = [](TPoint o, TPoint a, TPoint b) {
        return static_cast<long long>(a.X - o.X) * (b.Y - o.Y) -
               static_cast<long long>(a.Y - o.Y) * (b.X - o.X);
    };
    std::sort(points.begin(), points.end(),
              [](TPoint a, TPoint b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
    // The lower and then the upper chain, each turning one way only.
    std::vector<TPoint> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t start = hull.size();
        for (const TPoint q : points) {
            while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), q) <= 0)
                hull.pop_back();
            hull.push_back(q);
        }
        hull.pop_back(); // the chain's last point starts the other chain
        std::reverse(points.begin(), points.end());
    }
    if (hull.size() < 3)
        return false;
    for (std::size_t i = 0; i < hull.size(); ++i)
        if (cross(hull[i], hull[(i + 1) % hull.size()], p) < 0)
            return false;
    return true;
}

std::vector<TPoint> Corners(const TRect& r)
{
    return {{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Left, r.Bottom - 1}, {r.Right - 1, r.Bottom - 1}};
}

} // namespace

// The window's way back to the control that owns it.
class TQXCustomMemo::ColorHintOwnerView final : public ColorHintOwner {
public:
    explicit ColorHintOwnerView(TQXCustomMemo& Memo) : memo_(Memo) {}
    void ConvertColorUnderCursor(const std::u16string& Text) override { memo_.ConvertColorUnderCursor(Text); }
    void OpenColorDialog() override { memo_.OpenColorDialog(); }
    void HideColorHint() override { memo_.HideColorHint(); }
    void SendKey(std::uint32_t Msg, std::uintptr_t Key) override
    {
        TMessage message{Msg, Key, 0, 0};
        memo_.WndProc(message);
    }
    TColor StyleColor(TColor Color) const override { return memo_.FHost.SystemColor(Color); }
    void InvalidateColorHint() override { memo_.FHost.InvalidateColorHint(); }

private:
    TQXCustomMemo& memo_;
};

void TQXCustomMemo::OnColorHintTimer()
{
    FColorHintTimer->SetEnabled(false);
    if (FClosing) {
        HideHint();
        HideColorHint();
        HideImageHint();
        return;
    }
    // The hint outlives moves on the way to it; a rest beside the value, short of the hint,
    // is a rest on whatever lies there.
    if (FColorHint && FHost.ColorHintVisible()) {
        const TPoint at = FHost.CursorClientPos();
        if (PointInRectIncl(at, FColorHintWay.value) || FColorHintWay.hint.Contains(at.X, at.Y))
            return;
        HideColorHint();
    }
    ShowColorHint();
}

bool TQXCustomMemo::OnTheWayToColorHint(int X, int Y) const
{
    if (!FColorHint || !FHost.ColorHintVisible())
        return false;
    std::vector<TPoint> way = Corners(FColorHintWay.value);
    const std::vector<TPoint> hint = Corners(FColorHintWay.hint);
    way.insert(way.end(), hint.begin(), hint.end());
    way.push_back(FColorHintWay.rest);
    return InsideConvexHull(std::move(way), {X, Y});
}

void TQXCustomMemo::HideColorHint()
{
    if (FColorHint && FHost.ColorHintVisible())
        FHost.HideColorHint();
}

void TQXCustomMemo::ShowColorHint()
{
    if (FClosing || (FColorHint && FHost.ColorHintVisible()))
        return;
    // The pointer still over the control, no button held, the control focused and no
    // completion list in the way.
    const TPoint pointer = FHost.CursorClientPos();
    const TRect bounds = FHost.BoundsRect();
    if (pointer.X < 0 || pointer.Y < 0 || pointer.X > bounds.Width() || pointer.Y > bounds.Height())
        return;
    if (FHost.KeyPressed(VK_LBUTTON) || FHost.KeyPressed(VK_RBUTTON))
        return;
    if (!FHost.Focused() || CompletionPopupVisible() || FHost.CompletionListVisible())
        return;
    if (!EnsureCell() || FLines->Count() == 0)
        return;

    TColor colour = clNone;
    int rowBottom = FY;
    try {
        const TRect area = EditorRect(true, -1);
        const int row = std::min((FY - area.Top) / FCellSize.H, FLines->Count() - 1);
        const int line = GetLineFromRow(row, true);
        const TRect rect = EditorRect(true, line);
        const int x = FLeftCol * FCellSize.W + FX - rect.Left;
        if (FEnableColorHint && x >= 0 && line >= 0 && FY >= area.Top) {
            const int column = CharXYFromPos(x, row * FCellSize.H, false, nullptr, true).x;
            colour = GetColorAtXY(column + 1, line, FColorHintInfo);
            rowBottom = CharRect(column, line).Bottom;
        }
    } catch (const std::exception&) {
        colour = clNone;
    }
    if (colour == clNone) {
        // No colour there: the code under the pointer, or the image it names, is explained.
        if (FEnableCodeHint || FEnableImageHint)
            ShowHelpInsightHint(u"", false, false);
        return;
    }

    if (!FColorHint)
        FColorHint = std::make_unique<TColorHintForm>(std::make_unique<ColorHintOwnerView>(*this),
                                                      FHost.Surfaces().MonitorDpi());
    TColorHintForm& hint = *FColorHint;
    hint.SetDpi(FHost.Surfaces().MonitorDpi());
    hint.FormShow();
    const TColorHintInfo& info = FColorHintInfo;
    const std::u16string sep = info.SpaceAfterComma ? u", " : u",";
    hint.SwatchColor = info.Alpha > 254 ? colour
                                        : BlendColorsAlpha(colour, ColorToRGB(FBkColor),
                                                           static_cast<std::uint8_t>(info.Alpha));
    for (TColorHintLabel* label : {&hint.lblWeb, &hint.lblHTMLName, &hint.lblRGB, &hint.lblHSV, &hint.lblHSL})
        label->Underlined = true;
    switch (info.TypeUnderCursor) {
    case clrRGB:
    case clrRGBA:
        hint.lblRGB.Underlined = false;
        break;
    case clrHSV:
    case clrHSVA:
        hint.lblHSV.Underlined = false;
        break;
    case clrHSL:
    case clrHSLA:
        hint.lblHSL.Underlined = false;
        break;
    case clrHTML:
        hint.lblWeb.Underlined = false;
        break;
    case clrHTMLName:
        hint.lblHTMLName.Underlined = false;
        break;
    default:
        break;
    }
    std::u16string web = info.HTML_Hex;
    std::transform(web.begin(), web.end(), web.begin(),
                   [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; });
    hint.lblWeb.Caption = web;
    hint.lblHTMLName.Caption = info.HTML_Name;
    hint.lblDec.Caption = WDecimal(colour);
    const auto n = [](int v) { return WDecimal(v); };
    const bool alpha = info.TypeUnderCursor == clrRGBA || info.TypeUnderCursor == clrHSVA ||
                       info.TypeUnderCursor == clrHSLA || info.TypeUnderCursor == clrHTMLA;
    if (alpha) {
        hint.lblRGB.Caption = u"rgba(" + n(info.RGB_Red) + sep + n(info.RGB_Green) + sep + n(info.RGB_Blue) +
                              sep + info.RGB_Alpha + u")";
        hint.lblHSV.Caption = u"hsva(" + n(info.HSV_Hue) + sep + n(info.HSV_Sat) + u"%" + sep +
                              n(info.HSV_Val) + u"%" + sep + info.HSV_Alpha + u")";
        hint.lblHSL.Caption = u"hsla(" + n(info.HSL_Hue) + sep + n(info.HSL_Sat) + u"%" + sep +
                              n(info.HSL_Lum) + u"%" + sep + info.HSL_Alpha + u")";
    } else {
        hint.lblRGB.Caption =
            u"rgb(" + n(info.RGB_Red) + sep + n(info.RGB_Green) + sep + n(info.RGB_Blue) + u")";
        hint.lblHSV.Caption =
            u"hsv(" + n(info.HSV_Hue) + sep + n(info.HSV_Sat) + u"%" + sep + n(info.HSV_Val) + u"%)";
        hint.lblHSL.Caption =
            u"hsl(" + n(info.HSL_Hue) + sep + n(info.HSL_Sat) + u"%" + sep + n(info.HSL_Lum) + u"%)";
    }
    if (FBmpOut)
        hint.Layout(*FBmpOut);
    // Below the pointer's text row, as the parameter hint opens, so that the row and the one
    // above it stay readable; above the row where the screen has no room below. Its sides stay
    // on the screen.
    const TSize size = hint.ClientSize();
    const TRect screen = FHost.ScreenWorkArea();
    int top = rowBottom + 2, left = FX - 50;
    if (top + size.cy > screen.Bottom)
        top = rowBottom - FCellSize.H - size.cy - 2;
    top = std::max(screen.Top, std::min(top, screen.Bottom - size.cy));
    left = std::max(screen.Left, std::min(left, screen.Right - size.cx));
    const TRect first = CharRect(info.PosX - 1, info.PosY);
    const TRect after = CharRect(info.PosX - 1 + info.PosLen, info.PosY);
    FColorHintWay = {{FX, FY},
                     {first.Left, first.Top, std::max(after.Left, first.Right), first.Bottom},
                     {left, top, left + size.cx, top + size.cy}};
    FHost.ShowColorHint(FColorHintWay.hint);
    FHost.InvalidateColorHint();
}

void TQXCustomMemo::ColorHintPaint(zelvo::Surface& Canvas)
{
    if (FColorHint)
        FColorHint->Paint(Canvas);
}

namespace {

// Selects the hint's value on its own: extra carets and a column block are left first, so
// that what replaces the selection replaces the value alone, nothing at the other carets or
// down a block. False when the value is no longer there.
bool SelectValueAlone(TQXCustomMemo& Memo, const TColorHintInfo& Info)
{
    const int line = Info.PosY, from = Info.PosX - 1, to = Info.PosX - 1 + Info.PosLen;
    if (line < 0 || line >= Memo.Lines()->Count() || from < 0 || to > Memo.GetLineLength(line))
        return false;
    Memo.ExitMultiEditMode();
    if (Memo.ColumnMode())
        Memo.SetColumnMode(false);
    Memo.SetSelection2(from, line, to, line, false, false);
    return true;
}

} // namespace

void TQXCustomMemo::ConvertColorUnderCursor(const std::u16string& s)
{
    HideColorHint();
    if (!FReadOnly && SelectValueAlone(*this, FColorHintInfo))
        InsertText(s);
}

void TQXCustomMemo::OpenColorDialog()
{
    HideColorHint();
    if (!SelectValueAlone(*this, FColorHintInfo))
        return;
    ExpandSelection(false, false, true, false);
    if (OnShowColorDialog)
        OnShowColorDialog(this);
}
