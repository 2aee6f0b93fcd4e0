#include "app/SettingsFolder.h"
#include "app/forms/MainForm.h"
#include "ui/forms/VisualStyles.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <string>

int main(int argc, char* argv[])
{
    // Portable or not is settled before anything else can create a "Zelvo.ini".
    zelvo::UseAppDataFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvo"));
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
    const std::u16string folder = zelvo::GetSettingsFolder();
    std::string error;
    if (!zelvo::ProvideDataFiles(folder, zelvo::ProgramDataFolder(), &error))
        std::fprintf(stderr, "zelvo: the settings folder is incomplete: %s\n", error.c_str());
    zelvo::LoadStyleFiles(QString::fromStdU16String(folder));
    TMainForm mainForm(folder);
    mainForm.ShowAndOpenCommandLineFile(QApplication::arguments());
    return QApplication::exec();
}
