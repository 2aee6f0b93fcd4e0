// The theme manager's model: its lists of themes and profiles, what each operation leaves in
// the settings store and its file, the tab colours it shows, and its stored size.
#include "ui/ThemeManager.h"

#include "settings/ColorHelpers.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXUnicodeStrings.h"

#include "IniText.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zelvo;

// Reduces profile entries to their numbers in list order, so a test can check which profiles are
// listed and in what order without depending on captions. A position here is a list index, which
// differs from the number when the list starts at #1.
std::vector<int> Numbers(const std::vector<ColorSchemeItem>& items)
{
    std::vector<int> numbers;
    for (const ColorSchemeItem& item : items)
        numbers.push_back(item.profile);
    return numbers;
}

// Turns a name into the position ChooseTheme takes, so tests don't depend on how the list is
// sorted. The comparison is exact, letter case included. A name that isn't listed gives -1, and
// that value would go straight into ChooseTheme, so callers pass names they know to be listed.
int IndexOf(const ThemeManagerModel& model, std::u16string_view theme)
{
    const auto& themes = model.Themes();
    for (std::size_t i = 0; i < themes.size(); ++i)
        if (themes[i] == theme)
            return static_cast<int>(i);
    return -1;
}

// A settings folder holding Zelvo.ini and theme files, and the store read from that file.
class ThemeManagerTest : public ::testing::Test {
protected:
    // Gets the folder by asking for a file with a one-letter name and cutting off the last two
    // characters, the separator and the x. A longer probe name would need a larger cut.
    std::u16string Folder() const
    {
        const std::u16string f = dir.File16("x");
        return f.substr(0, f.size() - 2);
    }
    std::u16string File() const { return Folder() + u"/Zelvo.ini"; }
    // Writes a theme file under the name the model looks for. The default content sets just the
    // comment colour, enough for a test to see CommentColor appear in a section filled from it.
    void Theme(std::string_view name,
               std::string_view xml = "<ColorTheme><Comment color='1'/></ColorTheme>") const
    {
        dir.Write("Syntax color themes/" + std::string(name) + ".xml", xml);
    }
    // The store from settings text, written to Zelvo.ini.
    TMemIniFileW& Store(const std::u16string& text)
    {
        // Emptying the file first means that a second Store in the same test starts with nothing
        // left from the first.
        dir.Write("Zelvo.ini", "");
        // Replaces the store and destroys the earlier one. A model works on the store it was
        // opened with, so one opened before this call must not be used after it.
        ini = std::make_unique<TMemIniFileW>(File());
        const auto given = test::IniFrom(text);
        // The text is copied key by key into the file-backed store. A section without keys is not
        // carried over, because a section only comes into being here when a key is written to it.
        TElWideStringList sections;
        given->ReadSections(&sections);
        for (int i = 0; i < sections.Count(); ++i) {
            TElWideStringList keys;
            given->ReadSection(sections.View(i), &keys);
            for (int j = 0; j < keys.Count(); ++j)
                ini->WriteString(sections.View(i), keys.View(j),
                                 given->ReadString(sections.View(i), keys.View(j), u""));
        }
        // Puts the same content on disk as in memory. Close goes back to what the file holds, so
        // without this step it would find an empty file.
        ini->UpdateFile();
        return *ini;
    }
    // Needs Store to have run, since it dereferences ini. Each call builds a new model over the
    // same store, so a test can check what a reopened window would see. The default captions give
    // the English texts.
    ThemeManagerModel Open() { return ThemeManagerModel(*ini, Folder(), ColorSchemeCaptions{}); }

    // Declared before ini, so it is destroyed after the store whose file lies in it.
    test::TempDir dir;
    std::unique_ptr<TMemIniFileW> ini;
};

