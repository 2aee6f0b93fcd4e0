// The editor against its background thread: acknowledged halts, stops that join, binary
// mode, synchronized and queued calls, and destroying an editor in the middle of a job.
// Run under ThreadSanitizer by scripts/test.sh (the EditorThreads cases).
#include "editor/BackgroundJobs.h"
#include "editor/EditorMessages.h"
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"

#include "CSyntax.h"
#include "DrainUntil.h"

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
        return zelvo::test::DrainUntil(host.ManualQueue(), pred);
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
        EXPECT_EQ(list, nullptr); // the pass asks for no suggestions
        checkedOnThread = std::this_thread::get_id() != ui;
        words.push_back(w);
        miss = w == u"wrold";
        ++results;
    };
    memo->SetUpdateSpelling(true);
    memo->SuspendThread(false);
    // The request is taken when the pass starts: wait for the pass's work, the row marked done.
    ASSERT_TRUE(WaitFor([&] { return results == 4 && !memo->Lines()->ReadLineAttribute(0).SpellCheck(); }));
    memo->SuspendThread(true);
    EXPECT_TRUE(askedOnThread);
    EXPECT_TRUE(checkedOnThread);
    EXPECT_EQ(words, (std::vector<std::u16string>{u"hello", u"wrold", u"it's", u"fine"}));
    TAttribute* a = memo->Lines()->GetLineAttribute(0);
    EXPECT_FALSE(a->SpellCheck());
    ASSERT_EQ(a->SpellList.size(), 1u);
    EXPECT_EQ(a->SpellList[0], (TSpellRec{5, 7, -1, -1}));
}

// Every switch of the style sets the thread scans with waits until no job runs (the old set
// may be freed right after it) and lets a working thread go on afterwards; a halted one stays
// halted. Each switch takes a set made here or the shipped C++ definition through the loader.
TEST_F(EditorThreads, EverySwitchOfTheStyleSetsHaltsTheThreadFirst)
{
    struct Case {
        const char* what;
        std::function<void(TQXMemo&, TQXCustomMemoStyles*)> change;
    };
    const Case cases[] = {
        {"main set", [](TQXMemo& m, TQXCustomMemoStyles* s) { m.SetSyntaxStyles(s); }},
        {"the thread's set", [](TQXMemo& m, TQXCustomMemoStyles* s) { m.SetSyntaxStylesThread(s); }},
        {"an embedded language's set", [](TQXMemo& m, TQXCustomMemoStyles* s) { m.SetHtmlStyle(scJS, s); }},
        {"a set freed", [](TQXMemo& m, TQXCustomMemoStyles* s) { m.FreeStyles(s); }},
        {"every set freed", [](TQXMemo& m, TQXCustomMemoStyles*) { m.FreeSyntaxStyles(); }},
        {"a definition loaded",
         [](TQXMemo& m, TQXCustomMemoStyles*) {
             TQXSyntax loader;
             loader.LoadStyleFromFile(&m, u"" ZELVO_PROGRAM_DATA "/Syntax/Cpp.syx", u"C++", 1, u"");
         }},
    };
    // The job runs until the thread is told to yield; `ran` counts the jobs that ended.
    memo->Events().BkThreadJob = [&](TBackgroundThread& thread) {
        inJob = true;
        while (!thread.ShouldYield())
            std::this_thread::yield();
        inJob = false;
        ++ran;
    };
    auto fresh = [&] {
        auto owned = std::make_unique<TQXCustomMemoStyles>();
        zelvo::test::SetCLexicalRules(*owned);
        return memo->AdoptStyles(std::move(owned));
    };
    for (const Case& c : cases) {
        memo->SuspendThread(false);
        ASSERT_TRUE(WaitFor([&] { return inJob.load(); })) << c.what;
        const int ended = ran;
        c.change(*memo, fresh());
        EXPECT_EQ(ran, ended + 1) << c.what << ": the job had ended before the switch returned";
        EXPECT_FALSE(memo->ThreadState().FHaltBkThread) << c.what;
        EXPECT_TRUE(WaitFor([&] { return inJob.load(); })) << c.what;

        memo->SuspendThread(true);
        c.change(*memo, fresh());
        EXPECT_TRUE(memo->ThreadState().FHaltBkThread) << c.what;
        memo->FreeSyntaxStyles();
    }
}

