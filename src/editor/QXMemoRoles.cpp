// The control's roles, handed to readers that see the control only under its declaration.
#include "editor/MemoAbbreviationRole.h"
#include "editor/MemoCommandRole.h"
#include "editor/MemoFileRole.h"
#include "editor/MemoPrintRole.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "editor/MemoTextAccess.h"
#include "editor/MemoTextRole.h"
#include "editor/MemoViewRole.h"

#include "editor/QXMemo.h"

#include <type_traits>

// Every role is implemented in full: a member that no longer matches its role's declaration
// would leave the control abstract.
static_assert(!std::is_abstract_v<TQXMemo>);

namespace zelvo {

template <class Role> Role& MemoRoleAccess<Role>::operator()(TQXMemo& memo) const
{
    return memo;
}

template <class Role> const Role& MemoRoleAccess<Role>::operator()(const TQXMemo& memo) const
{
    return memo;
}

template struct MemoRoleAccess<MemoTextRole>;
template struct MemoRoleAccess<MemoViewRole>;
template struct MemoRoleAccess<MemoFileRole>;
template struct MemoRoleAccess<MemoPrintRole>;
template struct MemoRoleAccess<MemoAbbreviationRole>;
template struct MemoRoleAccess<MemoCommandRole>;
template struct MemoRoleAccess<MemoSearchRole>;
template struct MemoRoleAccess<MemoSettingsRole>;
template struct MemoRoleAccess<MemoTextAccess>;

} // namespace zelvo
