#include "app/ComparedDocuments.h"

#include "editor/QXMemo.h"

#include <memory>

namespace zelvo {

bool ComparableAsText(const TQXMemo& memo)
{
    return !memo.HexView() && !memo.BinaryMode();
}

void FollowScrolling(TQXMemo& left, TQXMemo& right)
{
    // The rows line up, so each side scrolls to where the other one is: one position read and
    // written on the other side, not again while that side's own scroll reports back.
    auto following = std::make_shared<bool>(false);
    const auto mirror = [following](TQXMemo* from, TQXMemo* to, int (TQXMemo::*read)() const,
                                    void (TQXMemo::*write)(int)) {
        return [following, from, to, read, write](TObject*, int) {
            if (!*following && (to->*read)() != (from->*read)()) {
                *following = true;
                (to->*write)((from->*read)());
                *following = false;
            }
        };
    };
    const auto follow = [&mirror](TQXMemo* from, TQXMemo* to) {
        from->Events().OnVScrollChange = mirror(from, to, &TQXMemo::TopLine, &TQXMemo::SetTopLine);
        from->Events().OnHScrollChange = mirror(from, to, &TQXMemo::LeftCol, &TQXMemo::SetLeftCol);
    };
    follow(&left, &right);
    follow(&right, &left);
}

void StopFollowingScroll(TQXMemo& memo)
{
    memo.Events().OnVScrollChange = nullptr;
    memo.Events().OnHScrollChange = nullptr;
}

void ShowFirstDifference(TQXMemo& memo)
{
    memo.FindFirstDiff();
}

bool HasOwnAnnotationPanel(const TQXMemo& memo)
{
    return memo.HasAnnotationPanel();
}

} // namespace zelvo
