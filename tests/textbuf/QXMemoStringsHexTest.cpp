/*
 * Checks how TQXMemoStrings turns rows of text into one run of units, where a char counts one and
 * a line break one more, and how it formats those units as hex rows. BuildRow makes a single
 * GetHexBuffer call and splits the buffer it fills into the formatted text and the raw units
 * behind it. The last test applies seeded random edits and compares counts, both position
 * conversions and the raw units with PlainUnits, a model rebuilt from the rows after each step.
 * Unit offsets start at 0 in the position conversions, while the start passed to GetHexBuffer
 * counts from 1.
 */
#include "textbuf/QXMemoStrings.h"

#include "FakeMemoServices.h"
#include "platform/SurfaceTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct HexRow {
    std::u16string text; // the row up to the raw units
    std::u16string raw;  // the raw unit values
    int units = 0;       // the result
    TPoint pos;          // nPos afterwards
};

// The default pos of {0, -1} holds no place yet, so the call has to search for the start unit. A
// pos kept from the row before lets it go on from there. It is taken by value: the caller's own
// copy stays as it was, and the moved one comes back in row.pos.
HexRow BuildRow(const TQXMemoStrings& b, int startByte, int len, int hexChars, bool ascii,
                TPoint pos = {0, -1})
{
    std::u16string buffer;
    // Has to be set by the call. If it stayed at -1, the cast below would give a huge start and
    // the second substr would throw.
    int length = -1;
    HexRow row;
    row.units = b.GetHexBuffer(buffer, startByte, len, length, pos, hexChars, ascii);
    row.text = buffer.substr(0, static_cast<std::size_t>(length));
    // The raw units lie in the same buffer, directly behind the formatted text, so length is both
    // the end of one and the start of the other.
    row.raw = buffer.substr(static_cast<std::size_t>(length), static_cast<std::size_t>(row.units));
    row.pos = pos;
    return row;
}

std::u16string Spaces(int n)
{
    return std::u16string(static_cast<std::size_t>(n), u' ');
}

// ---------------------------------------------------------------------------------------
// Units

TEST(HexUnits, ABreakIsOneUnitOfItsKind)
{
    FakeMemoServices memo;
    TQXMemoStrings b(&memo);
    FillRows(b, {{u"ab"}, {u"cd"}});
    // Two chars, one break, two chars: 2 + 1 + 2 = 5.
    EXPECT_EQ(5, b.GetHexCount());
    EXPECT_EQ(5, b.TotalHexCount());
    EXPECT_EQ(u"ab\fcd", BuildRow(b, 1, 5, 4, false).raw);
    struct Case {
        const char16_t* kind;
        char16_t unit;
    };
    // The kind of a break is kept on the row after it, so the second row carries the case. CR LF
    // has no single char of its own and shows up as a form feed.
    for (const Case& c : std::vector<Case>{{u"\r", u'\r'}, {u"\n", u'\n'}, {u"\r\n", u'\f'}}) {
        FillRows(b, {{u"ab"}, {u"cd", false, c.kind}});
        EXPECT_EQ(c.unit, BuildRow(b, 1, 5, 4, false).raw[2]);
    }
}

TEST(HexUnits, NoBreakUnitBeforeAContinuationOrInBinaryMode)
{
    FakeMemoServices memo;
    TQXMemoStrings b(&memo);
    FillRows(b, {{u"ab"}, {u"cd", true}});
    EXPECT_EQ(4, b.GetHexCount());
    FillRows(b, {{u"ab"}, {u"cd"}});
    memo.binary = true;
    EXPECT_EQ(4, b.GetHexCount());
    // Row 1 starts after the two chars of row 0 in binary mode. In text mode the break comes
    // between, which gives 3 a few lines down.
    EXPECT_EQ(2, b.GetHexPos(1, 0));
    memo.binary = false;
    EXPECT_EQ(3, b.GetHexPos(1, 0));
    EXPECT_EQ(5, b.GetHexPos(1, 2));
    EXPECT_EQ(5 + 1, b.GetHexPos(9, 1)); // rows past the last add nothing
    // A total that was set wins over the count of the rows, which still hold 5 units.
    b.SetTotalHexCount(12);
    EXPECT_EQ(12, b.TotalHexCount());
}

