/*
 * Turns stored settings into plain records, supplying a default for a missing key and clamping
 * counts that must not be negative. Most readers are independent of each other, but the tab bar's
 * look needs a palette read beforehand, since its colours fall back to that palette. Font sizes
 * pass through one shared rescaling step. Apart from the menu style, which is stored again, the
 * settings are only read here.
 */
#include "app/WindowCustomize.h"

#include "settings/ColorHelpers.h"
#include "settings/Settings.h"
#include "textbuf/MemIni.h"
#include "ui/ThemeColors.h"

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

// Scales a font size by the ratio of the two resolutions, rounding halves away from zero: size 9
// at 144 over 96 is 13.5 and becomes 14. Equal resolutions, or one that is zero or negative, leave
// the size as it is, which also rules out a division by zero.
std::int32_t Rescaled(std::int32_t size, int monitorDpi, int screenDpi)
{
    if (monitorDpi <= 0 || screenDpi <= 0 || monitorDpi == screenDpi)
        return size;
    return static_cast<std::int32_t>(std::lround(static_cast<double>(size) * monitorDpi / screenDpi));
}

} // namespace

WindowPalette ReadWindowPalette(TCustomIniFile& ini, const WindowLookColors& look)
{
    WindowPalette p;
    p.face = look.buttonFace;
    p.shadow = look.buttonShadow;
    p.tabBackground = look.buttonFace;
    p.editorLight = look.buttonFace;
    p.hintBackground = look.toolTipBackground;
    // With a style active both ends of the gradient are derived from its highlight, and the two
    // stored tab colours are not consulted; they count only in the unstyled case.
    if (look.styled) {
        p.border = look.darkShadow;
        p.activeTab = LightenChannels(look.highlight, 40);
        p.activeTabTo = DarkenChannels(look.highlight, 20);
    } else {
        p.border = RGBColor(200, 200, 200);
        p.activeTab = ini.ReadInteger(kSectionCustomize, u"ActiveEditorTabColor", 13434828);
        p.activeTabTo = ini.ReadInteger(kSectionCustomize, u"ActiveEditorTabColorTo", 16777215);
    }
    return p;
}

FileMemorySwitches ReadFileMemorySwitches(TCustomIniFile& ini)
{
    // The defaults given here repeat those of the record's own initialisers, so a change to one
    // belongs in the other too.
    const Settings s(ini);
    FileMemorySwitches m;
    m.storeCursor = s.Read(kCustomizeStoreCursor, true);
    m.storeEncoding = s.Read(kCustomizeStoreEncoding, false);
    m.storeHexView = s.Read(kCustomizeStoreHexView, false);
    m.storeFoldState = s.Read(kCustomizeStoreFoldState, true);
    m.storeBookmarks = s.Read(kCustomizeStoreBookmarks, true);
    m.storeReadOnlyState = s.Read(kCustomizeStoreReadOnlyState, false);
    m.storeWordwrap = s.Read(kCustomizeStoreWordwrap, true);
    m.storeRightMargin = s.Read(kCustomizeStoreRightMargin, false);
    m.storeHighlightedExpressions = s.Read(kCustomizeStoreHighlightedExpressions, true);
    // A stored count below zero keeps nothing rather than wrapping round to a huge one.
    m.capacity = std::max(0, ini.ReadInteger(kSectionCustomize, u"Max", 50));
    return m;
}

RecentFileLimits ReadRecentFileLimits(TCustomIniFile& ini)
{
    RecentFileLimits r;
    r.shown = std::max(0, ini.ReadInteger(kSectionCustomize, u"MenuRecent", 20));
    // The list kept can't be shorter than the list shown: MenuRecent 60 with HomeRecent 50 gives a
    // capacity of 60. As the shown count is already at least 0, this also covers a negative
    // HomeRecent.
    r.capacity = std::max(r.shown, ini.ReadInteger(kSectionCustomize, u"HomeRecent", 50));
    r.removeInvalid = ini.ReadBool(kSectionCustomize, u"RemoveInvalidMRU", false);
    return r;
}

