// Deleting text in the editor control, undo and redo of the control and its edit-state
// queries; each deletion undone and redone through the control's undo list.
#include "MemoEditFixture.h"

#include "editor/EditorClipboard.h"
#include "editor/Macro.h"
#include "syntax/QXMemoStyles.h"

#include <random>
#include <string>
#include <vector>

namespace {

class DeleteTest : public EditTest {};

using Action = void (*)(TQXCustomMemo&);

namespace Key {
const Action Delete = [](TQXCustomMemo& m) { m.DeleteChar(-1, -1); };
const Action Backspace = [](TQXCustomMemo& m) { m.Backspace(); };
const Action WordLeft = [](TQXCustomMemo& m) { m.DeleteWordLeft(); };
const Action WordRight = [](TQXCustomMemo& m) { m.DeleteWordRight(); };
const Action Selection = [](TQXCustomMemo& m) { m.DeleteSelection(true, true); };
const Action Line = [](TQXCustomMemo& m) { m.DeleteLine(-1); };
const Action CurrentLine = [](TQXCustomMemo& m) { m.DeleteCurrentLine(); };
const Action Cut = [](TQXCustomMemo& m) { m.CutToClipboard(); };
} // namespace Key

struct DeleteCase {
    const char* name;
    std::u16string before;
    Action key;
    std::u16string after;
    const char* record;
    // After undo, when it differs from `before`: a deleted selection or cluster comes
    // back selected; a deleted line puts the caret at its start.
    std::u16string undone = {};
};

TEST_F(DeleteTest, EveryDeletionUndoesAndRedoesToTheSameTextAndCaret)
{
    const std::vector<DeleteCase> cases = {
        {"delete", u"a|bc", Key::Delete, u"a|c", "TDeleteCharUndo"},
        {"delete joins", u"ab|\ncd", Key::Delete, u"ab|cd", "TDeleteCharUndo"},
        {"backspace", u"ab|c", Key::Backspace, u"a|c", "TDeleteCharUndo"},
        {"backspace joins", u"ab\n|cd", Key::Backspace, u"ab|cd", "TDeleteCharUndo"},
        {"backspace over a surrogate pair", u"a\U0001F600|b", Key::Backspace, u"a|b", "TDeleteBufUndo",
         u"a[\U0001F600|]b"},
        {"delete a combining cluster", u"a|e\u0301b", Key::Delete, u"a|b", "TDeleteBufUndo", u"a[e\u0301|]b"},
        {"delete inside a surrogate pair",
         u"a\xD83D|\xDE00"
         u"b",
         Key::Delete, u"a|b", "TDeleteBufUndo", u"a[\U0001F600|]b"},
        {"word left", u"one two|", Key::WordLeft, u"one |", "TDeleteBufUndo", u"one [two|]"},
        {"word right", u"|one two", Key::WordRight, u"|two", "TDeleteBufUndo", u"[one |]two"},
        {"selection", u"a[bc\nde|]f", Key::Selection, u"a|f", "TDeleteBufUndo"},
        {"line", u"one\ntw|o\nthree", Key::Line, u"one\n|three", "TDeleteLineUndo", u"one\n|two\nthree"},
        {"last line", u"one\ntw|o", Key::CurrentLine, u"|one", "TDeleteLineUndo", u"one\n|two"},
        {"only line", u"on|ly", Key::Line, u"|", "TDeleteLineUndo", u"|only"},
        {"selected lines", u"a\nb[b\nc|]c\nd", Key::Line, u"a\n|d", "TDeleteLineUndo", u"a\nb|b\ncc\nd"},
        {"whole document", u"[a\nb|]", Key::Line, u"|", "TDeleteLineUndo", u"a|\nb"},
        {"cut a selection", u"a[bc|]d", Key::Cut, u"a|d", "TDeleteBufUndo"},
        {"cut a line", u"one\ntw|o\nthree", Key::Cut, u"one\n|three", "TDeleteBufUndo",
         u"one\n[two\n|]three"},
        {"cut the last line", u"one\ntw|o", Key::Cut, u"one|", "TDeleteBufUndo", u"one[\ntwo|]"},
        {"cut the only line", u"on|ly", Key::Cut, u"|", "TDeleteBufUndo", u"[only|]"},
    };
    FakeClipboard clipboard;
    memo->SetClipboard(&clipboard);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectEdit(
            c.before, [&] { c.key(*memo); }, c.after, c.record, false, c.undone);
    }
}

