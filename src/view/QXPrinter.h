#pragma once
// The page printer: a print job recorded as a list of pages, each a display list of drawing
// calls measured on the chosen printer, then shown in the preview or played onto the printer.
// Recording first lets the preview show exactly what will be printed and lets a job be
// abandoned before anything reaches the printer.
#include "platform/Printer.h"
#include "platform/SurfaceTypes.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelvo {
class RecordingSurface;
class ReferenceMeasures;
class Surface;
} // namespace zelvo

class EPrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TQXPrinter {
public:
    using TPageEvent = std::function<void(TQXPrinter& Sender, int PageNumber)>;

    // Over the system's printers, which stay the caller's; all four margins 10 mm.
    explicit TQXPrinter(zelvo::PrinterBackend& Backend);
    // An open document is ended first.
    ~TQXPrinter();
    TQXPrinter(const TQXPrinter&) = delete;
    TQXPrinter& operator=(const TQXPrinter&) = delete;

    // Drops the pages held and opens a document on the selected printer with its first page
    // current. Throws std::runtime_error when there is no printer or no device for it.
    void BeginDoc();
    // Leaves the current page for the next one, added when the current one is the last.
    void NewPage();
    // Finishes the page being drawn and closes the device; the pages stay.
    void EndDoc();
    void Clear();
    // Appends an empty page; its index.
    int AddPage();
    // The canvas of page Index. Another page's open canvas is finished first; a page whose
    // canvas is opened anew starts over.
    zelvo::Surface& GetCanvas(int Index);
    const zelvo::RecordingSurface& GetPage(int Index) const;
    int PageCount() const { return static_cast<int>(FPages.size()); }
    int PageIndex() const { return FPageIndex; }
    bool Active() const { return FActive; }

    // The area inside the margins, in printer pixels from the paper's corner.
    TRect GetPrintRect() const;
    // Hundredths of a millimetre in printer pixels (0 without a device).
    int HorzMMToPixel(int MM100s) const;
    int VertMMToPixel(int MM100s) const;
    // The first page's frame in hundredths of a millimetre, as the document opened it.
    int PageWidth() const { return FPageWidth; }
    int PageHeight() const { return FPageHeight; }
    // The printer's values the pages are recorded with (those of the last device opened).
    const zelvo::PrinterMetrics& Metrics() const { return FMetrics; }

    // Plays pages StartIndex to EndIndex (1-based, clamped to the pages held) onto the
    // printer as one job. Throws std::runtime_error when the job cannot start.
    void PrintPages(int StartIndex, int EndIndex);

    // Margins in millimetres; they cannot change while a document is open (EPrinterError).
    int LeftMargin() const { return FLeftMargin; }
    int TopMargin() const { return FTopMargin; }
    int RightMargin() const { return FRightMargin; }
    int BottomMargin() const { return FBottomMargin; }
    void SetLeftMargin(int Value);
    void SetTopMargin(int Value);
    void SetRightMargin(int Value);
    void SetBottomMargin(int Value);
    const std::u16string& Title() const { return FTitle; }
    void SetTitle(const std::u16string& Value) { FTitle = Value; }

    TPageEvent OnAfterPage, OnBeforePage;

protected:
    virtual void DoAfterPage(int PageNumber);
    virtual void DoBeforePage(int PageNumber);

private:
    void SetMargin(int& Margin, int Value);
    // The paper in device pixels, turned for landscape.
    int PhysicalWidth() const;
    int PhysicalHeight() const;

    zelvo::PrinterBackend& FBackend;
    bool FActive = false;
    int FCanvasIndex = -1;
    std::unique_ptr<zelvo::PrinterDevice> FDC;
    // The sizes of texts measured on the device, which every page of the document takes.
    std::shared_ptr<zelvo::ReferenceMeasures> FMeasures;
    zelvo::PrinterMetrics FMetrics;
    bool FLandscape = false;
    int FPageIndex = -1;
    std::vector<std::unique_ptr<zelvo::RecordingSurface>> FPages;
    int FPageWidth = 0, FPageHeight = 0;
    int FPrintOffsetX = 0, FPrintOffsetY = 0;
    // The margins as set, in millimetres, and as the open document's device has them, in
    // its pixels: kept apart, so that a second document does not convert pixels again.
    int FLeftMargin = 10, FTopMargin = 10, FRightMargin = 10, FBottomMargin = 10;
    int FLeftPixels = 0, FTopPixels = 0, FRightPixels = 0, FBottomPixels = 0;
    std::u16string FTitle;
};
