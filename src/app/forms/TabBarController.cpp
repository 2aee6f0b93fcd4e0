// The tab bar of the main window: what the mouse does on it, the tabs' colours, markers and
// hints, the document list and sorting, the tab menus and their commands, and dragging tabs
// within a window and between windows.
#include "app/forms/TabBarController.h"

#include "platform/qt/QtText.h"
#include "app/DocumentOpening.h"
#include "app/DocumentTabs.h"
#include "app/forms/DocumentPage.h"
#include "app/forms/DocumentTabBar.h"
#include "app/forms/TabBarWindowHost.h"
#include "editor/MemoFileRole.h"
#include "editor/MemoTextRole.h"
#include "editor/MemoViewRole.h"
#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtSurface.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <utility>

namespace zelvo {

namespace {

// How far the pointer moves with the button held before a tab is dragged.
constexpr int kTabDragDistance = 5;

// "<process> <window> <document>" of a dragged tab.
struct TabDragId {
    qint64 process = 0;
    quintptr window = 0;
    quintptr document = 0;
};

TabDragId ReadTabDragId(const QMimeData& data)
{
    const QList<QByteArray> parts = data.data(QString::fromLatin1(kDocumentTabMimeType)).split(' ');
    TabDragId id;
    if (parts.size() != 3)
        return id;
    id.process = parts[0].toLongLong();
    id.window = static_cast<quintptr>(parts[1].toULongLong());
    id.document = static_cast<quintptr>(parts[2].toULongLong());
    return id;
}

} // namespace

TabBarController::TabBarController(TabBarWindowHost& host) : FHost(host) {}

TabBarController::~TabBarController() = default;

void TabBarController::ConnectTabBar()
{
    DocumentTabs& tabs = FHost.Tabs();
    DocumentTabBar& bar = FHost.Bar();
    // The close button acts on its release, as the bar's own close mark does.
    connect(&tabs, &QTabWidget::tabCloseRequested, this, [this](int page) {
        FTab = FHost.Tabs().widget(page);
        FClosingTab = true;
        CloseMarkedTab();
    });
    bar.OnMousePress = [this](QMouseEvent* event) { return PageControl1MouseDown(event); };
    bar.OnMouseMove = [this](QMouseEvent* event) { return PageControl1MouseMove(event); };
    bar.OnMouseRelease = [this](QMouseEvent* event) { return PageControl1MouseUp(event); };
    bar.OnDoubleClick = [this](QMouseEvent* event) { return PageControl1DblClick(event); };
    bar.OnContextMenu = [this](const QPoint& pos, const QPoint& globalPos) {
        return PageControl1ContextPopup(pos, globalPos);
    };
    bar.OnPaintTab = [this](int index, TabPaint& paint) { return DrawTabBackground(index, paint); };
    bar.OnTabHint = [this](int index) { return TabSheetShowHint(index); };
    tabs.OnTabDrop = [this](const QMimeData& data, const QPoint& barPos) {
        PageControl1DragDrop(data, barPos);
    };
    // With Alt the files would become links, which a tab bar has no text for.
    tabs.OnFilesDrop = [this](const QStringList& files, bool alt) {
        if (!alt)
            QTimer::singleShot(0, this, [this, files] { FHost.DropFiles(files); });
    };
    tabs.OnBarDoubleClick = [this] { PageControlTabBarDblClick(); };
    tabs.OnBarContextMenu = [this](const QPoint& globalPos) {
        TabBarContextMenuPopup();
        FTabBarContextMenu->popup(globalPos);
    };
    connect(tabs.ListButton(), &QToolButton::clicked, this, [this] { PageControlListClick(); });
}

// ===== the mouse on the tab bar =====

bool TabBarController::PageControl1MouseDown(QMouseEvent* event)
{
    FTab = nullptr;
    FClosingTab = false;
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        FLeftMouseButton = true;
        FX = pos.x();
        FY = pos.y();
    }
    const int under = FHost.Bar().tabAt(pos);
    QWidget* tab = under >= 0 ? FHost.Tabs().widget(under) : nullptr;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->button() == Qt::MiddleButton || (event->button() == Qt::RightButton && shift)) {
        FTab = tab;
        FClosingTab = tab != nullptr;
    } else {
        // A press on a close button never reaches the bar: the button is a widget of its own.
        FTab = tab;
    }
    if (FTab && FHost.Tabs().currentWidget() != FTab && FHost.PageControl1Changing())
        FHost.Tabs().setCurrentWidget(FTab);
    FHost.FocusActiveMemo();
    return true;
}

