// Holding the calls of the Qt queue while the GUI thread's event loop runs in the middle of
// work that leaves their subject half built.
#include "platform/qt/QtUiQueue.h"

#include "ProcessUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zelvo {
namespace {

using zelvo::test::ProcessUntil;

TEST(QtUiQueue, HeldCallsRunAtTheEndOfTheLastHoldInTheOrderTheyCame)
{
    QObject context;
    QtUiQueue queue(&context);
    std::vector<int> ran;
    queue.Hold();
    queue.Hold();
    for (int i = 0; i < 3; ++i)
        queue.Post([&ran, i] { ran.push_back(i); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.empty());
    queue.Release();
    EXPECT_TRUE(queue.Held());
    EXPECT_TRUE(ran.empty());
    queue.Release();
    EXPECT_FALSE(queue.Held());
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    queue.Release(); // one too many does not go below none
    EXPECT_FALSE(queue.Held());
    queue.Post([&] { ran.push_back(3); });
    EXPECT_TRUE(ProcessUntil([&] { return ran.size() == 4; }));
}

TEST(QtUiQueue, AHeldCallThatStartsAHoldLeavesTheRestWaitingForIt)
{
    QObject context;
    QtUiQueue queue(&context);
    std::vector<std::string> ran;
    queue.Hold();
    queue.Post([&] {
        ran.push_back("holds");
        queue.Hold();
    });
    queue.Post([&] { ran.push_back("second"); });
    QCoreApplication::processEvents();
    queue.Release();
    EXPECT_EQ(ran, (std::vector<std::string>{"holds"}));
    queue.Post([&] { ran.push_back("third"); });
    QCoreApplication::processEvents();
    queue.Release();
    EXPECT_EQ(ran, (std::vector<std::string>{"holds", "second", "third"}));
}

TEST(QtUiQueue, AWorkersSendWaitsForAHeldCallToRun)
{
    QObject context;
    QtUiQueue queue(&context);
    std::atomic<bool> ran{false};
    std::atomic<bool> returned{false};
    queue.Hold();
    std::thread worker([&] {
        queue.Send([&] { ran = true; });
        returned = true;
    });
    // Wait until the call has reached the held queue, however slowly the worker is scheduled:
    // releasing earlier would leave the call to an event loop that no longer runs.
    QElapsedTimer timer;
    timer.start();
    while (queue.Waiting() == 0 && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(queue.Waiting(), 1u);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(returned) << "the caller waits for the call, not for its delivery";
    queue.Release();
    EXPECT_TRUE(ran);
    worker.join();
    EXPECT_TRUE(returned);
}

TEST(QtUiQueue, AWorkersSendStillHeldWhenTheQueueGoesAwayReturnsWithoutRunning)
{
    auto context = std::make_unique<QObject>();
    auto queue = std::make_unique<QtUiQueue>(context.get());
    std::atomic<bool> ran{false};
    std::atomic<bool> returned{false};
    queue->Hold();
    std::thread worker([&] {
        queue->Send([&] { ran = true; });
        returned = true;
    });
    ASSERT_TRUE(ProcessUntil([&] { return queue->Waiting() == 1; }));
    EXPECT_FALSE(returned);
    // The widget and its queue go while the call waits: the call can no longer run, and its
    // caller must not wait for it for ever.
    context.reset();
    queue.reset();
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(ran);
}

TEST(QtUiQueue, ACallPostedBeforeTheQueueWentAwayStillRunsWhileItsContextLives)
{
    QObject context;
    auto queue = std::make_unique<QtUiQueue>(&context);
    bool ran = false;
    queue->Post([&] { ran = true; });
    queue.reset();
    EXPECT_TRUE(ProcessUntil([&] { return ran; }));
}

} // namespace
} // namespace zelvo
