#include "commands/Diff_ND.h"

#include <algorithm>

void TNDDiff::Search()
{
    const std::uint32_t* A = FKey1.data();
    const std::uint32_t* B = FKey2.data();
    int n = static_cast<int>(FKey1.size());
    int m = static_cast<int>(FKey2.size());
    // The common end first, then the start: where a run of equal units could be taken from
    // either side, the script keeps its changes at the front.
    while (n > 0 && m > 0 && A[n - 1] == B[m - 1]) {
        --n;
        --m;
    }
    int start = 0;
    while (start < n && start < m && A[start] == B[start])
        ++start;
    n -= start;
    m -= start;
    if (n == 0 && m == 0)
        return;
    const int maxD = (n + m + 1) / 2 + 1;
    FOffset = maxD + 1;
    FSteps = 0;
    FDiagBuffer.assign(static_cast<std::size_t>(2 * maxD + 3), 0);
    bDiagBuffer.assign(static_cast<std::size_t>(2 * maxD + 3), 0);
    struct Release {
        TNDDiff& d;
        ~Release()
        {
            std::vector<int>().swap(d.FDiagBuffer);
            std::vector<int>().swap(d.bDiagBuffer);
        }
    } release{*this};
    RecursiveDiff(start, n, start, m);
}

void TNDDiff::RecursiveDiff(int a0, int n, int b0, int m)
{
    const std::uint32_t* A = FKey1.data();
    const std::uint32_t* B = FKey2.data();
    CheckCancel();
    TrimCommon(a0, n, b0, m);
    if (n == 0) {
        AddChange(a0, m, ckAdd);
        return;
    }
    if (m == 0) {
        AddChange(a0, n, ckDelete);
        return;
    }
    if (n == 1 && m == 1) {
        AddChange(a0, 1, ckDelete);
        AddChange(a0 + 1, 1, ckAdd);
        return;
    }
    // Forward array: furthest x on diagonal k = x - y from the start; backward array:
    // furthest distance covered on diagonal k measured from the end.
    int* fDiag = FDiagBuffer.data() + FOffset;
    int* bDiag = bDiagBuffer.data() + FOffset;
    const int maxD = (n + m + 1) / 2;
    const int delta = n - m;
    const bool front = (delta % 2) != 0;
    std::fill(fDiag - maxD - 1, fDiag + maxD + 2, -1);
    std::fill(bDiag - maxD - 1, bDiag + maxD + 2, -1);
    fDiag[1] = 0;
    bDiag[1] = 0;
    // Diagonals that ran off the grid are left out of later passes, so that no bound
    // outside the grid hides a real point of a neighbouring diagonal.
    int fStart = 0, fEnd = 0, bStart = 0, bEnd = 0;
    for (int d = 0; d < maxD; ++d) {
        if (++FSteps % 200 == 0)
            CheckCancel();
        for (int k = -d + fStart; k <= d - fEnd; k += 2) {
            // A tie goes to the step that consumes a unit of the first sequence.
            int x = (k == -d || (k != d && fDiag[k - 1] < fDiag[k + 1])) ? fDiag[k + 1] : fDiag[k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && A[a0 + x] == B[b0 + y]) {
                ++x;
                ++y;
            }
            fDiag[k] = x;
            if (x > n) {
                fEnd += 2;
                continue;
            }
            if (y > m) {
                fStart += 2;
                continue;
            }
            const int kb = delta - k;
            if (front && kb >= -maxD && kb <= maxD && bDiag[kb] >= 0 && x >= n - bDiag[kb]) {
                RecursiveDiff(a0, x, b0, y);
                RecursiveDiff(a0 + x, n - x, b0 + y, m - y);
                return;
            }
        }
        for (int k = -d + bStart; k <= d - bEnd; k += 2) {
            int x = (k == -d || (k != d && bDiag[k - 1] < bDiag[k + 1])) ? bDiag[k + 1] : bDiag[k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && A[a0 + n - x - 1] == B[b0 + m - y - 1]) {
                ++x;
                ++y;
            }
            bDiag[k] = x;
            if (x > n) {
                bEnd += 2;
                continue;
            }
            if (y > m) {
                bStart += 2;
                continue;
            }
            const int kf = delta - k;
            if (!front && kf >= -maxD && kf <= maxD && fDiag[kf] >= 0 && fDiag[kf] >= n - x) {
                const int xf = fDiag[kf];
                const int yf = xf - kf;
                RecursiveDiff(a0, xf, b0, yf);
                RecursiveDiff(a0 + xf, n - xf, b0 + yf, m - yf);
                return;
            }
        }
    }
    // The paths never met: the two parts have no unit in common.
    AddChange(a0, n, ckDelete);
    AddChange(a0 + n, m, ckAdd);
}
