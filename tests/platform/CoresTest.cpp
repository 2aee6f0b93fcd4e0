// Thread pools follow the processors the process may run on, not the machine's count.
#include "platform/Cores.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <thread>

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
