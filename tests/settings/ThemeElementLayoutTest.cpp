// The parts of an element row: every code lies inside the part drawn for it and nowhere else.
#include "settings/ThemeElementLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace zelvo;

// Text is measured at a flat 7 pixels per UTF-16 unit, so expected widths can be worked out
// without a font: "Caption" comes to 49.
int Width(std::u16string_view text)
{
    return static_cast<int>(text.size()) * 7;
}

// Sets just the name, caption and kind. The other fields keep the defaults of TListItemEx, so a
// test that relies on one of them, such as NodeStyle, sets it itself.
TListItemEx ItemOf(TElementType kind, std::u16string name = u"X")
{
    TListItemEx item;
    item.Name = std::move(name);
    item.Caption = u"Caption";
    item.ElementType = kind;
    return item;
}

// The row starts at y 40 rather than 0, so a layout that ignored the row's top would show up. A
// marker width of 0 describes a list without a highlighter.
ElementRowMetrics Metrics(int dpi, bool marker)
{
    ElementRowMetrics m;
    // Multiplying before dividing keeps the height exact: 20 pixels at 96 dpi, 40 at 192 dpi,
    // where the row runs from 40 to 80.
    m.row = {0, 40, 900, 40 + 20 * dpi / 96};
    m.columns = ElementColumnWidths(800, 900, dpi);
    m.box = ElementBoxSize(dpi);
    m.marker = marker ? m.box : 0;
    return m;
}

// The codes each kind offers.
TEST(ElementRowLayout, EachKindOffersItsParts)
{
    // Codes stand in the order in which the layout returns its pieces. 12 leads every list because
    // it is the marker's part, the one that goes away when the marker width is 0.
    const struct {
        TElementType kind;
        std::vector<int> codes;
    } cases[] = {
        {elmBackground, {12, 2}},
        {elmSyntax, {12, 1, 3, 2, 4, 5, 6}},
        {elmColor, {12, 1, 2}},
        {elmColorX, {12, 1, 3, 2}},
        {elmGutter, {12, 1, 2, 7}},
        {elmGutterLine, {12, 1, 9, 8}},
        {elmGutterFold, {12, 17, 18}},
        {elmMarginLine, {12, 1, 11, 10}},
        {elmFrontColor, {12, 1}},
        {elmColorXX, {12, 1, 2, 16}},
        {elmColorSelection, {12, 1, 2, 13, 14, 15}},
        {elmBraceHighlight, {12, 1, 3, 2, 19, 20, 21, 22}},
        {elmColorStyleCheckbox, {12, 1, 3, 2, 4, 5, 6, 25}},
        {elmCursorLine, {12, 1, 24, 23}},
    };
    for (const auto& c : cases) {
        // Pieces coded epNone are no target for the hit test, so they are left out. Comparing
        // whole vectors also catches a code that comes twice or out of order.
        std::vector<int> codes;
        for (const ElementPiece& p : ElementRowLayout(ItemOf(c.kind), Metrics(96, true), {}, Width))
            if (p.code != epNone)
                codes.push_back(p.code);
        EXPECT_EQ(codes, c.codes) << "kind " << int(c.kind);
        std::vector<int> without;
        for (const ElementPiece& p : ElementRowLayout(ItemOf(c.kind), Metrics(96, false), {}, Width))
            if (p.code != epNone)
                without.push_back(p.code);
        EXPECT_EQ(without, std::vector<int>(c.codes.begin() + 1, c.codes.end()))
            << "no marker without a highlighter";
    }
}

