// The document map: a miniature of the whole document in a strip at the right of the text,
// drawn by the row painter in map mode with the rows' lexer states (so it shows the syntax
// colours), a band over the page the editor shows that the mouse drags, and a preview of
// readable rows around the line under the mouse.
#include "editor/QXMemo.h"

#include "platform/Surface.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXMemoColors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr TColor kMapGrey = 0x808080;
// The handle band lets the map show through as a window of this opacity (of 255) would.
constexpr std::uint8_t kHandleAlpha = 80;
constexpr int kPreviewMinPoints = 8;

// Rounds halves to the even neighbour, as the layout's other dpi scalings do.
int RoundEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// Restores what drawing map rows changes in the control's row-painter state.
struct MapPaintScope {
    MapPaintScope(TColor& bk, int& lead, zelvo::FontSpec& font, int& tab, bool& painting)
        : bk_(bk), lead_(lead), font_(font), tab_(tab), painting_(painting), savedBk_(bk), savedLead_(lead),
          savedFont_(font), savedTab_(tab)
    {
    }
    ~MapPaintScope()
    {
        bk_ = savedBk_;
        lead_ = savedLead_;
        font_ = savedFont_;
        tab_ = savedTab_;
        painting_ = false;
    }
    MapPaintScope(const MapPaintScope&) = delete;
    MapPaintScope& operator=(const MapPaintScope&) = delete;

    TColor& bk_;
    int& lead_;
    zelvo::FontSpec& font_;
    int& tab_;
    bool& painting_;
    TColor savedBk_;
    int savedLead_;
    zelvo::FontSpec savedFont_;
    int savedTab_;
};

// The line after Line that the map and its preview draw, with State brought to the state
// before it.
int NextMapLine(TQXCustomMemo& memo, int Line, TStyle& State)
{
    const int count = memo.Lines()->Count();
    int next = Line + 1;
    // A link ends with its line, not before a continuation row of it.
    if (next >= count || !memo.Lines()->GetWrapped(next))
        State.Properties.SetValue(TStyleProperties::UrlSegment, false);
    // Rows folded away are passed, and the lexer state taken afresh after them.
    while (next < count && memo.Lines()->GetHiddenLine(next))
        ++next;
    if (next != Line + 1)
        State = memo.GetUpStyle(next - 1, false);
    return next;
}

} // namespace

// --- geometry ------------------------------------------------------------------------------------

int TQXCustomMemo::DocumentMapFontHeight(int StripWidth, int Dpi, int FontSize)
{
    if (FontSize > 0)
        return FontSize;
    const double s = Dpi / 96.0;
    if (StripWidth <= RoundEven(170 * s))
        return 1;
    int k = 8;
    if (StripWidth <= RoundEven(210 * s))
        k = 4;
    else if (StripWidth <= RoundEven(250 * s))
        k = 5;
    else if (StripWidth <= RoundEven(290 * s))
        k = 6;
    else if (StripWidth <= RoundEven(350 * s))
        k = 7;
    return RoundEven(RoundEven(15 * s) / 15.0 * k);
}

int TQXCustomMemo::DocumentMapFirstRow(int Max, int Page, int Pos, int MapHeight, int LineHeight)
{
    // A bar with no page is one the document does not need (it fits the window): its range is
    // left from before and says nothing of the document's length.
    if (LineHeight <= 0 || Page <= 0 || Page >= Max || static_cast<long long>(Max) * LineHeight < MapHeight)
        return 0;
    const double factor =
        static_cast<double>(Max + Page / 2 - MapHeight / LineHeight) / static_cast<double>(Max - Page / 2);
    return std::max(static_cast<int>(std::floor(factor * Pos)), 0);
}

int TQXCustomMemo::DocumentMapLeft()
{
    return EditorRect(false, -1).Right;
}

int TQXCustomMemo::DocumentMapRight() const
{
    return ClientWidth() - (sbVert && sbVert->Visible() ? sbVert->Thickness() : 0);
}

int TQXCustomMemo::DocumentMapTop() const
{
    return FShowRuler ? RulerHeight() + 1 : 0;
}

zelvo::FontSpec TQXCustomMemo::DocumentMapFont()
{
    zelvo::FontSpec font;
    font.family = FCanvasFont.family;
    font.antialiased = FCanvasFont.antialiased;
    font.fixedPitch = FCanvasFont.fixedPitch;
    const int strip = DocumentMapRight() - DocumentMapLeft();
    font.pixelHeight = DocumentMapFontHeight(strip, FCurrentDPI, FDocumentMapFontSize);
    return font;
}

