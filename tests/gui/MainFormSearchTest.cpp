// Find next and previous in the main window: F3 and Shift+F3 with the find box's text and
// toggles, the question about going on from the other end through the window's prompt.
#include "app/forms/MainForm.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QAction>
#include <QKeySequence>

#include <string>
#include <vector>

namespace {

TEST(MainFormSearch, F3AndShiftF3FindExpressionsOverLineBreaks)
{
    zelvo::test::TempDir dir;
    dir.Write("doc.txt", "one\nfind a\nb here\nfind a\nb again\n");
    TMainForm form;
    form.show();
    std::vector<std::u16string> asked;
    int answer = mrNo;
    form.SetPromptHandler(
        [&](const std::u16string&, const std::u16string& prompt, TMsgDlgButtons, TMsgDlgType) {
            asked.push_back(prompt);
            return answer;
        });
    QAction* next = form.MenuItem(QStringLiteral("emsFindNext"));
    QAction* previous = form.MenuItem(QStringLiteral("emsFindPrevious"));
    EXPECT_EQ(next->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(previous->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    EXPECT_FALSE(form.MenuItem(QStringLiteral("emsFind"))->isEnabled()) << "no document";
    ASSERT_TRUE(form.OpenFile(QString::fromStdString(dir.File("doc.txt"))));
    QCoreApplication::processEvents(); // the commands' update pass
    EXPECT_TRUE(form.MenuItem(QStringLiteral("emsFind"))->isEnabled());
    EXPECT_FALSE(next->isEnabled()) << "nothing to find yet";

    zelvo::FindPanelToggles toggles;
    toggles.RegEx = true;
    form.SetFindToggles(toggles);
    form.SetFindComboText(QStringLiteral("a\\r\\nb"));
    form.FindNextActionExecute();
    TQXMemo& memo = *form.MemoHost()->Memo();
    EXPECT_EQ(memo.Selection(), u"a\r\nb");
    EXPECT_EQ(memo.CaretState().FSelStartY, 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(next->isEnabled());
    next->trigger();
    EXPECT_EQ(memo.CaretState().FSelStartY, 3);
    EXPECT_EQ(memo.Selection(), u"a\r\nb");
    previous->trigger();
    EXPECT_EQ(memo.CaretState().FSelStartY, 1);
    EXPECT_TRUE(asked.empty());
    // Past the last one the window asks; No keeps the hit.
    next->trigger();
    next->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(memo.CaretState().FSelStartY, 3);
    EXPECT_EQ(memo.CaretState().FCurY, 4);
    answer = mrYes;
    next->trigger();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(memo.CaretState().FSelStartY, 1);
}

} // namespace
