// The window around its document tabs: what a tab change refreshes, the mouse on the tab bar,
// tab colours, markers and hints, the document list, sorting, the tab menus and their
// commands, dragging tabs, and the secondary main windows that tabs move into and back from.
#include "app/forms/MainForm.h"
#include "search/forms/SearchController.h"

#include "app/DocumentOpening.h"
#include "app/DocumentTabs.h"
#include "app/forms/DocumentPage.h"
#include "app/forms/DocumentTabBar.h"
#include "app/forms/StatusPanels.h"
#include "editor/QXMemo.h"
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
#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>

namespace {

// The first main window of the process; the others register with it.
TMainForm* gMainForm = nullptr;

// How far the pointer moves with the button held before a tab is dragged.
constexpr int kTabDragDistance = 5;

TRect ToTRect(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QString Q(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// Every main window of the process.
QList<TMainForm*> MainForms()
{
    QList<TMainForm*> forms;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TMainForm*>(widget))
            forms.push_back(form);
    return forms;
}

// "<process> <window> <document>" of a dragged tab.
struct TabDragId {
    qint64 process = 0;
    quintptr window = 0;
    quintptr document = 0;
};

TabDragId ReadTabDragId(const QMimeData& data)
{
    const QList<QByteArray> parts = data.data(QString::fromLatin1(zelvo::kDocumentTabMimeType)).split(' ');
    TabDragId id;
    if (parts.size() != 3)
        return id;
    id.process = parts[0].toLongLong();
    id.window = static_cast<quintptr>(parts[1].toULongLong());
    id.document = static_cast<quintptr>(parts[2].toULongLong());
    return id;
}

} // namespace

TMainForm* TMainForm::MainForm()
{
    return gMainForm;
}

void TMainForm::ForgetMainForm(TMainForm* form)
{
    if (gMainForm == form)
        gMainForm = nullptr;
}

bool TMainForm::TabSwitchKeyEvent(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this || PageControl1->count() == 0)
        return false;
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    if (modifiers != Qt::ControlModifier && !shift)
        return false;
    int step = 0;
    int vk = 0;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: // Shift+Tab as the keyboard reports it
        step = shift ? -1 : 1;
        vk = VK_TAB;
        break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        if (shift)
            return false;
        step = key->key() == Qt::Key_PageDown ? 1 : -1;
        vk = key->key() == Qt::Key_PageDown ? VK_NEXT : VK_PRIOR;
        break;
    default:
        return false;
    }
    // A key the shortcut file gives a command is that command's.
    const zelvo::TShortCut pressed =
        static_cast<zelvo::TShortCut>(zelvo::scCtrl | (shift ? zelvo::scShift : 0) | vk);
    for (const CommandAction& c : FCommandActions)
        if (c.shortcuts.primary == pressed || c.shortcuts.secondary == pressed)
            return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // the press that follows comes here, not to a shortcut or the editor
        return true;
    }
    const int count = PageControl1->count();
    PageControl1->setCurrentIndex((PageControl1->currentIndex() + step + count) % count);
    return true;
}

