#pragma once
#include "platform/UiQueue.h"

#include <QObject>
#include <QPointer>

namespace zelvo {

// Hands calls to the thread that owns `context` (the GUI thread) through Qt's event loop.
class QtUiQueue final : public UiQueue {
public:
    explicit QtUiQueue(QObject* context);
    void Post(std::function<void()> fn) override;
    void Send(std::function<void()> fn) override;

private:
    QPointer<QObject> context_;
};

} // namespace zelvo
