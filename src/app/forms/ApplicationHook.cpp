/*
 * Registers itself with the application object, which must therefore exist first, and hands the
 * events it receives to the stored function, whose true result stops an event from going further.
 */
#include "app/forms/ApplicationHook.h"

#include <QCoreApplication>

namespace zelvo {

ApplicationHook::ApplicationHook(Filter filter) : FFilter(std::move(filter))
{
    QCoreApplication::instance()->installEventFilter(this);
}

ApplicationHook::~ApplicationHook()
{
    // The instance is null once the application object is gone.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    FFilter = nullptr;
}

bool ApplicationHook::eventFilter(QObject* watched, QEvent* event)
{
    return FFilter ? FFilter(watched, event) : false;
}

} // namespace zelvo
