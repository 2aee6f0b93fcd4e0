// The window's commands: one action each, enabled by one update pass, with shortcuts that
// the shortcut file changes and that the keys then reach.
#include "app/CommandTable.h"
#include "app/forms/CommandTableController.h"
#include "app/forms/MainForm.h"
#include "app/forms/ShortcutKeys.h"
#include "editor/EditorMessages.h"
#include "platform/qt/QtMemoHost.h"

#include "EditorProbe.h"
#include "ProcessUntil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QLineEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace zelvo;
using zelvo::test::ProcessUntil;

// Checks the path from the command table to the window: each entry's shortcuts become Qt keys, its
// action carries them, and an update pass enables or disables it by the state of the document, the
// selection and the focus. Tests change that state, call Settle so the pass can run, then read the
// actions or take a snapshot with EnabledCommands. The fixture for the shortcut file keeps one
// folder through several forms, so making a form again stands for a restart. Keys sent to the
// editor at the end show that the actions are really reached.
std::string Narrow(const QString& s)
{
    return s.toStdString();
}

// Each pair is checked in both directions, since a shortcut goes to Qt as a key and a pressed key
// has to find its way back to the same value.
TEST(ShortcutKeys, ShortcutValuesAsQtKeysAndBack)
{
    struct Case {
        TShortCut shortcut;
        QKeyCombination key;
    };
    // VK_F1 + 2 is F3, as the function keys' codes follow one another. The digits count likewise
    // from VK_NUMPAD0, so VK_NUMPAD0 + 5 is the pad's 5, and only the keypad modifier tells it
    // from the main 5 in Qt.
    const Case cases[] = {
        {scCtrl | 'X', Qt::CTRL | Qt::Key_X},
        {scShift | VK_DELETE, Qt::SHIFT | Qt::Key_Delete},
        {scShift | scCtrl | scAlt | 'S', Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_S},
        {VK_F1 + 2, QKeyCombination(Qt::Key_F3)},
        {scCtrl | VK_BACK, Qt::CTRL | Qt::Key_Backspace},
        {scShift | VK_RETURN, Qt::SHIFT | Qt::Key_Return},
        {scCtrl | '5', Qt::CTRL | Qt::Key_5},
        {scCtrl | VK_OEM_PLUS, Qt::CTRL | Qt::Key_Equal},
        {scCtrl | VK_OEM_2, Qt::CTRL | Qt::Key_Slash},
        {scCtrl | VK_OEM_PERIOD, Qt::CTRL | Qt::Key_Period},
        // the number pad: the same keys with the keypad's modifier
        {scCtrl | (VK_NUMPAD0 + 5), Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_5},
        {VK_NUMPAD0, Qt::KeypadModifier | Qt::Key_0},
        {scCtrl | VK_MULTIPLY, Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Asterisk},
        {scCtrl | VK_ADD, Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus},
        {scCtrl | VK_SUBTRACT, Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus},
        {VK_DIVIDE, Qt::KeypadModifier | Qt::Key_Slash},
        {VK_DECIMAL, Qt::KeypadModifier | Qt::Key_Period},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(QString::fromStdU16String(ShortCutToTextEx(c.shortcut))));
        EXPECT_EQ(KeyCombinationOf(c.shortcut), c.key);
        EXPECT_EQ(ShortCutOf(c.key), c.shortcut);
    }
    // Every built-in shortcut has its Qt key, and comes back from it.
    for (const CommandEntry& e : CommandTable()) {
        for (const TShortCut s : {e.primary, e.secondary}) {
            // An empty slot has no key to look up, so it is left out rather than expected to
            // convert.
            if (s != kNoShortCut) {
                EXPECT_NE(KeyCombinationOf(s).key(), Qt::Key_unknown)
                    << Narrow(QString::fromStdU16String(std::u16string(e.name)));
                // Coming back to the same value also means that no two different shortcuts of the
                // table share a Qt key.
                EXPECT_EQ(ShortCutOf(KeyCombinationOf(s)), s);
            }
        }
    }
    EXPECT_EQ(KeySequencesOf({}), QList<QKeySequence>());
    // The empty primary is dropped and not kept as an empty sequence, so Ctrl+Q becomes the first
    // and only one in the list.
    EXPECT_EQ(KeySequencesOf({kNoShortCut, scCtrl | 'Q'}),
              QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Q)});
    // A key with Meta has no shortcut value. It must give none, and not lose the modifier and pass
    // as a plain A.
    EXPECT_EQ(ShortCutOf(Qt::META | Qt::Key_A), kNoShortCut);
}