void TMainForm::CreateTabBar()
{
    if (!gMainForm && !FIsExternalForm)
        gMainForm = this;
    setWindowTitle(QStringLiteral("Zelvo"));
    auto* tabs = new zelvo::DocumentTabs(this);
    PageControl1 = tabs;
    FTabBar = tabs->Bar();
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    PageControl1->setUsesScrollButtons(true);
    FTabBar->setExpanding(false);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    // The close button acts on its release, as the bar's own close mark does.
    connect(PageControl1, &QTabWidget::tabCloseRequested, this, [this](int page) {
        FTab = PageControl1->widget(page);
        FClosingTab = true;
        CloseMarkedTab();
    });
    FTabBar->OnMousePress = [this](QMouseEvent* event) { return PageControl1MouseDown(event); };
    FTabBar->OnMouseMove = [this](QMouseEvent* event) { return PageControl1MouseMove(event); };
    FTabBar->OnMouseRelease = [this](QMouseEvent* event) { return PageControl1MouseUp(event); };
    FTabBar->OnDoubleClick = [this](QMouseEvent* event) { return PageControl1DblClick(event); };
    FTabBar->OnContextMenu = [this](const QPoint& pos, const QPoint& globalPos) {
        return PageControl1ContextPopup(pos, globalPos);
    };
    FTabBar->OnPaintTab = [this](int index, zelvo::TabPaint& paint) {
        return DrawTabBackground(index, paint);
    };
    FTabBar->OnTabHint = [this](int index) { return TabSheetShowHint(index); };
    tabs->OnTabDrop = [this](const QMimeData& data, const QPoint& barPos) {
        PageControl1DragDrop(data, barPos);
    };
    // With Alt the files would become links, which a tab bar has no text for.
    tabs->OnFilesDrop = [this](const QStringList& files, bool alt) {
        if (!alt)
            QTimer::singleShot(0, this, [this, files] { DropFiles(files); });
    };
    tabs->OnBarDoubleClick = [this] { PageControlTabBarDblClick(); };
    tabs->OnBarContextMenu = [this](const QPoint& globalPos) {
        TabBarContextMenuPopup();
        FTabBarContextMenu->popup(globalPos);
    };
    connect(tabs->ListButton(), &QToolButton::clicked, this, [this] { PageControlListClick(); });
    setCentralWidget(PageControl1);
}

// ===== the tab change =====

bool TMainForm::PageControl1Changing()
{
    // Refused before anything is cleared: the document in front stays, and says so.
    if (FMacroRecording)
        return false;
    setWindowTitle(QStringLiteral("Zelvo"));
    if (FStatusPanels[zelvo::spSyntax])
        FStatusPanels[zelvo::spSyntax]->setText({});
    if (zelvo::QtMemoHost* host = GetMemoControl(-1))
        host->Memo()->SetMemoActive(false);
    return true;
}

void TMainForm::TabChangeRefresh()
{
    RequestActionUpdate();
    Action(QStringLiteral("WordwrapModeAction"))->setChecked(FMemo && FMemo->WordWrap());
    ShowHexViewState();
    QAction* lineNumbers = MenuItem(QStringLiteral("emvShowLineNumbers"));
    lineNumbers->setEnabled(!FMemo || !FMemo->BinaryMode());
    if (FMemo && !FMemo->BinaryMode())
        lineNumbers->setChecked(FMemo->GutterState().FLineNumbers);
    MenuItem(QStringLiteral("emvUseAltFont"))->setChecked(FMemo && FMemo->ViewState().FUseAltFont);
    if (FMemo)
        MenuItem(QStringLiteral("emeReadOnly"))->setChecked(FMemo->ReadOnly());
    FTabBar->update();
    UpdateStatusModified(FMemo && FMemo->Modified(), FMemo && FMemo->ReadOnly());
    UpdateStatusEditMode();
    UpdateStatusCursor();
}

QString TMainForm::DocumentTypeText() const
{
    if (!FMemo)
        return {};
    if (FMemo->BinaryMode())
        return LanguageText(u"Templates", u"0005", u"Binary file");
    const QString name = QFileInfo(QString::fromStdU16String(FMemo->FilePath())).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    if (FMemo->TextHost()->FIsASCII)
        return LanguageText(u"Templates", u"0002", u"ASCII");
    if (extension.compare(QStringLiteral(".syx"), Qt::CaseInsensitive) == 0)
        return LanguageText(u"Templates", u"0003", u"Syntax Definition");
    if (extension.isEmpty())
        return {};
    const std::u16string type = FSettings->ReadString(u"FileExt", extension.toStdU16String(), u"");
    return type.empty() ? LanguageText(u"Templates", u"0001", u"Text file") : Q(type);
}

