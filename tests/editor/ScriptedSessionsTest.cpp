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
        // The caret leaves a row it changed inside an open sync-edit block: the row's trailing
        // blanks stay until the block is left, so that its record puts back the text it was
        // entered with.
        {u"trailing   \n  \nend  ", false, {u"Ctrl+A", u"SyncEdit", u"Click:3,0", uR"("x")", u"Down", u"SyncEdit"}},
        // Commands that move, realign or pad lines under an open sync-edit block: each leaves
        // the block's lines alone or closes the block first.
        {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again",
         true,
         {u"HtmlLinks", u"Ctrl+A", u"SyncEdit", u"Shift+Up", uR"("x")", u"UniqueSort", u"SyncEdit"}},
        {u"b a\na b\nb b", true, {u"Ctrl+A", u"SyncEdit", u"Click:0,0", uR"("x")", u"AdvancedSort", u"SyncEdit"}},
        {u"b a\na b\nb b", false, {u"Ctrl+A", u"SyncEdit", u"Click:0,0", uR"("x")", u"AlignColumns", u"SyncEdit"}},
        {u"b a\na b\nb b", false,
         {u"Ctrl+A", u"SyncEdit", u"Click:0,0", uR"("x")", u"Compare", u"CompareCopyFromOther", u"EndCompare"}},
        // Compared with a closed fold: every row is shown for the comparison, and its session
        // is undone onto rows that are all shown.
        {u"alpha beta\n    gamma\n\ndelta", false,
         {u"Ctrl+A", u"AddSelectionFold", u"Compare", uR"("\u200D")", u"EndCompare"}},
        {u"alpha beta\n    gamma\n\ndelta", true,
         {u"Ctrl+A", u"AddSelectionFold", u"Compare", u"NextDiff", u"CompareCopyToOther", u"EndCompare"}},
        {u"Hello", true,
         {u"Compare", uR"(" ")", u"Ctrl+Drag:10,0-18,6", u"Shift+Ctrl+Alt+Right", u"AddSelectionFold", u"EndCompare"}},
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
        while (memo.GetInternalUndoList()->Pos() < memo.GetInternalUndoList()->Count()) {
            d.Run(u"Undo");
            ASSERT_EQ(d.Check(), "") << "undoing";
        }
        EXPECT_EQ(zelvo::fuzz::Narrow(d.Text()), zelvo::fuzz::Narrow(start));
    }
}

} // namespace
