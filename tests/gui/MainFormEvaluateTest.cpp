// Tools > Evaluate in the main window: the selection evaluated straight away (result after
// it or over it), in the dialog, with names asked from the user and errors shown.
#include "app/forms/MainForm.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "ui/forms/EvalForm.h"

#include "EditorProbe.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace {

class MainFormEvaluate : public ::testing::Test {
protected:
    MainFormEvaluate()
    {
        form.show();
        form.SetPromptHandler(
            [this](const std::u16string&, const std::u16string& prompt, TMsgDlgButtons, TMsgDlgType) {
                messages.push_back(prompt);
                return static_cast<int>(mrOk);
            });
    }

    // A document of one row per entry, the given row's whole text selected (rows joined
    // through the selection when it ends on a later row).
    zelvo::test::EditorProbe Open(const std::string& text)
    {
        dir.Write("doc.txt", text);
        EXPECT_TRUE(form.OpenFile(QString::fromStdString(dir.File("doc.txt"))));
        return zelvo::test::EditorProbe(*form.MemoHost()->Memo());
    }
    // As a user's click: after the commands' update pass (run here, as a pending answer
    // to a dialog waits in the event loop).
    void Run(const char* item)
    {
        form.UpdateActions();
        form.MenuItem(QString::fromLatin1(item))->trigger();
    }
    // Runs `answer` on the modal window that the next step opens.
    template <class W> static void WhenShown(std::function<void(W&)> answer)
    {
        QTimer::singleShot(0, [answer] {
            auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            answer(*window);
        });
    }

    zelvo::test::TempDir dir;
    TMainForm form;
    std::vector<std::u16string> messages;
};

TEST_F(MainFormEvaluate, PasteAfterAndReplaceTheSelection)
{
    for (const char* item : {"emtEvaluateExpression", "emtEvaluateAndPaste", "emtEvaluateAndReplace"})
        EXPECT_FALSE(form.MenuItem(QString::fromLatin1(item))->isEnabled()) << item << " without a document";
    zelvo::test::EditorProbe memo = Open("2+3=\n1,5*2\n1+\n2\nPi*2\n");
    memo.SetSelection2(0, 0, 4, 0);
    Run("emtEvaluateAndPaste");
    EXPECT_EQ(memo.Row(0), u"2+3=5");
    memo.SetSelection2(0, 1, 5, 1);
    Run("emtEvaluateAndReplace");
    EXPECT_EQ(memo.Row(1), u"3");
    // Over two rows: evaluated as one line.
    memo.SetSelection2(0, 2, 1, 3);
    Run("emtEvaluateAndReplace");
    EXPECT_EQ(memo.Row(2), u"3");
    EXPECT_EQ(memo.Row(3), u"Pi*2");
    // Backwards selections paste after the expression all the same.
    memo.SetSelection2(4, 3, 0, 3);
    Run("emtEvaluateAndPaste");
    EXPECT_EQ(memo.Row(3), u"Pi*26.28318530717959");
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainFormEvaluate, ResultsTakeTheLocaleDecimalSeparator)
{
    zelvo::test::EditorProbe memo = Open("1,25*2\n");
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    memo.SetSelection2(0, 0, 6, 0);
    Run("emtEvaluateAndReplace");
    QLocale::setDefault(before);
    EXPECT_EQ(memo.Row(0), u"2,5");
}

TEST_F(MainFormEvaluate, ErrorsAreShownAndChangeNothing)
{
    zelvo::test::EditorProbe memo = Open("1+\nx*x\n");
    memo.SetTextCursor(1, 0, true);
    Run("emtEvaluateAndPaste");
    memo.SetSelection2(0, 0, 2, 0);
    Run("emtEvaluateAndReplace");
    // An unknown name is asked for; cancelling leaves it undefined.
    std::vector<QString> asked;
    memo.SetSelection2(0, 1, 3, 1);
    WhenShown<QInputDialog>([&](QInputDialog& dialog) {
        asked.push_back(dialog.labelText());
        dialog.reject();
    });
    Run("emtEvaluateAndPaste");
    EXPECT_EQ(messages, (std::vector<std::u16string>{u"Value expected", u"Value expected",
                                                     u"Undefined identifier \"x\""}));
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("x = ?")});
    EXPECT_EQ(memo.Row(0), u"1+");
    EXPECT_EQ(memo.Row(1), u"x*x");
    // An answer is asked once and used for every occurrence.
    WhenShown<QInputDialog>([&](QInputDialog& dialog) {
        asked.push_back(dialog.labelText());
        dialog.setTextValue(QStringLiteral("4"));
        dialog.accept();
    });
    Run("emtEvaluateAndReplace");
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(memo.Row(1), u"16");
}

TEST_F(MainFormEvaluate, TheDialogEvaluatesAndPastes)
{
    zelvo::test::EditorProbe memo = Open("2*(3+4)^2\n");
    memo.SetSelection2(0, 0, 9, 0);
    form.SettingsStore().WriteBool(u"Window", u"ExpressionPasteAfter", false);
    // An error stays in the result box; Paste keeps the dialog open then.
    WhenShown<TEvalForm>([](TEvalForm& dialog) {
        EXPECT_EQ(dialog.size(), QSize(332, 249) * (dialog.logicalDpiX() / 96.0));
        EXPECT_EQ(dialog.txtExpression->text(), QStringLiteral("2*(3+4)^2"));
        EXPECT_TRUE(dialog.btnEvaluate->isDefault());
        EXPECT_FALSE(dialog.cbPasteAfter->isChecked());
        dialog.txtExpression->setText(QStringLiteral("Max(1 2)"));
        dialog.btnEvaluate->click();
        EXPECT_EQ(dialog.txtResult->text(), QStringLiteral("',' expected"));
        dialog.btnPaste->click();
        EXPECT_TRUE(dialog.isVisible());
        dialog.txtExpression->setText(QStringLiteral(""));
        dialog.btnEvaluate->click();
        EXPECT_EQ(dialog.txtResult->text(), QStringLiteral("Value expected"));
        dialog.btnClose->click();
    });
    Run("emtEvaluateExpression");
    EXPECT_EQ(memo.Row(0), u"2*(3+4)^2");

    // Paste with the box ticked: after the expression, and the box is remembered.
    WhenShown<TEvalForm>([](TEvalForm& dialog) {
        dialog.btnEvaluate->click();
        EXPECT_EQ(dialog.txtResult->text(), QStringLiteral("196"));
        dialog.cbPasteAfter->setChecked(true);
        dialog.btnPaste->click();
    });
    Run("emtEvaluateExpression");
    EXPECT_EQ(memo.Row(0), u"2*(3+4)^2196");
    EXPECT_TRUE(form.SettingsStore().ReadBool(u"Window", u"ExpressionPasteAfter", false));

    // Paste without evaluating first evaluates; unticked, the result replaces the selection.
    memo.SetSelection2(0, 0, 12, 0);
    WhenShown<TEvalForm>([](TEvalForm& dialog) {
        EXPECT_TRUE(dialog.cbPasteAfter->isChecked());
        dialog.cbPasteAfter->setChecked(false);
        dialog.txtExpression->setText(QStringLiteral("Sqrt(16)="));
        dialog.btnPaste->click();
    });
    Run("emtEvaluateExpression");
    EXPECT_EQ(memo.Row(0), u"4");
    EXPECT_FALSE(form.SettingsStore().ReadBool(u"Window", u"ExpressionPasteAfter", true));
    EXPECT_TRUE(messages.empty());
}

} // namespace
