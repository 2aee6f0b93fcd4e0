// The editor's document: modified state and save point, the whole text, the reaction to
// buffer changes, emptying, reloading, binary mode, code-page conversion with undo, cloning.
#include "CodePageLocale.h"
#include "DocumentMemoFixture.h"

#include "platform/CodePages.h"
#include "textbuf/CharsetMap.h"
#include "textbuf/QXMemoUndoConvert.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <unistd.h>

namespace {

// Truncating lets a test call this twice on one path to make the file shorter or longer before a
// reload. Binary mode keeps "\r\n" as two bytes on any platform, and the stream closes on return,
// so the bytes are in the file before the caller reads it.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// n rows "line 0" ... with no break after the last one (a final break adds an empty row).
std::string NumberedLines(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i ? "\r\n" : "") + ("line " + std::to_string(i));
    return text;
}

// --- modified state and save point ----------------------------------------------------------

TEST_F(DocumentMemoTest, ModifiedIsDerivedFromTheSavePointNotFromTheFlag)
{
    memo->SetModified(true);
    EXPECT_FALSE(memo->Modified()); // no record and no forced state: the save point says unmodified

    // Here the state is forced without any record: the save position index of 100 reads as
    // modified, and SetModified(false) below brings it back to 0.
    memo->ClearAndSetModified(false, false);
    EXPECT_TRUE(memo->Modified());
    EXPECT_EQ(memo->GetInternalUndoList()->SavePosIndex(), 100);

    memo->SetModified(false);
    EXPECT_FALSE(memo->Modified());
    EXPECT_EQ(memo->GetInternalUndoList()->SavePosIndex(), 0);
}

// A code-page conversion serves as the edit here because it leaves exactly one undo record.
// Marking the document unmodified normally keeps the records, so undo can still go back past the
// save; with FResetUndoBuffer set, the same call empties the list.
TEST_F(DocumentMemoTest, ModifiedFalseEmptiesTheUndoListOnlyWhenAskedTo)
{
    memo->UpdateForCodePage(1251);
    ASSERT_EQ(memo->GetInternalUndoList()->Count(), 1);
    memo->SetModified(false);
    EXPECT_EQ(memo->GetInternalUndoList()->Count(), 1);
    // Converting back changes the document again, so the last SetModified(false) has a real change
    // to settle as well as records to drop.
    memo->UpdateForCodePage(1252);
    memo->Options().FResetUndoBuffer = true;
    memo->SetModified(false);
    EXPECT_EQ(memo->GetInternalUndoList()->Count(), 0);
    EXPECT_FALSE(memo->Modified());
}

TEST_F(DocumentMemoTest, ANewStartupDocumentStopsBeingOneOnceModified)
{
    memo->SetNewAtStartup(true);
    memo->SetModified(false);
    EXPECT_TRUE(memo->DocumentState().FNewAtStartup);
    // SetModified(true) does not make Modified() true by itself, as the first test shows, but it
    // does end the startup state. SetModified(false) leaves that state alone.
    memo->SetModified(true);
    EXPECT_FALSE(memo->DocumentState().FNewAtStartup);
}

TEST_F(DocumentMemoTest, ClearAndSetModifiedOnlyIfModifiedKeepsAnUnmodifiedDocumentUnmodified)
{
    memo->UpdateForCodePage(1251);
    memo->SetModified(false); // saved after the conversion: one record, at the save point
    // With both arguments true the call keeps the answer the save point gave before the list was
    // emptied. With both false, as in the first test, it forces the document to modified.
    memo->ClearAndSetModified(true, true);
    EXPECT_EQ(memo->GetInternalUndoList()->Count(), 0);
    EXPECT_FALSE(memo->Modified());
}

TEST_F(DocumentMemoTest, ClearAndSetModifiedOnlyIfModifiedKeepsAnEditedDocumentModified)
{
    // The save point says modified: emptying the list must not lose the change, whatever the
    // cached flag says.
    memo->UpdateForCodePage(1251);
    memo->ClearAndSetModified(true, true);
    EXPECT_EQ(memo->GetInternalUndoList()->Count(), 0);
    EXPECT_TRUE(memo->Modified());
}

