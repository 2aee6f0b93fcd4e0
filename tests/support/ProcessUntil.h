#pragma once
// Runs the Qt event loop until pred holds; false when ms milliseconds pass first.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace zelvo::test {

inline bool ProcessUntil(const std::function<bool()>& pred, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace zelvo::test
