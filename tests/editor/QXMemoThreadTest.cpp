// The editor against its background thread: acknowledged halts, stops that join, binary
// mode, synchronized and queued calls, and destroying an editor in the middle of a job.
// Run under ThreadSanitizer by scripts/test.sh (the EditorThreads cases).
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using zelvo::HeadlessControlHost;

class EditorThreads : public ::testing::Test {
protected:
    EditorThreads()
    {
        TQXCustomMemo::SetDataFolder(u"");
        memo = std::make_unique<TQXMemo>(host);
    }

    // Drains the UI queue until pred holds; false after about five seconds.
    bool WaitFor(const std::function<bool()>& pred)
    {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            host.ManualQueue().DrainWaiting(2);
        }
        return true;
    }

    void AddRows(int n)
    {
        for (int i = 0; i < n; ++i)
            memo->Lines()->DoAdd(u"row " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
    }

    // What the jobs and handlers write. Members declared before the editor, so they
    // outlive its thread, which runs until the fixture destroys the editor.
    std::atomic<int> passes{0}, queuedRan{0}, results{0}, result{0}, ran{0};
    std::atomic<bool> inJob{false}, started{false}, posted{false}, askedOnThread{false},
        checkedOnThread{false};
    std::thread::id ranOn; // written on the UI thread
    const std::thread::id ui = std::this_thread::get_id();
    std::vector<std::u16string> words; // written by the thread, read after a halt

    HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;
};

TEST_F(EditorThreads, HaltedFreshThreadWorksOnceResumedWithoutASecondThread)
{
    memo->Events().BkThreadJob = [&](TBackgroundThread&) { ++passes; };
    TBackgroundThread* first = memo->BkThread();
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(passes, 0);
    memo->SuspendThread(false);
    EXPECT_TRUE(WaitFor([&] { return passes >= 3; }));
    EXPECT_EQ(memo->BkThread(), first);
}

TEST_F(EditorThreads, HaltReturnsOnlyOnceNoJobRuns)
{
    AddRows(200);
    memo->Events().BkThreadJob = [&](TBackgroundThread& thread) {
        inJob = true;
        ++passes;
        for (int i = 0; !thread.ShouldYield(); i = (i + 1) % 200) {
            const std::u16string row = memo->Lines()->GetLineStringFromThread(i);
            EXPECT_TRUE(row.empty() || row.rfind(u"row ", 0) == 0);
        }
        inJob = false;
    };
    for (int round = 0; round < 20; ++round) {
        memo->SuspendThread(false);
        ASSERT_TRUE(WaitFor([&] { return inJob.load(); }));
        memo->SuspendThread(true);
        EXPECT_FALSE(inJob);
        EXPECT_FALSE(memo->BkThread()->Running());
        // A bulk rewrite with the thread parked.
        memo->Lines()->DeleteLinesSilent(0, 199, false);
        AddRows(200);
    }
    EXPECT_GE(passes, 20);
}

TEST_F(EditorThreads, BinaryModeNeverRecreatesTheThread)
{
    memo->StopBackgroundThread(true);
    EXPECT_EQ(memo->BkThread(), nullptr);
    memo->SetBinaryMode(true);
    memo->SuspendThread(false);
    EXPECT_TRUE(memo->ThreadState().FHaltBkThread);
    EXPECT_EQ(memo->BkThread(), nullptr);

    memo->SetBinaryMode(false);
    memo->Events().BkThreadJob = [&](TBackgroundThread&) { ++passes; };
    memo->SuspendThread(false);
    ASSERT_NE(memo->BkThread(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return passes > 0; }));
}

