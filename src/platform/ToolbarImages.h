#pragma once
// The main window's tool-bar images by their index, as the dialogs that borrow them name
// them: a freedesktop icon name, or the path of our own image under the program's data
// (starting with "data:"). Indexes no dialog uses yet give an empty name.
#include <string_view>

namespace zelvo {

std::u16string_view ToolbarImageIcon(int index);

} // namespace zelvo
