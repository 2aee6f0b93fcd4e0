// Saving, closing and reloading documents in the window: what is written where and how,
// the questions before documents go, the encoding and line-break entries, reading a document
// again and switching it between text and bytes, and log monitoring.
#include "app/forms/MainForm.h"
#include "app/forms/PrintController.h"
#include "app/forms/StatusController.h"
#include "app/forms/SavingController.h"
#include "app/forms/StatusPanels.h"
#include "app/forms/SaveDialog.h"
#include "editor/MemoSearchRole.h"
#include "editor/MemoSettingsRole.h"
#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "view/forms/PrintDialog.h"
#include "view/forms/QXPrinterPreview.h"

#include "EditorProbe.h"
#include "CodePageLocale.h"
#include "ModalAnswer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTimer>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using zelvo::test::ModalAnswer;
using zelvo::test::Press;

std::string Bytes(const char* s, std::size_t n)
{
    return std::string(s, n);
}

// Types text as the keyboard does: a key press carrying each character (QtTest names keys for
// ASCII alone).
void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Answers the window's question for a file name from a list, and keeps what it was asked.
class FakeSaveDialog final : public zelvo::SaveDialog {
public:
    struct Answer {
        QString path; // empty: cancelled
        int codePage = 0;
        bool useBOM = false;
    };
    std::vector<Answer>* answers;
    std::vector<zelvo::SaveDialogRequest>* asked;
    FakeSaveDialog(std::vector<Answer>& a, std::vector<zelvo::SaveDialogRequest>& r) : answers(&a), asked(&r)
    {
    }
    bool Execute(QWidget*, const zelvo::SaveDialogRequest& request, zelvo::SaveDialogAnswer& answer) override
    {
        asked->push_back(request);
        if (answers->empty())
            return false;
        const Answer next = answers->front();
        answers->erase(answers->begin());
        if (next.path.isEmpty())
            return false;
        answer.path = next.path;
        answer.codePage = next.codePage ? next.codePage : request.codePage;
        answer.useBOM = next.codePage ? next.useBOM : request.useBOM;
        return true;
    }
};

class MainFormSaving : public ::testing::Test {
protected:
    MainFormSaving()
    {
        form.Saving().SetSaveDialog(std::make_unique<FakeSaveDialog>(answers, asked));
        form.show();
    }
    ~MainFormSaving() override { zelvo::SetFileFaultHook(nullptr); }

