/*
 * Splits the comparison into ever smaller sub-problems until each can be reported directly. Search
 * takes them from a stack; Solve trims one, reports it through SolveShort or searches for a split
 * point and pushes both halves. The later half is pushed first, so the changes reach AddChange
 * from front to back, as it requires. The two diagonal buffers are shared by all sub-problems,
 * since one search ends before the next begins.
 */
#include "commands/Diff_NP.h"

#include <algorithm>

void TNPDiff::Search()
{
    const int n = static_cast<int>(FKey1.size());
    const int m = static_cast<int>(FKey2.size());
    // Diagonals run from -n - 1 to m + 1, counting one unreached neighbour at each end, which
    // makes n + m + 3 entries.
    DiagBufferF.assign(static_cast<std::size_t>(n + m + 3), -1);
    DiagBufferB.assign(static_cast<std::size_t>(n + m + 3), -1);
    FSteps = 0;
    struct Release {
        TNPDiff& d;
        ~Release()
        {
            std::vector<int>().swap(d.DiagBufferF);
            std::vector<int>().swap(d.DiagBufferB);
            d.FDiffList.clear();
        }
    } release{*this};
    FDiffList.clear();
    // The values follow the member order of Problem, where len2 stands before len1.
    FDiffList.push_back({0, 0, m, n});
    while (!FDiffList.empty()) {
        CheckCancel();
        const Problem p = FDiffList.back();
        FDiffList.pop_back();
        Solve(p);
    }
    MergeEqualModifies();
}

// One sequence empty or one unit long: solved without a search.
bool TNPDiff::SolveShort(const Problem& p)
{
    const std::uint32_t* A = FKey1.data() + p.start1;
    const std::uint32_t* B = FKey2.data() + p.start2;
    if (p.len1 == 0) {
        AddChange(p.start1, p.len2, ckAdd);
        return true;
    }
    if (p.len2 == 0) {
        AddChange(p.start1, p.len1, ckDelete);
        return true;
    }
    if (p.len1 == 1) {
        const int j = static_cast<int>(std::find(B, B + p.len2, A[0]) - B);
        if (j == p.len2) {
            AddChange(p.start1, 1, ckDelete);
            AddChange(p.start1 + 1, p.len2, ckAdd);
        } else {
            // For "b" against "abc" j is 1: add a, match b, add c. The first two calls share a
            // position because an add consumes nothing of the first sequence.
            AddChange(p.start1, j, ckAdd);
            AddChange(p.start1, 1, ckNone);
            AddChange(p.start1 + 1, p.len2 - j - 1, ckAdd);
        }
        return true;
    }
    if (p.len2 == 1) {
        const int i = static_cast<int>(std::find(A, A + p.len1, B[0]) - A);
        if (i == p.len1) {
            AddChange(p.start1, p.len1, ckDelete);
            AddChange(p.start1 + p.len1, 1, ckAdd);
        } else {
            AddChange(p.start1, i, ckDelete);
            AddChange(p.start1 + i, 1, ckNone);
            AddChange(p.start1 + i + 1, p.len1 - i - 1, ckDelete);
        }
        return true;
    }
    return false;
}

void TNPDiff::Solve(Problem p)
{
    const std::uint32_t* K1 = FKey1.data();
    const std::uint32_t* K2 = FKey2.data();
    TrimCommon(p.start1, p.len1, p.start2, p.len2);
    if (SolveShort(p))
        return;
    // The search runs with a the shorter sequence (n units, x) and b the longer (m, y),
    // diagonal k = y - x, delta = m - n >= 0.
    const bool swapped = p.len1 > p.len2;
    const std::uint32_t* a = swapped ? K2 + p.start2 : K1 + p.start1;
    const std::uint32_t* b = swapped ? K1 + p.start1 : K2 + p.start2;
    const int n = swapped ? p.len2 : p.len1;
    const int m = swapped ? p.len1 : p.len2;
    const int delta = m - n;
    // SolveShort has taken lengths 0 and 1, so n is at least 2 and both halves get a part of the
    // shorter sequence. That makes the splitting end.
    const int mid = n / 2;
    int* fp = DiagBufferF.data() + n + 1;
    int* cross = DiagBufferB.data() + n + 1;
    std::fill(fp - n - 1, fp + m + 2, -1);
    std::fill(cross - n - 1, cross + m + 2, -1);
    auto snake = [&](int k) {
        // A tie goes to the step in the second sequence; a diagonal not reached yet (-1)
        // offers no step, but both unreached is the start.
        const int ins = fp[k - 1] + 1, del = fp[k + 1];
        const bool fromIns = (fp[k - 1] >= 0 || del < 0) && ins >= del;
        int y = fromIns ? ins : del;
        int c = fromIns ? cross[k - 1] : cross[k + 1];
        int x = y - k;
        while (x < n && y < m && a[x] == b[y]) {
            ++x;
            ++y;
        }
        // The first time a path reaches x = mid on diagonal k, its y is mid + k; later steps
        // inherit that value.
        if (c < 0 && x >= mid)
            c = mid + k;
        fp[k] = y;
        cross[k] = c;
    };
    for (int q = 0; fp[delta] != m; ++q) {
        if (++FSteps % 1024 == 1023)
            CheckCancel();
        // Both loops run towards delta, so each diagonal uses its outer neighbour's value from
        // this same round, and delta, which needs both neighbours, comes last.
        for (int k = -q; k < delta; ++k)
            snake(k);
        for (int k = delta + q; k > delta; --k)
            snake(k);
        snake(delta);
    }
    // The optimal path passes (mid, cross[delta]) of the shorter sequence.
    const int xa = mid, yb = cross[delta];
    const int cut1 = swapped ? yb : xa;
    const int cut2 = swapped ? xa : yb;
    FDiffList.push_back({p.start1 + cut1, p.start2 + cut2, p.len2 - cut2, p.len1 - cut1});
    FDiffList.push_back({p.start1, p.start2, cut2, cut1});
}
