/*
 * Reads stored lists by walking the text as views and copying only numbers out, so no result
 * points into the input. ForEachItem cuts the list at its bars, SplitFields cuts an item into
 * three, and a small function per list decides whether the numbers make an entry. Failure travels
 * as an empty optional from Number upwards, so one bad item drops alone and the rest keep their
 * order, duplicates included.
 */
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
        // Checked after each digit, so value stays far inside long long however long the text is.
        // The sign comes later, which is why "-2147483648" is refused as well: its digits alone
        // exceed the int maximum.
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

template <class Item> void ForEachItem(std::u16string_view list, Item&& item)
{
    while (!list.empty()) {
        const auto bar = list.find(u'|');
        // Without a bar, substr takes all that is left, so an unended last item still counts:
        // "12|40" gives 12 and 40. An empty item, as in "12||40", is passed on too and must be
        // refused by the receiver.
        item(list.substr(0, bar));
        if (bar == std::u16string_view::npos)
            break;
        list.remove_prefix(bar + 1);
    }
}

// The three fields of "a<first>b<second>c"; the missing ones empty.
struct Fields {
    std::u16string_view a, b, c;
};
Fields SplitFields(std::u16string_view text, char16_t first, char16_t second)
{
    Fields f{text, {}, {}};
    if (const auto at = text.find(first); at != std::u16string_view::npos) {
        f.a = text.substr(0, at);
        f.b = text.substr(at + 1);
        if (const auto at2 = f.b.find(second); at2 != std::u16string_view::npos) {
            // c takes everything after the second separator: "3:1:9:4" leaves "9:4" there, which
            // Number then refuses. It must be cut before b is shortened on the next line.
            f.c = f.b.substr(at2 + 1);
            f.b = f.b.substr(0, at2);
        }
    }
    return f;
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

namespace {

// The items of a list, each split into its three fields and made by Make; an item Make
// declines (none) is skipped.
template <class Item, class MakeItem>
std::vector<Item> ParseItems(std::u16string_view List, char16_t first, char16_t second, MakeItem&& Make)
{
    std::vector<Item> items;
    ForEachItem(List, [&](std::u16string_view text) {
        if (const std::optional<Item> item = Make(SplitFields(text, first, second)))
            items.push_back(*item);
    });
    return items;
}

} // namespace

std::vector<RememberedSelFold> ParseRememberedSelFolds(std::u16string_view List)
{
    return ParseItems<RememberedSelFold>(List, u':', u':',
                                         [](const Fields& f) -> std::optional<RememberedSelFold> {
                                             const auto start = Number(f.a), end = Number(f.c);
                                             // The middle field has to be exactly one character;
                                             // "1" means closed and another single character means
                                             // open.
                                             if (!start || !end || *start < 0 || f.b.size() != 1)
                                                 return std::nullopt;
                                             return RememberedSelFold{*start, *end, f.b == u"1"};
                                         });
}

std::vector<RememberedBookmark> ParseRememberedBookmarks(std::u16string_view List)
{
    return ParseItems<RememberedBookmark>(
        List, u'=', u':', [](const Fields& f) -> std::optional<RememberedBookmark> {
            const auto row = Number(f.a), number = Number(f.b);
            // A missing offset is valid and becomes -1, while one that is present but unreadable
            // drops the bookmark: "5=2" gives -1, "5=2:x" gives nothing.
            const auto offset = f.c.empty() ? std::optional<int>(-1) : Number(f.c);
            if (!row || !number || !offset || *row < 0 || *number < 0 || *number > 9)
                return std::nullopt;
            return RememberedBookmark{*row, *number, *offset};
        });
}

} // namespace zelvo
