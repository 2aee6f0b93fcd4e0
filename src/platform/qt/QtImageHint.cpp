// The image preview and the abbreviation balloon: frameless tool-tip windows that never take
// the activation. The preview's frame and size label are the editor's paint; the picture is
// decoded here, scaled down to the preview before any pixel is kept, and drawn where the
// editor places it. The balloon is a small window of its own: the title in bold over the text.
#include "editor/EditorMessages.h"
#include "editor/MemoPopupWindows.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtSurface.h"
#include "view/ImageHint.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

namespace zelvo {

namespace {

class QtImageHint final : public QWidget {
public:
    explicit QtImageHint(QtMemoHost* host)
        : QWidget(host->window(), Qt::ToolTip | Qt::FramelessWindowHint), host_(host)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setObjectName(QStringLiteral("ImageHint"));
    }

    // The last picture LoadPreviewPicture decoded, already scaled down. It is null before the
    // first load and stays when the window is hidden.
    QImage picture;

protected:
    void paintEvent(QPaintEvent*) override
    {
        MemoPopupWindows* memo = host_->Popups();
        if (!memo || host_->Loading() || !memo->ImageHint())
            return;
        QPainter painter(this);
        const TRect client{0, 0, width(), height()};
        host_->IntoMemo("image preview paint", [&] {
            auto surface = CreatePainterSurface(painter, client, logicalDpiY());
            memo->ImageHintPaint(*surface);
        });
        // Drawn after the editor's paint, which would otherwise cover it. The picture is fitted to
        // the rectangle, so the two need not have the same size.
        const TRect r = memo->ImageHint()->PictureRect();
        if (!picture.isNull() && r.Width() > 0 && r.Height() > 0)
            painter.drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), picture);
    }

    // Keys that reach the preview are the editor's; their release closes it.
    void keyPressEvent(QKeyEvent* event) override
    {
        // One Qt event becomes the key-down message followed by a character message for each
        // UTF-16 unit of its text. A key without a virtual key code sends only its characters.
        const int vk = VirtualKeyForQtKey(event->key());
        Forward("image preview key", [&](MemoPopupWindows& memo) {
            if (vk)
                memo.ImageHintKey(WM_KEYDOWN, static_cast<std::uintptr_t>(vk));
            for (const QChar c : event->text())
                memo.ImageHintKey(WM_CHAR, c.unicode());
        });
    }

    void keyReleaseEvent(QKeyEvent* event) override
    {
        const int vk = VirtualKeyForQtKey(event->key());
        Forward("image preview key release", [&](MemoPopupWindows& memo) {
            // Sent even when the code is 0, so that the release of an unmapped key reaches the
            // editor too.
            memo.ImageHintKey(WM_KEYUP, static_cast<std::uintptr_t>(vk));
        });
    }

private:
    template <class F> void Forward(const char* what, F call)
    {
        if (MemoPopupWindows* memo = host_->Popups())
            host_->IntoMemo(what, [&] { call(*memo); });
    }

    QtMemoHost* host_;
};

// Unlike the preview, this window needs nothing from the editor once its texts are set: the labels
// draw them, and paintEvent adds only the border.
class QtBalloonHint final : public QWidget {
public:
    explicit QtBalloonHint(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setObjectName(QStringLiteral("AbbreviationHint"));
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::ToolTipBase);
        auto* layout = new QVBoxLayout(this);
        // The margins also keep the labels clear of the one-pixel border.
        layout->setContentsMargins(6, 4, 6, 4);
        layout->setSpacing(2);
        title_ = new QLabel(this);
        QFont bold = title_->font();
        bold.setBold(true);
        title_->setFont(bold);
        text_ = new QLabel(this);
        // By default a label guesses the format, and a text that looks like HTML would be shown as
        // markup with its tags gone.
        text_->setTextFormat(Qt::PlainText);
        title_->setTextFormat(Qt::PlainText);
        for (QLabel* label : {title_, text_})
            label->setForegroundRole(QPalette::ToolTipText);
        layout->addWidget(title_);
        layout->addWidget(text_);
    }

    void SetTexts(const QString& title, const QString& text)
    {
        title_->setText(title);
        // A hidden label takes no room in the layout, so a balloon without a title is just its
        // text.
        title_->setVisible(!title.isEmpty());
        text_->setText(text);
        // The window is reused, and without this it would keep the size of the previous texts.
        adjustSize();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::ToolTipText));
        // A one-pixel outline reaches one pixel past the rectangle's width and height. In a window
        // 100 wide the right edge would fall on x = 100, outside; shrunk by one it falls on 99.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QLabel* title_;
    QLabel* text_;
};

