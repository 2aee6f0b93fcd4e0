// Opening documents into the main window's tabs: the sniffing and the encoding plan of an
// existing file, the offer to create a missing one, the load with its progress, and new
// documents from File > New and the Open dialog.
#include "app/forms/OpeningController.h"
#include "app/forms/OpeningWindowHost.h"

#include "app/EncodingChoice.h"
#include "app/FileChanges.h"
#include "app/FileQue.h"
#include "app/NewFileMenu.h"
#include "app/forms/AutoDetectForm.h"
#include "app/forms/FileDialogs.h"
#include "app/forms/HexController.h"
#include "app/forms/SavingController.h"
#include "editor/MemoFileRole.h"
#include "editor/MemoOptions.h"
#include "editor/MemoSettingsRole.h"
#include "editor/MemoTextRole.h"
#include "editor/MemoViewRole.h"
#include "platform/CodePages.h"
#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "settings/Settings.h"
#include "textbuf/CharsetMap.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"
#include "ui/LanguageFiles.h"
#include "ui/MemoSettings.h"
#include "ui/forms/LanguageController.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <system_error>
#include <utility>

namespace zelvo {

namespace {

// Permille of the load done: the bar's range, fine enough for a smooth bar and in an int
// whatever the file's size.
constexpr int kProgressSteps = 1000;

// Thrown through the loader when the user cancels a load.
struct LoadCancelled {};

} // namespace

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

OpeningController::OpeningController(OpeningWindowHost& host) : FHost(host) {}

OpeningController::~OpeningController() = default;

void OpeningController::CreateLoadProgress()
{
    FLoadProgress = new QProgressBar(&FHost.Window());
    FLoadProgress->setRange(0, kProgressSteps);
    FLoadProgress->setMaximumWidth(240);
    // Drawing the percentage costs several times what drawing the bar does, at every step;
    // the bar says enough.
    FLoadProgress->setTextVisible(false);
    FLoadProgress->hide();
    FHost.Window().statusBar()->addPermanentWidget(FLoadProgress);
    FCancelLoad = new QToolButton(&FHost.Window());
    FCancelLoad->setObjectName(QStringLiteral("CancelLoadButton"));
    FCancelLoad->setFocusPolicy(Qt::NoFocus);
    FCancelLoad->hide();
    FHost.Window().statusBar()->addPermanentWidget(FCancelLoad);
    connect(FCancelLoad, &QAbstractButton::clicked, this, &OpeningController::CancelLoad);
}

void OpeningController::CancelLoad()
{
    FCancelAsked = FLoading;
}

bool OpeningController::eventFilter(QObject* watched, QEvent* event)
{
    // Escape in the window cancels its load, unless a menu or a dialog opened meanwhile
    // takes it for itself.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        !QApplication::activePopupWidget() && !QApplication::activeModalWidget()) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == &FHost.Window()) {
            CancelLoad();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void OpeningController::ShowLoadProgress(std::int64_t done, std::int64_t total)
{
    if (done < 0) {
        FLoadProgress->hide(); // the loader's last report
        FCancelLoad->hide();
        return;
    }
    if (FLoadTotal == 0) {
        // The first report of a load names the whole file; a later one may count against a
        // smaller whole (a piece of text parsed on its own), so the bar measures against the
        // largest whole seen.
        FLoadTotal = std::max<std::int64_t>(total, 1);
        FLoadProgress->show();
        FLoadProgress->setValue(0);
        // Named when shown: the language is read after the window is made, and may change.
        FCancelLoad->setText(FHost.LanguageText(u"Buttons", u"101", u"Cancel"));
        FCancelLoad->show();
        FHost.Window().statusBar()->showMessage(QStringLiteral("Loading %1\u2026").arg(FLoadingName));
    } else if (!FSinceRepaint.isValid() || FSinceRepaint.elapsed() >= FLoadRepaintInterval) {
        FLoadTotal = std::max(FLoadTotal, total);
        const auto permille =
            static_cast<int>(std::clamp<std::int64_t>(done * kProgressSteps / FLoadTotal, 0, kProgressSteps));
        // The reports are not strictly ordered against one whole: the bar never steps back.
        if (permille > FLoadProgress->value())
            FLoadProgress->setValue(permille);
        FSinceRepaint.start();
    } else {
        FLoadTotal = std::max(FLoadTotal, total);
    }
    // A report comes every piece of the file (a few milliseconds of work): the window takes
    // its events here, clicks and keys included, so menus open and the load can be cancelled.
    // The editor being filled refuses them itself.
    QCoreApplication::processEvents();
}

void OpeningController::ShowWorkProgress(QtMemoHost& host, std::int64_t done, std::int64_t total)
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

bool OpeningController::LoadFile(const QString& path, QString* error)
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
    const bool opened = OpenFile(path, kCodePageAutoDetect, {}, &why);
    // A load that failed says why; one without a reason was cancelled.
    return opened || fail(why.isEmpty() ? QStringLiteral("the load was cancelled") : why);
}

bool OpeningController::OpenFile(const QString& FileName, int CodePage, const TOpenFileOptions& options,
                                 QString* error)
{
    if (FHost.Window().isHidden() || FHost.Window().isMinimized())
        FHost.RestoreFromTray();
    const QString path = QFileInfo(FileName).absoluteFilePath();
    int page = -1;
    if (IsFileOpen(path, page)) {
        // Also while the tabs are being updated: a file opens in one tab only.
        FHost.Tabs().setCurrentIndex(page);
        if (auto* host = FHost.HostOfPage(page))
            host->setFocus();
        FOpenAs = oaNone;
        if (options.bReload)
            FHost.Saving().ReloadCurrentDocument();
        return true;
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        FOpenAs = oaNone;
        OpenMissingFile(path, options);
        return false;
    }
    QString why;
    const bool opened = !FLoading && OpenExistingFile(path, CodePage, options, why);
    if (FLoading && why.isEmpty())
        why = QStringLiteral("another file is still loading");
    FOpenAs = oaNone;
    FHost.SetCreatingNewDocument(false);
    if (!opened && !why.isEmpty()) {
        if (error) {
            *error = why;
        } else {
            std::u16string text;
            FHost.Language().ReadWideString(u"Messages", u"011", u"Could not open the file!", text);
            FHost.Prompt(QString(),
                         QString::fromStdU16String(text) + QStringLiteral("\n\n") +
                             QDir::toNativeSeparators(path) + QStringLiteral("\n") + why,
                         mbOK, mtError);
        }
    }
    // The session is written a while after the last opening.
    if (opened)
        FHost.NoteSessionChange();
    return opened;
}

void OpeningController::OpenMissingFile(const QString& path, const TOpenFileOptions& options)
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
    FHost.Language().ReadWideString(u"Messages", u"011", u"Could not open the file!", missing);
    FHost.Language().ReadWideString(u"Messages", u"094",
                                    u"The file does not exist. Do you want to create it?", create);
    const QString question = QString::fromStdU16String(missing) + QStringLiteral("  \"") +
                             QFileInfo(path).fileName() + QStringLiteral("\"\n\n") +
                             QString::fromStdU16String(create);
    // The question runs its own event loop: the tabs are whole while it is shown.
    const int updates = FHost.SuspendUpdates();
    const int answer = FHost.Prompt(QString(), question, mbYes | mbNo, mtConfirmation);
    FHost.ResumeUpdates(updates);
    if (answer != mrYes)
        return;
    QString name = path;
    if (!IsValidFileName(path.toStdU16String()) || QFileInfo(path).fileName().isEmpty())
        name = QString::fromStdU16String(NewDocumentName(u"New", ++FNewCount, u".txt"));
    NewDocument(name, -1, bom, false, breakKind);
}

