// Find next and previous in the main window: F3 and Shift+F3 with the find box's text and
// toggles, the question about going on from the other end through the window's prompt.
#include "app/forms/MainForm.h"
#include "app/forms/StatusController.h"
#include "search/forms/SearchController.h"
#include "app/forms/StatusPanels.h"
#include "platform/qt/QtMemoHost.h"

#include "EditorProbe.h"
#include "ProcessUntil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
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
    zelvo::test::EditorProbe memo(*form.MemoHost()->Memo());
    EXPECT_EQ(memo.Selection(), u"a\r\nb");
    EXPECT_EQ(memo.SelStartY(), 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(next->isEnabled());
    next->trigger();
    EXPECT_EQ(memo.SelStartY(), 3);
    EXPECT_EQ(memo.Selection(), u"a\r\nb");
    previous->trigger();
    EXPECT_EQ(memo.SelStartY(), 1);
    EXPECT_TRUE(asked.empty());
    // Past the last one the window asks; No keeps the hit.
    next->trigger();
    next->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(memo.SelStartY(), 3);
    EXPECT_EQ(memo.CurY(), 4);
    answer = mrYes;
    next->trigger();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(memo.SelStartY(), 1);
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
    zelvo::test::EditorProbe memo(*form.MemoHost()->Memo());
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
        EXPECT_EQ(memo.CurX(), 11);
        EXPECT_EQ(memo.CurY(), 0);
        panels.push_back(form.Status().StatusPanel(zelvo::spCursor)->text());
        EXPECT_TRUE(panels.back().startsWith(QStringLiteral("Ln 1, Col 12"))) << panels.back().toStdString();
        QTest::keyClick(form.MemoHost(), Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_EQ(memo.Selection(), u"sat ");
    }
    EXPECT_EQ(panels[0], panels[1]);
}

// The background drawn behind the text of a line, sampled in the first cell of each of two
// words of that line: the row's top pixel, where no glyph reaches.
std::pair<QRgb, QRgb> Backgrounds(zelvo::QtMemoHost& host, int line, int first, int second)
{
    const QImage image = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    zelvo::test::EditorProbe memo(*host.Memo());
    const TRect a = memo.CharRect(first, line), b = memo.CharRect(second, line);
    return {image.pixel(a.Left + 1, a.Top + 1), image.pixel(b.Left + 1, b.Top + 1)};
}

// A selected word paints its other occurrences, and Search > Highlight > Highlight Word paints
// the word at the caret everywhere, in a plain text document as in a C one: the row of a
// document without a highlighter once drew neither.
TEST(MainFormSearch, SelectedAndHighlightedWordsArePaintedInEveryKindOfDocument)
{
    zelvo::test::TempDir dir;
    TMainForm form;
    form.resize(800, 600);
    form.show();
    for (const char* name : {"words.txt", "words.c"}) {
        SCOPED_TRACE(name);
        dir.Write(name, "cat dog cat\ndog cat x\n");
        ASSERT_TRUE(form.OpenFile(QString::fromStdString(dir.File(name))));
        zelvo::QtMemoHost& host = *form.MemoHost();
        zelvo::test::EditorProbe memo(*host.Memo());
        QCoreApplication::processEvents();
        // Line 1 holds "dog" at 0 and "cat" at 4; the caret stays on line 0 so that line 1
        // keeps the plain background.
        const auto [dog0, cat0] = Backgrounds(host, 1, 0, 4);
        ASSERT_EQ(dog0, cat0);
        const TRect first = memo.CharRect(1, 0);
        QTest::mouseDClick(&host, Qt::LeftButton, Qt::NoModifier,
                           QPoint(first.Left + first.Width() / 2, first.Top + first.Height() / 2));
        EXPECT_EQ(memo.Selection(), u"cat");
        EXPECT_TRUE(zelvo::test::ProcessUntil([&] {
            const auto [dog, cat] = Backgrounds(host, 1, 0, 4);
            return dog == dog0 && cat != cat0;
        })) << "the other \"cat\" is not painted";
        memo.SetTextCursor(5, 0, true);
        QAction* highlight = form.Action(QStringLiteral("HighlightWordAction"));
        ASSERT_NE(highlight, nullptr);
        highlight->trigger();
        EXPECT_TRUE(zelvo::test::ProcessUntil([&] {
            const auto [dog, cat] = Backgrounds(host, 1, 0, 4);
            return dog != dog0 && cat == cat0;
        })) << "the highlighted \"dog\" is not painted";
        form.Action(QStringLiteral("UnhighlightAllAction"))->trigger();
    }
}

} // namespace
