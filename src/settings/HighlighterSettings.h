#pragma once
// Fonts, tabs, delimiters, margins and highlight flags set once for all highlighters or
// individually for one. A highlighter K keeps them in [K], [K FontAndTabs] and [K Gutter];
// the global values live in the same sections of K = "Default". A section that holds
// individual values carries the marker ThemeColorStyle=1. Each key falls back, key by key,
// from K's section to the global section and then to its built-in default.
#include "settings/Settings.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zelvo {

inline constexpr std::u16string_view kGlobalHighlighter = u"Default";
inline constexpr std::u16string_view kTextHighlighter = u"Text";
inline constexpr std::u16string_view kTerminalHighlighter = u"Terminal";
inline constexpr std::u16string_view kAnsiHighlighter = u"ANSI";
inline constexpr std::u16string_view kThemeColorStyle = u"ThemeColorStyle";

// One entry of the options dialog's highlighter chooser: global values, "Text", "Terminal",
// a separator line, then the highlighters.
struct HighlighterChoice {
    int entry = 0;                  // the entry that ends up chosen
    std::u16string highlighter;     // K
    bool global = true;             // global mode: no individual boxes at all
    bool boxesShown = false;        // individual boxes visible (a highlighter), else counted as checked
    std::u16string_view captionKey; // [Options EditMisc] text of the page's information label
};

class HighlighterSettings {
public:
    explicit HighlighterSettings(TCustomIniFile& ini) : settings_(ini) {}

    // "K", "K FontAndTabs" or "K Gutter", after the section the key belongs to.
    static std::u16string SectionOf(std::u16string_view highlighter, const SettingInfo& key);
    // The K under which an editor with the named highlighter finds its values: plain text's
    // "PlainText" highlighter keeps them under "Text".
    static std::u16string_view EditorHighlighter(std::u16string_view syntaxName);

    // The chooser entry's K; `highlighterSections` are the section names of the entries from
    // the fifth on. The separator line selects the "Terminal" entry before it; an entry
    // outside the list means the global values.
    static HighlighterChoice Choose(int entry, std::span<const std::u16string> highlighterSections);

    // True when the section carries the individual-settings marker.
    bool HasMarker(std::u16string_view section) const;
    void WriteMarker(std::u16string_view section);

    // The global value: [Default ...], else the built-in default.
    template <class T> T Global(const HighlighterKey<T>& key) const
    {
        return Individual(kGlobalHighlighter, key);
    }
    // K's own value, else the global one, else the built-in default (or the reader's own).
    template <class T> T Individual(std::u16string_view highlighter, const HighlighterKey<T>& key) const;
    template <class T>
    T Individual(std::u16string_view highlighter, const HighlighterKey<T>& key, const T& builtIn) const;
    // What an editor with highlighter K uses: K's section when it carries the marker (key by
    // key falling back as Individual does), the global values otherwise.
    template <class T> T ForEditor(std::u16string_view highlighter, const HighlighterKey<T>& key) const;
    template <class T>
    T ForEditor(std::u16string_view highlighter, const HighlighterKey<T>& key, const T& builtIn) const;

    // The K whose gutter an editor without a highlighter uses: "Terminal" for ".nfo" and
    // ".diz" files and ASCII mode, "Text" when [Text Gutter] carries the marker, else "ANSI".
    // Read its keys with Individual.
    std::u16string_view GutterHighlighterWithoutSyntax(bool terminal) const;

    // The first key of the key's group (the keys that share one individual box); null for a
    // key of no highlighter section.
    static const SettingInfo* GroupHead(const SettingInfo& key);
    // Whether K has its own value for the key's group (the keys that share one individual
    // box: a font and its size, the two brace flags): the group's first key exists in K's section.
    bool HasOwnValue(std::u16string_view highlighter, const SettingInfo& key) const;
    // Giving K its own values copies the values K shows now into its section; taking them
    // away deletes every key of the group there. The marker stays as it is. Does nothing
    // for the global K.
    void SetOwnValue(std::u16string_view highlighter, const SettingInfo& key, bool own);

    // A change made by the user: the marker and the value go to K's section of the key.
    template <class T>
    void Change(std::u16string_view highlighter, const HighlighterKey<T>& key, const T& value);
    // What the user typed into the key's box: an emptied box is stored as the key's "empty"
    // value, a text that is no number in a numeric key as the value K would otherwise show.
    void ChangeTyped(std::u16string_view highlighter, const HighlighterKey<std::int32_t>& key,
                     std::u16string_view typed);
    void ChangeTyped(std::u16string_view highlighter, const HighlighterKey<std::u16string>& key,
                     std::u16string_view typed);

private:
    // The value K's section falls back to when it lacks the key.
    template <class T> T FallbackOf(std::u16string_view highlighter, const HighlighterKey<T>& key) const;
    template <class T>
    T Resolve(std::u16string_view highlighter, const SettingInfo& key, const T* builtIn) const;
    template <class T> T ReadIn(std::u16string_view section, const SettingInfo& key, const T& def) const;
    template <class T> void WriteIn(std::u16string_view section, const SettingInfo& key, const T& value);
    void CopyToSection(std::u16string_view highlighter, const SettingInfo& key);

    Settings settings_;
};

} // namespace zelvo
