/*
 * Records a print job as a list of page surfaces and later replays them onto the printer. BeginDoc
 * takes the device, its metrics and the orientation, on which page sizes and margin conversions
 * depend, then opens the first page. Drawing goes through GetCanvas, NewPage moves on, and EndDoc
 * releases the device while keeping the pages, so PrintPages can play them afterwards as a
 * separate job.
 */
#include "view/QXPrinter.h"

#include "platform/RecordingSurface.h"
#include "platform/Surface.h"

#include <algorithm>

TQXPrinter::TQXPrinter(zelvo::PrinterBackend& Backend) : FBackend(Backend) {}

TQXPrinter::~TQXPrinter()
{
    // Ending the document here still fires OnAfterPage for the current page. During destruction
    // the call reaches this class's DoAfterPage, not an override in a derived class.
    if (FActive)
        EndDoc();
}

void TQXPrinter::DoAfterPage(int PageNumber)
{
    if (OnAfterPage)
        OnAfterPage(*this, PageNumber);
}

void TQXPrinter::DoBeforePage(int PageNumber)
{
    if (OnBeforePage)
        OnBeforePage(*this, PageNumber);
}

void TQXPrinter::BeginDoc()
{
    // Old pages go before the checks below, so a failed start leaves the list empty.
    Clear();
    if (FBackend.PrinterIndex() < 0)
        throw std::runtime_error("Could not find a printer!");
    const zelvo::PrinterNames names = FBackend.Names();
    if (names.driver.empty() && names.device.empty() && names.port.empty())
        throw std::runtime_error("Could not find the selected output device!");
    FDC = FBackend.CreateDevice(names);
    if (!FDC)
        throw std::runtime_error("Could not create a device context!");
    FMeasures = std::make_shared<zelvo::ReferenceMeasures>();
    FMetrics = FDC->Metrics();
    FLandscape = FBackend.Landscape();
    FActive = true;
    FCanvasIndex = -1;
    // AddPage needs the device, measures, metrics and orientation set above; without a device it
    // would add a 0 by 0 page.
    FPageIndex = AddPage();
    // The frame of the first page; the offsets are taken off as the device counts them.
    FPageWidth = MulDivRound(PhysicalWidth(), 2540, FMetrics.logPixelsX) - 2 * FMetrics.physicalOffsetX;
    FPageHeight = MulDivRound(PhysicalHeight(), 2540, FMetrics.logPixelsY) - 2 * FMetrics.physicalOffsetY;
    FPrintOffsetX = FMetrics.physicalOffsetX;
    FPrintOffsetY = FMetrics.physicalOffsetY;
    FLeftPixels = HorzMMToPixel(FLeftMargin * 100);
    FRightPixels = HorzMMToPixel(FRightMargin * 100);
    FTopPixels = VertMMToPixel(FTopMargin * 100);
    FBottomPixels = VertMMToPixel(FBottomMargin * 100);
    // Runs last so that a handler already finds the margins and offsets GetPrintRect uses.
    DoBeforePage(FPageIndex);
}

void TQXPrinter::NewPage()
{
    DoAfterPage(FPageIndex);
    // A page is appended only from the last one; otherwise the next page held becomes current.
    if (FPageIndex == PageCount() - 1)
        AddPage();
    ++FPageIndex;
    DoBeforePage(FPageIndex);
}

void TQXPrinter::EndDoc()
{
    DoAfterPage(FPageIndex);
    // With no canvas open, the next GetCanvas call starts its page over, even for the page drawn
    // last.
    FCanvasIndex = -1;
    FDC.reset();
    FMeasures.reset();
    FActive = false;
}

void TQXPrinter::Clear()
{
    FPages.clear();
    FCanvasIndex = -1;
    FPageIndex = -1;
}

int TQXPrinter::PhysicalWidth() const
{
    return FLandscape ? FMetrics.physicalHeight : FMetrics.physicalWidth;
}

int TQXPrinter::PhysicalHeight() const
{
    return FLandscape ? FMetrics.physicalWidth : FMetrics.physicalHeight;
}

int TQXPrinter::AddPage()
{
    if (FDC)
        FPages.push_back(
            zelvo::RecordingSurface::Page(PhysicalWidth(), PhysicalHeight(), FDC->Reference(), FMeasures));
    else
        FPages.push_back(std::make_unique<zelvo::RecordingSurface>(0, 0));
    return PageCount() - 1;
}

