/*
 * Turns one Selection into source code, an HTML page, or RTF with a plain twin, and returns the
 * texts without changing the selection. The page and the RTF share one path: RowsOf cuts the units
 * at the view's row boundaries, and callbacks supply the cells, the blanks and the characters in
 * the target's own escaping. SourceArray instead takes its syntax from ShapeOf and breaks lines by
 * counting from the first unit, so its lines need not match the view's rows.
 */
#include "view/HexCopyFormats.h"

#include "textbuf/MarkupEscape.h"

#include <algorithm>
#include <vector>

namespace zelvo::hexcopy {

namespace {

const std::u16string kEol = u"\r\n";

// Takes digits from the low end and puts them in front, then pads with zeros: 0x1F with 4 digits
// gives "1F", then "001F". The loop runs once even for 0, and a value wider than digits keeps its
// extra digits instead of being cut.
std::u16string Hex(unsigned v, int digits)
{
    std::u16string s;
    do {
        s.insert(s.begin(), u"0123456789ABCDEF"[v & 0xF]);
        v >>= 4;
    } while (v != 0);
    if (static_cast<int>(s.size()) < digits)
        s.insert(0, static_cast<std::size_t>(digits) - s.size(), u'0');
    return s;
}

std::u16string Dec(long long v)
{
    // The decimal text holds just digits and a minus sign, so widening it char by char is exact.
    const std::string s = std::to_string(v);
    return {s.begin(), s.end()};
}

// RTF is 7-bit: anything wider (a font name, say) goes as a Unicode escape.
std::string Ascii(const std::u16string& s)
{
    std::string r;
    for (char16_t c : s) {
        if (c < 128)
            r += static_cast<char>(c);
        else
            r += "\\u" + std::to_string(static_cast<std::int16_t>(c)) + "?";
    }
    return r;
}

// The syntax of one language. The binary and text members are alternatives, chosen by
// Selection::binary; lineEnd follows the last value of a full line, before the line break and the
// next indent.
struct ArrayShape {
    std::u16string binaryOpen, textOpen, indent, binaryPrefix, textPrefix;
    int perLine;
    std::u16string lineEnd, close;
};

// The count n matters just to C, which declares the size, and to Pascal, which declares the last
// index: 16 units give [16] and [0..15].
ArrayShape ShapeOf(ArrayFormat f, int n)
{
    const std::u16string tab = u"\t";
    switch (f) {
    case ArrayFormat::Basic:
        return {
            u"Dim rawData As Byte() = { _", u"Dim rawData As UShort() = { _", tab, u"&H", u"&H", 12, u",_",
            u"_" + kEol + u"}" + kEol};
    case ArrayFormat::CSharp:
        return {u"byte[] rawData = {", u"ushort[] rawData = {", tab, u"0x", u"0x", 12, u",",
                kEol + u"};" + kEol};
    case ArrayFormat::C:
        // UTF-16 units are unsigned short: C has no other 16-bit unsigned keyword type.
        return {u"unsigned char rawData[" + Dec(n) + u"] = {",
                u"unsigned short rawData[" + Dec(n) + u"] = {",
                tab,
                u"0x",
                u"0x",
                12,
                u",",
                kEol + u"};" + kEol};
    // Java's byte and short are signed, so a literal such as 0xFF needs the cast to fit. The
    // longer prefix goes with fewer values per line.
    case ArrayFormat::Java:
        return {u"byte rawData[] = {", u"short rawData[] = {", tab, u"(byte)0x", u"(short)0x", 6, u",",
                kEol + u"};" + kEol};
    case ArrayFormat::Pascal:
        // Pascal is returned after the switch, so the function ends in a return whatever value f
        // holds.
        break;
    }
    return {u"RawData: array[0.." + Dec(n - 1LL) + u"] of Byte = (",
            u"RawData: array[0.." + Dec(n - 1LL) + u"] of Word = (",
            u"  ",
            u"$",
            u"$",
            15,
            u",",
            kEol + u");" + kEol};
}

// The cell of one unit at row column Col and the blank that stands for a missing one.
std::u16string Cell(const Selection& S, char16_t v, int Col, bool Html)
{
    // In a text document three control units appear by name; 12 stands for a CR LF pair held as
    // one unit. In HTML the name displays as five characters, as wide as four digits and a blank.
    if (!S.binary) {
        const char16_t* name = v == 13 ? u"CR" : v == 10 ? u"LF" : v == 12 ? u"BR" : nullptr;
        if (name)
            return Html ? u"&lt;" + std::u16string(name) + u"&gt; " : u"<" + std::u16string(name) + u">; ";
        return Hex(v, 4) + u" ";
    }
    // With two bytes to a column, the byte at an even column gets no blank, so 41 and 42 close up
    // to "4142 ". Col counts from the row's start, not the selection's, which keeps the pairs
    // where the view has them.
    if (S.hexChars == 4 && Col % 2 == 0)
        return Hex(v, 2);
    return Hex(v, 2) + u" ";
}

// Gives a missing unit the width of its digits and blank in Cell: 5 for a text unit, 2 for the
// first byte of a pair, otherwise 3. A change to the digit cells there needs the same change here.
std::u16string BlankCell(const Selection& S, int Col, bool Html)
{
    const int width = !S.binary ? 5 : (S.hexChars == 4 && Col % 2 == 0) ? 2 : 3;
    std::u16string s;
    for (int i = 0; i < width; ++i)
        s += Html ? u"&nbsp;" : u" ";
    return s;
}

std::u16string HtmlColor(std::uint32_t rgb)
{
    // The mask drops the top byte, so the colour comes out at exactly six digits.
    return u"#" + Hex(rgb & 0xFFFFFF, 6);
}

// One output row; offset belongs to its first column, even when the selection begins further
// right.
struct Row {
    int offset = 0;
    std::u16string cells;
    std::u16string chars;
};

// The selection cut at the view's row boundaries, the first and last row filled with
// blanks (Blank(col) for a cell, BlankChar for a character); Char(i) gives unit i's character.
template <typename CellFn, typename BlankFn, typename CharFn>
std::vector<Row> RowsOf(const Selection& S, CellFn CellOf, BlankFn Blank, const std::u16string& BlankChar,
                        CharFn CharOf)
{
    // A width below 1 would make the remainders below divide by zero.
    const int W = std::max(S.bytesPerRow, 1);
    std::vector<Row> rows;
    // With W 16 and a first offset of 18, x1 is 2: the row starts at offset 16 and gets two blanks
    // before the first unit.
    const int x1 = S.firstOffset % W;
    rows.push_back({S.firstOffset - x1, {}, {}});
    for (int c = 0; c < x1; ++c) {
        rows.back().cells += Blank(c);
        rows.back().chars += BlankChar;
    }
    const int n = static_cast<int>(S.units.size());
    for (int i = 0; i < n; ++i) {
        const int pos = S.firstOffset + i;
        // The first unit already has its row, so a selection that starts on a boundary must not
        // open a second one.
        if (pos % W == 0 && i > 0)
            rows.push_back({pos, {}, {}});
        rows.back().cells += CellOf(S.units[static_cast<std::size_t>(i)], pos % W);
        rows.back().chars += CharOf(i);
    }
    // Column after the last unit: 20 units from offset 18 end at 38 % 16 = 6, so columns 6 to 15
    // are filled. Zero means the last row is full, except for an empty selection, which still gets
    // one whole row of blanks.
    const int end = (S.firstOffset + n) % W;
    if (end != 0 || n == 0)
        for (int c = end; c < W; ++c) {
            rows.back().cells += Blank(c);
            rows.back().chars += BlankChar;
        }
    return rows;
}

std::u16string Header(const Selection& S, const std::u16string& Bits)
{
    return Bits + S.ruler + (S.ascii ? u"  ASCII" : u"  ANSI");
}

} // namespace

std::u16string SourceArray(ArrayFormat Format, const Selection& S)
{
    // Without units the result is still the opening, an indent and the closing text.
    const int n = static_cast<int>(S.units.size());
    const ArrayShape shape = ShapeOf(Format, n);
    std::u16string r = u"// " + S.path + kEol + u"// " + S.dateTime + kEol;
    r += (S.binary ? shape.binaryOpen : shape.textOpen) + kEol + shape.indent;
    const std::u16string& prefix = S.binary ? shape.binaryPrefix : shape.textPrefix;
    for (int i = 1; i <= n; ++i) {
        r += prefix + Hex(S.units[static_cast<std::size_t>(i - 1)], S.binary ? 2 : 4);
        // The last value gets no separator. With 12 per line, 13 values break once, after the
        // twelfth, and the thirteenth is followed by the closing text.
        if (i < n)
            r += i % shape.perLine == 0 ? shape.lineEnd + kEol + shape.indent : u", ";
    }
    return r + shape.close;
}

// W must be at least 1, since the loop advances by it. "ABCDE" with W 2 and Add "|" gives "AB|",
// "CD|" and "E"; the short last piece gets neither Add nor a line break.
std::u16string FormattedChars(const std::u16string& Chars, int W, const std::u16string& Add)
{
    std::u16string r;
    for (std::size_t i = 0; i < Chars.size(); i += static_cast<std::size_t>(W)) {
        const std::u16string piece = Chars.substr(i, static_cast<std::size_t>(W));
        r += piece;
        if (static_cast<int>(piece.size()) == W)
            r += Add + kEol;
    }
    return r;
}

std::u16string Html(const Selection& S, const HtmlColors& Colors)
{
    // Escaped once for both uses, the title and the heading.
    const std::u16string path = zelvo::EscapeMarkup(S.path);
    std::u16string r;
    // The page declares UTF-8, while the result is UTF-16 text: it has to be encoded accordingly
    // when it is handed out as bytes.
    for (const char16_t* line : {u"<!DOCTYPE HTML>", u"<html>", u"<head>",
                                 u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">",
                                 u"<meta name=\"Generator\" content=\"Zelvo\">"})
        r += line + kEol;
    r += u"<title>" + path + u"</title>" + kEol + u"<style type=\"text/css\">" + kEol;
    r += u"  .background { background-color:" + HtmlColor(Colors.background) + u"}" + kEol;
    r += u"  .address { color:" + HtmlColor(Colors.address) + u"}" + kEol;
    r += u"  .hex { color:" + HtmlColor(Colors.hex) + u"}" + kEol;
    r += u"  .ansi { color:" + HtmlColor(Colors.ansi) + u"}" + kEol;
    r += u"</style>" + kEol + u"</head>" + kEol + u"<body>" + kEol + u"<div class=\"background\">" + kEol;
    r += u"<h4 class=\"address\">" + path + u"</h4>" + kEol + u"<pre>" + kEol;
    r +=
        u"<span class=\"address\">" + Header(S, S.binary ? u"8bit      " : u"16bit     ") + u"</span>" + kEol;
    // Characters are escaped one at a time after the row position is known, so an entity of
    // several characters still fills one column.
    const auto rows = RowsOf(
        S, [&](char16_t v, int col) { return Cell(S, v, col, true); },
        [&](int col) { return BlankCell(S, col, true); }, u"&nbsp;",
        [&](int i) { return zelvo::EscapeMarkup(S.chars.substr(static_cast<std::size_t>(i), 1)); });
    for (const Row& row : rows)
        r += u"<span class=\"address\">" + Hex(static_cast<unsigned>(row.offset), 8) + u": </span>" +
             u"<span class=\"hex\">" + row.cells + u"; </span>" + u"<span class=\"ansi\">" + row.chars +
             u"</span>" + kEol;
    for (const char16_t* line : {u"</pre>", u"</div>", u"</body>", u"</html>"})
        r += line + kEol;
    return r;
}

RtfCopy Rtf(const Selection& S, const std::u16string& FontName)
{
    RtfCopy out;
    // The display character decides whether a unit goes out as it is; otherwise the unit's value
    // is escaped. Braces and backslashes are thus never written raw here, where RTF would read
    // them as syntax: an opening brace becomes \'7B.
    const auto rtfChar = [&](int i) {
        const char16_t c = S.chars[static_cast<std::size_t>(i)];
        const char16_t v = S.units[static_cast<std::size_t>(i)];
        const bool plain = c == u' ' || c == u'.' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'a' && c <= u'z');
        if (plain)
            return std::u16string(1, c);
        if (v > 255) // "\'" takes one byte; wider units go as signed decimal
            return u"\\u" + Dec(static_cast<std::int16_t>(v)) + u"?";
        return u"\\'" + Hex(v, 2);
    };
    const auto cell = [&](char16_t v, int col) { return Cell(S, v, col, false); };
    const auto blank = [&](int col) { return BlankCell(S, col, false); };
    // The cells are the same in both sets of rows; the characters differ, since the plain twin
    // must not carry RTF escapes.
    const auto rtfRows = RowsOf(S, cell, blank, u" ", rtfChar);
    const auto plainRows =
        RowsOf(S, cell, blank, u" ", [&](int i) { return S.chars.substr(static_cast<std::size_t>(i), 1); });

