/*
 * Works from row counts, lengths and wrap marks alone: one function trims a line range at an empty
 * last row, the other sums a wrapped line's rows.
 */
#include "textbuf/DocumentEnd.h"

#include "textbuf/QXMemoStrings.h"

namespace zelvo {

int LastLineBeforeEnd(const TQXMemoStrings& Lines, int First, int Last)
{
    const int lastRow = Lines.Count() - 1;
    if (lastRow <= 0 || Lines.GetWrapped(lastRow) || Lines.GetLineLength(lastRow) != 0)
        return Last;
    const int endLine = Lines.GetRealLine(lastRow);
    return First < endLine && Last >= endLine ? endLine - 1 : Last;
}

int LineLengthAt(const TQXMemoStrings& Lines, int FirstRow)
{
    const int count = Lines.Count();
    if (FirstRow < 0 || FirstRow >= count)
        return 0;
    int length = 0, row = FirstRow;
    // A wrapped row continues the one above it; testing the count first keeps GetWrapped within
    // the rows.
    do
        length += Lines.GetLineLength(row++);
    while (row < count && Lines.GetWrapped(row));
    return length;
}

} // namespace zelvo