bool TabBarController::PageControl1MouseMove(QMouseEvent* event)
{
    if (FHost.Tabs().count() == 0)
        return false;
    const QPoint pos = event->position().toPoint();
    if (FLeftMouseButton && (event->buttons() & Qt::LeftButton) &&
        (std::abs(pos.x() - FX) > kTabDragDistance || std::abs(pos.y() - FY) > kTabDragDistance)) {
        FLeftMouseButton = false;
        StartTabDrag();
        return true;
    }
    return false;
}

bool TabBarController::PageControl1MouseUp(QMouseEvent*)
{
    FLeftMouseButton = false;
    CloseMarkedTab();
    return true;
}

void TabBarController::CloseMarkedTab()
{
    const QPointer<QWidget> tab = std::exchange(FTab, nullptr);
    if (!std::exchange(FClosingTab, false) || !tab)
        return;
    if (QtMemoHost* host = DocumentPage::HostOf(tab.data()); host && host->Loading())
        FHost.CancelLoad(); // the load closes its tab as it stops
    else if (host)
        FHost.CloseDocument(host->Memo());
    // Kept (the question was cancelled or the save failed): the tab the user meant comes to the front.
    if (tab && FHost.Tabs().indexOf(tab) >= 0 && FHost.Tabs().currentWidget() != tab)
        FHost.Tabs().setCurrentWidget(tab);
}

bool TabBarController::PageControl1DblClick(QMouseEvent* event)
{
    FLeftMouseButton = false;
    const int under = FHost.Bar().tabAt(event->position().toPoint());
    if (under < 0) {
        PageControlTabBarDblClick(); // the empty part of the bar
        return true;
    }
    if (!FHost.SettingsStore().ReadBool(u"Customize", u"CloseTabsByDblClick", false))
        return true;
    FTab = FHost.Tabs().widget(under);
    FClosingTab = true; // the release that follows closes it
    return true;
}

void TabBarController::PageControlTabBarDblClick()
{
    // Whatever the New command does, and only when it may.
    FHost.MenuItem(QStringLiteral("emfNew"))->trigger();
}

bool TabBarController::PageControl1ContextPopup(const QPoint& pos, const QPoint& globalPos)
{
    // Here the menu is asked for at the press: a tab marked for closing is closed by the
    // release that follows, and shows no menu.
    if (FClosingTab)
        return true;
    if (FHost.Bar().tabAt(pos) >= 0) {
        TabContextMenuPopup();
        FTabContextMenu->popup(globalPos);
    } else {
        TabBarContextMenuPopup();
        FTabBarContextMenu->popup(globalPos);
    }
    return true;
}

// ===== painting and the hint =====

bool TabBarController::DrawTabBackground(int index, TabPaint& paint)
{
    if (FHost.IsCreatingNewDocument())
        return false;
    TQXMemo* memo = FHost.MemoOfPage(index);
    if (!memo)
        return false;
    zelvo::MemoFileRole& file = zelvo::FileRoleOf(*memo);
    const bool active = index == FHost.Tabs().currentIndex();
    if (active) {
        paint.top = FHost.Bar().ActiveTabColor();
        paint.bottom = FHost.Bar().ActiveTabColorTo();
    } else {
        const std::u16string& path = file.FilePath();
        const TabColors colors =
            GetTabColors(FHost.SettingsStore(), FHost.TabColorsEnabled(), LowerExtension(path), path,
                         FromQColor(FHost.Bar().InactiveTabColor()));
        paint.top = ToQColor(colors.top);
        paint.bottom = ToQColor(colors.bottom);
    }
    const TabState state{file.MonitorLogFileMode(), file.ReadOnly(), file.Modified(),
                         file.ModifiedAndSaved()};
    const TColor marker =
        TabMarkerColor(state, FHost.SettingsStore().ReadBool(u"Customize", u"ShowChangedIndicator", true),
                       FHost.SettingsStore().ReadBool(u"Customize", u"ShowChangedSavedIndicator", true));
    if (marker != clNone) {
        const bool bottom =
            FHost.Bar().shape() == QTabBar::RoundedSouth || FHost.Bar().shape() == QTabBar::TriangularSouth;
        paint.marker = ToQColor(marker);
        paint.markerRect = ToQRect(
            TabMarkerRect(ToTRect(FHost.Bar().tabRect(index)), FHost.TabCloseButtons(), active, bottom));
    }
    return true;
}

