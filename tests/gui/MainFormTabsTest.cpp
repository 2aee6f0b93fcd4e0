// The window around its document tabs: the refresh at a tab change, the mouse on the tab bar,
// colours and markers, the hint, the document list, sorting, clones, and the secondary main
// windows that tabs move into and back from.
#include "app/DocumentTabs.h"
#include "app/forms/DocumentTabBar.h"
#include "app/forms/CommandLineController.h"
#include "app/forms/CommandTableController.h"
#include "app/forms/MainForm.h"
#include "app/forms/StatusController.h"
#include "app/forms/MacroController.h"
#include "app/forms/SavingController.h"
#include "app/forms/TabBarController.h"
#include "app/forms/SaveDialog.h"
#include "app/forms/StatusPanels.h"
#include "editor/EditorMessages.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"

#include "EditorProbe.h"
#include "PaintCounter.h"
#include "ProcessUntil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <string>

namespace {

using zelvo::test::PaintCounter;
using zelvo::test::TempDir;

// Sends the event directly, so the handler has finished when this returns. `button` is the one
// that changed, `buttons` those held after the event; a move has no changed button. `pos` is in
// the widget's own coordinates.
void Mouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint pos,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// On release the held buttons are already empty, as Qt reports the state after the event.
void Click(QWidget* widget, Qt::MouseButton button, QPoint pos,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Mouse(widget, QEvent::MouseButtonPress, button, button, pos, modifiers);
    Mouse(widget, QEvent::MouseButtonRelease, button, Qt::NoButton, pos, modifiers);
}

// Worked out at the time of the call, in the bar's coordinates. A point kept from before tabs were
// added, closed or moved may lie on another tab.
QPoint Centre(TMainForm& form, int index)
{
    return form.TabBar()->tabRect(index).center();
}

QString FromStd(const std::string& s)
{
    return QString::fromStdString(s);
}

QStringList TabCaptions(TMainForm& form)
{
    QStringList captions;
    for (int i = 0; i < form.GetPageCount(); ++i)
        captions << form.PageControl()->tabText(i);
    return captions;
}

// The index has to be that of an open tab: the control found is used without a check.
zelvo::test::ProbedMemo MemoAt(TMainForm& form, int index)
{
    return form.GetMemoControl(index)->Memo();
}

// The bar as drawn; the colour a short way inside a tab's left edge, clear of its text.
QColor TabColourAt(TMainForm& form, int index, int dy)
{
    // grab() paints the bar there and then, so no events need to be processed first. Reading the
    // image at widget coordinates assumes one image pixel for each widget unit.
    const QImage image = form.TabBar()->grab().toImage();
    const QRect r = form.TabBar()->tabRect(index);
    return image.pixelColor(r.left() + 3, r.top() + dy);
}

// Records the names it is asked for and cancels.
class CancellingSaveDialog final : public zelvo::SaveDialog {
public:
    // Holds a reference to the caller's list: the form takes ownership of the dialog, so the test
    // reads the names from its own list instead.
    explicit CancellingSaveDialog(QStringList& asked) : asked_(asked) {}
    bool Execute(QWidget*, const zelvo::SaveDialogRequest& request, zelvo::SaveDialogAnswer&) override
    {
        asked_ << request.proposed;
        // False tells the saving code that the user cancelled; the answer is left unfilled.
        return false;
    }

private:
    QStringList& asked_;
};

// A window that closes itself is deleted through a deferred event. processEvents() called straight
// from a test does not carry such events out, so they are sent here by hand before a QPointer is
// checked.
void DeleteLater()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Gives each test an empty window, already shown, and a folder for its files.
class MainFormTabs : public ::testing::Test {
protected:
    MainFormTabs()
    {
        form.resize(900, 500);
        form.show();
        // Lets the window settle at its size before tests take tab positions from it.
        QCoreApplication::processEvents();
    }
    QString Write(const char* name, const char* text = "one\ntwo\n")
    {
        dir.Write(name, text);
        return FromStd(dir.File(name));
    }
    // Opens the files in the order given; the last one ends up in front. A failed assertion leaves
    // this function only, and the test itself goes on.
    void Open(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            ASSERT_TRUE(form.OpenFile(Write(name)));
    }

