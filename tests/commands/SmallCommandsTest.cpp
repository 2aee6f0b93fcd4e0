// The small commands: a column block filled, cleared and written before; deletions of what a
// selection command selects, of words and of blocks; the insert-mode switch; a file's text at
// the caret; tags stripped and HTML line breaks added; each change undone and redone exactly,
// and the macro items each command leaves.
#include "TextToolsMemo.h"

#include "editor/Macro.h"
#include "platform/Caret.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Command = std::function<void(TQXMemo&)>;

// In the pictures | marks the caret and [ and ] the two ends of a selection; Text() gives the
// document without these marks. The usual path of a test is Load or LoadColumns, the text before,
// the command, the text and record count after it, then RoundTrip. Recorded runs the command
// itself, so a test that uses it must not call the command again for the same check.
class SmallCommands : public TextToolsMemo {
protected:
    // Each case starts with an empty history.
    void Load(std::u16string_view picture)
    {
        // A test may leave column mode on, so it goes off before the picture is read; LoadColumns
        // turns it on again once the text is in.
        memo->SetColumnMode(false);
        TextToolsMemo::Load(picture);
        // RoundTrip undoes until nothing is left to undo. With the history emptied here it stops
        // at the loaded picture and not at the text of an earlier case.
        memo->GetInternalUndoList()->Clear();
    }
    // The picture's selection becomes a column block: its corners are the block's corners.
    void LoadColumns(std::u16string_view picture)
    {
        Load(picture);
        // A copy, taken before the mode changes: the corners placed below must be those of the
        // picture, whatever the switch does to the caret state.
        const MemoCaretState c = memo->CaretState();
        memo->SetColumnMode(true);
        memo->PlaceCaretAndSelection(c.FCurX, c.FCurY, c.FSelStartX, c.FSelStartY, c.FSelEndX, c.FSelEndY);
    }

    // Undoing every step gives `before`, redoing every step `after`, twice over.
    void RoundTrip(const std::string& before, const std::string& after)
    {
        // The second round starts from the redone text, so it shows that a redo leaves steps that
        // can be undone again. Where a command recorded nothing, both inner loops run zero times
        // and the check holds only if `before` equals `after`. The document is left in its `after`
        // state.
        for (int round = 0; round < 2; ++round) {
            while (memo->CanUndo())
                memo->Undo();
            EXPECT_EQ(before, Text()) << "undo, round " << round;
            while (memo->CanRedo())
                memo->Redo();
            EXPECT_EQ(after, Text()) << "redo, round " << round;
        }
    }

    // The items a command records, as "code:number" entries.
    std::vector<std::string> Recorded(const Command& command)
    {
        // Items of an earlier recording would be counted too, so the holder is emptied first.
        // Recording is on just around the command, which keeps the loading of the picture out of
        // the list.
        memo->MacroHolder()->Clear();
        memo->SetRecordMacro(true);
        command(*memo);
        memo->SetRecordMacro(false);
        std::vector<std::string> items;
        for (int i = 0; i < memo->MacroHolder()->ItemCount(); ++i) {
            TMacroCmd cmd = cmdInsertChar;
            int32_t nr = 0;
            std::u16string value;
            memo->MacroHolder()->ReadItem(i, cmd, nr, value);
            // The text read into `value` is left out of the entry, so a comparison covers the code
            // and the number alone. Item builds the expected entries in the same form.
            items.push_back(std::to_string(static_cast<int>(cmd)) + ":" + std::to_string(nr));
        }
        return items;
    }
    // A picture and its text after an HTML helper.
    struct RewriteCase {
        const char* name;
        std::u16string_view picture;
        const char* after;
    };
    // Each case: the command records no macro item, gives its text, and undoes and redoes exactly.
    void ExpectUnrecordedRewrites(std::initializer_list<RewriteCase> cases, const Command& command)
    {
        for (const RewriteCase& c : cases) {
            SCOPED_TRACE(c.name);
            Load(c.picture);
            // Taken from the loaded document, since the picture itself still holds the caret and
            // selection marks.
            const std::string before = Text();
            // This call is what runs the command; the text check and RoundTrip below depend on it
            // having run exactly once.
            EXPECT_EQ(Recorded(command), std::vector<std::string>{});
            EXPECT_EQ(c.after, Text());
            RoundTrip(before, c.after);
        }
    }
    static std::string Item(TMacroCmd cmd, int nr = 0)
    {
        return std::to_string(static_cast<int>(cmd)) + ":" + std::to_string(nr);
    }
    std::string PictureU8() const { return zelvo::Utf16ToUtf8(Picture()); }
};

