#pragma once
#include "platform/UiQueue.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace zelvo {

// Hands calls to the thread that owns `context` (the GUI thread) through Qt's event loop.
class QtUiQueue final : public UiQueue {
public:
    explicit QtUiQueue(QObject* context);
    void Post(std::function<void()> fn) override;
    void Send(std::function<void()> fn) override;

    // While held, calls that reach the GUI thread wait and run, in the order they came, when
    // the last hold ends: the GUI thread may let its event loop run in the middle of work that
    // leaves the calls' subject half built (a file loading). Holds nest; GUI thread only.
    void Hold();
    void Release();
    bool Held() const { return holds_->count > 0; }
    // Calls that reached the thread during the hold and wait for its end.
    std::size_t Waiting() const { return holds_->waiting.size(); }

private:
    struct Holds {
        int count = 0;
        std::vector<std::function<void()>> waiting;
    };

    QPointer<QObject> context_;
    // Shared with the calls in flight, which may outlive the queue (not its context).
    std::shared_ptr<Holds> holds_ = std::make_shared<Holds>();
};

} // namespace zelvo
