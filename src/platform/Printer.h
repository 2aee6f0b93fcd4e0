#pragma once
// The printers of the system as the page printer sees them: which one is selected, a device
// to record pages against (its geometry in device pixels and a surface that measures text as
// it will be printed), and print jobs that the recorded pages are played onto. The Qt side
// implements it over QPrinter (CUPS, or a PDF file); tests bring their own.
#include <memory>
#include <string>

namespace zelvo {

class Surface;

// A printer's device values, in its pixels unless named otherwise, for its default settings
// (portrait): the paper, the unprintable strip at the left and top, the printable area in
// pixels and in whole millimetres.
struct PrinterMetrics {
    int logPixelsX = 0, logPixelsY = 0; // pixels per inch
    int physicalWidth = 0, physicalHeight = 0;
    int physicalOffsetX = 0, physicalOffsetY = 0;
    int horzRes = 0, vertRes = 0;
    int horzSize = 0, vertSize = 0; // millimetres
};

// The names a selected printer is reached by; all empty when there is no such device.
struct PrinterNames {
    std::u16string driver, device, port;
};

// A device context of a printer: its values and the surface pages are measured on.
class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    virtual PrinterMetrics Metrics() const = 0;
    virtual Surface& Reference() = 0;
};

// A document being printed; it ends when the job is destroyed, whatever happened.
class PrintJob {
public:
    virtual ~PrintJob() = default;
    // The job started and was not aborted.
    virtual bool Printing() const = 0;
    virtual bool Aborted() const = 0;
    // The current sheet in device pixels, its origin on the paper's corner.
    virtual Surface& Canvas() = 0;
    virtual void NewPage() = 0;
};

class PrinterBackend {
public:
    virtual ~PrinterBackend() = default;
    // The selected printer's index; below 0 when there is none.
    virtual int PrinterIndex() const = 0;
    virtual PrinterNames Names() const = 0;
    virtual bool Landscape() const = 0;
    // A device context for the named printer with its own defaults; null when it fails.
    virtual std::unique_ptr<PrinterDevice> CreateDevice(const PrinterNames& Names) = 0;
    // Starts a document of Copies copies under Title; null when nothing could be started.
    virtual std::unique_ptr<PrintJob> BeginJob(const std::u16string& Title, int Copies) = 0;
};

} // namespace zelvo