// --- the column block --------------------------------------------------------------------------------

TEST_F(SmallCommands, ColumnBlockFilledClearedAndWrittenBefore)
{
    struct Case {
        const char* name;
        bool columnMode;
        std::u16string_view picture;
        Command command;
        const char* after; // the text before the command when nothing changes
        // The undo records expected after the command: 1 for a change, however many rows it
        // touches, and 0 where the text must stay as it is.
        int records;
    };
    // In the first case the corners are column 1 of row 0 and column 3 of row 2, so each row loses
    // its columns 1 and 2 to one "x": "abcd" becomes "axd". A row that ends at the block's left
    // edge, such as "e", just gets the text appended. Clearing writes blanks and keeps the width:
    // "abcd" from column 1 to 4 becomes "a" and three blanks. Writing before a block uses its left
    // column, 2 in the block drawn upwards, whichever corner holds the caret.
    const Case cases[] = {
        {"fill a block three rows high", true, u"a[bcd\nefgh\nijk|]l",
         [](TQXMemo& m) { m.acnColumnFill(u"x"); }, "axd\nexh\nixl", 1},
        {"fill a block without width puts the text before its column", true, u"a[|bcd\nefgh\ni]jkl",
         [](TQXMemo& m) { m.acnColumnFill(u"xy"); }, "axybcd\nexyfgh\nixyjkl", 1},
        {"fill rows shorter than the block", true, u"a[bcd\ne\nijk|]l",
         [](TQXMemo& m) { m.acnColumnFill(u"-"); }, "a-d\ne-\ni-l", 1},
        {"fill outside column mode", false, u"a[bcd\nefgh\nijk|]l", [](TQXMemo& m) { m.acnColumnFill(u"x"); },
         "abcd\nefgh\nijkl", 0},
        {"clear a block of width three", true, u"a[bcd\nefgh|]", [](TQXMemo& m) { m.acnColumnClear(); },
         "a   \ne   ", 1},
        {"clear a block of width zero", true, u"a[|bcd\ne]fgh", [](TQXMemo& m) { m.acnColumnClear(); },
         "abcd\nefgh", 0},
        {"clear outside column mode", false, u"a[bcd\nefgh|]", [](TQXMemo& m) { m.acnColumnClear(); },
         "abcd\nefgh", 0},
        {"write before a block", true, u"a[bcd\nefgh\nij|]kl",
         [](TQXMemo& m) { m.acnColumnInsertBefore(u"<"); }, "a<bcd\ne<fgh\ni<jkl", 1},
        {"write before a block drawn upwards", true, u"ab[|cd\nefgh\nijk]l",
         [](TQXMemo& m) { m.acnColumnInsertBefore(u"()"); }, "ab()cd\nef()gh\nij()kl", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.columnMode ? LoadColumns(c.picture) : Load(c.picture);
        const std::string before = Text();
        c.command(*memo);
        EXPECT_EQ(c.after, Text());
        EXPECT_EQ(c.records, Records());
        RoundTrip(before, c.after);
    }
}

TEST_F(SmallCommands, ColumnCommandsLeaveAReadOnlyOrComparedDocumentAlone)
{
    const Command commands[] = {
        [](TQXMemo& m) { m.acnColumnFill(u"x"); },
        [](TQXMemo& m) { m.acnColumnClear(); },
        [](TQXMemo& m) { m.acnColumnInsertBefore(u"x"); },
    };
    // The round with `readOnly` false tests the compare mode instead. Both switches are turned off
    // after each command, so that each refusal comes from one of them alone.
    for (const bool readOnly : {true, false}) {
        for (const Command& command : commands) {
            LoadColumns(u"a[bcd\nefgh|]");
            readOnly ? memo->SetReadOnly(true) : memo->SetTextDiffMode(true);
            command(*memo);
            EXPECT_EQ("abcd\nefgh", Text()) << readOnly;
            EXPECT_EQ(0, Records());
            memo->SetReadOnly(false);
            memo->SetTextDiffMode(false);
        }
    }
}

// --- deleting what a selection command selects --------------------------------------------------------

struct SelectionDelete {
    // A pair of commands that must agree: `remove` has to delete exactly what `select` would
    // select from the same caret. `selectCode` is the macro item that `remove` records for its
    // selection.
    const char* name;
    Command select;
    Command remove;
    TMacroCmd selectCode;
};

// The position of an entry matters: the `after` arrays of the next test are indexed by it, so a
// new entry needs a new text in every case there and a larger array. The names "row start" and
// "row end" are also looked up in the test on a wrapped line.
const SelectionDelete kSelectionDeletes[] = {
    {"line start", [](TQXMemo& m) { m.acnSelectToBOL(); }, [](TQXMemo& m) { m.acnDeleteToBeginOfLine(); },
     cmdSelectLineHome},
    {"line end", [](TQXMemo& m) { m.acnSelectToEOL(); }, [](TQXMemo& m) { m.acnDeleteToEndOfLine(); },
     cmdSelectLineEnd},
    {"row start", [](TQXMemo& m) { m.acnSelectToBeginOfScreenLine(); },
     [](TQXMemo& m) { m.acnDeleteToBeginOfScreenLine(); }, cmdSelectScreenLineHome},
    {"row end", [](TQXMemo& m) { m.acnSelectToEndOfScreenLine(); },
     [](TQXMemo& m) { m.acnDeleteToEndOfScreenLine(); }, cmdSelectScreenLineEnd},
    {"sentence", [](TQXMemo& m) { m.acnSelectSentence(); }, [](TQXMemo& m) { m.acnDeleteSentence(); },
     cmdSelectSentence},
    {"sentence start", [](TQXMemo& m) { m.acnSelectSentenceHome(); },
     [](TQXMemo& m) { m.acnDeleteToSentenceHome(); }, cmdSelectSentenceHome},
    {"sentence end", [](TQXMemo& m) { m.acnSelectSentenceEnd(); },
     [](TQXMemo& m) { m.acnDeleteToSentenceEnd(); }, cmdSelectSentenceEnd},
};

TEST_F(SmallCommands, EachDeletionRemovesWhatItsSelectionCommandSelects)
{
    struct Case {
        const char* name;
        std::u16string_view picture;
        const char* after[7]; // in the order of kSelectionDeletes
    };
    // In the first picture the caret's sentence is "Two three.", so deleting it leaves the blanks
    // on both sides, "One.  Four". Its start takes "Two th" and its end takes "ree.". The line is
    // not wrapped here, so the row commands give the same texts as the line commands. In the
    // second picture the sentence reaches back over the line break, and deleting to its start
    // joins the rows into "cd. ef".
    const Case cases[] = {
        {"mid-sentence",
         u"One. Two th|ree. Four\nnext",
         {"ree. Four\nnext", "One. Two th\nnext", "ree. Four\nnext", "One. Two th\nnext", "One.  Four\nnext",
          "One. ree. Four\nnext", "One. Two th Four\nnext"}},
        // No sentence ends before the caret: the text's start begins its sentence.
        {"at a line start",
         u"ab\n|cd. ef",
         {"ab\ncd. ef", "ab\n", "ab\ncd. ef", "ab\n", " ef", "cd. ef", "ab\n ef"}},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < std::size(kSelectionDeletes); ++i) {
            const SelectionDelete& d = kSelectionDeletes[i];
            SCOPED_TRACE(std::string(c.name) + ", " + d.name);
            // What the selection command selects, taken out by hand.
            Load(c.picture);
            d.select(*memo);
            const std::u16string selected = memo->Selection();
            // The selection command has changed the caret state, so the deletion gets a freshly
            // loaded picture and must find its range by itself.
            Load(c.picture);
            const std::string before = Text();
            d.remove(*memo);
            EXPECT_EQ(c.after[i], Text());
            // The selected text holds a line break as two units, while Text() holds it as one, so
            // one is added back when a break was selected. For "ab\n|cd. ef" and the sentence's
            // start: 9 characters less the 4 of "ab" and its break, plus 1, leaves the 6 of "cd.
            // ef". This allows for one break, so a picture whose selection spans two would need a
            // larger correction.
            EXPECT_EQ(before.size() - zelvo::Utf16ToUtf8(selected).size() +
                          (selected.find(u'\r') != std::u16string::npos ? 1 : 0),
                      Text().size());
            EXPECT_FALSE(memo->SelectionExists());
            EXPECT_TRUE(memo->LetRefresh());
            // A deletion that finds nothing to remove, such as to the line's start from column 0,
            // must leave no undo record.
            EXPECT_EQ(before == c.after[i] ? 0 : 1, Records());
            RoundTrip(before, c.after[i]);
        }
    }
}

