#pragma once
// The texts the hex view copies its selection as: source-code arrays, an HTML page, RTF
// with a plain twin, and the display characters cut into rows.
#include <cstdint>
#include <string>

namespace zelvo::hexcopy {

// The selection and the view settings a copy is made from.
struct Selection {
    std::u16string units; // the selected units (a text document's CR LF as one 12)
    std::u16string chars; // their display characters, one per unit
    int firstOffset = 0;  // unit offset of the first selected unit
    int bytesPerRow = 16;
    int hexChars = 2;
    bool binary = true;
    bool ascii = false;
    std::u16string path;
    std::u16string dateTime;
    std::u16string ruler;
};

enum class ArrayFormat { Basic, CSharp, C, Java, Pascal };

std::u16string SourceArray(ArrayFormat Format, const Selection& S);

// Chars cut into pieces of W from the first on, each full piece followed by Add and CR LF.
std::u16string FormattedChars(const std::u16string& Chars, int W, const std::u16string& Add);

struct HtmlColors {
    std::uint32_t background = 0xFFFFFF; // 0xRRGGBB
    std::uint32_t address = 0;
    std::uint32_t hex = 0;
    std::uint32_t ansi = 0;
};
std::u16string Html(const Selection& S, const HtmlColors& Colors);

struct RtfCopy {
    std::string rtf;      // 7-bit: everything else is escaped
    std::u16string plain; // the same rows as text
};
RtfCopy Rtf(const Selection& S, const std::u16string& FontName);

} // namespace zelvo::hexcopy
