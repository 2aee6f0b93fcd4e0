// The hover window on the screen: its label, size and place, its links, options menu, keys and
// wheel, over an editor in a Qt host.
#include "lsp/forms/LSPHintWindow.h"

#include "editor/MemoEventHandlers.h"
#include "editor/MemoSearchRole.h"
#include "lsp/LSPHint.h"
#include "platform/qt/QtMemoHost.h"

#include "EditorProbe.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QWheelEvent>
#include <QWidget>

#include <string>
#include <vector>

namespace {

using zelvo::QtMemoHost;

// Drives the hover window through a probe on the editor of a Qt host and checks the widget against
// the hint form behind it. The fixture gives the editor a factory that makes the window and a
// handler that collects activated links in actions. The tests put content in through Fill and show
// the hint, then send signals, keys or a wheel turn to the widget. They read the result from the
// label, the window's visibility or what reached the editor.
class LSPHintWindowTest : public ::testing::Test {
protected:
    LSPHintWindowTest()
    {
        host.resize(800, 400);
        host.show();
        memo().SetLSPHoverHintFactory(
            [this](LSPHoverHintOwner* owner) { return zelvo::CreateLSPHintWindow(host, owner); });
        memo().Search().Events().OnMemoLSPHoverLinkAction = [this](TObject*, const std::u16string& HRef) {
            actions.push_back(HRef);
        };
    }

    zelvo::test::EditorProbe memo() { return zelvo::test::EditorProbe(*host.Memo()); }
    TLSPHoverHintForm& hint() { return *memo().LSPHoverHint(); }
    // The form and the widget are one object, so the cast goes across from the hint's form side to
    // its QWidget side.
    QWidget& window() { return *dynamic_cast<QWidget*>(memo().LSPHoverHint()); }
    QLabel& label() { return *window().findChild<QLabel*>(QStringLiteral("HTMLLabel")); }

    void Fill()
    {
        hint().SetTitle(u"int count");
        // The img tag is written with entities, so the later look for an opened img tag in the
        // label fails if they are ever decoded into a live one.
        hint().SetDocumentation(u"The number of `items`.\n\n&lt;img src=x onerror=alert(1)&gt;");
        // The words of the third pair differ, so a search for ClearHL in the label's text cannot
        // be met by Clear alone.
        hint().SetLinks({{u"Definition", u"Definition"}, {u"Rename", u"Rename"}, {u"Clear", u"ClearHL"}});
        hint().UpdateHint(false, 0);
    }

    QtMemoHost host{u""};
    std::vector<std::u16string> actions;
};

TEST_F(LSPHintWindowTest, TheLabelShowsTheRestyledHtmlAtItsPlace)
{
    Fill();
    hint().SetPosition(30, 40);
    hint().Show();
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(window().isActiveWindow());
    // SetPosition takes a point within the editor, while the window's own position is on the
    // screen.
    EXPECT_EQ(window().pos(), host.mapToGlobal(QPoint(30, 40)));
    EXPECT_EQ(window().size(), QSize(hint().Width(), hint().Height()));
    const QString text = label().text();
    EXPECT_EQ(text, QString::fromStdU16String(hint().RichTextCaption()));
    EXPECT_FALSE(text.contains(QStringLiteral("<img")));
    EXPECT_TRUE(text.contains(QStringLiteral("background-color:#")));
    EXPECT_EQ(label().geometry().topLeft(), QPoint(16, 16));
    EXPECT_EQ(label().font().family(), window().font().family());
    // A label wider than three quarters of the editor wraps its words.
    EXPECT_FALSE(label().wordWrap());
    hint().SetDocumentation(std::u16string(300, u'w') + u" " + std::u16string(300, u'w'));
    hint().UpdateHint(false, 0);
    EXPECT_TRUE(label().wordWrap());
    // The host is 800 wide, so the label stops at 800 * 3 / 4 = 600. The window adds 64 to that:
    // 16 left of the label and 48 right of it.
    EXPECT_EQ(hint().LabelBounds().Width(), 600);
    EXPECT_EQ(window().width(), 664);
    hint().Hide();
    EXPECT_FALSE(window().isVisible());
}

TEST_F(LSPHintWindowTest, LinksAndTheOptionsMenu)
{
    Fill();
    hint().Show();
    // Emitting the label's signal stands for a click, so the test need not know where the link
    // lies in the laid out text.
    emit label().linkActivated(QStringLiteral("Rename"));
    EXPECT_EQ(actions, (std::vector<std::u16string>{u"Rename"}));

    EXPECT_TRUE(label().text().contains(QStringLiteral("ClearHL")));
    auto* highlight = window().findChild<QAction*>(QStringLiteral("mHighlight"));
    ASSERT_NE(highlight, nullptr);
    EXPECT_TRUE(highlight->isChecked());
    highlight->trigger();
    EXPECT_FALSE(highlight->isChecked());
    EXPECT_FALSE(label().text().contains(QStringLiteral("ClearHL")));
    // Rename must still be there, or an emptied label would pass the check before.
    EXPECT_TRUE(label().text().contains(QStringLiteral("Rename")));
    // The button that opens the menu shows the tool bar's options image.
    auto* button = window().findChild<QToolButton*>(QStringLiteral("btnOptions"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_TRUE(button->text().isEmpty());
}

TEST_F(LSPHintWindowTest, KeysGoToTheEditorAndAReleaseCloses)
{
    Fill();
    hint().Show();
    std::vector<int> keys;
    memo().Search().Events().OnKeyDown = [&](TObject*, std::uint16_t& Key, TShiftState) {
        keys.push_back(Key);
    };
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&window(), &down);
    // Qt::Key_Down reaches the editor's handler as key code 40, not as Qt's own value.
    EXPECT_EQ(keys, (std::vector<int>{40}));
    EXPECT_TRUE(window().isVisible());
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&window(), &up);
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(hint().Visible());
}

// The editor's wheel handling closes the window and, with the focus, scrolls.
TEST_F(LSPHintWindowTest, TheWheelGoesToTheEditor)
{
    std::u16string text;
    for (int i = 0; i < 200; ++i)
        text += u"row\n";
    memo().SetMemoText(text);
    host.activateWindow();
    host.setFocus();
    QCoreApplication::processEvents();
    Fill();
    hint().Show();
    // An angle delta of -120 is one notch down.
    QWheelEvent wheel(QPointF(5, 5), window().mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&window(), &wheel);
    EXPECT_FALSE(window().isVisible());
    // A platform may not give the host the focus, so the scroll is checked only when it has it.
    // The first row starts at 0, so one notch makes it WheelScrollLines.
    if (host.hasFocus()) {
        EXPECT_EQ(memo().TopLine(), host.WheelScrollLines());
    }
}

} // namespace