TEST_F(SmallCommands, OnAWrappedLineEachDeletionRemovesWhatItsSelectionCommandSelects)
{
    // "aaaa bbbb cccc. dd" wrapped at ten columns: rows "aaaa bbbb " and "cccc. dd", the caret
    // after "cc" on the second.
    const auto start = [this] {
        // The text is set before the wrap goes on, and the history is cleared last, so that the
        // undo loop below ends at this wrapped text. The row count is checked because the caret
        // position and `offset` rely on exactly two rows.
        Load(u"");
        memo->SetMemoText(u"aaaa bbbb cccc. dd");
        memo->SetWrapAtColumn(true);
        memo->SetWrapAtColumnValue(10);
        memo->SetWordWrap(true);
        memo->GetInternalUndoList()->Clear();
        ASSERT_EQ(2, memo->Lines()->Count()) << Text();
        memo->SetTextCursor(2, 1, true);
    };
    // The line's text, and an offset into it from a row and column.
    const auto line = [this] {
        // Wrapped rows are pieces of one line with no break between them, so joining them gives
        // the line again. Comparing this way does not depend on where the rows are cut after a
        // deletion.
        std::u16string text;
        for (int i = 0; i < memo->Lines()->Count(); ++i)
            text += memo->Lines()->Get(i);
        return text;
    };
    // Good for two rows only: a position on the second row counts the whole first row before it.
    // The caret at column 2 of row 1 is offset 10 + 2 = 12.
    const auto offset = [this](int x, int y) { return y == 0 ? x : memo->Lines()->GetLineLength(0) + x; };
    // For the row commands the result is also written out by hand, since here they differ from the
    // line commands. Row start removes offsets 10 to 12, the "cc" before the caret; row end
    // removes everything from offset 12.
    const std::map<std::string, std::u16string> explicitly = {
        {"row start", u"aaaa bbbb cc. dd"},
        {"row end", u"aaaa bbbb cc"},
    };
    for (const SelectionDelete& d : kSelectionDeletes) {
        SCOPED_TRACE(d.name);
        start();
        d.select(*memo);
        const MemoCaretState& c = memo->CaretState();
        int x1 = c.FSelStartX, y1 = c.FSelStartY, x2 = c.FSelEndX, y2 = c.FSelEndY;
        // A selection that runs back from the caret may have its ends the other way round. They
        // are put in text order first, because the length passed to `erase` would otherwise be
        // negative and turn into a huge unsigned count.
        OrderPoints(x1, y1, x2, y2, false);
        std::u16string expected = line();
        expected.erase(static_cast<std::size_t>(offset(x1, y1)),
                       static_cast<std::size_t>(offset(x2, y2) - offset(x1, y1)));
        if (const auto e = explicitly.find(d.name); e != explicitly.end()) {
            EXPECT_EQ(zelvo::Utf16ToUtf8(e->second), zelvo::Utf16ToUtf8(expected));
        }
        start();
        d.remove(*memo);
        EXPECT_EQ(zelvo::Utf16ToUtf8(expected), zelvo::Utf16ToUtf8(line()));
        while (memo->CanUndo())
            memo->Undo();
        EXPECT_EQ("aaaa bbbb cccc. dd", zelvo::Utf16ToUtf8(line()));
        // The next entry sets its text before it turns the wrap on, so it has to start from an
        // unwrapped editor.
        memo->SetWordWrap(false);
    }
}

