#pragma once
// The guards of a multi-row edit or rewrite: the background thread halted (resumed
// afterwards only when it was running before and the editor is not closing) and the
// buffer's change event detached (attached again), both restored however the edit ends.
#include "editor/MemoDocumentState.h"
#include "editor/MemoThreadControl.h"
#include "editor/MemoThreadState.h"

class TQXCustomMemo;

namespace zelvo {

// Sets a flag for the lifetime of the guard and puts the old value back.
class FlagGuard {
public:
    FlagGuard(bool& flag, bool value) : flag_(flag), old_(flag) { flag_ = value; }
    ~FlagGuard() { flag_ = old_; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
    bool old_;
};

class HaltThreadScope {
public:
    explicit HaltThreadScope(MemoThreadControl& memo)
        : memo_(memo), wasHalted_(memo.ThreadState().FHaltBkThread)
    {
        memo_.SuspendThread(true);
    }
    ~HaltThreadScope()
    {
        // A closing editor gets no thread back.
        if (!wasHalted_ && !memo_.DocumentState().FClosing)
            memo_.SuspendThread(false);
    }
    HaltThreadScope(const HaltThreadScope&) = delete;
    HaltThreadScope& operator=(const HaltThreadScope&) = delete;

private:
    MemoThreadControl& memo_;
    bool wasHalted_;
};

class DetachLinesScope {
public:
    explicit DetachLinesScope(TQXCustomMemo& memo) : memo_(memo) { Detach(); }
    ~DetachLinesScope() { Attach(); }
    DetachLinesScope(const DetachLinesScope&) = delete;
    DetachLinesScope& operator=(const DetachLinesScope&) = delete;

    // Out of line, so that the guard's users need not include the buffer's or the control's
    // header.
    void Detach();
    void Attach();

private:
    TQXCustomMemo& memo_;
    bool detached_ = false;
};

} // namespace zelvo
