// Where a line is cut into rows: the cut moves back from the margin to a nearby break
// character, looking back a bounded number of characters so the cost per row stays small.
#include "editor/QXMemo.h"

#include <algorithm>
#include <string_view>

namespace {

// A break character ends its row; an opening bracket starts the next one instead.
bool IsOpeningBracket(char16_t c)
{
    return c == u'(' || c == u'{' || c == u'[' || c == u'<';
}

bool IsBreakChar(char16_t c)
{
    return c == u' ' || c == u'\t' ||
           std::u16string_view(u",.:;=)}]>").find(c) != std::u16string_view::npos || IsOpeningBracket(c);
}

} // namespace

int TQXCustomMemo::FindLineBreakFromBuffer(std::u16string_view W, int len, int nMargin, int nOffset)
{
    const int usable = std::min(len, static_cast<int>(W.size()));
    if (usable <= 0 || usable < nMargin)
        return std::max(usable, 0);
    // Scan down from the margin inside the window (never below position 9).
    int p = nMargin;
    while (p > 8 && p > nMargin - nOffset && !IsBreakChar(W[static_cast<std::size_t>(p - 1)]))
        --p;
    const int c = p > 0 && IsOpeningBracket(W[static_cast<std::size_t>(p - 1)]) ? p - 1 : p;
    return c > nMargin - nOffset ? c : nMargin - 1;
}
