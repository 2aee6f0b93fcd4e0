/*
 * Fills the emfNewFile submenu with a nested menu per kind of file, each holding one command per
 * extension. Three fixed kinds come first, then a separator and the entries that the settings and
 * the syntax catalogue supply. A last command opens the highlighters dialog and then empties and
 * refills the menu.
 */
#include "app/NewFileMenu.h"
#include "app/forms/MainForm.h"
#include "ui/forms/LanguageController.h"
#include "textbuf/MemIni.h"

#include <QAction>
#include <QMenu>

#include <memory>

void TMainForm::FillNewFileMenu()
{
    QMenu* menu = Submenu(QStringLiteral("emfNewFile"));
    // A menu that already has items is left alone, so a repeated call adds no duplicates.
    if (!menu || !menu->isEmpty())
        return;
    std::vector<zelvo::NewFileMenuEntry> entries{
        {LanguageText(u"Templates", u"0001", u"Text file").toStdU16String(), {u".txt"}, false},
        {LanguageText(u"Templates", u"0002", u"ASCII").toStdU16String(), {u".nfo", u".diz"}, false},
        {LanguageText(u"Templates", u"0005", u"Binary file").toStdU16String(), {u".bin"}, true},
        {}, // the separator
    };
    for (zelvo::NewFileMenuEntry& entry :
         zelvo::HighlighterNewFileEntries(*FSettings, FLanguages->SyntaxCatalogue()))
        entries.push_back(std::move(entry));
    for (const zelvo::NewFileMenuEntry& entry : entries) {
        if (entry.caption.empty()) {
            menu->addSeparator();
            continue;
        }
        QMenu* sub = menu->addMenu(QString::fromStdU16String(entry.caption));
        for (const std::u16string& ext : entry.extensions) {
            const QString extension = QString::fromStdU16String(ext);
            const bool binary = entry.binary;
            // The handler holds copies, since entries is gone by the time a command is clicked.
            // ASCII gets two commands, .nfo and .diz.
            connect(sub->addAction(extension), &QAction::triggered, this,
                    [this, extension, binary] { NewFileMenuItemClick(extension, binary); });
        }
    }
    // The highlighters dialog changes what the menu offers: it is built again afterwards.
    menu->addSeparator();
    QAction* highlighters = menu->addAction(LanguageText(u"Convert", u"007", u"Highlighters..."));
    connect(highlighters, &QAction::triggered, this, [this] {
        FLanguages->HighlightersItemClick();
        if (QMenu* rebuilt = Submenu(QStringLiteral("emfNewFile"))) {
            rebuilt->clear();
            // clear() removes the actions but not the nested menus, which are children of this
            // menu and would pile up with each rebuild.
            for (QMenu* sub : rebuilt->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
                sub->deleteLater();
        }
        FillNewFileMenu();
    });
}
