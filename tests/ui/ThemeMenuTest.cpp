// The Themes menu's logic: the order of the theme items, what a theme's choice puts in force
// and writes, and the Editor colors submenu of the active theme's profiles.
#include "ui/ThemeMenu.h"

#include "textbuf/MemIni.h"

#include "IniText.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zelvo;
using zelvo::test::IniFrom;

// Pulls out the captions in menu order, so a whole submenu can be compared with one list. The
// fixed items are included, with the separator appearing as a dash.
std::vector<std::u16string> Captions(const std::vector<ColorSchemeItem>& items)
{
    std::vector<std::u16string> captions;
    for (const ColorSchemeItem& item : items)
        captions.push_back(item.caption);
    return captions;
}

// The names are sorted without case, Windows is set apart, and the rest are listed backwards above
// it. For zeta, alpha and Beta the sorted order is alpha, Beta, zeta, so the menu shows zeta
// first. Windows is not added when the list lacks it, and a key that is present but empty gives no
// items, unlike an absent one.
TEST(ThemeMenu, ThemesFollowTheFixedItemsInReverseOrderWithWindowsLast)
{
    const struct {
        std::u16string settings;
        std::vector<std::u16string> items;
    } cases[] = {
        {u"[VisualThemes]\nThemes=Beta,Windows,Alpha Dark,\n", {u"Beta", u"Alpha Dark", u"Windows"}},
        {u"[VisualThemes]\nThemes=Glossy,Windows,Tablet Dark,\n", {u"Tablet Dark", u"Glossy", u"Windows"}},
        // Absent, the key lists the themes that come with the program.
        {u"", {u"Zelvo Light", u"Zelvo Dark", u"Windows"}},
        // Sorted without case; a name sorted after Windows still goes above it.
        {u"[VisualThemes]\nThemes=zeta,Windows,alpha,Beta\n", {u"zeta", u"Beta", u"alpha", u"Windows"}},
        {u"[VisualThemes]\nThemes=Solo\n", {u"Solo"}},
        {u"[VisualThemes]\nThemes=Windows\n", {u"Windows"}},
        // Only one trailing comma goes; blanks belong to the names.
        {u"[VisualThemes]\nThemes= Spaced ,Windows,,\n", {u" Spaced ", u"", u"Windows"}},
        {u"[VisualThemes]\nThemes=\n", {}},
    };
    for (const auto& c : cases) {
        const auto ini = IniFrom(c.settings);
        EXPECT_EQ(ThemeMenuCaptions(*ini), c.items) << std::string(c.settings.begin(), c.settings.end());
    }
}

// The value is split at commas. The first part loses its blanks and becomes the style, the second
// is kept as written, so Office 2010 keeps its blank, and a third is ignored. Only an absent key
// brings in Windows and VCLStyle; a part missing from a present key is empty.
TEST(ThemeMenu, AChosenThemeNamesItsStyleWithoutBlanksAndItsPanelStyle)
{
    const struct {
        std::u16string value; // the theme's key; empty: none
        std::u16string style, panelStyle;
    } cases[] = {
        {u"", u"Windows", u"VCLStyle"},
        {u"Zelvo Dark,VCLStyle", u"ZelvoDark", u"VCLStyle"},
        {u"Tablet Dark", u"TabletDark", u""},
        {u"Glossy,Office 2010,Standard", u"Glossy", u"Office 2010"},
        {u",", u"", u""},
    };
    for (const auto& c : cases) {
        // An empty value here means that the key is absent altogether, not that it is written with
        // nothing after the equals sign.
        const auto ini = IniFrom(c.value.empty() ? u"" : u"[VisualThemes]\nT=" + c.value + u"\n");
        const ThemeChoice choice = ThemeChoiceFor(*ini, u"T");
        EXPECT_EQ(choice.theme, u"T");
        EXPECT_EQ(choice.style, c.style);
        EXPECT_EQ(choice.panelStyle, c.panelStyle);
        WriteActiveTheme(*ini, choice);
        // The dash as default tells a key that was never written from one that holds a value.
        EXPECT_EQ(ini->ReadString(u"VisualThemes", u"ActiveTheme", u"-"), u"T");
        // An empty value is written, not left out.
        EXPECT_TRUE(ini->ValueExists(u"VisualThemes", u"ActiveVCLStyle"));
        EXPECT_TRUE(ini->ValueExists(u"VisualThemes", u"ActiveDockPanelStyle"));
        EXPECT_EQ(ini->ReadString(u"VisualThemes", u"ActiveVCLStyle", u""), c.style);
        EXPECT_EQ(ini->ReadString(u"VisualThemes", u"ActiveDockPanelStyle", u""), c.panelStyle);
    }
    // The style name without blanks is also the file name of the sheet.
    EXPECT_EQ(StyleSheetPath(u"/cfg", u"ZelvoDark"), u"/cfg/Styles/ZelvoDark.qss");
}

