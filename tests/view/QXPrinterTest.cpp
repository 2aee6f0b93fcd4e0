// The page printer over a printer of our own: documents opened and closed, pages recorded
// and played back in order, margins and the page's geometry, and the failures of a system
// without a printer.
#include "platform/RecordingSurface.h"
#include "view/QXPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A4 at 600 dpi with an unprintable strip of 50 pixels at the sides and 60 at the top and
// bottom.
zelvo::PrinterMetrics A4()
{
    zelvo::PrinterMetrics m;
    m.logPixelsX = m.logPixelsY = 600;
    m.physicalWidth = 4960;
    m.physicalHeight = 7016;
    m.physicalOffsetX = 50;
    m.physicalOffsetY = 60;
    // The printable area is the sheet less the unprintable strip on both sides, 4860 by 6896
    // pixels. At 600 dpi that is 205.7 by 291.9 mm, which gives the rounded 206 and 292 below.
    m.horzRes = 4960 - 100;
    m.vertRes = 7016 - 120;
    m.horzSize = 206; // millimetres of the printable area
    m.vertSize = 292;
    return m;
}

class TestDevice : public zelvo::PrinterDevice {
public:
    // The metrics are those of the upright sheet whatever the backend's orientation, so swapping
    // the sides for landscape is left to the printer.
    zelvo::PrinterMetrics Metrics() const override { return A4(); }
    zelvo::Surface& Reference() override { return reference; }
    zelvo::RecordingSurface reference{1, 1};
};

// The sheets a job printed, each the log of what was played onto it.
class TestJob : public zelvo::PrintJob {
public:
    TestJob(std::vector<std::vector<std::string>>& sheets, bool printing)
        : sheets_(sheets), printing_(printing)
    {
        // Opens the first sheet. No sheet exists yet, so the flush inside adds nothing to the
        // list.
        NewPage();
    }
    // No NewPage follows the last sheet, so it is handed over here. The list is therefore complete
    // only once the job is destroyed, and even a job that never printed leaves one empty sheet.
    ~TestJob() override { Flush(); }
    bool Printing() const override { return printing_; }
    bool Aborted() const override { return false; }
    zelvo::Surface& Canvas() override { return *sheet_; }
    void NewPage() override
    {
        Flush();
        sheet_ = std::make_unique<zelvo::RecordingSurface>(1, 1);
    }

private:
    void Flush()
    {
        if (sheet_)
            sheets_.push_back(sheet_->LogOf("TextOut"));
    }
    // Belongs to the backend, so the sheets can still be read after the job is gone.
    std::vector<std::vector<std::string>>& sheets_;
    bool printing_;
    std::unique_ptr<zelvo::RecordingSurface> sheet_;
};

class TestBackend : public zelvo::PrinterBackend {
public:
    int PrinterIndex() const override { return index; }
    zelvo::PrinterNames Names() const override { return names; }
    bool Landscape() const override { return landscape; }
    std::unique_ptr<zelvo::PrinterDevice> CreateDevice(const zelvo::PrinterNames&) override
    {
        // Counted before the outcome is decided, so a failed attempt counts too.
        ++devices;
        return deviceFails ? nullptr : std::make_unique<TestDevice>();
    }
    std::unique_ptr<zelvo::PrintJob> BeginJob(const std::u16string& title, int copies) override
    {
        titles.push_back(title);
        EXPECT_EQ(copies, 1);
        // A job is returned even when it is not to start; the printer learns of that from
        // Printing().
        return std::make_unique<TestJob>(sheets, jobStarts);
    }

    int index = 0;
    zelvo::PrinterNames names{u"driver", u"device", u"port"};
    bool landscape = false;
    bool deviceFails = false;
    bool jobStarts = true;
    int devices = 0;
    std::vector<std::u16string> titles;
    std::vector<std::vector<std::string>> sheets;
};

class QXPrinterTest : public ::testing::Test {
protected:
    // A document of n pages, each with "page i" written on it.
    void Record(int n)
    {
        // Opens page 0 itself, which is why the loop asks for a new page only from the second one
        // on.
        printer.BeginDoc();
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                printer.NewPage();
            // The digit is counted up from '1', so page index 0 reads "page 1" and n must not
            // exceed 9.
            printer.GetCanvas(printer.PageIndex()).TextOut(10, 10, u"page " + std::u16string(1, u'1' + i));
        }
        printer.EndDoc();
    }

    // Declared before the printer, so it is constructed when the printer is given it and destroyed
    // after it.
    TestBackend backend;
    TQXPrinter printer{backend};
};

