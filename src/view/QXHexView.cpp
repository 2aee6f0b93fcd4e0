// The hex view's layout and painting. The buffer writes each row's text (address, cells,
// gap, character column); the view places the pieces and keeps the address column still
// while the rest scrolls sideways.
#include "view/QXHexView.h"

#include "platform/Surface.h"
#include "textbuf/QXMemoStrings.h"
#include "view/HexEditRules.h"
#include "view/MemoViewState.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kAddressChars = 10; // " 0000ABCD "
constexpr int kHexDigits = 16;

char16_t HexDigit(int v)
{
    return u"0123456789ABCDEF"[v & 0xF];
}

// The column labels: two digits each, every label (or every second one for paired bytes)
// padded to its cell.
std::u16string RulerFor(int hexChars, int bytesPerRow, bool binary)
{
    // The labels must line up with AnsiXToHexX. Paired bytes share a five-character step, so the
    // labels go 00, 02, 04; a 16-bit unit takes the same step, and the leading space centres its
    // two digits over the four of its cell. Two-digit cells step by three.
    std::u16string s;
    const bool paired = hexChars == 4 && binary;
    if (hexChars == 4 && !binary)
        s += u' ';
    for (int i = 0; i < bytesPerRow; i += paired ? 2 : 1) {
        s += HexDigit(i / kHexDigits);
        s += HexDigit(i % kHexDigits);
        s += hexChars == 4 ? u"   " : u" ";
    }
    return s;
}

bool KnownRowWidth(int v)
{
    return v == 16 || v == 24 || v == 32;
}

} // namespace

// FHost refers into the object FHostObject owns, so FHostObject has to be initialised first and
// Host must not be null. SetHexChars may already ask the host for its mode here.
TQXHexView::TQXHexView(std::unique_ptr<zelvo::HexViewHost> Host)
    : FHostObject(std::move(Host)), FHost(*FHostObject)
{
    FBuffer.assign(255, u' ');
    FCurrentTextString.reserve(64);
    SetHexChars(2);
}

bool TQXHexView::Binary() const
{
    return FHost.BinaryMode();
}

int TQXHexView::GetMaxLineLength() const
{
    return static_cast<int>(FRulerString.size()) + FBytesPerRow + 14;
}

void TQXHexView::SetHexChars(int Value)
{
    // Done before the early return, because the labels also depend on the row width and on the
    // host's mode, which can change while the digit count stays.
    if (KnownRowWidth(FBytesPerRow))
        FRulerString = RulerFor(Value, FBytesPerRow, Binary());
    if (Value == FHexChars)
        return;
    FHexChars = Value;
    // The cells are laid out anew: the caret goes to the first digit of its unit's cell.
    FHexCurX = AnsiXToHexX(FAnsiCurX);
}

void TQXHexView::SetBytesPerRow(int Value)
{
    ChangeRowWidth(Value);
    SetHexChars(FHexChars);
}

// The caret and the anchor keep their units when the rows are cut at another width; the
// caret keeps its digit within the cell.
void TQXHexView::ChangeRowWidth(int Value)
{
    Value = std::max(Value, 1);
    if (Value == FBytesPerRow)
        return;
    // Row and column are turned into plain unit numbers before FBytesPerRow changes, since they
    // only make sense at the old width. Unit 20 is row 1, column 4 at width 16 and becomes row 0,
    // column 20 at width 24.
    const int anchor = SelectionAnchorUnit();
    const int caret = CaretAddress();
    const int digit = FHexCurX - AnsiXToHexX(FAnsiCurX);
    FBytesPerRow = Value;
    FSelStartY = anchor / Value;
    FSelStartX = anchor % Value;
    FAnsiCurY = FSelEndY = caret / Value;
    FAnsiCurX = FSelEndX = caret % Value;
    FHexCurX = AnsiXToHexX(FAnsiCurX) + digit;
}

void TQXHexView::SetTextAsAscii(bool Value)
{
    FTextAsAscii = Value;
    // The character column may read differently now, so the next paint must not reuse shifted
    // pixels of the last picture.
    FLetInvalidate = true;
    FHost.Invalidate();
}

void TQXHexView::SetHexFont(const std::u16string& Name, int Size)
{
    FHexFontName = Name;
    FHexFontSize = Size;
}

