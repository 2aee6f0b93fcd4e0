// The geometry of a row of the theme manager's element list.
#include "settings/ThemeElementLayout.h"

#include "settings/ThemeSettings.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

// Converts a length given at 96 dpi, rounding to the nearest pixel with halves going up for
// positive lengths: 14 at 120 dpi is 17.5 and gives 18.
int Scaled(int pixels, int dpi)
{
    return static_cast<int>(std::lround(pixels * dpi / 96.0));
}

// Works by exclusion, so a kind added to the enum gets a colour cell unless it is named here,
// while HasBackgroundCell leaves a new kind without one.
bool HasColorCell(TElementType kind)
{
    return kind != elmBackground && kind != elmGutterFold;
}

// Four of the kinds left out (the three line kinds and the fold marks) use the background column
// for their minus button and sample, so a kind listed here must not also get those buttons in
// ElementRowLayout.
bool HasBackgroundCell(TElementType kind)
{
    switch (kind) {
    case elmBackground:
    case elmSyntax:
    case elmColor:
    case elmColorX:
    case elmGutter:
    case elmColorXX:
    case elmColorSelection:
    case elmBraceHighlight:
    case elmColorStyleCheckbox:
        return true;
    default:
        return false;
    }
}

// Each kind named here must also be in HasBackgroundCell, because the row layout asks for the box
// only inside that branch.
bool HasBackgroundBox(TElementType kind)
{
    return kind == elmSyntax || kind == elmColorX || kind == elmBraceHighlight ||
           kind == elmColorStyleCheckbox;
}

// Lays out boxes or buttons each followed by its text, left to right from x.
class FontColumn {
public:
    // Keeps references to the piece list, the metrics and the width function, so all three must
    // outlive this object.
    FontColumn(std::vector<ElementPiece>& pieces, const ElementRowMetrics& m, const TextWidth& width, int x)
        : FPieces(pieces), FMetrics(m), FWidth(width), FX(x)
    {
    }

    // A box or button with its text; gap is the room before it.
    void Add(ElementPieceKind kind, int code, bool on, std::u16string_view text, int gap)
    {
        FX += gap;
        const TRect& row = FMetrics.row;
        const int s = FMetrics.box;
        const int top = row.Top + (row.Height() - s) / 2;
        // Only the box carries the code. Its label gets epNone, so ElementPartAt passes over the
        // text.
        FPieces.push_back({kind, {FX, top, FX + s, top + s}, code, on, {}});
        FX += s + 3;
        const int w = FWidth(text);
        FPieces.push_back({ElementPieceKind::Label,
                           {FX, row.Top, FX + w, row.Bottom},
                           epNone,
                           false,
                           std::u16string(text)});
        // FX now stands at the label's right edge, and the next gap counts from there. With a 14
        // pixel box at 100 and a 10 pixel text, the label spans 117 to 127 and a gap of 8 puts the
        // next box at 135.
        FX += w;
    }

private:
    std::vector<ElementPiece>& FPieces;
    const ElementRowMetrics& FMetrics;
    const TextWidth& FWidth;
    int FX;
};

} // namespace

int ElementBoxSize(int dpi)
{
    return Scaled(14, dpi);
}

// The incoming widths are taken as actual pixels; only the constants are scaled by dpi.
ElementColumns ElementColumnWidths(int dialogWidth, int listWidth, int dpi, int captionWidth, int fontWidth)
{
    ElementColumns c;
    // A caption cut short ("Control characte") names no element.
    c.element = std::max(dialogWidth / 4, captionWidth + 4);
    c.colour = Scaled(60, dpi);
    c.background = Scaled(80, dpi);
    // At 96 dpi, a dialog of 800 with short captions gives an element column of 200. A list of 700
    // then leaves 700 - 200 - 60 - 80 - 44 - 36 = 280 for the font column. For a list of 400 the
    // rest is -20, so the least width of 100 or fontWidth wins and the row becomes wider than the
    // list.
    c.font = std::max({Scaled(100, dpi), fontWidth,
                       listWidth - c.element - c.colour - c.background - Scaled(44, dpi) - Scaled(36, dpi)});
    return c;
}

