// The print dialog and the print preview on the offscreen platform, and a print job written
// to a PDF file and read back with pdftotext.
#include "app/PrintJobs.h"
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "platform/qt/QtPrinter.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXPrinter.h"
#include "view/forms/PrintDialog.h"
#include "view/forms/QXPrinterPreview.h"

#include "CommandOutput.h"
#include "MemoRows.h"
#include "TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using zelvo::test::CommandOutput;

// Gives the printer a fixed target, an A4 PDF at 600 dpi, so page geometry does not depend on the
// printers a machine has. It must run before painting starts, as QPrinter does not take a new
// output file while a job is active.
void SetUpPdf(QPrinter& printer, const std::filesystem::path& file, bool landscape = false)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file.string()));
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Puts the coordinate origin at the corner of the paper instead of at the margins.
    printer.setFullPage(true);
}

class PrintDialogTest : public ::testing::Test {
protected:
    std::unique_ptr<TQXPrintDialog> Dialog(const QStringList& printers, bool preview)
    {
        // An empty printer list goes with index -1, meaning no selection; otherwise the first
        // entry is selected. The null third argument leaves the dialog without a translation
        // callback.
        return std::make_unique<TQXPrintDialog>(nullptr, settings, nullptr, printers,
                                                printers.isEmpty() ? -1 : 0, preview);
    }
    // Googletest builds a new fixture for each test, so every test starts with an empty store. The
    // dialog works on this object itself, which is why a test can read back what was written.
    TMemIniFileW settings;
};

TEST_F(PrintDialogTest, WithoutAPrinterTheDialogCanOnlyBeCancelled)
{
    for (bool preview : {false, true}) {
        const auto dlg = Dialog({}, preview);
        // The button the form shows.
        EXPECT_FALSE((preview ? dlg->btnPreview : dlg->btnOk)->isEnabled()) << preview;
        EXPECT_TRUE(dlg->BitBtn2->isEnabled());
    }
    // The counter-check: with one printer in the list the same button is enabled, so the empty
    // list was what disabled it.
    const auto dlg = Dialog({QStringLiteral("PDF file")}, false);
    EXPECT_TRUE(dlg->btnOk->isEnabled());
}

TEST_F(PrintDialogTest, PagesFillsFromAndToAndLeavesAllOpenFilesOut)
{
    const auto dlg = Dialog({QStringLiteral("PDF file")}, false);
    EXPECT_TRUE(dlg->PrintAll->isChecked());
    EXPECT_FALSE(dlg->EditFrom->isEnabled());
    EXPECT_TRUE(dlg->cbAllOpen->isEnabled());
    // Checking this button alone must fill both fields with 1 and swap the two enabled states: the
    // page fields on, the all-files box off.
    dlg->PrintPages->setChecked(true);
    EXPECT_EQ(dlg->EditFrom->text(), QStringLiteral("1"));
    EXPECT_EQ(dlg->EditTo->text(), QStringLiteral("1"));
    EXPECT_TRUE(dlg->EditFrom->isEnabled());
    EXPECT_FALSE(dlg->cbAllOpen->isEnabled());
    dlg->PrintAll->setChecked(true);
    EXPECT_TRUE(dlg->cbAllOpen->isEnabled());
    dlg->PrintSelection->setChecked(true);
    EXPECT_FALSE(dlg->cbAllOpen->isEnabled());
    EXPECT_FALSE(dlg->EditTo->isEnabled());

    // In the preview's form all open files are never offered.
    const auto preview = Dialog({QStringLiteral("PDF file")}, true);
    // PrintAll comes last on purpose. It is the range that enables the box in the other form, and
    // checking it after another range is a real change, whereas setChecked on an already checked
    // button emits no signal.
    for (QRadioButton* range : {preview->PrintPages, preview->PrintSelection, preview->PrintAll}) {
        range->setChecked(true);
        EXPECT_FALSE(preview->cbAllOpen->isEnabled());
    }
}

