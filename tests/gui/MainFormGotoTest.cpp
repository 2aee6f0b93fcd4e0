// Search > Go To in its three modes: the line box's typed and pasted characters, offsets in the
// hex view and the message when one cannot be reached, the mode remembered between uses, the
// bookmark list under word wrap, and the function list filtered by the word at the caret.
#include "app/forms/MainForm.h"
#include "editor/MemoCaretState.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUnicodeStrings.h"
#include "ui/forms/GotoForm.h"
#include "view/QXHexView.h"

#include "EditorProbe.h"
#include "CommandDialog.h"
#include "ProcessUntil.h"
#include "ProvidedFolder.h"
#include "TempDir.h"
#include "WrappedLineText.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <utility>

namespace {

using zelvo::test::ProcessUntil;
using zelvo::test::ProvidedFolder;

class MainFormGoto : public ::testing::Test {
protected:
    MainFormGoto()
    {
        form.show();
        QCoreApplication::processEvents();
    }

    zelvo::test::ProbedMemo NewDocument(std::u16string_view text)
    {
        form.NewFileMenuItemClick();
        QCoreApplication::processEvents();
        zelvo::test::ProbedMemo memo = form.MemoHost()->Memo();
        memo->SetMemoText(text);
        return memo;
    }

    // The file written to the settings folder and opened, once its fold scan lists `functions`.
    TQXMemo* OpenScanned(const char* name, const char* text, int functions)
    {
        settings.Write(name, text);
        if (!form.OpenFile(QString::fromStdString(settings.File(name))))
            return nullptr;
        zelvo::test::ProbedMemo memo = form.MemoHost()->Memo();
        const bool listed = ProcessUntil(
            [&] {
                TElWideStringList list;
                memo->Search().GetFunctionList(list);
                return list.Count() == functions;
            },
            10000);
        return listed ? memo : nullptr;
    }

    // Go To, with the dialog handed to `use` once it shows; `use` closes it.
    void RunGoto(const std::function<void(TGotoForm&)>& use)
    {
        zelvo::test::RunCommandDialog(form, form.Action(QStringLiteral("GotoAction")), use);
    }

