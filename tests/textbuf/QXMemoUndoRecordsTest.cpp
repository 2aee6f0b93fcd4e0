// The typing records: what typing, overwriting and deleting record, and how they replay.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeUndoHost.h"
#include "textbuf/QXMemoUndo.h"

namespace {

// Failure messages go to a narrow stream, so units outside ASCII become question marks, one for
// each UTF-16 unit.
std::string Narrow(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// In a picture the bar is the caret and a line feed parts the rows. A row break inside a record's
// text is written as a carriage return instead, and counts as one unit.
struct TypingCase {
    const char* name;
    std::u16string start;                    // picture with the caret
    std::function<void(FakeUndoHost&)> edit; // keystrokes
    std::u16string edited;                   // picture after the keystrokes
    std::u16string recordText;               // text of the newest record
    int records;                             // records made
    std::u16string undone;                   // picture after one undo
    // Kept apart from edited because the caret can differ: after an overwrite it stands behind the
    // new char (aX|c), after the redo in front of it (a|Xc).
    std::u16string redone;                   // picture after undo + redo
};

TEST(TypingRecords, UndoAndRedoRestoreTextAndCaret)
{
    // Both f and times are captured by value, since the returned function is stored in the table
    // and runs long after this call has ended.
    auto keys = [](std::function<void(FakeUndoHost&)> f, int times) {
        return [f, times](FakeUndoHost& h) {
            for (int i = 0; i < times; ++i)
                f(h);
        };
    };
    auto backspace = [](FakeUndoHost& h) { h.Backspace(); };
    auto del = [](FakeUndoHost& h) { h.Delete(); };
    const TypingCase cases[] = {
        {"three chars at one spot", u"x|y", [](FakeUndoHost& h) { h.Type(u"abc"); }, u"xabc|y", u"abc", 1,
         u"x|y", u"xabc|y"},
        {"caret moved between", u"|xy",
         [](FakeUndoHost& h) {
             h.Type(u"ab");
             // Typing gives ab|xy, and column 3 is behind the x. The c therefore does not continue
             // the run ab and gets a second record, so one undo takes back only the c.
             h.MoveTo(3, 0);
             h.Type(u"c");
         },
         u"abxc|y", u"c", 2, u"abx|y", u"abxc|y"},
        {"backspace run", u"one two|", keys(backspace, 3), u"one |", u"two", 1, u"one two|", u"one |"},
        {"delete run", u"one |two", keys(del, 3), u"one |", u"two", 1, u"one |two", u"one |"},
        {"backspace after delete", u"ab|cd",
         [](FakeUndoHost& h) {
             // Delete takes the c and leaves ab|d, then Backspace takes the b. The change of
             // direction starts a new record, so the newest one holds just b and its undo returns
             // to ab|d.
             h.Delete();
             h.Backspace();
         },
         u"a|d", u"b", 2, u"ab|d", u"a|d"},
        {"delete joins rows", u"ab|\ncd", del, u"ab|cd", u"\r", 1, u"ab|\ncd", u"ab|cd"},
        {"backspace joins rows", u"ab\n|cd", backspace, u"ab|cd", u"\r", 1, u"ab\n|cd", u"ab|cd"},
        {"backspace run over a break", u"ab\nc|", keys(backspace, 2), u"ab|", u"\rc", 1, u"ab\nc|", u"ab|"},
        {"deleted TAB comes back as TAB", u"a|\tb", del, u"a|b", u"\t", 1, u"a|\tb", u"a|b"},
        {"typed TAB", u"a|b", [](FakeUndoHost& h) { h.Type(u"\t"); }, u"a\t|b", u"\t", 1, u"a|b", u"a\t|b"},
        {"overwrite", u"a|bc", [](FakeUndoHost& h) { h.Overwrite(u'X'); }, u"aX|c", u"b", 1, u"a|bc",
         u"a|Xc"},
        {"overwrite at row end types", u"ab|", [](FakeUndoHost& h) { h.Overwrite(u'X'); }, u"abX|", u"X", 1,
         u"ab|", u"abX|"},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeUndoHost host(c.start);
        c.edit(host);
        EXPECT_EQ(c.edited, host.Picture());
        // The count is asserted, not just expected, because the next line reads the newest record,
        // which sits at index 0.
        ASSERT_EQ(c.records, host.list.Count());
        EXPECT_EQ(c.recordText, host.list.Get(0)->FUndoText);
        const int counter = host.list.SavePosIndex();
        host.list.Undo();
        EXPECT_EQ(c.undone, host.Picture());
        // An undo moves the save position back by the length of the record's text and a redo moves
        // it forward again. For the run two that is 3 units, for a joined row 1.
        EXPECT_EQ(counter - static_cast<int>(c.recordText.size()), host.list.SavePosIndex());
        host.list.Redo();
        EXPECT_EQ(c.redone, host.Picture());
        EXPECT_EQ(counter, host.list.SavePosIndex());
    }
}

TEST(TypingRecords, RunsRecordDirectionAndCarets)
{
    FakeUndoHost host(u"one two|");
    for (int i = 0; i < 3; ++i)
        host.Backspace();
    const auto* rec = dynamic_cast<const TDeleteCharUndo*>(host.list.Get(0));
    ASSERT_NE(nullptr, rec);
    EXPECT_TRUE(rec->FIsBackspace);
    // The first pair is the caret before the run, the second the caret after it: column 7 at the
    // end of the row, then 4 after three backspaces.
    EXPECT_EQ((std::vector<int>{7, 0, 4, 0}),
              (std::vector<int>{rec->FUndoCurX0, rec->FUndoCurY0, rec->FUndoCurX, rec->FUndoCurY}));
    // The chars were removed in the order o, w, t, so each merged backspace has to go in front of
    // the text already recorded for it to read two.
    EXPECT_EQ(u"two", rec->ActionText());
    EXPECT_EQ(u"005", rec->Action());
}

TEST(TypingRecords, OverwriteAlternatesTheKeptChar)
{
    FakeUndoHost host(u"a|bc");
    host.Overwrite(u'X');
    const TUndo* rec = host.list.Get(0);
    EXPECT_EQ(u"014", rec->Action());
    host.list.Undo();
    // One record serves both directions by swapping: it holds the char that is not in the text at
    // the moment. That is b after the overwrite, X after the undo and b again after the redo.
    EXPECT_EQ(u"X", rec->FUndoText);
    host.list.Redo();
    EXPECT_EQ(u"b", rec->FUndoText);
    host.list.Undo();
    EXPECT_EQ(u"a|bc", host.Picture());
    host.Overwrite(u'Y'); // every overwrite is its own record
    host.Overwrite(u'Z');
    // The first overwrite was undone when Y was typed over, so its record was dropped. Only those
    // for Y and Z remain, not three.
    EXPECT_EQ(2, host.list.Count());
}

TEST(ReplayFrame, PrimitivesRunWithReplayStateAndEverythingComesBack)
{
    FakeUndoHost host(u"ab|");
    host.Type(u"cd");
    host.Delete(); // nothing to delete: no record
    // Forget what the keystrokes noted, so that the sizes below count the replay's primitives
    // alone.
    host.seen.clear();
    host.list.Undo();
    // The typed text goes as one deletion of exactly its units (no backspace, so smart
    // backspace does not matter).
    ASSERT_EQ(1u, host.seen.size());
    for (const auto& s : host.seen)
        EXPECT_EQ((FakeUndoHost::Seen{true, false, false, true, true, false}), s);

    host.seen.clear();
    host.list.Redo();
    ASSERT_EQ(2u, host.seen.size());
    // Against the undo only the first two flags change places. The redo takes two primitives for
    // cd where the undo took one.
    for (const auto& s : host.seen)
        EXPECT_EQ((FakeUndoHost::Seen{false, true, false, true, true, false}), s);

    // The replay switches these for its own time only. A flag left behind would change how the
    // user's next keystroke is handled or recorded.
    EXPECT_FALSE(host.changeHistoryUndo || host.changeHistoryRedo);
    EXPECT_TRUE(host.autoIndent && host.smartBackspace && host.linesAttached);
    EXPECT_FALSE(host.list.IsPerforming());
    EXPECT_EQ((FakeUndoHost::Rect{4, 0, 4, 0}), host.selection); // cleared at the caret
    EXPECT_EQ(u"abcd|", host.Picture());
    EXPECT_EQ(1, host.list.Count());
}

// A record that keeps a selection; notes the positions it sees while it replays.
class ProbeSelUndo : public TSelUndo {
public:
    // Filled during a replay in this order: caret column before, caret column after, then
    // selection start x, y and end x, y.
    std::vector<int> seen;

protected:
    void PerformUndo() override
    {
        seen = {FUndoCurX0, FUndoCurX, FUndoSelStartX, FUndoSelStartY, FUndoSelEndX, FUndoSelEndY};
    }
    void PerformRedo() override { PerformUndo(); }
};

TEST(ReplayFrame, RecordsHoldUnwrappedPositionsAtRestAndWrappedOnesWhileReplaying)
{
    FakeUndoHost host(u"abc\nde|f");
    // With a shift of 1000 an unwrapped column cannot be mistaken for a wrapped one: the caret at
    // column 2 is stored as 1002, and as 1004 after two chars.
    host.unwrapShift = 1000;
    host.Type(u"xy");
    const TUndo* typed = host.list.Get(0);
    EXPECT_EQ((std::vector<int>{1002, 1, 1004, 1}),
              (std::vector<int>{typed->FUndoCurX0, typed->FUndoCurY0, typed->FUndoCurX, typed->FUndoCurY}));
    host.list.Undo();
    EXPECT_EQ(u"abc\nde|f", host.Picture());
    // The replay worked with column 2, as the picture shows, and the record must be back at 1002
    // afterwards, or the next replay would convert an already converted position.
    EXPECT_EQ(1002, typed->FUndoCurX0);
    host.list.Redo();
    EXPECT_EQ(u"abc\ndexy|f", host.Picture());
    EXPECT_EQ(1004, typed->FUndoCurX);

    auto sel = TUndo::Create<ProbeSelUndo>(&host, 1, 0, 2, 0, u"#", false);
    sel->SetSelection(&host, 1, 0, 3, 1);
    // Taken before the move, since sel is empty afterwards. The list owns the record from then on
    // and the plain pointer only looks at it.
    ProbeSelUndo* probe = sel.get();
    host.list.Add(std::move(sel));
    EXPECT_EQ((std::vector<int>{1001, 0, 1003, 1, 1001, 0, 1003, 1}),
              (std::vector<int>{probe->FUndoSelStartX, probe->FUndoSelStartY, probe->FUndoSelEndX,
                                probe->FUndoSelEndY, probe->FOldUndoSelStartX, probe->FOldUndoSelStartY,
                                probe->FOldUndoSelEndX, probe->FOldUndoSelEndY}));
    host.list.Undo();
    // While replaying, the probe sees the columns without the shift, 1 and 3 for the selection;
    // the next line finds 1001 in place again.
    EXPECT_EQ((std::vector<int>{1, 2, 1, 0, 3, 1}), probe->seen);
    EXPECT_EQ(1001, probe->FUndoSelStartX);

    auto bare = TUndo::Create<ProbeSelUndo>(&host, 1, 0, 2, 0, u"#", false); // no selection: stays -1
    probe = bare.get();
    host.list.Add(std::move(bare));
    host.list.Undo();
    // The -1 that stands for no selection has to pass both conversions untouched. Shifted like a
    // real column it would become 999 at rest.
    EXPECT_EQ((std::vector<int>{1, 2, -1, -1, -1, -1}), probe->seen);
}

TEST(ReplayFrame, ARecordOnAHiddenRowOpensItsFoldOrEndsAboveIt)
{
    FakeUndoHost host(u"top\nab|");
    host.Type(u"c");
    host.hidden = {1}; // the fake's folds do not open
    // The row stays hidden although its fold was asked to open, so the caret cannot be left on it.
    // The text is still undone, and the caret goes behind top in row 0.
    host.list.Undo();
    EXPECT_EQ((std::vector<int>{1}), host.openedFolds);
    EXPECT_EQ(u"top|\nab", host.Picture()); // end of the nearest visible row above
}

TEST(ReplayFrame, HexUnitCountFollowsTheChars)
{
    FakeUndoHost host(u"|");
    host.Type(u"abc");
    // Set after the typing, so only the replay moves it: undoing three chars takes 10 to 7, and
    // the redo brings it back to 10.
    host.hexCount = 10;
    host.list.Undo();
    EXPECT_EQ(7, host.hexCount);
    host.list.Redo();
    EXPECT_EQ(10, host.hexCount);

    host.hexCount = -1; // no hex units counted: left alone
    // Subtracting here as well would turn the -1 into -4 and lose its meaning.
    host.list.Undo();
    EXPECT_EQ(-1, host.hexCount);
}

// A seeded run of typing and deleting with undos, redos and saves. After every step the
// text must equal the one the history says, and a document that reads unmodified must
// hold exactly the saved text; undoing everything gives back the start.
TEST(UndoRandom, SeededEditsAgainstThePlainModel)
{
    const std::vector<std::u16string> start{u"alpha", u"", u"beta gamma", u"d"};
    const std::u16string alphabet = u"ab \t";
    for (unsigned seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(seed);
        // The standard fixes the output of mt19937, so a failing seed gives the same keystrokes on
        // every run. The trace names the seed and the assertion below names the step.
        std::mt19937 rng(seed);
        FakeUndoHost host(start);
        TQXUndoList& list = host.list;
        // It holds one entry more than there are records. With Pos() records undone, the present
        // text is states[Count() - Pos()].
        std::vector<std::vector<std::u16string>> states{start}; // states[k]: after the k oldest records
        std::vector<std::u16string> saved = start;
        for (int step = 0; step < 400; ++step) {
            // Out of 100 picks, 35 type, 26 delete one way or the other, 9 move the caret, 14
            // undo, 13 redo and 3 save.
            const int pick = static_cast<int>(rng() % 100);
            const int count = list.Count();
            const int pos = list.Pos();
            const auto before = host.rows;
            if (pick < 70) {
                if (pick < 35)
                    host.Type(std::u16string(1, alphabet[rng() % alphabet.size()]));
                else if (pick < 48)
                    host.Delete();
                else if (pick < 61)
                    host.Backspace();
                else {
                    // The row is drawn first because its length bounds the column; the + 1 lets
                    // the caret also stand behind the last char.
                    const int y = static_cast<int>(rng() % host.rows.size());
                    host.MoveTo(static_cast<int>(rng() % (host.rows[static_cast<size_t>(y)].size() + 1)), y);
                }
                // Caret moves, Delete at the end of the text and Backspace at its start land here.
                // They must neither add a record nor throw away undone ones.
                if (host.rows == before) {
                    EXPECT_EQ(count, list.Count());
                    EXPECT_EQ(pos, list.Pos());
                } else if (pos == 0 && list.Count() == count) {
                    // An equal count proves a merge only when nothing was undone. With 3 records
                    // and 1 undone, a new record also leaves 3, as the undone one is dropped.
                    states.back() = host.rows; // merged into the newest record
                } else {
                    // The undone records go and one is added. With 5 records and 2 undone, 4
                    // remain; states is cut to the 4 texts up to the present one and then gets the
                    // new text as its fifth.
                    ASSERT_EQ(count - pos + 1, list.Count());
                    states.resize(static_cast<size_t>(count - pos + 1));
                    states.push_back(host.rows);
                }
            } else if (pick < 84) {
                // Also reached with nothing left to undo, as the redo below is with nothing to
                // redo. The checks after the step then demand an unchanged text.
                list.Undo();
            } else if (pick < 97) {
                list.Redo();
            } else {
                host.Save();
                saved = host.rows;
            }
            ASSERT_EQ(states.size(), static_cast<size_t>(list.Count() + 1));
            ASSERT_EQ(states[static_cast<size_t>(list.Count() - list.Pos())], host.rows) << "step " << step;
            if (!host.Modified()) {
                // Checked one way only: a text edited back to the saved wording by hand may still
                // read as modified.
                ASSERT_EQ(saved, host.rows) << "reads unmodified at step " << step;
            }
            ASSERT_FALSE(list.IsPerforming());
            ASSERT_TRUE(host.autoIndent && host.smartBackspace && host.linesAttached);
        }
        const auto end = host.rows;
        while (list.Pos() < list.Count())
            list.Undo();
        EXPECT_EQ(start, host.rows);
        // Redoing runs to the newest record, even when the random steps ended with some undone, so
        // the result is compared with the last state and not with the text before the undos.
        while (list.Pos() > 0)
            list.Redo();
        EXPECT_EQ(states.back(), host.rows);
        EXPECT_TRUE(host.messages.empty()) << (host.messages.empty() ? "" : Narrow(host.messages.front()));
    }
}

} // namespace
