/*
 * Builds the entries of a themes menu and its colour profile submenu from the settings store, and
 * writes the choice back. ThemeChoiceFor works out what a theme asks for and WriteActiveTheme
 * records it in a separate step, so the caller can put the style in force in between.
 * ColorSchemeItems places two fixed items before those of ThemeProfileItems, an offset that
 * ActiveColorSchemeIndex relies on. No state is kept between calls.
 */
#include "ui/ThemeMenu.h"

#include "platform/FileIO.h"
#include "settings/SettingsKeys.h"
#include "settings/ThemeSettings.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXUniUtils.h"
#include "textbuf/QXUnicodeStrings.h"

#include <algorithm>

namespace zelvo {

std::vector<std::u16string> ThemeMenuCaptions(TCustomIniFile& ini)
{
    std::vector<std::u16string> sorted = ReadThemeList(ini);
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::u16string& a, const std::u16string& b) {
        return CompareTextLocale(a, b) < 0;
    });
    // Each theme goes just after the fixed items once one theme stands there, which reverses
    // the others; the plain look stays last.
    std::vector<std::u16string> items;
    // Sorted input Alpha, Beta, Windows, Zeta comes out as Zeta, Beta, Alpha, Windows.
    for (std::u16string& name : sorted) {
        if (name == kFallbackTheme || items.empty())
            items.push_back(std::move(name));
        else
            items.insert(items.begin(), std::move(name));
    }
    return items;
}

ThemeChoice ThemeChoiceFor(TCustomIniFile& ini, std::u16string_view theme)
{
    const ThemeStyles styles = ReadThemeStyles(ini, theme);
    ThemeChoice choice;
    choice.theme = theme;
    // Drops only the space character: "My Style" becomes "MyStyle", which StyleSheetPath turns
    // into "MyStyle.qss".
    std::copy_if(styles.style.begin(), styles.style.end(), std::back_inserter(choice.style),
                 [](char16_t c) { return c != u' '; });
    choice.panelStyle = styles.panelStyle;
    return choice;
}

std::u16string StyleSheetPath(std::u16string_view settingsFolder, std::u16string_view style)
{
    return JoinedText({settingsFolder, u"/Styles/", style, u".qss"});
}

void WriteActiveTheme(TCustomIniFile& ini, const ThemeChoice& choice)
{
    ini.WriteString(kSectionVisualThemes, u"ActiveTheme", choice.theme);
    ini.WriteString(kSectionVisualThemes, u"ActiveVCLStyle", choice.style);
    ini.WriteString(kSectionVisualThemes, u"ActiveDockPanelStyle", choice.panelStyle);
}

std::vector<ColorSchemeItem> ColorSchemeItems(TCustomIniFile& ini, std::u16string_view settingsFolder,
                                              const ColorSchemeCaptions& captions)
{
    std::vector<ColorSchemeItem> items;
    items.push_back({ColorSchemeItem::Customize, captions.customize, 0, {}});
    items.push_back({ColorSchemeItem::Separator, u"-", 0, {}});
    for (ColorSchemeItem& item : ThemeProfileItems(ini, settingsFolder, ActiveThemeName(ini), captions))
        items.push_back(std::move(item));
    return items;
}

std::vector<ColorSchemeItem> ThemeProfileItems(TCustomIniFile& ini, std::u16string_view settingsFolder,
                                               std::u16string_view theme, const ColorSchemeCaptions& captions)
{
    std::vector<ColorSchemeItem> items;
    if (FileExists(ThemeFilePath(settingsFolder, theme)))
        items.push_back({ColorSchemeItem::Profile, captions.defaultProfile, 0, std::u16string(theme)});
    // Either a file or a section is enough, so a profile that exists only in the store is listed
    // too. With #1 as a file, #2 as a section and no #3, the loop ends at 3.
    for (int n = 1;; ++n) {
        const std::u16string suffix = u" #" + WDecimal(n);
        if (!FileExists(ThemeFilePath(settingsFolder, JoinedText({theme, suffix}))) &&
            !ini.SectionExists(ThemeSectionOf(theme, n)))
            break;
        items.push_back({ColorSchemeItem::Profile, captions.profile + suffix, n, std::u16string(theme)});
    }
    return items;
}

int ActiveColorSchemeIndex(TCustomIniFile& ini, int itemCount)
{
    // With five items, profile 1 gives index 3, while profile 3 would give 5, which is past the
    // end and becomes -1.
    const int index = ActiveColorScheme(ini) + 2;
    return index >= 0 && index < itemCount ? index : -1;
}

void SelectColorScheme(TCustomIniFile& ini, int profile, const ImportSyntaxColorsFn& import)
{
    ini.WriteInteger(kSectionVisualThemes, u"ActiveColorScheme", profile);
    // Profile 0 uses the bare theme name and profile 2 adds " #2", matching the section names.
    // With no import function, a missing section stays missing.
    std::u16string name = ActiveThemeName(ini);
    if (profile > 0)
        name += u" #" + WDecimal(profile);
    if (import && !ini.SectionExists(JoinedText({u"Theme_", name})))
        import(name);
}

bool IsCompositionEnabled()
{
    return false;
}

} // namespace zelvo
