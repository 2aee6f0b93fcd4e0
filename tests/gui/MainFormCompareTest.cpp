// Two open documents compared in the window: shown side by side whichever of their tabs is
// in front, moved through and parted by the window's commands, and parted when either goes.
#include "app/forms/CompareController.h"
#include "app/forms/MainForm.h"
#include "app/forms/SavingController.h"
#include "platform/qt/QtAnnotationPanel.h"
#include "platform/qt/QtMemoHost.h"

#include "EditorProbe.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QFocusEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>

#include <string>

namespace {

class MainFormCompare : public ::testing::Test {
protected:
    MainFormCompare()
    {
        form.resize(1000, 500);
        form.show();
        QCoreApplication::processEvents();
        Open("old.txt", "a\nb\nc\nd\ne\nf\ng\n");
        Open("new.txt", "a\nB\nc\nd\ne\nf\nG\nh\n");
        Open("other.txt", "x\n");
    }
    void Open(const char* name, const char* text)
    {
        dir.Write(name, text);
        ASSERT_TRUE(form.OpenFile(QString::fromStdString(dir.File(name))));
    }
    zelvo::QtMemoHost* Host(int page) { return form.HostAt(page); }
    static zelvo::test::EditorProbe Editor(zelvo::QtMemoHost* host)
    {
        return zelvo::test::EditorProbe(*host->Memo());
    }
    // Compares the documents of two tabs from the first one, as the menu does.
    bool Compare(int leftPage, int rightPage)
    {
        form.PageControl()->setCurrentIndex(leftPage);
        const bool done = form.Compare().CompareHosts(Host(leftPage), Host(rightPage));
        QCoreApplication::processEvents();
        return done;
    }
    void Trigger(const char* action)
    {
        QAction* a = form.Action(QString::fromLatin1(action));
        ASSERT_NE(a, nullptr);
        form.UpdateActions();
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
        QCoreApplication::processEvents();
    }
    // Both editors are shown in the page in front, the older one to the left.
    void ExpectSideBySide(zelvo::QtMemoHost* left, zelvo::QtMemoHost* right)
    {
        QWidget* page = form.PageControl()->currentWidget();
        ASSERT_TRUE(left->isVisible() && right->isVisible());
        EXPECT_TRUE(page->isAncestorOf(left));
        EXPECT_TRUE(page->isAncestorOf(right));
        const QPoint l = left->mapTo(page, QPoint(0, 0)), r = right->mapTo(page, QPoint(0, 0));
        EXPECT_LT(l.x() + left->width(), r.x() + 1);
        EXPECT_GT(left->width(), page->width() / 3);
        EXPECT_GT(right->width(), page->width() / 3);
    }

    zelvo::test::TempDir dir;
    TMainForm form;
};

TEST_F(MainFormCompare, ComparedDocumentsShowSideBySideFromEitherTab)
{
    zelvo::QtMemoHost* left = Host(0);
    zelvo::QtMemoHost* right = Host(1);
    ASSERT_TRUE(Compare(0, 1));
    EXPECT_TRUE(Editor(left).TextDiffMode());
    EXPECT_EQ(form.Compare().ComparedWith(left), right);
    ExpectSideBySide(left, right);
    // Rows line up: the added last line has a placeholder on the left.
    EXPECT_EQ(Editor(left).RowCount(), Editor(right).RowCount());

    form.PageControl()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.MemoHost(), right);
    ExpectSideBySide(left, right);

    // Another tab shows its own document alone.
    form.PageControl()->setCurrentIndex(2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Host(2)->isVisible());
    EXPECT_FALSE(left->isVisible());
    EXPECT_FALSE(right->isVisible());
    form.PageControl()->setCurrentIndex(0);
    QCoreApplication::processEvents();
    ExpectSideBySide(left, right);
}

TEST_F(MainFormCompare, OnlyOtherDocumentsShownAsTextAreOffered)
{
    EXPECT_EQ(form.Compare().CompareCandidates(Host(0)), (std::vector<zelvo::QtMemoHost*>{Host(1), Host(2)}));
    form.PageControl()->setCurrentIndex(2);
    QCoreApplication::processEvents();
    Trigger("ToggleHexViewAction");
    ASSERT_TRUE(Editor(Host(2)).HexView());
    EXPECT_EQ(form.Compare().CompareCandidates(Host(0)), (std::vector<zelvo::QtMemoHost*>{Host(1)}));
    // A compared document shown in hex leaves the comparison.
    ASSERT_TRUE(Compare(0, 1));
    Trigger("ToggleHexViewAction");
    EXPECT_TRUE(Editor(Host(0)).HexView());
    EXPECT_EQ(form.Compare().ComparedWith(Host(1)), nullptr);
    EXPECT_FALSE(Editor(Host(1)).TextDiffMode());
}

