// Format > Align columns, Edit > Insert numbers and the column block's fill and clear in the
// main window: the dialogs' rules, their settings, the filtered number boxes, and the commands
// they run; and a file inserted at the caret, and the word deletions of the keyboard.
#include "app/forms/MainForm.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "ui/forms/AlignColumnsForm.h"
#include "ui/forms/InputQuery.h"
#include "ui/forms/InsertNumbersForm.h"

#include "EditorProbe.h"
#include "CommandDialog.h"
#include "ModalAnswer.h"
#include "ProcessUntil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

namespace {

// Runs the column commands as a user would: a test opens a small text, places a caret or column
// block through the editor probe, triggers a menu item and answers its dialog from a callback,
// then compares the whole text. Messages do not stop a test, since the prompt handler stores their
// text in a shared list and answers OK, so a test can check that a command complained, or that it
// did not. Menu states are refreshed with UpdateActions before a test reads them directly.
class MainFormColumns : public ::testing::Test {
protected:
    MainFormColumns()
    {
        form.show();
        form.SetPromptHandler(
            [this](const std::u16string&, const std::u16string& prompt, TMsgDlgButtons, TMsgDlgType) {
                prompts.push_back(QString::fromStdU16String(prompt));
                return static_cast<int>(mrOk);
            });
    }

    zelvo::test::EditorProbe Open(const std::string& text)
    {
        dir.Write("doc.txt", text);
        EXPECT_TRUE(form.OpenFile(QString::fromStdString(dir.File("doc.txt"))));
        return zelvo::test::EditorProbe(*form.MemoHost()->Memo());
    }
    // Reads the editor shown in the window with LF breaks, so expected texts can be written the
    // same way on every platform.
    std::string Text()
    {
        return QString::fromStdU16String(zelvo::test::ShownEditor(form).MemoTextLF()).toStdString();
    }
    // Triggers the menu item; `answer` gets the dialog while it is shown and closes it.
    template <class Form> void RunWith(const char* item, const std::function<void(Form&)>& answer)
    {
        // Unlike a message, the dialog is not answered by the fixture: the callback has to click
        // OK or Cancel itself.
        zelvo::test::RunCommandDialog(form, form.MenuItem(QString::fromLatin1(item)), answer);
    }
    // Sends one key press straight to the widget, handled before the call returns. Typed
    // characters go with key code 0 and just their text; shortcuts go with a key code and
    // modifiers.
    static void Key(QWidget* to, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(to, &press);
    }

