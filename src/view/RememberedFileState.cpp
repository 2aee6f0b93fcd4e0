#include "view/RememberedFileState.h"

#include <limits>

namespace zelvo {

namespace {

// A whole decimal number (an optional "-" and digits, nothing else); none when it is not one
// or does not fit.
std::optional<int> Number(std::u16string_view text)
{
    bool negative = false;
    if (!text.empty() && text.front() == u'-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    long long value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

template <class Item> void ForEachItem(std::u16string_view list, Item&& item)
{
    while (!list.empty()) {
        const auto bar = list.find(u'|');
        item(list.substr(0, bar));
        if (bar == std::u16string_view::npos)
            break;
        list.remove_prefix(bar + 1);
    }
}

// Splits at the first occurrence of sep; the second part is empty when there is none.
std::pair<std::u16string_view, std::u16string_view> Split(std::u16string_view text, char16_t sep)
{
    const auto at = text.find(sep);
    if (at == std::u16string_view::npos)
        return {text, {}};
    return {text.substr(0, at), text.substr(at + 1)};
}

} // namespace

std::vector<int> ParseRememberedRows(std::u16string_view List)
{
    std::vector<int> rows;
    ForEachItem(List, [&](std::u16string_view item) {
        if (const auto row = Number(item); row && *row >= 0)
            rows.push_back(*row);
    });
    return rows;
}

std::vector<RememberedSelFold> ParseRememberedSelFolds(std::u16string_view List)
{
    std::vector<RememberedSelFold> folds;
    ForEachItem(List, [&](std::u16string_view item) {
        const auto [start, rest] = Split(item, u':');
        const auto [closed, end] = Split(rest, u':');
        const auto s = Number(start);
        const auto e = Number(end);
        if (s && e && *s >= 0 && closed.size() == 1)
            folds.push_back({*s, *e, closed == u"1"});
    });
    return folds;
}

std::vector<RememberedBookmark> ParseRememberedBookmarks(std::u16string_view List)
{
    std::vector<RememberedBookmark> marks;
    ForEachItem(List, [&](std::u16string_view item) {
        const auto [row, rest] = Split(item, u'=');
        const auto [number, offset] = Split(rest, u':');
        const auto r = Number(row);
        const auto n = Number(number);
        if (!r || !n || *r < 0 || *n < 0 || *n > 9)
            return;
        RememberedBookmark mark{*r, *n, -1};
        if (!offset.empty()) {
            const auto o = Number(offset);
            if (!o)
                return;
            mark.offset = *o;
        }
        marks.push_back(mark);
    });
    return marks;
}

} // namespace zelvo