TEST_F(QXPrinterTest, ASecondDocumentDropsTheFirstOnesPagesAndOpensItsOwnDevice)
{
    printer.BeginDoc();
    printer.NewPage();
    printer.NewPage();
    EXPECT_EQ(printer.PageCount(), 3);
    const TRect first = printer.GetPrintRect();
    // The first document is still open here; no EndDoc comes between the two.
    printer.BeginDoc();
    EXPECT_EQ(printer.PageCount(), 1);
    EXPECT_EQ(printer.PageIndex(), 0);
    EXPECT_EQ(backend.devices, 2);
    // The margins are converted from millimetres once, not again from the pixels.
    EXPECT_EQ(printer.GetPrintRect(), first);
    printer.EndDoc();
}

TEST_F(QXPrinterTest, PrintingPagesZeroToNinetyNinePrintsEveryPageInOrder)
{
    printer.SetTitle(u"three pages");
    Record(3);
    std::vector<int> before, after;
    // The handlers are set after the recording, because recording raises the same events and would
    // add its own numbers to the lists.
    printer.OnBeforePage = [&](TQXPrinter&, int n) { before.push_back(n); };
    printer.OnAfterPage = [&](TQXPrinter&, int n) { after.push_back(n); };
    // Pages to print are numbered from 1, so with three recorded the range 0 to 99 is cut to 1 to
    // 3.
    printer.PrintPages(0, 99);
    ASSERT_EQ(backend.sheets.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(backend.sheets[static_cast<std::size_t>(i)].size(), 1u);
        EXPECT_NE(
            backend.sheets[static_cast<std::size_t>(i)][0].find("\"page " + std::to_string(i + 1) + "\""),
            std::string::npos);
    }
    EXPECT_EQ(before, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(after, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(backend.titles, std::vector<std::u16string>{u"three pages"});

    // The backend gathers sheets over all its jobs. The recording itself outlasts a print, so one
    // page of it can be printed again.
    backend.sheets.clear();
    printer.PrintPages(2, 2);
    ASSERT_EQ(backend.sheets.size(), 1u);
    EXPECT_NE(backend.sheets[0][0].find("\"page 2\""), std::string::npos);
}

TEST_F(QXPrinterTest, OpeningAnotherPagesCanvasFinishesTheFirstAndReopeningStartsItOver)
{
    printer.BeginDoc();
    printer.NewPage();
    printer.GetCanvas(0).TextOut(0, 0, u"first");
    printer.GetCanvas(1).TextOut(0, 0, u"second");
    // Page 0 can be read while page 1 is the open one.
    EXPECT_EQ(printer.GetPage(0).LogOf("TextOut").size(), 1u);
    zelvo::Surface& again = printer.GetCanvas(0);
    EXPECT_TRUE(printer.GetPage(0).LogOf("TextOut").empty());
    again.TextOut(0, 0, u"over");
    // Read with the page still open: what was drawn shows up without closing it first.
    const std::vector<std::string> page0 = printer.GetPage(0).LogOf("TextOut");
    ASSERT_EQ(page0.size(), 1u);
    EXPECT_NE(page0[0].find("\"over\""), std::string::npos);
    EXPECT_EQ(printer.GetPage(1).LogOf("TextOut").size(), 1u);
    // The canvas of the open page stays the same until another page's is asked for.
    EXPECT_EQ(&printer.GetCanvas(0), &again);
    printer.EndDoc();
}

TEST_F(QXPrinterTest, MarginsCannotChangeWhilePrinting)
{
    using Setter = void (TQXPrinter::*)(int);
    // Each setter is tried twice: with a document open it must throw, and after EndDoc the same
    // call must pass.
    for (Setter set : {&TQXPrinter::SetLeftMargin, &TQXPrinter::SetTopMargin, &TQXPrinter::SetRightMargin,
                       &TQXPrinter::SetBottomMargin}) {
        printer.BeginDoc();
        try {
            (printer.*set)(20);
            ADD_FAILURE() << "no error";
        } catch (const EPrinterError& e) {
            EXPECT_STREQ(e.what(), "Can't change margins while printing");
        }
        printer.EndDoc();
        (printer.*set)(20);
    }
    EXPECT_EQ(printer.LeftMargin(), 20);
    EXPECT_EQ(printer.BottomMargin(), 20);
}

TEST_F(QXPrinterTest, FrameAndPrintRectOfA4InBothOrientations)
{
    for (bool landscape : {false, true}) {
        backend.landscape = landscape;
        printer.BeginDoc();
        const zelvo::PrinterMetrics m = A4();
        // Landscape swaps the sides of the paper: 7016 across and 4960 down.
        const int width = landscape ? m.physicalHeight : m.physicalWidth;
        const int height = landscape ? m.physicalWidth : m.physicalHeight;
        // Frame: the paper in hundredths of a millimetre less twice the offset.
        EXPECT_EQ(printer.PageWidth(), (width * 2540 + 300) / 600 - 2 * 50) << landscape;
        // Adding 300, half the divisor, rounds to the nearest: 7016 pixels make 17820640, and with
        // 300 added the division gives 29701.
        EXPECT_EQ(printer.PageHeight(), (height * 2540 + 300) / 600 - 2 * 60) << landscape;
        // 10 mm: 1000 x 4860 / 20600 = 235.9 pixels across, 1000 x 6896 / 29200 = 236.2 down.
        EXPECT_EQ(printer.HorzMMToPixel(1000), 236);
        EXPECT_EQ(printer.VertMMToPixel(1000), 236);
        const TRect r = printer.GetPrintRect();
        // No margin was set, so the 236 pixels are the default margin of 10 mm. It is counted from
        // the edge of the printable area, which puts the left edge at 286 and the top at 296.
        EXPECT_EQ(r.Left, 50 + 236);
        EXPECT_EQ(r.Top, 60 + 236);
        EXPECT_EQ(r.Width(), width - 2 * 50 - 2 * 236) << landscape;
        EXPECT_EQ(r.Height(), height - 2 * 60 - 2 * 236) << landscape;
        // The pages are recorded on the whole sheet.
        EXPECT_EQ(printer.GetPage(0).Bounds(), (TRect{0, 0, width, height}));
        printer.EndDoc();
    }
}

TEST_F(QXPrinterTest, ASystemWithoutAPrinterFailsToOpenADocument)
{
    // Each case gets one check further than the one before: no printer, then no names, then no
    // device. The last has only a device name, which is enough to get past the check of the names.
    struct Case {
        int index;
        zelvo::PrinterNames names;
        bool deviceFails;
        const char* message;
    } cases[] = {
        {-1, {u"driver", u"device", u"port"}, false, "Could not find a printer!"},
        {0, {}, false, "Could not find the selected output device!"},
        {0, {u"", u"device", u""}, true, "Could not create a device context!"},
    };
    for (const Case& c : cases) {
        backend.index = c.index;
        backend.names = c.names;
        backend.deviceFails = c.deviceFails;
        try {
            printer.BeginDoc();
            ADD_FAILURE() << c.message;
        } catch (const EPrinterError&) {
            ADD_FAILURE() << "a plain error is expected: " << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // A failed opening leaves no document open, so the next case can use the same printer.
        EXPECT_FALSE(printer.Active());
    }
}

TEST_F(QXPrinterTest, AJobThatDoesNotStartFailsAndAnEmptyRecordingPrintsNothing)
{
    // Nothing is recorded yet, so no job is begun: the backend receives no title and no error is
    // thrown.
    printer.PrintPages(1, 1);
    EXPECT_TRUE(backend.titles.empty());
    Record(1);
    backend.jobStarts = false;
    try {
        printer.PrintPages(1, 1);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Could not initialize printing!");
    }
}

TEST_F(QXPrinterTest, PageEventsFollowTheCurrentPage)
{
    std::vector<std::string> events;
    printer.OnBeforePage = [&](TQXPrinter&, int n) { events.push_back("before " + std::to_string(n)); };
    printer.OnAfterPage = [&](TQXPrinter&, int n) { events.push_back("after " + std::to_string(n)); };
    printer.BeginDoc();
    printer.NewPage();
    printer.EndDoc();
    // While recording, the events carry the page index from 0, unlike the numbers from 1 when
    // printing. NewPage ends the page before it begins the next, and EndDoc ends the last.
    EXPECT_EQ(events, (std::vector<std::string>{"before 0", "after 0", "before 1", "after 1"}));
}

} // namespace