    zelvo::test::TempDir settings;
    TMainForm form{ProvidedFolder(settings)};
};

TEST_F(MainFormGoto, TheLineBoxKeepsOnlyWhatALineOrAnOffsetIsMadeOf)
{
    NewDocument(u"one\r\ntwo");
    RunGoto([](TGotoForm& dialog) {
        dialog.rbLine->click();
        QTest::keyClicks(dialog.txtGotoLine, QStringLiteral("1a:2"));
        EXPECT_EQ(dialog.txtGotoLine->text(), QStringLiteral("1:2"));
        dialog.txtGotoLine->clear();
        QApplication::clipboard()->setText(QStringLiteral("12:5"));
        QTest::keyClick(dialog.txtGotoLine, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(dialog.txtGotoLine->text(), QStringLiteral("12:5"));
        dialog.txtGotoLine->clear();
        QApplication::clipboard()->setText(QStringLiteral("line 7,\t3"));
        QTest::keyClick(dialog.txtGotoLine, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(dialog.txtGotoLine->text(), QStringLiteral("7,3"));
    });
}

TEST_F(MainFormGoto, InTheHexViewTheBoxTakesOffsetsAndAnOffsetPastTheEndIsReported)
{
    zelvo::test::ProbedMemo memo = form.NewDocument(QStringLiteral("bytes.bin"), 0, false, true);
    ASSERT_TRUE(ProcessUntil([&] { return form.MemoHost() && form.MemoHost()->Memo() == memo; }));
    ASSERT_TRUE(memo->HexView());
    QAction* toggle = form.Action(QStringLiteral("ToggleHexViewAction"));
    toggle->trigger(); // the bytes written as text rows, then shown again
    memo->SetMemoText(std::u16string(100, u'a'));
    toggle->trigger();
    ASSERT_TRUE(memo->HexView());
    ASSERT_EQ(memo->Search().Lines()->GetHexCount(), 100);
    ASSERT_EQ(form.HexViewMode(), 1);

    RunGoto([](TGotoForm& dialog) {
        dialog.rbLine->click();
        EXPECT_EQ(dialog.rbLine->text(), QStringLiteral("&Offset"));
        QTest::keyClicks(dialog.txtGotoLine, QStringLiteral("0x1Fg"));
        EXPECT_EQ(dialog.txtGotoLine->text(), QStringLiteral("0x1F"));
        dialog.txtGotoLine->clear();
        QApplication::clipboard()->setText(QStringLiteral("0x1F"));
        QTest::keyClick(dialog.txtGotoLine, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(dialog.txtGotoLine->text(), QStringLiteral("01")) << "pasted text keeps digits only";
        dialog.txtGotoLine->setText(QStringLiteral("0x1F"));
        dialog.btnGoto->click();
    });
    EXPECT_EQ(memo->HexViewObject().CaretAddress(), 31);

    std::u16string caption, text;
    form.SetPromptHandler([&](const std::u16string& c, const std::u16string& t, TMsgDlgButtons, TMsgDlgType) {
        caption = c;
        text = t;
        return 1;
    });
    RunGoto([](TGotoForm& dialog) {
        EXPECT_TRUE(dialog.rbLine->isChecked()) << "the mode of the last use";
        dialog.txtGotoLine->setText(QStringLiteral("200"));
        dialog.btnGoto->click();
    });
    EXPECT_EQ(caption, u"Go To");
    EXPECT_EQ(text, u"The line or offset is out of range.");
}

TEST_F(MainFormGoto, TheDialogOpensInTheModeItWasClosedIn)
{
    // A document with a function: the function mode is one the dialog opens in.
    ASSERT_NE(OpenScanned("one.js", "function one() {\n  return 1;\n}\n", 1), nullptr);
    const struct {
        const char* name;
        std::function<QRadioButton*(TGotoForm&)> button;
        int stored;
    } modes[] = {
        {"bookmark", [](TGotoForm& d) { return d.rbBookmark; }, 2},
        {"line", [](TGotoForm& d) { return d.rbLine; }, 1},
        {"functions", [](TGotoForm& d) { return d.rbFunctions; }, 0},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.name);
        RunGoto([&](TGotoForm& dialog) { m.button(dialog)->click(); });
        EXPECT_EQ(form.SettingsStore().ReadInteger(u"Search", u"GotoType", -1), m.stored);
        RunGoto([&](TGotoForm& dialog) {
            EXPECT_TRUE(m.button(dialog)->isChecked());
            EXPECT_EQ(dialog.ListBoxFunctions->isEnabled(), m.stored == 0);
            EXPECT_EQ(dialog.ListBoxBookmarks->isEnabled(), m.stored == 2);
            EXPECT_EQ(dialog.txtGotoLine->isEnabled(), m.stored == 1);
        });
    }
}

// In a document that lists no function the dialog opens on the line box, whatever mode was
// remembered for the function list, and leaves that mode remembered: a typed 150 and Enter
// go to line 150. Where functions are listed the remembered mode holds.
TEST_F(MainFormGoto, WithoutFunctionsTheDialogOpensOnTheLineBoxAndKeepsTheRememberedMode)
{
    std::u16string text;
    for (int i = 1; i <= 200; ++i)
        text += u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"\r\n";
    zelvo::test::ProbedMemo memo = NewDocument(text);
    memo->Search().SetCursor(0, 0, true);
    form.SettingsStore().WriteInteger(u"Search", u"GotoType", 0);

    RunGoto([](TGotoForm& dialog) {
        EXPECT_TRUE(dialog.rbLine->isChecked());
        EXPECT_TRUE(dialog.txtGotoLine->isEnabled());
        QTest::keyClicks(dialog.txtGotoLine, QStringLiteral("150"));
        QTest::keyClick(dialog.txtGotoLine, Qt::Key_Return);
    });
    EXPECT_EQ(memo->Search().CaretState().FCurY, 149);
    EXPECT_EQ(memo->Search().CaretState().FCurX, 0);
    EXPECT_EQ(form.SettingsStore().ReadInteger(u"Search", u"GotoType", -1), 0)
        << "the function mode stays remembered";

    form.SettingsStore().WriteInteger(u"Search", u"GotoType", 2);
    RunGoto([](TGotoForm& dialog) {
        EXPECT_TRUE(dialog.rbBookmark->isChecked()) << "a bookmark needs no function";
        dialog.reject();
    });

    ASSERT_NE(OpenScanned("two.js", "function two() {\n  return 2;\n}\n", 1), nullptr);
    form.SettingsStore().WriteInteger(u"Search", u"GotoType", 0);
    RunGoto([](TGotoForm& dialog) {
        EXPECT_TRUE(dialog.rbFunctions->isChecked());
        dialog.EditFind->clear(); // the word at the caret filtered the list
        // The list is read once the dialog has shown.
        EXPECT_TRUE(ProcessUntil([&] { return dialog.ListBoxFunctions->count() == 1; }, 5000));
        dialog.reject();
    });
}

TEST_F(MainFormGoto, ABookmarkBelowAWrappedLineIsListedByItsLineAndChosenByItsRow)
{
    zelvo::test::ProbedMemo memo = NewDocument(zelvo::test::WrappedLineText(u"\t twelve\x01  "));
    memo->Settings().SetWrapAtColumnValue(80);
    memo->Settings().SetWrapAtColumn(true);
    memo->SetWordWrap(true);
    ASSERT_GT(memo->Search().Lines()->Count(), 16);
    int column = 0, row = 11;
    memo->GetWrappedPos(column, row); // line 12's row
    ASSERT_GT(row, 11);
    memo->SetBookmark(row, 4);
    memo->Search().SetCursor(0, 0, true);

    RunGoto([](TGotoForm& dialog) {
        dialog.rbBookmark->click();
        ASSERT_EQ(dialog.ListBoxBookmarks->count(), 2);
        EXPECT_EQ(dialog.ListBoxBookmarks->item(0)->text(), QStringLiteral("Bookmarks"));
        EXPECT_EQ(dialog.ListBoxBookmarks->item(1)->text(), QStringLiteral("Line: 12 - line m"));
        EXPECT_FALSE(dialog.btnGoto->isEnabled()) << "the header is no bookmark";
        dialog.ListBoxBookmarks->setCurrentRow(1);
        QTest::keyClick(dialog.ListBoxBookmarks, Qt::Key_Return);
    });
    EXPECT_EQ(memo->Search().CaretState().FCurY, row);
    EXPECT_EQ(memo->Search().CaretState().FCurX, 0);
}

TEST_F(MainFormGoto, FunctionModeFiltersByTheWordAtTheCaretAndJumpsToTheEntry)
{
    TQXMemo* scanned = OpenScanned("shapes.js",
                                   "function Zeta() {\n  return 1;\n}\n"
                                   "function area(w, h) {\n  return w * h;\n}\n"
                                   "function Alpha() {\n  var x = area(1, 2);\n}\n"
                                   "function totalArea() {\n  return 0;\n}\n",
                                   4);
    ASSERT_NE(scanned, nullptr) << "the fold scan names the four functions";
    zelvo::test::ProbedMemo memo = scanned;
    memo->Search().SetCursor(12, 7, true); // on "area" in Alpha's body
    memo->Search().ClearSelection(true);

    QStringList all, listed;
    RunGoto([&](TGotoForm& dialog) {
        dialog.rbFunctions->click();
        EXPECT_EQ(dialog.EditFind->text(), QStringLiteral("area"));
        for (int i = 0; i < dialog.ListBoxFunctions->count(); ++i)
            listed << dialog.ListBoxFunctions->item(i)->text();
        dialog.EditFind->clear();
        for (int i = 0; i < dialog.ListBoxFunctions->count(); ++i)
            all << dialog.ListBoxFunctions->item(i)->text();
        dialog.EditFind->setText(QStringLiteral("AREA"));
        QTest::keyClick(dialog.EditFind, Qt::Key_Down);
        QTest::keyClick(dialog.EditFind, Qt::Key_Up);
        EXPECT_EQ(dialog.ListBoxFunctions->currentRow(), 0);
        QTest::keyClick(dialog.EditFind, Qt::Key_Return);
    });
    ASSERT_EQ(all.size(), 4);
    QStringList sorted = all;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(all, sorted) << all.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(listed.size(), 2) << listed.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(listed[0].contains(QStringLiteral("area")));
    EXPECT_TRUE(listed[1].contains(QStringLiteral("totalArea")));
    EXPECT_EQ(memo->Search().CaretState().FCurY, 3) << "the line of area's head";
    EXPECT_EQ(memo->Search().CaretState().FCurX, 0);
}

// Ctrl+G and a line typed at once: the keys already in the queue when the command runs,
// addressed to the editor, are the dialog's. The remembered mode is the line box, or the
// function list with the word at the caret in its filter: the typed number replaces the word,
// lists no function, and goes to its line.
TEST_F(MainFormGoto, KeysTypedBeforeTheDialogShowsReachItsBox)
{
    std::string text = "function one() {\n  return 1;\n}\n";
    for (int i = 0; i < 200; ++i)
        text += "x;\n";
    TQXMemo* scanned = OpenScanned("keys.js", text.c_str(), 1);
    ASSERT_NE(scanned, nullptr);
    zelvo::test::ProbedMemo memo = scanned;
    const struct {
        const char* name;
        int remembered;
    } cases[] = {{"line box", 1}, {"function list", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memo->Search().SetCursor(10, 0, true); // on "one"
        memo->Search().ClearSelection(true);
        form.SettingsStore().WriteInteger(u"Search", u"GotoType", c.remembered);
        QWidget* editor = form.MemoHost();
        for (const auto& [key, typed] : {std::pair{Qt::Key_1, "1"}, std::pair{Qt::Key_5, "5"},
                                         std::pair{Qt::Key_0, "0"}, std::pair{Qt::Key_Return, "\r"}}) {
            QCoreApplication::postEvent(
                editor, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(typed)));
            QCoreApplication::postEvent(
                editor, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromLatin1(typed)));
        }
        // A dialog the keys did not close is closed, so that a failure cannot hang the test.
        QTimer::singleShot(3000, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        form.UpdateActions();
        form.Action(QStringLiteral("GotoAction"))->trigger();
        EXPECT_EQ(memo->Search().CaretState().FCurY, 149);
        EXPECT_EQ(memo->Search().Lines()->Get(0), u"function one() {") << "nothing typed into the text";
        EXPECT_EQ(form.SettingsStore().ReadInteger(u"Search", u"GotoType", -1), c.remembered);
    }
}

// Each list is read when its mode first shows: a dialog that opens on the line box has read
// neither, and the one it opens on is filled once it has shown.
TEST_F(MainFormGoto, TheListsAreReadWhenTheirModeFirstShows)
{
    TQXMemo* scanned = OpenScanned("lists.js", "function one() {\n  return 1;\n}\nx;\n", 1);
    ASSERT_NE(scanned, nullptr);
    zelvo::test::ProbedMemo memo = scanned;
    memo->SetBookmark(3, 1);
    form.SettingsStore().WriteInteger(u"Search", u"GotoType", 1);
    RunGoto([](TGotoForm& dialog) {
        EXPECT_EQ(dialog.ListBoxFunctions->count(), 0);
        EXPECT_EQ(dialog.ListBoxBookmarks->count(), 1) << "the header only";
        dialog.rbFunctions->click();
        EXPECT_EQ(dialog.ListBoxFunctions->count(), 1);
        EXPECT_EQ(dialog.ListBoxBookmarks->count(), 1);
        dialog.rbBookmark->click();
        ASSERT_EQ(dialog.ListBoxBookmarks->count(), 2);
        EXPECT_EQ(dialog.ListBoxBookmarks->item(1)->text(), QStringLiteral("Line: 4 - x;"));
        dialog.reject();
    });
    for (int remembered : {0, 2}) {
        SCOPED_TRACE(remembered);
        form.SettingsStore().WriteInteger(u"Search", u"GotoType", remembered);
        RunGoto([&](TGotoForm& dialog) {
            dialog.EditFind->clear(); // the word at the caret would filter the functions
            QListWidget* list = remembered == 0 ? dialog.ListBoxFunctions : dialog.ListBoxBookmarks;
            EXPECT_TRUE(ProcessUntil([&] { return list->count() == (remembered == 0 ? 1 : 2); }, 5000));
            dialog.reject();
        });
    }
}

} // namespace
