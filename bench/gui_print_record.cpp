// Recording a print job: every page of a 50,000-line C file with its syntax colours and long
// lines wrapped, from BeginDoc to EndDoc on an A4 PDF printer at 600 dpi, beside the floor: a
// plain loop drawing the same lines with QPainter::drawText into pictures of pages of the same
// size and resolution (no tokenizing, no fitting, no colours).
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "platform/Surface.h"
#include "platform/qt/QtPrinter.h"
#include "platform/qt/QtSurface.h"
#include "syntax/QXSyntax.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "view/QXPrinter.h"

#include "BenchQtApplication.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPicture>
#include <QPrinter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// 50,000 lines of C: functions with comments, strings, numbers, and now and then a line far
// wider than the page.
const std::vector<std::u16string>& CLines()
{
    // Built once, on the first call, and shared by both benchmarks. Each calls it before its timed
    // loop, so generating the text is in neither figure.
    static const std::vector<std::u16string> lines = [] {
        std::vector<std::u16string> out;
        // The size is tested only between functions, so the text overshoots a little. Ten
        // functions give 61 lines, and the last one (f = 8196) brings the count to 50,002.
        for (int f = 0; out.size() < 50000; ++f) {
            const std::u16string n = std::u16string(1, static_cast<char16_t>(u'a' + f % 26));
            out.push_back(u"/* " + n + u": adds its arguments and says so */");
            out.push_back(u"static int add_" + n + u"(int x, int y)");
            out.push_back(u"{");
            out.push_back(u"    printf(\"%d + %d\\n\", x, y); // the sum is 0x" + n + u"F");
            // One function in ten gets the wide line, starting with the first: 820 of them in the
            // whole text.
            if (f % 10 == 0)
                out.push_back(
                    u"    const char *text = \"a string far wider than the page, which goes on and on over "
                    u"several rows of the page because printing wraps it at its words\";");
            out.push_back(u"    return x + y + 42;");
            out.push_back(u"}");
        }
        // Cuts the two surplus lines, so the last function ends without its return and closing
        // brace.
        out.resize(50000);
        return out;
    }();
    return lines;
}

// Both benchmarks take their paper from here, so page size and resolution agree. The floor only
// reads the page layout and never paints on the printer.
void SetUpPrinter(QPrinter& printer)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(
        QString::fromStdString((std::filesystem::temp_directory_path() / "bench.pdf").string()));
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
}

zelvo::FontSpec PrintFont()
{
    zelvo::FontSpec font;
    font.family = u"DejaVu Sans Mono";
    font.pointSize = 10;
    return font;
}

void PrintRecord_ours(benchmark::State& state)
{
    EnsureBenchApplication();
    zelvo::HeadlessControlHost host;
    TQXMemo memo(host);
    memo.FontChanged();
    TQXSyntax syntax;
    const std::filesystem::path syx = std::filesystem::path(ZELVO_SOURCE_DIR) / "data" / "Syntax" / "Cpp.syx";
    syntax.LoadStyleFromFile(&memo, syx.u16string(), u"Cpp", 1, u"");
    memo.SetLetRefresh(false);
    for (const std::u16string& line : CLines())
        memo.Lines()->Add(line);
    memo.SetLetRefresh(true);
    memo.SetHasLoaded(true);
    QPrinter qprinter(QPrinter::HighResolution);
    SetUpPrinter(qprinter);
    zelvo::QtPrinterBackend backend(qprinter);
    TQXPrinter printer(backend);
    int pages = 0;
    for (auto _ : state) {
        // Inside the loop, so preparing the memo is timed with every job.
        memo.InitPrinting();
        printer.BeginDoc();
        const TRect area = printer.GetPrintRect();
        zelvo::Surface* page = &printer.GetCanvas(0);
        // The font is set on each page's canvas, here and again after each NewPage.
        page->SetFont(PrintFont());
        const int rowHeight = page->TextExtent(u"Tg").cy + 4;
        int y = area.Top;
        // These three live outside the line loop: the same objects go to every PrintLine call of a
        // job, across rows and pages, and start afresh with the next job.
        TStyle style = zelvo::StyleRef::Cleared();
        TPoint walk{-1, -1};
        TQXCustomMemoStyles* styles = nullptr;
        for (int line = 0; line < memo.Lines()->Count(); ++line) {
            int off = 0;
            // One pass per printed row. PrintLine leaves off at non-zero while part of the line
            // remains, so even an empty line takes one row.
            do {
                // Tested for every row, not every line, so a wrapped line can continue on the next
                // page, and a page is added only when a row needs it.
                if (y + rowHeight > area.Bottom) {
                    printer.NewPage();
                    page = &printer.GetCanvas(printer.PageIndex());
                    page->SetFont(PrintFont());
                    y = area.Top;
                }
                memo.PrintLine(*page, line, {area.Left, y, area.Right, y + rowHeight}, off, style, walk, true,
                               styles, false);
                y += rowHeight;
            } while (off != 0);
        }
        printer.EndDoc();
        pages = printer.PageCount();
    }
    state.counters["pages"] = pages;
    // Called while both memo and syntax are alive; at the end of the scope syntax, declared later,
    // is destroyed first.
    memo.FreeSyntaxStyles();
}
BENCHMARK(PrintRecord_ours)->Name("print_record/ours")->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the same lines, one drawText each, into pictures of A4 pages at 600 dpi.
void PrintRecord_floor(benchmark::State& state)
{
    EnsureBenchApplication();
    QPrinter qprinter(QPrinter::HighResolution);
    SetUpPrinter(qprinter);
    const QRect paper = qprinter.pageLayout().fullRectPixels(600);
    const int margin = 236; // 10 mm at 600 dpi
    const QFont font = zelvo::QtFontFor(PrintFont(), 600);
    const int rowHeight = QFontMetrics(font).height() + 4;
    // Converted ahead of the loop, so the floor's time holds no string conversion.
    std::vector<QString> lines;
    for (const std::u16string& line : CLines())
        lines.push_back(QString::fromStdU16String(line));
    int pages = 0;
    for (auto _ : state) {
        // New for each iteration, so releasing the previous pictures is timed too.
        std::vector<std::unique_ptr<QPicture>> recorded;
        auto painter = std::make_unique<QPainter>();
        int y = paper.height(); // a page is started at the first line
        for (const QString& line : lines) {
            if (y + rowHeight > paper.height() - margin) {
                // A painter must end one picture before it begins another; before the first page
                // there is none to end.
                if (painter->isActive())
                    painter->end();
                recorded.push_back(std::make_unique<QPicture>());
                painter->begin(recorded.back().get());
                // begin() resets the painter's state, so every page needs the font again.
                painter->setFont(font);
                y = margin;
            }
            // drawText takes the baseline, hence the ascent added to the row's top. Wide lines run
            // past the edge in one row, so the floor can need fewer pages.
            painter->drawText(margin, y + QFontMetrics(font).ascent(), line);
            y += rowHeight;
        }
        // The loop ends a picture only when the next begins, so the last one is closed here.
        painter->end();
        pages = static_cast<int>(recorded.size());
        benchmark::DoNotOptimize(recorded.data());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(PrintRecord_floor)->Name("print_record/floor")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
