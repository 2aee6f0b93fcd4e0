#pragma once
// What the text tools need of their main window besides the basics: the editor host in front
// (its focus and decimal separator), the language of the dialogs, writing the settings a
// dialog changed at once, the hex-view state, the tool bar's image size and the help page.
#include "platform/qt/WindowBasics.h"

namespace zelvo {

class LanguageStores;
class QtMemoHost;

class TextToolsWindowHost : public WindowBasics {
public:
    // The editor host of the active tab; none while the tabs are updated.
    virtual QtMemoHost* ActiveHost() const = 0;
    virtual LanguageStores& Language() const = 0;
    virtual bool WriteSettings() = 0;
    // 0 text, 1 a binary file in the hex view, 2 a text file in the hex view.
    virtual int HexViewMode() const = 0;
    // The size of the tool bar's images, which the dialogs' lists borrow.
    virtual int ToolbarImageSize() const = 0;
    // The help page at a topic's section (the sort dialog's Help).
    virtual void ShowHelp(const QString& topic, int context) = 0;
};

} // namespace zelvo
