#pragma once
// The brackets each row's last full scan recorded, as the bracket walks read them between the
// row they start on and the row of the match.
#include <string>

class TQXMemoStrings;

namespace zelvo {

class BracketRecordVisitor;

// The recorded brackets of the kinds in Kinds (BracketKindBit) of row into Out, each kind's in
// row order; false when the row was not scanned since it changed (its text is to be read).
// Under the buffer's lock (TQXMemoStrings::VisitScannedRows, as a run of one row).
bool ReadBracketRecords(const TQXMemoStrings& Lines, int Row, unsigned Kinds, std::u16string& Out);

// The records of a run of rows as BraceRows::VisitRecords reads them: the rows from Row on,
// Step apart, under one hold of the buffer's lock (TQXMemoStrings::VisitScannedRows), each
// row's lists read in place.
int VisitBracketRecords(const TQXMemoStrings& Lines, int Row, int Step, int Limit, unsigned Kinds,
                        BracketRecordVisitor& Visit);

} // namespace zelvo
