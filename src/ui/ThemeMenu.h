#pragma once
// The main window's Themes menu without its widgets: the theme items in their order, what
// choosing a theme asks of the interface style and writes once that style is in force, the
// "Editor colors" submenu of the active theme's colour profiles, and the choice of one.
#include "ui/ThemeColors.h"

#include <string>
#include <string_view>
#include <vector>

class TCustomIniFile;

namespace zelvo {

// The fixed items of the Themes menu before the themes: Customize..., a separator, Editor
// colors and a separator.
inline constexpr int kFixedThemeItems = 4;

// The theme items' captions in menu order: the listed themes sorted without case, each
// inserted just after the fixed items, so that they stand in reverse order, and "Windows"
// (when listed) appended at the end.
std::vector<std::u16string> ThemeMenuCaptions(TCustomIniFile& ini);

// What choosing a theme puts in force: the interface style by its name with the blanks
// removed (the style sheet's file name too), and the docked-panel style, which is only stored.
struct ThemeChoice {
    std::u16string theme;
    std::u16string style;
    std::u16string panelStyle;
};
ThemeChoice ThemeChoiceFor(TCustomIniFile& ini, std::u16string_view theme);
// "<settings folder>/Styles/<style>.qss".
std::u16string StyleSheetPath(std::u16string_view settingsFolder, std::u16string_view style);
// ActiveTheme, ActiveVCLStyle and ActiveDockPanelStyle, once the style is in force.
void WriteActiveTheme(TCustomIniFile& ini, const ThemeChoice& choice);

// One item of the Editor colors submenu: Customize..., a separator, then a radio item per
// profile of the active theme (profile 0 the theme's own file).
struct ColorSchemeItem {
    enum Kind { Customize, Separator, Profile } kind = Profile;
    std::u16string caption;
    int profile = 0;      // the item's tag
    std::u16string theme; // the item's hint
};
// The language's captions of the submenu: [Menu] 5011, 5013 and 5014.
struct ColorSchemeCaptions {
    std::u16string customize = u"Customize...";
    std::u16string defaultProfile = u"Color profile (default)";
    std::u16string profile = u"Color profile";
};
// The profiles of the active theme: "(default)" when "<theme>.xml" is in the settings folder,
// then " #1", " #2", ... while the file "<theme> #n.xml" or the section "Theme_<theme> #n"
// is there; the first number with neither ends the list.
std::vector<ColorSchemeItem> ColorSchemeItems(TCustomIniFile& ini, std::u16string_view settingsFolder,
                                              const ColorSchemeCaptions& captions);
// The profile items alone, of any theme.
std::vector<ColorSchemeItem> ThemeProfileItems(TCustomIniFile& ini, std::u16string_view settingsFolder,
                                               std::u16string_view theme,
                                               const ColorSchemeCaptions& captions);
// The index of the item that stands for the active profile (ActiveColorScheme + 2), or -1
// when the submenu of itemCount items has none there.
int ActiveColorSchemeIndex(TCustomIniFile& ini, int itemCount);
// Profile n made the active one (in the store only); its section, when the store lacks it,
// is filled through import (which also writes the settings file).
void SelectColorScheme(TCustomIniFile& ini, int profile, const ImportSyntaxColorsFn& import);

// Whether the desktop composes windows so that a bar may be drawn with a theme gradient:
// never here, as on every system but two old ones it was asked on.
bool IsCompositionEnabled();

} // namespace zelvo
