// The mini toolbar in the window: where a release that leaves a selection opens it, what
// closes it, when it stays closed, and a button running its command on the selection.
#include "app/forms/MainForm.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"
#include "ui/forms/MiniToolbar.h"

#include "ProvidedFolder.h"
#include "ShownMainWindow.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// The settings folder goes first, so that the window is made over it.
struct ProvidedSettings {
    zelvo::test::TempDir settings;
};

class MiniToolbarWindow : private ProvidedSettings, public zelvo::test::ShownMainWindow {
protected:
    MiniToolbarWindow() : ShownMainWindow(900, 600, zelvo::test::ProvidedFolder(settings))
    {
        host = form.MemoHost();
        memo->SetMemoText(u"alpha beta gamma\r\nsecond row\r\nthird row");
    }
    // "alpha" selected, and the left button released at the point.
    void ReleaseSelection(QPoint at)
    {
        // Columns 0 to 5 of the first line. The release is sent without a press before it, so the
        // selection set here is still there when the button goes up.
        memo->SetSelection2(0, 0, 5, 0, true, false);
        QTest::mouseRelease(host, Qt::LeftButton, {}, at);
    }
    // Looked up afresh on each call; the result is null while the editor has no toolbar, which
    // Shown takes as closed.
    TMiniToolbar* Toolbar() const { return host->findChild<TMiniToolbar*>(); }
    bool Shown() const { return Toolbar() && Toolbar()->isVisible(); }

    zelvo::QtMemoHost* host = nullptr;
};

TEST_F(MiniToolbarWindow, ItOpensBesideThePointerAndInsideTheEditor)
{
    ReleaseSelection({200, 200});
    ASSERT_TRUE(Shown());
    TMiniToolbar& bar = *Toolbar();
    const int w = bar.width(), h = bar.height();
    // The bar's top lies one and a half heights above the release: with a height of 24, y is 200 -
    // 24 - 12 = 164.
    EXPECT_EQ(bar.pos(), QPoint(200, 200 - h - h / 2)) << "above the pointer";
    ASSERT_NE(bar.Button(QStringLiteral("mbCut")), nullptr);
    EXPECT_EQ(bar.Button(QStringLiteral("mbUp"))->toolTip(), QStringLiteral("Move Lines Up"));

    const int width = host->BoundsRect().Width();
    const int gutter = memo->ViewState().FGutterWidth;
    // Near the top there is no room above, so the bar goes half its height below the pointer. At
    // the right it is pushed back to end 2 pixels inside the editor, and over the gutter it starts
    // 5 pixels into the text.
    const struct {
        const char* name;
        QPoint release;
        QPoint expected;
    } cases[] = {
        {"near the top", {200, 6}, {200, 6 + h / 2}},
        {"near the right edge", {width - 3, 200}, {width - w - 2, 200 - h - h / 2}},
        {"over the gutter", {2, 200}, {gutter + 5, 200 - h - h / 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from a closed bar proves that the position comes from this case's release and
        // not from the one before.
        QTest::mousePress(host, Qt::LeftButton, {}, {300, 300}); // a press closes it
        EXPECT_FALSE(Shown());
        ReleaseSelection(c.release);
        ASSERT_TRUE(Shown());
        EXPECT_EQ(bar.pos(), c.expected);
    }
    QTest::keyClick(host, Qt::Key_Shift);
    EXPECT_FALSE(Shown()) << "a key closes it";
}

TEST_F(MiniToolbarWindow, ItStaysClosedUnlessTheMouseLeftASelection)
{
    // The gestures run in turn on one window, so a case that changes a setting or a mode has to
    // put it back, or the later cases would pass for the wrong reason.
    const struct {
        const char* name;
        std::function<void()> gesture;
    } cases[] = {
        {"the setting off",
         [this] {
             // The stored switch takes effect through SetCustomize, hence the call after both
             // writes.
             form.SettingsStore().WriteBool(u"EditorMisc", u"ShowMiniToolbar", false);
             form.SetCustomize();
             ReleaseSelection({200, 200});
             form.SettingsStore().WriteBool(u"EditorMisc", u"ShowMiniToolbar", true);
             form.SetCustomize();
         }},
        {"no selection",
         [this] {
             memo->ClearSelection(true);
             QTest::mouseRelease(host, Qt::LeftButton, {}, {200, 200});
         }},
        {"the right button",
         [this] {
             memo->SetSelection2(0, 0, 5, 0, true, false);
             QTest::mouseRelease(host, Qt::RightButton, {}, {200, 200});
         }},
        {"compare mode",
         [this] {
             memo->SetTextDiffMode(true);
             ReleaseSelection({200, 200});
             memo->SetTextDiffMode(false);
         }},
        {"the end of a text drag",
         [this] {
             memo->Events().OnStartDrag = [](TObject*, TObject*&) {}; // no system drag in a test
             // Selects all 16 characters of the first line, so that the press below lands on
             // selected text and the move becomes a drag of it.
             memo->SetSelection2(0, 0, 16, 0, true, false);
             const QPoint on(60, 8);
             QTest::mousePress(host, Qt::LeftButton, {}, on);
             QTest::mouseMove(host, on + QPoint(40, 20));
             // Without this the case could pass on a plain mouse move that never became a drag.
             ASSERT_TRUE(memo->CaretState().FSelectionDrag);
             QTest::mouseRelease(host, Qt::LeftButton, {}, on + QPoint(40, 20));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.gesture();
        EXPECT_FALSE(Shown());
    }
}

TEST_F(MiniToolbarWindow, TheUppercaseButtonUppercasesTheSelection)
{
    ReleaseSelection({200, 200});
    ASSERT_TRUE(Shown());
    QToolButton* upper = Toolbar()->Button(QStringLiteral("mbUppercase"));
    ASSERT_NE(upper, nullptr);
    upper->click();
    EXPECT_EQ(memo->Lines()->Get(0), u"ALPHA beta gamma");
}

TEST_F(MiniToolbarWindow, AClickOnTheDocumentMapScrollsAtOnceAndClosesTheToolbar)
{
    std::u16string text;
    // 400 lines are more than the window shows, which leaves the map something to scroll to.
    for (int i = 0; i < 400; ++i)
        text += u"word number " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"\r\n";
    memo->SetMemoText(text);
    memo->SetShowDocumentMap(true);
    host->repaint();
    const int gutter = memo->ViewState().FGutterWidth;
    // The double click selects a word of the first row, 12 pixels right of the gutter, and so
    // opens the toolbar the map click has to close.
    QTest::mouseDClick(host, Qt::LeftButton, {}, {gutter + 12, 8});
    QTest::mouseRelease(host, Qt::LeftButton, {}, {gutter + 12, 8});
    ASSERT_TRUE(memo->SelectionExists());
    ASSERT_TRUE(Shown());
    ASSERT_EQ(memo->TopLine(), 0);
    const QPoint onMap{(memo->DocumentMapLeft() + memo->DocumentMapRight()) / 2, host->height() - 20};
    QTest::mouseClick(host, Qt::LeftButton, {}, onMap);
    EXPECT_GT(memo->TopLine(), 0) << "the first click on the map scrolls";
    EXPECT_FALSE(Shown());
}

} // namespace