using zelvo::test::NoSleep;

// An editor that records on which pass the jobs under test ran.
class ScheduledMemo : public TQXMemo {
public:
    using TQXMemo::TQXMemo;
    ~ScheduledMemo() override { StopTimersAndThreads(true); }
    void ScanFolds(TBackgroundThread& Thread, bool) override { Record(foldPass, Thread); }
    void UpdateFoldHighlight(TBackgroundThread& Thread) override { Record(foldHighlightPass, Thread); }
    std::atomic<int> foldPass{0}, foldHighlightPass{0};

private:
    static void Record(std::atomic<int>& first, TBackgroundThread& thread)
    {
        int none = 0;
        first.compare_exchange_strong(none, thread.Passes());
    }
};

class ScheduleThreads : public EditorThreads {
protected:
    ScheduleThreads()
    {
        memo.reset();
        auto own = std::make_unique<ScheduledMemo>(host);
        scheduled = own.get();
        memo = std::move(own);
        memo->BkThread()->SetWaits(waits);
    }
    ScheduledMemo* scheduled = nullptr;
    std::shared_ptr<NoSleep> waits = std::make_shared<NoSleep>();
};

TEST(BackgroundJobChoice, TheFirstDueJobInTableOrderRuns)
{
    using zelvo::BkJob;
    auto with = [](auto change) {
        zelvo::BkJobInputs in;
        in.active = true;
        change(in);
        return zelvo::ChooseBkJob(in);
    };
    struct Case {
        const char* what;
        BkJob job;
    };
    const Case cases[] = {
        {"nothing due", with([](auto&) {})},
        {"both rescan requests", with([](auto& in) { in.updateSyntax = in.updateFolding = true; })},
        {"a fold request before its quiet ticks",
         with([](auto& in) { in.updateFolding = true, in.fold = 30; })},
        {"a fold request after them", with([](auto& in) { in.updateFolding = true, in.fold = 31; })},
        {"the code explorer before the spelling", with([](auto& in) { in.code = 61, in.spell = 51; })},
        {"an editor not shown runs no caret job",
         with([](auto& in) { in.active = false, in.foldHighlight = 21; })},
        {"the tag tree waits for its own threshold",
         with([](auto& in) { in.updateTags = true, in.tag = 11, in.tagMax = 80; })},
        {"the fold around the caret", with([](auto& in) { in.foldHighlight = 21; })},
        {"brackets only with both options",
         with([](auto& in) { in.highlightBraces = true, in.braceHighlight = 31; })},
        {"a repaint waits while keys scroll",
         with([](auto& in) { in.updateInvalidate = true, in.invalidate = 21, in.keyScroll = 2; })},
        {"a repaint", with([](auto& in) { in.updateInvalidate = true, in.invalidate = 21; })},
    };
    const BkJob expected[] = {BkJob::None,         BkJob::RescanAndFolds, BkJob::None,   BkJob::Folds,
                              BkJob::CodeExplorer, BkJob::None,           BkJob::None,   BkJob::FoldHighlight,
                              BkJob::None,         BkJob::None,           BkJob::Repaint};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].job, expected[i]) << cases[i].what;
}

TEST_F(ScheduleThreads, TheFoldJobComesDueAfter31QuietTicksAndTheCaretsFoldOnThe12thPass)
{
    memo->SetUpdateFolding(true);
    memo->SuspendThread(false);
    ASSERT_TRUE(WaitFor([&] { return scheduled->foldPass > 0; }));
    memo->SuspendThread(true);
    EXPECT_EQ(scheduled->foldHighlightPass, 12);
    EXPECT_EQ(scheduled->foldPass, 32);
    // The thread starts with the editor, before the fixture hands it this waiter: its first
    // look (half a second) may have been waited in real time, uncounted.
    EXPECT_GE(waits->waits, 31 * 20);
}

