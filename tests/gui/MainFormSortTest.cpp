// Format > Advanced Sort in the main window: the modeless sort dialog with its key rules and
// the column picker, and the line moves and the indenting by fold level of the Edit and
// Format menus.
#include "app/forms/MainForm.h"
#include "app/forms/TextToolsController.h"
#include "platform/qt/QtMemoHost.h"
#include "ui/forms/ColumnPickerForm.h"
#include "ui/forms/SortForm.h"

#include "EditorProbe.h"
#include "TempDir.h"
#include "ui/LanguageFiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <optional>
#include <string>
#include <vector>

namespace {

// Turns the editor's UTF-16 into UTF-8, so results compare with plain literals and gtest prints
// them readably.
std::string Narrow(const std::u16string& s)
{
    return QString::fromStdU16String(s).toStdString();
}

class MainFormSort : public ::testing::Test {
protected:
    MainFormSort() { form.show(); }

    // The text goes through a real file and the window's own way of opening it. The probe belongs
    // to the editor that is current then; a second document in a test gets another name, so the
    // first one's file isn't overwritten.
    zelvo::test::EditorProbe Open(const std::string& text, const std::string& name = "doc.txt")
    {
        dir.Write(name, text);
        EXPECT_TRUE(form.OpenFile(QString::fromStdString(dir.File(name))));
        return zelvo::test::EditorProbe(*form.MemoHost()->Memo());
    }
    // The ASSERTs leave only this helper, not the test that called it; the test goes on with the
    // failure recorded.
    void Trigger(const char* item)
    {
        // Brings the enabled states up to date with the current document first. Triggering a
        // disabled QAction does nothing, so without the check below a test would fail later and
        // less clearly.
        form.UpdateActions();
        QAction* action = form.MenuItem(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
    }
    // Goes through the menu command each time, also when the dialog exists already. The window
    // keeps the dialog, and callers hold just a reference.
    TSortForm& Dialog()
    {
        Trigger("emfAdvancedSort");
        EXPECT_NE(form.TextTools().SortForm(), nullptr);
        return *form.TextTools().SortForm();
    }
    // Asks for the shown editor at each call, so after a second Open() it reads the new document
    // and not the first.
    std::string Text() { return Narrow(zelvo::test::ShownEditor(form).MemoTextLF()); }

    // Stands before form, so the window is destroyed first and its files outlast it.
    zelvo::test::TempDir dir;
    TMainForm form;
};

TEST_F(MainFormSort, TheDialogIsModelessOnePerWindowAndSortsByWholeLinesWithoutColumns)
{
    Open("b\nc\na");
    TSortForm& dialog = Dialog();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Advanced Sort"));
    EXPECT_EQ(dialog.Keys[0].Box->title().toStdU16String(),
              form.Language().Text(u"Misc", u"145", u"Enable key 1"));
    EXPECT_EQ(dialog.Keys[3].Box->title().toStdU16String(),
              form.Language().Text(u"Misc", u"148", u"Enable key 4"));
    EXPECT_EQ(dialog.btnSort->text(), QStringLiteral("Sort"));
    EXPECT_EQ(dialog.Keys[1].OnlyKeepKeyDuplicates->text(), QStringLiteral("Only keep Key Duplicates"));
    EXPECT_EQ(&Dialog(), &dialog) << "the window keeps one dialog";
    // The column edits are still empty here, which makes the whole line the key.
    dialog.btnSort->click();
    EXPECT_EQ(Text(), "a\nb\nc");
    // Descending on the second character's column only.
    Open("1b\n2c\n3a", "second.txt");
    // The dialog stays open from the first document and now works on the second. Column 2 holds b,
    // c, a, and descending that is c, b, a, hence 2c, 1b, 3a. Sorting by the whole line would have
    // put 3a first.
    dialog.Keys[0].ColumnStart->setText(QStringLiteral("2"));
    dialog.Keys[0].ColumnEnd->setText(QStringLiteral("2"));
    dialog.Keys[0].Descending->setChecked(true);
    dialog.btnSort->click();
    EXPECT_EQ(Text(), "2c\n1b\n3a");
}

TEST_F(MainFormSort, AnInvalidColumnChangesNothing)
{
    Open("b\na");
    TSortForm& dialog = Dialog();
    dialog.Keys[0].ColumnStart->setText(QStringLiteral("x"));
    bool told = false;
    // Queued before the click, because the message box blocks inside click(); the timer fires in
    // the box's event loop and closes it. If no box came up, told would stay false.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        told = box != nullptr;
        if (box)
            box->close();
    });
    dialog.btnSort->click();
    EXPECT_TRUE(told);
    EXPECT_EQ(Text(), "b\na");
}

