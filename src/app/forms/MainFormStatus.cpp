// The hex-view state the find toggles follow, the monitor's DPI, the pause of the editors
// while the window is resized, and the notification area.
#include "app/forms/MainForm.h"
#include "app/forms/StatusController.h"
#include "app/forms/CompareController.h"
#include "search/forms/SearchController.h"

#include "app/forms/DocumentTabBar.h"
#include "app/forms/StatusPanels.h"
#include "editor/MemoDocumentState.h"
#include "editor/MemoFileRole.h"
#include "editor/MemoViewRole.h"
#include "platform/qt/QtMemoHost.h"
#include "search/forms/SearchBars.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXUniUtils.h"
#include "view/QXHexView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHelpEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include <cstdlib>

// Sets the DPI that later changes are measured against. The size timer is made here as well, which
// is why resizeEvent, which can run earlier, checks it for null.
void TMainForm::CreateStatusPanels()
{
    FStatus->CreateStatusPanels();
    FScreenDpi = logicalDpiX();
    FToolbarImageSize = zelvo::ToolbarImageSize(FScreenDpi);
    FSizeMoveTimer = new QTimer(this);
    FSizeMoveTimer->setSingleShot(true);
    FSizeMoveTimer->setInterval(250);
    connect(FSizeMoveTimer, &QTimer::timeout, this, &TMainForm::WMExitSizeMove);
}

// MemoFocused passes 1 for a hex view in binary mode, 2 for another hex view and 0 for none. The
// find toggles are off only for 1. The state is kept even before the search part exists.
void TMainForm::SetHexViewMode(int state)
{
    FHexViewMode = state;
    if (FSearching)
        FSearching->SearchBars()->SetHexViewToggles(state != 1);
}

void TMainForm::MemoFocused(TQXMemo* memo)
{
    if (FClosingApplication || !memo)
        return;
    // A document that is closing can still get the focus. It must not become the active one, or
    // the pointer would outlast it.
    FActiveMemo = zelvo::FileRoleOf(*memo).DocumentState().FClosing ? nullptr : memo;
    FCompare->FollowComparedFocus(memo);
    if (zelvo::ViewRoleOf(*memo).HexView())
        SetHexViewMode(zelvo::ViewRoleOf(*memo).BinaryMode() ? 1 : 2);
    else if (FHexViewMode > 0)
        SetHexViewMode(0);
}

// The native window exists only once the form has been created on screen, so earlier calls do
// nothing. The mark sits on that window, so repeated calls connect once, while a newly created
// native window is watched again.
void TMainForm::WatchScreen()
{
    QWindow* window = windowHandle();
    if (!window || window->property("zelvoWatched").toBool())
        return;
    window->setProperty("zelvoWatched", true);
    auto follow = [this](QScreen* screen) {
        if (!screen)
            return;
        // The previous screen is let go first, so that only the screen the window is on can change
        // its DPI.
        for (QScreen* other : QGuiApplication::screens())
            disconnect(other, &QScreen::logicalDotsPerInchChanged, this, nullptr);
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this](qreal dpi) {
            if (qRound(dpi) != FScreenDpi)
                FormAfterMonitorDpiChanged(FScreenDpi, qRound(dpi));
        });
        if (const int dpi = qRound(screen->logicalDotsPerInch()); dpi != FScreenDpi)
            FormAfterMonitorDpiChanged(FScreenDpi, dpi);
    };
    connect(window, &QWindow::screenChanged, this, follow);
    // The signal reports only later moves, so the present screen is taken up by hand.
    follow(window->screen());
}

// Sizes are scaled from their present values, so oldDpi has to be the DPI they were made for, and
// running the same change twice would scale twice. The callers guard against that by comparing
// with FScreenDpi, which is updated here.
void TMainForm::FormAfterMonitorDpiChanged(int oldDpi, int newDpi)
{
    if (oldDpi <= 0 || newDpi <= 0)
        return;
    QFont font = QApplication::font();
    // A font sized in pixels reports a point size of -1 and is left as it is.
    if (font.pointSize() > 0) {
        font.setPointSize(zelvo::ScaleToDpi(font.pointSize(), newDpi, oldDpi));
        QApplication::setFont(font);
    }
    menuBar()->setFont(font);
    // Read before the bar gets the new font; afterwards the hint would already include the change
    // and be scaled again.
    const int tabHeight = FTabBar->sizeHint().height();
    FTabBar->setFont(font);
    PageControl1->setFont(font);
    FTabBar->setMinimumHeight(zelvo::ScaleToDpi(tabHeight, newDpi, oldDpi));
    statusBar()->setFont(font);
    for (int i = 0; i < PageControl1->count(); ++i)
        if (auto* host = HostAt(i))
            zelvo::ViewRoleOf(*host->Memo()).UpdateDPI(newDpi, oldDpi);
    FScreenDpi = newDpi;
    FToolbarImageSize = zelvo::ToolbarImageSize(newDpi);
    SetToolbarImages();
    FStatus->StatusBarResize();
}

