#include "app/forms/MainForm.h"
#include "app/forms/StatusController.h"
#include "app/forms/MacroController.h"
#include "app/forms/CommandLineController.h"
#include "app/forms/CommandTableController.h"
#include "app/forms/CompareController.h"
#include "app/forms/ViewController.h"
#include "app/forms/HexController.h"
#include "app/forms/SavingController.h"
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
#include "platform/CodePages.h"
#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "settings/EditCfg.h"
#include "settings/Settings.h"
#include "syntax/QXSyntax.h"
#include "textbuf/MemIni.h"
#include "textbuf/CharsetMap.h"
#include "textbuf/QXMemoStrings.h"
#include "ui/LanguageFiles.h"
#include "ui/forms/VisualStyles.h"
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

// ZELVO_TRACE_LOAD set: when the window first paints, when a load starts and ends and when
// its text first paints, as milliseconds of the system clock on standard error, to time a
// start against the launch.
bool TraceLoad()
{
    static const bool on = qEnvironmentVariableIsSet("ZELVO_TRACE_LOAD");
    return on;
}

void Trace(const char* what)
{
    std::fprintf(stderr, "zelvo: %s at %lld ms\n", what,
                 static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    std::fflush(stderr);
}

// Permille of the load done: the bar's range, fine enough for a smooth bar and in an int
// whatever the file's size.
constexpr int kProgressSteps = 1000;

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
    FCommandTableWindow = std::make_unique<CommandTableWindow>(*this);
    FCommands = std::make_unique<zelvo::CommandTableController>(*FCommandTableWindow);
    FTabBarWindow = std::make_unique<TabBarWindow>(*this);
    FTabControl = std::make_unique<zelvo::TabBarController>(*FTabBarWindow);
    // The window's other parts: each does nothing until the window connects it.
    FSavingWindow = std::make_unique<SavingWindow>(*this);
    FSaving = std::make_unique<zelvo::SavingController>(*FSavingWindow);
    FFileChangeWindow = std::make_unique<FileChangeWindow>(*this);
    FFileChanges = std::make_unique<zelvo::FileChangeController>(*FFileChangeWindow);
    FHexWindow = std::make_unique<HexWindow>(*this);
    FHex = std::make_unique<zelvo::HexController>(*FHexWindow);
    FViewWindow = std::make_unique<ViewWindow>(*this);
    FView = std::make_unique<zelvo::ViewController>(*FViewWindow);
    FMacroWindow = std::make_unique<MacroWindow>(*this);
    FMacros = std::make_unique<zelvo::MacroController>(*FMacroWindow);
    FCommandLineWindow = std::make_unique<CommandLineWindow>(*this);
    FCommandLine = std::make_unique<zelvo::CommandLineController>(*FCommandLineWindow);
    FCompareWindow = std::make_unique<CompareWindow>(*this);
    FCompare = std::make_unique<zelvo::CompareController>(*FCompareWindow);
    FStatusWindow = std::make_unique<StatusWindow>(*this);
    FStatus = std::make_unique<zelvo::StatusController>(*FStatusWindow);
    FSpellingWindow = std::make_unique<SpellingWindow>(*this);
    FSpelling = std::make_unique<zelvo::SpellingController>(*FSpellingWindow);
    CreateTabBar();
    FLoadProgress = new QProgressBar(this);
    FLoadProgress->setRange(0, kProgressSteps);
    FLoadProgress->setMaximumWidth(240);
    // Drawing the percentage costs several times what drawing the bar does, at every step;
    // the bar says enough.
    FLoadProgress->setTextVisible(false);
    FLoadProgress->hide();
    statusBar()->addPermanentWidget(FLoadProgress);
    FormCreate();
}