TEST_F(ScheduleThreads, AnEditorTheWindowDoesNotShowRunsNoCaretJob)
{
    memo->SetIsActiveTab(false);
    memo->SuspendThread(false);
    // Hidden long enough (half a second a tick) for every counter below to come due, whatever
    // the machine's load lets the thread do before the halt.
    ASSERT_TRUE(WaitFor([&] { return waits->waits > 70 * 500; }));
    memo->SuspendThread(true);
    EXPECT_EQ(scheduled->foldHighlightPass, 0);
    EXPECT_EQ(memo->BkThread()->Passes(), 0);
    // Shown again, the jobs that came due meanwhile run one a pass in their order: the code
    // explorer, the spelling and the TODO list before the fold around the caret.
    memo->SetIsActiveTab(true);
    memo->SuspendThread(false);
    ASSERT_TRUE(WaitFor([&] { return scheduled->foldHighlightPass > 0; }));
    memo->SuspendThread(true);
    EXPECT_EQ(scheduled->foldHighlightPass, 4);
}

// With nothing come that may give it work, the thread waits on its condition once every job
// due had its pass: no pass runs, however fast its waits end. Work wakes it, and the jobs
// then come due after their own quiet ticks as before.
TEST_F(ScheduleThreads, AThreadWithNothingToDoWaitsForWorkAndTakesUpItsTicksWhenItComes)
{
    memo->SuspendThread(false);
    ASSERT_TRUE(WaitFor([&] { return memo->BkThread()->Parked(); }));
    const int parkedAt = memo->BkThread()->Passes();
    EXPECT_GE(parkedAt, TBackgroundThread::QuietTicks);
    std::this_thread::sleep_for(50ms); // thousands of passes with these waits, were it awake
    EXPECT_EQ(memo->BkThread()->Passes(), parkedAt);
    EXPECT_EQ(scheduled->foldPass, 0);
    memo->SetUpdateFolding(true);
    ASSERT_TRUE(WaitFor([&] { return scheduled->foldPass > 0; }));
    EXPECT_EQ(scheduled->foldPass, parkedAt + 32);
}

// A document opened in a tab the window does not show keeps its rescan request until it is
// shown: its thread must still come to rest, or every such tab wakes twice a second for good.
TEST_F(ScheduleThreads, AnEditorTheWindowDoesNotShowWaitsForWorkWithItsRescanPending)
{
    memo->SetIsActiveTab(false);
    memo->SetUpdateFolding(true);
    memo->SuspendThread(false);
    ASSERT_TRUE(WaitFor([&] { return memo->BkThread()->Parked(); }));
    EXPECT_EQ(memo->BkThread()->Passes(), 0);
    memo->SetIsActiveTab(true);
    EXPECT_TRUE(WaitFor([&] { return scheduled->foldPass > 0; }));
}

// The editor's own jobs, which take their requests when they run.
TEST_F(EditorThreads, InputEditsCaretMovesAndResumesWakeAThreadWaitingForWork)
{
    AddRows(5);
    memo->BkThread()->SetWaits(std::make_shared<NoSleep>());
    struct Case {
        const char* what;
        std::function<void(TQXMemo&)> work;
    } cases[] = {
        {"a key pressed and let go",
         [](TQXMemo& m) {
             for (const std::uint32_t msg : {WM_KEYDOWN, WM_KEYUP}) {
                 TMessage key{msg, VK_RIGHT, 0, 0};
                 m.WndProc(key);
             }
         }},
        {"a caret move", [](TQXMemo& m) { m.SetTextCursor(2, 3, true); }},
        {"an edit", [](TQXMemo& m) { m.InsertSelection(u"typed"); }},
        {"a selection", [](TQXMemo& m) { m.SelectAll(false); }},
        {"the tab shown", [](TQXMemo& m) { m.SetIsActiveTab(true); }},
        {"a halt and a resume",
         [](TQXMemo& m) {
             m.SuspendThread(true);
             m.SuspendThread(false);
         }},
    };
    memo->SuspendThread(false);
    for (const Case& c : cases) {
        ASSERT_TRUE(WaitFor([&] { return memo->BkThread()->Parked(); })) << c.what;
        const int parkedAt = memo->BkThread()->Passes();
        c.work(*memo);
        EXPECT_TRUE(WaitFor([&] { return memo->BkThread()->Passes() > parkedAt; })) << c.what;
    }
}