zelvo::FontSpec TQXCustomMemo::DocumentMapPreviewFont() const
{
    zelvo::FontSpec font = FFont;
    font.pixelHeight = 0;
    font.pointSize = std::max<double>(kPreviewMinPoints, std::round(FFont.pointSize) - 2);
    font.weight = 400;
    font.italic = font.underline = font.strikeOut = false;
    return font;
}

TRect TQXCustomMemo::DocumentMapHandleBand() const
{
    const DocumentMapRecord& m = FDocumentMapInfo;
    const int page = sbVert ? sbVert->PageSize() : 0;
    int height = page * m.LineHeight + m.LineHeight + 1;
    if (page < 1)
        height = FLines->Count() * m.LineHeight + 1;
    return {3, m.PageStartTop, std::max(FDocMapImageWidth, 3), m.PageStartTop + height};
}

int TQXCustomMemo::DocumentMapLineOfRow(int Row)
{
    // The map's first row lies at most a map's height above the editor's top row: stepping
    // from there costs the rows between, not the rows above.
    const int pos = sbVert->Position();
    if (Row >= pos)
        return GetNextVisibleLine(FTopLine, FTopLine + (Row - pos));
    return GetPrevVisibleLine(FTopLine, FTopLine - (pos - Row));
}

// --- painting --------------------------------------------------------------------------------------

void TQXCustomMemo::DocumentMapPaint(int, int, bool bScrolling)
{
    if (FClosing || !FBmpOut || !FBmpDocMapOut || !FShowDocumentMap || FCellSize.H <= 0)
        return;
    FUpdateDocumentMap = false;
    if (!bScrolling)
        FUpdateDocumentMapInvalidate = false;
    const TRect A = EditorRect(false, -1);
    const int mapW = DocumentMapRight() - A.Right;
    const int H = A.Height();
    if (mapW <= 4 || H <= 0)
        return;
    zelvo::ImageSurface& map = *FBmpDocMapOut;
    map.Grow(mapW, H);

    const TColor editorBk = ColorToRGB(FBkColor);
    const TColor mapBk = FDocumentMapBkColor == clNone ? editorBk : ColorToRGB(FDocumentMapBkColor);
    const zelvo::FontSpec font = DocumentMapFont();
    const MapPaintScope scope(FBkColor, FTextLead, FCanvasFont, FTabInt, FDocMapPainting);
    map.SetFont(font);
    const int LH = std::max(map.TextHeight(u"Tg"), 1);
    const int CW = std::max(map.TextWidth(u"W"), 1);
    FDocumentMapInfo.LineHeight = LH;
    FDocumentMapInfo.CharWidth = CW;
    FTextLead = 0;
    FCanvasFont = font;
    FTabInt = FTabSize * CW;
    FDocMapPainting = true;

    const int M = sbVert->Max();
    const int P = sbVert->PageSize();
    const int pos = sbVert->Position();
    const int h = DocumentMapFirstRow(M, P, pos, H, LH);
    const int rows = (H + LH - 1) / LH; // the last one maybe in part

    // Rows to draw, relative to h: all of them, or after a scroll only those it uncovered.
    int from = 0;
    int to = rows;
    const bool fits = FDocMapComplete && FDocMapImageWidth == mapW && FDocMapImageHeight == H &&
                      FDocMapImageRowHeight == LH && FBmpOutTemp && FBmpOutTemp->Width() >= mapW &&
                      FBmpOutTemp->Height() >= H;
    if (bScrolling && fits) {
        const int d = h - FDocumentMapInfo.TopLine;
        if (std::abs(d) < VisibleRowMax() - 1 && std::abs(d) < rows) {
            if (d != 0) {
                FBmpOutTemp->DrawImage(0, -d * LH, map, {0, 0, mapW, H});
                map.DrawImage(0, 0, *FBmpOutTemp, {0, 0, mapW, H});
            }
            if (d > 0) {
                // The row cut by the bottom edge is whole only now.
                from = std::max(rows - d - (H % LH != 0 ? 1 : 0), 0);
            } else {
                to = -d;
            }
        }
    }

    FDocumentMapInfo.PageStartLine = h + std::abs(pos - h);
    FDocumentMapInfo.TopLine = h;
    FDocumentMapInfo.PageEndLine = FDocumentMapInfo.PageStartLine + P;
    FDocumentMapInfo.PageStartTop = std::max((FDocumentMapInfo.PageStartLine - h) * LH, 0);

    // The left margin, in the map's background.
    FBkColor = mapBk;
    map.SetBrushStyle(zelvo::BrushStyle::Solid);
    map.SetBrushColor(mapBk);
    map.FillRect({0, 0, 1, H});
    map.FillRect({2, 0, 3, H});

    const int count = FLines->Count();
    const bool nodes = FAllowNodes && FRegionNodes;
    const TColor bookmarkBk = ColorToRGB(FBookmarkColor);
    const TColor savedColor = ColorToRGB(FLineChangedSavedColor);
    const TColor changedColor = ColorToRGB(FLineChangedColor);
    int line = from < to ? DocumentMapLineOfRow(h + from) : count;
    // A row past the end of the document maps onto the last one: none is drawn then.
    if (from > 0 && line < count && GetVisibleLines(DocumentMapLineOfRow(h), line) < from)
        line = count;
    TStyle state = GetUpStyle(line - 1, false);
    int y = from * LH;
    int r = from;
    int drawn = 0;
    for (; r < to && y < H && line < count; ++r) {
        const TTextAttribute& attribute = FLines->ReadLineAttribute(line);
        const bool marked = (attribute.Bookmark >= 0 && attribute.Bookmark <= 9) || attribute.Linemark();
        FBkColor = marked ? bookmarkBk : mapBk;
        TRect row{3, y, mapW - 1, y + LH};
        if (nodes) {
            map.SetBrushColor(mapBk);
            map.FillRect({row.Left, y, row.Left + 1, y + LH});
            ++row.Left;
        }
        map.SetBrushColor(attribute.ChangeSaved() ? savedColor : attribute.Changed() ? changedColor : mapBk);
        map.FillRect({row.Left, y, row.Left + 2, y + LH});
        row.Left += 2;
        DrawLine(map, line, state, dmScreen, row, true);
        ++drawn;
        y += LH;
        line = NextMapLine(*this, line, state);
    }
    FBkColor = mapBk;
    map.SetBrushColor(mapBk);
    if (y < H && (line >= count || r >= rows))
        map.FillRect({0, y, mapW, H});

    // The border: one-pixel lines left and right in a grey close to the background.
    map.SetBrushColor(BlendColors(editorBk, kMapGrey, 80));
    map.FillRect({1, 0, 2, H});
    map.FillRect({mapW - 1, 0, mapW, H});

    FDocMapComplete = true;
    FDocMapImageWidth = mapW;
    FDocMapImageHeight = H;
    FDocMapImageRowHeight = LH;
    FDocMapRowsDrawn = drawn;
}

