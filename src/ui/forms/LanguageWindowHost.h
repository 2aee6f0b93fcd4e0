#pragma once
// What the window's language-and-highlighter controller needs of its main window besides the
// basics (the window is the parent of its dialogs and holds its status bar): the settings
// folder and language stores, the submenus by name, the document shown and whether the next
// opening is forced to ASCII.
#include "platform/qt/WindowBasics.h"

#include <string>

class QAction;
class QMenu;
class QString;

namespace zelvo {

class LanguageStores;
class QtMemoHost;

class LanguageWindowHost : public WindowBasics {
public:
    virtual const std::u16string& SettingsFolder() const = 0;
    virtual LanguageStores& Language() const = 0;
    virtual bool WriteSettings() = 0;
    // While the theme manager holds the settings, a theme section filled from its file goes
    // into the store only.
    virtual bool SettingsHeld() const = 0;
    // Submenus by their names; the tool button for a name beginning with "tb", else the menu
    // item.
    virtual QMenu* Submenu(const QString& name) const = 0;
    virtual QAction* CommandItem(const QString& name) const = 0;
    // The editor host of the active tab (none while the tabs are updated).
    virtual QtMemoHost* ActiveHost() const = 0;
    // The next opening is forced to read its file as ASCII.
    virtual bool OpensAsASCII() const = 0;
    // The document in front was given another highlighter: the status bar names it.
    virtual void HighlighterChanged() = 0;
};

} // namespace zelvo
