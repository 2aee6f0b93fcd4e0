#pragma once
// An application-wide event filter that belongs to one window: it sees every event of the
// program while it lives and is taken off the application when it is destroyed, so that a
// closed window is never asked about an event.
#include <QObject>

#include <functional>

namespace zelvo {

class ApplicationHook final : public QObject {
public:
    using Filter = std::function<bool(QObject* watched, QEvent* event)>;
    explicit ApplicationHook(Filter filter);
    ~ApplicationHook() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Filter FFilter;
};

} // namespace zelvo
