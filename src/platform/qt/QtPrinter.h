#pragma once
// The system's printers over QPrinter: the printer it is given stands for the selected one
// (a CUPS queue, or a PDF file when its output format is PDF). Pages are measured at the
// printer's resolution and played onto the whole sheet, origin on the paper's corner.
#include "platform/Printer.h"

class QPrinter;

namespace zelvo {

class QtPrinterBackend final : public PrinterBackend {
public:
    // The printer stays the caller's and must outlive the backend.
    explicit QtPrinterBackend(QPrinter& printer);

    int PrinterIndex() const override;
    PrinterNames Names() const override;
    bool Landscape() const override;
    std::unique_ptr<PrinterDevice> CreateDevice(const PrinterNames& names) override;
    std::unique_ptr<PrintJob> BeginJob(const std::u16string& title, int copies) override;

private:
    QPrinter& printer_;
};

} // namespace zelvo
