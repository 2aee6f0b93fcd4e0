// Find next and previous in the main window: F3 and Shift+F3 with the find box's text and
// toggles, the question about going on from the other end through the window's prompt.
#include "app/forms/MainForm.h"
#include "app/forms/StatusController.h"
#include "search/forms/SearchController.h"
#include "editor/QXMemo.h"
#include "app/forms/StatusPanels.h"
#include "platform/qt/QtMemoHost.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QAction>
#include <QKeySequence>
#include <QTest>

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
    form.Searching().SetFindToggles(toggles);
    form.Searching().SetFindComboText(QStringLiteral("a\\r\\nb"));
    form.Searching().FindNextActionExecute();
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

// An expression's hit leaves caret, selection and status bar as a plain search's hit does:
// the caret after the hit, the status bar reading it, and Shift+Right extending the hit.
TEST(MainFormSearch, AnExpressionsHitLeavesTheCaretAsAPlainHitDoes)
{
    zelvo::test::TempDir dir;
    dir.Write("cat.txt", "The cat sat on the mat.\n");
    TMainForm form;
    form.show();
    ASSERT_TRUE(form.OpenFile(QString::fromStdString(dir.File("cat.txt"))));
    QCoreApplication::processEvents();
    TQXMemo& memo = *form.MemoHost()->Memo();
    std::vector<QString> panels;
    for (const bool regex : {false, true}) {
        SCOPED_TRACE(regex ? "expression" : "plain");
        memo.SetTextCursor(0, 0, true);
        zelvo::FindPanelToggles toggles;
        toggles.RegEx = regex;
        form.Searching().SetFindToggles(toggles);
        form.Searching().SetFindComboText(QStringLiteral("sat"));
        form.Searching().FindNextActionExecute();
        QCoreApplication::processEvents();
        EXPECT_EQ(memo.Selection(), u"sat");
        EXPECT_EQ(memo.CaretState().FCurX, 11);
        EXPECT_EQ(memo.CaretState().FCurY, 0);
        panels.push_back(form.Status().StatusPanel(zelvo::spCursor)->text());
        EXPECT_TRUE(panels.back().startsWith(QStringLiteral("Ln 1, Col 12"))) << panels.back().toStdString();
        QTest::keyClick(form.MemoHost(), Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_EQ(memo.Selection(), u"sat ");
    }
    EXPECT_EQ(panels[0], panels[1]);
}

} // namespace
