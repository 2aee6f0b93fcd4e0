#pragma once
// The settings that belong to a main window as a whole, read into plain records: the
// window's colours, the tab bar's look, the user-interface fonts, the menu style, the
// per-file memory's switches and the recent files' limits. The window applies them; keeping
// the reading here lets every rule be checked without a window.
#include "platform/SurfaceTypes.h"

#include <cstdint>
#include <string>

class TCustomIniFile;

namespace zelvo {

// The colours the window takes its own from: the look of the user-interface style when one
// is active, else the system's.
struct WindowLookColors {
    bool styled = false;         // a user-interface style other than the system's is active
    TColor darkShadow = clGray;  // the style's 3-D dark shadow
    TColor buttonFace = clWhite; // the button face (the system's when not styled)
    TColor buttonShadow = clGray;
    TColor toolTipBackground = clWhite;
    TColor highlight = clNone; // the style's highlight (only used when styled)
};

struct WindowPalette {
    TColor border = clNone, face = clNone, shadow = clNone;
    TColor tabBackground = clNone, editorLight = clNone, hintBackground = clNone;
    // The active tab's colour and the end of its gradient.
    TColor activeTab = clNone, activeTabTo = clNone;
};

WindowPalette ReadWindowPalette(TCustomIniFile& ini, const WindowLookColors& look);

// What the per-file memory keeps of each document, and how many documents it keeps.
struct FileMemorySwitches {
    bool storeCursor = true;
    bool storeEncoding = false;
    bool storeHexView = false;
    bool storeFoldState = true;
    bool storeBookmarks = true;
    bool storeReadOnlyState = false;
    bool storeWordwrap = true;
    bool storeRightMargin = false;
    bool storeHighlightedExpressions = true;
    std::int32_t capacity = 50;
};

FileMemorySwitches ReadFileMemorySwitches(TCustomIniFile& ini);

struct RecentFileLimits {
    std::int32_t capacity = 50; // entries kept: the larger of the menu's and the home page's
    std::int32_t shown = 20;    // entries the menu shows
    bool removeInvalid = false;
};

RecentFileLimits ReadRecentFileLimits(TCustomIniFile& ini);

enum class TabCloseButtons : std::uint8_t { AllTabs, ActiveTab, None };

struct TabBarLook {
    TColor activeTab = clNone, activeTabTo = clNone;
    // clNone: the window's own text colour.
    TColor fontColor = clNone, activeFontColor = clNone;
    bool boldActiveTab = false;
};

// The active tab's colours and the tab fonts' colours under the active theme's section.
TabBarLook ReadTabBarLook(TCustomIniFile& ini, const WindowPalette& palette);

// A value outside 0..2 leaves the mode the tabs have.
bool ReadTabCloseButtons(TCustomIniFile& ini, TabCloseButtons& mode);

// A font by name, size in points and rendering quality (0 default, 1 draft, 2 proof,
// 3 without and 4 with antialiasing, 5 and 6 subpixel).
struct UiFont {
    std::u16string name; // empty: the platform's own font
    std::int32_t size = 9;
    std::int32_t quality = 0;
};

// The user-interface (menu) font: the system's when [Customize] SystemFont is set, else the
// stored one; a stored size is rescaled by the ratio of this monitor's resolution to the
// screen's.
UiFont ReadUserInterfaceFont(TCustomIniFile& ini, const UiFont& systemFont, int monitorDpi, int screenDpi);
// The application's default font ([Customize] GUIFont...), rescaled in the same way.
UiFont ReadApplicationFont(TCustomIniFile& ini, int monitorDpi, int screenDpi);

// The menu style: 1 stands for the platform's default, and what is read is written back.
std::int32_t ApplyMenuStyle(TCustomIniFile& ini, std::int32_t platformDefault);

struct WindowSwitches {
    bool tabColorsEnabled = false;
    bool checkFileStamp = true;
    bool displaySelectionInStatus = true;
};

WindowSwitches ReadWindowSwitches(TCustomIniFile& ini);

} // namespace zelvo
