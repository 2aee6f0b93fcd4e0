// The page printer on a PDF printer: where the text of a recorded page lands on the paper
// (read back with pdftotext -bbox), a highlighted C file printed over several pages, and
// rows measured in a proportional face. ZELVO_PRINT_PDF names a file to keep the C file's PDF in.
#include "platform/qt/QtPrinter.h"

#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "platform/RecordingSurface.h"
#include "platform/qt/QtSurface.h"
#include "syntax/QXSyntax.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXPrinter.h"

#include "CommandOutput.h"
#include "TempDir.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

// PDF coordinates count 72 points to the inch of 25.4 mm, so dividing by this (about 2.835) turns
// them into millimetres.
constexpr double kPointsPerMm = 72.0 / 25.4;

using zelvo::test::CommandOutput;

bool HavePopplerTools()
{
    // The status is zero only when the shell finds both tools; the tests that read a PDF back skip
    // themselves otherwise.
    return std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1") == 0;
}

// A4 written into a PDF file at 600 dpi, on the whole sheet (a PDF has no unprintable strip).
void SetUpPdf(QPrinter& printer, const std::filesystem::path& file)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file.string()));
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
}

TEST(QtPrinter, TheFirstTextRowStandsTheMarginsFromThePapersCorner)
{
    if (!HavePopplerTools())
        GTEST_SKIP() << "pdftotext is not installed (poppler-utils)";
    zelvo::test::TempDir dir;
    const std::filesystem::path pdf = dir.Path() / "margins.pdf";
    QPrinter qprinter(QPrinter::HighResolution);
    SetUpPdf(qprinter, pdf);
    zelvo::QtPrinterBackend backend(qprinter);
    TQXPrinter printer(backend);
    printer.BeginDoc();
    zelvo::Surface& page = printer.GetCanvas(0);
    zelvo::FontSpec font;
    font.family = u"DejaVu Sans Mono";
    font.pointSize = 10;
    page.SetFont(font);
    page.SetFontColor(clBlack);
    page.SetBrushStyle(zelvo::BrushStyle::Clear);
    const TRect r = printer.GetPrintRect();
    page.TextOut(r.Left, r.Top, u"Margin");
    printer.EndDoc();
    printer.PrintPages(1, 1);
    ASSERT_TRUE(std::filesystem::exists(pdf));

    const std::string html = CommandOutput("pdftotext -bbox '" + pdf.string() + "' -");
    // Only xMin and yMin are captured, the left and top of the word's box in points.
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                          "yMax=\"[0-9.]+\">Margin</word>");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(html, m, word)) << html;
    const double left = std::stod(m[1]) / kPointsPerMm;
    const double top = std::stod(m[2]) / kPointsPerMm;
    // An xMin of 28.35 points comes out as 10.0 mm; the tolerance of 0.3 mm is about 0.85 points.
    EXPECT_NEAR(left, 10.0, 0.3);
    EXPECT_NEAR(top, 10.0, 0.3);
}

// An editor on a host without a window.
class PrintQtTest : public ::testing::Test {
protected:
    PrintQtTest()
    {
        // The data folder is set through the class before the memo is made, so the memo starts out
        // with this test's temporary folder.
        const std::string folder = dir.Path().string();
        TQXCustomMemo::SetDataFolder(std::u16string(folder.begin(), folder.end()));
        memo = std::make_unique<TQXMemo>(host);
        memo->FontChanged();
        memo->SetHasLoaded(true);
    }
    ~PrintQtTest() override
    {
        memo->FreeSyntaxStyles();
        memo.reset();
    }
    void SetRows(const std::vector<std::u16string>& rows)
    {
        memo->SetLetRefresh(false);
        memo->Lines()->Clear();
        for (const std::u16string& row : rows)
            memo->Lines()->Add(row);
        memo->SetLetRefresh(true);
    }

    // The memo is built on the host, so the host is declared before it and outlives it; the folder
    // outlives both.
    zelvo::test::TempDir dir;
    zelvo::HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;
};

// Prints the first row of two lines that differ only in their indent into the same 300 pixel wide
// box and compares how much of the text fitted. Spaces are narrow in a proportional face, so the
// tab takes more room than the spaces that replace it and leaves less for the text.
TEST_F(PrintQtTest, ATabIndentedLineBreaksEarlierThanASpaceIndentedOneInAProportionalFace)
{
    const int tab = memo->TabSize();
    const std::u16string text = u"The quick brown fox jumps over the lazy dog again and again and again";
    SetRows({u"\t" + text, std::u16string(static_cast<std::size_t>(tab), u' ') + text});
    auto page = zelvo::CreateQtImageSurface(1, 1, 96);
    zelvo::FontSpec font;
    font.family = u"DejaVu Sans";
    font.pointSize = 10;
    page->SetFont(font);
    // In a fixed-pitch face both indents should be equally wide, and the comparison below would
    // have nothing to show.
    ASSERT_FALSE(page->GetTextMetrics().FixedPitch());
    int fitted[2] = {};
    for (int line = 0; line < 2; ++line) {
        // Made afresh for each line, so that the second line does not start from what the first
        // one left behind.
        TStyle state = zelvo::StyleRef::Cleared();
        TPoint walk{-1, -1};
        TQXCustomMemoStyles* styles = nullptr;
        int off = 0;
        memo->PrintLine(*page, line, {0, 0, 300, 20}, off, state, walk, false, styles, true);
        ASSERT_GT(off, 0) << line;
        fitted[line] = off - (line == 0 ? 1 : tab); // the characters of the text itself
    }
    EXPECT_LT(fitted[0], fitted[1]);
}

