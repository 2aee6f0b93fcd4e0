// Undo and redo of the control as the user reaches them: keys, typed characters and
// mouse input sent as the host's messages, then undo of everything back to the start and
// redo of everything back to the end.
#include "MessageDriver.h"

#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using zelvo::fuzz::MessageDriver;

enum Mode : unsigned { kPlain = 0, kWordWrap = 1, kOverwrite = 2, kColumnMode = 4, kBinary = 8 };

struct UndoCase {
    const char* name;
    std::u16string_view start; // rows split at LF, the caret at the start
    unsigned modes;
    std::u16string_view script; // MessageDriver::Run steps
    std::u16string_view end;    // the text after the script
    std::u16string_view redone; // the text after redoing everything; empty: the end
};

class UndoRedoTest : public ::testing::Test {
protected:
    // A fresh control with the host's shortcuts and extra carets allowed, the text loaded and
    // the modes switched on.
    void Start(std::u16string_view text, unsigned modes = kPlain)
    {
        d = std::make_unique<MessageDriver>();
        d->Memo().Options().FProcessShortcuts = true;
        d->Memo().Options().FAllowMultiEditMode = true;
        d->Memo().Options().FAllowNodes = allowNodes;
        d->Load(text);
        if (modes & kWordWrap)
            d->Memo().SetWordWrap(true);
        if (modes & kOverwrite)
            d->Memo().SetOverwrite(true);
        if (modes & kColumnMode)
            d->Memo().SetColumnMode(true);
        if (modes & kBinary)
            d->Memo().SetBinaryMode(true);
    }

    // Undoes (or redoes) from the keyboard until nothing is left, checking every step.
    void UndoAll(bool bRedo)
    {
        TQXUndoList& list = *d->Memo().GetInternalUndoList();
        for (int guard = 0; (bRedo ? list.Pos() > 0 : list.Pos() < list.Count()) && guard <= list.Count();
             ++guard) {
            d->Run(bRedo ? u"Redo" : u"Undo");
            ASSERT_EQ(d->Check(), "");
        }
        EXPECT_EQ(bRedo ? d->Memo().CanRedo() : d->Memo().CanUndo(), false);
    }

    // The case's script, then undo of everything and redo of everything.
    void Expect(const UndoCase& c)
    {
        SCOPED_TRACE(c.name);
        Start(c.start, c.modes);
        d->Run(c.script);
        ASSERT_EQ(d->Check(), "");
        EXPECT_EQ(zelvo::fuzz::Narrow(c.end), zelvo::fuzz::Narrow(d->Text()));
        UndoAll(false);
        EXPECT_EQ(zelvo::fuzz::Narrow(c.start), zelvo::fuzz::Narrow(d->Text())) << "after undo of everything";
        UndoAll(true);
        EXPECT_EQ(zelvo::fuzz::Narrow(c.redone.empty() ? c.end : c.redone), zelvo::fuzz::Narrow(d->Text()))
            << "after redo of everything";
    }

    std::unique_ptr<MessageDriver> d;
    bool allowNodes = false; // folding in force (the fold commands act)
};

// --- the buffer always has a row -------------------------------------------------------------------------

TEST_F(UndoRedoTest, KeysOnATextEmptiedByAnyPathFindARow)
{
    struct Path {
        const char* name;
        void (*empty)(TQXMemo&);
    };
    const Path paths[] = {
        {"MemoText setter", [](TQXMemo& m) { m.SetMemoText(u""); }},
        {"Clear without repaint", [](TQXMemo& m) { m.Clear(false, false); }},
        {"Clear with repaint", [](TQXMemo& m) { m.Clear(true, true); }},
        {"the buffer's silent text setter", [](TQXMemo& m) { m.Lines()->SetTextStrSilent(u""); }},
    };
    for (const Path& p : paths) {
        for (const std::u16string_view key :
             {u"Home", u"Up", u"End", u"Down", u"Delete", u"Shift+End", u"Left"}) {
            SCOPED_TRACE(std::string(p.name) + " then " + zelvo::fuzz::Narrow(key));
            Start(u"abc\ndef");
            p.empty(d->Memo());
            EXPECT_NO_THROW(d->Run(key));
            EXPECT_EQ(d->Check(), "");
            EXPECT_NO_THROW(d->Run(uR"("x")"));
            EXPECT_EQ(zelvo::fuzz::Narrow(u"x"), zelvo::fuzz::Narrow(d->Text()));
        }
    }
}

