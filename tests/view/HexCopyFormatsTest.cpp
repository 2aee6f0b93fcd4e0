// The hex view's copy texts against written-out expectations.
#include "view/HexCopyFormats.h"

#include "TempDir.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace zelvo::hexcopy;

namespace {

// Builds a binary selection whose unit values run from 1 to n, each shown as a dot. The binary,
// hexChars and bytesPerRow fields keep their defaults, so a test that needs text units or paired
// cells sets them afterwards. With n = 0 the units are empty, but path, date and ruler are still
// filled in.
Selection Bytes(int n, int first = 0)
{
    Selection s;
    for (int i = 0; i < n; ++i) {
        s.units += static_cast<char16_t>(i + 1);
        s.chars += u'.';
    }
    s.firstOffset = first;
    // The angle brackets show where a format escapes the path: the source arrays must carry it
    // unchanged in their head, the HTML page must not.
    s.path = u"/tmp/a<b>.bin";
    s.dateTime = u"2026-12-12 10:00:00";
    s.ruler = u"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ";
    return s;
}

using zelvo::test::Ascii;

// Every source array starts with these two lines, whatever its language, so the cases below list
// only what follows them.
const std::string kHead = "// /tmp/a<b>.bin\r\n// 2026-12-12 10:00:00\r\n";

} // namespace

