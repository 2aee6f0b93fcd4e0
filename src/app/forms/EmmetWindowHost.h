#pragma once
// What the abbreviation commands need of their main window besides the basics: the editor host
// in front, the settings folder, the highlighter name and caption the status bar shows, and
// whether a macro is being recorded.
#include "platform/qt/WindowBasics.h"

#include <QString>

#include <string>

namespace zelvo {

class QtMemoHost;

class EmmetWindowHost : public WindowBasics {
public:
    // The editor host of the active tab; none while the tabs are updated.
    virtual QtMemoHost* ActiveHost() const = 0;
    virtual const std::u16string& SettingsFolder() const = 0;
    // The status bar's highlighter name without its details, and the window's syntax caption.
    virtual QString StatusSyntaxName() const = 0;
    virtual bool MacroRecording() const = 0;
    virtual bool IsTextMemoActive() const = 0;
};

} // namespace zelvo