void TMainForm::FocusActiveMemo()
{
    if (zelvo::QtMemoHost* host = GetMemoControl(-1))
        host->setFocus();
    else
        PageControl1->setFocus();
}

int TMainForm::FindDocMemo(const QString& path) const
{
    for (int i = 0; i < PageControl1->count(); ++i) {
        const zelvo::QtMemoHost* host = HostAt(i);
        if (host && Q(host->Memo()->FilePath()).compare(path, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TMainForm::SetActiveMemoActive(bool Value)
{
    if (zelvo::QtMemoHost* host = GetMemoControl(-1))
        host->Memo()->SetMemoActive(Value);
}

// ===== the mouse on the tab bar =====

bool TMainForm::PageControl1MouseDown(QMouseEvent* event)
{
    FTab = nullptr;
    FClosingTab = false;
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        FLeftMouseButton = true;
        FX = pos.x();
        FY = pos.y();
    }
    const int under = FTabBar->tabAt(pos);
    QWidget* tab = under >= 0 ? PageControl1->widget(under) : nullptr;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->button() == Qt::MiddleButton || (event->button() == Qt::RightButton && shift)) {
        FTab = tab;
        FClosingTab = tab != nullptr;
    } else {
        // A press on a close button never reaches the bar: the button is a widget of its own.
        FTab = tab;
    }
    if (FTab && PageControl1->currentWidget() != FTab && PageControl1Changing())
        PageControl1->setCurrentWidget(FTab);
    FocusActiveMemo();
    return true;
}

bool TMainForm::PageControl1MouseMove(QMouseEvent* event)
{
    if (PageControl1->count() == 0)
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

bool TMainForm::PageControl1MouseUp(QMouseEvent*)
{
    FLeftMouseButton = false;
    CloseMarkedTab();
    return true;
}

void TMainForm::CloseMarkedTab()
{
    const QPointer<QWidget> tab = std::exchange(FTab, nullptr);
    if (!std::exchange(FClosingTab, false) || !tab)
        return;
    if (zelvo::QtMemoHost* host = zelvo::DocumentPage::HostOf(tab.data()); host && !host->Loading())
        CloseDocument(host->Memo());
    // Kept (the question was cancelled or the save failed): the tab the user meant comes to the front.
    if (tab && PageControl1->indexOf(tab) >= 0 && PageControl1->currentWidget() != tab)
        PageControl1->setCurrentWidget(tab);
}

bool TMainForm::PageControl1DblClick(QMouseEvent* event)
{
    FLeftMouseButton = false;
    const int under = FTabBar->tabAt(event->position().toPoint());
    if (under < 0) {
        PageControlTabBarDblClick(); // the empty part of the bar
        return true;
    }
    if (!FSettings->ReadBool(u"Customize", u"CloseTabsByDblClick", false))
        return true;
    FTab = PageControl1->widget(under);
    FClosingTab = true; // the release that follows closes it
    return true;
}

void TMainForm::PageControlTabBarDblClick()
{
    // Whatever the New command does, and only when it may.
    MenuItem(QStringLiteral("emfNew"))->trigger();
}

bool TMainForm::PageControl1ContextPopup(const QPoint& pos, const QPoint& globalPos)
{
    // Here the menu is asked for at the press: a tab marked for closing is closed by the
    // release that follows, and shows no menu.
    if (FClosingTab)
        return true;
    if (FTabBar->tabAt(pos) >= 0) {
        TabContextMenuPopup();
        FTabContextMenu->popup(globalPos);
    } else {
        TabBarContextMenuPopup();
        FTabBarContextMenu->popup(globalPos);
    }
    return true;
}

// ===== painting and the hint =====

bool TMainForm::DrawTabBackground(int index, zelvo::TabPaint& paint)
{
    if (FIsCreatingNewDocument)
        return false;
    TQXMemo* memo = MemoOf(index);
    if (!memo)
        return false;
    const bool active = index == PageControl1->currentIndex();
    if (active) {
        paint.top = FTabBar->ActiveTabColor();
        paint.bottom = FTabBar->ActiveTabColorTo();
    } else {
        const std::u16string& path = memo->FilePath();
        const zelvo::TabColors colors =
            zelvo::GetTabColors(*FSettings, FWindowSwitches.tabColorsEnabled, zelvo::LowerExtension(path),
                                path, zelvo::FromQColor(FTabBar->InactiveTabColor()));
        paint.top = zelvo::ToQColor(colors.top);
        paint.bottom = zelvo::ToQColor(colors.bottom);
    }
    const zelvo::TabState state{memo->MonitorLogFileMode(), memo->ReadOnly(), memo->Modified(),
                                memo->ModifiedAndSaved()};
    const TColor marker =
        zelvo::TabMarkerColor(state, FSettings->ReadBool(u"Customize", u"ShowChangedIndicator", true),
                              FSettings->ReadBool(u"Customize", u"ShowChangedSavedIndicator", true));
    if (marker != clNone) {
        const bool bottom =
            FTabBar->shape() == QTabBar::RoundedSouth || FTabBar->shape() == QTabBar::TriangularSouth;
        paint.marker = zelvo::ToQColor(marker);
        paint.markerRect = zelvo::ToQRect(
            zelvo::TabMarkerRect(ToTRect(FTabBar->tabRect(index)), FTabCloseButtons, active, bottom));
    }
    return true;
}

QString TMainForm::TabSheetShowHint(int index) const
{
    if (FClosingApplication)
        return {};
    TQXMemo* memo = MemoOf(index);
    if (!memo)
        return {};
    zelvo::TabHintData data;
    const QString path = Q(memo->FilePath());
    data.path = QDir::toNativeSeparators(path).toStdU16String();
    data.modified = memo->Modified();
    data.modifiedAndSaved = memo->ModifiedAndSaved();
    data.binary = memo->BinaryMode();
    const TQXMemoStrings& lines = *memo->Lines();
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
    const std::u16string text = zelvo::TabHintText(
        data,
        [this](std::u16string_view key, std::u16string_view def) {
            return LanguageText(u"Hints", key, def).toStdU16String();
        },
        [&locale](std::int64_t n) { return locale.toString(static_cast<qlonglong>(n)).toStdU16String(); });
    return Q(text);
}

// ===== the document list and sorting =====

QMenu* TMainForm::PageControlListClick()
{
    const int count = PageControl1->count();
    if (count == 0)
        return nullptr;
    std::vector<std::u16string> captions;
    for (int i = 0; i < count; ++i)
        captions.push_back(PageControl1->tabText(i).toStdU16String());
    std::vector<int> order(captions.size());
    for (int i = 0; i < count; ++i)
        order[i] = i;
    if (FSettings->ReadBool(u"DocumentListMenu", u"Sorted", false))
        order = zelvo::SortedTabOrder(captions);
    if (!PopTabList) {
        PopTabList = new QMenu(this);
        PopTabList->setObjectName(QStringLiteral("PopTabList"));
    }
    PopTabList->clear();
    QAction* active = nullptr;
    for (const int index : order) {
        QAction* item = PopTabList->addAction(PageControl1->tabText(index));
        item->setData(index);
        if (index == PageControl1->currentIndex()) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            active = item;
        }
        connect(item, &QAction::triggered, this, [this, index] {
            if (index < PageControl1->count() && PageControl1Changing())
                PageControl1->setCurrentIndex(index);
        });
    }
    PopTabList->setActiveAction(active);
    // Under the list button, reaching left from its right edge while the desktop allows.
    const QWidget* button = static_cast<zelvo::DocumentTabs*>(PageControl1)->ListButton();
    const QPoint anchor = button->mapToGlobal(QPoint(button->width(), button->height()));
    const int width = PopTabList->sizeHint().width();
    const QScreen* screen = QGuiApplication::screenAt(anchor);
    const int right = screen ? screen->availableGeometry().right() : anchor.x() + width;
    PopTabList->popup(anchor.x() + width < right ? QPoint(anchor.x() - width, anchor.y()) : anchor);
    return PopTabList;
}

void TMainForm::tbcSortTabsClick()
{
    const int count = PageControl1->count();
    if (count == 0)
        return;
    std::vector<std::u16string> captions;
    std::vector<QWidget*> tabs;
    for (int i = 0; i < count; ++i) {
        captions.push_back(PageControl1->tabText(i).toStdU16String());
        tabs.push_back(PageControl1->widget(i));
    }
    const std::vector<int> order = zelvo::SortedTabOrder(captions);
    QWidget* current = PageControl1->currentWidget();
    {
        const QSignalBlocker quiet(PageControl1);
        for (int i = 0; i < count; ++i)
            FTabBar->moveTab(PageControl1->indexOf(tabs[order[i]]), i);
    }
    PageControl1->setCurrentWidget(current);
    FTabBar->update();
}

// ===== the tab menus and their commands =====

void TMainForm::TabBarContextMenuPopup()
{
    if (!FTabBarContextMenu) {
        FTabBarContextMenu = new QMenu(this);
        FTabBarContextMenu->setObjectName(QStringLiteral("TabBarContextMenu"));
        QAction* closeAll = FTabBarContextMenu->addAction(QString());
        closeAll->setObjectName(QStringLiteral("tbcCloseAll"));
        connect(closeAll, &QAction::triggered, this,
                [this] { MenuItem(QStringLiteral("emfCloseAll"))->trigger(); });
        FTabBarContextMenu->addSeparator();
        QAction* sort = FTabBarContextMenu->addAction(QString());
        sort->setObjectName(QStringLiteral("tbcSortTabs"));
        connect(sort, &QAction::triggered, this, [this] { tbcSortTabsClick(); });
    }
    auto item = [this](const char* name) {
        return FTabBarContextMenu->findChild<QAction*>(QString::fromLatin1(name));
    };
    item("tbcCloseAll")->setText(LanguageText(u"Menu", u"10081", u"Close All Tabs"));
    item("tbcCloseAll")->setEnabled(MenuItem(QStringLiteral("emfCloseAll"))->isEnabled());
    item("tbcSortTabs")->setText(LanguageText(u"Menu", u"10015", u"&Sort"));
}

void TMainForm::TabContextMenuPopup()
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
        FTabContextMenu = new QMenu(this);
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
                action->setCheckable(MenuItem(command)->isCheckable());
                connect(action, &QAction::triggered, this, [this, command] { MenuItem(command)->trigger(); });
            }
        }
        auto on = [this](const char* name, void (TMainForm::*handler)()) {
            connect(FTabContextMenu->findChild<QAction*>(QString::fromLatin1(name)), &QAction::triggered,
                    this, [this, handler] { (this->*handler)(); });
        };
        on("tabOpenInWindow", &TMainForm::tabOpenInWindowClick);
        on("tabCloneDocument", &TMainForm::tabCloneDocumentClick);
        on("tabClearUndo", &TMainForm::tabClearUndoClick);
        on("tabCopyFilepath", &TMainForm::tabCopyFilepathClick);
    }
    const bool document = GetMemoControl(-1) != nullptr;
    for (const Item& i : items) {
        if (!i.name)
            continue;
        QAction* action = FTabContextMenu->findChild<QAction*>(QString::fromLatin1(i.name));
        action->setText(LanguageText(i.section, i.key, i.def));
        if (i.command) {
            const QAction* command = MenuItem(QString::fromLatin1(i.command));
            action->setEnabled(command->isEnabled());
            action->setChecked(command->isChecked());
        } else {
            action->setEnabled(document);
        }
    }
}

