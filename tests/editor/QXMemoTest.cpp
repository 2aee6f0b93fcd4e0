// The editor control's creation, defaults, events, messages and shared helpers, on a host
// without a window.
#include "editor/QXMemo.h"

#include "lsp/LSPHint.h"
#include "editor/Macro.h"
#include "platform/HeadlessControlHost.h"
#include "platform/RecordingSurface.h"
#include "textbuf/CharsetMap.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include "TempDir.h"
#include "AsciiText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zelvo::HeadlessControlHost;
using zelvo::test::TempDir;

using zelvo::test::Wide;

// Drives an editor through setters, WndProc messages, fired timers and direct calls of its event
// handlers, and reads the outcome back from the editor's state accessors or from what the headless
// host and a recording surface noted. The fixture builds the editor in its constructor body, after
// the folder and the host it is created with, and destroys it before them. Many tests install
// handlers that append to a local vector, act, and compare the vector at the end, so the order of
// the notifications is checked along with their content. The tests outside the fixture build what
// they need themselves or call free functions.
class MemoTest : public ::testing::Test {
protected:
    MemoTest() { memo = TQXMemo::CreateAndSetDataFolder(host, Wide(dir.Path().string())); }
    // Handlers installed by a test capture that test's locals by reference, and those locals are
    // gone once the body has returned. A teardown that called such a handler would reach dead
    // objects.
    ~MemoTest() override { memo.reset(); }

    TempDir dir;
    HeadlessControlHost host;
    // Declared after the host and the folder, so that member order alone would also destroy the
    // editor first.
    std::unique_ptr<TQXMemo> memo;
};

TEST_F(MemoTest, FreshEditorHasOneEmptyLineIsUnmodifiedAndItsThreadHalted)
{
    ASSERT_EQ(memo->Lines()->Count(), 1);
    EXPECT_EQ(memo->Lines()->Get(0), u"");
    EXPECT_FALSE(memo->Modified());
    EXPECT_FALSE(memo->ReadOnly());
    // Three separate things: the thread object exists and has been started, the halt flag is set,
    // and no job pass is under way. A later resume has to clear the flag, as the focus test shows.
    ASSERT_NE(memo->BkThread(), nullptr);
    EXPECT_TRUE(memo->BkThread()->Started());
    EXPECT_TRUE(memo->ThreadState().FHaltBkThread);
    EXPECT_FALSE(memo->BkThread()->Running());
    EXPECT_FALSE(memo->DocumentState().FClosing);
    EXPECT_EQ(memo->GetInternalUndoList()->Count(), 0);
    EXPECT_EQ(host.Cursor(), zelvo::CursorShape::IBeam);
    // Left, top, right, bottom: 250 wide and 350 high, the size the paint test gives its surface.
    EXPECT_EQ(host.BoundsRect(), (TRect{0, 0, 250, 350}));
}

// Pins the timers' intervals in milliseconds and that creation leaves them off; a timer that
// started enabled could fire into an editor nobody has used yet.
TEST_F(MemoTest, OwnedTimersAreCreatedDisabledWithTheirIntervals)
{
    struct Row {
        const char* name;
        zelvo::Timer* timer;
        int interval;
    };
    const std::vector<Row> rows = {
        {"FJSONTimer", memo->Timers().FJSONTimer.get(), 5000},
        {"FMultiCursorTimer", memo->Timers().FMultiCursorTimer.get(), 500},
        {"FScrollTimer", memo->InputState().FScrollTimer.get(), zelvo::Timer::DefaultInterval},
        {"FColorHintTimer", memo->Timers().FColorHintTimer.get(), 800},
        {"FScrollVTimerOff", memo->ScrollState().FScrollVTimerOff.get(), 3000},
        {"FScrollHTimerOff", memo->ScrollState().FScrollHTimerOff.get(), 3000},
        {"FAutoCompleteTimer", memo->Timers().FAutoCompleteTimer.get(), 1000},
        {"FAbbreviationHintTimer", memo->Timers().FAbbreviationHintTimer.get(), 300},
        {"FAutoCompletionHintTimer", memo->Timers().FAutoCompletionHintTimer.get(), 400},
    };
    for (const auto& row : rows) {
        // Names the timer in a failure message, since the expectations below are shared by the
        // rows of the table.
        SCOPED_TRACE(row.name);
        // Fatal on purpose: the next lines go through the pointer, so a timer that was not created
        // must end the test here.
        ASSERT_NE(row.timer, nullptr);
        EXPECT_EQ(row.timer->Interval(), row.interval);
        EXPECT_FALSE(row.timer->Enabled());
    }
}

