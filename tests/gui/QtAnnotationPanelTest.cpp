// The annotation bar's widget over a real Qt host: it paints what the editor draws into it,
// a click moves the editor's caret, and adding and removing it keeps the host's room in step.
#include "platform/qt/QtAnnotationPanel.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtSurface.h"
#include "textbuf/QXMemoStrings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

#include <string>

namespace {

using zelvo::QtMemoHost;

class QtAnnotationPanel : public ::testing::Test {
protected:
    QtAnnotationPanel() : host(u"")
    {
        host.resize(400, 460);
        host.show();
        memo().FontChanged();
        std::u16string text;
        for (int i = 0; i < 60; ++i)
            text += u"row " + std::u16string(1, char16_t(u'a' + i % 26)) + u"\n";
        memo().SetMemoText(text);
        memo().SetTextCursor(0, 0, true);
    }

    TQXMemo& memo() { return *host.Memo(); }

    void Click(QWidget* panel, int y)
    {
        const QPointF p(panel->width() / 2, y);
        QMouseEvent press(QEvent::MouseButtonPress, p, panel->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, p, panel->mapToGlobal(p), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &press);
        QCoreApplication::sendEvent(panel, &release);
    }

    QtMemoHost host;
};

TEST_F(QtAnnotationPanel, PaintsTheChangedLinesAndMovesTheCaretOnAClick)
{
    QWidget* panel = zelvo::AddAnnotationPanel(&host, 21);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(zelvo::AnnotationPanelOf(&host), panel);
    EXPECT_EQ(zelvo::AddAnnotationPanel(&host, 30), panel) << "a host has one bar";
    EXPECT_EQ(host.RightInset(), 21);
    EXPECT_EQ(panel->geometry().right(), host.width() - 1);

    const QColor changed = zelvo::ToQColor(memo().GutterState().FLineChangedColor);
    auto leftColumn = [&] {
        const QImage image = panel->grab().toImage();
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            painted += image.pixelColor(3, y) == changed;
        return painted;
    };
    EXPECT_EQ(leftColumn(), 0) << "an unchanged document leaves the change column empty";

    // A line typed over is a changed line.
    memo().SetTextCursor(0, 30, true);
    memo().InsertText(u"typed ");
    memo().SetTextCursor(0, 0, true);
    EXPECT_GT(leftColumn(), 0);

    // Below the last row's place: the last line; above the top margin: the first.
    Click(panel, panel->height() - 1);
    EXPECT_EQ(memo().CaretState().FCurY, memo().Lines()->Count() - 1);
    EXPECT_EQ(memo().CaretState().FCurX, 0);
    Click(panel, 2);
    EXPECT_EQ(memo().CaretState().FCurY, 0);
}

TEST_F(QtAnnotationPanel, RemovingTheBarGivesTheRoomBack)
{
    zelvo::RemoveAnnotationPanel(&host); // none yet: nothing happens
    zelvo::AddAnnotationPanel(&host, 25);
    ASSERT_NE(zelvo::AnnotationPanelOf(&host), nullptr);
    EXPECT_TRUE(host.HasAnnotationPanel());
    zelvo::RemoveAnnotationPanel(&host);
    EXPECT_EQ(zelvo::AnnotationPanelOf(&host), nullptr);
    EXPECT_FALSE(host.HasAnnotationPanel());
    EXPECT_EQ(host.RightInset(), 0);
}

} // namespace