void TMainForm::tabOpenInWindowClick()
{
    zelvo::QtMemoHost* host = GetMemoControl(-1);
    if (!host)
        return;
    host->Memo()->SetMemoActive(false);
    TMainForm* form = CreateExtForm({});
    MoveTabTo(host, *form);
}

void TMainForm::tabCloneDocumentClick()
{
    zelvo::QtMemoHost* host = GetMemoControl(-1);
    if (!host)
        return;
    TQXMemo* source = host->Memo();
    // A clone never takes the name of a file on disk or of an open document: its save
    // would otherwise write over that file.
    auto taken = [](const std::u16string& name) {
        if (zelvo::FileExists(name))
            return true;
        for (TMainForm* form : MainForms())
            if (form->FindDocMemo(Q(name)) >= 0)
                return true;
        return false;
    };
    const std::u16string name = zelvo::FreeCloneName(source->FilePath(), FCloneNr, taken);
    const int topLine = source->TopLine();
    const int x = source->CurX(), y = source->CurY();
    if (TQXMemo* clone = NewDocument(Q(name), zelvo::kCodePageAutoDetect, source->UseBOM())) {
        clone->CloneFromMemo(*source);
        clone->SetTextCursor(x, y, true);
        clone->SetTopLine(topLine);
        clone->LinesChanged(true, true, true);
        MarkDerivedClone(clone);
        PageControl1Change();
    }
    ++FCloneNr;
}

