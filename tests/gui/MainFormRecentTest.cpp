// What the window remembers across sessions: a reopened file shows its caret and marks
// again, the ReOpen menu lists the files closed and opens them, and both lists reach their
// files when the window closes.
#include "app/FileQue.h"
#include "app/forms/MainForm.h"
#include "app/forms/SavingController.h"
#include "editor/MemoDocumentState.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"

#include "EditorProbe.h"
#include "ProcessUntil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

namespace {

TEST(MainFormRecent, AReopenedFileShowsItsCaretAndMarksAndTheMenusListIt)
{
    zelvo::test::TempDir dir;
    dir.Write("a.txt", "one\ntwo\nthree\nfour\n");
    dir.Write("b.txt", "other\n");
    const std::u16string settings = dir.File16("settings");
    const QString a = QString::fromStdString(dir.File("a.txt"));
    {
        TMainForm form(settings);
        form.show();
        ASSERT_TRUE(form.OpenFile(a));
        zelvo::test::ProbedMemo memo = form.MemoHost()->Memo();
        // The remembered state (none yet) is applied once the document settles.
        ASSERT_TRUE(
            zelvo::test::ProcessUntil([memo] { return memo->Search().DocumentState().FCanSaveFileInfo; }));
        memo->SetTextCursor(2, 3, true);
        memo->SetLinemark();
        ASSERT_TRUE(form.Saving().CloseDocument());
        ASSERT_TRUE(form.OpenFile(QString::fromStdString(dir.File("b.txt"))));
        zelvo::test::ProbedMemo other = form.MemoHost()->Memo();
        ASSERT_TRUE(
            zelvo::test::ProcessUntil([other] { return other->Search().DocumentState().FCanSaveFileInfo; }));

        // Opened files head the list, the one opened last first; an entry opens its file
        // again, where it was left.
        QMenu menu;
        form.FillRecentMenu(&menu, true);
        ASSERT_EQ(menu.actions().size(), 4);
        EXPECT_EQ(menu.actions()[0]->text(),
                  QStringLiteral("&0 ") + QString::fromStdString(dir.File("b.txt")));
        EXPECT_EQ(menu.actions()[1]->text(), QStringLiteral("&1 ") + a);
        menu.actions()[1]->trigger();
        zelvo::test::ProbedMemo reopened = form.MemoHost()->Memo();
        ASSERT_EQ(reopened->FilePath(), a.toStdU16String());
        ASSERT_TRUE(zelvo::test::ProcessUntil([reopened] { return reopened->CurY() == 3; }));
        EXPECT_EQ(reopened->CurX(), 2);
        EXPECT_TRUE(reopened->Search().Lines()->ReadLineAttribute(3).Linemark());
        form.close();
    }
    EXPECT_EQ(dir.Read("settings/Data/MRU.txt").substr(0, 2), "\xFF\xFE");
    zelvo::TFileQue stored(settings);
    ASSERT_EQ(stored.Entries().size(), 2u);
    // Remembered tab by tab at the close, the last tab's document first.
    EXPECT_EQ(stored.Entries()[0].LocalFile, a.toStdU16String());
    EXPECT_EQ(stored.Entries()[0].CurY, 3);

    // The next window has the list: the clear entry empties it and writes it at once.
    TMainForm next(settings);
    next.show();
    QMenu menu;
    next.FillRecentMenu(&menu, false);
    ASSERT_EQ(menu.actions().size(), 4); // two files, a separator, the clear entry
    menu.actions().back()->trigger();
    EXPECT_TRUE(next.RecentFiles().Items().empty());
    EXPECT_EQ(dir.Read("settings/Data/MRU.txt"), "\xFF\xFE");
}

// Highlighted expressions survive closing and reopening their file, each with the options the
// expressions' file gives it; with "Save highlighted expressions" off they do not come back.
TEST(MainFormRecent, HighlightedExpressionsComeBackWithTheirFile)
{
    zelvo::test::TempDir dir;
    dir.Write("a.txt", "one TODO two fixme\n");
    dir.Write("settings/Data/HighlightedExpressions.ini",
              "[TODO]\r\nBackgroundColor=255\r\nMatchCase=1\r\n[fi.me]\r\nTextColor=0\r\nMatchRegEx=1\r\n");
    const QString a = QString::fromStdString(dir.File("a.txt"));
    TMainForm form(dir.File16("settings"));
    form.show();
    auto open = [&] {
        EXPECT_TRUE(form.OpenFile(a));
        zelvo::test::ProbedMemo memo = form.MemoHost()->Memo();
        EXPECT_TRUE(
            zelvo::test::ProcessUntil([memo] { return memo->Search().DocumentState().FCanSaveFileInfo; }));
        return memo;
    };
    zelvo::test::ProbedMemo memo = open();
    memo->AddHighlightExpression(u"TODO", false, false, false, clNone, clNone);
    memo->AddHighlightExpression(u"fi.me", false, false, false, clNone, clNone);
    ASSERT_TRUE(form.Saving().CloseDocument());

    memo = open();
    const auto& list = memo->HighlightExpressionList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Text, u"TODO");
    EXPECT_EQ(list[0].Option.BackgroundColor, 255);
    EXPECT_EQ(list[0].Option.TextColor, 16777215);
    EXPECT_TRUE(list[0].Option.MatchCase);
    EXPECT_FALSE(list[0].Option.MatchRegEx);
    EXPECT_EQ(list[1].Text, u"fi.me");
    EXPECT_EQ(list[1].Option.BackgroundColor, 128);
    EXPECT_EQ(list[1].Option.TextColor, 0);
    EXPECT_TRUE(list[1].Option.MatchRegEx);
    EXPECT_FALSE(list[1].Option.MatchCase);

    form.SettingsStore().WriteString(u"Customize", u"StoreHighlightedExpressions", u"0");
    form.SetCustomize();
    ASSERT_TRUE(form.Saving().CloseDocument());
    EXPECT_TRUE(open()->HighlightExpressionList().empty());
    form.close();
}

} // namespace
