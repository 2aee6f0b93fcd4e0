// Tools > Statistics in the main window: the selected column's numbers in the statistics
// window, in the locale's number format, and copied from there as aligned text.
#include "app/forms/MainForm.h"
#include "platform/qt/QtMemoHost.h"
#include "ui/forms/ColumnStatForm.h"

#include "EditorProbe.h"
#include "CommandDialog.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>

namespace {

// Drives the statistics command end to end on a real window: a test writes a text file, opens it,
// marks a column block through the editor probe and runs the menu item. The dialog's labels are
// checked in a callback while the window is up, and what it leaves behind, the clipboard and the
// unmodified document, is checked afterwards. The form is declared after the directory, so it is
// destroyed first.
class MainFormColumnStat : public ::testing::Test {
protected:
    MainFormColumnStat() { form.show(); }

    zelvo::test::EditorProbe Open(const std::string& text)
    {
        dir.Write("doc.txt", text);
        EXPECT_TRUE(form.OpenFile(QString::fromStdString(dir.File("doc.txt"))));
        return zelvo::test::EditorProbe(*form.MemoHost()->Memo());
    }
    // Runs the command; `answer` gets the statistics window while it is shown.
    void RunWith(const std::function<void(TColumnStatForm&)>& answer)
    {
        zelvo::test::RunCommandDialog<TColumnStatForm>(
            form, form.MenuItem(QStringLiteral("emeColumnsStatistics")), [&](TColumnStatForm& window) {
                answer(window);
                // The callback just reads and clicks inside the window; this click closes it, so a
                // callback must not close it itself.
                window.btnOk->click();
            });
    }

    zelvo::test::TempDir dir;
    TMainForm form;
};

TEST_F(MainFormColumnStat, ShowsTheColumnsValuesAndCopiesThem)
{
    form.UpdateActions();
    EXPECT_FALSE(form.MenuItem(QStringLiteral("emeColumnsStatistics"))->isEnabled()) << "without a document";
    zelvo::test::EditorProbe memo = Open("a 10    x\nb 20.5  y\nc 30    z\n");
    memo.SetColumnMode(true);
    // Columns 2 to 8 of rows 0 to 2 hold "10", "20.5" and "30" with trailing blanks; the letters
    // at columns 0 and 8 stay outside the block.
    memo.SetSelection2(2, 0, 8, 2);
    QGuiApplication::clipboard()->clear();
    RunWith([](TColumnStatForm& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Column Statistics"));
        EXPECT_EQ(window.TntLabel6->text(), QStringLiteral("Number of values"));
        EXPECT_EQ(window.lblSum->text(), QStringLiteral("60.5"));
        EXPECT_EQ(window.lblMin->text(), QStringLiteral("10"));
        EXPECT_EQ(window.lblMax->text(), QStringLiteral("30"));
        // 60.5 / 3, shown with 15 significant digits.
        EXPECT_EQ(window.lblAverage->text(), QStringLiteral("20.1666666666667"));
        EXPECT_EQ(window.lblValues->text(), QStringLiteral("3"));
        // The copied lines pad each label to 20 characters, so the 16 of "Number of values" get
        // four blanks, and the last line has no break.
        window.btnCopyToClipboard->click();
    });
    // Other programs read the lines with LF breaks.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Sum                 60.5\n"
                                                                   "Min                 10\n"
                                                                   "Max                 30\n"
                                                                   "Average             20.1666666666667\n"
                                                                   "Number of values    3"));
    EXPECT_FALSE(memo.Modified());
}

TEST_F(MainFormColumnStat, ReadsAndShowsTheLocalesDecimalSeparator)
{
    // Under the German locale both "1.5" and "2,5" count as numbers: 1.5 + 2.5 - 1 = 3, and 3 / 3
    // = 1.
    zelvo::test::EditorProbe memo = Open("1.5\n2,5\n-1\n");
    memo.SetColumnMode(true);
    memo.SetSelection2(0, 0, 3, 2);
    // The default locale is shared by the whole process, so it is kept here and put back after the
    // dialog; the checks between are EXPECTs, which do not leave the test early.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RunWith([](TColumnStatForm& window) {
        EXPECT_EQ(window.lblSum->text(), QStringLiteral("3"));
        EXPECT_EQ(window.lblMin->text(), QStringLiteral("-1"));
        EXPECT_EQ(window.lblMax->text(), QStringLiteral("2,5"));
        EXPECT_EQ(window.lblAverage->text(), QStringLiteral("1"));
        EXPECT_EQ(window.lblValues->text(), QStringLiteral("3"));
    });
    QLocale::setDefault(before);
}

} // namespace