void TMainForm::tabClearUndoClick()
{
    if (FMemo)
        FMemo->ClearUndoRedoAndLineHistory();
}

void TMainForm::tabCopyFilepathClick()
{
    if (FMemo)
        QGuiApplication::clipboard()->setText(Q(FMemo->FilePath()));
}

// ===== dragging tabs =====

QMimeData* TMainForm::TabDragData(zelvo::QtMemoHost* host) const
{
    auto* data = new QMimeData;
    const QByteArray id = QByteArray::number(QCoreApplication::applicationPid()) + ' ' +
                          QByteArray::number(reinterpret_cast<quintptr>(this)) + ' ' +
                          QByteArray::number(reinterpret_cast<quintptr>(host));
    data->setData(QString::fromLatin1(zelvo::kDocumentTabMimeType), id);
    return data;
}

void TMainForm::StartTabDrag()
{
    zelvo::QtMemoHost* host = GetMemoControl(-1);
    if (!host)
        return;
    host->Memo()->SetMemoActive(false);
    const QPointer<TMainForm> self(this);
    const QPointer<zelvo::QtMemoHost> dragged(host);
    QMimeData* data = TabDragData(host);
    Qt::DropAction action = Qt::IgnoreAction;
    if (FTabDragRunner) {
        const std::unique_ptr<QMimeData> owned(data);
        action = FTabDragRunner(data);
    } else {
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->setPixmap(FTabBar->grab(FTabBar->tabRect(PageIndexOf(host))));
        action = drag->exec(Qt::MoveAction, Qt::MoveAction);
    }
    if (self && dragged)
        PageControl1EndDrag(dragged, action, QCursor::pos());
}

