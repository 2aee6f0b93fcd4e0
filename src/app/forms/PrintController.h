#pragma once
// The main window's print and print-preview commands: the print dialog, the job it asks for
// (the whole document, all open documents, a page range or the selection) with its abort
// window, and the preview or the printer. The printers are the system's, plus a PDF file,
// which works without a print service.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QPrinter;
class TQXMemo;
class TQXPrinter;
class TPrintJobs;
class TQXPrintDialog;
class TQXPrinterPreviewDlg;

namespace zelvo {

class PrintWindowHost;
class QtPrinterBackend;

class PrintController final : public QObject {
    Q_OBJECT
public:
    explicit PrintController(PrintWindowHost& host);
    ~PrintController() override;

    void ConnectCommandHandlers();
    void PrintActionExecute();
    void PrintPreviewActionExecute();

    // The printers offered: the system's, then the PDF file.
    QStringList PrinterNames() const;
    // Test hooks: the dialog before it runs (its answer given), and the preview.
    std::function<void(TQXPrintDialog&)> OnDialogShown;
    std::function<void(TQXPrinterPreviewDlg&)> OnPreviewShown;
    TQXPrinter& PagePrinter() const { return *FPagePrinter; }
    TPrintJobs& Jobs() const { return *FJobs; }

private:
    void Execute(bool preview);
    // The printer of the list's entry; false when the PDF file's name was not given. The
    // name is asked for with the document's name proposed.
    bool SelectPrinter(int index, bool askFileName, const std::u16string& documentPath);
    int PageSetup();

    class JobHost;
    PrintWindowHost& FHost;
    std::unique_ptr<QPrinter> FPrinter;
    std::unique_ptr<QtPrinterBackend> FBackend;
    std::unique_ptr<TQXPrinter> FPagePrinter;
    std::unique_ptr<JobHost> FJobHost;
    std::unique_ptr<TPrintJobs> FJobs;
    int FSelected = -1;
    // The document of the running job, whose name the preview's printing proposes.
    std::u16string FDocumentPath;
};

} // namespace zelvo
