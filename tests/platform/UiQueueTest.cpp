/*
 * Exercises ManualUiQueue with the test's own thread acting as the UI thread: posted work sits
 * until that thread drains it, while work sent from a worker holds the worker until it has run
 * there. The worker tests therefore drain before they join; joining first would leave the worker
 * waiting in Send and the test waiting for the worker.
 */
#include "platform/UiQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace zelvo {
namespace {

TEST(ManualUiQueue, PostRunsOnlyWhenDrainedInOrder)
{
    ManualUiQueue queue;
    std::string log;
    queue.Post([&] { log += 'a'; });
    queue.Post([&] {
        log += 'b';
        queue.Post([&] { log += 'c'; });
    });
    EXPECT_EQ(log, "");
    // Three, not two: the callback posted during the drain runs in that same drain and is counted.
    EXPECT_EQ(queue.Drain(), 3);
    EXPECT_EQ(log, "abc");
}

TEST(ManualUiQueue, SendFromWorkerWaitsForTheUiThread)
{
    ManualUiQueue queue;
    std::thread::id ranOn;
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        queue.Send([&] { ranOn = std::this_thread::get_id(); });
        returned = true;
    });
    while (queue.DrainWaiting(1000) == 0) {
    }
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(ManualUiQueue, SendOnTheUiThreadRunsAtOnce)
{
    ManualUiQueue queue;
    bool ran = false;
    queue.Send([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(queue.Drain(), 0);
}

TEST(ManualUiQueue, SendCarriesAnExceptionBackToTheWorker)
{
    ManualUiQueue queue;
    bool caught = false;
    std::thread worker([&] {
        try {
            queue.Send([] { throw std::runtime_error("boom"); });
        } catch (const std::runtime_error&) {
            caught = true;
        }
    });
    while (queue.DrainWaiting(1000) == 0) {
    }
    worker.join();
    EXPECT_TRUE(caught);
}

} // namespace
} // namespace zelvo