void TMainForm::PageControl1DragDrop(const QMimeData& data, const QPoint& barPos)
{
    const TabDragId id = ReadTabDragId(data);
    if (id.process != QCoreApplication::applicationPid())
        return; // another instance's tab: its pointers mean nothing here
    TMainForm* source = nullptr;
    for (TMainForm* form : MainForms())
        if (reinterpret_cast<quintptr>(form) == id.window)
            source = form;
    zelvo::QtMemoHost* host = nullptr;
    for (int i = 0; source && i < source->PageControl1->count(); ++i)
        if (reinterpret_cast<quintptr>(source->HostAt(i)) == id.document)
            host = source->HostAt(i);
    if (!host)
        return;
    if (source != this) {
        source->MoveTabTo(host, *this);
        return;
    }
    const int to = FTabBar->tabAt(barPos);
    if (to < 0)
        return;
    const int from = PageIndexOf(host);
    if (to != from) {
        FTabBar->moveTab(from, to);
        PageControl1->setCurrentIndex(to);
    }
    SetActiveMemoActive(true);
}

void TMainForm::PageControl1EndDrag(zelvo::QtMemoHost* host, Qt::DropAction action, const QPoint& globalPos)
{
    if (!host)
        return;
    if (action == Qt::IgnoreAction) {
        // Refused by a window of ours, nothing happens; dropped outside them all, the tab
        // makes a window of its own there.
        if (QApplication::widgetAt(globalPos) || PageIndexOf(host) < 0)
            return;
        host->Memo()->SetMemoActive(false);
        TMainForm* form = CreateExtForm({});
        MoveTabTo(host, *form);
        return;
    }
    if (PageIndexOf(host) < 0 && PageControl1->count() == 0) {
        FMemo = nullptr;
        close();
    }
}

