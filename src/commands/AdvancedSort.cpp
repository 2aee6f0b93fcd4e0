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
#include <string_view>
#include <unordered_set>

namespace zelvo {

namespace {

struct SortKey {
    bool use = false;
    std::u16string startText, endText;
    int start = 1, end = 0;
    bool ascending = true, numeric = false, ignoreCase = false, removeDuplicates = false, onlyDuplicates = false;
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

bool SameText(std::u16string_view a, std::u16string_view b, bool ignoreCase)
{
    if (a.size() != b.size())
        return false;
    if (!ignoreCase)
        return a == b;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && u_foldCase(a[i], U_FOLD_CASE_DEFAULT) != u_foldCase(b[i], U_FOLD_CASE_DEFAULT))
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
    void Swap(int A, int B) override { std::swap(rows[static_cast<size_t>(A)], rows[static_cast<size_t>(B)]); }
    const std::u16string& Line(int Row) const { return lines_[static_cast<size_t>(rows[static_cast<size_t>(Row)])]; }

    // The stored characters of the key's columns (TABs as they are); shorter lines give less.
    std::u16string_view KeyText(int Row, const SortKey& k) const
    {
        const std::u16string& s = Line(Row);
        const size_t from = static_cast<size_t>(k.start - 1);
        if (k.end < k.start || from >= s.size())
            return {};
        return std::u16string_view(s).substr(from, static_cast<size_t>(k.end - k.start + 1));
    }
    bool KeysEqual(int A, int B, const SortKey& k) const
    {
        const size_t need = static_cast<size_t>(std::max(k.end, 0));
        return Line(A).size() >= need && Line(B).size() >= need && SameText(KeyText(A, k), KeyText(B, k), k.ignoreCase);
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

    // Rows lo..hi whose key equals neither neighbour's go; the rows kept close up from lo and
    // hi follows. The places between the new and the old hi are left stale: whoever walks the
    // rows after them reads on from the old hi + 1.
    void OnlyKeepDuplicates(int level, int lo, int& hi)
    {
        const SortKey& k = keys_[static_cast<size_t>(level)];
        std::vector<bool> drop;
        for (int r = lo; r <= hi; ++r)
            drop.push_back(!(r > lo && block.KeysEqual(r - 1, r, k)) && !(r < hi && block.KeysEqual(r, r + 1, k)));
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
            if (r < hi && k.removeDuplicates && SameText(block.KeyText(r, k), block.KeyText(r + 1, k), removeIgnoringCase)) {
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
            rows[static_cast<size_t>(w++)] = rows[static_cast<size_t>(r++)];
        }
        hi = w - 1;
    }

    Block block;

private:
    const std::array<SortKey, 4>& keys_;
    TSuperSort engine_;
};

} // namespace

AdvancedSortPlan PlanLineSort(const std::vector<std::u16string>& Lines, TSuperSortOptionSet Options, int TabSize)
{
    Block block(Lines);
    TSuperSort engine;
    engine.FTabSize = TabSize;
    engine.FStartAtLine = 0;
    engine.FEndAtLine = block.Count() - 1;
    engine.SortStrings(block, {}, Options);
    return {std::move(block.rows), {}};
}

AdvancedSortPlan PlanAdvancedSort(const std::vector<std::u16string>& Lines, const TAdvancedSortOptions& Options,
                                  int TabSize)
{
    std::array<SortKey, 4> keys = KeysOf(Options);
    Planner planner(Lines, keys, TabSize);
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
        if (Options.bRemoveDuplicates) {
            // The first of equal lines stays, in the order the keys gave.
            std::unordered_set<std::u16string_view> seen;
            std::vector<int> kept;
            for (const int row : block.rows) {
                if (seen.insert(Lines[static_cast<size_t>(row)]).second)
                    kept.push_back(row);
                else
                    block.removed.push_back(row);
            }
            block.rows = std::move(kept);
        }
    }
    return {std::move(block.rows), std::move(block.removed)};
}

} // namespace zelvo