    TQXMemo* Open(const std::string& leaf, std::string_view bytes, int codePage = zelvo::kCodePageAutoDetect)
    {
        dir.Write(leaf, bytes);
        EXPECT_TRUE(form.OpenFile(Path(leaf), codePage));
        return Memo();
    }
    QString Path(const std::string& leaf) const { return QString::fromStdString(dir.File(leaf)); }
    TQXMemo* Memo() { return form.MemoHost() ? form.MemoHost()->Memo() : nullptr; }
    static void Type(zelvo::test::ProbedMemo memo, char16_t c = u'X')
    {
        memo->SetTextCursor(0, 0, true);
        memo->InsertChar(c);
    }
    QAction* Item(const char* name) { return form.MenuItem(QString::fromLatin1(name)); }
    // Lets the window wait for input once, as it settles its commands' states then.
    static void Idle()
    {
        QTimer::singleShot(0, [] {});
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    zelvo::test::TempDir dir;
    std::vector<FakeSaveDialog::Answer> answers;
    std::vector<zelvo::SaveDialogRequest> asked;
    TMainForm form;
};

// Ctrl+S and File > Save write a document in the encoding, mark and line breaks it came with.
TEST_F(MainFormSaving, SaveWritesTheDocumentAsItCame)
{
    struct Case {
        const char* leaf;
        std::string bytes;
        int codePage;
        std::string saved;
    };
    const Case cases[] = {
        {"utf16.txt", Bytes("\xff\xfeo\0n\0e\0\r\0\n\0t\0w\0o\0", 18), zelvo::kCodePageAutoDetect,
         Bytes("\xff\xfeX\0o\0n\0e\0\r\0\n\0t\0w\0o\0", 20)},
        {"ansi.txt", "caf\xe9\r\nna\xefve\r\n", 1252, "Xcaf\xe9\r\nna\xefve\r\n"},
        {"unix.txt", "one\ntwo", 65001, "Xone\ntwo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaf);
        zelvo::test::ProbedMemo memo = Open(c.leaf, c.bytes, c.codePage);
        ASSERT_TRUE(memo);
        Type(memo);
        Idle();
        EXPECT_TRUE(Item("emfSave")->isEnabled());
        Item("emfSave")->trigger();
        EXPECT_EQ(dir.Read(c.leaf), c.saved);
        EXPECT_FALSE(memo->Modified());
        EXPECT_GT(memo->FileTimeStamp(), 0.0);
        Idle();
        EXPECT_FALSE(Item("emfSave")->isEnabled());
    }
    EXPECT_TRUE(asked.empty());
}

// Save As writes the document under the chosen name (no backup), which the document, its
// tab and the window take; the document keeps its line breaks.
TEST_F(MainFormSaving, SaveAsWritesUnderTheChosenNameWithoutABackup)
{
    form.SettingsStore().WriteBool(u"Save", u"Backup", true);
    zelvo::test::ProbedMemo memo = Open("notes.txt", "one\ntwo\n", 65001);
    Type(memo);
    answers.push_back({Path("renamed.txt")});
    Idle();
    Item("emfSaveAs")->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].proposed, Path("notes.txt"));
    EXPECT_EQ(dir.Read("renamed.txt"), "Xone\ntwo\n");
    EXPECT_EQ(dir.Read("notes.txt"), "one\ntwo\n");
    EXPECT_EQ(memo->FilePath(), Path("renamed.txt").toStdU16String());
    EXPECT_EQ(memo->Search().Lines()->SaveFormat().FSysTextType, sttUnix);
    EXPECT_FALSE(memo->Modified());
    EXPECT_EQ(form.PageControl()->tabText(0), QStringLiteral("renamed.txt"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Zelvo - ") + Path("renamed.txt"));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 2) << "Save As makes no backup";

    // A cancelled dialog changes nothing.
    Type(memo);
    form.Saving().SaveDocumentAs();
    EXPECT_TRUE(memo->Modified());
    EXPECT_EQ(memo->FilePath(), Path("renamed.txt").toStdU16String());

    // Save with backups on leaves a copy of the file before the save.
    ASSERT_TRUE(form.Saving().SaveMemo());
    files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        files += entry.path().filename().string().starts_with("renamed_(qx-scrivo_");
    EXPECT_EQ(files, 1);
}

// New documents, clones ("*" in front of the name) and read-only files go to Save As; a
// read-only file is proposed under its own name, and written in place with OverwriteReadOnly.
TEST_F(MainFormSaving, WhatGoesToSaveAs)
{
    dir.Write("x.txt", "the original");
    zelvo::test::ProbedMemo clone =
        form.NewDocument(QString::fromStdString("*" + dir.File("x.txt")), 65001, false);
    Type(clone);
    answers.push_back({}); // cancelled
    EXPECT_FALSE(form.Saving().SaveMemo());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.back().proposed, Path("x.txt"));
    EXPECT_EQ(dir.Read("x.txt"), "the original");

    zelvo::test::ProbedMemo fresh = form.NewDocument(QStringLiteral("New1.txt"), 65001, false);
    Type(fresh);
    answers.push_back({Path("new.txt")});
    EXPECT_TRUE(form.Saving().SaveMemo());
    EXPECT_EQ(asked.back().proposed, QStringLiteral("New1.txt"));
    EXPECT_EQ(dir.Read("new.txt"), "X");

    zelvo::test::ProbedMemo locked = Open("locked.txt", "locked", 65001);
    ::chmod(dir.File("locked.txt").c_str(), 0444);
    locked->SetReadOnly(false);
    Type(locked);
    answers.push_back({Path("unlocked.txt")});
    EXPECT_TRUE(form.Saving().SaveMemo());
    EXPECT_EQ(asked.back().proposed, Path("locked.txt"));
    EXPECT_EQ(dir.Read("locked.txt"), "locked");
    EXPECT_EQ(dir.Read("unlocked.txt"), "Xlocked");

    form.SettingsStore().WriteBool(u"EditorMisc", u"OverwriteReadOnly", true);
    zelvo::test::ProbedMemo again = Open("locked2.txt", "two", 65001);
    ::chmod(dir.File("locked2.txt").c_str(), 0444);
    Type(again);
    const std::size_t questions = asked.size();
    EXPECT_TRUE(form.Saving().SaveMemo());
    EXPECT_EQ(asked.size(), questions);
    EXPECT_EQ(dir.Read("locked2.txt"), "Xtwo");
}

// File > Export as HTML..., XHTML... and RTF... propose the document's name with the export's
// extension beside it, write the page there, leave the document as it was, and report a write
// that fails with the file's name and why.
TEST_F(MainFormSaving, TheExportCommandsWriteWhereTheDialogSays)
{
    zelvo::test::ProbedMemo memo = Open("page.c", "int a<b;\n", 65001);
    const struct {
        const char* item;
        const char* leaf;
        const char* start;
    } cases[] = {
        {"emfExportHTML", "page.html", "<!DOCTYPE html>\n"},
        {"emfExportXHTML", "page.xhtml", "<!DOCTYPE html\nPUBLIC"},
        {"emfExportRTF", "page.rtf", "{\\rtf1\\ansi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        asked.clear();
        answers.push_back({Path(std::string("out-") + c.leaf)});
        Idle();
        Item(c.item)->trigger();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].proposed, Path(c.leaf));
        EXPECT_EQ(asked[0].defaultExtension, QString::fromLatin1(c.leaf).section(QLatin1Char('.'), 1));
        EXPECT_EQ(dir.Read(std::string("out-") + c.leaf).rfind(c.start, 0), 0u);
    }
    EXPECT_FALSE(memo->Modified());
    EXPECT_EQ(memo->FilePath(), Path("page.c").toStdU16String());