TEST_F(MainFormSort, HelpAsksForTheAdvancedSortContext)
{
    Open("a");
    TSortForm& dialog = Dialog();
    int context = 0;
    QString topic;
    // Takes the place of the window's handler, so the request is caught here with its two values.
    dialog.OnHelp = [&](int c, const QString& t) {
        context = c;
        topic = t;
    };
    dialog.btnHelp->click();
    EXPECT_EQ(context, 41);
    EXPECT_EQ(topic, QStringLiteral("?advancedsort.html"));
}

TEST_F(MainFormSort, KeysFollowTheirChecksAndTheDuplicateOptions)
{
    Open("a");
    TSortForm& d = Dialog();
    // The index is one less than the number in the caption: k[0] is key 1.
    auto& k = d.Keys;
    // As made: key 1 on, key 2 available but off, keys 3 and 4 unavailable.
    EXPECT_TRUE(k[0].Box->isChecked());
    EXPECT_FALSE(k[1].Box->isChecked());
    EXPECT_TRUE(k[1].Box->isEnabled());
    EXPECT_FALSE(k[2].Box->isEnabled());
    EXPECT_FALSE(k[3].Box->isEnabled());
    // The edits sit in a checkable group box, and Qt disables the contents of one that is
    // unchecked. The box itself stays enabled, so the user can still switch key 2 on.
    EXPECT_FALSE(k[1].ColumnStart->isEnabled());
    EXPECT_FALSE(k[1].GetColumn->isEnabled());

    k[1].Box->setChecked(true);
    EXPECT_TRUE(k[1].ColumnStart->isEnabled());
    EXPECT_TRUE(k[1].GetColumn->isEnabled());
    EXPECT_TRUE(k[2].Box->isEnabled());
    // Availability passes along the chain: checking key 2 made key 3 available, and checking key 3
    // does the same for key 4.
    k[2].Box->setChecked(true);
    EXPECT_TRUE(k[3].Box->isEnabled());

    // Only keeping key duplicates and removing them exclude each other.
    k[1].RemoveKeyDuplicates->click();
    EXPECT_TRUE(k[1].RemoveKeyDuplicates->isChecked());
    // click() acts as the user would, so the handler that clears the opposite option runs as well.
    k[1].OnlyKeepKeyDuplicates->click();
    EXPECT_TRUE(k[1].OnlyKeepKeyDuplicates->isChecked());
    EXPECT_FALSE(k[1].RemoveKeyDuplicates->isChecked());
    k[1].RemoveKeyDuplicates->click();
    EXPECT_FALSE(k[1].OnlyKeepKeyDuplicates->isChecked());
    k[1].RemoveKeyDuplicates->click(); // off again

    // Key 1's duplicate removal takes the later keys out of use but leaves their checks.
    k[0].RemoveKeyDuplicates->click();
    for (int key : {1, 2, 3})
        EXPECT_FALSE(k[static_cast<size_t>(key)].Box->isEnabled()) << key;
    EXPECT_TRUE(k[1].Box->isChecked());
    EXPECT_TRUE(k[2].Box->isChecked());
    // Key 2 is checked but disabled at this point, and Options() goes by the check alone.
    EXPECT_TRUE(d.Options().bUseKeyB) << "the window reads the checks as they are";
    // Taking the option back is enough to make the keys usable again, as their checks were never
    // cleared.
    k[0].RemoveKeyDuplicates->click();
    EXPECT_TRUE(k[1].Box->isEnabled());
    EXPECT_TRUE(k[2].Box->isEnabled());

    // Key 1 off: every later key off, key 2 unavailable.
    k[0].Box->setChecked(false);
    // Unlike the duplicate removal above, this clears the checks too, so switching key 1 on again
    // can't bring the old choice back.
    for (int key : {1, 2, 3})
        EXPECT_FALSE(k[static_cast<size_t>(key)].Box->isChecked()) << key;
    EXPECT_FALSE(k[1].Box->isEnabled());
    EXPECT_FALSE(k[0].ColumnStart->isEnabled());
}