// Counting starts at #1 and goes on while a number has either a theme file or a section. The
// default entry with tag 0 appears only when the theme has an unnumbered file.
TEST(ThemeMenu, TheColourSubmenuListsTheProfilesUpToTheFirstMissingNumber)
{
    const struct {
        std::vector<const char*> files; // under "Syntax color themes/"
        std::u16string sections;
        std::vector<std::u16string> captions;
        std::vector<int> tags;
    } cases[] = {
        {{}, u"", {u"Customize...", u"-"}, {0, 0}},
        // #1 as a file, #3 as a section, no #2: #3 is not reached.
        {{"Night #1.xml"},
         u"[Theme_Night #3]\nA=1\n",
         {u"Customize...", u"-", u"Color profile #1"},
         {0, 0, 1}},
        {{},
         u"[Theme_Night #1]\nA=1\n[Theme_Night #2]\nA=1\n",
         {u"Customize...", u"-", u"Color profile #1", u"Color profile #2"},
         {0, 0, 1, 2}},
        {{"Night.xml"},
         u"[Theme_Night #1]\nA=1\n",
         {u"Customize...", u"-", u"Color profile (default)", u"Color profile #1"},
         {0, 0, 0, 1}},
        // Another theme's profiles are not the active one's.
        {{"Day #1.xml"}, u"[Theme_Day #2]\nA=1\n", {u"Customize...", u"-"}, {0, 0}},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps one case's theme files from showing up as profiles in
        // the next.
        const zelvo::test::TempDir dir;
        for (const char* f : c.files)
            dir.Write(std::string("Syntax color themes/") + f, "<ColorTheme/>");
        const auto ini = IniFrom(u"[VisualThemes]\nActiveTheme=Night\n" + c.sections);
        const std::vector<ColorSchemeItem> items = ColorSchemeItems(*ini, dir.Path().u16string(), {});
        EXPECT_EQ(Captions(items), c.captions);
        std::vector<int> tags;
        for (const ColorSchemeItem& item : items) {
            tags.push_back(item.profile);
            // Only profile items carry the theme's name; the two fixed items leave it empty.
            EXPECT_EQ(item.theme, item.kind == ColorSchemeItem::Profile ? u"Night" : u"");
        }
        EXPECT_EQ(tags, c.tags);
        // Both fixed items are there even without profiles, so indexing 0 and 1 stays within the
        // list in every case.
        EXPECT_EQ(items[0].kind, ColorSchemeItem::Customize);
        EXPECT_EQ(items[1].kind, ColorSchemeItem::Separator);
    }
}

// No ActiveTheme is set, so the files for Windows are the ones found. The third caption is a stem
// to which the number is added, giving Profil #1, and the separator's dash is not translated.
TEST(ThemeMenu, TheSubmenuTakesTheLanguagesCaptions)
{
    const zelvo::test::TempDir dir;
    dir.Write("Syntax color themes/Windows.xml", "<ColorTheme/>");
    dir.Write("Syntax color themes/Windows #1.xml", "<ColorTheme/>");
    const auto ini = IniFrom(u"");
    const ColorSchemeCaptions captions{u"Anpassen...", u"Profil (Standard)", u"Profil"};
    EXPECT_EQ(Captions(ColorSchemeItems(*ini, dir.Path().u16string(), captions)),
              (std::vector<std::u16string>{u"Anpassen...", u"-", u"Profil (Standard)", u"Profil #1"}));
}

// The index is ActiveColorScheme plus the two fixed items, and must lie within the menu. Number 2
// gives 4, which is valid among five items but -1 among four. An absent key counts as 0 and gives
// 2, while -3 gives -1.
TEST(ThemeMenu, TheActiveProfileIsCheckedTwoItemsFurtherOn)
{
    const struct {
        std::u16string settings;
        int itemCount;
        int index;
    } cases[] = {
        {u"[VisualThemes]\nActiveColorScheme=2\n", 5, 4},
        {u"", 3, 2},
        {u"[VisualThemes]\nActiveColorScheme=2\n", 4, -1},
        {u"[VisualThemes]\nActiveColorScheme=-1\n", 4, 1}, // the separator: checks nothing a user sees
        {u"[VisualThemes]\nActiveColorScheme=-3\n", 4, -1},
    };
    for (const auto& c : cases) {
        const auto ini = IniFrom(c.settings);
        EXPECT_EQ(ActiveColorSchemeIndex(*ini, c.itemCount), c.index) << c.itemCount;
    }
}

// The import callback runs only if the store has no section for the profile. It gets the name
// without the Theme_ prefix, and without a number for profile 0. When ActiveTheme is absent,
// Windows is used, as the last case shows.
TEST(ThemeMenu, ChoosingAProfileImportsOnlyAMissingSection)
{
    const struct {
        std::u16string settings;
        int profile;
        std::vector<std::u16string> imported;
    } cases[] = {
        {u"[VisualThemes]\nActiveTheme=Night\n", 1, {u"Night #1"}},
        {u"[VisualThemes]\nActiveTheme=Night\n[Theme_Night #1]\nA=1\n", 1, {}},
        {u"[VisualThemes]\nActiveTheme=Night\n", 0, {u"Night"}},
        {u"[Theme_Windows #2]\nA=1\n", 2, {}},
    };
    for (const auto& c : cases) {
        const auto ini = IniFrom(c.settings);
        std::vector<std::u16string> imported;
        // The callback only records the name and creates no section, so the next check also shows
        // that the profile number is written whether or not an import fills anything.
        SelectColorScheme(*ini, c.profile, [&](std::u16string_view name) { imported.emplace_back(name); });
        EXPECT_EQ(imported, c.imported);
        EXPECT_EQ(ini->ReadInteger(u"VisualThemes", u"ActiveColorScheme", -1), c.profile);
    }
}

TEST(ThemeMenu, NoDesktopCompositionIsReported)
{
    EXPECT_FALSE(IsCompositionEnabled());
}

} // namespace
