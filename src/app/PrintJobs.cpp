/*
 * Prints an editor's document, a range of its pages or its selection, on paper or into a preview.
 * Each entry point fills a Job with the row ranges to print and passes it to Run, which opens the
 * printer document, settles font and layout and calls Render twice. The first pass only counts the
 * pages, since headers and footers can show the total; the second draws them. Both passes read the
 * same layout from the Job, so it must be settled before the first. An abort is a flag that Render
 * checks between source lines.
 */
#include "app/PrintJobs.h"

#include "editor/MemoFileRole.h"
#include "editor/MemoPrintRole.h"
#include "editor/MemoTextRole.h"
#include "editor/MemoViewRole.h"
#include "view/MemoViewState.h"
#include "platform/Surface.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXIniFiles.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUnicodeStrings.h"
#include "view/QXHexView.h"
#include "view/QXPrinter.h"

#include <algorithm>
#include <array>
#include <climits>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace {

std::u16string Number(int n)
{
    const std::string s = std::to_string(n);
    return {s.begin(), s.end()};
}

// A negative count is taken as 0, so that no minus sign is counted: 0 gives 1, 120 gives 3.
int Digits(int n)
{
    return static_cast<int>(Number(std::max(n, 0)).size());
}

// The search goes on behind the inserted value, so a value that contains the field itself cannot
// keep the loop running for ever.
void ReplaceAll(std::u16string& text, std::u16string_view field, const std::u16string& value)
{
    for (std::size_t at = 0; (at = text.find(field, at)) != std::u16string::npos; at += value.size())
        text.replace(at, field.size(), value);
}

// The folder of a path without its trailing separator, but "/" for a file at the root.
std::u16string FolderOf(const std::u16string& path)
{
    const std::size_t slash = path.find_last_of(u'/');
    if (slash == std::u16string::npos)
        return {};
    return slash == 0 ? std::u16string(u"/") : path.substr(0, slash);
}

std::u16string NameOf(const std::u16string& path)
{
    const std::size_t slash = path.find_last_of(u'/');
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// Widens byte by byte, which suits ASCII messages; the cast keeps a byte above 0x7F from being
// sign-extended where char is signed.
std::u16string Utf16(const char* text)
{
    std::u16string out;
    for (const char* p = text; *p; ++p)
        out.push_back(static_cast<unsigned char>(*p));
    return out;
}

} // namespace

PrintPageSettings PrintPageSettings::Read(TCustomIniFile& Ini)
{
    PrintPageSettings s;
    const std::u16string_view section = u"Printing";
    s.lineNumbers = Ini.ReadBool(section, u"LineNumbers", true);
    s.enableHeader = Ini.ReadBool(section, u"EnableHeader", true);
    s.enableFooter = Ini.ReadBool(section, u"EnableFooter", true);
    s.headerLine = Ini.ReadBool(section, u"HeaderLine", true);
    // One key read twice with different defaults: when FooterLine is missing, the line is drawn
    // but no row is set aside for it.
    s.footerLineReserved = Ini.ReadBool(section, u"FooterLine", false);
    s.footerLineDrawn = Ini.ReadBool(section, u"FooterLine", true);
    s.headerLeft = Ini.ReadString(section, u"HeaderLeft", u"");
    s.headerCenter = Ini.ReadString(section, u"HeaderCenter", u"");
    s.headerRight = Ini.ReadString(section, u"HeaderRight", u"");
    s.footerLeft = Ini.ReadString(section, u"FooterLeft", u"");
    s.footerCenter = Ini.ReadString(section, u"FooterCenter", u"");
    s.footerRight = Ini.ReadString(section, u"FooterRight", u"");
    return s;
}

// Text is a copy, so the template in the settings keeps its fields for the next page. A field not
// named here stays as written.
std::u16string ExpandPrintFields(std::u16string Text, const PrintFieldValues& Values)
{
    ReplaceAll(Text, u"$(FilePath)", Values.filePath);
    ReplaceAll(Text, u"$(FileName)", NameOf(Values.filePath));
    ReplaceAll(Text, u"$(FileDir)", FolderOf(Values.filePath));
    ReplaceAll(Text, u"$(PageNumber)", Number(Values.pageNumber));
    ReplaceAll(Text, u"$(TotalPage)", Number(Values.totalPages));
    ReplaceAll(Text, u"$(CurrDate)", Values.date);
    ReplaceAll(Text, u"$(CurrTime)", Values.time);
    return Text;
}