TEST_F(DeleteTest, DeleteAtTheEndOfTheLastRowDoesNothing)
{
    Load(u"ab\ncd|");
    memo->DeleteChar(-1, -1);
    EXPECT_EQ(Narrow(u"ab\ncd|"), Narrow(Picture()));
    EXPECT_EQ(List().Count(), 0);
}

TEST_F(DeleteTest, DeleteRunsMergeIntoOneRecordPerDirection)
{
    Load(u"abc|def");
    memo->DeleteChar(-1, -1);
    memo->DeleteChar(-1, -1);
    EXPECT_EQ(List().Count(), 1);
    EXPECT_EQ(List().Get(0)->FUndoText, u"de");
    memo->Backspace();
    memo->Backspace();
    EXPECT_EQ(List().Count(), 2);
    EXPECT_EQ(List().Get(0)->FUndoText, u"bc");
    memo->Undo();
    memo->Undo();
    EXPECT_EQ(Narrow(u"abc|def"), Narrow(Picture()));
}

TEST_F(DeleteTest, JoinFromVirtualSpaceFillsTheRowFirst)
{
    Load(u"ab\ncd");
    PlaceCaret(4, 0);
    memo->DeleteChar(-1, -1);
    EXPECT_EQ(memo->Lines()->Get(0), u"ab  cd");
    EXPECT_EQ(memo->Lines()->Count(), 1);
    memo->Undo();
    EXPECT_EQ(memo->Lines()->Get(1), u"cd");
    EXPECT_EQ(memo->Lines()->Count(), 2);
}

TEST_F(DeleteTest, JoinedBlankBookmarkedRowTakesTheNextRowsMarksAndKeepsTheBookmark)
{
    Load(u"  |\ntext");
    Row(0).Bookmark = 2;
    Row(1).SetNodeHead(true);
    memo->DeleteChar(-1, -1);
    EXPECT_EQ(memo->Lines()->Get(0), u"  text");
    EXPECT_EQ(Row(0).Bookmark, 2);
    EXPECT_TRUE(Row(0).NodeHead());
}

TEST_F(DeleteTest, SelectionDeleteKeepsOnlyTheFirstMarkedRowsMarks)
{
    Load(u"a[a\nbb\ncc\nd|]d");
    Row(1).Bookmark = 5;
    Row(2).Bookmark = 6;
    Row(2).SetLinemark(true);
    memo->DeleteSelection(true, true);
    EXPECT_EQ(Narrow(u"a|d"), Narrow(Picture()));
    EXPECT_EQ(Row(0).Bookmark, 5);
    EXPECT_FALSE(Row(0).Linemark());
}

