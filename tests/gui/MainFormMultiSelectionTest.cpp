// The window's keys for carets gathered from a word's occurrences, and the right-to-left
// entry dialog the window gives its editors.
#include "app/forms/MainForm.h"
#include "commands/forms/MemoRTL.h"
#include "platform/qt/QtMemoHost.h"

#include "EditorProbe.h"
#include "ProcessUntil.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <string>

namespace {

using zelvo::test::ProcessUntil;

// Checks the multi-caret keys through a real window, then the right-to-left entry dialog on its
// own, first built directly and then run modally by ShowRTLForm. The key test needs a strict
// order: window active, text and selection set, editor focused, then one pass of events here, so
// that the command is enabled before its shortcut is pressed. The dialog takes its text and look
// from a TRTLEntry, and ShowRTLForm changes the entry's text on OK but not on Escape.
void Settle()
{
    QCoreApplication::processEvents();
}

TEST(MainFormMultiSelection, CtrlDAddsTheNextOccurrenceAndCtrlShiftDTakesItBack)
{
    TMainForm form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(ProcessUntil([&] { return form.isActiveWindow(); }));
    form.NewFileMenuItemClick();
    zelvo::QtMemoHost* host = form.MemoHost();
    zelvo::test::EditorProbe memo(*host->Memo());
    memo.SetMemoText(u"foo bar foo\nfoo");
    // Selects the first "foo", columns 0 to 3, with the caret at its end. That selection counts as
    // the first caret, so the next two "foo" bring the count to 2 and then 3.
    memo.PlaceCaretAndSelection(3, 0, 0, 0, 3, 0);
    host->setFocus();
    ASSERT_TRUE(ProcessUntil([&] { return host->hasFocus(); }));
    Settle();
    ASSERT_TRUE(form.Action(QStringLiteral("MultiAddAndFindNextAction"))->isEnabled());
    QTest::keyClick(host, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(memo.MultiCursorCount(), 2u);
    QTest::keyClick(host, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(memo.MultiCursorCount(), 3u);
    QTest::keyClick(host, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(memo.MultiCursorCount(), 2u);
    // Typed text goes to every caret left.
    QTest::keyClicks(host, QStringLiteral("X"));
    // Ctrl+Shift+D dropped the occurrence added last, the one on the second line. The typed X
    // replaces the two words still selected and leaves that one alone.
    EXPECT_EQ(memo.MemoTextLF(), u"X bar X\nfoo");
}

TEST(RTLForm, ShowsTheTextRightToLeftInTheEditorsLookAndGivesItBackWithCrLf)
{
    TRTLEntry entry;
    // The "&" marks a menu access key and must not show up in the window title.
    entry.Caption = u"&Right-to-left View";
    entry.Text = u"\u05D0\u05D1\r\n\u05D2";
    entry.CaretPosition = 1;
    entry.Background = 0x203040; // blue 0x20, green 0x30, red 0x40
    entry.Font.family = u"DejaVu Sans Mono";
    entry.Font.pixelHeight = 17;
    entry.Width = 300;
    entry.Height = 200;
    TRTLForm form(entry, nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Right-to-left View"));
    EXPECT_EQ(form.Memo1->document()->defaultTextOption().textDirection(), Qt::RightToLeft);
    EXPECT_EQ(form.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(form.Memo1->palette().color(QPalette::Base), QColor(0x40, 0x30, 0x20));
    EXPECT_EQ(form.Memo1->textCursor().position(), 1);
    EXPECT_EQ(form.size(), QSize(300, 200));
    EXPECT_TRUE(form.btnOK->isDefault());
    EXPECT_EQ(form.btnCancel->text(), QStringLiteral("Cancel"));
    form.Memo1->textCursor().insertText(QStringLiteral("\u05D3"));
    // The letter goes in at position 1, between the first two. The line break comes back as CR LF,
    // although the edit control keeps a bare line feed inside.
    EXPECT_EQ(form.Result(), u"\u05D0\u05D3\u05D1\r\n\u05D2");
}

TEST(RTLForm, EscapeCancelsAndOkGivesTheText)
{
    TRTLEntry entry;
    entry.Text = u"abc";
    // Queued before the call because ShowRTLForm blocks until the dialog closes: the timer fires
    // inside the dialog's own event loop, where it is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TRTLForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        QTest::keyClick(form, Qt::Key_Escape);
    });
    EXPECT_FALSE(ShowRTLForm(entry, nullptr));
    EXPECT_EQ(entry.Text, u"abc");
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TRTLForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->Memo1->setPlainText(QStringLiteral("x\ny"));
        form->btnOK->click();
    });
    EXPECT_TRUE(ShowRTLForm(entry, nullptr));
    EXPECT_EQ(entry.Text, u"x\r\ny");
}

} // namespace
