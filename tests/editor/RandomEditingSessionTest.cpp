// Seeded random editing sessions on a headless control, driven through its messages: every
// starting document with and without word wrap, overwrite and column mode, random keys,
// characters (combining marks and pairs among them), mouse input (Ctrl+clicks adding carets, so that typing, Enter, deletion and paste run at several carets), undo, redo, select all,
// fold commands (selection folds, toggle, close and open all), the TAB conversions and trailing white-space removal, hard wrap and joining lines, the line-set commands (compressing, deleting blank, repeated, trailing and marked lines, duplicating, the line sorts, unique ones too), the other line commands' stand-ins (moving, re-indenting, aligning, a unique sort), block indent, case changes, comments and line duplication, sync edit, dropped selections, and paints (about half of the sessions paint through a syntax's tokenizer); the control's
// invariants after every step, then undo of everything must give the starting text and redo
// back to the end the text the session ended with.
#include "EditingSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

TEST(RandomEditingSession, UndoOfEverythingGivesTheStartAndRedoTheEnd)
{
    constexpr int kSessionsPerSetting = 3;
    constexpr std::size_t kActionBytes = 160;
    std::mt19937 rng(20240611);
    for (int document = 0; document < zelvo::fuzz::kEditingSessionDocuments; ++document) {
        for (unsigned modes = 0; modes < 8; ++modes) { // word wrap, overwrite, column mode
            for (int i = 0; i < kSessionsPerSetting; ++i) {
                std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(document),
                                                static_cast<std::uint8_t>(modes | (rng() & 0xF8))};
                while (bytes.size() < 2 + kActionBytes)
                    bytes.push_back(static_cast<std::uint8_t>(rng()));
                const std::string broken = zelvo::fuzz::RunEditingSession(bytes.data(), bytes.size());
                ASSERT_EQ(broken, "") << "document " << document << ", modes " << modes << ", session " << i;
            }
        }
    }
}

} // namespace
