// The hex view painted on the recording surface (cells 8 x 16): the ruler, the address
// column, the cells of text and binary documents, the character column, and which rows a
// pass draws.
#include "HexViewFixture.h"

#include "view/QXHexView.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Out {
    int x = 0;
    int y = 0;
    std::string text;
};

class HexViewTest : public ViewMemoTest {
protected:
    HexViewTest() { SetClientSize(1000, 200); }

    void Bytes(const std::vector<int>& codes)
    {
        std::u16string row;
        for (int c : codes)
            row += static_cast<char16_t>(c);
        memo->SetBinaryMode(true);
        SetRows({row});
    }
    void ByteCount(int n)
    {
        std::vector<int> codes;
        for (int i = 0; i < n; ++i)
            codes.push_back(i & 0xFF);
        Bytes(codes);
    }

    // One pass with the hex view on; the text written into the off-screen image.
    std::vector<Out> Paint()
    {
        if (!memo->HexView())
            memo->SetHexView(true);
        memo->Lines()->GetHexCount();
        auto& image = static_cast<zelvo::RecordingSurface&>(*memo->ViewState().FBmpOut);
        image.ClearLog();
        zelvo::RecordingSurface window(1000, 200);
        memo->Paint(window);
        std::vector<Out> outs;
        for (const std::string& l : image.LogOf("TextOut")) {
            Out o;
            std::sscanf(l.c_str(), "TextOut %d,%d", &o.x, &o.y);
            const auto a = l.find('"');
            const auto b = l.rfind('"');
            o.text = l.substr(a + 1, b - a - 1);
            outs.push_back(o);
        }
        return outs;
    }

    static std::vector<Out> At(const std::vector<Out>& outs, int y)
    {
        std::vector<Out> r;
        for (const Out& o : outs)
            if (o.y == y)
                r.push_back(o);
        return r;
    }
    static int RowY(int i) { return kTop + i * kH; }
    // The texts of one row drawn at x.
    static std::string TextAt(const std::vector<Out>& outs, int x, int y)
    {
        for (const Out& o : outs)
            if (o.x == x && o.y == y)
                return o.text;
        return "<none>";
    }
    // The rows that got an address, by their top.
    static std::vector<std::string> Addresses(const std::vector<Out>& outs)
    {
        std::vector<std::string> r;
        for (const Out& o : outs)
            if (o.x == 0 && o.y >= kTop)
                r.push_back(std::to_string(o.y) + ":" + o.text);
        return r;
    }
    static std::string Blank(std::size_t n) { return std::string(n, ' '); }

    TQXHexView& View() { return memo->HexViewObject(); }
};

TEST_F(HexViewTest, AnEmptyDocumentPaintsTheRulerAndOneRowWithoutCells)
{
    SetRows({u""});
    const auto outs = Paint();
    EXPECT_EQ(" 16bit", TextAt(outs, 0, 3));
    EXPECT_EQ(" 00   01   02   03   04   05   06   07   08   09   0A   0B   0C   0D   0E   0F   ",
              TextAt(outs, 10 * kW, 3));
    EXPECT_EQ("ANSI", TextAt(outs, (10 + 79 + 2) * kW, 3));
    EXPECT_EQ((std::vector<std::string>{std::to_string(kTop) + ": 00000000 "}), Addresses(outs));
    EXPECT_EQ(Blank(79 + 2), TextAt(outs, 10 * kW, kTop));
    EXPECT_TRUE(At(outs, RowY(1)).empty());
}

TEST_F(HexViewTest, ThirtyTwoUnitsGiveTwoFullRowsAndAnEmptyThird)
{
    ByteCount(32);
    const auto outs = Paint();
    EXPECT_EQ(" 8bit", TextAt(outs, 0, 3));
    EXPECT_EQ("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ", TextAt(outs, 10 * kW, 3));
    EXPECT_EQ((std::vector<std::string>{std::to_string(RowY(0)) + ": 00000000 ",
                                        std::to_string(RowY(1)) + ": 00000010 ",
                                        std::to_string(RowY(2)) + ": 00000020 "}),
              Addresses(outs));
    EXPECT_EQ("10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F  ",
              TextAt(outs, 10 * kW, RowY(1)).substr(0, 49));
    EXPECT_EQ(Blank(47 + 2), TextAt(outs, 10 * kW, RowY(2)));
    EXPECT_TRUE(At(outs, RowY(3)).empty());
}