// Both bars start hidden although FScrollBars defaults to ssBoth and FScrollMode to smAuto, so
// those settings do not by themselves mean that a bar is on screen.
TEST_F(MemoTest, ScrollBarsAreHiddenSeventeenPixelsThick)
{
    for (auto* bar : {memo->ScrollState().sbVert.get(), memo->ScrollState().sbHorz.get()}) {
        EXPECT_FALSE(bar->Visible());
        EXPECT_EQ(bar->Thickness(), 17);
        EXPECT_EQ(bar->SmallChange(), 1);
    }
    EXPECT_EQ(memo->ScrollState().sbVert->Kind(), zelvo::ScrollBarKind::Vertical);
    EXPECT_EQ(memo->ScrollState().sbHorz->Kind(), zelvo::ScrollBarKind::Horizontal);
}

// The numbers go through one table of long long, wide enough for the int, size and colour fields
// alike; a failing row reports its name. The two buffers are larger than the forced wrap length of
// 4096: FBuffer by 10, giving 4106, and FFindBuf by 100, giving 4196. A change to one of the three
// numbers should be weighed against the others.
TEST_F(MemoTest, CatalogueDefaults)
{
    struct Row {
        const char* name;
        long long actual;
        long long expected;
    };
    const std::vector<Row> rows = {
        {"FCodePageXML", memo->TextHostState().FCodePageXML, -1},
        {"FForcewrapLength", memo->TextHostState().FForcewrapLength, 4096},
        {"FBuffer length", static_cast<long long>(memo->ViewState().FBuffer.size()), 4106},
        {"FFindBuf length", static_cast<long long>(memo->ViewState().FFindBuf.size()), 4196},
        {"FCaretScrollDistance", memo->Options().FCaretScrollDistance, 10},
        {"BSelLine", memo->CaretState().BSelLine, -1},
        {"FTabSize", memo->TextHostState().FTabSize, 4},
        {"KeyboardCodePage", memo->InputState().KeyboardCodePage, -1},
        {"FWrapAtColumnValue", memo->TextHostState().FWrapAtColumnValue, 80},
        {"FRightMargin", memo->TextHostState().FRightMargin, 80},
        {"FRightMarginColor", memo->ViewState().FRightMarginColor, 0xE2E2E2},
        {"FGutterWidth", memo->ViewState().FGutterWidth, 32},
        {"FDocumentMapWidth", memo->ViewState().FDocumentMapWidth, 180},
        {"FBkColor", memo->ViewState().FBkColor, 0xFFFFFF},
        {"FSelBkColor", memo->ViewState().FSelBkColor, 0x800000},
        {"FLineHighlightColor", memo->ViewState().FLineHighlightColor, 0xF0FBFF},
        {"FLineHighlightBorderColor", memo->ViewState().FLineHighlightBorderColor, clNone},
        {"FClipTabIndex", memo->InputState().FClipTabIndex, -1},
        {"FUrlStyle.TextColor", memo->ViewState().FUrlStyle.TextColor, 0xFF0000},
        {"FFont.pixelHeight", memo->ViewState().FFont.pixelHeight, 13},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.name;

    EXPECT_EQ(memo->CaretState().FCachedDelimiters.size(), 31u);
    EXPECT_EQ(memo->CaretState().FCachedDelimiters, u"!\"#\u00A4%&/()=?@\u00A3${}[]*;:,.<>|\\-+~'");
    // The selection set is the cached set plus space and tab, 33 characters. The alternative set
    // below is shorter, with brackets, four punctuation marks, space and tab, so a hyphen or a
    // slash delimits under the first set but not under the second.
    EXPECT_EQ(memo->CaretState().FSelectDelimiters, memo->CaretState().FCachedDelimiters + u" \t");
    EXPECT_EQ(memo->CaretState().FSelectDelimitersAlt, u"{}[]<>.,;: \t");
    EXPECT_EQ(memo->ViewState().FFont.family, u"COURIER NEW");
    EXPECT_EQ(memo->ViewState().FPrintFont.pointSize, 0);
    EXPECT_TRUE(memo->ViewState().FUrlStyle.Style.Contains(fsUnderline));
    EXPECT_TRUE(memo->Options().FTripleClickToSelectLine);
    EXPECT_TRUE(memo->Options().FPreserveTab);
    EXPECT_TRUE(memo->ThreadState().FUpdateCodeExplorer);
    EXPECT_FALSE(memo->ThreadState().FUpdateSpelling);
    EXPECT_EQ(memo->Options().FScrollMode, smAuto);
    EXPECT_EQ(memo->ScrollState().FScrollBars, ssBoth);
    EXPECT_EQ(memo->ViewState().FDocMapDrawType, dmrForce);
    EXPECT_FALSE(memo->LSPHoverHint()->Visible());
}

// The data folder is given without a trailing slash, and the macro path supplies its own
// separators at both ends.
TEST_F(MemoTest, MacroFolderLiesUnderTheDataFolder)
{
    EXPECT_EQ(memo->MacroHolder()->SavePath(), Wide(dir.Path().string()) + u"/Data/Macros/");
    EXPECT_EQ(TQXCustomMemo::GetDataFolder(), Wide(dir.Path().string()));
}

TEST(MemoDataFolder, WithoutOneTheMacroFolderHangsOffTheRoot)
{
    // The data folder is held statically by TQXCustomMemo and outlives a single editor, so it must
    // be set before the editor is constructed. The fixture sets its own folder whenever it builds
    // an editor, so its tests do not depend on what this one leaves behind.
    TQXCustomMemo::SetDataFolder(u"");
    HeadlessControlHost host;
    TQXMemo memo(host);
    EXPECT_EQ(memo.MacroHolder()->SavePath(), u"/Data/Macros/");
}

TEST_F(MemoTest, LanguageTextsHaveTheirDefaultsWithoutAHandler)
{
    EXPECT_EQ(memo->CompletionHintExpandText(), u"Press Shift+Enter to expand");
    EXPECT_EQ(memo->CompletionHintFoundText(), u"Word found in document");
    EXPECT_EQ(memo->LinePanelPrefix(), u"");
    // With no handler the prefix is empty and the caption is the bare number, without a leading
    // space.
    EXPECT_EQ(memo->LinePanelCaption(12), u"12");
}

TEST_F(MemoTest, LanguageHandlerAnswersAndTheLinePanelPrefix)
{
    struct Case {
        std::u16string answer;
        std::u16string caption;
    };
    for (const Case& c : std::vector<Case>{{u"", u"Line: 7"}, {u"Zeile:", u"Zeile: 7"}}) {
        std::vector<std::u16string> asked;
        memo->Events().OnMemoReadLanguageValue = [&](TObject* Sender, const std::u16string& section,
                                                     const std::u16string& key, std::u16string& value) {
            EXPECT_EQ(Sender, memo.get());
            // Recorded before the value is overwritten, so the part after "=" is the default the
            // editor offered and not the handler's answer.
            asked.push_back(section + u"/" + key + u"=" + value);
            value = section == u"Macro" ? c.answer : u"[" + value + u"]";
        };
        EXPECT_EQ(memo->LinePanelCaption(7), c.caption);
        EXPECT_EQ(memo->CompletionHintExpandText(), u"[Press Shift+Enter to expand]");
        EXPECT_EQ(memo->CompletionHintFoundText(), u"[Word found in document]");
        // Three calls above, three requests here: a caption asks for its text once per call.
        EXPECT_EQ(asked, (std::vector<std::u16string>{u"Macro/018=", u"Misc/476=Press Shift+Enter to expand",
                                                      u"Misc/477=Word found in document"}));
    }
}

// Calls the notifying methods one after another and compares a single log, so a notification that
// is missing, doubled or out of order fails the test. "undo 00" is a fresh editor that can neither
// undo nor redo.
TEST_F(MemoTest, NotificationsCarryTheSenderAndTheirArguments)
{
    std::vector<std::string> seen;
    memo->Events().OnSelectionChange = [&](TObject* Sender, bool multi) {
        EXPECT_EQ(Sender, memo.get());
        seen.push_back(std::string("selection ") + (multi ? "multi" : "single"));
    };
    memo->Events().OnStatusChange = [&](TObject* Sender) {
        EXPECT_EQ(Sender, memo.get());
        seen.push_back("status");
    };
    memo->Events().OnUndoChange = [&](TObject* Sender, bool canUndo, bool canRedo) {
        EXPECT_EQ(Sender, memo.get());
        seen.push_back(std::string("undo ") + (canUndo ? "1" : "0") + (canRedo ? "1" : "0"));
    };
    memo->Events().OnDebugWrite = [&](TObject* Sender, const std::u16string& ws, bool heading) {
        EXPECT_EQ(Sender, memo.get());
        seen.push_back("debug " + std::string(ws.begin(), ws.end()) + (heading ? " heading" : ""));
    };
    memo->Events().OnCursorChange = [&](TObject*) { seen.push_back("cursor"); };
    memo->SelectionChanged();
    memo->StatusChanged();
    memo->UndoChange();
    memo->DebugWrite(u"step", true);
    // Row 5 does not exist in a one-line text. The caret ends on row 0, and the status and cursor
    // notifications still come.
    memo->SetCurY(5);
    // The caret setter reports the status before the cursor.
    EXPECT_EQ(seen, (std::vector<std::string>{"selection single", "status", "undo 00", "debug step heading",
                                              "status", "cursor"}));
    EXPECT_EQ(memo->CurY(), 0); // one line only
}

// The Forward methods pass their first argument on as the Sender, in place of the editor, so a
// handler can tell that the bar is asking.
TEST_F(MemoTest, QuickFindBarRequestsReachTheHostWithTheBarAsSender)
{
    TObject bar;
    bool value = true;
    memo->ForwardReadBooleanSetting(&bar, u"QuickFind", u"Case", value); // no handler: kept
    EXPECT_TRUE(value);

    std::vector<std::u16string> seen;
    memo->Events().OnMemoReadBooleanSetting = [&](TObject* Sender, const std::u16string& section,
                                                  const std::u16string& key, bool& v, bool bDefault) {
        EXPECT_EQ(Sender, &bar);
        seen.push_back(section + u"/" + key + (bDefault ? u" default on" : u" default off"));
        // Answers the opposite of the default. The value passed in was true and arrives as the
        // default, so false afterwards can only be the handler's answer.
        v = !bDefault;
    };
    memo->Events().OnMemoWriteBooleanSetting = [&](TObject* Sender, const std::u16string&,
                                                   const std::u16string& key, bool v) {
        EXPECT_EQ(Sender, &bar);
        seen.push_back(u"write " + key + (v ? u"=1" : u"=0"));
    };
    memo->Events().OnMemoReadLanguageValue = [&](TObject* Sender, const std::u16string&,
                                                 const std::u16string& key, std::u16string& v) {
        EXPECT_EQ(Sender, &bar);
        seen.push_back(u"language " + key + u" " + v);
        v = u"Suchen";
    };
    memo->ForwardReadBooleanSetting(&bar, u"QuickFind", u"Case", value);
    EXPECT_FALSE(value);
    memo->ForwardWriteBooleanSetting(&bar, u"QuickFind", u"Word", true);
    std::u16string caption = u"Find";
    memo->ForwardReadLanguageValue(&bar, u"QuickFind", u"001", caption);
    EXPECT_EQ(caption, u"Suchen");
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"QuickFind/Case default on", u"write Word=1",
                                                 u"language 001 Find"}));
}

