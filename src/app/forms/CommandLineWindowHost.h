#pragma once
// What the command line and the hand-over from a later start need of their main window besides
// the basics: opening and closing documents, the document in front, the forced open mode of an
// opening, the session that opens before the command line, and a new secondary window.
#include "app/DocumentOpening.h"
#include "platform/qt/WindowBasics.h"

#include "app/forms/OpenFileOptions.h"

namespace zelvo {

class CommandLineController;
class QtMemoHost;
class RecoveryController;
class SavingController;

class CommandLineWindowHost : public WindowBasics {
public:
    virtual bool OpenFile(const QString& path, int codePage, const TOpenFileOptions& options,
                          QString* error) = 0;
    virtual bool IsFileOpen(const QString& path, int& page) const = 0;
    virtual TQXMemo* MemoOfPage(int page) const = 0;
    virtual QtMemoHost* ActiveHost() const = 0;
    virtual void SetOpenAs(TOpenAs value) = 0;
    // A file is being loaded: the window waits for it.
    virtual bool Loading() const = 0;
    virtual void RefreshActiveTab() = 0;
    virtual SavingController& Saving() const = 0;
    virtual RecoveryController& Recovery() const = 0;
    // A new secondary window, shown; its own command line.
    virtual CommandLineController& NewWindowCommandLine() = 0;
};

} // namespace zelvo