// --- undo and redo put their text back whatever the selection is now --------------------------

TEST_F(UndoRedoTest, UndoAndRedoPlaceTheirTextIndependentOfTheSelection)
{
    const UndoCase cases[] = {
        {"undo of a deletion after select all", u"abc", kPlain, u"Delete Ctrl+A Undo", u"abc", u"bc"},
        {"undo of a backspace over a selected row", u"abcd", kPlain, u"End Backspace Shift+Home Undo",
         u"abcd", u"abc"},
        {"undo of a joined row over the selected break", u"a\nb", kPlain, u"Delete Shift+Down Undo", u"a\nb",
         u"\nb"},
        {"redo of a deletion with the text selected", u"abc", kPlain, u"Delete Undo Ctrl+A Redo", u"bc",
         u"bc"},
        {"redo of typing with the text selected", u"abc", kPlain, uR"(End "xy" Undo Ctrl+A Redo)", u"abcxy",
         u"abcxy"},
    };
    for (const UndoCase& c : cases)
        Expect(c);
}

// --- column blocks and extra carets ------------------------------------------------------------------------

// Edits at every extra caret undo and redo exactly, as column-block edits do.
TEST_F(UndoRedoTest, EditsOverAColumnBlockOrAtExtraCaretsUndoAndRedoExactly)
{
    const UndoCase cases[] = {
        {"typing over a column block", u"abc\ndef\nghi", kPlain,
         uR"(Right Shift+Alt+Down Shift+Alt+Down "x")", u"axbc\ndxef\ngxhi", u""},
        {"Enter over a column block", u"abc\ndef\nghi", kPlain, u"Right Shift+Alt+Down Shift+Alt+Down Enter",
         u"a\nhi", u""},
        {"TAB over a column block", u"abc\ndef\nghi", kPlain, u"Right Shift+Alt+Down Shift+Alt+Down Tab",
         u"a   bc\nd   ef\ng   hi", u""},
        {"typing over a block in column mode", u"abc\ndef\nghi", kColumnMode, uR"(Shift+Alt+Down "y")",
         u"yabc\nydef\nghi", u""},
        {"TAB in column mode", u"abc\ndef", kColumnMode, u"Down Tab Undo Redo", u"abc\n    def", u""},
        {"a deleted TAB undone with a column block selected", u"\tabc\ndef", kColumnMode,
         u"Delete Shift+Down Undo", u"\tabc\ndef", u"abc\ndef"},
        {"a deleted TAB undone over a column block", u"\tabc\ndef", kPlain, u"Delete Shift+Alt+Down Undo",
         u"\tabc\ndef", u"abc\ndef"},
        {"a joined break undone with a column block selected", u"ab\ncd\nef", kPlain,
         u"End Delete Shift+Alt+Down Undo", u"ab\ncd\nef", u"abcd\nef"},
        {"a joined break undone at extra carets", u"ab\ncd\nef", kPlain,
         u"End Delete Ctrl+Click:1,1 Shift+Click:2,0 Undo", u"ab\ncd\nef", u"abcd\nef"},
        {"typing at extra carets", u"abc\ndef\nghi", kPlain,
         uR"(Click:1,0 Ctrl+Click:2,1 Ctrl+Click:1,2 "x")", u"axbc\ndexf\ngxhi", u""},
        {"Enter at extra carets", u"abc\ndef\nghi", kPlain, u"Click:1,0 Ctrl+Click:2,1 Ctrl+Click:1,2 Enter",
         u"a\nbc\nde\nf\ng\nhi", u""},
        {"TAB at extra carets", u"abc\ndef\nghi", kPlain, u"Click:1,0 Ctrl+Click:2,1 Ctrl+Click:1,2 Tab",
         u"a   bc\nde  f\ng   hi", u""},
        {"deleting at extra carets", u"abc\ndef\nghi", kPlain,
         u"Click:1,0 Ctrl+Click:2,1 Ctrl+Click:1,2 Backspace Delete", u"c\nd\ni", u""},
    };
    for (const UndoCase& c : cases)
        Expect(c);
}

