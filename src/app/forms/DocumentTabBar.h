#pragma once
// The document tab bar of a main window and the tab widget around it. The bar paints its
// tabs itself (colours and a state marker from the window), shows the window's hint per tab
// and hands every press, move, release and double click to the window; the widget adds the
// document-list button in its corner and takes dropped tabs.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>

#include <functional>

class QMimeData;
class QMouseEvent;
class QToolButton;

namespace zelvo {

// A dragged tab: "<process id> <window> <document>" in this private type.
inline constexpr char kDocumentTabMimeType[] = "application/x-zelvo-document-tab";

// How one tab looks; an invalid marker colour draws no marker.
struct TabPaint {
    QColor top, bottom;
    QColor text;
    bool bold = false;
    QColor marker;
    QRect markerRect; // in the bar's coordinates
};

class DocumentTabBar final : public QTabBar {
    Q_OBJECT
public:
    explicit DocumentTabBar(QWidget* parent = nullptr);

    // The look of tab index; false: the bar's own colours.
    std::function<bool(int index, TabPaint& paint)> OnPaintTab;
    std::function<QString(int index)> OnTabHint;
    // True: handled, the bar's own handling is skipped.
    std::function<bool(QMouseEvent*event)> OnMousePress, OnMouseMove, OnMouseRelease, OnDoubleClick;
    std::function<bool(const QPoint& pos, const QPoint& globalPos)> OnContextMenu;

    // The plain look: inactive tabs, the active tab's gradient, the border and the fonts.
    void SetLook(const QColor& inactive, const QColor& active, const QColor& activeTo, const QColor& border,
                 const QColor& text, const QColor& activeText, bool boldActive);
    QColor InactiveTabColor() const { return inactive_; }
    QColor ActiveTabColor() const { return active_; }
    QColor ActiveTabColorTo() const { return activeTo_; }

protected:
    // Room for the state marker beside the caption.
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    QColor inactive_{236, 236, 236}, active_{Qt::white}, activeTo_{Qt::white}, border_{200, 200, 200};
    QColor text_, activeText_;
    bool boldActive_ = false;
};

class DocumentTabs final : public QTabWidget {
    Q_OBJECT
public:
    explicit DocumentTabs(QWidget* parent = nullptr);

    DocumentTabBar* Bar() const { return bar_; }
    QToolButton* ListButton() const { return listButton_; }

    // A tab dropped here: the data and the point in the bar's coordinates.
    std::function<void(const QMimeData& data, const QPoint& barPos)> OnTabDrop;
    // Local files dropped here, in the order of the drop, and whether Alt was held.
    std::function<void(const QStringList& files, bool alt)> OnFilesDrop;
    // A double click on the bar's empty part.
    std::function<void()> OnBarDoubleClick;
    // A menu asked for over the bar's empty part.
    std::function<void(const QPoint& globalPos)> OnBarContextMenu;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool TakeDrag(QDropEvent* event);
    DocumentTabBar* bar_;
    QToolButton* listButton_;
};

} // namespace zelvo
