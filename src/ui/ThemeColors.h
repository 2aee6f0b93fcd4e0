#pragma once
// The colours of the active colour theme, as they reach the editors: every colour lives in
// the settings store under the theme's section, theme-wide as element + attribute
// ("SelectionColor") and, for one highlighter only, with the highlighter's prefix in front
// ("PHP_SelectionColor"); the per-highlighter key falls back to the theme-wide one, which
// falls back to the built-in default. Also the colour arithmetic the theme code and the
// options need.
#include "platform/SurfaceTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TCustomIniFile;
class TQXCustomMemoStyles;
class TQXMemo;

namespace zelvo {

class Surface;

// ---- colour arithmetic (system colours are resolved first)

// percent of first over second: 100 gives first (within one step), 0 gives second.
TColor MixColors(TColor first, TColor second, std::uint8_t percent);
// Hue, saturation and lightness on the 0..240 scale.
void ColorToHSL240(TColor color, std::uint8_t& hue, std::uint8_t& saturation, std::uint8_t& lightness);
TColor HSL240ToColor(std::uint8_t hue, std::uint8_t saturation, std::uint8_t lightness);
TColor DarkenColor(TColor color, std::uint8_t amount);
// Lightness may pass 240 on the way up, which saturates towards white.
TColor LightenColor(TColor color, std::uint8_t amount);
// "#RRGGBB" (a shorter rest gives fewer digits), "#-1" or any text starting with "-" for no
// colour, otherwise a decimal or "$"-hexadecimal integer. Throws std::invalid_argument for
// a text that is none of these.
TColor ColorTextToColor(std::u16string_view text);
// count bands (at least one) from first to second across rect, left to right when horizontal.
void DrawGradient(Surface& canvas, TColor first, TColor second, bool horizontal, const TRect& rect,
                  int count);

// ---- the theme in the settings store

// The default background of a transparent selection under a theme section.
TColor DefaultTransparent(std::u16string_view sTheme);
// The fold highlight's colours for a background: white and silver on a dark one, black and
// gray on a light one; no colour for any other element.
TColor GetDefaultThemeColor(std::u16string_view ATheme, std::u16string_view AElement, TColor AColorBk);

// [VisualThemes] ActiveTheme, "Windows" when missing.
std::u16string ActiveThemeName(TCustomIniFile& ini);
// "Theme_" + the theme, with " #" + the colour scheme's number when one is active.
std::u16string ThemeSectionName(TCustomIniFile& ini);
// The key prefix of a highlighter: "Text_" for plain text, else the name and "_".
std::u16string HighlighterPrefix(std::u16string_view name);

// Imports a theme's colours into the settings store from its theme file.
using ImportSyntaxColorsFn = std::function<void(std::u16string_view theme)>;

// Where the theme colours come from: the settings store, and the import that fills a theme
// section the store lacks (none: the colours take their defaults).
struct ThemeSource {
    TCustomIniFile& ini;
    ImportSyntaxColorsFn importSyntaxColors;
};

// Imports the active theme when its section is missing: a theme that comes with its own
// colours by name, any other from "Windows".
void EnsureThemeSection(const ThemeSource& source);

// The colours and font styles of the theme into one style set, and with an editor also the
// editor's own colours (selection, gutter, margins, cursor line, map, diagnostics, hex view).
void ReadSyntaxStyles(const ThemeSource& source, std::u16string_view styleName, TQXCustomMemoStyles& set,
                      TQXMemo* memo);
// A loaded highlighter's switches and colours into its editor, its main style set and the
// sets of its embedded languages; an editor without style set gets ApplyThemeColors.
void ApplySyntaxSettings(const ThemeSource& source, std::u16string_view settingsName,
                         std::u16string_view styleName, TQXMemo& memo);
// The colours of an editor without style set: plain text, or terminal mode for an ASCII
// document and ".nfo" and ".diz" files; then its gutter and fonts from the settings.
void ApplyThemeColors(const ThemeSource& source, TQXMemo& memo);

} // namespace zelvo
