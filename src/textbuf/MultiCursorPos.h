#pragma once
// One extra caret of multi-caret editing. The editor keeps a list of them; the
// multi-edit undo markers keep copies so that undo and redo put the carets back.
#include <cstdint>

struct TMultiCursorPos {
    int32_t aCurY = 0;       // caret row
    int32_t aCurX = 0;       // caret column (char index in the row)
    int32_t aOldCurXPos = 0; // carried along with the entry, nothing reads it
    int32_t aSelStartX = 0;  // selection anchor
    int32_t aSelStartY = 0;
    int32_t aSelEndX = 0; // selection moving end; anchor and end are not ordered
    int32_t aSelEndY = 0;
    bool aSelectMode = false;

    friend bool operator==(const TMultiCursorPos&, const TMultiCursorPos&) = default;
};
