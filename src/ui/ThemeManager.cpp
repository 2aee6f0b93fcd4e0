/*
 * Holds the state behind a theme dialog and turns edits into settings keys. The model keeps a
 * theme list and a profile list, each with its own selected index, where -1 means none. Theme and
 * profile sections change in the shared store at once, while tab colours reach it through Save.
 * The constructor first writes the store to its file and Close reads that file back, so after Save
 * the caller must write the file before Close for the changes to last.
 */
#include "ui/ThemeManager.h"

#include "settings/ColorHelpers.h"
#include "settings/ColorThemes.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"
#include "settings/ThemeSettings.h"
#include "textbuf/MemIni.h"
#include "ui/SyntaxChoice.h"
#include "textbuf/QXUniUtils.h"
#include "textbuf/QXUnicodeStrings.h"

#include <algorithm>

namespace zelvo {

namespace {

constexpr TColor kPlainActiveTab = 0xCCFFCC;
constexpr TColor kPlainActiveTabTo = 0xFFFFFF;
constexpr TColor kCaptureTab = 0xF0C8FF;
constexpr TColor kCaptureTabTo = 0xB496CD;
constexpr TColor kStyledActiveTab = 0x666666;

// Compares lowercased copies, so "Dark" and "dark" are one name, both for NewTheme's duplicate
// check and for repeated highlighter captions.
bool SameThemeName(std::u16string_view a, std::u16string_view b)
{
    return TQXUniUtils::QXWideLowercase(std::u16string(a)) == TQXUniUtils::QXWideLowercase(std::u16string(b));
}

// Copies each value as text. Keys that only the target has stay as they are, and an empty source
// writes nothing.
void CopySection(TCustomIniFile& ini, std::u16string_view from, std::u16string_view to)
{
    TElWideStringList keys;
    ini.ReadSection(from, &keys);
    for (int i = 0; i < keys.Count(); ++i) {
        const std::u16string key(keys.View(i));
        ini.WriteString(to, key, ini.ReadString(from, key, u""));
    }
}

} // namespace

// Builds a full set of defaults in d, then lets each key the theme stores replace its own field. A
// theme with only activeTab stored takes the other six from d, and a stored 0 or false counts as
// given.
TabColors LoadTabColors(TCustomIniFile& ini, std::u16string_view theme, std::u16string_view style,
                        const StyleColors& palette, TColor document)
{
    const ThemeTabKeys keys = ReadThemeTabKeys(ini, theme);
    TabColors t;
    TabColors d;
    d.boldActive = ini.ReadBool(kSectionCustomize, u"BoldFontActiveTab", false);
    if (style == kFallbackTheme) {
        d.activeTab = ini.ReadInteger(kSectionCustomize, u"ActiveEditorTabColor", kPlainActiveTab);
        d.activeTabTo = ini.ReadInteger(kSectionCustomize, u"ActiveEditorTabColorTo", kPlainActiveTabTo);
        d.activeFont = clBlack;
        d.font = clGrayText;
        d.captureTab = ini.ReadInteger(kSectionCustomize, u"CaptureClipboardTabColor", kCaptureTab);
        d.captureTabTo = ini.ReadInteger(kSectionCustomize, u"CaptureClipboardTabColorTo", kCaptureTabTo);
    } else {
        // The test is on the theme, not the style: the dark theme derives both active tab colours
        // from the highlight, while others take a fixed colour and the document background.
        const bool dark = theme == kDarkTabTheme;
        d.activeTab = dark ? LightenChannels(palette.highlight, 40) : kStyledActiveTab;
        d.activeTabTo = dark ? DarkenChannels(palette.highlight, 20) : document;
        d.activeFont = palette.highlightText;
        d.font = palette.grayText;
        d.captureTab = kCaptureTab;
        d.captureTabTo = kCaptureTabTo;
    }
    t.activeTab = keys.activeTab.value_or(d.activeTab);
    t.activeTabTo = keys.activeTabTo.value_or(d.activeTabTo);
    t.activeFont = keys.activeFont.value_or(d.activeFont);
    t.font = keys.font.value_or(d.font);
    t.boldActive = keys.boldActive.value_or(d.boldActive);
    t.captureTab = keys.captureTab.value_or(d.captureTab);
    t.captureTabTo = keys.captureTabTo.value_or(d.captureTabTo);
    return t;
}

std::vector<HighlighterEntry> ThemeHighlighterEntries(TCustomIniFile& settings, TCustomIniFile* catalogue,
                                                      const HighlighterEntryCaptions& captions)
{
    std::vector<HighlighterEntry> named;
    if (settings.ReadInteger(kSectionSyntaxlist, u"Count", 0) > 0)
        for (const std::u16string& name : SplitBars(settings.ReadString(kSectionSyntaxlist, u"List", u""))) {
            // An empty piece would give an entry with an empty highlighter, the value that stands
            // for all languages.
            if (name.empty())
                continue;
            HighlighterEntry entry{catalogue ? catalogue->ReadString(name, u"Name", name) : name, name};
            if (entry.caption.empty())
                entry.caption = name;
            named.push_back(std::move(entry));
        }
    // Sorting puts equal captions side by side, as std::unique needs; being stable, it leaves the
    // highlighter that comes first in List as the one kept.
    std::stable_sort(named.begin(), named.end(), [](const HighlighterEntry& a, const HighlighterEntry& b) {
        return CompareTextLocale(a.caption, b.caption) < 0;
    });
    named.erase(std::unique(named.begin(), named.end(),
                            [](const HighlighterEntry& a, const HighlighterEntry& b) {
                                return SameThemeName(a.caption, b.caption);
                            }),
                named.end());
    // The fixed rows are joined after the sort, so their captions cannot move them.
    std::vector<HighlighterEntry> entries{{captions.allLanguages, u""},
                                          {std::u16string(kHighlighterSeparator), u""},
                                          {captions.plainText, u"Text"},
                                          {captions.asciiArt, u"Terminal"}};
    entries.insert(entries.end(), named.begin(), named.end());
    return entries;
}

ThemeManagerPlace ReadThemeManagerPlace(TCustomIniFile& ini, int pixelsPerInch)
{
    ThemeManagerPlace place;
    // Recorded separately, because the read below returns the default for a missing key, which
    // then looks like a stored width.
    place.widthStored = ini.ValueExists(kSectionWindow, u"ThemeManagerWidth");
    // The default is in 96-dpi units as well, so one scaling fits both cases: at 192 dpi, 685
    // becomes 1370 pixels.
    place.width =
        ScaleFrom96(ini.ReadInteger(kSectionWindow, u"ThemeManagerWidth", place.width), pixelsPerInch);
    place.height =
        ScaleFrom96(ini.ReadInteger(kSectionWindow, u"ThemeManagerHeight", place.height), pixelsPerInch);
    place.page = ini.ReadInteger(kSectionWindow, u"ThemeManagerPage", 0);
    return place;
}

ThemeManagerModel::ThemeManagerModel(TMemIniFileW& ini, std::u16string settingsFolder,
                                     ColorSchemeCaptions captions)
    : FIni(ini), FFolder(std::move(settingsFolder)), FCaptions(std::move(captions))
{
    // Must come before the changes below: Close restores what the file holds, so earlier changes
    // survive and later ones can be dropped.
    FIni.UpdateFile();
    const bool listed = FIni.ValueExists(kSectionVisualThemes, kThemesKey);
    FThemes = ReadThemeList(FIni);
    std::stable_sort(FThemes.begin(), FThemes.end(), [](const std::u16string& a, const std::u16string& b) {
        return CompareTextLocale(a, b) < 0;
    });
    const auto plain = std::find(FThemes.begin(), FThemes.end(), kFallbackTheme);
    // Moves the plain theme to the front and keeps the order of the rest: A, B, Windows, Z becomes
    // Windows, A, B, Z.
    if (plain != FThemes.end())
        std::rotate(FThemes.begin(), plain, plain + 1);
    if (!listed) {
        WriteThemeList(FIni, FThemes);
        WriteThemeStyles(FIni, kFallbackTheme, ThemeStyles{});
    }
    FProfileTheme = ActiveThemeName(FIni);
    FProfiles = ThemeProfileItems(FIni, FFolder, FProfileTheme, FCaptions);
    const int active = ActiveColorScheme(FIni);
    // Searches by number, not position, because the list starts at #1 when the theme has no file
    // for profile 0.
    const auto selected =
        std::find_if(FProfiles.begin(), FProfiles.end(),
                     [active](const ColorSchemeItem& item) { return item.profile == active; });
    FProfileIndex = selected == FProfiles.end() ? -1 : static_cast<int>(selected - FProfiles.begin());
    const auto chosen = std::find(FThemes.begin(), FThemes.end(), FProfileTheme);
    ChooseTheme(chosen == FThemes.end() ? -1 : static_cast<int>(chosen - FThemes.begin()));
}

std::u16string ThemeManagerModel::Theme() const
{
    return FThemeIndex >= 0 ? FThemes[FThemeIndex] : std::u16string(kFallbackTheme);
}

ThemeStyles ThemeManagerModel::Styles() const
{
    return ReadThemeStyles(FIni, Theme());
}

// Takes a section name without its "Theme_" prefix, with " #n" for a profile, and serves as the
// import that ChooseProfile passes on. An existing section is left alone, so edits survive
// choosing it again.
void ThemeManagerModel::FillSection(std::u16string_view name)
{
    // Written to the store only: writing the file here would also write every edit made in
    // the dialog so far, which Cancel could then no longer drop.
    if (!FIni.SectionExists(JoinedText({u"Theme_", name})))
        ImportSyntaxColors(FIni, FFolder, name, u"", u"", false, u"");
}

// An index outside the list becomes -1, and Theme() then answers with the fallback theme.
void ThemeManagerModel::ChooseTheme(int index)
{
    FThemeIndex = index >= 0 && index < static_cast<int>(FThemes.size()) ? index : -1;
    if (FThemeIndex >= 0)
        FillSection(FThemes[FThemeIndex]);
}

bool ThemeManagerModel::CanDeleteTheme() const
{
    return FThemeIndex >= 0 && FThemes[FThemeIndex] != kFallbackTheme;
}

bool ThemeManagerModel::NewTheme(std::u16string_view name)
{
    if (name.empty() || std::any_of(FThemes.begin(), FThemes.end(),
                                    [name](const std::u16string& t) { return SameThemeName(t, name); }))
        return false;
    FThemes.emplace_back(name);
    // Otherwise ChooseTheme would find the leftover section and keep its colours instead of
    // importing.
    FIni.EraseSection(ThemeSectionOf(name, 0));
    ChooseTheme(static_cast<int>(FThemes.size()) - 1);
    return true;
}

void ThemeManagerModel::DeleteTheme()
{
    if (!CanDeleteTheme())
        return;
    const std::u16string theme = FThemes[FThemeIndex];
    FIni.EraseSection(ThemeSectionOf(theme, 0));
    for (int n = 1; FIni.SectionExists(ThemeSectionOf(theme, n)); ++n)
        FIni.EraseSection(ThemeSectionOf(theme, n));
    FIni.DeleteKey(kSectionVisualThemes, theme);
    FThemes.erase(FThemes.begin() + FThemeIndex);
    // The old index no longer fits the shortened list; if no theme is left, ChooseTheme turns 0
    // into -1.
    ChooseTheme(0);
    WriteThemeList(FIni, FThemes);
}

void ThemeManagerModel::ChooseProfile(int index)
{
    if (index < 0 || index >= static_cast<int>(FProfiles.size()))
        return;
    FProfileIndex = index;
    SelectColorScheme(FIni, FProfiles[index].profile,
                      [this](std::u16string_view name) { FillSection(name); });
}

// Gives 0 for an empty list or the default profile alone, which AddProfile turns into #1 and
// DeleteProfile takes as nothing to delete.
int ThemeManagerModel::HighestProfile() const
{
    int highest = 0;
    for (const ColorSchemeItem& item : FProfiles)
        highest = std::max(highest, item.profile);
    return highest;
}

bool ThemeManagerModel::CanDeleteProfile() const
{
    return FProfiles.size() > 4;
}

std::u16string ThemeManagerModel::DeleteProfileCaption(std::u16string_view deleteText) const
{
    return JoinedText({deleteText, u" (#", WDecimal(HighestProfile()), u")"});
}

void ThemeManagerModel::AddProfile()
{
    const int from = FProfileIndex >= 0 ? FProfiles[FProfileIndex].profile : 0;
    const int number = HighestProfile() + 1;
    // The copy comes before ChooseProfile, which imports a section only when it is missing and so
    // leaves the copied colours alone.
    CopySection(FIni, ThemeSectionOf(FProfileTheme, from), ThemeSectionOf(FProfileTheme, number));
    FProfiles.push_back({ColorSchemeItem::Profile, JoinedText({FCaptions.profile, u" #", WDecimal(number)}),
                         number, FProfileTheme});
    ChooseProfile(static_cast<int>(FProfiles.size()) - 1);
}

void ThemeManagerModel::DeleteProfile(const std::function<bool()>& confirm)
{
    const int highest = HighestProfile();
    const auto entry =
        std::find_if(FProfiles.begin(), FProfiles.end(),
                     [highest](const ColorSchemeItem& item) { return item.profile == highest; });
    // confirm is called last, so no question is asked when there is nothing to delete.
    if (highest == 0 || entry == FProfiles.end() || !confirm())
        return;
    FIni.EraseSection(ThemeSectionOf(FProfileTheme, highest));
    const int index = static_cast<int>(entry - FProfiles.begin());
    FProfiles.erase(entry);
    // If the selected entry went, entry 0 is chosen and its number stored. A selection behind the
    // erased entry moves back by one to stay on the same profile.
    if (FProfileIndex == index)
        ChooseProfile(0);
    else if (FProfileIndex > index)
        --FProfileIndex;
}

void ThemeManagerModel::Save(std::u16string_view style, bool styleBorder, const TabColors& tabs)
{
    const std::u16string theme = Theme();
    // Read first so that the panel style, which the caller does not pass, is written back
    // unchanged.
    ThemeStyles styles = ReadThemeStyles(FIni, theme);
    styles.style = style.empty() ? std::u16string(kFallbackTheme) : std::u16string(style);
    WriteThemeList(FIni, FThemes);
    WriteActiveTheme(FIni, ThemeChoice{theme, styles.style, styles.panelStyle});
    WriteThemeStyles(FIni, theme, styles);
    FIni.WriteBool(kSectionVisualThemes, u"StyleBorder", styleBorder);
    // All seven keys are set, so colours that were only defaults when loaded are now stored with
    // the theme.
    ThemeTabKeys keys;
    keys.activeTab = tabs.activeTab;
    keys.activeTabTo = tabs.activeTabTo;
    keys.activeFont = tabs.activeFont;
    keys.font = tabs.font;
    keys.boldActive = tabs.boldActive;
    keys.captureTab = tabs.captureTab;
    keys.captureTabTo = tabs.captureTabTo;
    WriteThemeTabKeys(FIni, theme, keys);
}

void ThemeManagerModel::Close(const std::u16string& settingsFile, int page, int width, int height,
                              int pixelsPerInch)
{
    // Reloading replaces the store's contents, so the page and size must be written after it or
    // they would be lost.
    FIni.Rename(settingsFile, true);
    FIni.WriteInteger(kSectionWindow, u"ThemeManagerPage", page);
    FIni.WriteInteger(kSectionWindow, u"ThemeManagerWidth", ScaleTo96(width, pixelsPerInch));
    FIni.WriteInteger(kSectionWindow, u"ThemeManagerHeight", ScaleTo96(height, pixelsPerInch));
}

} // namespace zelvo
