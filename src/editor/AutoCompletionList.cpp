// The completion window's list: items, selection, size and the drawing of one item.
#include "editor/AutoCompletionList.h"

#include "editor/EditorMessages.h"
#include "platform/ImageList.h"
#include "platform/Surface.h"
#include "syntax/QXBitmap.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>

// --- filtering ---------------------------------------------------------------------------------

TCompletionFilter::TCompletionFilter(const std::u16string& Filter, bool Fuzzy) : fuzzy_(Fuzzy)
{
    // Both spellings are made here once; Matches reads them with one index, so they must be
    // equally long.
    const zelvo::SearchPattern pattern = zelvo::SearchPattern::NoCase(Filter);
    up_ = pattern.up;
    low_ = pattern.low;
}

bool TCompletionFilter::Matches(std::u16string_view Item) const
{
    // An empty filter has n = 0 and matches every item in either mode.
    const std::size_t n = up_.size();
    if (!fuzzy_) {
        if (Item.size() < n)
            return false;
        for (std::size_t k = 0; k < n; ++k)
            if (Item[k] != up_[k] && Item[k] != low_[k])
                return false;
        return true;
    }
    // Takes the earliest fit for each character and never goes back: "gx" finds G at 0 and x at 5
    // in "GetText", while "xg" fails because no g follows the x.
    std::size_t at = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const char16_t u = up_[k], l = low_[k];
        while (at < Item.size() && Item[at] != u && Item[at] != l)
            ++at;
        if (at == Item.size())
            return false;
        ++at;
    }
    return true;
}

bool IsFuzzyMatch(const std::u16string& AFilter, std::u16string_view AItem)
{
    return TCompletionFilter(AFilter, true).Matches(AItem);
}

// --- the list ------------------------------------------------------------------------------------

TAutoCompletionListBox::TAutoCompletionListBox()
{
    Font.family = u"Tahoma";
    Font.pointSize = 10;
}

void TAutoCompletionListBox::Clear()
{
    items_.clear();
    ItemIndex = -1;
    TopIndex = 0;
}

TSize TAutoCompletionListBox::AutoAdaptSize(zelvo::Surface& Canvas, int ScrollBarWidth)
{
    FIdentifierWidth = 0;
    Canvas.SetFont(Font);
    // Cached widths hold for one font and one resolution only, so a change of either drops them
    // all before anything is measured.
    if (!(Font == measuredFont_) || Canvas.Dpi() != measuredDpi_) {
        sourceWidths_.clear();
        measuredFont_ = Font;
        measuredDpi_ = Canvas.Dpi();
    }
    int widest = 0;
    for (const Item& item : items_) {
        // An item without a source position has no slot in the cache and is measured on every
        // call.
        if (item.source < 0) {
            widest = std::max(widest, Canvas.TextWidth(item.text));
            continue;
        }
        const auto at = static_cast<std::size_t>(item.source);
        // New slots start at -1, the mark for not measured, since 0 is a valid width.
        if (at >= sourceWidths_.size())
            sourceWidths_.resize(at + 1, -1);
        if (sourceWidths_[at] < 0)
            sourceWidths_[at] = Canvas.TextWidth(item.text);
        widest = std::max(widest, sourceWidths_[at]);
    }
    if (FShowImages)
        widest += 20;
    const int textHeight = Canvas.TextHeight(u"Tg_");
    // Rows are at least 18 pixels high: a text height of 14 gives 18, one of 20 gives 24.
    ItemHeight = textHeight <= 14 ? 18 : textHeight + 4;
    // Three items of 18 pixels need 56 with the margin of 2; from 14 items on the height stays at
    // 252.
    const int height = std::min(Count() * ItemHeight + 2, 14 * ItemHeight);
    return {ScrollBarWidth + widest + 100, height};
}

int TAutoCompletionListBox::VisibleRows(int ClientHeight) const
{
    // Both limits matter: the inner one prevents a division by zero, the outer one keeps the
    // paging and scrolling sums at one row or more.
    return std::max(1, ClientHeight / std::max(1, ItemHeight));
}