// Makes one change of each kind, an edited colour, an added profile, a filled section and a
// deleted theme, then closes without saving. The file must stay as it was, byte for byte, and the
// store must return to it.
TEST_F(ThemeManagerTest, CancelLeavesTheFileAndTheStoreAsTheyWereButTheWindowKeys)
{
    // Only Windows has a file, so the section for Zelvo Dark, which has none, must be filled from
    // this one.
    Theme("Windows");
    Store(u"[VisualThemes]\nThemes=Windows,Dusk,Zelvo Dark,Old\nActiveTheme=Dusk\nActiveColorScheme=0\n"
          u"[Theme_Dusk]\nCommentColor=7\n[Theme_Dusk #1]\nCommentColor=8\n[Theme_Old]\nCommentColor=9\n");
    ThemeManagerModel model = Open();
    // Read after opening the model, so the comparison covers the operations that follow and not
    // the opening itself.
    const std::string fileAtOpening = dir.Read("Zelvo.ini");
    // A second store read from the same file stands for the expected end state: the file's content
    // plus the three window keys that Close sets.
    TMemIniFileW expected(File());
    expected.WriteInteger(u"Window", u"ThemeManagerPage", 2);
    expected.WriteInteger(u"Window", u"ThemeManagerWidth", 700);
    expected.WriteInteger(u"Window", u"ThemeManagerHeight", 620);

    ini->WriteString(u"Theme_Dusk", u"CommentColor", u"100");
    model.AddProfile();
    model.ChooseTheme(IndexOf(model, u"Zelvo Dark")); // filled from the fallback theme's file
    EXPECT_TRUE(ini->SectionExists(u"Theme_Zelvo Dark"));
    model.ChooseTheme(IndexOf(model, u"Old"));
    model.DeleteTheme();
    EXPECT_FALSE(ini->SectionExists(u"Theme_Old"));
    EXPECT_EQ(dir.Read("Zelvo.ini"), fileAtOpening) << "nothing written before OK or Apply";

    // The arguments after the path are page, width, height and dpi. At 96 dpi the sizes are stored
    // unchanged, 700 and 620.
    model.Close(File(), 2, 700, 620, 96);
    EXPECT_EQ(dir.Read("Zelvo.ini"), fileAtOpening);
    EXPECT_EQ(test::IniDump(*ini), test::IniDump(expected));
}

// Close returns to the file, not to the state at opening, so whatever was written to the file in
// between survives.
TEST_F(ThemeManagerTest, WhatApplyWroteOutlivesCancel)
{
    Store(u"[VisualThemes]\nThemes=Windows,Dusk\nActiveTheme=Windows\n[Theme_Dusk]\nCommentColor=7\n");
    ThemeManagerModel model = Open();
    model.ChooseTheme(IndexOf(model, u"Dusk"));
    TabColors tabs;
    tabs.activeTab = 255;
    model.Save(u"Zelvo Dark", true, tabs);
    ini->UpdateFile(); // as Apply does once the theme is in force
    // This edit is made after the file was written, so it is in the store alone. Close drops it
    // and CommentColor goes back to 7.
    ini->WriteString(u"Theme_Dusk", u"CommentColor", u"100");
    model.Close(File(), 0, 685, 613, 96);
    EXPECT_EQ(ini->ReadString(u"VisualThemes", u"ActiveTheme", u""), u"Dusk");
    EXPECT_EQ(ini->ReadString(u"VisualThemes", u"ActiveVCLStyle", u""), u"Zelvo Dark");
    EXPECT_EQ(ini->ReadString(u"VisualThemes", u"ActiveDockPanelStyle", u""), u"VCLStyle");
    // Dusk had no key of its own, so the panel style falls back to VCLStyle. The key then holds
    // both parts, style first.
    EXPECT_EQ(ini->ReadString(u"VisualThemes", u"Dusk", u""), u"Zelvo Dark,VCLStyle");
    EXPECT_EQ(ini->ReadString(u"VisualThemes", u"Themes", u""), u"Windows,Dusk");
    EXPECT_TRUE(ini->ReadBool(u"VisualThemes", u"StyleBorder", false));
    EXPECT_EQ(ini->ReadInteger(u"Theme_Dusk", u"ActiveEditorTabColor", 0), 255);
    EXPECT_EQ(ini->ReadString(u"Theme_Dusk", u"CommentColor", u""), u"7") << "the later edit was not applied";
}

// The theme's key holds the style and the panel style, parted by a comma. Save replaces the first
// part with the chosen style, and carries the second, VS2012 here, over into both the key and
// ActiveDockPanelStyle.
TEST_F(ThemeManagerTest, SaveKeepsTheSecondPartOfTheThemesKeyAsRead)
{
    Store(u"[VisualThemes]\nThemes=Windows,Dusk\nActiveTheme=Dusk\nDusk=Windows,VS2012\n");
    ThemeManagerModel model = Open();
    model.Save(u"Zelvo Light", false, TabColors{});
    EXPECT_EQ(ini->ReadString(u"VisualThemes", u"Dusk", u""), u"Zelvo Light,VS2012");
    EXPECT_EQ(ini->ReadString(u"VisualThemes", u"ActiveDockPanelStyle", u""), u"VS2012");
}