// Goes by the command table, so actions of the window that are not commands are left out. The set
// is sorted by name, which the comparison of two snapshots in the hex view test relies on.
std::set<std::string> EnabledCommands(const TMainForm& form)
{
    std::set<std::string> on;
    for (const CommandEntry& e : CommandTable()) {
        QAction* action = form.Action(QString::fromStdU16String(std::u16string(e.name)));
        if (action && action->isEnabled())
            on.insert(action->objectName().toStdString());
    }
    return on;
}

// Settles the commands as the event loop does after a change.
void Settle()
{
    // Handles what is pending and returns without waiting for more. A change that may arrive
    // later, such as the focus, has to be awaited with ProcessUntil before this is called.
    QCoreApplication::processEvents();
}

TEST(MainFormActions, OneActionPerCommandSharedByMenuToolBarAndKeys)
{
    TMainForm form;
    for (const CommandEntry& e : CommandTable()) {
        const QString name = QString::fromStdU16String(std::u16string(e.name));
        QAction* action = form.Action(name);
        ASSERT_NE(action, nullptr) << Narrow(name);
        EXPECT_EQ(action->objectName(), name);
        // The primary shortcut comes first in the list, and the order counts in this comparison.
        EXPECT_EQ(action->shortcuts(), KeySequencesOf({e.primary, e.secondary})) << Narrow(name);
    }
    EXPECT_EQ(form.Action(QStringLiteral("NoSuchAction")), nullptr);
    // The menu item and the tool button are the command's own action.
    EXPECT_EQ(form.MenuItem(QStringLiteral("emeUndo")), form.Action(QStringLiteral("UndoAction")));
    // Being the same object, and not just an equal one, is what lets a single update of the action
    // reach the menu and the tool bar together.
    EXPECT_EQ(form.CommandItem(QStringLiteral("tbUndo")), form.Action(QStringLiteral("UndoAction")));
    EXPECT_EQ(form.CommandItem(QStringLiteral("tbHexView")),
              form.MenuItem(QStringLiteral("emvHexadecimalView")));
    // Written out with Qt's keys, so the expectation does not pass through KeySequencesOf as the
    // one in the loop does.
    EXPECT_EQ(
        form.Action(QStringLiteral("CutAction"))->shortcuts(),
        (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}));
}

TEST(MainFormActions, CommandsWhoseTargetsAreNotBuiltStayDisabled)
{
    TMainForm form;
    const QStringList missing = form.Commands().CommandsWithoutHandler();
    const std::set<QString> expected = {// never to have one
                                        "SelectAllAboveAction", "SelectAllBelowAction",
                                        "SelectToBeginOfRowAction", "SelectToEndOfRowAction",
                                        "HexadecimalViewAction"};
    // Compared as sets, so the order of the list does not matter. A command that loses its handler
    // fails here, and so does one of these five gaining one.
    EXPECT_EQ(std::set<QString>(missing.begin(), missing.end()), expected);
    // Whatever the state, with a document in front and text selected.
    form.show();
    form.NewFileMenuItemClick();
    zelvo::test::ShownEditor(form).SetMemoText(u"text");
    // With text and a selection at hand, a command that stays disabled does so for want of a
    // handler and not of something to work on.
    zelvo::test::ShownEditor(form).SelectAll();
    Settle();
    for (const QString& name : missing)
        EXPECT_FALSE(form.Action(name)->isEnabled()) << Narrow(name);
}

TEST(MainFormActions, WithoutADocumentOnlyCursorCommandsAndTheWindowsOwnRun)
{
    TMainForm form;
    form.show();
    Settle();
    const std::set<std::string> expected = {"ExitAction",
                                            "NewAction",
                                            "OpenAction",
                                            "CursorHomeAction",
                                            "CursorEndAction",
                                            "CursorDocHomeAction",
                                            "CursorDocEndAction",
                                            "NextWordAction",
                                            "PreviousWordAction",
                                            "SelectNextWordAction",
                                            "SelectPreviousWordAction",
                                            "FoldNestedRegionsAction",
                                            "FindInFilesAction",
                                            "OpenCmdPromptAction",
                                            "OpenHelpAction"};
    // The whole set is compared, so a command that is wrongly enabled fails as much as one that is
    // missing.
    EXPECT_EQ(EnabledCommands(form), expected);
    // They run, and do nothing.
    for (const char* name : {"CursorHomeAction", "CursorDocEndAction", "NextWordAction",
                             "SelectPreviousWordAction", "FoldNestedRegionsAction"})
        form.Action(QString::fromLatin1(name))->trigger();
    // None of the triggered commands may have opened a document to work on.
    EXPECT_EQ(form.GetPageCount(), 0);
}

