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
    std::u16string Text(int Row) const override { return lines_[static_cast<size_t>(rows[static_cast<size_t>(Row)])]; }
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
    void Remove(int Row)
    {
        removed.push_back(rows[static_cast<size_t>(Row)]);
        rows.erase(rows.begin() + Row);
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

    // Rows lo..hi whose key equals neither neighbour's go; hi follows.
    void OnlyKeepDuplicates(int level, int lo, int& hi)
    {
        const SortKey& k = keys_[static_cast<size_t>(level)];
        std::vector<bool> drop;
        for (int r = lo; r <= hi; ++r)
            drop.push_back(!(r > lo && block.KeysEqual(r - 1, r, k)) && !(r < hi && block.KeysEqual(r, r + 1, k)));
        for (int r = hi; r >= lo; --r)
            if (drop[static_cast<size_t>(r - lo)]) {
                block.Remove(r);
                --hi;
            }
    }

    // Rows lo..hi are ordered by key level; removals shorten hi.
    void Walk(int level, int lo, int& hi)
    {
        const SortKey& k = keys_[static_cast<size_t>(level)];
        const bool next = level + 1 < 4 && keys_[static_cast<size_t>(level + 1)].use;
        if (!next && !k.removeDuplicates)
            return;
        // Only the innermost level compares without case when it removes.
        const bool removeIgnoringCase = level == 3 && k.ignoreCase;
        int i = lo;
        while (i < hi) {
            if (k.removeDuplicates && SameText(block.KeyText(i, k), block.KeyText(i + 1, k), removeIgnoringCase)) {
                block.Remove(i);
                --hi;
                continue;
            }
            if (next && SameText(block.KeyText(i, k), block.KeyText(i + 1, k), k.ignoreCase)) {
                int g = i + 1;
                while (g < hi && SameText(block.KeyText(g + 1, k), block.KeyText(i, k), k.ignoreCase))
                    ++g;
                const int groupEnd = g;
                SortBy(level + 1, i, g);
                if (keys_[static_cast<size_t>(level + 1)].onlyDuplicates)
                    OnlyKeepDuplicates(level + 1, i, g);
                Walk(level + 1, i, g);
                hi -= groupEnd - g;
                i = g + 1;
                continue;
            }
            ++i;
        }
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
