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

// Stores each row's state as a full rescan leaves it, so that painting and export read stored
// states as they do once the background thread is done.
inline void StoreRowScanStates(TQXCustomMemo& memo)
{
    TStyle style;
    TQXCustomMemo::ClearStyle(style, true);
    for (int row = 0; row < memo.Lines()->Count(); ++row) {
        memo.GetUpLineStyle(row, 0, -1, style, false);
        memo.SetLineStyle(row, style);
    }
}

} // namespace zelvo::test