    // Declared before the form, so it is destroyed after it: the files stay in place as long as
    // the window has them open.
    TempDir dir;
    TMainForm form;
};

TEST_F(MainFormTabs, TabChangeRefreshesCaptionPanelsAndMenus)
{
    // FileExt may hold any name, not just that of a highlighter with a definition; the status bar
    // shows it as it stands.
    form.SettingsStore().WriteString(u"FileExt", u".log", u"Log file");
    Open({"a.txt", "b.log", "c"});
    // Both documents changed here are in the background, c being in front. The menu can therefore
    // show their states only through the refresh at a tab change.
    form.Saving().SetDocumentReadOnly(true, MemoAt(form, 0));
    MemoAt(form, 1)->SetWordWrap(true);
    struct Case {
        int tab;
        const char* name;
        QString type;
        bool readOnly, wrapped;
    } const cases[] = {
        {0, "a.txt", QStringLiteral("Text file (Unix)"), true, false},
        {1, "b.log", QStringLiteral("Log file (Unix)"), false, true},
        {2, "c", QStringLiteral(" (Unix)"), false, false}, // no extension, no type
    };
    // The first case moves from tab 2 to 0, so all three steps are real tab changes.
    for (const Case& c : cases) {
        form.PageControl()->setCurrentIndex(c.tab);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(form.windowTitle(),
                  QStringLiteral("Zelvo - ") + QDir::toNativeSeparators(FromStd(dir.File(c.name))));
        EXPECT_EQ(form.Status().StatusPanel(zelvo::spSyntax)->text(), c.type);
        EXPECT_EQ(form.MenuItem(QStringLiteral("emeReadOnly"))->isChecked(), c.readOnly);
        EXPECT_EQ(form.MenuItem(QStringLiteral("emvWordwrap"))->isChecked(), c.wrapped);
        EXPECT_TRUE(MemoAt(form, c.tab)->MemoActive());
    }
}

// Undoing a hard wrap at the margin switches word wrap off, and its redo on again: the menu
// shows each, so that choosing Word Wrap next switches it the way the user sees.
TEST_F(MainFormTabs, TheWordWrapMenuFollowsAnUndoAndARedoThatSwitchWrap)
{
    ASSERT_TRUE(form.OpenFile(Write("long.txt", "the quick brown fox jumps over the lazy dog, and again\n")));
    zelvo::test::ProbedMemo memo = MemoAt(form, 0);
    // The margin and the hard wrap are set before word wrap goes on, since it is switching it on
    // that breaks the line.
    memo->Settings().SetRightMargin(20);
    memo->Settings().SetWrapAtRightMargin(true);
    memo->Settings().SetHardWrapAtRightMargin(true);
    // As Word Wrap chosen leaves them: wrap on, the menu checked.
    QAction* wrap = form.MenuItem(QStringLiteral("emvWordwrap"));
    memo->SetWordWrap(true);
    wrap->setChecked(true);
    // The text has 54 characters, which at 20 to a line need at least three lines; the empty line
    // after the final line end makes four. Unbroken, the count would be 2.
    ASSERT_GT(memo->Search().Lines()->Count(), 3) << "the line is broken at the margin";
    // Undo, redo and undo again, so the menu has to follow in both directions and more than once.
    // After an undo wrap is off, after a redo it is on.
    for (const bool undo : {true, false, true}) {
        SCOPED_TRACE(undo ? "undo" : "redo");
        undo ? memo->Undo() : memo->Redo();
        // Gives a menu refresh that was queued its turn before the check mark is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(memo->WordWrap(), !undo);
        EXPECT_EQ(wrap->isChecked(), !undo);
    }
}

// Alt+Shift+click under word wrap makes a column block, which leaves word wrap: the menu shows
// it, so that choosing Word Wrap next switches it on again.
TEST_F(MainFormTabs, TheWordWrapMenuFollowsAColumnBlockOfTheMouse)
{
    ASSERT_TRUE(form.OpenFile(Write("block.txt", "alpha beta\ngamma\ndelta\n")));
    zelvo::test::ProbedMemo memo = MemoAt(form, 0);
    QAction* wrap = form.MenuItem(QStringLiteral("emvWordwrap"));
    memo->SetWordWrap(true);
    wrap->setChecked(true);
    // The point lies just inside the left edge of the text area, on the first line. Press and
    // release are at the same place: the modifiers alone make the block, without a drag.
    memo->MouseDown(mbLeft, ssShift | ssAlt, memo->EditorRect(true, 0).Left + 2, 2);
    memo->MouseUp(mbLeft, ssShift | ssAlt, memo->EditorRect(true, 0).Left + 2, 2);
    QCoreApplication::processEvents();
    // Column mode and word wrap exclude each other here, so one coming on is what takes the other
    // off.
    EXPECT_TRUE(memo->Search().ColumnMode());
    EXPECT_FALSE(memo->WordWrap());
    EXPECT_FALSE(wrap->isChecked());
}

// The tab control's keys of this platform: Ctrl+Tab and Ctrl+PageDown go to the next tab,
// Ctrl+Shift+Tab and Ctrl+PageUp to the one before, wrapping at both ends, and the window
// is refreshed for the tab as after a click; a key the shortcut file gives a command is the
// command's.
TEST_F(MainFormTabs, CtrlTabAndCtrlPageDownSwitchTabsAndWrap)
{
    Open({"a.txt", "b.txt", "c.txt"});
    // Tab 2 is where the table below starts from.
    ASSERT_EQ(form.PageControl()->currentIndex(), 2);
    // Keys reach the window's shortcuts only in the active window, from its focus.
    form.activateWindow();
    // The window system grants activation in its own time, so the test has to wait for it.
    ASSERT_TRUE(zelvo::test::ProcessUntil([&] { return form.isActiveWindow(); }));
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int tab;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Each case starts from the tab the one before ended on, so their order matters: 2, then 0, 1,
    // 2 forward, 1, 0, 2 backward, then 0 by PageDown and 2, 1 by PageUp. Both pairs of keys pass
    // an end in this way. Qt reports Shift+Tab as Key_Backtab.
    const Case cases[] = {
        {Qt::Key_Tab, ctrl, 0},          {Qt::Key_Tab, ctrl, 1},          {Qt::Key_Tab, ctrl, 2},
        {Qt::Key_Backtab, ctrlShift, 1}, {Qt::Key_Backtab, ctrlShift, 0}, {Qt::Key_Backtab, ctrlShift, 2},
        {Qt::Key_PageDown, ctrl, 0},     {Qt::Key_PageUp, ctrl, 2},       {Qt::Key_PageUp, ctrl, 1},
    };
    for (const Case& c : cases) {
        // Taken again for each key: after a switch the current editor is another widget, and the
        // key has to go to that one.
        QWidget* focus = form.MemoHost();
        focus->setFocus();
        ASSERT_TRUE(zelvo::test::ProcessUntil([&] { return focus->hasFocus(); }));
        QTest::keyClick(focus, c.key, c.modifiers);
        EXPECT_EQ(form.PageControl()->currentIndex(), c.tab) << "key " << c.key;
        // Tab 0 is a.txt, tab 1 b.txt and tab 2 c.txt, so the file name follows from the tab's
        // number.
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Zelvo - ") +
                                          QDir::toNativeSeparators(
                                              FromStd(dir.File(std::string(1, char('a' + c.tab)) + ".txt"))));
        EXPECT_EQ(MemoAt(form, c.tab)->MemoTextLF(), u"one\ntwo\n") << "no key reached the text";
    }

