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
#include "syntax/QXMemoStyles.h"
#include "textbuf/QXMemoStrings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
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