void TQXCustomMemo::ComposeDocumentMap(zelvo::ImageSurface& Bitmap, int Left)
{
    const int mapW = FDocMapImageWidth;
    const int H = FDocMapImageHeight;
    if (mapW <= 0 || H <= 0)
        return;
    Bitmap.DrawImage(Left, 0, *FBmpDocMapOut, {0, 0, mapW, H});
    if (FHexView)
        return;
    // The handle: the page's band, the map showing through its fill, and a frame.
    TRect band = DocumentMapHandleBand();
    band.Top = std::max(band.Top, 0);
    band.Bottom = std::min(band.Bottom, H);
    if (band.Bottom <= band.Top)
        return;
    const TColor fill = BlendColors(ColorToRGB(FBkColor), ColorToRGB(FDocumentMapPageColorBk), 50);
    for (int py = band.Top; py < band.Bottom; ++py)
        for (int px = band.Left; px < band.Right; ++px)
            Bitmap.SetPixel(Left + px, py, BlendColorsAlpha(fill, Bitmap.Pixel(Left + px, py), kHandleAlpha));
    Bitmap.SetBrushColor(ColorToRGB(FDocumentMapPageColor));
    Bitmap.FrameRect({Left + band.Left, band.Top, Left + band.Right, band.Bottom});
    Bitmap.SetBrushColor(ColorToRGB(FBkColor));
    FDocumentMapHandleVisible = true;
    FLetShowDocumentMapHandle = false;
}

void TQXCustomMemo::DoInvalidateDocumentMap()
{
    if (FClosing)
        return;
    if (!FShowDocumentMap) {
        // Requests left from before the map was switched off are void.
        FUpdateDocumentMap = false;
        FUpdateDocumentMapInvalidate = false;
        return;
    }
    if (FLines->LockCount() > 0)
        return;
    FDocMapDrawType = dmrRepaint;
    const int left = DocumentMapLeft();
    const TRect strip{left, 0, DocumentMapRight(), ClientHeight()};
    FHost.InvalidateRect(&strip);
}

