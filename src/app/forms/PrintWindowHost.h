#pragma once
// What printing needs of its main window besides the basics: every open document's editor
// (all open files are printed one after the other), and the window's question for the name
// of a file to write (a PDF file).
#include "platform/qt/WindowBasics.h"

#include <vector>

namespace zelvo {

struct SaveDialogAnswer;
struct SaveDialogRequest;

class PrintWindowHost : public WindowBasics {
public:
    // The editors of the tabs, in order.
    virtual std::vector<TQXMemo*> OpenMemos() const = 0;
    // False when the user cancelled.
    virtual bool AskFileName(const SaveDialogRequest& request, SaveDialogAnswer& answer) = 0;
};

} // namespace zelvo
