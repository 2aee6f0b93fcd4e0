#pragma once
// An editor's text replaced by the rows given, one row each, without the editor's refreshes
// in between (MemoRows.cpp).
#include <string>
#include <vector>

namespace zelvo {
class MemoTextAccess;
}

namespace zelvo::test {

void PutRows(MemoTextAccess& memo, const std::vector<std::u16string>& rows);

} // namespace zelvo::test
