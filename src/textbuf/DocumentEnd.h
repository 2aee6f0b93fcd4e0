#pragma once
// Where a document's lines end for the commands that take whole lines.
class TQXMemoStrings;

namespace zelvo {

// The last line of the lines First..Last that a line command takes: the empty row after the
// document's last line break is the file's end, not a line of it, so a range that reaches it
// from an earlier line stops before it. Lines are logical lines.
int LastLineBeforeEnd(const TQXMemoStrings& Lines, int First, int Last);

// The length of the logical line whose first row is FirstRow (0 past the rows), counted
// without reading it: a line joined from a whole document is millions of chars.
int LineLengthAt(const TQXMemoStrings& Lines, int FirstRow);

} // namespace zelvo