// Width of the cells without the gap behind the last one. For 16 units that is 79 characters in
// 16-bit mode, 39 for paired bytes and 47 for single bytes.
int TQXHexView::HexAreaChars() const
{
    const int w = FBytesPerRow;
    if (!Binary())
        return 5 * w - 1;
    if (FHexChars == 4)
        return 2 * w + (w - 1) / 2;
    return 3 * w - 1;
}

// Column of a unit's first digit, counted from the start of the hex area. Unit 3 is at 1 * 5 + 2 =
// 7 when bytes are paired, and at 3 * 3 = 9 with two-digit cells.
int TQXHexView::AnsiXToHexX(int x) const
{
    if (Binary() && FHexChars == 4)
        return (x / 2) * 5 + (x % 2 == 0 ? 0 : 2);
    return x * (FHexChars + 1);
}

int TQXHexView::HexXToAnsiX(int c) const
{
    if (Binary() && FHexChars == 4) {
        if (c <= 0)
            return c;
        if (c % 5 == 0)
            return (c / 5) * 2;
        return (c / 5) * 2 + 1 + (c % 5 == 4 ? 1 : 0);
    }
    const int step = FHexChars + 1;
    // The gap behind a cell counts to the next unit: with two digits, columns 3 and 4 give unit 1
    // and column 5 gives unit 2. Behind the last cell of a 16-unit row, column 47 gives 16, one
    // past the row.
    return c / step + (c % step == FHexChars ? 1 : 0);
}

// Leaves the font set on ACanvas: HexPaint draws with it afterwards and puts the old one back
// itself. LayOutAreas builds on the FRect and cell size found here.
void TQXHexView::MeasureCell(zelvo::Surface& ACanvas, bool bZoomed)
{
    zelvo::FontSpec font;
    font.family = FHexFontName;
    font.pointSize = FHexFontSize + (bZoomed ? FZoomIncreaseValue : 0);
    font.fixedPitch = true;
    ACanvas.SetFont(font);
    const TSize cell = ACanvas.TextExtent(u"F");
    if (cell.cx > 0 && cell.cy > 0) {
        FCharWidth = cell.cx;
        FCharHeight = cell.cy;
    }
    FRulerHeight = FCharHeight + 5;
    FRect = {0, FRulerHeight, FHost.ClientWidth(), FHost.ClientHeight()};
    ChangeRowWidth(std::max(FBytesPerRow, 16));
}

void TQXHexView::LayOutAreas()
{
    // Units of 16 bits need four digits, so a two-digit setting is raised before the widths below
    // are derived from it.
    if (!Binary() && FHexChars != 4)
        SetHexChars(4);
    FFGutterWidth = kAddressChars * FCharWidth;
    FHexRect = FRect;
    FHexRect.Left += FFGutterWidth;
    FHexRect.Right = FHexRect.Left + HexAreaChars() * FCharWidth;
    FAnsiRect = FRect;
    // Two empty cells part the columns. With 16 two-digit bytes the hex area covers cells 10 to 56
    // and the characters start at cell 59.
    FAnsiRect.Left = FHexRect.Right + 2 * FCharWidth;
    FAnsiRect.Right = FAnsiRect.Left + (FBytesPerRow + 1) * FCharWidth;
}

void TQXHexView::Init(zelvo::Surface& ACanvas)
{
    MeasureCell(ACanvas, false);
    ChangeRowWidth(std::max(FHost.HexBytesPerRow(), 16));
    SetHexChars(FHexChars);
    LayOutAreas();
    FLetInvalidate = true;
}