bool OpeningController::OpenExistingFile(const QString& path, int CodePage, const TOpenFileOptions& options,
                                         QString& why)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        why = QString::fromStdString(std::make_error_code(std::errc::is_a_directory).message());
        return false;
    }
    const std::u16string extension = LowerExtension(path.toStdU16String());
    const TOpenAs asked = FOpenAs;
    const FileSniff sniff = IsFileType(QFile::encodeName(path).toStdString(), extension, FOpenAs,
                                       ReadSniffSettings(FHost.SettingsStore()));
    if (sniff.result == SniffResult::Unreadable) {
        why = QString::fromStdString(sniff.error);
        return false;
    }
    if (sniff.gone) {
        // Gone since it was found: nothing to open, and no tab is left behind for it.
        why = QString::fromStdString(std::make_error_code(std::errc::no_such_file_or_directory).message());
        return false;
    }
    FHost.SetCreatingNewDocument(true);
    FOpenAs = sniff.openAs;
    const std::u16string path16 = path.toStdU16String();
    OpeningInputs in;
    in.asked = asked;
    in.sniffed = sniff.openAs;
    in.head = sniff.head;
    in.extension = extension;
    in.callersCodePage = CodePage;
    in.checkXMLDeclaration = FHost.SettingsStore().ReadBool(u"EditorMisc", u"CheckXMLTagEncoding", true);
    in.checkHTMLCharset = FHost.SettingsStore().ReadBool(u"EditorMisc", u"CheckHTMLTagEncoding", true);
    if (TFileQue* memory = FHost.FileMemory()) {
        in.rememberedView = memory->GetHexView(path16);
        std::int32_t enc = kCodePageAutoDetect, encXML = -1;
        bool bom = false;
        memory->GetEncoding(path16, enc, bom, encXML);
        if (enc != kCodePageAutoDetect)
            in.remembered = FileEncoding{enc, encXML, bom, false};
    }
    const OpeningMode mode = PlanOpeningMode(in);

    QString caption = info.fileName();
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QString hint = options.sTabHint;
    hint.replace(QLatin1Char('|'), QLatin1Char(':'));
    QtMemoHost* host =
        FHost.CreateDocumentTab(caption, hint.isEmpty() ? QDir::toNativeSeparators(path) : hint);
    TQXMemo* memo = host->Memo();
    zelvo::MemoFileRole& fileRole = zelvo::FileRoleOf(*memo);
    zelvo::MemoViewRole& viewRole = zelvo::ViewRoleOf(*memo);
    if (mode.binary) {
        fileRole.SetBinaryMode(true);
        fileRole.SetOpenedAsBinaryFile(true);
    }
    const Settings settings(FHost.SettingsStore());
    zelvo::TextRoleOf(*memo).Lines()->SetSysTextType(settings.ReadLineBreak(LineBreakSetting::OpenedFiles));
    // The control's own shortcuts wait until the document is set up.
    viewRole.Options().FProcessShortcuts = false;
    fileRole.SetFilePath(path16);
    viewRole.Options().FProcessShortcuts = true;
    if (mode.binary) {
        FHost.Languages().SetSyntaxForExt(memo, u".txt", true);
    } else if (options.bSetHighlighter) {
        FHost.Languages().SetSyntaxForExt(memo, extension, true);
    }
    const bool editorConfig = FHost.Saving().ReadEditorConfigFor(memo);
    if (editorConfig)
        in.editorConfigCharset = fileRole.EdCfg_Charset();
    FHost.SetMemoOptions(memo);
    TakeFileStamp(*memo, path16);
    in.currentBOM = fileRole.UseBOM();
    fileRole.SetFileEncoding(PlanOpening(in).encoding);

    const bool loaded = ReadIntoEditor(host, info, why);
    if (!loaded) {
        FHost.RemoveDocumentTab(host);
        // The window follows the tab in front again, which it did not while this one was made.
        FHost.SetCreatingNewDocument(false);
        FHost.RefreshActiveTab();
        return false;
    }
    if (!options.sFilePath.isEmpty())
        fileRole.SetFilePath(options.sFilePath.toStdU16String());
    // Bytes shown as bytes keep every break they have.
    if (editorConfig && !mode.binary)
        FHost.Saving().ApplyEditorConfigEndOfLine(memo);
    fileRole.SetReadOnly(options.bReadOnly || !info.isWritable());
    FHost.Window().setWindowTitle(QStringLiteral("Zelvo - ") + QDir::toNativeSeparators(path));
    FHost.SetActiveMemo(memo);
    if (FHost.SettingsStore().ReadBool(u"EditorMisc", u"OpenWithWordwrap", false))
        viewRole.SetWordWrap(true);
    SetMemoFoldOptions(SettingsRoleOf(*memo), FHost.SettingsStore());
    FHost.RestoreFileState(memo);
    if (!options.bNoRecent)
        FHost.AddRecentFile(path16);
    viewRole.SuspendThread(false);
    FHost.SetCreatingNewDocument(false);
    if (mode.binary || mode.hexText) {
        // What is remembered of the file is applied before the view changes (the hex view
        // stops the background thread that would apply it), so the file's state may be
        // stored again when it closes.
        viewRole.UpdateFoldData(true);
    }
    if (mode.binary) {
        viewRole.SetHexView(true);
        FHost.Hex().ShowHexViewState();
    } else if (mode.hexText) {
        // As the user switches: the bytes read again, with what the text view returns to.
        FHost.Hex().ToggleHexViewExecute(true);
    }
    FHost.RefreshActiveTab();
    host->setFocus();
    return true;
}

