// The window around its document tabs: what a tab change refreshes, and the secondary main
// windows that tabs move into and back from; the tab bar itself is TabBarController's.
#include "app/forms/MainForm.h"
#include "app/forms/StatusController.h"
#include "app/forms/MacroController.h"
#include "app/forms/CommandLineController.h"
#include "app/forms/CommandTableController.h"
#include "app/forms/CompareController.h"
#include "app/forms/HexController.h"
#include "app/forms/SavingController.h"
#include "platform/qt/QtText.h"
#include "app/forms/TabBarController.h"
#include "search/forms/SearchController.h"

#include "app/DocumentOpening.h"
#include "app/DocumentTabs.h"
#include "app/forms/DocumentPage.h"
#include "app/forms/DocumentTabBar.h"
#include "app/forms/StatusPanels.h"
#include "editor/EditorMessages.h"
#include "editor/MemoDocumentState.h"
#include "editor/MemoFileRole.h"
#include "editor/MemoViewRole.h"
#include "textbuf/MemoTextHost.h"
#include "view/MemoGutterState.h"
#include "view/MemoViewState.h"
#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtSurface.h"
#include "textbuf/MemIni.h"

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

} // namespace

// Null until a first window has run CreateTabBar, and again once that window has been forgotten.
TMainForm* TMainForm::MainForm()
{
    return gMainForm;
}

// Other windows may call this too; only the registered one clears the pointer.
void TMainForm::ForgetMainForm(TMainForm* form)
{
    if (gMainForm == form)
        gMainForm = nullptr;
}

// Works in two steps. Accepting the ShortcutOverride makes Qt deliver the key as a plain press,
// and that press then switches the tab. Both steps pass the same checks, so a key refused in the
// first is not taken in the second.
bool TMainForm::TabSwitchKeyEvent(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this || PageControl1->count() == 0)
        return false;
    // The keypad's own flag is dropped, so its page keys count as well. The comparison is exact:
    // Ctrl together with Alt, for instance, is not taken.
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
        // Only Tab has a backward form with Shift; the page keys carry their direction themselves,
        // and with Shift added they are left to others.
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
    if (FCommands->KeyIsBound(pressed))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // the press that follows comes here, not to a shortcut or the editor
        return true;
    }
    const int count = PageControl1->count();
    // Adding the count keeps the sum from going negative. With four tabs, a step back from the
    // first gives (0 - 1 + 4) % 4 = 3, and a step on from the last gives (3 + 1 + 4) % 4 = 0. The
    // count cannot be zero here, as that was ruled out above.
    PageControl1->setCurrentIndex((PageControl1->currentIndex() + step + count) % count);
    return true;
}

void TMainForm::CreateTabBar()
{
    // The first window that is not a secondary one registers itself; later ones leave the entry
    // alone.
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
    // Comes after PageControl1 and FTabBar are set, so that the controller can find them.
    FTabControl->ConnectTabBar();
    setCentralWidget(PageControl1);
}

// ===== the tab change =====

bool TMainForm::PageControl1Changing()
{
    // Refused before anything is cleared: the document in front stays, and says so.
    if (FMacros->MacroRecording())
        return false;
    setWindowTitle(QStringLiteral("Zelvo"));
    if (FStatus->StatusPanel(zelvo::spSyntax))
        FStatus->StatusPanel(zelvo::spSyntax)->setText({});
    // The editor being left is told so while it is still in front; after the change it could no
    // longer be found this way.
    if (zelvo::QtMemoHost* host = GetMemoControl(-1))
        zelvo::ViewRoleOf(*host->Memo()).SetMemoActive(false);
    return true;
}

void TMainForm::ShowWordWrapState()
{
    Action(QStringLiteral("WordwrapModeAction"))->setChecked(FMemo && zelvo::ViewRoleOf(*FMemo).WordWrap());
}