// A tool-tip window follows the tab that shows it into another main window.
void FollowTopLevel(QWidget* child, QWidget* top)
{
    // Done only on a real change, because setParent hides the window. Callers test isVisible after
    // this call and so show it again.
    if (child->parentWidget() != top) {
        child->setParent(top, Qt::ToolTip | Qt::FramelessWindowHint);
        child->setAttribute(Qt::WA_ShowWithoutActivating);
    }
}

} // namespace

// Decodes the file into the preview window for the next paint. Width and Height receive the
// picture's own size, not the scaled one, and are 0 when the result is false. A failed load leaves
// the previously decoded picture in place.
bool QtMemoHost::LoadPreviewPicture(const std::u16string& FileName, TSize Box, int& Width, int& Height)
{
    Width = Height = 0;
    const QString path = QString::fromStdU16String(FileName);
    // A device or a pipe named like a picture is never opened.
    if (!QFileInfo(path).isFile())
        return false;
    QImageReader reader(path);
    // Asks for the size without decoding the pixels. A file whose reader cannot tell its size is
    // refused.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return false;
    // The limit is checked on the header's size: a decoder that cannot scale while it reads
    // would otherwise hold every pixel of the full picture first.
    const qint64 bytes = static_cast<qint64>(size.width()) * size.height() * 4;
    // The limit is in megabytes, and 0 means none. Under a limit of 256, a picture of 8192 x 8192
    // at 4 bytes a pixel takes exactly 256 MB and passes; one more row is refused.
    const int limit = QImageReader::allocationLimit();
    if (limit > 0 && bytes > static_cast<qint64>(limit) * 1024 * 1024)
        return false;
    QSize scaled = size;
    // Pictures are only ever shrunk, and a box with a side of 0 or less sets no bound. 4000 x 3000
    // in a box of 400 x 400 becomes 400 x 300. A very flat one, 10000 x 2 in 200 x 200, would
    // round to a height of 0, so each side is kept at 1 or more.
    if (Box.cx > 0 && Box.cy > 0 && (size.width() > Box.cx || size.height() > Box.cy))
        scaled = size.scaled(Box.cx, Box.cy, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    reader.setScaledSize(scaled);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    // Loading can come before the first ShowImageHint, so the window is made here, still hidden,
    // to hold the picture.
    if (!imageHint_)
        imageHint_ = new QtImageHint(this);
    static_cast<QtImageHint*>(imageHint_)->picture = image;
    Width = size.width();
    Height = size.height();
    return true;
}

void QtMemoHost::ShowImageHint(const TRect& Bounds)
{
    if (!imageHint_)
        imageHint_ = new QtImageHint(this);
    // Must precede the visibility test below, since a change of parent hides the window.
    FollowTopLevel(imageHint_, window());
    const QPoint origin = mapToGlobal(QPoint(Bounds.Left, Bounds.Top));
    imageHint_->setGeometry(origin.x(), origin.y(), Bounds.Width(), Bounds.Height());
    if (!imageHint_->isVisible())
        imageHint_->show();
    // A new picture may arrive with unchanged bounds, which alone would cause no repaint.
    imageHint_->update();
}

void QtMemoHost::HideImageHint()
{
    if (imageHint_)
        imageHint_->hide();
}

bool QtMemoHost::ImageHintVisible() const
{
    return imageHint_ && imageHint_->isVisible();
}

void QtMemoHost::InvalidateImageHint()
{
    if (imageHint_)
        imageHint_->update();
}

// Point is the balloon's top left corner in this widget's coordinates. The size comes from the
// texts, which are therefore set before the window is moved and shown.
void QtMemoHost::ShowBalloonHint(const TPoint& Point, const std::u16string& Title, const std::u16string& Text)
{
    if (!balloon_)
        balloon_ = new QtBalloonHint(window());
    FollowTopLevel(balloon_, window());
    QString text = QString::fromStdU16String(Text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    static_cast<QtBalloonHint*>(balloon_)->SetTexts(QString::fromStdU16String(Title), text);
    balloon_->move(mapToGlobal(QPoint(Point.X, Point.Y)));
    if (!balloon_->isVisible())
        balloon_->show();
}

void QtMemoHost::HideBalloonHint()
{
    if (balloon_)
        balloon_->hide();
}

bool QtMemoHost::BalloonHintVisible() const
{
    return balloon_ && balloon_->isVisible();
}

} // namespace zelvo