// A true result of SpellCheckWord means that the word is misspelled: "wrold" gives true and
// "world" false. Without a handler the answer is false, so no word is reported as wrong.
TEST_F(MemoTest, SpellingServicesAnswerFalseWithoutAHandler)
{
    EXPECT_FALSE(memo->AllowSpellCheck());
    EXPECT_FALSE(memo->SpellCheckWord(u"wrold", nullptr));
    memo->Events().OnAllowSpellCheck = [](TObject*, bool& bAllow) { bAllow = true; };
    memo->Events().OnSpellCheck = [](TObject*, const std::u16string& w, TElWideStringList*, bool& miss) {
        miss = w == u"wrold";
    };
    EXPECT_TRUE(memo->AllowSpellCheck());
    EXPECT_TRUE(memo->SpellCheckWord(u"wrold", nullptr));
    EXPECT_FALSE(memo->SpellCheckWord(u"world", nullptr));
}

TEST_F(MemoTest, BufferChangesRepaintThroughTheReplaceableChangeHandler)
{
    // Building the editor may already have invalidated parts of the host; clearing that first
    // leaves only what the added line causes.
    host.ClearInvalidated();
    memo->Lines()->Add(u"two");
    EXPECT_FALSE(host.Invalidated().empty()); // TQXMemo's own handler repaints

    std::vector<TObject*> senders;
    // Assigning OnChange replaces the editor's own handler and does not chain to it, so a host
    // that sets it takes over the repainting that handler did.
    memo->Events().OnChange = [&](TObject* Sender) { senders.push_back(Sender); };
    memo->Lines()->Add(u"three");
    EXPECT_EQ(senders, std::vector<TObject*>{memo.get()});

    // Suspended painting holds back the whole change notification, not just the repaint: the line
    // is added, but the count of senders stays at one.
    memo->SetSuspendPainting(true);
    memo->Lines()->Add(u"four");
    EXPECT_EQ(senders.size(), 1u);
}

