// The undo list: limit, redo part, coalescing, save point, groups, pairs, failures, copies.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeUndoHost.h"
#include "textbuf/QXMemoUndo.h"

namespace {

// A record of a later kind (paste, deletion, sort, ...): logs its replay and can fail.
class ProbeUndo : public TUndo {
public:
    // It can be defined only below the class, because it points to MakeProbe, which needs the
    // complete type.
    static const TUndoClass ClassInfo;
    const TUndoClass& ClassType() const override { return ClassInfo; }

    // The three answers come from plain fields, so a test can form pairs and drag moves without a
    // class for each.
    bool UndoesWithOlder() const override { return undoesWithOlder; }
    bool RedoesWithNewer() const override { return redoesWithNewer; }
    bool IsDragDrop() const override { return dragDrop; }

    std::string name;
    // Borrowed, not owned. With null the replay still runs its hook but writes nothing, as for the
    // records MakeProbe returns.
    std::vector<std::string>* log = nullptr;
    bool undoesWithOlder = false, redoesWithNewer = false, dragDrop = false;
    // An empty hook is skipped. A hook that throws stands for a replay that fails half way.
    std::function<void()> onUndo, onRedo;

protected:
    void PerformUndo() override
    {
        // Logged before the hook runs, so a replay that throws still leaves its line.
        if (log != nullptr)
            log->push_back("undo " + name);
        if (onUndo)
            onUndo();
    }
    void PerformRedo() override
    {
        if (log != nullptr)
            log->push_back("redo " + name);
        if (onRedo)
            onRedo();
    }
};

std::unique_ptr<TUndo> MakeProbe()
{
    return std::make_unique<ProbeUndo>();
}
const TUndoClass ProbeUndo::ClassInfo{"ProbeUndo", "TUndo", u"099", &MakeProbe};

class UndoListTest : public ::testing::Test {
protected:
    // Adds a probe with its text, name and log set, then lets setup change it before the list sees
    // it. The returned pointer is borrowed: it dangles once the list drops the record, by its
    // limit, by Clear or by a new record over the redo part.
    ProbeUndo* AddProbe(std::string name, std::function<void(ProbeUndo&)> setup = {})
    {
        // The four numbers are the start column and row, then the end column and row; the last
        // argument is the column flag.
        auto rec = TUndo::Create<ProbeUndo>(&host, 0, 0, 0, 0, u"#", false);
        rec->name = std::move(name);
        rec->log = &log;
        if (setup)
            setup(*rec);
        // Taken before the move, since rec is empty afterwards. Add answers with the index of the
        // new record, and index 0 is the newest.
        ProbeUndo* raw = rec.get();
        EXPECT_EQ(0, host.list.Add(std::move(rec)));
        return raw;
    }
    // Types one separate record per text, each at the end of its own row.
    void TypeRecords(std::initializer_list<std::u16string_view> texts)
    {
        for (auto text : texts) {
            host.rows.emplace_back();
            // The jump to a new row is what keeps two texts from merging into one typing run.
            host.MoveTo(0, static_cast<int>(host.rows.size()) - 1);
            host.Type(text);
        }
    }

