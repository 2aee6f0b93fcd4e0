#include "app/forms/MainForm.h"
#include "view/MemoViewState.h"
#include "editor/MemoCaretState.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtUiQueue.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "ui/LanguageFiles.h"
#include "ui/forms/GotoForm.h"

#include "CommandDialog.h"

#include "EditorProbe.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QMenu>
#include <QThread>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <atomic>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The window shown with a new document holding text; the document's editor, null when none came.
zelvo::test::ProbedMemo ShowNewDocument(TMainForm& form, std::u16string_view text = {})
{
    form.show();
    QCoreApplication::processEvents();
    form.NewFileMenuItemClick();
    QCoreApplication::processEvents();
    zelvo::test::ProbedMemo memo = form.MemoHost() ? form.MemoHost()->Memo() : nullptr;
    if (memo && !text.empty())
        memo->SetMemoText(text);
    return memo;
}

// Triggers a menu item of the window, which must be there and enabled.
void RunMenuItem(TMainForm& form, const char* name)
{
    QAction* item = form.MenuItem(QString::fromLatin1(name));
    ASSERT_NE(item, nullptr) << name;
    EXPECT_TRUE(item->isEnabled()) << name;
    item->trigger();
}

} // namespace

namespace {

TEST(MainForm, ShowsTitledWindowAndClosesCleanly)
{
    TMainForm form;
    form.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle().toStdString(), "Zelvo");
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
}

// A start writes no timings to standard error, which is the user's terminal: the first paint's
// time is for the load traces alone.
TEST(MainForm, AStartWritesNoTimingsToStandardError)
{
    ASSERT_FALSE(qEnvironmentVariableIsSet("ZELVO_TRACE_LOAD"));
    testing::internal::CaptureStderr();
    {
        TMainForm form;
        ShowNewDocument(form, u"text");
        form.repaint();
        QCoreApplication::processEvents();
    }
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written.find("painted"), std::string::npos) << written;
    EXPECT_EQ(written.find(" ms\n"), std::string::npos) << written;
}

TEST(MainForm, TheEditorTakesHomeEndPagesAndUndoItself)
{
    TMainForm form;
    form.show();
    QCoreApplication::processEvents();
    form.NewFileMenuItemClick();
    QCoreApplication::processEvents();
    zelvo::QtMemoHost* host = form.MemoHost();
    ASSERT_NE(host, nullptr);
    zelvo::test::ProbedMemo memo = host->Memo();
    memo->SetMemoText(u"abc\r\ndef");
    auto key = [&](int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
        QCoreApplication::sendEvent(host, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
        QCoreApplication::sendEvent(host, &release);
    };
    key(Qt::Key_End);
    EXPECT_EQ(memo->CurX(), 3);
    key(Qt::Key_PageDown);
    EXPECT_EQ(memo->CurY(), 1);
    key(Qt::Key_Home);
    EXPECT_EQ(memo->CurX(), 0);
    EXPECT_EQ(memo->CurY(), 1);
    key(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(memo->MemoTextLF(), u"abc\nxdef");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo->MemoTextLF(), u"abc\ndef");
}

TEST(MainForm, AFileThatCannotBeOpenedSaysWhyInTheSystemsWords)
{
    zelvo::test::TempDir dir;
    const QString folder = QString::fromStdString(dir.Path().string());
    const QString locked = QDir(folder).filePath(QStringLiteral("locked.txt"));
    {
        QFile file(locked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("secret\n");
    }
    ::chmod(locked.toLocal8Bit().constData(), 0);
    struct Case {
        QString path;
        QString reason;
        bool needsNonRoot;
    };
    const Case cases[] = {
        {QDir(folder).filePath(QStringLiteral("missing.txt")), QStringLiteral("No such file or directory"),
         false},
        {folder, QStringLiteral("Is a directory"), false},
        {locked, QStringLiteral("Permission denied"), true},
    };
    TMainForm form;
    for (const Case& c : cases) {
        if (c.needsNonRoot && ::geteuid() == 0)
            continue; // root reads every file
        QString error;
        EXPECT_FALSE(form.LoadFile(c.path, &error));
        EXPECT_EQ(error,
                  QStringLiteral("Cannot open \"%1\": %2").arg(QDir::toNativeSeparators(c.path), c.reason));
    }
}

TEST(QtUiQueue, WorkerCallsRunOnTheGuiThread)
{
    QObject context;
    zelvo::QtUiQueue queue(&context);
    std::atomic<int> posted{0};
    bool sentOnGui = false;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        queue.Post([&] { posted = 1; });
        queue.Send([&] { sentOnGui = QThread::currentThread() == qApp->thread(); });
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 5000)
        QCoreApplication::processEvents();
    worker.join();
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(sentOnGui);
}

} // namespace

