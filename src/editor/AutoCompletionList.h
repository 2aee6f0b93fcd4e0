#pragma once
// The completion window's list: its items (a text with an optional object), the selected and
// the first shown item, its size for the items it holds, and the drawing of one item (an
// image, the name bold, the parameters plain, a type in the key colour). The editor fills and
// filters it; the platform's window paints it through Paint and hands its keys to the editor.
#include "platform/SurfaceTypes.h"

#include <string>
#include <string_view>
#include <vector>

class TObject;
class TCustomImageList;

namespace zelvo {
class Surface;
}

// The test that filtering applies to every item: with fuzzy matching each character of
// Filter in order somewhere in Item, else Item begins with Filter; letter case aside. Made
// once per filtering, it serves every item.
class TCompletionFilter {
public:
    TCompletionFilter(const std::u16string& Filter, bool Fuzzy);
    bool Matches(std::u16string_view Item) const;
    bool Empty() const { return up_.empty(); }

private:
    std::u16string up_, low_;
    bool fuzzy_;
};

// Each character of AFilter found in AItem, letter case aside, after the one before it.
bool IsFuzzyMatch(const std::u16string& AFilter, std::u16string_view AItem);

class TAutoCompletionListBox {
public:
    struct Item {
        std::u16string text;
        TObject* object = nullptr; // a TQXBitmap, or none for a word of the document
        int source = -1;           // its position in the list the items are taken from, if any
    };

    TColor FColorBk = clWhite;
    TColor FColorKey1 = 0xFF0000;
    TColor FColorSel = clHighlightText;
    TColor FColorSelBk = clHighlight;
    TColor FColorText = clBlack;
    bool FHighlightMethods = true;
    bool Html = false; // every item is drawn bold
    bool FShowImages = false;
    int FIdentifierWidth = 0;
    TCustomImageList* ImageList = nullptr; // the host's; not owned
    zelvo::FontSpec Font;
    int ItemHeight = 18;
    // The selected item (-1: none) and the first one shown.
    int ItemIndex = -1;
    int TopIndex = 0;

    TAutoCompletionListBox();
    void Clear();
    void Add(std::u16string Text, TObject* Object, int Source = -1)
    {
        items_.push_back({std::move(Text), Object, Source});
    }
    // The list the items are taken from was filled anew: the widths measured for its positions
    // no longer hold.
    void ForgetMeasuredWidths() { sourceWidths_.clear(); }
    void Reserve(std::size_t n) { items_.reserve(n); }
    int Count() const { return static_cast<int>(items_.size()); }
    const Item& At(int Index) const { return items_[static_cast<std::size_t>(Index)]; }
    const std::vector<Item>& Items() const { return items_; }

    // Measures the items on Canvas with the list's font: sets ItemHeight and answers the
    // client size that shows them (at most 14 rows), a scroll bar of ScrollBarWidth included.
    // An item taken from a position of the source list is measured once per font and
    // resolution, so that narrowing a long list while the user types measures nothing again.
    TSize AutoAdaptSize(zelvo::Surface& Canvas, int ScrollBarWidth);
    // Rows of ClientHeight pixels show; the list needs a scroll bar when it has more items.
    int VisibleRows(int ClientHeight) const;
    // Selects Index (clamped; -1 with no items) and scrolls it into the Rows shown.
    void Select(int Index, int Rows);
    void SetTopIndex(int Index, int Rows);
    // The selection moved by the list's own keys (up, down, the page keys, home, end); False
    // for any other key.
    bool NavigationKey(std::uint16_t Key, int Rows);
    // The item under y of the client area, -1 below the last.
    int ItemAtY(int y) const;

    // Paints the items shown in Client (its width without the scroll bar) from TopIndex.
    void Paint(zelvo::Surface& Canvas, const TRect& Client, TColor Highlight, TColor HighlightText);
    // One item in Rect: selected ones in the highlight colours.
    void DrawItem(zelvo::Surface& Canvas, int Index, const TRect& Rect, bool Selected, TColor Highlight,
                  TColor HighlightText);
    // The image of a language-server item's kind.
    static int KindImageIndex(int Kind);

private:
    std::vector<Item> items_;
    std::vector<int> sourceWidths_; // per source position; -1 not measured yet
    zelvo::FontSpec measuredFont_;
    int measuredDpi_ = 0;
};
