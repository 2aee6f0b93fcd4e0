#pragma once
// What the hex switch and the hex view's menu need of their main window besides the basics
// (the window is the menu's parent): the commands' states settled at once, the states the
// switch leaves behind (a comparison, the active editor, the status bar's marks), and the
// saving controller, which reads a document's bytes again in another form.
#include "platform/qt/WindowBasics.h"

class QTabWidget;

namespace zelvo {

class QtMemoHost;
class SavingController;

class HexWindowHost : public WindowBasics {
public:
    // The commands' enabled states settled now, and later.
    virtual void UpdateActions() = 0;
    virtual QTabWidget& Tabs() const = 0;
    virtual QtMemoHost* ActiveHost() const = 0;
    // Bytes have no rows to line up: the comparison the document takes part in ends.
    virtual void EndComparison(QtMemoHost* host) = 0;
    virtual void SetActiveMemoActive(bool value) = 0;
    // The status bar's typing mode and its hex mark (0 text, 1 bytes, 2 text as bytes).
    virtual void UpdateStatusEditMode() = 0;
    virtual void SetHexViewMode(int state) = 0;
    virtual SavingController& Saving() const = 0;
};

} // namespace zelvo
