// The theme manager's element rows filled from the catalogue.
#include "settings/ThemeElementList.h"

#include "textbuf/MemIni.h"
#include "settings/ThemeSettings.h"

#include <algorithm>
#include <initializer_list>

namespace zelvo {

namespace {

bool OneOf(std::u16string_view name, std::initializer_list<std::u16string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Rows whose background is always offered, whatever it holds.
bool BackgroundAlwaysInUse(std::u16string_view name)
{
    return OneOf(name,
                 {u"Default", u"Selection", u"LineHighlight", u"FoldHighlighting", u"SyncEdit", u"Gutter",
                  u"Bookmark", u"LineChanged", u"DocMapBackground", u"DocMapPageArea", u"DiagnosticErrors",
                  u"DiagnosticWarnings", u"DiagnosticInformation", u"DiagnosticHints", u"HexViewGutter",
                  u"HexGutterCurrentLine", u"HexViewHexadecimals", u"HexViewANSI"});
}

bool IsLineRow(TElementType kind)
{
    return kind == elmGutterLine || kind == elmMarginLine || kind == elmCursorLine || kind == elmGutterFold;
}

// Whether the highlighter keeps keys of its own for the element: its background key, or for
// rows without an editable background its colour key. The hex view has none of its own, but
// its ANSI row was always tested by its colour.
bool HasOwnKeys(TCustomIniFile& ini, std::u16string_view section, std::u16string_view highlighter,
                const TListItemEx& item)
{
    if (OneOf(item.Name, {u"HexViewGutter", u"HexGutterCurrentLine", u"HexViewHexadecimals"}))
        return false;
    const bool byColour = OneOf(
        item.Name, {u"FoldHighlighting", u"GutterLine", u"CursorLine", u"RightMarginLine", u"HexViewANSI"});
    return ini.ValueExists(section,
                           JoinedText({highlighter, u"_", item.Name, byColour ? u"Color" : u"ColorBk"}));
}

// Which field each attribute goes into. The brace highlight's marks share the font flags and
// the Search switch the gradient flag, as their boxes stand where those would.
template <typename T> struct FieldOf {
    std::u16string_view attribute;
    T TListItemEx::*field;
};
constexpr FieldOf<TColor> kColourFields[] = {{u"Color", &TListItemEx::Color},
                                             {u"ColorBk", &TListItemEx::ColorBk},
                                             {u"ColorBkT", &TListItemEx::ColorBkT}};
constexpr FieldOf<bool> kFlagFields[] = {{u"ColorBraces", &TListItemEx::ColorBraces},
                                         {u"ColorGradient", &TListItemEx::ColorGradient},
                                         {u"ColorEnabled", &TListItemEx::ColorGradient},
                                         {u"ColorTransparent", &TListItemEx::ColorTransparent},
                                         {u"WindowEdge", &TListItemEx::WindowEdge},
                                         {u"CtrlChars", &TListItemEx::CtrlChars},
                                         {u"Bold", &TListItemEx::FontBold},
                                         {u"BoldText", &TListItemEx::FontBold},
                                         {u"Italic", &TListItemEx::FontItalic},
                                         {u"Framed", &TListItemEx::FontItalic},
                                         {u"Underline", &TListItemEx::FontUnderline},
                                         {u"Underlined", &TListItemEx::FontUnderline}};
constexpr FieldOf<int> kIntegerFields[] = {{u"Type", &TListItemEx::LineStyle},
                                           {u"NodeType", &TListItemEx::NodeStyle}};

} // namespace

void LoadElementItem(TCustomIniFile& ini, std::u16string_view section, std::u16string_view highlighter,
                     const ThemeElement& element, TListItemEx& item)
{
    item.Name = element.name;
    item.ElementType = element.kind;
    for (const ThemeAttribute& a : element.attributes) {
        const std::int32_t v = ResolveThemeValue(ini, section, highlighter, element, a.name);
        for (const auto& [name, field] : kColourFields)
            if (a.name == name)
                item.*field = static_cast<TColor>(v);
        for (const auto& [name, field] : kFlagFields)
            if (a.name == name)
                item.*field = v != 0;
        for (const auto& [name, field] : kIntegerFields)
            if (a.name == name)
                item.*field = v;
    }
    if (IsLineRow(element.kind))
        item.EnableColorBk = false;
    else
        item.EnableColorBk = BackgroundAlwaysInUse(element.name) || item.ColorBk != clNone;
    item.Individual = !highlighter.empty() && HasOwnKeys(ini, section, highlighter, item);
}

std::vector<TListItemEx> ElementItems(TCustomIniFile& ini, std::u16string_view settingsFolder,
                                      std::u16string_view section, std::u16string_view highlighter,
                                      const CaptionLookup& lookup)
{
    std::vector<TListItemEx> items;
    for (const ThemeElement& element : ThemeCatalogue(settingsFolder, highlighter)) {
        TListItemEx item;
        item.Caption = ElementCaption(element, lookup);
        LoadElementItem(ini, section, highlighter, element, item);
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace zelvo