TEST_F(DocumentMemoTest, SavedMarksChangedRowsSavedAndSetsTheSavePoint)
{
    // Row 1 is the only row with a change, at history number 4. Saving must mark that row as saved
    // and copy the 4 into ChangeLastSavedAt, while row 0, which never changed, must not be marked.
    SetRows({u"a", u"b", u"c"});
    TAttribute* changed = memo->GetLineAttributes(1);
    changed->SetChanged(true);
    changed->ChangeHistory = 4;
    memo->ClearAndSetModified(false, false); // modified without touching the rows
    memo->SetNewDocument(true);
    ASSERT_TRUE(memo->Modified());

    // Repaint requests from the setup are dropped first, so the list shows only what Saved itself
    // asks for: nothing with true, a repaint with false.
    host.ClearInvalidated();
    memo->Saved(true);
    EXPECT_TRUE(host.Invalidated().empty());
    EXPECT_TRUE(memo->GetLineAttributes(1)->ChangeSaved());
    EXPECT_EQ(memo->GetLineAttributes(1)->ChangeLastSavedAt, 4);
    EXPECT_FALSE(memo->GetLineAttributes(0)->ChangeSaved());
    EXPECT_FALSE(memo->Modified());
    // A saved document is unmodified and still remembers that it had been changed. A reload clears
    // this second state too, as the reload tests check.
    EXPECT_TRUE(memo->ModifiedAndSaved());
    EXPECT_FALSE(memo->DocumentState().FNewDocument);
    EXPECT_EQ(memo->GetInternalUndoList()->SavePos(), memo->GetInternalUndoList()->Pos());

    memo->Saved(false);
    EXPECT_FALSE(host.Invalidated().empty());
}

// The passes over every row that a save or the marks make read each row and write only the
// rows they change: a row of a large file costs far more with an attribute of its own, and a
// save gave one to every row (13.9 million rows: 2 GB more after each save).
TEST_F(DocumentMemoTest, PassesOverEveryRowGiveOnlyTheRowsTheyChangeAnAttribute)
{
    struct Case {
        const char* what;
        std::function<void(TQXMemo&)> pass;
    };
    const Case cases[] = {
        {"a save", [](TQXMemo& m) { m.Saved(true); }},
        {"the line history cleared", [](TQXMemo& m) { m.ClearUndoRedoAndLineHistory(); }},
        {"the bookmarks cleared", [](TQXMemo& m) { m.ClearBookmarks(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh rows for each case, so an attribute created during one pass cannot be counted
        // against the next.
        SetRows({u"a", u"b", u"c", u"d"});
        TAttribute* changed = memo->GetLineAttributes(1);
        changed->SetChanged(true);
        changed->ChangeHistory = 2;
        // Checks the starting point: without it, a row that already had its own attribute before
        // the pass would make the checks below blame the wrong code.
        ASSERT_FALSE(memo->Lines()->HasOwnAttribute(2));
        c.pass(*memo);
        // Row 1 is left out because the setup wrote to it through GetLineAttributes, so it may
        // have its own attribute. The other three must still share the default.
        for (int r : {0, 2, 3})
            EXPECT_FALSE(memo->Lines()->HasOwnAttribute(r)) << r;
    }
}

TEST_F(DocumentMemoTest, ClearUndoRedoAndLineHistoryLeavesTheDocumentModifiedWithoutMarks)
{
    SetRows({u"a", u"b"});
    memo->GetLineAttributes(0)->SetChanged(true);
    memo->GetLineAttributes(0)->SetChangeSaved(true);
    memo->GetLineAttributes(0)->ChangeHistory = 3;
    // The conversion puts a record in the list, so the count of 0 below comes from the clearing.
    // The change can no longer be undone, which is why the document has to stay modified although
    // its row marks are gone.
    memo->UpdateForCodePage(1251);
    memo->ClearUndoRedoAndLineHistory();
    EXPECT_EQ(memo->GetInternalUndoList()->Count(), 0);
    EXPECT_TRUE(memo->Modified());
    EXPECT_FALSE(memo->GetLineAttributes(0)->Changed());
    EXPECT_FALSE(memo->GetLineAttributes(0)->ChangeSaved());
    EXPECT_EQ(memo->GetLineAttributes(0)->ChangeHistory, 0);
}

// --- attribute access and setters ----------------------------------------------------------------

TEST_F(DocumentMemoTest, AttributeAccessOutsideTheRowsGivesADetachedDefault)
{
    SetRows({u"a"});
    // The indexes are one before the first row, one past the last (there is a single row) and one
    // far outside.
    for (int index : {-1, 1, 100}) {
        TAttribute* detached = memo->GetLineAttributes(index);
        // A write to a detached attribute is lost: the 5 stored here is gone at the next call,
        // which gives -1 again. Callers therefore need no null check, but must not expect such a
        // write to last.
        detached->Bookmark = 5;
        EXPECT_EQ(memo->GetLineAttributes(index)->Bookmark, -1) << index;
    }
    // The thread's accessor gives the default while the thread is halted.
    memo->GetLineAttributes(0)->Bookmark = 2;
    ASSERT_TRUE(memo->ThreadState().FHaltBkThread);
    EXPECT_EQ(memo->GetLineAttributesFromThread(0)->Bookmark, -1);
    // Once the thread runs, the same accessor reaches the real row and sees the 2 stored above.
    // The thread is halted again afterwards, as the test found it.
    memo->SuspendThread(false);
    EXPECT_EQ(memo->GetLineAttributesFromThread(0)->Bookmark, 2);
    memo->SuspendThread(true);
}

TEST_F(DocumentMemoTest, DefaultEncodingZeroOrAutoDetectStoresTheSystemAnsiPage)
{
    struct Case {
        int given;
        int stored;
    };
    // The expected page for 0 and 50001 is asked from the system at run time, since it differs
    // between machines. Explicit pages, UTF-8 included, are stored as given.
    for (const Case c : {Case{0, LocaleAnsiCodePage()}, Case{50001, LocaleAnsiCodePage()}, Case{1251, 1251},
                         Case{65001, 65001}}) {
        memo->SetDefaultEncoding(c.given);
        EXPECT_EQ(memo->DefaultEncoding(), c.stored) << c.given;
    }
}

TEST_F(DocumentMemoTest, FilePathAndUseBomReachTheBuffer)
{
    // Both setters must pass their value on to the buffer and not only keep it in the control. The
    // path arrives there as a narrow string with its blank unchanged.
    memo->SetFilePath(u"/tmp/a b.txt");
    EXPECT_EQ(memo->Lines()->FileName(), "/tmp/a b.txt");
    memo->SetUseBOM(true);
    EXPECT_TRUE(memo->Lines()->SaveFormat().FUseBOM);
}

// --- the whole text -----------------------------------------------------------------------------

TEST_F(DocumentMemoTest, MemoTextJoinsLinesWithCrLfAndMemoTextLfWithLf)
{
    // The input mixes both kinds of break on purpose: each one ends a row, and the two getters
    // then write a single kind throughout.
    memo->SetMemoTextLF(u"one\ntwo\r\nthree");
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"one", u"two", u"three"}));
    EXPECT_EQ(memo->MemoText(), u"one\r\ntwo\r\nthree");
    EXPECT_EQ(memo->MemoTextLF(), u"one\ntwo\nthree");

    // Continuation rows of a soft-wrapped line join without a break.
    memo->Lines()->Insert(1, u"-more");
    // The wrapped flag belongs to the continuation row, not to the row it continues. Row 1 "-more"
    // therefore attaches to row 0 "one", and four rows give three lines.
    memo->GetLineAttributes(1)->SetWrapped(true);
    EXPECT_EQ(memo->MemoText(), u"one-more\r\ntwo\r\nthree");
}

