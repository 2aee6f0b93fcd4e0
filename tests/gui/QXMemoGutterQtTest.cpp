// The gutter with real fonts and pixels: every mark it draws, at 96 and at 192 dpi. The
// picture (PNG when ZELVO_GUTTER_SHOT names a file) has one band per resolution: on the left
// the editor's gutter with numbers, a bookmark, a line mark, change bars, the wrap markers of a
// long line and folds open, closed and highlighted; on the right the fourteen marker kinds, closed above
// and open below.
#include "app/forms/MainForm.h"
#include "editor/QXMemo.h"
#include "platform/Surface.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtSurface.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <string>

namespace {

void Fold(TQXMemo& memo, int head, int end, bool closed)
{
    TQXMemoStrings& lines = *memo.Lines();
    const std::int32_t id = memo.NextFoldId();
    lines.GetLineAttribute(head)->SetNodeHead(true);
    lines.GetLineAttribute(head)->NodeTopIdNr = id;
    lines.GetLineAttribute(end)->SetNodeEnd(true);
    lines.GetLineAttribute(end)->NodeTopIdNr = id;
    if (closed)
        memo.ToggleNode(head, true, false);
}

// One band: the gutter of a fresh document at this resolution, and the marker kinds.
QImage Band(int dpi, int& rows)
{
    TMainForm form;
    form.resize(520 * dpi / 96, 380 * dpi / 96);
    form.show();
    QCoreApplication::processEvents();
    form.NewFileMenuItemClick();
    QCoreApplication::processEvents();
    TQXMemo& memo = *form.MemoHost()->Memo();
    memo.UpdateDPI(dpi, memo.ViewState().FCurrentDPI);
    TQXCustomMemoStyles set;
    set.FFoldHighlightColor = 0xC08040;
    set.FFoldHighlightColor2 = 0xE0B080;
    set.FBkColor = set.FTextColorBK = clWhite; // a set built in code has no theme colours
    set.FLineHighlightColor = 0xF0FBFF;
    memo.Options().FStyles = &set;
    memo.Options().FAllowNodes = true;
    memo.Options().FRegionNodes = true;
    memo.SetHighlightFoldBlock(true);
    memo.SetLineNumbers(true);
    memo.SetDisplayWrapMarkers(true);
    memo.SetMarginLine(mDotted, clGray);
    TQXMemoStrings& lines = *memo.Lines();
    lines.Clear();
    for (int i = 0; i < 16; ++i)
        lines.Add(u"row " + std::u16string(1, static_cast<char16_t>(u'a' + i)));
    // A line too long for the window: its continuation rows get the wrap marker.
    lines.Add(u"row q is a long line that the window cannot hold, so word wrap cuts it into rows");
    memo.SetHasLoaded(true);
    memo.SetWordWrap(true);
    lines.GetLineAttribute(1)->Bookmark = 3;
    lines.GetLineAttribute(2)->SetLinemark(true);
    lines.GetLineAttribute(3)->SetChanged(true);
    lines.GetLineAttribute(4)->SetChangeSaved(true);
    Fold(memo, 6, 10, false);
    Fold(memo, 7, 8, false);
    Fold(memo, 11, 13, true);
    memo.SetTextCursor(0, 9, true);
    memo.CheckFoldHighlight(); // the block around the caret, as the thread finds it

    // The window's own paint, every row.
    memo.Invalidate();
    const QImage window = form.MemoHost()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto surface = zelvo::CreateQtImageSurface(window.width(), window.height(), dpi);

    // The kinds beside it, each in a fold-column cell of this resolution.
    const int H = memo.CellSize().H;
    const int F = std::max(H - 2, 15);
    zelvo::ImageSurface& img = *surface;
    const int x0 = 200 * dpi / 96;
    img.SetBrushColor(clWhite);
    img.FillRect({x0 - 4, 0, x0 + 14 * (F + 4) + 4, 2 * H + 8});
    for (int kind = 0; kind < 14; ++kind)
        for (int state : {1, 2})
            memo.DrawFoldMarker(
                img, clNone, clNone, state, kind,
                {x0 + kind * (F + 4), 4 + (state - 1) * H, x0 + kind * (F + 4) + F, 4 + state * H});
    QImage band = window.copy();
    {
        const QRect kinds(x0 - 4, 0, 14 * (F + 4) + 8, 2 * H + 8);
        QPainter painter(&band);
        painter.drawImage(kinds.topLeft(), *zelvo::QtImageOf(*surface), kinds);
    }
    rows = memo.Lines()->Count();
    memo.Options().FStyles = nullptr;
    return band;
}

TEST(GutterQt, EveryMarkOpenAndClosedAt96And192Dpi)
{
    int lowRows = 0, highRows = 0;
    const QImage low = Band(96, lowRows);
    const QImage high = Band(192, highRows);
    ASSERT_FALSE(low.isNull());
    ASSERT_FALSE(high.isNull());
    // The long line wraps at both resolutions: the same cells, twice the pixels.
    EXPECT_GT(lowRows, 18);
    EXPECT_EQ(highRows, lowRows);
    QImage picture(std::max(low.width(), high.width()), low.height() + high.height(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, low);
    painter.drawImage(0, low.height(), high);
    painter.end();
    if (const char* path = std::getenv("ZELVO_GUTTER_SHOT")) {
        EXPECT_TRUE(picture.save(QString::fromLocal8Bit(path)));
    }
}

} // namespace