// Draws ruler and rows into BmpOut and copies the finished picture to ACanvas. BmpOut has to keep
// its content between calls, because a short vertical scroll reuses it; without BmpOutTemp the
// whole band is drawn each time.
void TQXHexView::HexPaint(zelvo::Surface& ACanvas, zelvo::ImageSurface& BmpOut,
                          zelvo::ImageSurface* BmpOutTemp)
{
    const MemoViewState& vs = FHost.ViewState();
    const zelvo::FontSpec savedFont = BmpOut.Font();
    MeasureCell(BmpOut, true);
    SetHexChars(FHexChars); // the row width may have been raised
    const int H = FCharHeight;
    const int W = FCharWidth;
    const TColor bk = ColorToRGB(vs.FBkColor);
    BmpOut.SetBrushColor(bk);
    BmpOut.SetPenColor(bk);
    try {
        BmpOut.Grow(FHost.ClientWidth(), FHost.ClientHeight());
        if (BmpOutTemp)
            BmpOutTemp->Grow(FHost.ClientWidth(), FHost.ClientHeight());
    } catch (...) {
        // Painting goes on with the images as they are.
    }

    // The band to draw: everything, or after a short vertical scroll only the rows that
    // came into view, the rest shifted from the last picture.
    const int top = FHost.GetTopLine();
    const int left = FHost.LeftCol();
    TRect band = FRect;
    const int visibleRows = H > 0 ? FRect.Height() / H : 0;
    const int d = top - FPrevTopLine;
    if (!FLetInvalidate && BmpOutTemp && FPrevTopLine >= 0 && d != 0 && left == FPrevLeftCol &&
        std::abs(d) < visibleRows - 1) {
        // The limit on d keeps the band inside FRect, as scrolling down takes d + 2 rows. With 20
        // whole rows and d = 3 the picture moves up three rows, and rows 15 to 19 are drawn again:
        // the three new ones and two above them.
        BmpOutTemp->DrawImage(0, -d * H, BmpOut);
        BmpOut.DrawImage(0, 0, *BmpOutTemp);
        if (d < 0)
            band.Bottom = FRect.Top + (std::abs(d) + 1) * H;
        else
            band.Top = FRect.Bottom - FRect.Height() % H - (d + 2) * H;
    }

    // The gutter colour ends half a cell before the hex digits: 76 of the address column's 80
    // pixels at W = 8. HexDrawRow marks the caret's row to the same edge.
    const int gutterEdge = FRect.Left + W * 19 / 2;
    const auto fillBackground = [&](int y1, int y2) {
        BmpOut.SetBrushColor(bk);
        BmpOut.FillRect({gutterEdge, y1, FRect.Right, y2});
        BmpOut.SetBrushColor(ColorToRGB(vs.FHexGutterColor));
        BmpOut.FillRect({FRect.Left, y1, gutterEdge, y2});
    };
    fillBackground(band.Top, band.Bottom);
    // A shift down brings the last whole row into the partly visible strip at the bottom,
    // which stays empty.
    if (band.Bottom < FRect.Bottom)
        fillBackground(FRect.Top + visibleRows * H, FRect.Bottom);

    LayOutAreas();

    TPoint walk{-1, -1};
    int firstUnit = top * FBytesPerRow + 1;
    for (int i = 0; i <= visibleRows; ++i) {
        const TRect rowRect{FRect.Left, FRect.Top + i * H, FAnsiRect.Right, FRect.Top + (i + 1) * H};
        const bool paint = rowRect.Top >= band.Top && rowRect.Bottom <= band.Bottom;
        // Rows outside the band are fetched too, because walk is handed from row to row and a row
        // with too few units ends the loop.
        const bool full = HexDrawRow(BmpOut, firstUnit, paint, walk, rowRect, top + i);
        if (!full)
            break;
        firstUnit += FBytesPerRow;
    }

    // Comes after the rows: shifting the picture up has moved rows over the ruler's strip.
    HexDrawRuler(BmpOut);
    ACanvas.DrawImage(0, 0, BmpOut);
    // Goes straight to the canvas, so that BmpOut stays without the frame and a later scroll does
    // not shift a stale one.
    DrawFocusCell(ACanvas);
    BmpOut.SetFont(savedFont);
    FPrevTopLine = top;
    FPrevLeftCol = left;
    FLetInvalidate = false;
}

void TQXHexView::DrawFocusCell(zelvo::Surface& ACanvas)
{
    FFocusRect = FocusFrame();
    if (FFocusRect.IsEmpty())
        return;
    ACanvas.SetBrushColor(ColorToRGB(FHost.ViewState().FHexGutterTextColor));
    ACanvas.FrameRect(FFocusRect);
}