TEST_F(DocumentMemoTest, MemoTextInBinaryModeHasNoBreaks)
{
    SetRows({u"ab", u"cd"});
    // In binary mode a row end is only a place where the display wraps, so the rows are joined as
    // they stand; a break between them would add bytes the data does not have.
    memo->SetBinaryMode(true);
    EXPECT_EQ(memo->MemoText(), u"abcd");
}

TEST_F(DocumentMemoTest, ReplacingTheTextResumesTheThreadOnlyWhenItRan)
{
    // The thread must end up as it was found. A replacement that always resumed it would pass this
    // half and fail the one below, where it was halted beforehand.
    memo->SuspendThread(false);
    ASSERT_FALSE(memo->ThreadState().FHaltBkThread);
    memo->SetMemoText(u"a\r\nb");
    EXPECT_FALSE(memo->ThreadState().FHaltBkThread);
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"a", u"b"}));

    memo->SuspendThread(true);
    memo->SetMemoText(u"c");
    EXPECT_TRUE(memo->ThreadState().FHaltBkThread);
}

TEST_F(DocumentMemoTest, StringToVisualExpandsOnlyTheLeadingTabs)
{
    struct Case {
        std::u16string in, out;
    };
    memo->SetTabSize(4);
    // Tabs fill up to the next multiple of 4, and expansion stops at the first char that is not
    // blank. In the third case the no-break space takes column 0 and is kept, the space takes
    // column 1, the first tab adds 2 spaces up to column 4 and the second adds 4 up to column 8: 7
    // spaces in all. Tabs after text, as in "ab\tc", stay tabs.
    for (const Case& c :
         {Case{u"\tab\t", u"    ab\t"}, Case{u" \tx", u"    x"}, Case{u"\u00A0 \t\tx", u"\u00A0       x"},
          Case{u"ab\tc", u"ab\tc"}, Case{u"", u""}, Case{u"\t", u"    "}}) {
        EXPECT_EQ(memo->StringToVisual(c.in), c.out);
    }
}

