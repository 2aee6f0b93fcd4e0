#pragma once
// An editor's text replaced by the rows given, one row each, without the editor's refreshes
// in between (MemoRows.cpp).
#include <string>
#include <vector>

class TQXMemo;

namespace zelvo::test {

void PutRows(TQXMemo& memo, const std::vector<std::u16string>& rows);

} // namespace zelvo::test