namespace {

// The Format menu's TAB and white-space items run their commands on the document shown, each
// as one undo step; the View menu's space marks reach the editor.
TEST(MainForm, TheFormatMenuConvertsTabsAndTrimsTheDocumentShown)
{
    TMainForm form;
    zelvo::test::ProbedMemo shown = ShowNewDocument(form);
    ASSERT_NE(shown, nullptr);
    zelvo::test::ProbedMemo memo = shown;
    memo->Settings().SetTabSize(4);
    memo->SetMemoText(u"\tx  \r\n        y");
    struct Step {
        const char* item;
        std::u16string_view after;
    };
    const Step steps[] = {
        {"emfConvertTabsToSpaces", u"    x  \n        y"}, {"emfConvertLeadingSpacesToTabs", u"\tx  \n\t\ty"},
        {"emfRemoveTrailingSpaces", u"\tx\n\t\ty"},        {"emfConvertTabsToSpaces", u"    x\n        y"},
        {"emfConvertSpacesToTabs", u"\tx\n\t\ty"},
    };
    for (const Step& s : steps) {
        RunMenuItem(form, s.item);
        EXPECT_EQ(memo->MemoTextLF(), s.after);
    }
    EXPECT_EQ(memo->Search().GetInternalUndoList()->Count(), 5);

    QAction* spaces = form.MenuItem(QStringLiteral("emvSpaces"));
    ASSERT_TRUE(spaces->isEnabled());
    spaces->trigger();
    EXPECT_TRUE(memo->Search().ViewState().FShowSpaces);
    EXPECT_TRUE(memo->Search().ViewState().FShowTabs);
    spaces->trigger();
    EXPECT_FALSE(memo->Search().ViewState().FShowSpaces);
}

} // namespace

namespace {

// Search > More: the next and previous occurrence of the word at the caret in the document shown.
TEST(MainForm, TheNextAndPreviousOccurrenceItemsSearchTheDocumentShown)
{
    TMainForm form;
    zelvo::test::ProbedMemo shown = ShowNewDocument(form, u"alpha beta\r\ngamma alpha\r\nalpha");
    ASSERT_NE(shown, nullptr);
    zelvo::test::ProbedMemo memo = shown;
    memo->Search().SetCursor(2, 0, true);
    QAction* next = form.MenuItem(QStringLiteral("emsNextOccurence"));
    QAction* previous = form.MenuItem(QStringLiteral("emsPreviousOccurence"));
    ASSERT_TRUE(next->isEnabled());
    ASSERT_TRUE(previous->isEnabled());
    const struct {
        QAction* item;
        int row, start;
    } steps[] = {{next, 1, 6}, {next, 2, 0}, {previous, 1, 6}, {previous, 0, 0}};
    for (const auto& s : steps) {
        s.item->trigger();
        EXPECT_EQ(memo->Selection(), u"alpha");
        EXPECT_EQ(memo->Search().CaretState().FSelStartY, s.row);
        EXPECT_EQ(memo->Search().CaretState().FSelStartX, s.start);
    }
}

} // namespace

