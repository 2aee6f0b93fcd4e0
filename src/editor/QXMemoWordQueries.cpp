// Read-only queries of the words and tokens around a position.
#include "editor/QXMemo.h"

#include "editor/HexViewCommands.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <string>

std::u16string TQXCustomMemo::TokenAtXY(int x, int Y, bool bSymbolBoundary)
{
    if (FClosing || x < 0 || Y < 0 || Y >= FLines->Count())
        return {};
    const std::u16string row = FLines->Get(Y);
    const int len = static_cast<int>(row.size());
    if (x >= len)
        return {};
    auto boundary = [&](int i) {
        const char16_t c = row[static_cast<std::size_t>(i)];
        return bSymbolBoundary ? IsSymbolBoundary(c) : IsWordDelimiter(c);
    };
    // On a boundary there is no token: callers that want the word just left of the caret ask
    // again one column to the left.
    if (boundary(x))
        return {};
    int start = x, end = x + 1;
    while (start > 0 && !boundary(start - 1))
        --start;
    while (end < len && !boundary(end))
        ++end;
    while (start < end && row[static_cast<std::size_t>(start)] <= u' ')
        ++start;
    while (end > start && row[static_cast<std::size_t>(end - 1)] <= u' ')
        --end;
    return row.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::u16string TQXCustomMemo::TokenAtCursor()
{
    return TokenAtXY(FCurX, FCurY, false);
}

char16_t TQXCustomMemo::CharAtCursor() const
{
    return FLines->GetCharAt(FCurY, FCurX);
}

char16_t TQXCustomMemo::CharAtPosX(int x) const
{
    return FLines->GetCharAt(FCurY, x);
}

int TQXCustomMemo::CharValueAtCursor() const
{
    if (FHexView && FHexCommands)
        return FHexCommands->CharValueAtCursor();
    if (FCurX < 0 || FCurY < 0 || FCurY >= FLines->Count())
        return -1;
    const std::u16string_view row = FLines->View(FCurY);
    if (FCurX < static_cast<int>(row.size()))
        return row[static_cast<std::size_t>(FCurX)];
    if (FCurY + 1 >= FLines->Count())
        return -1;
    // The break that ends a row is stored on the row after it.
    const TAttribute* next = FLines->GetLineAttribute(FCurY + 1);
    const bool cr = next && next->LinefeedCR(), lf = next && next->LinefeedLF();
    if (cr && !lf)
        return -13;
    if (lf && !cr)
        return -10;
    return -20;
}

namespace {

// The run around column x of row bounded by characters that pass Boundary, as
// [start, end); nothing when x lies past the row's end.
template <typename Boundary>
bool WordRange(std::u16string_view row, int x, Boundary boundary, int& start, int& end)
{
    const int len = static_cast<int>(row.size());
    if (x < 0 || x > len)
        return false;
    start = x;
    end = x;
    while (end < len && !boundary(row[static_cast<std::size_t>(end)]))
        ++end;
    while (start > 0 && !boundary(row[static_cast<std::size_t>(start - 1)]))
        --start;
    return true;
}

} // namespace

std::u16string TQXCustomMemo::WordAtCursorPos(int& Pos, bool bSetSelection)
{
    if (FLines->Count() == 0)
        return {};
    if (FCurY >= FLines->Count())
        SetCurY(FLines->Count() - 1);
    const std::u16string row = FLines->Get(FCurY);
    int start = 0, end = 0;
    const bool sync = FSyncEdit;
    if (!WordRange(
            row, FCurX, [&](char16_t c) { return sync ? IsDelimiterChar(c) : IsWhiteSpaceChar(c); }, start,
            end))
        return {};
    Pos = start + 1;
    if (bSetSelection) {
        FSelStartX = start;
        FSelStartY = FCurY;
        FSelEndX = end;
        FSelEndY = FCurY;
        FCurX = end;
        FOldCurX = TextLength(FCurY, FCurX, false, false);
        FPrevSelX = end;
        FPrevSelY = FCurY;
    }
    return row.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::u16string TQXCustomMemo::WordAtCursor(bool bSetSelection)
{
    int pos = 0;
    return WordAtCursorPos(pos, bSetSelection);
}

std::u16string TQXCustomMemo::WordAtXY(int x, int Y)
{
    if (Y < 0 || Y >= FLines->Count())
        return {};
    const std::u16string_view row = FLines->View(Y);
    int start = 0, end = 0;
    if (!WordRange(
            row, x, [&](char16_t c) { return IsWhiteSpaceChar(c); }, start, end))
        return {};
    return std::u16string(row.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

std::u16string TQXCustomMemo::FullWordAtCursor()
{
    if (FLines->Count() == 0)
        return {};
    if (FCurY >= FLines->Count())
        SetCurY(FLines->Count() - 1);
    const std::u16string row = FLines->Get(FCurY);
    const bool html = FHtml;
    int start = 0, end = 0;
    // Tag brackets end a word only on their own side: "<" after it, ">" before it.
    const int len = static_cast<int>(row.size());
    if (FCurX < 0 || FCurX > len)
        return {};
    end = FCurX;
    while (end < len && row[static_cast<std::size_t>(end)] != u' ' &&
           row[static_cast<std::size_t>(end)] != u'\t' &&
           !(html && row[static_cast<std::size_t>(end)] == u'<'))
        ++end;
    start = FCurX;
    while (start > 0 && row[static_cast<std::size_t>(start - 1)] != u' ' &&
           row[static_cast<std::size_t>(start - 1)] != u'\t' &&
           !(html && row[static_cast<std::size_t>(start - 1)] == u'>'))
        --start;
    return row.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::u16string TQXCustomMemo::TokenAtLeftOfXY(int x, int Y, bool bCheckLeftPoint, bool bWordComplete,
                                              const std::u16string& strAllow)
{
    if (Y < 0 || Y >= FLines->Count() || x < 0)
        return {};
    const std::u16string_view row = FLines->View(Y);
    if (x > static_cast<int>(row.size()))
        return {};
    // Word completion ends a token only at the syntax's symbols and blanks; without a syntax
    // at the usual punctuation.
    const TQXCustomMemoStyles* set =
        bWordComplete && FHtml && HtmlStyle(scHtml) ? HtmlStyle(scHtml) : FStyles;
    std::u16string symbols;
    if (set && !set->FSymbols.empty())
        symbols = set->FSymbols + u" \t'\u00A0\u00B7";
    else if (!set)
        symbols = u".,:;+*()!\"#%&/\\[]{}?<> \t'\u00A0\u00B7";
    const bool bySymbols = bWordComplete && !symbols.empty();
    int start = x;
    for (int i = x - 1; i >= 0; --i) {
        if (bCheckLeftPoint && i <= FDotPoint.X) {
            start = i;
            break;
        }
        const char16_t c = row[static_cast<std::size_t>(i)];
        const bool accepted = (bySymbols && symbols.find(c) == std::u16string::npos) || !IsWordDelimiter(c) ||
                              strAllow.find(c) != std::u16string::npos;
        if (!accepted)
            break;
        start = i;
    }
    return std::u16string(row.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(x - start)));
}

bool TQXCustomMemo::IsWordAtMouseCursor()
{
    const int H = FCellSize.H, W = FCellSize.W;
    if (H <= 0 || FLines->Count() == 0)
        return false;
    const TRect area = EditorRect(true, -1);
    const int row = std::min((FY - area.Top) / H, FLines->Count() - 1);
    const int line = GetLineFromRow(row, true);
    if (line < 0 || line >= FLines->Count())
        return false;
    const int px = FLeftCol * W + FX - EditorRect(true, line).Left;
    if (px < 0)
        return false;
    // The char whose cell holds the pixel: the last column whose left edge is at or before it.
    const int len = GetLineLength(line);
    int lo = 0, hi = len;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (TextLength(line, mid, false, false) <= px)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo < len && FLines->View(line)[static_cast<std::size_t>(lo)] > u' ';
}
