// The print and print-preview commands: the dialog, the job and its abort window, the
// preview, the printer.
#include "app/forms/PrintController.h"
#include "app/forms/PrintWindowHost.h"
#include "app/forms/SaveDialog.h"

#include "app/PrintJobs.h"
#include "platform/qt/QtPrinter.h"
#include "textbuf/MemIni.h"
#include "view/QXPrinter.h"
#include "view/forms/PrintAbort.h"
#include "view/forms/PrintDialog.h"
#include "view/forms/QXPrinterPreview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>

namespace zelvo {

namespace {

// Takes what follows the last slash, so "/home/a/b.txt" gives "b.txt"; a path without a slash
// comes back whole, and one ending in a slash gives an empty name.
QString NameOf(const std::u16string& path)
{
    const std::size_t slash = path.find_last_of(u'/');
    return QString::fromStdU16String(slash == std::u16string::npos ? path : path.substr(slash + 1));
}

// The PDF file a print proposes: the document's name with ".pdf", beside it, as the exports
// propose theirs.
SaveDialogRequest PdfFileRequest(const std::u16string& documentPath)
{
    return ConvertedFileRequest(QString::fromStdU16String(documentPath), QStringLiteral("pdf"));
}

} // namespace

// The window's side of a job: the abort window, messages, the preview.
class PrintController::JobHost final : public PrintJobHost {
public:
    explicit JobHost(PrintController& owner) : owner_(owner) {}

    void ShowProgress(int Min, int Max) override
    {
        PrintWindowHost& host = owner_.FHost;
        abort_ = std::make_unique<TPrintAbort>(&host.Window(),
                                               host.LanguageText(u"Messages", u"007", u"Printing..."),
                                               host.LanguageText(u"Messages", u"008", u"Working..."),
                                               host.LanguageText(u"Buttons", u"107", u"Abort"));
        // The upper bound is raised to Min when it lies below it, so the range is not inverted: 1
        // and 0 become 1 to 1.
        abort_->ProgressBar->setRange(Min, std::max(Min, Max));
        // FJobs is looked up when the button is clicked, not here: this host is built before
        // FJobs, which takes it as an argument.
        abort_->OnAbort = [this] { owner_.FJobs->Abort(); };
        abort_->show();
    }
    void SetProgress(int Position) override
    {
        // Without an abort window the report is dropped, so a position that comes before
        // ShowProgress or after CloseProgress does no harm.
        if (abort_)
            abort_->ProgressBar->setValue(std::min(Position, abort_->ProgressBar->maximum()));
    }
    void ShowFinishing() override
    {
        if (abort_)
            abort_->Label1->setText(owner_.FHost.LanguageText(u"Messages", u"009", u"Finishing..."));
    }
    // Destroys the window and leaves the pointer null, which is what SetProgress and ShowFinishing
    // test.
    void CloseProgress() override { abort_.reset(); }
    // A running job calls this to let the abort window repaint and a click on its button reach
    // OnAbort.
    void ProcessEvents() override { QApplication::processEvents(); }
    void ShowError(const std::u16string& Text) override
    {
        owner_.FHost.Prompt(QApplication::applicationName(), QString::fromStdU16String(Text), mbOK, mtError);
    }
    void Preview(TQXPrinter& Printer) override
    {
        TQXPrinterPreviewDlg dlg(&owner_.FHost.Window(), Printer);
        // PageSetup gives a printer index or -1, and 0 is a valid index, so acceptance is tested
        // with >= 0.
        dlg.OnSetup = [this] { return owner_.PageSetup() >= 0; };
        dlg.OnPrintRange = [this, &dlg](int& from, int& to) {
            QPrinter& printer = *owner_.FPrinter;
            // Without a name of ours the dialog would offer a file of its own choosing.
            if (printer.outputFormat() == QPrinter::PdfFormat)
                printer.setOutputFileName(PdfFileRequest(owner_.FDocumentPath).proposed);
            QPrintDialog ask(&printer, &dlg);
            ask.setOption(QAbstractPrintDialog::PrintPageRange);
            // A page count of zero still gives the valid range 1 to 1.
            ask.setFromTo(1, std::max(1, owner_.FPagePrinter->PageCount()));
            // On a refusal from and to keep the values the preview passed in.
            if (ask.exec() != QDialog::Accepted)
                return false;
            from = ask.fromPage();
            to = ask.toPage();
            return true;
        };
        // A handler that is set takes the place of exec(). The dialog lives on this stack frame,
        // so the handler must be done with it when it returns.
        if (owner_.OnPreviewShown)
            owner_.OnPreviewShown(dlg);
        else
            dlg.exec();
    }
    std::u16string DateText() override
    {
        return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toStdU16String();
    }
    std::u16string TimeText() override
    {
        return QLocale().toString(QTime::currentTime(), QLocale::LongFormat).toStdU16String();
    }

private:
    PrintController& owner_;
    std::unique_ptr<TPrintAbort> abort_;
};

// Each object is built on the ones before it, and C++ initialises members in the order the class
// declares them, not the order of this list. The declarations must therefore keep FPrinter,
// FBackend, FPagePrinter, FJobHost, FJobs. JobHost only stores the reference to the controller,
// which is not yet complete here.
PrintController::PrintController(PrintWindowHost& host)
    : FHost(host), FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      FBackend(std::make_unique<QtPrinterBackend>(*FPrinter)),
      FPagePrinter(std::make_unique<TQXPrinter>(*FBackend)), FJobHost(std::make_unique<JobHost>(*this)),
      FJobs(std::make_unique<TPrintJobs>(*FPagePrinter, *FJobHost))
{
}

PrintController::~PrintController() = default;

void PrintController::ConnectCommandHandlers()
{
    FHost.OnCommand("PrintAction", [this] { PrintActionExecute(); });
    FHost.OnCommand("PrintPreviewAction", [this] { PrintPreviewActionExecute(); });
}

QStringList PrintController::PrinterNames() const
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    // The PDF entry must stay last: SelectPrinter knows it by its position, not its text. With two
    // printers installed it is index 2. It also keeps the list from being empty.
    names.append(QStringLiteral("PDF file"));
    return names;
}

