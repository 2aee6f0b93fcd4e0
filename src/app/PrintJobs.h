#pragma once
// Print jobs of the main window: a document laid out page by page onto the page printer's
// recorded pages with the editor's line printing, a header and a footer with fields, an
// optional line-number column and a font fitted to the page width; the pages are then shown
// in the preview or printed. Four kinds: the whole document, a page range, the selection (and
// every open document, each as a whole-document job, which the window runs).
#include "platform/SurfaceTypes.h"

#include <array>
#include <string>

class TCustomIniFile;
class TQXMemo;
class TQXPrinter;

namespace zelvo {
class Surface;
}

// The [Printing] settings a job reads at its start.
struct PrintPageSettings {
    bool lineNumbers = true;
    bool enableHeader = true, enableFooter = true;
    bool headerLine = true;
    // The footer's rule: a row is reserved for it only when it is set, while the footer is
    // drawn with it unless it is cleared.
    bool footerLineReserved = false, footerLineDrawn = true;
    std::u16string headerLeft, headerCenter, headerRight;
    std::u16string footerLeft, footerCenter, footerRight;

    static PrintPageSettings Read(TCustomIniFile& Ini);
};

// The choices of the print dialog a job runs with.
struct PrintJobChoices {
    bool syntax = true;     // "Syntax Print": colours, else black and white
    bool wrap = true;       // "Wrap text"
    bool autoAdjust = true; // fit the font to the page width
};

// What a job needs of the window around it: the abort window, messages, the preview, the
// clock.
class PrintJobHost {
public:
    virtual ~PrintJobHost() = default;
    // The abort window, its progress bar running from Min to Max.
    virtual void ShowProgress(int Min, int Max) = 0;
    virtual void SetProgress(int Position) = 0;
    // Rendering is over: the label says the pages are being finished.
    virtual void ShowFinishing() = 0;
    virtual void CloseProgress() = 0;
    // Lets the window handle what is pending (a click on "Abort" among it).
    virtual void ProcessEvents() = 0;
    virtual void ShowError(const std::u16string& Text) = 0;
    virtual void Preview(TQXPrinter& Printer) = 0;
    // The current date and time as the user's locale writes them (short date, long time).
    virtual std::u16string DateText() = 0;
    virtual std::u16string TimeText() = 0;
};

// What the print dialog shows and offers for a document.
struct PrintDocumentFacts {
    std::u16string filePath;
    bool hexView = false, binaryMode = false, hasSelection = false;
};
PrintDocumentFacts DescribeForPrinting(TQXMemo& Memo);

// The values the header and footer fields stand for.
struct PrintFieldValues {
    std::u16string filePath;
    int pageNumber = 0, totalPages = 0;
    std::u16string date, time;
};

// Text with "$(FilePath)", "$(FileName)", "$(FileDir)", "$(PageNumber)", "$(TotalPage)",
// "$(CurrDate)" and "$(CurrTime)" replaced, every occurrence.
std::u16string ExpandPrintFields(std::u16string Text, const PrintFieldValues& Values);

class TPrintJobs {
public:
    TPrintJobs(TQXPrinter& Printer, PrintJobHost& Host);

    // The whole document of Memo (FilePath names it in the fields), previewed or printed.
    void PrintFile(TQXMemo& Memo, const std::u16string& FilePath, const std::u16string& Name, bool Preview,
                   const PrintJobChoices& Choices, const PrintPageSettings& Settings);
    // Pages First to Last (1-based) of the document as it would print whole.
    void PrintPages(TQXMemo& Memo, const std::u16string& FilePath, const std::u16string& Name, int First,
                    int Last, bool Preview, const PrintJobChoices& Choices,
                    const PrintPageSettings& Settings);
    // The selected lines, numbered as in the document; the selection is given back after.
    void PrintSelection(TQXMemo& Memo, const std::u16string& FilePath, const std::u16string& Name,
                        bool Preview, const PrintJobChoices& Choices, const PrintPageSettings& Settings);

    // The abort window's button: the running job stops before its next line.
    void Abort() { FAbortPrinting = true; }
    bool AbortRequested() const { return FAbortPrinting; }

private:
    struct Job;
    // The job prints every row of its document.
    static void WholeDocument(Job& J);
    void Run(Job& J);
    // Lays the job out; Draw false only counts its pages. Returns the pages laid out.
    int Render(Job& J, bool Draw);
    void PrintHeader(Job& J, zelvo::Surface& Canvas, TRect& Rect, int Page, int Total);
    void PrintFooter(Job& J, zelvo::Surface& Canvas, const TRect& PrintRect, int Page, int Total);
    void SetUpFont(Job& J, zelvo::Surface& Canvas);
    // The left, centre and right texts of a header or footer, fields expanded, on row Y.
    static void DrawThreeTexts(Job& J, zelvo::Surface& Canvas, int Left, int Right, int Y,
                               const std::array<std::u16string, 3>& Texts, const PrintFieldValues& Values);

    TQXPrinter& FPrinter;
    PrintJobHost& FHost;
    bool FAbortPrinting = false;
};
