#pragma once
// The word-count dialog as the main window uses it. The window makes it through a
// factory; until one is registered its command stays off.

namespace zelvo {

// The word-count dialog, shown modally over the current editor and released afterwards.
class WordCountDialogView {
public:
    virtual ~WordCountDialogView() = default;
    virtual void Exec() = 0;
};

} // namespace zelvo