TEST_F(SmallCommands, DeletionsRecordTheSelectionAndTheDeletion)
{
    for (const SelectionDelete& d : kSelectionDeletes) {
        SCOPED_TRACE(d.name);
        Load(u"One. Two th|ree. Four");
        // A deletion records two items, the selection and then the deletion of what is selected,
        // and none of its own. The parentheses around the vector are needed: the macro would
        // otherwise take the comma inside the braces as the start of another argument.
        EXPECT_EQ(Recorded(d.remove),
                  (std::vector<std::string>{Item(d.selectCode), Item(cmdDeleteSelection)}));
    }
}

TEST_F(SmallCommands, DeletionsLeaveAReadOnlyDocumentAndTheHexViewAlone)
{
    for (const SelectionDelete& d : kSelectionDeletes) {
        SCOPED_TRACE(d.name);
        Load(u"One. Two th|ree. Four");
        memo->SetReadOnly(true);
        d.remove(*memo);
        EXPECT_EQ("One. Two three. Four", Text());
        EXPECT_EQ(0, Records());
        // Refusing the command must not leave painting switched off either.
        EXPECT_TRUE(memo->LetRefresh());
        memo->SetReadOnly(false);
    }
    Load(u"One. Two th|ree. Four");
    memo->SetReadOnly(true);
    // Both word deletions run in one recording, so an item from either of them would make the list
    // differ from the empty one.
    EXPECT_EQ(Recorded([](TQXMemo& m) {
                  m.acnDeletePreviousWord(false, true);
                  m.acnDeleteWord(false, false);
              }),
              std::vector<std::string>{});
    EXPECT_EQ("One. Two three. Four", Text());
}