TEST(HexUnits, PositionsFromUnitOffsets)
{
    TQXMemoStrings b;
    FillRows(b, {{u"ab"}, {u"cd"}});
    struct Case {
        int apos, x, y, result;
    };
    // The units are a, b, break, c, d. Offset 2 is the end of row 0; offset 3 is just past the
    // break, so it lands at the start of row 1 and the result is 2 instead of 1. Offsets outside
    // the text are drawn in to its end or its start.
    for (const Case& c : std::vector<Case>{{0, 0, 0, 1},
                                           {2, 2, 0, 1},
                                           {3, 0, 1, 2},
                                           {4, 1, 1, 1},
                                           {5, 2, 1, 1},
                                           {99, 2, 1, 1},
                                           {-4, 0, 0, 1}}) {
        // Both start at a value that no case expects, so an output left unset shows up.
        int x = -1, y = -1;
        const int result = b.GetTextPosFromHexPos(c.apos, x, y, false);
        EXPECT_EQ((std::vector<int>{c.x, c.y, c.result}), (std::vector<int>{x, y, result})) << c.apos;
    }
    // Binary offsets have no break units.
    int x = -1, y = -1;
    // Without the break unit, offset 3 is two chars of row 0 and one of row 1.
    EXPECT_EQ(1, b.GetTextPosFromHexPos(3, x, y, true));
    EXPECT_EQ(std::make_pair(1, 1), std::make_pair(x, y));
    // An empty buffer leaves the position alone.
    b.ClearQuick();
    x = 7, y = 8;
    EXPECT_EQ(1, b.GetTextPosFromHexPos(3, x, y, false));
    EXPECT_EQ(std::make_pair(7, 8), std::make_pair(x, y));
}

