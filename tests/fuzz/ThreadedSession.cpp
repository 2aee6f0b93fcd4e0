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

std::string RunThreadedEditingSession(const std::uint8_t* data, std::size_t size,
                                      ThreadedDefinition definition)
{
    auto waits = std::make_shared<zelvo::test::NoSleep>();
    std::string failure;
    SessionSettings session;
    // What the window does for the document, then the thread let loose on it.
    session.setUp = [&](MessageDriver& d) {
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
    const std::string broken = RunEditingSession(data, size, session);
    return failure.empty() ? broken : failure;
}

} // namespace zelvo::fuzz