void TAutoCompletionListBox::SetTopIndex(int Index, int Rows)
{
    // The last page stays full: 20 items in 8 rows allow a top of at most 12, and a list that fits
    // is held at 0.
    TopIndex = std::clamp(Index, 0, std::max(0, Count() - std::max(1, Rows)));
}

void TAutoCompletionListBox::Select(int Index, int Rows)
{
    if (items_.empty()) {
        ItemIndex = -1;
        TopIndex = 0;
        return;
    }
    ItemIndex = std::clamp(Index, 0, Count() - 1);
    Rows = std::max(1, Rows);
    // Scrolls only as far as needed: with the top at 0 and 8 rows, selecting item 10 moves the top
    // to 3, which makes it the last row shown.
    if (ItemIndex < TopIndex)
        SetTopIndex(ItemIndex, Rows);
    else if (ItemIndex >= TopIndex + Rows)
        SetTopIndex(ItemIndex - Rows + 1, Rows);
}

bool TAutoCompletionListBox::NavigationKey(std::uint16_t Key, int Rows)
{
    // An empty list still claims its navigation keys, though there is nothing to move.
    if (items_.empty())
        return Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_HOME ||
               Key == VK_END;
    const int from = std::max(ItemIndex, 0);
    switch (Key) {
    case VK_UP:
        // With nothing selected, Up and Down both pick the first item. Steps past either end are
        // clamped by Select, so the selection does not wrap round.
        Select(ItemIndex < 0 ? 0 : from - 1, Rows);
        return true;
    case VK_DOWN:
        Select(ItemIndex < 0 ? 0 : from + 1, Rows);
        return true;
    case VK_PRIOR:
        // A page is one row less than the view, so 8 rows move by 7; the minimum of 1 keeps a
        // one-row list moving.
        Select(from - std::max(1, Rows - 1), Rows);
        return true;
    case VK_NEXT:
        Select(from + std::max(1, Rows - 1), Rows);
        return true;
    case VK_HOME:
        Select(0, Rows);
        return true;
    case VK_END:
        Select(Count() - 1, Rows);
        return true;
    default:
        return false;
    }
}

int TAutoCompletionListBox::ItemAtY(int y) const
{
    if (y < 0)
        return -1;
    // With the top at 5 and rows of 18 pixels, y = 40 falls on item 7.
    const int index = TopIndex + y / std::max(1, ItemHeight);
    return index < Count() ? index : -1;
}

// --- drawing -----------------------------------------------------------------------------------

int TAutoCompletionListBox::KindImageIndex(int Kind)
{
    // Several kinds share an image; a kind without a case of its own, 0 included, gets 16.
    switch (Kind) {
    case 1:
        return 30;
    case 2:
    case 3:
    case 4:
        return 15;
    case 5:
    case 6:
        return 2;
    case 7:
    case 8:
    case 22:
        return 19;
    case 10:
        return 14;
    case 14:
        return 0;
    case 15:
        return 12;
    case 16:
        return 17;
    case 17:
        return 28;
    case 21:
        return 1;
    case 23:
        return 3;
    default:
        return 16;
    }
}

void TAutoCompletionListBox::Paint(zelvo::Surface& Canvas, const TRect& Client, TColor Highlight,
                                   TColor HighlightText)
{
    Canvas.SetBrushColor(FColorBk);
    Canvas.FillRect(Client);
    const int height = std::max(1, ItemHeight);
    // The last row may reach below Client, so the caller has to set the clip, as TAutoForm::Paint
    // does.
    for (int i = TopIndex, y = Client.Top; i < Count() && y < Client.Bottom; ++i, y += height)
        DrawItem(Canvas, i, {Client.Left, y, Client.Right, y + height}, i == ItemIndex, Highlight,
                 HighlightText);
}

namespace {

bool OpensArguments(char16_t c)
{
    return c == u'\t' || c == u' ' || c == u'(' || c == u'[' || c == u'{' || c == 0xA0;
}

bool ClosesArguments(char16_t c)
{
    return c == u'\t' || c == u' ' || c == u')' || c == u':' || c == u';' || c == u']' || c == u'}' ||
           c == 0xA0;
}

} // namespace

