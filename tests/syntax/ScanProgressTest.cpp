// The guard of the scanners' loops: a loop that gets further along its row, even a pass or two
// at a time, goes on; one that stands still or goes back and forth is reported and resumes past
// the furthest char it reached, so that every row ends.
#include "syntax/ScanProgress.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Walk {
    std::string name;
    // The position after a pass from pos.
    std::function<int(int pos, int pass)> step;
    bool reported;
};

TEST(ScanProgress, ALoopThatGetsNoFurtherIsReportedAndEnds)
{
    const int len = 40;
    const std::vector<Walk> walks = {
        {"a char a pass", [](int pos, int) { return pos + 1; }, false},
        {"a state change, then a char", [](int pos, int pass) { return pass % 2 ? pos + 1 : pos; }, false},
        {"a number read to its end and stepped back",
         [](int pos, int pass) { return pass % 3 ? pos : pos + 1; }, false},
        {"standing still at a char", [](int pos, int) { return pos == 7 ? 7 : pos + 1; }, true},
        {"back and forth between two chars", [](int pos, int) { return pos == 9 ? 8 : pos + 1; }, true},
    };
    for (const Walk& w : walks) {
        const long before = zelvo::scan::StuckLoops();
        zelvo::scan::ProgressGuard guard("test loop");
        int pos = 1, passes = 0;
        while (pos <= len && passes < 100000) {
            ++passes;
            if (guard.Stuck(pos)) {
                pos = guard.Resume();
                continue;
            }
            pos = w.step(pos, passes);
        }
        EXPECT_GT(pos, len) << w.name;
        EXPECT_LT(passes, 1000) << w.name;
        EXPECT_EQ(zelvo::scan::StuckLoops() > before, w.reported) << w.name;
    }
}

} // namespace
