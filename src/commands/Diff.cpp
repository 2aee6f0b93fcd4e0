/*
 * Runs one comparison at a time on the chosen engine, in the caller's thread or a worker. Begin
 * claims the object through FExecuting and Finish settles the result; results are then read from
 * the engine FDiffAlgorithm names, until the next Begin.
 */
#include "commands/Diff.h"

#include <chrono>

TDiff::TDiff()
{
    FDiff_ND.SetOuterCancel(&FCancelled);
    FDiff_NP.SetOuterCancel(&FCancelled);
}

TDiff::~TDiff()
{
    // The worker uses this object's members, so it must have ended before they are destroyed.
    if (FWorker.valid()) {
        Cancel();
        FWorker.wait();
    }
}

const TDiffEngine& TDiff::Engine() const
{
    return FDiffAlgorithm == algND ? static_cast<const TDiffEngine&>(FDiff_ND) : FDiff_NP;
}

TDiffEngine& TDiff::Engine()
{
    return FDiffAlgorithm == algND ? static_cast<TDiffEngine&>(FDiff_ND) : FDiff_NP;
}

bool TDiff::Begin(TDiffAlgorithm aDiffAlgorithm)
{
    // The exchange tests and claims in one step; a refused call returns before it can reset the
    // running comparison's cancel flag or algorithm.
    if (FExecuting.exchange(true))
        return false;
    FCancelled.store(false);
    FDiffAlgorithm = aDiffAlgorithm;
    return true;
}

// A cancel that came before the engine began is honoured here.
bool TDiff::Finish(bool bResult)
{
    if (bResult && FCancelled.load()) {
        Engine().Clear();
        return false;
    }
    return bResult;
}

bool TDiff::Execute(const std::u16string& s1, const std::u16string& s2, TDiffAlgorithm aDiffAlgorithm,
                    bool bIgnoreCase)
{
    if (!Begin(aDiffAlgorithm))
        return false;
    ClearOnExit done(FExecuting);
    return Finish(Engine().Execute(s1, s2, bIgnoreCase));
}

bool TDiff::Execute(const std::vector<std::uint32_t>& List1, const std::vector<std::uint32_t>& List2,
                    TDiffAlgorithm aDiffAlgorithm)
{
    if (!Begin(aDiffAlgorithm))
        return false;
    ClearOnExit done(FExecuting);
    return Finish(Engine().Execute(List1, List2));
}

bool TDiff::Start(std::vector<std::uint32_t> List1, std::vector<std::uint32_t> List2,
                  TDiffAlgorithm aDiffAlgorithm)
{
    if (!Begin(aDiffAlgorithm))
        return false;
    // FExecuting can fall just before the earlier worker's future is ready, so its end is awaited.
    if (FWorker.valid())
        FWorker.wait();
    FWorker = std::async(std::launch::async, [this, l1 = std::move(List1), l2 = std::move(List2)] {
        ClearOnExit done(FExecuting);
        return Finish(Engine().Execute(l1, l2));
    });
    return true;
}

bool TDiff::Done() const
{
    return DoneWithin(std::chrono::milliseconds(0));
}

bool TDiff::DoneWithin(std::chrono::milliseconds Limit) const
{
    return !FWorker.valid() || FWorker.wait_for(Limit) == std::future_status::ready;
}

bool TDiff::Wait()
{
    // get() uses up the future: a second Wait without a new Start returns false.
    return FWorker.valid() ? FWorker.get() : false;
}

void TDiff::Cancel()
{
    FCancelled.store(true);
    Engine().Cancel();
}

void TDiff::Clear()
{
    Engine().Clear();
}
