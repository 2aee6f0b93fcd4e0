#pragma once
// The margins, widths and steps the text tools are given, checked before any arithmetic with
// them: a margin of INT_MAX must neither overflow a sum nor ask for gigabytes of spaces.
class TQXMemoStrings;

namespace zelvo {

// False for a negative Columns (the tool then does nothing); a value past the longest line of
// Lines plus RightMargin asks for nothing more and is cut to that.
bool ToolColumns(const TQXMemoStrings& Lines, int RightMargin, int& Columns);

// Both margins of a tool checked as ToolColumns does; False when either is negative.
bool ToolMargins(const TQXMemoStrings& Lines, int RightMargin, int& Left, int& Right);

} // namespace zelvo
