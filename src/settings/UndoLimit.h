#pragma once
// The settings value that sets the editor's undo limit.
#include <optional>
#include <string_view>

namespace zelvo {

// The undo limit from the settings value [EditorMisc] "UndoRedoSize": "∞…" gives no
// limit, an integer gives itself; an empty or non-numeric value leaves the limit alone.
std::optional<int> UndoLimitFromSetting(std::u16string_view Value);

} // namespace zelvo