void TQXCustomMemo::InvalidateDocumentMapRows()
{
    // The map shows the rows as the text area does, marks and selection included: it is drawn
    // again in the paint that draws them, not a while later when the thread asks for it.
    FUpdateDocumentMapInvalidate = true;
    DoInvalidateDocumentMap();
}

// --- the mouse ---------------------------------------------------------------------------------------

void TQXCustomMemo::DocumentMapScrollTo(int MapY)
{
    const int LH = std::max(FDocumentMapInfo.LineHeight, 1);
    ScrollBy(sbVert.get(), (MapY - FDocumentMapInfo.PageStartTop) / LH - sbVert->PageSize() / 2);
}

void TQXCustomMemo::ScrollToDocumentMapPos(int Y)
{
    const int M = sbVert->Max();
    const int P = sbVert->PageSize();
    const int L = std::max(FDocumentMapInfo.LineHeight, 1);
    const int H = ClientHeight();
    const double c = (L + static_cast<double>(L) * P) / 2;
    int by;
    if (static_cast<long long>(M) * L > H && H - 2 * c != 0)
        by = static_cast<int>(std::floor(M / (H - 2 * c) * (Y - c))) - sbVert->Position();
    else
        by = static_cast<int>(
            std::floor(static_cast<double>(Y - FDocumentMapInfo.PageStartTop) / L - P / 2.0));
    ScrollBy(sbVert.get(), by);
}

bool TQXCustomMemo::DocumentMapMouseDown(int X, int Y)
{
    if (!FShowDocumentMap || FHexView || sbVert->PageSize() <= 0 || X <= DocumentMapLeft() + 2)
        return false;
    const int mapY = Y - DocumentMapTop();
    const DocumentMapRecord& m = FDocumentMapInfo;
    FDocumentMapHandleY = mapY - m.PageStartTop;
    // Remembered until a press elsewhere: the release must not take the view back to the caret.
    FDocumentMapInfo.Y = std::max(mapY, 0);
    const bool onHandle =
        mapY >= m.PageStartTop && mapY <= m.PageStartTop + m.LineHeight * (sbVert->PageSize() + 1);
    DocumentMapScrollTo(mapY);
    // On the band the button stays down, so that moves drag it.
    FLeftButtonDown = onHandle;
    FDocumentMapPressed = onHandle;
    FDocumentHandleDrag = false;
    return true;
}

bool TQXCustomMemo::DocumentMapMouseMove(TShiftState, int X, int Y)
{
    if (!FShowDocumentMap || FHexView)
        return false;
    const int left = DocumentMapLeft();
    const int right = DocumentMapRight();
    const int mapY = Y - DocumentMapTop();
    const DocumentMapRecord& m = FDocumentMapInfo;
    const bool onBand = X > left + 2 && X < right - 2 && mapY >= m.PageStartTop &&
                        mapY <= m.PageStartTop + m.LineHeight * (sbVert->PageSize() + 1);
    // Only a drag that began on the band moves it: a selection dragged across the strip
    // stays a selection.
    if (FDocumentHandleDrag || (FLeftButtonDown && FDocumentMapPressed && onBand)) {
        FDocumentHandleDrag = true;
        HideDocumentMapPreview();
        ScrollToDocumentMapPos(mapY);
        FX = X;
        FY = Y;
        if (FLinePanel.Visible)
            UpdateLinePanel();
        else
            ShowLinePanel();
        return true;
    }
    if (FLeftButtonDown)
        return false;
    if (X > left + 3 && X < right - 5) {
        if (FHost.MapPreviewVisible())
            UpdateDocumentMapPreview(X, Y);
        else
            FDocumentMapPreviewTimer->SetEnabled(true);
    } else {
        HideDocumentMapPreview();
    }
    return false;
}

bool TQXCustomMemo::DocumentMapDoubleClick(int X, int Y)
{
    if (!FShowDocumentMap || FHexView || X <= DocumentMapLeft() + 2)
        return false;
    DocumentMapScrollTo(Y - DocumentMapTop());
    FLeftButtonDown = false;
    FDoubleClick = false;
    FLastDblClick = 0;
    return true;
}

// --- the preview -----------------------------------------------------------------------------------

