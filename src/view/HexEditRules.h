#pragma once
// The hex view's editing and moving rules as plain arithmetic on columns and units, so the
// view only applies their answers to the editor.
#include <string>

namespace zelvo::hexedit {

// The cell shape: units of a text document take 4 digits; bytes take 2, or 4 per pair of
// bytes when two bytes share a column.
struct CellShape {
    bool binary = true;
    int hexChars = 2;
};

// Whether hex-area column HexX is the first digit of a unit.
bool FirstDigit(const CellShape& s, int HexX);

enum class DigitOp { None, Overwrite, Insert };

struct DigitTyping {
    DigitOp op = DigitOp::None;
    char16_t value = 0;
    // After the edit: the caret moves one unit right, else it stands on column HexX + 1.
    bool nextUnit = false;
};

// A typed key at hex-area column HexX over Unit (-1: no unit under the caret). Only "0"-"9"
// and "a"-"f" count; a text unit below 32 made by overwriting a digit is refused.
DigitTyping TypeHexDigit(const CellShape& s, char16_t Key, int HexX, int Unit, bool Overwrite);

// The column End gives on Row with N units and W per row; bSelect puts it one further so a
// selection takes in the row's last unit.
int EndOfLineColumn(int Row, int N, int W, bool bSelect);

// A unit column past the data on the last, partial row becomes the last unit (overwrite) or
// the position after it (insert).
int ClampToData(int Row, int Column, int N, int W, bool Overwrite);

// The unit under the caret in its row's units, -1 when none is.
int CharValueAt(const std::u16string& RowUnits, int Column);

// Selected units between two ends (row, column), whichever way round.
struct UnitRange {
    int start = 0;
    int length = 0;
};
UnitRange SelectionRange(int AnchorY, int AnchorX, int EndY, int EndX, int W);

// The hex column hit by a point X pixels right of the hex area's left edge: rounded to the
// nearer column boundary once more than one pixel into a column.
int HexColumnAt(int X, int CellWidth, int LeftCol);

// Interval of the auto-scroll timer for a drag Distance pixels outside the view.
int AutoScrollInterval(int Distance);

} // namespace zelvo::hexedit
