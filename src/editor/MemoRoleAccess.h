#pragma once
// How a reader that sees the control only under its declaration reaches one of its roles:
// TextRoleOf(memo) and the like, one object per role, defined beside the control
// (editor/QXMemoRoles.cpp), where the control is whole.
class TQXMemo;

namespace zelvo {

template <class Role> struct MemoRoleAccess {
    Role& operator()(TQXMemo& memo) const;
    const Role& operator()(const TQXMemo& memo) const;
};

} // namespace zelvo
