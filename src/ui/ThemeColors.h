#pragma once
// The colours of the active colour theme, as they reach the editors: every colour lives in
// the settings store under the theme's section, theme-wide as element + attribute
// ("SelectionColor") and, for one highlighter only, with the highlighter's prefix in front
// ("PHP_SelectionColor"); the per-highlighter key falls back to the theme-wide one, which
// falls back to the built-in default.
#include "platform/SurfaceTypes.h"
#include "settings/ColorHelpers.h"
#include "settings/ThemeSettings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TCustomIniFile;
class TQXCustomMemoStyles;

namespace zelvo {

class MemoSettingsRole;

// ---- the theme in the settings store

// The key prefix of a highlighter: "Text_" for plain text, else the name and "_".
std::u16string HighlighterPrefix(std::u16string_view name);

// Fills the section of a theme ("Theme_" + theme) the store lacks from the theme's file,
// else from the fallback theme's file.
using ImportSyntaxColorsFn = std::function<void(std::u16string_view theme)>;

// The import from the theme files of a settings folder: the theme's own file, else the
// fallback theme's, into the theme's section, and the settings written to disk unless
// !save; silent, as the colours then take their defaults. Neither file: nothing imported,
// nothing written.
ImportSyntaxColorsFn ThemeFileImport(TCustomIniFile& ini, std::u16string settingsFolder, bool save = true);

// Where the theme colours come from: the settings store, and the import that fills a theme
// section the store lacks (none: the colours take their defaults).
struct ThemeSource {
    TCustomIniFile& ini;
    ImportSyntaxColorsFn importSyntaxColors;
};

// Fills the active theme's section when it is missing (the colour scheme's number is no
// part of this test).
void EnsureThemeSection(const ThemeSource& source);

// The colours and font styles of the theme into one style set, and with an editor also the
// editor's own colours (selection, gutter, margins, cursor line, map, diagnostics, hex view).
void ReadSyntaxStyles(const ThemeSource& source, std::u16string_view styleName, TQXCustomMemoStyles& set,
                      MemoSettingsRole* memo);
// A loaded highlighter's switches and colours into its editor, its main style set and the
// sets of its embedded languages; an editor without style set gets ApplyThemeColors.
void ApplySyntaxSettings(const ThemeSource& source, std::u16string_view settingsName,
                         std::u16string_view styleName, MemoSettingsRole& memo);
// The colours of an editor without style set: plain text, or terminal mode for an ASCII
// document and ".nfo" and ".diz" files; then its gutter and fonts from the settings.
void ApplyThemeColors(const ThemeSource& source, MemoSettingsRole& memo);

} // namespace zelvo