// The 44 and 36 must match those subtracted in ElementColumnWidths, or a row whose font column
// takes the rest would no longer be exactly as wide as the list.
int ElementRowWidth(const ElementColumns& columns, int dpi)
{
    return columns.element + columns.colour + columns.background + columns.font + Scaled(44, dpi) +
           Scaled(36, dpi);
}

// Walks the columns with a running x and appends pieces as it goes. The box size and column widths
// are used as given in the metrics, and the small gaps are plain pixels.
std::vector<ElementPiece> ElementRowLayout(const TListItemEx& item, const ElementRowMetrics& m,
                                           const ElementLabels& labels, const TextWidth& textWidth)
{
    std::vector<ElementPiece> pieces;
    const TRect& row = m.row;
    const int s = m.box;
    const int boxTop = row.Top + (row.Height() - s) / 2;
    auto square = [&](int x) { return TRect{x, boxTop, x + s, boxTop + s}; };
    const TElementType kind = item.ElementType;

    // Element column: the marker, then the caption.
    int x = row.Left;
    int captionLeft = x + 4;
    if (m.marker > 0) {
        const int top = row.Top + (row.Height() - m.marker) / 2;
        // Two pieces share the Marker kind and differ by code: this centred square has none, and
        // the strip after it carries epIndividual.
        pieces.push_back(
            {ElementPieceKind::Marker, {x, top, x + m.marker, top + m.marker}, epNone, item.Individual, {}});
        // The whole strip before the caption takes the click, however tall the row.
        pieces.push_back({ElementPieceKind::Marker,
                          {x, row.Top, x + m.marker + 4, row.Bottom},
                          epIndividual,
                          item.Individual,
                          {}});
        captionLeft += m.marker + 4;
    }
    x += m.columns.element;
    // The max keeps the rectangle from turning inside out when the element column is narrower than
    // the caption's indent, as in ElementFontColumnWidth, where its width is 0.
    pieces.push_back({ElementPieceKind::Caption,
                      {captionLeft, row.Top, std::max(captionLeft, x - 4), row.Bottom},
                      epNone,
                      false,
                      item.Caption});

    // Colour column.
    if (HasColorCell(kind))
        pieces.push_back({ElementPieceKind::ColorCell,
                          {x + 2, row.Top + 1, x + m.columns.colour - 6, row.Bottom - 1},
                          epColor,
                          false,
                          {}});
    x += m.columns.colour;

    // Background column.
    const int bgEnd = x + m.columns.background;
    if (HasBackgroundCell(kind)) {
        if (HasBackgroundBox(kind))
            pieces.push_back(
                {ElementPieceKind::CheckBox, square(x), epEnableColorBk, item.EnableColorBk, {}});
        // The cell starts after the room for a box even when the kind has none, so the cells line
        // up from row to row.
        pieces.push_back({ElementPieceKind::BackgroundCell,
                          {x + s + 4, row.Top + 1, bgEnd - 6, row.Bottom - 1},
                          epColorBk,
                          item.EnableColorBk,
                          {}});
    }
    // The minus button goes in the background column, but the plus button has to wait until x has
    // moved to the font column. Kinds without the pair keep epNone in both.
    int minus = epNone, plus = epNone;
    switch (kind) {
    case elmGutterLine:
        minus = epGutterLineMinus;
        plus = epGutterLinePlus;
        break;
    case elmMarginLine:
        minus = epMarginLineMinus;
        plus = epMarginLinePlus;
        break;
    case elmCursorLine:
        minus = epCursorLineMinus;
        plus = epCursorLinePlus;
        break;
    case elmGutterFold:
        minus = epFoldMinus;
        plus = epFoldPlus;
        break;
    default:
        break;
    }
    if (minus != epNone) {
        pieces.push_back({ElementPieceKind::MinusButton, square(x), minus, false, {}});
        // Fills the space between the two buttons. With a box of 14, a column of 80 and x at 0,
        // minus spans 0 to 14, the sample 20 to 76 and plus 80 to 94.
        const TRect middle{x + s + 6, row.Top + 1, bgEnd - 4, row.Bottom - 1};
        pieces.push_back(
            {kind == elmGutterFold ? ElementPieceKind::FoldPreviews : ElementPieceKind::LineSample,
             middle,
             epNone,
             false,
             {}});
    }
    x = bgEnd;

    // Font column.
    FontColumn font(pieces, m, textWidth, x);
    // Kinds with a plus button must stay out of this switch, since that button takes the same left
    // edge.
    switch (kind) {
    case elmSyntax:
    case elmColorStyleCheckbox:
        font.Add(ElementPieceKind::CheckBox, epBold, item.FontBold, u"b", 0);
        font.Add(ElementPieceKind::CheckBox, epItalic, item.FontItalic, u"i", 8);
        font.Add(ElementPieceKind::CheckBox, epUnderline, item.FontUnderline, u"u", 8);
        if (kind == elmColorStyleCheckbox)
            font.Add(ElementPieceKind::CheckBox, epHighlightBraces, item.ColorBraces, labels.highlightBraces,
                     10);
        break;
    case elmGutter:
        font.Add(ElementPieceKind::CheckBox, epGradient, item.ColorGradient, labels.gradient, 0);
        break;
    case elmColorXX:
        // The switch of this kind is read from ColorGradient, the same field that holds the
        // gradient flag for elmGutter.
        font.Add(ElementPieceKind::CheckBox, epSearchEnabled, item.ColorGradient, labels.enable, 0);
        break;
    case elmColorSelection:
        font.Add(ElementPieceKind::CheckBox, epTransparent, item.ColorTransparent, labels.transparent, 0);
        font.Add(ElementPieceKind::CheckBox, epWindowEdge, item.WindowEdge, labels.windowEdge, 8);
        font.Add(ElementPieceKind::CheckBox, epCtrlChars, item.CtrlChars, labels.ctrlChars, 8);
        break;
    case elmBraceHighlight: {
        // The brace mark is held in the font flags, with FontItalic standing for the frame. None
        // has no field of its own and is on when all three flags are off.
        const bool none = !item.FontBold && !item.FontUnderline && !item.FontItalic;
        font.Add(ElementPieceKind::Choice, epBraceBold, item.FontBold, labels.bold, 0);
        font.Add(ElementPieceKind::Choice, epBraceUnderline, item.FontUnderline, labels.underline, 8);
        font.Add(ElementPieceKind::Choice, epBraceFrame, item.FontItalic, labels.frame, 8);
        font.Add(ElementPieceKind::Choice, epBraceNone, none, labels.none, 8);
        break;
    }
    default:
        break;
    }
    if (plus != epNone) {
        pieces.push_back({ElementPieceKind::PlusButton, square(x), plus, false, {}});
        if (kind == elmGutterFold) {
            // A NodeStyle of 3 with a foldIconMax of 13 reads "( 3 / 13 )".
            const std::u16string text =
                JoinedText({u"( ", WDecimal(item.NodeStyle), u" / ", WDecimal(m.foldIconMax), u" )"});
            const int left = x + s + 6;
            pieces.push_back({ElementPieceKind::FoldText,
                              {left, row.Top, left + textWidth(text), row.Bottom},
                              epNone,
                              false,
                              text});
        }
    }
    return pieces;
}

