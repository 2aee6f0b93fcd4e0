#pragma once
// The brackets each row's last full scan recorded, as the bracket walks read them between the
// row they start on and the row of the match.
#include <string>

class TQXMemoStrings;

namespace zelvo {

// The recorded brackets of the kinds in Kinds (BracketKindBit) of row into Out, each kind's in
// row order; false when the row was not scanned since it changed (its text is to be read).
// Takes the buffer's lock unless the caller holds it: a walk holds it for all its rows.
bool ReadBracketRecords(const TQXMemoStrings& Lines, int Row, unsigned Kinds, std::u16string& Out);

} // namespace zelvo