    zelvo::test::TempDir dir;
    TMainForm form;
    QStringList prompts;
};

TEST_F(MainFormColumns, AlignsFromTheDialogAndKeepsItsChoices)
{
    zelvo::test::EditorProbe memo = Open("a,b\nabcdef,g");
    // The font decides whether the dialog offers spaces at all, so it is set before the dialog
    // opens.
    memo.SetMonospacedFont(true);
    RunWith<TAlignColumnsForm>("emfAlignedColumns", [](TAlignColumnsForm& d) {
        EXPECT_FALSE(d.btnOk->isEnabled()) << "no delimiter yet";
        EXPECT_FALSE(d.scSpinEdit1->isEnabled()) << "tabs need no size";
        EXPECT_EQ(d.scSpinEdit1->value(), 2);
        EXPECT_EQ(d.scSpinEdit1->minimum(), 1);
        d.txtDel->setText(QStringLiteral(","));
        EXPECT_TRUE(d.btnOk->isEnabled());
        d.cbSpaces->click();
        EXPECT_TRUE(d.scSpinEdit1->isEnabled());
        d.scSpinEdit1->setValue(4);
        d.btnOk->click();
    });
    // The second column starts at 8, the first multiple of the size 4 that clears "abcdef," with
    // its 7 characters. So "a," gets six spaces and "abcdef," gets one.
    EXPECT_EQ(Text(), "a,      b\nabcdef, g");
    TMemIniFileW& settings = form.SettingsStore();
    EXPECT_EQ(settings.ReadString(u"AlignColumns", u"Delimiter", u""), u",");
    // The fallback values passed here and below differ from the expected ones, so a setting that
    // was never written fails the check.
    EXPECT_TRUE(settings.ReadBool(u"AlignColumns", u"UseSpaces", false));
    EXPECT_FALSE(settings.ReadBool(u"AlignColumns", u"RemoveDelimiter", true));
    EXPECT_EQ(settings.ReadFloat(u"AlignColumns", u"TabSize", 0), 4.0);

    // A proportional font: spaces cannot line up, the dialog pads with tabs.
    memo.SetMonospacedFont(false);
    RunWith<TAlignColumnsForm>("emfAlignedColumns", [](TAlignColumnsForm& d) {
        EXPECT_EQ(d.txtDel->text(), QStringLiteral(","));
        EXPECT_EQ(d.scSpinEdit1->value(), 4);
        // UseSpaces was stored as true above, yet the box comes up unchecked and locked, while the
        // delimiter and the size are restored.
        EXPECT_FALSE(d.cbSpaces->isChecked());
        EXPECT_FALSE(d.cbSpaces->isEnabled());
        d.btnCancel->click();
    });
}

TEST_F(MainFormColumns, InsertNumbersDialogRulesAndFilteredBoxes)
{
    zelvo::test::EditorProbe memo = Open("x\nx\nx");
    memo.SetColumnMode(true);
    // A block of no width at column 0 over three rows: the numbers go in before each "x" without
    // replacing anything.
    memo.SetSelection2(0, 0, 0, 2);
    // The "a" is there to be dropped: both paste keys below must give "12,3", so pasted text
    // passes through the filter as typed text does.
    QGuiApplication::clipboard()->setText(QStringLiteral("12a,3"));
    RunWith<TInsertNumbersForm>("emeInsertAscNumbers", [](TInsertNumbersForm& d) {
        EXPECT_FALSE(d.cbLowerCase->isEnabled());
        EXPECT_FALSE(d.cbLeadingZeros->isEnabled());
        d.cbRoman->click();
        EXPECT_TRUE(d.cbLowerCase->isEnabled());
        d.cbAlpha->click();
        EXPECT_FALSE(d.cbRoman->isChecked()) << "Roman and letters exclude each other";
        // The second click switches letters off again. With neither Roman nor letters chosen,
        // lower case has nothing to act on and is locked.
        d.cbAlpha->click();
        EXPECT_FALSE(d.cbLowerCase->isEnabled());
        d.cbRightAlign->click();
        EXPECT_TRUE(d.cbLeadingZeros->isEnabled());

        Key(d.txtStart, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(d.txtStart->text(), QStringLiteral("12,3"));
        d.txtStart->clear();
        Key(d.txtStart, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(d.txtStart->text(), QStringLiteral("12,3"));
        d.txtStart->clear();
        for (const QChar c : QStringLiteral("8x:"))
            Key(d.txtStart, 0, Qt::NoModifier, QString(c));
        // The filter looks at single characters, not at whole numbers: "x" is dropped, while the
        // colon stays although "8:" is no integer.
        EXPECT_EQ(d.txtStart->text(), QStringLiteral("8:"));
        d.txtStart->setText(QStringLiteral("8"));
        d.txtInc->clear(); // empty: a step of one
        d.btnOk->click();
    });
    // Start 8, step 1, three rows: 8, 9, 10. Right alignment, still on from the click above, pads
    // 8 and 9 with a blank to the width of 10, as leading zeros were left off.
    EXPECT_EQ(Text(), " 8x\n 9x\n10x");
    EXPECT_TRUE(prompts.isEmpty());

    RunWith<TInsertNumbersForm>("emeInsertAscNumbers", [](TInsertNumbersForm& d) {
        // The comma gets past the box's filter, so the value is refused when OK converts it: one
        // message, and the text stays as it was.
        d.txtStart->setText(QStringLiteral("1,5"));
        d.btnOk->click();
    });
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts[0], QStringLiteral("'1,5' is not a valid integer value"));
    EXPECT_EQ(Text(), " 8x\n 9x\n10x");
}

TEST_F(MainFormColumns, InputQueryFiltersOnlyWhenAskedForNumbers)
{
    struct Case {
        bool numbersOnly, password;
        const char* typed;
        const char* value;
    };
    // The same keys are typed in both cases: with numbersOnly the "a" is lost and the point stays,
    // while the password case hides the input but keeps it whole.
    for (const Case c : {Case{true, false, "4a.2", "4.2"}, Case{false, true, "4a.2", "4a.2"}}) {
        QString value = QStringLiteral("x");
        // Queued before the call below, because that call blocks until the dialog is answered; the
        // timer fires inside the dialog's own event loop. The captured locals are still alive
        // then.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TInputQ*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Fill"));
            EXPECT_EQ(dialog->Edit->echoMode(), c.password ? QLineEdit::Password : QLineEdit::Normal);
            dialog->Edit->clear();
            for (const QChar ch : QString::fromLatin1(c.typed))
                Key(dialog->Edit, 0, Qt::NoModifier, QString(ch));
            dialog->btnOk->click();
        });
        EXPECT_TRUE(ShowInputQuery(form.Language(), &form, QStringLiteral("Fill"), QStringLiteral("Text:"),
                                   value, c.numbersOnly, c.password));
        EXPECT_EQ(value.toStdString(), c.value);
    }
    QString kept = QStringLiteral("kept");
    QTimer::singleShot(0,
                       [] { qobject_cast<TInputQ*>(QApplication::activeModalWidget())->btnCancel->click(); });
    // Cancel returns false and leaves the caller's string untouched.
    EXPECT_FALSE(ShowInputQuery(form.Language(), &form, QStringLiteral("Fill"), QStringLiteral("Text:"), kept,
                                false, false));
    EXPECT_EQ(kept, QStringLiteral("kept"));
}