TEST_F(HexViewTest, BreaksShowTheirKindAndASoftWrapNoUnit)
{
    SetRows({u"a", u"b", u"c", u"d", u"e"});
    TQXMemoStrings* lines = memo->Lines();
    lines->GetLineAttribute(2)->SetLinefeedCR(true);
    lines->GetLineAttribute(2)->SetLinefeedLF(false);
    lines->GetLineAttribute(3)->SetLinefeedCR(false);
    lines->GetLineAttribute(3)->SetLinefeedLF(true);
    lines->GetLineAttribute(4)->SetWrapped(true);
    const auto outs = Paint();
    const std::string hex = TextAt(outs, 10 * kW, kTop);
    EXPECT_EQ("0061 <BR> 0062 <CR> 0063 <LF> 0064 0065 ", hex.substr(0, 40)) << hex;
    EXPECT_EQ(Blank(39 + 2), hex.substr(40));
}

TEST_F(HexViewTest, TwoBytesPerColumnStandTogetherUnderTheSecondRuler)
{
    ByteCount(16);
    memo->SetHexBytesPerColumn(2);
    const auto outs = Paint();
    EXPECT_EQ("00   02   04   06   08   0A   0C   0E   ", TextAt(outs, 10 * kW, 3));
    EXPECT_EQ("0001 0203 0405 0607 0809 0A0B 0C0D 0E0F  ", TextAt(outs, 10 * kW, kTop));
    // The character column follows the narrower hex area.
    EXPECT_EQ("ANSI", TextAt(outs, (10 + 39 + 2) * kW, 3));
}

TEST_F(HexViewTest, RowsNarrowerThanSixteenUnitsAreRaised)
{
    ByteCount(20);
    memo->SetHexBytesPerRow(8);
    const auto outs = Paint();
    EXPECT_EQ(16, View().BytesPerRow());
    EXPECT_EQ((std::vector<std::string>{std::to_string(RowY(0)) + ": 00000000 ",
                                        std::to_string(RowY(1)) + ": 00000010 "}),
              Addresses(outs));
}

TEST_F(HexViewTest, APartlyVisibleBottomRowStaysEmpty)
{
    ByteCount(16 * 20);
    // 200 - 21 = 179 pixels: eleven whole rows and three pixels of a twelfth.
    const auto outs = Paint();
    EXPECT_EQ(11u, Addresses(outs).size());
    EXPECT_TRUE(At(outs, RowY(11)).empty());
}

TEST_F(HexViewTest, TheAddressStaysWhenScrolledSidewaysAndTheLabelsMove)
{
    SetClientSize(400, 200);
    ByteCount(32);
    Paint();
    memo->SetLeftCol(3);
    ASSERT_EQ(3, memo->LeftCol());
    const auto outs = Paint();
    EXPECT_EQ(" 00000000 ", TextAt(outs, 0, kTop));
    EXPECT_EQ("01 02 03", TextAt(outs, 10 * kW, kTop).substr(0, 8));
    EXPECT_EQ(" 8bit", TextAt(outs, 0, 3));
    EXPECT_EQ("01 02 03", TextAt(outs, 10 * kW, 3).substr(0, 8));
    // The character column moved by the same three cells.
    EXPECT_EQ("ANSI", TextAt(outs, (10 + 47 + 2 - 3) * kW, 3));
}

