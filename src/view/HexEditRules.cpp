/*
 * Computes what a key or mouse position means in the hex view, without keeping state. Hex-area
 * columns count digits and blanks, while unit columns count units from 0 to W - 1. FirstDigit and
 * DigitIndex translate the former for TypeHexDigit, which returns the edit for the caller to carry
 * out.
 */
#include "view/HexEditRules.h"

#include <algorithm>
#include <cstdlib>

namespace zelvo::hexedit {

namespace {

// Capital A to F give -1 like other keys, so a caller must lower-case them first.
int DigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

bool Paired(const CellShape& s)
{
    return s.binary && s.hexChars == 4;
}

// Position of HexX inside its unit's digits.
int DigitIndex(const CellShape& s, int HexX)
{
    // HexX must stand on a digit, not on a blank. A pair such as "4142 " repeats every 5 columns,
    // so columns 0 to 3 give 0, 1, 0, 1.
    if (Paired(s))
        return HexX % 5 % 2;
    return HexX % (s.hexChars + 1);
}

} // namespace

bool FirstDigit(const CellShape& s, int HexX)
{
    if (Paired(s))
        return HexX % 5 == 0 || HexX % 5 == 2;
    return HexX % (s.hexChars + 1) == 0;
}

DigitTyping TypeHexDigit(const CellShape& s, char16_t Key, int HexX, int Unit, bool Overwrite)
{
    DigitTyping r;
    const int d = DigitValue(Key);
    if (d < 0)
        return r;
    const bool first = FirstDigit(s, HexX);
    const int next = HexX + 1;
    // True when the next column is the blank after the digits or, in a pair, the second byte's
    // first digit. It is set before the refusals below, so op must be looked at first.
    r.nextUnit = next % (s.hexChars + 1) == s.hexChars || (Paired(s) && next % 5 == 2);
    if (!Overwrite && first) {
        r.op = DigitOp::Insert;
        // The typed digit becomes the highest: 4 makes byte 0x40 or text unit 0x4020. The added
        // 0x20 keeps a typed 0 at 32, the lowest text unit allowed.
        r.value = static_cast<char16_t>(s.binary ? d << 4 : (d << 12) | 0x020);
        return r;
    }
    if (Unit < 0)
        return r;
    const int digits = s.binary ? 2 : 4;
    // In text, index 1 gives a shift of 8: typing 1 there turns 0x4020 into 0x4120.
    const int shift = 4 * (digits - 1 - DigitIndex(s, HexX));
    const int value = (Unit & ~(0xF << shift)) | (d << shift);
    if (!s.binary && value < 32)
        return r;
    r.op = DigitOp::Overwrite;
    r.value = static_cast<char16_t>(value);
    return r;
}

int EndOfLineColumn(int Row, int N, int W, bool bSelect)
{
    // With 20 units, 16 per row, row 0 gives 15 and row 1 gives 4, the place after its last unit.
    const int column = (N % W > 0 && Row >= N / W) ? N % W : W - 1;
    return column + (bSelect ? 1 : 0);
}

int ClampToData(int Row, int Column, int N, int W, bool Overwrite)
{
    if (N % W > 0 && Row == N / W && Column >= N % W)
        return Overwrite ? N % W - 1 : N % W;
    return Column;
}

int CharValueAt(const std::u16string& RowUnits, int Column)
{
    if (Column < 0 || Column >= static_cast<int>(RowUnits.size()))
        return -1;
    // The result is an int so that -1 stays distinct from unit 0xFFFF.
    return RowUnits[static_cast<std::size_t>(Column)];
}

UnitRange SelectionRange(int AnchorY, int AnchorX, int EndY, int EndX, int W)
{
    // With W 16, ends (1, 2) and (0, 14) become 18 and 14: start 14, length 4.
    const int a = AnchorY * W + AnchorX;
    const int b = EndY * W + EndX;
    return {std::min(a, b), std::abs(a - b)};
}

int HexColumnAt(int X, int CellWidth, int LeftCol)
{
    // With cells 10 wide and no scrolling, X 21 gives column 2 and X 22 gives 3.
    const int column = std::max(X / CellWidth + LeftCol, 0);
    return column + (X % CellWidth > 1 ? 1 : 0);
}

int AutoScrollInterval(int Distance)
{
    if (Distance < 20)
        return 100;
    return Distance < 40 ? 80 : 40;
}

} // namespace zelvo::hexedit