TabBarLook ReadTabBarLook(TCustomIniFile& ini, const WindowPalette& palette)
{
    const ThemeTabKeys keys = ReadThemeTabKeys(ini, ActiveThemeName(ini));
    TabBarLook t;
    // Unstyled, the palette's colours are the [Customize] ones: the theme's keys fall back to
    // those either way.
    t.activeTab = keys.activeTab.value_or(palette.activeTab);
    t.activeTabTo = keys.activeTabTo.value_or(palette.activeTabTo);
    // White text was the stored default, which cannot be read on the light tab colours the
    // window starts with: without a theme's own colour the tabs keep the window's text colour.
    if (keys.font)
        t.fontColor = *keys.font;
    // Without a key of its own the active tab's font colour stays clNone; it does not take over
    // the colour set for the other tabs.
    if (keys.activeFont)
        t.activeFontColor = *keys.activeFont;
    t.boldActiveTab = keys.boldActive.value_or(false);
    return t;
}

// The result tells whether the mode was assigned. On false it is untouched, so the caller must
// pass in a mode that already holds a usable value. A missing key reads as 0 and gives every tab
// its button.
bool ReadTabCloseButtons(TCustomIniFile& ini, TabCloseButtons& mode)
{
    switch (ini.ReadInteger(kSectionCustomize, u"TabCloseBtn", 0)) {
    case 0:
        mode = TabCloseButtons::AllTabs;
        return true;
    case 1:
        mode = TabCloseButtons::ActiveTab;
        return true;
    case 2:
        mode = TabCloseButtons::None;
        return true;
    default:
        return false;
    }
}

UiFont ReadUserInterfaceFont(TCustomIniFile& ini, const UiFont& systemFont, int monitorDpi, int screenDpi)
{
    const Settings s(ini);
    UiFont f;
    if (s.Read(kCustomizeSystemFont, true)) {
        // Name and quality come from the system font unchanged. The size is computed from the
        // original rather than from the copy, and the stored font keys are not read.
        f = systemFont;
        f.size = Rescaled(systemFont.size, monitorDpi, screenDpi);
        return f;
    }
    f.name = s.Read(kCustomizeFont, u"");
    f.size = Rescaled(s.ReadNumber(kCustomizeFontSize, 9), monitorDpi, screenDpi);
    f.quality = s.Read(kCustomizeFontQuality, 0);
    return f;
}

UiFont ReadApplicationFont(TCustomIniFile& ini, int monitorDpi, int screenDpi)
{
    // The SystemFont switch has no influence here: the GUIFont keys are read whatever it says.
    const Settings s(ini);
    UiFont f;
    f.name = s.Read(kCustomizeGUIFont, u"");
    f.size = Rescaled(s.ReadNumber(kCustomizeGUIFontSize, 9), monitorDpi, screenDpi);
    f.quality = s.Read(kCustomizeGUIFontQuality, 0);
    return f;
}

std::int32_t ApplyMenuStyle(TCustomIniFile& ini, std::int32_t platformDefault)
{
    Settings s(ini);
    const std::int32_t style = s.Read(kCustomizeMenuStyle, platformDefault);
    // Once written back, a default that was used for a missing key is a stored value like one the
    // user chose.
    s.Write(kCustomizeMenuStyle, style);
    return style;
}

WindowSwitches ReadWindowSwitches(TCustomIniFile& ini)
{
    const Settings s(ini);
    WindowSwitches w;
    w.tabColorsEnabled = ini.ReadBool(u"TabColors", u"Enabled", false);
    w.checkFileStamp = s.Read(kEditorMiscWarnChange, true);
    w.displaySelectionInStatus = s.Read(kCustomizeDisplaySelectionInStatus, true);
    return w;
}

} // namespace zelvo