// --- reaction to buffer changes --------------------------------------------------------------------

TEST_F(DocumentMemoTest, LinesChangedDoesNothingWhileRefreshIsOff)
{
    int changes = 0;
    memo->Events().OnChange = [&](TObject*) { ++changes; };
    memo->Clear(false, false);
    EXPECT_EQ(Rows(), std::vector<std::u16string>{u""}); // the emptied text is one empty row
    memo->Lines()->ClearQuick();                         // emptied behind the control's back
    ASSERT_EQ(memo->Lines()->Count(), 0);
    // The refresh is off at this point, so the call neither runs the handler nor repairs the
    // buffer, which stays at no rows at all.
    memo->LinesChanged(false, false, true);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(memo->Lines()->Count(), 0);

    memo->SetLetRefresh(true);
    memo->LinesChanged(false, false, true);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Rows(), std::vector<std::u16string>{u""}); // an empty buffer gets one empty line
}

TEST_F(DocumentMemoTest, LinesChangedReplacesTheCaretOrRepaintsANewText)
{
    SetRows({u"abc", u"de"});
    // Puts the caret on row 7 of a two-row text, as if rows had vanished under it. LinesChanged
    // has to pull it back to the last row, 1.
    memo->SetTextCursorValues(memo->CurX(), 7);
    memo->LinesChanged(false, false, true);
    EXPECT_EQ(memo->CurY(), 1);
    EXPECT_FALSE(memo->DocumentState().FUpdate);

    ASSERT_FALSE(memo->ScrollState().FRepositionCaret);
    // Cleared first, so that finding the flag set below proves that LinesChanged set it. The true
    // second argument is what separates this call from the one above: it announces a new text and
    // asks for the caret, the thread pass and the repaint.
    memo->SetUpdateCodeExplorerTags(false);
    memo->LinesChanged(false, true, true);
    EXPECT_TRUE(memo->ScrollState().FRepositionCaret);
    EXPECT_TRUE(memo->ThreadState().FDoThreadInvalidate);
    EXPECT_TRUE(memo->ThreadState().FUpdateCodeExplorerTags);
    EXPECT_TRUE(memo->DocumentState().FUpdate);
}

TEST_F(DocumentMemoTest, ForcedWrapComparesTheLongestLineInCharsWithTheForcedWrapLength)
{
    struct Case {
        int maxLength;
        bool forceWrapBefore;
        bool wordWrap;
        bool forceWrapAfter;
        int maxLengthAfter;
    };
    memo->SetForcewrapLength(4096);
    // The limit itself does not wrap: 4096 stays as it is, while 4097 turns forced wrapping on and
    // the length ends at 4196. Word wrap already limits the rows, so it keeps forced wrapping off.
    // A longest line of 3000 switches it off again, and at 5000 with wrapping already on the
    // length is not raised a second time.
    for (const Case& c : {Case{4097, false, false, true, 4196}, Case{4096, false, false, false, 4096},
                          Case{4097, false, true, false, 4097}, Case{3000, true, false, false, 3000},
                          Case{5000, true, false, true, 5000}}) {
        // All three inputs are set for every case because the cases share one control, and
        // LinesChanged writes back both the wrap flag and the length.
        memo->SetMaxLength(c.maxLength);
        memo->SetForceWrapField(c.forceWrapBefore);
        memo->SetWordwrapField(c.wordWrap);
        memo->LinesChanged(false, false, true);
        EXPECT_EQ(memo->TextHostState().FForceWrap, c.forceWrapAfter) << c.maxLength;
        EXPECT_EQ(memo->TextHostState().FMaxLength, c.maxLengthAfter) << c.maxLength;
    }
}

// --- emptying and reloading ------------------------------------------------------------------------

