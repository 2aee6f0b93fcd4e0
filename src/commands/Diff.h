#pragma once
// The comparison the compare mode uses: one of the two engines, chosen per comparison,
// run either on the calling thread or on a worker thread that Cancel can stop.
#include "textbuf/DiffTypes.h"
#include "commands/Diff_ND.h"
#include "commands/Diff_NP.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

class TDiff {
public:
    TDiff();
    TDiff(const TDiff&) = delete;
    TDiff& operator=(const TDiff&) = delete;
    ~TDiff();

    // False while a comparison runs (that one goes on) and when this one was cancelled.
    bool Execute(const std::u16string& s1, const std::u16string& s2, TDiffAlgorithm aDiffAlgorithm,
                 bool bIgnoreCase);
    bool Execute(const std::vector<std::uint32_t>& List1, const std::vector<std::uint32_t>& List2,
                 TDiffAlgorithm aDiffAlgorithm);
    // The list comparison on a worker thread: False when one runs already. Wait gives the
    // result of Execute; Done tells whether it is there without waiting, DoneWithin whether
    // it came within Limit, returning as soon as it does.
    bool Start(std::vector<std::uint32_t> List1, std::vector<std::uint32_t> List2,
               TDiffAlgorithm aDiffAlgorithm);
    bool Done() const;
    bool DoneWithin(std::chrono::milliseconds Limit) const;
    bool Wait();

    int Count() const { return Engine().Count(); }
    TCompareRec GetCompare(int index) const { return Engine().GetCompare(index); }
    const std::vector<TCompareRec>& CompareList() const { return Engine().CompareList(); }
    TDiffStats DiffStats() const { return Engine().DiffStats(); }
    TDiffAlgorithm DiffAlgorithm() const { return FDiffAlgorithm; }
    bool Executing() const { return FExecuting.load(); }
    void Cancel();
    void Clear();

private:
    const TDiffEngine& Engine() const;
    TDiffEngine& Engine();
    bool Begin(TDiffAlgorithm aDiffAlgorithm);
    bool Finish(bool bResult);

    std::atomic<bool> FCancelled{false};
    std::atomic<bool> FExecuting{false};
    TDiffAlgorithm FDiffAlgorithm = algNP;
    TNDDiff FDiff_ND;
    TNPDiff FDiff_NP;
    std::future<bool> FWorker;
};
