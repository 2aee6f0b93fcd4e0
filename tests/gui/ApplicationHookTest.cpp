// A window's application-wide hook ends with the window: events after a window closed reach
// only the live windows' hooks. Also built under AddressSanitizer, where a hook left behind
// would read the closed window's freed state.
#include "app/forms/ApplicationHook.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

#include <memory>

namespace {

// Stands for a main window: its hook counts into the window's own state at every event, and
// the window, like the first main window, closes a secondary window of its own as it goes.
class HookedWindow final : public QWidget {
public:
    explicit HookedWindow(std::shared_ptr<int> wheels) : FWheels(std::move(wheels))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        FHook = std::make_unique<zelvo::ApplicationHook>([this](QObject*, QEvent* event) {
            ++*FEvents;
            if (event->type() == QEvent::Wheel)
                ++*FWheels;
            return false;
        });
    }
    ~HookedWindow() override
    {
        FHook.reset();
        delete FEvents;
        delete FSecondary; // sends events of its own
    }
    void OwnSecondary()
    {
        FSecondary = new QWidget;
        FSecondary->show();
    }

private:
    int* FEvents = new int(0);
    std::shared_ptr<int> FWheels;
    QWidget* FSecondary = nullptr;
    std::unique_ptr<zelvo::ApplicationHook> FHook;
};

void Wheel(QWidget* target)
{
    QWheelEvent wheel(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

TEST(ApplicationHook, AClosedWindowsHookSeesNoFurtherEvents)
{
    auto firstSeen = std::make_shared<int>(0);
    auto secondSeen = std::make_shared<int>(0);
    auto* first = new HookedWindow(firstSeen);
    const QPointer<HookedWindow> second = new HookedWindow(secondSeen);
    second->OwnSecondary();
    first->show();
    second->show();
    Wheel(first);
    EXPECT_EQ(*firstSeen, 1);
    EXPECT_EQ(*secondSeen, 1);
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(second.isNull());
    Wheel(first);
    EXPECT_EQ(*firstSeen, 2);
    EXPECT_EQ(*secondSeen, 1);
    delete first;
    QWidget other;
    Wheel(&other);
    EXPECT_EQ(*firstSeen, 2);
}

} // namespace