TEST_F(ScheduleThreads, ABinaryEditorStaysIdle)
{
    memo->SetUpdateFolding(true);
    memo->SetBinaryMode(true); // its thread is told to end, and no resume starts another
    memo->SuspendThread(false);
    EXPECT_TRUE(memo->ThreadState().FHaltBkThread);
    ASSERT_TRUE(WaitFor([&] { return memo->BkThread() == nullptr; }));
    memo->SuspendThread(false);
    EXPECT_EQ(memo->BkThread(), nullptr);
    EXPECT_EQ(scheduled->foldPass, 0);
    EXPECT_EQ(scheduled->foldHighlightPass, 0);
}

class RescanThreads : public ScheduleThreads {
protected:
    RescanThreads()
    {
        zelvo::test::SetCLexicalRules(set);
        memo->Options().FStyles = &set;
        memo->Options().FStylesThread = &set;
        memo->FontChanged(); // rows are scanned only once the editor can paint them
    }
    // 10,000 rows: a block comment every hundred rows, strings and line comments between.
    void AddCode(int rows)
    {
        TQXMemoStrings& lines = *memo->Lines();
        for (int i = 0; i < rows; ++i)
            lines.DoAdd(i % 100 == 0   ? u"/* block"
                        : i % 100 == 3 ? u"   end */ x = \"s\";"
                                       : u"int v" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                                             u" = 1; // note");
    }
    // Every stored state is what the row scan leaves after its row.
    void ExpectTheRowScansStates()
    {
        TStyle s;
        TQXCustomMemo::ClearStyle(s, true);
        for (int r = 0; r < memo->Lines()->Count(); ++r) {
            memo->GetUpLineStyle(r, 0, -1, s, false);
            const TStyle& stored = memo->Lines()->GetLineStyle(r);
            ASSERT_EQ(stored.Properties.GetValue(TStyleProperties::InComment),
                      s.Properties.GetValue(TStyleProperties::InComment))
                << r;
            ASSERT_EQ(stored.Properties.BracketId, s.Properties.BracketId) << r;
        }
    }
    bool AllCached()
    {
        const auto guard = memo->Lines()->Guard();
        for (int r = 0; r < memo->Lines()->Count(); ++r)
            if (!memo->Lines()->LineStyleCached(r))
                return false;
        return true;
    }
    TQXCustomMemoStyles set;
};

TEST_F(RescanThreads, AfterAnEditInTheFirstRowEveryRowIsCachedAgainWithTheRowScansState)
{
    AddCode(10000);
    memo->ClearLineStylesFrom(0); // as an edit in row 0 does
    memo->SuspendThread(false);
    ASSERT_TRUE(WaitFor([&] { return AllCached(); }));
    memo->SuspendThread(true);
    EXPECT_FALSE(memo->ThreadState().FUpdateSyntax);
    ExpectTheRowScansStates();

    // An edit further down: the rows above keep their states, the rest are computed again.
    memo->Lines()->Put(5000, u"/* opened here");
    memo->ClearLineStylesFrom(5000);
    EXPECT_FALSE(memo->Lines()->LineStyleCached(5000));
    memo->SuspendThread(false);
    ASSERT_TRUE(WaitFor([&] { return AllCached(); }));
    memo->SuspendThread(true);
    EXPECT_TRUE(memo->Lines()->GetLineStyle(5001).Properties.GetValue(TStyleProperties::InComment));
}

