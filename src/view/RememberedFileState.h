#pragma once
// The lists of a file's remembered state (folds, selection folds, bookmarks, line marks), as
// the host stores them between sessions: items each ended by "|". A damaged item is skipped,
// never guessed at: the file came from disk and may be from another version or edited.
#include <optional>
#include <string_view>
#include <vector>

namespace zelvo {

// "12|40|" -> 12, 40.
std::vector<int> ParseRememberedRows(std::u16string_view List);

struct RememberedSelFold {
    int start = 0, end = 0;
    bool closed = false;
};
// "3:1:9|" -> a selection fold from row 3 to row 9, closed ("1").
std::vector<RememberedSelFold> ParseRememberedSelFolds(std::u16string_view List);

struct RememberedBookmark {
    int row = 0, number = 0, offset = -1;
};
// "5=2|7=3:14|" -> bookmark 2 on row 5, bookmark 3 on row 7 at offset 14.
std::vector<RememberedBookmark> ParseRememberedBookmarks(std::u16string_view List);

} // namespace zelvo
