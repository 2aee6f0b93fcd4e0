#pragma once
// What the window's language-and-highlighter controller needs of its main window: the window
// (the parent of its dialogs, its status bar), the settings and language stores, the message
// box, the menus by name, the document shown and the forced open mode of the next opening.
#include "app/DocumentOpening.h"
#include "platform/Prompt.h"

#include <string>

class QAction;
class QMainWindow;
class QMenu;
class QString;
class TMemIniFileW;

namespace zelvo {

class LanguageStores;
class QtMemoHost;

class LanguageWindowHost {
public:
    virtual ~LanguageWindowHost() = default;
    virtual QMainWindow& Window() = 0;
    virtual TMemIniFileW& SettingsStore() const = 0;
    virtual const std::u16string& SettingsFolder() const = 0;
    virtual LanguageStores& Language() const = 0;
    virtual bool WriteSettings() = 0;
    // While the theme manager holds the settings, a theme section filled from its file goes
    // into the store only.
    virtual bool SettingsHeld() const = 0;
    virtual int Prompt(const QString& caption, const QString& prompt, TMsgDlgButtons buttons,
                       TMsgDlgType type) = 0;
    // Menu items and submenus by their names; the tool button for a name beginning with "tb",
    // else the menu item; a command's one action.
    virtual QAction* MenuItem(const QString& name) const = 0;
    virtual QMenu* Submenu(const QString& name) const = 0;
    virtual QAction* CommandItem(const QString& name) const = 0;
    virtual QAction* Action(const QString& name) const = 0;
    // The editor host of the active tab (none while the tabs are updated).
    virtual QtMemoHost* ActiveHost() const = 0;
    virtual TOpenAs OpenAs() const = 0;
    // The document in front was given another highlighter: the status bar names it.
    virtual void HighlighterChanged() = 0;
};

} // namespace zelvo