TMainForm::~TMainForm()
{
    // Nothing of this window may see another event of the program.
    FApplicationHook.reset();
    // Each editor goes home before the pages go: a page takes only its own editor with it.
    FCompare->PartAll();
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
    FRecoveryWindow = std::make_unique<RecoveryWindow>(*this);
    FRecovery = std::make_unique<zelvo::RecoveryController>(*FRecoveryWindow);
    FLanguageWindow = std::make_unique<LanguageWindow>(*this);
    FLanguages = std::make_unique<zelvo::LanguageController>(*FLanguageWindow);
    FSearchWindow = std::make_unique<SearchWindow>(*this);
    FSearching = std::make_unique<zelvo::SearchController>(*FSearchWindow);
    FCommands->CreateActions();
    FApplicationHook = std::make_unique<zelvo::ApplicationHook>(
        [this](QObject* watched, QEvent* event) { return eventFilter(watched, event); });
    SetWordCountDialogFactory([](TMainForm& owner, TQXMemo& memo) {
        const char16_t separator = owner.MemoHost() ? owner.MemoHost()->DecimalSeparator() : u'.';
        return zelvo::MakeWordCountDialog(owner.Language(), owner.SettingsStore(), memo, separator, &owner);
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
        FillNewFileMenu();
        if (QMenu* newMenu = Submenu(QStringLiteral("emfNewFile")))
            newMenu->menuAction()->setEnabled(!newMenu->isEmpty() && !FMacros->MacroRecording());
    });
    // The New button drops the same menu down; a click on the button itself is File > New.
    if (QMenu* newMenu = Submenu(QStringLiteral("emfNewFile"))) {
        connect(newMenu, &QMenu::aboutToShow, this, [this] { FillNewFileMenu(); });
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
        zelvo::SetApplicationStyle(style);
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
    if (watched == this && event->type() == QEvent::Paint && TraceLoad() && !FTraceWindowPainted) {
        FTraceWindowPainted = true;
        Trace("window painted");
    }
    if (qobject_cast<zelvo::QtMemoHost*>(watched) && event->type() == QEvent::Paint && FTraceTextPaint &&
        !FLoading) {
        FTraceTextPaint = false;
        QTimer::singleShot(0, this, [] { Trace("text painted"); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::ShowLoadProgress(std::int64_t done, std::int64_t total)
{
    if (done < 0) {
        FLoadProgress->hide(); // the loader's last report
        return;
    }
    if (FLoadTotal == 0) {
        // The first report of a load names the whole file; a later one may count against a
        // smaller whole (a piece of text parsed on its own), so the bar measures against the
        // largest whole seen.
        FLoadTotal = std::max<std::int64_t>(total, 1);
        FLoadProgress->show();
        FLoadProgress->setValue(0);
        statusBar()->showMessage(QStringLiteral("Loading %1\u2026").arg(FLoadingName));
    } else {
        FLoadTotal = std::max(FLoadTotal, total);
        if (FSinceRepaint.isValid() && FSinceRepaint.elapsed() < FLoadRepaintInterval)
            return;
        const auto permille =
            static_cast<int>(std::clamp<std::int64_t>(done * kProgressSteps / FLoadTotal, 0, kProgressSteps));
        // The reports are not strictly ordered against one whole: the bar never steps back.
        if (permille > FLoadProgress->value())
            FLoadProgress->setValue(permille);
    }
    // Only what is pending for the screen and the system: input is held back, and dropped
    // when the load ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FSinceRepaint.start();
}

void TMainForm::ShowWorkProgress(zelvo::QtMemoHost& host, std::int64_t done, std::int64_t total)
{
    if (FLoading)
        return; // a load shows its own
    if (done < 0) {
        FLoadProgress->hide();
        host.EndLoad();
        return;
    }
    if (done == 0) {
        host.BeginLoad();
        FLoadProgress->setValue(0);
        FLoadProgress->show();
    } else {
        FLoadProgress->setValue(static_cast<int>(std::clamp<std::int64_t>(
            done * kProgressSteps / std::max<std::int64_t>(total, 1), 0, kProgressSteps)));
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TMainForm::LoadFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Cannot open \"%1\": %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    // The reasons in the system's own words, as every other program on the desktop gives them.
    auto reason = [](std::errc e) { return QString::fromStdString(std::make_error_code(e).message()); };
    if (!info.exists())
        return fail(reason(std::errc::no_such_file_or_directory));
    if (info.isDir())
        return fail(reason(std::errc::is_a_directory));
    if (!info.isFile())
        return fail(QStringLiteral("it is not a regular file"));
    // Asked for by an event that a running load lets through: the window is that load's.
    if (FLoading)
        return fail(QStringLiteral("another file is still loading"));
    QString why;
    const bool opened = OpenFile(path, zelvo::kCodePageAutoDetect, {}, &why);
    return opened || fail(why);
}

bool TMainForm::OpenFile(const QString& FileName, int CodePage, const OpenOptions& options, QString* error)
{
    if (isHidden() || isMinimized())
        RestoreFromTray();
    const QString path = QFileInfo(FileName).absoluteFilePath();
    int page = -1;
    if (IsFileOpen(path, page)) {
        // Also while the tabs are being updated: a file opens in one tab only.
        PageControl1->setCurrentIndex(page);
        if (auto* host = HostAt(page))
            host->setFocus();
        FOpenAs = zelvo::oaNone;
        if (options.bReload)
            FSaving->ReloadCurrentDocument();
        return true;
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        FOpenAs = zelvo::oaNone;
        OpenMissingFile(path, options);
        return false;
    }
    QString why;
    const bool opened = !FLoading && OpenExistingFile(path, CodePage, options, why);
    if (FLoading && why.isEmpty())
        why = QStringLiteral("another file is still loading");
    FOpenAs = zelvo::oaNone;
    FIsCreatingNewDocument = false;
    if (!opened && !why.isEmpty()) {
        if (error) {
            *error = why;
        } else {
            std::u16string text;
            ReadWideString(u"Messages", u"011", u"Could not open the file!", text);
            Prompt(QString(),
                   QString::fromStdU16String(text) + QStringLiteral("\n\n") + QDir::toNativeSeparators(path) +
                       QStringLiteral("\n") + why,
                   mbOK, mtError);
        }
    }
    // The session is written a while after the last opening.
    if (TMainForm* first = MainForm(); opened && first)
        first->FRecovery->NoteSessionChange();
    return opened;
}

void TMainForm::OpenMissingFile(const QString& path, const OpenOptions& options)
{
    const int breakKind = -1; // the settings' kind for new documents
    // In the system page without a mark: with a UTF-8 locale a mark would be written, and
    // it breaks shell scripts and most tools of this platform.
    const bool bom = false;
    if (options.bCreateIfMissing) {
        NewDocument(path, -1, bom, false, breakKind);
        return;
    }
    std::u16string missing, create;
    ReadWideString(u"Messages", u"011", u"Could not open the file!", missing);
    ReadWideString(u"Messages", u"094", u"The file does not exist. Do you want to create it?", create);
    const QString question = QString::fromStdU16String(missing) + QStringLiteral("  \"") +
                             QFileInfo(path).fileName() + QStringLiteral("\"\n\n") +
                             QString::fromStdU16String(create);
    // The question runs its own event loop: the tabs are whole while it is shown.
    const int updates = std::exchange(FUpdateCount, 0);
    const int answer = Prompt(QString(), question, mbYes | mbNo, mtConfirmation);
    FUpdateCount = updates;
    if (answer != mrYes)
        return;
    QString name = path;
    if (!zelvo::IsValidFileName(path.toStdU16String()) || QFileInfo(path).fileName().isEmpty())
        name = QString::fromStdU16String(zelvo::NewDocumentName(u"New", ++FNewCount, u".txt"));
    NewDocument(name, -1, bom, false, breakKind);
}

bool TMainForm::OpenExistingFile(const QString& path, int CodePage, const OpenOptions& options, QString& why)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        why = QString::fromStdString(std::make_error_code(std::errc::is_a_directory).message());
        return false;
    }
    const std::u16string extension = zelvo::LowerExtension(path.toStdU16String());
    const zelvo::TOpenAs asked = FOpenAs;
    const zelvo::FileSniff sniff = zelvo::IsFileType(QFile::encodeName(path).toStdString(), extension,
                                                     FOpenAs, zelvo::ReadSniffSettings(*FSettings));
    if (sniff.result == zelvo::SniffResult::Unreadable) {
        why = QString::fromStdString(sniff.error);
        return false;
    }
    if (sniff.gone) {
        // Gone since it was found: nothing to open, and no tab is left behind for it.
        why = QString::fromStdString(std::make_error_code(std::errc::no_such_file_or_directory).message());
        return false;
    }
    FIsCreatingNewDocument = true;
    FOpenAs = sniff.openAs;
    const std::u16string path16 = path.toStdU16String();
    zelvo::OpeningInputs in;
    in.asked = asked;
    in.sniffed = sniff.openAs;
    in.head = sniff.head;
    in.extension = extension;
    in.callersCodePage = CodePage;
    in.checkXMLDeclaration = FSettings->ReadBool(u"EditorMisc", u"CheckXMLTagEncoding", true);
    in.checkHTMLCharset = FSettings->ReadBool(u"EditorMisc", u"CheckHTMLTagEncoding", true);
    if (FFileQ) {
        in.rememberedView = FFileQ->GetHexView(path16);
        std::int32_t enc = zelvo::kCodePageAutoDetect, encXML = -1;
        bool bom = false;
        FFileQ->GetEncoding(path16, enc, bom, encXML);
        if (enc != zelvo::kCodePageAutoDetect)
            in.remembered = zelvo::FileEncoding{enc, encXML, bom, false};
    }
    const zelvo::OpeningMode mode = zelvo::PlanOpeningMode(in);

    QString caption = info.fileName();
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QString hint = options.sTabHint;
    hint.replace(QLatin1Char('|'), QLatin1Char(':'));
    zelvo::QtMemoHost* host =
        CreateDocumentTab(caption, hint.isEmpty() ? QDir::toNativeSeparators(path) : hint);
    TQXMemo* memo = host->Memo();
    if (mode.binary) {
        memo->SetBinaryMode(true);
        memo->SetOpenedAsBinaryFile(true);
    }
    const zelvo::Settings settings(*FSettings);
    memo->Lines()->SetSysTextType(settings.ReadLineBreak(zelvo::LineBreakSetting::OpenedFiles));
    // The control's own shortcuts wait until the document is set up.
    memo->Options().FProcessShortcuts = false;
    memo->SetFilePath(path16);
    memo->Options().FProcessShortcuts = true;
    if (mode.binary) {
        FLanguages->SetSyntaxForExt(memo, u".txt", true);
    } else if (options.bSetHighlighter) {
        FLanguages->SetSyntaxForExt(memo, extension, true);
    }
    const bool editorConfig = FSaving->ReadEditorConfigFor(memo);
    if (editorConfig)
        in.editorConfigCharset = memo->EdCfg_Charset();
    SetMemoOptions(memo);
    zelvo::TakeFileStamp(*memo, path16);
    in.currentBOM = memo->UseBOM();
    memo->SetFileEncoding(zelvo::PlanOpening(in).encoding);

    const bool loaded = ReadIntoEditor(host, info, why);
    if (!loaded) {
        RemoveDocumentTab(host);
        return false;
    }
    if (!options.sFilePath.isEmpty())
        memo->SetFilePath(options.sFilePath.toStdU16String());
    // Bytes shown as bytes keep every break they have.
    if (editorConfig && !mode.binary)
        FSaving->ApplyEditorConfigEndOfLine(memo);
    memo->SetReadOnly(options.bReadOnly || !info.isWritable());
    setWindowTitle(QStringLiteral("Zelvo - ") + QDir::toNativeSeparators(path));
    FMemo = memo;
    if (FSettings->ReadBool(u"EditorMisc", u"OpenWithWordwrap", false))
        memo->SetWordWrap(true);
    zelvo::SetMemoFoldOptions(*memo, *FSettings);
    RestoreFileState(memo);
    if (!options.bNoRecent)
        MRU.AddFile(path16);
    memo->SuspendThread(false);
    FIsCreatingNewDocument = false;
    if (mode.binary || mode.hexText) {
        // What is remembered of the file is applied before the view changes (the hex view
        // stops the background thread that would apply it), so the file's state may be
        // stored again when it closes.
        memo->UpdateFoldData(true);
    }
    if (mode.binary) {
        memo->SetHexView(true);
        FHex->ShowHexViewState();
    } else if (mode.hexText) {
        // As the user switches: the bytes read again, with what the text view returns to.
        FHex->ToggleHexViewExecute(true);
    }
    PageControl1Change();
    host->setFocus();
    return true;
}

TQXMemo* TMainForm::NewDocument(const QString& FileName, int CodePage, bool bUseBOM, bool bBinary,
                                int nBreakType, bool bASCII)
{
    FIsCreatingNewDocument = true;
    if (CodePage <= 8)
        CodePage = zelvo::SystemAnsiCodePage();
    QString caption = QFileInfo(FileName).fileName();
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    zelvo::QtMemoHost* host = CreateDocumentTab(caption, QDir::toNativeSeparators(FileName));
    TQXMemo* memo = host->Memo();
    memo->SetFilePath(FileName.toStdU16String());
    const std::u16string extension = zelvo::LowerExtension(FileName.toStdU16String());
    FLanguages->SetSyntaxForExt(memo, extension, true);
    SetMemoOptions(memo);
    memo->Options().FProcessShortcuts = true;
    TQXMemoStrings* lines = memo->Lines();
    if (bBinary) {
        // One char per byte: the legacy page of the user's language, as for an opened binary file.
        lines->SetCodePage(static_cast<std::uint32_t>(zelvo::LegacySingleByteCodePage()));
        memo->SetBinaryMode(true);
        memo->SetOpenedAsBinaryFile(true); // bytes from the start, never a text
    } else {
        lines->SetCodePage(static_cast<std::uint32_t>(CodePage));
        memo->SetUseBOM(bUseBOM);
    }
    if (bASCII) {
        // An ASCII document saves one byte per char; a Unicode page would write the chars
        // encoded instead (UTF-8 is written before the byte-valued rule is asked), so it
        // reports the legacy single-byte page.
        memo->SetAsciiText(true);
        if (zelvo::IsUnicodeCodePage(CodePage))
            lines->SetCodePage(static_cast<std::uint32_t>(zelvo::LegacySingleByteCodePage()));
    } else if (extension == u".nfo" || extension == u".diz") {
        memo->SetAsciiText(true);
        lines->SetCodePage(zelvo::kCodePageOem);
    }
    const zelvo::Settings settings(*FSettings);
    TSysTextType kind = settings.ReadLineBreak(zelvo::LineBreakSetting::NewDocuments);
    if (nBreakType == 1)
        kind = sttUnix;
    else if (nBreakType == 2)
        kind = sttMac;
    lines->SetSysTextType(kind);
    if (!bBinary && FSettings->ReadBool(u"EditorMisc", u"Wordwrap", false))
        memo->SetWordWrap(true);
    setWindowTitle(QStringLiteral("Zelvo - ") + FileName);
    memo->SetNewDocument(true);
    memo->LinesChanged(true, true, true);
    memo->SetHasLoaded(true);
    memo->SuspendThread(false);
    FMemo = memo;
    FIsCreatingNewDocument = false;
    if (bBinary) {
        memo->SetHexView(true);
        FHex->ShowHexViewState();
    }
    PageControl1Change();
    host->setFocus();
    return memo;
}

void TMainForm::NewFileMenuItemClick(const QString& extension, bool binary)
{
    const zelvo::Settings settings(*FSettings);
    const int codePage = settings.ReadCodePage(zelvo::kEditorMiscDefaultEncoding);
    const bool bom = settings.Read(zelvo::kEditorMiscDefaultEncodingBOM);
    std::u16string prefix;
    ReadWideString(u"Misc", u"248", u"New", prefix);
    ++FNewCount;
    NewDocument(QString::fromStdU16String(prefix) + QString::number(FNewCount) + extension, codePage, bom,
                binary);
}

zelvo::QtMemoHost* TMainForm::CreateDocumentTab(const QString& caption, const QString& hint)
{
    auto* host = new zelvo::QtMemoHost(FSettingsFolder.empty()
                                           ? zelvo::GetSpecialFolderPath(zelvo::CSIDL_APPDATA) + u"/Zelvo"
                                           : FSettingsFolder,
                                       nullptr);
    auto* page = new zelvo::DocumentPage(host, PageControl1);
    host->OnCommandKey = [this](QKeyCombination key) { return FCommands->EditorCommandKey(key); };
    if (TraceLoad())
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
            MemoDetectCP(cp, candidates, fileName);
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
    // What the commands may do follows the editor's text, selection and modes.
    memo->Events().OnChange = [this](TObject*) { RequestActionUpdate(); };
    memo->Events().OnSelectionChange = [this](TObject*, bool bMultiSelectionChange) {
        RequestActionUpdate();
        FStatus->UpdateStatusCursor();
        if (bMultiSelectionChange)
            FStatus->UpdateStatusEditMode();
    };
    memo->Events().OnCursorChange = [this](TObject*) { FStatus->UpdateStatusCursor(); };
    memo->Events().OnOverwriteToggle = [this](TObject*, bool&) { FStatus->UpdateStatusEditMode(); };
    // The editor takes the window's dictionary with the focus: a change makes its marks due.
    memo->Events().OnFocused = [this](TObject*, TObject* focused, std::u16string& sSpellLanguage) {
        if (FClosingApplication)
            return;
        MemoFocused(dynamic_cast<TQXMemo*>(focused));
        sSpellLanguage = FSpelling->SpellLanguage();
    };
    memo->Events().OnUndoChange = [this](TObject*, bool, bool) { RequestActionUpdate(); };
    memo->Events().OnMemoWorkProgress = [this, host](TObject*, std::ptrdiff_t done, std::ptrdiff_t total) {
        ShowWorkProgress(*host, done, total);
    };
    memo->Events().OnColumnModeChange = [this](TObject*, bool) {
        RequestActionUpdate();
        FStatus->UpdateStatusEditMode();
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
}

void TMainForm::MemoDetectCP(std::uint32_t& CodePage, const TElWideStrings& candidates,
                             const std::string& FileName)
{
    if (FClosing)
        return;
    std::vector<std::u16string> list;
    for (int i = 0; i < candidates.GetCount(); ++i)
        list.push_back(candidates.Get(i));
    if (!zelvo::ShouldShowEncodingChooser(list))
        return;
    TAutoDetectForm chooser(zelvo::FileNameFromNative(FileName), *FLanguage, this);
    chooser.FillList(list);
    const int updates = std::exchange(FUpdateCount, 0);
    const int result = chooser.exec();
    FUpdateCount = updates;
    if (result != QDialog::Accepted || chooser.FEncodingName().empty())
        return;
    const int chosen = DisplayNameToCodePage(chooser.FEncodingName(), DefaultCodePage);
    if (chosen > 0)
        CodePage = static_cast<std::uint32_t>(chosen);
}

bool TMainForm::IsFileOpen(const QString& FileName, int& nPage) const
{
    const std::u16string wanted = FileName.toStdU16String();
    for (int i = 0; i < PageControl1->count(); ++i) {
        const auto* host = HostAt(i);
        if (host && zelvo::SameDocumentPath(host->Memo()->FilePath(), wanted)) {
            nPage = i;
            return true;
        }
    }
    return false;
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

bool TMainForm::ReadIntoEditor(zelvo::QtMemoHost* host, const QFileInfo& info, QString& why)
{
    const bool loaded = LoadIntoEditor(host, info, why);
    emit LoadEnded(loaded);
    if (std::exchange(FCloseAfterLoad, false))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    if (!loaded)
        return false;
    TQXMemo* memo = host->Memo();
    if (TraceLoad()) {
        Trace("load ended");
        std::fprintf(stderr, "zelvo: %d progress reports took %.1f ms of the load\n", FTraceProgressReports,
                     static_cast<double>(FTraceProgressNs) / 1e6);
        FTraceTextPaint = true;
    }
    memo->SetHasLoaded(true);
    memo->SetTextCursor(0, 0, true);
    memo->ResizeScrollBars(false, 0);
    memo->Invalidate();
    return true;
}

bool TMainForm::LoadIntoEditor(zelvo::QtMemoHost* host, const QFileInfo& info, QString& why)
{
    TQXMemoStrings* lines = host->Memo()->Lines();
    if (TraceLoad())
        Trace("load started");
    // From here to the end the rows are being rebuilt: the editor neither paints nor takes
    // input, while the window around it shows the progress.
    FLoading = true;
    FLoadTotal = 0;
    FSinceRepaint.invalidate();
    FLoadingName = info.fileName();
    host->BeginLoad();
    struct LoadScope {
        TMainForm& form;
        zelvo::QtMemoHost& host;
        TQXMemoStrings& lines;
        TProgressEvent kept;
        ~LoadScope()
        {
            lines.Events().FOnProgress = std::move(kept);
            form.FLoadProgress->hide();
            form.statusBar()->clearMessage();
            if (form.FLoadTotal > 0) {
                // Clicks and keys given while the window showed no text were held back by
                // the load's repaints: they are let through now, while the editor still
                // refuses them, rather than replayed into a text their giver never saw.
                QCoreApplication::processEvents();
            }
            host.EndLoad();
            form.FLoading = false;
        }
    } scope{*this, *host, *lines,
            std::exchange(lines->Events().FOnProgress, [this](std::int64_t done, std::int64_t total) {
                if (!TraceLoad()) {
                    ShowLoadProgress(done, total);
                    return;
                }
                QElapsedTimer spent;
                spent.start();
                ShowLoadProgress(done, total);
                FTraceProgressNs += spent.nsecsElapsed();
                ++FTraceProgressReports;
            })};
    FTraceProgressNs = 0;
    FTraceProgressReports = 0;
    try {
        lines->LoadFromFile(QFile::encodeName(info.absoluteFilePath()).toStdString());
        return true;
    } catch (const std::system_error& e) {
        why = QString::fromStdString(e.code().message());
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
    }
    return false;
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
