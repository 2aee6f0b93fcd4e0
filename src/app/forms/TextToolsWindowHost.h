#pragma once
// What the text tools need of their main window besides the basics: the editor host in front
// (its focus and decimal separator), the language of the dialogs, and writing the settings a
// dialog changed at once.
#include "app/forms/WindowBasics.h"

namespace zelvo {

class LanguageStores;
class QtMemoHost;

class TextToolsWindowHost : public WindowBasics {
public:
    // The editor host of the active tab; none while the tabs are updated.
    virtual QtMemoHost* ActiveHost() const = 0;
    virtual LanguageStores& Language() const = 0;
    virtual bool WriteSettings() = 0;
};

} // namespace zelvo