    zelvo::SetFileFaultHook([](zelvo::FileStep step, const std::string& path) {
        return step == zelvo::FileStep::Write && path.find("full.html") != std::string::npos ? ENOSPC : 0;
    });
    answers.push_back({Path("full.html")});
    ModalAnswer ok([](QWidget* modal) { Press(modal, QMessageBox::Ok); });
    Idle();
    Item("emfExportHTML")->trigger();
    EXPECT_EQ(ok.shown, 1);
    EXPECT_TRUE(ok.text.startsWith(QStringLiteral("Could not save the file!"))) << ok.text.toStdString();
    EXPECT_TRUE(ok.text.contains(QStringLiteral("full.html"))) << ok.text.toStdString();
    EXPECT_TRUE(ok.text.contains(QStringLiteral("No space left on device"))) << ok.text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(dir.File("full.html")));
}

// Printing to a PDF file proposes the document's name with ".pdf" beside it, as the exports
// do, and writes the file where the dialog says.
TEST_F(MainFormSaving, PrintingToAPdfFileProposesTheDocumentsNameBesideIt)
{
    Open("page.c", "int main(void) { return 0; }\n", 65001);
    form.Printing().OnDialogShown = [](TQXPrintDialog& dlg) {
        dlg.ComboBox->setCurrentIndex(dlg.ComboBox->count() - 1); // the PDF file
        dlg.setResult(QDialog::Accepted);
    };
    answers.push_back({Path("printed.pdf")});
    Idle();
    form.Action(QStringLiteral("PrintAction"))->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].proposed, Path("page.pdf"));
    EXPECT_EQ(asked[0].defaultExtension, QStringLiteral("pdf"));
    EXPECT_EQ(dir.Read("printed.pdf").rfind("%PDF", 0), 0u);

    // Cancelled: nothing is written.
    asked.clear();
    Idle();
    form.Action(QStringLiteral("PrintAction"))->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("page.pdf")));
}

// The preview's own "Print..." proposes the same PDF file as the print command: the
// document's name with ".pdf", beside it.
TEST_F(MainFormSaving, ThePreviewsPrintButtonProposesTheDocumentsPdfName)
{
    Open("page.c", "int main(void) { return 0; }\n", 65001);
    form.Printing().OnDialogShown = [](TQXPrintDialog& dlg) {
        dlg.ComboBox->setCurrentIndex(dlg.ComboBox->count() - 1); // the PDF file
        dlg.setResult(QDialog::Accepted);
    };
    QStringList proposed;
    int printDialogs = 0;
    form.Printing().OnPreviewShown = [&](TQXPrinterPreviewDlg& preview) {
        ModalAnswer answer([&](QWidget* modal) {
            auto* ask = qobject_cast<QPrintDialog*>(modal);
            if (!ask)
                return;
            ++printDialogs;
            // The output file's box is the one holding a path.
            for (const QLineEdit* edit : ask->findChildren<QLineEdit*>())
                if (edit->text().contains(u'/'))
                    proposed << edit->text();
            ask->reject();
        });
        preview.btnPrint->click();
    };
    Idle();
    form.Action(QStringLiteral("PrintPreviewAction"))->trigger();
    EXPECT_EQ(printDialogs, 1);
    EXPECT_EQ(proposed, QStringList{Path("page.pdf")});
    EXPECT_TRUE(asked.empty());
}

