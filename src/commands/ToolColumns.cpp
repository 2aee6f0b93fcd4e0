#include "commands/ToolColumns.h"

#include "textbuf/QXMemoStrings.h"

#include <algorithm>

namespace zelvo {

namespace {

// The most columns a text tool works with: more than any line the buffer holds, and little
// enough that widths in pixels and sums of margins stay far inside an int.
constexpr int kMaxToolColumns = 1 << 26;

} // namespace

bool ToolColumns(const TQXMemoStrings& Lines, int RightMargin, int& Columns)
{
    if (Columns < 0)
        return false;
    long long longest = 0, line = 0;
    for (int row = 0; row < Lines.Count(); ++row) {
        line = (row > 0 && Lines.GetWrapped(row) ? line : 0) + Lines.GetLineLength(row);
        longest = std::max(longest, line);
    }
    const long long limit = longest + std::clamp(RightMargin, 0, kMaxToolColumns);
    Columns = static_cast<int>(std::min<long long>({Columns, limit, kMaxToolColumns}));
    return true;
}

bool ToolMargins(const TQXMemoStrings& Lines, int RightMargin, int& Left, int& Right)
{
    return ToolColumns(Lines, RightMargin, Left) && ToolColumns(Lines, RightMargin, Right);
}

} // namespace zelvo