zelvo::Surface& TQXPrinter::GetCanvas(int Index)
{
    if (Index < 0 || Index >= PageCount())
        throw EPrinterError("Page index out of range");
    // Repeated calls for one index keep adding to the same canvas. Asking for 0, then 1, then 0
    // again empties page 0 and invalidates references to its earlier surface.
    if (Index != FCanvasIndex) {
        // The page starts over on a canvas of its own; the one open before is finished.
        auto& page = FPages[static_cast<std::size_t>(Index)];
        const TRect bounds = page->Bounds();
        if (FDC) {
            page =
                zelvo::RecordingSurface::Page(bounds.Width(), bounds.Height(), FDC->Reference(), FMeasures);
            // The device measures in the font the new canvas starts with.
            FDC->Reference().SetFont(page->Font());
        } else {
            page = std::make_unique<zelvo::RecordingSurface>(bounds.Width(), bounds.Height());
        }
        FCanvasIndex = Index;
    }
    return *FPages[static_cast<std::size_t>(Index)];
}

const zelvo::RecordingSurface& TQXPrinter::GetPage(int Index) const
{
    // Reading a page leaves its recording and the open canvas alone, unlike GetCanvas.
    if (Index < 0 || Index >= PageCount())
        throw EPrinterError("Page index out of range");
    return *FPages[static_cast<std::size_t>(Index)];
}

TRect TQXPrinter::GetPrintRect() const
{
    const int offX = FActive ? FPrintOffsetX : 0;
    const int offY = FActive ? FPrintOffsetY : 0;
    TRect r;
    r.Left = offX + FLeftPixels;
    r.Top = offY + FTopPixels;
    // With width 5000, offset 100 and margins of 200 pixels, Left is 300 and Right is 300 + 5000 -
    // 200 - 400 = 4700.
    r.Right = r.Left + PhysicalWidth() - 2 * offX - FLeftPixels - FRightPixels;
    r.Bottom = r.Top + PhysicalHeight() - 2 * offY - FTopPixels - FBottomPixels;
    return r;
}

int TQXPrinter::HorzMMToPixel(int MM100s) const
{
    if (!FDC || FMetrics.horzSize <= 0)
        return 0;
    // The size in millimetres is scaled to hundredths to match the argument: 1000 over 4800 pixels
    // and 200 mm gives 240.
    return MulDivRound(MM100s, FMetrics.horzRes, FMetrics.horzSize * 100);
}

int TQXPrinter::VertMMToPixel(int MM100s) const
{
    if (!FDC || FMetrics.vertSize <= 0)
        return 0;
    return MulDivRound(MM100s, FMetrics.vertRes, FMetrics.vertSize * 100);
}

void TQXPrinter::PrintPages(int StartIndex, int EndIndex)
{
    if (FPages.empty())
        return;
    std::unique_ptr<zelvo::PrintJob> job = FBackend.BeginJob(FTitle, 1);
    if (!job || !job->Printing() || job->Aborted())
        throw std::runtime_error("Could not initialize printing!");
    // With three pages held, a request for 0 to 99 plays 1 to 3.
    const int last = std::min(EndIndex, PageCount());
    const int first = std::max(StartIndex, 1);
    for (int n = first; n <= last; ++n) {
        DoBeforePage(n);
        // A page holds its margins already: played at its own scale from the paper's corner.
        FPages[static_cast<std::size_t>(n - 1)]->Replay(job->Canvas());
        DoAfterPage(n);
        // Skipped after the last page, so the job gets no trailing blank sheet.
        if (n != last)
            job->NewPage();
        if (job->Aborted())
            break;
    }
}

void TQXPrinter::SetMargin(int& Margin, int Value)
{
    // Pixel margins are computed only in BeginDoc, so a new value takes effect with the next
    // document.
    if (FActive)
        throw EPrinterError("Can't change margins while printing");
    Margin = Value;
}

void TQXPrinter::SetLeftMargin(int Value)
{
    SetMargin(FLeftMargin, Value);
}

void TQXPrinter::SetTopMargin(int Value)
{
    SetMargin(FTopMargin, Value);
}

void TQXPrinter::SetRightMargin(int Value)
{
    SetMargin(FRightMargin, Value);
}

void TQXPrinter::SetBottomMargin(int Value)
{
    SetMargin(FBottomMargin, Value);
}
