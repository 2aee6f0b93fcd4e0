// The nested walk orders each group of equal keys once by the next key and walks inside it;
// a group is not treated again from its later rows, which could only reorder rows whose keys
// are all equal. Lines are handled by their index into the block, so the caller can move the
// rows (with whatever they carry) once the plan is known.
#include "commands/AdvancedSort.h"

#include "commands/SuperSort.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace zelvo {

namespace {

struct SortKey {
    bool use = false;
    std::u16string startText, endText;
    int start = 1, end = 0;
    bool ascending = true, numeric = false, ignoreCase = false, removeDuplicates = false,
         onlyDuplicates = false;
};

std::array<SortKey, 4> KeysOf(const TAdvancedSortOptions& o)
{
    return {{
        {o.bUseKeyA, o.sColumnStartA, o.sColumnEndA, 1, 0, o.bAscendingA, o.bNumericA, o.bIgnoreCaseA,
         o.bRemoveKeyDuplicatesA, o.bOnlyKeepKeyDuplicatesA},
        {o.bUseKeyB, o.sColumnStartB, o.sColumnEndB, 1, 0, o.bAscendingB, o.bNumericB, o.bIgnoreCaseB,
         o.bRemoveKeyDuplicatesB, o.bOnlyKeepKeyDuplicatesB},
        {o.bUseKeyC, o.sColumnStartC, o.sColumnEndC, 1, 0, o.bAscendingC, o.bNumericC, o.bIgnoreCaseC,
         o.bRemoveKeyDuplicatesC, o.bOnlyKeepKeyDuplicatesC},
        {o.bUseKeyD, o.sColumnStartD, o.sColumnEndD, 1, 0, o.bAscendingD, o.bNumericD, o.bIgnoreCaseD,
         o.bRemoveKeyDuplicatesD, o.bOnlyKeepKeyDuplicatesD},
    }};
}

std::u16string ColumnSwitch(const SortKey& k)
{
    return u"-k" + k.startText + u"," + k.endText;
}

// One unit folded as the comparisons without case fold it; a unit of a pair stays as it is.
UChar32 FoldedUnit(char16_t c)
{
    return u_foldCase(c, U_FOLD_CASE_DEFAULT);
}

bool SameText(std::u16string_view a, std::u16string_view b, bool ignoreCase)
{
    if (a.size() != b.size())
        return false;
    if (!ignoreCase)
        return a == b;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && FoldedUnit(a[i]) != FoldedUnit(b[i]))
            return false;
    return true;
}

// The block being ordered: indices into Lines, moved by the engine.
class Block : public SortableRows {
public:
    explicit Block(const std::vector<std::u16string>& lines) : rows(lines.size()), lines_(lines)
    {
        std::iota(rows.begin(), rows.end(), 0);
    }
    int Count() const override { return static_cast<int>(rows.size()); }
    std::u16string Text(int Row) const override { return Line(Row); }
    std::u16string_view TextView(int Row, std::u16string&) const override { return Line(Row); }
    void Swap(int A, int B) override
    {
        std::swap(rows[static_cast<size_t>(A)], rows[static_cast<size_t>(B)]);
    }
    void Arrange(int First, const std::vector<int>& From) override
    {
        std::vector<int> moved(From.size());
        for (size_t k = 0; k < From.size(); ++k)
            moved[k] = rows[static_cast<size_t>(First + From[k])];
        std::copy(moved.begin(), moved.end(), rows.begin() + First);
    }
    // The lines are held apart from the rows and nothing changes them while a sort runs.
    bool ReadsSideBySide() const override { return true; }
    const std::u16string& Line(int Row) const
    {
        return lines_[static_cast<size_t>(rows[static_cast<size_t>(Row)])];
    }

    // The stored characters of the key's columns (TABs as they are); shorter lines give less.
    std::u16string_view KeyText(int Row, const SortKey& k) const
    {
        const std::u16string& s = Line(Row);
        const size_t from = static_cast<size_t>(k.start - 1);
        if (k.end < k.start || from >= s.size())
            return {};
        return std::u16string_view(s).substr(from, static_cast<size_t>(k.end - k.start + 1));
    }
    // What equal keys of keeping only duplicates share: the key text, folded when the key
    // ignores case; none for a row that does not reach the key's last column.
    std::optional<std::u16string> ComparedKey(int Row, const SortKey& k) const
    {
        if (Line(Row).size() < static_cast<size_t>(std::max(k.end, 0)))
            return std::nullopt;
        std::u16string text(KeyText(Row, k));
        if (k.ignoreCase)
            for (char16_t& c : text)
                c = static_cast<char16_t>(FoldedUnit(c));
        return text;
    }