// A sweep over every pixel of a row of every kind at two resolutions: each code is found
// exactly over its own part, the parts do not overlap and stay inside the row and their column.
TEST(ElementRowLayout, TheHitTestAnswersEachPartWhereItIsDrawnAndNowhereElse)
{
    // The kinds are walked as integers, so a kind numbered after elmCursorLine is not swept until
    // this bound moves.
    for (int dpi : {96, 192})
        for (int k = elmBackground; k <= elmCursorLine; ++k) {
            const ElementRowMetrics m = Metrics(dpi, true);
            const std::vector<ElementPiece> pieces =
                ElementRowLayout(ItemOf(static_cast<TElementType>(k)), m, {}, Width);
            // Keyed by code, so a code used for two different rectangles keeps the last one, and
            // the sweep then fails over the first.
            std::map<int, TRect> parts;
            for (const ElementPiece& p : pieces)
                if (p.code != epNone) {
                    // An empty rectangle covers no pixel and would slip through the sweep below,
                    // so it is caught here.
                    EXPECT_FALSE(p.rect.IsEmpty()) << p.code;
                    EXPECT_GE(p.rect.Left, m.row.Left);
                    EXPECT_GE(p.rect.Top, m.row.Top);
                    EXPECT_LE(p.rect.Bottom, m.row.Bottom);
                    parts[p.code] = p.rect;
                }
            // The sweep begins one pixel outside the row and takes in the Right and Bottom
            // coordinates too, y 39 to 60 at 96 dpi, so a hit just past an edge is noticed.
            for (int y = m.row.Top - 1; y <= m.row.Bottom; ++y)
                for (int x = m.row.Left - 1; x <= m.row.Right; ++x) {
                    // The expected answer is worked out from the rectangles alone, independently
                    // of ElementPartAt.
                    int expected = epNone;
                    for (const auto& [code, rect] : parts)
                        if (rect.Contains(x, y)) {
                            ASSERT_EQ(expected, epNone)
                                << "parts " << expected << " and " << code << " overlap";
                            expected = code;
                        }
                    // ASSERT ends the test at the first wrong pixel; EXPECT would report
                    // thousands.
                    ASSERT_EQ(ElementPartAt(pieces, x, y), expected)
                        << dpi << " dpi, kind " << k << " at " << x << "," << y;
                }
            // Boxes and buttons are S-squares.
            for (const ElementPiece& p : pieces)
                if (p.kind == ElementPieceKind::CheckBox || p.kind == ElementPieceKind::Choice ||
                    p.kind == ElementPieceKind::MinusButton || p.kind == ElementPieceKind::PlusButton) {
                    EXPECT_EQ(p.rect.Width(), m.box);
                    EXPECT_EQ(p.rect.Height(), m.box);
                }
        }
}

TEST(ElementRowLayout, PartsSitInTheirColumns)
{
    // At 96 dpi the columns start at 0, 200, 260 and 340: each start is the sum of the widths
    // before it.
    const ElementRowMetrics m = Metrics(96, true);
    const int colour = m.columns.element, background = colour + m.columns.colour,
              font = background + m.columns.background;
    TListItemEx item = ItemOf(elmGutterFold);
    item.NodeStyle = 0;
    const std::vector<ElementPiece> pieces = ElementRowLayout(item, m, {}, Width);
    // The middle of the row, y 50, meets the boxes wherever their vertical centring puts their
    // edges.
    const int y = (m.row.Top + m.row.Bottom) / 2;
    EXPECT_EQ(ElementPartAt(pieces, 2, y), epIndividual);
    EXPECT_EQ(ElementPartAt(pieces, m.marker + 4, y), epNone) << "the caption";
    EXPECT_EQ(ElementPartAt(pieces, background + 1, y), epFoldMinus);
    EXPECT_EQ(ElementPartAt(pieces, font + 1, y), epFoldPlus);
    // Records that a FoldText piece was seen. Without it a layout that had dropped the text would
    // pass, as the checks in the loop would not run.
    bool text = false;
    for (const ElementPiece& p : pieces)
        if (p.kind == ElementPieceKind::FoldText) {
            EXPECT_EQ(p.text, u"( 0 / 13 )");
            // The plus button takes the first m.box pixels of the font column, so the text has to
            // start to the right of it.
            EXPECT_GE(p.rect.Left, font + m.box);
            text = true;
        }
    EXPECT_TRUE(text);
    const std::vector<ElementPiece> syntax = ElementRowLayout(ItemOf(elmSyntax), m, {}, Width);
    // The colour part keeps a gap at the column's left: x 201 misses it and x 202 hits it.
    EXPECT_EQ(ElementPartAt(syntax, colour + 2, y), epColor);
    EXPECT_EQ(ElementPartAt(syntax, colour + 1, y), epNone);
    EXPECT_EQ(ElementPartAt(syntax, background, y), epEnableColorBk);
    // With a box of 14 this is x 278, past the check box that starts at 260.
    EXPECT_EQ(ElementPartAt(syntax, background + m.box + 4, y), epColorBk);
    EXPECT_EQ(ElementPartAt(syntax, font, y), epBold);
    // The columns at 96 dpi: a quarter of the dialog, 60, 80 and the rest less the two empty ones.
    EXPECT_EQ(m.columns.element, 200);
    EXPECT_EQ(m.columns.colour, 60);
    EXPECT_EQ(m.columns.background, 80);
    EXPECT_EQ(m.columns.font, 900 - 200 - 60 - 80 - 44 - 36);
    // A quarter of 800 plus the other columns is already more than 300, so nothing is left for the
    // font column and its minimum applies, doubled at 192 dpi.
    EXPECT_EQ(ElementColumnWidths(800, 300, 192).font, 200) << "at least 100 at 96 dpi";
    // A caption wider than the quarter widens its column, so that it shows whole.
    EXPECT_EQ(ElementColumnWidths(685, 900, 96, 190).element, 194);
    EXPECT_EQ(ElementColumnWidths(685, 900, 96, 100).element, 171);
    // 14 pixels at 96 dpi scale to 14 * 144 / 96 = 21.
    EXPECT_EQ(ElementBoxSize(144), 21);
}

