// The small helpers the editor's units share.
#include "editor/QXMemo.h"
#include "editor/QXMemoEditScope.h"
#include "textbuf/QXMemoStrings.h"

#include <utility>

// Puts point pairs in order, tests points against rectangles, trims blanks, and takes the memo's
// line-change handler off and back on.
void SwapInt(int& A, int& B)
{
    std::swap(A, B);
}

void OrderPoints(int& X1, int& Y1, int& X2, int& Y2, bool bColumn)
{
    if (Y2 < Y1 || (Y2 == Y1 && X2 < X1)) {
        SwapInt(X1, X2);
        SwapInt(Y1, Y2);
    }
    // For a column block from (5,1) to (2,3) only the columns swap, giving corners (2,1) and
    // (5,3).
    if (bColumn && X2 < X1)
        SwapInt(X1, X2);
}

bool PointInRectIncl(const TPoint& P, const TRect& R)
{
    return P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom;
}

std::u16string TrimLeftBlanks(const std::u16string& S, bool bTabs)
{
    std::size_t i = 0;
    while (i < S.size() && (S[i] == u' ' || S[i] == u'\u00A0' || (bTabs && S[i] == u'\t')))
        ++i;
    return S.substr(i);
}

std::u16string TrimRightBlanks(const std::u16string& S)
{
    std::u16string t = S;
    EraseRightBlanks(t);
    return t;
}

void EraseRightBlanks(std::u16string& S)
{
    std::size_t n = S.size();
    // Tabs stop the trim, unlike on the left with bTabs; an all-blank string ends empty.
    while (n > 0 && (S[n - 1] == u' ' || S[n - 1] == u'\u00A0'))
        --n;
    S.resize(n);
}

void zelvo::DetachLinesScope::Detach()
{
    memo_.Lines()->OnChange = nullptr;
    detached_ = true;
}

void zelvo::DetachLinesScope::Attach()
{
    // Detaches don't nest: one Attach ends several, and a further one does nothing.
    if (!detached_)
        return;
    detached_ = false;
    memo_.AttachLinesChanged();
}
