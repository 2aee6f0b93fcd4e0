#pragma once
// What the status bar needs of its main window besides the basics (the window holds the bar
// and gives its width): the settings folder (the characters' names), the commands' states
// settled at once (a click on a panel runs a command), and the monitor's resolution the
// panels' margins scale with.
#include "platform/qt/WindowBasics.h"

#include <string>

namespace zelvo {

class StatusWindowHost : public WindowBasics {
public:
    virtual const std::u16string& SettingsFolder() const = 0;
    virtual void UpdateActions() = 0;
    virtual int ScreenDpi() const = 0;
};

} // namespace zelvo