// A write that fails says why, keeps the file and leaves the document modified; Save All
// goes on with the others, honours the encoding chosen in its dialog, and keeps the path of
// a document it could not write.
TEST_F(MainFormSaving, AFailedWriteIsReportedAndSaveAllGoesOn)
{
    zelvo::test::ProbedMemo full = Open("full.txt", "old", 65001);
    Type(full);
    zelvo::SetFileFaultHook([](zelvo::FileStep step, const std::string& path) {
        return step == zelvo::FileStep::Write && path.find("full.txt") != std::string::npos ? ENOSPC : 0;
    });
    {
        ModalAnswer ok([](QWidget* modal) { Press(modal, QMessageBox::Ok); });
        EXPECT_FALSE(form.Saving().SaveMemo());
        EXPECT_EQ(ok.shown, 1);
        EXPECT_TRUE(ok.text.startsWith(QStringLiteral("Could not save the file!"))) << ok.text.toStdString();
        EXPECT_TRUE(ok.text.contains(QStringLiteral("No space left on device"))) << ok.text.toStdString();
    }
    EXPECT_EQ(dir.Read("full.txt"), "old");
    EXPECT_TRUE(full->Modified());

    zelvo::test::ProbedMemo fresh = form.NewDocument(QStringLiteral("New1.txt"), 1252, false);
    Type(fresh, u'\u00e9');
    zelvo::test::ProbedMemo other = Open("other.txt", "b", 65001);
    Type(other);
    zelvo::test::ProbedMemo cancelled = form.NewDocument(QStringLiteral("New2.txt"), 1252, false);
    Type(cancelled);
    answers.push_back({Path("fresh.txt"), zelvo::kCodePageUtf16BE, true});
    answers.push_back({}); // New2 is skipped
    ModalAnswer ok([](QWidget* modal) { Press(modal, QMessageBox::Ok); });
    EXPECT_FALSE(form.Saving().SaveAllDocuments());
    EXPECT_EQ(ok.shown, 1);
    EXPECT_TRUE(full->Modified());
    EXPECT_EQ(full->FilePath(), Path("full.txt").toStdU16String());
    EXPECT_EQ(dir.Read("fresh.txt"), Bytes("\xfe\xff\0\xe9", 4));
    EXPECT_FALSE(fresh->Modified());
    EXPECT_EQ(fresh->FilePath(), Path("fresh.txt").toStdU16String());
    EXPECT_EQ(dir.Read("other.txt"), "Xb");
    EXPECT_TRUE(cancelled->Modified());
    EXPECT_EQ(cancelled->FilePath(), u"New2.txt");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[0].withEncoding);
}

// Text the encoding cannot hold is not lost unasked: No keeps the file and the document.
TEST_F(MainFormSaving, TextTheEncodingCannotHoldIsAskedAbout)
{
    zelvo::test::ProbedMemo memo = Open("latin.txt", "abc", 1252);
    Type(memo, u'\u0101');
    {
        ModalAnswer no([](QWidget* modal) { Press(modal, QMessageBox::No); });
        EXPECT_FALSE(form.Saving().SaveMemo());
        EXPECT_EQ(no.shown, 1);
    }
    EXPECT_EQ(dir.Read("latin.txt"), "abc");
    EXPECT_TRUE(memo->Modified());
    ModalAnswer yes([](QWidget* modal) { Press(modal, QMessageBox::Yes); });
    EXPECT_TRUE(form.Saving().SaveMemo());
    EXPECT_EQ(dir.Read("latin.txt"), "?abc");
}

// With the zero-width check on, a save lists the zero-width characters the document holds
// and removes them on Yes (one undo step); No saves them as they are; off, nothing is asked.
TEST_F(MainFormSaving, ZeroWidthCharactersAreAskedAboutBeforeASave)
{
    const std::string held = "a\xE2\x80\x8B"
                             "b\xE2\x80\x8B\xEF\xBB\xBF"
                             "c";
    zelvo::test::ProbedMemo memo = Open("zw.txt", held, 65001);
    Type(memo);
    {
        ModalAnswer none([](QWidget* modal) { Press(modal, QMessageBox::Yes); });
        EXPECT_TRUE(form.Saving().SaveMemo());
        EXPECT_EQ(none.shown, 0) << "the check is off";
    }
    EXPECT_EQ(dir.Read("zw.txt"), "X" + held);
    form.SettingsStore().WriteBool(u"Save", u"CheckForZWSP", true);
    Type(memo);
    {
        ModalAnswer no([](QWidget* modal) { Press(modal, QMessageBox::No); });
        EXPECT_TRUE(form.Saving().SaveMemo());
        ASSERT_EQ(no.shown, 1);
        EXPECT_EQ(no.text, QStringLiteral(
                               "The document contains zero-width characters:\n\n2 * [#8203]\n1 * [#65279]"));
    }
    EXPECT_EQ(dir.Read("zw.txt"), "XX" + held);
    Type(memo);
    {
        ModalAnswer yes([](QWidget* modal) { Press(modal, QMessageBox::Yes); });
        EXPECT_TRUE(form.Saving().SaveAllDocuments());
        EXPECT_EQ(yes.shown, 1);
    }
    EXPECT_EQ(dir.Read("zw.txt"), "XXXabc");
    EXPECT_FALSE(memo->Modified());
    memo->Undo();
    EXPECT_EQ(memo->MemoTextLF(), u"XXXa\u200Bb\u200B\uFEFFc");
    // Nothing left to ask about.
    memo->Redo();
    Type(memo);
    ModalAnswer again([](QWidget* modal) { Press(modal, QMessageBox::Yes); });
    EXPECT_TRUE(form.Saving().SaveMemo());
    EXPECT_EQ(again.shown, 0);
}

