#include "app/forms/MainForm.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvo"));
    TMainForm mainForm;
    mainForm.ShowAndOpenCommandLineFile(QApplication::arguments());
    return QApplication::exec();
}
