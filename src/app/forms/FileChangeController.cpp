// The check for files changed or deleted outside the program, and the question about them.
#include "app/FileChanges.h"
#include "app/forms/FileChangeController.h"
#include "app/forms/FileChangeWindowHost.h"
#include "app/forms/SavingController.h"
#include "editor/MemoDocumentState.h"
#include "editor/MemoFileRole.h"
#include "editor/MemoViewRole.h"
#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtText.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include <vector>

namespace {

constexpr int kExternalCheckMs = 400;
constexpr int kReloadDelayMs = 200;

// A clone keeps the name it was given from its source's path until it is saved; that name
// is not its file, so whatever appears there later is no newer version of it.
constexpr char kDerivedClonePath[] = "derivedClonePath";

bool FileMissing(const std::u16string& path)
{
    return path.empty() || !zelvo::FileExists(path);
}

} // namespace

namespace zelvo {

FileChangeController::FileChangeController(FileChangeWindowHost& host) : FHost(host) {}

FileChangeController::~FileChangeController() = default;

void FileChangeController::CreateFileChangeWatch()
{
    TimerExternal = new QTimer(&FHost.Window());
    TimerExternal->setObjectName(QStringLiteral("TimerExternal"));
    TimerExternal->setInterval(kExternalCheckMs);
    connect(TimerExternal, &QTimer::timeout, this, &FileChangeController::TimerExternalTimer);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (FHost.ClosingApplication())
            return;
        // The check waits for the activation to settle: a question during it loses focus.
        if (state == Qt::ApplicationActive) {
            TimerExternal->setInterval(kExternalCheckMs);
            TimerExternal->start();
        } else {
            TimerExternal->stop();
        }
    });
}

void FileChangeController::TimerExternalTimer()
{
    // Another window of the program may be the one the user came back to.
    if (!FHost.Window().isActiveWindow())
        return;
    TimerExternal->stop();
    if (!FHost.Restoring() && !FHost.ClosingApplication())
        CheckExternalChanges();
}

void FileChangeController::MarkDerivedClone(TQXMemo* clone)
{
    for (int page = 0; page < FHost.Tabs().count(); ++page)
        if (auto* host = FHost.HostOfPage(page); host && host->Memo() == clone)
            host->setProperty(kDerivedClonePath, Q(zelvo::FileRoleOf(*clone).FilePath()));
}

void FileChangeController::CheckExternalChanges()
{
    if (!FHost.CheckFileStamp() || FCheckTimeStampDialogOpen || FHost.ClosingTab())
        return;
    FileChangeAnswers answers;
    for (int tab = FHost.Tabs().count() - 1; tab >= 0; --tab)
        CheckFileChanged(tab, answers);
    if (FHost.ActiveMemo() && zelvo::FileRoleOf(*FHost.ActiveMemo()).DocumentState().FClosing)
        return;
    FHost.Saving().UpdateLineBreakStatus();
    FHost.Saving().UpdateStatusEncoding(0);
    if (FHost.Tabs().count() > 0)
        FHost.Tabs().update();
}