QString TabBarController::TabSheetShowHint(int index) const
{
    if (FHost.ClosingApplication())
        return {};
    TQXMemo* memo = FHost.MemoOfPage(index);
    if (!memo)
        return {};
    zelvo::MemoFileRole& fileRole = zelvo::FileRoleOf(*memo);
    TabHintData data;
    const QString path = Q(fileRole.FilePath());
    data.path = QDir::toNativeSeparators(path).toStdU16String();
    data.modified = fileRole.Modified();
    data.modifiedAndSaved = fileRole.ModifiedAndSaved();
    data.binary = zelvo::ViewRoleOf(*memo).BinaryMode();
    const TQXMemoStrings& lines = *zelvo::TextRoleOf(*memo).Lines();
    data.lines = lines.Count();
    for (int i = 0; i < lines.Count(); ++i)
        data.characters += lines.GetLineLength(i);
    // A new document's bare name is no file, whatever lies in the working folder.
    const QFileInfo info(path);
    if (info.isAbsolute() && info.isFile()) {
        data.fileSize = info.size();
        data.fileTime = QLocale().toString(info.lastModified(), QLocale::ShortFormat).toStdU16String();
    }
    const QLocale locale;
    const std::u16string text = TabHintText(
        data,
        [this](std::u16string_view key, std::u16string_view def) {
            return FHost.LanguageText(u"Hints", key, def).toStdU16String();
        },
        [&locale](std::int64_t n) { return locale.toString(static_cast<qlonglong>(n)).toStdU16String(); });
    return Q(text);
}

// ===== the document list and sorting =====

QMenu* TabBarController::PageControlListClick()
{
    const int count = FHost.Tabs().count();
    if (count == 0)
        return nullptr;
    std::vector<std::u16string> captions;
    for (int i = 0; i < count; ++i)
        captions.push_back(FHost.Tabs().tabText(i).toStdU16String());
    std::vector<int> order(captions.size());
    for (int i = 0; i < count; ++i)
        order[i] = i;
    if (FHost.SettingsStore().ReadBool(u"DocumentListMenu", u"Sorted", false))
        order = SortedTabOrder(captions);
    if (!PopTabList) {
        PopTabList = new QMenu(&FHost.Window());
        PopTabList->setObjectName(QStringLiteral("PopTabList"));
    }
    PopTabList->clear();
    QAction* active = nullptr;
    for (const int index : order) {
        QAction* item = PopTabList->addAction(FHost.Tabs().tabText(index));
        item->setData(index);
        if (index == FHost.Tabs().currentIndex()) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            active = item;
        }
        connect(item, &QAction::triggered, this, [this, index] {
            if (index < FHost.Tabs().count() && FHost.PageControl1Changing())
                FHost.Tabs().setCurrentIndex(index);
        });
    }
    PopTabList->setActiveAction(active);
    // Under the list button, reaching left from its right edge while the desktop allows.
    const QWidget* button = FHost.Tabs().ListButton();
    const QPoint anchor = button->mapToGlobal(QPoint(button->width(), button->height()));
    const int width = PopTabList->sizeHint().width();
    const QScreen* screen = QGuiApplication::screenAt(anchor);
    const int right = screen ? screen->availableGeometry().right() : anchor.x() + width;
    PopTabList->popup(anchor.x() + width < right ? QPoint(anchor.x() - width, anchor.y()) : anchor);
    return PopTabList;
}

void TabBarController::tbcSortTabsClick()
{
    const int count = FHost.Tabs().count();
    if (count == 0)
        return;
    std::vector<std::u16string> captions;
    std::vector<QWidget*> tabs;
    for (int i = 0; i < count; ++i) {
        captions.push_back(FHost.Tabs().tabText(i).toStdU16String());
        tabs.push_back(FHost.Tabs().widget(i));
    }
    const std::vector<int> order = SortedTabOrder(captions);
    QWidget* current = FHost.Tabs().currentWidget();
    {
        const QSignalBlocker quiet(&FHost.Tabs());
        for (int i = 0; i < count; ++i)
            FHost.Bar().moveTab(FHost.Tabs().indexOf(tabs[order[i]]), i);
    }
    FHost.Tabs().setCurrentWidget(current);
    FHost.Bar().update();
}

// ===== the tab menus and their commands =====

