// Search > Word Count in the main window: the window counts a moment after it shows, lists the
// words on request, keeps the "Case" choice in the settings, sorts by the clicked header and
// copies both views as padded text.
#include "app/forms/MainForm.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "ui/forms/WordCountForm.h"

#include "CommandDialog.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <string>

namespace {

// Drives the word count window through the main window's own command and checks its two views, its
// buttons and the clipboard text. Open writes the text to a real file and loads it. RunWith then
// triggers the action, waits for the count and hands the window to the test's lambda, so the
// checks on the window run while it is open. The settings are written before the command and read
// back after the window has closed, both through the form's store.
class MainFormWordCount : public ::testing::Test {
protected:
    MainFormWordCount() { form.show(); }

    void Open(const std::string& text)
    {
        dir.Write("doc.txt", text);
        EXPECT_TRUE(form.OpenFile(QString::fromStdString(dir.File("doc.txt"))));
    }
    // Runs the command; `answer` gets the window once its first count is shown.
    void RunWith(const std::function<void(TWordCountForm&)>& answer)
    {
        zelvo::test::RunCommandDialog<TWordCountForm>(
            form, form.Action(QStringLiteral("WordCountAction")), [&](TWordCountForm& window) {
                // The first total doubles as the signal that the count has run: empty before, a
                // number after.
                EXPECT_EQ(window.lvStatistics->topLevelItem(0)->text(1), QString())
                    << "not counted before the timer";
                QElapsedTimer waited;
                waited.start();
                // Pumping events lets the window's timer fire. After 5 seconds the wait gives up
                // and the checks in the answer fail instead of the test hanging.
                while (window.lvStatistics->topLevelItem(0)->text(1).isEmpty() && waited.elapsed() < 5000)
                    QApplication::processEvents(QEventLoop::AllEvents, 20);
                answer(window);
                window.btnClose->click();
            });
    }
    static QString Column(const QTreeWidget* view, int column)
    {
        // Joining the rows in display order lets one comparison check values, row count and order
        // together.
        QStringList cells;
        for (int r = 0; r < view->topLevelItemCount(); ++r)
            cells << view->topLevelItem(r)->text(column);
        return cells.join(u' ');
    }

    // Declared before the form, so the folder outlives the window that has a file of it open.
    zelvo::test::TempDir dir;
    TMainForm form;
};

TEST_F(MainFormWordCount, CountsListsSortsAndCopies)
{
    // Starts from off, so the click on the box below turns it on and the last read finds true.
    form.SettingsStore().WriteBool(u"EditorMisc", u"WordCountCase", false);
    Open("Word word b\n\n");
    QGuiApplication::clipboard()->clear();
    RunWith([&](TWordCountForm& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Word Count"));
        // The text has 3 words, 2 spaces and 11 characters besides its line breaks.
        EXPECT_EQ(Column(window.lvStatistics, 1), QStringLiteral("3 11 2 0 3 2 11"));
        EXPECT_EQ(window.lvWords->topLevelItemCount(), 0);
        EXPECT_TRUE(window.btnList->isEnabled());

        window.btnList->click();
        EXPECT_FALSE(window.btnList->isEnabled());
        // Without case "Word" and "word" are one entry: 2 of 3 words is 66.67, "b" 1 of 3 is
        // 33.33.
        EXPECT_EQ(Column(window.lvWords, 0), QStringLiteral("word b"));
        EXPECT_EQ(Column(window.lvWords, 1), QStringLiteral("66.67 33.33"));
        EXPECT_EQ(Column(window.lvWords, 2), QStringLiteral("2 1"));

        // Calling the signal stands for a click: ascending first, reversed on the second, and
        // ascending again on another column.
        window.lvWords->header()->sectionClicked(0);
        EXPECT_EQ(Column(window.lvWords, 0), QStringLiteral("b word"));
        window.lvWords->header()->sectionClicked(0);
        EXPECT_EQ(Column(window.lvWords, 0), QStringLiteral("word b"));
        window.lvWords->header()->sectionClicked(2);
        EXPECT_EQ(Column(window.lvWords, 0), QStringLiteral("b word"));

        window.btnCopy->click();
        const QString copied = QGuiApplication::clipboard()->text();
        // Other programs read the lines with LF breaks.
        EXPECT_TRUE(copied.startsWith(QStringLiteral("Statistics          Total               Selection:\n")))
            << copied.toStdString();
        EXPECT_TRUE(copied.endsWith(QStringLiteral("\n\n\nWord                Frequency           Total:\n"
                                                   "b                   33.33               1\n"
                                                   "word                66.67               2\n")))
            << copied.toStdString();

        // A new choice empties the list until it is asked for again; then "Word", "word" and "b"
        // count 1 each.
        window.cbCase->click();
        EXPECT_TRUE(window.btnList->isEnabled());
        EXPECT_EQ(window.lvWords->topLevelItemCount(), 0);
        window.btnList->click();
        EXPECT_EQ(Column(window.lvWords, 2), QStringLiteral("1 1 1"));
    });
    // The default passed is false, so true can come from a stored key alone.
    EXPECT_TRUE(form.SettingsStore().ReadBool(u"EditorMisc", u"WordCountCase", false));
}

} // namespace
