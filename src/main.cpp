#include "app/CommandLine.h"
#include "app/SettingsFolder.h"
#include "app/forms/CommandLineController.h"
#include "app/forms/MainForm.h"
#include "app/forms/RecoveryController.h"
#include "app/forms/RunOnce.h"
#include "app/forms/TerminationSignals.h"
#include "platform/qt/QtIconTheme.h"
#include "syntax/NHunspell.h"
#include "ui/forms/VisualStyles.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <string>

int main(int argc, char* argv[])
{
    // Portable or not is settled before anything else can create a "Zelvo.ini".
    zelvo::UseAppDataFolder();
    // The spelling library is bound before any thread exists; a missing one is reported when
    // a dictionary is chosen.
    zelvo::LoadHunspellLibrary();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvo"));

    // A later start hands its arguments to the running instance and ends, showing nothing.
    zelvo::TRunOnce guard(QStringLiteral("Zelvo"));
    if (!guard.Check()) {
        const std::u16string text =
            zelvo::HandOverText(zelvo::CommandLineController::ProgramArguments(QApplication::arguments()),
                                QDir::currentPath().toStdU16String());
        if (guard.SendToInstance(zelvo::kHandOverFiles, text))
            return 0;
        if (!guard.ClearAll())
            std::fprintf(stderr, "zelvo: files cannot be handed to this instance: %s\n",
                         guard.LastError().toLocal8Bit().constData());
    }

    zelvo::UseIconThemes();
    const std::u16string folder = zelvo::GetSettingsFolder();
    std::string error;
    if (!zelvo::ProvideDataFiles(folder, zelvo::ProgramDataFolder(), &error))
        std::fprintf(stderr, "zelvo: the settings folder is incomplete: %s\n", error.c_str());
    zelvo::LoadStyleFiles(QString::fromStdU16String(folder));
    TMainForm mainForm(folder);
    if (!zelvo::InstallTerminationSignals([&mainForm] { mainForm.Recovery().EndOnSignal(); }))
        std::fprintf(stderr, "zelvo: termination signals will not save recovery copies\n");
    mainForm.CommandLine().ShowAndOpenCommandLineFile(QApplication::arguments());
    return QApplication::exec();
}