// Brings menus and status bar in line with FMemo, so the tab change has to set that first. It may
// be null when no document is open.
void TMainForm::TabChangeRefresh()
{
    RequestActionUpdate();
    ShowWordWrapState();
    FHex->ShowHexViewState();
    QAction* lineNumbers = MenuItem(QStringLiteral("emvShowLineNumbers"));
    lineNumbers->setEnabled(!FMemo || !zelvo::ViewRoleOf(*FMemo).BinaryMode());
    // In binary mode the item is disabled but keeps its tick, and so it does when no document is
    // open.
    if (FMemo && !zelvo::ViewRoleOf(*FMemo).BinaryMode())
        lineNumbers->setChecked(zelvo::ViewRoleOf(*FMemo).GutterState().FLineNumbers);
    MenuItem(QStringLiteral("emvUseAltFont"))
        ->setChecked(FMemo && zelvo::ViewRoleOf(*FMemo).ViewState().FUseAltFont);
    if (FMemo)
        MenuItem(QStringLiteral("emeReadOnly"))->setChecked(zelvo::FileRoleOf(*FMemo).ReadOnly());
    FTabBar->update();
    FStatus->UpdateStatusModified(FMemo && zelvo::FileRoleOf(*FMemo).Modified(),
                                  FMemo && zelvo::FileRoleOf(*FMemo).ReadOnly());
    FStatus->UpdateStatusEditMode();
    FStatus->UpdateStatusCursor();
}

