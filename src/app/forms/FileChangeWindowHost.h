#pragma once
// What the check for files changed or deleted outside the program needs of its main window
// besides the basics (the window: whether it is the active one, the parent of the question
// and the timer): the documents in their tabs, the switch that turns the check on, the states in
// which no check may run, and the saving controller that closes and reloads documents.
#include "platform/qt/WindowBasics.h"

class QTabWidget;
class TQXMemo;

namespace zelvo {

class QtMemoHost;
class SavingController;

class FileChangeWindowHost : public WindowBasics {
public:
    virtual QTabWidget& Tabs() const = 0;
    virtual TQXMemo* MemoOfPage(int page) const = 0;
    virtual QtMemoHost* HostOfPage(int page) const = 0;
    virtual SavingController& Saving() const = 0;
    // [Customize] CheckFileStamp.
    virtual bool CheckFileStamp() const = 0;
    // No check while the program ends, a tab closes or the recovery restores documents.
    virtual bool ClosingApplication() const = 0;
    virtual bool ClosingTab() const = 0;
    virtual bool Restoring() const = 0;
};

} // namespace zelvo