    // Gives Ctrl+Tab to a command, with the second shortcut left empty. From here on the key has
    // to run the command and leave the tab alone.
    form.Commands().SetActionShortcuts(QStringLiteral("UppercaseAction"),
                                       {zelvo::scCtrl | VK_TAB, zelvo::kNoShortCut});
    QCoreApplication::processEvents(); // the commands settle their states
    // Selects the whole text, so the command has something to turn into capitals.
    QTest::keyClick(form.MemoHost(), Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QTest::keyClick(form.MemoHost(), Qt::Key_Tab, Qt::ControlModifier);
    // Still the tab the last case of the table ended on.
    EXPECT_EQ(form.PageControl()->currentIndex(), 1);
    EXPECT_EQ(MemoAt(form, 1)->MemoTextLF(), u"ONE\nTWO\n");
}

TEST_F(MainFormTabs, RecordingAMacroBlocksTabChanges)
{
    // Two documents, with the second in front; a change to tab 0 is what recording has to refuse.
    form.NewFileMenuItemClick();
    form.NewFileMenuItemClick();
    form.Macros().MacroQuickRecActionExecute();
    ASSERT_TRUE(form.Macros().MacroRecording());
    // False means that the change is refused. The click and the document list below are two ways
    // for the user to ask for one.
    EXPECT_FALSE(form.PageControl1Changing());
    Click(form.TabBar(), Qt::LeftButton, Centre(form, 0));
    EXPECT_EQ(form.PageControl()->currentIndex(), 1);
    // Entry 0 of the document list stands for the first document.
    form.TabControl().PageControlListClick()->actions().at(0)->trigger();
    EXPECT_EQ(form.PageControl()->currentIndex(), 1);
    // The title shows that the refresh did not run either, not merely that the index was put back.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Zelvo - New2.txt"));
    form.Macros().MacroStopActionExecute();
    // The same click now goes through, which also proves that the refused one was aimed at the
    // tab.
    Click(form.TabBar(), Qt::LeftButton, Centre(form, 0));
    EXPECT_EQ(form.PageControl()->currentIndex(), 0);
}

TEST_F(MainFormTabs, ATabMarkedClosingRefreshesNothing)
{
    form.NewFileMenuItemClick();
    form.NewFileMenuItemClick();
    // This is what marks the document as closing. It is done to the background tab, so that
    // choosing that tab is a real change.
    MemoAt(form, 0)->StopTimersAndThreads(false);
    // Serves as a tell-tale: a refresh would replace it by the document's title.
    form.setWindowTitle(QStringLiteral("kept"));
    form.PageControl()->setCurrentIndex(0);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("kept"));
}