// --- words -------------------------------------------------------------------------------------------

TEST_F(SmallCommands, WordDeletionTakesTheWordTheSelectionOrTheBlock)
{
    struct Case {
        const char* name;
        bool columnMode;
        std::u16string_view picture;
        Command command;
        const char* after;
        const char* picture_after; // empty: not compared
    };
    const Command previous = [](TQXMemo& m) { m.acnDeletePreviousWord(false, true); };
    const Command next = [](TQXMemo& m) { m.acnDeleteWord(false, false); };
    // A selection or a block with width is deleted as it stands, and no word is looked for. A
    // block without width works per row: at column 2 of "abc" and "def" the previous-word command
    // takes "b" and "e", the characters before the column, and at column 1 the next-word command
    // takes the same two, which stand after it.
    const Case cases[] = {
        {"previous word", false, u"one two|", previous, "one ", "one |"},
        {"next word: its end", false, u"|one two", next, " two", "| two"},
        {"previous word with a selection: only the selection", false, u"one t[wo|]", previous, "one t",
         "one t|"},
        {"previous word with a selection drawn backwards", false, u"one [|tw]o", previous, "one o", "one |o"},
        {"next word at a row's end joins the next row", false, u"ab|\ncd", next, "abcd", "ab|cd"},
        {"previous word over a block", true, u"a[bc\nde|]f", previous, "ac\ndf", ""},
        {"previous word at a block without width: a char before it per row", true, u"ab[|c\nde]f", previous,
         "ac\ndf", ""},
        {"next word at a block without width: a char after it per row", true, u"a[|bc\nd]ef", next, "ac\ndf",
         ""},
        {"next word over a block", true, u"a[bc\nde|]f", next, "ac\ndf", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.columnMode ? LoadColumns(c.picture) : Load(c.picture);
        const std::string before = Text();
        c.command(*memo);
        EXPECT_EQ(c.after, Text());
        if (*c.picture_after) {
            EXPECT_EQ(c.picture_after, PictureU8());
        }
        EXPECT_TRUE(memo->LetRefresh());
        // One record also for a block, where every row loses its own piece.
        EXPECT_EQ(1, Records());
        RoundTrip(before, c.after);
        memo->SetColumnMode(false);
    }
}

TEST_F(SmallCommands, DeleteWordFromVirtualSpaceFillsTheRowFirst)
{
    // The caret is put at column 5 of a row two characters long. Three blanks fill the gap, and
    // the deletion then takes the line break, which gives "ab   cd" with the caret still at column
    // 5. The option that keeps the caret inside the row must be off afterwards as it was before.
    // Undoing brings back the row without the blanks.
    Load(u"ab\ncd");
    memo->SetTextCursor(5, 0, true);
    ASSERT_EQ(5, memo->CaretState().FCurX);
    memo->acnDeleteWord(false, false);
    EXPECT_EQ("ab   cd", Text());
    EXPECT_EQ(5, memo->CaretState().FCurX);
    EXPECT_FALSE(memo->Options().FNotepadCursor);
    RoundTrip("ab\ncd", "ab   cd");
    // Where the caret may not pass the row's end, nothing is filled.
    Load(u"ab\ncd");
    memo->Options().FNotepadCursor = true;
    memo->SetTextCursor(5, 0, true);
    memo->acnDeleteWord(false, false);
    EXPECT_EQ("abcd", Text());
}

TEST_F(SmallCommands, TheEditorPaintsAndShowsItsCaretAfterAWordDeletion)
{
    Load(u"one t[wo|]");
    memo->acnDeletePreviousWord(false, true);
    EXPECT_EQ("one t", Text());
    EXPECT_TRUE(memo->LetRefresh());
    EXPECT_FALSE(memo->ViewState().FHideCaret);
    // A later edit is drawn: it asks for its rows to be painted.
    host.ClearInvalidated();
    // The list of invalidated rows has just been emptied, so whatever it holds after this insert
    // was asked for by the insert and not by the deletion before it.
    memo->InsertText(u"x", false);
    EXPECT_FALSE(host.Invalidated().empty());
}

TEST_F(SmallCommands, WordDeletionsRecordTheSelectionAndTheDeletion)
{
    Load(u"one two|");
    EXPECT_EQ(Recorded([](TQXMemo& m) { m.acnDeletePreviousWord(false, true); }),
              (std::vector<std::string>{Item(cmdSelectWordLeft), Item(cmdDeleteSelection)}));
    Load(u"|one two");
    EXPECT_EQ(Recorded([](TQXMemo& m) { m.acnDeleteWord(false, false); }),
              (std::vector<std::string>{Item(cmdSelectWordRight), Item(cmdDeleteSelection)}));
    // Filling virtual space is no item of its own.
    Load(u"ab\ncd");
    // Column 4 of a two-character row, so the command has two blanks to fill in before it deletes.
    // The list must still hold just the two items of a plain word deletion.
    memo->SetTextCursor(4, 0, true);
    EXPECT_EQ(Recorded([](TQXMemo& m) { m.acnDeleteWord(false, false); }),
              (std::vector<std::string>{Item(cmdSelectWordRight), Item(cmdDeleteSelection)}));
}

// --- the line wrappers --------------------------------------------------------------------------------

TEST_F(SmallCommands, TheLineWrappersRecordTheirItems)
{
    struct Case {
        const char* name;
        std::u16string_view picture;
        Command command;
        std::vector<std::string> items;
        const char* after;
    };
    // The number in an item carries the command's argument: duplicating with 2 records a 2 and
    // adds two copies below the original, so "a" stands three times. The other three commands take
    // no argument and record 0.
    const Case cases[] = {
        {"blank lines",
         u"a\n\n|b",
         [](TQXMemo& m) { m.acnDeleteBlankLines(); },
         {Item(cmdDeleteBlankLines)},
         "a\nb"},
        {"duplicates",
         u"a|\nb",
         [](TQXMemo& m) { m.acnDuplicateLineTimes(2); },
         {Item(cmdDuplicateLineNTimes, 2)},
         "a\na\na\nb"},
        {"up", u"a\nb|", [](TQXMemo& m) { m.acnMoveLinesUp(); }, {Item(cmdMoveLinesUp)}, "b\na"},
        {"down", u"a|\nb", [](TQXMemo& m) { m.acnMoveLinesDown(); }, {Item(cmdMoveLinesDown)}, "b\na"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.picture);
        const std::string before = Text();
        EXPECT_EQ(Recorded(c.command), c.items);
        EXPECT_EQ(c.after, Text());
        RoundTrip(before, c.after);
        // A read-only document: nothing changes and nothing is recorded.
        Load(c.picture);
        memo->SetReadOnly(true);
        EXPECT_EQ(Recorded(c.command), std::vector<std::string>{});
        EXPECT_EQ(before, Text());
        EXPECT_EQ(0, Records());
        memo->SetReadOnly(false);
    }
}

// --- insert mode -----------------------------------------------------------------------------------------

TEST_F(SmallCommands, InsertModeSwitchesBackAndItsHandlerHasTheLastWord)
{
    Load(u"ab|");
    std::vector<bool> seen;
    // `Allow` arrives holding the overwrite state about to be set: true on the first switch and
    // false on the way back. The second switch goes through although the handler leaves `Allow`
    // false, so false does not mean that the change is refused.
    memo->Events().OnOverwriteToggle = [&](TObject* Sender, bool& Allow) {
        EXPECT_EQ(Sender, memo.get());
        seen.push_back(Allow);
    };
    EXPECT_EQ(Recorded([](TQXMemo& m) { m.acnInsert(); }), std::vector<std::string>{});
    EXPECT_TRUE(memo->Overwrite());
    memo->acnInsert();
    EXPECT_FALSE(memo->Overwrite());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // The switch would turn overwrite on, and the handler replaces the new state with false, so
    // the editor stays in insert mode.
    memo->Events().OnOverwriteToggle = [](TObject*, bool& Allow) { Allow = false; };
    memo->acnInsert();
    EXPECT_FALSE(memo->Overwrite());
    memo->Events().OnOverwriteToggle = nullptr;
    EXPECT_EQ(0, Records());
}

// --- a file's text ---------------------------------------------------------------------------------------

TEST_F(SmallCommands, AFileGoesInAtTheCaretAndAnUnreadableOneIsReported)
{
    dir.Write("in.txt", "x\r\ny");
    // The selected "b" is not replaced: the file's text goes in after it, at the caret, and its CR
    // LF becomes an ordinary line break of the document.
    Load(u"a[b|]c");
    EXPECT_EQ(Recorded([&](TQXMemo& m) { m.AcnInsertFile(dir.File16("in.txt")); }),
              std::vector<std::string>{});
    EXPECT_EQ("abx\nyc", Text());
    EXPECT_TRUE(host.Errors().empty());
    RoundTrip("abc", "abx\nyc");

    Load(u"ab|c");
    memo->AcnInsertFile(dir.File16("gone.txt"));
    EXPECT_EQ("abc", Text());
    EXPECT_EQ(0, Records());
    // This check ends the test when it fails, because the next line reads the first message, which
    // has to name the file.
    ASSERT_EQ(1u, host.Errors().size());
    EXPECT_NE(zelvo::Utf16ToUtf8(host.Errors()[0]).find(dir.File("gone.txt")), std::string::npos);

    // A folder cannot be read as a file either.
    memo->AcnInsertFile(Folder(dir));
    EXPECT_EQ("abc", Text());
    // The host keeps the earlier message, so the count of two stands for the missing file and the
    // folder together.
    EXPECT_EQ(2u, host.Errors().size());

    memo->SetReadOnly(true);
    memo->AcnInsertFile(dir.File16("in.txt"));
    EXPECT_EQ("abc", Text());
    memo->SetReadOnly(false);
}

// --- HTML helpers ----------------------------------------------------------------------------------------

TEST_F(SmallCommands, TagsAreStrippedFromTheSelection)
{
    // Trailing blanks stay when the caret leaves their row, as the user may choose.
    memo->Options().FKeepTrailing = true;
    // A tag is removed even where it runs over a line break, but the break itself stays: "x <span"
    // and "class=y>z" become "x " and "z". The blank before the tag then ends its row, which is
    // why trailing blanks have to be kept here. A tag that is never closed is dropped no further
    // than the selection's end, so the "d" after it survives.
    ExpectUnrecordedRewrites(
        {
            {"a tag over a line break", u"[x <span\nclass=y>z|]", "x \nz"},
            {"tags inside a line", u"[a<b>c</b>d|]\nrest", "acd\nrest"},
            {"a selection ending at a line's start keeps the break", u"[<i>a</i>\n|]b", "a\nb"},
            {"drawn backwards from a row's start: no break added", u"[|<i>a</i>]b", "ab"},
            {"text after an unclosed tag is dropped to the selection's end", u"[a<b c|]d", "ad"},
            {"a lone closing bracket stays", u"[a>b|]", "a>b"},
        },
        [](TQXMemo& m) { m.acnStripTags(); });
    // The caret stands right behind a tag, yet without a selection there is nothing to strip and
    // no record is made.
    Load(u"<b>|");
    memo->acnStripTags();
    EXPECT_EQ("<b>", Text()) << "no selection";
    EXPECT_EQ(0, Records());
}

TEST_F(SmallCommands, HtmlLineBreaksEndEverySelectedLine)
{
    // Whole lines are marked, not the selected part: the selection from the middle of "aa" to the
    // middle of "bb" adds a break tag at the end of both. A last line that the selection touches
    // only at column 0 is left out, and without a selection the caret's line is taken.
    ExpectUnrecordedRewrites(
        {
            {"two lines", u"a[a\nb|]b\nc", "aa<br />\nbb<br />\nc"},
            {"two lines up to the next line's start", u"[aa\nbb\n|]c", "aa<br />\nbb<br />\nc"},
            {"drawn backwards", u"a[|a\nb]b\nc", "aa<br />\nbb<br />\nc"},
            {"the caret line alone", u"a\nb|b\nc", "a\nbb<br />\nc"},
        },
        [](TQXMemo& m) { m.acnAddHtmlLineBreaks(); });
    Load(u"[a|]");
    memo->SetReadOnly(true);
    memo->acnAddHtmlLineBreaks();
    memo->acnStripTags();
    EXPECT_EQ("a", Text());
    memo->SetReadOnly(false);
}

} // namespace