PrintDocumentFacts DescribeForPrinting(TQXMemo& Memo)
{
    zelvo::MemoViewRole& view = zelvo::ViewRoleOf(Memo);
    PrintDocumentFacts facts;
    facts.filePath = zelvo::FileRoleOf(Memo).FilePath();
    facts.hexView = view.HexView();
    facts.binaryMode = view.BinaryMode();
    facts.hasSelection = zelvo::TextRoleOf(Memo).CanCopy();
    return facts;
}

// The state of one print run, living on the stack of the entry point that builds it. The entry
// points set the ranges, the page limits, hex and digits; Run measures the rest, and Render reads
// it in both passes.
struct TPrintJobs::Job {
    Job(TQXMemo& m, const std::u16string& path, const std::u16string& n, bool p, const PrintJobChoices& c,
        const PrintPageSettings& s)
        : memo(m), filePath(path), name(n), preview(p), choices(c), settings(s)
    {
    }
    TQXMemo& memo;
    std::u16string filePath, name;
    bool preview;
    PrintJobChoices choices;
    PrintPageSettings settings;

    // What is printed: runs of rows (first and last row, each range starting a source line),
    // and the pages of it that are recorded.
    std::vector<std::pair<int, int>> ranges;
    // With these defaults Render starts recording at once and its stop at the last page does not
    // take effect.
    int firstPage = 1, lastPage = INT_MAX;
    bool pageRange = false;
    int progressMin = 0, progressMax = 0;

    // The layout, measured on the first page.
    bool hex = false, numbers = false;
    zelvo::FontSpec font;
    std::u16string sample;
    TRect printRect;
    int lineHeight = 1, rowsPerPage = 1, digits = 1, indent = 0;
    int totalPages = 0;
    std::u16string date, time;
};

TPrintJobs::TPrintJobs(TQXPrinter& Printer, PrintJobHost& Host) : FPrinter(Printer), FHost(Host) {}

namespace {

int RowCountOf(TQXMemo& memo, bool hex)
{
    zelvo::MemoTextRole& text = zelvo::TextRoleOf(memo);
    if (!hex)
        return text.Lines()->Count();
    const int perRow = std::max(1, zelvo::ViewRoleOf(memo).HexBytesPerRow());
    const int units = text.Lines()->GetHexCount();
    // A part-filled last row counts as a whole one: 33 units at 16 per row give (33 + 15) / 16 =
    // 3.
    return (units + perRow - 1) / perRow;
}

// The rows the source line starting at Row takes in the editor (one in the hex view).
int RowsOfLine(TQXMemo& memo, int row, bool hex)
{
    if (hex)
        return 1;
    int rows = 1;
    zelvo::TextRoleOf(memo).Lines()->GetUnwrappedLine(row, rows);
    // At least 1, because LineStartOf and Render step forward by this number and would not move on
    // with 0.
    return std::max(rows, 1);
}

// The source line holding Row: the row it starts on and its index among the lines.
std::pair<int, int> LineStartOf(TQXMemo& memo, int row, bool hex)
{
    if (hex)
        return {row, row};
    int start = 0, index = 0;
    // Walks line by line from row 0, so the cost grows with row. With lines of 1, 3 and 1 rows,
    // row 2 gives start 1 and index 1: the second line takes rows 1 to 3.
    for (int rows; start + (rows = RowsOfLine(memo, start, false)) <= row; start += rows)
        ++index;
    return {start, index};
}

} // namespace

// An empty document gets no range, and Render then makes a single page without text rows. The
// number column is sized from the row count, which is no smaller than the number of source lines.
void TPrintJobs::WholeDocument(Job& J)
{
    J.hex = zelvo::ViewRoleOf(J.memo).HexView();
    const int rows = RowCountOf(J.memo, J.hex);
    if (rows > 0)
        J.ranges.push_back({0, rows - 1});
    J.progressMax = rows;
    J.digits = Digits(rows);
}

