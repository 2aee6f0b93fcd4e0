#pragma once
// What the options dialog computes without its controls: the colour texts of its colour
// boxes, the search index over its captions, the character information under the word
// delimiters and the code page an encoding entry stands for.
#include "platform/SurfaceTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// -1 is "#-1" ("-1" without the hash mark); any other colour, system colours resolved, is
// written as red, green and blue, two upper-case hexadecimal digits each.
std::u16string ColorToHex(TColor color, bool hash);
// "#-1..." is no colour (536870911); otherwise a leading "#" goes and RRGGBB becomes the
// colour $00BBGGRR. Throws std::invalid_argument for a text that is not hexadecimal.
TColor HexToColor(std::u16string_view text);

// One entry of the search index: where the captioned control is.
struct TFindInfo {
    int PageIndex = 0;
    int ControlIndex = -1; // among its parent's controls; -1 for a panel
    int GroupIndex = -1;   // the enclosing group box among the panel's controls; -1 outside one
    std::u16string CtrlName;
    bool bLabel = false, bRadio = false, bCheck = false, bGroup = false, bButton = false;
    bool bHeader = false; // a panel, or a label marked as a heading
    bool bTab = false;    // the control has no caption
};

// The search index: texts sorted without regard to letter case, a text that is already
// there (in any letter case) dropped with its entry.
class OptionSearchIndex {
public:
    struct Entry {
        std::u16string text;
        TFindInfo info;
    };
    // " → " between the page caption and the caption.
    static std::u16string Text(std::u16string_view pageCaption, std::u16string_view caption);

    bool Empty() const { return FEntries.empty(); }
    std::size_t Size() const { return FEntries.size(); }
    const Entry& At(std::size_t i) const { return FEntries[i]; }
    // False when an equal text is there already.
    bool Add(std::u16string text, TFindInfo info);
    void Clear() { FEntries.clear(); }
    // The entries holding the search text anywhere, each of its characters matching itself
    // or its lower- or upper-case form; in index order.
    std::vector<const Entry*> Filter(std::u16string_view search) const;
    // Where the search text first matches in text, or npos.
    static std::size_t MatchAt(std::u16string_view text, std::u16string_view search);

private:
    std::vector<Entry> FEntries;
};

// The label under the word-delimiter box for the character after the caret: "-" when there
// is none, else the character, two spaces, "($" hexadecimal "=" decimal ") " and its name.
// A character above U+FFFF (a surrogate pair) is taken whole.
std::u16string DelimiterCharText(std::u16string_view text, std::size_t caret,
                                 const std::function<std::u16string(char32_t code)>& describe);

// The code page an encoding entry writes: the first entry 0, a name the table does not know
// 50001, and a negative result 0.
int EncodingEntryCodePage(const std::vector<std::u16string>& entries, int index);
// The entry a stored code page selects: the first for 0 or less, the entry whose text names
// the code page, else the first.
int EncodingEntryOf(const std::vector<std::u16string>& entries, int codePage);

} // namespace zelvo
