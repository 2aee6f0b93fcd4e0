#include "app/forms/MainForm.h"

#include "platform/qt/QtMemoHost.h"

#include <QDir>
#include <QStandardPaths>

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Zelvo"));
    resize(1000, 700);
    const QString settings = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                 .filePath(QStringLiteral("Zelvo"));
    FMemoHost = new zelvo::QtMemoHost(settings.toStdU16String(), this);
    setCentralWidget(FMemoHost);
    FMemoHost->setFocus();
}
