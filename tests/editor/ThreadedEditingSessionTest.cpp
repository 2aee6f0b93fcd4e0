// Seeded random editing sessions (those of the editing fuzz target) with the background thread
// at work beside them, as in the window: the shipped C++ definition installed by the
// definition loader, the thread's waits cut to nothing so that its rescans and fold scans
// overlap every edit, undo and redo, and the calls it hands over run between the steps.
// Run under ThreadSanitizer by scripts/test.sh (the *Threads* cases); ZELVO_SESSION_SECONDS
// keeps it going with further seeds for that long, for soak runs under the sanitizers.
#include "EditingSession.h"
#include "MessageDriver.h"

#include "editor/BackgroundThread.h"
#include "editor/QXMemo.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"

#include "DrainUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using zelvo::fuzz::MessageDriver;

// What the window does for a C++ document, then the thread let loose on it.
void HighlightAndScan(MessageDriver& d, const std::shared_ptr<zelvo::test::NoSleep>& waits)
{
    TQXMemo& memo = d.Memo();
    TQXSyntax loader;
    loader.LoadStyleFromFile(&memo, u"" ZELVO_PROGRAM_DATA "/Syntax/Cpp.syx", u"C++", 1, u"");
    ASSERT_NE(memo.SyntaxStyles(), nullptr);
    memo.SetIsActiveTab(true);
    memo.ClearLineStylesFrom(0);
    memo.SuspendThread(false);
    ASSERT_NE(memo.BkThread(), nullptr);
    memo.BkThread()->SetWaits(waits);
}

// The calls the thread handed over run, and the thread gets a moment at the rows.
void RunHandedOver(MessageDriver& d)
{
    d.Host().ManualQueue().DrainWaiting(0);
}

std::string RunThreadedSession(const std::vector<std::uint8_t>& bytes)
{
    auto waits = std::make_shared<zelvo::test::NoSleep>();
    zelvo::fuzz::SessionSettings session;
    session.setUp = [&](MessageDriver& d) { HighlightAndScan(d, waits); };
    session.afterStep = RunHandedOver;
    return zelvo::fuzz::RunEditingSession(bytes.data(), bytes.size(), session);
}

int SoakSeconds()
{
    const char* s = std::getenv("ZELVO_SESSION_SECONDS");
    return s ? std::atoi(s) : 0;
}

TEST(EditingSessionThreads, EditsUndoAndRedoBesideTheRescanAndFoldScanOfARealDefinition)
{
    constexpr std::size_t kActionBytes = 200;
    std::mt19937 rng(20261213);
    const auto soakEnd = std::chrono::steady_clock::now() + std::chrono::seconds(SoakSeconds());
    long long sessions = 0;
    for (int round = 0;; ++round) {
        for (int document = 0; document < zelvo::fuzz::kEditingSessionDocuments; ++document) {
            for (unsigned modes = 0; modes < 8; ++modes) { // word wrap, overwrite, column mode
                std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(document),
                                                static_cast<std::uint8_t>(modes | (rng() & 0xF8))};
                while (bytes.size() < 2 + kActionBytes)
                    bytes.push_back(static_cast<std::uint8_t>(rng()));
                const std::string broken = RunThreadedSession(bytes);
                ++sessions;
                ASSERT_EQ(broken, "") << "round " << round << ", document " << document << ", modes " << modes;
            }
        }
        if (std::chrono::steady_clock::now() >= soakEnd)
            break;
    }
    if (SoakSeconds() > 0)
        std::printf("%lld threaded sessions\n", sessions);
}

} // namespace