TEST(MainFormActions, CutAndCopyNeedTheFocusInTheEditor)
{
    TMainForm form;
    // A real input field in the same window, so the focus can leave the editor while the window
    // stays active.
    auto* findBox = new QLineEdit(&form); // stands for a bar's input field
    form.statusBar()->addWidget(findBox);
    form.show();
    form.activateWindow();
    form.NewFileMenuItemClick();
    zelvo::QtMemoHost* host = form.MemoHost();
    // Cut and copy need a selection and paste needs a clipboard with text. Both are set up first,
    // so that the focus is all that changes below.
    zelvo::test::EditorProbe(*host->Memo()).SetMemoText(u"some text");
    zelvo::test::EditorProbe(*host->Memo()).SelectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    host->setFocus();
    // The focus may come only after some events, and nothing after this means anything without it,
    // so the test stops here if it never comes.
    ASSERT_TRUE(ProcessUntil([&] { return host->hasFocus(); }));
    Settle();
    for (const char* name : {"CutAction", "CopyAction", "PasteAction", "SmartPasteAction"})
        EXPECT_TRUE(form.Action(QString::fromLatin1(name))->isEnabled()) << name;
    // A menu opened over the editor takes the keys from it, as a desktop's window system
    // tells the editor, and still offers them.
    QFocusEvent popupOut(QEvent::FocusOut, Qt::PopupFocusReason);
    // Sent straight to the host, the event makes the editor believe that it lost the focus without
    // opening a menu. The next check makes sure that it does, or the commands would be enabled for
    // the wrong reason.
    QApplication::sendEvent(host, &popupOut);
    ASSERT_FALSE(zelvo::test::EditorProbe(*host->Memo()).HasFocus());
    // No focus really moved, so the update is asked for by hand.
    form.RequestActionUpdate();
    Settle();
    for (const char* name : {"CutAction", "CopyAction", "PasteAction"})
        EXPECT_TRUE(form.Action(QString::fromLatin1(name))->isEnabled()) << name << " with a menu open";
    QFocusEvent popupIn(QEvent::FocusIn, Qt::PopupFocusReason);
    // Undoes the sent FocusOut, so the editor's idea of the focus is right again before the real
    // focus moves.
    QApplication::sendEvent(host, &popupIn);
    // Alt gives the menu bar the focus while its menus are walked.
    form.menuBar()->setFocus(Qt::MenuBarFocusReason);
    ASSERT_TRUE(ProcessUntil([&] { return form.menuBar()->hasFocus(); }));
    Settle();
    EXPECT_TRUE(form.Action(QStringLiteral("CopyAction"))->isEnabled()) << "from the menu bar";
    findBox->setFocus();
    ASSERT_TRUE(ProcessUntil([&] { return findBox->hasFocus(); }));
    Settle();
    // The same commands as with the menu open, now off: it is where the focus went that decides,
    // not merely that the editor lost it.
    for (const char* name : {"CutAction", "CopyAction", "PasteAction"})
        EXPECT_FALSE(form.Action(QString::fromLatin1(name))->isEnabled()) << name;
    // Smart paste asks for no focus; the selection is still there.
    EXPECT_TRUE(form.Action(QStringLiteral("SmartPasteAction"))->isEnabled());
    // The selection outlived the loss of focus, so cut and copy were off because of the focus and
    // not for want of selected text.
    EXPECT_EQ(zelvo::test::EditorProbe(*host->Memo()).Selection(), u"some text");
    host->setFocus();
    ASSERT_TRUE(ProcessUntil([&] { return host->hasFocus(); }));
    Settle();
    EXPECT_TRUE(form.Action(QStringLiteral("CopyAction"))->isEnabled());
}

