// Print jobs laid out on recorded pages of a small printer of our own (10 pixels a
// millimetre, a sheet 100 x 130 mm, cells 8 x 16, so a row is 20 pixels and a page holds
// 50 text rows under a header with its rule and above a footer): the page total the fields
// show, line numbers, page ranges, the selection, the fields, aborting and failures.
#include "app/PrintJobs.h"
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "platform/RecordingSurface.h"
#include "platform/SurfaceScript.h"
#include "platform/Utf8.h"
#include "settings/SettingsKeys.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"
#include "textbuf/LexerState.h"
#include "textbuf/QXMemoStrings.h"
#include "ui/MemoSettings.h"
#include "view/PrintStyles.h"
#include "view/QXHexView.h"
#include "view/QXPrinter.h"

#include "IniText.h"
#include "MemoRows.h"
#include "RowStates.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLeft = 100, kTop = 100, kRow = 20;

class SmallDevice : public zelvo::PrinterDevice {
public:
    explicit SmallDevice(zelvo::RecordingMetrics metrics = {}) : reference{1, 1, metrics} {}
    zelvo::PrinterMetrics Metrics() const override
    {
        zelvo::PrinterMetrics m;
        m.logPixelsX = m.logPixelsY = 254;
        m.physicalWidth = m.horzRes = 1000;
        m.physicalHeight = m.vertRes = 1300;
        m.horzSize = 100;
        m.vertSize = 130;
        return m;
    }
    zelvo::Surface& Reference() override { return reference; }
    zelvo::RecordingSurface reference;
};

class SheetJob : public zelvo::PrintJob {
public:
    explicit SheetJob(int& sheets) : sheets_(sheets) { ++sheets_; }
    bool Printing() const override { return true; }
    bool Aborted() const override { return false; }
    zelvo::Surface& Canvas() override { return sheet_; }
    void NewPage() override { ++sheets_; }

private:
    int& sheets_;
    zelvo::RecordingSurface sheet_{1, 1};
};

class SmallBackend : public zelvo::PrinterBackend {
public:
    int PrinterIndex() const override { return present ? 0 : -1; }
    zelvo::PrinterNames Names() const override
    {
        return present ? zelvo::PrinterNames{u"small", u"small", u"file"} : zelvo::PrinterNames{};
    }
    bool Landscape() const override { return false; }
    std::unique_ptr<zelvo::PrinterDevice> CreateDevice(const zelvo::PrinterNames&) override
    {
        return std::make_unique<SmallDevice>(metrics);
    }
    std::unique_ptr<zelvo::PrintJob> BeginJob(const std::u16string&, int) override
    {
        return std::make_unique<SheetJob>(sheets);
    }
    bool present = true;
    int sheets = 0;
    zelvo::RecordingMetrics metrics; // the printer's text measures
};

class RecordingHost : public PrintJobHost {
public:
    void ShowProgress(int Min, int Max) override
    {
        progressMin = Min;
        progressMax = Max;
        ++windows;
    }
    void SetProgress(int) override {}
    void ShowFinishing() override { finishing = true; }
    void CloseProgress() override { --windows; }
    void ProcessEvents() override
    {
        ++events;
        if (onEvents)
            onEvents(events);
    }
    void ShowError(const std::u16string& Text) override { errors.push_back(Text); }
    void Preview(TQXPrinter& Printer) override { previewed.push_back(Printer.PageCount()); }
    std::u16string DateText() override { return u"14.12.26"; }
    std::u16string TimeText() override { return u"04:05:06"; }

    int progressMin = -1, progressMax = -1, windows = 0, events = 0;
    bool finishing = false;
    std::function<void(int)> onEvents;
    std::vector<std::u16string> errors;
    std::vector<int> previewed;
};

class JobMemo : public TQXMemo {
public:
    using TQXMemo::TQXMemo;
    ~JobMemo() override { StopTimersAndThreads(true); }
};

// A logged call's quoted text.
std::string Quoted(const std::string& line)
{
    const auto open = line.find('"');
    return line.substr(open + 1, line.find('"', open + 1) - open - 1);
}

// A logged call's background: "clear" or a colour.
std::string BackOf(const std::string& line)
{
    const auto at = line.rfind(" back=");
    return line.substr(at + 6, line.find(' ', at + 6) - at - 6);
}

