// Numbers as real code writes them, painted by the shipped definitions: each literal is one
// segment in the number (or hexadecimal number) colour, suffixes, prefixes, exponents and
// digit separators included; a name that begins with digits stays a name; and a digit
// separator that is also the character quote opens no character literal, for the painter and
// for the row scan whose state the next row starts from.
#include "RowStateAgreement.h"
#include "ShippedSyntaxPaint.h"

#include <string>
#include <vector>

namespace {

class ShippedNumbersTest : public ShippedSyntaxPaintTest {
protected:
    static constexpr TColor Word = kHtml | kText, Sym = kHtml | kSymbol, Str = kHtml | kString,
                            Num = kHtml | kNumber, Hex = kHtml | kHexNumber;

    struct Case {
        const char* value;                 // written as "x = VALUE ;"
        std::vector<std::string> segments; // VALUE's segments
    };
    // Values each painted as one segment of one colour.
    struct Whole {
        TColor colour;
        std::vector<const char*> values;
    };

    // Each value painted in "x = VALUE ;": the blank keeps a symbol that ends the value apart
    // from the ";".
    void Check(const char* definition, const std::vector<Whole>& wholes, std::vector<Case> cases)
    {
        for (const Whole& w : wholes)
            for (const char* value : w.values)
                cases.push_back({value, {Seg(value, w.colour)}});
        Load(definition);
        std::vector<std::u16string> rows;
        for (const Case& c : cases) {
            const std::string row = std::string("x = ") + c.value + " ;";
            rows.emplace_back(row.begin(), row.end());
        }
        const std::vector<Segments> painted = Paint(rows);
        ASSERT_EQ(painted.size(), cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i) {
            Segments expected = {Seg("x", Word), Seg("=", Sym)};
            expected.insert(expected.end(), cases[i].segments.begin(), cases[i].segments.end());
            expected.push_back(Seg(";", Sym));
            EXPECT_EQ(painted[i], expected) << definition << ": " << cases[i].value;
        }
    }
};

// Suffixes of integers and floats, binary numbers, digit separators in every kind, decimal and
// hexadecimal exponents; a name a macro pasted together from digits and letters is a name.
TEST_F(ShippedNumbersTest, CLiteralsAreWholeNumbers)
{
    Check("Cpp",
          {
              {Num,
               {"10UL", "10ull", "7LL", "2L", "3u", "4uz", "5Z", "1.5f", "0.5L", "2.F", "0b101",
                "0B1010'1010u", "1'000'000", "1'000", "1e-5", "1.5E+10", "1.0e10f", ".5"}},
              {Hex, {"0xffUL", "0X1FULL", "0x8000'0000", "0xFFFF'FFFFULL", "0x1p-3", "0x1.8p+3", "0x.8P3L"}},
              {Word, {"1000baseKX_Full", "10Gbps"}},
          },
          {
              // Operators and member access around numbers stay symbols.
              {"a.b", {Seg("a", Word), Seg(".", Sym), Seg("b", Word)}},
              {"1-2", {Seg("1", Num), Seg("-", Sym), Seg("2", Num)}},
              {"0x10+1", {Seg("0x10", Hex), Seg("+", Sym), Seg("1", Num)}},
              {"-1", {Seg("-", Sym), Seg("1", Num)}},
          });
}

// A digit separator is the character quote of C++: in a number it opens no character literal,
// for the painter nor for the row scan, so the quotes after it on the row and on the next row
// pair as written. Each row holds one separator: a quote left open shows on the rows after.
TEST_F(ShippedNumbersTest, ACSeparatorOpensNoCharacterLiteral)
{
    using zelvo::test::Carried;
    using zelvo::test::Describe;
    Load("Cpp");
    const std::vector<std::u16string> rows = {
        u"a = 0x8000'0000;",
        u"c = 'x'; d = 0B1010'1010u;",
        // After a word and a blank.
        u"return 1'000;",
        u"case 0xFFFF'FFFFull:",
        u"f = 'y';",
    };
    const std::vector<Segments> painted = Paint(rows);
    ASSERT_EQ(painted.size(), rows.size());
    EXPECT_EQ(painted[1], (Segments{Seg("c", Word), Seg("=", Sym), Seg("'", Str), Seg("x", Str),
                                    Seg("'", Str), Seg(";", Sym), Seg("d", Word), Seg("=", Sym),
                                    Seg("0B1010'1010u", Num), Seg(";", Sym)}));
    EXPECT_EQ(painted[4], (Segments{Seg("f", Word), Seg("=", Sym), Seg("'", Str), Seg("y", Str),
                                    Seg("'", Str), Seg(";", Sym)}));
    const std::vector<TStyle> states = ScannedStates();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        EXPECT_EQ(states[row].Properties.BracketId, -1) << row;
        // The painter leaves the state the row scan stores.
        const TStyle from = row == 0 ? zelvo::StyleRef::Cleared() : states[row - 1];
        const TStyle after = zelvo::test::PaintedRowState(*memo, static_cast<int>(row), from);
        EXPECT_EQ(Describe(Carried(after)), Describe(Carried(states[row]))) << row;
    }
}

