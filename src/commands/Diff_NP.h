#pragma once
// The O(NP) difference of Wu, Manber, Myers and Miller, in linear space: each sub-problem
// on the work stack is searched once for its edit distance, carrying along every furthest
// point the place where its path crossed the middle of the shorter sequence; the optimal
// path's crossing splits the sub-problem in two, and both halves go back on the stack.
#include "commands/DiffEngine.h"

class TNPDiff : public TDiffEngine {
protected:
    void Search() override;

private:
    struct Problem {
        int start1, start2, len2, len1;
    };
    void Solve(Problem p);
    bool SolveShort(const Problem& p);
    std::vector<Problem> FDiffList;
    // Per diagonal: the furthest y reached, and the y where that path crossed the middle.
    std::vector<int> DiagBufferF, DiagBufferB;
    int FSteps = 0;
};
