// The clipboard commands beyond copy, cut and paste (append, cut and append, the exchange,
// paste and select), clipboard capture, and what each leaves on a clipboard that another
// program keeps locked; their macro items and replay.
#include "MarkedLineFixture.h"
#include "MessageDriver.h"

#include "editor/EditorClipboard.h"
#include "editor/Macro.h"
#include "editor/QXMemo.h"

#include "RefusingClipboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using zelvo::fuzz::Narrow;

// Expected texts below are built as plain text followed by this marker, which sits at the very end
// and tells a paste that the text is a whole line. It begins at a NUL, so a comparison that wants
// the text alone can cut there.
const std::u16string kMarker(zelvo::kLineCopyMarker);

// A clipboard that keeps its text, tells when it changes as the system's does, and refuses
// its first `refusals` opens as while another program holds it.
class FakeClipboard : public zelvo::test::RefusingClipboard {
public:
    // Exactly one open is demanded, so a write before opening fails the test at once. Storing here
    // does not call onChange: only Put does, which keeps the editor's own copies from looking like
    // another program's change.
    void SetText(const std::u16string& Text) override
    {
        EXPECT_EQ(openNow, 1) << "written while not open";
        text = Text;
    }
    // Counted, not stored, so a test can demand that the count stays at zero.
    void SetCodePageText(const std::string&, int) override { ++eightBitCopies; }
    std::u16string GetText() override
    {
        EXPECT_EQ(openNow, 1) << "read while not open";
        return text;
    }
    bool HasText() override { return !text.empty(); }
    // An empty function takes the listener away again, which the capture tests check by testing
    // onChange as a bool.
    void SetOnChange(std::function<void()> OnChange) override { onChange = std::move(OnChange); }

    // Another program puts Text on the clipboard.
    void Put(const std::u16string& Text)
    {
        // The text is in place before the listener runs, so a handler that asks HasText at once
        // gets the answer for the new content.
        text = Text;
        // With no listener the call has to be skipped: calling an empty std::function throws
        // std::bad_function_call. The last test puts text in exactly that state.
        if (onChange)
            onChange();
    }

    // Public, so tests set and inspect the content directly without an Open, which would disturb
    // the count of opens.
    std::u16string text;
    int eightBitCopies = 0;
    std::function<void()> onChange;
};

// Documents are given as pictures: brackets enclose the selection and the bar is the caret. Show
// takes the bar after the closing bracket, while Picture returns it inside, so "a[bc]|d" comes
// back as "a[bc|]d".
class ClipboardCommands : public zelvo::test::MarkedLineFixture {
public:
    ClipboardCommands()
    {
        // The editor is given a plain pointer to a member of this fixture, so the fixture has to
        // take it back before the member dies.
        memo.SetClipboard(&board);
        memo.Options().FAllowMultiEditMode = true;
    }
    // Members of this class are destroyed before the base fixture that holds the editor. Without
    // the detach, the editor would for a while point to a board that no longer exists.
    ~ClipboardCommands() override { memo.SetClipboard(nullptr); }

    // Call it after Show and just before the command under test. Clearing drops the items of an
    // earlier case, so Recorded returns only what the command added.
    void Record()
    {
        memo.SetRecordMacro(true);
        memo.MacroHolder()->Clear();
    }
    // Ends the recording before reading, so a further check needs a new Record. Only the command
    // codes are returned; the number and text of an item are read because ReadItem demands them,
    // then dropped.
    std::vector<TMacroCmd> Recorded()
    {
        memo.SetRecordMacro(false);
        std::vector<TMacroCmd> items;
        for (int i = 0; i < memo.MacroHolder()->ItemCount(); ++i) {
            // A starting value only: it reaches the result solely if ReadItem succeeds and has
            // filled it.
            TMacroCmd cmd = cmdInsertChar;
            int32_t nr = 0;
            std::u16string value;
            if (memo.MacroHolder()->ReadItem(i, cmd, nr, value))
                items.push_back(cmd);
        }
        return items;
    }