// --- binary documents -------------------------------------------------------------------------------------

// In a binary document Enter types CR and LF as two chars of the row, and a CR is a char
// like any other: undo and redo put back exactly the chars the edit typed or took.
TEST_F(UndoRedoTest, BinaryDocumentsRedoTheCharsEnterTyped)
{
    const UndoCase cases[] = {
        {"Enter", u"abc", kBinary, u"Right Enter", u"a\r\nbc", u""},
        {"Enter undone and redone", u"abc", kBinary, u"Right Enter Undo Redo", u"a\r\nbc", u""},
        {"Enter twice and typing", u"abc", kBinary, uR"(Right Enter Enter "x")", u"a\r\n\r\nxbc", u""},
        {"a CR deleted", u"a\rbc", kBinary, u"Right Delete", u"abc", u""},
        {"a CR taken by Backspace", u"a\rbc", kBinary, u"Right Right Backspace", u"abc", u""},
        {"Backspace after Enter takes its LF", u"abc", kBinary, u"Right Enter Backspace", u"a\rbc", u""},
    };
    for (const UndoCase& c : cases)
        Expect(c);
}

// --- bookmarks ---------------------------------------------------------------------------------------------

// A numbered bookmark stands on one row: a line that comes back with its number takes the
// number from the row that got it meanwhile.
TEST_F(UndoRedoTest, ALineBroughtBackWithItsBookmarkTakesTheNumberFromAnyOtherRow)
{
    const UndoCase cases[] = {
        {"deleted bookmarked lines", u"a\nb\nc", kPlain, u"Bookmark3 DeleteBookmarkedLines Bookmark3",
         u"b\nc", u""},
        {"cut bookmarked lines", u"a\nb\nc", kPlain, u"Down Bookmark3 CutBookmarkedLines Bookmark3", u"a\nc",
         u""},
    };
    for (const UndoCase& c : cases) {
        Expect(c);
        // The number is back on the line that had it, and on no other.
        int marked = 0;
        for (int row = 0; row < d->Memo().Lines()->Count(); ++row)
            marked += d->Memo().GetBookmark(row) == 3 ? 1 : 0;
        EXPECT_LE(marked, 1) << c.name;
    }
}

// --- refused drops
// ------------------------------------------------------------------------------------------

// A drop that changes nothing (here: the second one, of an empty column block) leaves the
// caret where the drag began, and the char typed next is recorded where it went in, so that
// undo and redo of everything put it back there.
TEST_F(UndoRedoTest, TypingAfterARefusedDropIsRecordedWhereItWentIn)
{
    Start(u"trailing   \n  \nend  ", kOverwrite | kColumnMode);
    d->Memo().Options().FAutoIndent = false;
    d->Memo().Options().FNotepadCursor = false;
    d->Run(
        uR"(Alt+Drag:9,0-20,7 Ctrl+Enter ColumnDeleteChars "\u4E2D" Undo Shift+Left Drop:8,2 Ctrl+Drop:19,2)");
    ASSERT_EQ(d->Check(), "");
    const auto& c = d->Memo().CaretState();
    EXPECT_EQ(c.FCurX, c.FSelEndX);
    EXPECT_EQ(c.FCurY, c.FSelEndY);
    d->Run(uR"("x")");
    const std::u16string end = d->Text();
    UndoAll(false);
    EXPECT_EQ("trailing   \n  \nend  ", zelvo::fuzz::Narrow(d->Text()));
    UndoAll(true);
    EXPECT_EQ(zelvo::fuzz::Narrow(end), zelvo::fuzz::Narrow(d->Text()));
}