TQXMemo* OpeningController::NewDocument(const QString& FileName, int CodePage, bool bUseBOM, bool bBinary,
                                        int nBreakType, bool bASCII)
{
    FHost.SetCreatingNewDocument(true);
    if (CodePage <= 8)
        CodePage = SystemAnsiCodePage();
    QString caption = QFileInfo(FileName).fileName();
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QtMemoHost* host = FHost.CreateDocumentTab(caption, QDir::toNativeSeparators(FileName));
    TQXMemo* memo = host->Memo();
    zelvo::MemoFileRole& fileRole = zelvo::FileRoleOf(*memo);
    zelvo::MemoViewRole& view = zelvo::ViewRoleOf(*memo);
    fileRole.SetFilePath(FileName.toStdU16String());
    const std::u16string extension = LowerExtension(FileName.toStdU16String());
    FHost.Languages().SetSyntaxForExt(memo, extension, true);
    FHost.SetMemoOptions(memo);
    view.Options().FProcessShortcuts = true;
    TQXMemoStrings* lines = zelvo::TextRoleOf(*memo).Lines();
    if (bBinary) {
        // One char per byte: the legacy page of the user's language, as for an opened binary file.
        lines->SetCodePage(static_cast<std::uint32_t>(LegacySingleByteCodePage()));
        fileRole.SetBinaryMode(true);
        fileRole.SetOpenedAsBinaryFile(true); // bytes from the start, never a text
    } else {
        lines->SetCodePage(static_cast<std::uint32_t>(CodePage));
        fileRole.SetUseBOM(bUseBOM);
    }
    if (bASCII) {
        // An ASCII document saves one byte per char; a Unicode page would write the chars
        // encoded instead (UTF-8 is written before the byte-valued rule is asked), so it
        // reports the legacy single-byte page.
        fileRole.SetAsciiText(true);
        if (IsUnicodeCodePage(CodePage))
            lines->SetCodePage(static_cast<std::uint32_t>(LegacySingleByteCodePage()));
    } else if (extension == u".nfo" || extension == u".diz") {
        fileRole.SetAsciiText(true);
        lines->SetCodePage(kCodePageOem);
    }
    const Settings settings(FHost.SettingsStore());
    TSysTextType kind = settings.ReadLineBreak(LineBreakSetting::NewDocuments);
    if (nBreakType == 1)
        kind = sttUnix;
    else if (nBreakType == 2)
        kind = sttMac;
    lines->SetSysTextType(kind);
    if (!bBinary && FHost.SettingsStore().ReadBool(u"EditorMisc", u"Wordwrap", false))
        view.SetWordWrap(true);
    FHost.Window().setWindowTitle(QStringLiteral("Zelvo - ") + FileName);
    fileRole.SetNewDocument(true);
    view.LinesChanged(true, true, true);
    fileRole.SetHasLoaded(true);
    view.SuspendThread(false);
    FHost.SetActiveMemo(memo);
    FHost.SetCreatingNewDocument(false);
    if (bBinary) {
        view.SetHexView(true);
        FHost.Hex().ShowHexViewState();
    }
    FHost.RefreshActiveTab();
    host->setFocus();
    return memo;
}

