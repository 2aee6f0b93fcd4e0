// The word count of the editor's document and selection.
#include "editor/QXMemo.h"

#include "commands/WordCount.h"
#include "textbuf/QXMemoStrings.h"

void TQXMemo::acnWordCount(TWordCountData& AWordCountData, zelvo::WordList& AList, bool bAddWords)
{
    const TQXMemoStrings& lines = *Lines();
    const bool wrap = WordWrap();
    zelvo::WordCountRows rows;
    rows.count = lines.Count();
    rows.row = [&lines](int i) { return lines.Get(i); };
    // With wrap off every row is a line of its own, whatever its wrapped flag says.
    rows.continued = [&lines, wrap](int i) { return wrap && lines.GetWrapped(i); };

    zelvo::WordCountSelection sel;
    int sx = 0, sy = 0, ex = 0, ey = 0;
    OrderedSelection(sx, sy, ex, ey);
    // A column-mode block or an empty selection is passed on as inactive, so its ends are never
    // converted.
    sel.active = !ColumnMode() && (sx != ex || sy != ey);
    if (sel.active) {
        // Rows to logical lines: a continuation row adds its predecessors' lengths to the column.
        auto toLogical = [&](int x, int y, int& line, int& col) {
            line = y;
            col = x;
            if (!wrap)
                return;
            line = 0;
            for (int r = 0; r < y && r < rows.count; ++r)
                if (!(r + 1 < rows.count && rows.continued(r + 1)))
                    ++line;
            // Column 5 on row 1, continuing an 80-char row 0, becomes 85.
            for (int r = y; r > 0 && r < rows.count && rows.continued(r); --r)
                col += static_cast<int>(lines.Get(r - 1).size());
        };
        toLogical(sx, sy, sel.startLine, sel.startCol);
        toLogical(ex, ey, sel.endLine, sel.endCol);
    }
    // Without bAddWords the list goes in as null and AList stays untouched.
    zelvo::CountWords(rows, sel, UserDelimiters(), AWordCountData, bAddWords ? &AList : nullptr);
}