// --- the exact spot, caret stop or not ------------------------------------------------------------------

// An edit can leave text where the caret does not stop (inside a cluster that the edit
// formed or cut); undo and redo put text back at the record's own spot all the same.
TEST_F(UndoRedoTest, UndoAndRedoWorkAtTheRecordedSpotInsideAClusterToo)
{
    const UndoCase cases[] = {
        {"typing over a selection that splits a cluster", u"\u4E2DX\u093Fb", kPlain, uR"(Drag:1,0-2,0 "z")",
         u"\u4E2Dz\u093Fb", u""},
        {"deleting a selection that splits a cluster", u"\u4E2DX\u093Fb", kPlain, u"Drag:1,0-2,0 Delete",
         u"\u4E2D\u093Fb", u""},
        {"a break joined into a cluster", u"\U0001F600\n\u0E34a", kPlain, u"End Delete", u"\U0001F600\u0E34a",
         u""},
        {"Enter in overwrite mode over a selection", u"ab\ncd", kOverwrite,
         u"Click:1,0 Shift+Click:1,1 Enter", u"ad", u""},
        // The second caret types between the first one's char and the mark that joined it.
        {"two carets typing in front of a combining mark", u"\u093F", kPlain,
         uR"(End Ctrl+Click:0,0 HomeOnEveryCaret "x")", u"xx\u093F", u""},
    };
    for (const UndoCase& c : cases)
        Expect(c);
}

// --- undo of typing takes exactly the units it typed ------------------------------------------------

TEST_F(UndoRedoTest, UndoOfTypingRemovesExactlyTheTypedUnits)
{
    const UndoCase cases[] = {
        {"combining acute after e", u"e", kPlain, uR"(End "\u0301")", u"e\u0301", u""},
        {"Devanagari vowel sign", u"\u0915", kPlain, uR"(End "\u093F")", u"\u0915\u093F", u""},
        {"Thai vowel sign", u"\u0E01", kPlain, uR"(End "\u0E34")", u"\u0E01\u0E34", u""},
        {"zero-width joiner", u"\U0001F468", kPlain, uR"(End "\u200D")", u"\U0001F468\u200D", u""},
        {"emoji variation selector", u"\u2764", kPlain, uR"(End "\uFE0F")", u"\u2764\uFE0F", u""},
        {"mark typed after a word", u"ab", kPlain, uR"(End "c\u0301")", u"abc\u0301", u""},
        {"word wrap: Enter then a char outside the BMP", u"a\nb", kWordWrap, uR"(End Enter "\uD83D\uDE00")",
         u"a\n\U0001F600\nb", u""},
        {"word wrap: a mark after a char outside the BMP", u"\U0001F600\nb", kWordWrap, uR"(End "\u0301")",
         u"\U0001F600\u0301\nb", u""},
    };
    for (const UndoCase& c : cases)
        Expect(c);
}

// --- one character is one record ------------------------------------------------------------------

