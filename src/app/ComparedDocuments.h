#pragma once
// What the window's comparison of two documents does to the editors themselves: which of them
// can be compared, their scrolling kept alike, the first difference shown, and whether an
// editor shows an annotation bar of its own accord.
class TQXMemo;

namespace zelvo {

// A document shown as text: bytes and the hex view have no rows to line up.
bool ComparableAsText(const TQXMemo& memo);
// Each side scrolls to where the other one is; StopFollowingScroll ends that for one side.
void FollowScrolling(TQXMemo& left, TQXMemo& right);
void StopFollowingScroll(TQXMemo& memo);
void ShowFirstDifference(TQXMemo& memo);
bool HasOwnAnnotationPanel(const TQXMemo& memo);

} // namespace zelvo
