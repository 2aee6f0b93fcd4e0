#include "editor/BraceSearch.h"

#include <algorithm>
#include <array>

namespace zelvo {

namespace {

// Every character of the rows between passes here: a switch, not a search of a set. An
// opener's kind is positive, a closer's negative.
int SignedKind(char16_t c)
{
    switch (c) {
    case u'(':
        return 1;
    case u')':
        return -1;
    case u'{':
        return 2;
    case u'}':
        return -2;
    case u'[':
        return 3;
    case u']':
        return -3;
    default:
        return 0;
    }
}

int OpeningKind(char16_t c)
{
    return std::max(SignedKind(c), 0);
}

int ClosingKind(char16_t c)
{
    return std::max(-SignedKind(c), 0);
}

// One walk: backward, closers deepen and an opener at depth zero matches; forward the other
// way round.
class Walk {
public:
    Walk(BraceRows& rows, unsigned kinds, bool forward) : rows_(rows), kinds_(kinds), forward_(forward) {}

    BracketPoint Run(int row, int col)
    {
        const int count = rows_.Count();
        if (row < 0 || row >= count)
            return {};
        bool stopped = false;
        BracketPoint p = ScanText(row, col, stopped);
        if (p.Found() || stopped)
            return p;
        RecordsWalk records(*this);
        for (int r = row + Step(); r >= 0 && r < count;) {
            // Asked every run of rows: a row's records take less than the question.
            if (rows_.Stopped())
                return {};
            const int limit = std::min(kRun, forward_ ? count - r : r + 1);
            records.matched = false;
            const int passed = rows_.VisitRecords(r, Step(), limit, kinds_, records);
            r += passed * Step();
            if (passed == limit)
                continue;
            // Row r holds the match by its records, or has none: its text is walked, with
            // the depth of the rows before it.
            p = ScanText(r, forward_ ? 1 : kRowEnd, stopped);
            // The row the records name ends the walk, with or without a match.
            if (p.Found() || stopped || records.matched)
                return p;
            r += Step();
        }
        return {};
    }

private:
    static constexpr int kRowEnd = -1;
    static constexpr int kRun = 64; // rows read in one go between the questions whether to stop

    // Passes rows by their records until one holds the match; that row leaves the depth as
    // it was before it.
    struct RecordsWalk final : zelvo::BracketRecordVisitor {
        explicit RecordsWalk(Walk& w) : walk(w) {}
        bool Visit(const BracketRecordsOfRow& Records) override
        {
            const std::array<int, 4> before = walk.depth_;
            for (const std::u16string_view kind : Records)
                if (walk.MatchesIn(kind)) {
                    walk.depth_ = before;
                    matched = true;
                    return true;
                }
            return false;
        }
        Walk& walk;
        bool matched = false;
    };
    int Step() const { return forward_ ? 1 : -1; }
    int Deepening(char16_t c) const { return Of(forward_ ? OpeningKind(c) : ClosingKind(c)); }
    int Matching(char16_t c) const { return Of(forward_ ? ClosingKind(c) : OpeningKind(c)); }
    int Of(int kind) const { return kind > 0 && (kinds_ & BracketKindBit(kind)) ? kind : 0; }

    // Whether the bracket of kind, deepening or matching, is the match; the depth follows it.
    bool Take(int kind, bool deepens)
    {
        int& d = depth_[static_cast<std::size_t>(kind)];
        if (deepens) {
            ++d;
            return false;
        }
        if (d == 0)
            return true;
        --d;
        return false;
    }

    bool MatchesIn(std::u16string_view recorded)
    {
        const int n = static_cast<int>(recorded.size());
        for (int i = forward_ ? 0 : n - 1; i >= 0 && i < n; i += Step()) {
            const char16_t c = recorded[static_cast<std::size_t>(i)];
            if (const int k = Deepening(c))
                Take(k, true);
            else if (const int m = Matching(c); m && Take(m, false))
                return true;
        }
        return false;
    }

    BracketPoint ScanText(int row, int col, bool& stopped)
    {
        const std::u16string text = rows_.Text(row);
        const int n = static_cast<int>(text.size());
        // Backward a start past the row's end starts at its last column; forward it scans
        // nothing of the row.
        if (col == kRowEnd || (!forward_ && col > n))
            col = n;
        for (int c = col; c >= 1 && c <= n; c += Step()) {
            const char16_t ch = text[static_cast<std::size_t>(c - 1)];
            if (rows_.stopQuote && ch == rows_.stopQuote && !EscapedByBackslashes(text, c - 1)) {
                stopped = true;
                return {};
            }
            const int k = Deepening(ch);
            const int m = k ? 0 : Matching(ch);
            if ((k || m) && rows_.Counts(row, c, k ? k : m) && Take(k ? k : m, k != 0))
                return {c, row, m};
        }
        return {};
    }

    BraceRows& rows_;
    unsigned kinds_;
    bool forward_;
    std::array<int, 4> depth_{};
};

} // namespace

int OpeningBracketKind(char16_t c)
{
    return OpeningKind(c);
}

int ClosingBracketKind(char16_t c)
{
    return ClosingKind(c);
}

int BraceRows::VisitRecords(int Row, int Step, int Limit, unsigned, BracketRecordVisitor& Visit)
{
    std::u16string recorded;
    for (int i = 0; i < Limit; ++i) {
        if (!Recorded(Row + i * Step, recorded))
            return i;
        if (Visit.Visit({recorded, {}, {}}))
            return i;
    }
    return Limit;
}

bool EscapedByBackslashes(std::u16string_view s, int i)
{
    int n = 0;
    while (i - 1 - n >= 0 && s[static_cast<std::size_t>(i - 1 - n)] == u'\\')
        ++n;
    return n % 2 == 1;
}

BracketPoint FindOpeningBracket(BraceRows& rows, int row, int col, unsigned kinds)
{
    return Walk(rows, kinds, false).Run(row, col);
}

BracketPoint FindClosingBracket(BraceRows& rows, int row, int col, int kind)
{
    return Walk(rows, BracketKindBit(kind), true).Run(row, col);
}

} // namespace zelvo
