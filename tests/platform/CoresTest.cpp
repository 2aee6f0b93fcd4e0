// Thread pools follow the processors the process may run on, not the machine's count.
#include "platform/Cores.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

TEST(UsableCores, FollowsTheAffinityOfTheCallingThread)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(zelvo::UsableCores(), CPU_COUNT(&all));
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    const int confined = zelvo::UsableCores();
    ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(confined, 1);
}

// A helper made nicer leaves the thread it works for as it was: the niceness is the calling
// thread's alone, not the process's, and it stops at the system's highest value.
TEST(ThreadNiceness, IsTheCallingThreadsAlone)
{
    const int before = zelvo::ThreadNiceness();
    int set = -100, capped = -100;
    std::thread helper([&] {
        zelvo::SetThreadNiceness(before + 3);
        set = zelvo::ThreadNiceness();
        zelvo::SetThreadNiceness(before + 100);
        capped = zelvo::ThreadNiceness();
    });
    helper.join();
    EXPECT_EQ(set, std::min(before + 3, 19));
    EXPECT_EQ(capped, 19);
    EXPECT_EQ(zelvo::ThreadNiceness(), before);
}

// Every run runs, the first on the calling thread, and all are done before the call returns;
// a run that fails is thrown on once the others are done, the lowest run's failure first.
TEST(RunSideBySide, RunsEveryRunAndThrowsTheFirstFailure)
{
    std::vector<int> done(6, 0);
    std::thread::id first;
    zelvo::RunSideBySide(6, [&](int run) {
        if (run == 0)
            first = std::this_thread::get_id();
        done[static_cast<std::size_t>(run)] = run + 1;
    });
    EXPECT_EQ(done, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(first, std::this_thread::get_id());
    std::fill(done.begin(), done.end(), 0);
    try {
        zelvo::RunSideBySide(6, [&](int run) {
            done[static_cast<std::size_t>(run)] = 1;
            if (run == 2 || run == 4)
                throw std::runtime_error("run " + std::to_string(run));
        });
        ADD_FAILURE() << "no failure came back";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "run 2");
    }
    EXPECT_EQ(done, (std::vector<int>(6, 1)));
    zelvo::RunSideBySide(0, [&](int) { ADD_FAILURE() << "no run was asked for"; });
}
