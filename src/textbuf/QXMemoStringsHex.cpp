// The document as a sequence of hex units, and the text of one hex-view row.
#include "platform/SurfaceTypes.h"
#include "textbuf/MemoServices.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"

#include <algorithm>
#include <limits>
#include <mutex>

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
constexpr int kAddressDigits = 8;

// Writes into a re-used row buffer, grown first to the most the row can need; chars past
// the row keep what they held.
class RowWriter {
public:
    RowWriter(std::u16string& buffer, std::size_t most)
    {
        if (buffer.size() < most)
            buffer.resize(most, u' ');
        out_ = buffer.data();
    }
    void Put(char16_t c) { out_[at_++] = c; }
    void Spaces(int n)
    {
        for (int i = 0; i < n; ++i)
            Put(u' ');
    }
    // v in upper-case hex, at least `digits` digits and as many more as it needs.
    void Hex(unsigned v, int digits)
    {
        int needed = 1;
        for (unsigned rest = v >> 4; rest != 0; rest >>= 4)
            ++needed;
        for (int i = std::max(digits, needed) - 1; i >= 0; --i)
            Put(kHexDigits[(v >> (4 * i)) & 0xF]);
    }
    void Text(std::u16string_view s)
    {
        for (char16_t c : s)
            Put(c);
    }
    int Length() const { return static_cast<int>(at_); }

private:
    char16_t* out_ = nullptr;
    std::size_t at_ = 0;
};

} // namespace

char16_t TQXMemoStrings::BreakUnitBefore(int row) const
{
    const TTextAttribute* a = ValidIndex(row) ? PeekAttribute(row) : nullptr;
    const bool cr = a && a->LinefeedCR();
    const bool lf = a && a->LinefeedLF();
    if (cr && !lf)
        return u'\r';
    if (lf && !cr)
        return u'\n';
    return u'\f'; // CR LF
}

int TQXMemoStrings::HexUnitsOfRow(int row, bool binary) const
{
    return GetLineLength(row) + (!binary && LineEndsAfter(row) ? 1 : 0);
}

int TQXMemoStrings::HexUnitsOfRow(int row) const
{
    return HexUnitsOfRow(row, BinaryRows());
}

int TQXMemoStrings::HexRowReaching(std::int64_t Need, bool binary, std::int64_t& Before) const
{
    std::lock_guard lock(FLock);
    FHexRows.Use(binary ? 1 : 0);
    return FHexRows.RowReaching(
        Need, FCount, [&](int r) { return HexUnitsOfRow(r, binary); }, Before);
}

std::int64_t TQXMemoStrings::HexUnitsBefore(int row) const
{
    std::lock_guard lock(FLock);
    const bool binary = BinaryRows();
    FHexRows.Use(binary ? 1 : 0);
    return FHexRows.Before(row, FCount, [&](int r) { return HexUnitsOfRow(r, binary); });
}

namespace {
int ClampedUnits(std::int64_t units)
{
    return static_cast<int>(std::min<std::int64_t>(units, std::numeric_limits<int>::max()));
}
} // namespace

int TQXMemoStrings::GetHexCount()
{
    FTotalHexCount = ClampedUnits(HexUnitsBefore(FCount));
    return FTotalHexCount;
}

int TQXMemoStrings::GetHexPos(int ACurY, int ACurX) const
{
    return ClampedUnits(HexUnitsBefore(ACurY) + ACurX);
}

int TQXMemoStrings::GetTextPosFromHexPos(int APos, int& APosX, int& APosY, bool bBinaryMode) const
{
    if (FCount == 0)
        return 1;
    APos = std::max(APos, 0);
    // The row whose units (its break unit included) reach APos holds the position, at its
    // end when APos is its break unit's; past the document, the end of the last row.
    std::int64_t before = 0;
    const int r = HexRowReaching(APos, bBinaryMode, before);
    if (r >= FCount) {
        APosY = FCount - 1;
        APosX = GetLineLength(APosY);
        return 1;
    }
    const int length = GetLineLength(r);
    if (APos <= before + length) {
        APosX = static_cast<int>(APos - before);
        APosY = r;
        return 1;
    }
    APosX = 0;
    APosY = r + 1;
    return 2;
}