// The editor fills OnGutterClick itself, so the test can call it without a mouse message. Rows
// count from zero: the first empty row and the two added ones make 2 the last.
TEST_F(MemoTest, GutterClickMovesTheCaretToTheLine)
{
    memo->Lines()->Add(u"b");
    memo->Lines()->Add(u"c");
    memo->Events().OnGutterClick(memo.get(), 2);
    EXPECT_EQ(memo->CurY(), 2);
}

TEST_F(MemoTest, JobRequestsResetTheirCountersAndTheJsonTimerAsksForTags)
{
    // The counters start at a value other than zero so that a reset shows. Each request restarts
    // the counter of its own job, which makes the job wait its full count from the latest request.
    TBackgroundThread& thread = *memo->BkThread();
    thread.CodeCounter = thread.TodoCounter = thread.SpellCounter = thread.TagCounter = thread.FoldCounter =
        9;
    // Turning the code explorer request off resets its counters too. The flag is true by default,
    // so false is a real change.
    memo->SetUpdateCodeExplorer(false);
    EXPECT_EQ(thread.CodeCounter, 0);
    EXPECT_EQ(thread.TodoCounter, 0);
    EXPECT_FALSE(memo->ThreadState().FUpdateCodeExplorer);
    memo->SetUpdateSpelling(true);
    EXPECT_EQ(thread.SpellCounter, 0);
    memo->RefreshNodes();
    EXPECT_EQ(thread.FoldCounter, 0);
    EXPECT_TRUE(memo->ThreadState().FUpdateFolding);
    EXPECT_TRUE(memo->ThreadState().FDoThreadInvalidate);

    memo->Timers().FJSONTimer->SetEnabled(true);
    // Fires the timer by hand, without waiting for its 5000 ms interval. It works once per start:
    // it switches itself off and leaves a tag request behind, with the tag counter back at zero.
    memo->Timers().FJSONTimer->Fire();
    EXPECT_FALSE(memo->Timers().FJSONTimer->Enabled());
    EXPECT_TRUE(memo->ThreadState().FUpdateCodeExplorerTags);
    EXPECT_EQ(thread.TagCounter, 0);
}