// FirstUnit counts from 1, Row from 0. The result tells whether the row had all its units, also
// when it is not painted; HexPaint finds the end of the data by it.
bool TQXHexView::HexDrawRow(zelvo::Surface& ACanvas, int FirstUnit, bool bPaint, TPoint& Walk,
                            const TRect& RowRect, int Row)
{
    std::u16string& text = bPaint ? FBuffer : FScratch;
    int outPos = 0;
    const int units =
        FHost.Lines().GetHexBuffer(text, FirstUnit, FBytesPerRow, outPos, Walk, FHexChars, FTextAsAscii);
    const bool full = units >= FBytesPerRow;
    if (!bPaint)
        return full;
    const MemoViewState& vs = FHost.ViewState();
    // A printed row is the whole row, without the caret, the selection or the scrolling of
    // the view on the screen.
    const bool printing = vs.FPrinterCanvas == &ACanvas;
    // Keeps the caret row's text that follows outPos. The length test matters because assign
    // throws when the start lies past the end of the string.
    if (!printing && Row == FAnsiCurY && outPos < static_cast<int>(text.size()))
        FCurrentTextString.assign(text, static_cast<std::size_t>(outPos), static_cast<std::size_t>(units));

    const int W = FCharWidth;
    const int leftCol = printing ? 0 : FHost.LeftCol();
    if (outPos <= kAddressChars + leftCol)
        return full;

    const TColor savedBrush = ACanvas.BrushColor();
    const TColor savedFont = ACanvas.FontColor();
    const zelvo::BrushStyle savedStyle = ACanvas.GetBrushStyle();
    ACanvas.SetBrushColor(ColorToRGB(vs.FBkColor));

    // Hex cells and the gap: from the first column scrolled into view.
    const int ansiStart = outPos - 1 - FBytesPerRow; // zero-based
    const int hexStart = kAddressChars + leftCol;
    const int hexX = RowRect.Left + FFGutterWidth;
    if (hexStart < ansiStart) {
        ACanvas.SetFontColor(ColorToRGB(vs.FHexTextColor));
        ACanvas.TextOut(hexX, RowRect.Top,
                        std::u16string_view(text).substr(static_cast<std::size_t>(hexStart),
                                                         static_cast<std::size_t>(ansiStart - hexStart)));
    }
    // Character column, one cell each; cells scrolled under the address are left out.
    ACanvas.SetFontColor(ColorToRGB(vs.FHexAnsiColor));
    const int ansiX = RowRect.Left + FFGutterWidth + (ansiStart - kAddressChars - leftCol) * W;
    for (int j = 0; j < FBytesPerRow; ++j) {
        const int x = ansiX + j * W;
        if (x < hexX)
            continue;
        ACanvas.TextOut(x, RowRect.Top,
                        std::u16string_view(text).substr(static_cast<std::size_t>(ansiStart + j), 1));
    }

    // The selected units in both columns, else the caret's unit, where scrolled into view. A
    // transparent selection keeps each column's own text colour on its pale background, as the
    // text view does: the selection text colour on that background would be unreadable.
    const zelvo::hexedit::UnitRange sel =
        zelvo::hexedit::SelectionRange(FSelStartY, FSelStartX, FSelEndY, FSelEndX, FBytesPerRow);
    const auto selected = [&](int x) {
        const int pos = Row * FBytesPerRow + x;
        return x < units && pos >= sel.start && pos < sel.start + sel.length;
    };
    const auto selectedText = [&](TColor own) {
        return ColorToRGB(vs.FTransparentSelection ? own : vs.FSelColor);
    };
    ACanvas.SetBrushColor(ColorToRGB(vs.FSelBkColor));
    for (int x = 0; x < (printing ? 0 : units); ++x) {
        // The || belongs to the second branch: with a selection only its units pass, without one
        // only the caret's unit.
        if (sel.length > 0 ? !selected(x) : Row != FAnsiCurY || x != FAnsiCurX)
            continue;
        const int cellX = hexX + (AnsiXToHexX(x) - leftCol) * W;
        ACanvas.SetFontColor(selectedText(vs.FHexTextColor));
        if (cellX >= hexX)
            ACanvas.TextOut(cellX, RowRect.Top,
                            std::u16string_view(text).substr(
                                static_cast<std::size_t>(kAddressChars + AnsiXToHexX(x)),
                                static_cast<std::size_t>(SelectedCellChars(x, selected(x + 1)))));
        const int charX = ansiX + x * W;
        ACanvas.SetFontColor(selectedText(vs.FHexAnsiColor));
        if (charX >= hexX)
            ACanvas.TextOut(charX, RowRect.Top,
                            std::u16string_view(text).substr(static_cast<std::size_t>(ansiStart + x), 1));
    }
    ACanvas.SetBrushColor(ColorToRGB(vs.FBkColor));
    // The address, still under horizontal scrolling.
    if (Row == FAnsiCurY && vs.FHexGutterCurrentLineColor != clNone) {
        ACanvas.SetBrushColor(ColorToRGB(vs.FHexGutterCurrentLineColor));
        ACanvas.FillRect({RowRect.Left, RowRect.Top, RowRect.Left + W * 19 / 2, RowRect.Bottom});
    }
    ACanvas.SetBrushStyle(zelvo::BrushStyle::Clear);
    ACanvas.SetFontColor(ColorToRGB(vs.FHexGutterTextColor));
    ACanvas.TextOut(RowRect.Left, RowRect.Top, std::u16string_view(text).substr(0, kAddressChars));
    ACanvas.SetBrushStyle(savedStyle);
    ACanvas.SetBrushColor(savedBrush);
    ACanvas.SetFontColor(savedFont);
    return full;
}

