/*
 * Refills the editor's lines while refreshes are held off; a single row left after Clear takes the
 * first text, so no blank row stays above it.
 */
#include "MemoRows.h"

#include "editor/MemoTextAccess.h"
#include "textbuf/QXMemoStrings.h"

namespace zelvo::test {

void PutRows(MemoTextAccess& memo, const std::vector<std::u16string>& rows)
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