// Lays the pages out by hand, row below row, then compares the number of pages recorded with the
// number pdfinfo finds in the file.
TEST_F(PrintQtTest, AHighlightedCFilePrintsOverThreePages)
{
    if (!HavePopplerTools())
        GTEST_SKIP() << "pdfinfo is not installed (poppler-utils)";
    TQXSyntax syntax;
    const std::filesystem::path syx = std::filesystem::path(ZELVO_PROGRAM_DATA) / "Syntax" / "Cpp.syx";
    syntax.LoadStyleFromFile(memo.get(), syx.u16string(), u"Cpp", 1, u"");
    ASSERT_NE(memo->SyntaxStyles(), nullptr);

    // About two and a half pages of C at 10 points: comments, strings, numbers, keywords and
    // one line far wider than the page.
    std::vector<std::u16string> rows = {u"/* A small C program, printed with its colours.",
                                        u"   The comment runs over two lines. */", u"#include <stdio.h>",
                                        u""};
    // Each turn adds six rows, and the fourth adds the long line as well. After 24 turns there are
    // 4 + 144 + 1 = 149 rows, so a 25th runs and the text ends at 155 rows, with the functions
    // named a to y.
    for (int f = 0; rows.size() < 150; ++f) {
        const std::u16string n = std::u16string(1, static_cast<char16_t>(u'a' + f % 26));
        rows.push_back(u"// " + n + u": adds its arguments and says so");
        rows.push_back(u"static int add_" + n + u"(int x, int y)");
        rows.push_back(u"{");
        rows.push_back(u"    printf(\"%d + %d\\n\", x, y); /* the sum is 0x" + n + u"F */");
        rows.push_back(u"    return x + y + " + std::u16string(1, static_cast<char16_t>(u'0' + f % 10)) +
                       u";");
        rows.push_back(u"}");
        if (f == 3)
            rows.push_back(
                u"const char *long_line = \"a string far wider than the page, which goes on and on "
                u"over several rows of the page because printing wraps it at its words\";");
    }
    SetRows(rows);

    zelvo::test::TempDir out;
    // Null when the variable is unset; an empty value counts as unset too.
    const char* keep = std::getenv("ZELVO_PRINT_PDF");
    const std::filesystem::path pdf = keep && *keep ? std::filesystem::path(keep) : out.Path() / "c.pdf";
    QPrinter qprinter(QPrinter::HighResolution);
    SetUpPdf(qprinter, pdf);
    zelvo::QtPrinterBackend backend(qprinter);
    TQXPrinter printer(backend);
    memo->InitPrinting();
    printer.BeginDoc();
    zelvo::FontSpec font;
    font.family = u"DejaVu Sans Mono";
    font.pointSize = 10;
    const TRect area = printer.GetPrintRect();
    zelvo::Surface* page = &printer.GetCanvas(0);
    page->SetFont(font);
    const int rowHeight = page->TextExtent(u"Tg").cy + 4;
    int y = area.Top;
    // These three carry over from row to row and line to line: the opening comment runs over two
    // lines, so the second can only be coloured rightly from the state the first one left.
    TStyle state = zelvo::StyleRef::Cleared();
    TPoint walk{-1, -1};
    TQXCustomMemoStyles* styles = nullptr;
    int wrappedRows = 0;
    for (int line = 0; line < memo->Lines()->Count(); ++line) {
        int off = 0;
        int rowsOfLine = 0;
        // PrintLine starts at off and leaves there the place where the row broke, or zero once the
        // line is finished. The test at the end gives an empty line its one row as well.
        do {
            // Checked before drawing, so a page is only begun when a row is waiting for it; a row
            // ending exactly at Bottom still fits.
            if (y + rowHeight > area.Bottom) {
                printer.NewPage();
                page = &printer.GetCanvas(printer.PageIndex());
                // The font was set on the previous page's canvas, so the new one is given it
                // before anything is drawn.
                page->SetFont(font);
                y = area.Top;
            }
            memo->PrintLine(*page, line, {area.Left, y, area.Right, y + rowHeight}, off, state, walk, true,
                            styles, false);
            y += rowHeight;
            ++rowsOfLine;
        } while (off != 0);
        // The first row of a line is no wrap: a line printed in three rows adds two.
        wrappedRows += rowsOfLine - 1;
    }
    printer.EndDoc();
    EXPECT_GE(wrappedRows, 1);
    EXPECT_EQ(printer.PageCount(), 3);
    // The range reaches far past the last page; the file must still hold just the pages that
    // exist.
    printer.PrintPages(1, 99);
    const std::string info = CommandOutput("pdfinfo '" + pdf.string() + "'");
    // The newline in the pattern keeps a count such as 30 from passing as 3.
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +3\n"))) << info;
    const std::string text = CommandOutput("pdftotext -layout '" + pdf.string() + "' -");
    EXPECT_NE(text.find("static int add_a(int x, int y)"), std::string::npos);
}

} // namespace