// [Save] RemoveCharacters: the codes of RemoveCharactersString go at every save; a code that
// names no character is reported and the others still go.
TEST_F(MainFormSaving, ASaveRemovesTheCharactersTheSettingsList)
{
    form.SettingsStore().WriteBool(u"Save", u"RemoveCharacters", true);
    form.SettingsStore().WriteString(u"Save", u"RemoveCharactersString", u"9;99999999;32");
    zelvo::test::ProbedMemo memo = Open("tabs.txt", "\ta b\n c\t", 65001);
    Type(memo);
    ModalAnswer ok([](QWidget* modal) { Press(modal, QMessageBox::Ok); });
    EXPECT_TRUE(form.Saving().SaveMemo());
    EXPECT_EQ(ok.shown, 1);
    EXPECT_EQ(ok.text, QStringLiteral("'99999999' is not a valid character code"));
    EXPECT_EQ(dir.Read("tabs.txt"), "Xab\nc");
}

// Closing every document: No to all closes them unsaved; Yes to all saves each, and a Save
// As cancelled among them cancels the whole close.
TEST_F(MainFormSaving, TheQuestionsBeforeEveryDocumentGoes)
{
    for (const char* leaf : {"a.txt", "b.txt"})
        Type(Open(leaf, "text", 65001));
    {
        ModalAnswer noToAll([](QWidget* modal) { Press(modal, QMessageBox::NoToAll); });
        EXPECT_TRUE(form.Saving().CloseAllDocuments());
        EXPECT_EQ(noToAll.shown, 1);
        // The file's name stands in the sentence, not on a line of its own below it.
        EXPECT_EQ(noToAll.text, QStringLiteral("Save changes made to file \"a.txt\"?"));
    }
    EXPECT_EQ(form.GetPageCount(), 0);
    EXPECT_EQ(dir.Read("a.txt"), "text");
    EXPECT_EQ(dir.Read("b.txt"), "text");

    Type(Open("a.txt", "text", 65001));
    Type(form.NewDocument(QStringLiteral("New1.txt"), 65001, false));
    Type(Open("c.txt", "text", 65001));
    answers.push_back({}); // the new document's Save As is cancelled
    {
        ModalAnswer yesToAll([](QWidget* modal) { Press(modal, QMessageBox::YesToAll); });
        EXPECT_FALSE(form.Saving().CloseAllDocuments());
        EXPECT_EQ(yesToAll.shown, 1) << yesToAll.texts.join(QStringLiteral(" | ")).toStdString();
    }
    EXPECT_EQ(form.GetPageCount(), 3);
    EXPECT_EQ(dir.Read("a.txt"), "Xtext");
    EXPECT_EQ(dir.Read("c.txt"), "text") << "nothing after the cancelled one";

    // Closing one: Cancel keeps it, No closes it unsaved. The question names the document
    // closed, also when its tab is not the one in front.
    form.PageControl()->setCurrentIndex(2);
    {
        ModalAnswer cancel([](QWidget* modal) { Press(modal, QMessageBox::Cancel); });
        EXPECT_FALSE(form.Saving().CloseDocument());
        EXPECT_EQ(cancel.text, QStringLiteral("Save changes made to file \"c.txt\"?"));
    }
    EXPECT_EQ(form.GetPageCount(), 3);
    {
        ModalAnswer no([](QWidget* modal) { Press(modal, QMessageBox::No); });
        EXPECT_TRUE(form.Saving().CloseDocument());
    }
    EXPECT_EQ(form.GetPageCount(), 2);
    form.PageControl()->setCurrentIndex(0);
    ModalAnswer no([](QWidget* modal) { Press(modal, QMessageBox::No); });
    EXPECT_TRUE(form.Saving().CloseDocument(form.HostAt(1)->Memo()));
    EXPECT_EQ(no.text, QStringLiteral("Save changes made to file \"New1.txt\"?"));
    EXPECT_EQ(form.GetPageCount(), 1);
}

// Reading a document again keeps its bookmarks and its read-only state.
TEST_F(MainFormSaving, ReloadKeepsBookmarks)
{
    zelvo::test::ProbedMemo memo = Open("log.txt", "one\ntwo\nthree\n", 65001);
    memo->Search().Lines()->GetLineAttribute(1)->Bookmark = 4;
    memo->SetBookmarkListValue(4, true);
    form.Saving().SetDocumentReadOnly(true);
    dir.Write("log.txt", "ONE\nTWO\nTHREE\nFOUR\n");
    form.Saving().ReloadCurrentDocument();
    EXPECT_EQ(memo->MemoTextLF(), u"ONE\nTWO\nTHREE\nFOUR\n");
    EXPECT_EQ(memo->Search().Lines()->GetLineAttribute(1)->Bookmark, 4);
    EXPECT_TRUE(memo->ReadOnly());
    EXPECT_TRUE(Item("emeReadOnly")->isChecked());
    EXPECT_FALSE(memo->Modified());
    // Opening it again with a reload reads it again.
    form.Saving().SetDocumentReadOnly(false);
    dir.Write("log.txt", "again\n");
    TOpenFileOptions reload;
    reload.bReload = true;
    EXPECT_TRUE(form.OpenFile(Path("log.txt"), zelvo::kCodePageAutoDetect, reload));
    EXPECT_EQ(memo->MemoTextLF(), u"again\n");
}

