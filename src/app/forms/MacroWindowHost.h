#pragma once
// What the keyboard macros need of their main window besides the basics (the window's status
// bar shows their failures): whether the editor in front shows text, locking the
// tabs to the recording document, and the window's own steps a macro replays (find and
// replace, go to, filling a column block, the colour dialog).
#include "platform/qt/WindowBasics.h"

namespace zelvo {

class SearchController;

class MacroWindowHost : public WindowBasics {
public:
    // A text document is shown: not bytes, not the hex view.
    virtual bool IsTextMemoActive() const = 0;
    // While a macro records, the other documents cannot be switched to or closed.
    virtual void LockTabs(bool locked) = 0;
    virtual SearchController& Searching() const = 0;
    virtual void ShowGotoDialog() = 0;
    virtual void FillColumns() = 0;
    virtual void ShowColorDialog() = 0;
};

} // namespace zelvo
