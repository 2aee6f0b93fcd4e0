// The main window's user-interface language: the texts of the chosen language file, the
// captions of the menus and tool buttons from it, and the Language menu.
#include "ui/forms/LanguageController.h"

#include "platform/qt/QtText.h"
#include "platform/FileIO.h"
#include "syntax/QXSyntax.h"
#include "textbuf/MemIni.h"
#include "ui/LanguageFiles.h"
#include "ui/MainMenu.h"
#include "ui/forms/LanguageWindowHost.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include <utility>

namespace zelvo {

LanguageController::LanguageController(LanguageWindowHost& host) : FHost(host) {}

LanguageController::~LanguageController() = default;

void LanguageController::ReadWideString(std::u16string_view section, std::u16string_view key,
                                        std::u16string_view def, std::u16string& value) const
{
    FHost.Language().ReadWideString(section, key, def, value);
}

void LanguageController::AddTopMenuEntry(const QString& top, const MainMenuEntry* entry)
{
    FTopMenuEntries[top].append(entry);
}

void LanguageController::CreateLanguageMenu()
{
    FLanguageGroup = new QActionGroup(FHost.Submenu(QStringLiteral("LanguagesMenu")));
    connect(FLanguageGroup, &QActionGroup::triggered, this, &LanguageController::LanguageMenuItemClick);
}

void LanguageController::MemoReadLanguageValue(const std::u16string& section, const std::u16string& key,
                                               std::u16string& value)
{
    // Until a language is loaded the editor keeps its own English texts.
    if (!FHost.Language().LoadedPath().empty())
        ReadWideString(section, key, u"", value);
}

void LanguageController::LoadLanguage()
{
    if (FHost.SettingsFolder().empty())
        return;
    const std::u16string file =
        FHost.SettingsStore().ReadString(u"Customize", u"Language", kEnglishLanguageFile);
    std::string error;
    if (!FHost.Language().Load(FHost.SettingsFolder(), file, &error)) {
        // The texts shown stay; a window that has none yet says why its captions are blank.
        if (!error.empty())
            FHost.Window().statusBar()->showMessage(
                QStringLiteral("The language file cannot be read: %1").arg(QString::fromStdString(error)));
        else if (FHost.Language().LoadedPath().empty())
            FHost.Window().statusBar()->showMessage(
                QStringLiteral("The language file %1 is missing from %2")
                    .arg(Q(file), Q(FHost.SettingsFolder() + u"/Language")));
        return;
    }
    FHost.Window().menuBar()->setUpdatesEnabled(false);
    for (const MainMenuEntry& e : MainMenuEntries())
        if (e.depth == 0)
            FHost.MenuItem(Q(e.name))->setText(Q(FHost.Language().Text(e.section, e.key)));
    FHost.Window().menuBar()->setUpdatesEnabled(true);
    for (const ToolButtonEntry& b : ToolButtonEntries()) {
        if (QAction* button = FHost.CommandItem(Q(b.name))) {
            const QString hint = Q(FHost.Language().Text(b.section, b.key));
            // A command's action keeps its menu caption.
            if (!FHost.Action(button->objectName()))
                button->setText(hint);
            button->setToolTip(hint);
        }
    }
}

void LanguageController::CaptionTopMenu(const QString& name)
{
    for (const MainMenuEntry* e : FTopMenuEntries.value(name)) {
        if (e->section.empty())
            continue; // keeps its fixed caption
        std::u16string caption;
        ReadWideString(e->section, e->key, e->defaultCaption, caption);
        FHost.MenuItem(Q(e->name))->setText(Q(caption));
    }
    // The data files these two open as documents may be missing from the settings folder.
    if (name == u"emEnvironment")
        FHost.MenuItem(QStringLiteral("emiKeyboard"))
            ->setEnabled(FileExists(FHost.SettingsFolder() + u"/Data/Zelvo.kb"));
    if (name == u"emHelp")
        FHost.MenuItem(QStringLiteral("emhChanges"))
            ->setEnabled(FileExists(FHost.SettingsFolder() + u"/ReadMe/History.txt"));
    if (name == u"emEnvironment")
        LanguagesMenuClick();
}

void LanguageController::LanguagesMenuClick()
{
    QMenu* menu = FHost.Submenu(QStringLiteral("LanguagesMenu"));
    if (!menu->actions().isEmpty() || FHost.SettingsFolder().empty())
        return;
    std::string error;
    const auto languages = ReadLanguageList(FHost.SettingsFolder(), &error);
    if (!languages) {
        // Once per window: the menu stays empty, and its every opening would say it again.
        if (!std::exchange(FLanguageListReported, true)) {
            std::u16string text;
            ReadWideString(u"Messages", u"162", u"", text);
            FHost.Prompt(QString(),
                         Q(text) + QStringLiteral("\n\n") + Q(LanguageListPath(FHost.SettingsFolder())), mbOK,
                         mtError);
        }
        return;
    }
    const std::u16string chosen =
        FHost.SettingsStore().ReadString(u"Customize", u"Language", kEnglishLanguageFile);
    for (const LanguageListEntry& language : *languages) {
        QAction* item = menu->addAction(Q(language.Caption()));
        item->setData(Q(language.id));
        item->setCheckable(true);
        item->setChecked(language.FileName() == chosen);
        FLanguageGroup->addAction(item);
    }
}

void LanguageController::LanguageMenuItemClick(QAction* item)
{
    if (!item)
        return;
    const std::u16string file = item->data().toString().toStdU16String() + u".ini";
    // Only a language of the program's own folder can be chosen here.
    if (!FileExists(FHost.SettingsFolder() + u"/Language/" + file)) {
        for (QAction* other : FLanguageGroup->actions())
            other->setChecked(
                other->data().toString().toStdU16String() + u".ini" ==
                FHost.SettingsStore().ReadString(u"Customize", u"Language", kEnglishLanguageFile));
        return;
    }
    FHost.SettingsStore().WriteString(u"Customize", u"Language", file);
    item->setChecked(true);
    LoadLanguage();
    FHost.WriteSettings();
}

} // namespace zelvo
