// One full paint pass of the editor (1000 x 700 pixels, every visible row redrawn into the text
// image and copied to the window) with the view scrolled to the middle of a large document.
// The time must not depend on the document's size: the 1 MB and 100 MB cases should match.
// The floor is the bare output on the same surfaces: each visible row's background and text
// in one call, and one copy of the image. The surfaces only measure (fixed 8 x 16 cells, the
// text walked once per call) and draw nothing, so the painter's own work is what is timed.
#include "CSyntax.h"
#include "MeasuringSurfaces.h"
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "platform/Surface.h"
#include "search/FindOptions.h"
#include "search/RegExSearch.h"
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using zelvo::bench::MeasuringImage;
using zelvo::bench::MeasuringSurfaces;

constexpr int kWidth = 1000;
constexpr int kHeight = 700;

// A row of about 100 characters: words, spaces and one tab, varying with the row.
std::u16string SampleRow(int i)
{
    std::u16string row = u"\tint value" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                         u" = compute(first, second) + offset; // a comment that runs on to the right ";
    row.append(static_cast<std::size_t>(i % 13), u'x');
    return row;
}

struct PaintedDocument {
    explicit PaintedDocument(long long bytes)
    {
        const std::string folder = (std::filesystem::temp_directory_path() / "zelvo-bench-paint").string();
        TQXCustomMemo::SetDataFolder(std::u16string(folder.begin(), folder.end()));
        memo = std::make_unique<TQXMemo>(host);
        host.SetBoundsRect({0, 0, kWidth, kHeight}); // the control takes a default size when created
        memo->FontChanged();
        TQXMemoStrings* lines = memo->Lines();
        lines->Clear();
        long long total = 0;
        for (int i = 0; total < bytes; ++i) {
            const std::u16string row = SampleRow(i);
            lines->Add(row);
            total += static_cast<long long>(row.size()) + 2;
        }
        memo->SetHasLoaded(true);
        memo->ResizeScrollBars(false, 0);
        memo->SetTopLine(lines->Count() / 2);
        screen = std::make_unique<MeasuringImage>(kWidth, kHeight);
        memo->Paint(*screen); // the first pass measures and lays out
    }

    MeasuringSurfaces surfaces;
    zelvo::HeadlessControlHost host{&surfaces};
    std::unique_ptr<TQXMemo> memo;
    std::unique_ptr<MeasuringImage> screen;
};

void PaintScreen(benchmark::State& state, long long bytes)
{
    PaintedDocument doc(bytes);
    for (auto _ : state) {
        doc.memo->Paint(*doc.screen);
    }
    state.counters["rows"] = doc.memo->VisibleRowMax();
}

void PaintScreenFloor(benchmark::State& state, long long bytes)
{
    PaintedDocument doc(bytes);
    TQXCustomMemo& memo = *doc.memo;
    zelvo::ImageSurface& image = *memo.ViewState().FBmpOut;
    const int H = memo.CellSize().H;
    const int rows = memo.VisibleRowMax() + 1;
    for (auto _ : state) {
        for (int r = 0; r < rows; ++r) {
            const int line = memo.TopLine() + r;
            image.SetBrushColor(0xFFFFFF);
            image.FillRect({0, r * H, kWidth, (r + 1) * H});
            image.SetBrushStyle(zelvo::BrushStyle::Clear);
            image.TabbedTextOut(1, r * H, memo.Lines()->View(line), memo.ViewState().FTabInt, 1);
            image.SetBrushStyle(zelvo::BrushStyle::Solid);
        }
        doc.screen->DrawImage(memo.ViewState().FGutterWidth, 0, image,
                              {0, 0, kWidth - memo.ViewState().FGutterWidth, kHeight});
    }
    state.counters["rows"] = memo.VisibleRowMax();
}

constexpr long long kMB = 1000 * 1000;

// A C-like syntax for the sample rows: its keywords, symbols, numbers and line comments are
// all on every row, so the tokenizer cuts each row into about thirty segments.
std::unique_ptr<TQXCustomMemoStyles> CLikeSyntax()
{
    auto set = std::make_unique<TQXCustomMemoStyles>();
    zelvo::test::SetCLexicalRules(*set);
    set->FSymbols = u";,.:()[]{}=+-*/<>!&|";
    set->FHexIdentifier = u"0x";
    set->FKeyWords.push_back(std::make_unique<TKeyWord>());
    for (const char16_t* word : {u"int", u"return", u"compute", u"offset", u"if", u"while"})
        set->FKeyWords.back()->KeyWords.Add(word);
    return set;
}

// One screen of rows painted with a syntax (the tokenizer's path); the floor is the same
// screen without one, where every row is one segment. The difference is the tokenizer's cost.
void PaintScreenSyntax(benchmark::State& state, bool withSyntax)
{
    PaintedDocument doc(kMB);
    const auto set = CLikeSyntax();
    if (withSyntax)
        doc.memo->Options().FStyles = set.get();
    doc.memo->Paint(*doc.screen);
    for (auto _ : state) {
        doc.memo->Paint(*doc.screen);
    }
    state.counters["rows"] = doc.memo->VisibleRowMax();
    doc.memo->Options().FStyles = nullptr;
}

