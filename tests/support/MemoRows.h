#pragma once
// An editor's text replaced by the rows given, one row each, without the editor's refreshes
// in between.
#include "editor/QXMemo.h"
#include "textbuf/QXMemoStrings.h"

#include <string>
#include <vector>

namespace zelvo::test {

inline void PutRows(TQXMemo& memo, const std::vector<std::u16string>& rows)
{
    TQXMemoStrings& lines = *memo.Lines();
    memo.SetLetRefresh(false);
    lines.Clear();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (i == 0 && lines.Count() == 1)
            lines.Put(0, rows[0]);
        else
            lines.DoAdd(rows[i]);
    memo.SetLetRefresh(true);
}

} // namespace zelvo::test