// A logged call's position ("TextOut 100,160 ...").
std::pair<int, int> At(const std::string& line)
{
    const auto space = line.find(' ');
    const auto comma = line.find(',', space);
    return {std::stoi(line.substr(space + 1, comma - space - 1)), std::stoi(line.substr(comma + 1))};
}

class PrintJobsTest : public ::testing::Test {
protected:
    PrintJobsTest()
    {
        const std::string folder = dir.Path().string();
        TQXCustomMemo::SetDataFolder(std::u16string(folder.begin(), folder.end()));
        memo = std::make_unique<JobMemo>(host);
        memo->FontChanged();
        memo->SetHasLoaded(true);
        choices.autoAdjust = false;
        settings.headerLeft = u"$(PageNumber) of $(TotalPage)";
        settings.footerLeft = u"footer $(PageNumber)";
    }
    ~PrintJobsTest() override { memo.reset(); }

    void SetRows(const std::vector<std::u16string>& rows) { zelvo::test::PutRows(*memo, rows); }
    // A binary document of 100 bytes "ABC...ZAB..." in the hex view: seven rows of 16.
    void ShowHexOfHundredBytes()
    {
        std::u16string bytes;
        for (int i = 0; i < 100; ++i)
            bytes += static_cast<char16_t>(u'A' + i % 26);
        memo->SetBinaryMode(true);
        SetRows({bytes});
        memo->SetHexView(true);
        memo->Lines()->GetHexCount();
    }
    static std::vector<std::u16string> Numbered(int n)
    {
        std::vector<std::u16string> rows;
        for (int i = 1; i <= n; ++i) {
            const std::string s = "line " + std::to_string(i);
            rows.emplace_back(s.begin(), s.end());
        }
        return rows;
    }

    // The texts written with TextOut on page i that start with prefix.
    std::vector<std::string> TextsOn(int page, const std::string& prefix = "")
    {
        std::vector<std::string> out;
        for (const std::string& line : printer.GetPage(page).LogOf("TextOut"))
            if (Quoted(line).rfind(prefix, 0) == 0)
                out.push_back(Quoted(line));
        return out;
    }
    std::vector<std::string> RunsOn(int page) { return printer.GetPage(page).LogOf("DrawRun"); }
    // Nothing on the page is marked: every text is on the paper's white or on nothing.
    void ExpectPlainPaper(int page)
    {
        for (const std::string& line : printer.GetPage(page).LogOf("TextOut")) {
            const std::string back = BackOf(line);
            EXPECT_TRUE(back == "clear" || back == "$FFFFFF") << line;
        }
    }

    zelvo::test::TempDir dir;
    zelvo::HeadlessControlHost host{nullptr};
    std::unique_ptr<JobMemo> memo;
    SmallBackend backend;
    TQXPrinter printer{backend};
    RecordingHost jobHost;
    TPrintJobs jobs{printer, jobHost};
    PrintJobChoices choices;
    PrintPageSettings settings;
};

TEST_F(PrintJobsTest, AHundredAndTwentyRowsAtFiftyAPageShowThreeAsTheTotalOnEveryPage)
{
    SetRows(Numbered(120));
    jobs.PrintFile(*memo, u"/home/u/a.c", u"a.c", true, choices, settings);
    ASSERT_EQ(jobHost.previewed, std::vector<int>{3});
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(TextsOn(p, std::to_string(p + 1) + " of"),
                  std::vector<std::string>{std::to_string(p + 1) + " of 3"});
    EXPECT_EQ(RunsOn(0).size(), 50u);
    EXPECT_EQ(RunsOn(2).size(), 20u);
    EXPECT_TRUE(jobHost.finishing);
    EXPECT_EQ(jobHost.windows, 0);
}

TEST_F(PrintJobsTest, TheTotalCountsTheRowsOfLinesWrappedOnThePage)
{
    // 70 short lines and 50 that take two rows each: 170 rows, four pages, where counting
    // the lines alone would say three.
    std::vector<std::u16string> rows = Numbered(70);
    for (int i = 0; i < 50; ++i)
        rows.push_back(std::u16string(60, u'x') + u" " + std::u16string(60, u'y'));
    SetRows(rows);
    jobs.PrintFile(*memo, u"/a.c", u"a.c", true, choices, settings);
    ASSERT_EQ(printer.PageCount(), 4);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(TextsOn(p, std::to_string(p + 1) + " of"),
                  std::vector<std::string>{std::to_string(p + 1) + " of 4"});
}

