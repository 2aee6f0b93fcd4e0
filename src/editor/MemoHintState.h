#pragma once
// The editor control's side of the parameter hint: whether the hint follows the caret, where
// the shown hint is anchored, its window, and the image preview. The control inherits this part; callers read
// it through TQXCustomMemo::HintState().
#include <cstdint>
#include <memory>

class TImageHintForm;
class TQXHintWindow;

// When the parameter hint shows: it follows the caret, shows only on request, or never.
enum TAutoHintParameters : std::uint8_t { hpAuto, hpManual, hpNone };

struct MemoHintState {
    MemoHintState();
    ~MemoHintState();
    MemoHintState(const MemoHintState&) = delete;
    MemoHintState& operator=(const MemoHintState&) = delete;

    TAutoHintParameters FAutoHintParameters = hpAuto;
    bool FAllowAutoHint = false; // a shown hint may follow the caret
    int FHintLeft = -1;          // the column the window is anchored at; -1 none
    // The window; made with the editor.
    std::unique_ptr<TQXHintWindow> FHintForm;
    // The image preview; made on first use.
    std::unique_ptr<TImageHintForm> FImageHint;
};