void TPrintJobs::PrintFile(TQXMemo& Memo, const std::u16string& FilePath, const std::u16string& Name,
                           bool Preview, const PrintJobChoices& Choices, const PrintPageSettings& Settings)
{
    Job job(Memo, FilePath, Name, Preview, Choices, Settings);
    WholeDocument(job);
    Run(job);
}

// The whole document still goes through Render, because where page 3 begins is known only once
// pages 1 and 2 are laid out; pages before First are measured and not drawn. A Last below First
// ends the call without a message.
void TPrintJobs::PrintPages(TQXMemo& Memo, const std::u16string& FilePath, const std::u16string& Name,
                            int First, int Last, bool Preview, const PrintJobChoices& Choices,
                            const PrintPageSettings& Settings)
{
    if (Last < First)
        return;
    Job job(Memo, FilePath, Name, Preview, Choices, Settings);
    WholeDocument(job);
    job.pageRange = true;
    job.firstPage = std::max(First, 1);
    job.lastPage = Last;
    Run(job);
}

// The ranges and the saved positions are read before the selection is cleared, since both come
// from it. With nothing selected the call returns before the printer is touched.
void TPrintJobs::PrintSelection(TQXMemo& Memo, const std::u16string& FilePath, const std::u16string& Name,
                                bool Preview, const PrintJobChoices& Choices,
                                const PrintPageSettings& Settings)
{
    zelvo::MemoTextRole& text = zelvo::TextRoleOf(Memo);
    zelvo::MemoViewRole& viewRole = zelvo::ViewRoleOf(Memo);
    Job job(Memo, FilePath, Name, Preview, Choices, Settings);
    job.hex = viewRole.HexView();
    int lastLine = 0;
    if (job.hex) {
        // The hex view's selection: the rows of its units.
        const TQXHexView& view = viewRole.HexViewObject();
        const int perRow = std::max(1, view.BytesPerRow());
        const int a = view.SelectionAnchorUnit(), e = view.SelectionEndUnit();
        if (a == e)
            return;
        // The higher unit is exclusive: at 16 per row, units 10 to 32 give rows 0 and 1, as unit
        // 32 would be the first of row 2.
        job.ranges.push_back({std::min(a, e) / perRow, (std::max(a, e) - 1) / perRow});
        lastLine = job.ranges.back().second + 1;
    } else {
        TElWideStringList list;
        if (text.GetSelectionRanges(list) <= 0)
            return;
        for (int i = 0; i < list.Count(); ++i) {
            // An entry reads as first row, "=", last row; one whose numbers do not parse is
            // skipped and the others still print.
            const std::u16string entry = list.Strings(i);
            const std::size_t eq = entry.find(u'=');
            int first = 0, last = 0;
            try {
                first =
                    std::stoi(std::string(entry.begin(), entry.begin() + static_cast<std::ptrdiff_t>(eq)));
                last =
                    std::stoi(std::string(entry.begin() + static_cast<std::ptrdiff_t>(eq) + 1, entry.end()));
            } catch (const std::exception&) {
                continue;
            }
            // Render steps by source lines, so a range beginning on a continuation row moves back
            // to its line's first row: with a line on rows 4 to 6, a selection from row 5 starts
            // at 4.
            first = LineStartOf(Memo, first, false).first;
            job.ranges.push_back({first, last});
            lastLine = std::max(lastLine, LineStartOf(Memo, last, false).second + 1);
        }
    }
    if (job.ranges.empty())
        return;
    job.progressMin = job.ranges.front().first;
    job.progressMax = job.ranges.back().second;
    // The numbers are the document's: the column fits the last of them on every page.
    job.digits = Digits(lastLine);

    // Rows print whole and unmarked; the selection comes back whatever happens, in the hex
    // view its units too.
    struct Restore {
        TQXMemo& memo;
        bool hex;
        int sx, sy, ex, ey, anchor, end;
        ~Restore()
        {
            zelvo::TextRoleOf(memo).SetSelection2(sx, sy, ex, ey, false, false);
            if (hex)
                zelvo::ViewRoleOf(memo).HexViewObject().SelectUnits(anchor, end);
            zelvo::ViewRoleOf(memo).Invalidate();
        }
    } restore{Memo, job.hex, text.SelStartX(), text.SelStartY(), text.SelEndX(), text.SelEndY(), 0, 0};
    // The units are saved before CollapseSelection; read after it, they would give the destructor
    // the collapsed selection to restore.
    if (job.hex) {
        TQXHexView& view = viewRole.HexViewObject();
        restore.anchor = view.SelectionAnchorUnit();
        restore.end = view.SelectionEndUnit();
        view.CollapseSelection();
    } else {
        text.ClearSelection(false);
    }
    Run(job);
}

