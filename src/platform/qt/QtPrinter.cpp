/*
 * Measures and prints pages through a QPrinter that stays the caller's. The backend answers
 * questions from that printer's current settings, CreateDevice takes a snapshot of its page
 * metrics together with a tiny image of the same resolution for measuring text, and BeginJob opens
 * a painter on the printer and wraps it in a canvas. Metrics and canvas both count device pixels
 * on the full sheet, so what was laid out with the one fits the other. A job can fail to start, so
 * Printing() must be true before its canvas is used.
 */
#include "platform/qt/QtPrinter.h"

#include "platform/Surface.h"
#include "platform/qt/QtSurface.h"
#include "platform/qt/QtText.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace zelvo {

namespace {

int PointsToPixels(double points, int dpi)
{
    // A point is 1/72 inch: 18 points at 600 dpi are 18 * 600 / 72 = 150 pixels.
    return static_cast<int>(std::lround(points * dpi / 72.0));
}

// The printer's values for its page set up in portrait, as a device made with the printer's
// defaults reports them; the page printer turns them for landscape itself.
PrinterMetrics MetricsOf(const QPrinter& printer)
{
    const int dpi = printer.resolution();
    // A copy of the layout, so turning it to portrait leaves the printer's own orientation as it
    // was.
    QPageLayout layout = printer.pageLayout();
    layout.setOrientation(QPageLayout::Portrait);
    const QRect paper = layout.fullRectPixels(dpi);
    const QMarginsF unprintable = layout.minimumMargins(); // points
    PrinterMetrics m;
    m.logPixelsX = m.logPixelsY = dpi;
    m.physicalWidth = paper.width();
    m.physicalHeight = paper.height();
    m.physicalOffsetX = PointsToPixels(unprintable.left(), dpi);
    m.physicalOffsetY = PointsToPixels(unprintable.top(), dpi);
    // What remains between the two unprintable edges: a sheet 4960 pixels wide with 100 lost on
    // each side leaves 4760, which at 600 dpi is 202 millimetres in horzSize.
    m.horzRes = m.physicalWidth - m.physicalOffsetX - PointsToPixels(unprintable.right(), dpi);
    m.vertRes = m.physicalHeight - m.physicalOffsetY - PointsToPixels(unprintable.bottom(), dpi);
    m.horzSize = static_cast<int>(std::lround(m.horzRes * 25.4 / dpi));
    m.vertSize = static_cast<int>(std::lround(m.vertRes * 25.4 / dpi));
    return m;
}

class QtPrinterDevice final : public PrinterDevice {
public:
    // One pixel is enough for the reference, since text is measured from the font and the
    // resolution, not from the size of the image.
    explicit QtPrinterDevice(const QPrinter& printer)
        : metrics_(MetricsOf(printer)), reference_(CreateQtImageSurface(1, 1, printer.resolution()))
    {
    }
    PrinterMetrics Metrics() const override { return metrics_; }
    Surface& Reference() override { return *reference_; }

private:
    PrinterMetrics metrics_;
    std::unique_ptr<ImageSurface> reference_;
};

class QtPrintJob final : public PrintJob {
public:
    explicit QtPrintJob(QPrinter& printer) : printer_(printer)
    {
        // If the painter cannot begin, canvas_ stays null, which is how Printing() tells that the
        // job never started.
        if (!painter_.begin(&printer_))
            return;
        const QRect paper = printer_.paperRect(QPrinter::DevicePixel).toRect();
        canvas_ =
            CreatePainterSurface(painter_, {0, 0, paper.width(), paper.height()}, printer_.resolution());
    }
    ~QtPrintJob() override
    {
        // The canvas holds a reference to the painter, so it goes before the painter ends and the
        // document is finished.
        canvas_.reset();
        if (painter_.isActive())
            painter_.end();
    }
    bool Printing() const override { return canvas_ && painter_.isActive(); }
    bool Aborted() const override { return printer_.printerState() == QPrinter::Aborted; }
    Surface& Canvas() override { return *canvas_; }
    void NewPage() override { printer_.newPage(); }

private:
    QPrinter& printer_;
    QPainter painter_;
    std::unique_ptr<Surface> canvas_;
};

} // namespace

QtPrinterBackend::QtPrinterBackend(QPrinter& printer) : printer_(printer) {}

int QtPrinterBackend::PrinterIndex() const
{
    // Writing a PDF file needs no print service.
    if (printer_.outputFormat() == QPrinter::PdfFormat)
        return 0;
    // The index is -1 when the printer's name is not among the installed ones.
    return static_cast<int>(QPrinterInfo::availablePrinterNames().indexOf(printer_.printerName()));
}

PrinterNames QtPrinterBackend::Names() const
{
    PrinterNames names;
    if (printer_.outputFormat() == QPrinter::PdfFormat) {
        names.driver = u"PDF";
        names.device = u"PDF";
        names.port = printer_.outputFileName().toStdU16String();
    } else {
        names.driver = u"CUPS";
        names.device = printer_.printerName().toStdU16String();
    }
    return names;
}

bool QtPrinterBackend::Landscape() const
{
    return printer_.pageLayout().orientation() == QPageLayout::Landscape;
}

std::unique_ptr<PrinterDevice> QtPrinterBackend::CreateDevice(const PrinterNames&)
{
    // MetricsOf divides by the resolution, so a printer without one gets no device and the caller
    // must expect null.
    if (printer_.resolution() <= 0 || !printer_.pageLayout().isValid())
        return nullptr;
    return std::make_unique<QtPrinterDevice>(printer_);
}

std::unique_ptr<PrintJob> QtPrinterBackend::BeginJob(const std::u16string& title, int copies)
{
    // These settings belong to the whole print, so they are made before the job's constructor
    // begins painting.
    printer_.setDocName(Q(title));
    printer_.setCopyCount(copies);
    // The pages were recorded on the whole sheet.
    printer_.setFullPage(true);
    return std::make_unique<QtPrintJob>(printer_);
}

} // namespace zelvo
