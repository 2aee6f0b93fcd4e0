// Seeded random editing sessions with the background thread at work beside them, as in the
// window (ThreadedSession.h).
// Run under ThreadSanitizer by scripts/test.sh (the *Threads* cases); ZELVO_SESSION_SECONDS
// keeps it going with further seeds for that long, for soak runs under the sanitizers.
#include "EditingSession.h"
#include "ThreadedSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using zelvo::fuzz::ThreadedDefinition;

std::string RunThreadedSession(const std::vector<std::uint8_t>& bytes, ThreadedDefinition definition)
{
    return zelvo::fuzz::RunThreadedEditingSession(bytes.data(), bytes.size(), definition);
}

int SoakSeconds()
{
    const char* s = std::getenv("ZELVO_SESSION_SECONDS");
    return s ? std::atoi(s) : 0;
}

// Every starting document in the first three modes' combinations, rounds of them until the
// soak time is up.
void RunRounds(ThreadedDefinition definition, std::uint32_t seed)
{
    constexpr std::size_t kActionBytes = 200;
    std::mt19937 rng(seed);
    const auto soakEnd = std::chrono::steady_clock::now() + std::chrono::seconds(SoakSeconds());
    long long sessions = 0;
    for (int round = 0;; ++round) {
        for (int document = 0; document < zelvo::fuzz::kEditingSessionDocuments; ++document) {
            for (unsigned modes = 0; modes < 8; ++modes) { // word wrap, overwrite, column mode
                std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(document),
                                                static_cast<std::uint8_t>(modes | (rng() & 0xF8))};
                while (bytes.size() < 2 + kActionBytes)
                    bytes.push_back(static_cast<std::uint8_t>(rng()));
                const std::string broken = RunThreadedSession(bytes, definition);
                ++sessions;
                ASSERT_EQ(broken, "")
                    << "round " << round << ", document " << document << ", modes " << modes;
            }
        }
        if (std::chrono::steady_clock::now() >= soakEnd)
            break;
    }
    if (SoakSeconds() > 0)
        std::printf("%lld threaded sessions\n", sessions);
}

TEST(EditingSessionThreads, EditsUndoAndRedoBesideTheRescanAndFoldScanOfARealDefinition)
{
    RunRounds(ThreadedDefinition::Cpp, 20261213);
}

// A page: the tag checks follow the caret and the typing, the tag commands among the steps.
TEST(EditingSessionThreads, EditsUndoAndRedoInAPageBesideItsTagChecks)
{
    RunRounds(ThreadedDefinition::Page, 20261214);
}

} // namespace
