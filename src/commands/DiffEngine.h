#pragma once
// What the two difference engines share: the inputs, the result list with its counts, the
// emission that pairs adjacent deletions and additions into modifications, and the
// executing and cancel flags. A comparison runs on the thread that calls Execute (a worker
// thread in the editor); Cancel may come from any thread and is noticed at the engine's
// next check.
#include "textbuf/DiffTypes.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// Clears a running flag when its scope ends, also by an exception or a cancel.
class ClearOnExit {
public:
    explicit ClearOnExit(std::atomic<bool>& flag) : FFlag(flag) {}
    ~ClearOnExit() { FFlag.store(false); }
    ClearOnExit(const ClearOnExit&) = delete;
    ClearOnExit& operator=(const ClearOnExit&) = delete;

private:
    std::atomic<bool>& FFlag;
};

class TDiffEngine {
public:
    TDiffEngine() = default;
    TDiffEngine(const TDiffEngine&) = delete;
    TDiffEngine& operator=(const TDiffEngine&) = delete;
    virtual ~TDiffEngine() = default;

    // False while a comparison runs (that one goes on) and when this one was cancelled.
    bool Execute(const std::u16string& s1, const std::u16string& s2, bool bIgnoreCase);
    bool Execute(const std::vector<std::uint32_t>& List1, const std::vector<std::uint32_t>& List2);

    int Count() const { return static_cast<int>(FCompareList.size()); }
    TCompareRec GetCompare(int index) const { return FCompareList.at(static_cast<std::size_t>(index)); }
    const std::vector<TCompareRec>& CompareList() const { return FCompareList; }
    TDiffStats DiffStats() const { return FDiffStats; }
    bool Executing() const { return FExecuting.load(); }
    void Cancel() { FCancelled.store(true); }
    // A second cancel request the engine also honours (its owner's), which a new
    // comparison does not reset.
    void SetOuterCancel(const std::atomic<bool>* Flag) { FOuterCancel = Flag; }
    void Clear();

protected:
    // The search over FKey1 and FKey2 (compared as values), emitting through AddChange.
    virtual void Search() = 0;
    // Called by the searches at their intervals; ends the search when a cancel came.
    void CheckCancel() const;
    // Emits the matches up to position pos1 of the first sequence (zero-based), then count
    // entries of kind Kind.
    void AddChange(int pos1, int count, TChangeKind Kind);
    // Turns modify entries of two equal units into matches.
    void MergeEqualModifies();
    // Takes the units both ranges start and end with off the ranges: they cost nothing and
    // keep the search small.
    void TrimCommon(int& a0, int& n, int& b0, int& m) const;

    std::vector<std::uint32_t> FKey1, FKey2;

private:
    bool Run(bool bInts);
    bool Cancelled() const;
    void EmitMatch();
    void EmitOne(TChangeKind Kind);
    std::uint32_t Unit1(int n) const;
    std::uint32_t Unit2(int n) const;
    void Store(TCompareRec& r, bool first, int n) const;
    int Position(int consumed) const { return FCompareInts ? consumed - 1 : consumed; }

    std::vector<TCompareRec> FCompareList;
    TDiffStats FDiffStats;
    std::atomic<bool> FCancelled{false};
    std::atomic<bool> FExecuting{false};
    const std::atomic<bool>* FOuterCancel = nullptr;
    bool FCompareInts = false;
    std::u16string FStr1, FStr2;
    // Units consumed so far in each sequence; LastCompareRec of the emission.
    int FDone1 = 0, FDone2 = 0;
    // First entry of the trailing run of unpaired adds or deletes that the next opposite
    // change pairs with.
    std::size_t FPairNext = 0;
};
