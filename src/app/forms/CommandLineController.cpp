#include "app/forms/CommandLineController.h"

#include "app/CommandLine.h"
#include "app/HandOverDocument.h"
#include "app/forms/CommandLineWindowHost.h"
#include "app/forms/RecoveryController.h"
#include "app/forms/RunOnce.h"
#include "app/forms/SavingController.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace zelvo {

namespace {

constexpr int kStartTimerMs = 500;

// The file system and the user's locale, as the command line reads names against them.
ParamFiles LocalParamFiles()
{
    ParamFiles files;
    files.exists = [](const std::u16string& name) {
        return QFileInfo::exists(QString::fromStdU16String(name));
    };
    files.list = [](const std::u16string& folder, const std::u16string& filter) {
        const QString dirName = folder.empty() ? QDir::currentPath() : QString::fromStdU16String(folder);
        const QDir dir(dirName, QString::fromStdU16String(filter), QDir::NoSort, QDir::Files | QDir::Hidden);
        std::vector<std::u16string> found;
        for (const QFileInfo& info : dir.entryInfoList())
            found.push_back(info.absoluteFilePath().toStdU16String());
        return found;
    };
    auto collator = std::make_shared<QCollator>();
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    files.less = [collator](const std::u16string& a, const std::u16string& b) {
        return collator->compare(QString::fromStdU16String(a), QString::fromStdU16String(b)) < 0;
    };
    return files;
}

} // namespace

CommandLineController::CommandLineController(CommandLineWindowHost& host) : FHost(host) {}

CommandLineController::~CommandLineController() = default;

void CommandLineController::CreateParamsTimers()
{
    // The timers are the window's: they are found among its children by their names.
    auto make = [this](const char* name, void (CommandLineController::*handler)()) {
        auto* timer = new QTimer(&FHost.Window());
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(kStartTimerMs);
        if (handler)
            connect(timer, &QTimer::timeout, this, handler);
        return timer;
    };
    // The first window's show starts the first two when there is a recovery set or a session.
    FCrashOpenTimer = make("CrashOpenTimer", nullptr);
    FLastOpenTimer = make("LastOpenTimer", &CommandLineController::LastOpenTimerTimer);
    FParamsTimer = make("ParamsTimer", &CommandLineController::ParamsTimerTimer);
}

void CommandLineController::WindowPainted()
{
    if (std::exchange(FParamsAtFirstPaint, false))
        QTimer::singleShot(0, this, [this] {
            if (FParamsTimer->isActive())
                ParamsTimerTimer(); // waiting for recovery or a load, it lets the timer come again
        });
}

bool CommandLineController::RecoveryPending() const
{
    // The restore's questions are modal dialogs, and timers fire while they wait: a file opened
    // then would get a second tab beside its restored copy.
    return FCrashOpenTimer->isActive() || FHost.Recovery().Restoring();
}

bool CommandLineController::ParamsPending() const
{
    return FParamsTimer->isActive();
}

void CommandLineController::LastOpenTimerTimer()
{
    if (RecoveryPending())
        return; // recovery first
    FLastOpenTimer->stop();
    FHost.Recovery().ReopenSession();
    FHost.RefreshActiveTab();
}

void CommandLineController::ParamsTimerTimer()
{
    // Recovery first; and a load in progress holds the window (the timer comes again).
    if (RecoveryPending() || FHost.Loading())
        return;
    if (FLastOpenTimer->isActive())
        LastOpenTimerTimer(); // the session's tabs come before the command line's
    FParamsTimer->stop();
    ProcessParams(FOpenInNewWindow);
}

std::vector<std::u16string> CommandLineController::ProgramArguments(const QStringList& arguments)
{
    std::vector<std::u16string> names;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith(QLatin1Char('-'))) // options belong to the application's own handling
            names.push_back(arguments[i].toStdU16String());
    return names;
}

void CommandLineController::ShowAndOpenCommandLineFile(const QStringList& arguments)
{
    FHost.Window().show();
    const std::vector<std::u16string> names = ProgramArguments(arguments);
    FParamStrings = QString::fromStdU16String(JoinParams(names));
    FOpenInNewWindow = false;
    if (!names.empty()) {
        FParamsTimer->start();
        FParamsAtFirstPaint = true;
    }
}

void CommandLineController::OpenParamList()
{
    // The files handed to a secondary window at its creation, in the order the command line's
    // names open in.
    QStringList files = std::exchange(FParamList, {});
    const ParamFiles order = LocalParamFiles();
    std::stable_sort(files.begin(), files.end(), [&order](const QString& a, const QString& b) {
        return order.less(a.toStdU16String(), b.toStdU16String());
    });
    for (const QString& file : files)
        FHost.OpenFile(file, kCodePageAutoDetect, {}, nullptr);
}

bool CommandLineController::OpenCommandLineFile(const QStringList& arguments)
{
    FParamStrings = QString::fromStdU16String(JoinParams(ProgramArguments(arguments)));
    return ProcessParams(false);
}

