/*
 * Turns the edit steps a search finds into one list of matches, adds, deletes and modifies, with
 * running counts. Execute copies the inputs into keys, Run calls the derived class's Search, and
 * Search reports through AddChange, which appends to the list. FDone1 and FDone2 hold how far each
 * sequence is consumed, so a search has to report its changes from front to back. A cancel leaves
 * the search as an exception that Run catches, and Run then empties the list.
 */
#include "commands/DiffEngine.h"

#include <unicode/uchar.h>

#include <climits>
#include <stdexcept>

namespace {

struct DiffCancelled {};

} // namespace

bool TDiffEngine::Execute(const std::u16string& s1, const std::u16string& s2, bool bIgnoreCase)
{
    // The exchange tests and sets the flag in one step, so two threads cannot both get in. The
    // guard comes after the test: a refused call must not clear the flag of the comparison still
    // running.
    if (FExecuting.exchange(true))
        return false;
    ClearOnExit guard(FExecuting);
    FStr1 = s1;
    FStr2 = s2;
    // Folding works unit by unit, so key i still belongs to character i of the string. FStr1 and
    // FStr2 keep the original case for the result entries.
    auto keys = [&](const std::u16string& s, std::vector<std::uint32_t>& out) {
        out.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i)
            out[i] = bIgnoreCase ? static_cast<std::uint32_t>(u_tolower(s[i])) : s[i];
    };
    keys(s1, FKey1);
    keys(s2, FKey2);
    return Run(false);
}

bool TDiffEngine::Execute(const std::vector<std::uint32_t>& List1, const std::vector<std::uint32_t>& List2)
{
    if (FExecuting.exchange(true))
        return false;
    ClearOnExit guard(FExecuting);
    FStr1.clear();
    FStr2.clear();
    FKey1 = List1;
    FKey2 = List2;
    return Run(true);
}

bool TDiffEngine::Run(bool bInts)
{
    FCancelled.store(false);
    Clear();
    FCompareInts = bInts;
    // Keeps int sums of both lengths, such as the engines' buffer sizes, from overflowing.
    if (FKey1.size() + FKey2.size() > static_cast<std::size_t>(INT_MAX / 2))
        throw std::length_error("Sequences too long to compare");
    try {
        Search();
    } catch (const DiffCancelled&) {
    }
    // Asked again even after a complete search, so a cancel that came after its last check still
    // discards the result.
    if (Cancelled()) {
        Clear();
        return false;
    }
    // Searches do not report matches at the end. For two equal strings of length 2 this call alone
    // emits both entries.
    AddChange(static_cast<int>(FKey1.size()), 0, ckNone);
    return true;
}

void TDiffEngine::TrimCommon(int& a0, int& n, int& b0, int& m) const
{
    while (n > 0 && m > 0 && FKey1[static_cast<std::size_t>(a0)] == FKey2[static_cast<std::size_t>(b0)]) {
        ++a0;
        ++b0;
        --n;
        --m;
    }
    while (n > 0 && m > 0 &&
           FKey1[static_cast<std::size_t>(a0 + n - 1)] == FKey2[static_cast<std::size_t>(b0 + m - 1)]) {
        --n;
        --m;
    }
}

void TDiffEngine::Clear()
{
    FCompareList.clear();
    FDiffStats = {};
    FDone1 = FDone2 = 0;
    FPairNext = 0;
}

bool TDiffEngine::Cancelled() const
{
    return FCancelled.load() || (FOuterCancel && FOuterCancel->load());
}

void TDiffEngine::CheckCancel() const
{
    if (Cancelled())
        throw DiffCancelled{};
}

// n counts from 1. Text comes from FStr1, not from the keys, which may be folded to lower case.
std::uint32_t TDiffEngine::Unit1(int n) const
{
    return FCompareInts ? FKey1[static_cast<std::size_t>(n - 1)] : FStr1[static_cast<std::size_t>(n - 1)];
}

std::uint32_t TDiffEngine::Unit2(int n) const
{
    return FCompareInts ? FKey2[static_cast<std::size_t>(n - 1)] : FStr2[static_cast<std::size_t>(n - 1)];
}

void TDiffEngine::Store(TCompareRec& r, bool first, int n) const
{
    const std::uint32_t u = first ? Unit1(n) : Unit2(n);
    (first ? r.oldIndex1 : r.oldIndex2) = Position(n);
    if (FCompareInts)
        (first ? r.int1 : r.int2) = u;
    else
        (first ? r.chr1 : r.chr2) = static_cast<char16_t>(u);
}

void TDiffEngine::EmitMatch()
{
    TCompareRec r;
    r.Kind = ckNone;
    Store(r, true, ++FDone1);
    Store(r, false, ++FDone2);
    FCompareList.push_back(r);
    ++FDiffStats.matches;
}

// An add or a delete; it pairs with the first unpaired entry of a trailing run of the
// opposite kind, which becomes a modify.
void TDiffEngine::EmitOne(TChangeKind Kind)
{
    const bool add = Kind == ckAdd;
    const int done = add ? ++FDone2 : ++FDone1;
    const TChangeKind opposite = add ? ckDelete : ckAdd;
    // After deletes of x and y, an add of p turns the x entry into a modify and moves FPairNext on
    // to y. Once y is paired too, the last entry is a modify, so a third add starts a run of its
    // own.
    if (!FCompareList.empty() && FCompareList.back().Kind == opposite) {
        Store(FCompareList[FPairNext], !add, done);
        FCompareList[FPairNext++].Kind = ckModify;
        --(add ? FDiffStats.deletes : FDiffStats.adds);
        ++FDiffStats.modifies;
        return;
    }
    if (FCompareList.empty() || FCompareList.back().Kind != Kind)
        FPairNext = FCompareList.size();
    TCompareRec r;
    r.Kind = Kind;
    // The side without a unit records how far that sequence has been consumed.
    if (add)
        r.oldIndex1 = Position(FDone1);
    else
        r.oldIndex2 = Position(FDone2);
    Store(r, !add, done);
    FCompareList.push_back(r);
    ++(add ? FDiffStats.adds : FDiffStats.deletes);
}

void TDiffEngine::AddChange(int pos1, int count, TChangeKind Kind)
{
    // pos1 is zero-based and so equals the number of units before it; whatever the search skipped
    // up to there counts as matched.
    while (FDone1 < pos1)
        EmitMatch();
    for (int i = 0; i < count; ++i) {
        switch (Kind) {
        case ckNone:
            EmitMatch();
            break;
        case ckAdd:
        case ckDelete:
            EmitOne(Kind);
            break;
        case ckModify:
            EmitOne(ckDelete);
            EmitOne(ckAdd);
            break;
        }
    }
}

void TDiffEngine::MergeEqualModifies()
{
    for (auto& r : FCompareList) {
        if (r.Kind != ckModify)
            continue;
        // Pairing goes by place in the run, not by value, so equal units can meet in a modify.
        // Text is compared by key to respect the case option, and its indexes count from 1.
        const bool same = FCompareInts ? r.int1 == r.int2
                                       : FKey1[static_cast<std::size_t>(r.oldIndex1 - 1)] ==
                                             FKey2[static_cast<std::size_t>(r.oldIndex2 - 1)];
        if (same) {
            r.Kind = ckNone;
            --FDiffStats.modifies;
            ++FDiffStats.matches;
        }
    }
}
