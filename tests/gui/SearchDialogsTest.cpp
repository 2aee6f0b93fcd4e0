// The search dialog, the find-in-files dialog, the count window and the quick find bar in the
// main window: their stored histories and options, which buttons close them, the scope and
// mask a folder search gets, the copy of the count list, and the bar's hex input, highlight
// option, keys, wrap question, place beside the document map, and Esc.
#include "app/SettingsFolder.h"
#include "app/forms/MainForm.h"
#include "search/forms/SearchController.h"
#include "editor/QXMemo.h"
#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "search/forms/FindInFilesDialog.h"
#include "search/forms/QuickFindBar.h"
#include "search/forms/SearchCountForm.h"
#include "search/forms/SearchDialog.h"
#include "search/forms/SearchBars.h"
#include "search/forms/SearchResultsPanel.h"
#include "textbuf/HashedStringList.h"
#include "textbuf/MemIni.h"

#include "ModalAnswer.h"
#include "ProcessUntil.h"
#include "ProvidedFolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <string>
#include <tuple>
#include <vector>

namespace {

using zelvo::test::ModalAnswer;
using zelvo::test::ProcessUntil;

using zelvo::test::ProvidedFolder;

// Separates the entries of a stored history; the literals in the tests write the same character as
// \f.
const QChar kDelimiter(0x000C);

// Gives each test a main window with its own settings, an open document and a small folder tree to
// search. Dialogs are built straight on the window's search controller, so they share its settings
// store, search state and results panel, and a second dialog in a test sees what the first one
// left there.
class SearchDialogs : public ::testing::Test {
protected:
    SearchDialogs()
    {
        // Many checks rest on this text: "needle" occurs twice, at column 6 of row 0 and at column
        // 0 of row 2, and "gamma" once.
        dir.Write("doc.txt", "alpha needle\nbeta\nneedle gamma\n");
        // The tree holds two extensions at its top and one more file a level down, so that the
        // mask and the subfolder option each change the list of files found.
        dir.Write("tree/top.txt", "needle\n");
        dir.Write("tree/top.log", "needle\n");
        dir.Write("tree/sub/deep.txt", "needle needle\n");
        // No question about going on from the other end blocks a test.
        form.SetPromptHandler([](const std::u16string&, const std::u16string&, TMsgDlgButtons, TMsgDlgType) {
            return static_cast<int>(mrNo);
        });
        form.show();
        EXPECT_TRUE(form.OpenFile(Path("doc.txt")));
        memo = form.MemoHost()->Memo();
    }

    QString Path(const char* name) const { return QString::fromStdString(dir.File(name)); }
    // The live store of the window, so a value written here is seen by the next dialog without any
    // file being read again.
    TMemIniFileW& Ini() { return form.SettingsStore(); }
    // A missing key reads as an empty string, so this cannot tell it from a key stored empty; the
    // cancel test asks for the section instead.
    QString Stored(std::u16string_view section, std::u16string_view key)
    {
        return QString::fromStdU16String(Ini().ReadString(section, key, u""));
    }
    // A search goes on after the click that starts it, and its results may be read once this
    // returns. Running out of time is reported as a failure, but the test goes on.
    void WaitForSearch()
    {
        EXPECT_TRUE(ProcessUntil([this] { return !form.Searching().SearchRunning(); }, 10000));
    }
    // The files of the results panel, by name.
    QStringList ResultFiles()
    {
        // Walks the top rows, one to a file, so a file with two hits is listed once. The path is
        // cut after its last slash, as in "tree/sub/deep.txt" to "deep.txt", and the names are
        // sorted so that the order of the search does not matter.
        QStringList files;
        zelvo::SearchResultsModel& model = form.Searching().ResultsPanel()->Model();
        for (int row = 0; row < model.rowCount(); ++row)
            if (const zelvo::TSearchResultItem* item = model.Item(model.index(row, 0)))
                files << QString::fromStdU16String(item->FExFile).section(QLatin1Char('/'), -1);
        files.sort();
        return files;
    }

