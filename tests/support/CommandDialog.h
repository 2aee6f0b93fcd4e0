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

namespace zelvo::test {

template <class Form>
void RunCommandDialog(TMainForm& form, QAction* command, const std::function<void(Form&)>& use)
{
    ASSERT_NE(command, nullptr);
    bool shown = false;
    // A command may run the events queued before its window shows (the Go To dialog takes the
    // keys typed ahead of it): the check waits for the window.
    int tries = 0;
    std::function<void()> check = [&] {
        auto* dialog = qobject_cast<Form*>(QApplication::activeModalWidget());
        if (!dialog && ++tries < 100) {
            QTimer::singleShot(0, check);
            return;
        }
        ASSERT_NE(dialog, nullptr);
        shown = true;
        use(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    };
    QTimer::singleShot(0, check);
    form.UpdateActions();
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    EXPECT_TRUE(shown);
}

} // namespace zelvo::test
