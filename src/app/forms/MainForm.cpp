#include "app/forms/MainForm.h"

#include "editor/QXMemo.h"
#include "platform/CodePages.h"
#include "platform/qt/QtMemoHost.h"
#include "settings/Settings.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStatusBar>

#include <exception>
#include <system_error>

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Zelvo"));
    resize(1000, 700);
    const QString settings = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                 .filePath(QStringLiteral("Zelvo"));
    FMemoHost = new zelvo::QtMemoHost(settings.toStdU16String(), this);
    // The control leaves its own shortcuts (Home, End, pages, undo and redo) to a host that
    // has none of its own for them; the window has none.
    FMemoHost->Memo()->Options().FProcessShortcuts = true;
    setCentralWidget(FMemoHost);
    FMemoHost->setFocus();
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
    TQXMemo* memo = FMemoHost->Memo();
    try {
        // No encoding is remembered or declared for the file yet: the loader detects it, with
        // the detection settings at their defaults until the settings file is applied.
        TMemIniFileW noSettingsFile;
        const zelvo::Settings settings(noSettingsFile);
        memo->TextHost()->FDetectUTF8 = settings.Read(zelvo::kEditorMiscDetectUTF8);
        memo->TextHost()->FDetectAll = settings.Read(zelvo::kEditorMiscDetectAll);
        memo->Lines()->FCodePage = zelvo::kCodePageAutoDetect;
        memo->Lines()->LoadFromFile(QFile::encodeName(info.absoluteFilePath()).toStdString());
    } catch (const std::system_error& e) {
        return fail(QString::fromStdString(e.code().message()));
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    memo->SetHasLoaded(true);
    memo->SetFilePath(info.absoluteFilePath().toStdU16String());
    memo->SetTextCursor(0, 0, true);
    memo->ResizeScrollBars(false, 0);
    memo->Invalidate();
    setWindowTitle(QStringLiteral("Zelvo - %1").arg(info.fileName()));
    return true;
}