    // Declared ahead of the form, which is built from settings and must be destroyed before the
    // folders are removed.
    zelvo::test::TempDir settings;
    zelvo::test::TempDir dir;
    TMainForm form{ProvidedFolder(settings)};
    TQXMemo* memo = nullptr;
};

// --- the search dialog -------------------------------------------------------------------------

TEST_F(SearchDialogs, InitialFindTextIsAOneLineSelectionElseTheFirstHistoryItem)
{
    // Start and length in text offsets (a line break counts 2).
    const std::tuple<int, int, const char*, const char*> cases[] = {
        {6, 6, "needle", ""},     // on one line: the selection, no replacement
        {6, 10, "older", "with"}, // over two lines: the histories
        {0, 0, "older", "with"},  // nothing selected
    };
    // Offset 6 is the start of "needle". With length 6 the selection ends at 12, still on the
    // first line; with length 10 it takes in the break, which counts 2, and the first two letters
    // of "beta".
    for (const auto& [start, length, find, replace] : cases) {
        // Each closing stores its texts: every case starts from the same lists.
        Ini().WriteString(u"Find", u"FindMRU", u"older\fold");
        Ini().WriteString(u"Find", u"ReplaceMRU", u"with");
        // Removes the previous case's selection, which the last case in particular needs, since it
        // selects nothing itself.
        memo->ClearSelection(true);
        if (length > 0)
            memo->SelectFound(start, length);
        // The boxes are filled as the dialog is built, so the histories and the selection have to
        // be ready before this line. It need not be shown.
        zelvo::SearchDialog dialog(form.Searching());
        EXPECT_EQ(dialog.cboFind()->currentText(), QString::fromLatin1(find)) << start << "+" << length;
        EXPECT_EQ(dialog.cboReplace()->currentText(), QString::fromLatin1(replace)) << start << "+" << length;
        dialog.reject();
    }
}

TEST_F(SearchDialogs, ClosingKeepsTheNewTextAndTheNewestOnesUpToTheHistoryMax)
{
    // With a limit of 3 and three stored entries, adding "d" has to push out the oldest, "a".
    Ini().WriteString(u"Search", u"FindHistoryMax", u"3");
    Ini().WriteString(u"Find", u"FindMRU", u"c\fb\fa");
    zelvo::SearchDialog dialog(form.Searching());
    dialog.cboFind()->setEditText(QStringLiteral("d"));
    dialog.Option(QStringLiteral("cbMatchCase"))->setChecked(true);
    dialog.rbCursor()->setChecked(true);
    dialog.reject(); // stored however the dialog closes
    EXPECT_EQ(Stored(u"Find", u"FindMRU"), QStringList({"d", "c", "b"}).join(kDelimiter));
    // Each default is the opposite of the expected value, so these checks also fail if the key was
    // not written at all.
    EXPECT_TRUE(Ini().ReadBool(u"Find", u"MatchCase", false));
    EXPECT_FALSE(Ini().ReadBool(u"Find", u"Global", true));
    // A text already in the list is not added again.
    zelvo::SearchDialog again(form.Searching());
    EXPECT_EQ(again.cboFind()->currentText(), QStringLiteral("d"));
    EXPECT_TRUE(again.rbCursor()->isChecked());
    // "b" is last in the list of three. The stored order stays d, c, b, so using an old text again
    // does not move it to the top either.
    again.cboFind()->setEditText(QStringLiteral("b"));
    again.reject();
    EXPECT_EQ(Stored(u"Find", u"FindMRU"), QStringList({"d", "c", "b"}).join(kDelimiter));
}

TEST_F(SearchDialogs, CountKeepsTheDialogOpenAndTheOtherButtonsCloseIt)
{
    QString counted;
    // The count window is modal, so its contents are copied from inside this callback, which then
    // closes it. Any other modal window is left alone, as the cast gives null for it.
    ModalAnswer answer([&](QWidget* modal) {
        if (auto* count = qobject_cast<zelvo::SearchCountForm*>(modal)) {
            counted = count->lblInfo1()->text() + QLatin1Char('|') + count->memo()->toPlainText();
            count->reject();
        }
    });
    {
        zelvo::SearchDialog dialog(form.Searching());
        dialog.show();
        dialog.cboFind()->setEditText(QStringLiteral("needle"));
        dialog.Button(QStringLiteral("btnCount"))->click();
        // Checked before the search has ended and again after the count window has closed, as
        // either moment could have closed the dialog.
        EXPECT_TRUE(dialog.isVisible());
        WaitForSearch();
        // The end of the search and the appearance of the count window are separate events, so
        // this waits for the second one too.
        EXPECT_TRUE(ProcessUntil([&] { return !counted.isEmpty(); }));
        // The window's list names the matched text once, although it was found twice.
        EXPECT_EQ(counted, QStringLiteral("Found 2 matches.|needle"));
        EXPECT_TRUE(dialog.isVisible());
    }
    // A new dialog for each button, since each of these closes the one it belongs to.
    for (const char* name : {"btnFind", "btnReplace", "btnFindAll", "btnReplaceAll"}) {
        zelvo::SearchDialog dialog(form.Searching());
        dialog.show();
        dialog.cboFind()->setEditText(QStringLiteral("needle"));
        // The same text as in the find box, so the replacing buttons leave the document reading as
        // before and the later passes still find their hits.
        dialog.cboReplace()->setEditText(QStringLiteral("needle"));
        dialog.Button(QString::fromLatin1(name))->click();
        EXPECT_FALSE(dialog.isVisible()) << name;
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << name;
        WaitForSearch();
        // A replace tool window must not stay open into the next pass.
        form.Searching().CloseReplaceToolWindow();
    }
}

TEST_F(SearchDialogs, FindSelectsTheNextHitWithTheDialogsOptions)
{
    memo->SetCursor(0, 0, false);
    zelvo::SearchDialog dialog(form.Searching());
    // The document has the word in small letters, so with match case on there is nothing to find
    // and the selection stays empty.
    dialog.cboFind()->setEditText(QStringLiteral("NEEDLE"));
    dialog.Option(QStringLiteral("cbMatchCase"))->setChecked(true);
    dialog.Button(QStringLiteral("btnFind"))->click();
    EXPECT_TRUE(memo->Selection().empty()) << "match case is on";
    // Built after the first dialog has closed, it takes over that one's options. Match case is
    // therefore on and has to be switched off for the second search.
    zelvo::SearchDialog second(form.Searching());
    EXPECT_TRUE(second.Option(QStringLiteral("cbMatchCase"))->isChecked());
    second.cboFind()->setEditText(QStringLiteral("NEEDLE"));
    second.Option(QStringLiteral("cbMatchCase"))->setChecked(false);
    second.Button(QStringLiteral("btnFind"))->click();
    EXPECT_EQ(memo->Selection(), u"needle");
    EXPECT_EQ(memo->SelStartY(), 0);
}

TEST_F(SearchDialogs, RegExBoxTurnsTheStoredTabIntoAnEscapeAndBack)
{
    // The marks for a tab and a line break, each U+001F and a visible sign, as the histories store
    // them.
    const QString marked =
        QStringLiteral("a") + QChar(0x1F) + QChar(0xBB) + QStringLiteral("b") + QChar(0x1F) + QChar(0xA6);
    Ini().WriteString(u"Find", u"FindMRU", marked.toStdU16String());
    zelvo::SearchDialog dialog(form.Searching());
    QCheckBox* regEx = dialog.Option(QStringLiteral("cbRegEx"));
    // The stored marks are shown unchanged as long as the expression box is off; the conversions
    // below start from this text.
    ASSERT_EQ(dialog.cboFind()->currentText(), marked);
    // click() emits clicked as well as toggled, as a user's click would; setChecked() emits
    // toggled alone.
    regEx->click();
    EXPECT_EQ(dialog.cboFind()->currentText(), QStringLiteral("a\\tb\\r\\n"));
    EXPECT_FALSE(dialog.Option(QStringLiteral("cbMatchWord"))->isEnabled());
    // The shared search state follows the box at once, before any search is started or the dialog
    // closed.
    EXPECT_TRUE(form.Searching().Search().FAdvSearchOpt.bRegular);
    regEx->click();
    EXPECT_EQ(dialog.cboFind()->currentText(), marked);
    EXPECT_TRUE(dialog.Option(QStringLiteral("cbMatchWord"))->isEnabled());
    EXPECT_FALSE(form.Searching().Search().FAdvSearchOpt.bRegular);
    dialog.reject();
}

TEST_F(SearchDialogs, EmptyFindTextDisablesFindCountAndReplace)
{
    // The settings are fresh and nothing is selected, so the find box starts out empty.
    zelvo::SearchDialog dialog(form.Searching());
    const char* const ruled[] = {"btnFind", "btnCount", "btnReplace"};
    for (const char* name : ruled)
        EXPECT_FALSE(dialog.Button(QString::fromLatin1(name))->isEnabled()) << name;
    dialog.cboFind()->setEditText(QStringLiteral("x"));
    for (const char* name : ruled)
        EXPECT_TRUE(dialog.Button(QString::fromLatin1(name))->isEnabled()) << name;
    // Emptied once more, to show that the buttons go off again and are not merely off at the
    // start.
    dialog.cboFind()->setEditText(QString());
    for (const char* name : ruled)
        EXPECT_FALSE(dialog.Button(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_TRUE(dialog.Button(QStringLiteral("btnCancel"))->isEnabled());
    dialog.reject();
}

// --- find in files and the count window -------------------------------------------------------

TEST_F(SearchDialogs, FolderSearchFromTheDialogFillsTheResults)
{
    // Table: mask, subfolders, the files listed. An empty mask searches every file.
    const std::tuple<const char*, bool, QStringList> cases[] = {
        {"", false, {"top.log", "top.txt"}},
        {"*.txt", false, {"top.txt"}},
        {"*.txt", true, {"deep.txt", "top.txt"}},
    };
    // Every pass searches the same folder for the same text, so the differences between the lists
    // come from the mask and the subfolder box alone.
    for (const auto& [mask, subFolders, files] : cases) {
        zelvo::FindInFilesDialog dialog(form.Searching());
        dialog.cboFind()->setEditText(QStringLiteral("needle"));
        // Choosing the folder scope is what enables the group with the mask, folder and subfolder
        // fields; with the open files as scope it is off.
        dialog.rbFolder()->setChecked(true);
        EXPECT_TRUE(dialog.gbFolderOptions()->isEnabled());
        dialog.cboFileMask()->setEditText(QString::fromLatin1(mask));
        dialog.cboFolder()->setEditText(Path("tree"));
        dialog.Option(QStringLiteral("cbIncludeSubFolders"))->setChecked(subFolders);
        dialog.Button(QStringLiteral("btnOk"))->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // An empty mask is handed to the search as "*.*", while the mask history below receives no
        // entry for it.
        EXPECT_EQ(form.Searching().Search().FAdvSearchOpt.sFileTypes,
                  *mask ? std::string(mask) : std::string("*.*"));
        WaitForSearch();
        EXPECT_EQ(ResultFiles(), files) << mask << " " << subFolders;
        EXPECT_TRUE(form.Searching().ResultsPanel()->isVisible());
    }
    // "*.txt" was used twice and the folder three times, yet each is stored once.
    EXPECT_EQ(Stored(u"FindInFiles", u"FileMaskMRU"), QStringLiteral("*.txt"));
    EXPECT_EQ(Stored(u"FindInFiles", u"FolderMRU"), Path("tree"));
}

TEST_F(SearchDialogs, OpenFilesScopeSearchesTheOpenDocuments)
{
    zelvo::FindInFilesDialog dialog(form.Searching());
    // The open documents are the scope a new dialog starts with, so nothing has to be chosen here.
    EXPECT_TRUE(dialog.rbAllOpen()->isChecked());
    EXPECT_FALSE(dialog.gbFolderOptions()->isEnabled());
    dialog.cboFind()->setEditText(QStringLiteral("gamma"));
    dialog.Button(QStringLiteral("btnOk"))->click();
    WaitForSearch();
    EXPECT_EQ(ResultFiles(), QStringList{QStringLiteral("doc.txt")});
}

TEST_F(SearchDialogs, SubfolderBoxIsRememberedButTheScopeIsNot)
{
    {
        // The block destroys the first dialog before the second is built, so the second can take
        // its values from nothing but the stored ones and the search state.
        zelvo::FindInFilesDialog dialog(form.Searching());
        dialog.cboFind()->setEditText(QStringLiteral("needle"));
        dialog.rbFolder()->setChecked(true);
        dialog.cboFolder()->setEditText(Path("tree"));
        dialog.Option(QStringLiteral("cbIncludeSubFolders"))->setChecked(true);
        dialog.Option(QStringLiteral("cbMatchWord"))->setChecked(true);
        dialog.Button(QStringLiteral("btnOk"))->click();
        WaitForSearch();
    }
    zelvo::FindInFilesDialog dialog(form.Searching());
    EXPECT_TRUE(dialog.Option(QStringLiteral("cbIncludeSubFolders"))->isChecked());
    EXPECT_TRUE(dialog.Option(QStringLiteral("cbMatchWord"))->isChecked());
    // The last search used a folder, yet the new dialog is back at the open files, and its folder
    // group is off although the folder text is remembered.
    EXPECT_TRUE(dialog.rbAllOpen()->isChecked());
    EXPECT_FALSE(dialog.gbFolderOptions()->isEnabled());
    EXPECT_EQ(dialog.cboFind()->currentText(), QStringLiteral("needle"));
    EXPECT_EQ(dialog.cboFolder()->currentText(), Path("tree"));
    dialog.reject();
}

TEST_F(SearchDialogs, CancelWritesNoFindInFilesKey)
{
    zelvo::FindInFilesDialog dialog(form.Searching());
    dialog.cboFind()->setEditText(QStringLiteral("needle"));
    dialog.rbFolder()->setChecked(true);
    dialog.cboFolder()->setEditText(Path("tree"));
    dialog.Option(QStringLiteral("cbMatchCase"))->setChecked(true);
    dialog.Button(QStringLiteral("btnCancel"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Asks for the whole section, so a single key written by mistake would show. The search dialog
    // differs here: it stores its values however it is closed.
    EXPECT_FALSE(Ini().SectionExists(u"FindInFiles"));
    EXPECT_FALSE(form.Searching().SearchRunning());
}

TEST_F(SearchDialogs, FolderButtonTakesThePickedFolderOnly)
{
    zelvo::FindInFilesDialog dialog(form.Searching());
    dialog.rbFolder()->setChecked(true);
    dialog.cboFolder()->setEditText(QStringLiteral("/start"));
    QString offered;
    bool pick = false;
    // Stands in for the folder picker, which would block the test. The argument goes both ways: it
    // arrives with the text of the box, and the result is used if the function returns true.
    dialog.SelectFolder = [&](QString& folder) {
        offered = folder;
        if (pick)
            folder = QStringLiteral("/picked");
        return pick;
    };
    dialog.Button(QStringLiteral("btnFolder"))->click();
    EXPECT_EQ(offered, QStringLiteral("/start"));
    // The first pick was refused, so the box must keep its text; the second returns true and
    // replaces it.
    EXPECT_EQ(dialog.cboFolder()->currentText(), QStringLiteral("/start"));
    pick = true;
    dialog.Button(QStringLiteral("btnFolder"))->click();
    EXPECT_EQ(dialog.cboFolder()->currentText(), QStringLiteral("/picked"));
    dialog.reject();
}

TEST_F(SearchDialogs, CountWindowCopiesTheSelectedPartElseEverything)
{
    // Needs no search: the window is built directly and its text set by hand.
    zelvo::SearchCountForm window(form.Searching().Host(), &form);
    window.memo()->setPlainText(QStringLiteral("one\ntwo\nthree"));
    // Table: selection start and end (equal: nothing selected), what is copied.
    const std::tuple<int, int, const char*> cases[] = {
        {4, 6, "tw"},
        {2, 6, "e\ntw"},
        {0, 0, "one\ntwo\nthree"},
    };
    // In this text "two" begins at offset 4, after "one" and a break that counts 1. So 4 to 6
    // gives "tw", and 2 to 6 takes the break along. Qt's selectedText() has U+2029 in place of a
    // break, so that case also checks that the clipboard gets a plain \n.
    for (const auto& [start, end, copied] : cases) {
        QTextCursor cursor = window.memo()->textCursor();
        // Moves position and anchor together, which drops the previous case's selection; the next
        // call then moves the position alone.
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        // textCursor() returns a copy, so the selection takes effect when the cursor is set back.
        window.memo()->setTextCursor(cursor);
        window.btnCopy()->click();
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(copied));
    }
}

// --- the quick find bar ---------------------------------------------------------------------

class QuickFind : public SearchDialogs {
protected:
    // Opens the bar by its command and fetches it from the editor, which keeps it as its find
    // form. The result is null if no bar came up. ASSERT cannot be used in a function that returns
    // a value, so each caller makes that check itself.
    zelvo::QuickFindBar* OpenBar()
    {
        form.UpdateActions();
        form.Action(QStringLiteral("QuickFindAction"))->trigger();
        auto* bar = dynamic_cast<zelvo::QuickFindBar*>(memo->FindForm());
        EXPECT_NE(bar, nullptr);
        if (bar) {
            EXPECT_TRUE(bar->isVisible());
        }
        return bar;
    }
    // Counts entries and not hits: "needle" gives 1 although the document holds it twice.
    int Highlighted() const { return memo->HighlightFinds()->Count(); }
};

TEST_F(QuickFind, HexViewHighlightsOnlyWholeCharactersAndIgnoresOtherLetters)
{
    // Set before the bar is opened, since the bar is expected to come up in hex mode.
    memo->SetHexView(true);
    zelvo::QuickFindBar* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->HexMode());
    EXPECT_TRUE(bar->Button(QStringLiteral("mWord"))->isHidden());
    // Four hex digits make one character. Three of them are no character yet, so nothing is
    // marked; the "e" that follows completes 006e, which is U+006E, the letter n.
    QTest::keyClicks(bar->txtFind(), QStringLiteral("006"));
    EXPECT_EQ(Highlighted(), 0);
    QTest::keyClicks(bar->txtFind(), QStringLiteral("e"));
    EXPECT_EQ(Highlighted(), 1);
    EXPECT_EQ(bar->FFindText, u"n");
    // "g" is no hex digit, so neither the box nor the text searched for may change.
    QTest::keyClicks(bar->txtFind(), QStringLiteral("g"));
    EXPECT_EQ(bar->txtFind()->text(), QStringLiteral("006e"));
    EXPECT_EQ(bar->FFindText, u"n");
}

TEST_F(QuickFind, HighlightOffSearchesWithoutHighlighting)
{
    std::vector<std::tuple<std::u16string, std::u16string, bool>> written;
    // Records what the editor asks to have stored, in place of any handler set before. It is
    // installed before the bar is opened so that no write is missed.
    memo->Events().OnMemoWriteBooleanSetting = [&](TObject*, const std::u16string& section,
                                                   const std::u16string& key,
                                                   bool value) { written.emplace_back(section, key, value); };
    zelvo::QuickFindBar* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    // The button that opens the options shows the tool bar's options image.
    EXPECT_FALSE(bar->Button(QStringLiteral("btnOptions"))->icon().isNull());
    EXPECT_TRUE(bar->Button(QStringLiteral("btnOptions"))->text().isEmpty());
    QAction* highlight = bar->MenuItem(QStringLiteral("mHighlight"));
    ASSERT_TRUE(highlight->isChecked()) << "on unless stored otherwise";
    // The option is on, so this switches it off, and exactly one write must follow. The size is
    // asserted because the next check reads the first element.
    highlight->trigger();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0],
              std::make_tuple(std::u16string(u"Search"), std::u16string(u"IncrementHighlightAll"), false));
    QTest::keyClicks(bar->txtFind(), QStringLiteral("needle"));
    EXPECT_EQ(memo->Selection(), u"needle");
    // The hit is selected but not marked: selecting and highlighting are independent of each
    // other.
    EXPECT_EQ(Highlighted(), 0);
    // Switching the option on again marks the text already in the box, with no need to type it
    // anew.
    highlight->trigger();
    EXPECT_EQ(Highlighted(), 1);
    // Down steps to the next hit.
    QTest::keyClick(bar->txtFind(), Qt::Key_Down);
    EXPECT_EQ(memo->SelStartY(), 2);
    bar->Button(QStringLiteral("mCase"))->click();
    // Looks at the last write, because the highlight option has been switched a second time since
    // the first one was checked.
    EXPECT_EQ(written.back(),
              std::make_tuple(std::u16string(u"Search"), std::u16string(u"IncrementCase"), true));
}

// Past the last hit the bar asks whether to go on from the start ([Search] Continue and
// ContinueMessage, both on by default); Yes selects the first hit, No keeps the last.
TEST_F(QuickFind, PastTheLastHitTheBarAsksAndGoesOnFromTheStart)
{
    zelvo::QuickFindBar* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    // Typing searches at once, so the first hit on row 0 is selected before any key steps further.
    // Down then reaches row 2, the last hit.
    QTest::keyClicks(bar->txtFind(), QStringLiteral("needle"));
    EXPECT_EQ(memo->SelStartY(), 0);
    QTest::keyClick(bar->txtFind(), Qt::Key_Down);
    EXPECT_EQ(memo->SelStartY(), 2);
    {
        // The bar asks in a real modal box, which the fixture's prompt handler does not answer.
        // The block ends this answerer before the one that says Yes is set up.
        ModalAnswer no([](QWidget* modal) { zelvo::test::Press(modal, QMessageBox::No); });
        QTest::keyClick(bar->txtFind(), Qt::Key_Down);
        EXPECT_EQ(no.shown, 1);
        EXPECT_EQ(no.text, QString::fromStdU16String(std::u16string(kSearchWrapQuestion)));
        // After No the selection stays on the last hit, so the next Down raises the question again
        // for the second half of the test.
        EXPECT_EQ(memo->SelStartY(), 2);
        EXPECT_EQ(memo->Selection(), u"needle");
    }
    ModalAnswer yes([](QWidget* modal) { zelvo::test::Press(modal, QMessageBox::Yes); });
    QTest::keyClick(bar->txtFind(), Qt::Key_Down);
    EXPECT_EQ(yes.shown, 1);
    EXPECT_EQ(memo->SelStartY(), 0);
    // Column 6 of row 0 is the document's first "needle"; row and column together tell it from the
    // other one.
    EXPECT_EQ(memo->SelStartX(), 6);
    EXPECT_EQ(memo->Selection(), u"needle");
}

// Without the question the bar goes on from the start at once; without Continue it stops.
TEST_F(QuickFind, TheWrapFollowsTheSearchSettings)
{
    struct Case {
        const char* name;
        bool wrap;
        int row; // of the selection after Down past the last hit
    };
    for (const Case& c : {Case{"no question", true, 0}, Case{"no wrap", false, 2}}) {
        SCOPED_TRACE(c.name);
        Ini().WriteBool(u"Search", u"ContinueMessage", false);
        Ini().WriteBool(u"Search", u"Continue", c.wrap);
        // Hands the settings to an editor that is already open; writing them to the store alone
        // would not reach it.
        form.SetMemoOptions(memo);
        zelvo::QuickFindBar* bar = OpenBar();
        ASSERT_NE(bar, nullptr);
        // The bar may still hold the text of the previous pass, and the keys would be added to it.
        bar->txtFind()->clear();
        QTest::keyClicks(bar->txtFind(), QStringLiteral("needle"));
        QTest::keyClick(bar->txtFind(), Qt::Key_Down);
        // No question is expected. If one came up, it would be answered No and counted, so the
        // test would fail rather than hang.
        ModalAnswer none([](QWidget* modal) { zelvo::test::Press(modal, QMessageBox::No); });
        QTest::keyClick(bar->txtFind(), Qt::Key_Down);
        EXPECT_EQ(none.shown, 0);
        // With Continue on, the selection goes round to row 0 without asking; with it off, it
        // stays at the last hit on row 2.
        EXPECT_EQ(memo->SelStartY(), c.row);
        EXPECT_EQ(memo->Selection(), u"needle");
    }
}

// Enter and Down step forward, Shift+Enter and Up back (as F3 and Shift+F3 do); past the last
// hit either way the bar asks the one wrap question, whose shipped words hold for both.
TEST_F(QuickFind, ShiftEnterStepsBackAndTheWrapQuestionReadsTheSameBothWays)
{
    // Reads the question from the language file that ships with the program, so the test compares
    // the words a user really sees.
    TMemIniFileW english(QString::fromUtf8(ZELVO_PROGRAM_DATA "/Language/eng.ini").toStdU16String(),
                         zelvo::TextEncoding::Utf8);
    const QString question = QString::fromStdU16String(english.ReadString(u"Messages", u"088", u""));
    // An empty text would mean that the entry was not found, and the comparison below would then
    // say nothing.
    ASSERT_FALSE(question.isEmpty());
    const struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool down;
    } cases[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, true},
        {"Enter of the keypad", Qt::Key_Enter, Qt::KeypadModifier, true},
        {"Down", Qt::Key_Down, Qt::NoModifier, true},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, false},
        {"Up", Qt::Key_Up, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zelvo::QuickFindBar* bar = OpenBar();
        ASSERT_NE(bar, nullptr);
        bar->txtFind()->clear();
        QTest::keyClicks(bar->txtFind(), QStringLiteral("needle"));
        // Every pass has to start from the first hit, as the two steps below are counted from
        // there. The pass before also ended on it.
        ASSERT_EQ(memo->SelStartY(), 0) << "the first hit";
        ModalAnswer yes([](QWidget* modal) { zelvo::test::Press(modal, QMessageBox::Yes); });
        // Down reaches the second hit; up wraps past the document's start to it.
        QTest::keyClick(bar->txtFind(), c.key, c.modifiers);
        // With just two hits, a step in either direction lands on the other one. What tells them
        // apart is the question: going back crosses the document's start at this step, going down
        // crosses no end yet.
        EXPECT_EQ(memo->SelStartY(), 2);
        EXPECT_EQ(memo->Selection(), u"needle");
        EXPECT_EQ(yes.shown, c.down ? 0 : 1);
        // And the next step back to the first: up reaches it, down wraps past the end.
        QTest::keyClick(bar->txtFind(), c.key, c.modifiers);
        EXPECT_EQ(memo->SelStartY(), 0);
        EXPECT_EQ(memo->SelStartX(), 6);
        // The count covers both steps. Each direction crosses one end of the document once, so it
        // is 1 for all five keys.
        EXPECT_EQ(yes.shown, 1);
        EXPECT_EQ(yes.texts, QStringList{question});
        EXPECT_EQ(bar->txtFind()->text(), QStringLiteral("needle")) << "the keys type nothing";
    }
}

