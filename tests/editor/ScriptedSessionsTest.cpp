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
    };
    for (const Case& c : cases) {
        zelvo::fuzz::MessageDriver d;
        TQXMemo& memo = d.Memo();
        memo.Options().FProcessShortcuts = true;
        memo.Options().FAllowNodes = true;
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
