// The window-wide settings as the window reads them: colours from the style or the system,
// the tab bar's colours under the theme, fonts, menu style, memory and recent-file limits.
#include "app/WindowCustomize.h"

#include "textbuf/MemIni.h"

#include "IniText.h"

#include <gtest/gtest.h>

namespace {

using namespace zelvo;

TEST(WindowCustomize, ColoursComeFromTheStyleOrTheSystem)
{
    auto ini = test::IniFrom(u"[Customize]\nActiveEditorTabColor=255\n");
    WindowLookColors system;
    system.buttonFace = RGBColor(240, 240, 240);
    system.buttonShadow = RGBColor(160, 160, 160);
    system.toolTipBackground = RGBColor(255, 255, 225);
    const WindowPalette plain = ReadWindowPalette(*ini, system);
    // A fixed grey, taken neither from the system colours nor from the ini.
    EXPECT_EQ(plain.border, RGBColor(200, 200, 200));
    EXPECT_EQ(plain.face, system.buttonFace);
    EXPECT_EQ(plain.tabBackground, system.buttonFace);
    EXPECT_EQ(plain.hintBackground, system.toolTipBackground);
    EXPECT_EQ(plain.activeTab, 255);
    // 16777215 is 0xFFFFFF, white: the value used when the ini has no ActiveEditorTabColorTo.
    EXPECT_EQ(plain.activeTabTo, 16777215);

    // Starts as a copy, so the two palettes can differ only through the style flag and the two
    // colours set below.
    WindowLookColors styled = system;
    styled.styled = true;
    styled.darkShadow = RGBColor(10, 20, 30);
    styled.highlight = RGBColor(0, 100, 255);
    const WindowPalette themed = ReadWindowPalette(*ini, styled);
    EXPECT_EQ(themed.border, styled.darkShadow);
    // Raised by 40 % of the way to white; lowered by 20 % of each channel's own value, so
    // that the full blue darkens too.
    EXPECT_EQ(themed.activeTab, RGBColor(102, 162, 255));
    // From the highlight (0, 100, 255), the raised colour above is 0 + 0.4 * 255 = 102, 100 + 0.4
    // * 155 = 162 and 255. The lowered one here is 0, 0.8 * 100 = 80 and 0.8 * 255 = 204. The 255
    // stored in the ini no longer counts once a style is active.
    EXPECT_EQ(themed.activeTabTo, RGBColor(0, 80, 204));
}

TEST(WindowCustomize, TheTabBarTakesTheThemeOverTheWindowWideKeys)
{
    auto ini = test::IniFrom(u"[VisualThemes]\nActiveTheme=Dusk\n"
                             u"[Customize]\nActiveEditorTabColor=100\n"
                             u"[Theme_Dusk]\nActiveEditorTabColorTo=300\nActiveEditorTabFontColor=400\n"
                             u"BoldFontActiveTab=1\n");
    const TabBarLook look = ReadTabBarLook(*ini, ReadWindowPalette(*ini, {}));
    // The theme section, found as "Theme_" plus the ActiveTheme value, has no such key, so the
    // window-wide 100 stays.
    EXPECT_EQ(look.activeTab, 100);
    EXPECT_EQ(look.activeTabTo, 300);
    EXPECT_EQ(look.activeFontColor, 400);
    // Without the theme's own colour, the tabs keep the window's text colour (not white).
    EXPECT_EQ(look.fontColor, clNone);
    EXPECT_TRUE(look.boldActiveTab);
}

TEST(WindowCustomize, CloseButtonsMenuStyleAndLimits)
{
    struct Case {
        const char16_t* value;
        bool read;
        TabCloseButtons mode;
    } cases[] = {
        {u"0", true, TabCloseButtons::AllTabs},
        {u"1", true, TabCloseButtons::ActiveTab},
        {u"2", true, TabCloseButtons::None},
        {u"7", false, TabCloseButtons::ActiveTab},
    };
    for (const Case& c : cases) {
        auto ini = test::IniFrom(std::u16string(u"[Customize]\nTabCloseBtn=") + c.value + u"\n");
        // Preset to ActiveTab so that the row with "7" shows a refused value leaving the argument
        // as it was.
        TabCloseButtons mode = TabCloseButtons::ActiveTab;
        EXPECT_EQ(ReadTabCloseButtons(*ini, mode), c.read) << std::string(c.value, c.value + 1);
        EXPECT_EQ(mode, c.mode);
    }

    auto ini =
        test::IniFrom(u"[Customize]\nMenuStyle=1\nMenuRecent=30\nHomeRecent=10\nMax=-4\nStoreEncoding=1\n");
    // The style passed in wins over the stored 1 and is written back into the ini, as the next
    // check reads.
    EXPECT_EQ(ApplyMenuStyle(*ini, 6), 6);
    EXPECT_EQ(ini->ReadInteger(u"Customize", u"MenuStyle", 0), 6);
    const RecentFileLimits recent = ReadRecentFileLimits(*ini);
    EXPECT_EQ(recent.shown, 30);
    // Large enough for the 30 entries of the menu, not just the 10 of HomeRecent.
    EXPECT_EQ(recent.capacity, 30);
    const FileMemorySwitches memory = ReadFileMemorySwitches(*ini);
    // Max=-4 is raised to 0.
    EXPECT_EQ(memory.capacity, 0);
    EXPECT_TRUE(memory.storeEncoding);
    // Neither this switch nor storeHexView has a key in the ini, so these are the defaults: the
    // cursor is stored, the hex view is not.
    EXPECT_TRUE(memory.storeCursor);
    EXPECT_FALSE(memory.storeHexView);
}

TEST(WindowCustomize, FontsFollowTheSystemOrTheStoredOnes)
{
    const UiFont system{u"Sans", 10, 5};
    auto systemIni = test::IniFrom(u"[Customize]\nFont=Serif\n");
    // Without a SystemFont key the system's font is followed and the stored Serif ignored. Its
    // size is scaled by the two resolutions: 10 * 144 / 96 = 15.
    const UiFont fromSystem = ReadUserInterfaceFont(*systemIni, system, 144, 96);
    EXPECT_EQ(fromSystem.name, u"Sans");
    EXPECT_EQ(fromSystem.size, 15);
    EXPECT_EQ(fromSystem.quality, 5);

    auto stored = test::IniFrom(u"[Customize]\nSystemFont=0\nFont=Serif\nFontSize=x\nFontQuality=3\n"
                                u"GUIFont=Mono\nGUIFontSize=12\n");
    const UiFont own = ReadUserInterfaceFont(*stored, system, 96, 96);
    EXPECT_EQ(own.name, u"Serif");
    // "x" is no number, so the size falls back to 9; at 96 to 96 nothing is scaled.
    EXPECT_EQ(own.size, 9);
    EXPECT_EQ(own.quality, 3);
    // Reads the GUIFont keys, apart from Font and FontSize, and scales a stored size as well: 12 *
    // 120 / 96 = 15.
    const UiFont application = ReadApplicationFont(*stored, 120, 96);
    EXPECT_EQ(application.name, u"Mono");
    EXPECT_EQ(application.size, 15);
}

} // namespace
