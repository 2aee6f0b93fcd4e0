#include "app/forms/MainForm.h"

#include "app/SettingsFolder.h"
#include "editor/QXMemo.h"
#include "platform/CodePages.h"
#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "settings/Settings.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"
#include "ui/LanguageFiles.h"
#include "ui/forms/VisualStyles.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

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
    setWindowTitle(QStringLiteral("Zelvo"));
    resize(995, 596);
    const std::u16string memoData = FSettingsFolder.empty()
                                        ? zelvo::GetSpecialFolderPath(zelvo::CSIDL_APPDATA) + u"/Zelvo"
                                        : FSettingsFolder;
    FMemoHost = new zelvo::QtMemoHost(memoData, this);
    // The control leaves its own shortcuts (Home, End, pages, undo and redo) to a host that
    // has none of its own for them; the window has none.
    FMemoHost->Memo()->Options().FProcessShortcuts = true;
    FMemoHost->Memo()->Events().OnMemoReadLanguageValue = [this](TObject*, const std::u16string& section,
                                                                 const std::u16string& key, std::u16string& value) {
        MemoReadLanguageValue(section, key, value);
    };
    setCentralWidget(FMemoHost);
    FMemoHost->setFocus();

    FLoadProgress = new QProgressBar(this);
    FLoadProgress->setRange(0, kProgressSteps);
    FLoadProgress->setMaximumWidth(240);
    // Drawing the percentage costs several times what drawing the bar does, at every step;
    // the bar says enough.
    FLoadProgress->setTextVisible(false);
    FLoadProgress->hide();
    statusBar()->addPermanentWidget(FLoadProgress);

    if (TraceLoad()) {
        // The first paint of the window, and of a loaded text once the paint is through.
        FMemoHost->installEventFilter(this);
    }
    FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate()
{
    const std::u16string settingsFile = FSettingsFolder.empty() ? std::u16string() : FSettingsFolder + u"/Zelvo.ini";
    FSettings = std::make_unique<TMemIniFileW>(settingsFile, SettingsFileEncoding(settingsFile));
    if (!FSettings->LastError().empty()) {
        FSettingsUnreadable = true;
        statusBar()->showMessage(
            QStringLiteral("The settings cannot be read, and changes to them will not be saved: %1")
                .arg(QString::fromStdString(FSettings->LastError())));
    }
    FLanguage = std::make_unique<zelvo::LanguageStores>();
    CreateMenus();
    CreateToolbar();
    ConnectOwnHandlers();
    ApplyVisualStyle();
    move(FSettings->ReadInteger(u"Window", u"Left", 20), FSettings->ReadInteger(u"Window", u"Top", 20));
    LoadLanguage();
}