bool CommandLineController::ProcessParams(bool bNewWindow)
{
    // "/MULTI" first, or the caller's wish: the text is a new secondary window's to read.
    const QString multi = QStringLiteral("/MULTI");
    const bool multiFirst = FParamStrings.startsWith(multi, Qt::CaseInsensitive);
    if (bNewWindow || multiFirst) {
        CommandLineController& other = FHost.NewWindowCommandLine();
        other.FParamStrings = multiFirst ? FParamStrings.mid(multi.size() + 1) : FParamStrings;
        FParamStrings.clear();
        const bool done = other.ProcessParams(false);
        emit ParamsProcessed();
        return done;
    }
    const ParamPlan plan = PlanParams(FParamStrings.toStdU16String(), bNewWindow, LocalParamFiles());
    FParamStrings.clear();
    // Each text brings its own line: a later hand-over without /L leaves its caret alone.
    FLine = plan.line;
    if (FHost.Window().isHidden() || FHost.Window().isMinimized())
        FHost.Window().showNormal();
    QStringList messages;
    for (const std::u16string& e : plan.errors)
        messages << QString::fromStdU16String(e);
    const bool allDone = OpenParamFiles(plan.steps, messages) && plan.errors.empty();
    if (QtMemoHost* host = FHost.ActiveHost();
        host && host->isVisible() && GoToParamLine(*host->Memo(), FLine))
        host->setFocus();
    emit ParamsProcessed();
    return allDone;
}

bool CommandLineController::OpenParamFiles(const std::vector<ParamStep>& steps, QStringList& messages)
{
    bool allDone = true;
    try {
        for (const ParamStep& step : steps) {
            QString why;
            if (!OpenParamFile(step, why)) {
                allDone = false;
                messages << why;
            }
        }
    } catch (const std::exception& e) {
        allDone = false;
        messages << QString::fromUtf8(e.what());
    }
    // Once, also after a failure: the window shows the last document opened.
    FHost.RefreshActiveTab();
    if (!messages.isEmpty())
        FHost.Window().statusBar()->showMessage(messages.join(QStringLiteral("; ")));
    return allDone;
}

void CommandLineController::DropFiles(const QStringList& files)
{
    std::vector<ParamStep> steps;
    for (const QString& file : files) {
        if (QFileInfo(file).isDir())
            continue;
        ParamStep step;
        step.name = file.toStdU16String();
        steps.push_back(std::move(step));
    }
    QStringList messages;
    OpenParamFiles(steps, messages);
    if (QtMemoHost* host = FHost.ActiveHost(); host && host->isVisible())
        host->setFocus();
}

bool CommandLineController::OpenParamFile(const ParamStep& step, QString& why)
{
    QString name = QString::fromStdU16String(step.name);
    if (!name.contains(QLatin1Char('/')))
        name = QDir::current().absoluteFilePath(name);
    name = QDir::cleanPath(name);
    int page = -1;
    if (step.close) {
        // A document the user keeps when asked is his answer, not a failure.
        if (FHost.IsFileOpen(name, page))
            FHost.Saving().CloseDocument(FHost.MemoOfPage(page));
        return true;
    }
    TOpenFileOptions options;
    options.bReadOnly = step.readOnly;
    options.bReload = step.reload;
    // The other two ask before a missing file becomes a document.
    options.bCreateIfMissing = !step.hex && !step.monitor;
    if (step.hex)
        FHost.SetOpenAs(oaHex);
    // Reasons go to the status bar: a batch of names is not stopped by a box for each.
    QString error;
    FHost.OpenFile(name, step.codePage, options, &error);
    FHost.SetOpenAs(oaNone);
    // A missing name that became a new document counts as opened.
    if (FHost.IsFileOpen(name, page)) {
        if (step.monitor)
            FHost.Saving().SetMonitorMode(true, FHost.MemoOfPage(page));
        return true;
    }
    if (!error.isEmpty())
        why = QStringLiteral("Cannot open \"%1\": %2").arg(QDir::toNativeSeparators(name), error);
    return error.isEmpty();
}

std::uint32_t CommandLineController::WMCopyData(std::uint32_t code, const std::u16string& text)
{
    if (code == kHandOverFiles) {
        FOpenInNewWindow = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier) ||
                           FHost.SettingsStore().ReadBool(u"Window", u"OpenInNewWindow", false);
        FParamStrings += QString::fromStdU16String(text);
        QMainWindow& window = FHost.Window();
        if (window.isMinimized())
            window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        if (window.isVisible()) {
            window.raise();
            window.activateWindow();
            // A burst of hand-overs is read once, after the last one.
            FParamsTimer->start();
        }
    } else if (code == kHandOverPaste) {
        // Not into a text still being read in.
        if (QtMemoHost* host = FHost.ActiveHost(); host && host->Memo() && !FHost.Loading()) {
            try {
                PasteHandedOver(*host->Memo(), text);
            } catch (const std::exception& e) {
                FHost.Window().statusBar()->showMessage(
                    QStringLiteral("The text could not be pasted: %1").arg(QString::fromUtf8(e.what())));
            }
        }
    }
    return kHandOverAnswer;
}

} // namespace zelvo
