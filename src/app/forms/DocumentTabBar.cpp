#include "app/forms/DocumentTabBar.h"

#include "platform/qt/DroppedData.h"
#include "platform/qt/QtSurface.h"
#include "ui/ThemeColors.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace zelvo {

namespace {

// Bands of a tab's gradient: smooth enough for a tab's height.
constexpr int kGradientBands = 32;

constexpr int kTextPadding = 8;

// Only dragged tabs are taken here; anything else is left to the widgets around.
bool TakeTabDrag(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(QString::fromLatin1(kDocumentTabMimeType))) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    return true;
}

} // namespace

DocumentTabBar::DocumentTabBar(QWidget* parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("DocumentTabBar"));
    setMouseTracking(true);
}

void DocumentTabBar::SetLook(const QColor& inactive, const QColor& active, const QColor& activeTo,
                             const QColor& border, const QColor& text, const QColor& activeText,
                             bool boldActive)
{
    inactive_ = inactive;
    active_ = active;
    activeTo_ = activeTo;
    border_ = border;
    text_ = text;
    activeText_ = activeText;
    boldActive_ = boldActive;
    update();
}

QSize DocumentTabBar::tabSizeHint(int index) const
{
    const QSize size = QTabBar::tabSizeHint(index);
    return {size.width() + size.height() / 2, size.height()};
}

void DocumentTabBar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const int dpi = logicalDpiY();
    for (int i = 0; i < count(); ++i) {
        const QRect rect = tabRect(i);
        if (!rect.intersects(event->rect()))
            continue;
        const bool current = i == currentIndex();
        TabPaint look;
        if (!OnPaintTab || !OnPaintTab(i, look)) {
            look.top = current ? active_ : inactive_;
            look.bottom = current ? activeTo_ : inactive_;
        }
        if (!look.text.isValid())
            look.text = current && activeText_.isValid()
                            ? activeText_
                            : (text_.isValid() ? text_ : palette().color(QPalette::WindowText));
        if (look.top == look.bottom) {
            painter.fillRect(rect, look.top);
        } else {
            const auto surface = CreatePainterSurface(painter, ToTRect(this->rect()), dpi);
            DrawGradient(*surface, FromQColor(look.top), FromQColor(look.bottom), false, ToTRect(rect),
                         kGradientBands);
        }
        painter.setPen(border_);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));

        QRect textRect = rect.adjusted(kTextPadding, 0, -kTextPadding, 0);
        if (const QWidget* button = tabButton(i, QTabBar::RightSide); button && button->isVisible()) {
            textRect.setRight(button->geometry().left() - 2);
            // The button is a widget over the tab: a marker it would hide goes below it, or
            // to its left when the tab has no room below.
            const QRect under = button->geometry();
            if (look.markerRect.intersects(under)) {
                QRect below = look.markerRect;
                below.moveTop(under.bottom() + 2);
                below.setBottom(std::min(below.bottom(), rect.bottom() - 1));
                if (below.height() >= 3)
                    look.markerRect = below;
                else
                    look.markerRect.moveRight(under.left() - 2);
            }
        }
        if (look.markerRect.isValid() && look.marker.isValid() && look.markerRect.intersects(textRect)) {
            textRect.setRight(look.markerRect.left() - 2);
        }
        QFont font = this->font();
        font.setBold(current && (boldActive_ || look.bold));
        painter.setFont(font);
        painter.setPen(look.text);
        QString caption = tabText(i);
        caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(caption, Qt::ElideRight, textRect.width()));

        if (look.marker.isValid() && !look.markerRect.isEmpty()) {
            painter.setPen(ToQColor(DarkenColor(FromQColor(look.marker), 50)));
            painter.setBrush(look.marker);
            painter.drawRect(look.markerRect.adjusted(0, 0, -1, -1));
            painter.setBrush(Qt::NoBrush);
        }
    }
}

void DocumentTabBar::contextMenuEvent(QContextMenuEvent* event)
{
    if (OnContextMenu && OnContextMenu(event->pos(), event->globalPos()))
        event->accept();
    else
        event->ignore();
}

bool DocumentTabBar::event(QEvent* event)
{
    // The window takes the mouse first; what it leaves goes to the bar's own handling.
    using MouseHandler = std::function<bool(QMouseEvent*)> DocumentTabBar::*;
    static constexpr std::pair<QEvent::Type, MouseHandler> routes[] = {
        {QEvent::MouseButtonPress, &DocumentTabBar::OnMousePress},
        {QEvent::MouseMove, &DocumentTabBar::OnMouseMove},
        {QEvent::MouseButtonRelease, &DocumentTabBar::OnMouseRelease},
        {QEvent::MouseButtonDblClick, &DocumentTabBar::OnDoubleClick},
    };
    const std::function<bool(QMouseEvent*)>* mouse = nullptr;
    for (const auto& [type, handler] : routes)
        if (event->type() == type)
            mouse = &(this->*handler);
    if (mouse && *mouse && (*mouse)(static_cast<QMouseEvent*>(event)))
        return true;
    if (event->type() == QEvent::ToolTip && OnTabHint) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = tabAt(help->pos());
        const QString hint = index >= 0 ? OnTabHint(index) : QString();
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, this, tabRect(index));
        return true;
    }
    return QTabBar::event(event);
}

DocumentTabs::DocumentTabs(QWidget* parent)
    : QTabWidget(parent), bar_(new DocumentTabBar(this)), listButton_(new QToolButton(this))
{
    setTabBar(bar_);
    listButton_->setObjectName(QStringLiteral("TabListButton"));
    listButton_->setArrowType(Qt::DownArrow);
    listButton_->setAutoRaise(true);
    setCornerWidget(listButton_, Qt::TopRightCorner);
    setAcceptDrops(true);
}

// Besides tabs, local files dropped here are opened (text has no place to go here).
bool DocumentTabs::TakeDrag(QDropEvent* event)
{
    if (OnFilesDrop && !DroppedFiles(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return true;
    }
    return TakeTabDrag(event);
}

void DocumentTabs::dragEnterEvent(QDragEnterEvent* event)
{
    TakeDrag(event);
}

void DocumentTabs::dragMoveEvent(QDragMoveEvent* event)
{
    TakeDrag(event);
}

void DocumentTabs::dropEvent(QDropEvent* event)
{
    if (!TakeDrag(event))
        return;
    if (const QStringList files = DroppedFiles(event->mimeData()); !files.isEmpty()) {
        OnFilesDrop(files, event->modifiers().testFlag(Qt::AltModifier));
        return;
    }
    if (OnTabDrop)
        OnTabDrop(*event->mimeData(), bar_->mapFrom(this, event->position().toPoint()));
}

void DocumentTabs::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The row of the bar beside its tabs is this widget's own.
    if (event->position().y() < bar_->height() && OnBarDoubleClick) {
        OnBarDoubleClick();
        return;
    }
    QTabWidget::mouseDoubleClickEvent(event);
}

void DocumentTabs::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->pos().y() < bar_->height() && OnBarContextMenu) {
        OnBarContextMenu(event->globalPos());
        event->accept();
        return;
    }
    event->ignore();
}

} // namespace zelvo
