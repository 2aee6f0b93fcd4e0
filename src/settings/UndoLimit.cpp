/*
 * Turns the text of the undo setting into a limit: outer blanks are dropped, a leading infinity
 * sign means no limit whatever follows it, and the rest must be one integer.
 */
#include "settings/UndoLimit.h"

#include "textbuf/QXMemoUndo.h"

#include <charconv>
#include <string>

namespace zelvo {

std::optional<int> UndoLimitFromSetting(std::u16string_view Value)
{
    while (!Value.empty() && Value.front() == u' ')
        Value.remove_prefix(1);
    while (!Value.empty() && Value.back() == u' ')
        Value.remove_suffix(1);
    if (Value.empty())
        return std::nullopt;
    if (Value.front() == u'\u221E')
        return TQXUndoList::NoLimit;
    std::string ascii;
    for (char16_t c : Value) {
        if (c > 0x7F)
            return std::nullopt;
        ascii += static_cast<char>(c);
    }
    // from_chars takes a minus sign but no plus.
    if (!ascii.empty() && ascii.front() == '+')
        ascii.erase(0, 1);
    int result = 0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), result);
    // The whole text must be used up, so "12x" gives no value, nor does a number too large for
    // int.
    if (ec != std::errc() || end != ascii.data() + ascii.size())
        return std::nullopt;
    return result;
}

} // namespace zelvo
