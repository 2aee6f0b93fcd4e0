// When the mini toolbar hides itself: two seconds after it shows when the pointer never comes
// onto it, never while the pointer rests on it, half a second after the pointer leaves it.
#include "ui/MiniToolbarWatch.h"

#include "platform/HeadlessControlHost.h"

#include <gtest/gtest.h>

namespace {

class MiniToolbarWatchTest : public ::testing::Test {
protected:
    MiniToolbarWatchTest()
        : watch(
              host, [this] { return inside; }, [this] { ++closes; })
    {
    }
    zelvo::HeadlessControlHost host;
    bool inside = false;
    int closes = 0;
    zelvo::MiniToolbarWatch watch;
};

TEST_F(MiniToolbarWatchTest, UntouchedItClosesAfterTwoSeconds)
{
    EXPECT_FALSE(watch.HideTimer().Enabled()) << "nothing runs before it shows";
    watch.FormShow();
    EXPECT_EQ(watch.HideTimer().Interval(), 2000);
    EXPECT_TRUE(watch.HideTimer().Enabled());
    EXPECT_EQ(watch.WatchTimer().Interval(), 100);
    EXPECT_TRUE(watch.WatchTimer().Enabled());
    watch.WatchTimer().Fire(); // the pointer is elsewhere
    EXPECT_EQ(closes, 0);
    watch.HideTimer().Fire();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(watch.HideTimer().Enabled());
    EXPECT_FALSE(watch.WatchTimer().Enabled());
}

TEST_F(MiniToolbarWatchTest, ThePointerOnItKeepsItUntilHalfASecondAfterItLeaves)
{
    watch.FormShow();
    inside = true;
    watch.WatchTimer().Fire();
    EXPECT_TRUE(watch.MouseOverForm());
    EXPECT_FALSE(watch.HideTimer().Enabled()) << "resting on it stops the countdown";
    for (int tick = 0; tick < 50; ++tick)
        watch.WatchTimer().Fire();
    watch.HideTimer().Fire(); // a late tick of a stopped timer
    EXPECT_EQ(closes, 0);

    inside = false;
    watch.WatchTimer().Fire();
    EXPECT_FALSE(watch.MouseOverForm());
    EXPECT_TRUE(watch.HideTimer().Enabled());
    EXPECT_EQ(watch.HideTimer().Interval(), 500);
    watch.HideTimer().Fire();
    EXPECT_EQ(closes, 1);
}

TEST_F(MiniToolbarWatchTest, ShownAgainItCountsTwoSecondsAfresh)
{
    watch.FormShow();
    inside = true;
    watch.WatchTimer().Fire();
    inside = false;
    watch.WatchTimer().Fire(); // left: half a second
    watch.FormClose();         // hidden by a key meanwhile
    EXPECT_FALSE(watch.HideTimer().Enabled());
    EXPECT_FALSE(watch.WatchTimer().Enabled());
    watch.FormShow();
    EXPECT_FALSE(watch.MouseOverForm());
    EXPECT_EQ(watch.HideTimer().Interval(), 2000);
    EXPECT_TRUE(watch.HideTimer().Enabled());
}

} // namespace