TEST_F(MemoTest, ClosingStopsFourTimersAndIgnoresTagRequests)
{
    // These timers are created disabled, so they are switched on first; otherwise the checks after
    // closing would pass without anything having been stopped.
    for (auto* t : {memo->Timers().FJSONTimer.get(), memo->Timers().FMultiCursorTimer.get(),
                    memo->Timers().FColorHintTimer.get(), memo->Timers().FAutoCompleteTimer.get()})
        t->SetEnabled(true);
    memo->StopTimersAndThreads(false);
    EXPECT_TRUE(memo->DocumentState().FClosing);
    EXPECT_TRUE(memo->ThreadState().FHaltBkThread);
    // With false as the argument the thread object stays, halted, so code that still holds the
    // pointer finds it there.
    EXPECT_NE(memo->BkThread(), nullptr);
    EXPECT_FALSE(memo->Timers().FJSONTimer->Enabled());
    EXPECT_FALSE(memo->Timers().FMultiCursorTimer->Enabled());
    EXPECT_FALSE(memo->Timers().FColorHintTimer->Enabled());
    EXPECT_FALSE(memo->Timers().FAutoCompleteTimer->Enabled());
    // A request made after closing is dropped, so no late caller can start another tag tree.
    memo->SetUpdateCodeExplorerTags(true);
    EXPECT_FALSE(memo->ThreadState().FUpdateCodeExplorerTags);
}