TEST_F(MainFormColumns, AColumnBlockIsFilledWithTheTextAskedForAndCleared)
{
    zelvo::test::EditorProbe memo = Open("abcd\nefgh\nijkl");
    memo.SetColumnMode(true);
    // The caret sits at column 3 of row 2, and the block covers columns 1 and 2 of all three rows:
    // "bc", "fg" and "jk".
    memo.PlaceCaretAndSelection(3, 2, 1, 0, 3, 2);
    RunWith<TInputQ>("emeColumnsFill", [](TInputQ& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Fill"));
        EXPECT_EQ(dialog.Prompt->text(), QStringLiteral("Text to fill the column block with:"));
        dialog.btnCancel->click();
    });
    EXPECT_EQ(Text(), "abcd\nefgh\nijkl") << "cancelled";
    RunWith<TInputQ>("emeColumnsFill", [](TInputQ& dialog) {
        dialog.Edit->setText(QStringLiteral("x"));
        dialog.btnOk->click();
    });
    // The fill text replaces the block's two cells in each row with a single "x", so the rows
    // shrink from four characters to three. The block marked before the cancelled dialog was still
    // in place.
    EXPECT_EQ(Text(), "axd\nexh\nixl");
    memo.PlaceCaretAndSelection(4, 1, 0, 0, 4, 1);
    form.UpdateActions();
    // Triggering a disabled action does nothing, so its state is asserted first.
    ASSERT_TRUE(form.MenuItem(QStringLiteral("emeColumnClear"))->isEnabled());
    form.MenuItem(QStringLiteral("emeColumnClear"))->trigger();
    // Clearing writes blanks for the full block width: the rows had three characters but the block
    // reaches column 4, so each becomes four blanks. Row 2 lies outside the block.
    EXPECT_EQ(Text(), "    \n    \nixl");
    // Outside column mode the two are not offered.
    memo.SetColumnMode(false);
    form.UpdateActions();
    EXPECT_FALSE(form.MenuItem(QStringLiteral("emeColumnsFill"))->isEnabled());
    EXPECT_FALSE(form.MenuItem(QStringLiteral("emeColumnClear"))->isEnabled());
}

TEST_F(MainFormColumns, AFileChosenGoesInAtTheCaretAndAMissingOneIsNamed)
{
    dir.Write("part.txt", "one\ntwo");
    zelvo::test::EditorProbe memo = Open("ab");
    memo.SetTextCursor(1, 0, true);
    const auto choose = [this](const std::string& file) {
        RunWith<QFileDialog>("emeInsertFile", [&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("All Files (*)")});
            zelvo::test::ChooseFile(dialog, QString::fromStdString(file));
        });
    };
    choose(dir.File("part.txt"));
    // The file goes in between "a" and "b", so its first line joins the text before the caret and
    // its last line the text after it.
    EXPECT_EQ(Text(), "aone\ntwob");
    EXPECT_TRUE(prompts.isEmpty());
    choose(dir.File("gone.txt"));
    EXPECT_EQ(Text(), "aone\ntwob");
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts[0],
              QStringLiteral("Could not open the file!\n\n") + QString::fromStdString(dir.File("gone.txt")));
    // A single undo removes both inserted lines, and the failed attempt in between has added no
    // step of its own.
    memo.Undo();
    EXPECT_EQ(Text(), "ab");
}