// The switch to bytes and back reads the text as it is now: unsaved edits survive, and the
// document stays modified. Text the code page cannot hold is refused.
TEST_F(MainFormSaving, TheHexSwitchKeepsUnsavedText)
{
    zelvo::test::ProbedMemo memo = Open("doc.txt", "abc\r\ndef", 1252);
    memo->Search().Lines()->GetLineAttribute(0)->Bookmark = 2;
    Type(memo);
    ASSERT_TRUE(form.Saving().ReloadAsTextOrHex(0, false, -1));
    EXPECT_TRUE(memo->BinaryMode());
    EXPECT_TRUE(memo->Modified());
    ASSERT_TRUE(form.Saving().ReloadAsTextOrHex(1252, false, 0));
    EXPECT_FALSE(memo->BinaryMode());
    EXPECT_EQ(memo->MemoTextLF(), u"Xabc\ndef");
    EXPECT_TRUE(memo->Modified());
    EXPECT_EQ(memo->Search().Lines()->GetLineAttribute(0)->Bookmark, 2);
    EXPECT_EQ(dir.Read("doc.txt"), "abc\r\ndef");

    Type(memo, u'\u0101');
    ModalAnswer ok([](QWidget* modal) { Press(modal, QMessageBox::Ok); });
    EXPECT_FALSE(form.Saving().ReloadAsTextOrHex(0, false, -1));
    EXPECT_EQ(ok.shown, 1);
    EXPECT_FALSE(memo->BinaryMode());
    EXPECT_EQ(memo->MemoTextLF(), u"\u0101Xabc\ndef");
}

// The encoding entries: one undo step each, none for the entry already chosen; the marks
// and the status follow the document.
TEST_F(MainFormSaving, TheEncodingEntries)
{
    // A binary document is one char per byte under a UTF-8 locale too.
    const zelvo::test::CodePageLocale locale("C.UTF-8");
    zelvo::test::ProbedMemo memo = Open("doc.txt", "abc", 65001);
    EXPECT_TRUE(Item("emfUTF8wo")->isChecked());
    EXPECT_TRUE(form.Status().StatusPanel(zelvo::spEncoding)->text().endsWith(QStringLiteral("without BOM")))
        << form.Status().StatusPanel(zelvo::spEncoding)->text().toStdString();
    Item("emfUTF8wo")->trigger();
    EXPECT_EQ(memo->Search().GetInternalUndoList()->Count(), 0);
    EXPECT_FALSE(memo->Modified());
    Item("emfUTF16BE")->trigger();
    EXPECT_EQ(memo->Search().GetInternalUndoList()->Count(), 1);
    EXPECT_TRUE(memo->Modified());
    EXPECT_TRUE(Item("emfUTF16BE")->isChecked());
    ASSERT_TRUE(form.Saving().SaveMemo());
    EXPECT_EQ(dir.Read("doc.txt"), Bytes("\xfe\xff\0a\0b\0c", 8));
    memo->Undo();
    EXPECT_EQ(static_cast<int>(memo->Search().Lines()->SaveFormat().FCodePage), 65001);
    EXPECT_FALSE(memo->UseBOM());

    memo->SetBinaryMode(true);
    Item("emfUTF16")->trigger();
    EXPECT_EQ(static_cast<int>(memo->Search().Lines()->SaveFormat().FCodePage),
              zelvo::LegacySingleByteCodePage());
    EXPECT_EQ(static_cast<int>(memo->Search().Lines()->SaveFormat().FCodePage), 1252);
    EXPECT_TRUE(Item("emfAnsi")->isChecked());
}

// Under a UTF-8 locale: a file whose first non-ASCII byte lies past the 50,000 bytes the UTF-8
// check reads opens as UTF-8, shows its characters and says "UTF-8"; typing "café" at its top
// and saving writes UTF-8 (the typed bytes, then the file as it was). A file of ASCII alone is
// UTF-8 as well, and a char outside Latin-1 saves without a question.
TEST_F(MainFormSaving, UnderAUtf8LocaleFilesWithoutAMarkAreUtf8)
{
    const zelvo::test::CodePageLocale locale("C.UTF-8");
    std::string late;
    for (int i = 0; i < 8000; ++i)
        late += std::string(79, 'y') + "\n";
    late += "Gr\xC3\xBC\xC3\x9F"
            "e aus K\xC3\xB6ln \xE2\x80\x93 \xE2\x9C\x93\n";
    zelvo::test::ProbedMemo memo = Open("late.txt", late);
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->Search().Lines()->SaveFormat().FCodePage, 65001u);
    EXPECT_EQ(memo->Search().Lines()->Get(8000), u"Gr\u00FC\u00DFe aus K\u00F6ln \u2013 \u2713");
    const QString status = form.Status().StatusPanel(zelvo::spEncoding)->text();
    EXPECT_TRUE(status.contains(QStringLiteral("UTF-8"))) << status.toStdString();
    EXPECT_TRUE(Item("emfUTF8wo")->isChecked());
    memo->SetTextCursor(0, 0, true);
    TypeText(form.MemoHost(), QString::fromUtf8("caf\xC3\xA9"));
    ASSERT_TRUE(form.Saving().SaveMemo());
    EXPECT_EQ(dir.Read("late.txt"), "caf\xC3\xA9" + late);

    zelvo::test::ProbedMemo ascii = Open("ascii.txt", "plain words\n");
    EXPECT_EQ(ascii->Search().Lines()->SaveFormat().FCodePage, 65001u);
    EXPECT_TRUE(form.Status().StatusPanel(zelvo::spEncoding)->text().contains(QStringLiteral("UTF-8")));
    ascii->SetTextCursor(0, 0, true);
    ascii->InsertChar(u'\u4E2D');
    const std::size_t questions = asked.size();
    ASSERT_TRUE(form.Saving().SaveMemo());
    EXPECT_EQ(asked.size(), questions);
    EXPECT_EQ(dir.Read("ascii.txt"), "\xE4\xB8\xAD"
                                     "plain words\n");
}