// Moves the caret even when the address does not exist: with 100 units, 150 goes to unit 99 and
// returns false. An empty buffer accepts 0.
bool TQXHexView::HexGotoAddress(int nPos)
{
    const int count = FHost.Lines().GetHexCount();
    const bool inside = nPos >= 0 && nPos < std::max(count, 1);
    PlaceCaret(std::clamp(nPos, 0, std::max(count - 1, 0)), false);
    return inside;
}

void TQXHexView::HexDrawRuler(zelvo::Surface& ACanvas)
{
    const MemoViewState& vs = FHost.ViewState();
    const TColor savedBrush = ACanvas.BrushColor();
    const TColor savedFont = ACanvas.FontColor();
    const zelvo::BrushStyle savedStyle = ACanvas.GetBrushStyle();
    ACanvas.SetBrushColor(ColorToRGB(vs.FHexGutterColor));
    ACanvas.FillRect({FRect.Left, 0, FRect.Right, FRulerHeight});
    ACanvas.SetBrushStyle(zelvo::BrushStyle::Clear);
    ACanvas.SetFontColor(ColorToRGB(vs.FHexGutterTextColor));
    const int leftCol = FHost.LeftCol();
    ACanvas.TextOut(0, 3, Binary() ? u" 8bit" : u" 16bit");
    // substr throws when the start lies past the end, so a ruler scrolled out completely is
    // skipped.
    if (leftCol < static_cast<int>(FRulerString.size()))
        ACanvas.TextOut(FHexRect.Left, 3,
                        std::u16string_view(FRulerString).substr(static_cast<std::size_t>(leftCol)));
    // This label scrolls with its column and disappears before it would run into the address
    // column.
    const int ansiX = FAnsiRect.Left - leftCol * FCharWidth;
    if (ansiX >= FHexRect.Left)
        ACanvas.TextOut(ansiX, 3, FTextAsAscii ? u"ASCII" : u"ANSI");
    ACanvas.SetBrushStyle(savedStyle);
    ACanvas.SetBrushColor(savedBrush);
    ACanvas.SetFontColor(savedFont);
}

bool TQXHexView::IBeamAt(int x, int y, const TRect& Client) const
{
    const auto inside = [x, y](const TRect& r) {
        return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
    };
    TRect view = FRect;
    view.Left -= 4;
    view.Right = std::min(view.Right, Client.Right);
    view.Bottom = std::min(view.Bottom, Client.Bottom);
    if (!inside(view))
        return false;
    // The areas are stored unscrolled while x comes in window pixels, so both are moved left: 5
    // columns of 8 pixels make 40. The 4 pixels added at the left edge let the beam start just
    // before the first character.
    const int shift = FHost.LeftCol() * FCharWidth;
    const auto scrolled = [shift](TRect r) {
        r.Left -= 4 + shift;
        r.Right -= shift;
        return r;
    };
    return inside(scrolled(FHexRect)) || inside(scrolled(FAnsiRect));
}

// Overwrites FBuffer. The visible row is the first outPos - 1 characters; an outPos of 0 gives an
// empty string through the max. nOutPos may be null.
std::u16string TQXHexView::GetTextFromLine(int Row, int* nOutPos)
{
    TPoint walk{-1, -1};
    int outPos = 0;
    FHost.Lines().GetHexBuffer(FBuffer, Row * FBytesPerRow + 1, FBytesPerRow, outPos, walk, FHexChars,
                               FTextAsAscii);
    if (nOutPos)
        *nOutPos = outPos;
    return FBuffer.substr(0, static_cast<std::size_t>(std::max(outPos - 1, 0)));
}