TEST(MainFormActions, HexViewAndBinaryModeDisableTheTextCommands)
{
    TMainForm form;
    form.show();
    form.NewFileMenuItemClick();
    zelvo::test::ShownEditor(form).SetMemoText(u"text");
    Settle();
    // The full snapshot of the plain text state, kept to be compared with the one at the end.
    const std::set<std::string> text = EnabledCommands(form);
    const QStringList textCommands = {
        QStringLiteral("UppercaseAction"),      QStringLiteral("SelectAllAction"),
        QStringLiteral("ToggleCommentsAction"), QStringLiteral("FoldAllAction"),
        QStringLiteral("WordwrapModeAction"),   QStringLiteral("MacroQuickRecAction")};
    for (const QString& name : textCommands)
        EXPECT_EQ(text.count(Narrow(name)), 1u) << Narrow(name);
    // Hex view, switched on through its own command.
    form.Action(QStringLiteral("ToggleHexViewAction"))->trigger();
    ASSERT_TRUE(zelvo::test::ShownEditor(form).HexView());
    Settle();
    std::set<std::string> hex = EnabledCommands(form);
    for (const QString& name : textCommands)
        EXPECT_EQ(hex.count(Narrow(name)), 0u) << Narrow(name) << " in hex view";
    // Some commands have to stay enabled, or a window with everything disabled would pass the loop
    // above.
    for (const char* name : {"ToggleHexViewAction", "CloseAction", "SaveAsAction", "CursorHomeAction"})
        EXPECT_EQ(hex.count(name), 1u) << name << " in hex view";
    // A document in binary mode.
    form.NewDocument(QStringLiteral("bytes.bin"), 0, false, true);
    // The new document is now the one in front, and the first one stays behind it in hex view.
    ASSERT_TRUE(zelvo::test::ShownEditor(form).BinaryMode());
    Settle();
    const std::set<std::string> binary = EnabledCommands(form);
    for (const QString& name : textCommands)
        EXPECT_EQ(binary.count(Narrow(name)), 0u) << Narrow(name) << " in binary mode";
    EXPECT_EQ(binary.count("ReadOnlyAction"), 0u);
    // Back to the text document: its commands come back.
    form.PageControl()->setCurrentIndex(0);
    // The first document is still in hex view from the earlier trigger, so the same command is run
    // again to leave it. Without this the snapshot would be that of hex view.
    form.Action(QStringLiteral("ToggleHexViewAction"))->trigger();
    Settle();
    const std::set<std::string> back = EnabledCommands(form);
    std::vector<std::string> differ;
    // Collects the names found in only one of the snapshots: {A, B} against {A, C} gives {B, C}.
    // Both ranges must be sorted, which std::set provides. An empty result means equal sets, and a
    // failure prints just the names that differ.
    std::set_symmetric_difference(back.begin(), back.end(), text.begin(), text.end(),
                                  std::back_inserter(differ));
    EXPECT_EQ(differ, std::vector<std::string>());
}

// The window's own shortcut file, as a user's settings folder holds it.
class MainFormShortcutFile : public ::testing::Test {
protected:
    std::string Kb() const { return dir.Read("Data/Zelvo.kb"); }
    std::u16string Folder() const { return QString::fromStdString(dir.Path().string()).toStdU16String(); }
    // The value of a command's line in the file.
    std::string Line(const std::string& name) const
    {
        const std::string text = Kb();
        // The line break before the name ties the match to the start of a line, so PasteAction is
        // not found inside SmartPasteAction. The section header above the commands gives the first
        // of them a line break too.
        const size_t at = text.find("\n" + name + "=");
        // Tells a command without a line from one whose line is empty, which gives an empty
        // string.
        if (at == std::string::npos)
            return "<none>";
        // Skips the line break, the name and the equals sign. For CutAction that is 9 + 2 = 11
        // characters past the match, and the value runs from there to the carriage return.
        const size_t start = at + name.size() + 2;
        return text.substr(start, text.find('\r', start) - start);
    }
    zelvo::test::TempDir dir;
};

