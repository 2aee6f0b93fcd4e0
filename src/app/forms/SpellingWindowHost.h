#pragma once
// What spelling needs of its main window besides the basics: the settings folder (its Spell/
// holds the user's dictionaries), the spelling submenu of the main menu, the editors of every
// page, and whether the window is closing.
#include "platform/qt/WindowBasics.h"

#include <string>

class QMenu;

namespace zelvo {

class QtMemoHost;

class SpellingWindowHost : public WindowBasics {
public:
    virtual const std::u16string& SettingsFolder() const = 0;
    virtual QMenu* Submenu(const QString& name) const = 0;
    virtual int PageCount() const = 0;
    virtual QtMemoHost* HostOfPage(int page) const = 0;
    virtual QtMemoHost* ActiveHost() const = 0;
    virtual bool ClosingApplication() const = 0;
};

} // namespace zelvo