void OpeningController::NewFileMenuItemClick(const QString& extension, bool binary)
{
    const Settings settings(FHost.SettingsStore());
    const int codePage = settings.ReadCodePage(kEditorMiscDefaultEncoding);
    const bool bom = settings.Read(kEditorMiscDefaultEncodingBOM);
    std::u16string prefix;
    FHost.Language().ReadWideString(u"Misc", u"248", u"New", prefix);
    ++FNewCount;
    NewDocument(QString::fromStdU16String(prefix) + QString::number(FNewCount) + extension, codePage, bom,
                binary);
}

void OpeningController::MemoDetectCP(std::uint32_t& CodePage, const TElWideStrings& candidates,
                                     const std::string& FileName)
{
    if (FHost.Closing())
        return;
    std::vector<std::u16string> list;
    for (int i = 0; i < candidates.GetCount(); ++i)
        list.push_back(candidates.Get(i));
    if (!ShouldShowEncodingChooser(list))
        return;
    TAutoDetectForm chooser(FileNameFromNative(FileName), FHost.Language(), &FHost.Window());
    chooser.FillList(list);
    const int updates = FHost.SuspendUpdates();
    const int result = chooser.exec();
    FHost.ResumeUpdates(updates);
    if (result != QDialog::Accepted || chooser.FEncodingName().empty())
        return;
    const int chosen = DisplayNameToCodePage(chooser.FEncodingName(), DefaultCodePage);
    if (chosen > 0)
        CodePage = static_cast<std::uint32_t>(chosen);
}