int TQXMemoStrings::GetHexBuffer(std::u16string& sBuffer, int startByte, int len, int& nStringLength,
                                 TPoint& nPos, int nHexChars, bool bAscii) const
{
    len = std::max(len, 0);
    const bool binary = BinaryRows();
    const bool pairedBytes = binary && nHexChars == 4;

    // Locate: without a position from the caller, the start is found from startByte. A
    // column past a row's units (the caller's position after a row's last unit) moves on.
    int row = nPos.Y;
    int unit = nPos.X;
    if (row < 0) {
        std::int64_t before = 0;
        row = HexRowReaching(std::max(startByte, 1), binary, before);
        unit = static_cast<int>(std::max<std::int64_t>(startByte - before, 1));
    }
    unit = std::max(unit, 1);
    for (int rowUnits = 0; row < FCount && unit > (rowUnits = HexUnitsOfRow(row)); ++row)
        unit -= rowUnits;
    if (nPos.Y < 0)
        nPos = TPoint{unit, row};

    // Collect the units (into scratch kept between rows: the hex view builds many).
    thread_local std::u16string units;
    thread_local std::u16string shown;
    units.clear();
    while (static_cast<int>(units.size()) < len && row < FCount) {
        const std::u16string_view text = View(row);
        const int length = static_cast<int>(text.size());
        const int rowUnits = HexUnitsOfRow(row);
        const int last = std::min(rowUnits, unit + len - static_cast<int>(units.size()) - 1);
        if (unit <= last) {
            const int lastChar = std::min(last, length);
            if (unit <= lastChar)
                units.append(text.substr(static_cast<std::size_t>(unit - 1),
                                         static_cast<std::size_t>(lastChar - unit + 1)));
            if (last > length)
                units += BreakUnitBefore(row + 1);
            nPos = TPoint{last + 1, row};
            unit = last + 1;
        }
        if (unit > rowUnits) {
            ++row;
            unit = 1;
        }
    }
    const int taken = static_cast<int>(units.size());

    // A cell holds at most 4 hex digits or a 4-char marker (units are 16-bit), plus a space.
    const std::size_t cellMost = static_cast<std::size_t>(std::max(nHexChars, 4) + 1);
    RowWriter out(sBuffer, kAddressDigits + 2 + static_cast<std::size_t>(len) * (cellMost + 2) + 3);
    out.Put(u' ');
    out.Hex(static_cast<unsigned>(std::max(startByte - 1, 0)), kAddressDigits);
    out.Put(u' ');
    for (int j = 1; j <= taken; ++j) {
        const char16_t v = units[static_cast<std::size_t>(j - 1)];
        if (!binary && nHexChars == 4 && (v == u'\r' || v == u'\n' || v == u'\f'))
            out.Text(v == u'\r' ? u"<CR>" : v == u'\n' ? u"<LF>" : u"<BR>");
        else
            out.Hex(v, pairedBytes ? 2 : nHexChars);
        if (j != len && (!pairedBytes || j % 2 == 0))
            out.Put(u' ');
    }
    // Blank cells keep the text column where a full row has it.
    for (int j = taken + 1; j <= len; ++j) {
        if (pairedBytes)
            out.Spaces(j == len ? 2 : (j % 2 == 0 ? 3 : 2));
        else
            out.Spaces(j == len ? nHexChars : nHexChars + 1);
    }
    out.Spaces(2);

    shown = units;
    if (bAscii)
        WSubstituteControlCharsCP(shown, !binary, 0);
    else
        WSubstituteControlChars1252(shown, !binary);
    out.Text(shown);
    out.Spaces(len - taken);
    out.Put(u' '); // unused
    nStringLength = out.Length();
    out.Text(units);
    return taken;
}
