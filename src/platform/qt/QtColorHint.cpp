// The colour hint's window: a frameless tool-tip window below the value's row that the editor
// paints through the Qt surface, with the picture that stands for the colour dialog drawn
// over the swatch while the pointer is on it. It never takes the focus: keys stay with the
// editor, which closes the hint when one arrives.
#include "editor/MemoPopupWindows.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtSurface.h"
#include "view/ColorHintForm.h"

#include <QBuffer>
#include <QByteArray>
#include <QCursor>
#include <QGuiApplication>
#include <QEvent>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace zelvo {

namespace {

// A painter's palette: the picture of the colour dialog.
constexpr char kDialogPicture[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<path d="M12 2.5a9.5 9.5 0 0 0 0 19c1.1 0 1.9-.8 1.9-1.8 0-.5-.2-.9-.5-1.3-.3-.3-.5-.8-.5-1.2 )"
    R"(0-1 .8-1.8 1.9-1.8h2.2a5.4 5.4 0 0 0 5.4-5.4C22.4 6.2 17.7 2.5 12 2.5z" )"
    R"(fill="#fafafa" stroke="#303030" stroke-width="1.2"/>)"
    R"(<circle cx="6.6" cy="11.6" r="1.7" fill="#d32f2f"/><circle cx="9.4" cy="7.1" r="1.7" fill="#fbc02d"/>)"
    R"(<circle cx="14.6" cy="7.1" r="1.7" fill="#388e3c"/><circle cx="17.6" cy="11.2" r="1.7" fill="#1976d2"/>)"
    R"(</svg>)";

// Returns the picture drawn at exactly this size: the scaled size is set before the read, so the
// vector shapes are rendered for it and not stretched afterwards. Where Qt has no SVG reader the
// result is a null image, and drawing that shows nothing.
QImage DialogPicture(QSize size)
{
    // The buffer only points at these bytes and the reader at the buffer, so all three must live
    // until the read is done.
    QByteArray data(kDialogPicture);
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "svg");
    reader.setScaledSize(size);
    return reader.read();
}

class QtColorHint final : public QWidget {
public:
    explicit QtColorHint(QtMemoHost* host)
        : QWidget(host->window(), Qt::ToolTip | Qt::FramelessWindowHint), host_(host)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        // Qt does not clear the background first, so the editor's paint has to cover the whole
        // window.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Without tracking Qt reports moves only while a button is held, and the form would not
        // notice the pointer hovering.
        setMouseTracking(true);
        setObjectName(QStringLiteral("ColorHint"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        MemoPopupWindows* memo = host_->Popups();
        if (!memo || host_->Loading() || !memo->ColorHint())
            return;
        QPainter painter(this);
        const TRect client{0, 0, width(), height()};
        // The surface goes out of scope with the lambda, while the painter lives on, so the
        // picture below lands on top of what the editor painted.
        host_->IntoMemo("colour hint paint", [&] {
            auto surface = CreatePainterSurface(painter, client, logicalDpiY());
            memo->ColorHintPaint(*surface);
        });
        const TColorHintForm& form = *memo->ColorHint();
        if (form.Image1Visible) {
            const TRect r = form.ImageRect();
            const QSize size(r.Width(), r.Height());
            // The picture is rendered again only when its rectangle changes size. The first paint
            // always renders, as a null image measures 0 x 0.
            if (picture_.size() != size)
                picture_ = DialogPicture(size);
            painter.drawImage(QPoint(r.Left, r.Top), picture_);
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        Forward("colour hint mouse move", [event](TColorHintForm& form) {
            form.MouseMove(event->position().x(), event->position().y());
        });
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        Forward("colour hint click", [event](TColorHintForm& form) {
            form.MouseUp(event->position().x(), event->position().y());
        });
    }

    void leaveEvent(QEvent*) override
    {
        Forward("colour hint leave", [](TColorHintForm& form) { form.MouseLeave(); });
    }

private:
    // Passes a mouse event to the form of the open hint. The window is hidden and kept, not
    // deleted, when the hint closes, so both the popups and the form are looked up anew for each
    // event, and an event without them is dropped.
    template <class F> void Forward(const char* what, F call)
    {
        MemoPopupWindows* memo = host_->Popups();
        if (!memo || !memo->ColorHint())
            return;
        host_->IntoMemo(what, [&] { call(*memo->ColorHint()); });
    }

    QtMemoHost* host_;
    QImage picture_;
};

} // namespace

// Bounds is in this widget's coordinates. The window is made at the first call and reused, and its
// parent is the main window, not this widget.
void QtMemoHost::ShowColorHint(const TRect& Bounds)
{
    if (!colorHint_)
        colorHint_ = new QtColorHint(this);
    // A tab moved to another main window takes its hint along.
    if (colorHint_->parentWidget() != window()) {
        // Changing the parent hides a widget, so the visibility test at the end finds it hidden
        // and shows it again.
        colorHint_->setParent(window(), Qt::ToolTip | Qt::FramelessWindowHint);
        colorHint_->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    // A tool tip is a top-level window and is placed in screen coordinates: with this widget's
    // corner at (300, 200), Bounds at (10, 40) puts the hint at (310, 240).
    const QPoint origin = mapToGlobal(QPoint(Bounds.Left, Bounds.Top));
    colorHint_->setGeometry(origin.x(), origin.y(), Bounds.Width(), Bounds.Height());
    if (!colorHint_->isVisible())
        colorHint_->show();
}

// Gives the usable area of the screen under the pointer, else of this widget's own screen, in this
// widget's coordinates like the Bounds above. Left and top can be negative: an area at (0, 30) of
// 1920 x 1050 seen from a widget at (300, 200) becomes -300, -170, 1620, 880.
TRect QtMemoHost::ScreenWorkArea() const
{
    const QScreen* at = QGuiApplication::screenAt(QCursor::pos());
    if (!at)
        at = screen();
    if (!at)
        return ControlHost::ScreenWorkArea();
    const QRect area = at->availableGeometry();
    const QPoint topLeft = mapFromGlobal(area.topLeft());
    // Right and bottom are built from the width and height because QRect::right() and bottom() lie
    // one pixel short of them.
    return {topLeft.x(), topLeft.y(), topLeft.x() + area.width(), topLeft.y() + area.height()};
}

void QtMemoHost::HideColorHint()
{
    if (colorHint_)
        colorHint_->hide();
}

bool QtMemoHost::ColorHintVisible() const
{
    return colorHint_ && colorHint_->isVisible();
}

void QtMemoHost::InvalidateColorHint()
{
    if (colorHint_)
        colorHint_->update();
}

} // namespace zelvo