bool OpeningController::IsFileOpen(const QString& FileName, int& nPage) const
{
    const std::u16string wanted = FileName.toStdU16String();
    for (int i = 0; i < FHost.Tabs().count(); ++i) {
        const auto* host = FHost.HostOfPage(i);
        if (host && SameDocumentPath(zelvo::FileRoleOf(*host->Memo()).FilePath(), wanted)) {
            nPage = i;
            return true;
        }
    }
    return false;
}

bool OpeningController::ReadIntoEditor(QtMemoHost* host, const QFileInfo& info, QString& why)
{
    const bool loaded = LoadIntoEditor(host, info, why);
    emit LoadEnded(loaded);
    if (std::exchange(FCloseAfterLoad, false))
        QMetaObject::invokeMethod(&FHost.Window(), &QWidget::close, Qt::QueuedConnection);
    if (!loaded)
        return false;
    TQXMemo* memo = host->Memo();
    zelvo::MemoViewRole& view = zelvo::ViewRoleOf(*memo);
    if (TraceLoad()) {
        Trace("load ended");
        std::fprintf(stderr, "zelvo: %d progress reports took %.1f ms of the load\n", FTraceProgressReports,
                     static_cast<double>(FTraceProgressNs) / 1e6);
        std::fprintf(
            stderr,
            "zelvo: the window took no events for %.1f ms at most between reports, %.1f ms after the last\n",
            static_cast<double>(FTraceLongestBusyNs) / 1e6,
            static_cast<double>(FTraceBusy.nsecsElapsed()) / 1e6);
        FHost.TraceNextTextPaint();
    }
    zelvo::FileRoleOf(*memo).SetHasLoaded(true);
    zelvo::TextRoleOf(*memo).SetTextCursor(0, 0, true);
    view.ResizeScrollBars(false, 0);
    view.Invalidate();
    return true;
}

