#pragma once
// Runs a window's command as a user's click does (after the commands' update pass) and hands
// the modal window it shows to `use` while it is shown. A window `use` leaves open is rejected,
// so a failed check cannot leave the test waiting on it.
#include "app/forms/MainForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

namespace zelvo::test {

// Hands the modal window to `use` once it shows: a command may run the events queued before
// its window shows (the Go To dialog takes the keys typed ahead of it), so a check made on
// the next turn of the event loop waits for the window.
template <class Form> void WhenModalShows(const std::function<void(Form*)>& use)
{
    auto tries = std::make_shared<int>(0);
    auto check = std::make_shared<std::function<void()>>();
    *check = [use, tries, check] {
        auto* dialog = qobject_cast<Form*>(QApplication::activeModalWidget());
        if (!dialog && ++*tries < 100) {
            QTimer::singleShot(0, *check);
            return;
        }
        use(dialog);
        *check = nullptr; // the cycle ends
    };
    QTimer::singleShot(0, *check);
}

template <class Form>
void RunCommandDialog(TMainForm& form, QAction* command, const std::function<void(Form&)>& use)
{
    ASSERT_NE(command, nullptr);
    bool shown = false;
    WhenModalShows<Form>([&](Form* dialog) {
        ASSERT_NE(dialog, nullptr);
        shown = true;
        use(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    form.UpdateActions();
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    EXPECT_TRUE(shown);
}

} // namespace zelvo::test
