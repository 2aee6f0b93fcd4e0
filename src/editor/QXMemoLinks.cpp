// Links in the text: which soft-wrap continuation rows a link runs into (the row flag
// URL), the link under a position, the Ctrl+click hand-over and the hover test.
#include "editor/QXMemo.h"

#include "editor/LinkText.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>

namespace {

// The first character of text at or after from that ends a link, or the text's length.
template <typename Ends> std::size_t LinkStop(std::u16string_view text, std::size_t from, Ends ends)
{
    while (from < text.size() && !ends(text[from]))
        ++from;
    return from;
}

// The run of link characters from from on.
std::size_t LinkCharsEnd(std::u16string_view text, std::size_t from)
{
    return LinkStop(text, from, [](char16_t c) { return !zelvo::IsLinkChar(c); });
}

} // namespace

void TQXCustomMemo::UrlCheck(int LineNo, TAttribute& la)
{
    if (!FAllowURLClick || LineNo < 0 || LineNo >= FLines->Count())
        return;
    const bool nextContinues = LineNo + 1 < FLines->Count() && FLines->GetWrapped(LineNo + 1);
    const std::u16string_view s = FLines->View(LineNo);
    if (nextContinues && !la.URL()) {
        // A link runs on only when nothing ends it before the row's end: a delimiter in the
        // last column ends it like any other.
        for (std::size_t from = 0;;) {
            const std::size_t start = zelvo::FindLinkStart(s, from);
            if (start == std::u16string_view::npos)
                return;
            const std::size_t stop = LinkStop(s, start, zelvo::IsLinkEndChar);
            if (stop >= s.size()) {
                FLines->GetLineAttribute(LineNo + 1)->SetURL(true);
                return;
            }
            from = stop;
        }
    }
    if (la.URL()) {
        const std::size_t i = LinkStop(s, 0, zelvo::IsLinkCutChar);
        if (i >= s.size() && nextContinues)
            FLines->GetLineAttribute(LineNo + 1)->SetURL(true);
        else if (i == 0 && !s.empty())
            la.SetURL(false);
    }
}

void TQXCustomMemo::UrlCheckRows(int from, int to)
{
    to = std::min(to, FLines->Count() - 1);
    // The flags of a re-wrapped line come from its rows alone: old ones are dropped first.
    // Rows are read first and written only where a flag changes: a row that shares its
    // attribute would otherwise get one of its own, a heap block for each of millions of rows.
    for (int row = std::max(from, 0); row <= to; ++row) {
        const TAttribute& a = FLines->ReadLineAttribute(row);
        if (a.URL() && (row > from || !a.Wrapped()))
            FLines->GetLineAttribute(row)->SetURL(false);
    }
    // A row whose next row does not continue it and that no link runs into has nothing to check.
    for (int row = std::max(from, 0); row <= to; ++row)
        if (FLines->ReadLineAttribute(row).URL() ||
            (row + 1 < FLines->Count() && FLines->GetWrapped(row + 1)))
            UrlCheck(row, *FLines->GetLineAttribute(row));
}

std::u16string TQXCustomMemo::GetURLStringAt(int cx, int cy) const
{
    if (cy < 0 || cy >= FLines->Count())
        return {};
    int r = cy;
    while (r > 0 && FLines->GetLineAttribute(r)->URL())
        --r;
    const std::u16string_view s = FLines->View(r);
    if (s.empty())
        return {};
    if (r != cy)
        cx = static_cast<int>(s.size());
    const std::size_t at = static_cast<std::size_t>(std::clamp(cx, 0, static_cast<int>(s.size())));
    std::size_t left = at;
    while (left > 0 && !zelvo::IsLinkCutChar(s[left - 1]))
        --left;
    const std::size_t right = LinkStop(s, at, zelvo::IsLinkCutChar);
    std::u16string url(s.substr(left, right - left));
    if (!zelvo::StartsWithLinkScheme(url))
        return {};
    for (int k = r + 1; k < FLines->Count() && FLines->GetLineAttribute(k)->URL(); ++k) {
        const std::u16string_view part = FLines->View(k);
        url.append(part.substr(0, LinkStop(part, 0, zelvo::IsLinkCutChar)));
    }
    return url;
}

bool TQXCustomMemo::URLClickAt(int cx, int cy)
{
    const std::u16string url = GetURLStringAt(cx, cy);
    if (url.empty() || !OnURLClick)
        return false;
    OnURLClick(this, url);
    return true;
}

bool TQXCustomMemo::IsURLAt(std::u16string_view text, int x, const TAttribute& attr) const
{
    if (!FAllowURLClick || x < 0 || x > static_cast<int>(text.size()) || text.empty())
        return false;
    const auto pos = static_cast<std::size_t>(x);
    if (attr.URL()) {
        const std::size_t end = zelvo::IsLinkChar(text[0]) ? LinkCharsEnd(text, 0) : text.size();
        return pos < end;
    }
    for (std::size_t from = 0;;) {
        const std::size_t start = zelvo::FindLinkStart(text, from);
        if (start == std::u16string_view::npos)
            return false;
        const std::size_t end = LinkCharsEnd(text, start);
        if (start <= pos && pos < end)
            return true;
        from = std::max(end, start + 1);
    }
}

void TQXCustomMemo::SetAllowURLClick(bool Value)
{
    FAllowURLClick = Value;
    SetUrlAware(Value);
}