TEST_F(PrintJobsTest, AWrappedLineIsNumberedOnceAndTheFirstRowIsThePagesFourth)
{
    SetRows({u"short",
             std::u16string(60, u'a') + u" " + std::u16string(60, u'b') + u" " + std::u16string(60, u'c'),
             u"end"});
    jobs.PrintFile(*memo, u"/a.c", u"a.c", true, choices, settings);
    // Three lines: one digit, so no padding; the long line's second row carries none.
    EXPECT_EQ(TextsOn(0, "1: ").size(), 1u);
    EXPECT_EQ(TextsOn(0, "2: ").size(), 1u);
    EXPECT_EQ(TextsOn(0, "3: ").size(), 1u);
    const std::vector<std::string> runs = RunsOn(0);
    ASSERT_EQ(runs.size(), 4u); // short, two rows of the long line (cut: no blank near the edge), end
    // The header's row, its rule's row and the blank row under it come first.
    EXPECT_EQ(At(runs[0]).second, kTop + 3 * kRow);
    for (const std::string& line : printer.GetPage(0).LogOf("TextOut")) {
        if (Quoted(line) == "1: ") {
            EXPECT_EQ(At(line), std::make_pair(kLeft, kTop + 3 * kRow));
        }
    }
    // The text column starts after "W" times the digits and two more.
    EXPECT_EQ(At(runs[0]).first, kLeft + 8 * 3);
    EXPECT_EQ(At(runs[3]).second, kTop + 6 * kRow);
}

// Fitting sizes the font so that "n" written to the right margin's column and seven more,
// at least 87 of them, fills the page's width (800 pixels, here one pixel a point for each
// character): a line as long as the margin allows then prints whole on one row.
TEST_F(PrintJobsTest, TheFittedFontFillsTheWidthWithTheRightMarginsColumnAndSevenMore)
{
    backend.metrics.pointFonts = true;
    choices.autoAdjust = true;
    std::u16string line;
    while (line.size() < 118)
        line += u"word ";
    line.resize(118);
    const struct {
        int margin, size; // the size at which the columns and seven fill 800 pixels
        bool whole;       // a 118-character line fits one row
    } cases[] = {
        {120, 800 / 127, true}, {80, 800 / 87, false}, {40, 800 / 87, false}, {200, 800 / 207, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.margin);
        memo->SetRightMargin(c.margin);
        SetRows({line});
        jobs.PrintFile(*memo, u"/a.c", u"a.c", true, choices, settings);
        ASSERT_EQ(printer.PageCount(), 1);
        // The page draws in the fitted size only, once the sizes were tried.
        bool drawn = false;
        int fonts = 0;
        for (const std::string& call : printer.GetPage(0).Log()) {
            drawn = drawn || call.rfind("TextOut ", 0) == 0 || call.rfind("DrawRun ", 0) == 0;
            if (drawn && call.rfind("SetFont ", 0) == 0) {
                ++fonts;
                EXPECT_NE(call.find(" " + std::to_string(c.size) + ".000000pt"), std::string::npos) << call;
            }
        }
        EXPECT_GT(fonts, 0);
        const std::vector<std::string> runs = RunsOn(0);
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ(runs.size() == 1 && Quoted(runs[0]) == std::string(line.begin(), line.end()), c.whole)
            << runs.size() << " " << Quoted(runs[0]);
    }
}

