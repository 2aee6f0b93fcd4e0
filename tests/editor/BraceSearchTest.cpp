// The bracket walk over rows: the rows it passes by their recorded brackets, read in runs
// of rows, and the rows it reads by their text (no records), found the same as row by row.
#include "editor/BraceSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zelvo::BracketPoint;
using zelvo::BracketRecordsOfRow;
using zelvo::BracketRecordVisitor;

// Rows as text, each with the records a scan would leave (its brackets by kind, in row
// order), or none when the row changed since its scan.
struct RowSource {
    std::vector<std::u16string> text;
    std::vector<bool> recorded;
    void Add(const std::u16string& row, bool withRecords = true)
    {
        text.push_back(row);
        recorded.push_back(withRecords);
    }
    std::u16string KindOf(int row, int kind) const
    {
        std::u16string out;
        for (const char16_t c : text[static_cast<std::size_t>(row)])
            if (zelvo::OpeningBracketKind(c) == kind || zelvo::ClosingBracketKind(c) == kind)
                out += c;
        return out;
    }
};

// The walk's reads of the rows: row by row (the default run), or in runs read by the searcher.
zelvo::BraceRowsOf ReadsOf(const RowSource& rows, bool inRuns, int& runs)
{
    zelvo::BraceRowsOf reads;
    reads.count = [&rows] { return static_cast<int>(rows.text.size()); };
    reads.text = [&rows](int row) { return rows.text[static_cast<std::size_t>(row)]; };
    reads.recorded = [&rows](int row, std::u16string& out) {
        if (!rows.recorded[static_cast<std::size_t>(row)])
            return false;
        out = rows.KindOf(row, 1) + rows.KindOf(row, 2) + rows.KindOf(row, 3);
        return true;
    };
    if (inRuns)
        reads.visitRecords = [&rows, &runs](int Row, int Step, int Limit, unsigned Kinds,
                                            BracketRecordVisitor& Visit) {
            ++runs;
            for (int i = 0; i < Limit; ++i) {
                const int row = Row + i * Step;
                if (!rows.recorded[static_cast<std::size_t>(row)])
                    return i;
                std::u16string kinds[3];
                for (int k = 1; k <= 3; ++k)
                    if (Kinds & zelvo::BracketKindBit(k))
                        kinds[k - 1] = rows.KindOf(row, k);
                if (Visit.Visit(BracketRecordsOfRow{kinds[0], kinds[1], kinds[2]}))
                    return i;
            }
            return Limit;
        };
    return reads;
}

TEST(BraceSearch, RowsReadInRunsFindWhatRowByRowFinds)
{
    // A block whose opener lies far above and whose closer far below the middle row, with
    // balanced brackets of every kind between, and rows without records among them.
    auto block = [](int between, const std::vector<int>& changed, const std::u16string& changedText) {
        RowSource rows;
        rows.Add(u"void f() {");
        for (int i = 0; i < between; ++i) {
            const bool isChanged = std::find(changed.begin(), changed.end(), i + 1) != changed.end();
            rows.Add(isChanged ? changedText : u"  a[i] = g(b, {c});", !isChanged);
        }
        rows.Add(u"}");
        return rows;
    };
    struct Case {
        const char* name;
        RowSource rows;
        int row, col;
        bool backward;
        unsigned kinds; // backward: the kinds; forward: the kind's bit
        BracketPoint found;
    };
    const int kAll = zelvo::kAllBracketKinds;
    const Case cases[] = {
        {"the opener 200 rows up, over runs of rows", block(400, {}, u""), 201, 1, true, kAll, {10, 0, 2}},
        {"the closer 200 rows down",
         block(400, {}, u""),
         201,
         1,
         false,
         zelvo::BracketKindBit(2),
         {1, 401, 2}},
        {"exactly one run of rows up", block(64, {}, u""), 64, 0, true, kAll, {10, 0, 2}},
        {"a row without records read by its text",
         block(300, {100, 170}, u"  x(y);"),
         250,
         1,
         true,
         kAll,
         {10, 0, 2}},
        {"its text holds a closer: one opener more is passed",
         block(300, {150}, u"  }"),
         250,
         1,
         true,
         kAll,
         {}},
        {"its text holds the opener", block(300, {150}, u"  while (x) {"), 250, 1, true, kAll, {13, 150, 2}},
        {"forward, a changed row holds the closer",
         block(300, {150}, u"  }"),
         20,
         1,
         false,
         zelvo::BracketKindBit(2),
         {3, 150, 2}},
        {"the first row passed holds the opener", block(10, {}, u""), 1, 0, true, kAll, {10, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool inRuns : {false, true}) {
            SCOPED_TRACE(inRuns ? "in runs" : "row by row");
            int runs = 0;
            zelvo::BraceRowsOf reads = ReadsOf(c.rows, inRuns, runs);
            const BracketPoint p =
                c.backward ? zelvo::FindOpeningBracket(reads, c.row, c.col, c.kinds)
                           : zelvo::FindClosingBracket(reads, c.row, c.col, c.found.kind ? c.found.kind : 2);
            EXPECT_EQ(p.x, c.found.x);
            EXPECT_EQ(p.y, c.found.y);
            if (c.found.Found()) {
                EXPECT_EQ(p.kind, c.found.kind);
            }
            if (inRuns) {
                EXPECT_LT(runs, std::max<int>(static_cast<int>(c.rows.text.size()) / 32, 3))
                    << "rows are read in runs, not one by one";
            }
        }
    }
}

TEST(BraceSearch, AWalkAskedToStopBetweenRunsGivesUp)
{
    RowSource rows;
    rows.Add(u"{");
    for (int i = 0; i < 1000; ++i)
        rows.Add(u"x");
    int runs = 0;
    zelvo::BraceRowsOf reads = ReadsOf(rows, true, runs);
    int asked = 0;
    reads.stopped = [&asked] { return ++asked > 3; };
    EXPECT_FALSE(zelvo::FindOpeningBracket(reads, 1000, 1, zelvo::kAllBracketKinds).Found());
    EXPECT_EQ(runs, 3) << "the question comes before every run";
}

} // namespace