// A new document is UTF-8 without a mark with LF breaks, the "Unix" entry checked; Save As
// writes it so, and keeps the breaks of a document that has CR LF ones.
TEST_F(MainFormSaving, NewDocumentsAreUtf8WithoutAMarkWithLfBreaks)
{
    const zelvo::test::CodePageLocale locale("C.UTF-8");
    EXPECT_TRUE(Item("emfLF")->isChecked()) << "checked at start";
    form.NewFileMenuItemClick();
    zelvo::test::ProbedMemo memo = Memo();
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->Search().Lines()->SaveFormat().FCodePage, 65001u);
    EXPECT_FALSE(memo->UseBOM());
    EXPECT_EQ(memo->Search().Lines()->SaveFormat().FSysTextType, sttUnix);
    EXPECT_TRUE(Item("emfLF")->isChecked());
    EXPECT_TRUE(Item("emfUTF8wo")->isChecked());
    QTest::keyClicks(form.MemoHost(), QStringLiteral("a"));
    QTest::keyClick(form.MemoHost(), Qt::Key_Return);
    TypeText(form.MemoHost(), QString::fromUtf8("\xC3\xA9"));
    answers.push_back({Path("new.txt")});
    ASSERT_TRUE(form.Saving().SaveMemo());
    EXPECT_EQ(dir.Read("new.txt"), "a\n\xC3\xA9");

    zelvo::test::ProbedMemo windows = Open("windows.txt", "a\r\nb", 65001);
    Type(windows);
    answers.push_back({Path("copy.txt")});
    ASSERT_TRUE(form.Saving().SaveDocumentAs());
    EXPECT_EQ(dir.Read("copy.txt"), "Xa\r\nb");
    EXPECT_TRUE(Item("emfCRLF")->isChecked());
}

// Documents of one char per byte by nature report the legacy page of the language under a
// UTF-8 locale (the system page would be UTF-8): a binary one and an ASCII one, which saves
// each char as its byte.
TEST_F(MainFormSaving, DocumentsOfOneBytePerCharReportTheLegacyPage)
{
    const zelvo::test::CodePageLocale locale("ru_RU.UTF-8");
    zelvo::test::ProbedMemo binary = form.NewDocument(QStringLiteral("b.bin"), -1, false, true);
    ASSERT_TRUE(binary);
    EXPECT_EQ(binary->Search().Lines()->SaveFormat().FCodePage, 1251u);
    zelvo::test::ProbedMemo ascii = form.NewDocument(QStringLiteral("a.txt"), -1, false, false, -1, true);
    ASSERT_TRUE(ascii);
    EXPECT_EQ(ascii->Search().Lines()->SaveFormat().FCodePage, 1251u);
    EXPECT_TRUE(Item("emfAnsi")->isChecked());
    ascii->InsertChar(u'\u00E9');
    answers.push_back({Path("a.txt")});
    ASSERT_TRUE(form.Saving().SaveMemo());
    EXPECT_EQ(dir.Read("a.txt"), "\xE9");
}

// A line-break entry changes what the next save writes; a one-line document has no break
// to write and stays unmodified.
TEST_F(MainFormSaving, TheLineBreakEntries)
{
    // A file without a break takes the platform's, LF.
    zelvo::test::ProbedMemo one = Open("one.txt", "single", 65001);
    EXPECT_TRUE(Item("emfLF")->isChecked());
    Item("emfCRLF")->trigger();
    EXPECT_EQ(one->Search().Lines()->SaveFormat().FSysTextType, sttWindows);
    EXPECT_FALSE(one->Modified());
    EXPECT_TRUE(form.Status().StatusPanel(zelvo::spSyntax)->text().endsWith(QStringLiteral("(Windows)")));

    zelvo::test::ProbedMemo two = Open("two.txt", "a\r\nb", 65001);
    EXPECT_TRUE(Item("emfCRLF")->isChecked());
    Item("emfCR")->trigger();
    EXPECT_TRUE(two->Modified());
    ASSERT_TRUE(form.Saving().SaveMemo());
    EXPECT_EQ(dir.Read("two.txt"), "a\rb");

    zelvo::test::ProbedMemo mixed = Open("mixed.txt", "a\r\nb\nc", 65001);
    EXPECT_TRUE(Item("emfMixed")->isChecked());
    EXPECT_TRUE(Item("emfMixed")->isEnabled());
    Type(mixed);
    ASSERT_TRUE(form.Saving().SaveMemo());
    EXPECT_EQ(dir.Read("mixed.txt"), "Xa\r\nb\nc");
}