TEST_F(MainFormCompare, CommandsMoveThroughDifferencesCopyAndEnd)
{
    zelvo::QtMemoHost* left = Host(0);
    zelvo::QtMemoHost* right = Host(1);
    form.PageControl()->setCurrentIndex(0);
    form.UpdateActions();
    EXPECT_FALSE(form.Action(QStringLiteral("EndCompareAction"))->isEnabled());
    const int rows = Editor(right).RowCount();
    ASSERT_TRUE(form.Compare().CompareHosts(left, right));
    const zelvo::test::EditorProbe memo = Editor(left);
    // The differences show on an annotation bar beside each editor, off though the view's bar is.
    EXPECT_NE(zelvo::AnnotationPanelOf(left), nullptr);
    EXPECT_NE(zelvo::AnnotationPanelOf(right), nullptr);
    EXPECT_EQ(memo.CurY(), 1); // the first difference
    Trigger("NextDifferenceAction");
    EXPECT_EQ(memo.CurY(), 6);
    EXPECT_EQ(Editor(right).CurY(), 6);
    Trigger("PreviousDifferenceAction");
    EXPECT_EQ(memo.CurY(), 1);
    // The fold-node moves go from difference to difference in compare mode.
    Trigger("NextNodeAction");
    EXPECT_EQ(memo.CurY(), 6);
    Trigger("PreviousNodeAction");
    EXPECT_EQ(memo.CurY(), 1);
    // The old line goes over the new one.
    Trigger("CopyDifferenceToOtherAction");
    EXPECT_EQ(Editor(right).Row(1), u"b");
    // Ending gives each document its own page back, the texts as they are now.
    Trigger("EndCompareAction");
    EXPECT_FALSE(memo.TextDiffMode());
    EXPECT_FALSE(Editor(right).TextDiffMode());
    EXPECT_EQ(form.Compare().ComparedWith(left), nullptr);
    EXPECT_EQ(zelvo::AnnotationPanelOf(left), nullptr);
    EXPECT_EQ(zelvo::AnnotationPanelOf(right), nullptr);
    EXPECT_TRUE(form.PageControl()->widget(0)->isAncestorOf(left));
    EXPECT_TRUE(form.PageControl()->widget(1)->isAncestorOf(right));
    EXPECT_EQ(Editor(right).RowCount(), rows); // no placeholder left
    EXPECT_EQ(Editor(right).Row(1), u"b");
    form.UpdateActions();
    EXPECT_FALSE(form.Action(QStringLiteral("NextDifferenceAction"))->isEnabled());
}

TEST_F(MainFormCompare, ClosingEitherDocumentEndsTheComparison)
{
    for (const int closed : {0, 1}) {
        SCOPED_TRACE(closed);
        form.PageControl()->setCurrentIndex(0);
        zelvo::QtMemoHost* left = Host(0);
        zelvo::QtMemoHost* right = Host(1);
        ASSERT_TRUE(form.Compare().CompareHosts(left, right));
        // Closed from the other tab: the editor going away is shown in the page in front.
        form.PageControl()->setCurrentIndex(1 - closed);
        QCoreApplication::processEvents();
        zelvo::QtMemoHost* kept = closed == 0 ? right : left;
        const QPointer<zelvo::QtMemoHost> gone(closed == 0 ? left : right);
        ASSERT_TRUE(form.Saving().CloseDocument(gone->Memo()));
        QCoreApplication::processEvents();
        EXPECT_TRUE(gone.isNull());
        EXPECT_FALSE(Editor(kept).TextDiffMode());
        EXPECT_EQ(form.Compare().ComparedWith(kept), nullptr);
        EXPECT_TRUE(kept->isVisible());
        EXPECT_TRUE(form.PageControl()->widget(form.PageIndexOf(kept))->isAncestorOf(kept));
        Open(closed == 0 ? "old2.txt" : "new2.txt", "q\n");
        // Keep the order: the older document first.
        if (closed == 0)
            form.PageControl()->tabBar()->moveTab(form.PageControl()->count() - 1, 0);
    }
}

TEST_F(MainFormCompare, EachSideScrollsWithTheOther)
{
    std::string a, b;
    for (int i = 0; i < 300; ++i) {
        a += "row " + std::to_string(i) + "\n";
        b += (i % 50 == 7 ? "changed " : "row ") + std::to_string(i) + "\n";
    }
    Open("long-a.txt", a.c_str());
    Open("long-b.txt", b.c_str());
    zelvo::QtMemoHost* left = Host(3);
    zelvo::QtMemoHost* right = Host(4);
    ASSERT_TRUE(Compare(3, 4));
    for (zelvo::QtMemoHost* wheeled : {left, right}) {
        zelvo::QtMemoHost* other = wheeled == left ? right : left;
        // The wheel scrolls the editor with the focus.
        QApplication::setActiveWindow(&form);
        wheeled->setFocus();
        QCoreApplication::processEvents();
        const int before = Editor(wheeled).TopLine();
        const QPoint at(wheeled->width() / 2, wheeled->height() / 2);
        QWheelEvent wheel(at, wheeled->mapToGlobal(at), QPoint(), QPoint(0, wheeled == left ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(wheeled, &wheel);
        QCoreApplication::processEvents();
        EXPECT_NE(Editor(wheeled).TopLine(), before);
        EXPECT_EQ(Editor(other).TopLine(), Editor(wheeled).TopLine());
    }
    // Parted, each scrolls alone again.
    form.Compare().EndComparison(left);
    form.PageControl()->setCurrentIndex(3);
    QCoreApplication::processEvents();
    left->setFocus();
    QCoreApplication::processEvents();
    const int leftTop = Editor(left).TopLine();
    const int rightTop = Editor(right).TopLine();
    const QPoint at(left->width() / 2, left->height() / 2);
    QWheelEvent wheel(at, left->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(left, &wheel);
    EXPECT_NE(Editor(left).TopLine(), leftTop);
    EXPECT_EQ(Editor(right).TopLine(), rightTop);
}

TEST_F(MainFormCompare, TheEditorBesideTakingTheFocusBringsItsTabToTheFront)
{
    zelvo::QtMemoHost* left = Host(0);
    zelvo::QtMemoHost* right = Host(1);
    ASSERT_TRUE(Compare(0, 1));
    QApplication::setActiveWindow(&form);
    right->setFocus();
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(right, &in);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.PageControl()->currentIndex(), 1);
    EXPECT_EQ(form.MemoHost(), right);
    ExpectSideBySide(left, right);
}

} // namespace