TEST_F(DeleteTest, SmartBackspaceGoesBackToTheIndentationOfTheRowsAbove)
{
    struct SmartCase {
        const char* name;
        std::u16string before;
        std::u16string after;
    };
    const std::vector<SmartCase> cases = {
        {"to four", u"    a\n\n        |b", u"    a\n\n    |b"},
        {"no less indented row", u"        a\n        |b", u"        a\n|b"},
        {"inside the indentation", u"    a\n      |  b", u"    a\n     |  b"},
        {"tabs count by their width", u"    a\n\t\t|b", u"    a\n\t|b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.before);
        memo->Options().FSmartBackspace = true;
        memo->Backspace();
        EXPECT_EQ(Narrow(c.after), Narrow(Picture()));
        memo->Undo();
        EXPECT_EQ(Narrow(MarkedText::Parse(c.before).text), Narrow(Text()));
    }
}

TEST_F(DeleteTest, BackspaceAtColumnZeroOpensTheFoldOfTheHeadAbove)
{
    Load(u"x\nf {\n  a\n}\n|tail");
    CloseFold(1, 2, 3);
    memo->Backspace();
    EXPECT_FALSE(memo->Lines()->GetHiddenLine(3));
    EXPECT_EQ(Narrow(u"x\nf {\n  a\n}|tail"), Narrow(Picture()));
}

TEST_F(DeleteTest, DeleteAtTheEndOfAClosedFoldHeadJoinsTheRowAfterTheBlock)
{
    Load(u"f {|\n  a\n}\nnext\nlast");
    CloseFold(0, 1, 2);
    memo->DeleteChar(-1, -1);
    EXPECT_EQ(Narrow(u"f {\n  a\n}|next\nlast"), Narrow(Picture()));
    memo->Undo();
    EXPECT_EQ(Narrow(u"f {\n  a\n}\nnext\nlast"), Narrow(Text()));

    // An empty head has nothing to join behind the block: the fold opens and its first row
    // takes the head's place, shown.
    Load(u"|\n  a\n}\nnext");
    CloseFold(0, 1, 2);
    memo->DeleteChar(-1, -1);
    EXPECT_EQ(Narrow(u"|  a\n}\nnext"), Narrow(Picture()));
    EXPECT_FALSE(memo->Lines()->GetHiddenLine(0));
    EXPECT_FALSE(memo->Lines()->GetHiddenLine(1));
}

TEST_F(DeleteTest, PullingAClosedFoldHeadIntoARowWithTextOpensTheFold)
{
    struct Case {
        const char* name;
        std::u16string before;
        bool backspace;
        bool opens;
        const char* after;
        int virtualX = -1;
    } cases[] = {
        {"Delete at the end of the row above", u"top|\nf {\n  a\n}", false, true, "top|f {\n  a\n}"},
        {"Delete from virtual space", u"top|\nf {\n  a\n}", false, true, "top  |f {\n  a\n}", 5},
        {"Backspace at the head's start", u"top\n|f {\n  a\n}", true, true, "top|f {\n  a\n}"},
        {"a blank row takes the head's place", u"  |\nf {\n  a\n}", false, false, "  |f {\n  a\n}"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Load(k.before);
        CloseFold(1, 2, 3);
        if (k.virtualX >= 0)
            memo->SetCurX(k.virtualX);
        memo->toggled.clear();
        if (k.backspace)
            memo->Backspace();
        else
            memo->DeleteChar(-1, -1);
        EXPECT_EQ(k.after, Narrow(Picture()));
        EXPECT_EQ(k.opens, !memo->toggled.empty());
        EXPECT_EQ(!k.opens, memo->Lines()->GetHiddenLine(1));
    }
}

TEST_F(DeleteTest, ASelectionPastTheHeadOfAFoldThatEndsTheDocumentLeavesTheFoldAlone)
{
    // Behind a fold that runs to the last row there is no row to move the selection to; its
    // hidden rows must not be what gets deleted.
    Load(u"f {\n  a\n}");
    CloseFold(0, 1, 2);
    memo->SetSelection2(5, 0, 7, 0, false, false);
    memo->DeleteSelection(true, true);
    EXPECT_EQ(Narrow(u"f {\n  a\n}"), Narrow(Text()));
}

TEST_F(DeleteTest, ASelectionFromTheEndOfAClosedFoldHeadLeavesTheHeadsBookmarkWhereItIs)
{
    // The deletion starts behind the fold: the head is not part of it and keeps its mark;
    // the joined row takes no copy of it.
    Load(u"f {\n  a\n}\nnext\nlast");
    CloseFold(0, 1, 2);
    memo->SetBookmark(0, 3);
    memo->SetSelection2(3, 0, 2, 4, false, false);
    memo->DeleteSelection(true, true);
    EXPECT_EQ(Narrow(u"f {\n  a\n}\nst"), Narrow(Text()));
    EXPECT_EQ(3, Row(0).Bookmark);
    EXPECT_EQ(-1, Row(3).Bookmark);
}

TEST_F(DeleteTest, DeletesAtTheEndOfAWrappedRowGoOnThroughTheNextRow)
{
    // A delete at a soft break takes the next row's first char; the caret stays on the
    // character after it, so the next delete takes the next one (also as the redo replays it).
    const std::u16string line =
        u"the quick brown fox jumps over the lazy dog, the quick brown fox jumps again";
    Load(u"|" + line);
    memo->SetWordWrap(true);
    const int first = memo->Lines()->GetLineLength(0);
    ASSERT_LT(first, static_cast<int>(line.size()));
    memo->SetCurX(first);
    memo->DeleteChar(-1, -1);
    memo->DeleteChar(-1, -1);
    std::u16string expected = line;
    expected.erase(static_cast<size_t>(first), 2);
    auto logical = [this] {
        const int last = memo->Lines()->Count() - 1;
        return Narrow(memo->TextBetween(0, 0, memo->Lines()->GetLineLength(last), last));
    };
    EXPECT_EQ(Narrow(expected), logical());
    memo->Undo();
    EXPECT_EQ(Narrow(line), logical());
    memo->Redo();
    EXPECT_EQ(Narrow(expected), logical());

    // Backspaces from a continuation row's start re-wrap the line under the caret; their one
    // record puts every char back where it was.
    Load(u"|" + line);
    memo->SetWordWrap(false);
    memo->SetWordWrap(true);
    memo->SetCurY(2);
    memo->SetCurX(0);
    memo->Backspace();
    memo->Backspace();
    ASSERT_EQ(List().Count(), 1) << Narrow(Picture());
    memo->Undo();
    EXPECT_EQ(Narrow(line), logical());
}

TEST_F(DeleteTest, SoftBreaksJoinWithinTheLogicalLine)
{
    // One logical line "abcdef" on two rows, then a second line.
    Load(u"abc\ndef\nxy");
    memo->SetWordwrapField(true);
    Row(1).SetWrapped(true);
    auto logical = [this] {
        const int last = memo->Lines()->Count() - 1;
        return Narrow(memo->TextBetween(0, 0, memo->Lines()->GetLineLength(last), last));
    };
    // Delete at the end of the first row takes the first char of the continuation row.
    PlaceCaret(3, 0);
    memo->DeleteChar(-1, -1);
    EXPECT_EQ("abcef\r\nxy", logical());
    memo->Undo();
    EXPECT_EQ("abcdef\r\nxy", logical());
    // Backspace at column 0 of the continuation row takes the char before the soft break.
    Load(u"abc\ndef\nxy");
    Row(1).SetWrapped(true);
    PlaceCaret(0, 1);
    memo->Options().FSmartBackspace = false;
    memo->Backspace();
    EXPECT_EQ("abdef\r\nxy", logical());
    memo->Undo();
    EXPECT_EQ("abcdef\r\nxy", logical());
}

TEST_F(DeleteTest, CutCopiesWhatItRemoves)
{
    FakeClipboard clipboard;
    memo->SetClipboard(&clipboard);
    Load(u"a[bc|]d");
    EXPECT_EQ(memo->CutToClipboard(), u"bc");
    EXPECT_EQ(clipboard.text, u"bc");
    // The last line without a selection: the copied line is the line removed.
    Load(u"one\ntw|o");
    memo->CutToClipboard();
    EXPECT_EQ(clipboard.text, std::u16string(u"two\r\n\0\0\0\x01", 9));
    EXPECT_EQ(Narrow(u"one"), Narrow(Text()));
    // Without the whole-line option the token at the caret is copied and nothing is removed.
    Load(u"on|e two");
    memo->Options().FCopyLineToClipboard = false;
    clipboard.text.clear();
    memo->CutToClipboard();
    EXPECT_EQ(Narrow(u"one two"), Narrow(Text()));
    EXPECT_EQ(clipboard.text, u"one");
}

// A char taken out changes the rows below as typing it does: a syntax char, or a letter where
// words end heredocs ("SQL;" to "SQ;" leaves the heredoc open), asks for the repaint pass.
TEST_F(DeleteTest, DeletionsAskForTheRepaintPassAsTypingDoes)
{
    struct Case {
        std::u16string hereDoc, picture;
        Action key;
        bool invalidates;
    };
    const std::vector<Case> cases = {
        {u"<<<", u"S|QL;", Key::Delete, true},  {u"<<<", u"SQ|L;", Key::Backspace, true},
        {u"<<<", u"SQL|;", Key::Delete, true},  {u"", u"S|QL;", Key::Delete, false},
        {u"", u"SQ|L;", Key::Backspace, false}, {u"", u"SQL|;", Key::Delete, true},
        {u"", u"SQL;|", Key::Backspace, true},  {u"<<<", u"a|\u00E9", Key::Delete, false},
        {u"", u"f(x|)", Key::Delete, true},     {u"<<<", u"e|\u0301x", Key::Backspace, true},
    };
    for (const Case& c : cases) {
        Recreate();
        TQXCustomMemoStyles set;
        set.FSyntaxName = std::u16string(1, u'T');
        set.FHereDocSymbol = c.hereDoc;
        memo->Options().FStyles = &set;
        Load(c.picture);
        ASSERT_FALSE(memo->ThreadState().UpdateInvalidate);
        c.key(*memo);
        EXPECT_EQ(memo->ThreadState().UpdateInvalidate, c.invalidates)
            << std::string(c.hereDoc.begin(), c.hereDoc.end()) << " "
            << std::string(c.picture.begin(), c.picture.end());
        memo->Options().FStyles = nullptr;
    }
}

TEST_F(DeleteTest, ReadOnlyRefusesDeletions)
{
    Load(u"a[b|]c\nd");
    memo->SetReadOnly(true);
    for (Action key : {Key::Delete, Key::Backspace, Key::Selection, Key::Line, Key::CurrentLine, Key::Cut})
        key(*memo);
    EXPECT_EQ(Narrow(u"abc\nd"), Narrow(Text()));
    EXPECT_EQ(List().Count(), 0);
}

TEST_F(DeleteTest, DeleteCurrentLineRefusesAClosedFoldHead)
{
    Load(u"f {|\n  a");
    Row(0).SetNodeHead(true);
    Row(0).SetNodeClosed(true);
    EXPECT_FALSE(memo->DeleteCurrentLine());
    EXPECT_EQ(memo->Lines()->Count(), 2);
}

TEST_F(DeleteTest, DeleteSelectionSilentKeepsTheLastRowsAttributes)
{
    Load(u"a[b\nc|]d");
    Row(1).Bookmark = 7;
    memo->DeleteSelectionSilent();
    EXPECT_EQ(Narrow(u"ad"), Narrow(Text()));
    EXPECT_EQ(Row(0).Bookmark, 7);
    EXPECT_EQ(List().Count(), 0);
}

// --- undo, redo and the edit-state queries ---------------------------------------------------

TEST_F(DeleteTest, CanUndoAndCanRedoFollowTheListAndReadOnly)
{
    Load(u"ab|");
    EXPECT_FALSE(memo->CanUndo());
    EXPECT_FALSE(memo->CanRedo());
    memo->InsertChar(u'x');
    EXPECT_TRUE(memo->CanUndo());
    EXPECT_FALSE(memo->CanRedo());
    memo->Undo();
    EXPECT_FALSE(memo->CanUndo());
    EXPECT_TRUE(memo->CanRedo());
    memo->SetReadOnly(true);
    EXPECT_FALSE(memo->CanRedo());
    memo->SetReadOnly(false);
    memo->InsertChar(u'y');
    EXPECT_FALSE(memo->CanRedo());
    memo->SetReadOnly(true);
    EXPECT_FALSE(memo->CanUndo());
}

TEST_F(DeleteTest, UndoChangeTellsTheHost)
{
    std::vector<std::pair<bool, bool>> seen;
    memo->Events().OnUndoChange = [&](TObject*, bool canUndo, bool canRedo) {
        seen.emplace_back(canUndo, canRedo);
    };
    Load(u"|");
    seen.clear();
    memo->InsertChar(u'x');
    memo->Undo();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), std::make_pair(true, false));
    EXPECT_EQ(seen.back(), std::make_pair(false, true));
}

