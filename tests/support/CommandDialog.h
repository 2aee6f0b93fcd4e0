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
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Form*>(QApplication::activeModalWidget());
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
