// The editor's hint window: a frameless child of the editor's widget over the text that the
// editor paints through the Qt surface. It never takes the focus; a click on it hands the
// focus back to the editor, which shows its caret.
#include "editor/MemoPopupWindows.h"
#include "platform/qt/QtMemoHost.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QWidget>

namespace zelvo {

namespace {

class QtHintWindow final : public QWidget {
public:
    explicit QtHintWindow(QtMemoHost* host) : QWidget(host), host_(host)
    {
        setObjectName(QStringLiteral("HintWindow"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        host_->PaintChild(*this, "hint window paint",
                          [](MemoPopupWindows& memo, Surface& surface) { memo.HintWindowPaint(surface); });
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        if (MemoPopupWindows* memo = host_->Popups())
            host_->IntoMemo("hint window click", [&] { memo->HintWindowClick(); });
    }

private:
    QtMemoHost* host_;
};

} // namespace

void QtMemoHost::ShowHintWindow(const TRect& Bounds)
{
    if (!hintWindow_)
        hintWindow_ = new QtHintWindow(this);
    hintWindow_->setGeometry(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    hintWindow_->raise();
    if (hintWindow_->isHidden())
        hintWindow_->show();
    hintWindow_->update();
}

void QtMemoHost::HideHintWindow()
{
    if (hintWindow_)
        hintWindow_->hide();
}

bool QtMemoHost::HintWindowVisible() const
{
    // Shown by the editor, whether or not its tab is the current one.
    return hintWindow_ && !hintWindow_->isHidden();
}

void QtMemoHost::InvalidateHintWindow()
{
    if (hintWindow_)
        hintWindow_->update();
}

} // namespace zelvo