// An .editorconfig end_of_line decides the breaks after Save As into its folder.
TEST_F(MainFormSaving, SaveAsReadsTheEditorConfigOfTheNewPlace)
{
    dir.Write("cfg/.editorconfig", "root = true\n[*]\nend_of_line = cr\n");
    zelvo::test::ProbedMemo memo = Open("doc.txt", "a\r\nb", 65001);
    Type(memo);
    answers.push_back({Path("cfg/doc.txt")});
    ASSERT_TRUE(form.Saving().SaveDocumentAs());
    EXPECT_EQ(dir.Read("cfg/doc.txt"), "Xa\r\nb");
    EXPECT_EQ(memo->Search().Lines()->SaveFormat().FSysTextType, sttMac);
    EXPECT_TRUE(memo->Modified());
    ASSERT_TRUE(form.Saving().SaveMemo());
    EXPECT_EQ(dir.Read("cfg/doc.txt"), "Xa\rb");
}

// Opening reads the EditorConfig of the file's folder: its charset is taken over the
// detection, its end_of_line decides the breaks (the text then differs from the file), and an
// end_of_line it does not know leaves the document's breaks alone.
TEST_F(MainFormSaving, OpeningReadsTheEditorConfigOfTheFileFolder)
{
    dir.Write("cfg/.editorconfig", "root = true\n[*.txt]\ncharset = latin1\nend_of_line = lf\n"
                                   "[odd.ini]\nend_of_line = lf?\n");
    // "latin1" is a page of one byte per char under a UTF-8 locale too.
    const zelvo::test::CodePageLocale locale("C.UTF-8");
    zelvo::test::ProbedMemo declared = Open("cfg/doc.txt", "a\r\nb\xC3\xA9");
    EXPECT_EQ(declared->Search().Lines()->SaveFormat().FCodePage,
              static_cast<std::uint32_t>(zelvo::LegacySingleByteCodePage()));
    EXPECT_EQ(declared->Search().Lines()->SaveFormat().FCodePage, 1252u);
    EXPECT_EQ(declared->MemoTextLF(), u"a\nb\u00C3\u00A9");
    EXPECT_EQ(declared->Search().Lines()->SaveFormat().FSysTextType, sttUnix);
    EXPECT_TRUE(declared->Modified());
    EXPECT_TRUE(Item("emfLF")->isChecked());

    zelvo::test::ProbedMemo odd = Open("cfg/odd.ini", "a\r\nb");
    EXPECT_EQ(odd->Search().Lines()->SaveFormat().FSysTextType, sttWindows);
    EXPECT_FALSE(odd->Modified());

    zelvo::test::ProbedMemo outside = Open("plain.txt", "a\r\nb\xC3\xA9");
    EXPECT_EQ(outside->MemoTextLF(), u"a\nb\u00E9");
    EXPECT_EQ(outside->Search().Lines()->SaveFormat().FSysTextType, sttWindows);
    EXPECT_FALSE(outside->Modified());
}

// Monitoring a modified document asks first: Cancel keeps the edits; No lets them go.
TEST_F(MainFormSaving, MonitoringAModifiedDocumentAsksFirst)
{
    zelvo::test::ProbedMemo memo = Open("app.log", "start\nerror: disk\n", 65001);
    Type(memo);
    {
        ModalAnswer cancel([](QWidget* modal) { Press(modal, QMessageBox::Cancel); });
        EXPECT_FALSE(form.Saving().SetMonitorMode(true));
        EXPECT_EQ(cancel.shown, 1);
    }
    EXPECT_FALSE(memo->MonitorLogFileMode());
    EXPECT_EQ(memo->MemoTextLF(), u"Xstart\nerror: disk\n");
    ModalAnswer no([](QWidget* modal) { Press(modal, QMessageBox::No); });
    EXPECT_TRUE(form.Saving().SetMonitorMode(true));
    EXPECT_TRUE(memo->MonitorLogFileMode());
    EXPECT_EQ(memo->MemoTextLF(), u"start\nerror: disk\n");
    EXPECT_TRUE(memo->ReadOnly());
    EXPECT_TRUE(Item("emeReadOnly")->isChecked());
    EXPECT_EQ(memo->CurY(), 2);
}

} // namespace
