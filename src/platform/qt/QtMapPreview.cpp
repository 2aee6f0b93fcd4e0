// The document map's preview: a frameless tool-tip window beside the map that the editor
// paints through the Qt surface. It never takes the focus, and a mouse move onto it closes it
// (the map under it is what the user is after).
#include "editor/MemoPopupWindows.h"
#include "platform/qt/QtMemoHost.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWidget>

namespace zelvo {

namespace {

class QtMapPreview final : public QWidget {
public:
    explicit QtMapPreview(QtMemoHost* host)
        : QWidget(host->window(), Qt::ToolTip | Qt::FramelessWindowHint), host_(host)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        setObjectName(QStringLiteral("DocumentMapPreview"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        host_->PaintChild(*this, "document map preview paint", [](MemoPopupWindows& memo, Surface& surface) {
            memo.DocumentMapPreviewPaint(surface, surface.Bounds());
        });
    }

    void mouseMoveEvent(QMouseEvent*) override
    {
        if (MemoPopupWindows* memo = host_->Popups())
            host_->IntoMemo("document map preview hide", [&] { memo->HideDocumentMapPreview(); });
    }

private:
    QtMemoHost* host_;
};

} // namespace

void QtMemoHost::ShowMapPreview(const TRect& Bounds)
{
    if (!mapPreview_)
        mapPreview_ = new QtMapPreview(this);
    // A tab moved to another main window takes its preview along.
    if (mapPreview_->parentWidget() != window()) {
        const bool shown = mapPreview_->isVisible();
        mapPreview_->setParent(window(), Qt::ToolTip | Qt::FramelessWindowHint);
        mapPreview_->setAttribute(Qt::WA_ShowWithoutActivating);
        if (shown)
            mapPreview_->show();
    }
    const QPoint origin = mapToGlobal(QPoint(Bounds.Left, Bounds.Top));
    mapPreview_->setGeometry(origin.x(), origin.y(), Bounds.Width(), Bounds.Height());
    if (!mapPreview_->isVisible())
        mapPreview_->show();
}

void QtMemoHost::HideMapPreview()
{
    if (mapPreview_)
        mapPreview_->hide();
}

bool QtMemoHost::MapPreviewVisible() const
{
    return mapPreview_ && mapPreview_->isVisible();
}

void QtMemoHost::InvalidateMapPreview()
{
    if (mapPreview_)
        mapPreview_->update();
}

TPoint QtMemoHost::CursorClientPos() const
{
    const QPoint at = mapFromGlobal(QCursor::pos());
    return {at.x(), at.y()};
}

} // namespace zelvo