TEST_F(RescanThreads, WrappingTheWholeDocumentWhileTheThreadRescansLeavesNoStaleState)
{
    host.SetBoundsRect({0, 0, 400, 300});
    AddCode(10000);
    TQXMemoStrings& lines = *memo->Lines();
    for (int r = 50; r < lines.Count(); r += 100)
        lines.Put(r,
                  u"int long_line = call(argument_one, argument_two, argument_three, argument_four); // end");
    memo->ClearLineStylesFrom(0);
    memo->SuspendThread(false);
    // The thread is in the middle of its rescan: the wrap halts it (acknowledged) before it
    // rebuilds the rows, and lets it go on afterwards.
    memo->SetWordWrap(true);
    EXPECT_FALSE(memo->ThreadState().FHaltBkThread);
    EXPECT_GT(lines.Count(), 10000);
    ASSERT_TRUE(WaitFor([&] { return AllCached(); }));
    memo->SuspendThread(true);
    ExpectTheRowScansStates();
}

TEST_F(RescanThreads, StatesComputedBeforeAnInvalidationAreNotStoredAfterIt)
{
    AddCode(100);
    TQXMemoStrings& lines = *memo->Lines();
    const std::uint64_t before = lines.LineStylesGeneration();
    TStyle s;
    TQXCustomMemo::ClearStyle(s, true);
    EXPECT_TRUE(lines.SetLineStyleFromThread(0, s, before));
    memo->ClearLineStylesFrom(0);
    EXPECT_FALSE(lines.SetLineStyleFromThread(1, s, before));
    EXPECT_FALSE(lines.LineStyleCached(1));
    EXPECT_TRUE(lines.SetLineStyleFromThread(1, s, lines.LineStylesGeneration()));
}

TEST_F(RescanThreads, EditsDuringTheRescanLeaveNoStaleStateMarkedValid)
{
    AddCode(20000);
    memo->ClearLineStylesFrom(0);
    memo->SuspendThread(false);
    // The UI keeps changing the top rows while the thread scans, as typing does.
    for (int round = 0; round < 50; ++round) {
        memo->Lines()->Put(1, round % 2 ? u"/* open" : u"closed */");
        memo->ClearLineStylesFrom(1);
        host.ManualQueue().DrainWaiting(1);
    }
    ASSERT_TRUE(WaitFor([&] { return AllCached(); }));
    memo->SuspendThread(true);
    ExpectTheRowScansStates();
}

TEST_F(RescanThreads, DestroyingTheEditorInTheMiddleOfARescan)
{
    AddCode(50000);
    memo->ClearLineStylesFrom(0);
    memo->SuspendThread(false);
    ASSERT_TRUE(WaitFor([&] { return memo->Lines()->LineStyleCached(100); }));
    memo.reset(); // the thread is told to stop and joined; nothing it queued runs later
    host.ManualQueue().Drain();
}

TEST_F(RescanThreads, RowsAddedWhileTheThreadScansDoNotWaitForItUnderTheBuffersLock)
{
    AddCode(5000);
    memo->ClearLineStylesFrom(0);
    memo->SuspendThread(false);
    ASSERT_TRUE(WaitFor([&] { return memo->Lines()->LineStyleCached(10); }));
    const int before = memo->Lines()->Count();
    // Each Add reports the change from inside the buffer's lock, and the report halts the
    // thread: it must not wait for a thread that is waiting for that lock.
    for (int i = 0; i < 300; ++i) {
        memo->Lines()->Add(u"/* added */ int x;");
        memo->ClearLineStylesFrom(0);
        host.ManualQueue().DrainWaiting(0);
    }
    memo->SuspendThread(true);
    EXPECT_EQ(memo->Lines()->Count(), before + 300);
}

} // namespace