TEST_F(MainFormTabs, MiddleClickAndShiftRightClickClose)
{
    struct Case {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    } const cases[] = {
        {Qt::MiddleButton, Qt::NoModifier, true},
        {Qt::RightButton, Qt::ShiftModifier, true},
        {Qt::RightButton, Qt::NoModifier, false},
        {Qt::LeftButton, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        // Two documents are made for each case and tab 0 is the one clicked, which is not the one
        // in front.
        form.NewFileMenuItemClick();
        form.NewFileMenuItemClick();
        Click(form.TabBar(), c.button, Centre(form, 0), c.modifiers);
        // A plain right click opens the context menu, which would otherwise still be up during the
        // next case.
        if (QMenu* menu = form.TabControl().TabContextMenu())
            menu->hide();
        EXPECT_EQ(form.GetPageCount(), c.closes ? 1 : 2) << c.button;
        // Back to no tabs, so that the counts of the next case are again 1 or 2.
        form.Saving().CloseAllDocuments();
    }
    // A press on the bar beside the tabs leaves the active tab.
    form.NewFileMenuItemClick();
    form.NewFileMenuItemClick();
    // Two pixels from the right end of a wide bar with two tabs, so beyond both of them. A close
    // that fell back on the current tab would show in the count.
    Click(form.TabBar(), Qt::MiddleButton, QPoint(form.TabBar()->width() - 2, 3));
    EXPECT_EQ(form.GetPageCount(), 2);
    EXPECT_EQ(form.PageControl()->currentIndex(), 1);
}

TEST_F(MainFormTabs, ACancelledCloseLeavesTheTabInFront)
{
    form.NewFileMenuItemClick();
    form.NewFileMenuItemClick();
    form.NewFileMenuItemClick();
    // Without a change there would be nothing to ask about and the tab would simply close.
    MemoAt(form, 0)->MarkDocumentModified();
    int asked = 0;
    // Takes the place of the message box and answers Cancel, so no dialog waits for a user.
    form.SetPromptHandler([&](const std::u16string&, const std::u16string&, TMsgDlgButtons, TMsgDlgType) {
        ++asked;
        return static_cast<int>(mrCancel);
    });
    Click(form.TabBar(), Qt::MiddleButton, Centre(form, 0));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(form.GetPageCount(), 3);
    // Tab 2 was in front before the click. The tab is brought forward for the question, so the
    // user sees which document is meant, and stays there.
    EXPECT_EQ(form.PageControl()->currentIndex(), 0);
}

TEST_F(MainFormTabs, CloseButtonsActOnRelease)
{
    form.NewFileMenuItemClick();
    form.NewFileMenuItemClick();
    // The cast gives null if there is no button on that side or it is of another kind; the
    // assertion stops the test before it is used.
    auto* button = qobject_cast<QAbstractButton*>(form.TabBar()->tabButton(0, QTabBar::RightSide));
    ASSERT_NE(button, nullptr);
    const QPoint centre = button->rect().center();
    Mouse(button, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, centre);
    EXPECT_EQ(form.GetPageCount(), 2);
    // The tab goes with this release, and its button with it, so the button is not touched
    // afterwards.
    Mouse(button, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, centre);
    EXPECT_EQ(form.GetPageCount(), 1);
}

TEST_F(MainFormTabs, ADragStartsAfterFivePixelsWithTheButtonHeld)
{
    form.NewFileMenuItemClick();
    form.NewFileMenuItemClick();
    int drags = 0;
    QByteArray carried;
    // Stands in for the real drag, which would wait for the user's mouse. It counts the starts and
    // keeps what the drag carries.
    form.TabControl().SetTabDragRunner([&](QMimeData* data) {
        ++drags;
        carried = data->data(QString::fromLatin1(zelvo::kDocumentTabMimeType));
        return Qt::MoveAction;
    });
    const QPoint start = Centre(form, 0);
    QWidget* bar = form.TabBar();
    Mouse(bar, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, start);
    Mouse(bar, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, start + QPoint(9, 0)); // button not held
    // Exactly five pixels on both axes does not start a drag. The diagonal is about seven, so the
    // axes are measured one by one and not as a distance.
    Mouse(bar, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, start + QPoint(5, -5));
    EXPECT_EQ(drags, 0);
    // Six pixels on one axis is enough, and the vertical one counts as much as the horizontal.
    Mouse(bar, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, start + QPoint(0, 6));
    EXPECT_EQ(drags, 1);
    // The data is text of three parts separated by blanks.
    EXPECT_EQ(carried.split(' ').size(), 3);
    Mouse(bar, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, start + QPoint(20, 0));
    Mouse(bar, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, start + QPoint(20, 0));
    EXPECT_EQ(drags, 1); // one press, one drag
    // The runner reports a move but moved nothing. The source does not take its tab out on that
    // report alone.
    EXPECT_EQ(form.GetPageCount(), 2);
}

TEST_F(MainFormTabs, DroppingATabOnItsOwnBarMovesItThere)
{
    form.NewFileMenuItemClick();
    form.NewFileMenuItemClick();
    form.NewFileMenuItemClick();
    form.PageControl()->setCurrentIndex(0);
    // The caller owns the data. The host passed in is that of the tab in front, New1.txt.
    const std::unique_ptr<QMimeData> data(form.TabControl().TabDragData(form.MemoHost()));
    // The tab takes the place of the one it is dropped on: New1 goes from 0 to 2, and New2 and
    // New3 each move up by one. It stays the tab in front.
    form.TabControl().PageControl1DragDrop(*data, Centre(form, 2));
    EXPECT_EQ(TabCaptions(form), (QStringList{"New2.txt", "New3.txt", "New1.txt"}));
    EXPECT_EQ(form.PageControl()->currentIndex(), 2);
    // Below the tabs, or from another process, nothing moves.
    form.TabControl().PageControl1DragDrop(*data, QPoint(5, 200));
    QMimeData foreign;
    // Has the right type and the same number of parts as a drag of this program, so it is the
    // values that have to give it away.
    foreign.setData(QString::fromLatin1(zelvo::kDocumentTabMimeType), "1 2 3");
    form.TabControl().PageControl1DragDrop(foreign, Centre(form, 0));
    EXPECT_EQ(TabCaptions(form), (QStringList{"New2.txt", "New3.txt", "New1.txt"}));
}

TEST_F(MainFormTabs, TabColourRulesColourInactiveTabsOnly)
{
    TMemIniFileW& settings = form.SettingsStore();
    settings.WriteInteger(u"Customize", u"ActiveEditorTabColor", 0x00FF00);
    settings.WriteInteger(u"Customize", u"ActiveEditorTabColorTo", 0x00FF00);
    settings.WriteBool(u"TabColors", u"Enabled", true);
    settings.WriteString(u"TabColors", u"0", u".txt;.log;");
    // Colours are stored with red in the low byte: 0x0000FF is red. Top and bottom are equal, as
    // are the two active colours above, so the gradient is flat and the exact colour can be
    // compared at one point.
    settings.WriteInteger(u"TabColors", u"clTop0", 0x0000FF);
    settings.WriteInteger(u"TabColors", u"clBottom0", 0x0000FF);
    // Brings the window up to date with the Customize values, so it has to follow their writing.
    form.SetCustomize();
    // A.TXT in capitals is there for the rule's ".txt", which matches without regard to letter
    // case. d.txt matches as well but is in front.
    Open({"A.TXT", "b.log", "c.md", "d.txt"});
    const QColor red(255, 0, 0);
    EXPECT_EQ(TabColourAt(form, 0, 3), red);
    EXPECT_EQ(TabColourAt(form, 1, 3), red);
    EXPECT_EQ(TabColourAt(form, 2, 3), form.TabBar()->InactiveTabColor());
    // The active tab keeps the bar's active colours.
    EXPECT_EQ(TabColourAt(form, 3, 3), QColor(0, 255, 0));
    // A rule without its ";" names no extension.
    settings.WriteString(u"TabColors", u"0", u".txt");
    // A repaint is enough for the changed rule, without SetCustomize(): the rules are looked up
    // when the bar is painted.
    form.TabBar()->update();
    EXPECT_EQ(TabColourAt(form, 0, 3), form.TabBar()->InactiveTabColor());
}

TEST_F(MainFormTabs, MarkersShowTheDocumentsState)
{
    Open({"a.log", "b.txt", "c.txt"});
    // Done on a background tab, like the change to b.txt below; c.txt, in front, stays unchanged
    // for comparison.
    ASSERT_TRUE(form.Saving().SetMonitorMode(true, MemoAt(form, 0)));
    MemoAt(form, 1)->MarkDocumentModified();
    // Whether the tab shows the colour anywhere.
    auto shows = [&](int index, const QColor& colour) {
        // A new picture for each question, so a state changed a line earlier is already in it.
        const QImage image = form.TabBar()->grab().toImage();
        const QRect tab = form.TabBar()->tabRect(index);
        for (int y = tab.top(); y <= tab.bottom(); ++y)
            for (int x = tab.left(); x <= tab.right(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    };
    // Red is the read-only marker, yellow a changed document, green one that was changed and then
    // saved.
    const QColor red(255, 0, 0), yellow(255, 255, 0), green(0, 255, 0);
    EXPECT_TRUE(shows(0, red)); // monitored, also read-only
    EXPECT_TRUE(shows(1, yellow));
    EXPECT_FALSE(shows(2, yellow));
    // Modified with the indicator off: no marker, though it was saved before.
    form.SettingsStore().WriteBool(u"Customize", u"ShowChangedIndicator", false);
    // This document is still modified, so with the indicator off it gets neither yellow nor green.
    MemoAt(form, 1)->SetModifiedAndSaved(true);
    EXPECT_FALSE(shows(1, yellow));
    EXPECT_FALSE(shows(1, green));
    MemoAt(form, 2)->SetModifiedAndSaved(true);
    // c.txt is not modified, and its green marker does not depend on the indicator setting.
    EXPECT_TRUE(shows(2, green));
}

TEST_F(MainFormTabs, AnEditOrASaveRepaintsTheMarkers)
{
    Open({"a.txt"});
    // Clears the repaints left over from opening, so the counter sees those caused by the edit
    // alone.
    QCoreApplication::processEvents();
    PaintCounter counter(form.TabBar());
    MemoAt(form, 0)->InsertText(u"x");
    // Called by hand in place of the idle moment. It notices the changed state and asks for the
    // repaint, which is then delivered by processEvents().
    form.UpdateActions();
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
    // Back to zero, so the save has to bring a repaint of its own.
    counter.paints = 0;
    ASSERT_TRUE(form.Saving().SaveDocument(MemoAt(form, 0)));
    form.UpdateActions();
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
}

TEST_F(MainFormTabs, TheHintHasSevenLinesAndANewDocumentHasNoSize)
{
    form.NewFileMenuItemClick();
    ASSERT_TRUE(form.OpenFile(Write("a.txt", "abc\nde\n")));
    // The hint is asked for by tab number; tab 0 is the new document and need not be in front.
    const QStringList fresh = form.TabControl().TabSheetShowHint(0).split(QLatin1Char('\n'));
    ASSERT_EQ(fresh.size(), 7);
    EXPECT_EQ(fresh[0], QStringLiteral("Local:  New1.txt"));
    EXPECT_EQ(fresh[5], QStringLiteral("Size:  0 bytes"));
    EXPECT_EQ(fresh[6], QStringLiteral("Date:  0"));
    const QStringList file = form.TabControl().TabSheetShowHint(1).split(QLatin1Char('\n'));
    ASSERT_EQ(file.size(), 7);
    // "abc\nde\n" has five characters without its line ends and seven bytes with them. It counts
    // as three lines, the last being the empty one after the final line end.
    EXPECT_EQ(file[2], QStringLiteral("Chars:  5"));
    EXPECT_EQ(file[3], QStringLiteral("Lines:  3"));
    EXPECT_EQ(file[5], QStringLiteral("Size:  7 bytes"));
    // The date depends on when the test runs, so it is just told apart from the "0" of a document
    // without a file.
    EXPECT_NE(file[6], QStringLiteral("Date:  0"));
}

TEST_F(MainFormTabs, TheDocumentListIsSortedWhenAskedWithTheActiveTabInBold)
{
    // In plain character order C.txt would come first, as capitals precede small letters. The
    // sorted case below has it last, so letter case is ignored.
    for (const char* name : {"b.txt", "a=1.txt", "C.txt"})
        form.NewDocument(QString::fromLatin1(name), 65001, false);
    form.PageControl()->setCurrentIndex(0);
    struct Case {
        bool sorted;
        QStringList items;
    } const cases[] = {
        {false, {"b.txt", "a=1.txt", "C.txt"}},
        {true, {"a=1.txt", "b.txt", "C.txt"}},
    };
    for (const Case& c : cases) {
        form.SettingsStore().WriteBool(u"DocumentListMenu", u"Sorted", c.sorted);
        // The menu is made from the settings at each call, so the value just written already
        // counts.
        QMenu* menu = form.TabControl().PageControlListClick();
        ASSERT_NE(menu, nullptr);
        QStringList items;
        for (QAction* item : menu->actions()) {
            items << item->text();
            // Tab 0 is in front and is b.txt: bold follows the document and not the place in the
            // menu, which changes with sorting.
            EXPECT_EQ(item->font().bold(), item->text() == QStringLiteral("b.txt"))
                << item->text().toStdString();
        }
        EXPECT_EQ(items, c.items);
        menu->hide();
    }
    // Sorting is still on from the last case, so the first entry is a=1.txt, which is tab 1. The
    // entry leads to its own document and not to the tab with the entry's number.
    form.TabControl().PageControlListClick()->actions().at(0)->trigger();
    EXPECT_EQ(form.PageControl()->currentIndex(), 1);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Zelvo - a=1.txt"));
}

TEST_F(MainFormTabs, SortingTabsIsStable)
{
    for (const char* name : {"x.txt", "b.txt", "X.txt", "a.txt", "x.txt"})
        form.NewDocument(QString::fromLatin1(name), 65001, false);
    // Two tabs have the same caption, so their widgets are kept to tell them apart afterwards.
    QWidget* firstX = form.PageControl()->widget(0);
    QWidget* lastX = form.PageControl()->widget(4);
    form.PageControl()->setCurrentIndex(1);
    form.TabControl().tbcSortTabsClick();
    // The three names that differ at most in letter case count as equal and keep their order: tabs
    // 0, 2 and 4 become 2, 3 and 4.
    EXPECT_EQ(TabCaptions(form), (QStringList{"a.txt", "b.txt", "x.txt", "X.txt", "x.txt"}));
    EXPECT_EQ(form.PageControl()->widget(2), firstX);
    EXPECT_EQ(form.PageControl()->widget(4), lastX);
    // b.txt was in front and still is; its place happens to be 1 both before and after.
    EXPECT_EQ(form.PageControl()->currentIndex(), 1);
}

TEST_F(MainFormTabs, ClonesAreNumberedPerWindowAndSkipTakenNames)
{
    Open({"a.txt"});
    zelvo::test::ProbedMemo source = form.MemoHost()->Memo();
    // Moves the caret away from the start, so that its position in the clone shows it was taken
    // over.
    source->SetTextCursor(1, 1, true);
    form.TabControl().tabCloneDocumentClick();
    // The clone came to the front; going back makes the second clone one of a.txt again.
    form.PageControl()->setCurrentIndex(0);
    form.TabControl().tabCloneDocumentClick();
    EXPECT_EQ(TabCaptions(form), (QStringList{"a.txt", "a (1).txt", "a (2).txt"}));
    zelvo::test::ProbedMemo clone = MemoAt(form, 1);
    // The clone has a path beside its source, though nothing exists there yet.
    EXPECT_EQ(clone->FilePath(), dir.File16("a (1).txt"));
    EXPECT_EQ(clone->MemoTextLF(), source->MemoTextLF());
    EXPECT_EQ(clone->CurY(), 1);
    EXPECT_EQ(clone->CurX(), 1);
    // Its save asks for a name: the clone's own is no file.
    QStringList asked;
    // Records the proposed name and cancels, so the save ends without writing.
    form.Saving().SetSaveDialog(std::make_unique<CancellingSaveDialog>(asked));
    EXPECT_FALSE(form.Saving().SaveMemo(clone));
    EXPECT_EQ(asked, QStringList{FromStd(dir.File("a (1).txt"))});
    EXPECT_FALSE(std::filesystem::exists(dir.File("a (1).txt")));

    // Another window counts its own clones; names on disk and of open documents are skipped.
    TMainForm other;
    other.show();
    ASSERT_TRUE(other.OpenFile(Write("b.txt")));
    // The first window already has two clones, yet this one starts at 1.
    other.TabControl().tabCloneDocumentClick();
    EXPECT_EQ(other.PageControl()->tabText(1), QStringLiteral("b (1).txt"));
    Write("a (3).txt");
    ASSERT_TRUE(other.OpenFile(FromStd(dir.File("a.txt"))));
    // The names a (1) and a (2) belong to documents open in the first window and a (3) is on disk,
    // so 4 is the first free number.
    other.TabControl().tabCloneDocumentClick();
    EXPECT_EQ(other.PageControl()->tabText(3), QStringLiteral("a (4).txt"));
}

TEST_F(MainFormTabs, OpenInNewWindowMovesTheTabAndLeavesTheSourceOpen)
{
    Open({"a.txt"});
    form.TabControl().tabOpenInWindowClick();
    // The first window keeps the list of secondary windows.
    ASSERT_EQ(form.ExtForms().size(), 1u);
    TMainForm* ext = form.ExtForms().front();
    EXPECT_TRUE(ext->IsExternalForm());
    // The addresses are compared: both windows work on one store, so a setting changed in either
    // holds for both.
    EXPECT_EQ(&ext->SettingsStore(), &form.SettingsStore());
    EXPECT_EQ(form.GetPageCount(), 0);
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(ext->GetPageCount(), 1);
    EXPECT_EQ(ext->windowTitle(),
              QStringLiteral("Zelvo - ") + QDir::toNativeSeparators(FromStd(dir.File("a.txt"))));
    EXPECT_TRUE(zelvo::test::EditorProbe(*ext->MemoHost()->Memo()).MemoActive());
    // The search gives the tab's number and ignores letter case: A.TXT finds a.txt at 0.
    EXPECT_EQ(ext->FindDocMemo(FromStd(dir.File("A.TXT"))), 0);
    // A secondary window closes with its own documents and leaves the list.
    const QPointer<TMainForm> closing = ext;
    EXPECT_TRUE(closing->close());
    // close() leaves the window alive until its deferred deletion is carried out. The QPointer
    // then turns null, where the plain pointer `ext` would dangle.
    DeleteLater();
    EXPECT_TRUE(closing.isNull());
    EXPECT_TRUE(form.ExtForms().empty());
    EXPECT_TRUE(form.isVisible());
}

TEST_F(MainFormTabs, MovingTheOnlyTabOfASecondaryWindowClosesIt)
{
    Open({"a.txt", "b.txt"});
    // Moves the document in front, b.txt.
    form.TabControl().tabOpenInWindowClick();
    const QPointer<TMainForm> ext = form.ExtForms().front();
    // Does the drop on the first window while the secondary window is still handling its mouse
    // move, as in a real drag.
    ext->TabControl().SetTabDragRunner([&](QMimeData* data) {
        form.TabControl().PageControl1DragDrop(*data, QPoint(5, 5));
        return Qt::MoveAction;
    });
    const QPoint start = Centre(*ext, 0);
    Mouse(ext->TabBar(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, start);
    // Ten pixels, past the five needed, so the runner is called inside this event. The emptied
    // window must outlive the event, which its deferred deletion ensures.
    Mouse(ext->TabBar(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, start + QPoint(10, 0));
    DeleteLater();
    EXPECT_TRUE(ext.isNull());
    EXPECT_TRUE(form.ExtForms().empty());
    // The drop was at the left end of the bar, yet the tab coming from another window is added at
    // the end and brought to the front.
    EXPECT_EQ(TabCaptions(form), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(form.PageControl()->currentIndex(), 1);
}

TEST_F(MainFormTabs, ADropOutsideEveryWindowMakesANewWindow)
{
    Open({"a.txt"});
    // IgnoreAction says that no target took the drop; the position then decides what happens.
    form.TabControl().PageControl1EndDrag(form.MemoHost(), Qt::IgnoreAction, form.geometry().center());
    EXPECT_TRUE(form.ExtForms().empty()); // refused over a window of ours: nothing happens
    // Far off the screen and so outside the program's windows: the tab gets a window of its own.
    form.TabControl().PageControl1EndDrag(form.MemoHost(), Qt::IgnoreAction, QPoint(-20000, -20000));
    ASSERT_EQ(form.ExtForms().size(), 1u);
    EXPECT_EQ(form.ExtForms().front()->GetPageCount(), 1);
    EXPECT_EQ(form.GetPageCount(), 0);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(MainFormTabs, MoveTabsBackKeepsTheActiveTab)
{
    Open({"a.txt", "b.txt", "c.txt"});
    // a.txt is sent off first, which leaves b.txt and c.txt here and makes b.txt tab 0.
    form.PageControl()->setCurrentIndex(0);
    form.TabControl().tabOpenInWindowClick();
    TMainForm* ext = form.ExtForms().front();
    form.PageControl()->setCurrentIndex(0);
    // The secondary window now has a.txt and b.txt, and just c.txt remains here.
    form.MoveTabTo(form.MemoHost(), *ext);
    ext->PageControl()->setCurrentIndex(1);
    form.MoveTabsBack(*ext);
    EXPECT_EQ(ext->GetPageCount(), 0);
    // The tabs are added behind those already here, in their own order. b.txt was in front over
    // there and so is in front here, now as tab 2.
    EXPECT_EQ(TabCaptions(form), (QStringList{"c.txt", "a.txt", "b.txt"}));
    EXPECT_EQ(form.PageControl()->currentIndex(), 2);
    EXPECT_EQ(form.MemoHost()->Memo(), MemoAt(form, 2));
}

TEST_F(MainFormTabs, ClosingTheFirstWindowMergesTheNewestSecondaryWindow)
{
    Open({"a.txt", "b.txt", "c.txt"});
    form.TabControl().tabOpenInWindowClick(); // c.txt
    // New windows are added at the end of the list, so back() is the newest.
    const QPointer<TMainForm> older = form.ExtForms().back();
    form.TabControl().tabOpenInWindowClick(); // b.txt
    const QPointer<TMainForm> newer = form.ExtForms().back();
    newer->move(150, 120);
    // Read back after the move, since the window system may have placed the window a little
    // differently.
    const QPoint where = newer->pos();
    // The close is refused while secondary windows exist. The first window closes its own document
    // instead and takes over the tabs and the place of the newest one.
    EXPECT_FALSE(form.close());
    DeleteLater();
    EXPECT_TRUE(newer.isNull());
    ASSERT_FALSE(older.isNull());
    // One secondary window goes for each attempt to close; the older one is untouched.
    EXPECT_EQ(form.ExtForms(), std::vector<TMainForm*>{older.data()});
    EXPECT_EQ(TabCaptions(form), QStringList{"b.txt"}); // its own documents were closed
    EXPECT_EQ(form.pos(), where);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(MainFormTabs, MultiOpensTheCommandLineInASecondaryWindow)
{
    const QString file = Write("a.txt");
    // The first entry is the program's name, as in a real command line, and is not opened.
    EXPECT_TRUE(
        form.CommandLine().OpenCommandLineFile({QStringLiteral("zelvo"), QStringLiteral("/multi"), file}));
    ASSERT_EQ(form.ExtForms().size(), 1u);
    EXPECT_EQ(form.ExtForms().front()->FindDocMemo(file), 0);
    // The file went straight to the secondary window; the first one got no tab.
    EXPECT_EQ(form.GetPageCount(), 0);
}

// The files handed to a new secondary window open sorted as the command line's names are,
// letter case ignored.
TEST_F(MainFormTabs, ASecondaryWindowOpensTheFilesItIsHandedSortedIgnoringCase)
{
    TMainForm* ext = form.CreateExtForm({Write("c.txt"), Write("A.txt"), Write("b.txt")});
    // Checked first because the captions are read through the pointer.
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(TabCaptions(*ext), (QStringList{"A.txt", "b.txt", "c.txt"}));
}

TEST_F(MainFormTabs, DoubleClicksCloseATabWhenAskedAndMakeADocumentBesideTheTabs)
{
    form.NewFileMenuItemClick();
    form.NewFileMenuItemClick();
    QWidget* bar = form.TabBar();
    // The sequence Qt delivers for a double click: the second press arrives as
    // MouseButtonDblClick, between two releases.
    auto doubleClick = [&](QPoint pos) {
        Mouse(bar, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, pos);
        Mouse(bar, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, pos);
        Mouse(bar, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, pos);
        Mouse(bar, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, pos);
    };
    doubleClick(Centre(form, 0));
    EXPECT_EQ(form.GetPageCount(), 2); // [Customize] CloseTabsByDblClick is off
    // The setting is looked up at the click, so nothing has to be applied after writing it.
    form.SettingsStore().WriteBool(u"Customize", u"CloseTabsByDblClick", true);
    doubleClick(Centre(form, 0));
    EXPECT_EQ(TabCaptions(form), QStringList{"New2.txt"});
    // Beside the tabs the double click makes a document. Its number goes on from 2 to 3, although
    // New1 has been closed and its name is free.
    doubleClick(QPoint(bar->width() - 2, 3));
    EXPECT_EQ(TabCaptions(form), (QStringList{"New2.txt", "New3.txt"}));
}

} // namespace
