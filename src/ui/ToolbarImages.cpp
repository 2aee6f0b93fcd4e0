#include "ui/ToolbarImages.h"

#include <array>
#include <utility>

namespace zelvo {

namespace {

constexpr std::array<std::pair<int, std::u16string_view>, 3> kImages{{
    {3, u"bookmarks"},    // favourites
    {14, u"edit-delete"}, // delete
    {136, u"list-add"},   // add
}};

} // namespace

std::u16string_view ToolbarImageIcon(int index)
{
    for (const auto& [i, name] : kImages)
        if (i == index)
            return name;
    return {};
}

} // namespace zelvo
