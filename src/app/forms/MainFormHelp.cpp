// The help page and the command prompt. The page is one local file shipped with the program's
// data; a terminal opens in the document's folder without the program changing its own working
// folder, on which relative paths inside the running program depend.
#include "app/forms/MainForm.h"

#include "app/SettingsFolder.h"
#include "editor/MemoFileRole.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace {

// An environment variable's value; empty when it is not set.
QString GetEnvVarValue(const char* name)
{
    return qEnvironmentVariable(name);
}

} // namespace

void TMainForm::ShowHelp(const QString& ATopic, int AContext)
{
    const std::u16string tail = u"/Help/index.html";
    QString page = QString::fromStdU16String(FSettingsFolder + tail);
    if (FSettingsFolder.empty() || !QFileInfo::exists(page))
        page = QString::fromStdU16String(zelvo::ProgramDataFolder() + tail);
    if (!QFileInfo::exists(page)) {
        Prompt(QString(),
               LanguageText(u"Messages", u"011", u"Could not open the file!") + QStringLiteral("\n\n") +
                   QDir::toNativeSeparators(QString::fromStdU16String(FSettingsFolder + tail)),
               mbOK, mtError);
        return;
    }
    QUrl address = QUrl::fromLocalFile(page);
    if (!ATopic.isEmpty())
        address.setFragment(QStringLiteral("context-%1").arg(AContext));
    // Without a browser the desktop opens nothing and says so only on the console.
    const bool opened = FUrlOpener ? FUrlOpener(address) : QDesktopServices::openUrl(address);
    if (!opened)
        Prompt(
            QString(),
            QStringLiteral("No program could open the help page:\n\n%1").arg(QDir::toNativeSeparators(page)),
            mbOK, mtError);
}

void TMainForm::OpenCmdPromptActionExecute()
{
    if (FLastPromptFolder.isEmpty())
        FLastPromptFolder = QDir::currentPath();
    // A document never saved has a name but no file, and no folder of its own.
    if (FMemo) {
        const QFileInfo file(QString::fromStdU16String(zelvo::FileRoleOf(*FMemo).FilePath()));
        if (file.isAbsolute() && file.exists())
            FLastPromptFolder = file.absolutePath();
    }
    QStringList tried;
    const QString chosen = GetEnvVarValue("TERMINAL").trimmed();
    for (const QString& terminal : {chosen, QStringLiteral("x-terminal-emulator"), QStringLiteral("xterm")}) {
        QStringList command = QProcess::splitCommand(terminal);
        if (command.isEmpty())
            continue;
        tried << terminal;
        const QString program = command.takeFirst();
        const bool started = FProcessStarter ? FProcessStarter(program, command, FLastPromptFolder)
                                             : QProcess::startDetached(program, command, FLastPromptFolder);
        if (started)
            return;
    }
    Prompt(QString(),
           QStringLiteral("No terminal could be started in %1.\nTried: %2")
               .arg(QDir::toNativeSeparators(FLastPromptFolder), tried.join(QStringLiteral(", "))),
           mbOK, mtError);
}
