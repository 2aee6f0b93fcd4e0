#pragma once
// The advanced sort: up to four nested column keys, each with its own direction, number or
// text comparison and case rule, with removal of key duplicates, keeping only key
// duplicates, and removal of repeated whole lines.
//
// Keeping only key duplicates follows the nesting of the keys. At key A the group is the
// whole block; at key B, C or D (call it X) it is the row's own group, the rows whose keys
// above X are equal as the walk groups them. A row stays when another row of its group has
// an equal X key, so a row alone in its group goes, as a1 and b1 both go at key A. Looking
// across groups would make the result depend on the order rows of other groups had before
// they were sorted by X. Keys are equal when both rows reach the key's last column and agree
// on the key's characters (exactly, or without case when the key ignores case), so a row
// shorter than the key's end never stays. Equal keys are found anywhere in the group, not
// only next to each other: the sort may interleave keys it orders as equal but that differ
// here (by case, or numbers written differently).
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

// The lines a sort orders, read where they lie: a sort by keys reads each line once for its
// key and needs no copy of them; what needs the lines as texts takes them from Texts, copied
// once.
class SortLines {
public:
    virtual ~SortLines() = default;
    virtual int Count() const = 0;
    // Line's text, widened into Scratch where it is not held wide; called from several
    // threads at once (nothing changes the lines while a sort plans).
    virtual std::u16string_view Read(int Line, std::u16string& Scratch) const = 0;
    // Every line as a text of its own, made on the first call.
    virtual const std::vector<std::u16string>& Texts() const;

private:
    mutable std::vector<std::u16string> texts_;
    mutable bool copied_ = false;
};

// Lines that are texts already.
class SortTexts final : public SortLines {
public:
    explicit SortTexts(const std::vector<std::u16string>& Lines) : lines_(Lines) {}
    int Count() const override { return static_cast<int>(lines_.size()); }
    std::u16string_view Read(int Line, std::u16string&) const override
    {
        return lines_[static_cast<std::size_t>(Line)];
    }
    const std::vector<std::u16string>& Texts() const override { return lines_; }

private:
    const std::vector<std::u16string>& lines_;
};

// Throws ESuperSortError when an enabled key's columns are not whole numbers, before
// anything is ordered. With key A disabled the plan keeps every line where it is.
AdvancedSortPlan PlanAdvancedSort(const SortLines& Lines, const TAdvancedSortOptions& Options, int TabSize);

// The lines ordered by the engine with Switches (none: by the whole line) and Options.
// With RemoveRepeats every later exact repeat of a line goes, the first occurrence stays
// wherever the repeats stood. Throws ESuperSortError on an invalid switch before anything
// is ordered.
AdvancedSortPlan PlanLineSort(const SortLines& Lines, const std::vector<std::u16string>& Switches,
                              TSuperSortOptionSet Options, int TabSize, bool RemoveRepeats = false);

} // namespace zelvo