TEST_F(UndoRedoTest, ACharacterOutsideTheBmpIsOneRecord)
{
    const UndoCase cases[] = {
        {"typed over a selection, undone and redone twice", u"abc", kPlain,
         uR"(Shift+End "\uD83D\uDE00" Undo Undo Redo Redo)", u"\U0001F600", u""},
        {"typed in overwrite mode", u"abc", kOverwrite, uR"("\uD83D\uDE00")", u"\U0001F600bc", u""},
        {"overwriting a pair with a letter", u"\U0001F600bc", kOverwrite, uR"("x")", u"xbc", u""},
        {"overwriting a pair with a pair", u"\U0001F600b", kOverwrite, uR"("\uD83D\uDE01")", u"\U0001F601b",
         u""},
        {"a pair typed in front of marks", u"\u0301\u093Fx", kPlain, uR"("\uD83D\uDE00" Undo Redo)",
         u"\U0001F600\u0301\u093Fx", u""},
        {"typed at the row end in overwrite mode", u"ab", kOverwrite, uR"(End "\uD83D\uDE00")",
         u"ab\U0001F600", u""},
    };
    for (const UndoCase& c : cases)
        Expect(c);
    // One undo takes the whole character back.
    Start(u"abc", kOverwrite);
    d->Run(uR"("\uD83D\uDE00" Undo)");
    EXPECT_EQ(zelvo::fuzz::Narrow(u"abc"), zelvo::fuzz::Narrow(d->Text()));
    EXPECT_EQ(d->Memo().GetInternalUndoList()->Count(), 1);
}

// --- a selection anchored in virtual space -----------------------------------------------------------

TEST_F(UndoRedoTest, ASelectionFromVirtualSpaceIsReplacedWhereItsTextBegins)
{
    const UndoCase cases[] = {
        {"Enter over a selected break", u"\nHello", kPlain, u"Click:2,0 Shift+Click:0,1 Enter", u"\nHello",
         u""},
        {"typing over a selected break", u"\nHello", kPlain, uR"(Click:1,0 Shift+Click:0,1 "x")", u"xHello",
         u""},
        {"Enter over a break and a word", u"ab\ncd ef", kPlain, u"Click:4,0 Shift+Click:3,1 Enter", u"ab\nef",
         u""},
        {"typing over rows from virtual space", u"Hello\nWorld", kPlain, uR"(Click:8,1 Shift+Click:8,0 "x")",
         u"Hellox", u""},
        {"typing over a selection ending in virtual space", u"Hello\nWorld", kPlain,
         uR"(Click:3,0 Shift+Click:8,0 "x")", u"Helx\nWorld", u""},
        {"typing in a selection wholly in virtual space", u"Hello\nWorld", kPlain,
         uR"(Click:8,0 Shift+Click:10,0 "x")", u"Hello   x\nWorld", u""},
        {"Enter in a selection wholly in virtual space", u"Hello\nWorld", kPlain,
         u"Click:8,0 Shift+Click:10,0 Enter", u"Hello\n\nWorld", u""},
    };
    for (const UndoCase& c : cases)
        Expect(c);
}

// --- trailing blanks trimmed when the caret leaves a row ----------------------------------------------

TEST_F(UndoRedoTest, TrailingBlanksTrimmedOnLeavingARowAreInTheHistory)
{
    const UndoCase cases[] = {
        {"Enter behind typed blanks", u"a", kPlain, uR"(End "  " Enter)", u"a\n", u""},
        {"Enter behind blanks the row had", u"a  ", kPlain, uR"(End "b  " Enter "c")", u"a  b\nc", u""},
        {"caret moved down", u"ab\ncd", kPlain, uR"(End "  " Down "x")", u"ab\ncd  x", u""},
        {"caret moved up and back", u"ab\ncd", kPlain, uR"(Down End " " Up Down "x")", u"ab\ncd x", u""},
        {"mouse click on another row", u"ab\ncd", kPlain, uR"(End " x " Click:0,1 "y")", u"ab x\nycd", u""},
        {"backspace into the row above", u"ab\ncd  ", kPlain, uR"(Down End "e " Home Backspace)", u"abcd  e",
         u""},
        {"a row trimmed, undone and left again", u"ab\ncd", kPlain, uR"(End "  " Down Undo Down "x")",
         u"ab\ncd  x", u""},
    };
    for (const UndoCase& c : cases)
        Expect(c);
    // Each trim is a step of its own: undoing it brings the blanks back.
    Start(u"ab\ncd");
    d->Run(uR"(End "  " Down Undo)");
    EXPECT_EQ(zelvo::fuzz::Narrow(u"ab  \ncd"), zelvo::fuzz::Narrow(d->Text()));
}

