#pragma once
// What the command table needs of its main window besides the basics (the window's actions hold
// the keys, its status bar shows a failed command): the settings folder of the shortcut file, the editor in
// front, and the part of the commands' states that the documents and the window's other parts
// give, and that the states show in turn.
#include "platform/qt/WindowBasics.h"

#include <string>

namespace zelvo {

class QtMemoHost;
struct CommandState;

class CommandTableWindowHost : public WindowBasics {
public:
    virtual const std::u16string& SettingsFolder() const = 0;
    virtual QtMemoHost* ActiveHost() const = 0;
    // The program ends: the commands stay as they are.
    virtual bool ClosingApplication() const = 0;
    // Every state but the editor's focus, which the table knows.
    virtual void ReadCommandState(CommandState& state) const = 0;
    // The marks and markers that follow the states: the read-only mark, the modified and
    // caret panels, the tabs' markers.
    virtual void ShowCommandState(const CommandState& state) = 0;
};

} // namespace zelvo
