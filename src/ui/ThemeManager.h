#pragma once
// The theme manager without its widgets: the theme list, the colour profiles of the theme
// active when it opened, the tab colours it shows, and what it writes to the settings store.
// Edits go into the store at once; only creation, OK and Apply write the file, and closing
// reads the file back into the store, so whatever was not applied is dropped.
#include "ui/ThemeMenu.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TMemIniFileW;

namespace zelvo {

// The theme whose tab colours under a style of its own come from the style's highlight.
inline constexpr std::u16string_view kDarkTabTheme = u"Zelvo Dark";

// The colours of the style a theme is shown in, as the tab preview needs them.
struct StyleColors {
    TColor highlight = clHighlight;
    TColor highlightText = clHighlightText;
    TColor grayText = clGrayText;
    TColor buttonFace = clBtnFace;
};

// The seven tab settings of a theme, each given.
struct TabColors {
    TColor activeTab = 0, activeTabTo = 0, activeFont = 0, font = 0;
    bool boldActive = false;
    TColor captureTab = 0, captureTabTo = 0;
    friend bool operator==(const TabColors&, const TabColors&) = default;
};
// The theme's tab keys ([Theme_<theme>] only), each missing one taking the default of the
// style: under "Windows" the [Customize] colours and the plain ones; under another style the
// colours of that style (palette), with document the background of the Default element.
TabColors LoadTabColors(TCustomIniFile& ini, std::u16string_view theme, std::u16string_view style,
                        const StyleColors& palette, TColor document);

// One entry of the highlighter list: its caption and the highlighter whose keys it edits
// (empty for all languages).
struct HighlighterEntry {
    std::u16string caption;
    std::u16string highlighter;
    friend bool operator==(const HighlighterEntry&, const HighlighterEntry&) = default;
};
struct HighlighterEntryCaptions {
    std::u16string allLanguages, plainText,
        asciiArt; // [Options Syntax] 034, [Options Plain] 001, [Options Ascii] 001
};
inline constexpr std::u16string_view kHighlighterSeparator = u"-----------------------";
// All languages, a separator, plain text ("Text"), ASCII art ("Terminal"), then the
// highlighters of [Syntaxlist] List (read when Count is above 0) under the Name the catalogue
// (Syntax/_list.ver) gives them, else their own name, sorted without case and once each.
std::vector<HighlighterEntry> ThemeHighlighterEntries(TCustomIniFile& settings, TCustomIniFile* catalogue,
                                                      const HighlighterEntryCaptions& captions);

// The dialog's size in pixels and its page, from [Window].
struct ThemeManagerPlace {
    int width = 685, height = 613; // 96-dpi units in the store
    int page = 0;
    bool widthStored = false; // false: the width above is the design's
};
inline constexpr int kThemeManagerMinSize = 610;
ThemeManagerPlace ReadThemeManagerPlace(TCustomIniFile& ini, int pixelsPerInch);

class ThemeManagerModel {
public:
    // Writes the store to its file, so that the file holds the state at opening; lists the
    // themes (sorted, "Windows" first), writing the list and the "Windows" key when the store
    // has no list; lists the profiles of the active theme and chooses the active theme.
    ThemeManagerModel(TMemIniFileW& ini, std::u16string settingsFolder, ColorSchemeCaptions captions);

    const std::vector<std::u16string>& Themes() const { return FThemes; }
    int ThemeIndex() const { return FThemeIndex; }
    // The chosen theme, "Windows" when none.
    std::u16string Theme() const;
    // The chosen theme's interface style as stored.
    ThemeStyles Styles() const;
    // Shows a theme: its section, when missing, filled from its file or the fallback theme's,
    // in the store only.
    void ChooseTheme(int index);
    bool CanDeleteTheme() const;
    // A new theme joins the list and is chosen; an empty name or one listed in any letter
    // case does nothing (false). A section left over under that name is erased first.
    bool NewTheme(std::u16string_view name);
    // The chosen theme's section and its profiles' sections up to the first missing one,
    // its key and its entry go; the first theme is chosen and the list written.
    void DeleteTheme();

    // The profiles of the theme active at opening, each with its number.
    const std::vector<ColorSchemeItem>& Profiles() const { return FProfiles; }
    int ProfileIndex() const { return FProfileIndex; }
    // ActiveColorScheme := the entry's number; its missing section filled in the store only.
    void ChooseProfile(int index);
    // Deleting is offered with more than four entries; it takes the highest number.
    bool CanDeleteProfile() const;
    int HighestProfile() const;
    std::u16string DeleteProfileCaption(std::u16string_view deleteText) const;
    // A new profile numbered one above the highest, a copy of the selected entry's section
    // (the theme's own without a selection); it is chosen.
    void AddProfile();
    // Once confirmed, the highest-numbered profile's section and entry go, and the first
    // entry is chosen when that one was; not confirmed, nothing changes.
    void DeleteProfile(const std::function<bool()>& confirm);

    // OK and Apply: the list, the active theme and its styles, the style border and the
    // theme's tab keys into the store (the caller puts them in force and writes the file).
    void Save(std::u16string_view style, bool styleBorder, const TabColors& tabs);

    // Every way of closing: the store read again from its file, then the dialog's page and
    // size (in 96-dpi units) written into it, not to disk.
    void Close(const std::u16string& settingsFile, int page, int width, int height, int pixelsPerInch);

private:
    void FillSection(std::u16string_view name);

    TMemIniFileW& FIni;
    std::u16string FFolder;
    ColorSchemeCaptions FCaptions;
    std::vector<std::u16string> FThemes;
    int FThemeIndex = -1;
    std::u16string FProfileTheme; // the theme active at opening, whose profiles are listed
    std::vector<ColorSchemeItem> FProfiles;
    int FProfileIndex = -1;
};

} // namespace zelvo
