#pragma once
// The text tools' dialogs as the main window uses them. The window makes each through a
// factory the dialog's own code registers; until one is registered its command stays off.

namespace zelvo {

// The word-count dialog, shown modally over the current editor and released afterwards.
class WordCountDialogView {
public:
    virtual ~WordCountDialogView() = default;
    virtual void Exec() = 0;
};

} // namespace zelvo
