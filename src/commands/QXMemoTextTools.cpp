// JSON pretty print and minify over the selection, and the column statistics of the selected
// lines.
#include "editor/QXMemo.h"

#include "commands/ColumnStatistics.h"
#include "commands/JsonFormat.h"
#include "textbuf/LineBreaks.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace {

// Convert gives the new text of the selection, and where it knows them its line breaks,
// TABs and longest line in Counted, so that they are not counted again as it goes in.
void ReformatSelection(
    TQXMemo& Memo, bool bAllOnNoSelection,
    const std::function<std::u16string(std::u16string_view, std::optional<zelvo::LineBreakCount>& Counted)>&
        Convert)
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
    std::u16string converted = Convert(selected, counted);
    Memo.ReplaceReadSelection(std::move(converted), std::move(selected), sx, sy, ex, ey,
                              counted ? &*counted : nullptr);
}

} // namespace

void TQXMemo::acnJSONPrettyPrint(bool bAllOnNoSelection)
{
    ReformatSelection(*this, bAllOnNoSelection,
                      [](std::u16string_view Text, std::optional<zelvo::LineBreakCount>& Counted) {
                          zelvo::FormattedLines lines;
                          std::u16string out = zelvo::FormatJSON(Text, &lines);
                          if (lines.Known)
                              Counted = zelvo::LineBreakCount{lines.Breaks, lines.Tab, lines.Longest};
                          return out;
                      });
}

void TQXMemo::acnJSONMinify(bool bAllOnNoSelection)
{
    ReformatSelection(*this, bAllOnNoSelection,
                      [](std::u16string_view Text, std::optional<zelvo::LineBreakCount>&) {
                          return zelvo::MinifyJSON(Text);
                      });
}

void TQXMemo::acnColumnStatistics(TColumnStat& AColStat)
{
    AColStat = zelvo::ComputeColumnStatistics(Selection(), FHost.DecimalSeparator());
}