// A list that is present is only read, whereas an absent one is filled with the default themes and
// written to the store on opening.
TEST_F(ThemeManagerTest, TheListIsSortedWithWindowsFirstAndWrittenWhenAbsent)
{
    Store(u"[VisualThemes]\nThemes=beta,Windows,Alpha\n");
    EXPECT_EQ(Open().Themes(), (std::vector<std::u16string>{u"Windows", u"Alpha", u"beta"}));
    // Shows that the key for Windows is added only along with the default list, not whenever a
    // model opens.
    EXPECT_FALSE(ini->ValueExists(u"VisualThemes", u"Windows"));

    // Replacing the store is fine here because the model opened above was a temporary and is
    // already gone.
    Store(u"[Customize]\nMax=1\n");
    const ThemeManagerModel model = Open();
    EXPECT_EQ(model.Themes(), (std::vector<std::u16string>{u"Windows", u"Zelvo Dark", u"Zelvo Light"}));
    EXPECT_EQ(ini->ReadString(u"VisualThemes", u"Themes", u""), u"Windows,Zelvo Dark,Zelvo Light");
    EXPECT_EQ(ini->ReadString(u"VisualThemes", u"Windows", u""), u"Windows,VCLStyle");
    EXPECT_EQ(model.Theme(), u"Windows");
}

// DeleteTheme checks for Windows itself and does nothing, so the list is protected even if a
// caller skips CanDeleteTheme.
TEST_F(ThemeManagerTest, OnlyThemesOtherThanWindowsCanBeDeleted)
{
    Store(u"[VisualThemes]\nThemes=Windows,Dusk\nActiveTheme=Windows\n");
    ThemeManagerModel model = Open();
    EXPECT_FALSE(model.CanDeleteTheme());
    model.DeleteTheme();
    EXPECT_EQ(model.Themes().size(), 2U);
    model.ChooseTheme(IndexOf(model, u"Dusk"));
    EXPECT_TRUE(model.CanDeleteTheme());
}

// Numbered sections are erased by counting up from #1 until one is missing. With #1 and #3 present
// the count stops at #2, so #3 stays in the store.
TEST_F(ThemeManagerTest, DeletingAThemeErasesItsSectionAndItsProfilesUpToTheFirstGap)
{
    Store(u"[VisualThemes]\nThemes=Windows,Dusk\nActiveTheme=Dusk\nDusk=Windows,VCLStyle\n"
          u"[Theme_Dusk]\nA=1\n[Theme_Dusk #1]\nA=2\n[Theme_Dusk #3]\nA=3\n");
    ThemeManagerModel model = Open();
    model.DeleteTheme();
    EXPECT_FALSE(ini->SectionExists(u"Theme_Dusk"));
    EXPECT_FALSE(ini->SectionExists(u"Theme_Dusk #1"));
    EXPECT_TRUE(ini->SectionExists(u"Theme_Dusk #3"));
    EXPECT_FALSE(ini->ValueExists(u"VisualThemes", u"Dusk"));
    EXPECT_EQ(model.Themes(), std::vector<std::u16string>{u"Windows"});
    EXPECT_EQ(model.Theme(), u"Windows");
    // Deleting rewrites the list in the store at once, unlike adding a theme, which leaves the key
    // alone until OK or Apply.
    EXPECT_EQ(ini->ReadString(u"VisualThemes", u"Themes", u""), u"Windows");
}

// The name windows is refused because it matches Windows without regard to case, and an empty name
// is refused too. A refusal leaves the list unchanged.
TEST_F(ThemeManagerTest, ANewThemeNeedsANameNotListedInAnyCase)
{
    Theme("Windows");
    Store(u"[VisualThemes]\nThemes=Windows\n[Theme_Fresh]\nLeftover=1\n");
    ThemeManagerModel model = Open();
    EXPECT_FALSE(model.NewTheme(u"windows"));
    EXPECT_FALSE(model.NewTheme(u""));
    EXPECT_EQ(model.Themes(), std::vector<std::u16string>{u"Windows"});
    EXPECT_TRUE(model.NewTheme(u"Fresh"));
    EXPECT_EQ(model.Theme(), u"Fresh");
    // A section left over under the new name is cleared before it is filled, otherwise old keys
    // would mix with the fallback theme's.
    EXPECT_FALSE(ini->ValueExists(u"Theme_Fresh", u"Leftover"));
    EXPECT_TRUE(ini->ValueExists(u"Theme_Fresh", u"CommentColor")) << "filled from the fallback theme";
    EXPECT_EQ(ini->ReadString(u"VisualThemes", u"Themes", u""), u"Windows") << "listed by OK or Apply";
}

