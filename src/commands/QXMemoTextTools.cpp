// JSON pretty print and minify over the selection, and the column statistics of the selected
// lines.
#include "editor/QXMemo.h"

#include "commands/ColumnStatistics.h"
#include "commands/JsonFormat.h"
#include "textbuf/LineBreaks.h"
#include "textbuf/NarrowChars.h"
#include "textbuf/NarrowLines.h"
#include "textbuf/QXMemoStrings.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace {

using Counting = std::optional<zelvo::LineBreakCount>;

// Convert gives the new text of the selection, and where it knows them its line breaks,
// TABs and longest line in Counted, so that they are not counted again as it goes in. Place,
// when given, writes the same text into the document's blocks for a selection of chars below
// U+0100, whose rows then name their lines where they were written: a text of millions of
// lines is neither made two bytes a char nor copied into the rows.
void ReformatSelection(TQXMemo& Memo, bool bAllOnNoSelection,
                       const std::function<std::u16string(std::u16string_view, Counting& Counted)>& Convert,
                       const std::function<void(std::u16string_view, zelvo::NarrowLines& Lines,
                                                Counting& Counted)>& Place = nullptr)
{
    if (!Memo.SelectionExists()) {
        if (!bAllOnNoSelection)
            return;
        Memo.SelectAll(false);
    }
    std::optional<zelvo::LineBreakCount> counted;
    if (Memo.ColumnMode()) {
        Memo.SetSelection(Convert(Memo.Selection(), counted));
        return;
    }
    int sx = 0, sy = 0, ex = 0, ey = 0;
    Memo.OrderedSelection(sx, sy, ex, ey);
    std::u16string selected = Memo.Selection();
    if (Place && Memo.TakesText() && zelvo::FitsNarrow(selected)) {
        // A reformatted text is seldom more than twice as long as the one it comes from.
        zelvo::NarrowLines lines(Memo.Lines()->Blocks(), 2 * selected.size());
        Place(selected, lines, counted);
        if (counted)
            Memo.ReplaceReadSelection(lines, std::move(selected), sx, sy, ex, ey, *counted);
        else
            Memo.ReplaceReadSelection(lines.Widen(), std::move(selected), sx, sy, ex, ey);
        return;
    }
    std::u16string converted = Convert(selected, counted);
    Memo.ReplaceReadSelection(std::move(converted), std::move(selected), sx, sy, ex, ey,
                              counted ? &*counted : nullptr);
}

} // namespace

void TQXMemo::acnJSONPrettyPrint(bool bAllOnNoSelection)
{
    auto told = [](const zelvo::FormattedLines& Lines, Counting& Counted) {
        if (Lines.Known)
            Counted = zelvo::LineBreakCount{Lines.Breaks, Lines.Tab, Lines.Longest};
    };
    ReformatSelection(
        *this, bAllOnNoSelection,
        [&](std::u16string_view Text, Counting& Counted) {
            zelvo::FormattedLines lines;
            std::u16string out = zelvo::FormatJSON(Text, &lines);
            told(lines, Counted);
            return out;
        },
        [&](std::u16string_view Text, zelvo::NarrowLines& Out, Counting& Counted) {
            zelvo::FormattedLines lines;
            zelvo::FormatJSON(Text, Out, &lines);
            told(lines, Counted);
        });
}

void TQXMemo::acnJSONMinify(bool bAllOnNoSelection)
{
    ReformatSelection(*this, bAllOnNoSelection,
                      [](std::u16string_view Text, Counting&) { return zelvo::MinifyJSON(Text); });
}

void TQXMemo::acnColumnStatistics(TColumnStat& AColStat)
{
    AColStat = zelvo::ComputeColumnStatistics(Selection(), FHost.DecimalSeparator());
}
