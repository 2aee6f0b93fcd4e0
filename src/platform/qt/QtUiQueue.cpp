#include "platform/qt/QtUiQueue.h"

#include <QMetaObject>
#include <QThread>

#include <future>
#include <memory>
#include <utility>

namespace zelvo {

QtUiQueue::QtUiQueue(QObject* context) : context_(context) {}

void QtUiQueue::Post(std::function<void()> fn)
{
    if (!context_)
        return;
    QMetaObject::invokeMethod(
        context_,
        [holds = std::weak_ptr<Holds>(holds_), fn = std::move(fn)]() mutable {
            // A queue gone before its call arrived holds nothing any more.
            const std::shared_ptr<Holds> h = holds.lock();
            if (h && h->count > 0)
                h->waiting.push_back(std::move(fn));
            else
                fn();
        },
        Qt::QueuedConnection);
}

void QtUiQueue::Send(std::function<void()> fn)
{
    if (!context_)
        return;
    if (QThread::currentThread() == context_->thread()) {
        fn();
        return;
    }
    // The caller waits for the call itself, not for its delivery: a held call runs only when
    // the hold ends. A call dropped unrun (its context destroyed, or the queue with calls
    // still held) breaks the promise, which ends the wait as well.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ran = done->get_future();
    Post([done = std::move(done), fn = std::move(fn)] {
        fn();
        done->set_value();
    });
    ran.wait();
}

void QtUiQueue::Hold()
{
    ++holds_->count;
}

void QtUiQueue::Release()
{
    if (holds_->count == 0 || --holds_->count > 0)
        return;
    // A call may post more, or start a new hold: whatever it holds waits for that hold. The
    // holds are kept alive here: a call may also destroy the queue.
    const std::shared_ptr<Holds> holds = holds_;
    std::vector<std::function<void()>> calls;
    calls.swap(holds->waiting);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (holds->count > 0) {
            holds->waiting.insert(holds->waiting.begin(),
                                  std::make_move_iterator(calls.begin() + static_cast<std::ptrdiff_t>(i)),
                                  std::make_move_iterator(calls.end()));
            return;
        }
        calls[i]();
    }
}

} // namespace zelvo