void ViewPaintSyntax_ours(benchmark::State& state)
{
    PaintScreenSyntax(state, true);
}
void ViewPaintSyntax_floor(benchmark::State& state)
{
    PaintScreenSyntax(state, false);
}

void ViewPaintScreen1MB_ours(benchmark::State& state)
{
    PaintScreen(state, kMB);
}
void ViewPaintScreen1MB_floor(benchmark::State& state)
{
    PaintScreenFloor(state, kMB);
}
void ViewPaintScreen100MB_ours(benchmark::State& state)
{
    PaintScreen(state, 100 * kMB);
}
void ViewPaintScreen100MB_floor(benchmark::State& state)
{
    PaintScreenFloor(state, 100 * kMB);
}

// One screen of 60 rows of 200 columns; every row holds some of the ten highlighted words
// and hits of a regular-expression find (the window's search answers the row's expression
// queries). The floor is the same screen with the lists empty.
void PaintHighlightedScreen(benchmark::State& state, bool withMarks)
{
    constexpr int kRows = 60, kColumns = 200;
    MeasuringSurfaces surfaces;
    zelvo::HeadlessControlHost host{&surfaces};
    const std::string folder = (std::filesystem::temp_directory_path() / "zelvo-bench-paint").string();
    TQXCustomMemo::SetDataFolder(std::u16string(folder.begin(), folder.end()));
    auto memo = std::make_unique<TQXMemo>(host);
    memo->FontChanged();
    const int gutter = memo->ViewState().FGutterWidth;
    host.SetBoundsRect({0, 0, gutter + kColumns * 8 + 40, kRows * 16 + 40});
    memo->FontChanged();
    // Forty names, the first ten highlighted: a row holds about seven marked words and three
    // hits of the expression.
    static constexpr const char16_t* kWords[40] = {
        u"alpha",  u"beta",   u"gamma",  u"delta",  u"epsilon", u"zeta",   u"theta",  u"iota",
        u"kappa",  u"lambda", u"count",  u"offset", u"length",  u"index",  u"buffer", u"result",
        u"source", u"target", u"record", u"handle", u"parent",  u"child",  u"node",   u"list",
        u"first",  u"second", u"left",   u"right",  u"width",   u"height", u"top",    u"bottom",
        u"start",  u"finish", u"total",  u"part",   u"line",    u"row",    u"column", u"cell"};
    TQXMemoStrings* lines = memo->Lines();
    lines->Clear();
    for (int i = 0; i < 200; ++i) {
        std::u16string row;
        for (int k = 0; row.size() < kColumns; ++k) {
            row += kWords[(i * 7 + k * 13) % 40];
            row += (k % 10 == 0)
                       ? u" = value" + std::u16string(1, static_cast<char16_t>(u'0' + k % 10)) + u"; "
                       : u" ";
        }
        row.resize(kColumns);
        lines->Add(row);
    }
    zelvo::RegExSearch regex;
    lines->Events().FOnRegExFind = [&regex](std::u16string_view sFind, std::u16string_view sBuf, int lenBuf,
                                            int index, std::u16string& sFindExpr, int& nFindPos) {
        regex.SetCaseless(true);
        regex.FindInLentRow(sFind, sBuf, index, lenBuf, sFindExpr, nFindPos);
    };
    memo->SetHasLoaded(true);
    memo->ResizeScrollBars(false, 0);
    memo->SetTopLine(50);
    if (withMarks) {
        for (int k = 0; k < 10; ++k)
            memo->AddHighlightWordToList(kWords[k]);
        TFindAllSettings s;
        s.bFindReplace = true;
        s.bRegEx = true;
        memo->SetFindAllSettings(s);
        memo->AddHighlightFindToList(u"value[0-9]", false, false, false);
    }
    MeasuringImage screen(gutter + kColumns * 8 + 40, kRows * 16 + 40);
    memo->Paint(screen);
    for (auto _ : state) {
        memo->Paint(screen);
    }
    state.counters["rows"] = memo->VisibleRowMax();
}

void HighlightedScreen_ours(benchmark::State& state)
{
    PaintHighlightedScreen(state, true);
}
void HighlightedScreen_floor(benchmark::State& state)
{
    PaintHighlightedScreen(state, false);
}

// --- the document map ------------------------------------------------------------------------------

// The C concatenation of bench/kernel-files.sh (ZELVO_MAP_FILE, else build/kernel/c20000.txt),
// or empty when neither is there.
std::string KernelFile()
{
    if (const char* set = std::getenv("ZELVO_MAP_FILE"))
        return set;
    // The build folder's, wherever the run starts: a path from the working folder found it only
    // when run from the source tree with the default build folder.
    const std::string built = (std::filesystem::path(ZELVO_BUILD_DIR) / "kernel" / "c20000.txt").string();
    return std::filesystem::exists(built) ? built : std::string();
}