TEST_F(MainFormColumns, WordsAreDeletedFromTheKeyboardsCommands)
{
    zelvo::test::EditorProbe memo = Open("one two three");
    memo.SetTextCursor(4, 0, true);
    form.UpdateActions();
    ASSERT_TRUE(form.Action(QStringLiteral("DeleteWordAction"))->isEnabled());
    // To the word's end, its blanks staying.
    form.Action(QStringLiteral("DeleteWordAction"))->trigger();
    EXPECT_EQ(Text(), "one  three");
    // Column 10 is the end of "one  three", so the word before the caret is "three"; both blanks
    // before it stay.
    memo.SetTextCursor(10, 0, true);
    form.Action(QStringLiteral("DeletePreviousWordAction"))->trigger();
    EXPECT_EQ(Text(), "one  ");
}

// Edit > Column Mode's check mark shows the editor's mode, whichever way the mode changed: the
// command's key and menu item, Select All (which ends it), Shift+Alt arrows and an Alt drag of
// the mouse (which hold it while they last).
TEST_F(MainFormColumns, TheColumnModeMarkFollowsTheModeWhateverChangesIt)
{
    form.activateWindow();
    // Keys and focus depend on an active window, and activation arrives through the event loop, so
    // the test waits for it and then for the focus.
    ASSERT_TRUE(zelvo::test::ProcessUntil([&] { return form.isActiveWindow(); }));
    zelvo::test::EditorProbe memo = Open("abcd\nefgh\nijkl");
    zelvo::QtMemoHost* host = form.MemoHost();
    host->setFocus();
    ASSERT_TRUE(zelvo::test::ProcessUntil([&] { return host->hasFocus(); }));
    QAction* mark = form.MenuItem(QStringLiteral("emeColumnMode"));
    ASSERT_TRUE(mark->isCheckable());
    // A point one pixel inside the cell's left edge and at half its height, so that a press there
    // lands on that cell.
    const auto cell = [&](int col, int row) {
        const TRect r = memo.CharRect(col, row);
        return QPoint(r.Left + 1, r.Top + r.Height() / 2);
    };
    // A move event names no button of its own and carries the held one in the button set; a press
    // or release names the left button.
    const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
                           Qt::KeyboardModifiers keys) {
        QMouseEvent e(type, at, host->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, keys);
        QApplication::sendEvent(host, &e);
    };
    // The steps form a chain, each starting from the mode the one before left, so their order
    // matters. The Alt press alone leaves the mode off; the drag to another cell turns it on, and
    // the release ends it.
    const struct Step {
        const char* name;
        std::function<void()> run;
        bool columnMode;
    } steps[] = {
        {"Alt+C", [&] { QTest::keyClick(host, Qt::Key_C, Qt::AltModifier); }, true},
        {"Ctrl+A", [&] { QTest::keyClick(host, Qt::Key_A, Qt::ControlModifier); }, false},
        {"Alt+C again", [&] { QTest::keyClick(host, Qt::Key_C, Qt::AltModifier); }, true},
        {"the menu item", [&] { mark->trigger(); }, false},
        {"Shift+Alt+Right",
         [&] { QTest::keyClick(host, Qt::Key_Right, Qt::ShiftModifier | Qt::AltModifier); }, true},
        {"Right", [&] { QTest::keyClick(host, Qt::Key_Right); }, false},
        {"an Alt press",
         [&] { mouse(QEvent::MouseButtonPress, cell(1, 0), Qt::LeftButton, Qt::AltModifier); }, false},
        {"its drag", [&] { mouse(QEvent::MouseMove, cell(3, 2), Qt::LeftButton, Qt::AltModifier); }, true},
        {"the release", [&] { mouse(QEvent::MouseButtonRelease, cell(3, 2), Qt::NoButton, Qt::NoModifier); },
         false},
        {"the menu item again", [&] { mark->trigger(); }, true},
        {"Ctrl+A again", [&] { QTest::keyClick(host, Qt::Key_A, Qt::ControlModifier); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        // Lets queued work finish before the mark is read. UpdateActions is not called by this
        // loop, so the mark has to follow the mode without that help.
        QCoreApplication::processEvents();
        EXPECT_EQ(memo.ColumnMode(), step.columnMode);
        EXPECT_EQ(mark->isChecked(), step.columnMode);
    }
}

} // namespace