// Thirteen C# bytes break after the twelfth. C states the count and Pascal the last index, n - 1,
// so an empty selection gives [0] in C and 0..-1 in Pascal, with the element row left blank.
TEST(HexCopyFormatsTest, SourceArraysOfBytes)
{
    struct Case {
        ArrayFormat format;
        int n;
        std::string expected;
    } const cases[] = {
        {ArrayFormat::CSharp, 13,
         "byte[] rawData = {\r\n\t0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, "
         "0x0C,\r\n\t0x0D\r\n};\r\n"},
        {ArrayFormat::Java, 6,
         "byte rawData[] = {\r\n\t(byte)0x01, (byte)0x02, (byte)0x03, (byte)0x04, (byte)0x05, "
         "(byte)0x06\r\n};\r\n"},
        {ArrayFormat::C, 3, "unsigned char rawData[3] = {\r\n\t0x01, 0x02, 0x03\r\n};\r\n"},
        {ArrayFormat::Basic, 2, "Dim rawData As Byte() = { _\r\n\t&H01, &H02_\r\n}\r\n"},
        {ArrayFormat::Pascal, 2, "RawData: array[0..1] of Byte = (\r\n  $01, $02\r\n);\r\n"},
        {ArrayFormat::C, 0, "unsigned char rawData[0] = {\r\n\t\r\n};\r\n"},
        {ArrayFormat::Pascal, 0, "RawData: array[0..-1] of Byte = (\r\n  \r\n);\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ascii(SourceArray(c.format, Bytes(c.n))), kHead + c.expected) << c.n;
}

TEST(HexCopyFormatsTest, SourceArraysOfTextUnits)
{
    Selection s = Bytes(0);
    s.binary = false;
    s.hexChars = 4;
    // 'A' is 0x41 and is padded to four digits, 0x0041. The element type widens too: short in
    // Java, unsigned short in C.
    s.units = u"A\x4020";
    EXPECT_EQ(Ascii(SourceArray(ArrayFormat::Java, s)),
              kHead + "short rawData[] = {\r\n\t(short)0x0041, (short)0x4020\r\n};\r\n");
    EXPECT_EQ(Ascii(SourceArray(ArrayFormat::C, s)),
              kHead + "unsigned short rawData[2] = {\r\n\t0x0041, 0x4020\r\n};\r\n");
}

// Needs gcc on the path: a missing compiler gives a non-zero status and fails the test just as a
// syntax error would. Thirty units spread over several element rows, so the row breaks are
// compiled as well.
TEST(HexCopyFormatsTest, CArraysCompile)
{
    zelvo::test::TempDir dir;
    for (bool binary : {true, false}) {
        Selection s = Bytes(30);
        s.binary = binary;
        const auto file = dir.Path() / (binary ? "bytes.c" : "units.c");
        // The stream is a temporary, closed at the end of this statement, so the text is
        // completely on disk before gcc reads it.
        std::ofstream(file) << Ascii(SourceArray(ArrayFormat::C, s));
        const std::string cmd = "gcc -fsyntax-only -x c '" + file.string() + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << Ascii(SourceArray(ArrayFormat::C, s));
    }
}

// Seven characters cut by three leave "g" as a short last piece with no break behind it, while a
// full last piece does get its terminator and line break.
TEST(HexCopyFormatsTest, FormattedCharsAreCutFromTheFirstUnit)
{
    EXPECT_EQ(Ascii(FormattedChars(u"abcdefg", 3, u"")), "abc\r\ndef\r\ng");
    EXPECT_EQ(Ascii(FormattedChars(u"abcdef", 3, u";")), "abc;\r\ndef;\r\n");
}

TEST(HexCopyFormatsTest, HtmlRowsStartAtTheSelectionsRowWithBlankCells)
{
    // Offset 5 * 16 + 3 is 0x53, so the row is labelled 0x50 and three cells stay blank in front,
    // in the hex part and the character part alike. The 13 bytes then fill columns 3 to 15
    // exactly.
    const std::u16string html = Html(Bytes(13, 5 * 16 + 3), {});
    const std::string blank = "&nbsp;&nbsp;&nbsp;";
    const std::string row =
        "<span class=\"address\">00000050: </span><span class=\"hex\">" + blank + blank + blank +
        "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D ; </span><span class=\"ansi\">&nbsp;&nbsp;&nbsp;"
        ".............</span>\r\n";
    EXPECT_NE(Ascii(html).find(row), std::string::npos) << Ascii(html);
    EXPECT_NE(Ascii(html).find("<title>/tmp/a&lt;b&gt;.bin</title>"), std::string::npos);
    EXPECT_NE(Ascii(html).find("<h4 class=\"address\">/tmp/a&lt;b&gt;.bin</h4>"), std::string::npos);
    EXPECT_NE(Ascii(html).find("content=\"Zelvo\""), std::string::npos);
}

// Offset 16 with 16 bytes starts at column 0 and ends at column 15, so neither side needs filling
// and the whole page must be free of blanks.
TEST(HexCopyFormatsTest, ASelectionEndingAFullRowGetsNoBlanksBehind)
{
    const std::string html = Ascii(Html(Bytes(16, 16), {}));
    EXPECT_EQ(html.find("&nbsp;"), std::string::npos);
    const RtfCopy rtf = Rtf(Bytes(16, 16), u"Mono");
    EXPECT_NE(rtf.rtf.find("0F 10   \\cf3 ................\\par"), std::string::npos) << rtf.rtf;
}

// A form feed unit is written as a BR tag in place of 000C, and the tag itself has to be escaped
// to show as text. The first colour, 0x102030, comes out with its digits in the same order.
TEST(HexCopyFormatsTest, TextBreaksInHtml)
{
    Selection s = Bytes(0);
    s.binary = false;
    s.hexChars = 4;
    s.units = std::u16string(u"a<") + u'\x0C';
    s.chars = std::u16string(u"a<") + u'\x00B6';
    const std::u16string html = Html(s, {0x102030, 0, 0, 0});
    EXPECT_NE(html.find(u"0061 003C &lt;BR&gt; "), std::u16string::npos);
    EXPECT_NE(html.find(u"a&lt;\x00B6&nbsp;"), std::u16string::npos);
    EXPECT_NE(html.find(u"background-color:#102030}"), std::u16string::npos);
    EXPECT_NE(html.find(u"16bit     00"), std::u16string::npos);
}

// The '#' becomes the hex escape \'23 while letters and dots stay as they are. The closing brace
// must be the last character, since it ends the RTF group opened at position 0.
TEST(HexCopyFormatsTest, RtfEscapesCharacters)
{
    Selection s = Bytes(0);
    s.units = u"#a.";
    s.chars = u"#a.";
    RtfCopy r = Rtf(s, u"Mono");
    EXPECT_NE(r.rtf.find("\\cf3 \\'23a.   "), std::string::npos) << r.rtf;
    EXPECT_EQ(r.rtf.rfind("}"), r.rtf.size() - 1);
    EXPECT_EQ(r.rtf.find("{\\rtf1\\ansi\\ansicpg1252"), 0u);
    EXPECT_NE(r.rtf.find("\\cf1 00000000  \\cf2 23 61 2E "), std::string::npos);
    EXPECT_EQ(Ascii(r.plain).substr(0, 10), "8bit      ");
    EXPECT_NE(Ascii(r.plain).find("00000000  23 61 2E "), std::string::npos);

    s.binary = false;
    s.hexChars = 4;
    s.units = u"\x4020";
    s.chars = u"\x4020";
    r = Rtf(s, u"Mono");
    // 0x4020 is 16416 in decimal, which is how RTF writes a Unicode character; the question mark
    // is what a reader without Unicode support shows instead.
    EXPECT_NE(r.rtf.find("\\cf3 \\u16416?"), std::string::npos) << r.rtf;
    EXPECT_NE(Ascii(r.plain).find("16bit      00"), std::string::npos);
}

// Twenty bytes put 0x11 to 0x14 on the second row. The first row has two spaces between address
// and colour change; later rows have one before it and one after, besides the space that ends the
// control word.
TEST(HexCopyFormatsTest, RtfLaterRowsShiftTheirSpace)
{
    const RtfCopy r = Rtf(Bytes(20), u"Mono");
    EXPECT_NE(r.rtf.find("\\cf1 00000010 \\cf2  11 12 13 14"), std::string::npos) << r.rtf;
}

// In a pair the first byte takes two columns and the second three, with its space. Offset 1 leaves
// a two-column blank, then come "01 " and "02"; the six spaces behind are a three-column blank for
// byte 3, two of separation and one blank character cell.
TEST(HexCopyFormatsTest, PairedBytesAlternateCellWidths)
{
    Selection s = Bytes(2, 1);
    s.hexChars = 4;
    s.bytesPerRow = 4;
    const std::string plain = Ascii(Rtf(s, u"Mono").plain);
    EXPECT_NE(plain.find("00000000    01 02      .. \r\n"), std::string::npos) << plain;
}
