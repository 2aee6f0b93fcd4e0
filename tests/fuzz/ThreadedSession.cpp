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

std::string RunThreadedEditingSession(const std::uint8_t* data, std::size_t size)
{
    auto waits = std::make_shared<zelvo::test::NoSleep>();
    std::string failure;
    SessionSettings session;
    // What the window does for a C++ document, then the thread let loose on it.
    session.setUp = [&](MessageDriver& d) {
        TQXMemo& memo = d.Memo();
        TQXSyntax loader;
        loader.LoadStyleFromFile(&memo, u"" ZELVO_PROGRAM_DATA "/Syntax/Cpp.syx", u"C++", 1, u"");
        if (!memo.SyntaxStyles()) {
            failure = "the shipped C++ definition did not load";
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
    const std::string broken = RunEditingSession(data, size, session);
    return failure.empty() ? broken : failure;
}

} // namespace zelvo::fuzz
