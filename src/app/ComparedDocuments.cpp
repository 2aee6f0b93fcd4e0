#include "app/ComparedDocuments.h"

#include "editor/MemoEventHandlers.h"
#include "editor/MemoViewRole.h"

#include <memory>

namespace zelvo {

bool ComparableAsText(const TQXMemo& memo)
{
    const MemoViewRole& view = ViewRoleOf(memo);
    return !view.HexView() && !view.BinaryMode();
}

void FollowScrolling(TQXMemo& left, TQXMemo& right)
{
    // The rows line up, so each side scrolls to where the other one is: one position read and
    // written on the other side, not again while that side's own scroll reports back.
    auto following = std::make_shared<bool>(false);
    const auto mirror = [following](MemoViewRole* from, MemoViewRole* to, int (MemoViewRole::*read)() const,
                                    void (MemoViewRole::*write)(int)) {
        return [following, from, to, read, write](TObject*, int) {
            if (!*following && (to->*read)() != (from->*read)()) {
                *following = true;
                (to->*write)((from->*read)());
                *following = false;
            }
        };
    };
    const auto follow = [&mirror](MemoViewRole* from, MemoViewRole* to) {
        from->Events().OnVScrollChange = mirror(from, to, &MemoViewRole::TopLine, &MemoViewRole::SetTopLine);
        from->Events().OnHScrollChange = mirror(from, to, &MemoViewRole::LeftCol, &MemoViewRole::SetLeftCol);
    };
    follow(&ViewRoleOf(left), &ViewRoleOf(right));
    follow(&ViewRoleOf(right), &ViewRoleOf(left));
}

void StopFollowingScroll(TQXMemo& memo)
{
    MemoEventHandlers& events = ViewRoleOf(memo).Events();
    events.OnVScrollChange = nullptr;
    events.OnHScrollChange = nullptr;
}

void ShowFirstDifference(TQXMemo& memo)
{
    ViewRoleOf(memo).FindFirstDiff();
}

bool HasOwnAnnotationPanel(const TQXMemo& memo)
{
    return ViewRoleOf(memo).HasAnnotationPanel();
}

} // namespace zelvo
