// JSON pretty print and minify over the selection, and the column statistics of the selected
// lines.
#include "editor/QXMemo.h"

#include "commands/ColumnStatistics.h"
#include "commands/JsonFormat.h"

#include <functional>

namespace {

void ReformatSelection(TQXMemo& Memo, bool bAllOnNoSelection,
                       const std::function<std::u16string(std::u16string_view)>& Convert)
{
    if (!Memo.SelectionExists()) {
        if (!bAllOnNoSelection)
            return;
        Memo.SelectAll(false);
    }
    Memo.SetSelection(Convert(Memo.Selection()));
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