// The first bytes of path as a file of their own: the 1 MB case is the same kind of text.
std::string HeadOf(const std::string& path, long long bytes)
{
    const std::string head = (std::filesystem::temp_directory_path() / "zelvo-bench-map-head.c").string();
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    in.read(text.data(), bytes);
    text.resize(static_cast<std::size_t>(in.gcount()));
    text.resize(text.rfind('\n') + 1); // whole lines
    std::ofstream(head, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return head;
}

// An editor of 1000 x 700 pixels showing a file with the C-like syntax, the map beside it, at
// the middle of the document.
struct MappedDocument {
    MappedDocument(const std::string& path, bool map)
    {
        TQXCustomMemo::SetDataFolder(u"");
        memo = std::make_unique<TQXMemo>(host);
        host.SetBoundsRect({0, 0, kWidth, kHeight});
        memo->FontChanged();
        memo->Lines()->LoadFromFile(path, true, nullptr);
        memo->Options().FStyles = set.get();
        memo->SetHasLoaded(true);
        memo->SetShowDocumentMap(map);
        memo->ResizeScrollBars(false, 0);
        memo->SetTopLine(memo->Lines()->Count() / 2);
        screen = std::make_unique<MeasuringImage>(kWidth, kHeight);
        memo->Paint(*screen); // the first pass measures, lays out and draws the whole map
        memo->Paint(*screen);
    }
    ~MappedDocument() { memo->Options().FStyles = nullptr; }

    std::unique_ptr<TQXCustomMemoStyles> set = CLikeSyntax();
    MeasuringSurfaces surfaces;
    zelvo::HeadlessControlHost host{&surfaces};
    std::unique_ptr<TQXMemo> memo;
    std::unique_ptr<MeasuringImage> screen;
};

// The map after a one-row scroll of the editor: the map image shifted and the rows it
// uncovered drawn (down and up in turn, so the view stays where it is). The floor is one full
// paint of the same screen without the map.
void MapScroll(benchmark::State& state, bool large, bool ours)
{
    const std::string kernel = KernelFile();
    if (kernel.empty()) {
        state.SkipWithError("no C concatenation: run bench/kernel-files.sh or set ZELVO_MAP_FILE");
        return;
    }
    const std::string path = large ? kernel : HeadOf(kernel, kMB);
    MappedDocument doc(path, ours);
    TQXCustomMemo& memo = *doc.memo;
    int step = 1;
    long long rows = 0;
    for (auto _ : state) {
        if (ours) {
            state.PauseTiming();
            memo.ScrollBy(memo.ScrollState().sbVert.get(), step);
            step = -step;
            state.ResumeTiming();
            memo.DocumentMapPaint(-1, -1, true);
            rows += memo.DocumentMapRowsDrawn();
        } else {
            memo.Invalidate();
            memo.Paint(*doc.screen);
        }
    }
    state.counters["lines"] = memo.Lines()->Count();
    state.counters["mapRowsDrawn"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}

void MapScrollLarge_ours(benchmark::State& state)
{
    MapScroll(state, true, true);
}
void MapScrollLarge_floor(benchmark::State& state)
{
    MapScroll(state, true, false);
}
void MapScroll1MB_ours(benchmark::State& state)
{
    MapScroll(state, false, true);
}
void MapScroll1MB_floor(benchmark::State& state)
{
    MapScroll(state, false, false);
}

} // namespace

// Counted passes: each benchmark is then one call, and builds its document once.
constexpr int kPasses = 20'000;
constexpr int kFloorPasses = 200'000;
BENCHMARK(ViewPaintScreen1MB_ours)
    ->Name("ViewPaintScreen1MB/ours")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPasses);
BENCHMARK(ViewPaintScreen1MB_floor)
    ->Name("ViewPaintScreen1MB/floor")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFloorPasses);
BENCHMARK(ViewPaintScreen100MB_ours)
    ->Name("ViewPaintScreen100MB/ours")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPasses);
BENCHMARK(ViewPaintScreen100MB_floor)
    ->Name("ViewPaintScreen100MB/floor")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFloorPasses);
BENCHMARK(ViewPaintSyntax_ours)
    ->Name("ViewPaintSyntax/ours")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPasses);
BENCHMARK(ViewPaintSyntax_floor)
    ->Name("ViewPaintSyntax/floor")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPasses);
BENCHMARK(HighlightedScreen_ours)
    ->Name("HighlightedScreen/ours")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPasses / 10);
BENCHMARK(HighlightedScreen_floor)
    ->Name("HighlightedScreen/floor")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPasses / 10);
BENCHMARK(MapScroll1MB_ours)
    ->Name("MapScroll1MB/ours")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPasses / 10);
BENCHMARK(MapScroll1MB_floor)
    ->Name("MapScroll1MB/floor")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPasses / 10);
BENCHMARK(MapScrollLarge_ours)
    ->Name("MapScrollLarge/ours")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPasses / 10);
BENCHMARK(MapScrollLarge_floor)
    ->Name("MapScrollLarge/floor")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kPasses / 10);
