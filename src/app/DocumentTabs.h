#pragma once
// The decisions behind the window's document tabs, apart from the window: which colours a
// tab takes from the [TabColors] rules, which state marker it shows and where, the hint of a
// tab, the order of the document list and of sorted tabs, and the name of a clone.
#include "platform/SurfaceTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TCustomIniFile;

namespace zelvo {

enum class TabCloseButtons : std::uint8_t;

// The rule text less its last character equals the folder pattern.
bool MatchesFolderRule(std::u16string_view rule, std::u16string_view pattern);

struct TabColors {
    bool overrideActive = false; // read with the rule; nothing uses it
    TColor bottom = clNone;
    TColor top = clNone;
};

// The colours of a document's tab: the first [TabColors] rule ("0", "1", ... up to the first
// empty one) that names the extension followed by ";" or the folder of path; both colours
// stay inactive when colours are off, the extension is empty or only ".", or no rule matches.
TabColors GetTabColors(TCustomIniFile& ini, bool enabled, std::u16string_view extension,
                       std::u16string_view path, TColor inactive);

// What the marker of a tab shows, first that applies.
struct TabState {
    bool monitored = false; // the log-file monitor is on
    bool readOnly = false;
    bool modified = false;
    bool modifiedAndSaved = false;
};
inline constexpr TColor kMarkerMonitored = 0x0000FF; // red
inline constexpr TColor kMarkerReadOnly = 0x808080;  // grey
inline constexpr TColor kMarkerModified = 0x00FFFF;  // yellow
inline constexpr TColor kMarkerSaved = 0x00FF00;     // green

// clNone: no marker.
TColor TabMarkerColor(const TabState& state, bool showChanged, bool showChangedSaved);

// The marker's place inside the tab rectangle: beside the close button when the tab has one,
// else in the corner, inset more on inactive tabs.
TRect TabMarkerRect(TRect tab, TabCloseButtons mode, bool active, bool tabsAtBottom);

// Whatever the hint shows of a document; the texts come from the language's [Hints].
struct TabHintData {
    std::u16string path;
    bool modified = false;
    bool modifiedAndSaved = false;
    bool binary = false;
    std::int64_t characters = 0; // of every line, line breaks not counted
    std::int64_t lines = 0;
    std::int64_t fileSize = 0; // 0 without a file
    std::u16string fileTime;   // empty without a file
};
using HintTextFn = std::function<std::u16string(std::u16string_view key, std::u16string_view def)>;
using NumberFormatFn = std::function<std::u16string(std::int64_t)>;
// The seven lines of a tab's hint, joined by line feeds.
std::u16string TabHintText(const TabHintData& data, const HintTextFn& text, const NumberFormatFn& number);

// A caption comparison ignoring the case of the letters A to Z.
int CompareCaptions(std::u16string_view a, std::u16string_view b);
// The tab positions in caption order; equal captions keep their order.
std::vector<int> SortedTabOrder(const std::vector<std::u16string>& captions);

// path's folder part, its name without the extension, " (" number ")" and the extension:
// /doc/a.txt and 1 give /doc/a (1).txt.
std::u16string CloneName(std::u16string_view path, int number);
// The clone name with the first number from nr on whose name is not taken (a file on disk
// or an open document); nr is left at that number.
std::u16string FreeCloneName(std::u16string_view path, int& nr,
                             const std::function<bool(const std::u16string&)>& taken);

} // namespace zelvo
