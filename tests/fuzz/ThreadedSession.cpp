#include "ThreadedSession.h"

#include "DrainUntil.h"
#include "EditingSession.h"
#include "MessageDriver.h"

#include "editor/BackgroundThread.h"
#include "editor/QXMemo.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace zelvo::fuzz {

namespace {

constexpr std::u16string_view kPage = u"<html>\n"
                                      u"<body class=\"m\">\n"
                                      u"  <div id=\"a\"><p>one <b>two</b></p><br>\n"
                                      u"    <!-- <div --> <p title=\"a<b\">x</p>\n"
                                      u"  <?php echo \"?>\"; ?></div>\n"
                                      u"  <ul\n"
                                      u"    class=\"n\"><li>(a [b] {c})</li></ul>\n"
                                      u"</body>\n"
                                      u"</html>";

} // namespace

namespace {

// What the window does for the document, then the thread let loose on it; failure names what
// could not be set up.
SessionSettings ThreadedSettings(ThreadedDefinition definition,
                                 const std::shared_ptr<zelvo::ThreadWaits>& waits, std::string& failure)
{
    SessionSettings session;
    session.setUp = [definition, waits, &failure](MessageDriver& d) {
        TQXMemo& memo = d.Memo();
        TQXSyntax loader;
        if (definition == ThreadedDefinition::Page) {
            loader.LoadStyleFromFile(&memo, u"" ZELVO_PROGRAM_DATA "/Syntax/HTML.syx", u"HTML", 1, u"");
            memo.Options().FHighlightHTMLTags = true;
            d.Load(kPage);
        } else {
            loader.LoadStyleFromFile(&memo, u"" ZELVO_PROGRAM_DATA "/Syntax/Cpp.syx", u"C++", 1, u"");
        }
        if (!memo.SyntaxStyles()) {
            failure = "the shipped definition did not load";
            return;
        }
        memo.SetIsActiveTab(true);
        memo.ClearLineStylesFrom(0);
        memo.SuspendThread(false);
        if (!memo.BkThread()) {
            failure = "the background thread did not start";
            return;
        }
        memo.BkThread()->SetWaits(waits);
    };
    // The calls the thread handed over run, and the thread gets a moment at the rows.
    session.afterStep = [](MessageDriver& d) { d.Host().ManualQueue().DrainWaiting(0); };
    return session;
}

} // namespace

std::string RunThreadedEditingSession(const std::uint8_t* data, std::size_t size,
                                      ThreadedDefinition definition)
{
    auto waits = std::make_shared<zelvo::test::NoSleep>();
    std::string failure;
    const std::string broken = RunEditingSession(data, size, ThreadedSettings(definition, waits, failure));
    return failure.empty() ? broken : failure;
}

namespace {

// Waits that do not sleep, with a gate at the wait before every job pass: while it is shut the
// thread runs no pass, so that the editor's steps and the thread's passes never overlap and the
// runner chooses the moments at which the thread meets the rows.
struct GatedPasses : zelvo::test::NoSleep {
    void Wait(std::unique_lock<std::mutex>& Lock, std::condition_variable& Changed, int Ms,
              const std::function<bool()>& Woken) override
    {
        // Opening the gate needs no notice: the thread looks again every millisecond.
        if (Ms == TBackgroundThread::TickMs)
            while (!open.load() && !stopping())
                Changed.wait_for(Lock, std::chrono::milliseconds(1));
        NoSleep::Wait(Lock, Changed, Ms, Woken);
    }
    std::atomic<bool> open{false};
    // The editor stops its thread only when it closes or turns binary: then it is not held.
    std::function<bool()> stopping;
};

// The thread let through its gate until every job due has had its pass and it waits for work,
// and what it handed over has run (which may give it work again); then the gate is shut.
// While a key is held (a char typed without a key of its own leaves it so) the thread idles
// and there is nothing to wait for.
void Settle(MessageDriver& d, GatedPasses& gate)
{
    TQXMemo& memo = d.Memo();
    ManualUiQueue& queue = d.Host().ManualQueue();
    if (!memo.BkThread() || memo.InputState().FKeyIsDown) {
        queue.Drain();
        return;
    }
    const auto parked = [&memo] { return !memo.BkThread() || memo.BkThread()->Parked(); };
    gate.open = true;
    // A thread that never comes to wait leaves the next step to meet it as it is.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) {
        zelvo::test::DrainUntil(queue, parked);
        if (queue.Drain() > 0)
            continue;
        // Parked a moment ago may have been the moment before it found work come: still
        // parked a little later, it waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (parked() && queue.Drain() == 0)
            break;
    }
    gate.open = false;
}

} // namespace