// The metrics describe the font the canvas holds, so it is set first and set again with the flag
// if they report fixed pitch. The flag stays in the job's font for later pages. Run calls this
// after choosing a size, Render for each new page's canvas.
void TPrintJobs::SetUpFont(Job& J, zelvo::Surface& Canvas)
{
    Canvas.SetFont(J.font);
    if (!J.font.fixedPitch && Canvas.GetTextMetrics().FixedPitch()) {
        J.font.fixedPitch = true;
        Canvas.SetFont(J.font);
    }
}

// Takes a filled Job from opening the printer document to the preview or the paper. Once
// ShowProgress has run, each return comes after CloseProgress, and the early ones also end and
// clear the printer document.
void TPrintJobs::Run(Job& J)
{
    // A click on "Abort" after the last job stopped must not stop this one.
    FAbortPrinting = false;
    TQXMemo& memo = J.memo;
    zelvo::MemoViewRole& view = zelvo::ViewRoleOf(memo);
    zelvo::PrintRoleOf(memo).InitPrinting();
    J.numbers = J.settings.lineNumbers && !J.hex && !view.BinaryMode();
    FPrinter.SetLeftMargin(10);
    FPrinter.SetTopMargin(10);
    FPrinter.SetRightMargin(10);
    FPrinter.SetBottomMargin(10);
    try {
        // A failure here is reported before the progress display opens, so there is none to close.
        FPrinter.BeginDoc();
    } catch (const std::exception& e) {
        FHost.ShowError(Utf16(e.what()));
        return;
    }
    FHost.ShowProgress(J.progressMin, J.progressMax);
    FHost.ProcessEvents();
    FPrinter.SetTitle(u"Zelvo - " + J.name);
    // Read once per job, so its pages agree on date and time even when printing runs past
    // midnight.
    J.date = FHost.DateText();
    J.time = FHost.TimeText();

    J.printRect = FPrinter.GetPrintRect();
    zelvo::Surface& canvas = FPrinter.GetCanvas(0);
    J.font = J.hex ? view.ViewState().FFont : view.ViewState().FPrintFont;
    // Paper is set in the face the editor shows, not in a configured name such as "Consolas"
    // that only stands for it here.
    J.font.family = zelvo::PrintRoleOf(memo).FontFace(J.font);
    // A font given in the screen's pixels keeps its size in points on paper, whose pixels are
    // many times smaller; the fitting below sizes it in points too.
    if (J.font.pixelHeight > 0) {
        // 16 pixels at 96 dpi become 16 * 72 / 96 = 12 points.
        J.font.pointSize = J.font.pixelHeight * 72.0 / std::max(1, view.ViewState().FCurrentDPI);
        J.font.pixelHeight = 0;
    }
    SetUpFont(J, canvas);

    // The font fitted to the page: a sample as wide as the page should be fills it.
    if (J.hex || J.choices.autoAdjust) {
        if (J.hex)
            J.sample = view.HexViewObject().GetTextFromLine(0);
        // As many columns as the right margin marks, at least 80, and a few for the line
        // numbers' column.
        if (J.sample.empty())
            J.sample = std::u16string(static_cast<std::size_t>(std::max(view.RightMargin(), 80) + 7), u'n');
        const int width = J.printRect.Width();
        const int measured = std::max(1, canvas.TextWidth(J.sample));
        // A first guess by proportion: at 10 points, with a page 6000 wide and a sample measuring
        // 4000, it is 15. The loops below correct it, since text width need not grow exactly with
        // the size.
        int size = std::max(1, static_cast<int>(J.font.pointSize) * width / measured);
        auto widthAt = [&](int points) {
            J.font.pointSize = points;
            canvas.SetFont(J.font);
            return canvas.TextWidth(J.sample);
        };
        // Grows until the sample reaches the page width, then shrinks until it no longer exceeds
        // it; the limits 1000 and 1 make both loops end.
        while (size < 1000 && widthAt(size) < width)
            ++size;
        while (size > 1 && widthAt(size) > width)
            --size;
        // widthAt changes J.font as it measures. When shrinking ends at 1, the last size tried was
        // 2, so the chosen size is put in again.
        J.font.pointSize = size;
        SetUpFont(J, canvas);
    }

    J.lineHeight = std::max(1, canvas.TextExtent(u"Tg").cy + 4);
    const PrintPageSettings& s = J.settings;
    const int reserved = (s.enableHeader ? 2 : 0) + (s.enableFooter ? 2 : 0) + (s.headerLine ? 1 : 0) +
                         (s.footerLineReserved ? 1 : 0);
    // With a print area 2999 high, lines of 50, header, footer and header line on and no row kept
    // for a footer line, this is 3000 / 50 - 5 = 55.
    J.rowsPerPage = std::max(1, (J.printRect.Height() + 1) / J.lineHeight - reserved);
    // Room for the digits, the colon and the space, in widths of "W": 3 digits take 5. The hex
    // view has no numbers and centres its sample line instead.
    if (J.numbers)
        J.indent = canvas.TextWidth(u"W") * (J.digits + 2);
    else if (J.hex)
        J.indent = (J.printRect.Width() - canvas.TextWidth(u"W") * static_cast<int>(J.sample.size())) / 2;

    // The total the fields show counts the rows wrapped lines take on the page.
    J.totalPages = Render(J, false);
    if (J.pageRange && J.firstPage > J.totalPages && !FAbortPrinting) {
        // Nothing of the document falls in the range: an empty sheet would be all it printed.
        FPrinter.EndDoc();
        FPrinter.Clear();
        FHost.CloseProgress();
        FHost.ShowError(u"The pages to print hold no page of the document.");
        return;
    }
    if (J.pageRange)
        J.totalPages = std::min(J.totalPages, J.lastPage);
    if (!FAbortPrinting)
        Render(J, true);

    // Returning here keeps what was already recorded from the preview and the paper.
    if (FAbortPrinting) {
        FAbortPrinting = false;
        FPrinter.EndDoc();
        FPrinter.Clear();
        FHost.CloseProgress();
        return;
    }
    FHost.ShowFinishing();
    FPrinter.EndDoc();
    FHost.CloseProgress();
    FHost.ProcessEvents();
    // Recorded pages count from 1 here, even when the job began at a later page of the document.
    // An exception from preview or printer is shown with its kind and goes no further.
    try {
        if (J.preview)
            FHost.Preview(FPrinter);
        else
            FPrinter.PrintPages(1, FPrinter.PageCount());
    } catch (const std::exception& e) {
        const char* kind = dynamic_cast<const EPrinterError*>(&e) ? "EPrinterError" : "Exception";
        FHost.ShowError(Utf16(kind) + u" : " + Utf16(e.what()));
    }
}

