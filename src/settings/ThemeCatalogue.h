#pragma once
// The style elements a colour theme holds, in the order the theme manager lists them: each
// element's kind, caption, when it is listed, its attributes with their defaults and which of
// them the theme manager writes. Keyword, tag and block elements come from the highlighter's
// syntax file. One resolution rule reads any attribute of any element from a theme section,
// for the theme manager and the theme export alike.
#include "platform/SurfaceTypes.h"
#include "settings/ThemeSettings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TCustomIniFile;

namespace zelvo {

// How the theme manager shows and edits an element (in this order, 0-13).
enum TElementType : std::uint8_t {
    elmBackground,         // background only
    elmSyntax,             // a token: colour, background, bold, italic, underline
    elmColor,              // colour and background
    elmColorX,             // colour and background without font style
    elmGutter,             // gutter colours and gradient
    elmGutterLine,         // the gutter's line: colour and style
    elmGutterFold,         // the gutter's fold marks
    elmMarginLine,         // the right margin: colour and style
    elmFrontColor,         // colour only
    elmColorXX,            // Search: colours and its switch
    elmColorSelection,     // Selection: colours, transparent background and three switches
    elmBraceHighlight,     // matching braces: colours and the mark
    elmColorStyleCheckbox, // Symbol: a token with its brace switch
    elmCursorLine,         // the cursor guide: colour and style
};

// The stored form of an attribute's value.
enum class ThemeValueForm : std::uint8_t { Colour, Flag, Integer };

// Where an attribute's default comes from when neither of its keys is in the section.
enum class ThemeDefaultRule : std::uint8_t {
    Fixed,               // value
    SectionTransparent,  // DefaultTransparent of the section
    FoldHighlight1,      // from the Default background
    FoldHighlight2,      // likewise
    WindowsOrOther,      // value under [Theme_Windows], other under any other section
    DocMapBackground,    // the Default background blended with $A4A0A0, 90 %
    DefaultBackground,   // the Default background
    SectionKeyword1,     // the section's Keyword1Color, 0 when absent
    SectionText,         // the section's TextColor, 0 when absent
    SectionString,       // the section's StringColor, 0 when absent
    HexGutterBackground, // the HexViewGutter background
    HexCurrentLine,      // the HexViewGutter background blended with $808080, 50 %
    Group,               // GroupDefault of the group's position
};

struct ThemeDefault {
    ThemeDefaultRule rule = ThemeDefaultRule::Fixed;
    std::int32_t value = 0;
    std::int32_t other = 0; // WindowsOrOther: under any other section
};

struct ThemeAttribute {
    std::u16string_view name; // the last part of the key: "Color", "ColorBk", "Bold", ...
    ThemeValueForm form = ThemeValueForm::Colour;
    ThemeDefault def;
    bool written = true; // the theme manager writes it for this element
};

// When an element is listed.
enum class ThemeListing : std::uint8_t {
    Always,
    Html, // highlighter "HTML" or all languages (names compare without case)
    Xml,
    Asp,
    Php,
    SymbolWordsA, // the syntax file's [Options] has the key
    SymbolWordsB,
    SymbolWordsC,
};

struct ThemeElement {
    std::u16string name; // the element part of its keys ("Comment", "Keyword6", "GutterLine")
    TElementType kind = elmSyntax;
    // The caption: [Options Elements] captionKey (captionDefault when the language file lacks
    // it) followed by captionNumber when that is not 0; or, when captionKey is empty, caption
    // itself (a group's key name in the syntax file).
    std::u16string captionKey, captionDefault, caption;
    int captionNumber = 0;
    ThemeListing listing = ThemeListing::Always;
    std::vector<ThemeAttribute> attributes;
    // The hex view's elements have no highlighter keys.
    bool themeWideOnly = false;
    // For keyword, tag and block elements: whose keys a group without a colour takes.
    std::optional<ThemeGroupKeys> group;

    const ThemeAttribute* Attribute(std::u16string_view attribute) const;
};

// The caption text, with lookup(key, default) reading [Options Elements].
std::u16string
ElementCaption(const ThemeElement& element,
               const std::function<std::u16string(std::u16string_view, std::u16string_view)>& lookup);

// The elements listed for a highlighter (its key name in the syntax list, "Text" or
// "Terminal"; empty for all languages), reading its syntax file from the settings folder
// (Syntax/User defined/<s>.syx first, else Syntax/<s>.syx).
std::vector<ThemeElement> ThemeCatalogue(std::u16string_view settingsFolder, std::u16string_view highlighter);

// An element by the name in its keys, whatever the highlighter lists ("Keyword3" and
// "Block2" as keyword groups and blocks by their number; "GutterLine" as its line row).
std::optional<ThemeElement> ThemeCatalogueElement(std::u16string_view name);

// One attribute of an element in a section: the highlighter's key (highlighter + "_" +
// element + attribute; not for the hex view's elements), else the theme-wide key, else the
// element's default. Keyword, tag and block elements past the first ones read an earlier
// group's keys when they have no colour of their own. Flags read as 1 or 0.
std::int32_t ResolveThemeValue(TCustomIniFile& ini, std::u16string_view section,
                               std::u16string_view highlighter, const ThemeElement& element,
                               std::u16string_view attribute);
// One key read in two steps: theme-wide with def, then with the highlighter's prefix (none
// when highlighter is empty) with that value as its default.
std::int32_t ReadThemeKey(TCustomIniFile& ini, std::u16string_view section, std::u16string_view highlighter,
                          std::u16string_view key, std::int32_t def);
// The default alone (neither key present).
std::int32_t ThemeDefaultValue(TCustomIniFile& ini, std::u16string_view section,
                               std::u16string_view highlighter, const ThemeElement& element,
                               const ThemeAttribute& attribute);

} // namespace zelvo