TEST_F(HexViewTest, TheCharacterColumnShowsAsciiGlyphsOrAnsiCharacters)
{
    Bytes({0, 1, 128});
    struct Case {
        bool ascii;
        const char* label;
        std::vector<std::string> cells;
    };
    const int x0 = (10 + 47 + 2) * kW;
    for (const Case& c :
         {Case{true, "ASCII", {".", "\u263A", "\u20AC"}}, Case{false, "ANSI", {".", ".", "\u20AC"}}}) {
        memo->SetHexTextAsAscii(c.ascii);
        const auto outs = Paint();
        EXPECT_EQ(c.label, TextAt(outs, x0, 3));
        for (std::size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(c.cells[i], TextAt(outs, x0 + static_cast<int>(i) * kW, kTop)) << c.label << i;
    }
}

TEST_F(HexViewTest, AShortScrollDrawsOnlyTheRowsThatCameIntoView)
{
    ByteCount(16 * 100);
    Paint();
    memo->SetTopLine(2);
    ASSERT_EQ(2, memo->GetTopLine());
    auto outs = Paint();
    // Scrolled down two rows: the rows from (eleven - 2 - 2) on are drawn again.
    std::vector<std::string> addresses = Addresses(outs);
    ASSERT_FALSE(addresses.empty());
    EXPECT_EQ(std::to_string(RowY(7)) + ": 00000090 ", addresses.front());
    EXPECT_EQ(std::to_string(RowY(10)) + ": 000000C0 ", addresses.back());

    memo->SetTopLine(1);
    addresses = Addresses(Paint());
    EXPECT_EQ((std::vector<std::string>{std::to_string(RowY(0)) + ": 00000010 ",
                                        std::to_string(RowY(1)) + ": 00000020 "}),
              addresses);

    // A caret command lets the next pass draw every row.
    View().LetInvalidate();
    memo->SetTopLine(3);
    EXPECT_EQ(11u, Addresses(Paint()).size());
}

// A text document shows UTF-16 units: four digits each, the character column the
// characters themselves.
TEST_F(HexViewTest, ATextDocumentShowsItsUtf16Units)
{
    SetRows({u"\u00E9\u20AC\u263A\u4E2D"});
    const auto outs = Paint();
    EXPECT_EQ("00E9 20AC 263A 4E2D ", TextAt(outs, 10 * kW, kTop).substr(0, 20));
    const int x0 = (10 + 79 + 2) * kW;
    const std::vector<std::string> chars = {"\u00E9", "\u20AC", "\u263A", "\u4E2D"};
    for (std::size_t i = 0; i < chars.size(); ++i)
        EXPECT_EQ(chars[i], TextAt(outs, x0 + static_cast<int>(i) * kW, kTop)) << i;
}

// A binary document as a binary file loads: a row of every 80 bytes, so hex rows begin in
// the middle of buffer rows. Far down the document every screen row still shows its own
// address and bytes, whichever way the view got there.
TEST_F(HexViewTest, RowsFarDownABinaryDocumentOfManyRowsShowTheirOwnBytes)
{
    std::vector<std::u16string> rows;
    for (int r = 0; r < 2000; ++r) {
        std::u16string row;
        for (int i = 0; i < 80; ++i)
            row += static_cast<char16_t>((r * 80 + i) * 7 & 0xFF);
        rows.push_back(row);
    }
    memo->SetBinaryMode(true);
    SetRows(rows);
    const auto hexOf = [](int v) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X", v & 0xFF);
        return std::string(b);
    };
    Paint(); // the view on: the scroll range counts hex rows
    for (const int top : {9980, 5, 9985, 9983, 2}) {
        memo->SetTopLine(top);
        ASSERT_EQ(top, memo->GetTopLine());
        View().LetInvalidate(); // every row drawn, not only those a short scroll brings
        const auto outs = Paint();
        for (int i = 0; i < 11 && top + i < 10000; ++i) {
            const int unit = (top + i) * 16;
            char address[16];
            std::snprintf(address, sizeof address, " %08X ", unit);
            EXPECT_EQ(address, TextAt(outs, 0, RowY(i))) << top << "+" << i;
            EXPECT_EQ(hexOf(unit * 7) + " " + hexOf((unit + 1) * 7),
                      TextAt(outs, 10 * kW, RowY(i)).substr(0, 5))
                << top << "+" << i;
        }
    }
}

// Every caret command lets the next pass draw all rows, even when the view also scrolled by
// less than a page (which alone would shift the picture and draw only the rows scrolled in).
TEST_F(HexViewTest, AfterACaretCommandEveryRowIsDrawnAgain)
{
    ByteCount(16 * 100);
    struct Case {
        const char* name;
        void (*command)(TQXHexView&);
    };
    const Case cases[] = {
        {"right", [](TQXHexView& v) { v.MoveCaretRight(false); }},
        {"left", [](TQXHexView& v) { v.MoveCaretLeft(false); }},
        {"line end", [](TQXHexView& v) { v.MoveToEndOfLine(false); }},
        {"line start", [](TQXHexView& v) { v.MoveToBeginOfLine(true); }},
        {"address", [](TQXHexView& v) { v.HexGotoAddress(40); }},
        {"select", [](TQXHexView& v) { v.SelectUnits(3, 9); }},
    };
    for (const Case& c : cases) {
        memo->SetTopLine(0);
        View().LetInvalidate();
        Paint();
        c.command(View());
        memo->SetTopLine(2);
        EXPECT_EQ(11u, Addresses(Paint()).size()) << c.name;
        // Without a caret command the next short scroll draws only the rows it brings.
        memo->SetTopLine(3);
        EXPECT_GT(11u, Addresses(Paint()).size()) << c.name;
    }
}