TEST_F(MemoTest, DestroyingRunsNoneOfTheHostsCompletionUrlDragOrMouseUpHandlers)
{
    int calls = 0;
    std::u16string entry;
    memo->Events().OnGetAutoCompletionList = [&](TObject*, const std::u16string&, TElWideStringList*, bool) {
        ++calls;
    };
    memo->Events().OnInsertAutoCompletionEntry = [&](TObject*, std::u16string&) { ++calls; };
    memo->Events().OnAutoCompletion = [&](TObject*, std::u16string&) { ++calls; };
    memo->Events().OnURLClick = [&](TObject*, const std::u16string&) { ++calls; };
    memo->Events().OnDragDrop = [&](TObject*, TObject*, int, int) { ++calls; };
    memo->Events().OnDragOver = [&](TObject*, TObject*, int, int, bool&) { ++calls; };
    memo->Events().OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++calls; };
    // Destroyed here and not in the fixture, while the counter the handlers refer to is still
    // alive.
    memo.reset();
    // Runs what the destructor may have left in the host's queue, so that a handler reached
    // through a queued call would be counted as well.
    host.ManualQueue().Drain();
    EXPECT_EQ(calls, 0);
}

// The shift state prints as a sum of bits: Shift 1, Alt 2, Ctrl 4. The key down comes with Shift
// and Ctrl held, 1 + 4 = 5. Ctrl is then released and the key up carries the Alt bit in its
// LParam, 1 + 2 = 3. VK_LEFT is 37 and 'A' is 65.
TEST_F(MemoTest, KeyMessagesRaiseTheKeyEventsWithTheShiftState)
{
    std::vector<std::string> seen;
    memo->Events().OnKeyDown = [&](TObject* Sender, std::uint16_t& Key, TShiftState Shift) {
        EXPECT_EQ(Sender, memo.get());
        seen.push_back("down " + std::to_string(Key) + " shift " + std::to_string(Shift));
        Key = 0; // handled
    };
    memo->Events().OnKeyPress = [&](TObject*, char16_t& Key) {
        seen.push_back("press " + std::to_string(Key));
    };
    memo->Events().OnKeyUp = [&](TObject*, std::uint16_t& Key, TShiftState Shift) {
        seen.push_back("up " + std::to_string(Key) + " shift " + std::to_string(Shift));
    };
    host.PressKey(VK_SHIFT);
    host.PressKey(VK_CONTROL);
    TMessage down{WM_KEYDOWN, VK_LEFT, 0, 0};
    memo->WndProc(down);
    // Key is passed by reference and written back to the message, so the zero set by the handler
    // tells later processing that the key was dealt with.
    EXPECT_EQ(down.WParam, 0u);
    host.ReleaseKey(VK_CONTROL);
    TMessage press{WM_CHAR, u'A', 0, 0};
    memo->WndProc(press);
    TMessage up{WM_SYSKEYUP, VK_LEFT, KF_ALTDOWN_LPARAM, 0};
    memo->WndProc(up);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 37 shift 5", "press 65", "up 37 shift 3"}));
}

// Mouse buttons add their own bits to the shift state: left 8, right 16, double click 64. Left
// with Ctrl is 8 + 4 = 12, right with Shift 16 + 1 = 17, and the double click 8 + 64 = 72. Here
// Ctrl and Shift come from the message's MK_ flags, as no key is pressed on the host.
TEST_F(MemoTest, MouseMessagesRaiseTheMouseEventsAtTheirPoint)
{
    std::vector<std::string> seen;
    auto name = [](TMouseButton b) { return b == mbLeft ? "left" : b == mbRight ? "right" : "middle"; };
    memo->Events().OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        seen.push_back(std::string("down ") + name(b) + " " + std::to_string(s) + " " + std::to_string(x) +
                       "," + std::to_string(y));
    };
    memo->Events().OnMouseUp = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
        seen.push_back(std::string("up ") + name(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    memo->Events().OnMouseMove = [&](TObject*, TShiftState, int x, int y) {
        seen.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    };
    memo->Events().OnClick = [&](TObject*) { seen.push_back("click"); };
    memo->Events().OnDblClick = [&](TObject*) { seen.push_back("dblclick"); };
    // The x of -3 is packed into an unsigned 16-bit half of LParam and must be sign-extended when
    // read; otherwise the move would report 65533. Such points occur when a drag leaves the
    // control.
    for (TMessage m : {TMessage{WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(10, 20), 0},
                       TMessage{WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-3, 40), 0},
                       TMessage{WM_LBUTTONUP, 0, MAKELPARAM(11, 21), 0},
                       TMessage{WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MAKELPARAM(1, 2), 0},
                       TMessage{WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 6), 0}})
        memo->WndProc(m);
    // Order matters: the click follows the left button's up, and a double click is announced
    // before its own mouse down.
    EXPECT_EQ(seen, (std::vector<std::string>{"down left 12 10,20", "move -3,40", "up left 11,21", "click",
                                              "down right 17 1,2", "dblclick", "down left 72 5,6"}));
}