TEST_F(DocumentMemoTest, ClearWithRepaintLeavesOneEmptyLineAndTheCaretHome)
{
    SetRows({u"abc", u"def", u"ghi"});
    memo->GetLineAttributes(1)->Bookmark = 3;
    // The control keeps its own list of the bookmarks in use, apart from the number stored in the
    // row. The setup fills both, as Clear has to drop the list entry along with the row.
    memo->SetBookmarkListValue(3, true);
    Select(1, 0, 2, 2);
    memo->Options().FGreedyVerticalScroll = true; // three rows scroll only when greedy
    memo->SetTopLine(1);
    ASSERT_EQ(memo->ScrollState().FTopLine, 1);
    memo->SetWordwrapField(true);
    memo->Clear(true, true);
    EXPECT_EQ(Rows(), std::vector<std::u16string>{u""});
    EXPECT_EQ(memo->CurX(), 0);
    EXPECT_EQ(memo->CurY(), 0);
    EXPECT_FALSE(memo->SelectionExists());
    EXPECT_FALSE(memo->DocumentState().FBookmarkList[3]);
    EXPECT_EQ(memo->ScrollState().FTopLine, 0);
    EXPECT_FALSE(memo->TextHostState().FWordWrap);
    EXPECT_TRUE(memo->LetRefresh());
}

// Starts each test with a ten-row file loaded through ReloadFile itself. The path is set before
// the reload because that is where the text is read from, and a test changes the text by writing
// the same path again.
class ReloadTest : public DocumentMemoTest {
protected:
    ReloadTest()
    {
        path = dir.File("doc.txt");
        WriteFile(path, NumberedLines(10));
        memo->SetFilePath(Ascii16(path));
        memo->ReloadFile(false);
        memo->Options().FGreedyVerticalScroll = true; // ten rows fill no page: scroll them greedily
    }
    std::string path;
};

TEST_F(ReloadTest, AShorterFilePutsTheCaretHomeAndDropsMarksBeyondItsEnd)
{
    ASSERT_EQ(memo->Lines()->Count(), 10);
    // Marks are carried over by row number, not by text. With four rows left, bookmark 1 on row 2
    // and the line mark on row 1 survive, while bookmark 3 on row 8 must also leave the control's
    // list.
    memo->GetLineAttributes(8)->Bookmark = 3;
    memo->GetLineAttributes(2)->Bookmark = 1;
    memo->GetLineAttributes(1)->SetLinemark(true);
    memo->GetLineAttributes(9)->SetLinemark(true);
    memo->SetBookmarkListValue(3, true);
    memo->SetBookmarkListValue(1, true);
    memo->SetCurY(8);
    memo->SetCurX(2);
    memo->SetTopLine(7);
    ASSERT_EQ(memo->ScrollState().FTopLine, 7);

    WriteFile(path, NumberedLines(4));
    memo->ReloadFile(false);
    EXPECT_EQ(memo->Lines()->Count(), 4);
    // The caret was on row 8, which no longer exists. It goes to the very start and is not moved
    // to the new last row, 3.
    EXPECT_EQ(memo->CurX(), 0);
    EXPECT_EQ(memo->CurY(), 0);
    EXPECT_EQ(memo->ScrollState().FTopLine, 0);
    EXPECT_EQ(memo->GetLineAttributes(2)->Bookmark, 1);
    EXPECT_TRUE(memo->DocumentState().FBookmarkList[1]);
    EXPECT_FALSE(memo->DocumentState().FBookmarkList[3]);
    EXPECT_TRUE(memo->GetLineAttributes(1)->Linemark());
    EXPECT_FALSE(memo->Modified());
    EXPECT_FALSE(memo->ModifiedAndSaved());
}

TEST_F(ReloadTest, ALongerFileKeepsCaretAndTopLine)
{
    memo->SetCurY(5);
    memo->SetCurX(3);
    memo->SetTopLine(4);
    ASSERT_EQ(memo->ScrollState().FTopLine, 4);
    // Leaves a record in the undo list for the reload to drop: records describe the text before
    // the reload and would not fit the new rows.
    memo->UpdateForCodePage(1251);
    // Long enough that top line 4 is a valid scroll position in the view.
    WriteFile(path, NumberedLines(100));
    memo->ReloadFile(false);
    EXPECT_EQ(memo->Lines()->Count(), 100);
    EXPECT_EQ(memo->CurY(), 5);
    EXPECT_EQ(memo->CurX(), 3);
    EXPECT_EQ(memo->ScrollState().FTopLine, 4);
    EXPECT_EQ(memo->GetInternalUndoList()->Count(), 0);
}