    FakeUndoHost host;
    TQXUndoList& list = host.list;
    // Destroyed before host, whose list still holds records pointing here, so nothing may replay
    // while the fixture is torn down.
    std::vector<std::string> log;
};

// --- limit -----------------------------------------------------------------------------

TEST_F(UndoListTest, LimitIsAtLeastTenAndAChangeEmptiesTheList)
{
    TQXUndoList fresh;
    EXPECT_EQ(100, fresh.Limit());

    list.SetLimit(10);
    for (int i = 0; i < 11; ++i)
        AddProbe("r" + std::to_string(i));
    EXPECT_EQ(10, list.Count());
    // Index 0 is the newest, so after r0 to r10 the ten kept records run from r10 at 0 to r1 at 9.
    EXPECT_EQ("r1", static_cast<ProbeUndo*>(list.Get(9))->name); // r0 dropped

    list.SetLimit(10); // the same limit keeps the history
    EXPECT_EQ(10, list.Count());

    list.SetLimit(5); // stores 10, but counts as a change
    EXPECT_EQ(10, list.Limit());
    // Emptying also resets both counters; a position left over would point past the end of the
    // list.
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(0, list.Pos());
    EXPECT_EQ(0, list.SavePosIndex());

    // The no-limit value must come through the floor of ten unchanged.
    list.SetLimit(TQXUndoList::NoLimit);
    EXPECT_EQ(TQXUndoList::NoLimit, list.Limit());
}

// --- adding ------------------------------------------------------------------------------

TEST_F(UndoListTest, NewRecordDropsTheRedoPart)
{
    TypeRecords({u"a", u"b", u"c"});
    list.Undo();
    list.Undo();
    // Pos is the number of undone records at the front of the list and so the index of the next
    // one to undo: "c" and "b" are undone, "a" at index 2 comes next.
    EXPECT_EQ(2, list.Pos());
    host.MoveTo(0, 0);
    host.Type(u"d");
    // The new record removes the two undone ones and goes in front of "a": 3 - 2 + 1 = 2.
    EXPECT_EQ(2, list.Count());
    EXPECT_EQ(0, list.Pos());
    EXPECT_EQ(u"d", list.Get(0)->FUndoText);
    EXPECT_EQ(u"a", list.Get(1)->FUndoText);
}

TEST_F(UndoListTest, TypingCoalescesUntilTheCaretMovesOrSomethingIsUndone)
{
    // Three keystrokes, one record: each one continues where the last ended.
    host.Type(u"abc");
    ASSERT_EQ(1, list.Count());
    EXPECT_EQ(u"abc", list.Get(0)->FUndoText);
    EXPECT_EQ(u"abc", list.Get(0)->ActionText());

    host.MoveTo(1, 0); // caret moved: a new run
    host.Type(u"x");
    EXPECT_EQ(2, list.Count());

    AddProbe("other"); // another kind in between
    host.Type(u"y");
    // The records are "abc", "x", the probe and "y"; "y" does not reach past the probe to join
    // "x".
    EXPECT_EQ(4, list.Count());

    list.Undo(); // nothing merges into a record once something is undone
    host.Type(u"z");
    // Undoing "y" puts it in the redo part, and "z" replaces it: 4 - 1 + 1 = 4. The text tells the
    // two apart, since the count alone would not.
    EXPECT_EQ(4, list.Count());
    EXPECT_EQ(u"z", list.Get(0)->FUndoText);
}

TEST_F(UndoListTest, RecordsAddedDuringAReplayAreDropped)
{
    int result = 0;
    AddProbe("r", [&](ProbeUndo& p) {
        // The hook outlives the setup lambda, but it refers to result in the test body and to the
        // fixture, which both last until the undo. The list is performing while it runs, so Add
        // refuses the record with -1.
        p.onUndo = [&] { result = list.Add(TUndo::Create<TInsertCharUndo>(&host, 0, 0, 1, 0, u"q", false)); };
    });
    list.Undo();
    EXPECT_EQ(-1, result);
    EXPECT_EQ(1, list.Count());
    EXPECT_FALSE(list.IsPerforming());
}

TEST_F(UndoListTest, ActionTextComesFromTheFirstNonEmptyText)
{
    // The order of choice is the Unicode text, then the start string, joined to the end string by
    // " ... " if there is one, then the undo text. With everything empty the result is empty too.
    struct Case {
        std::u16string unicode, start, end, undo, expected;
    };
    const Case cases[] = {
        {u"uni", u"s", u"e", u"t", u"uni"}, {u"", u"/*", u"*/", u"t", u"/* ... */"},
        {u"", u"//", u"", u"t", u"//"},     {u"", u"", u"", u"t", u"t"},
        {u"", u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        // Made without TUndo::Create, so the record has no owner when it is added.
        auto rec = std::make_unique<ProbeUndo>();
        rec->FUnicodeText = c.unicode;
        rec->FStartString = c.start;
        rec->FEndString = c.end;
        rec->FUndoText = c.undo;
        list.Add(std::move(rec));
        EXPECT_EQ(c.expected, list.Get(0)->ActionText());
    }
    EXPECT_EQ(&host, list.Get(0)->Memo()); // a record without owner takes the list's
}

TEST_F(UndoListTest, ClipTabStopsFlagTheRecordOrEndTheClip)
{
    // An index equal to the number of tab stops is still inside: 2 of 2 flags the record, while 3
    // of 2 ends the clip once and leaves the record unflagged.
    host.clipTabs = 2;
    host.clipTabIndex = 2;
    AddProbe("inside");
    EXPECT_TRUE(list.Get(0)->FInsideAbbreviation);
    EXPECT_EQ(0, host.exitClipCalls);

    host.clipTabIndex = 3; // past the last tab stop
    AddProbe("after");
    EXPECT_FALSE(list.Get(0)->FInsideAbbreviation);
    EXPECT_EQ(1, host.exitClipCalls);
}

TEST_F(UndoListTest, UndoAndRedoAtTheEndsDoNothing)
{
    list.Undo();
    list.Redo();
    EXPECT_EQ(0, host.undoChanges);
    AddProbe("r");
    // Read after the add, so that a notification from adding does not count. Of the three calls
    // that follow just the first undo does anything, hence one more.
    const int changes = host.undoChanges;
    list.Redo(); // Pos = 0
    list.Undo();
    list.Undo(); // Pos = Count
    EXPECT_EQ(changes + 1, host.undoChanges);
    EXPECT_EQ((std::vector<std::string>{"undo r"}), log);
}

TEST_F(UndoListTest, OnlyTheFullControlReplays)
{
    AddProbe("r");
    // The step is refused before it starts: the position stays and no record is replayed.
    host.isQXMemo = false;
    list.Undo();
    EXPECT_EQ(0, list.Pos());
    EXPECT_TRUE(log.empty());
}

// --- the save point ------------------------------------------------------------------------

TEST_F(UndoListTest, SavePointCounterFollowsTheWorkedExample)
{
    TypeRecords({u"B"});
    host.Save();
    EXPECT_EQ(0, list.SavePosIndex());
    TypeRecords({u"A"});
    EXPECT_EQ(1, list.SavePosIndex());
    // The steps build on each other and must run in this order. The counter is the distance from
    // the saved state: undoing a record made before the save jumps from 0 to -1000, and redoing it
    // comes back to 0. A new record typed there removes the way back, so the counter drops to
    // -10000 and moves by one from then on, away from 0.
    const std::pair<std::function<void()>, int> steps[] = {
        {[&] { list.Undo(); }, 0},              // A undone: saved state again
        {[&] { list.Undo(); }, -1000},          // B, made before the save
        {[&] { list.Redo(); }, 0},              // B again
        {[&] { list.Undo(); }, -1000},          //
        {[&] { TypeRecords({u"C"}); }, -10000}, // the saved state is gone
        {[&] { list.Undo(); }, -10001},         //
        {[&] { list.Redo(); }, -10000},         //
    };
    for (const auto& [step, counter] : steps) {
        step();
        EXPECT_EQ(counter, list.SavePosIndex());
        EXPECT_EQ(counter != 0, host.Modified());
    }
}

TEST_F(UndoListTest, SaveSealsTheNewestRecord)
{
    host.Type(u"abc");
    host.Save();
    // The caret has not moved, so nothing but the save keeps the runs apart. Merged, one undo
    // would take away "abc" and "de" together and skip the saved text.
    host.Type(u"de");
    EXPECT_EQ(2, list.Count()); // "de" did not merge into "abc"
    EXPECT_TRUE(host.Modified());

    list.Undo();
    // Picture() gives the text with "|" at the caret.
    EXPECT_EQ(u"abc|", host.Picture());
    EXPECT_FALSE(host.Modified());

    // Drops the undone "de". That record is newer than the save, so the saved state can still be
    // reached, as the next undo shows.
    host.Type(u"xyz");
    EXPECT_EQ(u"abcxyz|", host.Picture());
    EXPECT_TRUE(host.Modified());

    list.Undo();
    EXPECT_EQ(u"abc|", host.Picture());
    EXPECT_FALSE(host.Modified());
    // Undoes the sealed record itself, which leads to a state from before the save.
    list.Undo();
    EXPECT_EQ(u"|", host.Picture());
    EXPECT_TRUE(host.Modified());
}

TEST_F(UndoListTest, MergedKeystrokesCountLikeSeparateOnesAcrossTheSavePoint)
{
    host.Type(u"abc");
    host.Save();
    list.Undo(); // the saved state now lies in the redo part
    EXPECT_TRUE(host.Modified());
    list.Redo();
    EXPECT_FALSE(host.Modified());
    list.Undo();
    // Typed one by one to test the counter after each key. If undoing "abc" simply took 3 off, the
    // counter would go to -3, and the three keys of "def" would bring it to 0 and pass for the
    // saved text.
    for (char16_t c : std::u16string(u"def")) {
        host.Type(std::u16string(1, c));
        EXPECT_TRUE(host.Modified()); // "def" is not the saved "abc"
    }
    list.Undo();
    EXPECT_TRUE(host.Modified());
    list.Redo();
    EXPECT_TRUE(host.Modified());
}

TEST_F(UndoListTest, OneKeystrokeThatInsertsSeveralCharsCountsOnce)
{
    host.rows = {u"ab"};
    host.Save();
    for (std::u16string_view c : {u"x", u"y", u"z"}) {
        // Going back to column 0 starts a new run each time, so these are three records and the
        // row becomes "zyxab".
        host.MoveTo(0, 0);
        host.Type(c);
    }
    // Typing in a one-row column block beyond the row end: spaces up to the caret, then the char.
    host.rows[0] += u"   w";
    // Row, caret and record are set by hand here: the text goes from column 5 to column 9.
    host.MoveTo(9, 0);
    list.Add(TUndo::Create<TInsertCharUndo>(&host, 5, 0, 9, 0, u"   w", false));
    // Three keystrokes and one more make 4. Counting inserted chars would give 3 + 4 = 7, and the
    // undos below would not end at 0.
    EXPECT_EQ(4, list.SavePosIndex());

    list.Undo();
    EXPECT_EQ(u"zyxab|", host.Picture());
    EXPECT_TRUE(host.Modified());
    list.Redo();
    EXPECT_EQ(4, list.SavePosIndex());
    // Four records take the counter from 4 to 0, back to the text as it was saved.
    for (int i = 0; i < 4; ++i)
        list.Undo();
    EXPECT_EQ(u"|ab", host.Picture());
    EXPECT_FALSE(host.Modified());
}

// --- groups and pairs ----------------------------------------------------------------------

TEST_F(UndoListTest, MacroGroupOfFiveUndoesAndRedoesAsOneStep)
{
    host.rows = {u"0", u"1", u"2", u"3", u"4"};
    list.Add(std::make_unique<TMacroStartUndo>());
    for (int row = 0; row < 5; ++row) {
        host.MoveTo(1, row);
        host.Type(u"x");
    }
    list.Add(std::make_unique<TMacroEndUndo>());
    // Five typed records and two markers. The end marker is the newest, so an undo meets it first
    // and goes on to the start marker.
    ASSERT_EQ(7, list.Count());

    list.Undo();
    EXPECT_EQ(7, list.Pos());
    EXPECT_EQ(0, list.SavePosIndex());
    EXPECT_EQ((std::vector<std::u16string>{u"0", u"1", u"2", u"3", u"4"}), host.rows);
    EXPECT_FALSE(list.IsPerforming());
    // The step has to end completely: no longer performing, and auto indent switched on again.
    EXPECT_TRUE(host.autoIndent);

    list.Redo();
    EXPECT_EQ(0, list.Pos());
    EXPECT_EQ((std::vector<std::u16string>{u"0x", u"1x", u"2x", u"3x", u"4x"}), host.rows);
    EXPECT_EQ(7, list.SavePosIndex()); // every record and marker counted once each way
}

TEST_F(UndoListTest, GroupWithoutItsStartMarkerUndoesToTheOldestRecord)
{
    list.SetLimit(10);
    list.Add(std::make_unique<TMacroStartUndo>());
    for (int i = 0; i < 10; ++i)
        AddProbe("r" + std::to_string(i));
    list.Add(std::make_unique<TMacroEndUndo>()); // start marker and r0 dropped
    list.Undo();
    // Twelve records were added and ten fit: r1 to r9 and the end marker. With no start marker to
    // stop at, the undo goes on to the oldest record, so Pos is 10 and nine probes have logged.
    EXPECT_EQ(10, list.Pos());
    EXPECT_EQ(9u, log.size());
}

TEST_F(UndoListTest, MultiEditGroupPutsTheCaretsBack)
{
    // The start marker carries the carets from before the edit and the end marker those from after
    // it, so an undo finishes with the first list and a redo with the second.
    const std::vector<TMultiCursorPos> before{{0, 1, 0, 1, 0, 1, 0, false}, {1, 1, 0, 1, 1, 1, 1, false}};
    const std::vector<TMultiCursorPos> after{{0, 2, 0, 2, 0, 2, 0, false}, {1, 2, 0, 2, 1, 2, 1, false}};
    host.rows = {u"ab", u"cd"};
    auto start = std::make_unique<TMultiEditStartUndo>();
    start->SetCursorList(before);
    list.Add(std::move(start));
    host.MoveTo(1, 0);
    host.Type(u"x");
    host.MoveTo(1, 1);
    host.Type(u"y");
    auto end = std::make_unique<TMultiEditEndUndo>();
    end->SetCursorList(after);
    list.Add(std::move(end));

    list.Undo();
    // Two markers and two typed records.
    EXPECT_EQ(4, list.Pos());
    EXPECT_TRUE(host.multiEditMode);
    EXPECT_EQ(before, host.cursors);
    EXPECT_EQ((std::vector<std::u16string>{u"ab", u"cd"}), host.rows);
    EXPECT_EQ(u"ab\nc|d", host.Picture()); // the last caret of the list
    EXPECT_EQ((FakeUndoHost::Rect{1, 1, 1, 1}), host.selection);

    list.Redo();
    EXPECT_EQ(0, list.Pos());
    EXPECT_EQ(after, host.cursors);
    EXPECT_EQ((std::vector<std::u16string>{u"axb", u"cyd"}), host.rows);
}

TEST_F(UndoListTest, PairsOfOneCommandUndoAndRedoTogether)
{
    struct Case {
        const char* what;
        bool dragDrop;
    };
    // The same pair with and without the drag flag: outside a macro both kinds go together.
    for (const Case& c : {Case{"drag move", true}, Case{"sort dropping duplicates", false}}) {
        SCOPED_TRACE(c.what);
        // Both rounds share the fixture, so the log and the list must start empty.
        log.clear();
        list.Clear();
        // An older record that does not belong to the pair. It must stay done, so Pos ends at 2
        // and not at 3.
        AddProbe("before");
        // Each half carries the flag for the direction in which it is met first: a redo starts at
        // this older half and goes on to the newer one, an undo starts at the second half and goes
        // on to the older one.
        AddProbe("first half", [&](ProbeUndo& p) {
            p.redoesWithNewer = true;
            p.dragDrop = c.dragDrop;
        });
        AddProbe("second half", [&](ProbeUndo& p) {
            p.undoesWithOlder = true;
            p.dragDrop = c.dragDrop;
        });
        list.Undo();
        EXPECT_EQ(2, list.Pos());
        list.Redo();
        EXPECT_EQ(0, list.Pos());
        EXPECT_EQ((std::vector<std::string>{"undo second half", "undo first half", "redo first half",
                                            "redo second half"}),
                  log);
    }
}

TEST_F(UndoListTest, InsideAMacroOnlyDragMovesTakeTheExtraStep)
{
    // The group already walks through its records one after another. Each probe must show up once
    // each way: a pair step repeated by the group would double a line in the log.
    list.Add(std::make_unique<TMacroStartUndo>());
    AddProbe("sort", [](ProbeUndo& p) { p.redoesWithNewer = true; });
    AddProbe("unique", [](ProbeUndo& p) { p.undoesWithOlder = true; });
    AddProbe("cut", [](ProbeUndo& p) { p.redoesWithNewer = p.dragDrop = true; });
    AddProbe("drop", [](ProbeUndo& p) { p.undoesWithOlder = p.dragDrop = true; });
    list.Add(std::make_unique<TMacroEndUndo>());
    list.Undo();
    list.Redo();
    EXPECT_EQ((std::vector<std::string>{"undo drop", "undo cut", "undo unique", "undo sort", "redo sort",
                                        "redo unique", "redo cut", "redo drop"}),
              log);
    EXPECT_EQ(0, list.Pos());
}

// --- failures --------------------------------------------------------------------------------

TEST_F(UndoListTest, AFailingUndoClearsTheListAndLeavesTheDocumentModified)
{
    for (bool translated : {false, true}) {
        SCOPED_TRACE(translated);
        host.messages.clear();
        host.language.clear();
        // Without an entry under this key the built-in English text is shown.
        if (translated)
            host.language[u"Messages/172"] = u"Undo failed.";
        host.Save();
        AddProbe("bad", [](ProbeUndo& p) { p.onUndo = [] { throw std::runtime_error("broken"); }; });
        list.Undo();
        EXPECT_EQ((std::vector<std::u16string>{
                      translated ? u"Undo failed."
                                 : u"We have encountered an undo error. The undo buffer has been cleared."}),
                  host.messages);
        EXPECT_EQ(0, list.Count());
        // The failed step may have changed part of the text, and no record is left that leads back
        // to the saved state. An emptied list must therefore not pass for an unmodified document.
        EXPECT_TRUE(host.Modified());
        EXPECT_FALSE(list.IsPerforming());
        EXPECT_TRUE(host.autoIndent);
        EXPECT_TRUE(host.linesAttached);

        host.Type(u"k"); // recorded normally again
        EXPECT_EQ(1, list.Count());
        list.Clear();
    }
}

TEST_F(UndoListTest, AStepThatCannotStartLeavesTheListAsItWas)
{
    host.Type(u"ab");
    // The step fails while it prepares, before a record is replayed. The text is untouched, so the
    // history and its counter of two keystrokes stay valid and no message is due.
    host.failAutoIndent = true;
    list.Undo();
    EXPECT_EQ(0, list.Pos());
    EXPECT_EQ(2, list.SavePosIndex());
    EXPECT_EQ(1, list.Count());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(list.IsPerforming());
}

TEST_F(UndoListTest, AFailingRedoShowsItsOwnMessageAndClearsTheList)
{
    // The text of the exception is read as UTF-8: the bytes C3 A9 come out as U+00E9. A failing
    // undo shows a fixed message instead.
    AddProbe("bad", [](ProbeUndo& p) { p.onRedo = [] { throw std::runtime_error("redo broke \xC3\xA9"); }; });
    // The probe has no undo hook, so this succeeds and just moves the record into the redo part.
    list.Undo();
    list.Redo();
    EXPECT_EQ((std::vector<std::u16string>{u"redo broke \u00E9"}), host.messages);
    EXPECT_EQ(0, list.Count());
    EXPECT_FALSE(list.IsPerforming());
}

TEST_F(UndoListTest, FailuresOfOtherKindsPassThroughButTheStepStillEnds)
{
    // An int is not a std::exception, so it reaches the caller, and the list is not cleared. The
    // state of the step must be restored all the same.
    AddProbe("odd", [](ProbeUndo& p) { p.onUndo = [] { throw 42; }; });
    EXPECT_THROW(list.Undo(), int);
    EXPECT_FALSE(list.IsPerforming());
    EXPECT_TRUE(host.autoIndent);
    EXPECT_TRUE(host.linesAttached);
    EXPECT_EQ(1, list.Count());
}

TEST_F(UndoListTest, AFailingNotificationOnClearIsSwallowedAndTheViewForgotten)
{
    AddProbe("r");
    host.failUndoChange = true;
    EXPECT_NO_THROW(list.Clear());
    // The list lets go of its view, so a later change is not reported to one that throws.
    EXPECT_EQ(nullptr, list.MasterMemo());
}

TEST_F(UndoListTest, EachStepWritesATraceLine)
{
    host.Type(u"abc");
    list.Undo();
    list.Redo();
    // The merged run gives one line per step, with the action key, the place where the run began,
    // column 0 and not the caret's 3, and the text.
    EXPECT_EQ((std::vector<std::u16string>{u">TUndo.Undo 008 {x=0, y=0} : abc",
                                           u">TUndo.Redo 008 {x=0, y=0} : abc"}),
              host.debugLines);
}

// --- the class table and copies ------------------------------------------------------------

TEST(UndoClassTable, EveryConcreteClassCreatesItselfWithItsKey)
{
    for (const TUndoClass* cls : UndoClassTable()) {
        SCOPED_TRACE(std::string(cls->Name));
        // Finding the very same entry by name also shows that no earlier entry has that name.
        EXPECT_EQ(cls, FindUndoClass(cls->Name));
        // A null Create marks a class that cannot be made by itself; the two base classes are the
        // ones allowed.
        if (cls->Create == nullptr) {
            EXPECT_TRUE(cls->Name == "TUndo" || cls->Name == "TSelUndo");
            continue;
        }
        const std::unique_ptr<TUndo> rec = cls->Create();
        // Classes are compared by address, so the entry must be the object that ClassType()
        // returns.
        EXPECT_EQ(cls, &rec->ClassType());
        EXPECT_EQ(cls->Action, rec->Action());
        EXPECT_EQ(nullptr, rec->Memo());
    }
    EXPECT_EQ(u"008", FindUndoClass("TInsertCharUndo")->Action);
    EXPECT_EQ(u"014", FindUndoClass("TOverwriteCharUndo")->Action);
    EXPECT_EQ(u"005", FindUndoClass("TDeleteCharUndo")->Action);
    EXPECT_EQ(u"032", FindUndoClass("TMacroStartUndo")->Action);
    EXPECT_EQ(u"033", FindUndoClass("TMacroEndUndo")->Action);
    EXPECT_EQ(nullptr, FindUndoClass("TNoSuchUndo"));
}

TEST(UndoClassTable, CloneCopiesEveryFieldAndTheClassOwnFields)
{
    FakeUndoHost a, b;
    // The numbers differ from each other so that two swapped fields would show.
    auto rec = TUndo::Create<TDeleteCharUndo>(&a, 1, 2, 3, 4, u"line one\r\nline two", true);
    rec->FIsBackspace = true;
    // The text has 18 units. The first 16 are kept, up to "line t", and then the line break is
    // written as [CRLF].
    rec->SetActionText(rec->FUndoText);
    rec->FUnicodeText = u"u";
    rec->FZipText = u"z";
    rec->FStartString = u"s";
    rec->FEndString = u"e";
    rec->FAllColumns = rec->FAllLines = rec->FExpandAbbreviation = rec->FInsideAbbreviation = true;
    rec->FAddedLines = 5;
    rec->FUndoSelStartX = 6;

    const std::unique_ptr<TUndo> copy = CloneUndo(*rec, &b);
    // The cast shows that the copy has the concrete class and not a base.
    const auto* c = dynamic_cast<const TDeleteCharUndo*>(copy.get());
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(&b, c->Memo());
    EXPECT_TRUE(c->FIsBackspace);
    EXPECT_EQ(u"line one[CRLF]line t...", c->ActionText());
    EXPECT_EQ(rec->FUndoText, c->FUndoText);
    // Create fills the current and the old caret alike. The selection start was set on the current
    // side afterwards, so the old one is still -1.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4, 6, -1}),
              (std::vector<int>{c->FUndoCurX0, c->FUndoCurY0, c->FUndoCurX, c->FUndoCurY, c->FOldUndoCurX0,
                                c->FOldUndoCurY0, c->FOldUndoCurX, c->FOldUndoCurY, c->FUndoSelStartX,
                                c->FOldUndoSelStartX}));
    EXPECT_EQ((std::vector<std::u16string>{u"u", u"z", u"s", u"e", u"005"}),
              (std::vector<std::u16string>{c->FUnicodeText, c->FZipText, c->FStartString, c->FEndString,
                                           c->Action()}));
    EXPECT_TRUE(c->FColumn && c->FAllColumns && c->FAllLines && c->FExpandAbbreviation &&
                c->FInsideAbbreviation);
    EXPECT_EQ(5, c->FAddedLines);

    a.Type(u"abc");
    const auto typed = CloneUndo(*a.list.Get(0), &b);
    // The number of keystrokes must come along, because the save point counter moves by it.
    EXPECT_EQ(3, dynamic_cast<const TInsertCharUndo&>(*typed).FKeystrokes);

    auto marker = std::make_unique<TMultiEditEndUndo>();
    marker->SetCursorList({{1, 2, 3, 4, 5, 6, 7, true}});
    const auto markerCopy = CloneUndo(*marker, &b);
    ASSERT_NE(nullptr, dynamic_cast<TMultiEditEndUndo*>(markerCopy.get()));
    EXPECT_EQ(marker->FCursorList, static_cast<TMultiEditEndUndo&>(*markerCopy).FCursorList);
}

TEST(UndoClassTable, ACopiedListUndoesInItsNewEditor)
{
    FakeUndoHost a(u"|");
    a.list.SetLimit(50);
    a.Type(u"ab");
    a.MoveTo(0, 0);
    a.Type(u"X");
    a.list.Undo();
    a.Save();

    // The records hold positions in the text, so the new editor needs the same rows before it
    // replays them.
    FakeUndoHost b(a.rows);
    b.list.CloneFrom(a.list, &b);
    EXPECT_EQ(50, b.list.Limit());
    EXPECT_EQ(2, b.list.Count());
    // "X" is undone in the original, and the copy takes over the redo part with it.
    EXPECT_EQ(1, b.list.Pos());
    EXPECT_EQ(a.list.SavePos(), b.list.SavePos());
    EXPECT_EQ(0, b.list.SavePosIndex());
    EXPECT_EQ(&b, b.list.Get(0)->Memo());

    b.list.Redo();
    EXPECT_EQ(u"X|ab", b.Picture());
    // Takes back "X" and then "ab", a record made before the save.
    b.list.Undo();
    b.list.Undo();
    EXPECT_EQ(u"|", b.Picture());
    EXPECT_EQ(u"ab", a.rows[0]); // the original is untouched
}

TEST(UndoActionText, ShortensAndShowsLineBreaks)
{
    struct Case {
        std::u16string value, expected;
    };
    // Up to 16 units stay whole; a longer text is cut to 16 and gets "...". The cut comes before
    // the line breaks are written out, so [CRLF] does not use up the 16. A lone "\r" is shown like
    // a pair, a lone "\n" stays. In the last case the 16th unit is the first half of a pair, so 15
    // are kept.
    const Case cases[] = {
        {u"abc", u"abc"},
        {u"0123456789abcdef", u"0123456789abcdef"},
        {u"0123456789abcdefg", u"0123456789abcdef..."},
        {u"abcdefgh\r\nijklmnop", u"abcdefgh[CRLF]ijklmn..."},
        {u"a\rb", u"a[CRLF]b"},
        {u"a\nb", u"a\nb"},
        {u"0123456789abcde\U0001F600x", u"0123456789abcde..."}, // no half surrogate pair
    };
    for (const Case& c : cases) {
        TInsertCharUndo rec;
        rec.SetActionText(c.value);
        EXPECT_EQ(c.expected, rec.ActionText());
    }
}

} // namespace