void TabBarController::TabBarContextMenuPopup()
{
    if (!FTabBarContextMenu) {
        FTabBarContextMenu = new QMenu(&FHost.Window());
        FTabBarContextMenu->setObjectName(QStringLiteral("TabBarContextMenu"));
        QAction* closeAll = FTabBarContextMenu->addAction(QString());
        closeAll->setObjectName(QStringLiteral("tbcCloseAll"));
        connect(closeAll, &QAction::triggered, this,
                [this] { FHost.MenuItem(QStringLiteral("emfCloseAll"))->trigger(); });
        FTabBarContextMenu->addSeparator();
        QAction* sort = FTabBarContextMenu->addAction(QString());
        sort->setObjectName(QStringLiteral("tbcSortTabs"));
        connect(sort, &QAction::triggered, this, [this] { tbcSortTabsClick(); });
    }
    auto item = [this](const char* name) {
        return FTabBarContextMenu->findChild<QAction*>(QString::fromLatin1(name));
    };
    item("tbcCloseAll")->setText(FHost.LanguageText(u"Menu", u"10081", u"Close All Tabs"));
    item("tbcCloseAll")->setEnabled(FHost.MenuItem(QStringLiteral("emfCloseAll"))->isEnabled());
    item("tbcSortTabs")->setText(FHost.LanguageText(u"Menu", u"10015", u"&Sort"));
}

void TabBarController::TabContextMenuPopup()
{
    // Items of this menu that stand for a window command carry out that command.
    struct Item {
        const char* name;
        const char* command; // the window's menu item, or none
        std::u16string_view section, key, def;
    };
    static constexpr Item items[] = {
        {"tabOpenInWindow", nullptr, u"Menu", u"10031", u"Open in New Window"},
        {"tabCloneDocument", nullptr, u"Menu", u"10033", u"Clone Document"},
        {nullptr, nullptr, {}, {}, {}},
        {"tabClose", "emfClose", u"Menu", u"0015", u"&Close"},
        {"tabCloseAll", "emfCloseAll", u"Menu", u"0016", u"Clos&e All"},
        {nullptr, nullptr, {}, {}, {}},
        {"tabReadOnly", "emeReadOnly", u"Messages", u"016", u"Read only"},
        {"tabClearUndo", nullptr, u"Menu", u"10030", u"Clear Undo/Redo"},
        {nullptr, nullptr, {}, {}, {}},
        {"tabPrintPreview", "emfPrintPreview", u"Menu", u"0008", u"Print Pre&view..."},
        {"tabPrint", "emfPrint", u"Menu", u"0009", u"&Print..."},
        {nullptr, nullptr, {}, {}, {}},
        {"tabCopyFilepath", nullptr, u"Misc", u"059", u"Copy File Path"},
    };
    if (!FTabContextMenu) {
        FTabContextMenu = new QMenu(&FHost.Window());
        FTabContextMenu->setObjectName(QStringLiteral("TabContextMenu"));
        for (const Item& i : items) {
            if (!i.name) {
                FTabContextMenu->addSeparator();
                continue;
            }
            QAction* action = FTabContextMenu->addAction(QString());
            action->setObjectName(QString::fromLatin1(i.name));
            if (i.command) {
                const QString command = QString::fromLatin1(i.command);
                action->setCheckable(FHost.MenuItem(command)->isCheckable());
                connect(action, &QAction::triggered, this,
                        [this, command] { FHost.MenuItem(command)->trigger(); });
            }
        }
        auto on = [this](const char* name, void (TabBarController::*handler)()) {
            connect(FTabContextMenu->findChild<QAction*>(QString::fromLatin1(name)), &QAction::triggered,
                    this, [this, handler] { (this->*handler)(); });
        };
        on("tabOpenInWindow", &TabBarController::tabOpenInWindowClick);
        on("tabCloneDocument", &TabBarController::tabCloneDocumentClick);
        on("tabClearUndo", &TabBarController::tabClearUndoClick);
        on("tabCopyFilepath", &TabBarController::tabCopyFilepathClick);
    }
    const bool document = FHost.ActiveHost() != nullptr;
    for (const Item& i : items) {
        if (!i.name)
            continue;
        QAction* action = FTabContextMenu->findChild<QAction*>(QString::fromLatin1(i.name));
        action->setText(FHost.LanguageText(i.section, i.key, i.def));
        if (i.command) {
            const QAction* command = FHost.MenuItem(QString::fromLatin1(i.command));
            action->setEnabled(command->isEnabled());
            action->setChecked(command->isChecked());
        } else {
            action->setEnabled(document);
        }
    }
}

void TabBarController::tabOpenInWindowClick()
{
    QtMemoHost* host = FHost.ActiveHost();
    if (!host)
        return;
    zelvo::ViewRoleOf(*host->Memo()).SetMemoActive(false);
    FHost.MoveToNewWindow(host);
}

