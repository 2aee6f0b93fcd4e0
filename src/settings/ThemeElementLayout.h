#pragma once
// Where each part of a row of the theme manager's element list lies. The drawing and the hit
// test both take their rectangles from here, so a click lands on what is drawn.
#include "platform/SurfaceTypes.h"
#include "settings/ThemeElementList.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// The codes of the parts a click or the mouse can be over (0: none).
enum ElementPartCode : int {
    epNone = 0,
    epColor = 1,
    epColorBk = 2,
    epEnableColorBk = 3,
    epBold = 4,
    epItalic = 5,
    epUnderline = 6,
    epGradient = 7,
    epGutterLinePlus = 8,
    epGutterLineMinus = 9,
    epMarginLinePlus = 10,
    epMarginLineMinus = 11,
    epIndividual = 12,
    epTransparent = 13,
    epWindowEdge = 14,
    epCtrlChars = 15,
    epSearchEnabled = 16,
    epFoldMinus = 17,
    epFoldPlus = 18,
    epBraceBold = 19,
    epBraceUnderline = 20,
    epBraceFrame = 21,
    epBraceNone = 22,
    epCursorLinePlus = 23,
    epCursorLineMinus = 24,
    epHighlightBraces = 25,
};

enum class ElementPieceKind : std::uint8_t {
    Marker,         // the individual marker
    Caption,        // the element's caption
    ColorCell,      // a cell filled with the colour
    BackgroundCell, // a cell filled with the background
    CheckBox,       // a square box, checked when on
    Choice,         // a round button, a dot when on
    Label,          // the text after a box or button
    MinusButton,
    PlusButton,
    LineSample,   // a line across the middle in the row's style
    FoldPreviews, // the fold-mark icons, collapsed and expanded
    FoldText,     // "( n / max )"
};

struct ElementPiece {
    ElementPieceKind kind = ElementPieceKind::Label;
    TRect rect;
    int code = epNone; // what the mouse over rect means; 0 for what only shows
    bool on = false;   // a box checked, a button chosen
    std::u16string text;
};

// The column widths of the list.
struct ElementColumns {
    int element = 0;
    int colour = 0;
    int background = 0;
    int font = 0;
};

// The element column is a quarter of the dialog's width, or as wide as its widest caption
// (captionWidth: the caption with what stands before it) needs; the colour and background
// columns and the two empty ones after the font column have fixed widths at 96 dpi, scaled;
// the font column takes the rest, with a least width, and at least what its widest row needs
// (fontWidth), so that a narrow list scrolls across to the last label rather than cut it.
ElementColumns ElementColumnWidths(int dialogWidth, int listWidth, int dpi, int captionWidth = 0,
                                   int fontWidth = 0);
// The width of a whole row with these columns, the two empty ones included.
int ElementRowWidth(const ElementColumns& columns, int dpi);
// The size of every box and button.
int ElementBoxSize(int dpi);

struct ElementRowMetrics {
    TRect row; // the row in the list's viewport
    ElementColumns columns;
    int box = 14;         // S
    int marker = 0;       // the individual marker's size; 0 when no highlighter is chosen
    int foldIconMax = 13; // the highest fold-mark style
};

// The texts of the boxes and buttons, from the language file.
struct ElementLabels {
    std::u16string highlightBraces = u"Highlight braces";
    std::u16string gradient = u"Gradient";
    std::u16string enable = u"Enable";
    std::u16string transparent = u"Transparent";
    std::u16string windowEdge = u"Window edge";
    std::u16string ctrlChars = u"Control characters";
    std::u16string bold = u"Bold";
    std::u16string underline = u"Underline";
    std::u16string frame = u"Frame";
    std::u16string none = u"None";
};

using TextWidth = std::function<int(std::u16string_view)>;

// The parts of one row, left to right.
std::vector<ElementPiece> ElementRowLayout(const TListItemEx& item, const ElementRowMetrics& metrics,
                                           const ElementLabels& labels, const TextWidth& textWidth);
// How far the font column of the widest of these rows reaches: its boxes, buttons and labels.
int ElementFontColumnWidth(const std::vector<TListItemEx>& items, const ElementRowMetrics& metrics,
                           const ElementLabels& labels, const TextWidth& textWidth);
// The first part with a code that holds the point, 0 when none does.
int ElementPartAt(const std::vector<ElementPiece>& pieces, int x, int y);

} // namespace zelvo