    std::vector<int> rows;
    std::vector<int> removed;

private:
    const std::vector<std::u16string>& lines_;
};

class Planner {
public:
    Planner(const std::vector<std::u16string>& lines, const std::array<SortKey, 4>& keys, int tabSize)
        : block(lines), keys_(keys)
    {
        engine_.FTabSize = tabSize;
    }

    void SortBy(int level, int lo, int hi)
    {
        const SortKey& k = keys_[static_cast<size_t>(level)];
        TSuperSortOptionSet options{TSuperSortOptions::srtIgnoreBlank};
        if (k.ignoreCase)
            options.Include(TSuperSortOptions::srtIgnoreCase);
        if (!k.ascending)
            options.Include(TSuperSortOptions::srtDescending);
        if (k.numeric)
            options.Include(TSuperSortOptions::srtEvalNumeric);
        engine_.FStartAtLine = lo;
        engine_.FEndAtLine = hi;
        engine_.SortStrings(block, {ColumnSwitch(k)}, options);
    }

    // Rows lo..hi without another row of an equal key go; the rows kept close up from lo and
    // hi follows. The places between the new and the old hi are left stale: whoever walks the
    // rows after them reads on from the old hi + 1.
    void OnlyKeepDuplicates(int level, int lo, int& hi)
    {
        const SortKey& k = keys_[static_cast<size_t>(level)];
        std::vector<std::optional<std::u16string>> texts;
        std::unordered_map<std::u16string, int> count;
        for (int r = lo; r <= hi; ++r) {
            texts.push_back(block.ComparedKey(r, k));
            if (texts.back())
                ++count[*texts.back()];
        }
        std::vector<bool> drop;
        for (const auto& t : texts)
            drop.push_back(!t || count[*t] < 2);
        // Dropped rows are listed from the bottom up, as taking them out one by one would.
        for (int r = hi; r >= lo; --r)
            if (drop[static_cast<size_t>(r - lo)])
                block.removed.push_back(block.rows[static_cast<size_t>(r)]);
        int w = lo;
        for (int r = lo; r <= hi; ++r)
            if (!drop[static_cast<size_t>(r - lo)])
                block.rows[static_cast<size_t>(w++)] = block.rows[static_cast<size_t>(r)];
        hi = w - 1;
    }

    // Rows lo..hi are ordered by key level; removals shorten hi. The rows are read at r and
    // the kept ones written back at w <= r, so each level moves every row once however many
    // go (taking rows out one at a time moved everything below them each time).
    void Walk(int level, int lo, int& hi)
    {
        const SortKey& k = keys_[static_cast<size_t>(level)];
        const bool next = level + 1 < 4 && keys_[static_cast<size_t>(level + 1)].use;
        if (!next && !k.removeDuplicates)
            return;
        // Only the innermost level compares without case when it removes.
        const bool removeIgnoringCase = level == 3 && k.ignoreCase;
        std::vector<int>& rows = block.rows;
        int w = lo;
        int r = lo;
        while (r <= hi) {
            if (r < hi && k.removeDuplicates &&
                SameText(block.KeyText(r, k), block.KeyText(r + 1, k), removeIgnoringCase)) {
                block.removed.push_back(rows[static_cast<size_t>(r)]);
                ++r;
                continue;
            }
            if (r < hi && next && SameText(block.KeyText(r, k), block.KeyText(r + 1, k), k.ignoreCase)) {
                int g = r + 1;
                while (g < hi && SameText(block.KeyText(g + 1, k), block.KeyText(r, k), k.ignoreCase))
                    ++g;
                std::copy(rows.begin() + r, rows.begin() + g + 1, rows.begin() + w);
                int groupEnd = w + (g - r);
                SortBy(level + 1, w, groupEnd);
                if (keys_[static_cast<size_t>(level + 1)].onlyDuplicates)
                    OnlyKeepDuplicates(level + 1, w, groupEnd);
                Walk(level + 1, w, groupEnd);
                w = groupEnd + 1;
                r = g + 1;
                continue;
            }
            // A row alone in its group has no equal key below it to keep it.
            if (next && OnlyKeepsBelow(level))
                block.removed.push_back(rows[static_cast<size_t>(r++)]);
            else
                rows[static_cast<size_t>(w++)] = rows[static_cast<size_t>(r++)];
        }
        hi = w - 1;
    }