TEST_F(ThemeManagerTest, TheDeleteItemIsOfferedWithMoreThanFourProfilesAndNamesTheHighest)
{
    // This file is what puts entry 0 in the list; the store has no section for the plain theme.
    // Together with #1 to #4 that makes five entries, one over the limit of four.
    Theme("Dusk");
    Store(u"[VisualThemes]\nThemes=Windows,Dusk\nActiveTheme=Dusk\n"
          u"[Theme_Dusk #1]\nA=1\n[Theme_Dusk #2]\nA=1\n[Theme_Dusk #3]\nA=1\n[Theme_Dusk #4]\nA=1\n");
    ThemeManagerModel five = Open();
    EXPECT_EQ(Numbers(five.Profiles()), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(five.CanDeleteProfile());
    EXPECT_EQ(five.DeleteProfileCaption(u"Delete..."), u"Delete... (#4)");
    // The callback is the confirmation question. Answering yes removes the highest number, #4, and
    // the four entries left no longer allow a deletion.
    five.DeleteProfile([] { return true; });
    EXPECT_FALSE(ini->SectionExists(u"Theme_Dusk #4"));
    EXPECT_FALSE(five.CanDeleteProfile());
    EXPECT_FALSE(Open().CanDeleteProfile());
}

// The theme has its own section but no file, so there is no entry 0 and list positions run one
// behind the profile numbers: #1 is at 0 and #2 at 1.
TEST_F(ThemeManagerTest, ProfilesOfAThemeWithoutFileGoByTheirNumbers)
{
    Store(u"[VisualThemes]\nThemes=Windows,Dusk\nActiveTheme=Dusk\nActiveColorScheme=2\n"
          u"[Theme_Dusk]\nA=0\n[Theme_Dusk #1]\nA=1\n[Theme_Dusk #2]\nA=2\n");
    ThemeManagerModel model = Open();
    EXPECT_EQ(Numbers(model.Profiles()), (std::vector<int>{1, 2}));
    EXPECT_EQ(model.ProfileIndex(), 1) << "the entry numbered ActiveColorScheme";

    // Takes a list position, not a number: 0 selects #1, so the copy made next must hold A=1 and
    // not the 2 of the profile selected on opening.
    model.ChooseProfile(0);
    model.AddProfile();
    EXPECT_EQ(Numbers(model.Profiles()), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(model.Profiles().back().caption, u"Color profile #3");
    EXPECT_EQ(ini->ReadString(u"Theme_Dusk #3", u"A", u""), u"1") << "a copy of the selected #1";
    EXPECT_EQ(ini->ReadString(u"Theme_Dusk #2", u"A", u""), u"2");
    // Adding also selects the new profile, and the key stores its number 3, not its position 2.
    EXPECT_EQ(ini->ReadInteger(u"VisualThemes", u"ActiveColorScheme", 0), 3);

    // A dump of the whole store shows that a refused deletion touches no key, the selection
    // included.
    const std::u16string before = test::IniDump(*ini);
    model.DeleteProfile([] { return false; });
    EXPECT_EQ(Numbers(model.Profiles()), (std::vector<int>{1, 2, 3})) << "No changes nothing";
    EXPECT_EQ(test::IniDump(*ini), before);

    // Deletes with only three entries listed, so the limit of four is for the caller to check
    // through CanDeleteProfile and is not enforced here.
    model.DeleteProfile([] { return true; });
    EXPECT_EQ(Numbers(model.Profiles()), (std::vector<int>{1, 2}));
    EXPECT_FALSE(ini->SectionExists(u"Theme_Dusk #3"));
    EXPECT_EQ(ini->ReadString(u"Theme_Dusk #2", u"A", u""), u"2");
    EXPECT_EQ(ini->ReadString(u"Theme_Dusk #1", u"A", u""), u"1");
    // After a deletion the first entry is selected. Its position is 0, but the number written is
    // 1, since this list has no entry 0.
    EXPECT_EQ(model.ProfileIndex(), 0);
    EXPECT_EQ(ini->ReadInteger(u"VisualThemes", u"ActiveColorScheme", 0), 1);
}

// The plain section alone makes no entry, so the list is empty and the index is -1. AddProfile
// must cope with having no selection: it copies the theme's own section to #1.
TEST_F(ThemeManagerTest, AThemeWithoutFileOrProfilesListsNone)
{
    Store(u"[VisualThemes]\nThemes=Windows,Dusk\nActiveTheme=Dusk\n[Theme_Dusk]\nA=0\n");
    ThemeManagerModel model = Open();
    EXPECT_TRUE(model.Profiles().empty());
    EXPECT_EQ(model.ProfileIndex(), -1);
    model.AddProfile(); // from the theme's own section
    EXPECT_EQ(Numbers(model.Profiles()), std::vector<int>{1});
    EXPECT_EQ(ini->ReadString(u"Theme_Dusk #1", u"A", u""), u"0");
}

// Builds each expectation from the one before, so that only the fields a case changes are named.
// The arguments are the store, theme, style, palette and document colour.
TEST(ThemeManagerTabs, DefaultsFollowTheStyleAndTheThemesKeysComeFirst)
{
    StyleColors palette;
    palette.highlight = RGBColor(51, 102, 153);
    palette.highlightText = RGBColor(1, 2, 3);
    palette.grayText = RGBColor(4, 5, 6);
    const TColor document = RGBColor(7, 8, 9);

    // The store has none of the tab keys, so these are the built-in defaults. With the Windows
    // style the palette and document colour play no part in them.
    auto plainIni = test::IniFrom(u"[Customize]\nMax=1\n");
    TabColors plain;
    plain.activeTab = 0xCCFFCC;
    plain.activeTabTo = 0xFFFFFF;
    plain.activeFont = 0x000000;
    plain.font = clGrayText;
    plain.boldActive = false;
    plain.captureTab = 0xF0C8FF;
    plain.captureTabTo = 0xB496CD;
    EXPECT_EQ(LoadTabColors(*plainIni, u"Dusk", u"Windows", palette, document), plain);

    auto customized = test::IniFrom(u"[Customize]\nActiveEditorTabColor=255\nBoldFontActiveTab=1\n");
    TabColors fromCustomize = plain;
    fromCustomize.activeTab = 255;
    fromCustomize.boldActive = true;
    EXPECT_EQ(LoadTabColors(*customized, u"Dusk", u"Windows", palette, document), fromCustomize);

    // With a style other than Windows the colours come from the style: ActiveEditorTabColor=255
    // under Customize is passed over, and the capture colours stay as they were.
    TabColors styled = plain;
    styled.activeTab = 0x666666;
    styled.activeTabTo = document;
    styled.activeFont = palette.highlightText;
    styled.font = palette.grayText;
    styled.boldActive = true;
    EXPECT_EQ(LoadTabColors(*customized, u"Dusk", u"Zelvo Light", palette, document), styled);

    // Both ends derive from the highlight 51, 102, 153. Lightened by 40 percent, 51 becomes 51 +
    // 0.4 * 204 = 132.6, so 133; darkened by 20 percent it becomes 40.8, so 41.
    TabColors dark = styled;
    dark.activeTab = RGBColor(133, 163, 194);
    dark.activeTabTo = RGBColor(41, 82, 122);
    EXPECT_EQ(LoadTabColors(*customized, u"Zelvo Dark", u"Zelvo Dark", palette, document), dark);

    auto own = test::IniFrom(u"[Customize]\nActiveEditorTabColor=255\n"
                             u"[Theme_Dusk]\nActiveEditorTabColor=17\nEditorTabFontColor=18\n"
                             u"[Theme_Dusk #1]\nActiveEditorTabColorTo=19\n");
    // The theme's 17 wins over the 255 under Customize. The 19 in the section for #1 is ignored,
    // so activeTabTo keeps its default.
    TabColors ownKeys = plain;
    ownKeys.activeTab = 17;
    ownKeys.font = 18;
    EXPECT_EQ(LoadTabColors(*own, u"Dusk", u"Windows", palette, document), ownKeys)
        << "never a profile's keys";
}

// Lightening moves a channel by the percentage of its distance to 255, darkening by the percentage
// of its own value, both rounded to the nearest whole number. For 10 at 20 percent that is 10 + 49
// = 59 and 10 - 2 = 8.
TEST(ThemeManagerTabs, LighteningAndDarkeningMoveEachChannel)
{
    const struct {
        TColor color;
        int percent;
        TColor lighter, darker;
    } cases[] = {
        {RGBColor(51, 102, 153), 40, RGBColor(133, 163, 194), RGBColor(31, 61, 92)},
        {RGBColor(51, 102, 153), 20, RGBColor(92, 133, 173), RGBColor(41, 82, 122)},
        // White darkens and black keeps its place: each channel by its own value.
        {RGBColor(255, 255, 255), 20, RGBColor(255, 255, 255), RGBColor(204, 204, 204)},
        {RGBColor(0, 0, 0), 20, RGBColor(51, 51, 51), RGBColor(0, 0, 0)},
        {RGBColor(10, 20, 30), 20, RGBColor(59, 67, 75), RGBColor(8, 16, 24)},
        {RGBColor(10, 20, 30), 0, RGBColor(10, 20, 30), RGBColor(10, 20, 30)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LightenChannels(c.color, c.percent), c.lighter) << c.color << " " << c.percent;
        EXPECT_EQ(DarkenChannels(c.color, c.percent), c.darker) << c.color << " " << c.percent;
    }
}

// Each entry pairs a caption with a highlighter name. The caption comes from the catalogue section
// of that name, or is the name itself when there is none, as with Ada. The listed ones are sorted
// after the four fixed entries, and the trailing bar in the list adds no empty entry.
TEST(ThemeManagerHighlighters, FixedEntriesThenTheListedHighlightersByTheirCataloguedNames)
{
    HighlighterEntryCaptions captions;
    captions.allLanguages = u"All";
    captions.plainText = u"Plain";
    captions.asciiArt = u"Ascii";
    const std::vector<HighlighterEntry> fixed = {
        {u"All", u""}, {u"-----------------------", u""}, {u"Plain", u"Text"}, {u"Ascii", u"Terminal"}};
    auto catalogue = test::IniFrom(u"[CPP]\nName=C++\n[PHP]\nName=php\n");
    const struct {
        std::u16string settings;
        std::vector<HighlighterEntry> rest;
    } cases[] = {
        {u"[Syntaxlist]\nCount=3\nList=PHP|CPP|Ada|\n",
         {{u"Ada", u"Ada"}, {u"C++", u"CPP"}, {u"php", u"PHP"}}},
        // Read only when Count says there is a list.
        {u"[Syntaxlist]\nCount=0\nList=PHP\n", {}},
        {u"[Syntaxlist]\nList=PHP\n", {}},
        // Once each, letter case aside.
        {u"[Syntaxlist]\nCount=2\nList=php|PHP|Ada\n", {{u"Ada", u"Ada"}, {u"php", u"php"}}},
    };
    for (const auto& c : cases) {
        std::vector<HighlighterEntry> expected = fixed;
        expected.insert(expected.end(), c.rest.begin(), c.rest.end());
        EXPECT_EQ(ThemeHighlighterEntries(*test::IniFrom(c.settings), catalogue.get(), captions), expected)
            << std::string(c.settings.begin(), c.settings.end());
    }
    // Without a catalogue the call still works and the name CPP serves as its own caption.
    EXPECT_EQ(ThemeHighlighterEntries(*test::IniFrom(u"[Syntaxlist]\nCount=1\nList=CPP\n"), nullptr, captions)
                  .back(),
              (HighlighterEntry{u"CPP", u"CPP"}));
}

// At 144 dpi a width of 1028 is stored as 1028 * 96 / 144 = 685.3, so 685, and read back as 685 *
// 1.5 = 1027.5, rounded up to 1028. Rounding down would shrink the window by a pixel here.
TEST_F(ThemeManagerTest, TheSizeIsStoredIn96DpiUnits)
{
    Store(u"[VisualThemes]\nThemes=Windows\n");
    ThemeManagerModel model = Open();
    model.Close(File(), 1, 1028, 920, 144);
    EXPECT_EQ(ini->ReadInteger(u"Window", u"ThemeManagerWidth", 0), 685);
    const ThemeManagerPlace place = ReadThemeManagerPlace(*ini, 144);
    EXPECT_EQ(place.width, 1028);
    EXPECT_EQ(place.page, 1);
    // An empty store gives the default place: 685 by 613 on page 0.
    const ThemeManagerPlace fresh = ReadThemeManagerPlace(*test::IniFrom(u""), 96);
    EXPECT_EQ(fresh.width, 685);
    EXPECT_EQ(fresh.height, 613);
    EXPECT_EQ(fresh.page, 0);
}

} // namespace