// --- what the Delete key and line deletion leave to undo --------------------------------------------------

TEST_F(UndoRedoTest, DeletionsUndoToTheTextTheyFound)
{
    const UndoCase cases[] = {
        {"Delete from virtual space fills the row, undo takes the fill out", u"ab\ncd", kPlain,
         u"Click:5,0 Delete", u"ab   cd", u""},
        {"a Delete run from virtual space", u"ab\ncd", kPlain, u"Click:4,0 Delete Delete", u"ab  d", u""},
        {"selected lines that ended the document", u"a\nb\nc", kPlain,
         u"Down Shift+Down Shift+End Shift+Ctrl+L", u"a", u""},
        {"selected lines in the middle", u"a\nb\nc\nd", kPlain, u"Down Shift+Down Shift+End Shift+Ctrl+L",
         u"a\nd", u""},
        {"the caret line, nothing selected", u"a\nb\nc", kPlain, u"Down Shift+Ctrl+L Undo Redo", u"a\nc",
         u""},
        {"selected lines ending in an empty row", u"a\n\n\nb", kPlain,
         u"Down Shift+Down Shift+Right Shift+Ctrl+L", u"a\nb", u""},
    };
    for (const UndoCase& c : cases)
        Expect(c);
}

// --- a caret confined to the text --------------------------------------------------------------------------

// With word wrap the caret stays inside its row: a key pressed after a row move acts on the
// row the caret is on (and a record made there replays there, wrap on or off).
TEST_F(UndoRedoTest, AWrappingCaretMovedToAShorterRowStaysInsideIt)
{
    const UndoCase cases[] = {
        {"Backspace after Alt+PageUp", u"a\nbcd", kWordWrap, u"Ctrl+End Alt+PageUp Backspace", u"\nbcd", u""},
        {"Backspace after PageUp", u"a\nbcd", kWordWrap, u"Ctrl+End PageUp Backspace", u"\nbcd", u""},
        {"Backspace after Alt+PageUp, word wrap off by an Alt drag", u"a\nb", kWordWrap,
         uR"(Ctrl+End "\uD83D\uDE00" Alt+PageUp Backspace Alt+Drag:3,1-2,1)", u"\nb\U0001F600", u""},
    };
    for (const UndoCase& c : cases)
        Expect(c);
}

} // namespace