// Draws the row's background, then its image, then the text in up to three runs split at the first
// opening and the last closing separator. A selected row uses HighlightText for every run,
// whatever colour the run asks for.
void TAutoCompletionListBox::DrawItem(zelvo::Surface& Canvas, int Index, const TRect& Rect, bool Selected,
                                      TColor Highlight, TColor HighlightText)
{
    const Item& item = At(Index);
    const TColor back = Selected ? Highlight : FColorBk;
    const TColor text = Selected ? HighlightText : FColorText;
    Canvas.SetBrushColor(back);
    Canvas.FillRect(Rect);

    const int imageSize = ImageList ? ImageList->Width() : 2;
    const int imageTop = imageSize < Rect.Height() ? Rect.Top + (Rect.Height() - imageSize) / 2 : Rect.Top;
    int image = -1;
    const TQXBitmap* bitmap = dynamic_cast<const TQXBitmap*>(item.object);
    if (ImageList) {
        // With FShowImages off, an item that has an object still gets the image of its kind; an
        // object that is not a TQXBitmap counts as kind 0. A word without an object gets an image
        // only when FShowImages is on.
        if (bitmap && FShowImages)
            image = bitmap->IsEmmet ? ImageList->Count() - 1 : bitmap->nr;
        else if (item.object)
            image = KindImageIndex(bitmap ? bitmap->Item.kind : 0);
        else if (FShowImages)
            image = ImageList->Count() - 2;
    }
    if (image >= 0 && ImageList)
        ImageList->Draw(Canvas, Rect.Left + 2, imageTop, image, back);
    const bool images = ImageList && (FShowImages || image >= 0);
    int x = Rect.Left + (images ? imageSize + 4 : 5);
    const int y = Rect.Top + 1;

    zelvo::FontSpec plain = Font, bold = Font;
    plain.weight = 400;
    bold.weight = 700;
    // The clear brush lets the row's background show through the text; the solid one is put back
    // at the end for the next fill.
    Canvas.SetBrushStyle(zelvo::BrushStyle::Clear);
    auto run = [&](std::u16string_view s, bool isBold, TColor color) {
        if (s.empty())
            return;
        Canvas.SetFont(isBold ? bold : plain);
        Canvas.SetFontColor(Selected ? HighlightText : color);
        // x moves on by what each call returns, so the order of the runs is their order on the
        // row.
        x += Canvas.TabbedTextOut(x, y, s, 0, Rect.Left);
    };
    const std::u16string_view s = item.text;
    std::size_t first = std::u16string_view::npos, last = std::u16string_view::npos;
    if (!Html) {
        for (std::size_t i = 0; i < s.size() && first == std::u16string_view::npos; ++i)
            if (OpensArguments(s[i]))
                first = i;
        // The index is tested before it is lowered, so the unsigned count still reaches position 0
        // and stops there.
        for (std::size_t i = s.size(); i-- > 0 && last == std::u16string_view::npos;)
            if (ClosesArguments(s[i]))
                last = i;
    }
    // "Foo(a, b): Integer" has first = 3 and last = 10, the space after the colon: "Foo" is bold,
    // "(a, b): " plain and "Integer" in the key colour.
    if (!Html && first != std::u16string_view::npos && first > 0 && last != std::u16string_view::npos &&
        first < last) {
        run(s.substr(0, first), true, text);
        x += 4;
        run(s.substr(first, last - first + 1), false, text);
        run(s.substr(last + 1), false, FColorKey1);
    } else if (!Html && first != std::u16string_view::npos && first > 0) {
        // Reached when no closing separator follows the opening one: in "Count Integer" the single
        // space is both, so "Count" is bold and the rest takes the key colour.
        run(s.substr(0, first), true, text);
        x += 4;
        run(s.substr(first), false, FColorKey1);
    } else {
        // Text that has no opening separator, or starts with one, has no name to set apart and
        // stays whole.
        run(s, true, text);
    }
    Canvas.SetBrushStyle(zelvo::BrushStyle::Solid);
}