TEST_F(PrintDialogTest, FromAndToTakeDigitsOnlyAndMayNotBeLeftEmpty)
{
    const auto dlg = Dialog({QStringLiteral("PDF file")}, false);
    dlg->PrintPages->setChecked(true);
    // Choosing the page range has put "1" here; without clearing, the typed digits would be added
    // to it.
    dlg->EditFrom->clear();
    // Real key events are needed because setText bypasses a validator. Of "12a" the letter is
    // dropped and 12 remains.
    QTest::keyClicks(dlg->EditFrom, QStringLiteral("12a"));
    EXPECT_EQ(dlg->EditFrom->text(), QStringLiteral("12"));
    EXPECT_EQ(dlg->FromPage(), 12);

    // An empty "To" is refused with a message in the user's language; the dialog stays open.
    const auto translated = std::make_unique<TQXPrintDialog>(
        nullptr, settings,
        [](std::u16string_view Section, std::u16string_view Key, std::u16string_view Default) {
            // Only this one message is translated; every other text falls through to its default.
            if (Section == u"Print" && Key == u"042")
                return QStringLiteral("Seitenzahl eingeben.");
            return QString::fromStdU16String(std::u16string(Default));
        },
        QStringList{QStringLiteral("PDF file")}, 0, false);
    translated->PrintPages->setChecked(true);
    translated->EditTo->clear();
    QString message;
    // The message box runs its own event loop inside click(), so the timer has to be queued before
    // the click and fires within that loop. If no box is open then, the message stays empty and
    // the comparison below fails.
    QTimer::singleShot(0, [&message] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            // Closing the box ends its event loop and lets click() return.
            box->close();
        }
    });
    translated->btnOk->click();
    EXPECT_EQ(message, QStringLiteral("Seitenzahl eingeben."));
    EXPECT_NE(translated->result(), QDialog::Accepted);
    // The store started empty, so a missing key shows that the refused confirmation did not write
    // this option.
    EXPECT_FALSE(settings.ValueExists(u"Printer", u"Wordwrap"));
}

TEST_F(PrintDialogTest, ConfirmingWritesThePrinterOptions)
{
    // Stored before the dialog is built, since the dialog takes its initial states from the
    // settings. The syntax option has no key here and therefore shows its default, checked.
    settings.WriteBool(u"Printer", u"Wordwrap", false);
    const auto dlg = Dialog({QStringLiteral("PDF file")}, false);
    EXPECT_TRUE(dlg->Syntax->isChecked());
    EXPECT_FALSE(dlg->WordWrap->isChecked());
    dlg->Syntax->setChecked(false);
    dlg->WordWrap->setChecked(true);
    dlg->cbAutoAdjustFontSize->setChecked(false);
    dlg->btnOk->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // Each fallback is the opposite of the expected value, so a key that was never written fails
    // the check instead of passing by default.
    EXPECT_FALSE(settings.ReadBool(u"Printer", u"Syntax print", true));
    EXPECT_TRUE(settings.ReadBool(u"Printer", u"Wordwrap", false));
    EXPECT_FALSE(settings.ReadBool(u"Printer", u"AutoAdjustFontSize", true));
}

class PrintPreviewTest : public ::testing::Test {
protected:
    // A recording of n pages on an A4 PDF printer.
    void Record(int n, bool landscape = false)
    {
        SetUpPdf(qprinter, dir.Path() / "preview.pdf", landscape);
        printer.BeginDoc();
        // BeginDoc already opens the first page, so NewPage runs only n - 1 times: for n = 3 it is
        // called before the second and third pages.
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                printer.NewPage();
            printer.GetCanvas(printer.PageIndex()).TextOut(300, 300, u"page");
        }
        printer.EndDoc();
    }
    // The order of these members matters: each of the last three is built on the one before it,
    // and destruction runs in reverse, so the printer objects are gone before the directory.
    zelvo::test::TempDir dir;
    QPrinter qprinter{QPrinter::HighResolution};
    zelvo::QtPrinterBackend backend{qprinter};
    TQXPrinter printer{backend};
};