TEST_F(ReloadTest, AReloadFromTheRecoveryCopyStaysModifiedAndForgetsTheCopy)
{
    const std::string copy = dir.File("copy.txt");
    WriteFile(copy, "recovered\r\n");
    memo->SetTempFilePath(Ascii16(copy));
    // With true the text comes from the temporary path instead of the document's own file. That
    // text has not been saved to the document, so it must read as modified, and the temporary path
    // is cleared once it has been used.
    memo->ReloadFile(true);
    EXPECT_EQ(memo->Lines()->Get(0), u"recovered");
    EXPECT_TRUE(memo->Modified());
    EXPECT_TRUE(memo->DocumentState().FTempFilePath.empty());
}

TEST_F(ReloadTest, AMissingFileChangesNothing)
{
    std::filesystem::remove(path);
    // The failed read must come before anything is emptied, so the ten rows loaded by the
    // constructor are still there.
    memo->ReloadFile(false);
    EXPECT_EQ(memo->Lines()->Count(), 10);
}

TEST_F(ReloadTest, TheFilesReadOnlyAttributeBecomesTheEditorsState)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "every file is writable for root";
    // This replaces the whole mode, so no write permission is left for anyone and the reload has
    // to pick up the read-only state from the file.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    memo->ReloadFile(false);
    EXPECT_TRUE(memo->ReadOnly());
}

// --- binary mode -----------------------------------------------------------------------------------

TEST_F(DocumentMemoTest, BinaryModeShowsBytesAsAnsiCharsWrappedAtEightyColumns)
{
    // Under a UTF-8 locale the system page is no use for binary mode, because one char may take
    // several bytes there. The check against 1252 below depends on this locale.
    const zelvo::test::CodePageLocale locale("C.UTF-8");
    // Overwrite, the margin, hard wrapping and the page are all set to something binary mode does
    // not want, so the checks below see real changes and not defaults.
    memo->SetOverwrite(true);
    memo->SetRightMargin(120);
    memo->Options().FHardWrapAtRightMargin = true;
    memo->Lines()->SetCodePage(437);
    memo->SetBinaryMode(true);
    EXPECT_TRUE(memo->BinaryMode());
    EXPECT_FALSE(memo->CaretState().FOverwrite);
    EXPECT_FALSE(memo->TextHostState().FIndentWrappedLines);
    EXPECT_EQ(memo->TextHostState().FRightMargin, 80);
    EXPECT_TRUE(memo->TextHostState().FWrapAtRightMargin);
    EXPECT_FALSE(memo->Options().FHardWrapAtRightMargin);
    EXPECT_TRUE(memo->TextHostState().FWordWrap);
    // One char per byte: the legacy page, also where the system page is UTF-8.
    EXPECT_EQ(memo->Lines()->SaveFormat().FCodePage,
              static_cast<std::uint32_t>(zelvo::LegacySingleByteCodePage()));
    // Pins the number as well, since the comparison above would hold for whatever page the
    // function returned.
    EXPECT_EQ(memo->Lines()->SaveFormat().FCodePage, 1252u);
    EXPECT_TRUE(memo->ThreadState().FHaltBkThread);

    memo->SetBinaryMode(false);
    EXPECT_FALSE(memo->BinaryMode());
    EXPECT_TRUE(memo->TextHostState().FWordWrap); // switching off changes nothing more
}

// --- code-page conversion --------------------------------------------------------------------------

class CodePageTest : public DocumentMemoTest {
protected:
    CodePageTest()
    {
        // The e-acute is byte E9 in 1252 and byte 82 in 437, so each conversion leaves a visible
        // trace in row 0. The second row is plain ASCII and must come through unchanged.
        SetRows({u"caf\u00E9", u"plain"});
        memo->Lines()->SetCodePage(1252);
        memo->SetSyntaxType(u"Text");
    }
    // Index 0 is the latest record. The result is null when that record is of another class, and
    // the list keeps ownership, so the pointer must not be used once the list has dropped the
    // record.
    TConvertCodepageUndo* Newest() const
    {
        return dynamic_cast<TConvertCodepageUndo*>(memo->GetInternalUndoList()->Get(0));
    }
};