// The editor's own hex colours before any theme: navy addresses and ruler on white, a grey
// address on the caret's row, black hex digits, grey characters.
TEST_F(HexViewTest, TheDefaultColoursPaintEachPieceOfARow)
{
    ByteCount(40);
    // Shown first: the view starts at the editor's caret.
    memo->SetHexView(true);
    View().SetCaretRow(1);
    const auto outs = Paint();
    auto& image = static_cast<zelvo::RecordingSurface&>(*memo->ViewState().FBmpOut);
    const auto colourOf = [&](int x, int y) {
        const std::string at = "TextOut " + std::to_string(x) + "," + std::to_string(y) + " ";
        for (const std::string& l : image.LogOf("TextOut"))
            if (l.rfind(at, 0) == 0)
                return l.substr(l.find(" color=") + 7, 7);
        return std::string("<none>");
    };
    const int ansiX = (10 + 47 + 2) * kW;
    EXPECT_EQ("$800000", colourOf(0, 3));             // the ruler's label
    EXPECT_EQ("$800000", colourOf(0, RowY(0)));       // an address
    EXPECT_EQ("$000000", colourOf(10 * kW, RowY(0))); // the hex digits
    EXPECT_EQ("$808080", colourOf(ansiX, RowY(0)));   // a character
    // The ruler and the address column on white; only the caret row's address on grey.
    const auto fills = image.LogOf("FillRect");
    const auto filled = [&](const std::string& rect, const std::string& brush) {
        return std::find(fills.begin(), fills.end(), "FillRect " + rect + " brush=" + brush) != fills.end();
    };
    EXPECT_TRUE(filled("0,0,1000," + std::to_string(kTop), "$FFFFFF"));
    const std::string caretAddress =
        "0," + std::to_string(RowY(1)) + "," + std::to_string(kW * 19 / 2) + "," + std::to_string(RowY(2));
    EXPECT_TRUE(filled(caretAddress, "$808080"));
    const std::string otherAddress =
        "0," + std::to_string(RowY(0)) + "," + std::to_string(kW * 19 / 2) + "," + std::to_string(RowY(1));
    EXPECT_FALSE(filled(otherAddress, "$808080"));
}

// The caret's unit, drawn again over its row in the selection background: a transparent
// selection keeps each column's own text colour, an opaque one takes the selection's.
TEST_F(HexViewTest, TheCaretUnitKeepsItsColumnsTextColourUnderATransparentSelection)
{
    ByteCount(40);
    memo->SetHexView(true);
    View().SetCaretRow(1);
    struct Case {
        bool transparent;
        const char* hex;
        const char* character;
    };
    for (const Case& c : {Case{true, "$000000", "$808080"}, Case{false, "$FFFFFF", "$FFFFFF"}}) {
        memo->SetTransparentSelection(c.transparent);
        View().LetInvalidate();
        Paint();
        auto& image = static_cast<zelvo::RecordingSurface&>(*memo->ViewState().FBmpOut);
        // The last text drawn at a place: the caret's unit goes over the row's own text.
        const auto lastAt = [&](int x, int y) {
            const std::string at = "TextOut " + std::to_string(x) + "," + std::to_string(y) + " ";
            std::string last = "<none>";
            for (const std::string& l : image.LogOf("TextOut"))
                if (l.rfind(at, 0) == 0)
                    last = l.substr(l.find(" color=") + 7, 7) + l.substr(l.find(" back="), 14);
            return last;
        };
        EXPECT_EQ(std::string(c.hex) + " back=$800000", lastAt(10 * kW, RowY(1))) << c.transparent;
        EXPECT_EQ(std::string(c.character) + " back=$800000", lastAt((10 + 47 + 2) * kW, RowY(1)))
            << c.transparent;
    }
}

TEST_F(HexViewTest, TheCaretRowKeepsItsUnits)
{
    ByteCount(40);
    // Shown first: the view starts at the editor's caret.
    memo->SetHexView(true);
    View().SetCaretRow(1);
    Paint();
    std::u16string expected;
    for (int i = 16; i < 32; ++i)
        expected += static_cast<char16_t>(i);
    EXPECT_EQ(expected, View().CurrentTextString());
}