TEST_F(DeleteTest, CanCopyAndCanPaste)
{
    Load(u"a|bc");
    EXPECT_FALSE(memo->CanCopy());
    Load(u"a[b|]c");
    EXPECT_TRUE(memo->CanCopy());
    // A zero-width column block over several rows selects nothing.
    Load(u"abc\nabc");
    memo->SetColumnMode(true);
    memo->PlaceCaretAndSelection(1, 1, 1, 0, 1, 1);
    EXPECT_FALSE(memo->CanCopy());
    memo->SetColumnMode(false);
    // With several carets one selecting caret is enough.
    Load(u"a|bc");
    memo->SetMultiEditMode(true);
    TMultiCursorPos p;
    p.aSelStartX = 0;
    p.aSelEndX = 2;
    memo->SetMultiCursorList({p});
    EXPECT_TRUE(memo->CanCopy());
    EXPECT_TRUE(memo->CanPaste());
    memo->StopTimersAndThreads(false); // the editor is closing
    EXPECT_FALSE(memo->CanCopy());
    EXPECT_FALSE(memo->CanPaste());
}

// --- a random sequence against a plain model -------------------------------------------------

TEST_F(DeleteTest, RandomEditingUndoAndRedoMatchesAPlainModel)
{
    std::mt19937 rng(99);
    Load(u"alpha beta\n    gamma\n\ndelta");
    memo->Options().FSmartBackspace = false;
    memo->Options().FKeepTrailing = true; // the plain model keeps the blanks of the rows the caret leaves
    std::vector<std::vector<std::u16string>> history{Rows()}; // states reached by edits
    size_t at = 0;                                            // the state shown
    for (int i = 0; i < 400; ++i) {
        const auto rows = Rows();
        const int op = static_cast<int>(rng() % 10);
        if (op == 8 && at > 0) {
            memo->Undo();
            --at;
        } else if (op == 9 && at + 1 < history.size()) {
            memo->Redo();
            ++at;
        } else {
            const int y = static_cast<int>(rng() % rows.size());
            const int len = static_cast<int>(rows[static_cast<size_t>(y)].size());
            const int x = static_cast<int>(rng() % static_cast<unsigned>(len + 1));
            PlaceCaret(x, y);
            std::vector<std::u16string> model = rows;
            std::u16string& row = model[static_cast<size_t>(y)];
            const int before = List().Count() - List().Pos();
            if (op < 3) {
                const char16_t c = u"xy "[rng() % 3];
                memo->InsertChar(c);
                row.insert(static_cast<size_t>(x), 1, c);
            } else if (op < 5) {
                memo->DeleteChar(-1, -1);
                if (x < len) {
                    row.erase(static_cast<size_t>(x), 1);
                } else if (y + 1 < static_cast<int>(model.size())) {
                    row += model[static_cast<size_t>(y + 1)];
                    model.erase(model.begin() + y + 1);
                }
            } else if (op < 7) {
                memo->Backspace();
                if (x > 0) {
                    row.erase(static_cast<size_t>(x - 1), 1);
                } else if (y > 0) {
                    model[static_cast<size_t>(y - 1)] += row;
                    model.erase(model.begin() + y);
                }
            } else {
                memo->InsertText(u"1\r\n2");
                const std::u16string tail = row.substr(static_cast<size_t>(x));
                row = row.substr(0, static_cast<size_t>(x)) + u"1";
                model.insert(model.begin() + y + 1, u"2" + tail);
            }
            ASSERT_EQ(model, Rows()) << "step " << i << " op " << op;
            // A merged keystroke changes the state shown without a new step.
            if (List().Count() - List().Pos() > before || model != rows) {
                history.resize(at + 1);
                if (List().Count() - List().Pos() > before) {
                    history.push_back(model);
                    ++at;
                } else {
                    history[at] = model;
                }
            }
        }
        ASSERT_EQ(memo->Lines()->CheckInvariants(), "");
        ASSERT_EQ(history[at], Rows()) << "step " << i << " op " << op;
    }
}

} // namespace