TEST_F(CodePageTest, ToAnOemPageStoresBytesSwitchesToTerminalAndUndoRestores)
{
    memo->UpdateForCodePage(437);
    // For an OEM page the rows hold byte values and not the characters they stand for: e-acute is
    // byte 82 in 437, so the row stores U+0082. FIsASCII tells the two kinds of text apart and has
    // to change together with the rows.
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"caf\u0082", u"plain"}));
    EXPECT_TRUE(memo->TextHostState().FIsASCII);
    EXPECT_EQ(memo->DocumentState().FSyntaxType, u"Terminal");
    EXPECT_EQ(memo->Lines()->SaveFormat().FCodePage, 437u);
    ASSERT_EQ(memo->GetInternalUndoList()->Count(), 1);
    const TConvertCodepageUndo* record = Newest();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->FcpFrom, 1252);
    EXPECT_EQ(record->FcpTo, 437);
    EXPECT_FALSE(record->FasciiFrom);
    EXPECT_TRUE(record->FasciiTo);
    EXPECT_TRUE(memo->Modified());

    // One undo has to take back the rows, the page, the text kind and the syntax together;
    // restoring only some of them would show the bytes in the wrong way. It also returns to the
    // save point, so the document reads unmodified.
    memo->GetInternalUndoList()->Undo();
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"caf\u00E9", u"plain"}));
    EXPECT_EQ(memo->Lines()->SaveFormat().FCodePage, 1252u);
    EXPECT_FALSE(memo->TextHostState().FIsASCII);
    EXPECT_EQ(memo->DocumentState().FSyntaxType, u"Text");
    EXPECT_FALSE(memo->Modified());

    memo->GetInternalUndoList()->Redo();
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"caf\u0082", u"plain"}));
    EXPECT_EQ(memo->DocumentState().FSyntaxType, u"Terminal");
    EXPECT_TRUE(memo->TextHostState().FIsASCII);
    EXPECT_EQ(memo->GetInternalUndoList()->Count(), 1); // the redo made no record of its own
}

TEST_F(CodePageTest, BackFromTheOemPageRestoresTheTextAndTheTextKind)
{
    memo->UpdateForCodePage(437);
    // The way back reads U+0082 as byte 82 of page 437 and gets e-acute again. It is a conversion
    // of its own with its own record, not an undo of the first one, hence the count of 2.
    memo->UpdateForCodePage(1252);
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"caf\u00E9", u"plain"}));
    EXPECT_FALSE(memo->TextHostState().FIsASCII);
    EXPECT_EQ(memo->DocumentState().FSyntaxType, u"Text");
    EXPECT_EQ(memo->GetInternalUndoList()->Count(), 2);

    // Takes back only the second conversion, so the editor returns to the OEM state with its
    // bytes, syntax and page, and not to the original text.
    memo->GetInternalUndoList()->Undo();
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"caf\u0082", u"plain"}));
    EXPECT_TRUE(memo->TextHostState().FIsASCII);
    EXPECT_EQ(memo->DocumentState().FSyntaxType, u"Terminal");
    EXPECT_EQ(memo->Lines()->SaveFormat().FCodePage, 437u);
}

TEST_F(CodePageTest, BetweenAnsiPagesTheBytesAreReadAgain)
{
    memo->UpdateForCodePage(1251); // e-acute's byte E9 reads as U+0439 in 1251
    EXPECT_EQ(memo->Lines()->Get(0), u"caf\u0439");
    EXPECT_FALSE(memo->TextHostState().FIsASCII);
    memo->GetInternalUndoList()->Undo();
    EXPECT_EQ(memo->Lines()->Get(0), u"caf\u00E9");
}

TEST_F(CodePageTest, TheRefreshIsBackAndTheChangeHandlerBoundAfterTheConversion)
{
    memo->UpdateForCodePage(437);
    EXPECT_TRUE(memo->LetRefresh());
    int changes = 0;
    memo->Events().OnChange = [&](TObject*) { ++changes; };
    // The row is added directly to the buffer, past the control, so OnChange can only run if the
    // buffer still reports its changes to the control. The number of calls is left open.
    memo->Lines()->Add(u"x");
    EXPECT_GT(changes, 0);
}

