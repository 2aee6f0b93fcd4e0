#pragma once
// The fold scan as the background thread's pass sees it: the rows it reads and writes through
// (FoldRows, filled with the control's thread accessors) and the scan itself, whose rules for
// comment blocks, the syntax's fold definitions, function heads and indentation blocks live
// in FoldScan.cpp.
#include "editor/FoldCountLog.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/LexerState.h"
#include "textbuf/RowAttributeRef.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zelvo {

// What the scan needs to know of a row's attribute (and its indentation), read in one step.
struct RowFacts {
    int indent = 0; // columns of leading blanks; -1 on a blank row
    // The row begins inside a block comment or a string of the rows above, or inside this
    // many round and square brackets: it goes on with what they began.
    bool inCommentOrString = false;
    int brackets = 0;
    int braces = 0;              // curly brackets open at its start: 0 where declarations stand
    bool closesBrackets = false; // more are open at its start than at its end
    bool enabled = true;
    bool wrapped = false;
    bool tempHead = false, tempEnd = false, tempEndBefore = false;
    std::int8_t tempLevel = -1;
    bool liveHead = false; // a live fold (or selection fold) head, whose id the scan keeps
    std::int32_t liveId = 0;
};

struct FoldOptions {
    bool foldComments = false;
    bool ignoreSmall = false;
    int ignoreSmallNr = 5;
    bool onlyNamed = false;
};

// The editor as the scan sees it; the control fills it with its thread accessors.
struct FoldRows {
    int count = 0;
    std::function<bool()> yield;
    std::function<std::u16string(int)> text;
    std::function<RowFacts(int)> facts;
    std::function<void(int, const std::function<void(RowAttributeRef&)>&)> write;
    // Sets the fold level of a row inside a fold (its only mark).
    std::function<void(int, std::int8_t)> level;
    // Whether the text at the 1-based column is code: not in a comment or a string.
    std::function<bool(int, int)> code;
    // Whether the text at the 1-based column stands inside a block or a heredoc (XML's CDATA,
    // a here-document's body): what looks like a fold's begin or end there is text.
    std::function<bool(int, int)> inBlock;
    // The set in effect at the start of a row: an embedded language's inside its section.
    std::function<const TQXCustomMemoStyles*(int)> set;
    std::function<int()> nextId;
    // The row the scan begins at, where no fold of the rows above reaches (see ScanFolds).
    int first = 0;
    // Called each time the scan comes to a row as the next head candidate: true ends the
    // scan there (the rows from it on keep the folds an earlier scan gave them).
    std::function<bool(int)> at;
    // Of a definition whose searches only count its begins and ends: the least depths from
    // which a search standing at the start of the row goes on to the last row without its
    // block ending, as earlier searches found them (INT_MAX when nothing is known): whatever
    // the head's indentation, and for a head at Indent (of a definition whose end must stand
    // at its head's indentation; -1 for the others).
    struct OpenFrom {
        int any = INT_MAX;
        int indented = INT_MAX;
    };
    std::function<OpenFrom(int Row, const TNodes*, int Indent)> openFrom;
    // A search of such a definition from head row Head (at Indent, as above) went on to the
    // last row, or to where openFrom told that it would: for the starts of the rows from
    // Head + 1 on, the least depth from which a search there stays open, whatever its head's
    // indentation or (not any) for a head at Indent only. Its reads below the head stand for
    // no fold: they do not keep the rows they passed from being clean (see ScanFolds).
    // ReadBefore: the rows read before it began. The rows before AnyFrom are those of a head
    // at Indent only (a row whose search stays open whatever its head's comes below every
    // such row); Each gives each row's depth (its number counted from Head + 1), from the
    // last row up.
    struct OpenDepths {
        std::size_t count = 0;
        std::size_t anyFrom = 0;
        std::function<void(const std::function<void(std::size_t, int)>&)> each;
    };
    std::function<void(const TNodes*, int Indent, int Head, const OpenDepths& Depths, int ReadBefore)> open;
    std::function<int()> readSoFar;
    // A row the scan went over again without reading it (what it found there is kept).
    std::function<void(int)> touched;
    // Searches the scan goes on with before its first row: the blocks of heads above it,
    // still open there at these depths (for a head at this indentation, or -1 for any). When
    // one ends, resolvedAbove is called and nothing is marked.
    struct Resume {
        const TNodes* def;
        int indent;
        int depth;
        // Of a block whose end the earlier scan found at or below the first row (its head row;
        // -1 for a block open to the last row): its fold's level and kind.
        int head = -1;
        std::int8_t level = 0;
        TCEListItemType kind = ceNone;
    };
    std::vector<Resume> resume;
    std::function<void()> resolvedAbove;
    // The folds around the first row, of heads above it, that such searches found (in the order
    // they were marked): the scan goes on with each search from its first row. enclosed: the
    // search of the Fold-th came to its end at End (-1: it stays open to the last row), where
    // it agreed with the earlier one's from row Agreed on (-1: it did not), with its depth at
    // the start of each row from the first on; the row the fold ends at, -1 when every row is
    // to be scanned.
    std::vector<Resume> enclosing;
    std::function<int(std::size_t Fold, int End, int Agreed, zelvo::FoldCountLog Depths)> enclosed;
    // Of a counting search from Head (at Indent, as for openFrom) at Depth at the start of Row:
    // where the earlier scan's search from that head ended when it stood there as deep (the
    // rows from there on are the same: this one ends there too); -1 when it did not.
    std::function<int(const TNodes*, int Indent, int Head, int Row, int Depth)> agrees;
    // A search of a definition that only counts its begins and ends (CountsOnly) found a
    // block's end, counted on every row to it (from From on: the rows between the head and
    // From were passed without counting), and its fold, from Head to End, was marked: its
    // reads and marks below the head stand for that fold alone (see ScanFolds). ReadBefore and
    // MarkedBefore: the scan's reach before it began and before the fold was marked.
    struct Found {
        const TNodes* def;
        int indent; // the head's, of a definition whose end must stand at it; -1 for the others
        int head, end;
        std::int8_t level;
        TCEListItemType kind;
        int from;
        zelvo::FoldCountLog depths; // at the start of each row from From on (Depth)
        int agreed;                 // from this row on it stood as the earlier scan's; INT_MAX if not
        int readBefore, markedBefore;
    };
    std::function<void(Found&&)> found;
    std::function<int()> markedSoFar;
};

// The marks of a fold's end row, of the fold with this id, level and kind.
void MarkEnd(RowAttributeRef& a, int id, std::int8_t level, TCEListItemType kind, bool comment);

// Scans the rows; false when the thread had to yield before the end.
bool RunFoldScan(const FoldOptions& Options, const FoldRows& Rows);

} // namespace zelvo