TEST_F(MainFormShortcutFile, WrittenAtTheFirstStartReadAtTheNextAndWrittenAtTheEnd)
{
    {
        // The form lives in its own block, so it is gone before the file is edited and the next
        // form starts from what the file then holds.
        TMainForm form(Folder());
        // The file begins with the UTF-8 byte order mark and ends its lines with CR LF. A command
        // without a shortcut still gets its line, with nothing after the equals sign.
        ASSERT_TRUE(Kb().starts_with("\xEF\xBB\xBF[DEFAULT]\r\nExitAction=\r\nSaveAction=Ctrl+S\r\n"))
            << Kb();
        EXPECT_EQ(Line("CutAction"), "Ctrl+X Shift+Del");
        EXPECT_EQ(Line("RedoAction"), "Shift+Ctrl+Z");
        EXPECT_EQ(Line("CompressLinesAction"), "");
        EXPECT_EQ(Line("ZoomResetAction"), "") << "the zoom keys come at the first show";
        EXPECT_EQ(Line("ToggleCommentsAction"), "Ctrl+/");
        EXPECT_EQ(Line("UseAltFontAction"), "Ctrl+=");
    }
    // Edited by hand.
    std::string text = Kb();
    // A failed ASSERT leaves only the lambda: the text stays as it was and the test goes on,
    // already marked as failed.
    auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    // An empty value must mean no shortcut at all, and not a return to the built-in Ctrl+Z.
    replace("UndoAction=Ctrl+Z", "UndoAction=");
    // Num 5 is written with a blank here, which also separates two shortcuts. It has to be read as
    // one key, with Ctrl+Q as the second.
    replace("CopyAction=Ctrl+C Ctrl+Ins", "CopyAction=Num 5 Ctrl+Q");
    replace("NextWordAction=Ctrl+Right", "NextWordAction=Shift+Alt+Up");
    replace("PasteAction=Ctrl+V Shift+Ins", "PasteAction=Ctrl+Num_5");
    // The value is empty up to now because the first form was never shown, so replacing the name
    // and its equals sign puts the new key right behind them.
    replace("ZoomResetAction=", "ZoomResetAction=Ctrl+Num_5");
    text += "NoSuchAction=Ctrl+K\r\n";
    dir.Write("Data/Zelvo.kb", text);
    {
        TMainForm form(Folder());
        EXPECT_EQ(form.Commands().ActionShortcuts(QStringLiteral("UndoAction")), CommandShortcuts{});
        EXPECT_TRUE(form.Action(QStringLiteral("UndoAction"))->shortcuts().isEmpty());
        EXPECT_EQ(form.Commands().ActionShortcuts(QStringLiteral("CutAction")),
                  (CommandShortcuts{scCtrl | 'X', scShift | VK_DELETE}));
        EXPECT_EQ(form.Commands().ActionShortcuts(QStringLiteral("CopyAction")),
                  (CommandShortcuts{VK_NUMPAD0 + 5, scCtrl | 'Q'}));
        EXPECT_EQ(form.Action(QStringLiteral("CopyAction"))->shortcut(),
                  QKeySequence(Qt::KeypadModifier | Qt::Key_5));
        EXPECT_EQ(form.Commands().ActionShortcuts(QStringLiteral("NextWordAction")).primary,
                  scShift | scAlt | (VK_F1 + 2));
        EXPECT_EQ(form.Commands().ActionShortcuts(QStringLiteral("PasteAction")),
                  (CommandShortcuts{scCtrl | (VK_NUMPAD0 + 5), kNoShortCut}));
        form.show();
        // The first show gives the zoom commands their keys, over what the file says.
        EXPECT_EQ(form.Commands().ActionShortcuts(QStringLiteral("ZoomResetAction")).primary,
                  scCtrl | VK_MULTIPLY);
        EXPECT_EQ(form.Commands().ActionShortcuts(QStringLiteral("ZoomInAction")).primary, scCtrl | VK_ADD);
        // Only the secondary slot is filled, to see what becomes of it in the file, where a line
        // has no mark for an empty primary.
        form.Commands().SetActionShortcuts(QStringLiteral("RedoAction"), {kNoShortCut, scCtrl | 'Y'});
        EXPECT_EQ(Line("UndoAction"), "") << "hand edits stay until the program ends";
        EXPECT_TRUE(form.close());
    }
    // The form has been closed and destroyed by now, so these lines are what it wrote from its
    // commands and no longer the text edited by hand.
    EXPECT_EQ(Line("UndoAction"), "");
    // Written with an underscore, so the blank in the line can only be the one between the two
    // shortcuts.
    EXPECT_EQ(Line("CopyAction"), "Num_5 Ctrl+Q");
    EXPECT_EQ(Line("NextWordAction"), "Shift+Alt+F3");
    EXPECT_EQ(Line("PasteAction"), "Ctrl+Num_5");
    // The key given at the first show is what gets saved, in place of the Ctrl+Num_5 put in by
    // hand.
    EXPECT_EQ(Line("ZoomResetAction"), "Ctrl+Num_*");
    EXPECT_EQ(Line("ZoomInAction"), "Ctrl+Num_+");
    EXPECT_EQ(Line("ZoomOutAction"), "Ctrl+Num_-");
    EXPECT_EQ(Line("RedoAction"), "Ctrl+Y");
    // The file is written from the known commands, so the line of an unknown one is dropped and
    // not carried over.
    EXPECT_EQ(Line("NoSuchAction"), "<none>");
    // A secondary shortcut alone comes back as the primary one.
    TMainForm form(Folder());
    EXPECT_EQ(form.Commands().ActionShortcuts(QStringLiteral("RedoAction")),
              (CommandShortcuts{scCtrl | 'Y', kNoShortCut}));
    EXPECT_EQ(form.Commands().ActionShortcuts(QStringLiteral("CopyAction")),
              (CommandShortcuts{VK_NUMPAD0 + 5, scCtrl | 'Q'}));
}