TEST_F(CodePageTest, UndoingALabelChangeRestoresLabelAndMarkAndLeavesTheDocumentModified)
{
    // The record is built by hand and holds no rows, only the two pages and the two
    // byte-order-mark states. Undo and redo must then change the labels and leave the text alone.
    // The fields are filled in before Add, which takes over ownership.
    auto record = TUndo::Create<TConvertCodepageUndo>(memo->UndoView(), 0, 0, 0, 0, u"", false);
    record->FcpFrom = 1252;
    record->FcpTo = 65001;
    record->FbomFrom = false;
    record->FbomTo = true;
    memo->GetInternalUndoList()->Add(std::move(record));
    memo->Lines()->SetCodePage(65001);
    memo->SetUseBOM(true);

    memo->GetInternalUndoList()->Undo();
    EXPECT_EQ(memo->Lines()->SaveFormat().FCodePage, 1252u);
    EXPECT_FALSE(memo->UseBOM());
    // Unlike undoing a real conversion, which gets back to an unmodified document, undoing a
    // change of label leaves it modified.
    EXPECT_TRUE(memo->Modified());
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"caf\u00E9", u"plain"}));

    memo->GetInternalUndoList()->Redo();
    EXPECT_EQ(memo->Lines()->SaveFormat().FCodePage, 65001u);
    EXPECT_TRUE(memo->UseBOM());
    EXPECT_TRUE(memo->Modified());
}

TEST_F(CodePageTest, TheRecordIsInTheClassTableAndCopiesItsRows)
{
    const TUndoClass* cls = FindUndoClass("TConvertCodepageUndo");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->Action, u"039");
    memo->UpdateForCodePage(437);
    const auto copy = CloneUndo(*Newest(), memo->UndoView());
    const auto* converted = dynamic_cast<const TConvertCodepageUndo*>(copy.get());
    ASSERT_NE(converted, nullptr);
    ASSERT_NE(converted->wList, nullptr);
    // The copy needs a row list of its own; sharing one would tie it to the life of the source
    // record. The rows in it are those from before the conversion, which is why row 0 still has
    // the e-acute.
    EXPECT_NE(converted->wList.get(), Newest()->wList.get());
    EXPECT_EQ(converted->wList->Get(0), u"caf\u00E9");
    EXPECT_EQ(converted->FcpTo, 437);
    EXPECT_TRUE(converted->FasciiTo);
}

// --- cloning ---------------------------------------------------------------------------------------

TEST_F(DocumentMemoTest, CloneFromMemoCopiesTextHistoryMarksAndEncodingAndIsModified)
{
    zelvo::HeadlessControlHost otherHost;
    auto source = TQXMemo::CreateAndSetDataFolder(otherHost, Ascii16(dir.Path().string()));
    source->SetMemoText(u"one\r\ntwo");
    source->Lines()->SetCodePage(1252);
    source->UpdateForCodePage(437);
    source->Saved(true); // the source reads unmodified: the copy must still be modified
    source->SetBookmarkListValue(4, true);
    source->SetWordwrapField(true);
    source->SetHasAnnotationPanel(true);
    source->SetUseBOM(true);
    memo->SetUndoSize(50); // a limit other than the source's

    memo->CloneFromMemo(*source);
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"one", u"two"}));
    EXPECT_EQ(memo->GetInternalUndoList()->Count(), 1);
    EXPECT_NE(dynamic_cast<TConvertCodepageUndo*>(memo->GetInternalUndoList()->Get(0)), nullptr);
    // A cloned record must point at the editor that received it. If it kept the source's view, an
    // undo here would change the other editor.
    EXPECT_EQ(memo->GetInternalUndoList()->Get(0)->Memo(), memo->UndoView());
    EXPECT_TRUE(memo->DocumentState().FBookmarkList[4]);
    EXPECT_TRUE(memo->TextHostState().FWordWrap);
    EXPECT_TRUE(memo->DocumentState().FHasAnnotationPanel);
    EXPECT_TRUE(memo->UseBOM());
    EXPECT_TRUE(memo->Lines()->SaveFormat().FUseBOM);
    EXPECT_EQ(memo->Lines()->SaveFormat().FCodePage, 437u);
    EXPECT_TRUE(memo->Modified());
}

TEST_F(DocumentMemoTest, InvalidateSearchDonePlacesCaretAndSelection)
{
    SetRows({u"abc", u"defg", u"h"});
    memo->SetLetRefresh(false);
    // The arguments are three x, y pairs: caret (2, 1), selection start (0, 1) and selection end
    // (2, 1), which selects "de" in "defg". The refresh, switched off above as during a search,
    // must be on again afterwards.
    memo->InvalidateSearchDone(2, 1, 0, 1, 2, 1);
    EXPECT_EQ(memo->CurX(), 2);
    EXPECT_EQ(memo->CurY(), 1);
    EXPECT_EQ(memo->CaretState().FSelStartX, 0);
    EXPECT_EQ(memo->CaretState().FSelEndX, 2);
    EXPECT_TRUE(memo->LetRefresh());
}

} // namespace
