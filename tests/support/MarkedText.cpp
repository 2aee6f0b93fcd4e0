/*
 * Turns a marked picture into plain text with positions, and back. Parse walks the picture once,
 * with a running position that only text characters move, then splits the finished text into rows.
 * Render goes over rows and columns and puts the marks back in, escaping text that would read as a
 * mark, so Parse can read the result again.
 */
#include "MarkedText.h"

#include <algorithm>
#include <stdexcept>

namespace zelvo::test {

namespace {

bool IsMark(char16_t c)
{
    return c == u'|' || c == u'[' || c == u']' || c == u'\\';
}

std::vector<std::u16string> SplitRows(const std::u16string& text)
{
    // Starting with one row gives empty text one empty row, and text ending in a newline an empty
    // last row.
    std::vector<std::u16string> rows(1);
    for (char16_t c : text) {
        if (c == u'\n')
            rows.emplace_back();
        else
            rows.back() += c;
    }
    return rows;
}

} // namespace

MarkedText MarkedText::Parse(std::u16string_view marked)
{
    MarkedText out;
    MarkedPos pos;
    bool open = false;
    MarkedPos openedAt;
    for (size_t i = 0; i < marked.size(); ++i) {
        char16_t c = marked[i];
        switch (c) {
        // Marks continue past the append below, so they take up no column: in "a[bc|]d" the caret
        // lands at 3.
        case u'|':
            out.carets.push_back(pos);
            continue;
        case u'[':
            if (open)
                throw std::invalid_argument("marked text: nested '['");
            open = true;
            openedAt = pos;
            continue;
        case u']':
            if (!open)
                throw std::invalid_argument("marked text: ']' without '['");
            open = false;
            out.selections.push_back({openedAt, pos});
            continue;
        case u'\\':
            // Stepping past the backslash here keeps the switch from seeing the next char as a
            // mark; it is appended as text.
            if (++i == marked.size())
                throw std::invalid_argument("marked text: '\\' at the end");
            c = marked[i];
            break;
        default:
            break;
        }
        out.text += c;
        ++pos.offset;
        if (c == u'\n') {
            ++pos.row;
            pos.col = 0;
        } else {
            ++pos.col;
        }
    }
    if (open)
        throw std::invalid_argument("marked text: '[' without ']'");
    out.rows = SplitRows(out.text);
    return out;
}

MarkedPos MarkedText::At(int row, int col) const
{
    // The row is checked before it indexes rows. A column equal to the row's length is allowed, as
    // a caret may stand at its end.
    if (row < 0 || row >= static_cast<int>(rows.size()) || col < 0 ||
        col > static_cast<int>(rows[row].size()))
        throw std::out_of_range("marked text: position outside the text");
    int offset = 0;
    // The extra 1 is the newline: with rows "xy", "z", "|w", At(2, 2) gives 3 + 2 + 2 = 7.
    for (int r = 0; r < row; ++r)
        offset += static_cast<int>(rows[r].size()) + 1;
    return {row, col, offset + col};
}

std::u16string Render(const MarkedText& marked)
{
    return Render(marked.rows, marked.carets, marked.selections);
}

std::u16string Render(const std::vector<std::u16string>& rows, const std::vector<MarkedPos>& carets,
                      const std::vector<MarkedRange>& selections)
{
    // Marks at one position come out as: carets, ends of earlier selections, empty
    // selections, starts of later ones; Parse reads that order back to the same ranges.
    auto marksAt = [&](int row, int col) {
        // Offsets are not compared, so a caller passing rows may leave them unset.
        auto at = [&](const MarkedPos& p) { return p.row == row && p.col == col; };
        std::u16string m;
        for (const auto& c : carets)
            if (at(c))
                m += u'|';
        // Ends go before starts, or "[a][b]" would come out with a '[' inside an open selection,
        // which Parse rejects as nested.
        for (const auto& s : selections)
            if (at(s.end) && !at(s.start))
                m += u']';
        for (const auto& s : selections)
            if (at(s.start) && at(s.end))
                m += u"[]";
        for (const auto& s : selections)
            if (at(s.start) && !at(s.end))
                m += u'[';
        return m;
    };
    std::u16string out;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        if (r > 0)
            out += u'\n';
        const auto& row = rows[r];
        // Runs one column past the last char, so marks at a row's end, or in an empty row, are
        // drawn too.
        for (int c = 0; c <= static_cast<int>(row.size()); ++c) {
            out += marksAt(r, c);
            if (c < static_cast<int>(row.size())) {
                if (IsMark(row[c]))
                    out += u'\\';
                out += row[c];
            }
        }
    }
    return out;
}

} // namespace zelvo::test
