#pragma once
// The fold around a row found through the buffer's index of fold heads and ends
// (textbuf/FoldSpanIndex.h): the rows are scanned into the index as far as a question needs,
// under the buffer's lock, which the caller holds.
#include <cstdint>
#include <functional>
#include <string>

class TTextAttribute;
class TAttribute;
class TQXMemoStrings;

namespace zelvo {

// The rules by which rows say where folds begin and end, shared by the walks and the index.
// Ids start at 1: zero, the value of a row never given one, is no id.
// Whether the row heads a fold that does not end on it (a code fold, a selection fold or a
// region).
bool IsFoldHeadRow(const TTextAttribute& Row);
// The id a fold is known by on its head row (Whole read with its fold ids).
std::int32_t FoldHeadIdOf(const TAttribute& Whole);
// Whether folds may end on the row, by its flags alone.
bool MayEndFolds(const TTextAttribute& Row);
// Whether the fold Id ends on the row (Whole read with its fold ids, MayEndFolds true);
// ByList tells whether the row's list of ids said so.
bool EndsFold(const TAttribute& Whole, std::int32_t Id, bool& ByList);

// Scans rows into the index through row Through (clamped to the rows), with what changed
// since applied first. Stop, asked before each row, breaks the scan off (false then); what
// was scanned stays.
bool ScanFoldSpans(const TQXMemoStrings& Lines, int Through, const std::function<bool()>& Stop);

// The innermost shown fold around Row: the latest head at or above it that is not hidden and
// whose end, the first row below it that ends its id, is at or below Row. False when none, or
// when Stop broke the scan off. The same answer as a walk up the rows, each head's end
// looked up in turn; what it costs, once the rows are scanned, is a search and as many steps
// as folds nest around Row.
bool EnclosingFoldSpan(const TQXMemoStrings& Lines, int Row, int& Start, int& End,
                       const std::function<bool()>& Stop);

// The end row of the fold headed on row Head (Head when none ends it, or when Stop broke the
// scan off), as the index knows it once the rows through the end are scanned; -1 when the
// index keeps no head there (a row that heads and ends folds alike is no fold head to it).
int FoldSpanEnd(const TQXMemoStrings& Lines, int Head, const std::function<bool()>& Stop);

// Empty when the index, scanned to the end, holds what the rows say (every head with its
// end, and for each row the fold around it as the walk up the rows finds it); else what is
// wrong. For the tests: it reads every row for every row.
std::string CheckFoldSpans(const TQXMemoStrings& Lines);

} // namespace zelvo
