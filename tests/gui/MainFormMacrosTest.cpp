// Keyboard macros from the window: a quick recording typed at the keyboard, stopped and
// saved, then played back as one undo step; while it records, its document stays put. The
// replayed steps that are the window's: find, replace all, the column fill and the colour
// dialog.
#include "app/forms/MainForm.h"
#include "app/forms/MacroController.h"
#include "search/forms/SearchController.h"
#include "editor/Macro.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "platform/qt/QtMemoHost.h"
#include "settings/WebColorValues.h"
#include "settings/forms/WebColorDlg.h"
#include "ui/forms/InputQuery.h"

#include "EditorProbe.h"
#include "ModalAnswer.h"
#include "ProcessUntil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <string>

namespace {

void Key(QWidget* target, int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Lets the window wait for input once, as it settles its commands' states then.
void Idle()
{
    QTimer::singleShot(0, [] {});
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

TEST(MainFormMacros, AQuickRecordingPlaysBackAsOneUndoStep)
{
    zelvo::test::TempDir dir;
    dir.Write("one.txt", "start\n");
    dir.Write("two.txt", "other\n");
    // A settings folder as a new user has it: no data folder yet for the macros.
    TMainForm form(dir.Path().u16string());
    form.show();
    ASSERT_TRUE(form.OpenFile(QString::fromStdString(dir.File("two.txt"))));
    ASSERT_TRUE(form.OpenFile(QString::fromStdString(dir.File("one.txt"))));
    zelvo::QtMemoHost* host = form.MemoHost();
    zelvo::test::ProbedMemo memo = host->Memo();
    QAction* record = form.MenuItem(QStringLiteral("emMacroQuickRec"));
    QAction* stop = form.MenuItem(QStringLiteral("emMacroStop"));
    QAction* play = form.MenuItem(QStringLiteral("emMacroPlay"));
    Idle();
    EXPECT_TRUE(record->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_FALSE(play->isEnabled());

    record->trigger();
    ASSERT_TRUE(form.Macros().MacroRecording());
    Idle();
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_FALSE(record->isEnabled());
    // The recording's document stays the shown one and stays open.
    EXPECT_FALSE(form.PageControl()->tabBar()->isEnabled());
    for (const char* item : {"emfNew", "emfOpen", "emfClose", "emfCloseAll"})
        EXPECT_FALSE(form.MenuItem(QString::fromLatin1(item))->isEnabled()) << item;

    for (const QChar c : QStringLiteral("abc"))
        Key(host, Qt::Key_A + (c.unicode() - 'a'), QString(c));
    Key(host, Qt::Key_Return, QStringLiteral("\r"));
    Key(host, Qt::Key_D, QStringLiteral("d"));
    stop->trigger();
    EXPECT_FALSE(form.Macros().MacroRecording());
    EXPECT_EQ(memo->Search().MacroHolder()->MacroName(), form.Macros().MacroName());
    EXPECT_EQ(memo->MemoTextLF(), u"abc\ndstart\n");
    Idle();
    EXPECT_TRUE(play->isEnabled());
    EXPECT_TRUE(form.PageControl()->tabBar()->isEnabled());

    // Played where the caret is now, and taken back by one Undo.
    Key(host, Qt::Key_P, QStringLiteral("|"));
    const std::u16string before = memo->MemoTextLF();
    play->trigger();
    EXPECT_EQ(memo->MemoTextLF(), u"abc\nd|abc\ndstart\n");
    memo->Undo();
    EXPECT_EQ(memo->MemoTextLF(), before);

    // Another document has recorded nothing, so it has nothing to play.
    form.PageControl()->setCurrentIndex(0);
    Idle();
    EXPECT_FALSE(play->isEnabled());
}

// A window showing one document whose editor's macro lines a test writes, then replays.
class MacroReplay : public ::testing::Test {
protected:
    MacroReplay() : form(dir.Path().u16string()) { form.show(); }
    // The document's editor; null when the file could not be opened.
    TQXMemo* Open(const std::string& text)
    {
        dir.Write("doc.txt", text);
        if (!form.OpenFile(QString::fromStdString(dir.File("doc.txt"))))
            return nullptr;
        return form.MemoHost()->Memo();
    }

    zelvo::test::TempDir dir;
    TMainForm form;
};

// A key of the command table is the command's: with its command off it types nothing (Ctrl+M
// plays, and there is nothing to play, or a recording runs), neither into the text nor into
// the recording; the key that starts a quick recording also stops it.
TEST(MainFormMacros, CommandKeysTypeNothingAndTheRecordingKeyStopsTheRecording)
{
    zelvo::test::TempDir dir;
    dir.Write("one.txt", "start\n");
    TMainForm form(dir.Path().u16string());
    form.show();
    form.activateWindow();
    ASSERT_TRUE(zelvo::test::ProcessUntil([&] { return form.isActiveWindow(); }));
    ASSERT_TRUE(form.OpenFile(QString::fromStdString(dir.File("one.txt"))));
    zelvo::QtMemoHost* host = form.MemoHost();
    zelvo::test::ProbedMemo memo = host->Memo();
    host->setFocus();
    ASSERT_TRUE(zelvo::test::ProcessUntil([&] { return host->hasFocus(); }));
    QAction* play = form.Action(QStringLiteral("MacroPlayAction"));
    QAction* stop = form.Action(QStringLiteral("MacroStopAction"));
    Idle();
    ASSERT_FALSE(play->isEnabled());
    QTest::keyClick(host, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(memo->MemoTextLF(), u"start\n");

    QTest::keyClick(host, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(form.Macros().MacroRecording());
    Idle();
    ASSERT_TRUE(stop->isEnabled());
    QTest::keyClick(host, Qt::Key_A);
    QTest::keyClick(host, Qt::Key_M, Qt::ControlModifier);
    QTest::keyClick(host, Qt::Key_B);
    QTest::keyClick(host, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(form.Macros().MacroRecording());
    EXPECT_EQ(memo->MemoTextLF(), u"abstart\n");
    // Only the two letters were recorded.
    const TMacroHolder& macro = *memo->Search().MacroHolder();
    ASSERT_EQ(macro.ItemCount(), 2);
    for (int i = 0; i < macro.ItemCount(); ++i) {
        TMacroCmd cmd;
        std::int32_t nr = 0;
        std::u16string value;
        ASSERT_TRUE(macro.ReadItem(i, cmd, nr, value));
        EXPECT_EQ(cmd, cmdInsertChar) << i;
    }
    // Now there is a macro: Ctrl+M plays it.
    Idle();
    ASSERT_TRUE(play->isEnabled());
    QTest::keyClick(host, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(memo->MemoTextLF(), u"ababstart\n");
}

// A replayed find step searches the document shown with the window's own search: the text
// its line holds, then the same text again for a plain find-next line.
TEST_F(MacroReplay, FindStepsSearchWithTheWindowsSearch)
{
    zelvo::test::ProbedMemo memo = Open("one two\nthree two\n");
    ASSERT_NE(memo, nullptr);
    TMacroHolder& holder = *memo->Search().MacroHolder();
    holder.AddItem(cmdFindString, 0, u"two");
    holder.AddItem(cmdFindNext, 0, u"");
    // A miss would ask whether to go on from the top: no question may come.
    zelvo::test::ModalAnswer no([](QWidget* modal) { zelvo::test::Press(modal, QMessageBox::No); });
    form.Macros().MacroPlayActionExecute();
    EXPECT_EQ(no.shown, 0);
    EXPECT_EQ(form.Searching().Search().FFindText, u"two");
    // The second "two" is selected, the caret at its end.
    EXPECT_EQ(std::min(memo->SelStartX(), memo->SelEndX()), 6);
    EXPECT_EQ(std::max(memo->SelStartX(), memo->SelEndX()), 9);
    EXPECT_EQ(memo->SelStartY(), 1);
    EXPECT_EQ(memo->SelEndY(), 1);
    EXPECT_EQ(memo->CurX(), 9);
}

// A replayed replace-all step replaces at once, inside the macro's one undo step, so the steps
// after it see its result.
TEST_F(MacroReplay, AReplaceAllStepReplacesBeforeTheNextStep)
{
    zelvo::test::ProbedMemo memo = Open("one two\nthree Two\n");
    ASSERT_NE(memo, nullptr);
    TMacroHolder& holder = *memo->Search().MacroHolder();
    holder.AddItem(cmdReplaceAll, 0x1,
                   u"two\u00A0"
                   u"2");
    holder.AddItem(cmdFindString, 0, u"2");
    form.Macros().MacroPlayActionExecute();
    EXPECT_EQ(memo->MemoTextLF(), u"one 2\nthree Two\n");
    EXPECT_EQ(memo->Selection(), u"2");
    // One undo takes the whole replayed macro back.
    memo->Undo();
    EXPECT_EQ(memo->MemoTextLF(), u"one two\nthree Two\n");
}

// A recorded column fill replays through the window's fill command: it asks for the text and
// fills the block, inside the macro's one undo step.
TEST_F(MacroReplay, AColumnFillStepAsksForItsTextAndFillsTheBlock)
{
    zelvo::test::ProbedMemo memo = Open("abcd\nefgh\nijkl\n");
    ASSERT_NE(memo, nullptr);
    memo->SetColumnMode(true);
    memo->PlaceCaretAndSelection(3, 2, 1, 0, 3, 2);
    memo->Search().MacroHolder()->AddItem(showInsertAscNumbersInColumns, 0, u"");
    zelvo::test::ModalAnswer fill([](QWidget* modal) {
        if (auto* query = qobject_cast<TInputQ*>(modal)) {
            query->Edit->setText(QStringLiteral("x"));
            query->btnOk->click();
        }
    });
    form.Macros().MacroPlayActionExecute();
    EXPECT_EQ(fill.shown, 1);
    EXPECT_EQ(memo->MemoTextLF(), u"axd\nexh\nixl\n");
    EXPECT_TRUE(memo->Search().ColumnMode());
    memo->Undo();
    EXPECT_EQ(memo->MemoTextLF(), u"abcd\nefgh\nijkl\n");
}

// A recorded colour-dialog step opens the window's colour dialog again and writes its choice
// at the caret, inside the macro's one undo step.
TEST_F(MacroReplay, AColourDialogStepOpensTheDialogAndInsertsItsOutput)
{
    zelvo::test::ProbedMemo memo = Open("color: ;\n");
    ASSERT_NE(memo, nullptr);
    memo->PlaceCaretAndSelection(7, 0, 7, 0, 7, 0);
    memo->Search().MacroHolder()->AddItem(showColorDlg, 0, u"");
    zelvo::test::ModalAnswer colour([](QWidget* modal) {
        if (auto* d = qobject_cast<TWebColorForm*>(modal)) {
            d->cboOutput->setCurrentIndex(zelvo::wcnRGB);
            d->Edit1->setText(QStringLiteral("#102030"));
            emit d->Edit1->textEdited(d->Edit1->text());
            d->rbOutputEditor->setChecked(true);
            d->btnOK->click();
        }
    });
    form.Macros().MacroPlayActionExecute();
    EXPECT_EQ(colour.shown, 1);
    EXPECT_EQ(memo->MemoTextLF(), u"color: rgb(16,32,48);\n");
    memo->Undo();
    EXPECT_EQ(memo->MemoTextLF(), u"color: ;\n");
}

// OK in the colour dialog while a recording runs records the dialog as a step, and replaying
// the recording opens the dialog again, on the colour now at the caret.
TEST_F(MacroReplay, TheColourDialogIsRecordedAndOpensAgainWhenPlayed)
{
    zelvo::test::ProbedMemo memo = Open("color: ;\n");
    ASSERT_NE(memo, nullptr);
    memo->PlaceCaretAndSelection(7, 0, 7, 0, 7, 0);
    QStringList chosen = {QStringLiteral("#102030"), QStringLiteral("#405060")};
    QStringList opened;
    zelvo::test::ModalAnswer colour([&](QWidget* modal) {
        if (auto* d = qobject_cast<TWebColorForm*>(modal)) {
            opened << d->Edit1->text();
            d->cboOutput->setCurrentIndex(zelvo::wcnHtml);
            d->Edit1->setText(chosen.takeFirst());
            emit d->Edit1->textEdited(d->Edit1->text());
            d->rbOutputEditor->setChecked(true);
            d->btnOK->click();
        }
    });
    form.Macros().MacroQuickRecActionExecute();
    ASSERT_TRUE(form.Macros().MacroRecording());
    form.ShowColorDialog();
    ASSERT_EQ(memo->Search().MacroHolder()->ItemCount(), 1);
    TMacroCmd step = cmdGoLine;
    int32_t nr = -1;
    std::u16string value;
    ASSERT_TRUE(memo->Search().MacroHolder()->ReadItem(0, step, nr, value));
    EXPECT_EQ(step, showColorDlg);
    form.Macros().MacroStopActionExecute();
    EXPECT_EQ(memo->MemoTextLF(), u"color: #102030;\n");
    form.Macros().MacroPlayActionExecute();
    EXPECT_EQ(colour.shown, 2);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("#FFFFFF"), QStringLiteral("#102030")}));
    EXPECT_EQ(memo->MemoTextLF(), u"color: #405060;\n");
}

} // namespace