TEST_F(MemoTest, FocusResumesTheThreadAndShowsTheCaretLosingItHaltsAndHides)
{
    // Shown first, so that the check at the end of the test has a visible hint to find hidden.
    memo->LSPHoverHint()->Show();
    TObject sheet;
    memo->SetParent(&sheet);
    memo->Options().FSpellLanguage = u"en_US";
    // The parent is the Sender and the editor the second argument. The spelling language travels
    // both ways: it arrives as the current option, and the handler's answer is stored back into
    // it.
    memo->Events().OnFocused = [&](TObject* Sender, TObject* Memo, std::u16string& sSpellLanguage) {
        EXPECT_EQ(Sender, &sheet);
        EXPECT_EQ(Memo, memo.get());
        EXPECT_EQ(sSpellLanguage, u"en_US");
        sSpellLanguage = u"de_DE";
    };
    TMessage set{WM_SETFOCUS, 0, 0, 0};
    memo->WndProc(set);
    EXPECT_EQ(memo->Options().FSpellLanguage, u"de_DE");
    EXPECT_FALSE(memo->ThreadState().FHaltBkThread);
    EXPECT_TRUE(host.GetCaret().Visible());
    TMessage kill{WM_KILLFOCUS, 0, 0, 0};
    memo->WndProc(kill);
    EXPECT_TRUE(memo->ThreadState().FHaltBkThread);
    // Losing the focus destroys the caret and does not merely hide it; the caret is one shared
    // resource on Windows, and the next control to take the focus creates its own.
    EXPECT_FALSE(host.GetCaret().Exists());
    EXPECT_FALSE(memo->LSPHoverHint()->Visible());
}

// With focus refused there is no request at all. Of the two calls after that only the first asks,
// since the second finds the focus already here.
TEST_F(MemoTest, SetFocusAsksOnlyWhenTheControlCanTakeItAndHasNotGotIt)
{
    host.SetCanFocus(false);
    memo->SetFocus();
    EXPECT_EQ(host.FocusRequests(), 0);
    host.SetCanFocus(true);
    memo->SetFocus();
    memo->SetFocus();
    EXPECT_EQ(host.FocusRequests(), 1);
}

TEST_F(MemoTest, PaintDrawsTheRowsIntoTheTextImageAndCopiesItBesideTheGutter)
{
    memo->Lines()->Put(0, u"first");
    memo->Lines()->Add(u"a\tb");
    zelvo::RecordingSurface surface(250, 350);
    memo->Paint(surface);
    // The gutter comes from its own image at the left edge, the rows from the text image
    // beside it.
    const int gutter = memo->ViewState().FGutterWidth;
    const auto copies = surface.LogOf("DrawImage");
    ASSERT_EQ(copies.size(), 2u);
    // rfind with position 0 tests for a prefix: only the target point is pinned, and the rest of
    // the log entry is free to change.
    EXPECT_EQ(copies[0].rfind("DrawImage 0,0", 0), 0u) << copies[0];
    EXPECT_EQ(copies[1].rfind("DrawImage " + std::to_string(gutter) + ",0", 0), 0u) << copies[1];
    // The rows are drawn into the editor's own bitmap, so their text is in that surface's log and
    // not in the one passed to Paint. The cast gives null if the bitmap is not a recording
    // surface.
    const auto* image = dynamic_cast<const zelvo::RecordingSurface*>(memo->ViewState().FBmpOut.get());
    ASSERT_NE(image, nullptr);
    const auto text = image->LogOf("TabbedTextOut");
    ASSERT_EQ(text.size(), 2u);
    // Positions are relative to the text image, so the first row starts at 1,0 without the
    // gutter's width. The second row keeps its tab as a character in the drawn text.
    EXPECT_NE(text[0].find("1,0 \"first\""), std::string::npos) << text[0];
    EXPECT_NE(text[1].find("\"a\tb\""), std::string::npos) << text[1];
}