    std::u16string rtf =
        u"{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\nouicompat\\deflang1053{\\fonttbl{\\f0\\fnil\\fcharset0 " +
        FontName + u";}}" + kEol;
    // \cf and \cb refer to these entries by position from 0: white is 0 for the background, dark
    // blue 1 for addresses, black 2 for cells and purple 3 for characters.
    rtf += u"{\\colortbl\\red255\\green255\\blue255;\\red0\\green0\\blue120;\\red0\\green0\\blue0;"
           u"\\red180\\green0\\blue180;}" +
           kEol;
    rtf += u"\\deflang1033\\pard\\plain\\f0\\fs20\\sa100 \\cb0" + kEol;
    rtf += u"\\cf1 " + Header(S, S.binary ? u"8bit      " : u"16bit     ") + u"\\par\\pard" + kEol;
    for (std::size_t i = 0; i < rtfRows.size(); ++i) {
        const std::u16string address = Hex(static_cast<unsigned>(rtfRows[i].offset), 8);
        // Both spellings show two blanks after the address: the one space directly after \cf2 ends
        // the control word and is not text.
        rtf += u"\\cf1 " + address + (i == 0 ? u"  \\cf2 " : u" \\cf2  ") + rtfRows[i].cells + u"  \\cf3 " +
               rtfRows[i].chars + u"\\par" + kEol;
    }
    rtf += u"}";
    // Runs over the finished text, so a font name outside ASCII is escaped too; the escapes
    // already written are ASCII and pass unchanged.
    out.rtf = Ascii(rtf);

    out.plain = Header(S, S.binary ? u"8bit      " : u"16bit      ") + kEol;
    for (const Row& row : plainRows)
        out.plain += Hex(static_cast<unsigned>(row.offset), 8) + u"  " + row.cells + u"  " + row.chars + kEol;
    return out;
}

} // namespace zelvo::hexcopy
