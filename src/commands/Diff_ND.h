#pragma once
// Myers' O(ND) difference with the middle snake, in linear space.
#include "commands/DiffEngine.h"

class TNDDiff : public TDiffEngine {
protected:
    void Search() override;

private:
    void RecursiveDiff(int a0, int n, int b0, int m);
    // The diagonal buffers of one comparison, indexed by diagonal + FOffset; sized from
    // the real lengths of the compared middle part, so no input indexes past them.
    std::vector<int> FDiagBuffer, bDiagBuffer;
    int FOffset = 0;
    int FSteps = 0;
};
