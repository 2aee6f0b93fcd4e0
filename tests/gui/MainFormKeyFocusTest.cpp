// Where the keys go when a dialog or a menu of the window closes: back to the window and its
// editor, also where no window manager hands the window its activation back.
#include "app/forms/MainForm.h"
#include "platform/qt/QtMemoHost.h"

#include "EditorProbe.h"
#include "ModalAnswer.h"
#include "ProcessUntil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

namespace {

class MainFormKeyFocus : public ::testing::Test {
protected:
    MainFormKeyFocus()
    {
        form.show();
        form.activateWindow();
        form.NewFileMenuItemClick();
        host = form.MemoHost();
        host->setFocus();
    }
    void SetUp() override
    {
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(zelvo::test::ProcessUntil([&] { return form.isActiveWindow() && host->hasFocus(); }));
    }
    // The window has the keys and gives them to the editor: a typed letter lands in the text.
    void ExpectTypingReachesTheEditor()
    {
        ASSERT_TRUE(zelvo::test::ProcessUntil([&] { return form.isActiveWindow() && host->hasFocus(); }))
            << "active " << form.isActiveWindow() << ", focus on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
        const std::u16string before = zelvo::test::EditorProbe(*host->Memo()).MemoTextLF();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        EXPECT_EQ(zelvo::test::EditorProbe(*host->Memo()).MemoTextLF(), before + u"x");
    }

    TMainForm form;
    zelvo::QtMemoHost* host = nullptr;
};

TEST_F(MainFormKeyFocus, TheEditorHasTheKeysAgainWhenAMessageCloses)
{
    zelvo::test::ModalAnswer ok([](QWidget* modal) { zelvo::test::Press(modal, QMessageBox::Ok); });
    form.Prompt(QString(), QStringLiteral("A message"), mbOK, mtInformation);
    EXPECT_EQ(ok.shown, 1);
    ExpectTypingReachesTheEditor();
}

TEST_F(MainFormKeyFocus, TheEditorHasTheKeysAgainWhenAMenuCloses)
{
    QMenu* file = form.Submenu(QStringLiteral("emFile"));
    file->popup(form.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(zelvo::test::ProcessUntil([&] { return file->isVisible(); }));
    QTest::keyClick(file, Qt::Key_Escape);
    ASSERT_TRUE(zelvo::test::ProcessUntil([&] { return !file->isVisible(); }));
    ExpectTypingReachesTheEditor();
}

} // namespace
