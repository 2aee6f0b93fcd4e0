#pragma once
// What printing needs of its main window besides the basics: every open document's editor
// (all open files are printed one after the other).
#include "app/forms/WindowBasics.h"

#include <vector>

namespace zelvo {

class PrintWindowHost : public WindowBasics {
public:
    // The editors of the tabs, in order.
    virtual std::vector<TQXMemo*> OpenMemos() const = 0;
};

} // namespace zelvo