void TQXCustomMemo::UpdateDocumentMapPreview(int X, int Y)
{
    (void)X;
    if (FClosing || !FShowDocumentMap)
        return;
    if (FMapHintCtrl && !FHost.KeyPressed(VK_CONTROL)) {
        HideDocumentMapPreview();
        return;
    }
    const int LH = std::max(FDocumentMapInfo.LineHeight, 1);
    const int row = FDocumentMapInfo.TopLine + std::max(Y - DocumentMapTop(), 0) / LH;
    const int line = LH + FDocumentMapInfo.TopLine <= 0
                         ? 0
                         : std::clamp(DocumentMapLineOfRow(row), 0, std::max(FLines->Count() - 1, 0));
    const bool visible = FHost.MapPreviewVisible();
    if (visible && line == FOldDocMapLine)
        return;
    FOldDocMapLine = line;
    const int width = ClientWidth() / 2;
    const int height = ClientHeight() / 5;
    const int left = DocumentMapLeft() - width + 2;
    const int top = std::clamp(Y - height / 2, 0, std::max(ClientHeight() - height, 0));
    FHost.ShowMapPreview({left, top, left + width, top + height});
    if (visible)
        FHost.InvalidateMapPreview();
    else
        FDocumentMapPreviewTimer->SetEnabled(true);
}

void TQXCustomMemo::OnDocumentMapPreviewTimer()
{
    if (FClosing)
        return;
    const TPoint at = FHost.CursorClientPos();
    const bool inside = PointerOverDocumentMap(at);
    const bool visible = FHost.MapPreviewVisible();
    if (!visible && inside) {
        // It stays running while the preview shows: the mouse may leave the control without a
        // move that reaches it, and the next tick closes the preview then.
        UpdateDocumentMapPreview(at.X, at.Y);
        if (!FHost.MapPreviewVisible())
            FDocumentMapPreviewTimer->SetEnabled(false);
    } else if (visible && !inside) {
        HideDocumentMapPreview();
    } else if (!visible) {
        FDocumentMapPreviewTimer->SetEnabled(false);
    }
}

bool TQXCustomMemo::PointerOverDocumentMap(const TPoint& At)
{
    return FShowDocumentMap && At.X > DocumentMapLeft() + 5 && At.X < DocumentMapRight() - 5 && At.Y >= 0 &&
           At.Y <= ClientHeight();
}

void TQXCustomMemo::HideDocumentMapPreview()
{
    if (FDocumentMapPreviewTimer)
        FDocumentMapPreviewTimer->SetEnabled(false);
    FOldDocMapLine = -1;
    if (FHost.MapPreviewVisible())
        FHost.HideMapPreview();
}

void TQXCustomMemo::DocumentMapPreviewPaint(zelvo::Surface& Canvas, const TRect& ClientRect)
{
    if (FClosing || FCellSize.H <= 0)
        return;
    const TColor bk = ColorToRGB(FBkColor);
    Canvas.SetBrushStyle(zelvo::BrushStyle::Solid);
    Canvas.SetBrushColor(bk);
    Canvas.FillRect(ClientRect);
    Canvas.SetBrushColor(BlendColors(bk, kMapGrey, 80));
    Canvas.FrameRect(ClientRect);
    const int count = FLines->Count();
    if (FOldDocMapLine < 0 || count == 0)
        return;

    const zelvo::FontSpec font = DocumentMapPreviewFont();
    Canvas.SetFont(font);
    Canvas.SetFontColor(clBlack);
    const TRect text{ClientRect.Left + 3, ClientRect.Top + 2, ClientRect.Right - 2, ClientRect.Bottom - 2};
    const int rowHeight = std::max(FCharSpaceEx * 3 / 4 + Canvas.TextHeight(u"Tq"), 1);
    const int n = ClientRect.Height() / rowHeight;
    const MapPaintScope scope(FBkColor, FTextLead, FCanvasFont, FTabInt, FDocMapPainting);
    FCanvasFont = font;
    FTabInt = FTabSize * std::max(Canvas.TextWidth(u"W"), 1);
    Canvas.IntersectClip(text);
    int line = std::clamp(GetPrevVisibleLine(FOldDocMapLine, FOldDocMapLine - n / 2), 0, count - 1);
    TStyle state = GetUpStyle(line - 1, false);
    int y = text.Top;
    for (int i = 0; i <= n && line < count; ++i) {
        DrawLine(Canvas, line, state, dmScreen, {text.Left, y, text.Right, y + rowHeight}, true);
        y += rowHeight;
        line = NextMapLine(*this, line, state);
    }
}

void TQXCustomMemo::SetDocumentMapFontSize(int Value)
{
    if (Value == FDocumentMapFontSize)
        return;
    FDocumentMapFontSize = std::max(Value, 0);
    FDocMapComplete = false;
    if (FShowDocumentMap) {
        FDocMapDrawType = dmrRepaint;
        Invalidate();
    }
}
