#pragma once
// Keys typed while a modal dialog comes up. Keys typed before the dialog shows sit in the
// program's queue addressed to the window that had the focus, and Qt drops them there once
// the dialog blocks that window; so does it with keys the display still sends to that window
// until the dialog's window has taken the focus (a round trip to the display after it shows).
// Ctrl+G and a line number typed at once lost the digits that came before the focus moved.
#include <memory>

class QWidget;

namespace zelvo {

// Made after the dialog and before its exec: the user's input read so far is taken now,
// while the window it went to is not yet blocked, the keys among it kept for the dialog's
// focused control and posted to it in the order typed (they reach it once it shows), and
// clicks elsewhere dropped, as the modal dialog would drop them. While it lives and the
// dialog is shown, keys the display sent to the program's other windows go to the dialog.
class KeysToModalDialog {
public:
    explicit KeysToModalDialog(QWidget& Dialog);
    ~KeysToModalDialog();
    KeysToModalDialog(const KeysToModalDialog&) = delete;
    KeysToModalDialog& operator=(const KeysToModalDialog&) = delete;

private:
    class Queued;
    class Display;
    std::unique_ptr<Display> display_;
};

} // namespace zelvo