// Octal, binary and BigInt literals, separators, and numbers that begin with their point.
TEST_F(ShippedNumbersTest, JavaScriptLiteralsAreWholeNumbers)
{
    Check("JavaScript",
          {
              {Num, {"0o17", "0O17", "0b101", "10n", "0b11n", "1_000", "1_000.5", ".5", "1e3", "2.5e-3"}},
              {Hex, {"0xFFn", "0xFF_FF"}},
          },
          {
              {"a.b", {Seg("a", Word), Seg(".", Sym), Seg("b", Word)}},
              {"a[0].b",
               {Seg("a", Word), Seg("[", Sym), Seg("0", Num), Seg("]", Sym), Seg(".", Sym), Seg("b", Word)}},
          });
}

// A dimension is its number and its unit: the number takes the number colour from its point
// on, the unit stays a word, as "10px" always painted.
TEST_F(ShippedNumbersTest, CssNumbersBeginAtTheirPoint)
{
    // "x = #fff ;" stands outside a rule, where "#fff" is an id: the colours of values are the
    // style sheet colour tests'.
    Check("CSS", {{Num, {"0.5"}}},
          {
              {"10px", {Seg("10", Num), Seg("px", Word)}},
              {".35em", {Seg(".35", Num), Seg("em", Word)}},
              {"-.5px", {Seg("-.5", Num), Seg("px", Word)}},
              {"1.5rem", {Seg("1.5", Num), Seg("rem", Word)}},
              {"50%", {Seg("50", Num), Seg("%", Sym)}},
          });
}

// A shell's number is a word of digits standing alone: a command's argument, an assignment's
// value, an index, an operand of arithmetic, a redirection's descriptor. The digits of an
// option ("-3"), a version ("0.21"), a sed command ("1q"), a word ("iso9899:1990",
// "ISO-8859-1") or a field list ("-f1,2") are part of a word.
TEST_F(ShippedNumbersTest, ShellNumbersAreWordsOfDigits)
{
    struct Case {
        std::u16string row;
        std::vector<std::string> numbers; // the segments painted in the number colours
    };
    const std::vector<Case> cases = {
        {u"exit 1", {"1"}},
        {u"x=3", {"3"}},
        {u"a[2]=5", {"2", "5"}},
        {u"echo $((x+2)) $((0x1F))", {"2", "0x1F"}},
        {u"[ $# -gt 0 ] && cmd 2>&1", {"0", "2", "1"}},
        {u"(exit 4);7", {"4", "7"}},
        {u"head -3 f", {}},
        {u"version=0.21", {"0"}},
        {u"echo .21", {}},
        {u"sed 1q", {}},
        {u"gcc -std=iso9899:1990", {}},
        {u"cut -d: -f1,2", {}},
        {u"iconv -f ISO-8859-1", {}},
        {u"x=1e5 y=1_000", {}},
    };
    Load("Shell");
    for (const Case& c : cases) {
        EXPECT_EQ(TextsIn(Paint({c.row}).front(), {Num, Hex}), c.numbers) << ::testing::PrintToString(c.row);
    }
}

} // namespace
