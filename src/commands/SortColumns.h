#pragma once
// The key columns the advanced sort's column picker proposes for a sample line: the line cut
// at runs of two spaces or at TABs, with the separators after each column skipped.
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

struct ProposedColumn {
    int Number = 0; // from 1
    int Start = 0;  // 1-based, inclusive
    int End = 0;    // 1-based, inclusive
    std::u16string Text;
};

// A line without two spaces and without a TAB is one column; an empty line has none.
std::vector<ProposedColumn> ProposeSortColumns(std::u16string_view Line);

} // namespace zelvo
