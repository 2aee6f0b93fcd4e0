#pragma once
// The state the row scan leaves after each row of an editor's document, scanned from the top
// with a cleared state: what a full rescan stores.
#include "editor/QXMemo.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"

#include <vector>

namespace zelvo::test {

inline std::vector<TStyle> RowScanStates(TQXCustomMemo& memo)
{
    std::vector<TStyle> out;
    TStyle s = zelvo::StyleRef::Cleared();
    for (int row = 0; row < memo.Lines()->Count(); ++row) {
        memo.GetUpLineStyle(row, 0, -1, s, false);
        out.push_back(s);
    }
    return out;
}

} // namespace zelvo::test
