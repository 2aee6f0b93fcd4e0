#pragma once
// The rows of the theme manager's element list: one record per listed element of the chosen
// theme section and highlighter, its attributes resolved as the editors read them.
#include "platform/SurfaceTypes.h"
#include "settings/ThemeCatalogue.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TCustomIniFile;

namespace zelvo {

// One row. For BraceHighlight the three font flags hold its bold text, framed and underlined
// marks; for Search ColorGradient holds whether its colours are in use.
struct TListItemEx {
    std::u16string Name;
    std::u16string Caption;
    TColor Color = 0;
    TColor ColorBk = clNone;
    TColor ColorBkT = clNone;
    bool ColorBraces = false;
    bool ColorGradient = false;
    bool ColorTransparent = false;
    bool WindowEdge = false;
    bool CtrlChars = false;
    TElementType ElementType = elmSyntax;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    int LineStyle = 0;          // 0 none, 1 dotted, 2 solid
    int NodeStyle = 0;          // the fold-mark icon style
    bool Individual = false;    // the highlighter has its own keys for this element
    bool EnableColorBk = false; // the background is in use and may be edited
};

using CaptionLookup = std::function<std::u16string(std::u16string_view key, std::u16string_view def)>;

// The rows of the catalogue's elements for a highlighter (empty for all languages) in a theme
// section, captions read through lookup ([Options Elements] key, default).
std::vector<TListItemEx> ElementItems(TCustomIniFile& ini, const std::vector<ThemeElement>& elements,
                                      std::u16string_view section, std::u16string_view highlighter,
                                      const CaptionLookup& lookup);

// Reads an item's attributes from the section again, as the catalogue resolves them.
void LoadElementItem(TCustomIniFile& ini, std::u16string_view section, std::u16string_view highlighter,
                     const ThemeElement& element, TListItemEx& item);

// Writes the keys of an item that its row edits into section, each named prefix + element
// name + attribute; the brace highlight's marks are always the theme's own.
void StoreElementItem(TCustomIniFile& ini, std::u16string_view section, std::u16string_view prefix,
                      const TListItemEx& item);

// Deletes the highlighter's keys of the element from section and reads the item again, so that
// it shows what the editors then use.
void ResetElementItem(TCustomIniFile& ini, std::u16string_view section, std::u16string_view highlighter,
                      const ThemeElement& element, TListItemEx& item);

// The RRGGBB digits of the colour a cell shows: a system colour resolved, none as the window.
std::u16string ColorSeedText(TColor color);

} // namespace zelvo
