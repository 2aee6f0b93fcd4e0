// The hex view's typing, moving and hit rules, case by case.
#include "view/HexEditRules.h"

#include <gtest/gtest.h>

using namespace zelvo::hexedit;

namespace {

// The shapes differ in where a cell's digits lie. A text cell is four digits and a separator, five
// columns; a byte cell is two and a separator, three columns; a pair holds two bytes in five
// columns, so its first digits are at columns 0 and 2.
constexpr CellShape kTextUnits{false, 4};
constexpr CellShape kBytes{true, 2};
constexpr CellShape kPairs{true, 4};

// One key press: hexX is the caret's column in the hex part and unit the value under it, -1 when
// there is none. The last three fields are the expected result.
struct DigitCase {
    const char* name;
    CellShape shape;
    char16_t key;
    int hexX;
    int unit;
    bool overwrite;
    DigitOp op;
    int value;
    bool nextUnit;
};

} // namespace

TEST(HexEditRulesTest, TypingADigitGivesTheUnitAndTheCaretStep)
{
    // Inserting a text unit puts the digit on top of 020, so 4 gives 0x4020, while a byte gets a
    // zero below: 7 gives 0x70. Overwriting replaces one digit: column 8 is the fourth digit of
    // the second text cell, so f turns 0x4020 into 0x402F. A 0 at column 2 would make 0x41 into
    // 0x01, which is refused for text, though bytes may take any value.
    const DigitCase cases[] = {
        {"text insert at cell start", kTextUnits, u'4', 0, 0x41, false, DigitOp::Insert, 0x4020, false},
        {"upper-case digit ignored", kTextUnits, u'A', 0, 0x41, false, DigitOp::None, 0, false},
        {"non-digit ignored", kTextUnits, u'g', 0, 0x41, true, DigitOp::None, 0, false},
        {"text overwrite below 32 refused", kTextUnits, u'0', 2, 0x41, true, DigitOp::None, 0, false},
        {"text overwrite second digit", kTextUnits, u'1', 1, 0x0041, true, DigitOp::Overwrite, 0x0141, false},
        {"text insert mid cell overwrites", kTextUnits, u'1', 3, 0x4020, false, DigitOp::Overwrite, 0x4021,
         true},
        {"text last digit of second cell", kTextUnits, u'f', 8, 0x4020, false, DigitOp::Overwrite, 0x402F,
         true},
        {"byte insert at first digit", kBytes, u'7', 0, 0x41, false, DigitOp::Insert, 0x70, false},
        {"byte second digit", kBytes, u'c', 1, 0x70, false, DigitOp::Overwrite, 0x7C, true},
        {"byte overwrite first digit", kBytes, u'f', 3, 0x41, true, DigitOp::Overwrite, 0xF1, false},
        {"byte overwrite second digit", kBytes, u'0', 4, 0x41, true, DigitOp::Overwrite, 0x40, true},
        {"byte overwrite may give NUL", kBytes, u'0', 0, 0x01, true, DigitOp::Overwrite, 0x01, false},
        {"pair first byte, first digit", kPairs, u'1', 0, 0x00, false, DigitOp::Insert, 0x10, false},
        {"pair first byte, second digit", kPairs, u'2', 1, 0x10, false, DigitOp::Overwrite, 0x12, true},
        {"pair second byte, first digit", kPairs, u'3', 2, 0x00, false, DigitOp::Insert, 0x30, false},
        {"pair second byte, second digit", kPairs, u'4', 3, 0x30, false, DigitOp::Overwrite, 0x34, true},
        {"overwrite past the data", kBytes, u'1', 1, -1, true, DigitOp::None, 0, true},
    };
    for (const DigitCase& c : cases) {
        const DigitTyping t = TypeHexDigit(c.shape, c.key, c.hexX, c.unit, c.overwrite);
        EXPECT_EQ(t.op, c.op) << c.name;
        // A refused key has no meaningful value or step, so these two are compared only when
        // something is typed.
        if (c.op != DigitOp::None) {
            EXPECT_EQ(t.value, c.value) << c.name;
            EXPECT_EQ(t.nextUnit, c.nextUnit) << c.name;
        }
    }
}

// Each result is fed back as the unit under the caret, as typing does. By the rule in the table
// the keys 0, 0, 4, 1 lead through 0x0020, 0x0020, 0x0040 and 0x0041, and the last one moves on to
// the next unit.
TEST(HexEditRulesTest, FourDigitsTurnTheInsertedUnitIntoTheTypedOne)
{
    int unit = -1;
    int hexX = 0;
    bool moved = false;
    for (char16_t key : std::u16string(u"0041")) {
        const DigitTyping t = TypeHexDigit(kTextUnits, key, hexX, unit, false);
        ASSERT_NE(t.op, DigitOp::None);
        unit = t.value;
        moved = t.nextUnit;
        ++hexX;
    }
    EXPECT_EQ(unit, 0x41);
    EXPECT_TRUE(moved);
}

