/*
 * Puts a child widget over the strip that the host leaves free at its right edge, and finds it
 * again by its object name, so no pointer to it is stored. The widget follows the host's size
 * through an event filter. Painting and clicks go through the host's IntoMemo to the object Popups
 * returns, and both do nothing while the host is loading or has no such object.
 */
#include "platform/qt/QtAnnotationPanel.h"

#include "editor/MemoPopupWindows.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtSurface.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QString>
#include <QWidget>

namespace zelvo {

namespace {

const QString kPanelName = QStringLiteral("AnnotationPanel");

class QtAnnotationPanel final : public QWidget {
public:
    QtAnnotationPanel(QtMemoHost* host, int width) : QWidget(host), host_(host)
    {
        setObjectName(kPanelName);
        setFixedWidth(width);
        // The editor fills what it paints; the fill shows while it paints nothing (a load).
        setAutoFillBackground(true);
        // The host's layout doesn't place this widget, so it watches the host's resizes and moves
        // itself.
        host->installEventFilter(this);
        Place();
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == host_ && event->type() == QEvent::Resize)
            Place();
        // False lets the host handle its own events as well.
        return false;
    }

    void paintEvent(QPaintEvent* event) override
    {
        MemoPopupWindows* memo = host_->Popups();
        // Half-built rows are not read while a file loads.
        if (!memo || host_->Loading())
            return;
        QPainter painter(this);
        const QRect clip = event->rect();
        host_->IntoMemo("annotation bar paint", [&] {
            auto surface = CreatePainterSurface(painter, ClientRect(), logicalDpiY());
            // QRect's right() and bottom() name the last pixel inside, while TRect's edges lie one
            // past it, as in ClientRect: a clip 10 wide from 0 has right() 9 and is passed as 10.
            memo->AnnotationBarPaint(*surface, ClientRect(),
                                     {clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
        });
    }

    // Accepting the press keeps it from passing on to the host, the parent widget.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

    // A click is a left-button release over the bar.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        if (event->button() != Qt::LeftButton || !rect().contains(at) || host_->Loading())
            return;
        if (MemoPopupWindows* memo = host_->Popups())
            host_->IntoMemo("annotation bar click",
                            [&] { memo->AnnotationPanelBarClick(at.y(), ClientRect()); });
    }

private:
    TRect ClientRect() const { return {0, 0, width(), height()}; }
    void Place() { setGeometry(host_->width() - width(), 0, width(), host_->height()); }

    QtMemoHost* host_;
};

} // namespace

QWidget* AnnotationPanelOf(QtMemoHost* host)
{
    return host ? host->findChild<QWidget*>(kPanelName, Qt::FindDirectChildrenOnly) : nullptr;
}

QWidget* AddAnnotationPanel(QtMemoHost* host, int width)
{
    if (!host)
        return nullptr;
    if (QWidget* panel = AnnotationPanelOf(host))
        return panel;
    host->SetRightInset(width);
    return new QtAnnotationPanel(host, width);
}

void RemoveAnnotationPanel(QtMemoHost* host)
{
    QWidget* panel = AnnotationPanelOf(host);
    if (!panel)
        return;
    // Deleted at once, not later, so a search by name right after this finds no panel and a new
    // one can be added.
    delete panel;
    host->SetRightInset(0);
}

} // namespace zelvo