TEST_F(MainFormSort, EscapeHidesTheDialogAndItComesBackAsItWas)
{
    Open("a");
    TSortForm& d = Dialog();
    // One setting of each kind: an edit of a key, a check of a key and a check of the whole
    // dialog.
    d.Keys[0].ColumnStart->setText(QStringLiteral("3"));
    d.Keys[0].IgnoreCase->setChecked(true);
    d.cbRemoveDuplicates->setChecked(true);
    // Escape only hides the dialog, so d stays valid and can be compared with what the command
    // shows next.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    TSortForm& again = Dialog();
    EXPECT_EQ(&again, &d);
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(again.Keys[0].ColumnStart->text(), QStringLiteral("3"));
    EXPECT_TRUE(again.Keys[0].IgnoreCase->isChecked());
    EXPECT_TRUE(again.cbRemoveDuplicates->isChecked());
    again.btnCancel->click();
    EXPECT_FALSE(again.isVisible());
}

// --- the column picker ---------------------------------------------------------------------------

std::vector<std::string> Items(const TGetColumnsForm& picker)
{
    std::vector<std::string> out;
    for (int i = 0; i < picker.ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = picker.ListView1->topLevelItem(i);
        // One line for each column, such as "[x] 2: 4-7 bbb": check and number from the first
        // cell, then start, end and text.
        out.push_back((item->checkState(0) == Qt::Checked ? "[x] " : "[ ] ") + item->text(0).toStdString() +
                      ": " + item->text(1).toStdString() + "-" + item->text(2).toStdString() + " " +
                      item->text(3).toStdString());
    }
    return out;
}

TEST_F(MainFormSort, ThePickerChecksThePassedColumnsAndOkWaitsForACheck)
{
    const zelvo::LanguageStores& language = form.Language();
    {
        // Columns count from 1, include their end and take in the blanks behind the word: a and
        // two spaces are 1-3, bbb and the tab 4-7, cc 8-9. The passed 4 and 7 match the second
        // one, which is therefore checked.
        TGetColumnsForm picker(language, u"a  bbb\tcc", QStringLiteral("4"), QStringLiteral("7"), &form);
        EXPECT_EQ(Items(picker),
                  (std::vector<std::string>{"[ ] 1: 1-3 a", "[x] 2: 4-7 bbb", "[ ] 3: 8-9 cc"}));
        EXPECT_TRUE(picker.btnOk->isEnabled());
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Pick Columns"));
        EXPECT_EQ(picker.Panel1->Sample(), QStringLiteral("a  bbb\tcc"));
    }
    // The comma at 6 belongs to neither column: aaa with its two spaces is 1-5, and bbb starts at
    // 7. Nothing is passed in, so nothing is checked and OK is off.
    TGetColumnsForm picker(language, u"aaa  ,bbb", QString(), QString(), &form);
    EXPECT_EQ(Items(picker), (std::vector<std::string>{"[ ] 1: 1-5 aaa", "[ ] 2: 7-9 bbb"}));
    EXPECT_FALSE(picker.btnOk->isEnabled());
    picker.ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // Only one column can be checked: this check takes away the first one, and FStartX and FEndX
    // follow it.
    picker.ListView1->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(Items(picker), (std::vector<std::string>{"[ ] 1: 1-5 aaa", "[x] 2: 7-9 bbb"}));
    EXPECT_EQ(picker.FStartX, QStringLiteral("7"));
    EXPECT_EQ(picker.FEndX, QStringLiteral("9"));
    EXPECT_TRUE(picker.btnOk->isEnabled());
    picker.ListView1->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(picker.btnOk->isEnabled());

    // No text at all, as opposed to an empty one, stands for a window without a text editor.
    TGetColumnsForm none(language, std::nullopt, QString(), QString(), &form);
    EXPECT_EQ(none.ListView1->topLevelItemCount(), 0) << "no text editor";
    EXPECT_FALSE(none.btnOk->isEnabled());
}

