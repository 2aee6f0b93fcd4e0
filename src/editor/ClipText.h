#pragma once
// The text side of clips (snippets with tab stops), kept free of the editor so that it can
// be tested on strings: the tab-stop markers "{#n}" and "{#n default}" in rows, the
// conversion of an expanded abbreviation's caret marks into such markers, a clip's variable
// header, and the edit points that the caret can jump between.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo::clip {

// One tab-stop marker in a row: from "{#" (Start) through its "}" (End is one past it),
// and its default text, trimmed.
struct Marker {
    std::size_t Start = 0;
    std::size_t End = 0;
    std::u16string Default;
};

// The next marker of tab stop Number in Row from From on. A "{#" + Number followed by a
// further digit belongs to another stop and is passed over; one without a "}" after it is
// no marker: with bStopAtOpen the search ends there, else it goes on after it.
std::optional<Marker> FindMarker(std::u16string_view Row, int Number, std::size_t From, bool bStopAtOpen);

// Every "{#" ... "}" of a row, whatever its number, in order (what clip mode paints).
std::vector<Marker> AllMarkers(std::u16string_view Row);

// An expanded abbreviation made ready for the clip expansion: its later lines indented to
// the insertion column, its caret marks and numbered stops turned into markers.
struct ConvertedAbbreviation {
    bool Ok = false;     // false: a stop number that is no number; nothing may be inserted
    std::u16string Text; // lines joined by CR LF
    int Tabs = 0;        // the tab stops the clip mode steps through
};

// BaseColumn is the visual column of the insertion point. With bTabsAsSpaces every line's
// TABs become spaces and the indentation is spaces; else it is TABs and spaces. With
// bMultiCursorTabs the caret marks of every line count from stop 1 again.
ConvertedAbbreviation ConvertAbbreviation(std::u16string_view Text, int BaseColumn, bool bTabsAsSpaces,
                                          int TabSize, bool bMultiCursorTabs);

// A language server's snippet made ready for the clip expansion: every line's TABs become
// spaces and its later lines are indented with spaces to BaseColumn; "${n}", "${n:text}",
// "${n|one,two|}" and "$n" become markers, every line counting from stop 1 again, and the
// first "$0" the stop after all others, where the caret ends.
ConvertedAbbreviation ConvertSnippet(std::u16string_view Text, int BaseColumn, int TabSize);

// A text's lines, split at CR LF, a lone LF or a lone CR; a text ending in a break gives a
// last empty line.
std::vector<std::u16string> SplitClipLines(std::u16string_view Text);

// Indentation worth Columns visual columns: spaces only, or TABs and then spaces.
std::u16string IndentationFor(int Columns, bool bTabsAsSpaces, int TabSize);

// A line with its TABs expanded, as if it started at visual column StartColumn.
std::u16string ExpandTabs(std::u16string_view Line, int StartColumn, int TabSize);

// A clip's text with its variable header ("%%", name=value lines, "%%") applied: the body
// with the header's names replaced by their values. "@tab" values become the clip's tab
// stops (counted into Tabs), "@csel" values the selected text. Without a complete header the
// text comes back unchanged and Tabs is 0.
std::u16string ApplyClipVariables(std::u16string_view Text, std::u16string_view SelText, int& Tabs);

// A clip's text as the clip mode leaves it once every stop is passed: each marker of the
// stops 1 to Tabs replaced by its default text, line by line as the expansion does.
std::u16string TextWithoutStops(std::u16string_view Text, int Tabs);

// The highest stop number of the markers written in a text (0 without any).
int HighestStop(std::u16string_view Text);

// The edit points of a row: between the quotes of an empty attribute value, between ">"
// and a "<" right after it, and the end of a row that is empty or blank. Ascending.
std::vector<int> EditPoints(std::u16string_view Row);

} // namespace zelvo::clip
