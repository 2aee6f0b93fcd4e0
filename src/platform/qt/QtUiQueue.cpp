#include "platform/qt/QtUiQueue.h"

#include <QMetaObject>
#include <QThread>

namespace zelvo {

QtUiQueue::QtUiQueue(QObject* context) : context_(context) {}

void QtUiQueue::Post(std::function<void()> fn)
{
    if (context_)
        QMetaObject::invokeMethod(context_, std::move(fn), Qt::QueuedConnection);
}

void QtUiQueue::Send(std::function<void()> fn)
{
    if (!context_)
        return;
    if (QThread::currentThread() == context_->thread())
        fn();
    else
        QMetaObject::invokeMethod(context_, std::move(fn), Qt::BlockingQueuedConnection);
}

} // namespace zelvo
