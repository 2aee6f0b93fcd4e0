#include "app/forms/MainForm.h"
#include "app/forms/OpeningController.h"
#include "app/forms/CommandTableController.h"
#include "app/forms/SavingController.h"
#include "app/forms/RecoveryController.h"
#include "app/forms/SpellingController.h"
#include "search/forms/SearchController.h"
#include "app/forms/RunOnce.h"
#include "platform/FileIO.h"
#include "textbuf/MemIni.h"

#include <QCloseEvent>
#include <QStatusBar>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <exception>

void TMainForm::closeEvent(QCloseEvent* event)
{
    FormCloseQuery(event);
}

void TMainForm::FormCloseQuery(QCloseEvent* event)
{
    if (FOpening->Loading()) {
        FOpening->CloseAfterLoad();
        event->ignore();
        return;
    }
    if (FIsExternalForm) {
        FClosingApplication = true;
        if (!FSaving->CloseAllDocuments()) {
            FClosingApplication = false;
            event->ignore();
            return;
        }
        QMainWindow::closeEvent(event);
        FClosing = event->isAccepted();
        if (FClosing)
            ReleaseInstanceGuard();
        return;
    }
    // The first window stays while secondary windows exist: it takes the newest one's
    // documents in their place.
    if (this == MainForm() && !FExtFormList.empty()) {
        event->ignore();
        // Not while that window loads: the load runs in it, further down the stack.
        if (!GetLastExtForm()->FOpening->Loading())
            MergeLastExtForm();
        return;
    }
    if (FSettings->ReadBool(u"EditorMisc", u"ReopenLastDoc", false))
        FRecovery->SaveSession(); // while the tabs are still there
    // Every document is asked about first, unless the session is ending (its recovery set
    // keeps them); a cancel, or a save that failed, keeps the window.
    FClosingApplication = true;
    if (!FRecovery->SessionEndingNow() && !FSaving->CloseAllDocuments()) {
        FClosingApplication = false;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    FClosing = event->isAccepted();
    if (!FClosing)
        return;
    // A normal end empties the recovery folder; a session end keeps it for the next start.
    FRecovery->WindowClosed();
    WriteClosingSettings();
    ReleaseInstanceGuard();
}

void TMainForm::WriteClosingSettings()
{
    // Each write on its own: one that fails stops none of those after it, least of all the
    // flush of the settings file at the end.
    auto step = [this](const char* what, auto&& write) {
        try {
            write();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zelvo: %s not saved: %s\n", what, e.what());
            statusBar()->showMessage(
                QStringLiteral("%1 not saved: %2").arg(QLatin1String(what), QString::fromUtf8(e.what())));
        }
    };
    if (!FSettings->ReadBool(u"FindReplace", u"ModalSearch", false))
        step("The search histories", [this] { FSearching->StoreSearchOptions(); });
    step("The recent files", [this] {
        if (!FSettingsFolder.empty() && !MRU.SaveList())
            statusBar()->showMessage(QStringLiteral("The recent files could not be written: %1")
                                         .arg(QString::fromStdU16String(MRU.Filename())));
    });
    step("The dictionary", [this] { FSpelling->StoreDictionary(); });
    step("The keyboard shortcuts", [this] { FCommands->SaveShortcutFile(); });
    step("The window position", [this] {
        // The restored rectangle also of a maximised window; the size in 96-dpi units, the
        // position in pixels, as the next start reads them.
        const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
        const QPoint frame = isMaximized() || isFullScreen() ? QPoint() : geometry().topLeft() - pos();
        const double scale = MonitorDpi() / 96.0;
        FSettings->WriteInteger(u"Window", u"Left", normal.left() - frame.x());
        FSettings->WriteInteger(u"Window", u"Top", normal.top() - frame.y());
        FSettings->WriteInteger(u"Window", u"Height", static_cast<int>(std::lround(normal.height() / scale)));
        FSettings->WriteInteger(u"Window", u"Width", static_cast<int>(std::lround(normal.width() / scale)));
    });
    step("The settings", [this] {
        // What changed since the last write reaches the file at a normal close too.
        const bool missing = !FSettingsFolder.empty() && !zelvo::FileExists(FSettings->FileName());
        if (FSettings->Modified() || missing)
            WriteSettings();
    });
}

void TMainForm::ReleaseInstanceGuard()
{
    // The last window gone, a later start is a first instance at once.
    if (zelvo::TRunOnce* guard = zelvo::TRunOnce::Instance()) {
        guard->RemoveHandle(this);
        if (guard->GetWinCount() == 0)
            guard->Release();
    }
}
