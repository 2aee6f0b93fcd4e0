// The Qt host while a file loads into its control: the control's rows are half built, so the
// host keeps paints, input, timer ticks and queued calls from it, and tells it what it missed
// when the load ends.
#include "editor/QXMemo.h"
#include "platform/Surface.h"
#include "platform/UiQueue.h"
#include "platform/qt/QtMemoHost.h"

#include "ProcessUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using zelvo::QtMemoHost;

using zelvo::test::ProcessUntil;

// Runs the event loop for the whole time with no early exit, for checks that something does not
// happen; ProcessUntil serves those that wait for a condition.
void ProcessFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(QtMemoHostLoading, TimerTicksDuringALoadAreDroppedAndTheTimerTicksOnAfterIt)
{
    QtMemoHost host(u"");
    auto timer = host.CreateTimer();
    int ticks = 0;
    timer->OnTimer = [&] { ++ticks; };
    timer->SetInterval(1);
    timer->SetEnabled(true);
    // A first tick proves that the timer runs, so the silence during the load can only come from
    // the load.
    ASSERT_TRUE(ProcessUntil([&] { return ticks > 0; }));

    host.BeginLoad();
    const int before = ticks;
    // At an interval of 1 ms, 40 ms leave room for many ticks, so an unchanged count is no
    // accident of timing.
    ProcessFor(40);
    EXPECT_EQ(ticks, before);
    host.EndLoad();
    // Nothing enables the timer again here: it must have stayed enabled through the load, losing
    // only its ticks.
    EXPECT_TRUE(ProcessUntil([&] { return ticks > before; }));
}

TEST(QtMemoHostLoading, QueuedCallsWaitForTheLoadAndRunInTheOrderTheyCame)
{
    QtMemoHost host(u"");
    std::vector<std::string> ran;
    host.BeginLoad();
    host.Queue().Post([&] { ran.push_back("ui"); });
    std::thread worker([&] { host.Queue().Post([&] { ran.push_back("worker"); }); });
    // Joining before any event is processed fixes the order: "worker" is posted after "ui" and
    // before "last", whatever the thread's timing.
    worker.join();
    ProcessFor(20);
    EXPECT_TRUE(ran.empty()) << "delivered, but held";

    host.BeginLoad(); // loads nest
    // This ends only the inner load; the outer one is still open, so the calls stay held.
    host.EndLoad();
    EXPECT_TRUE(ran.empty());

    // Posted while two earlier calls are still held, so it has to queue behind them rather than
    // overtake them.
    host.Queue().Post([&] { ran.push_back("last"); });
    ProcessFor(10);
    host.EndLoad();
    // No events are processed since EndLoad, so the outermost EndLoad itself must have run the
    // held calls before it returned.
    EXPECT_EQ(ran, (std::vector<std::string>{"ui", "worker", "last"}));
    host.Queue().Post([&] { ran.push_back("after"); });
    EXPECT_TRUE(ProcessUntil([&] { return ran.size() == 4; }));
    EXPECT_EQ(ran.back(), "after");
}

TEST(QtMemoHostLoading, ASizeChangedDuringALoadReachesTheControlWhenItEnds)
{
    QtMemoHost host(u"");
    host.resize(300, 200);
    host.show();
    QCoreApplication::processEvents();
    TQXMemo& memo = *host.Memo();
    const int laidOut = memo.ViewState().FBmpOut->Width();
    ASSERT_GE(laidOut, 300);
    // The starting width has to lie below 700, or the check after the load could pass without a
    // new layout.
    ASSERT_LT(laidOut, 700);

    host.BeginLoad();
    host.resize(700, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(memo.ViewState().FBmpOut->Width(), laidOut) << "the control lays out nothing meanwhile";
    host.EndLoad();
    // Read straight after EndLoad with no event processing between, so the new size must be handed
    // over within that call.
    EXPECT_GE(memo.ViewState().FBmpOut->Width(), 700);
    EXPECT_GE(memo.ViewState().FBmpOut->Height(), 400);
}

TEST(QtMemoHostLoading, FocusChangedDuringALoadReachesTheControlWhenItEnds)
{
    std::vector<std::string> heard; // outlives the window: the control says goodbye as it goes
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* host = new QtMemoHost(u"", &window);
    layout->addWidget(field);
    layout->addWidget(host);
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    field->setFocus();
    // The focus starts in the field, so that giving it to the host during the load is a real
    // change; the handlers are set only afterwards and heard starts empty.
    ASSERT_TRUE(ProcessUntil([&] { return field->hasFocus(); }));
    TQXMemo& memo = *host->Memo();
    memo.Events().OnEnter = [&](TObject*) { heard.push_back("enter"); };
    memo.Events().OnExit = [&](TObject*) { heard.push_back("exit"); };

    host->BeginLoad();
    host->setFocus();
    ASSERT_TRUE(ProcessUntil([&] { return host->hasFocus(); }));
    EXPECT_TRUE(heard.empty()) << "the control hears of it when its rows are whole";
    host->EndLoad();
    EXPECT_EQ(heard, (std::vector<std::string>{"enter"}));
    // The caret and the halt flag follow the focus along with the events: with focus the caret
    // exists and the flag is false, and after the loss further down both are reversed.
    EXPECT_TRUE(host->GetCaret().Exists());
    EXPECT_FALSE(memo.ThreadState().FHaltBkThread);

    // Lost and won back within one load: nothing to tell.
    heard.clear();
    host->BeginLoad();
    field->setFocus();
    // Each move is waited for, because focus that never left the host would leave heard empty too
    // and prove nothing.
    ASSERT_TRUE(ProcessUntil([&] { return field->hasFocus(); }));
    host->setFocus();
    ASSERT_TRUE(ProcessUntil([&] { return host->hasFocus(); }));
    host->EndLoad();
    EXPECT_TRUE(heard.empty());

    host->BeginLoad();
    field->setFocus();
    ASSERT_TRUE(ProcessUntil([&] { return field->hasFocus(); }));
    EXPECT_TRUE(heard.empty());
    host->EndLoad();
    EXPECT_EQ(heard, (std::vector<std::string>{"exit"}));
    EXPECT_FALSE(host->GetCaret().Exists());
    EXPECT_TRUE(memo.ThreadState().FHaltBkThread);

    // Outside a load the control hears every change at once.
    host->setFocus();
    ASSERT_TRUE(ProcessUntil([&] { return host->hasFocus(); }));
    EXPECT_EQ(heard, (std::vector<std::string>{"exit", "enter"}));
}

TEST(QtMemoHostLoading, TheInputMethodIsGivenNoCaretRowDuringALoad)
{
    QtMemoHost host(u"");
    host.resize(300, 200);
    host.show();
    QCoreApplication::processEvents();
    host.BeginLoad();
    // A default QRect is null, with zero width and height; the check after the load asks only that
    // the rectangle is no longer null, not where the caret stands.
    EXPECT_EQ(host.inputMethodQuery(Qt::ImCursorRectangle).toRect(), QRect());
    host.EndLoad();
    EXPECT_FALSE(host.inputMethodQuery(Qt::ImCursorRectangle).toRect().isNull());
}

} // namespace
