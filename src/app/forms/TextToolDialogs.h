#pragma once
// The text tools' dialogs as the main window uses them. The window makes each through a
// factory the dialog's own code registers; until one is registered its command stays off.
#include "commands/AdvancedSort.h"

#include <array>
#include <string>

namespace zelvo {

// One key of the sort dialog: columns as typed, and its switches.
struct SortKeyChoice {
    bool enabled = false;
    std::u16string columnStart, columnEnd;
    bool ascending = true, numeric = false, ignoreCase = false;
    bool removeKeyDuplicates = false, onlyKeepKeyDuplicates = false;
};

struct SortDialogChoices {
    std::array<SortKeyChoice, 4> keys; // A to D
    bool removeDuplicates = false;
};

// The sort dialog: made once per window and kept, shown without blocking; its sort button
// calls the window's AdvancedSort, which reads Choices.
class SortDialogView {
public:
    virtual ~SortDialogView() = default;
    virtual void ShowDialog() = 0;
    virtual SortDialogChoices Choices() const = 0;
};

// The word-count dialog, shown modally over the current editor and released afterwards.
class WordCountDialogView {
public:
    virtual ~WordCountDialogView() = default;
    virtual void Exec() = 0;
};

// The options of the engine from the dialog: key A without a start (or one beginning with
// "-") starts at column 1, and without an end ends at 8192; keys B to D as typed.
TAdvancedSortOptions AdvancedSortOptions(const SortDialogChoices& choices);

} // namespace zelvo
