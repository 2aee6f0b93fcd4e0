// The caret, the cursor line and the line panel as Qt draws them: the host widget's blinking
// caret bar over the painted control, the grey line through the caret column, and the panel
// naming the top line while the vertical bar is dragged.
#include "app/forms/MainForm.h"
#include "editor/QXMemo.h"
#include "platform/ScrollBar.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/QXMemoStrings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStyleHints>

#include <cstdlib>
#include <string>

namespace {

class CaretQtTest : public ::testing::Test {
protected:
    CaretQtTest()
    {
        form.resize(640, 360);
        form.show();
        QCoreApplication::processEvents();
        // The editor of a new document, as File > New makes it.
        form.NewFileMenuItemClick();
        QCoreApplication::processEvents();
        host = form.MemoHost();
        memo = host->Memo();
        TQXMemoStrings* lines = memo->Lines();
        lines->Clear();
        for (int i = 0; i < 200; ++i)
            lines->Add(u"line " + std::u16string(static_cast<std::size_t>(i % 23), u'x') + u" end");
        memo->SetHasLoaded(true);
        memo->ResizeScrollBars(false, 0);
    }

    QImage Grab()
    {
        memo->Invalidate();
        return host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    TMainForm form;
    zelvo::QtMemoHost* host = nullptr;
    TQXMemo* memo = nullptr;
};

TEST_F(CaretQtTest, CursorLineAndTheLinePanelWhileTheBarIsDragged)
{
    memo->SetMemoActive(true); // as after a focus-in; offscreen windows may not take the focus
    // The settings keep the caret inside its row; the cursor line is drawn past a row's end.
    memo->Options().FNotepadCursor = false;
    memo->SetCaretWidth(2);
    memo->SetShowCursorLine(true);
    ASSERT_TRUE(memo->TextHostState().FMonospacedFont);
    memo->SetTextCursor(34, 2, true);
    ASSERT_TRUE(host->GetCaret().Visible());
    const TRect caret = host->GetCaret().Rect();
    EXPECT_EQ(caret.Width(), 2);
    EXPECT_EQ(caret.Left, memo->CharRect(34, 2).Left - 1);

    const QImage editing = Grab();
    const int H = memo->CellSize().H;
    // The caret bar, and the cursor line one pixel right of the caret's left edge on a row
    // whose text ends before the caret column.
    EXPECT_EQ(editing.pixelColor(caret.Left, caret.Top + 2), QColor(Qt::black));
    const int lineX = memo->ViewState().FCaretX + 1;
    EXPECT_EQ(editing.pixelColor(lineX, 5 * H + H / 2), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(editing.pixelColor(lineX + 2, 5 * H + H / 2), QColor(Qt::white));

    // The thumb is dragged: the panel appears at the right edge and follows the top line.
    ASSERT_TRUE(memo->ScrollState().sbVert->Visible());
    memo->ShowLinePanel();
    memo->SetTopLine(57);
    memo->UpdateLinePanel();
    EXPECT_EQ(memo->ViewState().FLinePanel.Caption, u"Line: 58");
    const QImage dragged = Grab();
    const TRect panel = memo->ViewState().FLinePanel.Bounds;
    EXPECT_EQ(panel.Right, host->width() - memo->ScrollState().sbVert->Thickness() + 1);
    int ink = 0; // the caption's dark pixels inside the panel
    for (int y = std::max(panel.Top, 0); y < panel.Bottom; ++y)
        for (int x = panel.Left; x < panel.Right - 1; ++x)
            ink += qGray(dragged.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(ink, 20);
    memo->HideLinePanel();
    EXPECT_NE(Grab(), dragged);

    QImage picture(editing.width(), editing.height() * 2, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.drawImage(0, 0, editing);
    painter.drawImage(0, editing.height(), dragged);
    painter.end();
    if (const char* path = std::getenv("ZELVO_CARET_SHOT")) {
        EXPECT_TRUE(picture.save(QString::fromLocal8Bit(path)));
    }
}

// A caret left in one place blinks a few times and then rests, lit, so that an idle window
// paints nothing; moved, it blinks again.
TEST_F(CaretQtTest, ACaretLeftAloneRestsLitAfterItsBlinksAndAMoveWakesIt)
{
    QStyleHints* hints = QGuiApplication::styleHints();
    const int flash = hints->cursorFlashTime();
    hints->setCursorFlashTime(20); // ten blinks in a fifth of a second
    memo->SetMemoActive(true);
    memo->SetTextCursor(3, 2, true);
    ASSERT_TRUE(host->GetCaret().Visible());
    EXPECT_TRUE(host->CaretBlinking());
    QDeadlineTimer deadline(10000);
    while (host->CaretBlinking() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(host->CaretBlinking());
    const QImage rested = Grab();
    const TRect caret = host->GetCaret().Rect();
    EXPECT_EQ(rested.pixelColor(caret.Left, caret.Top + 2), QColor(Qt::black));
    memo->SetTextCursor(5, 2, true);
    EXPECT_TRUE(host->CaretBlinking());
    hints->setCursorFlashTime(flash);
}

} // namespace