TEST_F(PrintJobsTest, PagesTwoToThreeOfFiveRecordTwoPagesWithTheirOwnHeadersAndFooters)
{
    SetRows(Numbered(250));
    jobs.PrintPages(*memo, u"/a.c", u"a.c", 2, 3, true, choices, settings);
    ASSERT_EQ(printer.PageCount(), 2);
    EXPECT_EQ(TextsOn(0, "2 of"), std::vector<std::string>{"2 of 3"});
    EXPECT_EQ(TextsOn(0, "footer"), std::vector<std::string>{"footer 2"});
    EXPECT_EQ(TextsOn(1, "3 of"), std::vector<std::string>{"3 of 3"});
    EXPECT_EQ(TextsOn(1, "footer"), std::vector<std::string>{"footer 3"});
    EXPECT_TRUE(TextsOn(0, "1 of").empty());
    EXPECT_TRUE(TextsOn(0, "footer 1").empty());
    // Page 2 starts at line 51.
    EXPECT_EQ(TextsOn(0, " 51: ").size(), 1u);
    EXPECT_EQ(Quoted(RunsOn(0).front()), "line 51");
    EXPECT_EQ(Quoted(RunsOn(1).back()), "line 150");
}

// A range that starts past the last page holds nothing to print: the job says so and
// neither previews nor prints an empty page.
TEST_F(PrintJobsTest, ARangePastTheLastPageSaysSoAndPrintsNothing)
{
    SetRows(Numbered(60)); // two pages of 50 rows
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "print");
        jobHost.errors.clear();
        backend.sheets = 0;
        jobs.PrintPages(*memo, u"/a.c", u"a.c", 5, 6, preview, choices, settings);
        EXPECT_EQ(jobHost.errors,
                  std::vector<std::u16string>{u"The pages to print hold no page of the document."});
        EXPECT_EQ(backend.sheets, 0);
        EXPECT_TRUE(jobHost.previewed.empty());
        EXPECT_EQ(printer.PageCount(), 0);
        EXPECT_EQ(jobHost.windows, 0);
    }
    // The last page itself is still in range.
    jobHost.errors.clear();
    jobs.PrintPages(*memo, u"/a.c", u"a.c", 2, 6, false, choices, settings);
    EXPECT_TRUE(jobHost.errors.empty());
    EXPECT_EQ(backend.sheets, 1);
}

TEST_F(PrintJobsTest, TheSelectionPrintsItsLinesWithTheirOwnNumbersAndIsBackAfterwards)
{
    SetRows(Numbered(30));
    memo->SetSelection2(2, 9, 4, 11, false, false);
    jobs.PrintSelection(*memo, u"/a.c", u"a.c", true, choices, settings);
    ASSERT_EQ(printer.PageCount(), 1);
    EXPECT_EQ(TextsOn(0, "1"), (std::vector<std::string>{"1 of 1", "10: ", "11: ", "12: "}));
    const std::vector<std::string> runs = RunsOn(0);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(Quoted(runs[0]), "line 10");
    EXPECT_EQ(Quoted(runs[2]), "line 12");
    EXPECT_EQ(At(runs[0]).first, kLeft + 8 * 4);
    EXPECT_EQ(memo->SelStartX(), 2);
    EXPECT_EQ(memo->SelStartY(), 9);
    EXPECT_EQ(memo->SelEndX(), 4);
    EXPECT_EQ(memo->SelEndY(), 11);
}

