#include "ui/ToolbarImages.h"

#include <array>
#include <utility>

namespace zelvo {

namespace {

constexpr std::array<std::pair<int, std::u16string_view>, 10> kImages{{
    {2, u"code-context"},          // name space
    {3, u"bookmarks"},             // favourites; a class in the function list
    {4, u"code-function"},         // function, method
    {5, u"code-variable"},         // property, line
    {6, u"format-list-unordered"}, // enumeration
    {7, u"code-typedef"},          // structure
    {8, u"tag"},                   // tag
    {9, u"code-block"},            // any other code item
    {14, u"edit-delete"},          // delete
    {136, u"list-add"},            // add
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
