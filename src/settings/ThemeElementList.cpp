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
    // Names are compared exactly, case included. LoadElementItem asks this after the line-row
    // test, so a line kind stays without an editable background whatever its name.
    return OneOf(name,
                 {u"Default", u"Selection", u"LineHighlight", u"FoldHighlighting", u"SyncEdit", u"Gutter",
                  u"Bookmark", u"LineChanged", u"DocMapBackground", u"DocMapPageArea", u"DiagnosticErrors",
                  u"DiagnosticWarnings", u"DiagnosticInformation", u"DiagnosticHints", u"HexViewGutter",
                  u"HexGutterCurrentLine", u"HexViewHexadecimals", u"HexViewANSI"});
}

// These four kinds have no editable background, and StoreElementItem writes no ColorBk key for
// them either. A new line kind has to be added here as well as to the switch there.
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
    // For these three rows the answer is fixed, so no key is looked up for them.
    if (OneOf(item.Name, {u"HexViewGutter", u"HexGutterCurrentLine", u"HexViewHexadecimals"}))
        return false;
    // The one key tested depends on the row: for highlighter "X", Gutter is looked up as
    // "X_GutterColorBk" but CursorLine as "X_CursorLineColor". A highlighter that holds just a
    // font key for the element does not count as having its own.
    const bool byColour = OneOf(
        item.Name, {u"FoldHighlighting", u"GutterLine", u"CursorLine", u"RightMarginLine", u"HexViewANSI"});
    return ini.ValueExists(section,
                           JoinedText({highlighter, u"_", item.Name, byColour ? u"Color" : u"ColorBk"}));
}

// Which field each attribute goes into. The brace highlight's marks share the font flags and
// the Search switch the gradient flag, as their boxes stand where those would.
template <typename T> struct FieldOf {
    // The attribute's name as the catalogue gives it, matched exactly.
    std::u16string_view attribute;
    // A pointer to member, so one loop can fill a field of any row.
    T TListItemEx::*field;
};
constexpr FieldOf<TColor> kColourFields[] = {{u"Color", &TListItemEx::Color},
                                             {u"ColorBk", &TListItemEx::ColorBk},
                                             {u"ColorBkT", &TListItemEx::ColorBkT}};
// Several names lead to one field. If an element listed two of them, the one later in its
// attribute list would win, since each match overwrites the field.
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

// Only the fields named by the element's attributes are overwritten. The others keep what the item
// held before, which is why ElementItems starts each row from a fresh record, and the caption is
// left alone for callers that reload a row.
void LoadElementItem(TCustomIniFile& ini, std::u16string_view section, std::u16string_view highlighter,
                     const ThemeElement& element, TListItemEx& item)
{
    // The name has to be set before the last step, because HasOwnKeys builds its key from
    // item.Name.
    item.Name = element.name;
    item.ElementType = element.kind;
    for (const ThemeAttribute& a : element.attributes) {
        // Every attribute is resolved to an integer, and the three tables below decide whether it
        // is kept as a colour, a flag or a plain number. An attribute that is in none of the
        // tables is read and dropped.
        const std::int32_t v = ResolveThemeValue(ini, section, highlighter, element, a.name);
        for (const auto& [name, field] : kColourFields)
            if (a.name == name)
                item.*field = static_cast<TColor>(v);
        // Any value other than 0 switches the flag on.
        for (const auto& [name, field] : kFlagFields)
            if (a.name == name)
                item.*field = v != 0;
        for (const auto& [name, field] : kIntegerFields)
            if (a.name == name)
                item.*field = v;
    }
    // This stands after the attribute loop because it looks at the resolved ColorBk: a row outside
    // the always-offered list can edit its background just when that is something other than
    // clNone.
    if (IsLineRow(element.kind))
        item.EnableColorBk = false;
    else
        item.EnableColorBk = BackgroundAlwaysInUse(element.name) || item.ColorBk != clNone;
    // An empty highlighter stands for all languages, so such a row is never marked as individual.
    item.Individual = !highlighter.empty() && HasOwnKeys(ini, section, highlighter, item);
}

std::vector<TListItemEx> ElementItems(TCustomIniFile& ini, const std::vector<ThemeElement>& elements,
                                      std::u16string_view section, std::u16string_view highlighter,
                                      const CaptionLookup& lookup)
{
    std::vector<TListItemEx> items;
    for (const ThemeElement& element : elements) {
        // Declared inside the loop so that nothing carries over from the row before; the rows come
        // out in catalogue order.
        TListItemEx item;
        item.Caption = ElementCaption(element, lookup);
        LoadElementItem(ini, section, highlighter, element, item);
        items.push_back(std::move(item));
    }
    return items;
}

