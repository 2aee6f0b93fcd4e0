#include "app/CommandLine.h"
#include "app/forms/MainForm.h"
#include "app/forms/SavingController.h"
#include "app/forms/RecoveryController.h"
#include "app/forms/RunOnce.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kStartTimerMs = 500;

// The file system and the user's locale, as the command line reads names against them.
zelvo::ParamFiles LocalParamFiles()
{
    zelvo::ParamFiles files;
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

void TMainForm::CreateParamsTimers()
{
    auto make = [this](const char* name, void (TMainForm::*handler)()) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(kStartTimerMs);
        if (handler)
            connect(timer, &QTimer::timeout, this, handler);
        return timer;
    };
    // The first window's show starts the first two when there is a recovery set or a session.
    CrashOpenTimer = make("CrashOpenTimer", nullptr);
    LastOpenTimer = make("LastOpenTimer", &TMainForm::LastOpenTimerTimer);
    ParamsTimer = make("ParamsTimer", &TMainForm::ParamsTimerTimer);
}

bool TMainForm::ParamsPending() const
{
    return ParamsTimer->isActive();
}

void TMainForm::LastOpenTimerTimer()
{
    if (CrashOpenTimer->isActive())
        return; // recovery first
    LastOpenTimer->stop();
    FRecovery->ReopenSession();
    PageControl1Change();
}

void TMainForm::ParamsTimerTimer()
{
    // Recovery first; and a load in progress holds the window (the timer comes again).
    if (CrashOpenTimer->isActive() || FLoading)
        return;
    if (LastOpenTimer->isActive())
        LastOpenTimerTimer(); // the session's tabs come before the command line's
    ParamsTimer->stop();
    ProcessParams(FOpenInNewWindow);
}

std::vector<std::u16string> TMainForm::ProgramArguments(const QStringList& arguments)
{
    std::vector<std::u16string> names;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith(QLatin1Char('-'))) // options belong to the application's own handling
            names.push_back(arguments[i].toStdU16String());
    return names;
}

void TMainForm::ShowAndOpenCommandLineFile(const QStringList& arguments)
{
    show();
    const std::vector<std::u16string> names = ProgramArguments(arguments);
    FParamStrings = QString::fromStdU16String(zelvo::JoinParams(names));
    FOpenInNewWindow = false;
    if (!names.empty()) {
        ParamsTimer->start();
        FParamsAtFirstPaint = true;
    }
}

void TMainForm::OpenParamList()
{
    // The files handed to a secondary window at its creation, in the order the command line's
    // names open in.
    QStringList files = std::exchange(FParamList, {});
    const zelvo::ParamFiles order = LocalParamFiles();
    std::stable_sort(files.begin(), files.end(), [&order](const QString& a, const QString& b) {
        return order.less(a.toStdU16String(), b.toStdU16String());
    });
    for (const QString& file : files)
        OpenFile(file);
}

bool TMainForm::OpenCommandLineFile(const QStringList& arguments)
{
    FParamStrings = QString::fromStdU16String(zelvo::JoinParams(ProgramArguments(arguments)));
    return ProcessParams(false);
}

bool TMainForm::ProcessParams(bool bNewWindow)
{
    // "/MULTI" first, or the caller's wish: the text is a new secondary window's to read.
    const QString multi = QStringLiteral("/MULTI");
    const bool multiFirst = FParamStrings.startsWith(multi, Qt::CaseInsensitive);
    if (bNewWindow || multiFirst) {
        TMainForm* form = CreateExtForm({});
        form->FParamStrings = multiFirst ? FParamStrings.mid(multi.size() + 1) : FParamStrings;
        FParamStrings.clear();
        const bool done = form->ProcessParams(false);
        emit ParamsProcessed();
        return done;
    }
    const zelvo::ParamPlan plan =
        zelvo::PlanParams(FParamStrings.toStdU16String(), bNewWindow, LocalParamFiles());
    FParamStrings.clear();
    // Each text brings its own line: a later hand-over without /L leaves its caret alone.
    FLine = plan.line;
    if (isHidden() || isMinimized())
        showNormal();
    QStringList messages;
    for (const std::u16string& e : plan.errors)
        messages << QString::fromStdU16String(e);
    const bool allDone = OpenParamFiles(plan.steps, messages) && plan.errors.empty();
    if (zelvo::QtMemoHost* host = GetMemoControl(-1); host && host->isVisible() && !host->Memo()->HexView()) {
        if (FLine > 0)
            host->Memo()->acnGotoLine(FLine, 0, false);
        host->setFocus();
    }
    emit ParamsProcessed();
    return allDone;
}