TEST_F(HexViewTest, ThePointerIsAnIBeamOverTheCellsAndTheCharacterColumn)
{
    ByteCount(32);
    Paint();
    const int y = kTop + 3;
    const int hexLeft = 10 * kW, ansiLeft = (10 + 47 + 2) * kW;
    struct Case {
        int x, y;
        zelvo::CursorShape shape;
    };
    for (const Case& c : {Case{5, y, zelvo::CursorShape::Arrow},            // address
                          Case{hexLeft - 4, y, zelvo::CursorShape::IBeam},  // just left of the cells
                          Case{hexLeft + 10, y, zelvo::CursorShape::IBeam}, // cells
                          Case{ansiLeft - 8, y, zelvo::CursorShape::Arrow}, // gap
                          Case{ansiLeft + 8, y, zelvo::CursorShape::IBeam}, // characters
                          Case{hexLeft + 10, 5, zelvo::CursorShape::Arrow}, // ruler
                          Case{ansiLeft + 20 * kW, y, zelvo::CursorShape::Arrow}})
        EXPECT_EQ(c.shape, memo->CursorAt(c.x, c.y)) << c.x << "," << c.y;
}

// Unit columns and hex columns, both ways, for each cell layout.
TEST_F(HexViewTest, UnitColumnsAndHexColumnsMapBothWays)
{
    struct Case {
        bool binary;
        int hexChars;
        std::vector<std::pair<int, int>> unitToHex;
        std::vector<std::pair<int, int>> hexToUnit;
    };
    const std::vector<Case> cases = {
        {true, 2, {{0, 0}, {1, 3}, {15, 45}}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {5, 2}}},
        {false, 4, {{0, 0}, {1, 5}, {3, 15}}, {{0, 0}, {3, 0}, {4, 1}, {5, 1}, {9, 2}}},
        {true,
         4,
         {{0, 0}, {1, 2}, {2, 5}, {3, 7}},
         {{0, 0}, {-1, -1}, {1, 1}, {4, 2}, {5, 2}, {7, 3}, {9, 4}}},
    };
    for (const Case& c : cases) {
        memo->SetBinaryMode(c.binary);
        View().SetHexChars(c.hexChars);
        for (auto [x, h] : c.unitToHex)
            EXPECT_EQ(h, View().AnsiXToHexX(x)) << c.binary << c.hexChars << " unit " << x;
        for (auto [h, x] : c.hexToUnit)
            EXPECT_EQ(x, View().HexXToAnsiX(h)) << c.binary << c.hexChars << " column " << h;
    }
}

TEST_F(HexViewTest, TheRulerFollowsTheRowWidthAndTheWidestRowSetsTheScrollRange)
{
    memo->SetBinaryMode(true);
    View().SetHexChars(2);
    View().SetBytesPerRow(24);
    EXPECT_EQ(72u, View().RulerString().size());
    EXPECT_EQ(u"17 ", View().RulerString().substr(69));
    EXPECT_EQ(72 + 24 + 14, View().GetMaxLineLength());
    View().SetBytesPerRow(20); // no ruler of its own: the last one stays
    EXPECT_EQ(72u, View().RulerString().size());
    View().SetBytesPerRow(32);
    View().SetHexChars(4);
    EXPECT_EQ(u"1E   ", View().RulerString().substr(View().RulerString().size() - 5));
}

} // namespace

namespace {

// Jumping to a unit offset: the caret's row and column, kept inside the document.
TEST_F(HexViewTest, GoingToAnAddressPutsTheCaretOnItsUnitAndDrawsIt)
{
    ByteCount(40);
    struct Case {
        int address;
        bool inside;
        int caret;
    };
    for (const Case& c : {Case{0, true, 0}, Case{17, true, 17}, Case{39, true, 39}, Case{40, false, 39},
                          Case{-3, false, 0}}) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(View().HexGotoAddress(c.address), c.inside);
        EXPECT_EQ(View().CaretAddress(), c.caret);
        EXPECT_EQ(View().CaretRow(), c.caret / 16);
    }
    memo->SetHexView(true);
    View().HexGotoAddress(17);
    const auto outs = Paint();
    // The caret's cell drawn once more, over the row's own text (which starts at the address).
    EXPECT_EQ("11", TextAt(outs, (10 + 3) * kW, RowY(1)));
}

} // namespace