// Lays out each row through ElementRowLayout itself, so the measured width follows any change to
// the boxes, gaps or labels there.
int ElementFontColumnWidth(const std::vector<TListItemEx>& items, const ElementRowMetrics& metrics,
                           const ElementLabels& labels, const TextWidth& textWidth)
{
    // With no room in the columns before it the font column starts at the row's left, and
    // the rightmost part of a row is where its font column ends.
    ElementRowMetrics m = metrics;
    m.row = {0, m.row.Top, 0, m.row.Bottom};
    m.columns = {};
    m.marker = 0;
    // Pieces of the earlier columns count too, though they collapse towards 0: the caption still
    // ends at 4. The result is therefore 0 only for an empty list.
    int widest = 0;
    for (const TListItemEx& item : items)
        for (const ElementPiece& p : ElementRowLayout(item, m, labels, textWidth))
            widest = std::max(widest, p.rect.Right);
    // The last label does not touch the empty column after it.
    return widest > 0 ? widest + 4 : 0;
}

// The point must be in the same coordinates as the row the pieces were laid out for. Where coded
// pieces overlap, the earlier one in the list wins, so the order in which ElementRowLayout appends
// them matters.
int ElementPartAt(const std::vector<ElementPiece>& pieces, int x, int y)
{
    for (const ElementPiece& p : pieces)
        if (p.code != epNone && p.rect.Contains(x, y))
            return p.code;
    return epNone;
}

} // namespace zelvo