std::string RunSettledThreadedScript(ThreadedDefinition definition, std::u16string_view document,
                                     std::uint8_t modes, const std::vector<std::u16string>& steps)
{
    return RunScheduledThreadedScript(definition, document, modes, steps, {});
}

namespace {

// The gated thread's settings: it runs no pass while a step runs, and after each step either
// every due job runs and hands over (Settle) or, where held says so, nothing.
SessionSettings HeldBackSettings(ThreadedDefinition definition, const std::shared_ptr<GatedPasses>& gate,
                                 std::string& failure, std::function<bool(std::size_t step)> held)
{
    SessionSettings session = ThreadedSettings(definition, gate, failure);
    // The steps begin on the document's folds.
    session.setUp = [gate, setUp = session.setUp](MessageDriver& d) {
        const TQXMemo& memo = d.Memo();
        gate->stopping = [&memo] {
            return memo.DocumentState().FClosing.load() || memo.DocumentState().FBinaryMode.load();
        };
        setUp(d);
        Settle(d, *gate);
    };
    session.afterStep = [gate, held = std::move(held), step = std::size_t{0}](MessageDriver& d) mutable {
        // A thread started afresh during the step (a halt ended the last one) waits at the
        // gate too.
        if (TBackgroundThread* thread = d.Memo().BkThread())
            thread->SetWaits(gate);
        const bool settled = !held(step);
        if (settled)
            Settle(d, *gate);
        else
            d.Host().ManualQueue().Drain(); // the editor's own calls only: the thread ran no pass
        // Settled: the thread waits for work with none due, not halted nor idling under a held key.
        const TQXMemo& memo = d.Memo();
        d.SetThreadSettled(settled && memo.BkThread() && memo.BkThread()->Parked() &&
                           !memo.InputState().FKeyIsDown && !memo.ThreadState().FHaltBkThread &&
                           !memo.ThreadState().FUpdateFolding && !memo.ThreadState().FUpdateSyntax);
        ++step;
    };
    return session;
}

} // namespace

std::string RunScheduledThreadedScript(ThreadedDefinition definition, std::u16string_view document,
                                       std::uint8_t modes, const std::vector<std::u16string>& steps,
                                       const std::vector<bool>& heldAfter)
{
    auto gate = std::make_shared<GatedPasses>();
    std::string failure;
    const SessionSettings session =
        HeldBackSettings(definition, gate, failure, [&heldAfter](std::size_t step) {
            return step < heldAfter.size() && heldAfter[step];
        });
    const std::string broken = RunEditingScript(document, modes, steps, session);
    return failure.empty() ? broken : failure;
}

std::string RunHeldBackThreadedEditingSession(const std::uint8_t* data, std::size_t size,
                                              ThreadedDefinition definition, std::uint32_t holdSeed)
{
    auto gate = std::make_shared<GatedPasses>();
    std::string failure;
    std::mt19937 rng(holdSeed);
    std::vector<std::size_t> held;
    const SessionSettings session = HeldBackSettings(definition, gate, failure, [&](std::size_t step) {
        if (rng() % 3 != 0)
            return false;
        held.push_back(step);
        return true;
    });
    std::string broken = RunEditingSession(data, size, session);
    if (!failure.empty())
        return failure;
    if (!broken.empty()) {
        broken += "\n  the thread held back after steps";
        for (const std::size_t step : held)
            broken += " " + std::to_string(step);
    }
    return broken;
}

} // namespace zelvo::fuzz
