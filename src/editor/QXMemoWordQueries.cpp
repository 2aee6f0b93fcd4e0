// Read-only queries of the words and tokens around a position.
#include "editor/QXMemo.h"

#include "textbuf/QXMemoStrings.h"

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
