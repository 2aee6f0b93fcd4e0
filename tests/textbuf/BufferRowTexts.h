#pragma once
// The rows of a buffer as texts, for the fakes of the buffer tests to share: the tests of the
// suite are compiled together, so that one definition serves both.
#include "textbuf/QXMemoStrings.h"

#include <string>
#include <vector>

namespace {

inline std::vector<std::u16string> RowTexts(const TQXMemoStrings& b)
{
    std::vector<std::u16string> rows;
    for (int i = 0; i < b.Count(); ++i)
        rows.push_back(b.Get(i));
    return rows;
}

} // namespace