TEST_F(PrintPreviewTest, AOnePageRecordingHasNoPageToGoTo)
{
    Record(1);
    TQXPrinterPreviewDlg dlg(nullptr, printer);
    EXPECT_FALSE(dlg.PrevPageBtn->isEnabled());
    EXPECT_FALSE(dlg.NextPageBtn->isEnabled());
    // A second recording replaces the first. Were it appended there would be four pages, and the
    // next button would still be enabled on page 3.
    Record(3);
    TQXPrinterPreviewDlg three(nullptr, printer);
    EXPECT_FALSE(three.PrevPageBtn->isEnabled());
    EXPECT_TRUE(three.NextPageBtn->isEnabled());
    three.NextPageBtn->click();
    three.NextPageBtn->click();
    EXPECT_EQ(three.CurrentPage(), 3);
    EXPECT_TRUE(three.PrevPageBtn->isEnabled());
    EXPECT_FALSE(three.NextPageBtn->isEnabled());
}

TEST_F(PrintPreviewTest, TheZoomBoxTakesANumberWithOrWithoutPercentAndPutsBackAnythingElse)
{
    Record(1);
    TQXPrinterPreviewDlg dlg(nullptr, printer);
    dlg.show();
    // The cases depend on their order: the two invalid texts expect the 120 left by the case
    // before them. "5x%" shows that a leading digit is not enough; the text is rejected as a
    // whole.
    const struct {
        const char* typed;
        int scale;
        const char* shown;
    } cases[] = {{"80", 80, "80%"}, {"120%", 120, "120%"}, {"abc", 120, "120%"}, {"5x%", 120, "120%"}};
    for (const auto& c : cases) {
        dlg.ScaleCombo->setEditText(QString::fromLatin1(c.typed));
        dlg.ApplyZoomText();
        EXPECT_EQ(dlg.Scale(), c.scale) << c.typed;
        EXPECT_EQ(dlg.ScaleCombo->currentText(), QString::fromLatin1(c.shown)) << c.typed;
    }
    // At 100 % the paper is as wide on the screen as it is.
    dlg.ScaleCombo->setEditText(QStringLiteral("100"));
    dlg.ApplyZoomText();
    // 210 mm is about 8.27 inches, which at 96 dpi gives roughly 794 pixels. The tolerance absorbs
    // rounding to whole pixels.
    EXPECT_NEAR(dlg.MainPagePanel->width(), 210.0 / 25.4 * dlg.logicalDpiX(), 1.5);
}

TEST_F(PrintPreviewTest, WholePageFitsTheHeightInPortraitAndTheWidthInLandscape)
{
    for (bool landscape : {false, true}) {
        Record(1, landscape);
        TQXPrinterPreviewDlg dlg(nullptr, printer);
        dlg.resize(900, 700);
        dlg.show();
        // The text must match the entry exactly, including case; findText otherwise returns -1,
        // which would leave no entry selected.
        dlg.ScaleCombo->setCurrentIndex(dlg.ScaleCombo->findText(QStringLiteral("Whole Page")));
        dlg.ApplyZoomText();
        // The viewport excludes the frame and any scroll bars, so it is the room the page really
        // has. It is measured after the zoom is applied.
        const QSize area = dlg.ScrollBox->viewport()->size();
        // The zoom is a whole percentage: the page fills the side to within one percent.
        const int page = landscape ? dlg.MainPagePanel->width() : dlg.MainPagePanel->height();
        const int room = landscape ? area.width() : area.height();
        EXPECT_LE(page, room) << landscape;
        // With 600 pixels of room the page may measure 593 to 600: six for the percent step and
        // one for rounding.
        EXPECT_GE(page, room - room / 100 - 1) << landscape;
    }
}

TEST_F(PrintPreviewTest, PageWidthIsComputedAgainAfterAResize)
{
    Record(1);
    TQXPrinterPreviewDlg dlg(nullptr, printer);
    dlg.resize(900, 700);
    dlg.show();
    dlg.ScaleCombo->setCurrentIndex(dlg.ScaleCombo->findText(QStringLiteral("Page width")));
    dlg.ApplyZoomText();
    const int before = dlg.Scale();
    // Reads both widths anew on each call, so the same check serves before and after the resize.
    auto fills = [&dlg] {
        const int room = dlg.ScrollBox->viewport()->width();
        return dlg.MainPagePanel->width() <= room && dlg.MainPagePanel->width() >= room - room / 100 - 1;
    };
    EXPECT_TRUE(fills());
    dlg.resize(500, 700);
    // Lets the pending resize and layout events run. ApplyZoomText is not called again, so the
    // smaller scale has to come from the dialog's own reaction.
    QApplication::processEvents();
    EXPECT_LT(dlg.Scale(), before);
    EXPECT_TRUE(fills());
}