// The "..." button offers the columns of the first line with text from the selection on, and
// the chosen one goes into the key's edits.
TEST_F(MainFormSort, TheKeysButtonFillsItsColumnsFromThePicker)
{
    zelvo::test::EditorProbe memo = Open("head\n\nx  yy\tz\n");
    // Puts the caret on the empty second line, so the picker has to go on to the third for its
    // columns.
    memo.SetTextCursor(0, 1, true);
    TSortForm& d = Dialog();
    d.Keys[0].ColumnStart->setText(QStringLiteral("4"));
    d.Keys[0].ColumnEnd->setText(QStringLiteral("6"));
    std::vector<std::string> offered;
    // Has to be queued before the click, since the picker is modal and the click returns only when
    // it is closed.
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<TGetColumnsForm*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        // Read before the check is moved, so it shows the choice made from the edits: 4 and 6 are
        // yy with its tab.
        offered = Items(*picker);
        picker->ListView1->topLevelItem(2)->setCheckState(0, Qt::Checked);
        picker->btnOk->click();
    });
    d.Keys[0].GetColumn->click();
    EXPECT_EQ(offered, (std::vector<std::string>{"[ ] 1: 1-3 x", "[x] 2: 4-6 yy", "[ ] 3: 7-7 z"}));
    // The third column is the single character z, so start and end are both 7.
    EXPECT_EQ(d.Keys[0].ColumnStart->text(), QStringLiteral("7"));
    EXPECT_EQ(d.Keys[0].ColumnEnd->text(), QStringLiteral("7"));
}

// --- moving lines and indenting by fold level --------------------------------------------------

TEST_F(MainFormSort, TheMenusMoveLinesAndIndentByFold)
{
    zelvo::test::EditorProbe memo = Open("one\ntwo\nthree");
    memo.SetTextCursor(0, 0, true);
    Trigger("emeMoveLinesDown");
    EXPECT_EQ(Text(), "two\none\nthree");
    // Works because the caret went along with its line: "one" is now the second line and is the
    // one moved back up. A caret left on the first line would have pointed at "two".
    Trigger("emeMoveLinesUp");
    EXPECT_EQ(Text(), "one\ntwo\nthree");
    EXPECT_EQ(form.Action(QStringLiteral("MoveLineUpAction"))->shortcut(),
              QKeySequence(Qt::SHIFT | Qt::Key_F11));
    EXPECT_EQ(form.Action(QStringLiteral("MoveLineDownAction"))->shortcut(),
              QKeySequence(Qt::SHIFT | Qt::Key_F12));
    // The spaces and the tab both count as old indent, and both are gone afterwards; the line
    // break at the end stays.
    Open("  a\n\tb\n", "second.txt");
    Trigger("emfIndentByFold");
    EXPECT_EQ(Text(), "a\nb\n");
}

} // namespace