// Points FPrinter at an entry of PrinterNames. False means an index outside the list or a file
// name question left unanswered, and the caller then prints nothing. A preview passes askFileName
// as false, since its own print button proposes the file later.
bool PrintController::SelectPrinter(int index, bool askFileName, const std::u16string& documentPath)
{
    const QStringList names = PrinterNames();
    if (index < 0 || index >= names.size())
        return false;
    if (index == names.size() - 1) {
        FPrinter->setOutputFormat(QPrinter::PdfFormat);
        if (askFileName) {
            const SaveDialogRequest request = PdfFileRequest(documentPath);
            SaveDialogAnswer answer;
            if (!FHost.AskFileName(request, answer) || answer.path.isEmpty())
                return false;
            FPrinter->setOutputFileName(answer.path);
        }
    } else {
        // FPrinter is kept from job to job, so the PDF format of an earlier print has to be set
        // back.
        FPrinter->setOutputFormat(QPrinter::NativeFormat);
        FPrinter->setPrinterName(names.at(index));
    }
    return true;
}

// The dialog edits FPrinter itself, so the accepted page layout is there for the jobs that follow.
// The result is the selected printer's index, or -1 when cancelled.
int PrintController::PageSetup()
{
    QPageSetupDialog dlg(FPrinter.get(), &FHost.Window());
    return dlg.exec() == QDialog::Accepted ? FSelected : -1;
}

void PrintController::PrintActionExecute()
{
    Execute(false);
}

void PrintController::PrintPreviewActionExecute()
{
    Execute(true);
}

