#pragma once
// The opening side of a test clipboard: the first `refusals` opens fail, as while another
// program holds the clipboard; opens, waits between tries and messages are counted.
#include "editor/EditorClipboard.h"

#include <string>
#include <vector>

namespace zelvo::test {

class RefusingClipboard : public zelvo::EditorClipboard {
public:
    bool Open() override
    {
        ++opens;
        if (refusals > 0) {
            --refusals;
            return false;
        }
        ++openNow;
        return true;
    }
    void Close() override { --openNow; }
    void Wait(int ms) override { waits.push_back(ms); }
    void ShowError(const std::u16string& text) override { errors.push_back(text); }

    int refusals = 0;
    int opens = 0;
    int openNow = 0; // opened and not closed again
    std::vector<int> waits;
    std::vector<std::u16string> errors;
};

} // namespace zelvo::test
