#include "app/forms/MainForm.h"
#include "ui/CompletionImages.h"
#include "app/forms/StatusController.h"
#include "app/forms/MacroController.h"
#include "app/forms/CommandLineController.h"
#include "app/forms/CommandTableController.h"
#include "app/forms/CompareController.h"
#include "app/forms/ViewController.h"
#include "app/forms/HexController.h"
#include "app/forms/SavingController.h"
#include "app/forms/PrintController.h"
#include "app/forms/TextToolsController.h"
#include "app/forms/EmmetController.h"
#include "app/forms/OpeningController.h"
#include "ui/forms/LanguageController.h"

#include "app/LogTail.h"
#include "app/FileChanges.h"
#include "app/FileQue.h"
#include "ui/MemoSettings.h"
#include "app/SettingsFolder.h"
#include "app/WindowPosition.h"
#include "app/forms/DocumentPage.h"
#include "app/forms/DocumentTabBar.h"
#include "app/forms/ApplicationHook.h"
#include "app/forms/AutoDetectForm.h"
#include "app/forms/RunOnce.h"
#include "app/forms/FileDialogs.h"
#include "app/forms/MainFormHosts.h"
#include "app/forms/SaveDialog.h"
#include "commands/forms/MemoRTL.h"
#include "editor/LinkText.h"
#include "editor/QXMemo.h"
#include "lsp/LSPHint.h"
#include "lsp/forms/LSPHintWindow.h"
#include "platform/CodePages.h"
#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "settings/EditCfg.h"
#include "settings/HtmlColorNames.h"
#include "settings/Settings.h"
#include "syntax/QXSyntax.h"
#include "textbuf/MemIni.h"
#include "textbuf/CharsetMap.h"
#include "textbuf/QXMemoStrings.h"
#include "ui/LanguageFiles.h"
#include "ui/forms/VisualStyles.h"
#include "ui/forms/MiniToolbar.h"
#include "ui/forms/WordCountForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <system_error>
#include <utility>

namespace {

// The settings file is UTF-16 LE with a mark; one written by hand without a mark is read
// as what it is (UTF-8, else the ANSI code page) rather than as UTF-16, and kept in that form.
zelvo::TextEncoding SettingsFileEncoding(const std::u16string& file)
{
    if (file.empty() || !zelvo::FileExists(file))
        return zelvo::TextEncoding::Utf16LE;
    QFile in(QString::fromStdU16String(file));
    if (!in.open(QIODevice::ReadOnly))
        return zelvo::TextEncoding::Utf16LE; // the store reports the failure
    const QByteArray head = in.read(3);
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") || head.startsWith("\xEF\xBB\xBF"))
        return zelvo::TextEncoding::Utf16LE;
    return zelvo::TextEncoding::Detect;
}

// The editor a host shows, as its mini toolbar asks about it.
class MiniToolbarMemo final : public zelvo::MiniToolbarEditor {
public:
    explicit MiniToolbarMemo(zelvo::QtMemoHost& host) : host_(host) {}
    bool SelectionDragging() const override { return host_.Memo()->CaretState().FSelectionDrag; }
    bool OffersToolbar() const override
    {
        const TQXMemo& memo = *host_.Memo();
        // A press on the document map scrolls; its release offers nothing for the selection.
        return memo.Options().FShowMiniToolbar && !memo.InCompareMode() && !memo.HexView() &&
               memo.SelectionExists() && memo.ViewState().FDocumentMapInfo.Y < 0;
    }
    int GutterWidth() const override { return host_.Memo()->ViewState().FGutterWidth; }

private:
    zelvo::QtMemoHost& host_;
};

} // namespace

TMainForm::TMainForm(std::u16string settingsFolder, QWidget* parent)
    : QMainWindow(parent), FSettingsFolder(std::move(settingsFolder))
{
    ConstructWindow();
}

TMainForm::TMainForm(TMainForm& mainForm)
    : QMainWindow(nullptr), FSettingsFolder(mainForm.FSettingsFolder), FSettings(mainForm.FSettings),
      FSettingsUnreadable(mainForm.FSettingsUnreadable), FLanguage(mainForm.FLanguage)
{
    FIsExternalForm = true;
    setAttribute(Qt::WA_DeleteOnClose);
    ConstructWindow();
}

