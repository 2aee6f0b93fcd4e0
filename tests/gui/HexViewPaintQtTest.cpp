// The hex view painted with real fonts and pixels: a short scroll through the pixel copy
// against a full repaint.
#include "ShownMainWindow.h"
#include "app/forms/MainForm.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtSurface.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXHexView.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>

namespace {

class HexPaintQtTest : public zelvo::test::ShownMainWindow {
protected:
    HexPaintQtTest() : ShownMainWindow(640, 360) {}

    QImage PaintPass()
    {
        auto surface = zelvo::CreateQtImageSurface(form.MemoHost()->width(), form.MemoHost()->height());
        memo->Paint(*surface);
        return *zelvo::QtImageOf(*surface);
    }
};

TEST_F(HexPaintQtTest, ShortScrollsThroughThePixelCopyLookLikeAFullRepaint)
{
    std::u16string bytes;
    for (int i = 0; i < 16 * 300; ++i)
        bytes += static_cast<char16_t>((i * 7) & 0xFF);
    memo->SetBinaryMode(true);
    TQXMemoStrings* lines = memo->Lines();
    lines->Clear();
    lines->Add(bytes);
    memo->SetHasLoaded(true);
    memo->SetHexView(true);
    memo->ResizeScrollBars(false, 0);
    memo->SetTopLine(10);
    ASSERT_EQ(10, memo->GetTopLine());
    PaintPass();

    TQXHexView& view = memo->HexViewObject();
    zelvo::ImageSurface& image = *memo->ViewState().FBmpOut;
    const int H = view.CharHeight();
    const int top = view.TextRect().Top;
    const int x = view.AnsiRect().Right + 5; // right of every row: only fills reach it
    for (int d : {1, -1, 3, -2}) {
        // A marked pixel shows whether the image was shifted rather than redrawn.
        image.SetPixel(x, top + 5 * H + 3, 0xFF00FF);
        memo->SetTopLine(memo->GetTopLine() + d);
        const QImage shortcut = PaintPass();
        EXPECT_EQ(image.Pixel(x, top + (5 - d) * H + 3), 0xFF00FF) << d;

        // The same rows painted from scratch, into an image wiped first.
        image.SetBrushColor(0x0000FF);
        image.FillRect(image.Bounds());
        view.LetInvalidate();
        const QImage full = PaintPass();
        ASSERT_EQ(shortcut.size(), full.size());
        // The marked pixel is the only difference allowed.
        QImage marked = full;
        marked.setPixel(x, top + (5 - d) * H + 3, shortcut.pixel(x, top + (5 - d) * H + 3));
        int firstDiff = -1;
        for (int y = 0; y < full.height() && firstDiff < 0; ++y)
            for (int px = 0; px < full.width(); ++px)
                if (shortcut.pixel(px, y) != marked.pixel(px, y)) {
                    firstDiff = y;
                    break;
                }
        EXPECT_EQ(-1, firstDiff) << d << " top " << top << " H " << H << " height " << full.height();
        image.SetPixel(x, top + 5 * H + 3, image.Pixel(x, top + 4 * H + 3));
    }
}

} // namespace
