// Input methods and tool tips in the Qt host: committed text reaches the document as typed
// text does, the text still being composed is only drawn (at the caret, in the control's font)
// and never enters the document or its undo, and tool tips show the text the control names.
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/QXMemoStrings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QPixmap>
#include <QToolTip>

#include <string>

namespace {

using zelvo::QtMemoHost;

class QtInputMethodTest : public ::testing::Test {
protected:
    QtInputMethodTest() : host(u"")
    {
        host.resize(400, 300);
        host.show();
        memo().FontChanged();
        memo().SetMemoText(u"alpha beta\r\ngamma");
        memo().SetHasLoaded(true);
        memo().SetTextCursor(6, 0, true); // before "beta"
        QCoreApplication::processEvents();
    }

    TQXMemo& memo() { return *host.Memo(); }

    // A part of a composition: the text composed so far with its cursor, or the committed text.
    void Compose(const QString& preedit, int cursor, const QString& commit = {})
    {
        QList<QInputMethodEvent::Attribute> attributes;
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, cursor, 1);
        QInputMethodEvent event(preedit, attributes);
        if (!commit.isEmpty())
            event.setCommitString(commit);
        QCoreApplication::sendEvent(&host, &event);
    }

    QRect CursorRect() { return host.inputMethodQuery(Qt::ImCursorRectangle).toRect(); }

    QtMemoHost host;
};

TEST_F(QtInputMethodTest, CommittedTextGoesInAtTheCaretAsOneUndoableEdit)
{
    struct Case {
        QString commit;
        std::u16string after;
    };
    for (const Case& c : {Case{QString::fromUtf16(u"\u4F60\u597D"), u"alpha \u4F60\u597Dbeta\ngamma"},
                          Case{QString::fromUtf16(u"\U0001F600"), u"alpha \U0001F600beta\ngamma"},
                          Case{QStringLiteral("\u00e9"), u"alpha \u00e9beta\ngamma"}}) {
        memo().SetMemoText(u"alpha beta\r\ngamma");
        memo().ClearUndoList();
        memo().SetTextCursor(6, 0, true);
        Compose({}, 0, c.commit);
        EXPECT_EQ(memo().MemoTextLF(), c.after);
        EXPECT_EQ(memo().CurX(), 6 + c.commit.size()) << "the caret after the committed text";
        EXPECT_TRUE(memo().CanUndo());
        memo().Undo();
        EXPECT_EQ(memo().MemoTextLF(), u"alpha beta\ngamma");
    }
}

TEST_F(QtInputMethodTest, CommittedTextReplacesTheSelectionAndNothingGoesInReadOnly)
{
    memo().SetSelection2(0, 0, 5, 0, false, false);
    Compose({}, 0, QString::fromUtf16(u"\u65E5"));
    EXPECT_EQ(memo().MemoTextLF(), u"\u65E5 beta\ngamma");
    memo().SetReadOnly(true);
    Compose({}, 0, QString::fromUtf16(u"\u672C"));
    EXPECT_EQ(memo().MemoTextLF(), u"\u65E5 beta\ngamma");
}

TEST_F(QtInputMethodTest, ComposedTextIsDrawnAtTheCaretButIsNoPartOfTheDocument)
{
    host.repaint();
    const QImage before = host.grab().toImage();
    const QRect caret = CursorRect();
    EXPECT_EQ(caret.topLeft(), QPoint(memo().CharRect(6, 0).Left, memo().CharRect(6, 0).Top));

    Compose(QString::fromUtf16(u"\u306B\u307B\u3093"), 2);
    EXPECT_EQ(memo().MemoTextLF(), u"alpha beta\ngamma");
    EXPECT_FALSE(memo().CanUndo());
    EXPECT_FALSE(memo().Modified());

    // Drawn from the caret on, with the composition's cursor after its second character.
    host.repaint();
    const QImage composing = host.grab().toImage();
    const QRect cursor = CursorRect();
    EXPECT_GT(cursor.left(), caret.left());
    EXPECT_EQ(cursor.top(), caret.top());
    const TRect row = memo().CharRect(6, 0); // the caret's cell: the composition starts there
    bool changedAtCaret = false, changedElsewhere = false;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != composing.pixel(x, y)) {
                const bool onRow = y >= row.Top - 1 && y < row.Bottom && x >= row.Left - 2;
                (onRow ? changedAtCaret : changedElsewhere) = true;
            }
    EXPECT_TRUE(changedAtCaret);
    EXPECT_FALSE(changedElsewhere);

    // The input method takes its text back: the control looks as it did.
    Compose({}, 0);
    EXPECT_EQ(CursorRect(), caret);
    host.repaint();
    EXPECT_EQ(host.grab().toImage(), before);
    EXPECT_EQ(memo().MemoTextLF(), u"alpha beta\ngamma");
    EXPECT_FALSE(memo().CanUndo());
}

TEST_F(QtInputMethodTest, TheInputMethodAsksForTheControlsFont)
{
    // The composition is measured as the document's text is: the same cells.
    const QFont font = host.inputMethodQuery(Qt::ImFont).value<QFont>();
    EXPECT_EQ(QFontMetrics(font).horizontalAdvance(QStringLiteral("MMMMMMMMMM")), 10 * memo().CellSize().W);
    EXPECT_TRUE(host.inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST_F(QtInputMethodTest, ToolTipsShowTheTextTheControlNames)
{
    memo().Events().OnHintForWord = [](TObject*, int, int, const std::u16string& AValue,
                                       std::u16string& AHint, bool& Show) {
        Show = AValue == u"beta";
        AHint = u"about " + AValue;
    };
    const TRect beta = memo().CharRect(7, 0);
    const QPoint over((beta.Left + beta.Right) / 2, (beta.Top + beta.Bottom) / 2);
    QHelpEvent help(QEvent::ToolTip, over, host.mapToGlobal(over));
    EXPECT_TRUE(QCoreApplication::sendEvent(&host, &help));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("about beta"));

    const TRect alpha = memo().CharRect(1, 0);
    const QPoint elsewhere(alpha.Left + 2, alpha.Top + 2);
    QHelpEvent declined(QEvent::ToolTip, elsewhere, host.mapToGlobal(elsewhere));
    QCoreApplication::sendEvent(&host, &declined);
    QElapsedTimer waited; // a tip fades out rather than vanish at once
    waited.start();
    while (QToolTip::isVisible() && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(QToolTip::isVisible()) << "a word the handler declines shows nothing";
}

} // namespace