TEST(PrintFieldsTest, EveryFieldExpandsAtEachOccurrence)
{
    const PrintFieldValues values{u"/home/u/src/a.c", 2, 7, u"14.12.26", u"04:05:06"};
    struct Case {
        std::u16string text, expected;
    } cases[] = {
        {u"$(FilePath)", u"/home/u/src/a.c"},
        {u"$(FileName) $(FileName)", u"a.c a.c"},
        {u"[$(FileDir)]", u"[/home/u/src]"},
        {u"$(PageNumber)/$(TotalPage) $(PageNumber)", u"2/7 2"},
        {u"$(CurrDate) $(CurrTime)$(CurrTime)", u"14.12.26 04:05:0604:05:06"},
        {u"$(filename) $(Other)", u"$(filename) $(Other)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandPrintFields(c.text, values), c.expected);
    PrintFieldValues root = values;
    root.filePath = u"/a.c";
    EXPECT_EQ(ExpandPrintFields(u"$(FileDir)", root), u"/");
}

TEST_F(PrintJobsTest, AnAbortDuringRenderingStopsTheJobAndTheNextJobRunsWhole)
{
    SetRows(Numbered(400));
    // The job lets the window handle events once when its abort window shows, then every
    // 30 lines: the third time is after 60 lines.
    jobHost.onEvents = [&](int n) {
        if (n == 3)
            jobs.Abort();
    };
    jobs.PrintFile(*memo, u"/a.c", u"a.c", true, choices, settings);
    EXPECT_EQ(jobHost.events, 3); // stopped before the next 30 lines
    EXPECT_TRUE(jobHost.previewed.empty());
    EXPECT_EQ(printer.PageCount(), 0);
    EXPECT_EQ(jobHost.windows, 0);

    jobHost.onEvents = nullptr;
    jobs.PrintFile(*memo, u"/a.c", u"a.c", true, choices, settings);
    EXPECT_EQ(jobHost.previewed, std::vector<int>{8});
}

TEST_F(PrintJobsTest, AClickOnAbortBetweenJobsDoesNotStopTheNextOne)
{
    SetRows(Numbered(10));
    jobs.Abort();
    jobs.PrintFile(*memo, u"/a.c", u"a.c", true, choices, settings);
    EXPECT_EQ(jobHost.previewed, std::vector<int>{1});
}

TEST_F(PrintJobsTest, WithoutAPrinterTheJobShowsWhyAndEnds)
{
    SetRows(Numbered(10));
    backend.present = false;
    jobs.PrintFile(*memo, u"/a.c", u"a.c", true, choices, settings);
    EXPECT_EQ(jobHost.errors, std::vector<std::u16string>{u"Could not find a printer!"});
    EXPECT_TRUE(jobHost.previewed.empty());
    EXPECT_EQ(jobHost.windows, 0);
}

TEST_F(PrintJobsTest, PrintingPlaysEveryRecordedPageOntoThePrinter)
{
    SetRows(Numbered(120));
    jobs.PrintFile(*memo, u"/a.c", u"a.c", false, choices, settings);
    EXPECT_TRUE(jobHost.previewed.empty());
    EXPECT_EQ(backend.sheets, 3);
    EXPECT_EQ(printer.Title(), u"Zelvo - a.c");
}

// The settings' default font is a name that stands for the machine's fixed face: the pages and
// the paper name the face the editor paints with, at the editor's size in points on any monitor.
TEST_F(PrintJobsTest, TheDefaultFontExportsAndPrintsInTheFaceAndSizeTheEditorPaints)
{
    const struct {
        const char16_t* installed; // the one fixed face the machine has
        int dpi;
    } cases[] = {{u"DejaVu Sans Mono", 96}, {u"Noto Sans Mono", 96}, {u"Noto Sans Mono", 144}};
    for (const auto& c : cases) {
        const std::string face = zelvo::Utf16ToUtf8(c.installed);
        SCOPED_TRACE(face + " at " + std::to_string(c.dpi));
        zelvo::RecordingMetrics metrics;
        metrics.dpi = c.dpi;
        zelvo::RecordingSurfaceFactory fonts(metrics, {c.installed, u"DejaVu Sans"});
        zelvo::HeadlessControlHost fontHost(&fonts);
        auto editor = std::make_unique<JobMemo>(fontHost);
        editor->FontChanged();
        editor->SetHasLoaded(true);
        zelvo::SetMemoFont(*editor, *zelvo::test::IniFrom(u""), false);
        ASSERT_EQ(editor->ViewState().FFont.family, zelvo::kDefaultFixedFont);
        ASSERT_EQ(zelvo::FontFaceOf(editor->ViewState().FCanvasFont, fonts), c.installed);
        zelvo::test::PutRows(*editor, {u"int x;"});

        auto head = [&] { return zelvo::Utf16ToUtf8(editor->Html().Get(0)); };
        auto pre = [&] {
            for (int i = 0; i < editor->Html().Count(); ++i) {
                const std::string entry = zelvo::Utf16ToUtf8(editor->Html().Get(i));
                if (entry.rfind("<pre", 0) == 0)
                    return entry.substr(0, entry.find('>') + 1);
            }
            return std::string();
        };
        const std::string tag = "<pre style=\"font-family: " + face + ", monospace;font-size: 10pt;\">";
        editor->OutputHTML(false);
        EXPECT_EQ(pre(), tag);
        editor->OutputHTMLBW(false);
        EXPECT_EQ(pre(), tag);
        editor->OutputRTF(false);
        EXPECT_EQ(head(), "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 " + face + ";}}");

        jobs.PrintFile(*editor, u"/a.c", u"a.c", true, choices, settings);
        ASSERT_EQ(printer.PageCount(), 1);
        const std::vector<std::string> fontsSet = printer.GetPage(0).LogOf("SetFont");
        ASSERT_FALSE(fontsSet.empty());
        for (const std::string& line : fontsSet)
            EXPECT_EQ(line.rfind("SetFont \"" + face + "\" 10.000000pt", 0), 0u) << line;
        printer.Clear();
    }
}

TEST_F(PrintJobsTest, TheHexViewPrintsItsRowsCentredWithoutNumbers)
{
    ShowHexOfHundredBytes();
    // The view scrolled to the right, its caret on the second row: neither shows on paper.
    memo->HexViewObject().SelectUnits(20, 20);
    memo->SetLeftCol(6);
    choices.autoAdjust = true;
    jobs.PrintFile(*memo, u"/a.bin", u"a.bin", true, choices, settings);
    ExpectPlainPaper(0);
    // The screen's font, given in the screen's pixels, prints at its size in points: the
    // printer's pixels are many times smaller.
    ASSERT_GT(memo->ViewState().FFont.pixelHeight, 0);
    for (const std::string& line : printer.GetPage(0).LogOf("SetFont"))
        EXPECT_EQ(line.find("px"), std::string::npos) << line;
    EXPECT_EQ(TextsOn(0, "41 42 43"),
              std::vector<std::string>{"41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  "});
    ASSERT_EQ(printer.PageCount(), 1);
    // Seven rows of 16 bytes, under the header's rows, none numbered, moved in from the left.
    std::set<int> rows;
    int left = 1 << 30;
    for (const std::string& line : printer.GetPage(0).LogOf("TextOut")) {
        const auto [x, y] = At(line);
        if (y < kTop + 3 * kRow || Quoted(line).rfind("footer", 0) == 0)
            continue;
        rows.insert(y);
        left = std::min(left, x);
        EXPECT_EQ(Quoted(line).find(": "), std::string::npos) << line;
    }
    EXPECT_EQ(rows.size(), 7u);
    EXPECT_EQ(*rows.begin(), kTop + 3 * kRow);
    EXPECT_GT(left, kLeft);
}

TEST_F(PrintJobsTest, ALineSoftWrappedInTheEditorPrintsFromItsWholeText)
{
    std::u16string line;
    for (int i = 0; i < 14; ++i)
        line += u"word" + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u" ";
    SetRows({u"short", line, u"end"});
    memo->SetWordWrap(true);
    ASSERT_GT(memo->Lines()->Count(), 3) << "the editor wraps the long line";
    jobs.PrintFile(*memo, u"/a.c", u"a.c", true, choices, settings);
    const std::vector<std::string> runs = RunsOn(0);
    ASSERT_EQ(runs.size(), 3u); // the line fits the page's row whole
    EXPECT_EQ(Quoted(runs[1]), std::string(line.begin(), line.end()));
    EXPECT_EQ(TextsOn(0, "1: ").size(), 1u);
    EXPECT_EQ(TextsOn(0, "2: ").size(), 1u);
    EXPECT_EQ(TextsOn(0, "3: ").size(), 1u);
}

TEST_F(PrintJobsTest, FoldedLinesPrintLikeAnyOther)
{
    SetRows(Numbered(12));
    // Lines 5 to 8 folded away under line 4.
    memo->SetAllowNodes(true);
    memo->SetSelection2(0, 3, 0, 7, false, false);
    memo->acnAddSelectionFold();
    ASSERT_TRUE(memo->IsLineHidden(5)) << "the fold is closed";
    std::vector<std::string> all;
    for (int i = 1; i <= 12; ++i)
        all.push_back("line " + std::to_string(i));
    auto texts = [&] {
        std::vector<std::string> out;
        for (const std::string& run : RunsOn(0))
            out.push_back(Quoted(run));
        return out;
    };

    jobs.PrintFile(*memo, u"/a.c", u"a.c", true, choices, settings);
    EXPECT_EQ(texts(), all);
    EXPECT_EQ(TextsOn(0, " 6: ").size(), 1u);

    // A selection over the fold prints the lines under it too, numbered as in the document.
    memo->SetSelection2(0, 2, 3, 9, false, false);
    jobs.PrintSelection(*memo, u"/a.c", u"a.c", true, choices, settings);
    EXPECT_EQ(texts(), std::vector<std::string>(all.begin() + 2, all.begin() + 10));
    EXPECT_EQ(TextsOn(0, " 6: ").size(), 1u);
    EXPECT_TRUE(memo->IsLineHidden(5)) << "the fold stays closed";
}

TEST_F(PrintJobsTest, TheHexSelectionPrintsItsRowsAndIsBackAfterwards)
{
    ShowHexOfHundredBytes();
    TQXHexView& view = memo->HexViewObject();
    ASSERT_EQ(view.BytesPerRow(), 16);
    // Units 50 back to 20: rows 1 to 3 of the seven, selected from the right.
    view.SelectUnits(50, 20);
    ASSERT_TRUE(memo->CanCopy());
    const int sx = memo->SelStartX(), sy = memo->SelStartY(), ex = memo->SelEndX(), ey = memo->SelEndY();

    jobs.PrintSelection(*memo, u"/a.bin", u"a.bin", true, choices, settings);
    ASSERT_EQ(printer.PageCount(), 1);
    std::set<int> rows;
    for (const std::string& line : printer.GetPage(0).LogOf("TextOut")) {
        const auto [x, y] = At(line);
        if (y >= kTop + 3 * kRow && Quoted(line).rfind("footer", 0) != 0)
            rows.insert(y);
    }
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(TextsOn(0, " 000000"), (std::vector<std::string>{" 00000010 ", " 00000020 ", " 00000030 "}));
    ExpectPlainPaper(0);

    EXPECT_EQ(view.SelectionAnchorUnit(), 50);
    EXPECT_EQ(view.SelectionEndUnit(), 20);
    EXPECT_EQ(view.GetSelectionLength(), 30);
    EXPECT_EQ(memo->SelStartX(), sx);
    EXPECT_EQ(memo->SelStartY(), sy);
    EXPECT_EQ(memo->SelEndX(), ex);
    EXPECT_EQ(memo->SelEndY(), ey);
}

// The C definition the program ships, painted on screen in the paper's colours, so that the
// same kind of text has the same colour on screen and on paper.
void LoadCInPaperColours(TQXMemo& memo, TQXSyntax& syntax)
{
    const std::filesystem::path file =
        std::filesystem::path(ZELVO_TEST_DATA) / ".." / ".." / ".." / "data" / "Syntax" / "Cpp.syx";
    const std::string name = file.string();
    syntax.LoadStyleFromFile(&memo, std::u16string(name.begin(), name.end()), u"Cpp", 1, u"");
    ASSERT_NE(memo.SyntaxStyles(), nullptr);
    memo.InitPrinting();
    const StylesRecord& paper = memo.PrintStyles();
    TQXCustomMemoStyles& set = *memo.SyntaxStyles();
    set.FBkColor = set.FTextColorBK = clWhite;
    set.FTextColor = paper.TextStyle.Color;
    const std::pair<TCharStyle*, const StyleRecord*> kinds[] = {
        {&set.FCharStyle, &paper.CharStyle},
        {&set.FStringStyle, &paper.StringStyle},
        {&set.FSymbolsStyle, &paper.SymbolStyle},
        {&set.FCommentStyle, &paper.CommentStyle},
        {&set.FLineCommentStyle, &paper.LineCommentStyle},
        {&set.FNumberStyle, &paper.NumberStyle},
        {&set.FHexNumberStyle, &paper.HexNumberStyle}};
    for (const auto& [kind, record] : kinds)
        *kind = {0, record->Color, clNone, {}};
    for (std::size_t i = 0; i < set.FKeyWords.size(); ++i) {
        set.FKeyWords[i]->Color = paper.KeywordStyles.at(i).Color;
        set.FKeyWords[i]->ColorBk = clNone;
    }
    for (std::size_t i = 0; i < set.FBlocks.size(); ++i) {
        set.FBlocks[i]->Color = paper.BlockStyles.at(i).Color;
        set.FBlocks[i]->ColorBk = clNone;
    }
}

// Each character but blanks as "c@$BBGGRR", from logged text calls ("<op> x,y "text"<end> ...
// color=$BBGGRR").
void AddCharacters(std::vector<std::string>& out, const std::string& line, const std::string& end)
{
    const auto open = line.find('"');
    const auto close = line.rfind(end);
    const std::string colour = line.substr(line.find(" color=", close) + 7, 7);
    for (char c : line.substr(open + 1, close - open - 1))
        if (c != ' ' && c != '\t')
            out.push_back(std::string(1, c) + "@" + colour);
}

// A line cut at the page's edge that opens a block comment past the cut: every row printed
// after it has the colours the screen gives the same characters, with the line wrapped or
// cut, as have the rows of a wrapped line.
TEST_F(PrintJobsTest, EveryPrintedRowHasTheScreensColoursAfterALineCutInsideAComment)
{
    TQXSyntax syntax;
    LoadCInPaperColours(*memo, syntax);
    std::u16string words;
    for (int i = 0; i < 34; ++i)
        words += u"word ";
    const std::vector<std::u16string> rows = {
        u"int f(int a) { return a + 1; } /* " + words + u"*/",
        u"int g(int b) { return b * 2; } // twice",
        u"char *s = \"text\"; /* short */ int n = 0x1F;",
        u"#define MAX 10",
        u"/* a comment",
        u"   over two lines */ return 0;",
        u"double d = 1.5; // " + words,
        u"long k = 7;",
    };
    SetRows(rows);
    host.SetBoundsRect({0, 0, 4000, 400});
    memo->SetRightMargin(0);

    // The screen: each row painted from the state the row scan leaves above it.
    const std::vector<TStyle> states = zelvo::test::RowScanStates(*memo);
    std::vector<std::vector<std::string>> screen;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        zelvo::RecordingSurface canvas(4000, 200);
        TStyle state =
            row == 0 ? TStyle(zelvo::StyleRef::Cleared()) : states[static_cast<std::size_t>(row) - 1];
        memo->DrawLine(canvas, row, state, dmScreen);
        std::vector<std::string> characters;
        for (const std::string& line : canvas.LogOf("TabbedTextOut"))
            AddCharacters(characters, line, "\" tab=");
        EXPECT_EQ(characters.size(),
                  static_cast<std::size_t>(std::count_if(rows[static_cast<std::size_t>(row)].begin(),
                                                         rows[static_cast<std::size_t>(row)].end(),
                                                         [](char16_t c) { return c != u' '; })))
            << "the screen paints row " << row << " whole";
        screen.push_back(characters);
    }

    for (bool wrap : {true, false}) {
        SCOPED_TRACE(wrap ? "wrapped" : "cut");
        choices.wrap = wrap;
        jobs.PrintFile(*memo, u"/a.c", u"a.c", true, choices, settings);
        ASSERT_EQ(printer.PageCount(), 1);
        // The page's text rows by their height; a numbered row starts a source line.
        std::set<int> lineStarts;
        for (const std::string& line : printer.GetPage(0).LogOf("TextOut"))
            if (Quoted(line).size() > 2 && Quoted(line).substr(Quoted(line).size() - 2) == ": ")
                lineStarts.insert(At(line).second);
        std::vector<std::vector<std::string>> printed;
        int lastY = -1;
        for (const std::string& run : RunsOn(0)) {
            const int y = At(run).second;
            if (y != lastY && lineStarts.count(y))
                printed.emplace_back();
            lastY = y;
            ASSERT_FALSE(printed.empty()) << run;
            AddCharacters(printed.back(), run, "\" rect=");
        }
        ASSERT_EQ(printed.size(), rows.size());
        for (std::size_t line = 0; line < rows.size(); ++line) {
            const std::vector<std::string>& paper = printed[line];
            const std::size_t size = wrap ? screen[line].size() : std::min(paper.size(), screen[line].size());
            EXPECT_EQ(paper, std::vector<std::string>(screen[line].begin(), screen[line].begin() + size))
                << "line " << line + 1;
        }
        // The cut line printed only what fits, the wrapped one all of it.
        EXPECT_EQ(printed[0].size() < screen[0].size(), !wrap);
    }
}

} // namespace
