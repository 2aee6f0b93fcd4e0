// Where a line is cut into rows: the cut moves back from the margin to a nearby break
// character, looking back a bounded number of characters so the cost per row stays small.
#include "editor/QXMemo.h"

#include "platform/SurfaceScript.h"
#include "syntax/QXMemoStyles.h"

#include <algorithm>
#include <string_view>
#include <vector>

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

// The break the window holds: scans from the margin down (never below position 9), and gives
// the last character before an opening bracket or the break character itself, or 0 when the
// window holds no break.
int BreakInWindow(std::u16string_view W, int nMargin, int nOffset)
{
    int p = std::min(nMargin, static_cast<int>(W.size()));
    while (p > 8 && p > nMargin - nOffset && !IsBreakChar(W[static_cast<std::size_t>(p - 1)]))
        --p;
    const int c = p > 0 && IsOpeningBracket(W[static_cast<std::size_t>(p - 1)]) ? p - 1 : p;
    return c > nMargin - nOffset ? c : 0;
}

} // namespace

int TQXCustomMemo::FindLineBreakFromBuffer(std::u16string_view W, int len, int nMargin, int nOffset)
{
    const int usable = std::min(len, static_cast<int>(W.size()));
    if (usable <= 0 || usable < nMargin)
        return std::max(usable, 0);
    const int c = BreakInWindow(W.substr(0, static_cast<std::size_t>(usable)), nMargin, nOffset);
    return c > 0 ? c : nMargin - 1;
}

int TQXCustomMemo::FindLineBreakFromString(std::u16string_view W, int nMargin, int nOffset) const
{
    const int length = static_cast<int>(W.size());
    if (length == 0)
        return 0;
    if (length < nMargin)
        return length;
    const int c = BreakInWindow(W, nMargin, nOffset);
    int cut = c > 0 ? c : nMargin - 1;
    if (!FStyles)
        return cut;
    // A terminator that would end the row or be split by the cut moves to the next row whole.
    for (const std::u16string* end : {&FStyles->FCommentEndA, &FStyles->FCommentEndB}) {
        const int n = static_cast<int>(end->size());
        if (n < 2)
            continue;
        for (int start = std::max(cut - n + 1, 1); start <= cut; ++start) {
            if (start - 1 + n <= length &&
                W.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n)) == *end)
                return start - 1;
        }
    }
    return cut;
}

int TQXCustomMemo::FindLineBreak(std::u16string& W, int nMargin, int nOffset)
{
    const int floor = nMargin - nOffset;
    int a = floor;
    for (int p = static_cast<int>(W.size()); p > floor && p > 0; --p) {
        const char16_t ch = W[static_cast<std::size_t>(p - 1)];
        if (!IsBreakChar(ch))
            continue;
        const int at = IsOpeningBracket(ch) ? p - 1 : p;
        if (at < nMargin) {
            a = at;
            break;
        }
    }
    const int c = FWrapAtComplexBreakpoints ? FindSoftBreakBefore(W, nMargin - 1) : a;
    if (a <= floor && c <= floor)
        return nMargin - 1;
    return std::max(a, c);
}

int TQXCustomMemo::FindSoftBreakBefore(std::u16string& W, int Index)
{
    Index = std::min(Index, static_cast<int>(W.size()));
    SubstituteForDisplay(W);
    if (Index < 0 || W.empty())
        return Index;
    const int length = static_cast<int>(W.size());
    if (Index >= length)
        return length; // the whole text fits
    const std::vector<zelvo::LogAttr> attrs = zelvo::TextLogAttributes(W);
    for (int k = Index; k > 0; --k) {
        const auto& at = attrs[static_cast<std::size_t>(k)];
        if (at.whiteSpace && k < Index)
            return k + 1;
        if (at.softBreak)
            return k;
    }
    return 1;
}

int TQXCustomMemo::PixelRowBreak(std::u16string_view Segment, int Fit)
{
    const int first = Fit;
    int fit = std::min(Fit, static_cast<int>(Segment.size()));
    while (fit > 8 && fit > first - 15 && !IsBreakChar(Segment[static_cast<std::size_t>(fit - 1)]))
        --fit;
    if (fit > 0 && IsOpeningBracket(Segment[static_cast<std::size_t>(fit - 1)]))
        --fit;
    return fit <= first - 15 ? first : fit;
}