TEST_F(EditorThreads, ResumingAfterTheThreadEndedStartsANewOne)
{
    memo->SetBinaryMode(true);
    memo->SuspendThread(false);
    EXPECT_TRUE(memo->ThreadState().FHaltBkThread);
    memo->StopBackgroundThread(false); // told to end; the editor keeps the object
    TBackgroundThread* old = memo->BkThread();
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(WaitFor([&] { return old->Finished(); }));
    memo->SetBinaryMode(false);
    memo->Events().BkThreadJob = [&](TBackgroundThread&) { ++passes; };
    memo->SuspendThread(false);
    ASSERT_NE(memo->BkThread(), nullptr);
    EXPECT_TRUE(memo->BkThread()->Started());
    EXPECT_FALSE(memo->BkThread()->Finished());
    EXPECT_TRUE(WaitFor([&] { return passes > 0; }));
}

TEST_F(EditorThreads, ResumingRightAfterAStopStartsAFreshThread)
{
    memo->Events().BkThreadJob = [&](TBackgroundThread&) { ++passes; };
    memo->StopBackgroundThread(false); // told to end, maybe not ended yet
    memo->SuspendThread(false);
    ASSERT_NE(memo->BkThread(), nullptr);
    EXPECT_FALSE(memo->BkThread()->Terminated());
    EXPECT_TRUE(WaitFor([&] { return passes > 0; }));
}

TEST_F(EditorThreads, ClosingWithoutFreeingKeepsTheThreadUntilItEndsItself)
{
    memo->SuspendThread(false);
    memo->StopTimersAndThreads(false);
    EXPECT_TRUE(memo->ThreadState().FHaltBkThread);
    EXPECT_NE(memo->BkThread(), nullptr);
    // It sees the editor closing, ends, and its termination event forgets it.
    EXPECT_TRUE(WaitFor([&] { return memo->BkThread() == nullptr; }));
}

TEST_F(EditorThreads, DestroyingTheEditorInTheMiddleOfAJob)
{
    AddRows(500);
    TQXMemo* self = memo.get(); // the job must not read `memo` while the test resets it
    memo->Events().BkThreadJob = [&, self](TBackgroundThread& thread) {
        started = true;
        for (int i = 0; !thread.ShouldYield(); i = (i + 1) % 500) {
            self->Lines()->GetLineAttributeFromThread(i)->SetTodoItem(true);
            (void)self->Lines()->GetLineStringFromThread(i);
            thread.QueueMemo([self, count = &queuedRan] {
                ++*count;
                self->SetTextCursorValues(0, 0); // touches the editor: must never run once it is gone
            });
        }
    };
    memo->SuspendThread(false);
    ASSERT_TRUE(WaitFor([&] { return started.load(); }));
    memo.reset();
    const int before = queuedRan;
    host.ManualQueue().Drain();
    EXPECT_EQ(queuedRan, before);
}