    // Tests fire the timer by hand instead of waiting for it. The pointer is dereferenced
    // unchecked, and each test that uses it has started capture first.
    zelvo::Timer& CaptureTimer() { return *memo.CommandState().FClipboardCaptureTimer; }

    FakeClipboard board;
};

// --- appending -----------------------------------------------------------------------------------

TEST_F(ClipboardCommands, AppendingTwiceGivesBothTextsInOrder)
{
    // Show replaces the document but not the clipboard, so "A" is still there when the second
    // append adds "B". Nothing is put between the two parts.
    Show(u"[A]|\nB");
    EXPECT_EQ(Narrow(memo.acnCopyAndAppend()), "A");
    Show(u"A\n[B]|");
    EXPECT_EQ(Narrow(memo.acnCopyAndAppend()), "AB");
    EXPECT_EQ(Narrow(board.text), "AB");
    // A copy changes nothing in the document.
    EXPECT_EQ(Text(), "A\nB");
    EXPECT_EQ(Records(), 0);
    // No 8-bit copy: the system derives it from the text.
    EXPECT_EQ(board.eightBitCopies, 0);
}

TEST_F(ClipboardCommands, AppendingMarksTheResultAsAWholeLineWhenEitherPartIsOne)
{
    // When the old content ends in the marker, the marker is taken off, the new text joined on and
    // one marker put back: "l\r\n" plus marker, then "B", gives "l\r\nB" plus marker. A NUL ends
    // the old text even where no marker follows, so "x\0y" counts as "x".
    const struct {
        const char* name;
        std::u16string before;
        const char16_t* picture;
        bool copyLine;
        std::u16string after;
    } cases[] = {
        {"the caret's line with the option", u"", u"ab|c\nxyz", true, u"abc\r\n" + kMarker},
        {"after plain text", u"x", u"ab|c", true, u"xabc\r\n" + kMarker},
        {"a selection after a whole line", u"l\r\n" + kMarker, u"[B]|", false, u"l\r\nB" + kMarker},
        {"two whole lines, one marker", u"l\r\n" + kMarker, u"ab|c", true, u"l\r\nabc\r\n" + kMarker},
        {"a selection needs no option", u"x", u"a[bc]|", false, u"xbc"},
        {"what follows a NUL is no text", u"x\0y"s, u"[z]|", false, u"xz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        board.text = c.before;
        memo.Options().FCopyLineToClipboard = c.copyLine;
        Show(c.picture);
        // The command returns the whole new clipboard content, marker included, not just the part
        // it added.
        EXPECT_EQ(Narrow(memo.acnCopyAndAppend()), Narrow(c.after));
        EXPECT_EQ(Narrow(board.text), Narrow(c.after));
    }
}

TEST_F(ClipboardCommands, AnAppendedWholeLineIsPastedAtTheStartOfALine)
{
    memo.Options().FCopyLineToClipboard = true;
    Show(u"one\ntw|o\nthree");
    memo.acnCopyAndAppend();
    // The caret goes to column 3 of the third line, inside "three". An ordinary paste would split
    // the word there; the marker makes "two" land above it as a line of its own.
    memo.PlaceCaretAndSelection(3, 2, 3, 2, 3, 2);
    memo.PasteFromClipboard(false);
    EXPECT_EQ(Text(), "one\ntwo\ntwo\nthree");
}

TEST_F(ClipboardCommands, NothingToAppendLeavesTheClipboardAlone)
{
    memo.Options().FCopyLineToClipboard = false;
    board.text = u"kept";
    Show(u"ab|c");
    Record();
    EXPECT_EQ(Narrow(memo.acnCopyAndAppend()), "");
    // Whether there is anything to append is settled before the clipboard is opened, so an idle
    // command neither waits for another program nor reports an error.
    EXPECT_EQ(board.opens, 0);
    EXPECT_EQ(Narrow(board.text), "kept");
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(ClipboardCommands, TheCaretsSelectionsAreAppendedTogether)
{
    Show(u"[ab]|\ncd\n[ef]|");
    memo.AddSelectionAsMultiSelection(false);
    // Selects "ef": caret at column 2 of the third line, selection from column 0 to column 2, all
    // counted from zero. The selection must be current before the next call can add it to the set.
    memo.PlaceCaretAndSelection(2, 2, 0, 2, 2, 2);
    memo.AddSelectionAsMultiSelection(false);
    ASSERT_TRUE(memo.MultiCaretsActive());
    board.text = u">";
    // The expected text is taken from the editor's own joined selection, so this checks that
    // append uses the same joining without fixing here what stands between the parts.
    EXPECT_EQ(Narrow(memo.acnCopyAndAppend()), Narrow(u">" + memo.GetMultiCursorSelText()));
    EXPECT_EQ(Text(), "ab\ncd\nef");
}

// --- cut and append ----------------------------------------------------------------------------------

TEST_F(ClipboardCommands, CutAndAppendTakesOutWhatWasAppended)
{
    // With the option on and no selection, the line goes together with its line break: "abcd\nxy"
    // becomes "xy", with no empty line left in front.
    const struct {
        const char* name;
        const char16_t* picture;
        bool copyLine;
        const char16_t* clipboard;
        const char* after;
    } cases[] = {
        {"a selection", u"a[bc]|d\nxy", false, u">bc", "ad\nxy"},
        {"the caret's line with the option", u"ab|cd\nxy", true, u">abcd\r\n", "xy"},
        {"no selection, no option: nothing", u"ab|cd\nxy", false, u">", "abcd\nxy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, since the command adds to whatever the case before left.
        board.text = u">";
        memo.Options().FCopyLineToClipboard = c.copyLine;
        Show(c.picture);
        const std::string before = Text();
        memo.acnCutAndAppend();
        // Compares the text without the marker. Where there is no NUL, find gives npos and substr
        // returns the whole string, so the cases without a marker need no branch.
        EXPECT_EQ(Narrow(board.text.substr(0, board.text.find(u'\0'))), Narrow(c.clipboard));
        EXPECT_EQ(Text(), c.after);
        EXPECT_EQ(d.Check(), "");
        // Only a case that changed the document has something to take through the round trip; the
        // idle one must leave no record at all.
        if (before != c.after)
            RoundTrip(before, c.after);
        else
            EXPECT_EQ(Records(), 0);
    }
}

TEST_F(ClipboardCommands, CutAndAppendChangesNoReadOnlyDocument)
{
    board.text = u">";
    Show(u"a[bc]|d");
    memo.SetReadOnly(true);
    // The refusal covers both halves: were only the deletion refused, the clipboard would still
    // have grown to ">bc".
    EXPECT_EQ(Narrow(memo.acnCutAndAppend()), "");
    EXPECT_EQ(Narrow(board.text), ">");
    EXPECT_EQ(Text(), "abcd");
    // Copying is reading: that may still be done.
    EXPECT_EQ(Narrow(memo.acnCopyAndAppend()), ">bc");
}

// --- a clipboard another program keeps --------------------------------------------------------------

TEST_F(ClipboardCommands, ALockedClipboardIsReportedOnceAndNothingChanges)
{
    const struct {
        const char* name;
        std::function<void(TQXMemo&)> command;
    } cases[] = {
        {"append", [](TQXMemo& m) { m.acnCopyAndAppend(); }},
        {"cut and append", [](TQXMemo& m) { m.acnCutAndAppend(); }},
        {"exchange", [](TQXMemo& m) { m.acnCopyAndPaste(); }},
        {"paste and select", [](TQXMemo& m) { m.acnPasteAndSelect(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning in place clears the counts, waits and errors of the previous case, while the
        // editor's pointer to the board stays good.
        board = FakeClipboard{};
        board.text = u"held";
        // Four refusals use up all the tries a command makes: open, wait 100, open, wait 200,
        // open, wait 300, open, give up. Hence four opens but three waits.
        board.refusals = 4;
        Show(u"a[bc]|d");
        Record();
        c.command(memo);
        EXPECT_EQ(board.opens, 4);
        EXPECT_EQ(board.waits, (std::vector<int>{100, 200, 300}));
        // An assertion, because the next line indexes the list and must not run on an empty one.
        ASSERT_EQ(board.errors.size(), 1u);
        EXPECT_EQ(Narrow(board.errors[0]), "Cannot access the clipboard!");
        EXPECT_EQ(Narrow(board.text), "held");
        EXPECT_EQ(Picture(), "a[bc|]d");
        EXPECT_EQ(Records(), 0);
        EXPECT_TRUE(Recorded().empty());
    }
}

TEST_F(ClipboardCommands, AClipboardFreedOnTheLastTryIsUsed)
{
    board.text = u">";
    // One refusal fewer than in the test above, so the fourth and last open succeeds. The earlier
    // failures must neither be reported nor cost the command its deletion.
    board.refusals = 3;
    Show(u"a[bc]|d");
    memo.acnCutAndAppend();
    EXPECT_TRUE(board.errors.empty());
    EXPECT_EQ(Narrow(board.text), ">bc");
    EXPECT_EQ(Text(), "ad");
}

// --- the exchange and paste-and-select ---------------------------------------------------------------

TEST_F(ClipboardCommands, TheExchangeSwapsTheSelectionAndTheClipboard)
{
    board.text = u"y";
    Show(u"a[x]|b");
    Record();
    // The return value is the text that went out to the clipboard, not the text pasted. The
    // selection has to be saved before the paste, since the paste overwrites it.
    EXPECT_EQ(Narrow(memo.acnCopyAndPaste()), "x");
    EXPECT_EQ(Text(), "ayb");
    EXPECT_EQ(Narrow(board.text), "x");
    // The paste is recorded first (the selection it replaces going before it), then the copy.
    EXPECT_EQ(Recorded(),
              (std::vector<TMacroCmd>{cmdDeleteSelection, cmdPasteFromClipboard, cmdCopyToClipboard}));
    RoundTrip("axb", "ayb");
}

TEST_F(ClipboardCommands, TheExchangeInAReadOnlyDocumentKeepsTheClipboard)
{
    board.text = u"y";
    Show(u"a[x]|b");
    memo.SetReadOnly(true);
    // Refused as a whole: carrying out only the copy would replace "y" on the clipboard although
    // it was never pasted.
    EXPECT_EQ(Narrow(memo.acnCopyAndPaste()), "");
    EXPECT_EQ(Text(), "axb");
    EXPECT_EQ(Narrow(board.text), "y");
    memo.SetReadOnly(false);
}

TEST_F(ClipboardCommands, TheExchangeWithoutASelectionTakesTheLineAsItReadsAfterThePaste)
{
    memo.Options().FCopyLineToClipboard = true;
    board.text = u"y";
    Show(u"a|b\nc");
    // The paste comes first and the line is read afterwards, so "ab" has already become "ayb" when
    // it is copied, and the clipboard does not get the old line.
    memo.acnCopyAndPaste();
    EXPECT_EQ(Text(), "ayb\nc");
    EXPECT_EQ(Narrow(board.text), Narrow(u"ayb\r\n" + kMarker));
    // Without the option there is nothing to put back: the clipboard keeps its text.
    memo.Options().FCopyLineToClipboard = false;
    board.text = u"z";
    Show(u"a|b");
    EXPECT_EQ(Narrow(memo.acnCopyAndPaste()), "");
    EXPECT_EQ(Text(), "azb");
    EXPECT_EQ(Narrow(board.text), "z");
}

TEST_F(ClipboardCommands, PasteAndSelectLeavesThePastedTextSelected)
{
    // The last case differs from an ordinary paste: the marker does not move the text to the start
    // of the line, so "X" and its line break split "abc" at the caret.
    const struct {
        const char* name;
        std::u16string clipboard;
        const char16_t* picture;
        const char* after;
    } cases[] = {
        {"at the caret", u"XY", u"ab|c", "ab[XY|]c"},
        {"over the selection", u"XY", u"a[bc]|", "a[XY|]"},
        {"lines", u"X\r\nY", u"ab|c", "ab[X\nY|]c"},
        {"a whole line goes in at the caret", u"X\r\n" + kMarker, u"ab|c", "ab[X\n|]c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        board.text = c.clipboard;
        Show(c.picture);
        const std::string before = Text();
        Record();
        memo.acnPasteAndSelect();
        EXPECT_EQ(Picture(), c.after);
        const std::vector<TMacroCmd> items = Recorded();
        // Calling back() on an empty vector is undefined, so the test stops here if nothing was
        // recorded. Only the last item is compared, as a replaced selection may put its deletion
        // in front.
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.back(), cmdPasteFromClipboard);
        EXPECT_EQ(d.Check(), "");
        // Read from the document, because the expected value of the case is a picture with
        // brackets and caret in it.
        const std::string after = Text();
        RoundTrip(before, after);
    }
}

TEST_F(ClipboardCommands, PasteAndSelectChangesNoReadOnlyDocument)
{
    board.text = u"XY";
    Show(u"ab|c");
    memo.SetReadOnly(true);
    memo.acnPasteAndSelect();
    EXPECT_EQ(Picture(), "ab|c");
    // The read-only check comes before the clipboard is touched, so not even an open takes place.
    EXPECT_EQ(board.opens, 0);
}

// --- a host that keeps the clipboard itself ------------------------------------------------------------

TEST_F(ClipboardCommands, AHostThatKeepsTheClipboardTakesOverCompletely)
{
    std::u16string hostText = u"H";
    std::vector<std::u16string> calls;
    // One event serves both directions. An empty ws asks the host for its text, a filled one hands
    // text over, and setting bUserClipboard keeps the editor from the system clipboard.
    memo.Events().OnClipboard = [&](TObject*, std::u16string& ws, bool& bUserClipboard) {
        // Noted before ws is overwritten, so the list shows what the editor passed in: first the
        // empty request, then "HA", made from the host's "H" and the selected "A".
        calls.push_back(ws);
        bUserClipboard = true;
        if (ws.empty())
            ws = hostText;
        else
            hostText = ws;
    };
    board.text = u"system";
    Show(u"[A]|b");
    EXPECT_EQ(Narrow(memo.acnCopyAndAppend()), "HA");
    EXPECT_EQ(calls, (std::vector<std::u16string>{u"", u"HA"}));
    EXPECT_EQ(Narrow(hostText), "HA");
    EXPECT_EQ(board.opens, 0);
    EXPECT_EQ(Narrow(board.text), "system");

    // The exchange gets the host's text to paste and hands it the selection.
    hostText = u"Q";
    Show(u"[A]|b");
    memo.acnCopyAndPaste();
    EXPECT_EQ(Text(), "Qb");
    EXPECT_EQ(Narrow(hostText), "A");
    EXPECT_EQ(board.opens, 0);
    // The handler refers to local variables of this test, while the editor lives on until the
    // fixture is torn down, so it must be removed here.
    memo.Events().OnClipboard = nullptr;
}

// --- macro items and their replay ------------------------------------------------------------------------

TEST_F(ClipboardCommands, AppendItemsReplayTheirCommands)
{
    const struct {
        const char* name;
        std::function<void(TQXMemo&)> command;
        std::vector<TMacroCmd> items;
        const char* text;
    } cases[] = {
        {"copy and append", [](TQXMemo& m) { m.acnCopyAndAppend(); }, {cmdCopyAndAppendToClipboard}, "abcd"},
        // A cut is recorded as its copy followed by its deletion.
        {"cut and append",
         [](TQXMemo& m) { m.acnCutAndAppend(); },
         {cmdCopyAndAppendToClipboard, cmdDeleteSelection},
         "ad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        board.text = u">";
        Show(u"a[bc]|d");
        Record();
        c.command(memo);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(Recorded(), c.items);
    }
    // Recording a cut and append yields two items and not cmdCutAndAppendToClipboard, so that code
    // is replayed directly here; a macro that contains it must still work.
    const struct {
        TMacroCmd code;
        const char* text;
    } replays[] = {{cmdCopyAndAppendToClipboard, "abcd"}, {cmdCutAndAppendToClipboard, "ad"}};
    for (const auto& r : replays) {
        SCOPED_TRACE(static_cast<int>(r.code));
        board.text = u">";
        Show(u"a[bc]|d");
        EXPECT_TRUE(memo.PlayMacroCommand(r.code, 0, u""));
        EXPECT_EQ(Narrow(board.text), ">bc");
        EXPECT_EQ(Text(), r.text);
    }
}

// --- capture ---------------------------------------------------------------------------------------------

TEST_F(ClipboardCommands, StartingCapturePastesNothingThatWasThere)
{
    board.text = u"before";
    Show(u"x|");
    memo.acnSetClipboardCapture();
    EXPECT_TRUE(memo.CaptureClipboard());
    ASSERT_TRUE(board.onChange);
    EXPECT_FALSE(CaptureTimer().Enabled());
    // A tick with no change waiting must do nothing; otherwise the text from before the start
    // would get into the document.
    CaptureTimer().Fire();
    EXPECT_EQ(Text(), "x");
    EXPECT_EQ(d.Host().Beeps(), 0);
}

TEST_F(ClipboardCommands, ABurstOfChangesPastesItsLastTextOnceWithALineBreak)
{
    Show(u"x|");
    memo.acnSetClipboardCapture();
    // Taken as a base, so the later check counts only the beeps of the two changes.
    const int beeps = d.Host().Beeps();
    board.Put(u"first");
    EXPECT_TRUE(CaptureTimer().Enabled());
    EXPECT_EQ(CaptureTimer().Interval(), 100);
    // Arrives before the tick. Each change beeps, but the text is fetched only when the timer
    // fires, so "first" is never pasted.
    board.Put(u"second");
    EXPECT_EQ(d.Host().Beeps(), beeps + 2);
    EXPECT_EQ(Text(), "x");
    CaptureTimer().Fire();
    EXPECT_EQ(Text(), "xsecond\n");
    // The timer is a single shot: a late tick pastes nothing more.
    EXPECT_FALSE(CaptureTimer().Enabled());
    CaptureTimer().Fire();
    EXPECT_EQ(Text(), "xsecond\n");
    // The single shot ends one paste, not the capture: the next change starts the timer again.
    board.Put(u"third");
    CaptureTimer().Fire();
    EXPECT_EQ(Text(), "xsecond\nthird\n");
    EXPECT_EQ(d.Check(), "");
}

TEST_F(ClipboardCommands, AChangeWithoutTextBeepsAndPastesNothing)
{
    Show(u"x|");
    memo.acnSetClipboardCapture();
    // With an empty text HasText answers false, so the change is signalled by the beep alone and
    // no timer is started.
    board.Put(u"");
    EXPECT_EQ(d.Host().Beeps(), 1);
    EXPECT_FALSE(CaptureTimer().Enabled());
}

TEST_F(ClipboardCommands, EndingCaptureStopsListeningAndDropsAPendingPaste)
{
    Show(u"x|");
    memo.acnSetClipboardCapture();
    board.Put(u"late");
    memo.acnRemoveClipboardCapture();
    EXPECT_FALSE(memo.CaptureClipboard());
    EXPECT_FALSE(board.onChange);
    EXPECT_FALSE(CaptureTimer().Enabled());
    // Even a tick that still comes through after the end must not paste "late".
    CaptureTimer().Fire();
    EXPECT_EQ(Text(), "x");
}

TEST_F(ClipboardCommands, AnEditorThatGoesStopsCapturing)
{
    // Declared outside the block so that it outlives the editor and can show what the editor left
    // behind.
    FakeClipboard shared;
    {
        zelvo::fuzz::MessageDriver other;
        other.Memo().SetClipboard(&shared);
        other.Memo().acnSetClipboardCapture();
        ASSERT_TRUE(shared.onChange);
    }
    EXPECT_FALSE(shared.onChange);
    // Would call into a destroyed editor if its listener were still registered.
    shared.Put(u"after");
}

} // namespace