// ===== secondary main windows =====

void TMainForm::AddExtForm(TMainForm* form)
{
    FExtFormList.push_back(form);
}

void TMainForm::DeleteExtForm(TMainForm* form)
{
    std::erase(FExtFormList, form);
}

TMainForm* TMainForm::GetLastExtForm() const
{
    return FExtFormList.empty() ? nullptr : FExtFormList.back();
}

TMainForm* TMainForm::CreateExtForm(const QStringList& files)
{
    TMainForm& first = gMainForm ? *gMainForm : *this;
    auto* form = new TMainForm(first);
    form->FParamList = files;
    form->show();
    first.AddExtForm(form);
    return form;
}

void TMainForm::MoveTabTo(zelvo::QtMemoHost* host, TMainForm& target)
{
    const int page = PageIndexOf(host);
    if (page < 0 || &target == this)
        return;
    const QString caption = PageControl1->tabText(page);
    const QString tip = PageControl1->tabToolTip(page);
    TQXMemo* memo = host->Memo();
    memo->SetMemoActive(false);
    FSearching->CancelSearchUsing(host);
    // Document ids count per window: the target gives the document one of its own.
    host->setProperty("zelvoDocumentId", QVariant());
    if (FActiveMemo == memo)
        FActiveMemo = nullptr;
    EndComparison(host);
    QWidget* pageWidget = PageControl1->widget(page);
    PageControl1->removeTab(page);
    if (FMemo == memo)
        FMemo = nullptr;
    const int index = target.PageControl1->addTab(pageWidget, caption);
    target.PageControl1->setTabToolTip(index, tip);
    target.PageControl1->setCurrentIndex(index);
    target.UpdateMovedTab();
}

void TMainForm::UpdateMovedTab()
{
    zelvo::QtMemoHost* host = GetMemoControl(-1);
    if (!host)
        return;
    ConnectMemoEvents(host);
    PageControl1Change();
    host->Memo()->SetMemoActive(true);
    activateWindow();
    host->setFocus();
}

void TMainForm::MoveTabsBack(TMainForm& form)
{
    const int base = PageControl1->count();
    const int active = form.PageControl1->currentIndex();
    while (form.PageControl1->count() > 0)
        if (zelvo::QtMemoHost* host = form.HostAt(0))
            form.MoveTabTo(host, *this);
        else
            form.PageControl1->removeTab(0);
    if (active >= 0)
        PageControl1->setCurrentIndex(base + active);
}

bool TMainForm::MergeLastExtForm()
{
    FClosingApplication = true;
    const bool closed = CloseAllDocuments();
    FClosingApplication = false;
    if (!closed)
        return false;
    TMainForm* last = GetLastExtForm();
    MoveTabsBack(*last);
    DeleteExtForm(last);
    move(last->pos());
    delete last;
    PageControl1Change();
    return true;
}
