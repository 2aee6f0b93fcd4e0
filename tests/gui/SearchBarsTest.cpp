// The find and replace bars of the main window: which buttons an empty find box leaves on,
// what Ctrl+F takes from the selection, the expression toggle's marks and escapes, Tab between
// the boxes, the histories and toggles kept between runs, the modal dialog the settings may
// ask for, a replace all from the bar with its results, and the replace window that comes
// back where it was.
#include "app/forms/MainForm.h"
#include "search/forms/SearchController.h"
#include "platform/qt/QtMemoHost.h"
#include "search/forms/ReplaceToolForm.h"
#include "search/forms/SearchBars.h"
#include "search/forms/SearchResultsPanel.h"
#include "textbuf/MemIni.h"

#include "EditorProbe.h"
#include "ModalAnswer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

// Delivers the press and the release with sendEvent, so both are handled before this returns and
// the target need not hold the system focus. The events carry no text, so this suits keys such as
// Tab and Return, not typing letters.
void Key(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Every test gets a fresh main window over its own settings folder, with a two-line document open
// and its editor in memo. Tests drive the window through menu items and bar buttons, then read the
// outcome from the editor, the settings store or the results panel.
class SearchBarsTest : public ::testing::Test {
protected:
    SearchBarsTest()
    {
        dir.Write("doc.txt", "alpha beta\ngamma alpha\n");
        form.show();
        // EXPECT and not ASSERT: the ASSERT macros contain a return statement, which a constructor
        // does not allow.
        EXPECT_TRUE(form.OpenFile(QString::fromStdString(dir.File("doc.txt"))));
        // Borrowed from the form's memo host; the fixture never deletes it.
        memo = form.MemoHost()->Memo();
        // Past the last hit the window asks whether to go on from the other end: no.
        form.SetPromptHandler(
            [this](const std::u16string&, const std::u16string& prompt, TMsgDlgButtons, TMsgDlgType) {
                prompts.push_back(prompt);
                return mrNo;
            });
    }

    zelvo::SearchBars& Bars() { return *form.Searching().SearchBars(); }
    QComboBox* Find() { return Bars().cboFind(); }
    QComboBox* Replace() { return Bars().cboReplace(); }
    // Builds a new probe at each call around the same editor, so no test holds on to an old one.
    zelvo::test::EditorProbe Editor() const { return zelvo::test::EditorProbe(*memo); }

    // Both folders are declared before the form: settings must exist when the form is built from
    // its path, and members are destroyed in reverse order, so the folders outlive the window that
    // uses them.
    zelvo::test::TempDir settings;
    zelvo::test::TempDir dir;
    TMainForm form{settings.Path().u16string()};
    TQXMemo* memo = nullptr;
    std::vector<std::u16string> prompts;
};

TEST_F(SearchBarsTest, AnEmptyFindBoxLeavesOnlyTheTogglesAndClose)
{
    EXPECT_EQ(form.MenuItem(QStringLiteral("emsFind"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(form.MenuItem(QStringLiteral("emsReplace"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    // QAction ignores trigger() while it is disabled, so the menu tests in this file refresh the
    // actions before they trigger one.
    form.UpdateActions();
    form.MenuItem(QStringLiteral("emsReplace"))->trigger();
    ASSERT_TRUE(Bars().isVisible());
    EXPECT_TRUE(Bars().ToolBarReplace()->isVisible());
    const char* buttons[] = {"btnFindNext", "btnFindUp",    "btnFindAll",   "btnCount",
                             "btnReplace",  "btnReplaceUp", "btnReplaceAll"};
    // Empty, filled, empty again: the seven buttons must go off, on and off, which checks both
    // directions of the change and not just the opening state.
    for (const QString& text : {QString(), QStringLiteral("alpha"), QString()}) {
        Find()->setEditText(text);
        for (const char* name : buttons)
            EXPECT_EQ(Bars().Button(QString::fromLatin1(name))->isEnabled(), !text.isEmpty()) << name;
        // Checked in all three passes, so these eight controls are shown not to depend on the find
        // text.
        for (const char* name : {"cbCase", "cbWholeWord", "cbRegEx", "cbSkipStrings", "cbSkipComments",
                                 "cbSkipTags", "cbPreserveCase", "btnCloseSearchPanel"})
            EXPECT_TRUE(Bars().Toggle(QString::fromLatin1(name))->isEnabled()) << name;
    }
    // Find alone: the replace bar stays hidden; close hides the whole panel.
    form.UpdateActions();
    form.MenuItem(QStringLiteral("emsFind"))->trigger();
    EXPECT_FALSE(Bars().ToolBarReplace()->isVisible());
    Bars().Toggle(QStringLiteral("btnCloseSearchPanel"))->click();
    EXPECT_FALSE(Bars().isVisible());
}

TEST_F(SearchBarsTest, FindTakesAOneLineSelectionElseTheLastHistoryEntries)
{
    // A history is one string, newest entry first, with a form feed between entries. Here "older"
    // is the one the box should offer.
    form.SettingsStore().WriteString(u"Find", u"FindMRU", u"older\u000Coldest");
    form.SettingsStore().WriteString(u"Find", u"ReplaceMRU", u"put");
    const struct {
        const char* name;
        int sx, sy, ex, ey;
        QString find, replace;
    } cases[] = {
        // (A text the bars showed goes to the top of its list at the next opening.)
        {"two lines", 6, 0, 5, 1, QStringLiteral("older"), QStringLiteral("put")},
        {"one word", 6, 0, 10, 0, QStringLiteral("beta"), QString()},
    };
    for (const auto& c : cases) {
        // Positions are column, then row, both from 0, and the caret goes to the selection's end.
        // In "alpha beta" columns 6 to 10 of row 0 are "beta"; the first case runs on to column 5
        // of row 1 and so crosses a line break.
        Editor().PlaceCaretAndSelection(c.ex, c.ey, c.sx, c.sy, c.ex, c.ey);
        form.UpdateActions();
        form.MenuItem(QStringLiteral("emsFind"))->trigger();
        EXPECT_EQ(Find()->currentText(), c.find) << c.name;
        // When the selection supplies the find text the replace box is emptied; when the history
        // supplies it, the replace history's first entry comes along.
        EXPECT_EQ(Replace()->currentText(), c.replace) << c.name;
        EXPECT_TRUE(Bars().Button(QStringLiteral("btnFindNext"))->isEnabled()) << c.name;
    }
}

TEST_F(SearchBarsTest, TheExpressionToggleTurnsMarksIntoEscapesAndBack)
{
    form.UpdateActions();
    form.MenuItem(QStringLiteral("emsReplace"))->trigger();
    // A mark is two characters: U+001F and then a visible sign, U+00BB for a tab and U+00A6 for a
    // line break.
    const QString tab = QString::fromUtf16(u"\u001F\u00BB"), br = QString::fromUtf16(u"\u001F\u00A6");
    Find()->setEditText(QStringLiteral("a") + tab + QStringLiteral("b"));
    Replace()->setEditText(QStringLiteral("x") + br);
    QToolButton* regex = Bars().Toggle(QStringLiteral("cbRegEx"));
    // The click itself rewrites both boxes. The two-character tab mark becomes a backslash and a
    // t; the break mark becomes the four characters of \r\n.
    regex->click();
    EXPECT_EQ(Find()->currentText(), QStringLiteral("a\\tb"));
    EXPECT_EQ(Replace()->currentText(), QStringLiteral("x\\r\\n"));
    // The toggles an expression ignores are off meanwhile.
    for (const char* name :
         {"cbPreserveCase", "cbWholeWord", "cbSkipTags", "cbSkipStrings", "cbSkipComments"})
        EXPECT_FALSE(Bars().Toggle(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_TRUE(Bars().Toggle(QStringLiteral("cbCase"))->isEnabled());
    regex->click();
    EXPECT_EQ(Find()->currentText(), QStringLiteral("a") + tab + QStringLiteral("b"));
    EXPECT_EQ(Replace()->currentText(), QStringLiteral("x") + br);
    // Preserve case leaves match case nothing to say.
    Bars().Toggle(QStringLiteral("cbPreserveCase"))->click();
    EXPECT_FALSE(Bars().Toggle(QStringLiteral("cbCase"))->isEnabled());

    // The mark searches for a TAB, and so does its escape in an expression.
    Editor().SetMemoText(u"x\ty");
    // Turned off again, so that the searches below run with neither this toggle nor the expression
    // one.
    Bars().Toggle(QStringLiteral("cbPreserveCase"))->click();
    Find()->setEditText(tab);
    Bars().Button(QStringLiteral("btnFindNext"))->click();
    EXPECT_EQ(Editor().Selection(), u"\t");
    regex->click();
    EXPECT_EQ(Find()->currentText(), QStringLiteral("\\t"));
    // The text holds a single tab and the last find stopped on it. From there a search would run
    // past the end, where the fixture's handler answers no, so the caret goes back to the start
    // first.
    Editor().SetTextCursor(0, 0, true);
    Bars().Button(QStringLiteral("btnFindNext"))->click();
    EXPECT_EQ(Editor().Selection(), u"\t");
}

TEST_F(SearchBarsTest, TabCopiesTheFindTextIntoAnEmptyReplaceBox)
{
    form.UpdateActions();
    form.MenuItem(QStringLiteral("emsReplace"))->trigger();
    Find()->setEditText(QStringLiteral("gamma"));
    Replace()->setEditText(QString());
    // Focus is settled before the key is sent, because the checks below are about where Tab moves
    // it.
    Find()->setFocus();
    QApplication::processEvents();
    Key(Find()->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(Replace()->currentText(), QStringLiteral("gamma"));
    // An editable combo box and its line edit share the focus, and either may be the one that
    // reports it.
    EXPECT_TRUE(Replace()->hasFocus() || Replace()->lineEdit()->hasFocus());
    // A replace box that holds text keeps it; Tab goes back to the find box.
    Replace()->setEditText(QStringLiteral("delta"));
    Key(Replace()->lineEdit(), Qt::Key_Tab);
    EXPECT_TRUE(Find()->hasFocus() || Find()->lineEdit()->hasFocus());
    // Into the replace box a second time: this time it is not empty, so "gamma" must not overwrite
    // "delta".
    Key(Find()->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(Replace()->currentText(), QStringLiteral("delta"));
    // Enter in the find box is Next.
    Editor().SetTextCursor(0, 0, true);
    // The find box still holds "gamma", which stands on the second line, so a hit shows that
    // Return really searched from the caret at the start.
    Key(Find()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Editor().Selection(), u"gamma");
}

TEST_F(SearchBarsTest, HistoriesAndTogglesAreStoredAndReadBack)
{
    // Set before the bars are first opened. The limit is 2 and three texts are searched below, so
    // one has to fall out.
    form.SettingsStore().WriteString(u"Search", u"FindHistoryMax", u"2");
    form.UpdateActions();
    form.MenuItem(QStringLiteral("emsReplace"))->trigger();
    // "one" and "two" do not occur in the document; they must enter the history all the same, as
    // each search puts its text on top whether or not it finds anything.
    for (const char* text : {"one", "two", "alpha"}) {
        Find()->setEditText(QString::fromLatin1(text));
        Replace()->setEditText(QStringLiteral("put ") + QString::fromLatin1(text));
        Bars().Button(QStringLiteral("btnFindNext"))->click();
    }
    Bars().Toggle(QStringLiteral("cbCase"))->click();
    Bars().Toggle(QStringLiteral("cbSkipTags"))->click();
    // The list in memory still has three entries; the limit of 2 shows in what is stored.
    EXPECT_EQ(Bars().FindHistory(),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("two"), QStringLiteral("one")}));
    // Closing the window writes the histories and toggles, so the store is read after it. Of
    // alpha, two, one the newest two remain.
    form.close();
    EXPECT_EQ(form.SettingsStore().ReadString(u"Find", u"FindMRU", u""), u"alpha\u000Ctwo");
    EXPECT_EQ(form.SettingsStore().ReadString(u"Find", u"ReplaceMRU", u""), u"put alpha\u000Cput two");

    // A second window on the same settings folder, so the lists and toggles it shows must come
    // from what the first one stored on closing.
    TMainForm again{settings.Path().u16string()};
    again.show();
    ASSERT_TRUE(again.OpenFile(QString::fromStdString(dir.File("doc.txt"))));
    again.UpdateActions();
    again.MenuItem(QStringLiteral("emsFind"))->trigger();
    zelvo::SearchBars& bars = *again.Searching().SearchBars();
    EXPECT_EQ(bars.FindHistory(), (QStringList{QStringLiteral("alpha"), QStringLiteral("two")}));
    EXPECT_EQ(bars.ReplaceHistory(), (QStringList{QStringLiteral("put alpha"), QStringLiteral("put two")}));
    // Nothing is selected in the newly opened document, so the box takes the newest history entry.
    EXPECT_EQ(bars.cboFind()->currentText(), QStringLiteral("alpha"));
    const zelvo::FindPanelToggles toggles = bars.Toggles();
    EXPECT_TRUE(toggles.Case);
    EXPECT_TRUE(toggles.SkipTags);
    // Not clicked in the first window, which shows that the toggles come back one by one and not
    // all switched on.
    EXPECT_FALSE(toggles.RegEx);
    EXPECT_NE(bars.cboFind()->completer(), nullptr);
}

TEST_F(SearchBarsTest, ModalSearchShowsTheDialogInsteadOfTheBars)
{
    form.SettingsStore().WriteBool(u"FindReplace", u"ModalSearch", true);
    // Must be in place before the first trigger: a modal dialog runs its own event loop, and the
    // test would hang there with nobody to close it.
    zelvo::test::ModalAnswer answer([](QWidget* modal) { modal->close(); });
    for (const char* item : {"emsFind", "emsReplace"}) {
        form.UpdateActions();
        form.MenuItem(QString::fromLatin1(item))->trigger();
    }
    // One dialog for each of the two commands.
    EXPECT_EQ(answer.shown, 2);
    EXPECT_FALSE(Bars().isVisible());
}

TEST_F(SearchBarsTest, ReplaceAllFromTheBarListsItsReplacementsAndUndoesInOneStep)
{
    form.UpdateActions();
    form.MenuItem(QStringLiteral("emsReplace"))->trigger();
    Find()->setEditText(QStringLiteral("alpha"));
    Replace()->setEditText(QStringLiteral("omega"));
    // Taken before the click, to be compared with the count afterwards: two replacements may add
    // one undo record and no more.
    const int records = Editor().UndoCount();
    Bars().Button(QStringLiteral("btnReplaceAll"))->click();
    QElapsedTimer timer;
    timer.start();
    // The replace goes on while events are handled, so the loop keeps them running, for at most
    // ten seconds. Running out of time is not reported here; the text check below would fail
    // instead.
    while (form.Searching().SearchRunning() && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Editor().MemoTextLF(), u"omega beta\ngamma omega\n");
    EXPECT_EQ(Editor().UndoCount(), records + 1);
    EXPECT_FALSE(Editor().ReadOnly());
    zelvo::SearchResultsPanel* results = form.Searching().ResultsPanel();
    EXPECT_TRUE(results->isVisible());
    EXPECT_FALSE(Bars().isVisible()) << "the results take the panel";
    // The top row is the file, and its two children are the two places where "alpha" stood.
    ASSERT_EQ(results->Model().rowCount(), 1);
    EXPECT_EQ(results->Model().rowCount(results->Model().index(0, 0)), 2);
    EXPECT_TRUE(results->Header()->text().contains(QStringLiteral("\"alpha\" => \"omega\"")))
        << results->Header()->text().toStdString();
    // A single undo has to bring back both lines, the other half of the one-record check above.
    Editor().Undo();
    EXPECT_EQ(Editor().MemoTextLF(), u"alpha beta\ngamma alpha\n");

    // A read-only document: nothing replaced, nothing listed.
    Editor().SetReadOnly(true);
    form.UpdateActions();
    form.MenuItem(QStringLiteral("emsReplace"))->trigger();
    Bars().Button(QStringLiteral("btnReplaceAll"))->click();
    EXPECT_FALSE(form.Searching().SearchRunning());
    EXPECT_EQ(Editor().MemoTextLF(), u"alpha beta\ngamma alpha\n");
    // The panel was showing after the first run, so this proves two things: it has given way, and
    // the refused replace did not bring it back.
    EXPECT_FALSE(results->isVisible());
}

TEST_F(SearchBarsTest, TheReplaceWindowReplacesHitsAndReopensWhereItWas)
{
    // The search dialog found the first hit and opens the window.
    zelvo::FindPanelToggles none;
    // Default toggles, so that no option left in the search state affects the hit.
    form.Searching().SetFindToggles(none);
    form.Searching().SetFindComboText(QStringLiteral("alpha"));
    form.Searching().FindNextActionExecute();
    // Set directly in the search state, since no dialog runs here to fill it in.
    form.Searching().Search().FReplaceText = u"omega";
    form.Searching().ShowReplaceToolWindow();
    zelvo::ReplaceToolForm* tool = form.Searching().ReplaceToolWindow();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->Button(QStringLiteral("btnOnce"))->text(), QStringLiteral("Once"));
    // The fresh settings folder holds no position yet, so the window opens at its default offset
    // of 80, 90 from the main window's frame.
    EXPECT_EQ(tool->frameGeometry().topLeft() - form.frameGeometry().topLeft(), QPoint(80, 90));
    // A selection made by hand is no hit: Replace finds the next one from there instead.
    Editor().PlaceCaretAndSelection(10, 0, 6, 0, 10, 0);
    // "beta" is selected with the caret at its end, column 10 of row 0. The next "alpha" from
    // there is on row 1, and this click selects it without changing the text.
    tool->Button(QStringLiteral("btnReplace"))->click();
    EXPECT_EQ(Editor().MemoTextLF(), u"alpha beta\ngamma alpha\n");
    EXPECT_EQ(Editor().Selection(), u"alpha");
    EXPECT_EQ(Editor().CurY(), 1);
    // Now the selection is a hit, so the same button replaces it. The "alpha" of row 0 stays, as
    // the window moved past it.
    tool->Button(QStringLiteral("btnReplace"))->click();
    EXPECT_EQ(Editor().MemoTextLF(), u"alpha beta\ngamma omega\n");

    // Both move() and frameGeometry() count the window frame, so the offset of 200, 150 is exact
    // and can be compared with the stored numbers.
    tool->move(form.frameGeometry().topLeft() + QPoint(200, 150));
    tool->Button(QStringLiteral("btnClose"))->click();
    QApplication::processEvents();
    EXPECT_EQ(form.Searching().ReplaceToolWindow(), nullptr) << "the window forgets itself";
    // Stored relative to the main window, not to the screen. The default of 0 differs from the
    // expected value, so a key that was never written fails the check.
    EXPECT_EQ(form.SettingsStore().ReadInteger(u"Windows", u"ReplaceToolLeft", 0), 200);
    EXPECT_EQ(form.SettingsStore().ReadInteger(u"Windows", u"ReplaceToolTop", 0), 150);
    form.Searching().ShowReplaceToolWindow();
    EXPECT_EQ(form.Searching().ReplaceToolWindow()->frameGeometry().topLeft() -
                  form.frameGeometry().topLeft(),
              QPoint(200, 150));
    // Leaves no tool window open when the fixture takes the main window down.
    form.Searching().CloseReplaceToolWindow();
}

} // namespace
