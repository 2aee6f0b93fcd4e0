#pragma once
// The advanced sort: up to four nested column keys, each with its own direction, number or
// text comparison and case rule, with removal of key duplicates, keeping only key
// duplicates, and removal of repeated whole lines.
#include "commands/SuperSort.h"

#include <string>
#include <vector>

struct TAdvancedSortOptions {
    bool bUseKeyA = false, bUseKeyB = false, bUseKeyC = false, bUseKeyD = false;
    std::u16string sColumnStartA, sColumnStartB, sColumnStartC, sColumnStartD;
    std::u16string sColumnEndA, sColumnEndB, sColumnEndC, sColumnEndD;
    bool bAscendingA = true, bAscendingB = true, bAscendingC = true, bAscendingD = true;
    bool bNumericA = false, bNumericB = false, bNumericC = false, bNumericD = false;
    bool bIgnoreCaseA = false, bIgnoreCaseB = false, bIgnoreCaseC = false, bIgnoreCaseD = false;
    bool bRemoveKeyDuplicatesA = false, bRemoveKeyDuplicatesB = false, bRemoveKeyDuplicatesC = false,
         bRemoveKeyDuplicatesD = false;
    bool bOnlyKeepKeyDuplicatesA = false, bOnlyKeepKeyDuplicatesB = false, bOnlyKeepKeyDuplicatesC = false,
         bOnlyKeepKeyDuplicatesD = false;
    bool bRemoveDuplicates = false;
};

namespace zelvo {

// What the sort does to a block of lines: Kept[i] is the index (into the block as it was)
// of the line that ends up at position i; Removed the indices of the lines it drops.
struct AdvancedSortPlan {
    std::vector<int> Kept;
    std::vector<int> Removed;
};

// Throws ESuperSortError when an enabled key's columns are not whole numbers, before
// anything is ordered. With key A disabled the plan keeps every line where it is.
AdvancedSortPlan PlanAdvancedSort(const std::vector<std::u16string>& Lines, const TAdvancedSortOptions& Options,
                                  int TabSize);

// The whole lines ordered by the engine with Options (no switches); nothing dropped.
AdvancedSortPlan PlanLineSort(const std::vector<std::u16string>& Lines, TSuperSortOptionSet Options, int TabSize);

} // namespace zelvo
