// Word wrap with a proportional font and real pixels: every row fits the text area, the rows of
// an indented line start under its text, and the indent is painted over whatever stood there.
// The picture (PNG when ZELVO_WRAP_SHOT names a file) shows the text before and after wrapping.
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/QXMemoStrings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <string>

namespace {

TEST(WrapQt, ProportionalTextWrapsInsideTheWindowAndItsIndentIsPainted)
{
    zelvo::QtMemoHost host(u"");
    host.resize(420, 300);
    host.show();
    QCoreApplication::processEvents();
    TQXMemo& memo = *host.Memo();
    zelvo::FontSpec font = memo.ViewState().FFont;
    font.family = u"DejaVu Sans";
    memo.SetFont(font);
    ASSERT_FALSE(memo.TextHostState().FMonospacedFont);

    TQXMemoStrings& lines = *memo.Lines();
    memo.SetMemoText(
        u"Wide Ws and narrow ils share a row: WWWW iiii MMMM llll, and the row still ends inside the "
        u"window.\r\n        An indented line keeps its continuation rows under its own text, never "
        u"under the gutter.\r\nshort");
    memo.SetHasLoaded(true);
    auto grab = [&] {
        memo.Invalidate();
        return host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage before = grab();

    memo.SetWordWrap(true);
    const QImage after = grab();
    ASSERT_GE(lines.Count(), 5);

    const TRect area = memo.EditorRect(true, -1);
    const int H = memo.CellSize().H;
    int indentedContinuation = -1;
    for (int r = 0; r < lines.Count(); ++r) {
        // The row's text ends inside the text area.
        EXPECT_LE(memo.EditorRect(true, r).Left + memo.TextLength(r, lines.GetLineLength(r), false, false),
                  area.Right)
            << r;
        if (lines.GetWrapped(r) && memo.GetWrapStartLine(r) > 0 && indentedContinuation < 0)
            indentedContinuation = r;
    }
    ASSERT_GE(indentedContinuation, 0);
    // The continuation row starts to the right of the text area's edge, and its indent shows
    // the background, although the first paint drew text there.
    const int indentLeft = memo.EditorRect(true, indentedContinuation).Left;
    EXPECT_GT(indentLeft, area.Left);
    const int y = indentedContinuation * H + H / 2;
    const QColor background = after.pixelColor(area.Right - 3, (lines.Count() + 1) * H);
    for (int x = area.Left + 1; x < indentLeft - 1; ++x)
        ASSERT_EQ(after.pixelColor(x, y), background) << x;

    QImage picture(before.width(), before.height() * 2, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.drawImage(0, 0, before);
    painter.drawImage(0, before.height(), after);
    painter.end();
    if (const char* path = std::getenv("ZELVO_WRAP_SHOT")) {
        EXPECT_TRUE(picture.save(QString::fromLocal8Bit(path)));
    }
}

} // namespace
