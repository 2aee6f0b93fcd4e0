#pragma once
// The occurrences sync editing keeps in step: the block it works in, the synchronised word and,
// per row that holds any, the columns where the word stands. The painter frames each occurrence.
#include <string>
#include <vector>

struct TSyncRow {
    int line = 0;                                          // the row
    int LinePosCount = 0;                                  // positions in use
    std::vector<int> LinePositions = std::vector<int>(10); // 1-based start columns, ascending

    void AddLinePos(int n)
    {
        // Room grows ten at a time, a little before it runs out.
        if (static_cast<int>(LinePositions.size()) - 3 < LinePosCount)
            LinePositions.resize(LinePositions.size() + 10);
        LinePositions[static_cast<std::size_t>(LinePosCount++)] = n;
    }
};

struct TSyncData {
    bool SelAtCaret = false;       // the synchronised text is a one-row selection, matched anywhere
    std::u16string WordAtCaret;    // the word kept in step; empty: none
    std::u16string oldWordAtCaret; // its value before the edit being applied
    int WordStartCurY = 0;         // row of the occurrence being edited
    int WordStartCurX = 0;         // its 1-based start column
    // The sync-edit block: its first and last rows and the columns it starts and ends at.
    int xStart = 0, yStart = 0, xEnd = 0, yEnd = 0;
    // The same corners in lines (in a binary document, places in its run of chars): rows laid
    // out anew while the block is open (a late wrap of a row the edits made long, another
    // window width, a binary row the edits made longer) move the rows, never these.
    int lineXStart = 0, lineStart = 0, lineXEnd = 0, lineEnd = 0;
    std::vector<TSyncRow> aPos; // one entry per row with occurrences, in row order
};