// Lets a print job run with no window and no user: progress calls do nothing, date and time are
// fixed texts, and errors are collected for the test to inspect.
class NoWindowHost : public PrintJobHost {
public:
    void ShowProgress(int, int) override {}
    void SetProgress(int) override {}
    void ShowFinishing() override {}
    void CloseProgress() override {}
    void ProcessEvents() override {}
    void ShowError(const std::u16string& Text) override { errors.push_back(Text); }
    void Preview(TQXPrinter&) override {}
    std::u16string DateText() override { return u"date"; }
    std::u16string TimeText() override { return u"time"; }
    std::vector<std::u16string> errors;
};

class PdfJobMemo : public TQXMemo {
public:
    using TQXMemo::TQXMemo;
    // Stops timers and threads here, before the base destructor begins, while the object is still
    // whole.
    ~PdfJobMemo() override { StopTimersAndThreads(true); }
};

TEST(PrintJobPdf, EveryPageOfTheFileReadsItsNumberOfTheTotal)
{
    // The shell command fails if either tool is missing, and the test is then skipped rather than
    // failed.
    if (std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext is not installed (poppler-utils)";
    zelvo::test::TempDir dir;
    const std::filesystem::path pdf = dir.Path() / "job.pdf";
    QPrinter qprinter(QPrinter::HighResolution);
    SetUpPdf(qprinter, pdf);
    zelvo::QtPrinterBackend backend(qprinter);
    TQXPrinter printer(backend);
    NoWindowHost host;
    TPrintJobs jobs(printer, host);

    zelvo::HeadlessControlHost controlHost;
    PdfJobMemo memo(controlHost);
    memo.FontChanged();
    memo.SetHasLoaded(true);
    std::vector<std::u16string> rows;
    // Enough rows to fill more than one page, which is asserted below. Each row is recognisable by
    // its number: the first reads "int value1 = 7;", the last "int value200 = 1400;".
    for (int i = 1; i <= 200; ++i)
        rows.push_back(u"int value" + QString::number(i).toStdU16String() + u" = " +
                       QString::number(i * 7).toStdU16String() + u";");
    zelvo::test::PutRows(memo, rows);
    PrintJobChoices choices;
    PrintPageSettings settings;
    // The placeholders are replaced while printing, so page 2 of 4 would carry "Page 2 of 4".
    settings.headerRight = u"Page $(PageNumber) of $(TotalPage)";
    settings.footerCenter = u"$(FileName)";
    jobs.PrintFile(memo, u"/work/src/job.c", u"job.c", false, choices, settings);
    ASSERT_TRUE(host.errors.empty());

    const std::string info = CommandOutput("pdfinfo '" + pdf.string() + "'");
    const auto at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    // Skips the six characters of "Pages:"; stoi then passes over the blanks and stops after the
    // digits.
    const int pages = std::stoi(info.substr(at + 6));
    // A single page could not show that the number changes from page to page.
    ASSERT_GE(pages, 2);
    EXPECT_EQ(pages, printer.PageCount());
    for (int p = 1; p <= pages; ++p) {
        // Equal first and last page numbers limit the text to one page, so a match cannot come
        // from a neighbouring one. The final dash sends the text to standard output.
        const std::string text = CommandOutput("pdftotext -layout -f " + std::to_string(p) + " -l " +
                                               std::to_string(p) + " '" + pdf.string() + "' -");
        EXPECT_NE(text.find("Page " + std::to_string(p) + " of " + std::to_string(pages)), std::string::npos)
            << text;
        EXPECT_NE(text.find("job.c"), std::string::npos);
    }
    const std::string first = CommandOutput("pdftotext -layout -f 1 -l 1 '" + pdf.string() + "' -");
    // The "1: " in front is the printed line number; the layout option keeps it on the same line
    // as the row's text.
    EXPECT_NE(first.find("1: int value1 = 7;"), std::string::npos) << first;
}

} // namespace
