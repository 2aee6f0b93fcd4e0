#pragma once
// The named web colours (the 148 names of the CSS colour module, level 4) and the lookup
// between a name and its "#rrggbb" value that the editors' colour boxes and hint and the web
// colour dialog share.
#include <span>
#include <string>
#include <string_view>

namespace zelvo {

struct HtmlColorName {
    std::u16string_view Name;  // lower case
    std::u16string_view Value; // "#" and six lower-case hex digits
};

// In alphabetical order, each "grey" spelling right after its "gray" twin.
std::span<const HtmlColorName> HtmlColorNames();

// A name (any case) gives its value; a value ("#rgb" or "#rrggbb", any case) gives the first
// name with exactly that value (aqua before cyan, fuchsia before magenta, the gray spellings
// before the grey ones). Anything else, values with an opacity among them, gives "".
std::u16string HtmlColorLookup(std::u16string_view ColorName);

} // namespace zelvo
