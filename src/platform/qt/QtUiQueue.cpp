#include "platform/qt/QtUiQueue.h"

#include <QMetaObject>
#include <QThread>

#include <future>
#include <memory>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace zelvo {

namespace {

// Qt hands a posted call to the GUI thread under locks of its own, which ThreadSanitizer does
// not see where Qt is not built with it (run it with ignore_noninstrumented_modules=1 then):
// what the posting thread made for the call would be reported as written there and read here
// without an order. The hand-over is told to it: released by the posting thread once the call
// stands in Qt's slot, acquired before the call runs.
#if defined(__SANITIZE_THREAD__)
char handOver;
void Released()
{
    __tsan_release(&handOver);
}
void Acquired()
{
    __tsan_acquire(&handOver);
}
#else
void Released() {}
void Acquired() {}
#endif

// The last member of a posted call: moved into Qt's slot after the members before it, it
// releases them.
struct HandOverMark {
    HandOverMark() = default;
    HandOverMark(HandOverMark&&) noexcept { Released(); }
    HandOverMark(const HandOverMark&) { Released(); }
    HandOverMark& operator=(const HandOverMark&) = delete;
    HandOverMark& operator=(HandOverMark&&) = delete;
    ~HandOverMark() = default;
};

} // namespace

QtUiQueue::QtUiQueue(QObject* context) : context_(context) {}

void QtUiQueue::Post(std::function<void()> fn)
{
    if (!context_)
        return;
    struct Call {
        std::weak_ptr<Holds> holds;
        std::function<void()> fn;
        HandOverMark mark;
        void operator()()
        {
            Acquired();
            // A queue gone before its call arrived holds nothing any more.
            const std::shared_ptr<Holds> h = holds.lock();
            if (h && h->count > 0)
                h->waiting.push_back(std::move(fn));
            else
                fn();
        }
    };
    Call call{holds_, std::move(fn), {}};
    QMetaObject::invokeMethod(context_, std::move(call), Qt::QueuedConnection);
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
