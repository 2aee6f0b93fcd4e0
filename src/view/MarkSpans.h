#pragma once
// Where a mark drawn over a row's text lies (the highlight marks, the colour values' boxes):
// each mark measured as three columns in one TextPointsList call, and its text taken from
// the display text that call measured.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// Appends the columns a mark of characters Start..End (End exclusive) is measured at: its
// first column, the column after it, and its last character's.
inline void AddMarkColumns(std::vector<int>& Columns, int Start, int End)
{
    Columns.push_back(Start);
    Columns.push_back(End);
    Columns.push_back(std::max(End - 1, 0));
}

// Mark i's pixel span once measured, moved right by Left, left edge first; in right-to-left
// text its last character, left of both ends, ends it.
inline void MarkSpan(const std::vector<int>& Columns, std::size_t i, int Left, int& x1, int& x2)
{
    x1 = Columns[3 * i];
    x2 = Columns[3 * i + 1];
    const int last = Columns[3 * i + 2];
    if (last < x1 && last < x2)
        x2 = last;
    x1 += Left;
    x2 += Left;
    if (x1 > x2)
        std::swap(x1, x2);
}

// A mark's text: from the measured display text, or past its measured part (a very long
// row) from the row itself made displayable in Scratch.
template <class Substitute>
std::u16string_view MarkText(std::u16string_view Shown, std::u16string_view Row, std::size_t From,
                             std::size_t Length, std::u16string& Scratch, Substitute&& ForDisplay)
{
    if (From + Length <= Shown.size())
        return Shown.substr(From, Length);
    Scratch.assign(Row.substr(From, Length));
    ForDisplay(Scratch);
    return Scratch;
}

} // namespace zelvo