void FileChangeController::CheckFileChanged(int tabIndex, FileChangeAnswers& answers)
{
    auto* host = FHost.HostOfPage(tabIndex);
    TQXMemo* memo = FHost.MemoOfPage(tabIndex);
    if (!host || !memo || zelvo::FileRoleOf(*memo).DocumentState().FClosing)
        return;
    zelvo::MemoFileRole& file = zelvo::FileRoleOf(*memo);
    zelvo::MemoViewRole& view = zelvo::ViewRoleOf(*memo);
    if (file.MonitorLogFileMode()) {
        if (zelvo::FileExists(file.FilePath()))
            zelvo::TakeFileStamp(*memo, file.FilePath());
        return;
    }
    const std::u16string tempPath = file.DocumentState().FTempFilePath;
    const bool fromTemp = !FileMissing(tempPath);
    const std::u16string path = fromTemp ? tempPath : file.FilePath();
    // The temporary copy's size is not kept: its time alone tells.
    zelvo::FileStamp stored = zelvo::StoredFileStamp(*memo);
    if (fromTemp)
        stored = {file.TempFileTimeStamp(), -1};
    if (zelvo::FileCheckSkipsName(path))
        return;
    if (file.FileTimeStamp() == 0 && host->property(kDerivedClonePath).toString() == Q(file.FilePath()))
        return;
    const zelvo::FileStamp current = zelvo::FileStampOf(path);
    auto forgetTemp = [&file] {
        file.SetTempFilePath({});
        file.SetTempFileTimeStamp(0);
    };
    if (!zelvo::FileStampChanged(stored, current)) {
        forgetTemp();
        return;
    }
    const QString title = FHost.LanguageText(u"Buttons", u"200", u"File changed");
    if (current.time == 0) {
        zelvo::SetFileStamp(*memo, {});
        int answer = answers.deleted;
        if (answer != zelvo::fcaYesToAll && answer != zelvo::fcaNoToAll) {
            answer = AskFileChangeQuestion(
                title,
                FHost.LanguageText(u"Messages", u"112", u"The file was deleted or moved. Close it?") +
                    QStringLiteral("\n\n") + Q(path),
                false);
            answers.deleted = answer;
        }
        if (answer == zelvo::fcaYes || answer == zelvo::fcaYesToAll) {
            FHost.Tabs().setCurrentIndex(tabIndex);
            FHost.Saving().CloseDocument(memo);
        } else {
            file.ClearAndSetModified(false, false);
            FHost.RequestActionUpdate();
        }
        return;
    }
    // Unsaved changes are never dropped on an earlier "to all": the user hears of them.
    const bool modified = file.Modified();
    int answer = answers.changed;
    if (modified || (answer != zelvo::fcaYesToAll && answer != zelvo::fcaNoToAll)) {
        view.ResetButtons();
        QString text =
            FHost.LanguageText(u"Messages", u"065", u"The file was changed by another program. Reload it?");
        if (modified)
            text += QStringLiteral("\n\n") +
                    FHost.LanguageText(u"Messages", u"067",
                                       u"The document has unsaved changes, which a reload loses.");
        text += QStringLiteral("\n\n") + QFileInfo(Q(path)).fileName();
        FCheckTimeStampDialogOpen = true;
        int asked = zelvo::fcaClosed;
        try {
            asked = AskFileChangeQuestion(title, text, true);
        } catch (...) {
            FCheckTimeStampDialogOpen = false;
            view.ResetButtons();
            throw;
        }
        FCheckTimeStampDialogOpen = false;
        view.ResetButtons();
        answers.changed = asked;
        answer = asked;
    }
    if (answer == zelvo::fcaYes || answer == zelvo::fcaYesToAll) {
        QThread::msleep(kReloadDelayMs); // the other program may still be writing
        FHost.Saving().ReloadMemoFile(memo, fromTemp);
    }
    if (fromTemp && zelvo::FileExists(file.FilePath()))
        zelvo::TakeFileStamp(*memo, file.FilePath());
    else if (zelvo::FileExists(path))
        zelvo::TakeFileStamp(*memo, path);
    else
        zelvo::SetFileStamp(*memo, current);
    forgetTemp();
}

int FileChangeController::AskFileChangeQuestion(const QString& title, const QString& text, bool withAlways)
{
    if (FFileChangeQuestion)
        return FFileChangeQuestion(title, text, withAlways);
    QMessageBox box(&FHost.Window());
    box.setWindowTitle(title);
    box.setText(title);
    box.setInformativeText(text);
    box.setIcon(QMessageBox::NoIcon);
    struct Choice {
        QAbstractButton* button;
        int answer;
    };
    std::vector<Choice> choices{
        {box.addButton(FHost.LanguageText(u"Buttons", u"204", u"Yes"), QMessageBox::YesRole), zelvo::fcaYes},
        {box.addButton(FHost.LanguageText(u"Buttons", u"205", u"No"), QMessageBox::NoRole), zelvo::fcaNo},
        {box.addButton(FHost.LanguageText(u"Buttons", u"216", u"YesToAll"), QMessageBox::YesRole),
         zelvo::fcaYesToAll},
        {box.addButton(FHost.LanguageText(u"Buttons", u"215", u"NoToAll"), QMessageBox::NoRole),
         zelvo::fcaNoToAll}};
    if (withAlways)
        choices.push_back(
            {box.addButton(FHost.LanguageText(u"Misc", u"323", u"Always"), QMessageBox::YesRole),
             zelvo::fcaYesToAll});
    box.exec();
    for (const Choice& choice : choices)
        if (box.clickedButton() == choice.button)
            return choice.answer;
    return zelvo::fcaClosed;
}

} // namespace zelvo