TEST_F(EditorThreads, SynchronizedCallRunsOnTheUiThread)
{
    memo->Events().BkThreadJob = [&](TBackgroundThread&) {
        if (results > 0)
            return;
        const bool ok = memo->Synchronize([&] { ranOn = std::this_thread::get_id(); });
        results = ok ? 1 : 2;
    };
    memo->SuspendThread(false);
    ASSERT_TRUE(WaitFor([&] { return results > 0; }));
    EXPECT_EQ(results, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(EditorThreads, SynchronizeOnTheUiThreadRunsOnlyWhileTheThreadWorks)
{
    memo->Events().BkThreadJob = [&](TBackgroundThread& thread) {
        inJob = true;
        while (!thread.ShouldYield())
            std::this_thread::yield();
        inJob = false;
    };
    EXPECT_FALSE(memo->Synchronize([&] { ++ran; })); // halted
    memo->SuspendThread(false);
    ASSERT_TRUE(WaitFor([&] { return inJob.load(); }));
    EXPECT_TRUE(memo->Synchronize([&] { ++ran; })); // at once, no wait on itself
    EXPECT_EQ(ran, 1);
}

TEST_F(EditorThreads, HaltingWhileTheThreadWaitsForTheUiCancelsTheCall)
{
    memo->Events().BkThreadJob = [&](TBackgroundThread& thread) {
        if (result != 0)
            return;
        posted = true;
        result = thread.SynchronizeMemo([&] { ++ran; }) ? 1 : 2;
    };
    memo->SuspendThread(false);
    while (!posted)
        std::this_thread::sleep_for(1ms); // not draining: the call stays queued
    memo->SuspendThread(true);            // must not deadlock
    EXPECT_FALSE(memo->BkThread()->Running());
    EXPECT_EQ(result, 2);
    host.ManualQueue().Drain();
    EXPECT_EQ(ran, 0);
}

TEST_F(EditorThreads, DestroyingWhileTheThreadWaitsForTheUi)
{
    memo->Events().BkThreadJob = [&](TBackgroundThread& thread) {
        posted = true;
        thread.SynchronizeMemo([&] { ++ran; });
    };
    memo->SuspendThread(false);
    while (!posted)
        std::this_thread::sleep_for(1ms);
    memo.reset();
    host.ManualQueue().Drain();
    EXPECT_EQ(ran, 0);
}

TEST_F(EditorThreads, HaltingFromInsideASynchronizedCall)
{
    memo->Events().BkThreadJob = [&](TBackgroundThread& thread) {
        if (result != 0)
            return;
        result = thread.SynchronizeMemo([&] { memo->SuspendThread(true); }) ? 1 : 2;
    };
    memo->SuspendThread(false);
    ASSERT_TRUE(WaitFor([&] { return result != 0; }));
    EXPECT_EQ(result, 2); // the job is told to stop: the editor halted it meanwhile
    EXPECT_TRUE(memo->ThreadState().FHaltBkThread);
}

TEST_F(EditorThreads, DestroyingFromInsideASynchronizedCall)
{
    TQXMemo* raw = memo.get();
    raw->Events().BkThreadJob = [&, raw](TBackgroundThread& thread) {
        if (result != 0)
            return;
        result = thread.SynchronizeMemo([&] { memo.reset(); }) ? 1 : 2;
        (void)raw;
    };
    raw->SuspendThread(false);
    ASSERT_TRUE(WaitFor([&] { return memo == nullptr; }));
    EXPECT_EQ(result, 2);
}

TEST_F(EditorThreads, SpellCheckRunsOnTheThreadAndMarksTheRow)
{
    memo->Lines()->Put(0, u"hello wrold, it's fine");
    memo->Lines()->GetLineAttribute(0)->SetSpellCheck(true);
    memo->Events().OnAllowSpellCheck = [&](TObject* Sender, bool& bAllow) {
        EXPECT_EQ(Sender, memo.get());
        askedOnThread = std::this_thread::get_id() != ui;
        bAllow = true;
    };
    memo->Events().OnSpellCheck = [&](TObject* Sender, const std::u16string& w, TElWideStringList* list,
                                      bool& miss) {
        EXPECT_EQ(Sender, memo.get());
        EXPECT_NE(list, nullptr);
        checkedOnThread = std::this_thread::get_id() != ui;
        words.push_back(w);
        miss = w == u"wrold";
    };
    memo->SetUpdateSpelling(true);
    memo->SuspendThread(false);
    ASSERT_TRUE(WaitFor([&] { return !memo->ThreadState().FUpdateSpelling; }));
    memo->SuspendThread(true);
    EXPECT_TRUE(askedOnThread);
    EXPECT_TRUE(checkedOnThread);
    EXPECT_EQ(words, (std::vector<std::u16string>{u"hello", u"wrold", u"it's", u"fine"}));
    TAttribute* a = memo->Lines()->GetLineAttribute(0);
    EXPECT_FALSE(a->SpellCheck());
    ASSERT_EQ(a->SpellList.size(), 1u);
    EXPECT_EQ(a->SpellList[0], (TSpellRec{5, 7, -1, -1}));
}

} // namespace
