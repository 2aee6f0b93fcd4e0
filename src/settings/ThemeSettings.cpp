// The colour-theme keys of the settings file and the defaults tied to a theme section.
#include "settings/ThemeSettings.h"

#include "platform/FileIO.h"
#include "settings/SettingsKeys.h"
#include "textbuf/QXIniFiles.h"
#include "textbuf/QXUniUtils.h"

#include <string>

namespace zelvo {

namespace {

constexpr std::u16string_view kActiveTheme = u"ActiveTheme";
constexpr std::u16string_view kActiveColorScheme = u"ActiveColorScheme";

// The existence test comes first so that a stored 0, which is black for a colour, can be told from
// a missing key.
std::optional<TColor> OptionalInteger(TCustomIniFile& ini, std::u16string_view section,
                                      std::u16string_view key)
{
    if (!ini.ValueExists(section, key))
        return std::nullopt;
    return ini.ReadInteger(section, key, 0);
}

} // namespace

std::u16string JoinedText(std::initializer_list<std::u16string_view> parts)
{
    std::u16string s;
    for (std::u16string_view p : parts)
        s += p;
    return s;
}

// "A,B," gives A and B, and "A,,B" keeps the empty name in the middle. A lone "," is empty once
// its trailing comma is dropped and gives no names at all.
std::vector<std::u16string> SplitThemeList(std::u16string_view value)
{
    if (value.ends_with(u','))
        value.remove_suffix(1);
    std::vector<std::u16string> themes;
    if (value.empty())
        return themes;
    // The name is added before the end test, so the last one, which has no comma after it, is
    // taken too; substr then runs to the end of the value.
    for (;;) {
        const size_t comma = value.find(u',');
        themes.emplace_back(value.substr(0, comma));
        if (comma == std::u16string_view::npos)
            break;
        value.remove_prefix(comma + 1);
    }
    return themes;
}

std::u16string JoinThemeList(const std::vector<std::u16string>& themes)
{
    std::u16string value;
    for (const std::u16string& t : themes) {
        // The address test keeps the comma after an empty first name: an empty name followed by
        // "A" is written as ",A", which SplitThemeList reads back as the same two names. Testing
        // the text alone would lose the first.
        if (!value.empty() || &t != &themes.front())
            value += u',';
        value += t;
    }
    return value;
}

std::vector<std::u16string> ReadThemeList(TCustomIniFile& ini)
{
    // An empty value is a list the user emptied; only a missing key means the shipped themes.
    if (!ini.ValueExists(kSectionVisualThemes, kThemesKey))
        return SplitThemeList(kDefaultThemeList);
    return SplitThemeList(ini.ReadString(kSectionVisualThemes, kThemesKey, u""));
}

void WriteThemeList(TCustomIniFile& ini, const std::vector<std::u16string>& themes)
{
    ini.WriteString(kSectionVisualThemes, kThemesKey, JoinThemeList(themes));
}

std::u16string ActiveThemeName(TCustomIniFile& ini)
{
    return ini.ReadString(kSectionVisualThemes, kActiveTheme, kFallbackTheme);
}

int ActiveColorScheme(TCustomIniFile& ini)
{
    return ini.ReadInteger(kSectionVisualThemes, kActiveColorScheme, 0);
}

ThemeStyles ReadThemeStyles(TCustomIniFile& ini, std::u16string_view theme)
{
    const ThemeStyles defaults;
    // The default is written in the stored form, so a missing key runs through the same split as a
    // present one.
    const std::u16string value =
        ini.ReadString(kSectionVisualThemes, theme, defaults.style + u"," + defaults.panelStyle);
    const size_t comma = value.find(u',');
    ThemeStyles styles;
    styles.style = value.substr(0, comma);
    // With no comma the whole value is the style and the panel style becomes empty, not the
    // default of the struct.
    if (comma == std::u16string::npos) {
        styles.panelStyle.clear();
    } else {
        const size_t next = value.find(u',', comma + 1);
        // Anything after a second comma is ignored: "A,B,C" gives style A and panel style B.
        styles.panelStyle = value.substr(comma + 1, next == std::u16string::npos ? next : next - comma - 1);
    }
    return styles;
}

void WriteThemeStyles(TCustomIniFile& ini, std::u16string_view theme, const ThemeStyles& styles)
{
    ini.WriteString(kSectionVisualThemes, theme, styles.style + u"," + styles.panelStyle);
}

std::u16string ThemeSectionOf(std::u16string_view theme, int profile)
{
    // Profile 2 of Windows is "Theme_Windows #2"; 0 or a negative number gives the theme's own
    // section.
    std::u16string section = JoinedText({u"Theme_", theme});
    if (profile > 0)
        section += u" #" + WDecimal(profile);
    return section;
}

std::u16string ThemeSectionName(TCustomIniFile& ini)
{
    return ThemeSectionOf(ActiveThemeName(ini), ActiveColorScheme(ini));
}

ThemeTabKeys ReadThemeTabKeys(TCustomIniFile& ini, std::u16string_view theme)
{
    const std::u16string section = ThemeSectionOf(theme, 0);
    ThemeTabKeys k;
    k.activeTab = OptionalInteger(ini, section, u"ActiveEditorTabColor");
    k.activeTabTo = OptionalInteger(ini, section, u"ActiveEditorTabColorTo");
    k.activeFont = OptionalInteger(ini, section, u"ActiveEditorTabFontColor");
    k.font = OptionalInteger(ini, section, u"EditorTabFontColor");
    // Read as an integer, where any value but 0 means bold. A missing key leaves boldActive unset,
    // which is not the same as false.
    if (const std::optional<TColor> bold = OptionalInteger(ini, section, u"BoldFontActiveTab"))
        k.boldActive = *bold != 0;
    k.captureTab = OptionalInteger(ini, section, u"CaptureClipboardTabColor");
    k.captureTabTo = OptionalInteger(ini, section, u"CaptureClipboardTabColorTo");
    return k;
}

void WriteThemeTabKeys(TCustomIniFile& ini, std::u16string_view theme, const ThemeTabKeys& keys)
{
    const std::u16string section = ThemeSectionOf(theme, 0);
    auto put = [&](std::u16string_view key, const std::optional<TColor>& value) {
        // An unset value leaves the section as it is: a key already there stays and is not
        // deleted.
        if (value)
            ini.WriteInteger(section, key, *value);
    };
    put(u"ActiveEditorTabColor", keys.activeTab);
    put(u"ActiveEditorTabColorTo", keys.activeTabTo);
    put(u"ActiveEditorTabFontColor", keys.activeFont);
    put(u"EditorTabFontColor", keys.font);
    if (keys.boldActive)
        ini.WriteBool(section, u"BoldFontActiveTab", *keys.boldActive);
    put(u"CaptureClipboardTabColor", keys.captureTab);
    put(u"CaptureClipboardTabColorTo", keys.captureTabTo);
}

BraceMarkFlags ReadBraceMarkFlags(TCustomIniFile& ini, std::u16string_view section,
                                  std::u16string_view prefix)
{
    auto flag = [&](std::u16string_view key) {
        // The theme-wide value is read first because it is the default for the prefixed key. A
        // highlighter can therefore switch a mark off with its own 0 while the theme has it on.
        const bool themeWide = ini.ReadBool(section, key, false);
        return prefix.empty() ? themeWide : ini.ReadBool(section, JoinedText({prefix, key}), themeWide);
    };
    BraceMarkFlags f;
    f.bold = flag(u"BraceHighlightBoldText");
    f.underlined = flag(u"BraceHighlightUnderlined");
    f.framed = flag(u"BraceHighlightFramed");
    return f;
}

std::u16string ThemeFilePath(std::u16string_view settingsFolder, std::u16string_view name)
{
    return JoinedText({settingsFolder, kThemeFilesFolder, name, u".xml"});
}

bool ThemeHasOwnFile(std::u16string_view settingsFolder, std::u16string_view theme)
{
    return FileExists(ThemeFilePath(settingsFolder, theme));
}

TColor DefaultTransparent(std::u16string_view sTheme)
{
    // The whole section name is compared, so a profile such as "Theme_Windows #1" gets the second
    // colour, not the first.
    return sTheme == u"Theme_Windows" ? RGBColor(203, 245, 188) : RGBColor(61, 89, 141);
}

TColor GetDefaultThemeColor(std::u16string_view, std::u16string_view AElement, TColor AColorBk)
{
    const TColor c = ColorToRGB(AColorBk);
    // The plain average of the channels, in whole numbers: a sum of 383 gives 127 and is dark, 384
    // gives 128 and is light.
    const bool dark = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3 <= 127;
    if (AElement == u"FoldHighlighting1")
        return dark ? 0xFFFFFF : 0x000000;
    if (AElement == u"FoldHighlighting2")
        return dark ? 0xC0C0C0 : 0x808080;
    return clNone;
}

TColor GroupDefault(int position)
{
    // Position 1 takes the first entry. Positions outside 1 to 9, 0 and below included, take
    // 0xFF6600, which is also the colour of position 3.
    static constexpr TColor colours[] = {0xFF0000, 0x3366FF, 0xFF6600, 0x993300, 0x008000,
                                         0x800080, 0xFF00FF, 0x808080, 0x333399};
    // From the tenth on one colour: a group with no colour of its own past the tenth takes an
    // earlier group's keys, whose colour the editor then paints.
    return position >= 1 && position <= 9 ? colours[position - 1] : 0xFF6600;
}

// With KeywordGroupKeys, group 12 reads "Keyword12Color"; if that is the default, 12 % 10 + 1
// sends it to the keys of group 3. Group 10 is not past the threshold and keeps its own number.
int GroupKeyNumber(const ThemeGroupKeys& group,
                   const std::function<TColor(std::u16string_view, TColor)>& readColor)
{
    const TColor def = GroupDefault(group.position);
    // This also keeps a modulus of 0 or less from reaching the remainder below, and saves reading
    // a key for groups within the threshold.
    if (group.number <= group.threshold || group.modulus <= 0)
        return group.number;
    const std::u16string key = JoinedText({group.stem, WDecimal(group.number), u"Color"});
    // A stored colour that happens to equal the default counts as no colour of its own.
    if (readColor(key, def) != def)
        return group.number;
    return group.number % group.modulus + 1;
}

ThemeGroupKeys KeywordGroupKeys(int i)
{
    return {u"Keyword", i, i, 10, 10};
}

// Tag groups are numbered on from the keyword groups, but their default colours start again at
// position 1. With 10 keyword groups, tag group 6 is number 16, past the threshold of 15, so
// without its own colour it reads group 16 % 15 + 1 = 2, a keyword group's keys.
ThemeGroupKeys TagGroupKeys(int i, int keywordGroups)
{
    const int k = keywordGroups;
    return {u"Keyword", k + i, i, k + 5, k + 5};
}

// Blocks 1 to 5 keep their own keys; block 6 without a colour reads 6 % 5 + 1 = 2.
ThemeGroupKeys BlockKeys(int j)
{
    return {u"Block", j, j, 5, 5};
}

} // namespace zelvo
