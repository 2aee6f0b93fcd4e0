#pragma once
// The main window's tab bar: the mouse on it (closing, dragging), tab colours, markers and
// hints, the document list, sorting, the tab menus and their commands, and dragging tabs
// between windows. It reaches the window only through its TabBarWindowHost.
#include <QObject>
#include <QPointer>

#include <functional>

class QMenu;
class QMimeData;
class QMouseEvent;
class QPoint;
class QString;
class QWidget;

namespace zelvo {

class QtMemoHost;
class TabBarWindowHost;
struct TabPaint;

class TabBarController final : public QObject {
    Q_OBJECT
public:
    explicit TabBarController(TabBarWindowHost& host);
    ~TabBarController() override;

    // The tab bar's events come here once the window has made its tabs.
    void ConnectTabBar();

    bool PageControl1MouseDown(QMouseEvent* event);
    bool PageControl1MouseMove(QMouseEvent* event);
    bool PageControl1MouseUp(QMouseEvent* event);
    bool PageControl1DblClick(QMouseEvent* event);
    void PageControlTabBarDblClick();
    bool PageControl1ContextPopup(const QPoint& pos, const QPoint& globalPos);
    bool DrawTabBackground(int index, TabPaint& paint);
    // The seven-line hint of a tab; empty without an editor or while the window closes.
    QString TabSheetShowHint(int index) const;
    // The document-list menu, built and popped up at the list button; null without tabs.
    QMenu* PageControlListClick();
    // The tab bar's Sort: tabs in caption order, equal captions in their order.
    void tbcSortTabsClick();
    void TabBarContextMenuPopup();
    void TabContextMenuPopup();
    void tabOpenInWindowClick();
    void tabCloneDocumentClick();
    void tabClearUndoClick();
    void tabCopyFilepathClick();
    QMenu* TabContextMenu() const { return FTabContextMenu; }
    // A tab is marked for closing by the press, closed by the release that follows.
    bool ClosingTab() const { return FClosingTab; }
    // The data a dragged tab carries, and its drop on this window's tabs.
    QMimeData* TabDragData(QtMemoHost* host) const;
    void PageControl1DragDrop(const QMimeData& data, const QPoint& barPos);
    // The end of a drag this window started: ignored over no window of ours, it makes a new
    // window at globalPos; moved away, an empty window closes.
    void PageControl1EndDrag(QtMemoHost* host, Qt::DropAction action, const QPoint& globalPos);
    // How a tab drag runs (tests give their own); the default is a QDrag.
    using TabDragRunner = std::function<Qt::DropAction(QMimeData* data)>;
    void SetTabDragRunner(TabDragRunner runner) { FTabDragRunner = std::move(runner); }

private:
    void CloseMarkedTab();
    void StartTabDrag();

    TabBarWindowHost& FHost;
    QPointer<QWidget> FTab;
    bool FClosingTab = false;
    bool FLeftMouseButton = false;
    int FX = 0, FY = 0;
    int FCloneNr = 1;
    QMenu* PopTabList = nullptr;
    QMenu* FTabContextMenu = nullptr;
    QMenu* FTabBarContextMenu = nullptr;
    TabDragRunner FTabDragRunner;
};

} // namespace zelvo