void TMainForm::ApplyVisualStyle()
{
    const QString style = QString::fromStdU16String(FSettings->ReadString(u"VisualThemes", u"ActiveVCLStyle", u"Windows"));
    // A style that is not there, or no longer loads, leaves the one in force.
    if (style != zelvo::ApplicationStyleName())
        zelvo::SetApplicationStyle(style);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TMainForm::FormShow()
{
    if (std::exchange(FApplicationStarted, true))
        return;
    const bool showToolbar = FSettings->ReadBool(u"Window", u"ShowToolbar", false);
    MenuItem(QStringLiteral("emvShowToolbar"))->setChecked(showToolbar);
    FToolbar->setVisible(showToolbar);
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
    ApplyWhiteSpaceMarks();
    if (QAction* documentMap = FToolbar->findChild<QAction*>(QStringLiteral("tbDocumentMap")))
        documentMap->setChecked(MenuItem(QStringLiteral("emvShowDocumentMap"))->isChecked());
    if (FSettings->ReadBool(u"Window", u"Maximized", false))
        setWindowState(windowState() | Qt::WindowMaximized);
}

bool TMainForm::WriteSettings()
{
    if (FSettingsFolder.empty())
        return true;
    if (FSettingsUnreadable) {
        statusBar()->showMessage(QStringLiteral("The settings were not saved: %1 could not be read at start-up")
                                     .arg(QString::fromStdU16String(FSettings->FileName())));
        return false;
    }
    if (FSettings->UpdateFile())
        return true;
    statusBar()->showMessage(
        QStringLiteral("The settings were not saved: %1").arg(QString::fromStdString(FSettings->LastError())));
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
    if (watched == FMemoHost && event->type() == QEvent::Paint && !FTraceWindowPainted) {
        FTraceWindowPainted = true;
        Trace("window painted");
    }
    if (watched == FMemoHost && event->type() == QEvent::Paint && FTraceTextPaint && !FLoading) {
        FTraceTextPaint = false;
        QTimer::singleShot(0, this, [] { Trace("text painted"); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::ShowAndOpenCommandLineFile(const QStringList& arguments)
{
    show();
    // Queued, so that the window is mapped and starts painting before a load holds the
    // thread; the load itself lets it paint from then on.
    QTimer::singleShot(0, this, [this, arguments] { OpenCommandLineFile(arguments); });
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (FLoading) {
        FCloseAfterLoad = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // What changed since the last write reaches the file at a normal close too.
    const bool missing = !FSettingsFolder.empty() && !zelvo::FileExists(FSettings->FileName());
    if (event->isAccepted() && (FSettings->Modified() || missing))
        WriteSettings();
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

bool TMainForm::OpenCommandLineFile(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.startsWith(QLatin1Char('-')))
            continue; // options belong to the command-line handling of the application
        QString error;
        if (LoadFile(argument, &error))
            return true;
        statusBar()->showMessage(error);
        return false;
    }
    return false;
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
    // Asked for by an event that a running load lets through: the editor is that load's.
    if (FLoading)
        return fail(QStringLiteral("another file is still loading"));
    QString why;
    const bool loaded = ReadIntoEditor(info, why);
    emit LoadEnded(loaded);
    if (std::exchange(FCloseAfterLoad, false))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return loaded || fail(why);
}

bool TMainForm::ReadIntoEditor(const QFileInfo& info, QString& why)
{
    TQXMemo* memo = FMemoHost->Memo();
    TQXMemoStrings* lines = memo->Lines();
    if (TraceLoad())
        Trace("load started");
    // From here to the end the rows are being rebuilt: the editor neither paints nor takes
    // input, while the window around it shows the progress.
    FLoading = true;
    FLoadTotal = 0;
    FSinceRepaint.invalidate();
    FLoadingName = info.fileName();
    FMemoHost->BeginLoad();
    struct LoadScope {
        TMainForm& form;
        TQXMemoStrings& lines;
        TProgressEvent kept;
        ~LoadScope()
        {
            lines.FOnProgress = std::move(kept);
            form.FLoadProgress->hide();
            form.statusBar()->clearMessage();
            if (form.FLoadTotal > 0) {
                // Clicks and keys given while the window showed no text were held back by
                // the load's repaints: they are let through now, while the editor still
                // refuses them, rather than replayed into a text their giver never saw.
                QCoreApplication::processEvents();
            }
            form.FMemoHost->EndLoad();
            form.FLoading = false;
        }
    } scope{*this, *lines, std::exchange(lines->FOnProgress, [this](std::int64_t done, std::int64_t total) {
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
        // No encoding is remembered or declared for the file yet: the loader detects it as
        // the settings say.
        const zelvo::Settings settings(*FSettings);
        memo->TextHost()->FDetectUTF8 = settings.Read(zelvo::kEditorMiscDetectUTF8);
        memo->TextHost()->FDetectAll = settings.Read(zelvo::kEditorMiscDetectAll);
        memo->Lines()->FCodePage = zelvo::kCodePageAutoDetect;
        lines->LoadFromFile(QFile::encodeName(info.absoluteFilePath()).toStdString());
    } catch (const std::system_error& e) {
        why = QString::fromStdString(e.code().message());
        return false;
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
        return false;
    }
    if (TraceLoad()) {
        Trace("load ended");
        std::fprintf(stderr, "zelvo: %d progress reports took %.1f ms of the load\n", FTraceProgressReports,
                     static_cast<double>(FTraceProgressNs) / 1e6);
        FTraceTextPaint = true;
    }
    memo->SetHasLoaded(true);
    memo->SetFilePath(info.absoluteFilePath().toStdU16String());
    memo->SetTextCursor(0, 0, true);
    memo->ResizeScrollBars(false, 0);
    memo->Invalidate();
    setWindowTitle(QStringLiteral("Zelvo - %1").arg(info.fileName()));
    return true;
}

void TMainForm::WordwrapModeActionExecute(bool checked)
{
    TQXMemo* memo = FMemoHost->Memo();
    try {
        memo->SetWordWrap(checked);
    } catch (const std::exception& e) {
        statusBar()->showMessage(QStringLiteral("Word wrap could not be switched: %1").arg(QString::fromUtf8(e.what())));
    }
    // The editor decides (a binary document stays wrapped); the marks show what it did.
    const bool on = memo->WordWrap();
    MenuItem(QStringLiteral("emvWordwrap"))->setChecked(on);
    FToolbar->findChild<QAction*>(QStringLiteral("tbWordwrap"))->setChecked(on);
}
