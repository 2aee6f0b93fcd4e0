#pragma once
// Text with its carets and selections drawn in, so that tests read like pictures:
//   u"a[bc|]d"  -> text "abcd", caret at 3, selection 1..3
//   u"x|\ny|"   -> two carets, at (0,1) and (1,1)
// '|' is a caret, '[' and ']' bound a selection; a backslash takes the next char literally.
// Rows are the pieces between '\n'.
#include <string>
#include <string_view>
#include <vector>

namespace zelvo::test {

struct MarkedPos {
    int row = 0;
    int col = 0;    // UTF-16 code units into the row
    int offset = 0; // UTF-16 code units into the whole text
    friend bool operator==(const MarkedPos&, const MarkedPos&) = default;
};

struct MarkedRange {
    MarkedPos start;
    MarkedPos end;
    friend bool operator==(const MarkedRange&, const MarkedRange&) = default;
};

struct MarkedText {
    std::u16string text;
    std::vector<std::u16string> rows;
    std::vector<MarkedPos> carets;
    std::vector<MarkedRange> selections;

    // Throws std::invalid_argument on an unbalanced or nested '[' ']' or a dangling '\'.
    static MarkedText Parse(std::u16string_view marked);
    // The position of a (row, col) pair in `text`; throws std::out_of_range outside it.
    MarkedPos At(int row, int col) const;
};

// A picture for a failure message: its ASCII as it stands, any other char as '?'.
inline std::string PictureForLog(std::u16string_view picture)
{
    std::string out;
    for (char16_t c : picture)
        out += static_cast<char>(c < 0x80 ? c : u'?');
    return out;
}

// The inverse of Parse: draws carets and selections into `text`.
std::u16string Render(const MarkedText& marked);
std::u16string Render(const std::vector<std::u16string>& rows, const std::vector<MarkedPos>& carets,
                      const std::vector<MarkedRange>& selections = {});

} // namespace zelvo::test