// Lays the ranges out row by row and returns the number of the page it ended on. Both passes run
// this same loop so that the page breaks fall alike. off is 0 at the start of a source line;
// another value means the line continues on the next paper row.
int TPrintJobs::Render(Job& J, bool Draw)
{
    TQXMemo& memo = J.memo;
    zelvo::MemoPrintRole& printing = zelvo::PrintRoleOf(memo);
    zelvo::Surface* canvas = &FPrinter.GetCanvas(0);
    const int lh = J.lineHeight;
    int page = 1;
    bool recording = Draw && page >= J.firstPage;
    TRect rect;
    // A page's text rows start below its header.
    auto startPage = [&] {
        rect = {J.printRect.Left, J.printRect.Top, J.printRect.Right, J.printRect.Top + lh};
        PrintHeader(J, *canvas, rect, page, recording ? J.totalPages : -1);
        // Indented only after the header, which spans the full print width.
        rect.Left += J.indent;
    };
    startPage();

    // A range can start inside a construct opened earlier, such as a block comment, so its style
    // comes from the row before; row 0 has none.
    TStyle state = J.ranges.empty() ? TStyle(zelvo::StyleRef::Cleared())
                                    : (J.ranges.front().first > 0 && J.choices.syntax
                                           ? printing.GetUpStyle(J.ranges.front().first - 1, false)
                                           : TStyle(zelvo::StyleRef::Cleared()));
    TQXCustomMemoStyles* styles = nullptr;
    TPoint walk{-1, -1};
    int off = 0, pageRow = 0, printed = 0;
    bool stopped = false;
    for (const auto& [from, to] : J.ranges) {
        int row = from;
        // The numbers are the lines' own: the first range's line counted from the start.
        int lineIndex = LineStartOf(memo, from, J.hex).second;
        // The rows between two ranges were skipped, so the state left by the last range does not
        // fit here.
        if (row != J.ranges.front().first && J.choices.syntax)
            state = printing.GetUpStyle(row - 1, false);
        while (row <= to && !stopped) {
            // An abort waits for a line's start; the rows of a wrapped line under way are finished
            // first.
            if (off == 0 && FAbortPrinting) {
                stopped = true;
                break;
            }
            // With 55 rows per page the 56th opens a new page. On the last page wanted the loop
            // stops instead, and the code after it prints the footer.
            if (++pageRow > J.rowsPerPage) {
                if (page >= J.lastPage) {
                    stopped = true;
                    break;
                }
                if (recording)
                    PrintFooter(J, *canvas, J.printRect, page, J.totalPages);
                const bool wasRecording = recording;
                ++page;
                recording = Draw && page >= J.firstPage;
                // Only a recorded page needs a new one after it. When printing starts at page 3,
                // the first two leave no sheet and page 3 goes on the first canvas.
                if (wasRecording) {
                    FPrinter.NewPage();
                    canvas = &FPrinter.GetCanvas(FPrinter.PageIndex());
                    SetUpFont(J, *canvas);
                } else if (recording && J.choices.syntax) {
                    // The rows before were only measured: the state is the one before this row.
                    state = printing.GetUpStyle(row - 1, false);
                }
                pageRow = 1;
                startPage();
            }
            // rect stands on the row above, or on the header's after a page start, so it moves
            // down before the row is printed.
            rect.Top += lh;
            rect.Bottom += lh;
            // Only a line's first paper row gets a number, padded on the left so that the colons
            // line up: with 3 digits, 7 gets two spaces before it.
            if (recording && J.numbers && off == 0) {
                std::u16string text = Number(lineIndex + 1);
                if (static_cast<int>(text.size()) < J.digits)
                    text.insert(0, static_cast<std::size_t>(J.digits - static_cast<int>(text.size())), u' ');
                canvas->SetFont(J.font);
                canvas->SetFontColor(0x808080);
                canvas->SetBrushStyle(zelvo::BrushStyle::Solid);
                canvas->SetBrushColor(0xFFFFFF);
                canvas->TextOut(J.printRect.Left, rect.Top, text + u": ");
            }
            if (J.choices.syntax)
                printing.PrintLine(*canvas, row, rect, off, state, walk, J.choices.wrap, styles, !recording);
            else
                printing.PrintLineBW(*canvas, row, rect, off, state, walk, J.choices.wrap, !recording);
            // A wrapped line with text left keeps its row and takes another paper row. Without
            // wrapping, off goes back to 0 and the rest of the line is not printed.
            if (J.choices.wrap && off != 0)
                continue;
            off = 0;
            const int rows = RowsOfLine(memo, row, J.hex);
            // The next line starts from the state the row scan leaves after this one, as on
            // screen: a line cut at the page's edge printed only part of what it opens or
            // closes.
            if (recording && J.choices.syntax && !J.hex)
                state = printing.GetUpStyle(row + rows - 1, false);
            // Steps over all the editor rows of the line just done, to the start of the next
            // source line.
            row += rows;
            ++lineIndex;
            // Events are let in every 30 source lines, in the measuring pass too, so that an abort
            // can arrive during either; only the drawing pass moves the progress.
            if (++printed % 30 == 0) {
                if (Draw)
                    FHost.SetProgress(row);
                FHost.ProcessEvents();
            }
        }
        if (stopped)
            break;
    }
    // Closes the last page, as the loop prints a footer only when it moves on to another. A
    // document without rows gets its one footer here.
    if (recording && !FAbortPrinting)
        PrintFooter(J, *canvas, J.printRect, page, J.totalPages);
    return page;
}