namespace {

// Search > Bookmarks: the line mark set and visited from the menu, duplicated lines marked.
TEST(MainForm, TheBookmarkItemsMarkAndVisitRowsOfTheDocumentShown)
{
    TMainForm form;
    auto item = [&](const char* name) {
        QAction* action = form.MenuItem(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr);
        EXPECT_TRUE(action && action->isEnabled()) << name;
        return action;
    };
    zelvo::test::ProbedMemo shown = ShowNewDocument(form, u"a\r\nb\r\na\r\nc");
    ASSERT_NE(shown, nullptr);
    zelvo::test::ProbedMemo memo = shown;
    memo->Search().SetCursor(0, 1, true);
    item("emsToggleBookmark")->trigger();
    EXPECT_EQ(memo->Search().Lines()->GetLineAttribute(1)->Linemark(), true);
    memo->Search().SetCursor(0, 3, true);
    item("emsNextBookmark")->trigger();
    EXPECT_EQ(memo->Search().CaretState().FCurY, 1);
    memo->Search().SetCursor(0, 0, true);
    item("emsPreviousBookmark")->trigger();
    EXPECT_EQ(memo->Search().CaretState().FCurY, 1);
    memo->SetBookmark(3, 4);
    item("emsClearAllBookmarks")->trigger();
    EXPECT_EQ(memo->GetBookmark(3), -1);
    item("emsBookmarkDuplicatedLines")->trigger();
    for (int row : {0, 1, 2})
        EXPECT_EQ(memo->Search().Lines()->GetLineAttribute(row)->Linemark(), true) << row;
    EXPECT_EQ(memo->Search().Lines()->GetLineAttribute(3)->Linemark(), false);
}

// Edit > Select and Search > More: the sentence, paragraph, word and line selections and the
// changed-line jumps run on the document shown; Go To takes the caret to a typed line:column.
TEST(MainForm, TheSelectAndNavigationItemsWorkOnTheDocumentShown)
{
    TMainForm form;
    zelvo::test::ProbedMemo shown = ShowNewDocument(form, u"One. Two! Three\r\nfoo bar\r\n\r\nlast line");
    ASSERT_NE(shown, nullptr);
    zelvo::test::ProbedMemo memo = shown;
    const struct {
        const char* item;
        int caretX, caretY;
        std::u16string_view selection;
    } steps[] = {
        {"emeSelectSentence", 6, 0, u"Two!"},
        {"emeSelectToEndOfSentence", 6, 0, u"wo!"},
        {"emeSelectToBeginOfSentence", 7, 0, u"Tw"},
        {"emeSelectParagraph", 1, 1, u"One. Two! Three\r\nfoo bar"},
        {"emeSelectWord", 5, 1, u"bar"},
        {"emeSelectLine", 1, 3, u"last line"},
        {"emeSelectToEndOfLine", 4, 3, u" line"},
        {"emeSelectToBeginOfLine", 4, 3, u"last"},
    };
    for (const auto& s : steps) {
        memo->Search().SetCursor(s.caretX, s.caretY, true);
        memo->Search().ClearSelection(true);
        RunMenuItem(form, s.item);
        EXPECT_EQ(memo->Selection(), s.selection) << s.item;
    }
    EXPECT_EQ(form.MenuItem(QStringLiteral("emsGoto"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    EXPECT_EQ(form.MenuItem(QStringLiteral("emeSelectWord"))->shortcut(),
              QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_W));

    memo->Search().Lines()->GetLineAttribute(3)->SetChanged(true);
    memo->Search().SetCursor(0, 0, true);
    form.MenuItem(QStringLiteral("emsNextChange"))->trigger();
    EXPECT_EQ(memo->Search().CaretState().FCurY, 3);
    form.MenuItem(QStringLiteral("emsPreviousChange"))->trigger();
    EXPECT_EQ(memo->Search().CaretState().FCurY, 3) << "no changed line above";

    // The dialog is modal: its line box is filled and accepted once it shows.
    const struct {
        QString typed;
        int x, y;
    } gotos[] = {{QStringLiteral("2:5"), 4, 1}, {QStringLiteral("9"), 0, 3}, {QStringLiteral(":3"), 2, 3}};
    for (const auto& g : gotos) {
        SCOPED_TRACE(g.typed.toStdString());
        zelvo::test::WhenModalShows<TGotoForm>([&](TGotoForm* dialog) {
            ASSERT_NE(dialog, nullptr);
            dialog->rbLine->click();
            EXPECT_FALSE(dialog->btnGoto->isEnabled()) << "nothing typed yet";
            dialog->txtGotoLine->setText(g.typed);
            EXPECT_TRUE(dialog->btnGoto->isEnabled());
            dialog->btnGoto->click();
        });
        form.MenuItem(QStringLiteral("emsGoto"))->trigger();
        EXPECT_EQ(memo->Search().CaretState().FCurX, g.x);
        EXPECT_EQ(memo->Search().CaretState().FCurY, g.y);
    }
}

// A fold made of the selection, and taken away again with the caret on its head line.
TEST(MainForm, TheSelectionFoldCommandsMakeAndRemoveAFold)
{
    TMainForm form;
    zelvo::test::ProbedMemo shown = ShowNewDocument(form, u"0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7");
    ASSERT_NE(shown, nullptr);
    zelvo::test::ProbedMemo memo = shown;
    auto run = [&form](const char* name) {
        form.UpdateActions();
        QAction* action = form.Action(QString::fromLatin1(name));
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    };
    memo->Search().SetSelection2(0, 2, 0, 5, false, false);
    run("FoldFromSelectionAction");
    ASSERT_TRUE(memo->Search().Lines()->ReadLineAttribute(2).SelNodeHead());
    memo->Search().SetCursor(0, 2, true);
    memo->Search().ClearSelection(true);
    run("RemoveSelectionFoldAction");
    EXPECT_FALSE(memo->Search().Lines()->ReadLineAttribute(2).SelNodeHead());
    EXPECT_FALSE(memo->Search().Lines()->ReadLineAttribute(5).SelNodeEnd());
}

// A settings folder given its files by an older program keeps its English file, which lacks
// the keys added since: the program's own file gives them, so no caption is blank.
TEST(MainForm, AnOlderEnglishFileInTheSettingsFolderStillGivesTheGoToDialogItsCaption)
{
    zelvo::test::TempDir dir;
    dir.Write("Language/eng.ini", "\xEF\xBB\xBF[FindReplace]\r\n176=&Replace...\r\n");
    TMainForm form(dir.Path().u16string());
    form.Language().SetProgramDataFolder(zelvo::FileNameFromNative(ZELVO_PROGRAM_DATA));
    form.LoadLanguage();
    ASSERT_NE(ShowNewDocument(form, u"text"), nullptr);
    QString title;
    zelvo::test::WhenModalShows<TGotoForm>([&](TGotoForm* dialog) {
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        dialog->reject();
    });
    form.MenuItem(QStringLiteral("emsGoto"))->trigger();
    EXPECT_EQ(title, QStringLiteral("Go To"));
}

// Go To ":column" stays on the caret's line when word wrap cuts it into rows: the line is
// counted in lines, as the line the go-to takes.
TEST(MainForm, GoToAColumnKeepsTheCaretOnItsWrappedLine)
{
    TMainForm form;
    zelvo::test::ProbedMemo shown = ShowNewDocument(form, std::u16string(200, u'a') + u"\r\nsecond\r\nthird");
    ASSERT_NE(shown, nullptr);
    zelvo::test::ProbedMemo memo = shown;
    memo->Settings().SetWrapAtColumnValue(80);
    memo->Settings().SetWrapAtColumn(true);
    memo->SetWordWrap(true);
    ASSERT_EQ(memo->Search().Lines()->Count(), 5) << "line 1 takes three rows";
    struct Case {
        int caretRow;
        const char* typed;
        int line, column; // where the caret ends, unwrapped, 0-based
    } cases[] = {
        {1, ":7", 0, 6},                      // on the line's second row
        {2, ":150", 0, 149},                  // its third
        {0, ":7", 0, 6},     {3, ":3", 1, 2}, // the next line, past the wrapped one
        {1, "3:2", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        memo->Search().SetCursor(5, c.caretRow, true);
        zelvo::test::WhenModalShows<TGotoForm>([&](TGotoForm* dialog) {
            ASSERT_NE(dialog, nullptr);
            dialog->rbLine->click();
            dialog->txtGotoLine->setText(QString::fromLatin1(c.typed));
            dialog->btnGoto->click();
        });
        form.MenuItem(QStringLiteral("emsGoto"))->trigger();
        int column = memo->Search().CaretState().FCurX, line = memo->Search().CaretState().FCurY;
        memo->Search().GetUnwrappedPos(column, line);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(column, c.column);
    }
}

} // namespace

namespace {

// Edit > Sync Edit: the selection becomes the block, typing in one occurrence of a word
// changes every whole-word occurrence, and switching it off leaves one undo step.
TEST(MainForm, TheSyncEditItemKeepsTheBlocksWordsInStep)
{
    TMainForm form;
    zelvo::test::ProbedMemo memo = ShowNewDocument(form, u"count counter count");
    ASSERT_NE(memo, nullptr);
    QAction* sync = form.MenuItem(QStringLiteral("emeSyncEditMode"));
    memo->Search().SetSelection2(0, 0, 19, 0, false, false);
    QCoreApplication::processEvents(); // the commands' update pass
    EXPECT_TRUE(sync->isEnabled());
    EXPECT_FALSE(sync->isChecked());
    sync->trigger(); // a check item flips as the user's click flips it
    ASSERT_TRUE(memo->Search().CaretState().FSyncEdit);
    memo->SetTextCursor(0, 0, true);
    memo->SyncCollectPositions();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(form.MemoHost(), &press);
    EXPECT_EQ(memo->MemoTextLF(), u"xcount counter xcount");
    sync->trigger();
    EXPECT_FALSE(memo->Search().CaretState().FSyncEdit);
    memo->Undo();
    EXPECT_EQ(memo->MemoTextLF(), u"count counter count");
}

} // namespace

namespace {

// View > Hexadecimal View and its tool button show and switch the document in front.
TEST(MainForm, TheHexViewItemFollowsTheDocumentInFront)
{
    TMainForm form;
    zelvo::test::ProbedMemo text = ShowNewDocument(form, u"text");
    zelvo::test::ProbedMemo hex = ShowNewDocument(form, u"bytes");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(hex, nullptr);
    QAction* item = form.MenuItem(QStringLiteral("emvHexadecimalView"));
    QAction* button = form.CommandItem(QStringLiteral("tbHexView"));
    ASSERT_NE(button, nullptr);
    QCoreApplication::processEvents(); // the commands' update pass
    item->trigger();
    EXPECT_TRUE(hex->HexView());
    EXPECT_TRUE(button->isChecked());
    form.PageControl()->setCurrentIndex(0);
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(button->isChecked());
    QCoreApplication::processEvents();
    button->trigger();
    EXPECT_TRUE(text->HexView());
    EXPECT_TRUE(item->isChecked());
    form.PageControl()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    button->trigger();
    EXPECT_FALSE(hex->HexView());
    EXPECT_FALSE(item->isChecked());
}

} // namespace