// The font column is as wide as its widest row needs, however narrow the list, and the row as
// wide as its columns: the selection's last label ran past the list's edge at the opening size.
TEST(ElementRowLayout, TheFontColumnHoldsItsWidestRow)
{
    // The same labels go into the expected sums, the column width and the layout, so changing a
    // label's text does not break the test.
    ElementLabels labels;
    const ElementRowMetrics m = Metrics(96, true);
    // Selection: three boxes of 14, each with 3 before its label, 8 between them, and 4 after.
    const int selection = 3 * (14 + 3) + 2 * 8 + Width(labels.transparent) + Width(labels.windowEdge) +
                          Width(labels.ctrlChars) + 4;
    const int braces = 4 * (14 + 3) + 3 * 8 + Width(labels.bold) + Width(labels.underline) +
                       Width(labels.frame) + Width(labels.none) + 4;
    const struct {
        std::vector<TElementType> kinds;
        int width;
    } cases[] = {
        {{elmColorSelection}, selection},
        {{elmBraceHighlight}, braces},
        {{elmSyntax, elmBraceHighlight, elmColorSelection, elmColor}, std::max(selection, braces)},
        {{}, 0},
    };
    for (const auto& c : cases) {
        std::vector<TListItemEx> items;
        for (const TElementType kind : c.kinds)
            items.push_back(ItemOf(kind));
        const int need = ElementFontColumnWidth(items, m, labels, Width);
        EXPECT_EQ(need, c.width) << c.kinds.size();
        // Both lists are too narrow for the columns, 0 being the extreme. The font column must
        // still hold what the rows need, and at least 100.
        for (const int list : {0, 600}) {
            ElementRowMetrics row = m;
            row.columns = ElementColumnWidths(685, list, 96, 0, need);
            EXPECT_GE(row.columns.font, std::max(100, need));
            const int width = ElementRowWidth(row.columns, 96);
            EXPECT_EQ(width, row.columns.element + 60 + 80 + row.columns.font + 44 + 36);
            // The row is made as wide as its columns, 44 and 36 being the two empty ones at its
            // right end, which no piece may enter.
            row.row = {0, 40, width, 60};
            for (const TListItemEx& item : items)
                for (const ElementPiece& p : ElementRowLayout(item, row, labels, Width))
                    EXPECT_LE(p.rect.Right, width - 44 - 36) << std::string(p.text.begin(), p.text.end());
        }
    }
}

} // namespace