// Leaves Rect where Render steps down from: two rows lower with a header line, unmoved without
// one. Both passes must move it alike, or their rows would sit at different heights.
void TPrintJobs::PrintHeader(Job& J, zelvo::Surface& Canvas, TRect& Rect, int Page, int Total)
{
    const PrintPageSettings& s = J.settings;
    if (!s.enableHeader)
        return;
    const int lh = J.lineHeight;
    // Total below 0: the page is only measured, nothing is drawn; the rows move all the same.
    if (Total >= 0) {
        Canvas.SetBrushStyle(zelvo::BrushStyle::Clear);
        DrawThreeTexts(J, Canvas, Rect.Left, Rect.Right, Rect.Top,
                       {s.headerLeft, s.headerCenter, s.headerRight},
                       {J.filePath, Page, Total, J.date, J.time});
    }
    if (s.headerLine) {
        Rect.Top += lh;
        Rect.Bottom += lh;
        if (Total >= 0) {
            Canvas.SetPenColor(0x000000);
            Canvas.MoveTo(Rect.Left, Rect.Top);
            Canvas.LineTo(Rect.Right, Rect.Top);
        }
        Rect.Top += lh;
        Rect.Bottom += lh;
    }
}

void TPrintJobs::PrintFooter(Job& J, zelvo::Surface& Canvas, const TRect& PrintRect, int Page, int Total)
{
    const PrintPageSettings& s = J.settings;
    if (!s.enableFooter)
        return;
    const int lh = J.lineHeight;
    int y = Canvas.Bounds().Bottom - lh;
    if (s.footerLineDrawn) {
        y = PrintRect.Bottom - lh;
        Canvas.SetPenColor(0x000000);
        Canvas.MoveTo(PrintRect.Left, y - 8);
        Canvas.LineTo(PrintRect.Right, y - 8);
    }
    Canvas.SetBrushStyle(zelvo::BrushStyle::Solid);
    Canvas.SetBrushColor(0xFFFFFF);
    DrawThreeTexts(J, Canvas, PrintRect.Left, PrintRect.Right, y,
                   {s.footerLeft, s.footerCenter, s.footerRight}, {J.filePath, Page, Total, J.date, J.time});
}

