#pragma once
// What a change that rewrites many rows or the syntax under an editor asks of it: its
// background thread halted and resumed, whether the thread is halted, and whether the editor
// is closing (a closing editor gets no thread back). The control implements it; the edit
// guards and the syntax loader use it.
struct MemoDocumentState;
struct MemoThreadState;

namespace zelvo {

class MemoThreadControl {
public:
    virtual void SuspendThread(bool bSuspend) = 0;
    virtual const MemoThreadState& ThreadState() const = 0;
    virtual const MemoDocumentState& DocumentState() const = 0;

protected:
    ~MemoThreadControl() = default;
};

} // namespace zelvo