void TMainForm::SetToolbarImages()
{
    FToolbar->setIconSize(QSize(FToolbarImageSize, FToolbarImageSize));
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FStatus->StatusBarResize();
    // No start and end of a drag reach a window here: a resize pauses the editors until
    // the size has stood still for a moment.
    if (!isVisible() || !FSizeMoveTimer)
        return;
    // Only the first resize of a run pauses the editors, and each one restarts the 250 ms wait.
    // With resizes at 0, 100 and 200 ms, the pause ends at about 450 ms.
    if (!FSizeMoveActive)
        WMEnterSizeMove();
    FSizeMoveTimer->start();
}

void TMainForm::WMEnterSizeMove()
{
    FSizeMoveActive = true;
    for (int i = 0; i < PageControl1->count(); ++i)
        if (TQXMemo* memo = MemoOf(i)) {
            zelvo::ViewRoleOf(*memo).EnterSizeMove();
            zelvo::ViewRoleOf(*memo).SetMemoActive(false);
        }
}

void TMainForm::WMExitSizeMove()
{
    // Without a pause to end there is nothing to do, so an extra call does not reach the editors.
    if (!std::exchange(FSizeMoveActive, false))
        return;
    for (int i = 0; i < PageControl1->count(); ++i)
        if (TQXMemo* memo = MemoOf(i)) {
            zelvo::ViewRoleOf(*memo).ExitSizeMove();
            zelvo::ViewRoleOf(*memo).SetMemoActive(true);
        }
}

// Turning the wheel over a check box scrolls the nearest scroll area around it. True means the
// event has been dealt with; false leaves it to its normal way.
bool TMainForm::RouteWheel(QObject* watched, QWheelEvent* event)
{
    auto* box = qobject_cast<QCheckBox*>(watched);
    if (FClosingApplication || !box)
        return false;
    for (QWidget* w = box->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            // A new event is sent because the received one is still being delivered to the box.
            QWheelEvent copy(event->position(), event->globalPosition(), event->pixelDelta(),
                             event->angleDelta(), event->buttons(), event->modifiers(), event->phase(),
                             event->inverted());
            QApplication::sendEvent(area->verticalScrollBar(), &copy);
            return true;
        }
    return false;
}

void TMainForm::MinimizeMainWindow()
{
    // A test value of 0 or more overrides the system's answer: 0 means no tray, above 0 means
    // there is one. Without a tray, a hidden window would have no icon to come back from, so it is
    // minimized as usual.
    const bool available =
        FTrayAvailableForTest >= 0 ? FTrayAvailableForTest > 0 : QSystemTrayIcon::isSystemTrayAvailable();
    if (!FSettings->ReadBool(u"Customize", u"MinimizeToTray", false) || !available) {
        showMinimized();
        return;
    }
    // Made at the first use and kept for later ones. A tray entry without a picture could not be
    // seen, so a standard icon stands in when the window has none.
    if (!FTrayIcon) {
        QIcon icon = windowIcon();
        if (icon.isNull())
            icon = style()->standardIcon(QStyle::SP_FileIcon);
        FTrayIcon = new QSystemTrayIcon(icon, this);
        FTrayIcon->setObjectName(QStringLiteral("TrayIcon1"));
        FTrayIcon->setToolTip(windowTitle());
    }
    FTrayIcon->show();
    hide();
}

// Undoes both ways of MinimizeMainWindow. A window that is neither in the tray nor minimized is
// left alone.
void TMainForm::RestoreFromTray()
{
    if (FTrayIcon && FTrayIcon->isVisible()) {
        FTrayIcon->hide();
        showNormal();
    } else if (isMinimized()) {
        showNormal();
    }
}
