#include "ThreadedSession.h"

#include "DrainUntil.h"
#include "EditingSession.h"
#include "MessageDriver.h"

#include "editor/BackgroundThread.h"
#include "editor/QXMemo.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"

#include <memory>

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
                                 const std::shared_ptr<zelvo::test::NoSleep>& waits, std::string& failure)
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

std::string RunSettledThreadedScript(ThreadedDefinition definition, std::u16string_view document,
                                     std::uint8_t modes, const std::vector<std::u16string>& steps)
{
    auto waits = std::make_shared<zelvo::test::NoSleep>();
    std::string failure;
    SessionSettings session = ThreadedSettings(definition, waits, failure);
    // The rescan and fold scan the step asked for are taken, the pass that took them has ended
    // and a further one has begun, and their hand-overs have run. While a key is held (a char
    // typed without a key of its own leaves it so) the thread idles and there is nothing to wait
    // for.
    session.afterStep = [](MessageDriver& d) {
        const MemoThreadState& t = d.Memo().ThreadState();
        const TBackgroundThread* thread = d.Memo().BkThread();
        ManualUiQueue& queue = d.Host().ManualQueue();
        if (thread && !d.Memo().InputState().FKeyIsDown) {
            zelvo::test::DrainUntil(queue, [&t] { return !t.FUpdateSyntax && !t.FUpdateFolding; });
            const int passes = thread->Passes();
            zelvo::test::DrainUntil(queue, [thread, passes] { return thread->Passes() >= passes + 2; });
        }
        queue.Drain();
    };
    const std::string broken = RunEditingScript(document, modes, steps, session);
    return failure.empty() ? broken : failure;
}

} // namespace zelvo::fuzz