namespace {

TEST_F(DeleteTest, RecordingAMacroNotesSelectionAndLineDeletions)
{
    Load(u"a[b|]c\nd");
    memo->MacroHolder()->Clear();
    memo->SetRecordMacro(true);
    memo->DeleteSelection(true, true);
    memo->DeleteCurrentLine();
    memo->SetRecordMacro(false);
    ASSERT_EQ(memo->MacroHolder()->ItemCount(), 2);
    TMacroCmd cmd{};
    int32_t nr = 0;
    std::u16string value;
    ASSERT_TRUE(memo->MacroHolder()->ReadItem(0, cmd, nr, value));
    EXPECT_EQ(cmd, cmdDeleteSelection);
    ASSERT_TRUE(memo->MacroHolder()->ReadItem(1, cmd, nr, value));
    EXPECT_EQ(cmd, cmdDeleteLine);
}

} // namespace

namespace {

// A copied history (another editor's clone) keeps each record's class and own fields.
TEST_F(DeleteTest, LineAndSelectionRecordsCopyTheirOwnFields)
{
    Load(u"a[b|]c\nd\ne");
    memo->SetOverwrite(true);
    memo->Options().FOverwritePasteMode = true;
    memo->InsertText(u"X");           // TReplaceUndo, made in overwrite mode
    memo->InsertText(u"L\r\n", true); // TPasteUndo at the line start
    const MemoCaretState& c = memo->CaretState();
    memo->PlaceCaretAndSelection(c.FCurX, c.FCurY, 0, c.FSelStartY, 1, c.FSelEndY);
    memo->SetDropUndo(true);
    memo->DeleteSelection(true, true); // TDeleteBufUndo, half of a drag move
    memo->SetDropUndo(false);
    memo->PlaceCaretAndSelection(c.FCurX, c.FCurY, c.FSelStartX, 0, 1, memo->Lines()->Count() - 1);
    memo->DeleteLine(-1); // TDeleteLineUndo over the whole document
    ASSERT_EQ(List().Count(), 4);
    for (int i = 0; i < List().Count(); ++i) {
        const TUndo& rec = *List().Get(i);
        const std::unique_ptr<TUndo> copy = CloneUndo(rec, memo->UndoView());
        SCOPED_TRACE(std::string(rec.ClassType().Name));
        EXPECT_EQ(&copy->ClassType(), &rec.ClassType());
        EXPECT_EQ(copy->FUnicodeText, rec.FUnicodeText);
        EXPECT_EQ(copy->FUndoText, rec.FUndoText);
        EXPECT_EQ(copy->IsDragDrop(), rec.IsDragDrop());
    }
    EXPECT_TRUE(dynamic_cast<TDeleteLineUndo&>(*CloneUndo(*List().Get(0), nullptr)).FEmptiedDocument);
    EXPECT_TRUE(dynamic_cast<TDeleteBufUndo&>(*CloneUndo(*List().Get(1), nullptr)).FDragDrop);
    EXPECT_TRUE(dynamic_cast<TPasteUndo&>(*CloneUndo(*List().Get(2), nullptr)).FInsertAtBOL);
    EXPECT_TRUE(dynamic_cast<TReplaceUndo&>(*CloneUndo(*List().Get(3), nullptr)).FOverwriteReplace);
    // Every record class can be created from the class table.
    for (const char* name :
         {"TDeleteLineUndo", "TInsertLineUndo", "TDeleteBufUndo", "TPasteUndo", "TReplaceUndo"}) {
        const TUndoClass* cls = FindUndoClass(name);
        ASSERT_NE(cls, nullptr) << name;
        ASSERT_NE(cls->Create, nullptr) << name;
        EXPECT_EQ(cls->Create()->ClassType().Name, name);
    }
}

} // namespace