namespace {

// --- edits at closed folds ---------------------------------------------------------------------------------

// An edit at a closed fold keeps every hidden row under a closed head, and its record redoes
// the same edit whether the fold is closed again or not.
TEST_F(UndoRedoTest, EditsAtClosedFoldsKeepTheFoldsWholeAndRedoTheSameEdit)
{
    const UndoCase cases[] = {
        // The fold covers the rows from the first to the last: Delete at the end of its head
        // has no row after the block to join.
        {"Delete at a fold head that runs to the end", u"\tone\n\t\ttwo\nthree\t", kPlain,
         u"Shift+Drag:15,1-13,3 AddSelectionFold Ctrl+Alt+Click:20,1 Ctrl+Delete", u"one\n\t\ttwo\nthree\t",
         u""},
        {"a join at an open fold head, closed again before the undo", u"\tone\n\t\ttwo\nthree\t",
         kWordWrap | kOverwrite | kColumnMode,
         uR"(Shift+Drag:15,1-13,3 AddSelectionFold Ctrl+Alt+Click:20,1 "\u0E34" Undo Ctrl+Delete CloseAllFolds)",
         u"one\t\ttwo\nthree\t", u""},
        {"Enter inside a closed selection fold's head", u"trailing   \n  \nend  ", kWordWrap | kColumnMode,
         uR"(Ctrl+A AddSelectionFold Ctrl+Alt+DoubleClick:6,4 "\u000D")", u"\n\n   \n  \nend  ", u""},
        // The drag below the shown rows leaves the extra caret on the fold's last row: it
        // shows on the head, and Backspace takes the head's char there.
        {"Backspace at an extra caret on a row of a closed fold", u"\tone\n\t\ttwo\nthree\t", kPlain,
         u"Shift+PageDown AddSelectionFold Ctrl+Drag:0,0-1,1 Backspace", u"one\n\t\ttwo\nthree\t", u""},
        // What replaces a selection takes the text its deletion takes: everything from an
        // empty head's start, or from the end of a head's text on behind its fold.
        {"Delete of everything selected from an empty closed fold head", u"trailing   \n  \nend  ", kPlain,
         u"Shift+End Delete Shift+Ctrl+End Shift+Up AddSelectionFold Ctrl+A Delete", u"", u""},
        {"Enter over everything selected from an empty closed fold head", u"trailing   \n  \nend  ", kPlain,
         u"Shift+End Delete Shift+Ctrl+End Shift+Up AddSelectionFold Ctrl+A Enter", u"\n", u""},
        {"typing over everything selected from an empty closed fold head", u"trailing   \n  \nend  ",
         kWordWrap, uR"(Shift+End Delete Shift+Ctrl+End Shift+Up AddSelectionFold Ctrl+A "x")", u"x", u""},
        {"typing over a selection from the end of a closed fold head", u"f {\n  a\n}\nnext\nlast", kPlain,
         uR"(Shift+Down Shift+Down AddSelectionFold Click:3,0 Shift+Click:2,3 "x")", u"f {\n  a\n}\nxst",
         u""},
    };
    allowNodes = true;
    for (const UndoCase& c : cases)
        Expect(c);
}

} // namespace

namespace {

// --- word wrap -----------------------------------------------------------------------------------------

// Edits of a wrapped line leave it cut as the wrap cuts it (the driver checks every step), and
// their records undo and redo onto the same characters.
TEST_F(UndoRedoTest, EditsOfAWrappedLineKeepItsRowsAndReplayExactly)
{
    const std::u16string_view fox =
        u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again";
    const UndoCase cases[] = {
        {"a character of two units deleted", fox, kWordWrap, uR"("\uD83D\uDE00" Shift+Backspace)", fox, u""},
        {"a line joined to the empty line above", fox, kWordWrap, uR"("\u000D" Shift+Backspace)", fox, u""},
        {"typing after a fold of one line's rows was refused", fox, kWordWrap | kColumnMode,
         uR"("\uFE0F" Shift+Alt+DoubleClick:12,1 AddSelectionFold Shift+Ctrl+Down "Y")",
         u"Y\uFE0Fthe quick brown fox jumps over the lazy dog, the quick brown fox jumps again", u""},
        {"the gutter narrowed by a fold column", fox, kWordWrap | kOverwrite | kColumnMode,
         u"Shift+Enter Delete Shift+PageUp AddSelectionFold Paint",
         u"the quick brown fox jumps over the lazy dog, he quick brown fox jumps again", u""},
        // The break at the soft one leaves the rows as many as before: the blank line the
        // command takes on redo is still found by its number.
        {"a blank line removed after a break at the wrap",
         u"the quick brown fox jumps over the lazy dog, "
         u"the quick brown fox jumps again\nthe quick brown fox jumps over the lazy dog, the quick brown fox "
         u"jumps again",
         kWordWrap, u"Click:0,2 Enter Enter Click:44,0 Enter Click:0,3 DeleteBlankLines",
         u"the quick brown fox jumps over the lazy dog,\n the quick brown fox jumps again\n\nthe quick brown "
         u"fox jumps over the lazy dog, the quick brown fox jumps again",
         u""},
    };
    allowNodes = true;
    for (const UndoCase& c : cases)
        Expect(c);
}

} // namespace
