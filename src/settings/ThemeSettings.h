#pragma once
// Colour themes in the settings file: [VisualThemes] (the list of themes, the active theme,
// each theme's interface and panel styles, the active colour profile), the section that holds
// a theme or one of its profiles, a theme's tab colours and brace-mark switches, and the
// theme files of the settings folder. Also the defaults that hang on a theme section or on a
// group's position, which the editors and the theme manager share.
#include "platform/SurfaceTypes.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TCustomIniFile;

namespace zelvo {

// Keys, sections and paths are made of parts joined (a number's part is its WDecimal).
std::u16string JoinedText(std::initializer_list<std::u16string_view> parts);

inline constexpr std::u16string_view kThemesKey = u"Themes";
// The list read when [VisualThemes] has no Themes key: the themes that come with the program.
inline constexpr std::u16string_view kDefaultThemeList = u"Windows,Zelvo Light,Zelvo Dark";
// The theme whose file fills the section of any theme that has no file of its own.
inline constexpr std::u16string_view kFallbackTheme = u"Windows";
inline constexpr std::u16string_view kThemeFilesFolder = u"/Syntax color themes/";

// The names of a Themes value: split at "," alone (a name with blanks stays whole), one
// trailing "," dropped.
std::vector<std::u16string> SplitThemeList(std::u16string_view value);
// Joined with "," and no trailing ",".
std::u16string JoinThemeList(const std::vector<std::u16string>& themes);
std::vector<std::u16string> ReadThemeList(TCustomIniFile& ini);
void WriteThemeList(TCustomIniFile& ini, const std::vector<std::u16string>& themes);

// ActiveTheme, "Windows" when missing.
std::u16string ActiveThemeName(TCustomIniFile& ini);
// ActiveColorScheme: 0 the theme itself, n > 0 its profile n.
int ActiveColorScheme(TCustomIniFile& ini);

// A theme's own key: its interface style and its docked-panel style, joined with ",".
struct ThemeStyles {
    std::u16string style = u"Windows";
    std::u16string panelStyle = u"VCLStyle";
    friend bool operator==(const ThemeStyles&, const ThemeStyles&) = default;
};
ThemeStyles ReadThemeStyles(TCustomIniFile& ini, std::u16string_view theme);
void WriteThemeStyles(TCustomIniFile& ini, std::u16string_view theme, const ThemeStyles& styles);

// "Theme_" + theme, with " #" + the profile's number for a profile (profile > 0).
std::u16string ThemeSectionOf(std::u16string_view theme, int profile);
// The section of the active colours: the active theme with the active profile.
std::u16string ThemeSectionName(TCustomIniFile& ini);

// The seven tab keys of a theme, kept in [Theme_<t>] only (never in a profile's section);
// an absent key is empty, since each reader has defaults of its own.
struct ThemeTabKeys {
    std::optional<TColor> activeTab, activeTabTo; // the active tab's gradient
    std::optional<TColor> activeFont, font;       // text of the active tab and of the others
    std::optional<bool> boldActive;
    std::optional<TColor> captureTab, captureTabTo; // the gradient of the tab that captures the clipboard
    friend bool operator==(const ThemeTabKeys&, const ThemeTabKeys&) = default;
};
ThemeTabKeys ReadThemeTabKeys(TCustomIniFile& ini, std::u16string_view theme);
// Writes the keys that are set.
void WriteThemeTabKeys(TCustomIniFile& ini, std::u16string_view theme, const ThemeTabKeys& keys);

// How matching braces are marked: bold, underlined or framed. Kept under the theme-wide keys
// BraceHighlightBoldText, ...Underlined, ...Framed; a key with the highlighter's prefix in
// front (prefix ends in "_"; empty for none) is taken before the theme-wide one.
struct BraceMarkFlags {
    bool bold = false, underlined = false, framed = false;
    friend bool operator==(const BraceMarkFlags&, const BraceMarkFlags&) = default;
};
BraceMarkFlags ReadBraceMarkFlags(TCustomIniFile& ini, std::u16string_view section,
                                  std::u16string_view prefix);

// settingsFolder + "/Syntax color themes/" + name + ".xml"; name may be a profile's ("t #2").
std::u16string ThemeFilePath(std::u16string_view settingsFolder, std::u16string_view name);
// Whether the theme comes with a file of its own in the settings folder.
bool ThemeHasOwnFile(std::u16string_view settingsFolder, std::u16string_view theme);

// The default background of a transparent selection under a theme section: the Windows
// theme's own, and one for every other section (the theme files carry their own).
TColor DefaultTransparent(std::u16string_view sTheme);
// The fold highlight's colours for a background: white and silver on a dark one, black and
// gray on a light one; no colour for any other element.
TColor GetDefaultThemeColor(std::u16string_view ATheme, std::u16string_view AElement, TColor AColorBk);

// The default colour of a keyword group, tag group or block by its position (from 1).
TColor GroupDefault(int position);
// A group's keys: stem ("Keyword", "Block") + number + attribute. A group numbered past
// threshold whose colour is its default (no colour of its own) takes the keys of group
// (number mod modulus) + 1 instead.
struct ThemeGroupKeys {
    std::u16string_view stem;
    int number = 1;
    int position = 1; // gives the default colour; tag groups count again from 1
    int threshold = 10;
    int modulus = 10;
};
// The number whose keys the group reads; readColor(key, default) reads one colour key.
int GroupKeyNumber(const ThemeGroupKeys& group,
                   const std::function<TColor(std::u16string_view, TColor)>& readColor);
// The rules of the three kinds, with K keyword groups before the tag groups.
ThemeGroupKeys KeywordGroupKeys(int i);
ThemeGroupKeys TagGroupKeys(int i, int keywordGroups); // i counts the tag groups from 1
ThemeGroupKeys BlockKeys(int j);

} // namespace zelvo