void TabBarController::tabCloneDocumentClick()
{
    QtMemoHost* host = FHost.ActiveHost();
    if (!host)
        return;
    TQXMemo* source = host->Memo();
    zelvo::MemoTextRole& text = zelvo::TextRoleOf(*source);
    zelvo::MemoFileRole& fileRole = zelvo::FileRoleOf(*source);
    // A clone never takes the name of a file on disk or of an open document: its save
    // would otherwise write over that file.
    auto taken = [this](const std::u16string& name) {
        if (FileExists(name))
            return true;
        return FHost.IsOpenInAnyWindow(Q(name));
    };
    const std::u16string name = FreeCloneName(fileRole.FilePath(), FCloneNr, taken);
    const int topLine = zelvo::ViewRoleOf(*source).TopLine();
    const int x = text.CurX(), y = text.CurY();
    if (TQXMemo* clone = FHost.NewDocument(Q(name), fileRole.UseBOM())) {
        FHost.CloneFrom(*clone, *source);
        zelvo::TextRoleOf(*clone).SetTextCursor(x, y, true);
        zelvo::ViewRoleOf(*clone).SetTopLine(topLine);
        zelvo::ViewRoleOf(*clone).LinesChanged(true, true, true);
        FHost.MarkDerivedClone(clone);
        FHost.PageControl1Change();
    }
    ++FCloneNr;
}

void TabBarController::tabClearUndoClick()
{
    if (FHost.ActiveMemo())
        zelvo::TextRoleOf(*FHost.ActiveMemo()).ClearUndoRedoAndLineHistory();
}

void TabBarController::tabCopyFilepathClick()
{
    if (FHost.ActiveMemo())
        QGuiApplication::clipboard()->setText(Q(zelvo::FileRoleOf(*FHost.ActiveMemo()).FilePath()));
}

// ===== dragging tabs =====

QMimeData* TabBarController::TabDragData(QtMemoHost* host) const
{
    auto* data = new QMimeData;
    const QByteArray id = QByteArray::number(QCoreApplication::applicationPid()) + ' ' +
                          QByteArray::number(FHost.WindowId()) + ' ' +
                          QByteArray::number(reinterpret_cast<quintptr>(host));
    data->setData(QString::fromLatin1(kDocumentTabMimeType), id);
    return data;
}

void TabBarController::StartTabDrag()
{
    QtMemoHost* host = FHost.ActiveHost();
    if (!host)
        return;
    zelvo::ViewRoleOf(*host->Memo()).SetMemoActive(false);
    const QPointer<TabBarController> self(this);
    const QPointer<QtMemoHost> dragged(host);
    QMimeData* data = TabDragData(host);
    Qt::DropAction action = Qt::IgnoreAction;
    if (FTabDragRunner) {
        const std::unique_ptr<QMimeData> owned(data);
        action = FTabDragRunner(data);
    } else {
        auto* drag = new QDrag(&FHost.Window());
        drag->setMimeData(data);
        drag->setPixmap(FHost.Bar().grab(FHost.Bar().tabRect(FHost.PageIndexOf(host))));
        action = drag->exec(Qt::MoveAction, Qt::MoveAction);
    }
    if (self && dragged)
        PageControl1EndDrag(dragged, action, QCursor::pos());
}

void TabBarController::PageControl1DragDrop(const QMimeData& data, const QPoint& barPos)
{
    const TabDragId id = ReadTabDragId(data);
    if (id.process != QCoreApplication::applicationPid())
        return; // another instance's tab: its pointers mean nothing here
    bool ownWindow = false;
    QtMemoHost* host = FHost.FindDraggedDocument(id.window, id.document, ownWindow);
    if (!host)
        return;
    if (!ownWindow) {
        FHost.MoveHere(host);
        return;
    }
    const int to = FHost.Bar().tabAt(barPos);
    if (to < 0)
        return;
    const int from = FHost.PageIndexOf(host);
    if (to != from) {
        FHost.Bar().moveTab(from, to);
        FHost.Tabs().setCurrentIndex(to);
    }
    if (QtMemoHost* active = FHost.ActiveHost())
        zelvo::ViewRoleOf(*active->Memo()).SetMemoActive(true);
}

void TabBarController::PageControl1EndDrag(QtMemoHost* host, Qt::DropAction action, const QPoint& globalPos)
{
    if (!host)
        return;
    if (action == Qt::IgnoreAction) {
        // Refused by a window of ours, nothing happens; dropped outside them all, the tab
        // makes a window of its own there.
        if (QApplication::widgetAt(globalPos) || FHost.PageIndexOf(host) < 0)
            return;
        zelvo::ViewRoleOf(*host->Memo()).SetMemoActive(false);
        FHost.MoveToNewWindow(host);
        return;
    }
    if (FHost.PageIndexOf(host) < 0 && FHost.Tabs().count() == 0) {
        FHost.CloseEmptyWindow();
    }
}

} // namespace zelvo
