// Short scripted sessions that once broke the control: after every step its invariants hold,
// and undoing everything gives the start back.
#include "MessageDriver.h"

#include "editor/QXMemo.h"
#include "textbuf/QXMemoUndo.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptedSessions, InvariantsHoldAfterEveryStepAndUndoGivesTheStart)
{
    struct Case {
        const char16_t* document;
        bool wrap;
        std::vector<const char16_t*> steps;
    } cases[] = {
        // Enter before a closed selection fold moves the fold down; cutting its head line then
        // shows the rows it folded instead of leaving them hidden.
        {u"\tone\n\t\ttwo\nthree\t", true, {u"Ctrl+A", u"AddSelectionFold", uR"("\u000D")", u"Cut"}},
        // Typing in a sync-edit block makes a row longer than the wrap; laid out anew later,
        // the rows move: the block's record still covers exactly the edited text.
        {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again",
         true,
         {u"SelectSentenceEnd", u"SyncEdit", u"Shift+Ctrl+PageUp", uR"("Y")", u"Ctrl+Drag:16,3-6,7",
          u"Ctrl+Alt+PageUp", u"SyncEdit"}},
    };
    for (const Case& c : cases) {
        zelvo::fuzz::MessageDriver d;
        TQXMemo& memo = d.Memo();
        memo.Options().FProcessShortcuts = true;
        memo.Options().FAllowNodes = true;
        memo.Options().FAllowMultiEditMode = true;
        d.Load(c.document);
        memo.SetWordWrap(c.wrap);
        const std::u16string start = d.Text();
        for (const char16_t* step : c.steps) {
            d.Run(step);
            ASSERT_EQ(d.Check(), "") << zelvo::fuzz::Narrow(step);
        }
        while (memo.GetInternalUndoList()->Pos() < memo.GetInternalUndoList()->Count())
            d.Run(u"Undo");
        EXPECT_EQ(zelvo::fuzz::Narrow(d.Text()), zelvo::fuzz::Narrow(start));
    }
}

} // namespace