void TMainForm::ConstructWindow()
{
    // The window's parts: each does nothing until the window connects it.
    zelvo::MakeParts(*this, FCommands, FTabControl, FSaving, FFileChanges, FHex, FView, FMacros, FCommandLine,
                     FCompare, FStatus, FTextTools, FOpening, FSpelling, FPrint, FEmmet);
    CreateTabBar();
    FOpening->CreateLoadProgress();
    FormCreate();
}

TMainForm::~TMainForm()
{
    // Nothing of this window may see another event of the program.
    FApplicationHook.reset();
    // Each editor goes home before the pages go: a page takes only its own editor with it.
    FCompare->PartAll();
    // The editors' threads call into this window's parts (the spelling checker among them),
    // which go before the pages and their editors do: every thread ends first.
    for (int page = 0; page < GetPageCount(); ++page)
        if (zelvo::QtMemoHost* host = HostAt(page))
            host->Memo()->StopTimersAndThreads(true);
    if (TMainForm* first = MainForm(); first && first != this)
        first->DeleteExtForm(this);
    // The secondary windows live on the first one's stores: they go with it.
    for (TMainForm* form : std::vector<TMainForm*>(FExtFormList))
        delete form;
    ForgetMainForm(this);
    if (zelvo::TRunOnce* guard = zelvo::TRunOnce::Instance())
        guard->RemoveHandle(this);
    // A normal end leaves no recovery set behind; a crash or a session end keeps it.
    FRecovery->ClearAtExit();
}