bool TMainForm::OpenParamFiles(const std::vector<zelvo::ParamStep>& steps, QStringList& messages)
{
    bool allDone = true;
    try {
        for (const zelvo::ParamStep& step : steps) {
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
    PageControl1Change();
    if (!messages.isEmpty())
        statusBar()->showMessage(messages.join(QStringLiteral("; ")));
    return allDone;
}

void TMainForm::DropFiles(const QStringList& files)
{
    std::vector<zelvo::ParamStep> steps;
    for (const QString& file : files) {
        if (QFileInfo(file).isDir())
            continue;
        zelvo::ParamStep step;
        step.name = file.toStdU16String();
        steps.push_back(std::move(step));
    }
    QStringList messages;
    OpenParamFiles(steps, messages);
    if (zelvo::QtMemoHost* host = GetMemoControl(-1); host && host->isVisible())
        host->setFocus();
}

bool TMainForm::OpenParamFile(const zelvo::ParamStep& step, QString& why)
{
    QString name = QString::fromStdU16String(step.name);
    if (!name.contains(QLatin1Char('/')))
        name = QDir::current().absoluteFilePath(name);
    name = QDir::cleanPath(name);
    int page = -1;
    if (step.close) {
        // A document the user keeps when asked is his answer, not a failure.
        if (IsFileOpen(name, page))
            FSaving->CloseDocument(MemoOf(page));
        return true;
    }
    OpenOptions options;
    options.bReadOnly = step.readOnly;
    options.bReload = step.reload;
    // The other two ask before a missing file becomes a document.
    options.bCreateIfMissing = !step.hex && !step.monitor;
    if (step.hex)
        FOpenAs = zelvo::oaHex;
    // Reasons go to the status bar: a batch of names is not stopped by a box for each.
    QString error;
    OpenFile(name, step.codePage, options, &error);
    FOpenAs = zelvo::oaNone;
    // A missing name that became a new document counts as opened.
    if (IsFileOpen(name, page)) {
        if (step.monitor)
            FSaving->SetMonitorMode(true, MemoOf(page));
        return true;
    }
    if (!error.isEmpty())
        why = QStringLiteral("Cannot open \"%1\": %2").arg(QDir::toNativeSeparators(name), error);
    return error.isEmpty();
}

std::uint32_t TMainForm::WMCopyData(std::uint32_t code, const std::u16string& text)
{
    if (code == zelvo::kHandOverFiles) {
        FOpenInNewWindow = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier) ||
                           FSettings->ReadBool(u"Window", u"OpenInNewWindow", false);
        FParamStrings += QString::fromStdU16String(text);
        if (isMinimized())
            setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        if (isVisible()) {
            raise();
            activateWindow();
            // A burst of hand-overs is read once, after the last one.
            ParamsTimer->start();
        }
    } else if (code == zelvo::kHandOverPaste) {
        // Not into a text still being read in.
        if (zelvo::QtMemoHost* host = GetMemoControl(-1); host && host->Memo() && !FLoading) {
            TQXMemo* memo = host->Memo();
            try {
                if (memo->SelectionExists()) {
                    // The paste goes in at the selection's earlier end.
                    const bool startFirst =
                        memo->SelStartY() < memo->SelEndY() ||
                        (memo->SelStartY() == memo->SelEndY() && memo->SelStartX() <= memo->SelEndX());
                    memo->SetTextCursor(startFirst ? memo->SelStartX() : memo->SelEndX(),
                                        startFirst ? memo->SelStartY() : memo->SelEndY(), false);
                }
                memo->SmartPasteText(text, false, true);
            } catch (const std::exception& e) {
                statusBar()->showMessage(
                    QStringLiteral("The text could not be pasted: %1").arg(QString::fromUtf8(e.what())));
            }
        }
    }
    return zelvo::kHandOverAnswer;
}