bool OpeningController::LoadIntoEditor(QtMemoHost* host, const QFileInfo& info, QString& why)
{
    TQXMemoStrings* lines = zelvo::TextRoleOf(*host->Memo()).Lines();
    if (TraceLoad())
        Trace("load started");
    // From here to the end the rows are being rebuilt: the editor neither paints nor takes
    // input, while the window around it shows the progress.
    FLoading = true;
    FLoadTotal = 0;
    FSinceRepaint.invalidate();
    FLoadingName = info.fileName();
    FCancelAsked = false;
    // The background thread rests until the document is set up: it would go over rows the
    // load is still placing, and the load's end would wait for its pass to finish.
    zelvo::ViewRoleOf(*host->Memo()).SuspendThread(true);
    host->BeginLoad();
    // Commands of the window find no document in front while this one is filled (as for
    // its tab), rather than acting on the one that was in front before it.
    FHost.SetActiveMemo(nullptr);
    qApp->installEventFilter(this);
    struct LoadScope {
        OpeningController& opening;
        QtMemoHost& host;
        TQXMemoStrings& lines;
        TProgressEvent kept;
        ~LoadScope()
        {
            qApp->removeEventFilter(&opening);
            opening.FCancelAsked = false;
            lines.Events().FOnProgress = std::move(kept);
            opening.FLoadProgress->hide();
            opening.FCancelLoad->hide();
            opening.FHost.Window().statusBar()->clearMessage();
            if (opening.FLoadTotal > 0) {
                // Clicks and keys still pending from the load are let through now, while the
                // editor still refuses them, rather than replayed into a text their giver
                // never saw.
                QCoreApplication::processEvents();
            }
            host.EndLoad();
            opening.FLoading = false;
        }
    } scope{*this, *host, *lines,
            std::exchange(lines->Events().FOnProgress, [this](std::int64_t done, std::int64_t total) {
                if (!TraceLoad()) {
                    ShowLoadProgress(done, total);
                } else {
                    if (FTraceBusy.isValid())
                        FTraceLongestBusyNs = std::max(FTraceLongestBusyNs, FTraceBusy.nsecsElapsed());
                    QElapsedTimer spent;
                    spent.start();
                    ShowLoadProgress(done, total);
                    FTraceProgressNs += spent.nsecsElapsed();
                    ++FTraceProgressReports;
                    FTraceBusy.start();
                }
                // The loader stops at an exception from its report, and leaves no rows.
                if (FCancelAsked && done >= 0)
                    throw LoadCancelled();
            })};
    FTraceProgressNs = 0;
    FTraceProgressReports = 0;
    FTraceLongestBusyNs = 0;
    FTraceBusy.start();
    try {
        lines->LoadFromFile(QFile::encodeName(info.absoluteFilePath()).toStdString());
        return true;
    } catch (const LoadCancelled&) {
        why.clear(); // asked for: nothing to report
    } catch (const std::system_error& e) {
        why = QString::fromStdString(e.code().message());
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
    }
    return false;
}

void OpeningController::SetOpenDialog(std::unique_ptr<OpenDialog> dialog)
{
    FOpenDialog = std::move(dialog);
}