// Column 5 starts the second text cell and column 4 is the separator before it; for bytes these
// are columns 3 and 2.
TEST(HexEditRulesTest, FirstDigitsOfEachShape)
{
    EXPECT_TRUE(FirstDigit(kTextUnits, 5));
    EXPECT_FALSE(FirstDigit(kTextUnits, 4));
    EXPECT_TRUE(FirstDigit(kBytes, 3));
    EXPECT_FALSE(FirstDigit(kBytes, 2));
    EXPECT_TRUE(FirstDigit(kPairs, 2));
    EXPECT_TRUE(FirstDigit(kPairs, 5));
    EXPECT_FALSE(FirstDigit(kPairs, 3));
}

// 21 units in rows of 16 leave 5 on row 1. On a full row the caret stops on the last unit, column
// 15, and a selection reaches 16; on a partial row the caret goes one past the data, to 5, and a
// selection one further.
TEST(HexEditRulesTest, EndOfLineOnPartialAndFullRows)
{
    struct Case {
        int row, n, w;
        bool select;
        int column;
    } const cases[] = {
        {0, 5, 16, false, 5},  {0, 5, 16, true, 6},    {0, 32, 16, false, 15},
        {1, 32, 16, true, 16}, {0, 21, 16, false, 15}, {1, 21, 16, false, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EndOfLineColumn(c.row, c.n, c.w, c.select), c.column)
            << c.row << " " << c.n << " " << c.select;
}

// Row 1 holds columns 0 to 4. With the flag set the column stops at the last unit, 4; without it,
// one past at 5. Columns inside the data are left alone.
TEST(HexEditRulesTest, ColumnsPastThePartialLastRowClamp)
{
    EXPECT_EQ(ClampToData(1, 9, 21, 16, true), 4);
    EXPECT_EQ(ClampToData(1, 9, 21, 16, false), 5);
    EXPECT_EQ(ClampToData(1, 3, 21, 16, false), 3);
    EXPECT_EQ(ClampToData(0, 15, 21, 16, true), 15);
}

TEST(HexEditRulesTest, CharValueAtCursor)
{
    // Built from single characters because a string literal would be cut at the NUL, and the NUL
    // must be told apart (0) from a place without data (-1).
    const std::u16string row{u'a', u'\0', u'\x0C'};
    EXPECT_EQ(CharValueAt(row, 0), 'a');
    EXPECT_EQ(CharValueAt(row, 1), 0);
    EXPECT_EQ(CharValueAt(row, 2), 12);
    EXPECT_EQ(CharValueAt(row, 3), -1);
    EXPECT_EQ(CharValueAt(u"", 0), -1);
}

// Row 0 column 3 is unit 3 and row 2 column 1 is unit 33, so 30 units are taken and the end itself
// is left out. Equal ends give an empty range.
TEST(HexEditRulesTest, SelectionsMadeEitherWayTakeTheSameUnits)
{
    const UnitRange forward = SelectionRange(0, 3, 2, 1, 16);
    const UnitRange backward = SelectionRange(2, 1, 0, 3, 16);
    EXPECT_EQ(forward.start, 3);
    EXPECT_EQ(forward.length, 30);
    EXPECT_EQ(backward.start, forward.start);
    EXPECT_EQ(backward.length, forward.length);
    EXPECT_EQ(SelectionRange(1, 4, 1, 4, 16).length, 0);
}

TEST(HexEditRulesTest, ClicksRoundToTheNearerColumnBoundary)
{
    // Cells 8 px: a click on a byte's second digit lands on the separator column, which
    // belongs to the next byte.
    EXPECT_EQ(HexColumnAt(1, 8, 0), 0);
    // 12 px is 1.5 cells and rounds up to 2. In the last check 4 px rounds to 1, and the 3 columns
    // scrolled out on the left are added.
    EXPECT_EQ(HexColumnAt(8 + 4, 8, 0), 2);
    EXPECT_EQ(HexColumnAt(8, 8, 0), 1);
    EXPECT_EQ(HexColumnAt(4, 8, 3), 4);
}

// The result is a waiting time, so a smaller number scrolls faster.
TEST(HexEditRulesTest, AutoScrollSpeedsUpWithDistance)
{
    EXPECT_EQ(AutoScrollInterval(5), 100);
    EXPECT_EQ(AutoScrollInterval(30), 80);
    EXPECT_EQ(AutoScrollInterval(40), 40);
}