void TMainForm::FormCreate()
{
    // A secondary window comes with the first window's stores.
    if (!FSettings) {
        const std::u16string settingsFile =
            FSettingsFolder.empty() ? std::u16string() : FSettingsFolder + u"/Zelvo.ini";
        FSettings = std::make_shared<TMemIniFileW>(settingsFile, SettingsFileEncoding(settingsFile));
        if (!FSettings->LastError().empty()) {
            FSettingsUnreadable = true;
            statusBar()->showMessage(
                QStringLiteral("The settings cannot be read, and changes to them will not be saved: %1")
                    .arg(QString::fromStdString(FSettings->LastError())));
        }
    }
    if (!FLanguage) {
        FLanguage = std::make_shared<zelvo::LanguageStores>();
        // A settings folder made by an older program keeps its older English file.
        FLanguage->SetProgramDataFolder(zelvo::ProgramDataFolder());
    }
    FCommandLine->CreateParamsTimers();
    zelvo::MakeParts(*this, FRecovery, FLanguages, FSearching);
    FCommands->CreateActions();
    FApplicationHook = std::make_unique<zelvo::ApplicationHook>(
        [this](QObject* watched, QEvent* event) { return eventFilter(watched, event); });
    SetWordCountDialogFactory([](TMainForm& owner, TQXMemo& memo) {
        const char16_t separator = owner.MemoHost() ? owner.MemoHost()->DecimalSeparator() : u'.';
        const auto count = [document = &memo](TWordCountData& data, zelvo::WordList& list, bool addWords) {
            document->acnWordCount(data, list, addWords);
        };
        return zelvo::MakeWordCountDialog(owner.Language(), owner.SettingsStore(), count, separator, &owner);
    });
    CreateMenus();
    CreateToolbar();
    FSearching->CreateResultsPanel();
    ConnectOwnHandlers();
    FCommands->LoadShortcutFile();
    UpdateActions();
    ApplyVisualStyle();
    // The start position and size: the stored ones, kept on the screens and scaled to the
    // monitor the window starts on.
    // A secondary window opens beside the pointer, not where the first one was left.
    const QPoint pointer = QCursor::pos();
    const int left = FIsExternalForm ? pointer.x() - 200 : FSettings->ReadInteger(u"Window", u"Left", 20);
    const int top = FIsExternalForm ? pointer.y() - 150 : FSettings->ReadInteger(u"Window", u"Top", 20);
    zelvo::WindowScreens screens;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        const QRect all = primary->virtualGeometry();
        screens.virtualScreen = {all.left(), all.top(), all.left() + all.width(), all.top() + all.height()};
        for (const QScreen* screen : primary->virtualSiblings()) {
            const QRect r = screen->geometry();
            screens.monitors.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
        }
        const QScreen* at = QGuiApplication::screenAt(QPoint(left, top));
        screens.pixelsPerInch = static_cast<int>(std::lround((at ? at : primary)->logicalDotsPerInch()));
    }
    const QPoint mouse = QCursor::pos();
    screens.mouse = {mouse.x(), mouse.y()};
    const zelvo::TWindowPlacement placement = zelvo::SetWindowPosition(*FSettings, screens, left, top);
    const TRect& r = placement.rcNormalPosition;
    resize(r.Width(), r.Height());
    move(r.Left, r.Top);
    LoadLanguage();
    FLanguages->FillSyntaxMenu();
    CreateFileMemory();
    FRecovery->CreateRecovery();
    FFileChanges->CreateFileChangeWatch();
    // The New submenu is built as the File menu opens: a submenu that is still empty is
    // disabled and so would never open to fill itself. While a macro records, its document
    // stays the one shown, as File > New keeps it.
    connect(Submenu(QStringLiteral("emFile")), &QMenu::aboutToShow, this, [this] {
        FOpening->FillNewFileMenu();
        if (QMenu* newMenu = Submenu(QStringLiteral("emfNewFile")))
            newMenu->menuAction()->setEnabled(!newMenu->isEmpty() && !FMacros->MacroRecording());
    });
    // The New button drops the same menu down; a click on the button itself is File > New.
    if (QMenu* newMenu = Submenu(QStringLiteral("emfNewFile"))) {
        connect(newMenu, &QMenu::aboutToShow, this, [this] { FOpening->FillNewFileMenu(); });
        if (auto* button =
                qobject_cast<QToolButton*>(FToolbar->widgetForAction(CommandItem(QStringLiteral("tbNew"))))) {
            button->setMenu(newMenu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
}

void TMainForm::ApplyVisualStyle()
{
    const QString style =
        QString::fromStdU16String(FSettings->ReadString(u"VisualThemes", u"ActiveVCLStyle", u"Windows"));
    // A style that is not there, or no longer loads, leaves the one in force.
    if (style != zelvo::ApplicationStyleName())
        zelvo::ApplyThemeStyle(QString::fromStdU16String(FSettingsFolder), style);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FormShow();
    WatchScreen();
}

void TMainForm::FormShow()
{
    if (std::exchange(FApplicationStarted, true))
        return;
    const bool showToolbar = FSettings->ReadBool(u"Window", u"ShowToolbar", false);
    MenuItem(QStringLiteral("emvShowToolbar"))->setChecked(showToolbar);
    FToolbar->setVisible(showToolbar);
    SetToolbarImages();
    // The view toggles show the settings they stand for.
    struct Toggle {
        const char* item;
        std::u16string_view key;
        bool def;
    };
    static constexpr Toggle toggles[] = {
        {"emvShowIndentLines", u"IndentLines", false},
        {"emvShowDocumentMap", u"ShowDocumentMap", false},
        {"emvShowCursorLine", u"ShowCursorLine", false},
        {"emvShowRuler", u"ShowRuler", false},
        {"emvShowAnnotationBar", u"ShowAnnotationBar", false},
        {"emvShowLineNumbers", u"ShowLineNumbers", true},
        {"emvSpaces", u"ShowWhiteSpaces", false},
        {"emvShowLineBreaks", u"ShowLineBreaks", false},
        {"emfSpaceTrigger", u"ExpandAbbreviationWithSpace", false},
        {"emfTabTrigger", u"ExpandAbbreviationWithTab", true},
    };
    for (const Toggle& t : toggles)
        MenuItem(QString::fromLatin1(t.item))->setChecked(FSettings->ReadBool(u"EditorMisc", t.key, t.def));
    FView->ApplyViewSettings();
    // Whatever the built-in list or the shortcut file gave them.
    FCommands->SetActionShortcuts(QStringLiteral("ZoomInAction"),
                                  {zelvo::TextToShortCutEx(u"Ctrl+NUM +"), zelvo::kNoShortCut});
    FCommands->SetActionShortcuts(QStringLiteral("ZoomOutAction"),
                                  {zelvo::TextToShortCutEx(u"Ctrl+NUM -"), zelvo::kNoShortCut});
    FCommands->SetActionShortcuts(QStringLiteral("ZoomResetAction"),
                                  {zelvo::TextToShortCutEx(u"Ctrl+NUM *"), zelvo::kNoShortCut});
    if (FSettings->ReadBool(u"Window", u"Maximized", false))
        setWindowState(windowState() | Qt::WindowMaximized);
    SetCustomize();
    FSpelling->FillSpellMenu();
    FSpelling->ChooseSavedDictionary();
    ReadRecentFiles();
    // The first window shown receives what later starts hand over.
    if (zelvo::TRunOnce* guard = zelvo::TRunOnce::Instance(); guard && !guard->UpdateHandle(this))
        guard->AddHandle(this);
    FCommandLine->OpenParamList();
    FRecovery->StartRecoveryTimers();
}

int TMainForm::MonitorDpi() const
{
    const QScreen* monitor = screen();
    return monitor ? static_cast<int>(std::lround(monitor->logicalDotsPerInch())) : 96;
}

void TMainForm::SetMemoOptions(TQXMemo* memo)
{
    if (!memo)
        return;
    zelvo::ApplyMemoOptions(*memo, *FSettings, MonitorDpi(), FLanguage.get());
}

bool TMainForm::WriteSettings()
{
    if (FSettingsFolder.empty())
        return true;
    if (FSettingsUnreadable) {
        statusBar()->showMessage(
            QStringLiteral("The settings were not saved: %1 could not be read at start-up")
                .arg(QString::fromStdU16String(FSettings->FileName())));
        return false;
    }
    if (FSettings->UpdateFile())
        return true;
    statusBar()->showMessage(QStringLiteral("The settings were not saved: %1")
                                 .arg(QString::fromStdString(FSettings->LastError())));
    return false;
}

void TMainForm::OpenDataFile(std::u16string_view tail)
{
    const QString path = QString::fromStdU16String(FSettingsFolder + std::u16string(tail));
    QString error;
    if (!LoadFile(path, &error))
        statusBar()->showMessage(error);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (FCommands->KeypadShortcutEvent(watched, event) || TabSwitchKeyEvent(watched, event))
        return true;
    if (event->type() == QEvent::Hide && FCommands->IsOwnDialogOrMenu(watched)) {
        const bool dialog = !qobject_cast<QMenu*>(watched);
        QTimer::singleShot(0, this, [this, dialog] { FCommands->ReturnKeyFocus(dialog); });
    }
    if (event->type() == QEvent::Wheel && RouteWheel(watched, static_cast<QWheelEvent*>(event)))
        return true;
    if (watched == this && event->type() == QEvent::Paint)
        FCommandLine->WindowPainted();
    if (watched == this && event->type() == QEvent::Paint && zelvo::TraceLoad() && !FTraceWindowPainted) {
        FTraceWindowPainted = true;
        zelvo::Trace("window painted");
    }
    if (qobject_cast<zelvo::QtMemoHost*>(watched) && event->type() == QEvent::Paint && FTraceTextPaint &&
        !FOpening->Loading()) {
        FTraceTextPaint = false;
        QTimer::singleShot(0, this, [] { zelvo::Trace("text painted"); });
    }
    return QMainWindow::eventFilter(watched, event);
}

zelvo::QtMemoHost* TMainForm::CreateDocumentTab(const QString& caption, const QString& hint)
{
    auto* host = new zelvo::QtMemoHost(FSettingsFolder.empty()
                                           ? zelvo::GetSpecialFolderPath(zelvo::CSIDL_APPDATA) + u"/Zelvo"
                                           : FSettingsFolder,
                                       nullptr);
    auto* page = new zelvo::DocumentPage(host, PageControl1);
    host->OnCommandKey = [this](QKeyCombination key) { return FCommands->EditorCommandKey(key); };
    if (zelvo::TraceLoad())
        host->installEventFilter(this);
    ConnectMemoEvents(host);
    const int index = PageControl1->addTab(page, caption);
    PageControl1->setTabToolTip(index, hint);
    PageControl1->setCurrentIndex(index);
    if (FSettings->ReadBool(u"EditorMisc", u"ShowAnnotationBar", false))
        FView->ShowAnnotationBars(true, MonitorDpi());
    return host;
}

void TMainForm::RemoveDocumentTab(zelvo::QtMemoHost* host)
{
    FSearching->CancelSearchUsing(host);
    FCompare->EndComparison(host);
    const int index = PageIndexOf(host);
    QWidget* page = index >= 0 ? PageControl1->widget(index) : nullptr;
    if (index >= 0)
        PageControl1->removeTab(index);
    if (FMemo == host->Memo())
        FMemo = nullptr;
    if (FActiveMemo == host->Memo())
        FActiveMemo = nullptr;
    FHex->ForgetHexTextMode(host->Memo());
    StopFollowing(host->Memo());
    // The page holds the editor: one goes with the other.
    if (page)
        delete page;
    else
        delete host;
    PageControl1Change();
}

void TMainForm::ConnectMemoEvents(zelvo::QtMemoHost* host)
{
    TQXMemo* memo = host->Memo();
    memo->Events().OnMemoReadLanguageValue = [this](TObject*, const std::u16string& section,
                                                    const std::u16string& key, std::u16string& value) {
        FLanguages->MemoReadLanguageValue(section, key, value);
    };
    memo->Lines()->Events().FOnDetectCP =
        [this](TObject*, std::uint32_t& cp, const TElWideStrings& candidates, const std::string& fileName) {
            FOpening->MemoDetectCP(cp, candidates, fileName);
        };
    memo->Events().OnGetFollowTailOptions = [this](TObject*, std::vector<TMonitorLogFileRule>& rules) {
        FSaving->MemoGetMonitorLogFileOptions(rules);
    };
    memo->Events().OnFollowTail = [this, memo](TObject*, bool on) {
        FSaving->SetDocumentReadOnly(memo->ReadOnly(), memo);
        if (FTabBar)
            FTabBar->update(); // the red marker
        if (on)
            StartFollowing(memo);
    };
    ConnectShellEvents(memo);
    // From the event loop: opening may close the untouched document the files fell on.
    host->OnDropFiles = [this](const QStringList& files) {
        QTimer::singleShot(0, this, [this, files] { FCommandLine->DropFiles(files); });
    };
    memo->Events().OnURLClick = [host](TObject*, const std::u16string& URL) { zelvo::OpenLink(*host, URL); };
    memo->Events().OnShowColorDialog = [this](TObject*) { ShowColorDialog(); };
    memo->SetLSPHoverHintFactory(
        [host](LSPHoverHintOwner* owner) { return zelvo::CreateLSPHintWindow(*host, owner); });
    // The mini toolbar follows the editor's switch and runs the commands of the window the
    // editor is in now (its tab may move to another window, which connects it again); a command
    // runs only when it can.
    if (!host->findChild<zelvo::MiniToolbarHook*>(QString(), Qt::FindDirectChildrenOnly))
        new zelvo::MiniToolbarHook(*host, Language(), FToolbarImageSize,
                                   std::make_unique<MiniToolbarMemo>(*host), [host](const QString& command) {
                                       auto* window = qobject_cast<TMainForm*>(host->window());
                                       if (!window)
                                           return;
                                       window->UpdateActions();
                                       QAction* action = window->Action(command);
                                       if (action && action->isEnabled())
                                           action->trigger();
                                   });
    // Colour names to values and back, for the colour boxes and the colour hint.
    memo->Events().OnGetHTMLColor = [](TObject*, const std::u16string& colorName, std::u16string& value) {
        value = zelvo::HtmlColorLookup(colorName);
    };
    // The completion list: its stored height and its images at the monitor's resolution.
    memo->Events().OnGetAutoCompletionHeight = [this](TObject*, int& value) {
        zelvo::MemoGetAutoCompletionHeight(*FSettings, FClosingApplication, value);
    };
    memo->Events().OnSaveAutoCompletionHeight = [this](TObject*, int value) {
        zelvo::MemoSaveAutoCompletionHeight(*FSettings, FClosingApplication, value);
    };
    memo->Events().OnGetAutoCompleteImages = [this, host](TObject*, TCustomImageList*& images) {
        const int size = zelvo::CompletionImageSize(host->Surfaces().MonitorDpi());
        auto& list = FCompletionImages[size];
        if (!list)
            list = std::make_unique<zelvo::CompletionImageList>(size);
        images = list.get();
    };
    // What the commands may do follows the editor's text, selection and modes.
    memo->Events().OnChange = [this](TObject*) { RequestActionUpdate(); };
    memo->Events().OnSelectionChange = [this](TObject*, bool bMultiSelectionChange) {
        RequestActionUpdate();
        FStatus->UpdateStatusCursorAfterPaint();
        if (bMultiSelectionChange)
            FStatus->UpdateStatusEditMode();
    };
    memo->Events().OnCursorChange = [this](TObject*) { FStatus->UpdateStatusCursorAfterPaint(); };
    memo->Events().OnOverwriteToggle = [this](TObject*, bool&) { FStatus->UpdateStatusEditMode(); };
    // The editor takes the window's dictionary with the focus: a change makes its marks due.
    memo->Events().OnFocused = [this](TObject*, TObject* focused, std::u16string& sSpellLanguage) {
        if (FClosingApplication)
            return;
        MemoFocused(dynamic_cast<TQXMemo*>(focused));
        sSpellLanguage = FSpelling->SpellLanguage();
    };
    memo->Events().OnUndoChange = [this](TObject*, bool, bool) {
        RequestActionUpdate();
        // A step may switch word wrap (a hard wrap's record does both ways).
        ShowWordWrapState();
    };
    memo->Events().OnMemoWorkProgress = [this, host](TObject*, std::ptrdiff_t done, std::ptrdiff_t total) {
        FOpening->ShowWorkProgress(*host, done, total);
    };
    memo->Events().OnColumnModeChange = [this](TObject*, bool) {
        RequestActionUpdate();
        FStatus->UpdateStatusEditMode();
        // A column block of the mouse leaves word wrap.
        ShowWordWrapState();
    };
    memo->Events().OnStatusChange = [this](TObject*) { RequestActionUpdate(); };
    memo->Events().OnMouseUp = [this, host](TObject*, TMouseButton button, TShiftState, int x, int y) {
        if (button != mbRight)
            return;
        FHex->MemoContextPopup(host, x, y);
        FSpelling->MemoContextPopup(host, x, y);
    };
    memo->Events().OnHexEditChange = [this, memo](TObject*, bool) { FHex->HexEditChange(memo); };
    // The editor's plain message box: a code it cannot remove, an undo step that failed.
    memo->Events().ShowMessageStub = [this](const std::u16string& text) {
        Prompt(QString(), QString::fromStdU16String(text), mbOK, mtError);
    };
    memo->SetRTLDialog([this](TRTLEntry& entry) { return ShowRTLForm(entry, this); });
    FSearching->ConnectMemo(host);
    FSpelling->ConnectMemo(*memo);
    FEmmet->ConnectMemo(*memo);
}

zelvo::QtMemoHost* TMainForm::GetMemoControl(int tabIndex) const
{
    if (FUpdateCount > 0 || PageControl1->count() == 0)
        return nullptr;
    return HostAt(tabIndex < 0 ? PageControl1->currentIndex() : tabIndex);
}

zelvo::QtMemoHost* TMainForm::HostAt(int page) const
{
    return zelvo::DocumentPage::HostOf(PageControl1->widget(page));
}

TQXMemo* TMainForm::MemoOf(int page) const
{
    auto* host = HostAt(page);
    return host && !host->Loading() ? host->Memo() : nullptr;
}

int TMainForm::PageIndexOf(const zelvo::QtMemoHost* host) const
{
    for (int i = 0; host && i < PageControl1->count(); ++i)
        if (HostAt(i) == host)
            return i;
    return -1;
}

int TMainForm::GetPageCount() const
{
    return PageControl1->count();
}

void TMainForm::PageControl1Change()
{
    if (FIsCreatingNewDocument)
        return;
    ShowTabCloseButtons();
    zelvo::QtMemoHost* host = GetMemoControl(-1);
    FMemo = host ? host->Memo() : nullptr;
    // A tab whose document is closing is on its way out: nothing of it is shown.
    if (FMemo && FMemo->DocumentState().FClosing)
        return;
    FCompare->ShowComparison(PageControl1->currentIndex());
    // A compared document shown beside the one in front is as alive as that one.
    const zelvo::QtMemoHost* beside = FCompare->ComparedWith(host);
    for (int i = 0; i < PageControl1->count(); ++i)
        if (auto* other = HostAt(i))
            other->Memo()->SetIsActiveTab(other == host || (other == beside && beside));
    if (FMemo) {
        FActiveMemo = FMemo;
        FMemo->SetMemoActive(true);
        FLanguages->MarkSyntaxMenu(FMemo);
        setWindowTitle(QStringLiteral("Zelvo - ") +
                       QDir::toNativeSeparators(QString::fromStdU16String(FMemo->FilePath())));
    } else {
        setWindowTitle(QStringLiteral("Zelvo"));
    }
    FSaving->UpdateLineBreakStatus();
    FSaving->UpdateStatusEncoding(0);
    TabChangeRefresh();
    if (!FMemo)
        return;
    FLanguages->PromptActivateHighlighter(host, FMemo);
    if (host->isVisible())
        host->setFocus();
}

void TMainForm::WordwrapModeActionExecute(bool checked)
{
    if (FMemo) {
        try {
            FMemo->SetWordWrap(checked);
        } catch (const std::exception& e) {
            statusBar()->showMessage(
                QStringLiteral("Word wrap could not be switched: %1").arg(QString::fromUtf8(e.what())));
        }
    }
    // The editor decides (a binary document stays wrapped); the marks show what it did.
    const bool on = FMemo && FMemo->WordWrap();
    Action(QStringLiteral("WordwrapModeAction"))->setChecked(on);
}

void TMainForm::SetWordCountDialogFactory(WordCountDialogFactory factory)
{
    const bool first = !FWordCountDialogFactory;
    FWordCountDialogFactory = std::move(factory);
    if (first)
        OnAction("WordCountAction", [this] {
            if (!FMemo || !FWordCountDialogFactory)
                return;
            if (const std::unique_ptr<zelvo::WordCountDialogView> dialog =
                    FWordCountDialogFactory(*this, *FMemo))
                dialog->Exec();
        });
}

QAction* TMainForm::Action(const QString& name) const
{
    return FCommands->Action(name);
}

void TMainForm::RequestActionUpdate()
{
    FCommands->RequestActionUpdate();
}

void TMainForm::UpdateActions()
{
    FCommands->UpdateActions();
}

void TMainForm::OnAction(const char* name, std::function<void()> handler)
{
    FCommands->OnAction(name, std::move(handler));
}

void TMainForm::OnAction(const char* name, std::function<void(bool)> handler)
{
    FCommands->OnAction(name, std::move(handler));
}

bool TMainForm::IsTextMemoActive() const
{
    return FMemo && !FMemo->BinaryMode() && !FMemo->HexView();
}

bool TMainForm::OpenFile(const QString& FileName, int CodePage, const TOpenFileOptions& options,
                         QString* error)
{
    return FOpening->OpenFile(FileName, CodePage, options, error);
}

bool TMainForm::LoadFile(const QString& path, QString* error)
{
    return FOpening->LoadFile(path, error);
}

TQXMemo* TMainForm::NewDocument(const QString& FileName, int CodePage, bool bUseBOM, bool bBinary,
                                int nBreakType, bool bASCII)
{
    return FOpening->NewDocument(FileName, CodePage, bUseBOM, bBinary, nBreakType, bASCII);
}

void TMainForm::NewFileMenuItemClick(const QString& extension, bool binary)
{
    FOpening->NewFileMenuItemClick(extension, binary);
}