// The document map shows what the text shows in the same paint: the marks of a selected word,
// those of the bar's whole text (not of its first letter) and the text a replace all left. The
// bar stands left of the map, which over a short document it would hide.
TEST_F(QuickFind, TheMapShowsWhatTheTextShowsAndTheBarLeavesItInSight)
{
    form.UpdateActions();
    form.Action(QStringLiteral("ShowDocumentMapAction"))->trigger();
    ASSERT_TRUE(memo->ViewState().FShowDocumentMap);
    zelvo::QtMemoHost* host = form.MemoHost();
    // A fixed size, so that the map's place and the images compared below do not depend on how the
    // window was laid out.
    host->resize(700, 300);
    // Paints the host and cuts out the columns of the map, over its full height.
    const auto strip = [&] {
        return host
            ->grab(QRect(memo->DocumentMapLeft(), 0, memo->DocumentMapRight() - memo->DocumentMapLeft(),
                         host->height()))
            .toImage();
    };
    // What the paint left in the strip, against a map drawn afresh.
    const auto expectFreshMap = [&] {
        // Taken before the map is invalidated: the first image shows what ordinary painting left,
        // the second a map drawn anew. In the other order both would be fresh and equal.
        const QImage shown = strip();
        memo->DoInvalidateDocumentMap();
        EXPECT_TRUE(shown == strip()) << "the map lags behind the text";
    };
    QCoreApplication::processEvents();
    // Kept for the last check, which proves that the map does change. Without it, a map that never
    // drew anything would pass every comparison.
    const QImage plain = strip();

    // A word selected with the mouse: its twins are marked.
    const TRect beta = memo->CharRect(1, 1);
    const QPointF at(beta.Left + 1, beta.Top + beta.Height() / 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // A release reports no button as held, because the state describes the moment after the
        // event.
        QMouseEvent e(type, at, host->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(host, &e);
    }
    ASSERT_EQ(memo->Selection(), u"beta");
    expectFreshMap();

    zelvo::QuickFindBar* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    // right() of a QRect is the last column inside it, so one is added to get the bar's outer
    // edge.
    EXPECT_LE(bar->geometry().right() + 1, memo->DocumentMapLeft()) << "the bar covers the map";
    QTest::keyClicks(bar->txtFind(), QStringLiteral("n"));
    // Lets the editor paint with just "n" in the box. If the map kept the marks of that first
    // letter, it would differ from the fresh one once the whole word is typed.
    QCoreApplication::processEvents();
    QTest::keyClicks(bar->txtFind(), QStringLiteral("eedle"));
    ASSERT_EQ(memo->Selection(), u"needle");
    expectFreshMap();
    QTest::keyClick(bar->txtFind(), Qt::Key_Escape);

    form.MenuItem(QStringLiteral("emsReplace"))->trigger();
    zelvo::SearchBars& bars = *form.Searching().SearchBars();
    bars.cboFind()->setEditText(QStringLiteral("needle"));
    bars.cboReplace()->setEditText(QStringLiteral("a much longer replacement"));
    bars.Button(QStringLiteral("btnReplaceAll"))->click();
    WaitForSearch();
    // Asserted before the map is compared: if the replace did not happen, a matching map would
    // prove nothing.
    ASSERT_EQ(memo->MemoTextLF(),
              u"alpha a much longer replacement\nbeta\na much longer replacement gamma\n");
    expectFreshMap();
    EXPECT_FALSE(strip() == plain);
}

TEST_F(QuickFind, EscReturnsTheFocusToTheEditor)
{
    // Makes the form the active window, so that focus changes take effect in it.
    QApplication::setActiveWindow(&form);
    zelvo::QuickFindBar* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    // Asks the form for its own focus widget, so the answer is about this window and not the whole
    // application.
    EXPECT_EQ(form.focusWidget(), bar->txtFind());
    QTest::keyClicks(bar->txtFind(), QStringLiteral("needle"));
    QTest::keyClick(bar->txtFind(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(form.focusWidget(), form.MemoHost());
    // Closing the bar also removes its marks, although the text had been highlighted while it was
    // open.
    EXPECT_EQ(Highlighted(), 0);
}

TEST_F(SearchDialogs, CommandsOpenTheirDialogs)
{
    // Find opens the dialog in place of the bars when the settings ask for it.
    Ini().WriteBool(u"FindReplace", u"ModalSearch", true);
    const std::pair<const char*, const char*> cases[] = {
        {"FindAction", "SearchForm"},
        {"ReplaceAction", "SearchForm"},
        {"FindInFilesAction", "FindInFilesForm"},
    };
    // The two find commands lead to the same dialog, so the object name tells which kind came up
    // and not which command opened it.
    for (const auto& [command, dialogName] : cases) {
        QString shown;
        ModalAnswer answer([&](QWidget* modal) {
            // The name is noted before the dialog is closed. It is declared inside the loop, so a
            // command that opens nothing leaves it empty and fails.
            shown = modal->objectName();
            static_cast<QDialog*>(modal)->reject();
        });
        form.UpdateActions();
        form.Action(QString::fromLatin1(command))->trigger();
        EXPECT_EQ(shown, QString::fromLatin1(dialogName)) << command;
        EXPECT_FALSE(form.Searching().SearchBars()->isVisible()) << command;
    }
}

} // namespace