TEST_F(MainFormShortcutFile, AShortcutChangedInTheFileIsTheKeyAfterTheNextStart)
{
    {
        // Made and destroyed only so that the file with the built-in shortcuts exists and can be
        // edited.
        TMainForm form(Folder());
    }
    std::string text = Kb();
    const std::string from = "SelectAllAction=Ctrl+A";
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), "SelectAllAction=Ctrl+Num_5");
    dir.Write("Data/Zelvo.kb", text);

    TMainForm form(Folder());
    form.show();
    form.activateWindow();
    // Qt runs a window's shortcuts only while that window is active, so the keys below would do
    // nothing without this.
    ASSERT_TRUE(ProcessUntil([&] { return form.isActiveWindow(); }));
    form.NewFileMenuItemClick();
    zelvo::QtMemoHost* host = form.MemoHost();
    zelvo::test::EditorProbe(*host->Memo()).SetMemoText(u"one\ntwo");
    host->setFocus();
    ASSERT_TRUE(ProcessUntil([&] { return host->hasFocus(); }));
    Settle();
    // The main keyboard's 5 is not the number pad's, and each runs its own command.
    QTest::keyClick(host, Qt::Key_5, Qt::ControlModifier);
    // Nothing is bound to the main Ctrl+5 yet. A selection here would mean that the pad's key was
    // matched without its keypad modifier.
    EXPECT_EQ(zelvo::test::EditorProbe(*host->Memo()).Selection(), u"");
    // From here both fives have a command, so each key could reach the wrong one. The change takes
    // effect in the running window, without a restart.
    form.Commands().SetActionShortcuts(QStringLiteral("UppercaseAction"), {scCtrl | '5', kNoShortCut});
    QTest::keyClick(host, Qt::Key_5, Qt::ControlModifier | Qt::KeypadModifier);
    const std::u16string selected = zelvo::test::EditorProbe(*host->Memo()).Selection();
    // Looks only at both ends, so the check does not depend on which line break the selection has
    // between the rows.
    EXPECT_TRUE(selected.starts_with(u"one") && selected.ends_with(u"two"))
        << QString::fromStdU16String(selected).toStdString();
    // Lets the update pass see the new selection before the key is sent, as a disabled action's
    // shortcut does not run.
    Settle();
    QTest::keyClick(host, Qt::Key_5, Qt::ControlModifier);
    // Both rows are in capitals, so the second key worked on the selection that the first one
    // made.
    EXPECT_EQ(zelvo::test::EditorProbe(*host->Memo()).MemoTextLF(), u"ONE\nTWO");
}

} // namespace

TEST(MainFormActions, TypingAndUndoingReachSaveAtOnce)
{
    TMainForm form;
    form.show();
    form.activateWindow();
    form.NewFileMenuItemClick();
    zelvo::QtMemoHost* host = form.MemoHost();
    host->setFocus();
    ASSERT_TRUE(ProcessUntil([&] { return host->hasFocus(); }));
    Settle();
    QAction* save = form.Action(QStringLiteral("SaveAction"));
    // A new document has nothing to save. Starting from disabled is what makes the later check
    // prove a change.
    ASSERT_FALSE(save->isEnabled());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(host, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(host, &release);
    // No update is requested by hand here, so the typing itself has to bring the commands up to
    // date.
    Settle();
    ASSERT_TRUE(zelvo::test::EditorProbe(*host->Memo()).Modified());
    EXPECT_TRUE(save->isEnabled()) << "Ctrl+S must save what was just typed";
    zelvo::test::EditorProbe(*host->Memo()).Undo();
    Settle();
    // Compared with the editor's own flag and not with a fixed value, so the rule under test is
    // that Save follows Modified, whatever the undo leaves there.
    EXPECT_EQ(save->isEnabled(), zelvo::test::EditorProbe(*host->Memo()).Modified());
}
