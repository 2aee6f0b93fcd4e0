// What the window remembers across sessions: each file's editor state (the per-file memory)
// and the recent files with their two menus.
#include "app/forms/MainForm.h"

#include "app/FileQue.h"
#include "platform/FileIO.h"
#include "textbuf/MemIni.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

void TMainForm::CreateFileMemory()
{
    // Without a settings folder nothing is remembered, and nothing is written anywhere.
    if (FSettingsFolder.empty())
        return;
    std::string error;
    FFileQ = std::make_unique<zelvo::TFileQue>(FSettingsFolder, &error);
    if (!error.empty())
        Prompt(QString(), QString::fromStdString(error), mbOK, mtError);
    QMenu* reopen = Submenu(QStringLiteral("mruReopen"));
    MenuItem(QStringLiteral("mruReopen"))->setEnabled(true);
    connect(reopen, &QMenu::aboutToShow, this, [this, reopen] { FillRecentMenu(reopen, true); });
    auto* openMenu = new QMenu(this);
    openMenu->setObjectName(QStringLiteral("ElOpenMenu"));
    connect(openMenu, &QMenu::aboutToShow, this, [this, openMenu] { FillRecentMenu(openMenu, false); });
    // On the button, not on the command: the File menu's Open stays a plain item.
    if (auto* button =
            qobject_cast<QToolButton*>(FToolbar->widgetForAction(CommandItem(QStringLiteral("tbOpen"))))) {
        button->setMenu(openMenu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void TMainForm::ApplyFileMemorySettings()
{
    if (FFileQ)
        FFileQ->SetSwitches(FFileMemorySwitches);
    MRU.SetCapacity(FRecentFileLimits.capacity);
    MRU.SetMaxDisplay(FRecentFileLimits.shown);
    MRU.SetRemoveInvalid(FRecentFileLimits.removeInvalid);
}

void TMainForm::ReadRecentFiles()
{
    if (FSettingsFolder.empty())
        return;
    // The first show drops missing files unless told otherwise; later settings passes keep them.
    MRU.SetRemoveInvalid(FSettings->ReadBool(u"Customize", u"RemoveInvalidMRU", true));
    const std::u16string name = FSettingsFolder + u"/Data/MRU.txt";
    MRU.SetFilename(name);
    if (!zelvo::FileExists(name))
        MRU.SaveList();
}

void TMainForm::FillRecentMenu(QMenu* menu, bool fileMenu)
{
    menu->clear();
    for (const zelvo::TQXMRUList::MenuEntry& entry : MRU.MenuEntries(fileMenu)) {
        QAction* item = menu->addAction(QString::fromStdU16String(entry.caption));
        const QString path = QString::fromStdU16String(entry.path);
        connect(item, &QAction::triggered, this, [this, path] {
            OpenFile(path);
            PageControl1Change();
        });
    }
    menu->addSeparator();
    connect(menu->addAction(LanguageText(u"Misc", u"130", u"Clear List")), &QAction::triggered, this, [this] {
        if (!MRU.ClearList())
            statusBar()->showMessage(QStringLiteral("The recent files could not be written: %1")
                                         .arg(QString::fromStdU16String(MRU.Filename())));
    });
}

void TMainForm::RememberFileState(TQXMemo* memo)
{
    if (FFileQ && memo)
        FFileQ->AddFiledata(*memo);
}

void TMainForm::RestoreFileState(TQXMemo* memo)
{
    if (FFileQ)
        FFileQ->GetFileData(*memo);
}

void TMainForm::WriteFileMemory()
{
    if (FFileQ && !FFileQ->SaveFile())
        statusBar()->showMessage(QStringLiteral("The files' remembered states could not be written: %1")
                                     .arg(QString::fromStdU16String(FFileQ->FileName())));
}
