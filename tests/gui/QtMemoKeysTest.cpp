// Keys typed into the Qt host widget reach the document: Qt's key events become the
// control's key messages with their virtual keys, characters and shift state.
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/QXMemoStrings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include <string>

namespace {

using zelvo::QtMemoHost;

class QtKeysTest : public ::testing::Test {
protected:
    QtKeysTest() : host(u"")
    {
        host.resize(400, 300);
        host.show();
        memo().Options().FProcessShortcuts = true;
    }

    TQXMemo& memo() { return *host.Memo(); }

    // A press and a release as the window system delivers them.
    void Key(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
        QCoreApplication::sendEvent(&host, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
        QCoreApplication::sendEvent(&host, &release);
    }
    void Type(const QString& s)
    {
        for (const QChar c : s) {
            const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
            Key(key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
        }
    }
    std::u16string Text() { return memo().MemoTextLF(); }

    QtMemoHost host;
};

TEST_F(QtKeysTest, TypingEnterTabAndBackspaceEditTheDocument)
{
    memo().Options().FTabAsSpaces = false;
    Type(QStringLiteral("  ab"));
    Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    Type(QStringLiteral("c"));
    Key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    Type(QStringLiteral("dx"));
    Key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(u"  ab\n  c\td", Text()); // the new row is auto-indented
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    Key(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    EXPECT_EQ(u"  ab\n  cd", Text());
}

TEST_F(QtKeysTest, CtrlLettersAreCommandsWithTheirShiftState)
{
    // Qt may deliver the plain letter as the text of Ctrl+letter: the host types no letter.
    Type(QStringLiteral("abc"));
    Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("z"));
    EXPECT_EQ(u"", Text());
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("Z"));
    EXPECT_EQ(u"abc", Text());
    Key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    Key(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    EXPECT_EQ(u"", Text());

    Type(QStringLiteral("xy"));
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(memo().SelectionExists());
    Key(Qt::Key_L, Qt::ControlModifier, QStringLiteral("l"));
    EXPECT_EQ(u"xy\nxy", Text()); // the selected line, no letter typed
    Key(Qt::Key_Right);
    Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(u"xy\nxy\nxy", Text());
    Key(Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r")); // a line feed: no line break
    EXPECT_EQ(u"xy\nxy\nxy", Text());
}

TEST_F(QtKeysTest, AltAndNumberPadDigitsTypeTheirCode)
{
    const Qt::KeyboardModifiers pad = Qt::AltModifier | Qt::KeypadModifier;
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(&host, &alt);
    for (const int key : {Qt::Key_0, Qt::Key_1, Qt::Key_2, Qt::Key_8}) {
        QKeyEvent press(QEvent::KeyPress, key, pad, QString(QChar(u'0' + (key - Qt::Key_0))));
        QCoreApplication::sendEvent(&host, &press);
        QKeyEvent release(QEvent::KeyRelease, key, pad);
        QCoreApplication::sendEvent(&host, &release);
    }
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(&host, &altUp);
    EXPECT_EQ(u"\u20AC", Text());

    // Digits of the main row under Alt are no code.
    Key(Qt::Key_Alt, Qt::AltModifier);
    Key(Qt::Key_6, Qt::AltModifier, QStringLiteral("6"));
    Key(Qt::Key_5, Qt::AltModifier, QStringLiteral("5"));
    Key(Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(u"\u20AC", Text());
}

TEST_F(QtKeysTest, InsertTogglesOverwrite)
{
    Type(QStringLiteral("abc"));
    Key(Qt::Key_Home);
    Key(Qt::Key_Insert);
    Type(QStringLiteral("X"));
    EXPECT_TRUE(memo().Overwrite());
    EXPECT_EQ(u"Xbc", Text());
}

} // namespace
