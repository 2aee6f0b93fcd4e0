// Documents in tabs: every file in its own tab and editor, read as its first bytes and its
// declarations say, a missing file offered as a new document, an open file's tab activated.
#include "app/forms/MainForm.h"
#include "app/forms/OpeningController.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/QXUnicodeStrings.h"

#include "EditorProbe.h"
#include "ModalAnswer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <string>

namespace {

using zelvo::test::ModalAnswer;
using zelvo::test::Press;

// The macro is joined to the text after it as adjacent literals, so it must expand to a string
// literal. The samples are opened where they lie and are not copied, so a test using this must
// leave them unchanged.
QString AppDataFile(const char* name)
{
    return QStringLiteral(ZELVO_PROGRAM_DATA "/../tests/app/data/") + QString::fromLatin1(name);
}

// An open tab is found by the file, not by the spelling of its path. OpenFile returns true both
// when it adds a tab and when it only activates one, so the page count is what tells the two
// apart.
TEST(MainFormDocuments, EachFileOpensInItsOwnTabAndAnOpenFileIsActivated)
{
    zelvo::test::TempDir dir;
    dir.Write("one.txt", "first\n");
    dir.Write("Two.txt", "second\n");
    // This needs a file system that tells letter case apart. Elsewhere this write would replace
    // Two.txt, and the count of three below could not be reached.
    dir.Write("two.txt", "other case\n");
    TMainForm form;
    form.show();
    const QString one = QString::fromStdString(dir.File("one.txt"));
    const QString two = QString::fromStdString(dir.File("Two.txt"));
    ASSERT_TRUE(form.OpenFile(one));
    ASSERT_TRUE(form.OpenFile(two));
    EXPECT_EQ(form.GetPageCount(), 2);
    EXPECT_EQ(form.PageControl()->tabText(1), QStringLiteral("Two.txt"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Zelvo - ") + QDir::toNativeSeparators(two));
    // A file differing in letter case is another file here.
    ASSERT_TRUE(form.OpenFile(QString::fromStdString(dir.File("two.txt"))));
    EXPECT_EQ(form.GetPageCount(), 3);
    // The same file by another spelling of its path activates its tab.
    ASSERT_TRUE(form.OpenFile(QString::fromStdString(dir.Path().string()) + QStringLiteral("/./one.txt")));
    EXPECT_EQ(form.GetPageCount(), 3);
    EXPECT_EQ(form.PageControl()->currentIndex(), 0);
    // The text is compared as well as the index, so a tab activated over another document's editor
    // would fail here.
    EXPECT_EQ(zelvo::test::ShownEditor(form).MemoTextLF(), u"first\n");
    // Also while the tabs are being updated, when no editor is handed out.
    form.BeginUpdate();
    // OpenFile below therefore has to find the tab of Two.txt without the help of the shown
    // editor. EndUpdate must come before the checks that follow.
    EXPECT_EQ(form.MemoHost(), nullptr);
    ASSERT_TRUE(form.OpenFile(two));
    form.EndUpdate();
    EXPECT_EQ(form.GetPageCount(), 3);
    EXPECT_EQ(form.PageControl()->currentIndex(), 1);
    // Every editor is asked, not just the shown one, because the update pair could leave a hidden
    // one with its shortcuts off.
    for (int i = 0; i < form.GetPageCount(); ++i)
        EXPECT_TRUE(zelvo::test::EditorProbe(*form.GetMemoControl(i)->Memo()).ProcessShortcuts()) << i;
}

TEST(MainFormDocuments, FilesAreReadAsTheirBytesAndDeclarationsSay)
{
    // Expected results per sample file. The binary and ascii flags are compared for every file,
    // the other two fields only when they hold a value.
    struct Case {
        const char* file;
        // A value of zero or below is not compared, as with the -1 of the binary file.
        int codePage;
        bool binary, ascii;
        std::u16string lastRow; // the row before the closing line break; empty: not compared
    } cases[] = {
        {"control-bytes.exe", -1, true, false, u""},
        {"art.nfo", 437, false, true, u""},
        {"utf16le-nobom.txt", 1200, false, false, u"second line"},
        {"utf16be-nobom.txt", 1201, false, false,
         u"\u0432\u0442\u043E\u0440\u0430\u044F \u0441\u0442\u0440\u043E\u043A\u0430"},
        {"declared-1250.xml", 1250, false, false, u"<a>\u0160\u0161</a>"},
        {"meta-utf8.html", 65001, false, false, u""},
        {"meta-quoted.html", 65001, false, false, u""},
    };
    // One window serves all the cases, so each file adds a tab to those before it and the count at
    // the end covers them all.
    TMainForm form;
    form.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(form.OpenFile(AppDataFile(c.file)));
        zelvo::test::EditorProbe memo(*form.MemoHost()->Memo());
        EXPECT_EQ(memo.BinaryMode(), c.binary);
        EXPECT_EQ(memo.IsASCII(), c.ascii);
        if (c.codePage > 0) {
            EXPECT_EQ(memo.SaveCodePage(), c.codePage);
        }
        if (!c.lastRow.empty()) {
            // A text that ends with a line break has an empty last row, so the last written row is
            // the one before it: with three rows, index 1. A sample needs at least two rows to be
            // compared this way.
            EXPECT_EQ(memo.Row(memo.RowCount() - 2), c.lastRow);
        }
    }
    EXPECT_EQ(form.GetPageCount(), static_cast<int>(std::size(cases)));
}

TEST(MainFormDocuments, AMissingFileIsOfferedAsANewDocument)
{
    zelvo::test::TempDir dir;
    TMainForm form;
    form.show();
    struct Case {
        std::string name;
        QMessageBox::StandardButton answer;
        QString tab; // empty: no tab
    } cases[] = {
        {"notes.txt", QMessageBox::No, QString()},
        {"what?.txt", QMessageBox::Yes, QStringLiteral("New1.txt")},
        {"notes.txt", QMessageBox::Yes, QStringLiteral("notes.txt")},
    };
    // The order matters: notes.txt is refused first and accepted last, which shows that a refusal
    // leaves neither a file nor a tab that would stop the question from coming again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = form.GetPageCount();
        // The answer has to be ready before OpenFile, which does not return until the question is
        // closed. A new one is made per case, so its count starts afresh.
        ModalAnswer answer([&](QWidget* modal) { Press(modal, c.answer); });
        // False is returned for Yes as well as for No, so the result does not say whether a new
        // document was made. Only the page count does.
        EXPECT_FALSE(form.OpenFile(QString::fromStdString(dir.File(c.name))));
        EXPECT_EQ(answer.shown, 1);
        EXPECT_TRUE(answer.text.contains(QStringLiteral("\"") + QString::fromStdString(c.name) +
                                         QStringLiteral("\"")));
        EXPECT_TRUE(
            answer.text.endsWith(QStringLiteral("The file does not exist. Do you want to create it?")));
        if (c.tab.isEmpty()) {
            EXPECT_EQ(form.GetPageCount(), before);
            continue;
        }
        ASSERT_EQ(form.GetPageCount(), before + 1);
        // New tabs go to the end, so the old count is the index of the new one. The name with a
        // question mark is not kept: its document is called New1.txt.
        EXPECT_EQ(form.PageControl()->tabText(before), c.tab);
        EXPECT_TRUE(zelvo::test::ShownEditor(form).NewDocument());
    }
    // Created when asked for without a question.
    TOpenFileOptions create;
    create.bCreateIfMissing = true;
    // Should a question appear after all, closing it lets the test go on and fail on the count
    // instead of waiting for an answer.
    ModalAnswer none([](QWidget* modal) { modal->close(); });
    EXPECT_FALSE(
        form.OpenFile(QString::fromStdString(dir.File("made.txt")), zelvo::kCodePageAutoDetect, create));
    EXPECT_EQ(none.shown, 0);
    EXPECT_EQ(form.PageControl()->tabText(form.GetPageCount() - 1), QStringLiteral("made.txt"));
}

TEST(MainFormDocuments, TheEncodingChooserAppearsOnlyWhenTheDetectionIsUnsure)
{
    TMainForm form(zelvo::test::TempDir().Path().u16string());
    // In a candidate, the text before the bar becomes the first column and the figure after the #
    // the third, which stays empty without one. The two-row lists differ only in 74 against 90,
    // and the higher figure keeps the chooser away. So does a single candidate, even at 10.
    struct Case {
        std::vector<std::u16string> candidates;
        bool shown;
        std::uint32_t codePage;
    } cases[] = {
        {{u"Cyrillic (Windows)|100#74", u"Cyrillic (KOI8-R)"}, true, 1251},
        {{u"Cyrillic (Windows)|100#10"}, false, 50001},
        {{u"Cyrillic (Windows)|100#90", u"Cyrillic (KOI8-R)"}, false, 50001},
    };
    for (const Case& c : cases) {
        TElWideStringList list;
        for (const auto& candidate : c.candidates)
            list.Add(candidate);
        QStringList rows;
        // The rows are copied out before the dialog is accepted. No row is picked here, so the
        // 1251 expected comes from the row the chooser itself starts on.
        ModalAnswer answer([&](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (auto* tree = modal->findChild<QTreeWidget*>(QStringLiteral("TntListView1")))
                for (int i = 0; i < tree->topLevelItemCount(); ++i)
                    rows << tree->topLevelItem(i)->text(0) + QLatin1Char('/') +
                                tree->topLevelItem(i)->text(2);
            dialog->accept();
        });
        // The code page goes in and comes out through the same variable. When no chooser appears,
        // the starting value must come back untouched.
        std::uint32_t codePage = 50001;
        form.Opening().MemoDetectCP(codePage, list, "/tmp/file.txt");
        EXPECT_EQ(answer.shown > 0, c.shown);
        EXPECT_EQ(codePage, c.codePage);
        if (c.shown) {
            EXPECT_EQ(rows, (QStringList{QStringLiteral("Cyrillic (Windows)/74"),
                                         QStringLiteral("Cyrillic (KOI8-R)/")}));
        }
    }
}

TEST(MainFormDocuments, WordWrapBelongsToEachDocument)
{
    zelvo::test::TempDir dir;
    dir.Write("a.txt", "alpha\n");
    dir.Write("b.txt", "beta\n");
    TMainForm form;
    form.show();
    ASSERT_TRUE(form.OpenFile(QString::fromStdString(dir.File("a.txt"))));
    ASSERT_TRUE(form.OpenFile(QString::fromStdString(dir.File("b.txt"))));
    QAction* wrap = form.MenuItem(QStringLiteral("emvWordwrap"));
    QCoreApplication::processEvents(); // the commands' update pass
    wrap->trigger();
    // The file opened last is the current one, so the command acts on tab 1 and must leave tab 0
    // alone.
    EXPECT_TRUE(zelvo::test::EditorProbe(*form.GetMemoControl(1)->Memo()).WordWrap());
    EXPECT_FALSE(zelvo::test::EditorProbe(*form.GetMemoControl(0)->Memo()).WordWrap());
    form.PageControl()->setCurrentIndex(0);
    // No events are processed between the switch and this check, so changing the tab has to
    // refresh the check mark by itself.
    EXPECT_FALSE(wrap->isChecked());
    form.PageControl()->setCurrentIndex(1);
    EXPECT_TRUE(wrap->isChecked());
    // File > New makes a numbered new document in a tab of its own.
    form.MenuItem(QStringLiteral("emfNew"))->trigger();
    EXPECT_EQ(form.GetPageCount(), 3);
    EXPECT_EQ(form.PageControl()->tabText(2), QStringLiteral("New1.txt"));
    // The document that was current had wrapping on, and the new one does not take it over.
    EXPECT_FALSE(wrap->isChecked());
}

} // namespace
