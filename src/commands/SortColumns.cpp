#include "commands/SortColumns.h"

namespace zelvo {

namespace {

bool IsSeparator(char16_t c)
{
    return c == u'\t' || c == u' ' || c == u',' || c == u':' || c == u';' || c == u'|' || c == 0x00A0;
}

// A separator that ends the column before it rather than padding it.
bool IsPunctuation(char16_t c)
{
    return c == u',' || c == u':' || c == u';' || c == u'|';
}

} // namespace

std::vector<ProposedColumn> ProposeSortColumns(std::u16string_view Line)
{
    std::vector<ProposedColumn> out;
    const int length = static_cast<int>(Line.size());
    // Positions are 1-based as the sort's column texts are.
    int p = 1;
    // Separators at the line's end leave no column after them.
    while (p <= length) {
        size_t found = Line.find(u"  ", static_cast<size_t>(p - 1));
        if (found == std::u16string_view::npos)
            found = Line.find(u'\t', static_cast<size_t>(p - 1));
        ProposedColumn column;
        column.Number = static_cast<int>(out.size()) + 1;
        column.Start = p;
        if (found == std::u16string_view::npos) {
            column.Text = std::u16string(Line.substr(static_cast<size_t>(p - 1)));
            column.End = length;
            out.push_back(std::move(column));
            break;
        }
        int j = static_cast<int>(found) + 1;
        column.Text = std::u16string(Line.substr(static_cast<size_t>(p - 1), static_cast<size_t>(j - p)));
        while (j <= length && IsSeparator(Line[static_cast<size_t>(j - 1)]))
            ++j;
        column.End = IsPunctuation(Line[static_cast<size_t>(j - 2)]) ? j - 2 : j - 1;
        if (column.End <= 0)
            column.End = length;
        out.push_back(std::move(column));
        p = j;
    }
    return out;
}

} // namespace zelvo