    Block block;

private:
    // A key the walk reaches below level keeps only its duplicates.
    bool OnlyKeepsBelow(int level) const
    {
        for (int l = level + 1; l < 4 && keys_[static_cast<size_t>(l)].use; ++l)
            if (keys_[static_cast<size_t>(l)].onlyDuplicates)
                return true;
        return false;
    }

    const std::array<SortKey, 4>& keys_;
    TSuperSort engine_;
};

// The first of equal lines stays, in the order the rows have now; equal lines need not be
// neighbours, as rows with equal keys need not be.
void DropRepeats(const std::vector<std::u16string>& Lines, std::vector<int>& Rows, std::vector<int>& Removed)
{
    std::unordered_set<std::u16string_view> seen;
    std::vector<int> kept;
    for (const int row : Rows) {
        if (seen.insert(Lines[static_cast<size_t>(row)]).second)
            kept.push_back(row);
        else
            Removed.push_back(row);
    }
    Rows = std::move(kept);
}

// The lines as the engine reads them, in their own order.
class LineRows final : public SortableRows {
public:
    explicit LineRows(const SortLines& Lines) : lines_(Lines) {}
    int Count() const override { return lines_.Count(); }
    std::u16string Text(int Row) const override
    {
        std::u16string scratch;
        return std::u16string(lines_.Read(Row, scratch));
    }
    std::u16string_view TextView(int Row, std::u16string& Store) const override
    {
        return lines_.Read(Row, Store);
    }
    // Only asked for the order, never moved.
    void Swap(int, int) override {}
    bool ReadsSideBySide() const override { return true; }

private:
    const SortLines& lines_;
};

} // namespace

const std::vector<std::u16string>& SortLines::Texts() const
{
    if (!copied_) {
        texts_.resize(static_cast<size_t>(Count()));
        ForRowRuns(Count(), [&](int from, int to) {
            std::u16string scratch;
            for (int k = from; k < to; ++k)
                texts_[static_cast<size_t>(k)] = std::u16string(Read(k, scratch));
        });
        copied_ = true;
    }
    return texts_;
}

AdvancedSortPlan PlanLineSort(const SortLines& Lines, const std::vector<std::u16string>& Switches,
                              TSuperSortOptionSet Options, int TabSize, bool RemoveRepeats)
{
    const LineRows rows(Lines);
    TSuperSort engine;
    engine.FTabSize = TabSize;
    engine.FStartAtLine = 0;
    engine.FEndAtLine = rows.Count() - 1;
    AdvancedSortPlan plan{engine.SortOrder(rows, Switches, Options), {}};
    if (RemoveRepeats)
        DropRepeats(Lines.Texts(), plan.Kept, plan.Removed);
    return plan;
}

AdvancedSortPlan PlanAdvancedSort(const SortLines& Lines, const TAdvancedSortOptions& Options, int TabSize)
{
    std::array<SortKey, 4> keys = KeysOf(Options);
    Planner planner(Lines.Texts(), keys, TabSize);
    Block& block = planner.block;
    if (!keys[0].use)
        return {std::move(block.rows), {}};
    // Every key in use is checked before anything moves.
    for (SortKey& k : keys) {
        if (!k.use)
            continue;
        TSuperSort check;
        check.Prepare({ColumnSwitch(k)}, {});
        k.start = std::max(check.FStartPos, 1);
        k.end = check.FEndPos;
    }
    const int count = block.Count();
    if (count > 0) {
        int hi = count - 1;
        planner.SortBy(0, 0, hi);
        if (keys[0].onlyDuplicates)
            planner.OnlyKeepDuplicates(0, 0, hi);
        if (hi >= 0)
            planner.Walk(0, 0, hi);
        block.rows.resize(static_cast<size_t>(hi + 1));
        if (Options.bRemoveDuplicates)
            DropRepeats(Lines.Texts(), block.rows, block.removed);
    }
    return {std::move(block.rows), std::move(block.removed)};
}

} // namespace zelvo
