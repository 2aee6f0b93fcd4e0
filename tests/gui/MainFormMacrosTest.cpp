// Keyboard macros from the window: a quick recording typed at the keyboard, stopped and
// saved, then played back as one undo step; while it records, its document stays put.
#include "app/forms/MainForm.h"
#include "editor/Macro.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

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
    TQXMemo* memo = host->Memo();
    QAction* record = form.MenuItem(QStringLiteral("emMacroQuickRec"));
    QAction* stop = form.MenuItem(QStringLiteral("emMacroStop"));
    QAction* play = form.MenuItem(QStringLiteral("emMacroPlay"));
    Idle();
    EXPECT_TRUE(record->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_FALSE(play->isEnabled());

    record->trigger();
    ASSERT_TRUE(form.MacroRecording());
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
    EXPECT_FALSE(form.MacroRecording());
    EXPECT_EQ(memo->MacroHolder()->MacroName(), form.MacroName());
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

} // namespace