// In "  ab  " column 3 is the "a" and column 6 the last blank. Columns 0 and 7 lie outside and
// give a null character, a length of 99 stops at the end of the row, and row 1, which does not
// exist, has length 0.
TEST_F(MemoTest, RowAccessorsCountColumnsFromOne)
{
    memo->Lines()->Put(0, u"  ab  ");
    EXPECT_EQ(memo->GetCharAt(0, 0), u'\0');
    EXPECT_EQ(memo->GetCharAt(0, 3), u'a');
    EXPECT_EQ(memo->GetCharAt(0, 7), u'\0');
    EXPECT_EQ(memo->GetStringAt(0, 1, 6, true), u"ab");
    EXPECT_EQ(memo->GetStringAt(0, 3, 99), u"ab  ");
    EXPECT_EQ(memo->GetStringAt(0, 0, 2), u"");
    EXPECT_EQ(memo->GetLineLength(0), 6);
    EXPECT_EQ(memo->GetLineLength(1), 0);
    // Removes the two leading blanks and returns 4, the length of the row that remains.
    EXPECT_EQ(memo->DeleteAt(0, 1, 2), 4);
    EXPECT_EQ(memo->Lines()->Get(0), u"ab  ");
}

TEST(MemoHelpers, OrderPoints)
{
    struct Case {
        int x1, y1, x2, y2;
        bool column;
        int ex1, ey1, ex2, ey2;
    };
    // In stream order the line decides first and the column only on equal lines. In a column block
    // the two axes are sorted apart: 3,4 and 7,1 become 3,1 and 7,4, a pair of corners that
    // neither input point was.
    const std::vector<Case> cases = {
        {1, 1, 5, 3, false, 1, 1, 5, 3}, // already ordered
        {5, 3, 1, 1, false, 1, 1, 5, 3}, // end before start: both swap
        {7, 2, 3, 2, false, 3, 2, 7, 2}, // same line: by column
        {7, 1, 3, 4, false, 7, 1, 3, 4}, // later line, smaller column: stream order keeps it
        {7, 1, 3, 4, true, 3, 1, 7, 4},  // column block: corners
        {3, 4, 7, 1, true, 3, 1, 7, 4},
    };
    for (const Case& c : cases) {
        // OrderPoints changes its arguments in place, so it works on copies and the case stays
        // intact for the failure message.
        int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        OrderPoints(x1, y1, x2, y2, c.column);
        EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{c.ex1, c.ey1, c.ex2, c.ey2}))
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " column " << c.column;
    }
}

// Right and bottom count as inside, unlike in the Windows PtInRect, so 30,40 is a hit while 31,40
// and 10,19 each miss by one pixel.
TEST(MemoHelpers, PointInRectInclIncludesAllFourEdges)
{
    const TRect r{10, 20, 30, 40};
    EXPECT_TRUE(PointInRectIncl({10, 20}, r));
    EXPECT_TRUE(PointInRectIncl({30, 40}, r));
    EXPECT_FALSE(PointInRectIncl({31, 40}, r));
    EXPECT_FALSE(PointInRectIncl({10, 19}, r));
}

// Space and no-break space are trimmed at both ends, but a tab stops the trimming unless the flag
// of TrimLeftBlanks is true. The right-hand version takes no flag, so the tab after the "x" stays.
TEST(MemoHelpers, TrimBlanks)
{
    EXPECT_EQ(TrimLeftBlanks(u" \u00A0\t x ", false), u"\t x ");
    EXPECT_EQ(TrimLeftBlanks(u" \u00A0\t x ", true), u"x ");
    EXPECT_EQ(TrimRightBlanks(u" x\t \u00A0 "), u" x\t");
    EXPECT_EQ(TrimRightBlanks(u"   "), u"");
}

TEST(MemoHelpers, CodePageConversions)
{
    EXPECT_EQ(WideToAnsiCP(u"caf\u00E9", 1252), "caf\xE9");
    EXPECT_EQ(WideToAnsiCP(u"", 1252), "");
    std::u16string s = u"untouched";
    // Empty input returns false and leaves the output as it was, so a caller must look at the
    // result before using the string. A successful conversion replaces the old content and does
    // not append to it.
    EXPECT_FALSE(AnsiToWideCP("", 1252, s));
    EXPECT_EQ(s, u"untouched");
    EXPECT_TRUE(AnsiToWideCP("caf\xE9", 1252, s));
    EXPECT_EQ(s, u"caf\u00E9");
}

} // namespace
