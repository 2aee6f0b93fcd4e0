// Environment > Options opened from the window: what its interface-font boxes show of the
// window's font and what Apply gives the window.
#include "app/forms/MainForm.h"
#include "ui/forms/OptionsForm.h"

#include "ModalAnswer.h"
#include "ProcessUntil.h"
#include "ProvidedFolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontComboBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

namespace {

class MainFormOptions : public ::testing::Test {
protected:
    MainFormOptions() : form(zelvo::test::ProvidedFolder(dir)) { form.show(); }

    // Opens the dialog from the menu and runs script on it, which must close it.
    void RunOptions(const std::function<void(TOptionDialog&)>& script)
    {
        bool ran = false;
        zelvo::test::ModalAnswer answer([&](QWidget* modal) {
            if (auto* d = qobject_cast<TOptionDialog*>(modal); d && !ran) {
                ran = true;
                script(*d);
            }
        });
        form.MenuItem(QStringLiteral("emiOptions"))->trigger();
        EXPECT_TRUE(ran);
    }
    // As a click on the page's entry in the tree, which numbers its pages from one.
    static void ShowPage(TOptionDialog& d, int page)
    {
        for (QTreeWidgetItemIterator it(d.ElTree1); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == page + 1)
                d.ElTree1->setCurrentItem(*it);
        ASSERT_EQ(d.ActivePage(), page);
    }

    zelvo::test::TempDir dir;
    TMainForm form;
};

// The page of the interface fonts shows the size the window's text has, and a size applied
// there is the window's at once: it showed 6 (the size list's first entry) and Apply left the
// window's font as it was.
TEST_F(MainFormOptions, TheInterfaceFontSizeIsTheWindowsAndApplyGivesItToTheWindow)
{
    const int shown = form.statusBar()->font().pointSize();
    ASSERT_GT(shown, 0);
    const int chosen = shown + 5;
    RunOptions([&](TOptionDialog& d) {
        ShowPage(d, 8);
        auto* size = d.Control<QComboBox>(QStringLiteral("cboGUIFontSize"));
        EXPECT_EQ(size->currentText(), QString::number(shown));
        EXPECT_EQ(d.Control<QFontComboBox>(QStringLiteral("cboGUIFont"))->currentFont().family(),
                  form.statusBar()->font().family());
        // The dialog looks for changes every two seconds; a user who applies at once needs no
        // such wait, and the window's own timers may run in between.
        d.TimerChanged->setInterval(10);
        size->setEditText(QString::number(chosen));
        ASSERT_TRUE(zelvo::test::ProcessUntil([&] { return d.btnApply->isEnabled(); }));
        d.btnApply->click();
        EXPECT_EQ(form.statusBar()->font().pointSize(), chosen);
        d.BitBtn2->click();
    });
    EXPECT_EQ(form.statusBar()->font().pointSize(), chosen);
    RunOptions([&](TOptionDialog& d) {
        ShowPage(d, 8);
        EXPECT_EQ(d.Control<QComboBox>(QStringLiteral("cboGUIFontSize"))->currentText(),
                  QString::number(chosen));
        d.BitBtn2->click();
    });
}

} // namespace