// Fields are expanded here for each page, since the page number changes. The font is set before
// any width is measured, because centring and right alignment depend on it.
void TPrintJobs::DrawThreeTexts(Job& J, zelvo::Surface& Canvas, int Left, int Right, int Y,
                                const std::array<std::u16string, 3>& Texts, const PrintFieldValues& Values)
{
    // Black, without the font's style; the job's font comes back after.
    zelvo::FontSpec font = J.font;
    font.weight = 400;
    font.italic = font.underline = font.strikeOut = false;
    Canvas.SetFont(font);
    Canvas.SetFontColor(0x000000);
    const std::u16string left = ExpandPrintFields(Texts[0], Values);
    const std::u16string center = ExpandPrintFields(Texts[1], Values);
    const std::u16string right = ExpandPrintFields(Texts[2], Values);
    if (!left.empty())
        Canvas.TextOut(Left, Y, left);
    // With Left 100, Right 900 and a text 200 wide, it starts at 100 + 400 - 100 = 400.
    if (!center.empty())
        Canvas.TextOut(Left + (Right - Left) / 2 - Canvas.TextWidth(center) / 2, Y, center);
    if (!right.empty())
        Canvas.TextOut(Right - Canvas.TextWidth(right), Y, right);
    Canvas.SetFont(J.font);
}