TEST(HexUnits, HexPosAndTextPosAreInverse)
{
    TQXMemoStrings b;
    // The rows start at units 0, 4, 5, 7 and 9. Unit 7 is both the end of "de" and the start of
    // its continuation "f", the one kind of place that does not convert back to itself.
    FillRows(b, {{u"abc"}, {u""}, {u"de", false, u"\n"}, {u"f", true}, {u"gh"}});
    for (int y = 0; y < b.Count(); ++y) {
        for (int x = 0; x <= b.GetLineLength(y); ++x) {
            int tx = -1, ty = -1;
            b.GetTextPosFromHexPos(b.GetHexPos(y, x), tx, ty, false);
            // The end of a row before its continuation is the same unit as the continuation's
            // start; the first of the two is the answer.
            const bool continuationStart = x == 0 && b.GetWrapped(y);
            const int wantX = continuationStart ? b.GetLineLength(y - 1) : x;
            const int wantY = continuationStart ? y - 1 : y;
            EXPECT_EQ(std::make_pair(wantX, wantY), std::make_pair(tx, ty)) << x << "," << y;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Hex rows

TEST(HexRows, TextModeRowWithBreakMarkersAndBlankCells)
{
    FakeMemoServices memo;
    TQXMemoStrings b(&memo);
    FillRows(b, {{u"ab"}, {u""}});
    const HexRow row = BuildRow(b, 1, 16, 4, false);
    EXPECT_EQ(3, row.units);
    // Three units fill three of the 16 cells. Of the 13 blank ones, 12 take four chars and a
    // separator, and the last has no separator: 15 + 60 + 4 = 79 chars, as 16 cells of 5 less one.
    const std::u16string cells = u"0061 0062 <BR> " + Spaces(12 * 5) + Spaces(4);
    EXPECT_EQ(u" 00000000 " + cells + u"  " + u"ab\u00b6" + Spaces(13) + u" ", row.text);
    EXPECT_EQ(u"ab\f", row.raw);

    // The markers are as wide as a four-digit cell, so a break does not shift the cells after it.
    // The text column gives CR, LF and the CR LF break above a glyph each.
    FillRows(b, {{u"a"}, {u"b", false, u"\r"}, {u"c", false, u"\n"}});
    EXPECT_EQ(u" 00000000 0061 <CR> 0062 <LF> 0063  a\u00a4b\u00acc ", BuildRow(b, 1, 5, 4, false).text);
}

TEST(HexRows, BinaryBytesPairUpIntoGroups)
{
    FakeMemoServices memo;
    memo.binary = true;
    TQXMemoStrings b(&memo);
    FillRows(b, {{u"0123456789"}, {u"abcdef", true}});
    // The text holds 16 units, so start 17 is one past the last and yields none.
    const HexRow row = BuildRow(b, 17, 16, 4, false);
    EXPECT_EQ(0, row.units); // past the end
    const HexRow full = BuildRow(b, 1, 16, 4, false);
    EXPECT_EQ(16, full.units);
    EXPECT_EQ(u" 00000000 3031 3233 3435 3637 3839 6162 6364 6566  0123456789abcdef ", full.text);
    // A short row keeps the text column where a full one has it.
    const HexRow part = BuildRow(b, 12, 16, 4, false);
    EXPECT_EQ(5, part.units);
    // A full row has eight groups of four digits and seven separators, 39 chars. The five bytes
    // here take 12, so 27 blanks follow before the text column.
    EXPECT_EQ(u" 0000000B 6263 6465 66" + Spaces(39 - 12) + u"  bcdef" + Spaces(11) + u" ", part.text);
}

TEST(HexRows, BlankCellsKeepEveryLayoutAligned)
{
    FakeMemoServices memo;
    TQXMemoStrings b(&memo);
    FillRows(b, {{u"abcdefghijklmnop"}});
    struct Layout {
        bool binary;
        int hexChars;
    };
    for (const Layout& layout :
         std::vector<Layout>{{false, 4}, {true, 4}, {false, 2}, {true, 2}, {false, 8}}) {
        memo.binary = layout.binary;
        // The length differs between layouts, so it is measured on the full row of the same
        // layout.
        const int fullLength = static_cast<int>(BuildRow(b, 1, 16, layout.hexChars, false).text.size());
        // Start 17 leaves no units at all, and the row must still come out at full length.
        for (int start = 1; start <= 17; ++start) {
            const HexRow row = BuildRow(b, start, 16, layout.hexChars, false);
            EXPECT_EQ(17 - start, row.units);
            EXPECT_EQ(fullLength, static_cast<int>(row.text.size()))
                << "binary " << layout.binary << " hex chars " << layout.hexChars << " start " << start;
        }
    }
}

TEST(HexRows, WideCharsGrowTheirCellsAndTheBuffer)
{
    FakeMemoServices memo;
    TQXMemoStrings b(&memo);
    FillRows(b, {{u"\u0100\uffff"}});
    std::u16string buffer; // nothing pre-sized
    TPoint pos{0, -1};
    int length = 0;
    EXPECT_EQ(2, b.GetHexBuffer(buffer, 1, 2, length, pos, 2, false));
    // With two digits asked for, 0x100 takes three and 0xFFFF four: cells widen instead of cutting
    // the value. The address part is 10 chars, the cells with their separator 8, and two blanks
    // lead to the text column, 20 in all.
    EXPECT_EQ(u" 00000000 100 FFFF  ", buffer.substr(0, 20));
    EXPECT_EQ(u"\u0100\uffff", buffer.substr(static_cast<std::size_t>(length), 2));
    // Chars of the buffer past the row keep their old contents.
    buffer.assign(200, u'#');
    // The assignment yields pos itself, so the call starts with a fresh search and can still write
    // to the variable.
    b.GetHexBuffer(buffer, 1, 2, length, pos = TPoint{0, -1}, 2, false);
    // The two raw units sit at length and length + 1, which makes this the first char the call
    // must not touch.
    EXPECT_EQ(u'#', buffer[static_cast<std::size_t>(length) + 2]);
}

TEST(HexRows, KeptPositionBuildsTheNextRowWithoutASearch)
{
    FakeMemoServices memo;
    TQXMemoStrings b(&memo);
    FillRows(b, {{u"abcde"}, {u""}, {u"fgh", false, u"\n"}, {u"ijklmnopq"}});
    TPoint pos{0, -1};
    std::u16string buffer;
    int length = 0;
    // Asking for no units still settles the position: column 1, counted from 1, in row 0.
    EXPECT_EQ(0, b.GetHexBuffer(buffer, 1, 0, length, pos, 4, false));
    EXPECT_EQ((TPoint{1, 0}), pos);
    const int total = b.GetHexCount();
    // There are 5 + 1 + 0 + 1 + 3 + 1 + 9 = 20 units. The hex row that starts at unit 5 takes "e",
    // two breaks and "f", so the kept position has to cross an empty row.
    for (int start = 1; start <= total; start += 4) {
        const HexRow searched = BuildRow(b, start, 4, 4, false);
        const HexRow kept = BuildRow(b, start, 4, 4, false, pos);
        EXPECT_EQ(searched.text, kept.text) << start;
        EXPECT_EQ(searched.raw, kept.raw) << start;
        // The next round continues from here, so the rows have to be built in order and without
        // gaps.
        pos = kept.pos;
    }
}

TEST(HexRows, TextColumnThroughTheCodePageOrWindows1252)
{
    FakeMemoServices memo;
    TQXMemoStrings b(&memo);
    FillRows(b, {{std::u16string(u"\x01\x80")}});
    // A control value shows its glyph through the code page, a "." through Windows-1252.
    EXPECT_EQ(u'\u263a', BuildRow(b, 1, 2, 4, true).text[21]);
    EXPECT_EQ(u".\u20ac", BuildRow(b, 1, 2, 4, false).text.substr(21, 2));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Offsets of rows far down a document, kept through edits

// The units of the whole document by the plain walk over the rows, the way the conversions
// are defined: each row's chars, then its break unit when a line ends after it.
struct PlainUnits {
    std::u16string units;
    std::vector<int> rowStart; // units before each row, and the total at the end

    PlainUnits(const TQXMemoStrings& b, bool binary)
    {
        for (int r = 0; r < b.Count(); ++r) {
            rowStart.push_back(static_cast<int>(units.size()));
            units += b.Get(r);
            // The last row has no break after it, and a row that a continuation follows does not
            // end its line.
            if (!binary && r + 1 < b.Count() && !b.GetWrapped(r + 1)) {
                const TAttribute& next = b.ReadLineAttribute(r + 1);
                const bool cr = next.LinefeedCR(), lf = next.LinefeedLF();
                // CR alone and LF alone keep their char. Both together, or neither, count as the
                // form feed.
                units += cr && !lf ? u'\r' : lf && !cr ? u'\n' : u'\f';
            }
        }
        // The extra entry lets TextPos look at rowStart[r + 1] for the last row too, and lets
        // callers ask for the row just past the end.
        rowStart.push_back(static_cast<int>(units.size()));
    }
    // The caret place after unit number pos, as the walk from the first row finds it.
    std::pair<int, int> TextPos(int pos, int rows, const TQXMemoStrings& b, int& kind) const
    {
        kind = 1;
        for (int r = 0; r < rows; ++r) {
            const int length = b.GetLineLength(r);
            // The comparison includes the row's end, so a place shared with a continuation goes to
            // the earlier row.
            if (pos <= rowStart[r] + length)
                return {pos - rowStart[r], r};
            // The next row starts later than this one ends only when a break unit lies between.
            // For "ab" and "cd" the starts are 0 and 3, so position 3 gives column 0 of row 1 with
            // kind 2.
            if (rowStart[r + 1] > rowStart[r] + length && pos == rowStart[r] + length + 1) {
                kind = 2;
                return {0, r + 1};
            }
        }
        // Positions past the end fall on the end of the last row. This needs at least one row.
        return {b.GetLineLength(rows - 1), rows - 1};
    }
};

// Seeded random edits of every kind that changes rows, their text, their continuation flag
// or their break kind, each followed by conversions all over the document (which build the
// index of row starts up to where they look) checked against the plain walk.
TEST(HexUnits, ConversionsFollowEveryKindOfEditAsThePlainWalkDoes)
{
    for (const bool binary : {false, true}) {
        FakeMemoServices memo;
        memo.binary = binary;
        TQXMemoStrings b(&memo);
        std::mt19937 rng(binary ? 7 : 11);
        // Gives 0 to n - 1. The lower bound of 1 avoids a remainder by zero and turns an n of 0
        // into the answer 0.
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(std::max(n, 1))); };
        auto text = [&](int most) {
            std::u16string s(static_cast<std::size_t>(pick(most + 1)), u'x');
            for (char16_t& c : s)
                c = static_cast<char16_t>(binary ? pick(256) : u'a' + pick(26));
            return s;
        };
        std::vector<FixtureRow> rows;
        for (int i = 0; i < 400; ++i)
            rows.push_back({text(12), !binary && i > 0 && pick(4) == 0,
                            std::vector<std::u16string>{u"", u"\r", u"\n"}[pick(3)]});
        FillRows(b, rows);

        for (int step = 0; step < 1500; ++step) {
            // Taken before the edit, so the cases below can use n as the place after the last row.
            const int n = b.Count();
            const int row = pick(n);
            switch (pick(13)) {
            case 0:
                b.Insert(pick(n + 1), text(12));
                break;
            case 1:
                // The document must keep a row: TextPos and the choice of a row depend on it.
                if (n > 1)
                    b.Delete(row);
                break;
            case 2:
                // Columns count from 1, and length + 1 is the place behind the last char.
                b.InsertAt(row, text(5), 1 + pick(b.GetLineLength(row) + 1));
                break;
            case 3:
                // The count may reach beyond the end of the row.
                b.DeleteAt(row, 1 + pick(b.GetLineLength(row) + 1), 1 + pick(4));
                break;
            case 4:
                b.OverWriteAt(row, text(6), 1 + pick(b.GetLineLength(row) + 1));
                break;
            case 5:
                b.Put(row, text(20));
                break;
            case 6:
                if (row > 0)
                    b.GetLineAttribute(row)->SetWrapped(pick(2) == 0);
                break;
            case 7: {
                TAttribute* a = b.GetLineAttribute(row);
                // The two flags are drawn separately, so a break with neither or both of them
                // occurs as well.
                a->SetLinefeedCR(pick(2) == 0);
                a->SetLinefeedLF(pick(2) == 0);
                break;
            }
            case 8:
                // The second pair names the end of the document and may ask for zero rows.
                b.InsertEmptyRows({{row, 1 + pick(3)}, {n, pick(2)}});
                break;
            case 9:
                // With more than 8 rows the range stays inside the document: for n = 9, row / 2 +
                // 2 is at most 6.
                if (n > 8)
                    b.RemoveRowRanges({{row / 2, row / 2 + pick(3)}});
                break;
            case 10:
                b.Exchange(row, pick(n));
                break;
            case 11: {
                auto copy = b.CopyAttribute(b.GetLineAttribute(pick(n)));
                copy->SetWrapped(pick(2) == 0 && row > 0);
                b.SetLineAttribute(row, copy.get());
                break;
            }
            case 12:
                b.AddLine(text(12), nullptr);
                break;
            }
            if (step % 300 == 299) {
                // Whole-document rewrites: every line laid out again in rows of up to 5.
                b.RelayAllLines([](std::u16string_view line, std::vector<int>& lengths) {
                    // The list may still hold the lengths of the line before. A line of 12 chars
                    // gives 5, 5 and 2, an empty one leaves the list empty.
                    lengths.clear();
                    for (std::size_t at = 0; at < line.size(); at += 5)
                        lengths.push_back(static_cast<int>(std::min<std::size_t>(5, line.size() - at)));
                });
            }

            const PlainUnits plain(b, binary);
            const int total = static_cast<int>(plain.units.size());
            ASSERT_EQ(total, b.GetHexCount()) << "step " << step;
            for (int probe = 0; probe < 6; ++probe) {
                // Near the end as often as anywhere else.
                const int y = probe % 2 == 0 ? b.Count() - 1 - pick(3) : pick(b.Count() + 2);
                const int x = pick(5);
                // Rows outside the document count from its start or its total, and x is added
                // without a check against the row's length.
                const int want = plain.rowStart[static_cast<std::size_t>(std::clamp(y, 0, b.Count()))] + x;
                ASSERT_EQ(want, b.GetHexPos(y, x)) << "step " << step << " row " << y;

                const int pos = probe % 2 == 0 ? total - pick(40) : pick(total + 3);
                int kind = 0;
                // The model has no rule for negative positions, so they are raised to 0 here,
                // while the buffer gets pos as it is and must do the same.
                const auto place = plain.TextPos(std::max(pos, 0), b.Count(), b, kind);
                int px = -1, py = -1;
                ASSERT_EQ(kind, b.GetTextPosFromHexPos(pos, px, py, binary))
                    << "step " << step << " pos " << pos;
                ASSERT_EQ(place, std::make_pair(px, py)) << "step " << step << " pos " << pos;

                // Runs from the first unit to one past the last, where an empty row is expected.
                const int start = 1 + pick(total + 1);
                const HexRow hexRow = BuildRow(b, start, 16, binary ? 2 : 4, false);
                const std::u16string want16 =
                    start <= total ? plain.units.substr(static_cast<std::size_t>(start - 1), 16) : u"";
                ASSERT_EQ(want16, hexRow.raw) << "step " << step << " unit " << start;
            }
        }
    }
}
