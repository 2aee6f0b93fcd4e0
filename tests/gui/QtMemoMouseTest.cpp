// The Qt host's mouse translation: Qt's presses, moves, releases and double clicks reach the
// editor control as its mouse messages (with Alt among the key flags), and the control's
// selection follows them; the double-click time is the platform's. Text dragged in from
// another program drops at the mouse; local files are left to the window.
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/QXMemoStrings.h"
#include "view/ColorHintForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>

namespace {

using zelvo::QtMemoHost;

class QtMemoMouse : public ::testing::Test {
protected:
    QtMemoMouse() : host(u"")
    {
        host.resize(400, 200);
        host.show();
        memo().FontChanged();
        memo().SetMemoText(u"alpha beta gamma\nsecond row here");
        memo().SetTextCursor(0, 0, true);
    }

    TQXMemo& memo() { return *host.Memo(); }

    // A point inside the left half of the character cell at (col, row).
    QPointF At(int col, int row)
    {
        const TRect r = memo().CharRect(col, row);
        return QPointF(r.Left + 1, r.Top + r.Height() / 2);
    }

    void Send(QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent e(type, p, host.mapToGlobal(p), button, buttons, modifiers);
        QCoreApplication::sendEvent(&host, &e);
    }
    void Press(QPointF p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, m);
    }
    void Release(QPointF p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, m);
    }
    void Move(QPointF p, Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        Send(QEvent::MouseMove, p, Qt::NoButton, buttons, m);
    }
    void Click(QPointF p)
    {
        Press(p);
        Release(p);
    }
    // The toolkit's order: press, release, press, double click.
    void DoubleClickHeld(QPointF p)
    {
        Click(p);
        Press(p);
        Send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    }

    std::u16string Selected() { return memo().Selection(); }
    // The focused editor, no button held, the pointer resting at a colour value until the
    // colour hint opens.
    void RestOnColour(QPointF at)
    {
        host.activateWindow();
        host.setFocus();
        QElapsedTimer focusing;
        focusing.start();
        while (!host.hasFocus() && focusing.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(host.hasFocus()) << "the hint shows in the focused editor only";
        // No button held, as the platform reports it: an earlier test's press may have left
        // the application's button state down.
        QTest::mouseRelease(&host, Qt::LeftButton, Qt::NoModifier, At(2, 0).toPoint());
        QCoreApplication::processEvents();
        ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
        Move(At(2, 0), Qt::NoButton);
        QCursor::setPos(host.mapToGlobal(at.toPoint()));
        Move(at, Qt::NoButton);
        QElapsedTimer clock;
        clock.start();
        while (!host.ColorHintVisible() && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QtMemoHost host;
};

TEST_F(QtMemoMouse, ADragSelectsTheTextBetweenPressAndRelease)
{
    Press(At(1, 0));
    Move(At(4, 0));
    Move(At(8, 1));
    Release(At(8, 1));
    EXPECT_EQ(Selected(), u"lpha beta gamma\r\nsecond r");
    EXPECT_EQ((TPoint{memo().CurX(), memo().CurY()}), (TPoint{8, 1})) << "the caret at the moving end";
    EXPECT_FALSE(memo().InputState().FLeftButtonDown);
}

TEST_F(QtMemoMouse, ADoubleClickSelectsTheWordAndAHeldDragExtendsItByWords)
{
    DoubleClickHeld(At(7, 0));
    EXPECT_EQ(Selected(), u"beta") << "no press at (0,0) replaces the word";
    EXPECT_TRUE(memo().InputState().FLeftButtonDown);
    Move(At(13, 0));
    EXPECT_EQ(Selected(), u"beta gamma");
    Release(At(13, 0));
    EXPECT_EQ(Selected(), u"beta gamma");
}

TEST_F(QtMemoMouse, AThirdClickInTimeSelectsTheRow)
{
    DoubleClickHeld(At(7, 0));
    Release(At(7, 0));
    Click(At(7, 0));
    EXPECT_EQ(Selected(), u"alpha beta gamma\r\n");
}

TEST_F(QtMemoMouse, AltTravelsWithTheMouseEvent)
{
    memo().SetTextCursor(1, 0, true);
    Press(At(4, 1), Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_TRUE(memo().CaretState().FColumnMode) << "Alt+Shift+click starts a column block";
    Release(At(4, 1));
    EXPECT_FALSE(memo().CaretState().FColumnMode) << "a release without Alt ends it";
}

TEST_F(QtMemoMouse, HoldingTheDragBelowTheWindowScrollsOnItsTimer)
{
    std::u16string text;
    for (int i = 0; i < 100; ++i)
        text += u"row " + std::u16string(1, char16_t(u'a' + i % 26)) + u"\r\n";
    memo().SetMemoText(text);
    memo().SetTextCursor(0, 0, true);
    Press(At(1, 2));
    Move(QPointF(At(1, 2).x(), host.height() + 50));
    QElapsedTimer clock;
    clock.start();
    while (memo().ScrollState().FTopLine == 0 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GT(memo().ScrollState().FTopLine, 0);
    EXPECT_GT(memo().CurY(), 2);
    Release(QPointF(At(1, 2).x(), host.height() + 50));
    EXPECT_FALSE(memo().InputState().FScrollTimer->Enabled());
    EXPECT_EQ(memo().CaretState().FSelStartY, 2) << "the selection runs from the press";
}

// Touchpads report fractions of a notch: they add up to the notches a mouse wheel gives.
TEST_F(QtMemoMouse, TheWheelScrollsByNotchesBothWays)
{
    std::u16string text;
    for (int i = 0; i < 60; ++i)
        text += u"row " + std::u16string(120, u'x') + u"\n";
    memo().SetMemoText(text);
    host.activateWindow();
    host.setFocus();
    QCoreApplication::processEvents();
    if (!host.hasFocus())
        GTEST_SKIP() << "the platform gives no window the focus";
    const int lines = memo().Host().WheelScrollLines();
    auto wheel = [&](QPoint angle) {
        const QPointF at = At(1, 1);
        QWheelEvent e(at, host.mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&host, &e);
    };
    wheel({0, -120});
    EXPECT_EQ(memo().ScrollState().FTopLine, lines) << "one notch down";
    wheel({0, -60});
    EXPECT_EQ(memo().ScrollState().FTopLine, lines) << "half a notch waits";
    wheel({0, -60});
    EXPECT_EQ(memo().ScrollState().FTopLine, 2 * lines);
    wheel({0, 120});
    EXPECT_EQ(memo().ScrollState().FTopLine, lines) << "one notch up";
    wheel({-120, 0});
    EXPECT_GT(memo().ScrollState().FLeftCol, 0) << "a tilt to the right scrolls right";
    wheel({120, 0});
    EXPECT_EQ(memo().ScrollState().FLeftCol, 0);
}

// The mouse rests over the map strip first (its preview opens beside the strip), then presses
// below the page's band at two heights: each press scrolls the row under it to the page's
// middle, as the window's user sees it.
TEST_F(QtMemoMouse, PressesInTheMapStripBelowTheBandScrollAfterThePreviewOpened)
{
    host.resize(700, 400);
    std::u16string text;
    for (int i = 0; i < 3000; ++i)
        text += u"int value_" + std::u16string(1, char16_t(u'a' + i % 26)) + u" = " +
                std::u16string(static_cast<std::size_t>(i % 50), u'x') + u";\n";
    memo().SetMemoText(text);
    memo().SetTextCursor(0, 0, true);
    memo().SetHasLoaded(true);
    memo().SetShowDocumentMap(true);
    QCoreApplication::processEvents();
    host.grab();
    const DocumentMapRecord& map = memo().ViewState().FDocumentMapInfo;
    ASSERT_GT(map.LineHeight, 0) << "the map was painted";
    const int x = (memo().DocumentMapLeft() + memo().DocumentMapRight()) / 2;
    const int page = memo().ScrollState().sbVert->PageSize();
    auto restOver = [&](int y) {
        Move(QPointF(x - 30, y), Qt::NoButton);
        // The timer asks the platform where the pointer is.
        QCursor::setPos(host.mapToGlobal(QPoint(x, y)));
        Move(QPointF(x, y), Qt::NoButton);
        QElapsedTimer clock;
        clock.start();
        while (!host.MapPreviewVisible() && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    for (const int below : {30, 90}) {
        const int top = memo().GetTopLine();
        const int y = memo().DocumentMapTop() + map.PageStartTop + map.LineHeight * (page + 1) + below;
        ASSERT_LT(y, host.height()) << "the press lies inside the strip";
        restOver(y);
        EXPECT_TRUE(host.MapPreviewVisible()) << "the preview opened over the strip";
        const int expected =
            top + (y - memo().DocumentMapTop() - map.PageStartTop) / map.LineHeight - page / 2;
        Click(QPointF(x, y));
        EXPECT_EQ(memo().GetTopLine(), expected) << "a press " << below << " px below the band";
        EXPECT_FALSE(host.MapPreviewVisible()) << "the press closes the preview";
        EXPECT_EQ(memo().CaretState().FCurY, 0) << "the caret stays";
        host.grab();
    }
}

// A colour value under a resting pointer opens the colour hint: a tool-tip window that does
// not take the focus; a click on one of its notations writes the value that way.
TEST_F(QtMemoMouse, TheColourHintOpensOverAValueAndConvertsIt)
{
    memo().SetMemoText(u"fill: rgb(10, 20, 30);");
    RestOnColour(At(9, 0));
    ASSERT_TRUE(host.ColorHintVisible());
    QWidget* window = host.window()->findChild<QWidget*>(QStringLiteral("ColorHint"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(host.hasFocus()) << "the editor keeps the focus";
    const TColorHintForm& form = *memo().ColorHint();
    EXPECT_EQ(window->width(), form.ClientSize().cx);
    window->grab();
    const TRect label = form.lblHSL.Bounds;
    const QPointF p(label.Left + 2, label.Top + 2);
    QMouseEvent release(QEvent::MouseButtonRelease, p, window->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    EXPECT_FALSE(host.ColorHintVisible());
    EXPECT_EQ(memo().Lines()->View(0), u"fill: hsl(210, 50%, 8%);");
}

// The colour hint opens below the value's row: a pointer moving there at an ordinary pace,
// a few pixels a move, crosses the rest of the row and a gap over the text, and the hint
// waits for it; on the window it clicks a notation.
TEST_F(QtMemoMouse, TheColourHintWaitsForAPointerMovingOntoIt)
{
    memo().SetMemoText(u"first row\ncolor: #ff8000;\nthird row\nfourth row\nfifth row\nsixth row");
    RestOnColour(At(9, 1));
    ASSERT_TRUE(host.ColorHintVisible());
    QWidget* window = host.window()->findChild<QWidget*>(QStringLiteral("ColorHint"));
    ASSERT_NE(window, nullptr);
    const TColorHintForm& form = *memo().ColorHint();
    const TRect label = form.lblHSL.Bounds;
    ASSERT_TRUE(form.lblHSL.Underlined);
    const std::u16string caption = form.lblHSL.Caption;
    const QPoint from = host.mapToGlobal(At(9, 1).toPoint());
    const QPoint to = window->mapToGlobal(QPoint(label.Left + 2, label.Top + 2));
    const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())) / 3;
    QPoint p = from;
    for (int i = 1; i <= steps && !window->geometry().contains(p); ++i) {
        p = from + (to - from) * i / steps;
        QCursor::setPos(p);
        if (!window->geometry().contains(p))
            Move(host.mapFromGlobal(p), Qt::NoButton);
        ASSERT_TRUE(host.ColorHintVisible()) << "step " << i << " of " << steps;
    }
    ASSERT_TRUE(window->geometry().contains(p));
    const auto sendToHint = [window](QEvent::Type type, QPoint global, Qt::MouseButton button,
                                     Qt::MouseButtons buttons) {
        const QPointF local = window->mapFromGlobal(global);
        QMouseEvent e(type, local, QPointF(global), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &e);
    };
    sendToHint(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    sendToHint(QEvent::MouseMove, to, Qt::NoButton, Qt::NoButton);
    sendToHint(QEvent::MouseButtonPress, to, Qt::LeftButton, Qt::LeftButton);
    sendToHint(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(host.ColorHintVisible());
    EXPECT_EQ(memo().Lines()->View(1), u"color: " + caption + u";");
    EXPECT_EQ(caption, u"hsl(30,100%,50%)");
}

// A move off the value any other way puts the colour hint away, so that the text under the
// pointer shows again and a colour further on can open its own.
TEST_F(QtMemoMouse, TheColourHintGoesWhenThePointerMovesOn)
{
    memo().SetMemoText(u"first row\nfill: #ff0000;\nthird row");
    for (const QPointF away : {At(4, 0), At(0, 1)}) {
        RestOnColour(At(8, 1));
        ASSERT_TRUE(host.ColorHintVisible());
        QCursor::setPos(host.mapToGlobal(away.toPoint()));
        Move(away, Qt::NoButton);
        EXPECT_FALSE(host.ColorHintVisible());
    }
}

// Over the gutter the pointer is the gutter's own, a right-pointing arrow; over the text the
// I-beam.
TEST_F(QtMemoMouse, TheGutterHasItsOwnPointer)
{
    memo().SetGutterWidth(40);
    const QPointF text = At(3, 1);
    Move(text, Qt::NoButton);
    EXPECT_EQ(host.cursor().shape(), Qt::IBeamCursor);
    Move(QPointF(10, text.y()), Qt::NoButton);
    EXPECT_EQ(host.cursor().shape(), Qt::BitmapCursor);
    EXPECT_FALSE(host.cursor().pixmap().isNull());
}

TEST_F(QtMemoMouse, TheDoubleClickTimeIsThePlatforms)
{
    EXPECT_EQ(host.DoubleClickTime(), QGuiApplication::styleHints()->mouseDoubleClickInterval());
    EXPECT_EQ(memo().InputState().FDoubleClickTime, host.DoubleClickTime());
    const std::uint32_t t0 = host.TickCount();
    EXPECT_GE(host.TickCount(), t0);
}

} // namespace

namespace {

// Dragged in and over the point, then dropped there; whether the host took the drop.
bool DropAt(QtMemoHost& host, QMimeData& data, QPointF p)
{
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(p.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&host, &enter);
    QDragMoveEvent move(p.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&host, &move);
    QDropEvent drop(p, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&host, &drop);
    return drop.isAccepted();
}

TEST_F(QtMemoMouse, TextFromAnotherProgramDropsSelectedAtTheMouseAndFilesAreLeftToTheWindow)
{
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/some file.txt"))});
    EXPECT_FALSE(DropAt(host, files, At(1, 1)));
    EXPECT_EQ(memo().Lines()->Get(1), u"second row here");

    QMimeData text;
    text.setText(QStringLiteral("X\nY"));
    EXPECT_TRUE(DropAt(host, text, At(1, 1)));
    EXPECT_EQ(memo().Lines()->Get(1), u"sX");
    EXPECT_EQ(memo().Lines()->Get(2), u"Yecond row here");
    EXPECT_EQ(memo().Selection(), u"X\r\nY");
    EXPECT_TRUE(memo().Modified());

    // A link from a browser comes with its title.
    QMimeData link;
    link.setUrls({QUrl(QStringLiteral("https://x.org/a"))});
    const QString named = QStringLiteral("https://x.org/a\nA page");
    link.setData(QStringLiteral("text/x-moz-url"),
                 QByteArray(reinterpret_cast<const char*>(named.utf16()), named.size() * 2));
    EXPECT_TRUE(DropAt(host, link, At(0, 0)));
    EXPECT_EQ(memo().Selection(), u"A page\r\nhttps://x.org/a");
}

} // namespace
