// Short scripted sessions that once broke the control: after every step its invariants hold,
// undoing everything gives the start back and redoing everything the end.
#include "MessageDriver.h"

#include "editor/QXMemo.h"
#include "textbuf/QXMemoUndo.h"

#include <gtest/gtest.h>

namespace {

// Markup with tags nested and across rows, a comment and a server section.
constexpr const char16_t* kPage =
    u"<html>\n<body class=\"m\">\n  <div id=\"a\"><p>one <b>two</b></p><br>\n"
    u"    <!-- <div --> <p title=\"a<b\">x</p>\n  <?php echo \"?>\"; ?></div>\n  <ul\n"
    u"    class=\"n\"><li>(a [b] {c})</li></ul>\n</body>\n</html>";

TEST(ScriptedSessions, InvariantsHoldAfterEveryStepUndoGivesTheStartAndRedoTheEnd)
{
    struct Case {
        const char16_t* document;
        bool wrap;
        std::vector<const char16_t*> steps;
    } cases[] = {
        // Expanded abbreviations: Tab through the stops, typing into them, Escape, and undo
        // in the middle of clip mode, which takes the whole clip back as one step.
        {u"ab\ncd", false, {u"Clip(0,0)", uR"("x")", u"Tab", uR"("y")", u"Tab", u"Tab", u"Undo", u"Redo"}},
        {u"ab\ncd", true, {u"End", u"Clip(1,0)", uR"("li")", u"Tab", u"Escape", u"Undo", u"Undo", u"Redo"}},
        {u"ab\ncd", false, {u"Ctrl+A", u"Clip(2,1)", uR"("q")", u"Tab", uR"("r")", u"Undo", u"Undo"}},
        {u"ab\ncd", false, {u"Clip(5,0)", uR"("p")", u"Ctrl+Click:1,1", uR"("z")", u"Tab", u"Escape"}},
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
        {u"trailing   \n  \nend  ",
         false,
         {u"Ctrl+A", u"SyncEdit", u"Click:3,0", uR"("x")", u"Down", u"SyncEdit"}},
        // Commands that move, realign or pad lines under an open sync-edit block: each leaves
        // the block's lines alone or closes the block first.
        {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again",
         true,
         {u"HtmlLinks", u"Ctrl+A", u"SyncEdit", u"Shift+Up", uR"("x")", u"UniqueSort", u"SyncEdit"}},
        {u"b a\na b\nb b",
         true,
         {u"Ctrl+A", u"SyncEdit", u"Click:0,0", uR"("x")", u"AdvancedSort", u"SyncEdit"}},
        {u"b a\na b\nb b",
         false,
         {u"Ctrl+A", u"SyncEdit", u"Click:0,0", uR"("x")", u"AlignColumns", u"SyncEdit"}},
        {u"b a\na b\nb b",
         false,
         {u"Ctrl+A", u"SyncEdit", u"Click:0,0", uR"("x")", u"Compare", u"CompareCopyFromOther",
          u"EndCompare"}},
        // Compared with a closed fold: every row is shown for the comparison, and its session
        // is undone onto rows that are all shown.
        {u"alpha beta\n    gamma\n\ndelta",
         false,
         {u"Ctrl+A", u"AddSelectionFold", u"Compare", uR"("\u200D")", u"EndCompare"}},
        {u"alpha beta\n    gamma\n\ndelta",
         true,
         {u"Ctrl+A", u"AddSelectionFold", u"Compare", u"NextDiff", u"CompareCopyToOther", u"EndCompare"}},
        {u"Hello",
         true,
         {u"Compare", uR"(" ")", u"Ctrl+Drag:10,0-18,6", u"Shift+Ctrl+Alt+Right", u"AddSelectionFold",
          u"EndCompare"}},
        // Whole lines pasted above a long wrapped line, then all of them unwrapped into one:
        // the top row's line was still counted as the second, so the second unwrap took an
        // empty line past the end into its record, and undo brought it in.
        {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again",
         true,
         {u"Left", u"Left", u"Left", u"Left", u"Ctrl+Insert", u"Shift+Insert", u"Shift+Insert",
          u"Shift+Insert", u"Shift+Insert", u"Shift+Insert", u"Shift+Insert", u"Shift+Insert",
          u"Shift+Insert", u"Shift+Insert", u"UnwrapLines", u"UnwrapLines"}},
        // A left margin above the right one, then the lines broken at the editor's margin.
        {u"alpha beta\n    gamma\n\ndelta", false, {u"ReformatParagraph(1000,0,0,0)", u"SplitLines"}},
        {u"alpha beta\n    gamma\n\ndelta", true, {u"ReformatParagraph(0,12,0,0)", u"UnwrapLines"}},
        // Line breaks in the text put on lines stay out of the rows.
        {u"a\nb",
         false,
         {u"Ctrl+A", uR"(InsertText("x\u000D\u000Ay","",0,0,0,0,0))", u"ReformatParagraph(0,80,0,0)",
          u"UnwrapLines", u"Delete"}},
        // An indented line with TABs and runs of spaces wrapped at a small width, aligned and
        // reformatted to margins past the window's, edited in the hex view and sorted.
        {u"\t  indented text, with\ttabs\tand   spaces   ",
         true,
         {u"WrapAtColumn(12)", u"Shift+Down", u"BlockAlignCenter(0,1000)", u"Click:2,1", uR"(HexView("4a"))",
          u"Shift+Ctrl+Left", u"ReformatParagraph(0,1000,0,0)", uR"(HexView("xxv7"))", u"SortAscending"}},
        // Word wrap switched on with the caret past its line's end (an extra caret's click):
        // the caret comes back into its row.
        {u"", false, {u"Ctrl+Click:23,5", u"WordWrap(1)"}},
        // Enter in binary mode types CR and LF into the row; redo types them again as they
        // were, also in front of a combining mark.
        {u"", false, {u"BinaryMode()", uR"("x")", u"Enter"}},
        {u"", false, {u"BinaryMode()", uR"(" ")", u"Ctrl+A", uR"("\u0301")", u"Home", u"Enter"}},
        // Backspace joins a line onto one it makes too long for a hard wrap: the wrap puts the
        // caret's char at the start of the next row, and the caret stays on it.
        {u"alpha beta gamma\nzz", false, {u"HardWrap(16,0)", u"Ctrl+End", u"Home", u"Backspace"}},
        // Sync edit in a binary document: its rows are laid out anew as the edits change them,
        // and the block's record still replaces exactly the block it was entered with.
        {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again",
         false,
         {u"BinaryMode()", u"Ctrl+Click:7,4", u"Shift+Ctrl+Alt+Delete", u"PasteLine", u"Ctrl+A", u"SyncEdit",
          u"Backspace", u"SyncEdit"}},
        {u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again",
         false,
         {u"BinaryMode()", u"MiddleClick:5,6", u"Ctrl+A", u"SyncEdit", u"Shift+Ctrl+PageUp", uR"("\u200D")",
          u"Ctrl+Click:2,5", u"Alt+Click:16,7", u"SyncEdit"}},
        // A fold closed over a scrolled view leaves every row room and the view goes back to the
        // first row: the line counted for the top row goes with it, so that a char typed then is
        // recorded on its own line and undone there after the view scrolls.
        {kPage,
         true,
         {u"WrapAtColumn(4)", u"Click:0,1", u"Shift+Click:0,20", u"AddSelectionFold", uR"("x")",
          u"OpenAllFolds", u"Ctrl+End", u"Ctrl+Home"}},
        // Lines reformatted to many rows, then all but the first folded: the rows left fit the
        // window, the vertical bar goes and the wrap takes its columns. Undo opens the fold
        // first, the bar comes back and the lines are laid out narrower again: the record's
        // lines name other rows then than before the fold opened.
        {kPage,
         true,
         {u"ReformatParagraph(40,10,0,1)", u"Ctrl+Home", u"Down", u"Shift+Ctrl+End", u"AddSelectionFold"}},
        // Lines moved up under a view scrolled into a long wrapped line: the rows that traded
        // places put the top row in another line, the line counted for it stayed, and the
        // move's record named line -1, so that its undo took the wrong lines back.
        {kPage,
         true,
         {u"Ctrl+A", uR"(HexView("NV"))", u"MiddleClick:17,7", u"BlockAlignCenter(35,39)",
          u"MiddleClick:14,5", u"JoinLines(1,0,0,0,0)", u"PageDown", u"MoveLinesUp"}},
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
        const std::u16string end = d.Text();
        TQXUndoList& list = *memo.GetInternalUndoList();
        const int endPos = list.Pos();
        while (list.Pos() < list.Count()) {
            d.Run(u"Undo");
            ASSERT_EQ(d.Check(), "") << "undoing";
        }
        EXPECT_EQ(zelvo::fuzz::Narrow(d.Text()), zelvo::fuzz::Narrow(start));
        for (int guard = 0; list.Pos() > endPos && guard <= list.Count(); ++guard) {
            d.Run(u"Redo");
            ASSERT_EQ(d.Check(), "") << "redoing";
        }
        EXPECT_EQ(zelvo::fuzz::Narrow(d.Text()), zelvo::fuzz::Narrow(end));
    }
}

} // namespace
