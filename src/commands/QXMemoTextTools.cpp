// JSON pretty print and minify over the selection, and the column statistics of the selected
// lines.
#include "editor/QXMemo.h"

#include "commands/ColumnStatistics.h"
#include "commands/JsonFormat.h"

#include <functional>
#include <string>
#include <utility>

namespace {

void ReformatSelection(TQXMemo& Memo, bool bAllOnNoSelection,
                       const std::function<std::u16string(std::u16string_view)>& Convert)
{
    if (!Memo.SelectionExists()) {
        if (!bAllOnNoSelection)
            return;
        Memo.SelectAll(false);
    }
    if (Memo.ColumnMode()) {
        Memo.SetSelection(Convert(Memo.Selection()));
        return;
    }
    int sx = 0, sy = 0, ex = 0, ey = 0;
    Memo.OrderedSelection(sx, sy, ex, ey);
    std::u16string selected = Memo.Selection();
    std::u16string converted = Convert(selected);
    Memo.ReplaceReadSelection(std::move(converted), std::move(selected), sx, sy, ex, ey);
}

} // namespace

void TQXMemo::acnJSONPrettyPrint(bool bAllOnNoSelection)
{
    ReformatSelection(*this, bAllOnNoSelection, zelvo::FormatJSON);
}

void TQXMemo::acnJSONMinify(bool bAllOnNoSelection)
{
    ReformatSelection(*this, bAllOnNoSelection, zelvo::MinifyJSON);
}

void TQXMemo::acnColumnStatistics(TColumnStat& AColStat)
{
    AColStat = zelvo::ComputeColumnStatistics(Selection(), FHost.DecimalSeparator());
}