// The kind alone decides which keys are written, so fields that the row does not edit never reach
// the section. For HasOwnKeys and ResetElementItem to find the keys again, a highlighter's prefix
// must be its name followed by "_".
void StoreElementItem(TCustomIniFile& ini, std::u16string_view section, std::u16string_view prefix,
                      const TListItemEx& item)
{
    const TElementType kind = item.ElementType;
    auto write = [&](std::u16string_view attribute, std::int32_t value) {
        ini.WriteInteger(section, JoinedText({prefix, item.Name, attribute}), value);
    };
    auto flag = [&](std::u16string_view attribute, bool on) { write(attribute, on ? 1 : 0); };
    // These kinds write ColorBk even when it is clNone, so the key then exists and HasOwnKeys can
    // see it.
    const bool backgroundCell = kind == elmBackground || kind == elmSyntax || kind == elmColor ||
                                kind == elmColorX || kind == elmGutter || kind == elmColorXX ||
                                kind == elmColorSelection || kind == elmBraceHighlight ||
                                kind == elmColorStyleCheckbox;
    if (kind == elmColorSelection)
        write(u"ColorBkT", static_cast<std::int32_t>(item.ColorBkT));
    if (backgroundCell)
        write(u"ColorBk", static_cast<std::int32_t>(item.ColorBk));
    // A plain background has no text colour and a fold row has just its icon style: for
    // elmGutterFold NodeType is the one key written, for elmBackground ColorBk.
    if (kind != elmBackground && kind != elmGutterFold)
        write(u"Color", static_cast<std::int32_t>(item.Color));
    switch (kind) {
    case elmSyntax:
    case elmColorStyleCheckbox:
        flag(u"Bold", item.FontBold);
        flag(u"Italic", item.FontItalic);
        flag(u"Underline", item.FontUnderline);
        if (kind == elmColorStyleCheckbox)
            flag(u"ColorBraces", item.ColorBraces);
        break;
    case elmGutter:
        flag(u"ColorGradient", item.ColorGradient);
        break;
    case elmColorXX:
        // The in-use switch travels in ColorGradient, and kFlagFields reads it back from the same
        // attribute name. Change the two together.
        flag(u"ColorEnabled", item.ColorGradient);
        break;
    case elmColorSelection:
        flag(u"ColorTransparent", item.ColorTransparent);
        flag(u"WindowEdge", item.WindowEdge);
        flag(u"CtrlChars", item.CtrlChars);
        break;
    case elmBraceHighlight:
        // The prefix is left out here, although the colours above carry it. The pairing of
        // FontUnderline with Underlined and FontItalic with Framed must stay the same as in
        // kFlagFields.
        ini.WriteInteger(section, JoinedText({item.Name, u"BoldText"}), item.FontBold ? 1 : 0);
        ini.WriteInteger(section, JoinedText({item.Name, u"Underlined"}), item.FontUnderline ? 1 : 0);
        ini.WriteInteger(section, JoinedText({item.Name, u"Framed"}), item.FontItalic ? 1 : 0);
        break;
    case elmGutterLine:
    case elmMarginLine:
    case elmCursorLine:
        write(u"Type", item.LineStyle);
        break;
    case elmGutterFold:
        write(u"NodeType", item.NodeStyle);
        break;
    // The remaining kinds have colours alone, which are already written above.
    default:
        break;
    }
}

// The keys are built from item.Name, so the item must already be loaded from this same element.
void ResetElementItem(TCustomIniFile& ini, std::u16string_view section, std::u16string_view highlighter,
                      const ThemeElement& element, TListItemEx& item)
{
    for (std::u16string_view attribute :
         {u"Color", u"ColorBk", u"Bold", u"Italic", u"Underline", u"ColorGradient", u"Type", u"NodeType",
          u"ColorTransparent", u"WindowEdge", u"CtrlChars", u"ColorBraces"})
        ini.DeleteKey(section, JoinedText({highlighter, u"_", item.Name, attribute}));
    // The reload has to follow the deletion, or it would read the old keys again. With both colour
    // keys gone, Individual comes out false.
    LoadElementItem(ini, section, highlighter, element, item);
}

std::u16string ColorSeedText(TColor color)
{
    // clNone is no real colour, so it is swapped for the window colour before system colours are
    // resolved.
    const TColor rgb = ColorToRGB(color == clNone ? clWindow : color);
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string text;
    // Red is the low byte of a TColor but comes first in the text, so 0x0000FF gives "FF0000".
    for (int channel : {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)}) {
        // The high four bits give the first digit: a channel of 0xA6 becomes "A", then "6".
        text += kDigits[(channel >> 4) & 15];
        text += kDigits[channel & 15];
    }
    return text;
}

} // namespace zelvo
