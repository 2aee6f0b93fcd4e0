#include "platform/ToolbarImages.h"

#include <array>
#include <utility>

namespace zelvo {

namespace {

constexpr std::array<std::pair<int, std::u16string_view>, 23> kImages{{
    {2, u"code-context"},            // name space
    {3, u"bookmarks"},               // favourites; a class in the function list
    {4, u"code-function"},           // function, method
    {5, u"code-variable"},           // property, line
    {6, u"format-list-unordered"},   // enumeration
    {7, u"code-typedef"},            // structure
    {8, u"tag"},                     // tag
    {9, u"code-block"},              // any other code item
    {14, u"edit-delete"},            // delete
    {15, u"edit-copy"},              // copy
    {16, u"edit-cut"},               // cut
    {17, u"edit-paste"},             // paste
    {18, u"edit-delete"},            // delete the selection
    {19, u"go-down"},                // move lines down
    {20, u"go-up"},                  // move lines up
    {21, u"format-text-lowercase"},  // lower case
    {22, u"format-text-uppercase"},  // upper case
    {23, u"format-indent-more"},     // indent
    {24, u"format-indent-less"},     // unindent
    {25, u"edit-comment"},           // toggle comments
    {28, u"configure"},              // options, a button that opens a menu of them
    {36, u"format-text-capitalize"}, // capitalize
    {136, u"list-add"},              // add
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