// The first rule that fits wins: binary mode, then a highlighter picked by hand, then an ASCII
// document, then the extension. A binary file is thus called one even if its extension is mapped
// to a type.
QString TMainForm::DocumentTypeText() const
{
    if (!FMemo)
        return {};
    zelvo::MemoFileRole& fileRole = zelvo::FileRoleOf(*FMemo);
    zelvo::MemoViewRole& view = zelvo::ViewRoleOf(*FMemo);
    if (view.BinaryMode())
        return LanguageText(u"Templates", u"0005", u"Binary file");
    // A highlighter the user picked is the document's type, whatever its extension maps to.
    if (fileRole.DocumentState().FManualHighlighter) {
        const std::u16string& type = fileRole.DocumentState().FSyntaxType;
        if (type == u"PlainText")
            return LanguageText(u"Templates", u"0001", u"Text file");
        if (type == u"Terminal")
            return LanguageText(u"Templates", u"0002", u"ASCII");
        return Q(type);
    }
    const QString name = QFileInfo(QString::fromStdU16String(fileRole.FilePath())).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // The dot stays, as the keys of the FileExt section carry it. "archive.tar.gz" gives ".gz",
    // "Makefile" gives nothing, and ".profile" counts as an extension as a whole.
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    if (view.TextHostState().FIsASCII)
        return LanguageText(u"Templates", u"0002", u"ASCII");
    if (extension.compare(QStringLiteral(".syx"), Qt::CaseInsensitive) == 0)
        return LanguageText(u"Templates", u"0003", u"Syntax Definition");
    if (extension.isEmpty())
        return {};
    // An extension without an entry is taken as text, whereas a name without any extension has
    // already returned an empty type.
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

// Gives the first page whose path matches, or -1. Case is ignored, so two paths that differ only
// in case count as the same document.
int TMainForm::FindDocMemo(const QString& path) const
{
    for (int i = 0; i < PageControl1->count(); ++i) {
        const zelvo::QtMemoHost* host = HostAt(i);
        if (host && Q(zelvo::FileRoleOf(*host->Memo()).FilePath()).compare(path, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TMainForm::SetActiveMemoActive(bool Value)
{
    if (zelvo::QtMemoHost* host = GetMemoControl(-1))
        zelvo::ViewRoleOf(*host->Memo()).SetMemoActive(Value);
}

// ===== secondary main windows =====

void TMainForm::AddExtForm(TMainForm* form)
{
    // New windows go to the end, which GetLastExtForm relies on to find the one added last.
    FExtFormList.push_back(form);
}

void TMainForm::DeleteExtForm(TMainForm* form)
{
    // Only takes the window off the list; deleting it is up to the caller. A window that is not
    // listed changes nothing.
    std::erase(FExtFormList, form);
}

TMainForm* TMainForm::GetLastExtForm() const
{
    return FExtFormList.empty() ? nullptr : FExtFormList.back();
}

// Whichever window asks, the new one is listed with the first window, where the recovery and the
// session end look for it. The files are handed over before the window is shown.
TMainForm* TMainForm::CreateExtForm(const QStringList& files)
{
    TMainForm& first = gMainForm ? *gMainForm : *this;
    auto* form = new TMainForm(first);
    form->FCommandLine->SetParamList(files);
    form->show();
    first.AddExtForm(form);
    return form;
}

// Hands over the living page, with its text and undo state untouched. This window first drops what
// it holds on the document: active state, running search, id, pointers and comparison. A host that
// is not in this window, or a move to the same window, does nothing.
void TMainForm::MoveTabTo(zelvo::QtMemoHost* host, TMainForm& target)
{
    const int page = PageIndexOf(host);
    if (page < 0 || &target == this)
        return;
    // Caption and tooltip belong to the tab and not to the page, so they have to be read before
    // the tab is removed.
    const QString caption = PageControl1->tabText(page);
    const QString tip = PageControl1->tabToolTip(page);
    TQXMemo* memo = host->Memo();
    zelvo::ViewRoleOf(*memo).SetMemoActive(false);
    FSearching->CancelSearchUsing(host);
    // Document ids count per window: the target gives the document one of its own.
    host->setProperty("zelvoDocumentId", QVariant());
    if (FActiveMemo == memo)
        FActiveMemo = nullptr;
    FCompare->EndComparison(host);
    QWidget* pageWidget = PageControl1->widget(page);
    // Removing a tab does not delete its page, so the widget lives on until the target adopts it.
    // The removal can also bring another tab to the front and change FMemo, which is therefore
    // cleared only if it still points to the moved document.
    PageControl1->removeTab(page);
    if (FMemo == memo)
        FMemo = nullptr;
    const int index = target.PageControl1->addTab(pageWidget, caption);
    target.PageControl1->setTabToolTip(index, tip);
    // The moved tab has to be in front, because UpdateMovedTab works on the current page.
    target.PageControl1->setCurrentIndex(index);
    target.UpdateMovedTab();
}

void TMainForm::UpdateMovedTab()
{
    zelvo::QtMemoHost* host = GetMemoControl(-1);
    if (!host)
        return;
    // Connected before the refresh, so the editor already reports to its new window when it
    // becomes active.
    ConnectMemoEvents(host);
    PageControl1Change();
    zelvo::ViewRoleOf(*host->Memo()).SetMemoActive(true);
    activateWindow();
    host->setFocus();
}

void TMainForm::MoveTabsBack(TMainForm& form)
{
    // Both values are read before the loop, which changes them. The tabs are added behind the
    // present ones: with three tabs here, the other window's tab 2 becomes tab 5.
    const int base = PageControl1->count();
    const int active = form.PageControl1->currentIndex();
    // Taking the first page each time keeps the order. A page without a document is simply
    // removed, so each round makes the other window shorter and the loop ends.
    while (form.PageControl1->count() > 0)
        if (zelvo::QtMemoHost* host = form.HostAt(0))
            form.MoveTabTo(host, *this);
        else
            form.PageControl1->removeTab(0);
    if (active >= 0)
        PageControl1->setCurrentIndex(base + active);
}

// Instead of closing itself, this window closes its own documents and takes over the tabs and the
// position of the secondary window added last. Call it only while there is one, as the pointer is
// used unchecked.
bool TMainForm::MergeLastExtForm()
{
    // While the flag is set, MemoFocused ignores the focus jumping between closing documents. It
    // is reset before the result is looked at, so a refusal leaves the window working as before.
    FClosingApplication = true;
    const bool closed = FSaving->CloseAllDocuments();
    FClosingApplication = false;
    if (!closed)
        return false;
    TMainForm* last = GetLastExtForm();
    MoveTabsBack(*last);
    // Off the list before it is deleted, so the list never holds a dead pointer. Its position has
    // to be read before the deletion too.
    DeleteExtForm(last);
    move(last->pos());
    delete last;
    PageControl1Change();
    return true;
}

// Asks Qt for the top-level windows instead of using the first window's list, so it works without
// a registered one. The order is not that in which the windows were opened.
QList<TMainForm*> TMainForm::AllMainForms()
{
    QList<TMainForm*> forms;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TMainForm*>(widget))
            forms.push_back(form);
    return forms;
}