void OpeningController::emfOpenClick()
{
    if (FHost.MacroRecording())
        return;
    if (!FOpenDialog)
        FOpenDialog = MakeFileOpenDialog();
    OpenDialogRequest request;
    if (FHost.SettingsStore().ReadBool(u"Customize", u"FollowActive", true))
        if (const QtMemoHost* host = FHost.ActiveHost();
            host && !zelvo::FileRoleOf(*host->Memo()).FilePath().empty())
            request.folder = QFileInfo(QString::fromStdU16String(zelvo::FileRoleOf(*host->Memo()).FilePath()))
                                 .absolutePath();
    const std::vector<std::u16string> encodings = OpenEncodingList();
    request.encodings = encodings;
    request.encodings.front() = FHost.LanguageText(u"Misc", u"120", u"Auto Detect").toStdU16String();
    request.readOnlyText = FHost.LanguageText(u"FTP", u"102", u"Open as read-only");
    request.binaryText = FHost.LanguageText(u"FTP", u"486", u"Open as binary");
    request.addToRecentText = FHost.LanguageText(u"Misc", u"475", u"Add to recent files");
    request.encodingText = FHost.LanguageText(u"Templates", u"013", u"Encoding");
    OpenDialogAnswer answer;
    if (!FOpenDialog->Execute(&FHost.Window(), request, answer) || answer.files.isEmpty())
        return;
    const int entry = std::clamp(answer.encodingIndex, 0, static_cast<int>(encodings.size()) - 1);
    const int codePage = ChooseEncodingName(encodings[static_cast<std::size_t>(entry)]).codePage;
    TOpenFileOptions options;
    options.bReadOnly = answer.readOnly;
    options.bNoRecent = !answer.addToRecent;
    FHost.SetActiveMemoActive(false);
    FHost.Tabs().setUpdatesEnabled(false);
    for (const QString& file : InOpeningOrder(answer.files)) {
        // Each opening takes the forced mode and clears it.
        FOpenAs = OpenModeFor(answer.binary, entry);
        OpenFile(file, codePage, options);
    }
    FHost.Tabs().setUpdatesEnabled(true);
    FHost.RefreshActiveTab();
    FOpenAs = oaNone;
}

void OpeningController::FillNewFileMenu()
{
    QMenu* menu = FHost.Submenu(QStringLiteral("emfNewFile"));
    if (!menu || !menu->isEmpty())
        return;
    std::vector<NewFileMenuEntry> entries{
        {FHost.LanguageText(u"Templates", u"0001", u"Text file").toStdU16String(), {u".txt"}, false},
        {FHost.LanguageText(u"Templates", u"0002", u"ASCII").toStdU16String(), {u".nfo", u".diz"}, false},
        {FHost.LanguageText(u"Templates", u"0005", u"Binary file").toStdU16String(), {u".bin"}, true},
        {}, // the separator
    };
    for (NewFileMenuEntry& entry :
         HighlighterNewFileEntries(FHost.SettingsStore(), FHost.Languages().SyntaxCatalogue()))
        entries.push_back(std::move(entry));
    for (const NewFileMenuEntry& entry : entries) {
        if (entry.caption.empty()) {
            menu->addSeparator();
            continue;
        }
        QMenu* sub = menu->addMenu(QString::fromStdU16String(entry.caption));
        for (const std::u16string& ext : entry.extensions) {
            const QString extension = QString::fromStdU16String(ext);
            const bool binary = entry.binary;
            connect(sub->addAction(extension), &QAction::triggered, this,
                    [this, extension, binary] { NewFileMenuItemClick(extension, binary); });
        }
    }
    // The highlighters dialog changes what the menu offers: it is built again afterwards.
    menu->addSeparator();
    QAction* highlighters = menu->addAction(FHost.LanguageText(u"Convert", u"007", u"Highlighters..."));
    connect(highlighters, &QAction::triggered, this, [this] {
        FHost.Languages().HighlightersItemClick();
        if (QMenu* rebuilt = FHost.Submenu(QStringLiteral("emfNewFile"))) {
            rebuilt->clear();
            for (QMenu* sub : rebuilt->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
                sub->deleteLater();
        }
        FillNewFileMenu();
    });
}

} // namespace zelvo