void PrintController::Execute(bool preview)
{
    TQXMemo* memo = FHost.ActiveMemo();
    if (!memo)
        return;
    const QStringList printers = PrinterNames();
    // FSelected outlives the call while the list is read afresh, so an index that no longer fits
    // is replaced before the dialog gets it.
    if (FSelected < 0 || FSelected >= printers.size()) {
        // The system's default printer, else the PDF file.
        const int fallback = static_cast<int>(printers.indexOf(QPrinterInfo::defaultPrinterName()));
        // indexOf gives -1 when there is no default printer or it is not listed; with three
        // entries the choice then falls on 3 - 1 = 2, the PDF file.
        FSelected = fallback >= 0 ? fallback : static_cast<int>(printers.size()) - 1;
    }
    TQXPrintDialog dlg(
        &FHost.Window(), FHost.SettingsStore(),
        [this](std::u16string_view section, std::u16string_view key, std::u16string_view def) {
            return FHost.LanguageText(section, key, def);
        },
        printers, FSelected, preview);
    dlg.setWindowTitle(preview ? FHost.LanguageText(u"Buttons", u"103", u"Preview")
                               : FHost.LanguageText(u"Print", u"000", u"Print"));
    const PrintDocumentFacts facts = DescribeForPrinting(*memo);
    dlg.WordWrap->setEnabled(!facts.hexView && !facts.binaryMode);
    dlg.cbAutoAdjustFontSize->setEnabled(!facts.hexView);
    dlg.FileLabel->setText(NameOf(facts.filePath));
    if (facts.hasSelection) {
        dlg.PrintSelection->setChecked(true);
    } else {
        dlg.PrintAll->setChecked(true);
        dlg.PrintSelection->setEnabled(false);
    }
    dlg.OnSetup = [this] { return PageSetup(); };
    int result = 0;
    // A handler replaces exec() here too and must accept the dialog itself, or the result stays
    // Rejected and nothing prints.
    if (OnDialogShown) {
        OnDialogShown(dlg);
        result = dlg.result();
    } else {
        result = dlg.exec();
    }
    if (result != QDialog::Accepted)
        return;
    // Stored before SelectPrinter, so the choice is remembered even when the file name question is
    // cancelled.
    FSelected = dlg.SelectedPrinter();
    if (!SelectPrinter(FSelected, !preview, facts.filePath))
        return;

    PrintJobChoices choices;
    choices.syntax = dlg.Syntax->isChecked();
    // A disabled box can still be checked, so both are tested; otherwise a hex or binary document
    // could be wrapped.
    choices.wrap = dlg.WordWrap->isChecked() && dlg.WordWrap->isEnabled();
    // The hex view always adjusts the font size, whatever its disabled box shows.
    choices.autoAdjust = dlg.cbAutoAdjustFontSize->isChecked() || facts.hexView;
    const PrintPageSettings settings = PrintPageSettings::Read(FHost.SettingsStore());
    const std::u16string& path = facts.filePath;
    // Set before any job starts, because the preview's print button derives the proposed PDF name
    // from it while the job call is still running.
    FDocumentPath = path;
    const std::u16string name = NameOf(path).toStdU16String();
    if (dlg.SelectionChosen()) {
        FJobs->PrintSelection(*memo, path, name, preview, choices, settings);
    } else if (dlg.PagesChosen()) {
        // A chosen selection or page range comes before the box for all open documents, which
        // counts only for a direct print of everything.
        FJobs->PrintPages(*memo, path, name, dlg.FromPage(), dlg.ToPage(), preview, choices, settings);
    } else if (!preview && dlg.cbAllOpen->isChecked()) {
        for (TQXMemo* each : FHost.OpenMemos()) {
            const std::u16string eachPath = DescribeForPrinting(*each).filePath;
            // Here the full path also stands in for the name, where the single-document calls pass
            // the bare file name.
            FJobs->PrintFile(*each, eachPath, eachPath, false, choices, settings);
        }
    } else {
        FJobs->PrintFile(*memo, path, name, preview, choices, settings);
    }
}

} // namespace zelvo
