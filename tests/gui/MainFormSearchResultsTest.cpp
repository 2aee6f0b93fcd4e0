// The results panel of the main window: find in open documents lists each file under its own
// item with totals in the header, a double click on a hit of a closed file opens it again
// with the hit selected, closing a searched tab ends the search, and a count lists nothing but shows its
// window.
#include "app/SettingsFolder.h"
#include "app/forms/MainForm.h"
#include "app/forms/OpeningController.h"
#include "app/forms/SavingController.h"
#include "search/forms/SearchController.h"
#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "search/forms/SearchCountForm.h"
#include "search/forms/SearchResultsPanel.h"

#include "EditorProbe.h"
#include "ModalAnswer.h"
#include "ProvidedFolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>

#include <string>

namespace {

void WaitForSearch(TMainForm& form)
{
    QElapsedTimer timer;
    timer.start();
    while (form.Searching().SearchRunning() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

using zelvo::test::ProvidedFolder;

class MainFormResults : public ::testing::Test {
protected:
    MainFormResults()
    {
        dir.Write("a.txt", "one needle\n");
        dir.Write("b.txt", "x\ny\nthe needle and a needle\n");
        dir.Write("c.txt", "needle\n");
        form.show();
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            EXPECT_TRUE(form.OpenFile(Path(name)));
        form.Searching().SetFindComboText(QStringLiteral("needle"));
    }

    QString Path(const char* name) const { return QString::fromStdString(dir.File(name)); }
    zelvo::SearchResultsModel& Model() { return form.Searching().ResultsPanel()->Model(); }

    zelvo::test::TempDir settings;
    zelvo::test::TempDir dir;
    TMainForm form{ProvidedFolder(settings)};
};

TEST_F(MainFormResults, OpenDocumentsListedPerFileAndHitReopensClosedFile)
{
    form.Searching().FindInOpenDocumentsActionExecute();
    WaitForSearch(form);
    ASSERT_FALSE(form.Searching().SearchRunning());
    ASSERT_EQ(Model().rowCount(), 3);
    EXPECT_EQ(Model().index(0, 0).data().toString(), Path("a.txt") + QStringLiteral(" (hits: 1)"));
    EXPECT_EQ(Model().index(1, 0).data().toString(), Path("b.txt") + QStringLiteral(" (hits: 2)"));
    EXPECT_TRUE(
        form.Searching().ResultsPanel()->Header()->text().contains(QStringLiteral("4 hits in 3 of 3 files")))
        << form.Searching().ResultsPanel()->Header()->text().toStdString();
    EXPECT_TRUE(form.Searching().ResultsPanel()->isVisible());

    // The second hit of b.txt, after its tab was closed.
    int page = -1;
    ASSERT_TRUE(form.Opening().IsFileOpen(Path("b.txt"), page));
    ASSERT_TRUE(form.Saving().CloseDocument(form.GetMemoControl(page)->Memo()));
    ASSERT_FALSE(form.Opening().IsFileOpen(Path("b.txt"), page));
    const QModelIndex hit = Model().index(1, 0, Model().index(1, 0));
    ASSERT_TRUE(hit.isValid());
    Q_EMIT form.Searching().ResultsPanel()->View()->doubleClicked(hit);
    ASSERT_TRUE(form.Opening().IsFileOpen(Path("b.txt"), page));
    zelvo::test::EditorProbe memo(*form.MemoHost()->Memo());
    EXPECT_EQ(memo.FilePath(), Path("b.txt").toStdU16String());
    EXPECT_EQ(memo.Selection(), u"needle");
    EXPECT_EQ(memo.SelStartY(), 2);
    EXPECT_EQ(memo.SelStartX(), 17);

    // The X hides the panel; the menu item shows it again with the same results.
    form.findChild<QToolButton*>(QStringLiteral("btnCloseSearchResult"))->click();
    EXPECT_FALSE(form.Searching().ResultsPanel()->isVisible());
    form.Searching().emsShowSearchResultClick();
    EXPECT_TRUE(form.Searching().ResultsPanel()->isVisible());
    EXPECT_EQ(Model().rowCount(), 3);

    // The height the panel is given is kept for the next time it shows.
    auto* dock = form.findChild<QDockWidget*>(QStringLiteral("SearchResultDock"));
    form.resizeDocks({dock}, {211}, Qt::Vertical);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.SettingsStore().ReadInteger(u"EditorMisc", u"SearchResultHeight", 0), dock->height());
}

TEST_F(MainFormResults, ClosingASearchedTabEndsTheSearch)
{
    form.Searching().FindInOpenDocumentsActionExecute();
    ASSERT_TRUE(form.Searching().SearchRunning());
    ASSERT_TRUE(form.Saving().CloseDocument(form.MemoHost()->Memo()));
    EXPECT_FALSE(form.Searching().SearchRunning());
    // Nothing of the cancelled search arrives afterwards.
    const int before = Model().rowCount();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(Model().rowCount(), before);
}

TEST_F(MainFormResults, ANewSearchOrTheCloseButtonEndsTheRunningOne)
{
    form.Searching().FindInOpenDocumentsActionExecute();
    form.Searching().FindInOpenDocumentsActionExecute();
    WaitForSearch(form);
    // Only the second search's hits: each file once.
    EXPECT_EQ(Model().rowCount(), 3);
    EXPECT_EQ(Model().Results().Total(), 4);

    form.Searching().FindInOpenDocumentsActionExecute();
    ASSERT_TRUE(form.Searching().SearchRunning());
    form.findChild<QToolButton*>(QStringLiteral("btnCloseSearchResult"))->click();
    EXPECT_FALSE(form.Searching().SearchRunning());
    EXPECT_FALSE(form.Searching().ResultsPanel()->isVisible());
}

TEST_F(MainFormResults, FindAllAndCountInTheCurrentDocument)
{
    int page = -1;
    ASSERT_TRUE(form.Opening().IsFileOpen(Path("b.txt"), page));
    form.PageControl()->setCurrentIndex(page);
    form.Searching().FindAllActionExecute(false);
    WaitForSearch(form);
    ASSERT_EQ(Model().rowCount(), 1);
    EXPECT_EQ(Model().rowCount(Model().index(0, 0)), 2);
    // The count ends in its window.
    QString total;
    zelvo::test::ModalAnswer answer([&](QWidget* modal) {
        if (auto* window = qobject_cast<zelvo::SearchCountForm*>(modal)) {
            total = window->lblInfo1()->text();
            window->reject();
        }
    });
    form.Searching().FindAllActionExecute(true);
    WaitForSearch(form);
    EXPECT_EQ(total, QStringLiteral("Found 2 matches."));
    EXPECT_EQ(Model().rowCount(), 1) << "a count leaves the list alone";
}

} // namespace
