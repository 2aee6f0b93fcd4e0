#pragma once
// The bracket walk both threads share: from a column of a row leftwards (or rightwards) over
// the row, then over the rows above (or below) by the brackets their last full scan recorded,
// until a bracket leaves its kind below depth zero. Only the row holding the match is read
// again by its text, where each bracket is judged by the lexer state at its column: the
// rows between cost their short bracket records, not their text.
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace zelvo {

// Kind 1 "(" ")", kind 2 "{" "}", kind 3 "[" "]"; 0 for any other character.
int OpeningBracketKind(char16_t c);
int ClosingBracketKind(char16_t c);
inline constexpr unsigned BracketKindBit(int kind)
{
    return 1u << kind;
}
inline constexpr unsigned kAllBracketKinds = BracketKindBit(1) | BracketKindBit(2) | BracketKindBit(3);

// One row's recorded brackets: each kind's (kind 1 first) in row order.
using BracketRecordsOfRow = std::array<std::u16string_view, 3>;

// Takes the records of a run of rows, one row after the other.
class BracketRecordVisitor {
public:
    // True: the row holds what the walk looks for, and the run ends at it.
    virtual bool Visit(const BracketRecordsOfRow& Records) = 0;

protected:
    ~BracketRecordVisitor() = default;
};

// What a walk reads of the rows. Implemented by each searcher over its own locks.
class BraceRows {
public:
    virtual ~BraceRows() = default;
    virtual int Count() = 0;
    virtual std::u16string Text(int row) = 0;
    // The row's recorded brackets (of all kinds, each kind in row order) into out; false when
    // the rows carry no records, and the walk reads every row's text.
    virtual bool Recorded(int row, std::u16string& out) = 0;
    // The records of the kinds in Kinds of up to Limit rows from Row on, Step (1 or -1)
    // apart, each row's handed to Visit in turn until it answers true; the number of rows it
    // answered false for. The run also ends before a row without records. A walk passes
    // thousands of rows by their records: read in runs, a row costs its records and not a
    // call, a lock and a copy of its own. By default row by row through Recorded.
    virtual int VisitRecords(int Row, int Step, int Limit, unsigned Kinds, BracketRecordVisitor& Visit);
    // Whether the bracket of kind at 1-based column col of row takes part (not in a comment
    // or a string, as the searcher's rules say).
    virtual bool Counts(int row, int col, int kind) = 0;
    // The walk gives up (the thread must yield).
    virtual bool Stopped() { return false; }
    // Inside a string, the string's quote: an unescaped one ends the walk without a match.
    char16_t stopQuote = 0;
};

// BraceRows over functions, for searchers that keep their reads beside their other code.
class BraceRowsOf : public BraceRows {
public:
    std::function<int()> count;
    std::function<std::u16string(int)> text;
    std::function<bool(int, std::u16string&)> recorded;
    // Runs of rows' records, when the searcher reads them so (else row by row by recorded).
    std::function<int(int, int, int, unsigned, BracketRecordVisitor&)> visitRecords;
    std::function<bool(int, int, int)> counts;
    std::function<bool()> stopped;

    int Count() override { return count(); }
    std::u16string Text(int row) override { return text(row); }
    bool Recorded(int row, std::u16string& out) override { return recorded && recorded(row, out); }
    int VisitRecords(int Row, int Step, int Limit, unsigned Kinds, BracketRecordVisitor& Visit) override
    {
        return visitRecords ? visitRecords(Row, Step, Limit, Kinds, Visit)
                            : BraceRows::VisitRecords(Row, Step, Limit, Kinds, Visit);
    }
    bool Counts(int row, int col, int kind) override { return !counts || counts(row, col, kind); }
    bool Stopped() override { return stopped && stopped(); }
};

struct BracketPoint {
    int x = -1; // 1-based column
    int y = -1;
    int kind = 0;
    bool Found() const { return y >= 0; }
};

// Backward from 1-based column col of row (inclusive; 0 starts on the row above), then the
// rows above: the first opener of the kinds whose depth is zero, closers deepening it.
BracketPoint FindOpeningBracket(BraceRows& rows, int row, int col, unsigned kinds);
// Forward from 1-based column col of row (inclusive), then the rows below: the first closer
// of kind at depth zero, openers of the kind deepening it.
BracketPoint FindClosingBracket(BraceRows& rows, int row, int col, int kind);

// Whether the character at index i of s is preceded by an odd number of backslashes.
bool EscapedByBackslashes(std::u16string_view s, int i);

} // namespace zelvo
